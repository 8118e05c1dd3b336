// The tree view ("SysTreeView32"): its messages, mouse, keyboard and scrolling. A click on a
// label is NM_CLICK and then the selection change (TVN_SELCHANGING/TVN_SELCHANGED, by mouse);
// a click on a button or a double-click on a label toggles the item (TVN_ITEMEXPANDING, where
// the parent may fill it, then TVN_ITEMEXPANDED).
#include <algorithm>
#include <cstring>
#include <cwctype>
#include <unordered_set>
#include <utility>

#include "platform/win/Kernel.h"
#include "platform/win/gdi/Geometry.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ControlDispatch.h"
#include "platform/win/user/controls/ControlState.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/controls/TreeViewState.h"

namespace win {
namespace treeview {
namespace {

// Type-ahead letters more than this far apart start a new search.
constexpr DWORD kSearchPause = 1000;

// Only fields whose mask bit is set are copied, so a new node keeps its defaults for the rest and
// TVM_SETITEMW leaves them as they were. The display is not refreshed here: Insert and
// SetItemMessage call Changed afterwards.
void ApplyItem(Node* n, const TVITEMW& item) {
  if (item.mask & TVIF_TEXT) {
    // LPSTR_TEXTCALLBACKW is a marker value, not a string, so it must be recognized before pszText
    // is read. Such a node stores an empty text and the flag.
    n->textCallback = item.pszText == LPSTR_TEXTCALLBACKW;
    n->text = n->textCallback || !item.pszText ? u"" : item.pszText;
  }
  if (item.mask & TVIF_IMAGE) n->image = item.iImage;
  if (item.mask & TVIF_SELECTEDIMAGE) n->selectedImage = item.iSelectedImage;
  if (item.mask & TVIF_CHILDREN) n->children = item.cChildren;
  if (item.mask & TVIF_PARAM) n->param = item.lParam;
  // Selection and focus belong to the caret; the others may be set freely.
  if (item.mask & TVIF_STATE) {
    // The caller's stateMask picks the bits to replace, less the two reserved ones. With state
    // 0x22, stateMask 0x12 and new state 0x10, the mask shrinks to 0x10 and the result is 0x32:
    // TVIS_SELECTED (0x2) survives.
    const UINT mask = item.stateMask & ~UINT(TVIS_SELECTED | TVIS_FOCUSED);
    n->state = (n->state & ~mask) | (item.state & mask);
  }
}

// Compares one UTF-16 unit at a time after lowercasing, so texts that differ only in case count as
// equal and a prefix sorts first ("ab" before "ABC"). Both Insert and SortChildren order by it.
bool TextLess(const std::u16string& x, const std::u16string& y) {
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char16_t p, char16_t q) {
    return std::towlower(wint_t(p)) < std::towlower(wint_t(q));
  });
}

// Links n in behind `after`, or at the front when `after` is null. `after` must already be a child
// of `parent`, and n must not be in a list: its old links are overwritten, not undone.
void LinkAfter(Node* parent, Node* after, Node* n) {
  n->parent = parent;
  n->prev = after;
  // The successor has to be read before the last statement, which overwrites the very pointer it
  // comes from.
  n->next = after ? after->next : parent->first;
  (n->next ? n->next->prev : parent->last) = n;
  (after ? after->next : parent->first) = n;
}

// Returns the new item's handle, or 0 when nothing was inserted. The node is placed by
// hInsertAfter, then handed to the tree and linked in only once every check has passed.
LRESULT Insert(HWND hwnd, const TVINSERTSTRUCTW* is) {
  Tree& t = State(hwnd);
  if (!is) return 0;
  Node* parent = Find(t, is->hParent);
  if (!parent) {
    // A null handle or TVI_ROOT means the top level. Any other handle that names no item is
    // refused rather than quietly moved to the top.
    if (is->hParent && is->hParent != TVI_ROOT) return 0;
    parent = &t.root;
  }
  // Held locally until the checks are over, so each early return below frees the node without
  // having to unlink it.
  auto owned = std::make_unique<Node>();
  Node* n = owned.get();
  ApplyItem(n, is->item);
  // The end of the list is the fallback: it serves TVI_LAST, and also a handle that is unknown or
  // belongs to an item under another parent.
  Node* after = parent->last;
  if (is->hInsertAfter == TVI_FIRST) {
    after = nullptr;
  } else if (is->hInsertAfter == TVI_SORT) {
    after = nullptr;
    const std::u16string text = TextOf(hwnd, n);
    // Walks past every sibling that is not greater than the new text, so an equal text goes after
    // the ones already there: "B" put into a, b, c gives a, b, B, c. It stops at the first greater
    // sibling and so expects the list to be sorted already.
    for (Node* s = parent->first; s && IsWindow(hwnd) && !TextLess(text, TextOf(hwnd, s)); s = s->next) after = s;
    // Asked for texts, the parent may have deleted the siblings, the parent item or the tree.
    if (!IsWindow(hwnd) || (parent != &t.root && !Alive(t, parent))) return 0;
    if (after && after->parent != parent) after = parent->last;
  } else if (Node* sibling = Find(t, is->hInsertAfter); sibling && sibling->parent == parent) {
    after = sibling;
  }
  // An item being deleted takes no new children: they would outlive it unannounced.
  if (Going(parent)) return 0;
  // The items map owns the nodes; the parent, sibling and child pointers own nothing. The key is
  // the node's own address, which stays the same when the pointer is moved.
  t.items.emplace(n, std::move(owned));
  LinkAfter(parent, after, n);
  Changed(hwnd);
  return reinterpret_cast<LRESULT>(Handle(n));
}

LRESULT GetItem(HWND hwnd, TVITEMW* item) {
  Tree& t = State(hwnd);
  Node* n = item ? Find(t, item->hItem) : nullptr;
  if (!n) return FALSE;
  if (item->mask & TVIF_TEXT && item->pszText && item->cchTextMax > 0) {
    const std::u16string text = TextOf(hwnd, n);
    // One unit is kept back for the terminator: with cchTextMax 5, "abcdef" comes back as "abcd"
    // and a zero.
    const size_t count = std::min(text.size(), size_t(item->cchTextMax - 1));
    std::copy_n(text.begin(), count, item->pszText);
    item->pszText[count] = 0;
  }
  if (item->mask & TVIF_IMAGE) item->iImage = n->image;
  if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = n->selectedImage;
  // kChildrenFromItems asks for the answer to be worked out from the actual children. Any other
  // stored value is returned unchanged, so a parent can announce children it has not inserted yet.
  if (item->mask & TVIF_CHILDREN) item->cChildren = n->children == kChildrenFromItems ? (n->first ? 1 : 0) : n->children;
  if (item->mask & TVIF_PARAM) item->lParam = n->param;
  // Bits outside stateMask come back as zero, not as whatever the caller had there.
  if (item->mask & TVIF_STATE) item->state = n->state & item->stateMask;
  return TRUE;
}

LRESULT GetNext(HWND hwnd, UINT code, HTREEITEM h) {
  Tree& t = State(hwnd);
  Node* n = Find(t, h);
  Node* out = nullptr;
  const auto& rows = Rows(t);
  switch (code) {
    case TVGN_ROOT: out = t.root.first; break;
    case TVGN_CARET: out = t.caret; break;
    case TVGN_DROPHILITE: out = t.drop; break;
    // The test covers an empty tree, and a top row left beyond the end when rows have gone since
    // it was last clamped.
    case TVGN_FIRSTVISIBLE: out = t.top < int(rows.size()) ? rows[size_t(t.top)] : nullptr; break;
    // This is the last row of the whole expanded list, whether or not it is scrolled into the
    // window.
    case TVGN_LASTVISIBLE: out = rows.empty() ? nullptr : rows.back(); break;
    case TVGN_NEXT: out = n ? n->next : nullptr; break;
    case TVGN_PREVIOUS: out = n ? n->prev : nullptr; break;
    // The root node is internal, so a top-level item reports no parent instead of exposing it.
    case TVGN_PARENT: out = n && n->parent != &t.root ? n->parent : nullptr; break;
    // A null handle or TVI_ROOT asks for the first top-level item, while a handle the tree does
    // not know yields null.
    case TVGN_CHILD: out = n ? n->first : (!h || h == TVI_ROOT ? t.root.first : nullptr); break;
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      const int row = n ? RowOf(t, n) : -1;
      const int to = row + (code == TVGN_NEXTVISIBLE ? 1 : -1);
      // Checking `row` as well as `to` matters: for an item without a row, -1 + 1 would be 0 and
      // name the first row as its successor. At the far end, row 4 of 5 gives 5, which is out of
      // range, so the answer is null.
      out = row >= 0 && to >= 0 && to < int(rows.size()) ? rows[size_t(to)] : nullptr;
      break;
    }
  }
  return reinterpret_cast<LRESULT>(out ? Handle(out) : nullptr);
}

