// The column header ("SysHeader32"): raised buttons holding the column titles; a click on
// one is reported to the parent as HDN_ITEMCLICK. Columns keep their indexes; the order
// array says where each is shown, and HDS_DRAGDROP lets the user drag one elsewhere.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Geometry.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ControlDispatch.h"
#include "platform/win/user/controls/ControlState.h"

namespace win {
namespace header {
namespace {

using namespace detail;

// Keeps the columns in one vector and their left-to-right display in another, Header::order, which
// must stay a permutation of the column indexes because layout, hit testing and painting use its
// entries to index the columns. HeaderWndProc handles painting itself and passes other messages
// through three tables, whose handlers change the state and invalidate the window for a later
// Paint. A mouse press runs through OnButtonDown, OnMouseMove and OnButtonUp, which share pressed,
// pressedAt and dragging; it ends as a click or, if it moved far enough and the parent did not
// refuse, in Drop.
constexpr int kDividerSlack = 4;  // either side of a column's right edge counts as its divider
constexpr int kDragStart = 5;     // how far the mouse moves before a press becomes a drag

struct Column {
  std::u16string text;
  int width = 0;
  int format = 0;
  LPARAM param = 0;
  int image = -1;
};

struct Header {
  std::vector<Column> columns;
  // With columns A, B, C and order {2, 0, 1} the header shows C, A, B. Inserting or deleting a
  // column has to renumber the entries as well as add or remove one.
  std::vector<int> order;  // display position -> column index
  // A column index, not a display position, so it still names the same column after a reorder.
  // Insertion shifts it, deletion resets it to -1.
  int pressed = -1;
  POINT pressedAt{};
  bool dragging = false;
};

Header& State(HWND hwnd) { return *ControlState<Header>(hwnd); }
// The style is read at each call, so a change made after creation counts from the next mouse move.
bool DragDrop(HWND hwnd) { return GetWindowLongPtrW(hwnd, GWL_STYLE) & HDS_DRAGDROP; }

// The inverse of order, found by a linear search; -1 when the index is not in it.
int PositionOf(const Header& h, int index) {
  const auto it = std::find(h.order.begin(), h.order.end(), index);
  return it == h.order.end() ? -1 : int(it - h.order.begin());
}

RECT ItemRect(HWND hwnd, int index) {
  const Header& h = State(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  // Widths are the callers' ints: summed in 64 bits, edges kept within the coordinate range.
  int64_t left = 0;
  // Sums the widths of the columns displayed before this one. With widths {50, 80, 30} and order
  // {2, 0, 1}, column 0 is at position 1 and spans 30 to 80.
  for (int p = 0; p < PositionOf(h, index); ++p) left += h.columns[size_t(h.order[size_t(p)])].width;
  return {gdi::ClampCoord(left), 0, gdi::ClampCoord(left + h.columns[size_t(index)].width), client.bottom};
}

// The display position under x, or the count when right of the last column.
int PositionAt(const Header& h, int x) {
  int64_t left = 0;
  for (int p = 0; p < int(h.order.size()); ++p) {
    left += h.columns[size_t(h.order[size_t(p)])].width;
    // A zero-width column does not advance left, so it is passed over here and can't be hit. A
    // negative x stops at position 0.
    if (x < left) return p;
  }
  return int(h.order.size());
}

int ItemAt(HWND hwnd, int x) {
  const Header& h = State(hwnd);
  // Needed because PositionAt answers 0 for a negative x, which would make a point left of the
  // header count as the first column.
  if (x < 0) return -1;
  const int p = PositionAt(h, x);
  return p < int(h.order.size()) ? h.order[size_t(p)] : -1;
}

// Only fields with their mask bit set are written, so the rest of an existing column survives.
// HDI_ORDER is left to the callers, since the display position lives in Header::order and not in
// the column.
void Apply(Column& column, UINT mask, int cxy, const std::u16string* text, int format, LPARAM param, int image) {
  if (mask & HDI_WIDTH) column.width = std::max(0, cxy);
  if ((mask & HDI_TEXT) && text) column.text = *text;
  if (mask & HDI_FORMAT) column.format = format;
  if (mask & HDI_LPARAM) column.param = param;
  if (mask & HDI_IMAGE) column.image = image;
}
void Apply(Column& column, const HDITEMW& item) {
  const std::u16string text = item.pszText ? std::u16string(item.pszText) : std::u16string();
  Apply(column, item.mask, item.cxy, item.pszText ? &text : nullptr, item.fmt, item.lParam, item.iImage);
}

void Paint(HWND hwnd, HDC dc) {
  const Header& h = State(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  int right = 0;
  for (int index : h.order) {
    RECT r = ItemRect(hwnd, index);
    right = r.right;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // Once a drag begins the column is drawn raised again, and the insertion bar marks the action
    // instead.
    const bool down = index == h.pressed && !h.dragging;
    DrawEdge(dc, &r, down ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT | BF_SOFT | BF_ADJUST);
    const std::u16string& text = h.columns[size_t(index)].text;
    RECT t{r.left + 5 + (down ? 1 : 0), r.top + (down ? 1 : 0), r.right - 5, r.bottom};
    DrawTextW(dc, text.c_str(), int(text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  RECT rest{right, 0, client.right, client.bottom};
  if (rest.right > rest.left) {
    FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
  // The dragged column is shown where it would go: a bar at the insertion edge.
  if (h.dragging) {
    // A paint carries no mouse position, so the cursor is asked for at drawing time; OnMouseMove
    // only has to invalidate.
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(hwnd, &pt);
    const int p = PositionAt(h, pt.x);
    const int x = p < int(h.order.size()) ? int(ItemRect(hwnd, h.order[size_t(p)]).left) : right;
    // Two pixels wide, centred on the edge: x = 50 fills 49 to 51. At x = 0 the left half is cut
    // off and one pixel remains.
    const RECT bar{std::max(0, x - 1), 0, x + 1, client.bottom};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  SelectObject(dc, old);
}

// The reply counts for the two drag codes, where nonzero means the parent objects; the reply to a
// click is ignored.
LRESULT Notify(HWND hwnd, UINT code, int index, HDITEMW* item = nullptr) {
  NMHEADERW nm{};
  nm.iItem = index;
  nm.pitem = item;
  return SendNotify(hwnd, code, &nm);
}

// Moves the dragged column to the display position under x, unless the parent objects.
void Drop(HWND hwnd, Header& h, int x) {
  // PositionAt gives the count for a point right of the last column, which is no valid final
  // place: with 3 columns, 3 becomes 2.
  int to = std::min(PositionAt(h, x), int(h.order.size()) - 1);
  if (x < 0) to = 0;
  HDITEMW item{};
  item.mask = HDI_ORDER;
  item.iOrder = to;
  if (Notify(hwnd, HDN_ENDDRAG, h.pressed, &item) || !IsWindow(hwnd)) return;
  // Answering, the parent may have deleted (which ends the drag), inserted or reordered
  // columns: the pressed column's place is taken again, the target kept within the columns.
  const int from = PositionOf(h, h.pressed);
  to = std::min(to, int(h.order.size()) - 1);
  if (h.pressed < 0 || from < 0 || to < 0 || to == from) return;
  // The target is counted in the finished order, so removal comes first. Moving position 0 of {0,
  // 1, 2} to 2 leaves {1, 2}, and inserting at 2 gives {1, 2, 0}.
  h.order.erase(h.order.begin() + from);
  h.order.insert(h.order.begin() + to, h.pressed);
  if (HWND parent = GetParent(hwnd)) InvalidateRect(parent, nullptr, FALSE);
}

LRESULT OnButtonDown(HWND hwnd, Header& h, WPARAM, LPARAM lParam) {
  h.pressed = ItemAt(hwnd, GET_X_LPARAM(lParam));
  h.pressedAt = ClientPoint(lParam);
  h.dragging = false;
  // Capture keeps the moves and the release coming here when the mouse leaves the header; a press
  // on empty space takes none.
  if (h.pressed >= 0) SetCapture(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

LRESULT OnMouseMove(HWND hwnd, Header& h, WPARAM, LPARAM lParam) {
  if (h.pressed < 0 || GetCapture() != hwnd) return 0;
  // Only horizontal distance counts: after a press at x = 100, a drag starts at 95 or 105 but not
  // at 104.
  if (!h.dragging && DragDrop(hwnd) && std::abs(GET_X_LPARAM(lParam) - h.pressedAt.x) >= kDragStart) {
    // A refusal leaves dragging false, so the press can still end as a click, and a later move
    // that is far enough asks again.
    if (Notify(hwnd, HDN_BEGINDRAG, h.pressed)) return 0;
    h.dragging = true;
  }
  if (h.dragging) InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

LRESULT OnButtonUp(HWND hwnd, Header& h, WPARAM, LPARAM lParam) {
  const int pressed = h.pressed;
  const bool dragged = h.dragging;
  // Must run before pressed is reset, because Drop reads from it which column to move.
  if (dragged && pressed >= 0) Drop(hwnd, h, GET_X_LPARAM(lParam));
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED; that handler then finds no press
  // left to cancel.
  h.pressed = -1;
  h.dragging = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  InvalidateRect(hwnd, nullptr, FALSE);
  // A drag never counts as a click, even when released over the column it started on.
  if (!dragged && pressed >= 0 && ItemAt(hwnd, GET_X_LPARAM(lParam)) == pressed) Notify(hwnd, HDN_ITEMCLICKW, pressed);
  return 0;
}

LRESULT HitTest(HWND hwnd, const Header& h, HDHITTESTINFO* info) {
  if (!info) return -1;
  RECT client;
  GetClientRect(hwnd, &client);
  const POINT pt = info->pt;
  info->flags = 0;
  info->iItem = -1;
  if (pt.y < 0) info->flags |= HHT_ABOVE;
  if (pt.y >= client.bottom) info->flags |= HHT_BELOW;
  if (pt.x < 0) info->flags |= HHT_TOLEFT;
  if (pt.x >= client.right) info->flags |= HHT_TORIGHT;
  // A point outside the client area gets only its direction flags, two of them at a corner, and no
  // column.
  if (info->flags) return -1;
  // A divider belongs to the column on its left; the slack right of the last one too.
  for (int index : h.order) {
    const RECT r = ItemRect(hwnd, index);
    // The loop goes on after a match, so the last column in display order wins. With widths 100
    // and 0 both edges lie at 100, and x = 102 finds the zero-width column with HHT_ONDIVOPEN,
    // which lets a closed column be found at all.
    if (std::abs(int64_t(pt.x) - r.right) <= kDividerSlack) {
      info->flags = h.columns[size_t(index)].width == 0 ? HHT_ONDIVOPEN : HHT_ONDIVIDER;
      info->iItem = index;
    }
  }
  if (info->iItem >= 0) return info->iItem;
  info->iItem = ItemAt(hwnd, pt.x);
  info->flags = info->iItem >= 0 ? HHT_ONHEADER : HHT_NOWHERE;
  return info->iItem;
}

// The cast to a signed type makes a WPARAM of -1 negative, so it is rejected like an index past
// the end.
bool Valid(const Header& h, WPARAM index) { return intptr_t(index) >= 0 && intptr_t(index) < intptr_t(h.columns.size()); }

// Serves both the wide and the narrow message. Titles are stored as UTF-16, and the narrow form
// converts them to UTF-8 before measuring, so cchTextMax counts bytes there.
template <class Item, class Char>
LRESULT GetItem(const Header& h, WPARAM index, Item* item) {
  if (!Valid(h, index) || !item) return FALSE;
  const Column& column = h.columns[index];
  if (item->mask & HDI_WIDTH) item->cxy = column.width;
  if (item->mask & HDI_FORMAT) item->fmt = column.format;
  if (item->mask & HDI_LPARAM) item->lParam = column.param;
  if (item->mask & HDI_IMAGE) item->iImage = column.image;
  // Columns hold no bitmap, so a caller asking for one gets null and not whatever its structure
  // held before.
  if (item->mask & HDI_BITMAP) item->hbm = nullptr;
  if (item->mask & HDI_ORDER) item->iOrder = PositionOf(h, int(index));
  if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0) {
    std::basic_string<Char> text;
    if constexpr (sizeof(Char) == 1) text = Utf16ToUtf8(column.text);
    else text = column.text;
    // Leaves room for the terminator: a size of 4 turns "Name" into "Nam" and a zero.
    const size_t n = std::min(text.size(), size_t(item->cchTextMax - 1));
    std::copy_n(text.begin(), n, item->pszText);
    item->pszText[n] = 0;
  }
  return TRUE;
}

constexpr MessageHandler<Header> kInput[] = {
    {WM_LBUTTONDOWN, OnButtonDown},
    {WM_MOUSEMOVE, OnMouseMove},
    {WM_LBUTTONUP, OnButtonUp},
    {WM_CAPTURECHANGED,
     [](HWND hwnd, Header& h, WPARAM, LPARAM) -> LRESULT {
       // Losing the capture to another window cancels the press or drag without telling the
       // parent. If this window still holds the capture, the press stands.
       if (GetCapture() != hwnd && h.pressed >= 0) h.pressed = -1, h.dragging = false, InvalidateRect(hwnd, nullptr, FALSE);
       return 0;
     }},
};

constexpr MessageHandler<Header> kItems[] = {
    {HDM_GETITEMCOUNT, [](HWND, Header& h, WPARAM, LPARAM) -> LRESULT { return LRESULT(h.columns.size()); }},
    {HDM_INSERTITEMW,
     [](HWND hwnd, Header& h, WPARAM w, LPARAM l) -> LRESULT {
       const auto* item = reinterpret_cast<const HDITEMW*>(l);
       if (!item || intptr_t(w) < 0) return -1;
       const int at = int(std::min<intptr_t>(intptr_t(w), intptr_t(h.columns.size())));
       Column column;
       Apply(column, *item);
       h.columns.insert(h.columns.begin() + at, std::move(column));
       // Columns from the insertion point on have moved up by one, so their entries follow before
       // the new one is added. Inserting at 1 into order {2, 0, 1} first gives {3, 0, 2}, then {3,
       // 1, 0, 2} when no HDI_ORDER is given.
       for (int& index : h.order) index += index >= at;
       if (h.pressed >= at) ++h.pressed;
       const int position = (item->mask & HDI_ORDER) ? std::clamp(item->iOrder, 0, int(h.order.size())) : at;
       h.order.insert(h.order.begin() + std::min(position, int(h.order.size())), at);
       InvalidateRect(hwnd, nullptr, FALSE);
       return at;
     }},
    {HDM_DELETEITEM,
     [](HWND hwnd, Header& h, WPARAM w, LPARAM) -> LRESULT {
       if (!Valid(h, w)) return FALSE;
       h.columns.erase(h.columns.begin() + intptr_t(w));
       std::erase(h.order, int(w));
       // Closes the gap in the numbering: deleting column 1 from order {2, 0, 1} leaves {2, 0},
       // which becomes {1, 0}.
       for (int& index : h.order) index -= index > int(w);
       h.pressed = -1;
       InvalidateRect(hwnd, nullptr, FALSE);
       return TRUE;
     }},
    {HDM_SETITEMW,
     [](HWND hwnd, Header& h, WPARAM w, LPARAM l) -> LRESULT {
       if (!Valid(h, w) || !l) return FALSE;
       const auto& item = *reinterpret_cast<const HDITEMW*>(l);
       Apply(h.columns[w], item);
       if (item.mask & HDI_ORDER) {
         // Removed first, so the clamp uses the shortened size and a too large iOrder puts the
         // column last without duplicating it.
         std::erase(h.order, int(w));
         h.order.insert(h.order.begin() + std::clamp(item.iOrder, 0, int(h.order.size())), int(w));
       }
       InvalidateRect(hwnd, nullptr, FALSE);
       // A parent that aligns its own content with the columns has to redraw after a width or
       // order change.
       if (HWND parent = GetParent(hwnd)) InvalidateRect(parent, nullptr, FALSE);
       return TRUE;
     }},
    {HDM_GETITEMW,
     [](HWND, Header& h, WPARAM w, LPARAM l) -> LRESULT { return GetItem<HDITEMW, char16_t>(h, w, reinterpret_cast<HDITEMW*>(l)); }},
    {HDM_GETITEMA,
     [](HWND, Header& h, WPARAM w, LPARAM l) -> LRESULT { return GetItem<HDITEMA, char>(h, w, reinterpret_cast<HDITEMA*>(l)); }},
};

constexpr MessageHandler<Header> kLayout[] = {
    {HDM_GETITEMRECT,
     [](HWND hwnd, Header& h, WPARAM w, LPARAM l) -> LRESULT {
       if (!Valid(h, w) || !l) return FALSE;
       *reinterpret_cast<RECT*>(l) = ItemRect(hwnd, int(w));
       return TRUE;
     }},
    {HDM_HITTEST,
     [](HWND hwnd, Header& h, WPARAM, LPARAM l) -> LRESULT { return HitTest(hwnd, h, reinterpret_cast<HDHITTESTINFO*>(l)); }},
    {HDM_ORDERTOINDEX,
     [](HWND, Header& h, WPARAM w, LPARAM) -> LRESULT {
       // Takes a display position, not a column index, and gives the column shown there, or -1
       // outside the range.
       return intptr_t(w) >= 0 && intptr_t(w) < intptr_t(h.order.size()) ? h.order[w] : -1;
     }},
    {HDM_GETORDERARRAY,
     [](HWND, Header& h, WPARAM w, LPARAM l) -> LRESULT {
       auto* out = reinterpret_cast<int*>(l);
       // The count must match exactly, because the copy writes the whole order and w is the only
       // word on the buffer's length.
       if (!out || w != h.order.size()) return FALSE;
       std::copy(h.order.begin(), h.order.end(), out);
       return TRUE;
     }},
    {HDM_SETORDERARRAY,
     [](HWND hwnd, Header& h, WPARAM w, LPARAM l) -> LRESULT {
       const auto* in = reinterpret_cast<const int*>(l);
       if (!in || w != h.order.size()) return FALSE;
       // A sorted copy is compared with 0, 1, 2 and so on: {2, 0, 1} passes, while {0, 0, 1} fails
       // for its duplicate. A rejected array leaves the old order in place.
       std::vector<int> order(in, in + w), sorted = order;
       std::sort(sorted.begin(), sorted.end());
       std::vector<int> identity(w);
       std::iota(identity.begin(), identity.end(), 0);
       if (sorted != identity) return FALSE;  // not a permutation of the columns
       h.order = std::move(order);
       InvalidateRect(hwnd, nullptr, FALSE);
       if (HWND parent = GetParent(hwnd)) InvalidateRect(parent, nullptr, FALSE);
       return TRUE;
     }},
};

}  // namespace
}  // namespace header

LRESULT HeaderWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace header;
  TrackControlState<Header>(hwnd, message);
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, &result)) return result;
  auto* h = ControlState<Header>(hwnd);
  // Without state the table handlers and Paint can't run, since they work on it directly.
  if (!h) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_PAINT || message == WM_PRINTCLIENT)
    return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
  // Claims the background as erased, because Paint fills the full width, including the part right
  // of the columns.
  if (message == WM_ERASEBKGND) return 1;
  // A message found in one of the tables ends here with its handler's result; the rest get the
  // default handling.
  if (DispatchMessageTables<Header>({kInput, kItems, kLayout}, hwnd, *h, message, wParam, lParam, &result)) return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
