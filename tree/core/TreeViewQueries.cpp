// What the tree answers to tools that read it as a system tree view: the item in a relation
// to another, an item's rectangle and an item's record. Item handles are node pointers; a
// handle is answered only when it names a node of this tree, which is found by walking the
// tree's own records, never by reading through the handle.
#include <cstring>

#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/win/user/controls/TreeViewControl.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

// The longest prefix of Text (UTF-8) of at most Limit bytes that ends between code points.
size_t Utf8Prefix(const std::string& Text, size_t Limit) {
  if (Text.size() <= Limit) return Text.size();
  size_t end = Limit;
  while (end > 0 && (uint8_t(Text[end]) & 0xC0) == 0x80) --end;
  return end;
}

}  // namespace

bool TBaseVirtualTree::OwnsNode(PVirtualNode Node) const {
  if (!Node) return false;
  for (PVirtualNode walk = FRoot->FirstChild; walk;) {
    if (walk == Node) return true;
    if (walk->FirstChild) {
      walk = walk->FirstChild;
      continue;
    }
    while (walk != FRoot && !walk->NextSibling) walk = walk->Parent;
    walk = walk == FRoot ? nullptr : walk->NextSibling;
  }
  return false;
}

void TBaseVirtualTree::TVMGetNextItem(TMessage& Message) {
  Message.Result = 0;
  const auto node = reinterpret_cast<PVirtualNode>(Message.LParam);
  const UINT code = UINT(Message.WParam);
  const bool needsNode = code == TVGN_NEXT || code == TVGN_PREVIOUS || code == TVGN_PARENT || code == TVGN_CHILD ||
                         code == TVGN_NEXTVISIBLE || code == TVGN_PREVIOUSVISIBLE;
  if (needsNode && !OwnsNode(node)) return;
  PVirtualNode found = nullptr;
  switch (code) {
    case TVGN_ROOT: found = GetFirstNode(false); break;
    case TVGN_NEXT: found = GetNextSiblingNode(node); break;
    case TVGN_PREVIOUS: found = GetPreviousSiblingNode(node); break;
    case TVGN_PARENT: found = node->Parent == FRoot ? nullptr : node->Parent; break;
    case TVGN_CHILD: found = GetFirstChildNode(node); break;
    case TVGN_FIRSTVISIBLE: found = GetFirstVisibleNode(); break;
    case TVGN_NEXTVISIBLE: found = GetNextVisibleNode(node, true); break;
    case TVGN_PREVIOUSVISIBLE: found = GetPreviousVisibleNode(node, true); break;
    case TVGN_DROPHILITE: found = FDropTargetNode; break;
    case TVGN_CARET: found = FFocusedNode; break;
    case TVGN_LASTVISIBLE: found = GetLastVisibleNode(); break;
    default: break;
  }
  Message.Result = LRESULT(found);
}

// LParam: a rectangle whose first bytes hold the node on the way in.
void TBaseVirtualTree::TVMGetItemRect(TMessage& Message) {
  Message.Result = 0;
  auto* buffer = reinterpret_cast<RECT*>(Message.LParam);
  if (!buffer) return;
  PVirtualNode node;
  std::memcpy(&node, buffer, sizeof node);
  if (!OwnsNode(node) || !IsNodeVisible(node)) return;
  *buffer = GetNodeDisplayRect(node, NoColumn, Message.WParam != 0);
  Message.Result = 1;
}

void TBaseVirtualTree::TVMGetItemA(TMessage& Message) {
  Message.Result = 0;
  auto* item = reinterpret_cast<TVITEMA*>(Message.LParam);
  if (!item || !(item->mask & TVIF_HANDLE)) return;
  const auto node = reinterpret_cast<PVirtualNode>(item->hItem);
  if (!OwnsNode(node)) return;
  // A text request needs room for at least the terminator; without it nothing is filled.
  const bool wantsText = item->mask & TVIF_TEXT;
  if (wantsText && (!item->pszText || item->cchTextMax <= 0)) return;
  const auto imageIndex = [&](TVTImageKind Kind) {
    bool ghosted = false;
    int index = -1;
    DoGetImageIndex(node, Kind, NoColumn, ghosted, index);
    return index;
  };
  if (item->mask & TVIF_CHILDREN) item->cChildren = int(node->ChildCount);
  if (item->mask & TVIF_IMAGE) item->iImage = imageIndex(ikNormal);
  if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = imageIndex(ikSelected);
  if (item->mask & TVIF_STATE) {
    UINT state = 0;
    if (node == FFocusedNode) state |= TVIS_FOCUSED;
    if (node->Flags.Contains(nfSelected)) state |= TVIS_SELECTED;
    if (node->Flags.Contains(nfCutCopyMarked)) state |= TVIS_CUT;
    if (node == FDropTargetNode) state |= TVIS_DROPHILITED;
    if (node->Flags.Contains(nfExpanded)) state |= TVIS_EXPANDED;
    // Image indexes are one-based in the state: 0 means none.
    state |= INDEXTOSTATEIMAGEMASK(UINT(imageIndex(ikState) + 1)) | INDEXTOOVERLAYMASK(UINT(imageIndex(ikOverlay) + 1));
    item->stateMask = 0xFF2F;
    item->state = state;
  }
  if (wantsText) {
    TRect bounds{};
    std::u16string text;
    QueryTextInfo(node, NoColumn, Font(), bounds, text);
    const std::string ansi = WideToUtf8(text);
    const size_t length = Utf8Prefix(ansi, size_t(item->cchTextMax) - 1);
    std::memcpy(item->pszText, ansi.data(), length);
    item->pszText[length] = '\0';
  }
  Message.Result = 1;
}

}  // namespace vt