LRESULT SelectItem(HWND hwnd, UINT code, HTREEITEM h) {
  Tree& t = State(hwnd);
  bool known = false;
  Node* n = Find(t, h, &known);
  // A null handle is a valid request to clear the caret or the drop target. An unknown one must
  // fail here, or it would look the same and clear them too.
  if (h && !known) return FALSE;
  switch (code) {
    case TVGN_CARET: return Select(hwnd, n, TVC_UNKNOWN);
    case TVGN_DROPHILITE:
      // The drop highlight is separate from the caret: setting it only repaints and does not go
      // through Select.
      t.drop = n;
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case TVGN_FIRSTVISIBLE:
      if (!n) return FALSE;
      EnsureVisible(hwnd, n);
      // The row is looked up after EnsureVisible has run. ScrollTo clamps it, so an item near the
      // end may not reach the top: with 10 rows and 4 visible, row 8 gives top row 6.
      ScrollTo(hwnd, RowOf(t, n));
      return TRUE;
  }
  return FALSE;
}

LRESULT ItemRect(HWND hwnd, BOOL textOnly, RECT* r) {
  Tree& t = State(hwnd);
  if (!r) return FALSE;
  HTREEITEM h;
  // On entry the caller's RECT holds the item handle in its first bytes, and the result overwrites
  // it. Copying the bytes avoids reading a pointer through a RECT, whose alignment may be too
  // small for one.
  std::memcpy(&h, r, sizeof h);
  Node* n = Find(t, h);
  const int row = n ? RowOf(t, n) : -1;
  // An item without a row has no rectangle, and *r is left as the caller filled it.
  if (row < 0) return FALSE;
  const ItemBox box = BoxOf(hwnd, n, row);
  RECT client;
  GetClientRect(hwnd, &client);
  const int bottom = box.top + ItemHeight(hwnd);
  *r = textOnly ? RECT{box.textLeft, box.top, box.textRight, bottom} : RECT{0, box.top, client.right, bottom};
  return TRUE;
}

