// The tree view's items: lookup, content through TVN_GETDISPINFO, expanding, selecting,
// deleting, with the notifications in the order the parent expects them.
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ControlState.h"
#include "platform/win/user/controls/TreeViewState.h"

namespace win::treeview {

// The result is dereferenced unchecked, so hwnd must be a window that still has its tree state.
Tree& State(HWND hwnd) { return *detail::ControlState<Tree>(hwnd); }

// The pointer made from the handle serves only as a lookup key and is not read, so an arbitrary
// value can be passed in.
Node* Find(const Tree& t, HTREEITEM h, bool* known) {
  auto* n = reinterpret_cast<Node*>(h);
  const bool found = h && h != TVI_ROOT && t.items.count(n);
  if (known) *known = found;
  return found ? n : nullptr;
}

// Compares the address without reading the node, so it accepts pointers to items already removed.
// Call it again after each notification before relying on an item.
bool Alive(const Tree& t, const Node* n) { return n && t.items.count(n); }

// Counting starts at -1 because the hidden root is the last parent reached: a top-level item gets
// 0 and its child 1.
int Level(const Node* n) {
  int level = -1;
  for (const Node* p = n->parent; p; p = p->parent) ++level;
  return level;
}

// The walk ends at the hidden root, so setting going there marks the whole tree as being deleted.
bool Going(const Node* n) {
  for (const Node* p = n; p; p = p->parent)
    if (p->going) return true;
  return false;
}

// An item counts as its own descendant. Delete relies on this to notice that the selected item
// itself is going.
bool IsDescendant(const Node* n, const Node* ancestor) {
  for (const Node* p = n; p; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

// Walks the tree in display order without recursion. With A expanded over B and C, followed by D,
// the rows are A, B, C, D; with A collapsed they are A, D. The reference is to the cached vector,
// whose contents change when a later call finds rowsDirty set.
const std::vector<Node*>& Rows(Tree& t) {
  if (!t.rowsDirty) return t.rows;
  t.rows.clear();
  for (Node* n = t.root.first; n;) {
    t.rows.push_back(n);
    if (n->first && (n->state & TVIS_EXPANDED)) {
      n = n->first;
      continue;
    }
    while (n && !n->next) n = n->parent == &t.root ? nullptr : n->parent;
    if (n) n = n->next;
  }
  t.rowsDirty = false;
  return t.rows;
}

int RowOf(Tree& t, const Node* n) {
  const auto& rows = Rows(t);
  const auto it = std::find(rows.begin(), rows.end(), n);
  return it == rows.end() ? -1 : int(it - rows.begin());
}

// SendMessageW returns only after the parent has handled the notification, and the parent may
// delete items or destroy the window meanwhile. Without a parent the result is 0, which callers
// take as consent.
LRESULT Notify(HWND hwnd, NMHDR* hdr, UINT code) {
  *hdr = {hwnd, uintptr_t(GetWindowLongPtrW(hwnd, GWLP_ID)), code};
  HWND parent = GetParent(hwnd);
  return parent ? SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

// A null item gives an all-zero record, which is how Select reports that there is no old or new
// selection.
TVITEMW ItemOf(const Node* n) {
  TVITEMW item{};
  if (!n) return item;
  item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  item.hItem = Handle(n);
  item.state = n->state;
  item.stateMask = 0xFFFF;
  item.lParam = n->param;
  return item;
}

namespace {

// The item's present values are filled in first, so a field the parent leaves alone comes back
// unchanged. An unanswered I_CHILDRENCALLBACK stays -1, which HasButton counts as having children.
TVITEMW Ask(HWND hwnd, Node* n, UINT mask, char16_t* buffer, int size) {
  NMTVDISPINFOW nm{};
  nm.item = ItemOf(n);
  nm.item.mask = mask;
  nm.item.pszText = buffer;
  nm.item.cchTextMax = size;
  nm.item.iImage = n->image;
  nm.item.iSelectedImage = n->selectedImage;
  nm.item.cChildren = n->children;
  Notify(hwnd, &nm.hdr, TVN_GETDISPINFOW);
  return nm.item;
}

}  // namespace

std::u16string TextOf(HWND hwnd, Node* n) {
  if (!n->textCallback) return n->text;
  char16_t buffer[260] = {};
  const TVITEMW item = Ask(hwnd, n, TVIF_TEXT, buffer, 260);
  if (!item.pszText || item.pszText == LPSTR_TEXTCALLBACKW) return {};
  // The parent may point at its own text instead of filling the buffer.
  if (item.pszText != buffer) return item.pszText;
  // Ends the text even if the parent filled all 260 characters.
  buffer[259] = 0;
  return buffer;
}

// The parent's answer is not stored in the item, so a callback image is asked for again on each
// call.
int ImageOf(HWND hwnd, Node* n, bool selected) {
  const int own = selected ? n->selectedImage : n->image;
  if (own != I_IMAGECALLBACK) return own;
  const TVITEMW item = Ask(hwnd, n, selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE, nullptr, 0);
  return selected ? item.iSelectedImage : item.iImage;
}

// Real child items outrank the declared count, and the parent is asked only when neither settles
// the question.
bool HasButton(HWND hwnd, Node* n) {
  if (n->first) return true;
  if (n->children == kChildrenFromItems) return false;
  if (n->children != I_CHILDRENCALLBACK) return n->children != 0;
  return Ask(hwnd, n, TVIF_CHILDREN, nullptr, 0).cChildren != 0;
}

void Changed(HWND hwnd) {
  Tree& t = State(hwnd);
  t.rowsDirty = true;
  t.layoutPending = true;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Returns true when the item ends in the requested state, including when it was there already, and
// false on refusal, a dead item or a destroyed window.
bool Expand(HWND hwnd, Node* n, UINT code, bool byUser) {
  Tree& t = State(hwnd);
  if (!Alive(t, n)) return false;
  const bool expanded = n->state & TVIS_EXPANDED;
  // Drops the reset flag: 0x8001 becomes TVE_COLLAPSE, while 0x8000 alone becomes 0 and is
  // rejected below.
  UINT op = code & TVE_TOGGLE;
  if (op == TVE_TOGGLE) op = expanded ? TVE_COLLAPSE : TVE_EXPAND;
  if (op == 0) return false;
  if (op == TVE_EXPAND && (expanded || !HasButton(hwnd, n))) return expanded;
  // A collapsed item still goes on when a reset is asked for, because its children have yet to be
  // deleted.
  if (op == TVE_COLLAPSE && !expanded && !(code & TVE_COLLAPSERESET)) return true;

  // Decided once, before TVIS_EXPANDEDONCE is set below; testing it again later would drop the
  // closing TVN_ITEMEXPANDED of a first expansion.
  const bool notify = byUser || !(n->state & TVIS_EXPANDEDONCE);
  NMTREEVIEWW nm{};
  nm.action = op;
  nm.itemNew = ItemOf(n);
  // The parent may refuse, delete the item or destroy the tree in answer.
  if (notify && (Notify(hwnd, &nm.hdr, TVN_ITEMEXPANDINGW) || !IsWindow(hwnd) || !Alive(t, n))) return false;

  if (op == TVE_EXPAND) {
    n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    // Nothing came of expanding: the item shows no button any more.
    if (!n->first) n->children = 0;
  } else {
    n->state &= ~TVIS_EXPANDED;
    // A selection inside the closing branch moves up to the item. If the parent merely refuses
    // that move, the collapse continues.
    if (t.caret && t.caret != n && IsDescendant(t.caret, n) && !Select(hwnd, n, TVC_UNKNOWN) && !IsWindow(hwnd))
      return false;
    if ((code & TVE_COLLAPSERESET) && Alive(t, n)) {
      while (IsWindow(hwnd) && Alive(t, n) && n->first) Delete(hwnd, n->first);
      if (!IsWindow(hwnd)) return false;
      // With the flag cleared, the next expansion notifies again even when done by program, so the
      // parent can refill the item.
      if (Alive(t, n)) n->state &= ~TVIS_EXPANDEDONCE;
    }
  }
  if (!Alive(t, n)) return false;
  Changed(hwnd);
  if (notify) {
    nm.itemNew = ItemOf(n);
    Notify(hwnd, &nm.hdr, TVN_ITEMEXPANDEDW);
  }
  return true;
}

bool EnsureVisible(HWND hwnd, Node* n) {
  Tree& t = State(hwnd);
  if (!Alive(t, n)) return false;
  std::vector<Node*> closed;
  for (Node* p = n->parent; p && p != &t.root; p = p->parent)
    if (!(p->state & TVIS_EXPANDED)) closed.push_back(p);
  // The list runs from the inside out, so it is opened in reverse, outermost ancestor first.
  // Expand itself refuses an ancestor that was deleted meanwhile.
  for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
    Expand(hwnd, *it, TVE_EXPAND, false);
    if (!IsWindow(hwnd)) return false;  // the parent destroyed the tree in answer
  }
  const int row = RowOf(t, n);
  // Reached when an ancestor stayed closed or the item was deleted during the notifications.
  if (row < 0) return false;
  const int page = std::max(1, VisibleCount(hwnd));
  const int old = t.top;
  // Scrolls the least distance. With top 10 and page 5, row 7 gives top 7, row 17 gives 17 - 5 + 1
  // = 13, and row 12 leaves 10.
  const int top = row < t.top ? row : row >= t.top + page ? row - page + 1 : old;
  if (top != old) ScrollTo(hwnd, top);
  return top != old || !closed.empty();
}

// A null item clears the selection. The parent is asked first, then the state changes, then
// TVN_SELCHANGED reports it.
bool Select(HWND hwnd, Node* n, UINT action) {
  Tree& t = State(hwnd);
  if (n && !Alive(t, n)) return false;
  Node* old = t.caret;
  if (n == old) {
    if (n) EnsureVisible(hwnd, n);
    return true;
  }
  NMTREEVIEWW nm{};
  nm.action = action;
  nm.itemOld = ItemOf(old);
  nm.itemNew = ItemOf(n);
  if (Notify(hwnd, &nm.hdr, TVN_SELCHANGINGW) || !IsWindow(hwnd)) return false;
  if (n && !Alive(t, n)) return false;
  // Uses t.caret rather than old, since the parent may have changed the selection while answering
  // TVN_SELCHANGING.
  if (Alive(t, t.caret)) t.caret->state &= ~(TVIS_SELECTED | TVIS_FOCUSED);
  t.caret = n;
  if (n) {
    n->state |= TVIS_SELECTED | TVIS_FOCUSED;
    EnsureVisible(hwnd, n);
    if (!IsWindow(hwnd)) return false;
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  // Rebuilt because both states changed and either item may be gone by now; a dead item is
  // reported as an empty record.
  nm.itemOld = Alive(t, old) ? ItemOf(old) : TVITEMW{};
  nm.itemNew = Alive(t, n) ? ItemOf(n) : TVITEMW{};
  Notify(hwnd, &nm.hdr, TVN_SELCHANGEDW);
  return true;
}

namespace {

void Unlink(Node* n) {
  Node* p = n->parent;
  if (!p) return;
  (n->prev ? n->prev->next : p->first) = n->next;
  (n->next ? n->next->prev : p->last) = n->prev;
  n->parent = n->prev = n->next = nullptr;
}

// Children first, each announced (TVN_DELETEITEM) once before it goes.
void DeleteSubtree(HWND hwnd, Tree& t, Node* n) {
  n->going = true;
  while (n->first) DeleteSubtree(hwnd, t, n->first);
  // If the parent deletes this same item from inside TVN_DELETEITEM, the inner call finds
  // announced set and removes it silently. Back here, Unlink then does nothing and the lookup
  // below misses.
  if (!n->announced && (!t.destroying || GetParent(hwnd))) {
    n->announced = true;
    NMTREEVIEWW nm{};
    nm.itemOld = ItemOf(n);
    Notify(hwnd, &nm.hdr, TVN_DELETEITEMW);
  }
  Unlink(n);
  t.rowsDirty = true;  // whoever asks for rows from inside a notification gets no gone item
  if (t.caret == n) t.caret = nullptr;
  if (t.drop == n) t.drop = nullptr;
  if (t.pressed == n) t.pressed = nullptr;
  if (auto it = t.items.find(n); it != t.items.end()) {
    std::shared_ptr<Node> held = std::move(it->second);
    t.items.erase(it);
    // The callback does nothing; its capture owns the node and keeps it readable for callers
    // further up the stack.
    detail::ReleaseAfterCalls(hwnd, [held] {});
  }
}

}  // namespace

void Delete(HWND hwnd, Node* n) {
  Tree& t = State(hwnd);
  if (!n) {
    t.caret = nullptr;
    // Top-level items the parent inserts meanwhile are refused, so the loop ends.
    const bool wasGoing = std::exchange(t.root.going, true);
    while (t.root.first) DeleteSubtree(hwnd, t, t.root.first);
    // Restores the earlier value instead of false, so a nested delete-all does not reopen the root
    // while the outer one still runs.
    t.root.going = wasGoing;
    t.top = t.xOffset = 0;
    Changed(hwnd);
    return;
  }
  if (!Alive(t, n)) return;
  // The selection moves to a neighbour when it goes with the item.
  Node* successor = nullptr;
  const bool hadCaret = t.caret && IsDescendant(t.caret, n);
  if (hadCaret) {
    // Prefers the next sibling, then the previous one, then the parent; the hidden root is never
    // chosen.
    successor = n->next ? n->next : n->prev ? n->prev : n->parent != &t.root ? n->parent : nullptr;
    t.caret->state &= ~(TVIS_SELECTED | TVIS_FOCUSED);
    t.caret = nullptr;
  }
  Node* parent = n->parent;
  DeleteSubtree(hwnd, t, n);
  // An item that lost its last child is no longer expanded. The parent item may itself have been
  // deleted by a notification, hence the check.
  if (parent != &t.root && Alive(t, parent) && !parent->first) parent->state &= ~TVIS_EXPANDED;
  Changed(hwnd);
  if (hadCaret && !t.destroying && Alive(t, successor)) Select(hwnd, successor, TVC_UNKNOWN);
}

}  // namespace win::treeview
