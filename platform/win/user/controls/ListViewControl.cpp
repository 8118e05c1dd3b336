// The list view ("SysListView32") in report view: a header of columns over rows of items.
// A click or the arrow keys select one row (LVN_ITEMCHANGING/LVN_ITEMCHANGED for each state
// change, then NM_CLICK when the button is released); a header click is LVN_COLUMNCLICK.
// When rows overflow, a vertical scroll bar inside the right edge scrolls them (arrows,
// page areas, wheel, WM_VSCROLL).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Windows.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ControlDispatch.h"
#include "platform/win/user/controls/ControlState.h"

namespace win {
namespace listview {
namespace {

using namespace detail;

struct Item {
  std::vector<std::u16string> texts;  // one per column; the first is the caption
  int image = -1;
  UINT state = 0;
  LPARAM param = 0;
  // Names the item across LVN_DELETEITEM, in which the parent may insert and delete others.
  uint64_t serial = 0;
  bool going = false;  // its LVN_DELETEITEM went out; whoever sent it erases it
};

struct ListView {
  std::vector<Item> items;
  uint64_t serials = 0;
  HWND header = nullptr;
  DWORD exStyle = 0;
  HANDLE smallImages = nullptr;
  int rowHeight = 0;  // measured once per font and image list (0: not yet)
  int top = 0;
  // An item inserted at this index whose rows below have not moved yet (-1: none). The next
  // message moves them, unless it deletes that very item (as a sorted list does with an item
  // added and then captioned), which leaves every row where it was.
  int unmovedInsert = -1;
  bool focused = false;
  bool clickPending = false;
  POINT clickAt{};
  COLORREF background = CLR_DEFAULT, text = CLR_DEFAULT, textBackground = CLR_DEFAULT;  // default: the system's
};

ListView& State(HWND hwnd) { return *ControlState<ListView>(hwnd); }
bool Valid(const ListView& lv, intptr_t index) { return index >= 0 && index < intptr_t(lv.items.size()); }
COLORREF Colour(COLORREF set, int system) { return set == CLR_DEFAULT ? GetSysColor(system) : set; }

// Every layout needs it, several times per message: measured through a device context only
// when the font or the image list changed.
int RowHeight(HWND hwnd) {
  ListView& lv = State(hwnd);
  if (lv.rowHeight > 0) return lv.rowHeight;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  int iconHeight = 0, iconWidth = 0;
  if (HANDLE images = lv.smallImages)
    ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(images), &iconWidth, &iconHeight);
  return lv.rowHeight = std::max({int(tm.tmHeight) + 3, 11, iconHeight + 1});
}

// The width that the first column keeps for its small image (none without an image list).
int ImageWidth(const ListView& lv) {
  int width = 0, height = 0;
  if (!lv.smallImages || !ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(lv.smallImages), &width, &height)) return 0;
  return width + 2;
}

int HeaderHeight(HWND hwnd) { return RowHeight(hwnd) + 3; }

// The header's answer, which may be anything (a subclass answers for it): at most 4096 columns.
constexpr LRESULT kMaxColumns = 4096;
int ColumnCount(const ListView& lv) {
  return lv.header ? int(std::clamp<LRESULT>(SendMessageW(lv.header, HDM_GETITEMCOUNT, 0, 0), 0, kMaxColumns)) : 0;
}

int ColumnWidth(const ListView& lv, int column) {
  HDITEMW item{};
  item.mask = HDI_WIDTH;
  return SendMessageW(lv.header, HDM_GETITEMW, WPARAM(column), reinterpret_cast<LPARAM>(&item)) ? item.cxy : 0;
}

// The rows' area, and whether it needs the scroll bar (taken from its right edge).
struct Layout {
  RECT rows;
  RECT bar;
  bool scrolls;
  int rowHeight;
  int perPage;
};

// The layout of `count` items: the same rows, with or without the scroll bar.
Layout ForCount(Layout l, size_t count) {
  l.rows.right = std::max(l.rows.right, l.bar.right);  // the bar, if any, ends at the client's edge
  l.scrolls = count > size_t(l.perPage);
  l.bar = {};
  if (l.scrolls) {
    l.bar = {l.rows.right - GetSystemMetrics(SM_CXVSCROLL), l.rows.top, l.rows.right, l.rows.bottom};
    l.rows.right = l.bar.left;
  }
  return l;
}

Layout GetLayout(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  Layout l{};
  l.rowHeight = RowHeight(hwnd);
  l.rows = {client.left, client.top + l.rowHeight + 3 /* the header's height */, client.right, client.bottom};
  l.perPage = std::max(1, int(l.rows.bottom - l.rows.top) / l.rowHeight);
  return ForCount(l, State(hwnd).items.size());
}

LRESULT NextItem(const ListView& lv, intptr_t start, UINT flags);
void InvalidateItem(HWND hwnd, int index);

int MaxTop(HWND hwnd, const Layout& l) { return std::max(0, int(State(hwnd).items.size()) - l.perPage); }
int MaxTop(HWND hwnd) { return MaxTop(hwnd, GetLayout(hwnd)); }

// An item inserted (Delta 1) or removed (-1) at `first`: the rows from there down move by a
// row, pixels and pending repaints alike, and only the row that uncovers is repainted (the
// new item's, or the one freed at the bottom). Above the top row, every shown row changes.
// The scroll bar's thumb follows the item count. Rows below the last item are blank, alike
// at every height: they are not moved. `Move` false repaints what moving would, leaving the
// pixels for a later move (or none).
void ShiftRows(HWND hwnd, const Layout& l, int first, int delta, bool move = true) {
  const ListView& lv = State(hwnd);
  if (first < lv.top) {
    InvalidateRect(hwnd, &l.rows, FALSE);
  } else {
    const int filled = int(lv.items.size()) + (delta < 0 ? 1 : 0) - lv.top;  // rows that hold or held an item
    const RECT area{l.rows.left, l.rows.top + (first - lv.top) * l.rowHeight, l.rows.right,
                    std::min<LONG>(l.rows.bottom, l.rows.top + LONG(filled) * l.rowHeight)};
    if (area.bottom - area.top > l.rowHeight && move) {
      ScrollWindowEx(hwnd, 0, delta * l.rowHeight, &area, &area, nullptr, nullptr, SW_INVALIDATE);
    } else if (area.top < area.bottom) {  // an insert uncovers its own row; one row has nothing to move
      const RECT row{area.left, area.top, area.right, std::min<LONG>(area.top + l.rowHeight, area.bottom)};
      InvalidateRect(hwnd, &row, FALSE);
    }
    // The focus frame's dots keep to the window's checkerboard: moved by an odd number of
    // pixels they fall out of step, so the focused row, if it moved, is drawn again.
    const int focus = int(NextItem(lv, -1, LVNI_FOCUSED));
    if (lv.focused && (l.rowHeight & 1) && focus >= first) InvalidateItem(hwnd, focus);
  }
  if (l.scrolls) InvalidateRect(hwnd, &l.bar, FALSE);
}

// Moves the rows below an insert whose move was put off.
void MoveUnmovedRows(HWND hwnd) {
  ListView& lv = State(hwnd);
  if (lv.unmovedInsert < 0) return;
  ShiftRows(hwnd, GetLayout(hwnd), std::exchange(lv.unmovedInsert, -1), 1);
}

// Whether a message may come between an insert and the move of the rows below it: deleting
// an item (the new one's delete leaves them unmoved), setting the new item's image, text or
// data, which repaints only its own row: the one the insert uncovered, or a message of the
// application's range or a registered one, which the list view never acts on (a class library
// reflects the insert's own notification back to the list in that range).
bool LeavesRowsUnmoved(const ListView& lv, UINT message, LPARAM lParam) {
  if (message == LVM_DELETEITEM || message >= WM_APP) return true;
  const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
  return message == LVM_SETITEMW && item && item->iItem == lv.unmovedInsert && !(item->mask & LVIF_STATE);
}

// Marks one item's row for repainting, if it shows.
void InvalidateItem(HWND hwnd, int index) {
  const Layout l = GetLayout(hwnd);
  const int top = l.rows.top + (index - State(hwnd).top) * l.rowHeight;
  const RECT row{l.rows.left, std::max<LONG>(top, l.rows.top), l.rows.right, std::min<LONG>(top + l.rowHeight, l.rows.bottom)};
  if (row.top < row.bottom) InvalidateRect(hwnd, &row, FALSE);
}

void ScrollTo(HWND hwnd, int top) {
  ListView& lv = State(hwnd);
  top = std::clamp(top, 0, MaxTop(hwnd));
  if (top == lv.top) return;
  lv.top = top;
  InvalidateRect(hwnd, nullptr, FALSE);
}

void EnsureVisible(HWND hwnd, int index) {
  const Layout l = GetLayout(hwnd);
  const ListView& lv = State(hwnd);
  if (index < lv.top) ScrollTo(hwnd, index);
  else if (index >= lv.top + l.perPage) ScrollTo(hwnd, index - l.perPage + 1);
}

LRESULT Notify(HWND hwnd, void* nm, UINT code) {
  auto* hdr = static_cast<NMHDR*>(nm);
  *hdr = {hwnd, uintptr_t(GetWindowLongPtrW(hwnd, GWLP_ID)), code};
  HWND parent = GetParent(hwnd);
  return parent ? SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(nm)) : 0;
}

