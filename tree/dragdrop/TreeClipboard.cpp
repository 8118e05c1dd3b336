// Data objects of the tree, cut/copy marks, cut, copy and paste.
#include <algorithm>
#include <cstring>

#include "platform/win/com/OleClipboard.h"
#include "platform/win/kernel/Thread.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeDataObject.h"
#include "tree/TreeErrors.h"
#include "tree/TreeGlobals.h"
#include "tree/core/NodeWalk.h"
#include "tree/core/TreeRegistry.h"
#include "tree/dragdrop/OLEMemoryStream.h"
#include "tree/streams/LoadedNodes.h"
#include "tree/streams/NodeStreamFormat.h"

namespace vt {
using namespace gui;

// Returns null when the handler sets no object; PutOnClipboard then builds the tree's default one.
win::ComPtr<win::IDataObject> TBaseVirtualTree::DoCreateDataObject() {
  win::IDataObject* object = nullptr;
  OnCreateDataObject(this, object);
  return win::ComPtr<win::IDataObject>(object);
}

void TBaseVirtualTree::DoGetUserClipboardFormats(std::vector<win::FORMATETC>& Formats) {
  OnGetUserClipboardFormats(this, Formats);
}

// The result starts as a failure, so a format that no handler renders is reported as not rendered
// instead of as an empty success.
win::HRESULT TBaseVirtualTree::DoRenderOLEData(const win::FORMATETC& FormatEtcIn, win::STGMEDIUM& Medium,
                                               bool ForClipboard) {
  win::HRESULT result = win::E_FAIL;
  OnRenderOLEData(this, FormatEtcIn, Medium, ForClipboard, result);
  return result;
}

void TBaseVirtualTree::CollectNativeClipboardFormats(std::vector<win::FORMATETC>& Formats) {
  // EnumerateFormats empties the list before filling it, so the registered formats have to come
  // first; the handler then gets the whole list by reference and can add to it or change it.
  InternalClipboardFormats().EnumerateFormats(ClassType(), Formats, FClipboardFormats.get());
  DoGetUserClipboardFormats(Formats);
}

// Finds the tree behind a data object only when it lives in this process. On nullptr
// PasteFromClipboard has no source to move from, and the nodes are read from the serialized
// records instead.
TBaseVirtualTree* TBaseVirtualTree::TreeFromDataObject(win::IDataObject* DataObject) {
  if (!DataObject) return nullptr;
  win::FORMATETC request = TreeDataRequest(win::WORD(TreeGlobals().CF_VTREFERENCE));
  win::STGMEDIUM medium;
  if (DataObject->GetData(&request, &medium) != win::S_OK) return nullptr;
  TBaseVirtualTree* tree = nullptr;
  // The process id, then the tree's id (a tree of another process, or a stale id, finds none).
  if (medium.tymed == win::TYMED_HGLOBAL && win::GlobalSize(medium.hGlobal) >= 2 * sizeof(uint32_t))
    if (const auto* fields = static_cast<const uint32_t*>(win::GlobalLock(medium.hGlobal))) {
      // The process id is compared first because tree ids mean something only inside one process:
      // another process's id could equal that of a tree here.
      if (fields[0] == win::GetCurrentProcessId()) tree = TreeById(fields[1]);
      win::GlobalUnlock(medium.hGlobal);
    }
  win::ReleaseStgMedium(&medium);
  return tree;
}

void TBaseVirtualTree::MarkCutCopyNodes() {
  for (PVirtualNode node : FSelection)
    if (!node->Flags.Contains(nfDisabled)) node->Flags.Include(nfCutCopyMarked);
}

void TBaseVirtualTree::CancelCutCopyMarks() {
  // Marks are set together with one of these two states, so the walk over the whole tree is spared
  // when neither is pending.
  if (FStates.Contains(tsCutPending) || FStates.Contains(tsCopyPending)) {
    TNodeWalk walk = TNodeWalk::Links(FRoot, false, true);
    for (PVirtualNode node = walk.First(); node; node = walk.Next(node)) node->Flags.Exclude(nfCutCopyMarked);
  }
  DoStateChange({}, {tsCutPending, tsCopyPending});
}

// Removes what a cut left behind once its data has been pasted into another tree. Without a
// pending cut it does nothing, so PasteFromClipboard can call it after a plain copy too.
void TBaseVirtualTree::DeleteCutNodes() {
  if (!FStates.Contains(tsCutPending)) return;
  BeginTreeUpdate();
  try {
    // The set is fetched once, before the first removal, so the loop does not depend on links that
    // RemoveNode changes.
    for (PVirtualNode node : GetSortedCutCopySet(true)) RemoveNode(node);
  } catch (...) {
    // The update has to be closed on a failure too, or the tree would stay in its update state.
    // The cut stays pending then, since its state is cleared only after a full run.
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
  // The earlier value is kept so that a flush already under way does not lose its flag here. The
  // flag must be up before the release below, and it is put back before the raise, which leaves
  // the function.
  const bool flushing = states.Contains(tsClipboardFlushing);
  states.Include(tsClipboardFlushing);
  DataObject = nullptr;
  if (!flushing) states.Exclude(tsClipboardFlushing);
  RaiseTreeError(hcTFClipboardFailed);
}

void TBaseVirtualTree::CopyToClipboard() {
  TCallScope call(*this);
  if (FSelectionCount == 0) return;
  // This comes before the marks: a refusal raises here, so no node is marked and no state changes
  // for data that never reached the clipboard.
  PutOnClipboard(*this, DoCreateDataObject());
  MarkCutCopyNodes();
  DoStateChange({tsCopyPending});
  Invalidate();
}

void TBaseVirtualTree::CutToClipboard() {
  TCallScope call(*this);
  if (FSelectionCount == 0 || TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return;
  PutOnClipboard(*this, DoCreateDataObject());
  MarkCutCopyNodes();
  // The nodes stay in the tree for now; the pending state is what later lets a paste move them or
  // DeleteCutNodes remove them.
  DoStateChange({tsCutPending}, {tsCopyPending});
  Invalidate();
}

// Renders the tree's own format as a bare stream of records or as a global block with a length in
// front; other formats and media go to the handler. ReadDroppedNodes is the reader of both
// layouts, so a change to either must be made there as well.
win::HRESULT TBaseVirtualTree::RenderOLEData(const win::FORMATETC& FormatEtcIn, win::STGMEDIUM& Medium,
                                             bool ForClipboard) {
  Medium = win::STGMEDIUM();
  const win::DWORD media = FormatEtcIn.tymed & (win::TYMED_HGLOBAL | win::TYMED_ISTREAM);
  if (FormatEtcIn.cfFormat != TreeGlobals().CF_VIRTUALTREE || media == 0)
    return DoRenderOLEData(FormatEtcIn, Medium, ForClipboard);
  // Clipboard data can be asked for long after the copy, when the selection may have changed, so
  // it comes from the marked nodes; a drag uses the current selection.
  const std::vector<PVirtualNode> nodes = ForClipboard ? GetSortedCutCopySet(true) : GetSortedSelection(true);

  // A caller that accepts both media gets the stream.
  if (media & win::TYMED_ISTREAM) {
    win::ComPtr<win::IStream> stream;
    if (const win::HRESULT result = win::CreateStreamOnHGlobal(nullptr, win::TRUE, stream.GetAddressOf());
        win::FAILED(result))
      return result;
    TMemoryStream data;
    for (PVirtualNode node : nodes) WriteNode(data, node);
    win::ULONG written = 0;
    // Write takes a 32-bit count, so larger data is refused before the cast could cut it short.
    if (data.Size() > int64_t(UINT32_MAX)) return win::E_OUTOFMEMORY;
    if (data.Size() > 0 && (win::FAILED(stream->Write(data.Memory(), win::ULONG(data.Size()), &written)) ||
                            written != win::ULONG(data.Size())))
      return win::E_OUTOFMEMORY;
    // Writing left the position at the end; without this rewind a receiver that reads from the
    // current position, as ReadDroppedNodes does, would find nothing.
    win::LARGE_INTEGER start;
    start.QuadPart = 0;
    stream->Seek(start, win::STREAM_SEEK_SET, nullptr);
    Medium.tymed = win::TYMED_ISTREAM;
    // Detach hands the reference to the medium, so the local pointer does not release the stream
    // on return.
    Medium.pstm = stream.Detach();
    return win::S_OK;
  }

  TMemoryStream data;
  for (PVirtualNode node : nodes) WriteNode(data, node);
  const int64_t size = data.Size();
  if (size < 1) return win::E_FAIL;
  if (size > int64_t(UINT32_MAX) - 4) return win::E_OUTOFMEMORY;  // the length field holds 32 bits
  win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT | win::GMEM_DDESHARE, size_t(size) + 4);
  auto* bytes = block ? static_cast<uint8_t*>(win::GlobalLock(block)) : nullptr;
  if (!bytes) {
    win::GlobalFree(block);
    return win::E_OUTOFMEMORY;
  }
  // The length is stored because GlobalSize may report more than was asked for. With 300 bytes of
  // records the block is requested with 304 bytes: the value 300, then the records from offset 4.
  const uint32_t length = uint32_t(size);
  std::memcpy(bytes, &length, 4);
  std::memcpy(bytes + 4, data.Memory(), size_t(size));
  win::GlobalUnlock(block);
  Medium.tymed = win::TYMED_HGLOBAL;
  Medium.hGlobal = block;
  return win::S_OK;
}

bool TBaseVirtualTree::PasteFromClipboard() {
  TCallScope call(*this);
  if (TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return false;
  win::ComPtr<win::IDataObject> data;
  if (win::FAILED(win::OleGetClipboard(data.GetAddressOf())) || !data) vt::RaiseTreeError(hcTFClipboardFailed);
  TBaseVirtualTree* source = TreeFromDataObject(data.Get());
  // Nodes are moved only if the source is a tree of this process with a cut pending; otherwise
  // copies are built from the records. With no focused node the target is null, which
  // ProcessDroppedData turns into the root.
  const bool result = ProcessDroppedData(source, data.Get(), source && source->FStates.Contains(tsCutPending),
                                         FDefaultPasteMode, FFocusedNode);
  // Within one tree the cut nodes are the ones just moved, so only the pending state ends and
  // nothing is deleted.
  if (source == this)
    DoStateChange({}, {tsCutPending});
  else if (source)
    source->DeleteCutNodes();  // what the cut left there goes now
  return result;
}

// The "Virtual Tree Data" of a medium, read completely into detached nodes before anything is
// inserted: a damaged block or stream raises and inserts nothing. False for a medium that
// carries no node data.
static bool ReadDroppedNodes(win::STGMEDIUM& Medium, TLoadedNodes& Nodes) {
  if (Medium.tymed == win::TYMED_ISTREAM && Medium.pstm) {
    TMemoryStream stream;
    uint8_t buffer[65536];
    // The stream has no length in front: reading goes on until a call fails or delivers no bytes.
    for (win::ULONG read = 0; win::SUCCEEDED(Medium.pstm->Read(buffer, sizeof buffer, &read)) && read > 0;)
      stream.WriteBuffer(buffer, read);
    stream.SetPosition(0);
    Nodes.Read(stream, StreamVersion);
    return true;
  }
  if (Medium.tymed != win::TYMED_HGLOBAL) return false;
  const size_t size = win::GlobalSize(Medium.hGlobal);
  const auto* bytes = static_cast<const uint8_t*>(win::GlobalLock(Medium.hGlobal));
  if (!bytes) return false;
  try {
    // A 32-bit length, then that many bytes of records; a length beyond the block is refused.
    uint32_t length = 0;
    // This check must precede the subtraction below, which is unsigned and would wrap to a huge
    // limit for a block under 4 bytes. With a block of 304 bytes a length of 300 passes and 301 is
    // refused.
    if (size < 4) RaiseTreeError(hcTFStreamTooSmall);
    std::memcpy(&length, bytes, 4);
    if (length > size - 4) RaiseTreeError(hcTFStreamTooSmall);
    // The stream reads straight from the locked block, so the unlock has to wait until the nodes
    // are read.
    TOLEMemoryStream stream(bytes + 4, length);
    Nodes.Read(stream, StreamVersion);
  } catch (...) {
    win::GlobalUnlock(Medium.hGlobal);
    throw;
  }
  win::GlobalUnlock(Medium.hGlobal);
  return true;
}

bool TBaseVirtualTree::InsertDroppedNodes(TBaseVirtualTree* Source, win::IDataObject* DataObject,
                                          TVTNodeAttachMode Mode, PVirtualNode TargetNode) {
  win::FORMATETC request = TreeDataRequest(TreeGlobals().CF_VIRTUALTREE);
  win::STGMEDIUM medium;
  if (DataObject->GetData(&request, &medium) != win::S_OK) return false;
  TLoadedNodes nodes(*this);
  bool read = false;
  try {
    read = ReadDroppedNodes(medium, nodes);
  } catch (...) {
    win::ReleaseStgMedium(&medium);
    throw;
  }
  // The nodes no longer need the medium, so it is released before handlers run during the
  // insertion.
  win::ReleaseStgMedium(&medium);
  if (!read) return false;

  const TChangeReason reason = Source == this ? crNodeCopied : crNodeAdded;
  // Taken from the back when each goes first, so that they keep their order.
  const bool fromLast = Mode == amAddChildFirst;
  // For nodes A, B, C and amAddChildFirst, C goes in first, then B before it, then A, which gives
  // A, B, C.
  while (PVirtualNode node = fromLast ? nodes.TakeLast() : nodes.TakeFirst()) {
    ConnectLoadedNode(node, TargetNode, Mode);
    // The node is already linked in when the handler is asked, so a refusal has to remove it
    // again. The hidden root is passed as null.
    if (!DoNodeCopying(node, TargetNode == FRoot ? nullptr : TargetNode)) {
      RemoveNode(node);
      continue;
    }
    DoNodeCopied(node);
    ReportStructureChange(node, reason);
    // A refused node never gets here, so the next one still follows the last node that was kept.
    if (Mode == amInsertAfter) TargetNode = node;  // the next one follows it
  }
  return true;
}

void TBaseVirtualTree::MoveDroppedNodes(TBaseVirtualTree* Source, TVTNodeAttachMode Mode, PVirtualNode TargetNode) {
  // A running drag's nodes are taken from it: the source then deletes none of them after the
  // drag, neither those moved here nor those that stayed because the target lies below them.
  std::vector<PVirtualNode> nodes =
      Source->FStates.Contains(tsOLEDragging) ? Source->TakeDragSelection() : Source->GetSortedCutCopySet(true);
  // Each goes to the same place: taken from the back where each lands before the previous one.
  if (Mode != amInsertBefore && Mode != amAddChildLast) std::reverse(nodes.begin(), nodes.end());
  // A node cannot move next to itself or into its own subtree, so the target and its ancestors
  // stay where they are.
  for (PVirtualNode node : nodes)
    if (node != TargetNode && !NodeHasAncestor(TargetNode, node)) Source->MoveNodeTo(node, TargetNode, Mode, false);
}

bool TBaseVirtualTree::ProcessDroppedData(TBaseVirtualTree* Source, win::IDataObject* DataObject, bool MoveNodes,
                                          TVTNodeAttachMode Mode, PVirtualNode TargetNode) {
  if (!DataObject) return false;
  win::FORMATETC request = TreeDataRequest(TreeGlobals().CF_VIRTUALTREE);
  if (DataObject->QueryGetData(&request) != win::S_OK) return false;
  if (TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return true;
  if (Mode == amNoWhere) return false;
  if (!TargetNode) TargetNode = FRoot;
  // The root has no siblings, so before and after become first and last child. The null target is
  // replaced first so that it gets this mapping too.
  if (TargetNode == FRoot) {
    if (Mode == amInsertBefore) Mode = amAddChildFirst;
    if (Mode == amInsertAfter) Mode = amAddChildLast;
  }
  bool result = true;
  BeginTreeUpdate();
  try {
    // A move without a source tree in this process falls back to inserting copies.
    if (MoveNodes && Source)
      MoveDroppedNodes(Source, Mode, TargetNode);
    else
      result = InsertDroppedNodes(Source, DataObject, Mode, TargetNode);
  } catch (...) {
    EndTreeUpdate();
    throw;
  }
  EndTreeUpdate();
  return result;
}

}  // namespace vt