// Each text is asked for once, so the order is consistent whatever the parent answers; what
// the parent deleted meanwhile stays out, what it inserted keeps its place after the others.
void SortChildren(HWND hwnd, Tree& t, Node* parent, bool recurse) {
  std::vector<std::pair<std::u16string, Node*>> kids;
  // The children are listed before any text is asked for, because the parent's answers may change
  // the links this loop follows.
  for (Node* c = parent->first; c; c = c->next) kids.emplace_back(u"", c);
  for (auto& [text, c] : kids)
    if (IsWindow(hwnd) && Alive(t, c)) text = TextOf(hwnd, c);
  if (!IsWindow(hwnd) || (parent != &t.root && !Alive(t, parent))) return;
  // A stable sort keeps items with equal texts, including those that differ only in case, in the
  // order they already had.
  std::stable_sort(kids.begin(), kids.end(), [](const auto& a, const auto& b) { return TextLess(a.first, b.first); });
  std::vector<Node*> order;
  std::unordered_set<Node*> sorted;
  // Only nodes that still exist and still belong to this parent are kept. If B and A are listed
  // and the parent deletes B and adds C while answering, this gives A and the next loop appends C.
  for (const auto& kid : kids)
    if (Alive(t, kid.second) && kid.second->parent == parent) order.push_back(kid.second), sorted.insert(kid.second);
  for (Node* c = parent->first; c; c = c->next)
    if (!sorted.count(c)) order.push_back(c);
  // The list is emptied first because LinkAfter rebuilds it from nothing: each node is appended
  // behind the current last one and its old links are overwritten.
  parent->first = parent->last = nullptr;
  for (Node* c : order) LinkAfter(parent, parent->last, c);
  // Every child is checked again before the descent, since sorting an earlier one may have asked
  // the parent for texts. IsWindow comes before Alive so that a destroyed tree's state is not
  // touched.
  if (recurse)
    for (Node* c : order)
      if (IsWindow(hwnd) && Alive(t, c) && c->parent == parent) SortChildren(hwnd, t, c, true);
}

// ---- input ----------------------------------------------------------------------------

POINT PointOf(LPARAM lParam) { return {int16_t(LOWORD(uintptr_t(lParam))), int16_t(HIWORD(uintptr_t(lParam)))}; }

// A single press only prepares the click; the selection changes in MouseUp. Buttons and
// double-clicks act at once and leave nothing pending, so the release after them does nothing.
void MouseDown(HWND hwnd, LPARAM lParam, bool twice) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;  // destroyed by whoever heard of the focus
  Tree& t = State(hwnd);
  UINT flags = 0;
  Node* n = Find(t, HitTest(hwnd, PointOf(lParam), &flags));
  if (!n) return;
  if (flags & TVHT_ONITEMBUTTON) {
    Expand(hwnd, n, TVE_TOGGLE, true);
    return;
  }
  // With TVS_FULLROWSELECT a hit anywhere on the row counts, otherwise only the icon and the label
  // do.
  const bool onItem = (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) ||
                      ((GetWindowLongPtrW(hwnd, GWL_STYLE) & TVS_FULLROWSELECT) && (flags & TVHT_ONITEM));
  if (twice) {
    NMHDR hdr;
    // A nonzero answer to NM_DBLCLK suppresses the toggle. The item is checked again because the
    // parent may have deleted it while handling the notification.
    if (!Notify(hwnd, &hdr, NM_DBLCLK) && IsWindow(hwnd) && onItem && Alive(t, n)) Expand(hwnd, n, TVE_TOGGLE, true);
    return;
  }
  // A press on a row but off its label still leads to NM_CLICK, but with no pressed item there is
  // nothing to select.
  t.pressed = onItem ? n : nullptr;
  t.clickPending = true;
  SetCapture(hwnd);
}

void MouseUp(HWND hwnd) {
  Tree& t = State(hwnd);
  if (!t.clickPending) return;
  Node* n = t.pressed;
  // The click is taken out of the state before the capture is released, as ReleaseCapture sends
  // WM_CAPTURECHANGED straight back to this window. Clearing clickPending also keeps one press
  // from producing two clicks.
  t.pressed = nullptr;
  t.clickPending = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!IsWindow(hwnd)) return;
  NMHDR hdr;
  // A nonzero answer to NM_CLICK keeps the selection as it was. Otherwise the pressed item is
  // selected, wherever the button was released.
  if (Notify(hwnd, &hdr, NM_CLICK) || !IsWindow(hwnd)) return;
  if (Alive(t, n)) Select(hwnd, n, TVC_BYMOUSE);
}