// Changes the state bits of one item, asking first (LVN_ITEMCHANGING may refuse) and
// reporting after. False when the parent destroyed the list view in answer.
bool ChangeState(HWND hwnd, int index, UINT state, UINT mask) {
  ListView& lv = State(hwnd);
  if (!Valid(lv, index)) return true;
  const UINT old = lv.items[size_t(index)].state;
  const UINT next = (old & ~mask) | (state & mask);
  if (next == old) return true;
  NMLISTVIEW nm{};
  nm.iItem = index;
  nm.uNewState = next;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = lv.items[size_t(index)].param;
  const uint64_t serial = lv.items[size_t(index)].serial;
  if (Notify(hwnd, &nm, LVN_ITEMCHANGING) || !IsWindow(hwnd)) return IsWindow(hwnd);
  // The parent may have deleted or inserted items meanwhile: the change goes to the item it
  // was asked for, wherever that is now, or nowhere.
  index = IndexOfSerial(lv.items, serial);
  if (index < 0) return true;
  Item& item = lv.items[size_t(index)];
  nm.iItem = index;
  nm.uOldState = item.state;
  nm.uNewState = item.state = (item.state & ~mask) | (state & mask);
  InvalidateItem(hwnd, index);
  Notify(hwnd, &nm, LVN_ITEMCHANGED);
  return IsWindow(hwnd);
}

void SetState(HWND hwnd, intptr_t index, UINT state, UINT mask) {
  ListView& lv = State(hwnd);
  // Only one item holds the focus; with single selection only one is selected.
  UINT exclusive = mask & state & LVIS_FOCUSED;
  if (ControlStyle(hwnd) & LVS_SINGLESEL) exclusive |= mask & state & LVIS_SELECTED;
  if (exclusive)
    for (int i = 0; i < int(lv.items.size()); ++i)
      if (i != index && (lv.items[size_t(i)].state & exclusive) && !ChangeState(hwnd, i, 0, exclusive)) return;
  if (index == -1) {
    for (int i = 0; i < int(lv.items.size()); ++i)
      if (!ChangeState(hwnd, i, state, mask)) return;
  } else {
    ChangeState(hwnd, int(index), state, mask);
  }
}

