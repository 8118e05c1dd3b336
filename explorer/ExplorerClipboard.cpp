// Cut, copy and paste of the explorer tree go through the shell (its verbs on the selected
// items), not through the tree's own clipboard formats; the nodes carry the cut or copy mark.
#include "explorer/ExplorerTree.h"

#include <algorithm>

#include "platform/win/com/DragDrop.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/ShellDataObject.h"

namespace vet {
using vt::PVirtualNode;

void TCustomVirtualExplorerTree::CopyToClipboard() {
  const TBusyScope busy(this);
  bool handled = false;
  DoClipboardCopy(handled);
  if (handled) return;
  shell::TNamespaceArray items;
  shell::TNamespace* first = FirstSelectedNamespace(items);
  if (first && first->CopyItems(this, items)) MarkCopiedNodes();
}

void TCustomVirtualExplorerTree::CutToClipboard() {
  if (TreeOptions()->VETMiscOptions().Contains(toVETReadOnly)) return;
  const TBusyScope busy(this);
  bool markSelectedCut = true, handled = false;
  DoClipboardCut(markSelectedCut, handled);
  if (handled) {
    if (markSelectedCut) MarkCutNodes();
    return;
  }
  shell::TNamespaceArray items;
  shell::TNamespace* first = FirstSelectedNamespace(items);
  if (first && first->CutItems(this, items)) MarkCutNodes();
}

// The shell's answer counts: a paste that put nothing in the folder is no success.
bool TCustomVirtualExplorerTree::PasteFromClipboard() {
  if (TreeOptions()->VETMiscOptions().Contains(toVETReadOnly)) return false;
  const TBusyScope busy(this);
  bool handled = false;
  DoClipboardPaste(handled);
  if (handled) return true;
  if (SelectedCount() != 1) return false;
  shell::TNamespace* target = NodeNamespace(GetFirstSelectedNode());
  return target && target->PasteItems(this, {target}, false);
}

void TCustomVirtualExplorerTree::MarkClipboardNodes(vt::TVirtualTreeState Pending) {
  if (!TreeOptions()->VETImageOptions().Contains(toMarkCutAndCopy)) return;
  CancelCutCopyMarks();
  DoStateChange({Pending});
  MarkCutCopyNodes();
  Invalidate();
}

void TCustomVirtualExplorerTree::CancelCut() {
  if (TreeStates().Contains(vt::tsCutPending)) {
    // The cut these marks show is taken off the clipboard with them, so no later paste moves
    // what no longer shows as cut; a clipboard that holds anything else is left alone.
    std::vector<std::string> marked;
    for (PVirtualNode node = GetFirstNodeNoInit(); node; node = GetNextNodeNoInit(node))
      if (node->Flags.Contains(vt::nfCutCopyMarked))
        if (shell::TNamespace* ns = NodeNamespace(node)) marked.push_back(win::WidePathToPosix(ns->DisplayNameForParsing()));
    win::ComPtr<win::IDataObject> data;
    win::OleGetClipboard(data.GetAddressOf());
    const auto paths = data ? win::PathsOf(data.Get()) : std::nullopt;
    const auto effect = data ? win::ReadGlobalFormat(data.Get(), win::PreferredDropEffectFormat()) : std::nullopt;
    const bool cut = effect && effect->size() >= 1 && (uint8_t((*effect)[0]) & win::DROPEFFECT_MOVE);
    const auto isMarked = [&](const std::string& path) { return std::ranges::find(marked, path) != marked.end(); };
    if (cut && paths && !paths->empty() && std::ranges::all_of(*paths, isMarked)) win::OleSetClipboard(nullptr);
  }
  CancelCutCopyMarks();
}

void TCustomVirtualExplorerTree::MarkCopiedNodes() { MarkClipboardNodes(vt::tsCopyPending); }
void TCustomVirtualExplorerTree::MarkCutNodes() { MarkClipboardNodes(vt::tsCutPending); }

}  // namespace vet