Node* RowItem(Tree& t, int row) {
  const auto& rows = Rows(t);
  if (rows.empty()) return nullptr;
  // Out-of-range rows are clamped, so callers may step past either end: with 5 rows, -1 gives row
  // 0 and 7 gives row 4.
  return rows[size_t(std::clamp(row, 0, int(rows.size()) - 1))];
}

void ExpandAll(HWND hwnd, Node* n) {
  Tree& t = State(hwnd);
  // The item is expanded before its first child is read, since the parent may insert the children
  // in answer to the expansion.
  Expand(hwnd, n, TVE_EXPAND, true);
  for (Node* c = IsWindow(hwnd) && Alive(t, n) ? n->first : nullptr; c && IsWindow(hwnd); c = c->next) ExpandAll(hwnd, c);
}

// Returns whether the key was used. WM_KEYDOWN keeps the answer in keyHandled, which stops the
// character of a used key from reaching TypeAhead.
bool KeyDown(HWND hwnd, UINT vk) {
  Tree& t = State(hwnd);
  NMTVKEYDOWN nm{};
  nm.wVKey = WORD(vk);
  Notify(hwnd, &nm.hdr, TVN_KEYDOWN);
  if (!IsWindow(hwnd)) return true;  // the parent destroyed the tree in answer
  // Read after the notification, because the parent may have moved or deleted the caret while
  // answering it.
  Node* caret = t.caret;
  const int row = caret ? RowOf(t, caret) : -1;
  // Paging keeps one row of the old view in sight: 10 visible rows move the caret by 9. The
  // minimum of 1 keeps the keys working in a very small window.
  const int page = std::max(1, VisibleCount(hwnd) - 1);
  Node* target = nullptr;
  switch (vk) {
    // Without a caret, row is -1. Up and Down then both arrive at the first row, Down because -1 +
    // 1 is 0.
    case VK_UP: target = row < 0 ? RowItem(t, 0) : RowItem(t, row - 1); break;
    case VK_DOWN: target = RowItem(t, row + 1); break;
    case VK_HOME: target = RowItem(t, 0); break;
    case VK_END: target = RowItem(t, int(Rows(t).size()) - 1); break;
    case VK_PRIOR: target = RowItem(t, row - page); break;
    case VK_NEXT: target = RowItem(t, row < 0 ? page : row + page); break;
    case VK_LEFT:
    case VK_BACK:
      if (!caret) return true;
      // Left collapses an open item and otherwise moves to its parent; Backspace only moves. On a
      // closed top-level item neither has a target, but the key still counts as used.
      if (vk == VK_LEFT && (caret->state & TVIS_EXPANDED) && caret->first) Expand(hwnd, caret, TVE_COLLAPSE, true);
      else if (caret->parent != &t.root) target = caret->parent;
      break;
    case VK_RIGHT:
      if (!caret) return true;
      // The first press opens the item and the next one moves to its first child. An expanded item
      // without children gives a null target and the caret stays.
      if (!(caret->state & TVIS_EXPANDED)) Expand(hwnd, caret, TVE_EXPAND, true);
      else target = caret->first;
      break;
    case VK_ADD:
      if (caret) Expand(hwnd, caret, TVE_EXPAND, true);
      return true;
    case VK_SUBTRACT:
      if (caret) Expand(hwnd, caret, TVE_COLLAPSE, true);
      return true;
    case VK_MULTIPLY:
      if (caret) ExpandAll(hwnd, caret);
      return true;
    case VK_RETURN: {
      NMHDR hdr;
      Notify(hwnd, &hdr, NM_RETURN);
      return true;
    }
    default: return false;
  }
  // After an Expand above, target is still null, so nothing here touches a tree the parent may
  // have destroyed in answer.
  if (target) Select(hwnd, target, TVC_BYKEYBOARD);
  return true;
}

// Ignores case in the same way as TextLess. A text shorter than the prefix cannot match.
bool StartsWith(const std::u16string& text, const std::u16string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::towlower(wint_t(text[i])) != std::towlower(wint_t(prefix[i]))) return false;
  return true;
}

void TypeAhead(HWND hwnd, char16_t ch) {
  Tree& t = State(hwnd);
  const DWORD now = GetTickCount();
  // The pause is measured from the previous letter, not from the start of the search: letters at
  // 0, 800 and 1600 ms make one three-letter search.
  if (now - t.searchTime > kSearchPause) t.search.clear();
  t.searchTime = now;
  t.search += ch;
  // A copy: asked for a text, the parent may delete items and the rows change.
  const std::vector<Node*> rows = Rows(t);
  if (rows.empty()) return;
  // A new search starts below the caret; a longer one may stay on it.
  const int start = std::max(0, RowOf(t, t.caret)) + (t.search.size() == 1 && t.caret ? 1 : 0);
  for (size_t k = 0; k < rows.size(); ++k) {
    // Wraps round so that each row is tried at most once. With 5 rows, the caret on row 4 and a
    // first letter, start is 5 and the search begins at row 0, reaching the caret's own row last.
    Node* n = rows[(size_t(start) + k) % rows.size()];
    if (!Alive(t, n)) continue;
    const std::u16string text = TextOf(hwnd, n);  // may ask the parent, which may destroy the tree
    if (!IsWindow(hwnd)) return;
    if (StartsWith(text, t.search)) {
      Select(hwnd, n, TVC_BYKEYBOARD);
      return;
    }
  }
}