// What a click or an arrow key does: this item alone selected and focused. False when the
// parent destroyed the list view meanwhile.
bool SelectOnly(HWND hwnd, int index) {
  ListView& lv = State(hwnd);
  for (int i = 0; i < int(lv.items.size()); ++i)
    if (i != index && !ChangeState(hwnd, i, 0, LVIS_SELECTED | LVIS_FOCUSED)) return false;
  if (Valid(lv, index)) {
    const uint64_t serial = lv.items[size_t(index)].serial;
    if (!ChangeState(hwnd, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED)) return false;
    if ((index = IndexOfSerial(lv.items, serial)) >= 0) EnsureVisible(hwnd, index);
  }
  return true;
}

int Compare(const std::u16string& a, const std::u16string& b) {
  auto fold = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; };
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]) ? -1 : 1;
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

LRESULT InsertItem(HWND hwnd, const LVITEMW* in) {
  ListView& lv = State(hwnd);
  if (!in || in->iItem < 0 || in->iSubItem != 0) return -1;
  Item item;
  item.texts.emplace_back((in->mask & LVIF_TEXT) && in->pszText ? in->pszText : u"");
  if (in->mask & LVIF_IMAGE) item.image = in->iImage;
  if (in->mask & LVIF_PARAM) item.param = in->lParam;
  if (in->mask & LVIF_STATE) item.state = in->state & in->stateMask;
  item.serial = ++lv.serials;
  size_t at = std::min(size_t(in->iItem), lv.items.size());
  const DWORD style = ControlStyle(hwnd);
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    const int sign = (style & LVS_SORTASCENDING) ? 1 : -1;
    at = size_t(std::upper_bound(lv.items.begin(), lv.items.end(), item,
                                 [sign](const Item& a, const Item& b) {
                                   return sign * Compare(a.texts[0], b.texts[0]) < 0;
                                 }) -
                lv.items.begin());
  }
  const Layout before = GetLayout(hwnd);
  lv.items.insert(lv.items.begin() + ptrdiff_t(at), std::move(item));
  // The rows above the new one stay as they are, unless the scroll bar just appeared and
  // narrowed them all. The rows below move when the next message comes.
  const Layout l = ForCount(before, lv.items.size());
  if (l.scrolls != before.scrolls) {
    InvalidateRect(hwnd, nullptr, FALSE);
  } else {
    ShiftRows(hwnd, l, int(at), 1, false);
    lv.unmovedInsert = int(at);
  }
  NMLISTVIEW nm{};
  nm.iItem = int(at);
  Notify(hwnd, &nm, LVN_INSERTITEM);
  return LRESULT(at);
}

std::u16string* ItemText(ListView& lv, int index, int sub) {
  if (!Valid(lv, index) || sub < 0) return nullptr;
  auto& texts = lv.items[size_t(index)].texts;
  if (size_t(sub) >= texts.size()) texts.resize(size_t(sub) + 1);
  return &texts[size_t(sub)];
}

LRESULT SetItem(HWND hwnd, const LVITEMW* in) {
  ListView& lv = State(hwnd);
  if (!in || !Valid(lv, in->iItem) || in->iSubItem < 0) return FALSE;
  if ((in->mask & LVIF_TEXT) && in->pszText) *ItemText(lv, in->iItem, in->iSubItem) = in->pszText;
  if (in->iSubItem == 0) {
    if (in->mask & LVIF_IMAGE) lv.items[size_t(in->iItem)].image = in->iImage;
    if (in->mask & LVIF_PARAM) lv.items[size_t(in->iItem)].param = in->lParam;
    if (in->mask & LVIF_STATE) SetState(hwnd, in->iItem, in->state, in->stateMask);
  }
  InvalidateItem(hwnd, in->iItem);
  return TRUE;
}

int CopyText(ListView& lv, int index, LVITEMW* out) {
  const std::u16string* text = ItemText(lv, index, out->iSubItem);
  if (!text || !out->pszText || out->cchTextMax <= 0) return 0;
  const size_t n = std::min(text->size(), size_t(out->cchTextMax - 1));
  std::copy_n(text->begin(), n, out->pszText);
  out->pszText[n] = 0;
  return int(n);
}

LRESULT GetItem(HWND hwnd, LVITEMW* out) {
  ListView& lv = State(hwnd);
  if (!out || !Valid(lv, out->iItem)) return FALSE;
  const Item& item = lv.items[size_t(out->iItem)];
  if (out->mask & LVIF_TEXT) CopyText(lv, out->iItem, out);
  if (out->mask & LVIF_IMAGE) out->iImage = item.image;
  if (out->mask & LVIF_PARAM) out->lParam = item.param;
  if (out->mask & LVIF_STATE) out->state = item.state & out->stateMask;
  return TRUE;
}

LRESULT NextItem(const ListView& lv, intptr_t start, UINT flags) {
  for (intptr_t i = std::max<intptr_t>(start + 1, 0); i < intptr_t(lv.items.size()); ++i) {
    const UINT state = lv.items[size_t(i)].state;
    if ((!(flags & LVNI_SELECTED) || (state & LVIS_SELECTED)) && (!(flags & LVNI_FOCUSED) || (state & LVIS_FOCUSED)))
      return i;
  }
  return -1;
}

void NotifyDeleteItem(HWND hwnd, int index) {
  NMLISTVIEW nm{};
  nm.iItem = index;
  nm.lParam = State(hwnd).items[size_t(index)].param;
  Notify(hwnd, &nm, LVN_DELETEITEM);
}

