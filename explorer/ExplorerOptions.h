#pragma once
// The explorer tree's TreeOptions object: the string tree's option sets plus the five sets of
// the explorer tree. Each setter stores the new set and then applies the change to the owner
// tree at once (without an owner tree it only stores); a tree being loaded from a form
// description is spared the rebuilds until it has loaded.
#include "explorer/ExplorerTypes.h"
#include "tree/TreeOptions.h"

namespace vet {

class TCustomVirtualExplorerTree;

class TCustomVirtualExplorerTreeOptions : public vt::TStringTreeOptions {
  QUORVEX_CLASS(TCustomVirtualExplorerTreeOptions, vt::TStringTreeOptions)

public:
  using vt::TStringTreeOptions::TStringTreeOptions;

  // The owner as an explorer tree: nil without an owner, EInvalidCast for another class.
  TCustomVirtualExplorerTree* OwnerTree() const;

  // The explorer tree sorts itself: toAutoSort is never kept.
  vt::TVTAutoOptions AutoOptions() const { return inherited::AutoOptions(); }
  void SetAutoOptions(vt::TVTAutoOptions Value);
  // With toMultiSelect the level constraint gives way to the sibling constraint.
  vt::TVTSelectionOptions SelectionOptions() const { return inherited::SelectionOptions(); }
  void SetSelectionOptions(vt::TVTSelectionOptions Value);

  TVETFolderOptions VETFolderOptions() const { return FVETFolderOptions; }
  // Switches threaded expand marks to match toThreadedExpandMark and rebuilds when a flag that
  // decides which nodes exist changed (not while loading).
  void SetVETFolderOptions(TVETFolderOptions Value);
  TVETImageOptions VETImageOptions() const { return FVETImageOptions; }
  // Images follow toImages and toLargeImages; the tree rebuilds whenever it is not loading,
  // changed or not; threaded icons follow toThreadedImages.
  void SetVETImageOptions(TVETImageOptions Value);
  TVETMiscOptions VETMiscOptions() const { return FVETMiscOptions; }
  // toTrackChangesInMappedDrives needs toChangeNotifierThread: setting the first adds the
  // second, clearing the second clears the first; the tree registers for change
  // notifications or unregisters to match. Acts while loading too.
  void SetVETMiscOptions(TVETMiscOptions Value);
  TVETShellOptions VETShellOptions() const { return FVETShellOptions; }
  void SetVETShellOptions(TVETShellOptions Value);
  TVETSyncOptions VETSyncOptions() const { return FVETSyncOptions; }
  void SetVETSyncOptions(TVETSyncOptions Value) { FVETSyncOptions = Value; }

  // The class library's assignment first (the source copies itself in); then from explorer
  // options, through the setters: auto, selection, folder, shell, misc, image; sync copied.
  void Assign(const gui::TPersistent* Source) override;

protected:
  // The string tree's sets, then for explorer options the same six setters and the sync set.
  void AssignTo(gui::TPersistent* Dest) const override;

private:
  // The six setters of Dest, in their fixed order, with this object's sets.
  void CopyExplorerSetsTo(TCustomVirtualExplorerTreeOptions* Dest) const;

  TVETFolderOptions FVETFolderOptions = DefaultVETFolderOptions;
  TVETImageOptions FVETImageOptions;
  TVETMiscOptions FVETMiscOptions;
  TVETShellOptions FVETShellOptions;
  TVETSyncOptions FVETSyncOptions;
};

class TVirtualExplorerTreeOptions : public TCustomVirtualExplorerTreeOptions {
  QUORVEX_CLASS(TVirtualExplorerTreeOptions, TCustomVirtualExplorerTreeOptions)

public:
  using TCustomVirtualExplorerTreeOptions::TCustomVirtualExplorerTreeOptions;

  QUORVEX_PUBLISHED_DECL
};

}  // namespace vet
