#pragma once
// TVETPersistent: a snapshot of an explorer tree's state as PIDLs, so that it survives a
// rebuild, a refresh or a restart: the expanded leaves, the selection (relative PIDLs in one
// folder), the top and focused nodes, the root folder setting, and the root node storage
// (check states and column layouts). The tree owns one, whose root node storage is the
// tree's live storage.
//
// Record (little-endian; V is the version, written when versions are stored):
//   [V] expanded-leaf list, selection parent PIDL, selected PIDLs (count, PIDL records),
//   custom root PIDL, top node PIDL, focused node PIDL, root folder ordinal (byte), custom
//   path (character count, UTF-16 units; up to version 2 that many 8-bit characters, UTF-8
//   here), root node storage record.
// The writer always writes UTF-16. Reading trusts nothing (see StreamRecords.h, NodeStorage.h):
// a record that cannot be right raises EReadError and leaves the object as it was.
#include <cstdint>
#include <memory>
#include <string>

#include "explorer/ExplorerTypes.h"
#include "explorer/LeafNodes.h"
#include "explorer/NodeStorage.h"
#include "shell/PIDLList.h"
#include "shell/Streamables.h"
#include "tree/Node.h"

namespace vet {

class TCustomVirtualExplorerTree;

class TVETPersistent : public shell::TStreamableClass {
  QUORVEX_CLASS(TVETPersistent, shell::TStreamableClass)

public:
  TVETPersistent();
  ~TVETPersistent() override;
  TVETPersistent(const TVETPersistent&) = delete;
  TVETPersistent& operator=(const TVETPersistent&) = delete;

  TLeafNodeList* ExpandedLeaves() const { return FExpandedLeaves.get(); }
  shell::TCommonPIDLList* SelectedPIDLs() const { return FSelectedPIDLs.get(); }
  shell::PItemIDList SelectionParentPIDL() const { return FSelectionParentPIDL; }
  shell::PItemIDList TopNodePIDL() const { return FTopNodePIDL; }
  shell::PItemIDList FocusedNodePIDL() const { return FFocusedNodePIDL; }
  shell::PItemIDList RootFolderCustomPIDL() const { return FRootFolderCustomPIDL; }
  const std::u16string& RootFolderCustomPath() const { return FRootFolderCustomPath; }
  TRootFolder RootFolder() const { return FRootFolder; }
  TRootNodeStorage* RootNodeStorage() const { return FRootNodeStorage.get(); }

  // Captures the tree (the selection and the focus when asked); false, capturing nothing,
  // when the tree's root item is missing or no longer valid.
  bool SaveTree(TCustomVirtualExplorerTree* Tree, bool SaveSelection, bool SaveFocus);
  // Applies the capture: root, expanded leaves, and on request selection, focus and top
  // node. Items that cannot be found again are skipped.
  void RestoreTree(TCustomVirtualExplorerTree* Tree, bool RestoreSelection, bool RestoreFocus, bool RestoreTopNode);
  // The selection (when asked) and the expanded leaves below Node; Node's subtree is
  // initialised first unless a capture has just initialised every node.
  void CaptureTree(TCustomVirtualExplorerTree* Tree, vt::PVirtualNode Node, bool SaveSelection);
  // The expanded leaves, then (when asked) the selection.
  void RestoreNodes(TCustomVirtualExplorerTree* Tree, bool RestoreSelection);
  // Empties the capture: every PIDL, both lists, the custom path, and the root node storage
  // (its user data objects stay).
  virtual void Clear();

  void ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) override;
  void WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) override;

protected:
  // The record read into this (empty) object.
  virtual void ReadRecord(gui::TStream* S, int32_t Version, bool ReadVerFromStream);
  // Takes Source's capture, storage and version, leaving Source empty.
  virtual void TakeOver(TVETPersistent& Source);

private:
  void CaptureSelection(TCustomVirtualExplorerTree* Tree);
  void CaptureLeaves(TCustomVirtualExplorerTree* Tree, vt::PVirtualNode Node);
  void RestoreLeaves(TCustomVirtualExplorerTree* Tree);
  void RestoreSelection(TCustomVirtualExplorerTree* Tree);
  void FreePIDLs();

  std::unique_ptr<TLeafNodeList> FExpandedLeaves;
  std::unique_ptr<shell::TCommonPIDLList> FSelectedPIDLs;
  shell::PItemIDList FTopNodePIDL = nullptr;
  std::u16string FRootFolderCustomPath;
  TRootFolder FRootFolder = rfDesktop;
  shell::PItemIDList FSelectionParentPIDL = nullptr;
  std::unique_ptr<TRootNodeStorage> FRootNodeStorage;
  bool FAllInitialized = false;
  shell::PItemIDList FRootFolderCustomPIDL = nullptr;
  shell::PItemIDList FFocusedNodePIDL = nullptr;
};

}  // namespace vet