// Each item is announced once and erased once: a parent answering LVN_DELETEITEM may delete
// it again, delete or insert others (which moves it) or destroy the list view.
void DeleteItem(HWND hwnd, int index) {
  ListView& lv = State(hwnd);
  if (!Valid(lv, index) || lv.items[size_t(index)].going) return;
  lv.items[size_t(index)].going = true;
  const uint64_t serial = lv.items[size_t(index)].serial;
  NotifyDeleteItem(hwnd, index);
  if (!IsWindow(hwnd)) return;
  index = IndexOfSerial(lv.items, serial);
  if (index < 0) return;
  // An item deleted where it was just inserted: the rows below it never moved.
  const bool unmoved = lv.unmovedInsert == index;
  if (unmoved) lv.unmovedInsert = -1;
  MoveUnmovedRows(hwnd);
  const Layout before = GetLayout(hwnd);
  const int top = lv.top;
  lv.items.erase(lv.items.begin() + index);
  const Layout l = ForCount(before, lv.items.size());
  lv.top = std::min(lv.top, MaxTop(hwnd, l));
  // As for an insert, unless the list scrolled back or lost its scroll bar.
  if (lv.top != top || l.scrolls != before.scrolls) InvalidateRect(hwnd, nullptr, FALSE);
  else if (!unmoved) ShiftRows(hwnd, l, index, -1);
}

void DeleteAll(HWND hwnd) {
  ListView& lv = State(hwnd);
  NMLISTVIEW nm{};
  nm.iItem = -1;
  // A parent that answers TRUE does without the per-item notifications.
  const bool quiet = Notify(hwnd, &nm, LVN_DELETEALLITEMS);
  if (!IsWindow(hwnd)) return;
  // Each item is reported; the rows are not moved one by one, the whole list is repainted once.
  // Only the items announced here (or quietly all there were) go: one the parent inserts
  // meanwhile stays, one it deletes meanwhile went already, one announced further out goes there.
  std::vector<std::pair<uint64_t, int>> going;  // serial and where it was
  for (size_t i = 0; i < lv.items.size(); ++i)
    if (!lv.items[i].going) going.emplace_back(lv.items[i].serial, int(i));
  for (auto g = going.rbegin(); g != going.rend(); ++g) {
    const int i = Valid(lv, g->second) && lv.items[size_t(g->second)].serial == g->first ? g->second
                                                                                         : IndexOfSerial(lv.items, g->first);
    if (i < 0) continue;
    lv.items[size_t(i)].going = true;
    if (!quiet) NotifyDeleteItem(hwnd, i);
    if (!IsWindow(hwnd)) return;
  }
  std::vector<uint64_t> serials;
  for (const auto& g : going) serials.push_back(g.first);
  std::sort(serials.begin(), serials.end());
  std::erase_if(lv.items, [&serials](const Item& item) {
    return std::binary_search(serials.begin(), serials.end(), item.serial);
  });
  lv.unmovedInsert = -1;
  lv.top = 0;
  InvalidateRect(hwnd, nullptr, FALSE);
}

int HitRow(HWND hwnd, POINT p) {
  const Layout l = GetLayout(hwnd);
  const ListView& lv = State(hwnd);
  if (p.x < l.rows.left || p.x >= l.rows.right || p.y < l.rows.top || p.y >= l.rows.bottom) return -1;
  const int index = lv.top + (p.y - l.rows.top) / l.rowHeight;
  if (!Valid(lv, index)) return -1;
  if (!(lv.exStyle & LVS_EX_FULLROWSELECT)) {
    // Without whole-row selection only the caption's column takes the click, wherever it is shown.
    RECT caption{};
    if (lv.header) SendMessageW(lv.header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&caption));
    if (p.x < caption.left || p.x >= caption.right) return -1;
  }
  return index;
}

void PaintScrollBar(HDC dc, const Layout& l, const ListView& lv, int count) {
  const int w = l.bar.right - l.bar.left;
  RECT up{l.bar.left, l.bar.top, l.bar.right, l.bar.top + w};
  RECT down{l.bar.left, l.bar.bottom - w, l.bar.right, l.bar.bottom};
  RECT track{l.bar.left, up.bottom, l.bar.right, down.top};
  FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
  DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP);
  DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN);
  const int trackLength = track.bottom - track.top;
  if (trackLength <= 0 || count <= 0) return;
  const int thumbLength = std::max(8, int(int64_t(trackLength) * l.perPage / count));
  const int range = std::max(1, count - l.perPage);
  const int thumbTop = track.top + int(int64_t(trackLength - thumbLength) * lv.top / range);
  RECT thumb{l.bar.left, thumbTop, l.bar.right, thumbTop + thumbLength};
  FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
}

