// Cut, copy and paste of the explorer tree go through the shell (its verbs on the selected
// items), not through the tree's own clipboard formats; the nodes carry the cut or copy mark.
#include "explorer/ExplorerTree.h"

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

void TCustomVirtualExplorerTree::MarkCopiedNodes() { MarkClipboardNodes(vt::tsCopyPending); }
void TCustomVirtualExplorerTree::MarkCutNodes() { MarkClipboardNodes(vt::tsCutPending); }

}  // namespace vet
