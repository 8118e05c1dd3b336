/*
 * Keeps the option sets of an explorer tree and turns a changed flag into calls on the owning
 * tree. Most setters here keep the old set, store the new one, look up the tree through OwnerTree
 * and act on the flags that differ. The auto and selection setters instead adjust the value and
 * leave the rest to the base class. Assign and AssignTo both go through CopyExplorerSetsTo, so
 * copied options take effect like ones set directly.
 */
#include "explorer/ExplorerOptions.h"

#include "explorer/ExplorerTree.h"
#include "platform/gui/rtl/Exceptions.h"
#include "shell/SysImages.h"

namespace vet {
using namespace gui;

namespace {

// Tells whether Flag was switched either way: with Old {a, b} and New {b, c} it is true for a and
// c, false for b.
template <class S, class E>
bool Changed(S Old, S New, E Flag) {
  return Old.Contains(Flag) != New.Contains(Flag);
}

}  // namespace

TCustomVirtualExplorerTree* TCustomVirtualExplorerTreeOptions::OwnerTree() const {
  vt::TBaseVirtualTree* owner = Owner();
  // Tested before the cast, because dynamic_cast also gives null for a null pointer and a missing
  // owner would then throw as a wrong class.
  if (!owner) return nullptr;
  auto* tree = dynamic_cast<TCustomVirtualExplorerTree*>(owner);
  if (!tree) throw EInvalidCast("Invalid class typecast");
  return tree;
}

void TCustomVirtualExplorerTreeOptions::SetAutoOptions(vt::TVTAutoOptions Value) {
  Value.Exclude(vt::toAutoSort);
  inherited::SetAutoOptions(Value);
}

void TCustomVirtualExplorerTreeOptions::SetSelectionOptions(vt::TVTSelectionOptions Value) {
  // A value with toMultiSelect and toLevelSelectConstraint is stored with toMultiSelect and
  // toSiblingSelectConstraint; without toMultiSelect both constraints pass unchanged.
  if (Value.Contains(vt::toMultiSelect)) {
    Value.Exclude(vt::toLevelSelectConstraint);
    Value.Include(vt::toSiblingSelectConstraint);
  }
  inherited::SetSelectionOptions(Value);
}

void TCustomVirtualExplorerTreeOptions::SetVETFolderOptions(TVETFolderOptions Value) {
  const TVETFolderOptions old = FVETFolderOptions;
  FVETFolderOptions = Value;
  TCustomVirtualExplorerTree* tree = OwnerTree();
  if (!tree || tree->ComponentState().Contains(csLoading)) return;
  if (Changed(old, Value, toThreadedExpandMark)) tree->SetThreadedExpandMark(Value.Contains(toThreadedExpandMark));
  // Returns at the first flag that differs, so several changed flags cost one rebuild.
  for (TVETFolderOption flag : {toFoldersExpandable, toHideRootFolder, toForceShowMyDocuments, toForceHideRecycleBin})
    if (Changed(old, Value, flag)) return tree->RebuildFromRoot();
}

void TCustomVirtualExplorerTreeOptions::SetVETImageOptions(TVETImageOptions Value) {
  const TVETImageOptions old = FVETImageOptions;
  FVETImageOptions = Value;
  TCustomVirtualExplorerTree* tree = OwnerTree();
  if (!tree) return;
  if (Changed(old, Value, toImages)) tree->SetImages(Value.Contains(toImages) ? shell::SmallSysImages() : nullptr);
  // Without toImages the tree shows no images, whatever size is asked for.
  if (Changed(old, Value, toLargeImages) && Value.Contains(toImages))
    tree->SetImages(Value.Contains(toLargeImages) ? shell::LargeSysImages() : shell::SmallSysImages());
  if (!tree->ComponentState().Contains(csLoading)) tree->RebuildFromRoot();
  if (Changed(old, Value, toThreadedImages)) tree->SetThreadedImages(Value.Contains(toThreadedImages));
}

void TCustomVirtualExplorerTreeOptions::SetVETMiscOptions(TVETMiscOptions Value) {
  const TVETMiscOptions old = FVETMiscOptions;
  if (Changed(old, Value, toTrackChangesInMappedDrives) && Value.Contains(toTrackChangesInMappedDrives) &&
      !old.Contains(toChangeNotifierThread))
    Value.Include(toChangeNotifierThread);
  // Clearing the thread wins: going from {toChangeNotifierThread} to
  // {toTrackChangesInMappedDrives} adds nothing above, as the old set had the thread, and ends
  // here with neither flag.
  if (Changed(old, Value, toChangeNotifierThread) && !Value.Contains(toChangeNotifierThread))
    Value.Exclude(toTrackChangesInMappedDrives);
  // Stored before the tree is told, since UpdateChangeNotifier reads this set back and registers
  // only if it finds toChangeNotifierThread there.
  FVETMiscOptions = Value;
  if (TCustomVirtualExplorerTree* tree = OwnerTree(); tree && Changed(old, Value, toChangeNotifierThread))
    tree->UpdateChangeNotifier(Value.Contains(toChangeNotifierThread));
}

void TCustomVirtualExplorerTreeOptions::SetVETShellOptions(TVETShellOptions Value) {
  const TVETShellOptions old = FVETShellOptions;
  FVETShellOptions = Value;
  TCustomVirtualExplorerTree* tree = OwnerTree();
  if (!tree) return;
  if (Changed(old, Value, toContextMenus)) tree->SetContextMenusEnabled(Value.Contains(toContextMenus));
  if (Changed(old, Value, toRightAlignSizeColumn)) tree->RebuildFromRoot();
}

void TCustomVirtualExplorerTreeOptions::CopyExplorerSetsTo(TCustomVirtualExplorerTreeOptions* Dest) const {
  Dest->SetAutoOptions(AutoOptions());
  Dest->SetSelectionOptions(SelectionOptions());
  Dest->SetVETFolderOptions(FVETFolderOptions);
  Dest->SetVETShellOptions(FVETShellOptions);
  Dest->SetVETMiscOptions(FVETMiscOptions);
  // The image setter rebuilds a tree that is not loading even when the sets are equal, so it comes
  // after the folder, shell and misc sets are in place.
  Dest->SetVETImageOptions(FVETImageOptions);
  Dest->FVETSyncOptions = FVETSyncOptions;
}

void TCustomVirtualExplorerTreeOptions::Assign(const TPersistent* Source) {
  TPersistent::Assign(Source);
  if (const auto* source = dynamic_cast<const TCustomVirtualExplorerTreeOptions*>(Source))
    source->CopyExplorerSetsTo(this);
}

void TCustomVirtualExplorerTreeOptions::AssignTo(TPersistent* Dest) const {
  inherited::AssignTo(Dest);
  if (auto* dest = dynamic_cast<TCustomVirtualExplorerTreeOptions*>(Dest)) CopyExplorerSetsTo(dest);
}

// DefaultVETFolderOptions is also the initial value of FVETFolderOptions, so the declared default
// and the field must stay the same.
QUORVEX_PUBLISHED_DEF(TVirtualExplorerTreeOptions,
    QUORVEX_PROPERTY(AutoOptions).Default(vt::DefaultAutoOptions),
    QUORVEX_PROPERTY(SelectionOptions).Default(vt::DefaultSelectionOptions),
    QUORVEX_PROPERTY(VETFolderOptions).Default(DefaultVETFolderOptions),
    QUORVEX_PROPERTY(VETShellOptions), QUORVEX_PROPERTY(VETSyncOptions),
    QUORVEX_PROPERTY(VETMiscOptions), QUORVEX_PROPERTY(VETImageOptions))

}  // namespace vet
