// Data objects of the tree, cut/copy marks, cut, copy and paste.
#include "platform/win/com/OleClipboard.h"
#include "platform/win/kernel/Thread.h"
#include "tree/BaseVirtualTree.h"
#include "tree/DataObject.h"
#include "tree/NodeWalk.h"
#include "tree/TreeErrors.h"
#include "tree/TreeGlobals.h"
#include "tree/TreeRegistry.h"

namespace vt {
using namespace gui;

win::ComPtr<win::IDataObject> TBaseVirtualTree::DoCreateDataObject() {
  win::IDataObject* object = nullptr;
  // When no handler supplies an object the pointer stays null, and PutOnClipboard then creates a
  // TVTDataObject itself.
  OnCreateDataObject(this, object);
  return win::ComPtr<win::IDataObject>(object);
}

void TBaseVirtualTree::DoGetUserClipboardFormats(std::vector<win::FORMATETC>& Formats) {
  OnGetUserClipboardFormats(this, Formats);
}

win::HRESULT TBaseVirtualTree::DoRenderOLEData(const win::FORMATETC& FormatEtcIn, win::STGMEDIUM& Medium,
                                               bool ForClipboard) {
  // The failure code stands unless a handler sets another result.
  win::HRESULT result = win::E_FAIL;
  OnRenderOLEData(this, FormatEtcIn, Medium, ForClipboard, result);
  return result;
}

void TBaseVirtualTree::CollectNativeClipboardFormats(std::vector<win::FORMATETC>& Formats) {
  // The registered formats of the tree's class go in first, so a user handler receives the list
  // with them already in it.
  InternalClipboardFormats().EnumerateFormats(ClassType(), Formats, FClipboardFormats.get());
  DoGetUserClipboardFormats(Formats);
}

TBaseVirtualTree* TBaseVirtualTree::TreeFromDataObject(win::IDataObject* DataObject) {
  if (!DataObject) return nullptr;
  win::FORMATETC request = TreeDataRequest(win::WORD(TreeGlobals().CF_VTREFERENCE));
  win::STGMEDIUM medium;
  if (DataObject->GetData(&request, &medium) != win::S_OK) return nullptr;
  TBaseVirtualTree* tree = nullptr;
  // The process id, then the tree's id (a tree of another process, or a stale id, finds none).
  if (medium.tymed == win::TYMED_HGLOBAL && win::GlobalSize(medium.hGlobal) >= 2 * sizeof(uint32_t))
    if (const auto* fields = static_cast<const uint32_t*>(win::GlobalLock(medium.hGlobal))) {
      if (fields[0] == win::GetCurrentProcessId()) tree = TreeById(fields[1]);
      win::GlobalUnlock(medium.hGlobal);
    }
  // Once GetData has succeeded the medium belongs to this method, so it is released whether or not
  // a tree was found in it.
  win::ReleaseStgMedium(&medium);
  return tree;
}

void TBaseVirtualTree::MarkCutCopyNodes() {
  for (PVirtualNode node : FSelection)
    if (!node->Flags.Contains(nfDisabled)) node->Flags.Include(nfCutCopyMarked);
}

void TBaseVirtualTree::CancelCutCopyMarks() {
  // The walk over the nodes is made just while a cut or copy is pending; the two states are
  // cleared in either case.
  if (FStates.Contains(tsCutPending) || FStates.Contains(tsCopyPending)) {
    TNodeWalk walk = TNodeWalk::Links(FRoot, false, true);
    for (PVirtualNode node = walk.First(); node; node = walk.Next(node)) node->Flags.Exclude(nfCutCopyMarked);
  }
  DoStateChange({}, {tsCutPending, tsCopyPending});
}

void TBaseVirtualTree::DeleteCutNodes() {
  // Nodes marked by a copy stay in the tree, since a pending cut is required here.
  if (!FStates.Contains(tsCutPending)) return;
  BeginTreeUpdate();
  try {
    // The set is fetched once, before the first removal, so the loop does not search a tree that
    // is changing under it.
    for (PVirtualNode node : GetSortedCutCopySet(true)) RemoveNode(node);
  } catch (...) {
    // Without this the update count would stay raised after an exception. tsCutPending is still
    // set then, because the line that clears it is not reached.
    EndTreeUpdate();
    throw;
  }
  EndTreeUpdate();
  DoStateChange({}, {tsCutPending});
}

// Puts a new clipboard data object of this tree on the clipboard. A clipboard that refuses it
// raises 2007; the refused object goes without cancelling the marks of what the clipboard
// still holds.
static void PutOnClipboard(TBaseVirtualTree& Tree, win::ComPtr<win::IDataObject> DataObject) {
  if (!DataObject) DataObject = win::ComPtr<win::IDataObject>(new TVTDataObject(&Tree, true));
  if (win::SUCCEEDED(win::OleSetClipboard(DataObject.Get()))) return;
  TVirtualTreeStates& states = Tree.TreeStatesField();
  // The earlier value is kept so that a flush already under way does not lose its state here.
  const bool flushing = states.Contains(tsClipboardFlushing);
  states.Include(tsClipboardFlushing);
  // The reference is dropped while tsClipboardFlushing is set; dropping it after the state is
  // restored would defeat the guard.
  DataObject = nullptr;
  if (!flushing) states.Exclude(tsClipboardFlushing);
  RaiseTreeError(hcTFClipboardFailed);
}

void TBaseVirtualTree::CopyToClipboard() {
  if (FSelectionCount == 0) return;
  // This comes before any marking: if the clipboard refuses the object, the exception leaves the
  // nodes unmarked and the states as they were.
  PutOnClipboard(*this, DoCreateDataObject());
  MarkCutCopyNodes();
  DoStateChange({tsCopyPending});
  Invalidate();
}

void TBaseVirtualTree::CutToClipboard() {
  // A read-only tree can be copied from but not cut from, as a cut is meant to end in
  // DeleteCutNodes.
  if (FSelectionCount == 0 || TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return;
  PutOnClipboard(*this, DoCreateDataObject());
  MarkCutCopyNodes();
  // The cut replaces a pending copy, so both states change in one call.
  DoStateChange({tsCutPending}, {tsCopyPending});
  Invalidate();
}

win::HRESULT TBaseVirtualTree::RenderOLEData(const win::FORMATETC& FormatEtcIn, win::STGMEDIUM& Medium,
                                             bool ForClipboard) {
  // The medium is emptied first, so a caller sees no leftover fields when no handler fills it.
  Medium = win::STGMEDIUM();
  return DoRenderOLEData(FormatEtcIn, Medium, ForClipboard);
}

bool TBaseVirtualTree::PasteFromClipboard() { return false; }

bool TBaseVirtualTree::ProcessDroppedData(TBaseVirtualTree*, win::IDataObject*, bool, TVTNodeAttachMode, PVirtualNode) {
  return false;
}

}  // namespace vt