// ---- scrolling ------------------------------------------------------------------------

void VScroll(HWND hwnd, WORD code, int position) {
  Tree& t = State(hwnd);
  // Unlike the page keys, the scroll bar moves by a full window of rows. ScrollTo clamps, so no
  // case here has to check the ends.
  const int page = std::max(1, VisibleCount(hwnd));
  switch (code) {
    case SB_LINEUP: ScrollTo(hwnd, t.top - 1); break;
    case SB_LINEDOWN: ScrollTo(hwnd, t.top + 1); break;
    case SB_PAGEUP: ScrollTo(hwnd, t.top - page); break;
    case SB_PAGEDOWN: ScrollTo(hwnd, t.top + page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: ScrollTo(hwnd, position); break;
    case SB_TOP: ScrollTo(hwnd, 0); break;
    // The row count is deliberately past the end: with 50 rows and 10 visible, ScrollTo turns 50
    // into 40.
    case SB_BOTTOM: ScrollTo(hwnd, int(Rows(t).size())); break;
  }
}

void HScroll(HWND hwnd, WORD code, int position) {
  Tree& t = State(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  switch (code) {
    // Sideways, a line is one indent step and a page is the client width. The vertical code names
    // serve here because the horizontal ones have the same values.
    case SB_LINEUP: HScrollTo(hwnd, t.xOffset - t.indent); break;
    case SB_LINEDOWN: HScrollTo(hwnd, t.xOffset + t.indent); break;
    case SB_PAGEUP: HScrollTo(hwnd, t.xOffset - client.right); break;
    case SB_PAGEDOWN: HScrollTo(hwnd, t.xOffset + client.right); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: HScrollTo(hwnd, position); break;
    case SB_TOP: HScrollTo(hwnd, 0); break;
    // Just a value beyond any real width, which HScrollTo clamps to the rightmost offset.
    case SB_BOTTOM: HScrollTo(hwnd, INT32_MAX / 2); break;
  }
}

// The thumb's position: the bar's own (32 bits) while it is dragged, else the message's.
int TrackPosition(HWND hwnd, int bar, WPARAM wParam) {
  // The message has only 16 bits for the position: 70000 would arrive as 4464. The scroll bar is
  // therefore asked while the thumb is being dragged, and the message's value is used if that
  // fails.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
  if (LOWORD(wParam) == SB_THUMBTRACK && GetScrollInfo(hwnd, bar, &info)) return info.nTrackPos;
  return int16_t(HIWORD(wParam));
}

LRESULT SetColor(HWND hwnd, COLORREF& slot, LPARAM lParam) {
  const COLORREF old = slot;
  // CLR_NONE means no color has been set and is kept whole; other values lose their top byte. It
  // is reported as -1, so passing the returned value back restores the earlier setting.
  slot = COLORREF(lParam) == CLR_NONE ? CLR_NONE : COLORREF(lParam) & 0xFFFFFF;
  InvalidateRect(hwnd, nullptr, FALSE);
  return old == CLR_NONE ? -1 : LRESULT(old);
}

LRESULT ChangeFocus(HWND hwnd, Tree& t, bool focused) {
  t.focused = focused;
  InvalidateRect(hwnd, nullptr, FALSE);
  NMHDR hdr;
  // The notification comes last and the state is not used after it, since the parent may destroy
  // the tree in answer.
  Notify(hwnd, &hdr, t.focused ? NM_SETFOCUS : NM_KILLFOCUS);
  return 0;
}

// Shared by the messages that can alter the available space or the look. WM_SIZE also arrives
// while Layout is changing the scroll bars, and that is how it learns that another round is
// needed.
LRESULT Relaid(HWND hwnd, Tree&, WPARAM, LPARAM) {
  Changed(hwnd);
  return 0;
}

using Handler = detail::MessageHandler<Tree>;

// WM_ERASEBKGND answers 1 to keep DefWindowProcW from filling the background. The WM_GETDLGCODE
// answer makes a dialog leave arrow keys and characters to the tree instead of using them for
// navigation.
constexpr Handler kWindow[] = {
    {WM_DESTROY,
     [](HWND hwnd, Tree& t, WPARAM, LPARAM) -> LRESULT {
       // Set before the items are deleted, so that whatever the deletion sets off already sees it.
       // The null node passed to Delete stands for the whole tree.
       t.destroying = true;
       Delete(hwnd, nullptr);
       return 0;
     }},
    {WM_SIZE, Relaid},
    {WM_ERASEBKGND, [](HWND, Tree&, WPARAM, LPARAM) -> LRESULT { return 1; }},
    {WM_ENABLE, Relaid},
    {WM_STYLECHANGED, Relaid},
    {WM_GETDLGCODE, [](HWND, Tree&, WPARAM, LPARAM) -> LRESULT { return DLGC_WANTARROWS | DLGC_WANTCHARS; }},
    {WM_SETFOCUS, [](HWND hwnd, Tree& t, WPARAM, LPARAM) { return ChangeFocus(hwnd, t, true); }},
    {WM_KILLFOCUS, [](HWND hwnd, Tree& t, WPARAM, LPARAM) { return ChangeFocus(hwnd, t, false); }},
};

constexpr Handler kInput[] = {
    {WM_LBUTTONDOWN, [](HWND hwnd, Tree&, WPARAM, LPARAM lParam) -> LRESULT { return MouseDown(hwnd, lParam, false), 0; }},
    {WM_LBUTTONDBLCLK, [](HWND hwnd, Tree&, WPARAM, LPARAM lParam) -> LRESULT { return MouseDown(hwnd, lParam, true), 0; }},
    {WM_LBUTTONUP, [](HWND hwnd, Tree&, WPARAM, LPARAM) -> LRESULT { return MouseUp(hwnd), 0; }},
    {WM_CAPTURECHANGED,
     [](HWND hwnd, Tree& t, WPARAM, LPARAM lParam) -> LRESULT {
       // Losing the capture to another window abandons the click, so a later button release
       // selects nothing.
       if (reinterpret_cast<HWND>(lParam) != hwnd) t.clickPending = false, t.pressed = nullptr;
       return 0;
     }},
    {WM_KEYDOWN,
     [](HWND hwnd, Tree& t, WPARAM wParam, LPARAM lParam) -> LRESULT {
       const bool handled = KeyDown(hwnd, UINT(wParam));
       // The state may be gone together with the window, so the result must not be stored before
       // this check.
       if (!IsWindow(hwnd)) return 0;
       t.keyHandled = handled;
       return handled ? 0 : DefWindowProcW(hwnd, WM_KEYDOWN, wParam, lParam);
     }},
    {WM_CHAR,
     [](HWND hwnd, Tree& t, WPARAM wParam, LPARAM) -> LRESULT {
       // Keypad plus, minus and star also produce characters; keyHandled keeps them out of the
       // search after KeyDown has used them. Control characters and 0x7F are no search text
       // either.
       if (!t.keyHandled && wParam >= 0x20 && wParam != 0x7F) TypeAhead(hwnd, char16_t(wParam));
       if (IsWindow(hwnd)) t.keyHandled = false;
       return 0;
     }},
    {WM_MOUSEWHEEL,
     [](HWND hwnd, Tree& t, WPARAM wParam, LPARAM) -> LRESULT {
       // Multiplying before dividing lets partial notches count: a full notch of 120 scrolls 3
       // rows and a delta of 40 scrolls 1, while 30 comes to 0 and is dropped.
       return ScrollTo(hwnd, t.top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA), 0;
     }},
    {WM_VSCROLL,
     [](HWND hwnd, Tree&, WPARAM wParam, LPARAM) -> LRESULT {
       return VScroll(hwnd, LOWORD(wParam), TrackPosition(hwnd, SB_VERT, wParam)), 0;
     }},
    {WM_HSCROLL,
     [](HWND hwnd, Tree&, WPARAM wParam, LPARAM) -> LRESULT {
       return HScroll(hwnd, LOWORD(wParam), TrackPosition(hwnd, SB_HORZ, wParam)), 0;
     }},
};

// The node lParam names (null for the root); false for a handle the tree does not know.
bool FindNamed(Tree& t, LPARAM lParam, Node** n) {
  bool known = false;
  *n = Find(t, reinterpret_cast<HTREEITEM>(lParam), &known);
  return !lParam || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT || known;
}

LRESULT DeleteNamed(HWND hwnd, Tree& t, WPARAM, LPARAM lParam) {
  Node* n;
  // The distinction made by FindNamed is vital here: null goes on to delete everything, so an
  // outdated handle must be turned away rather than treated as null.
  if (!FindNamed(t, lParam, &n)) return FALSE;
  Delete(hwnd, n);
  return TRUE;
}

LRESULT SortNamed(HWND hwnd, Tree& t, WPARAM wParam, LPARAM lParam) {
  Node* n;
  if (!FindNamed(t, lParam, &n)) return FALSE;
  // A nonzero wParam sorts the levels below as well; null or TVI_ROOT sorts the top-level items.
  SortChildren(hwnd, t, n ? n : &t.root, wParam != 0);
  Changed(hwnd);
  return TRUE;
}

LRESULT SetItemMessage(HWND hwnd, Tree& t, WPARAM, LPARAM lParam) {
  const auto* item = reinterpret_cast<const TVITEMW*>(lParam);
  Node* n = item ? Find(t, item->hItem) : nullptr;
  if (!n) return FALSE;
  ApplyItem(n, *item);
  Changed(hwnd);
  return TRUE;
}

constexpr Handler kItems[] = {
    {TVM_INSERTITEMW,
     [](HWND hwnd, Tree&, WPARAM, LPARAM lParam) { return Insert(hwnd, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam)); }},
    {TVM_DELETEITEM, DeleteNamed},
    {TVM_EXPAND,
     [](HWND hwnd, Tree& t, WPARAM wParam, LPARAM lParam) -> LRESULT {
       return Expand(hwnd, Find(t, reinterpret_cast<HTREEITEM>(lParam)), UINT(wParam), false);
     }},
    {TVM_GETNEXTITEM,
     [](HWND hwnd, Tree&, WPARAM wParam, LPARAM lParam) -> LRESULT {
       return GetNext(hwnd, UINT(wParam), reinterpret_cast<HTREEITEM>(lParam));
     }},
    {TVM_SELECTITEM,
     [](HWND hwnd, Tree&, WPARAM wParam, LPARAM lParam) -> LRESULT {
       return SelectItem(hwnd, UINT(wParam), reinterpret_cast<HTREEITEM>(lParam));
     }},
    {TVM_GETITEMW, [](HWND hwnd, Tree&, WPARAM, LPARAM lParam) -> LRESULT { return GetItem(hwnd, reinterpret_cast<TVITEMW*>(lParam)); }},
    {TVM_SETITEMW, SetItemMessage},
    {TVM_GETCOUNT, [](HWND, Tree& t, WPARAM, LPARAM) { return LRESULT(t.items.size()); }},
    {TVM_SORTCHILDREN, SortNamed},
};

LRESULT HitTestItem(HWND hwnd, Tree&, WPARAM, LPARAM lParam) {
  auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
  if (!info) return 0;
  info->hItem = HitTest(hwnd, info->pt, &info->flags);
  return reinterpret_cast<LRESULT>(info->hItem);
}

constexpr Handler kRows[] = {
    {TVM_GETITEMRECT,
     [](HWND hwnd, Tree&, WPARAM wParam, LPARAM lParam) -> LRESULT {
       return ItemRect(hwnd, BOOL(wParam), reinterpret_cast<RECT*>(lParam));
     }},
    {TVM_GETVISIBLECOUNT, [](HWND hwnd, Tree&, WPARAM, LPARAM) -> LRESULT { return VisibleCount(hwnd); }},
    {TVM_HITTEST, HitTestItem},
    {TVM_ENSUREVISIBLE,
     [](HWND hwnd, Tree& t, WPARAM, LPARAM lParam) -> LRESULT {
       return EnsureVisible(hwnd, Find(t, reinterpret_cast<HTREEITEM>(lParam)));
     }},
};

// The image list in the slot wParam names, replaced by lParam when `set`; the one it held.
LRESULT SwapImageList(HWND hwnd, Tree& t, WPARAM wParam, LPARAM lParam, bool set) {
  // An unknown slot answers 0 and changes nothing, even when setting.
  if (wParam != TVSIL_NORMAL && wParam != TVSIL_STATE) return 0;
  HIMAGELIST& slot = wParam == TVSIL_NORMAL ? t.images : t.stateImages;
  // The previous list is handed back and not destroyed here.
  const HIMAGELIST old = slot;
  if (set) {
    slot = reinterpret_cast<HIMAGELIST>(lParam);
    Changed(hwnd);
  }
  return reinterpret_cast<LRESULT>(old);
}

constexpr Handler kLook[] = {
    {TVM_SETIMAGELIST, [](HWND hwnd, Tree& t, WPARAM wParam, LPARAM lParam) { return SwapImageList(hwnd, t, wParam, lParam, true); }},
    {TVM_GETIMAGELIST,
     [](HWND hwnd, Tree& t, WPARAM wParam, LPARAM lParam) { return SwapImageList(hwnd, t, wParam, lParam, false); }},
    {TVM_GETINDENT, [](HWND, Tree& t, WPARAM, LPARAM) -> LRESULT { return t.indent; }},
    {TVM_SETINDENT,
     [](HWND hwnd, Tree& t, WPARAM wParam, LPARAM) -> LRESULT {
       // An indent below 5 is raised to 5, and the upper limit keeps row coordinates within what
       // the drawing code accepts.
       t.indent = std::clamp(int(wParam), 5, gdi::kCoordLimit);
       Changed(hwnd);
       return TRUE;
     }},
    {TVM_GETITEMHEIGHT, [](HWND hwnd, Tree&, WPARAM, LPARAM) -> LRESULT { return ItemHeight(hwnd); }},
    {TVM_SETITEMHEIGHT,
     [](HWND hwnd, Tree& t, WPARAM wParam, LPARAM) -> LRESULT {
       const int old = ItemHeight(hwnd);
       // The low word is read as signed: 0xFFFF is -1 and stores 0, which returns to the default
       // height. Other values below 1 become 1.
       t.itemHeight = int(int16_t(LOWORD(wParam))) == -1 ? 0 : std::max(1, int(int16_t(LOWORD(wParam))));
       Changed(hwnd);
       return old;
     }},
    {TVM_SETBKCOLOR, [](HWND hwnd, Tree& t, WPARAM, LPARAM lParam) { return SetColor(hwnd, t.bk, lParam); }},
    {TVM_SETTEXTCOLOR, [](HWND hwnd, Tree& t, WPARAM, LPARAM lParam) { return SetColor(hwnd, t.text, lParam); }},
    {TVM_GETBKCOLOR, [](HWND, Tree& t, WPARAM, LPARAM) { return t.bk == CLR_NONE ? -1 : LRESULT(t.bk); }},
    {TVM_GETTEXTCOLOR, [](HWND, Tree& t, WPARAM, LPARAM) { return t.text == CLR_NONE ? -1 : LRESULT(t.text); }},
};

}  // namespace
}  // namespace treeview