void Paint(HWND hwnd, HDC dc) {
  const ListView& lv = State(hwnd);
  const Layout l = GetLayout(hwnd);
  if (lv.background != CLR_NONE) {
    HBRUSH background = CreateSolidBrush(Colour(lv.background, COLOR_WINDOW));
    FillRect(dc, &l.rows, background);
    DeleteObject(background);
  }
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  // The header is asked: whoever answers for it may destroy the list view.
  const int columns = ColumnCount(lv);
  if (!IsWindow(hwnd)) return;
  // Each column where the header shows it (columns may have been dragged to other places).
  std::vector<RECT> places(static_cast<size_t>(columns));
  int right = 0;
  for (int c = 0; c < columns; ++c) {
    SendMessageW(lv.header, HDM_GETITEMRECT, WPARAM(c), reinterpret_cast<LPARAM>(&places[size_t(c)]));
    if (!IsWindow(hwnd)) return;
    right = std::max<int>(right, places[size_t(c)].right);
  }
  const bool showSelection = lv.focused || (ControlStyle(hwnd) & LVS_SHOWSELALWAYS);
  const bool fullRow = lv.exStyle & LVS_EX_FULLROWSELECT;
  HPEN grid = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
  const int count = int(lv.items.size());
  RECT box;  // rows outside what is being repainted are passed over
  GetClipBox(dc, &box);
  for (int i = lv.top; i < count; ++i) {
    const int y = l.rows.top + (i - lv.top) * l.rowHeight;
    if (y >= std::min(l.rows.bottom, box.bottom)) break;
    if (y + l.rowHeight <= box.top) continue;
    const Item& item = lv.items[size_t(i)];
    const bool selected = showSelection && (item.state & LVIS_SELECTED);
    for (int c = 0; c < std::max(columns, 1); ++c) {
      RECT cell{columns ? places[size_t(c)].left : 0, y, columns ? places[size_t(c)].right : l.rows.right, y + l.rowHeight};
      cell.right = std::min<LONG>(cell.right, l.rows.right);
      if (cell.right <= cell.left) continue;
      const std::u16string text = size_t(c) < item.texts.size() ? item.texts[size_t(c)] : std::u16string();
      const int imageWidth = c == 0 ? ImageWidth(lv) : 0;
      if (imageWidth && item.image >= 0) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(lv.smallImages), &cx, &cy);
        ImageList_Draw(reinterpret_cast<HIMAGELIST>(lv.smallImages), item.image, dc, cell.left + 2,
                       y + (l.rowHeight - cy) / 2, ILD_TRANSPARENT);
      }
      RECT textRect{cell.left + 2 + imageWidth, cell.top, cell.right - 2, cell.bottom};
      if (selected && (fullRow || c == 0)) {
        RECT mark = cell;
        if (!fullRow) mark.left += imageWidth;
        if (!fullRow) {
          SIZE extent{};
          GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
          mark.right = std::min<LONG>(cell.right, mark.left + extent.cx + 4);
        }
        FillRect(dc, &mark, GetSysColorBrush(lv.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
      }
      const bool marked = selected && (fullRow || c == 0);
      SetTextColor(dc, marked && lv.focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : Colour(lv.text, COLOR_WINDOWTEXT));
      const bool textBack = !marked && lv.textBackground != CLR_NONE && lv.textBackground != CLR_DEFAULT;
      if (textBack) SetBkColor(dc, lv.textBackground);
      SetBkMode(dc, textBack ? OPAQUE : TRANSPARENT);
      DrawTextW(dc, text.c_str(), int(text.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (lv.focused && (item.state & LVIS_FOCUSED)) {
      const RECT focus{fullRow || !columns ? 0 : places[0].left, y,
                       fullRow ? std::min<LONG>(right, l.rows.right) : columns ? places[0].right : l.rows.right,
                       y + l.rowHeight};
      DrawFocusRect(dc, &focus);
    }
  }
  if (lv.exStyle & LVS_EX_GRIDLINES) {
    HGDIOBJ oldPen = SelectObject(dc, grid);
    for (int y = l.rows.top + l.rowHeight - 1; y < l.rows.bottom; y += l.rowHeight) {
      MoveToEx(dc, l.rows.left, y, nullptr);
      LineTo(dc, l.rows.right, y);
    }
    for (const RECT& place : places) {
      MoveToEx(dc, place.right - 1, l.rows.top, nullptr);
      LineTo(dc, place.right - 1, l.rows.bottom);
    }
    SelectObject(dc, oldPen);
  }
  DeleteObject(grid);
  if (l.scrolls) PaintScrollBar(dc, l, lv, count);
  SelectObject(dc, oldFont);
}

void VScroll(HWND hwnd, WORD request, int position) {
  const Layout l = GetLayout(hwnd);
  const ListView& lv = State(hwnd);
  switch (request) {
    case SB_LINEUP: ScrollTo(hwnd, lv.top - 1); break;
    case SB_LINEDOWN: ScrollTo(hwnd, lv.top + 1); break;
    case SB_PAGEUP: ScrollTo(hwnd, lv.top - l.perPage); break;
    case SB_PAGEDOWN: ScrollTo(hwnd, lv.top + l.perPage); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: ScrollTo(hwnd, position); break;
    case SB_TOP: ScrollTo(hwnd, 0); break;
    case SB_BOTTOM: ScrollTo(hwnd, MaxTop(hwnd)); break;
  }
}

// A click on the scroll bar: arrows step a row, the track above or below the thumb a page.
void ClickScrollBar(HWND hwnd, const Layout& l, int y) {
  const int w = l.bar.right - l.bar.left;
  const ListView& lv = State(hwnd);
  if (y < l.bar.top + w) return VScroll(hwnd, SB_LINEUP, 0);
  if (y >= l.bar.bottom - w) return VScroll(hwnd, SB_LINEDOWN, 0);
  const int trackLength = l.bar.bottom - l.bar.top - 2 * w;
  const int count = int(lv.items.size());
  const int thumbLength = std::max(8, int(int64_t(trackLength) * l.perPage / std::max(count, 1)));
  const int thumbTop = l.bar.top + w + int(int64_t(trackLength - thumbLength) * lv.top / std::max(1, count - l.perPage));
  if (y < thumbTop) VScroll(hwnd, SB_PAGEUP, 0);
  else if (y >= thumbTop + thumbLength) VScroll(hwnd, SB_PAGEDOWN, 0);
}

void MouseDown(HWND hwnd, LPARAM lParam) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;
  ListView& lv = State(hwnd);
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const Layout l = GetLayout(hwnd);
  if (l.scrolls && p.x >= l.bar.left && p.y >= l.bar.top) return ClickScrollBar(hwnd, l, p.y);
  const int index = HitRow(hwnd, p);
  if (!IsWindow(hwnd)) return;
  if (index >= 0 && !SelectOnly(hwnd, index)) return;
  if (index < 0)
    for (int i = 0; i < int(lv.items.size()); ++i)
      if (!ChangeState(hwnd, i, 0, LVIS_SELECTED)) return;
  lv.clickPending = true;
  lv.clickAt = p;
  SetCapture(hwnd);
}

void MouseUp(HWND hwnd) {
  ListView& lv = State(hwnd);
  if (!lv.clickPending) return;
  lv.clickPending = false;
  const POINT at = lv.clickAt;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!IsWindow(hwnd)) return;
  NMITEMACTIVATE nm{};
  nm.iItem = HitRow(hwnd, at);
  nm.ptAction = at;
  Notify(hwnd, &nm, NM_CLICK);
}

bool KeyDown(HWND hwnd, WPARAM key) {
  ListView& lv = State(hwnd);
  const int count = int(lv.items.size());
  if (count == 0) return false;
  const int focus = int(NextItem(lv, -1, LVNI_FOCUSED));
  const int page = GetLayout(hwnd).perPage;
  int next;
  switch (key) {
    case VK_UP: next = focus - 1; break;
    case VK_DOWN: next = focus + 1; break;
    case VK_PRIOR: next = focus - page; break;
    case VK_NEXT: next = focus + page; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    default: return false;
  }
  SelectOnly(hwnd, std::clamp(focus < 0 ? 0 : next, 0, count - 1));
  return true;
}

void Create(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  HWND header = CreateWindowExW(0, u"SysHeader32", u"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, HeaderHeight(hwnd),
                                hwnd, nullptr, nullptr, nullptr);
  if (IsWindow(hwnd)) State(hwnd).header = header;
}

void LayoutHeader(HWND hwnd) {
  const ListView& lv = State(hwnd);
  if (!lv.header) return;
  RECT client;
  GetClientRect(hwnd, &client);
  SetWindowPos(lv.header, nullptr, 0, 0, client.right, HeaderHeight(hwnd), SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT HeaderNotify(HWND hwnd, const NMHDR* hdr) {
  const ListView& lv = State(hwnd);
  if (!hdr || hdr->hwndFrom != lv.header || hdr->code != HDN_ITEMCLICKW) return 0;
  if (ControlStyle(hwnd) & LVS_NOSORTHEADER) return 0;
  NMLISTVIEW nm{};
  nm.iItem = -1;
  nm.iSubItem = reinterpret_cast<const NMHEADERW*>(hdr)->iItem;
  Notify(hwnd, &nm, LVN_COLUMNCLICK);
  return 0;
}

LRESULT InsertColumn(HWND hwnd, WPARAM index, const LVCOLUMNW* column) {
  const ListView& lv = State(hwnd);
  if (!column || !lv.header) return -1;
  HDITEMW item{};
  item.mask = HDI_FORMAT;
  item.fmt = (column->mask & LVCF_FMT) ? column->fmt : 0;
  if (column->mask & LVCF_WIDTH) item.mask |= HDI_WIDTH, item.cxy = column->cx;
  if ((column->mask & LVCF_TEXT) && column->pszText) item.mask |= HDI_TEXT, item.pszText = column->pszText;
  InvalidateRect(hwnd, nullptr, FALSE);
  return SendMessageW(lv.header, HDM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
}

LRESULT SetColumnWidth(HWND hwnd, WPARAM index, int width) {
  HDITEMW item{};
  item.mask = HDI_WIDTH;
  item.cxy = width;
  return SendMessageW(State(hwnd).header, HDM_SETITEMW, index, reinterpret_cast<LPARAM>(&item));
}

LRESULT ChangeFocus(HWND hwnd, ListView& lv, bool focused) {
  lv.focused = focused;
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

constexpr MessageHandler<ListView> kWindow[] = {
    {WM_CREATE, [](HWND hwnd, ListView&, WPARAM, LPARAM) -> LRESULT { return Create(hwnd), 0; }},
    {WM_SIZE,
     [](HWND hwnd, ListView& lv, WPARAM, LPARAM) -> LRESULT {
       LayoutHeader(hwnd);
       if (IsWindow(hwnd)) lv.top = std::min(lv.top, MaxTop(hwnd));
       return 0;
     }},
    {WM_ERASEBKGND, [](HWND, ListView&, WPARAM, LPARAM) -> LRESULT { return 1; }},
    {WM_GETDLGCODE, [](HWND, ListView&, WPARAM, LPARAM) -> LRESULT { return DLGC_WANTARROWS | DLGC_WANTCHARS; }},
    {WM_SETFOCUS, [](HWND hwnd, ListView& lv, WPARAM, LPARAM) { return ChangeFocus(hwnd, lv, true); }},
    {WM_KILLFOCUS, [](HWND hwnd, ListView& lv, WPARAM, LPARAM) { return ChangeFocus(hwnd, lv, false); }},
    {WM_NOTIFY,
     [](HWND hwnd, ListView&, WPARAM, LPARAM lParam) { return HeaderNotify(hwnd, reinterpret_cast<const NMHDR*>(lParam)); }},
};

constexpr MessageHandler<ListView> kInput[] = {
    {WM_LBUTTONDOWN, [](HWND hwnd, ListView&, WPARAM, LPARAM lParam) -> LRESULT { return MouseDown(hwnd, lParam), 0; }},
    {WM_LBUTTONDBLCLK, [](HWND hwnd, ListView&, WPARAM, LPARAM lParam) -> LRESULT { return MouseDown(hwnd, lParam), 0; }},
    {WM_LBUTTONUP, [](HWND hwnd, ListView&, WPARAM, LPARAM) -> LRESULT { return MouseUp(hwnd), 0; }},
    {WM_CAPTURECHANGED, [](HWND, ListView& lv, WPARAM, LPARAM) -> LRESULT { return lv.clickPending = false, 0; }},
    {WM_KEYDOWN,
     [](HWND hwnd, ListView&, WPARAM wParam, LPARAM lParam) -> LRESULT {
       return KeyDown(hwnd, wParam) ? 0 : DefWindowProcW(hwnd, WM_KEYDOWN, wParam, lParam);
     }},
    {WM_MOUSEWHEEL,
     [](HWND hwnd, ListView& lv, WPARAM wParam, LPARAM) -> LRESULT {
       return ScrollTo(hwnd, lv.top - 3 * int(int16_t(HIWORD(wParam))) / 120), 0;
     }},
    {WM_VSCROLL,
     [](HWND hwnd, ListView&, WPARAM wParam, LPARAM) -> LRESULT {
       return VScroll(hwnd, LOWORD(wParam), int16_t(HIWORD(wParam))), 0;
     }},
};

LRESULT SetColour(HWND hwnd, COLORREF& colour, LPARAM lParam) {
  colour = COLORREF(lParam);
  InvalidateRect(hwnd, nullptr, FALSE);
  return TRUE;
}

constexpr MessageHandler<ListView> kLook[] = {
    {LVM_GETHEADER, [](HWND, ListView& lv, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(lv.header); }},
    {LVM_GETBKCOLOR, [](HWND, ListView& lv, WPARAM, LPARAM) -> LRESULT { return Colour(lv.background, COLOR_WINDOW); }},
    {LVM_GETTEXTCOLOR, [](HWND, ListView& lv, WPARAM, LPARAM) -> LRESULT { return Colour(lv.text, COLOR_WINDOWTEXT); }},
    {LVM_GETTEXTBKCOLOR,
     [](HWND, ListView& lv, WPARAM, LPARAM) -> LRESULT { return Colour(lv.textBackground, COLOR_WINDOW); }},
    {LVM_SETBKCOLOR, [](HWND hwnd, ListView& lv, WPARAM, LPARAM lParam) { return SetColour(hwnd, lv.background, lParam); }},
    {LVM_SETTEXTCOLOR, [](HWND hwnd, ListView& lv, WPARAM, LPARAM lParam) { return SetColour(hwnd, lv.text, lParam); }},
    {LVM_SETTEXTBKCOLOR,
     [](HWND hwnd, ListView& lv, WPARAM, LPARAM lParam) { return SetColour(hwnd, lv.textBackground, lParam); }},
    // The view numbers are the type bits.
    {LVM_GETVIEW, [](HWND hwnd, ListView&, WPARAM, LPARAM) -> LRESULT { return ControlStyle(hwnd) & LVS_TYPEMASK; }},
    {LVM_ARRANGE, [](HWND, ListView&, WPARAM, LPARAM) -> LRESULT { return FALSE; }},  // only icon views arrange
    {LVM_SETEXTENDEDLISTVIEWSTYLE,
     [](HWND hwnd, ListView& lv, WPARAM wParam, LPARAM lParam) -> LRESULT {
       const DWORD old = lv.exStyle, mask = wParam ? DWORD(wParam) : ~DWORD(0);
       lv.exStyle = (old & ~mask) | (DWORD(lParam) & mask);
       InvalidateRect(hwnd, nullptr, FALSE);
       return old;
     }},
    {LVM_GETEXTENDEDLISTVIEWSTYLE, [](HWND, ListView& lv, WPARAM, LPARAM) -> LRESULT { return lv.exStyle; }},
    {LVM_SETIMAGELIST,
     [](HWND hwnd, ListView& lv, WPARAM wParam, LPARAM lParam) -> LRESULT {
       if (wParam != LVSIL_SMALL) return 0;
       HANDLE old = lv.smallImages;
       lv.smallImages = reinterpret_cast<HANDLE>(lParam);
       lv.rowHeight = 0;
       InvalidateRect(hwnd, nullptr, FALSE);
       return reinterpret_cast<LRESULT>(old);
     }},
};

LRESULT InsertItemA(HWND hwnd, ListView&, WPARAM, LPARAM lParam) {
  const auto* a = reinterpret_cast<const LVITEMA*>(lParam);
  if (!a) return -1;
  std::u16string text = a->pszText ? Utf8ToUtf16(a->pszText) : std::u16string();
  LVITEMW w{a->mask, a->iItem, a->iSubItem, a->state, a->stateMask, a->pszText ? text.data() : nullptr, 0, a->iImage, a->lParam};
  return InsertItem(hwnd, &w);
}

LRESULT SetItemText(HWND hwnd, ListView& lv, WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<LVITEMW*>(lParam);
  std::u16string* text = item ? ItemText(lv, int(wParam), item->iSubItem) : nullptr;
  if (!text) return FALSE;
  *text = item->pszText ? item->pszText : u"";
  InvalidateItem(hwnd, int(wParam));
  return TRUE;
}

constexpr MessageHandler<ListView> kItems[] = {
    {LVM_INSERTITEMA, InsertItemA},
    {LVM_INSERTCOLUMNW,
     [](HWND hwnd, ListView&, WPARAM wParam, LPARAM lParam) {
       return InsertColumn(hwnd, wParam, reinterpret_cast<const LVCOLUMNW*>(lParam));
     }},
    {LVM_SETCOLUMNWIDTH,
     [](HWND hwnd, ListView&, WPARAM wParam, LPARAM lParam) {
       return SetColumnWidth(hwnd, wParam, int(int16_t(LOWORD(uintptr_t(lParam)))));
     }},
    {LVM_GETCOLUMNWIDTH, [](HWND, ListView& lv, WPARAM wParam, LPARAM) -> LRESULT { return ColumnWidth(lv, int(wParam)); }},
    {LVM_GETITEMCOUNT, [](HWND, ListView& lv, WPARAM, LPARAM) { return LRESULT(lv.items.size()); }},
    {LVM_INSERTITEMW,
     [](HWND hwnd, ListView&, WPARAM, LPARAM lParam) -> LRESULT {
       return InsertItem(hwnd, reinterpret_cast<const LVITEMW*>(lParam));
     }},
    {LVM_SETITEMW,
     [](HWND hwnd, ListView&, WPARAM, LPARAM lParam) -> LRESULT { return SetItem(hwnd, reinterpret_cast<const LVITEMW*>(lParam)); }},
    {LVM_GETITEMW,
     [](HWND hwnd, ListView&, WPARAM, LPARAM lParam) -> LRESULT { return GetItem(hwnd, reinterpret_cast<LVITEMW*>(lParam)); }},
    {LVM_SETITEMTEXTW, SetItemText},
    {LVM_GETITEMTEXTW,
     [](HWND, ListView& lv, WPARAM wParam, LPARAM lParam) -> LRESULT {
       auto* item = reinterpret_cast<LVITEMW*>(lParam);
       return item && Valid(lv, intptr_t(wParam)) ? CopyText(lv, int(wParam), item) : 0;
     }},
    {LVM_SETITEMSTATE,
     [](HWND hwnd, ListView& lv, WPARAM wParam, LPARAM lParam) -> LRESULT {
       const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
       const auto index = intptr_t(wParam);
       if (!item || (index != -1 && !Valid(lv, index))) return FALSE;
       SetState(hwnd, index, item->state, item->stateMask);
       return TRUE;
     }},
    {LVM_GETITEMSTATE,
     [](HWND, ListView& lv, WPARAM wParam, LPARAM lParam) -> LRESULT {
       return Valid(lv, intptr_t(wParam)) ? lv.items[wParam].state & UINT(lParam) : 0;
     }},
    {LVM_GETNEXTITEM,
     [](HWND, ListView& lv, WPARAM wParam, LPARAM lParam) -> LRESULT {
       return NextItem(lv, intptr_t(wParam), LOWORD(uintptr_t(lParam)));
     }},
    {LVM_DELETEITEM,
     [](HWND hwnd, ListView& lv, WPARAM wParam, LPARAM) -> LRESULT {
       if (!Valid(lv, intptr_t(wParam))) return FALSE;
       DeleteItem(hwnd, int(wParam));
       return TRUE;
     }},
    {LVM_DELETEALLITEMS, [](HWND hwnd, ListView&, WPARAM, LPARAM) -> LRESULT { return DeleteAll(hwnd), TRUE; }},
};

LRESULT GetItemRect(HWND hwnd, ListView& lv, WPARAM wParam, LPARAM lParam) {
  auto* rect = reinterpret_cast<RECT*>(lParam);
  if (!rect || !Valid(lv, intptr_t(wParam))) return FALSE;
  const Layout l = GetLayout(hwnd);
  const int y = l.rows.top + (int(wParam) - lv.top) * l.rowHeight;
  *rect = {l.rows.left, y, l.rows.right, y + l.rowHeight};
  return TRUE;
}

constexpr MessageHandler<ListView> kRows[] = {
    {LVM_GETTOPINDEX, [](HWND, ListView& lv, WPARAM, LPARAM) -> LRESULT { return lv.top; }},
    {LVM_GETCOUNTPERPAGE, [](HWND hwnd, ListView&, WPARAM, LPARAM) -> LRESULT { return GetLayout(hwnd).perPage; }},
    {LVM_ENSUREVISIBLE,
     [](HWND hwnd, ListView& lv, WPARAM wParam, LPARAM) -> LRESULT {
       if (!Valid(lv, intptr_t(wParam))) return FALSE;
       EnsureVisible(hwnd, int(wParam));
       return TRUE;
     }},
    {LVM_SCROLL,
     [](HWND hwnd, ListView& lv, WPARAM, LPARAM lParam) -> LRESULT {
       const int rows = int(lParam) / std::max(1, GetLayout(hwnd).rowHeight);
       ScrollTo(hwnd, int(std::clamp<int64_t>(int64_t(lv.top) + rows, INT_MIN, INT_MAX)));
       return TRUE;
     }},
    {LVM_HITTEST,
     [](HWND hwnd, ListView&, WPARAM, LPARAM lParam) -> LRESULT {
       auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
       if (!info) return -1;
       info->iItem = HitRow(hwnd, info->pt);
       info->flags = info->iItem >= 0 ? 0x2 /* LVHT_ONITEMLABEL */ : 0x1 /* LVHT_NOWHERE */;
       return info->iItem;
     }},
    {LVM_GETITEMRECT, GetItemRect},
};

}  // namespace
}  // namespace listview

LRESULT ListViewWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace listview;
  TrackControlState<ListView>(hwnd, message);
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, &result)) {
    if (message == WM_SETFONT && ControlState<ListView>(hwnd)) {
      State(hwnd).rowHeight = 0;
      if (State(hwnd).header) {
        SendMessageW(State(hwnd).header, WM_SETFONT, wParam, lParam);
        if (IsWindow(hwnd)) LayoutHeader(hwnd);
      }
    }
    return result;
  }
  if (!ControlState<ListView>(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
  ListView& lv = State(hwnd);
  if (!LeavesRowsUnmoved(lv, message, lParam)) MoveUnmovedRows(hwnd);
  if (message == WM_PAINT || message == WM_PRINTCLIENT)
    return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
  if (DispatchMessageTables<ListView>({kWindow, kInput, kLook, kItems, kRows}, hwnd, lv, message, wParam, lParam, &result))
    return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
