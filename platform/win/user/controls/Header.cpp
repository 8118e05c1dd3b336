// The column header ("SysHeader32"): raised buttons holding the column titles; a click on
// one is reported to the parent as HDN_ITEMCLICK.
#include <algorithm>
#include <vector>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ControlState.h"

namespace win {
namespace {

using namespace detail;

// Keeps a vector of columns for the window and lays them side by side from x = 0 in index order,
// so a column's place is the sum of the widths before it. HeaderWndProc is the entry: it answers
// the HDM_ messages by reading or editing that vector and uses ItemAt to turn mouse positions into
// columns. A press is held in Header::pressed, under mouse capture, until the button comes up.
// Changes only invalidate the window; Paint draws from the same state later.
struct Column {
  std::u16string text;
  int width = 0;
  int format = 0;
};

struct Header {
  std::vector<Column> columns;
  // Index of the column held down, or -1 for none; Paint draws that one sunken.
  int pressed = -1;
};

// Dereferences without a test, so it may run only once HeaderWndProc has found the state to exist.
Header& State(HWND hwnd) { return *ControlState<Header>(hwnd); }

RECT ItemRect(HWND hwnd, int index) {
  const Header& h = State(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  int left = 0;
  for (int i = 0; i < index; ++i) left += h.columns[size_t(i)].width;
  return {left, 0, left + h.columns[size_t(index)].width, client.bottom};
}

int ItemAt(HWND hwnd, int x) {
  const Header& h = State(hwnd);
  for (int i = 0, left = 0; i < int(h.columns.size()); ++i) {
    left += h.columns[size_t(i)].width;
    // The right edge belongs to the next column: with widths 50 and 80, x = 49 gives 0, x = 50
    // gives 1 and x = 130 gives -1.
    if (x < left) return i;
  }
  return -1;
}

// A field whose mask bit is clear keeps its value, so one routine serves both a new column and a
// change to an old one. A negative width becomes 0, and a null text leaves the title as it was.
void Apply(Column& column, const HDITEMW& item) {
  if (item.mask & HDI_WIDTH) column.width = std::max(0, item.cxy);
  if ((item.mask & HDI_TEXT) && item.pszText) column.text = item.pszText;
  if (item.mask & HDI_FORMAT) column.format = item.fmt;
}

void Paint(HWND hwnd, HDC dc) {
  const Header& h = State(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  int right = 0;
  for (int i = 0; i < int(h.columns.size()); ++i) {
    RECT r = ItemRect(hwnd, i);
    // Taken before DrawEdge, whose BF_ADJUST shrinks r to the inside of the border.
    right = r.right;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, i == h.pressed ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT | BF_SOFT | BF_ADJUST);
    const std::u16string& text = h.columns[size_t(i)].text;
    RECT t{r.left + 5, r.top, r.right - 5, r.bottom};
    DrawTextW(dc, text.c_str(), int(text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  // The strip right of the last column is painted too, because WM_ERASEBKGND leaves the whole
  // background to Paint.
  RECT rest{right, 0, client.right, client.bottom};
  if (rest.right > rest.left) {
    FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
  SelectObject(dc, old);
}

void NotifyClick(HWND hwnd, int index) {
  NMHEADERW nm{};
  nm.hdr = {hwnd, uintptr_t(GetWindowLongPtrW(hwnd, GWLP_ID)), HDN_ITEMCLICKW};
  nm.iItem = index;
  if (HWND parent = GetParent(hwnd)) SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

}  // namespace

LRESULT HeaderWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TrackControlState<Header>(hwnd, message);
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, &result)) return result;
  if (!ControlState<Header>(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
  Header& h = State(hwnd);
  const int count = int(h.columns.size());
  const auto index = intptr_t(wParam);
  const bool valid = index >= 0 && index < count;
  switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
      h.pressed = ItemAt(hwnd, GET_X_LPARAM(lParam));
      if (h.pressed >= 0) SetCapture(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP: {
      // The press is cleared before the parent is told, so messages the parent sends back while
      // handling the click find the button already up.
      const int pressed = h.pressed;
      h.pressed = -1;
      if (GetCapture() == hwnd) ReleaseCapture();
      InvalidateRect(hwnd, nullptr, FALSE);
      if (pressed >= 0 && ItemAt(hwnd, GET_X_LPARAM(lParam)) == pressed) NotifyClick(hwnd, pressed);
      return 0;
    }
    case HDM_GETITEMCOUNT: return count;
    case HDM_INSERTITEMW: {
      const auto* item = reinterpret_cast<const HDITEMW*>(lParam);
      if (!item || index < 0) return -1;
      // An index past the end appends: with 3 columns, index 99 inserts at 3, and 3 is returned.
      const int at = int(std::min<intptr_t>(index, count));
      Column column;
      Apply(column, *item);
      h.columns.insert(h.columns.begin() + at, std::move(column));
      InvalidateRect(hwnd, nullptr, FALSE);
      return at;
    }
    case HDM_DELETEITEM:
      if (!valid) return FALSE;
      h.columns.erase(h.columns.begin() + index);
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case HDM_SETITEMW:
      if (!valid || !lParam) return FALSE;
      Apply(h.columns[size_t(index)], *reinterpret_cast<const HDITEMW*>(lParam));
      InvalidateRect(hwnd, nullptr, FALSE);
      if (HWND parent = GetParent(hwnd)) InvalidateRect(parent, nullptr, FALSE);
      return TRUE;
    case HDM_GETITEMW: {
      auto* item = reinterpret_cast<HDITEMW*>(lParam);
      if (!valid || !item) return FALSE;
      const Column& column = h.columns[size_t(index)];
      if (item->mask & HDI_WIDTH) item->cxy = column.width;
      if (item->mask & HDI_FORMAT) item->fmt = column.format;
      if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0) {
        // cchTextMax counts the terminator: a size of 5 takes at most 4 characters, and a size of
        // 1 yields an empty string.
        const size_t n = std::min(column.text.size(), size_t(item->cchTextMax - 1));
        std::copy_n(column.text.begin(), n, item->pszText);
        item->pszText[n] = 0;
      }
      return TRUE;
    }
    case HDM_GETITEMRECT:
      if (!valid || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, int(index));
      return TRUE;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