// The order matters: the state is tracked first, font messages come next, and any pending layout
// is finished before painting or the handler tables run. A message no table takes goes to
// DefWindowProcW.
LRESULT TreeViewWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace treeview;
  detail::TrackControlState<Tree>(hwnd, message);
  LRESULT result;
  if (detail::HandleFontMessage(hwnd, message, wParam, lParam, &result)) {
    if (message == WM_SETFONT && detail::ControlState<Tree>(hwnd)) {
      // A height measured with the previous font no longer holds, so it is forgotten before the
      // tree is laid out again.
      State(hwnd).fontHeight = 0;
      Changed(hwnd);
    }
    return result;
  }
  // Messages can arrive while the window has no tree state; they must not reach State or the
  // handlers.
  if (!detail::ControlState<Tree>(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
  Tree& t = State(hwnd);
  // Filling the tree item by item leaves the layout to whatever message comes after.
  const bool filling = message == TVM_INSERTITEMW || message == TVM_SETITEMW || message == TVM_GETITEMW ||
                       message == TVM_DELETEITEM || message == TVM_GETCOUNT;
  // Handlers that hit-test, scroll or report rectangles rely on current rows and offsets, so a
  // pending layout is done first. A thousand inserts in a row thus cost one layout.
  if (t.layoutPending && !filling) Layout(hwnd);
  if (!IsWindow(hwnd)) return 0;  // whoever heard of its scroll bars' change destroyed the tree
  if (message == WM_PAINT || message == WM_PRINTCLIENT)
    return detail::PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
  if (detail::DispatchMessageTables<Tree>({kWindow, kInput, kItems, kRows, kLook}, hwnd, t, message, wParam, lParam,
                                          &result))
    return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

namespace treeview {

void ScrollTo(HWND hwnd, int top) {
  Tree& t = State(hwnd);
  // The last page stays full: 50 rows with 10 visible allow a top row of at most 40, and a tree
  // that fits stays at 0.
  const int maxTop = std::max(0, int(Rows(t).size()) - std::max(1, VisibleCount(hwnd)));
  top = std::clamp(top, 0, maxTop);
  if (top == t.top) return;
  // Stored before UpdateScrollBars, which reads it. That call may end in the tree's destruction,
  // so t is not used after it.
  t.top = top;
  UpdateScrollBars(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void HScrollTo(HWND hwnd, int x) {
  Tree& t = State(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  // The offset is in pixels and ends where the widest row meets the right edge: widest 300 in a
  // client width of 200 allows 100. It depends on the width Layout last measured.
  x = std::clamp(x, 0, std::max(0, t.widest - int(client.right)));
  if (x == t.xOffset) return;
  t.xOffset = x;
  UpdateScrollBars(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void Layout(HWND hwnd) {
  Tree& t = State(hwnd);
  // Changing a scroll bar sends messages back into TreeViewWndProc, which would start a second
  // layout inside this one.
  if (t.inLayout) return;
  t.inLayout = true;
  // Showing or hiding a bar resizes the client area, which asks for another round.
  for (int round = 0; round < 3 && t.layoutPending; ++round) {
    // Cleared before measuring, so that a resize during this round can set it again. The limit of
    // three rounds ends the loop if the bars keep changing the size.
    t.layoutPending = false;
    t.widest = 0;
    const auto& rows = Rows(t);
    // Boxes are in client coordinates, already shifted left by the scroll offset, so it is added
    // back: a right edge at 180 with offset 40 means a width of 220.
    for (size_t row = 0; row < rows.size(); ++row)
      t.widest = std::max(t.widest, BoxOf(hwnd, rows[row], int(row)).textRight + t.xOffset);
    // Each bar's change resizes the tree, which whoever answers may destroy.
    ScrollTo(hwnd, t.top);
    // inLayout stays set on this path because the state it belongs to may no longer exist.
    if (!IsWindow(hwnd)) return;
    HScrollTo(hwnd, t.xOffset);
    if (!IsWindow(hwnd)) return;
    // Both scroll functions return early when their position has not changed, so a new row count
    // or width reaches the bars only through this call.
    UpdateScrollBars(hwnd);
    if (!IsWindow(hwnd)) return;
  }
  t.inLayout = false;
}

void UpdateScrollBars(HWND hwnd) {
  Tree& t = State(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  // The range ends at count - 1 and the page is the visible count, so the bar's last position is
  // 49 - 10 + 1 = 40 for 50 rows with 10 visible, the same limit ScrollTo uses.
  SCROLLINFO v{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, int(Rows(t).size()) - 1),
               UINT(std::max(1, VisibleCount(hwnd))), t.top, 0};
  // Both read before the first bar changes: the change may destroy the tree.
  SCROLLINFO h{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, t.widest - 1), UINT(std::max<LONG>(1, client.right)),
               t.xOffset, 0};
  SetScrollInfo(hwnd, SB_VERT, &v, TRUE);
  SetScrollInfo(hwnd, SB_HORZ, &h, TRUE);
}

}  // namespace treeview

}  // namespace win
