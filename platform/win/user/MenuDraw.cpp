// Menu layout and the classic look: the bar in the window frame, pop-ups inside a raised
// three-pixel frame (their non-client area), check marks, accelerators after a tab, sub-menu
// arrows and etched separators.
#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Mdi.h"
#include "platform/win/user/MenuInternal.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Metrics.h"
#include "platform/win/user/OwnerDraw.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/SystemMenu.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace detail {
namespace {

// The check and arrow columns are reserved on both sides of each text item, marked or not, so
// captions line up down a column. The border is only added to the size LayoutPopup returns; item
// rectangles leave it out.
constexpr int kPopupBorder = 3, kCheckColumn = 18, kArrowColumn = 16, kAccelGap = 16, kSeparatorHeight = 8,
              kBarItemPadding = 8, kPopupItemPadding = 4;

HFONT MakeMenuFont(bool bold) {
  NONCLIENTMETRICSW metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  if (bold) metrics.lfMenuFont.lfWeight = FW_BOLD;
  return CreateFontIndirectW(&metrics.lfMenuFont);
}

// The default item of a pop-up is shown bold.
HFONT MenuFont(bool bold) {
  // Both fonts are made on the first call and shared from then on, so callers select them and put
  // the old font back, but must not delete them.
  static const HFONT normal = MakeMenuFont(false), heavy = MakeMenuFont(true);
  return bold ? heavy : normal;
}

// Only the first tab splits: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab the second
// part is empty, which TextSize measures as zero and DrawText skips.
std::pair<std::u16string, std::u16string> SplitAccelerator(const std::u16string& text) {
  const size_t tab = text.find(u'\t');
  if (tab == std::u16string::npos) return {text, u""};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

SIZE TextSize(HDC dc, const std::u16string& text, bool bold) {
  if (text.empty()) return {0, 0};
  HGDIOBJ old = SelectObject(dc, MenuFont(bold));
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT grows the rectangle to fit the text and draws nothing. The font must be the one
  // DrawText will use, or bold default items would be measured too narrow.
  DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  return {r.right - r.left, r.bottom - r.top};
}

// The owner writes its answer into the structure while the send waits. The sizes start at zero, so
// with no owner, or one that leaves them alone, the item takes no room.
SIZE MeasureOwnerDrawn(HWND owner, const MenuItem& item) {
  MEASUREITEMSTRUCT mis{ODT_MENU, 0, item.id, 0, 0, item.data};
  if (owner) SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  return {LONG(mis.itemWidth), LONG(mis.itemHeight)};
}

UINT OwnerDrawState(const MenuItem& item) {
  return ((item.state & MFS_HILITE) ? ODS_SELECTED : 0) | ((item.state & MFS_GRAYED) ? ODS_GRAYED | ODS_DISABLED : 0) |
         ((item.state & MFS_CHECKED) ? ODS_CHECKED : 0) | ((item.state & MFS_DEFAULT) ? ODS_DEFAULT : 0);
}

// For a menu item the structure's window field carries the menu handle. The rectangle is the one
// saved by the last layout, so a layout has to come before drawing.
void DrawOwnerDrawn(HWND owner, HMENU menu, const MenuItem& item, HDC dc, UINT extraState = 0) {
  DRAWITEMSTRUCT dis{ODT_MENU, 0, item.id, ODA_DRAWENTIRE, OwnerDrawState(item) | extraState,
                     reinterpret_cast<HWND>(menu), dc, item.rect, item.data};
  if (owner) SendMessageW(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
}

void DrawText(HDC dc, const std::u16string& text, RECT r, UINT format, int color, bool bold) {
  if (text.empty()) return;
  HGDIOBJ old = SelectObject(dc, MenuFont(bold));
  // Transparent mode keeps the fill already painted, such as the highlight, visible behind the
  // letters.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(color));
  DrawTextW(dc, text.c_str(), int(text.size()), &r, format | DT_SINGLELINE | DT_VCENTER);
  SelectObject(dc, old);
}

// A check mark, or a dot for a radio item, centred in the check column.
void DrawCheck(HDC dc, const MenuItem& item, int color) {
  const int cx = item.rect.left + kCheckColumn / 2, cy = (item.rect.top + item.rect.bottom) / 2;
  HBRUSH brush = GetSysColorBrush(color);
  if (item.type & MFT_RADIOCHECK) {
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // Without a pen the dot is brush colour only, not outlined by whatever pen the context held.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, cx - 3, cy - 3, cx + 4, cy + 4);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    return;
  }
  // Three rows thick: a short stroke down to the right, a long one up to the right.
  for (int row = 0; row < 3; ++row) {
    // With the centre at (9, 9), the first row's short stroke fills (6, 8), (7, 9) and (8, 10);
    // the long one goes on from (9, 10) up to (13, 6), so the two meet at the lowest point.
    for (int i = 0; i < 3; ++i) {
      const RECT dot{cx - 3 + i, cy - 1 + i + row, cx - 2 + i, cy + i + row};
      FillRect(dc, &dot, brush);
    }
    for (int i = 0; i < 5; ++i) {
      const RECT dot{cx + i, cy + 1 - i + row, cx + 1 + i, cy + 2 - i + row};
      FillRect(dc, &dot, brush);
    }
  }
}

void DrawArrow(HDC dc, const MenuItem& item, int color) {
  const int x = item.rect.right - kArrowColumn / 2 - 2, cy = (item.rect.top + item.rect.bottom) / 2;
  HBRUSH brush = GetSysColorBrush(color);
  // Four one-pixel columns, 7, 5, 3 and 1 pixels high, form a triangle pointing right.
  for (int i = 0; i < 4; ++i) {
    const RECT column{x + i, cy - 3 + i, x + i + 1, cy + 4 - i};
    FillRect(dc, &column, brush);
  }
}

// The colour of a pop-up item's text, check mark and arrow.
int ItemTextColor(const MenuItem& item) {
  // Grey is tested first, so a greyed item keeps grey text even while highlighted.
  return (item.state & MFS_GRAYED) ? COLOR_GRAYTEXT : (item.state & MFS_HILITE) ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
}

void DrawPopupItem(HWND owner, HMENU menu, const MenuItem& item, HDC dc) {
  const RECT& r = item.rect;
  // Owner-drawn is tested before separator, in the same order as LayoutPopup, so an item with both
  // types is measured and drawn by the owner.
  if (item.type & MFT_OWNERDRAW) {
    DrawOwnerDrawn(owner, menu, item, dc);
    // The arrow of a sub-menu is the system's, over whatever the owner drew.
    if (item.sub) DrawArrow(dc, item, ItemTextColor(item));
    return;
  }
  if (item.type & MFT_SEPARATOR) {
    // The etched edge is two pixels thick, so the line's rectangle straddles the middle: a row
    // from 20 to 28 gets it from 23 to 25.
    RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  const bool selected = item.state & MFS_HILITE;
  FillSysColor(dc, r, selected ? COLOR_HIGHLIGHT : COLOR_MENU);
  const int color = ItemTextColor(item);
  if (item.state & MFS_CHECKED) DrawCheck(dc, item, color);
  const auto [label, accelerator] = SplitAccelerator(item.text);
  const bool bold = item.state & MFS_DEFAULT;
  // Label and accelerator share this rectangle, one aligned left and the other right. They stay
  // apart because the layout made the column wide enough for both plus kAccelGap.
  const RECT text{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
  DrawText(dc, label, text, DT_LEFT, color, bold);
  DrawText(dc, accelerator, text, DT_RIGHT, color, bold);
  if (item.sub) DrawArrow(dc, item, color);
}

// The bar's place in window coordinates, from the styles the frame was laid out with.
RECT BarRect(HWND hwnd) {
  // The lock is held for as long as the window's record is read through the bare pointer.
  auto lock = LockSystem();
  const Window* w = Peek(hwnd);
  // A window without a menu and a child window have no bar. The empty rectangle tells
  // LayoutMenuBar to stop before measuring.
  if (!w || !w->menu || (w->style & WS_CHILD)) return {};
  const int frame = FrameThickness(w->style, w->exStyle);
  const int top = frame + (HasCaption(w->style) ? CaptionHeight(w->exStyle) : 0);
  return {frame, top, w->rect.right - w->rect.left - frame, top + Metric(M::MenuBar)};
}

}  // namespace

// Measures the items, saves their rectangles in the menu and returns the outer size of the pop-up
// window. Painting and hit testing read the saved rectangles, so this has to run before them.
// Owner-drawn items cause messages to the owner on the way.
SIZE LayoutPopup(HMENU menu, HWND owner) {
  const auto items = MenuItems(menu);
  if (!items) return {};
  const MemoryDc dc(nullptr);
  std::vector<RECT> rects(items->size());
  int x = 0, bottom = 0;
  size_t start = 0;
  // One column at a time: a break starts the next column to the right.
  while (start < items->size()) {
    // Starting one past the first item means a break on that item cannot end its own column, so
    // each pass takes at least one item and the loop ends.
    size_t end = start + 1;
    while (end < items->size() && !((*items)[end].type & (MFT_MENUBREAK | MFT_MENUBARBREAK))) ++end;
    int width = 0, y = 0;
    std::vector<int> heights;
    for (size_t i = start; i < end; ++i) {
      const MenuItem& item = (*items)[i];
      SIZE size;
      if (item.type & MFT_OWNERDRAW) {
        size = MeasureOwnerDrawn(owner, item);
      } else if (item.type & MFT_SEPARATOR) {
        // A separator asks for no width of its own; it is stretched to the column's width below.
        size = {0, kSeparatorHeight};
      } else {
        const auto [label, accelerator] = SplitAccelerator(item.text);
        const bool bold = item.state & MFS_DEFAULT;
        const SIZE l = TextSize(dc, label, bold), a = TextSize(dc, accelerator, bold);
        // A label 40 wide with an accelerator 30 wide needs 18 + 40 + 16 + 30 + 16 = 120; without
        // the accelerator it needs 74, as the gap goes too.
        size = {kCheckColumn + l.cx + (a.cx ? kAccelGap + a.cx : 0) + kArrowColumn,
                std::max<LONG>(Metric(M::MenuBar) - 1, std::max(l.cy, a.cy) + kPopupItemPadding)};
      }
      width = std::max<int>(width, size.cx);
      heights.push_back(size.cy);
    }
    // A second pass is needed because the column's width is known only once its last item has been
    // measured.
    for (size_t i = start; i < end; ++i) {
      rects[i] = {x, y, x + width, y + heights[i - start]};
      y += heights[i - start];
    }
    bottom = std::max(bottom, y);
    x += width;
    start = end;
  }
  StoreLayout(menu, rects);
  // Columns 100 and 80 wide, the taller 60 high, give 186 by 66: three pixels of frame on each
  // side. The saved rectangles start at 0, 0 inside that frame.
  return {x + 2 * kPopupBorder, bottom + 2 * kPopupBorder};
}

// A maximised MDI child's items on its frame's bar: its icon (the item's data is the
// child), and its minimise, restore and close buttons.
int BarBitmapWidth(HBITMAP bitmap) {
  return bitmap == HBMMENU_SYSTEM ? GetSystemMetrics(SM_CXSMICON) + 6 : GetSystemMetrics(SM_CXMENUSIZE);
}

void DrawBarBitmap(HDC dc, const MenuItem& item) {
  RECT r = item.rect;
  if (item.bitmap == HBMMENU_SYSTEM) {
    // The item's data is a bare window handle that may outlive the child; the icon is then left
    // out and its place stays blank.
    if (IsWindow(reinterpret_cast<HWND>(item.data))) DrawCaptionIcon(reinterpret_cast<HWND>(item.data), dc, r);
    return;
  }
  const UINT glyph = item.bitmap == HBMMENU_MBAR_CLOSE     ? DFCS_CAPTIONCLOSE
                     : item.bitmap == HBMMENU_MBAR_RESTORE ? DFCS_CAPTIONRESTORE
                                                           : DFCS_CAPTIONMIN;
  // The inset leaves a gap between neighbouring buttons and above and below them.
  r = {r.left + 1, r.top + 2, r.right - 1, r.bottom - 2};
  DrawFrameControl(dc, &r, DFC_CAPTION, glyph | ((item.state & MFS_HILITE) ? DFCS_PUSHED : 0));
}

void PaintPopup(HMENU menu, HWND owner, HDC dc, const RECT& client) {
  FillSysColor(dc, client, COLOR_MENU);
  const auto items = MenuItems(menu);
  if (!items) return;
  for (const MenuItem& item : *items) {
    // Only MFT_MENUBARBREAK draws a line between columns; MFT_MENUBREAK just starts one. A break
    // on the very first item has no column to its left, hence the test for a left edge above zero.
    if ((item.type & MFT_MENUBARBREAK) && item.rect.left > 0) {
      RECT line{item.rect.left - 1, client.top, item.rect.left + 1, client.bottom};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
    }
    DrawPopupItem(owner, menu, item, dc);
  }
}

// Places the items in window coordinates and saves them in the menu, returning the bar even when
// it has no items. Of an owner's measurements only the width counts, as each item is as high as
// the bar.
RECT LayoutMenuBar(HWND hwnd) {
  const RECT bar = BarRect(hwnd);
  HMENU menu = GetMenu(hwnd);
  const auto items = MenuItems(menu);
  if (!items || bar.right <= bar.left) return bar;
  std::vector<int> widths;
  {
    const MemoryDc dc(nullptr);
    for (const MenuItem& item : *items) {
      if (item.type & MFT_SEPARATOR) widths.push_back(0);
      else if (item.type & MFT_OWNERDRAW) widths.push_back(MeasureOwnerDrawn(hwnd, item).cx);
      else if (item.type & MFT_BITMAP) widths.push_back(BarBitmapWidth(item.bitmap));
      else widths.push_back(TextSize(dc, item.text, false).cx + 2 * kBarItemPadding);
    }
  }
  std::vector<RECT> rects(items->size());
  int x = bar.left;
  for (size_t i = 0; i < items->size(); ++i) {
    // A right-justified item takes the rest of the bar's items to its right edge.
    if ((*items)[i].type & MFT_RIGHTJUSTIFY) {
      int rest = 0;
      // With the bar ending at 196 and three buttons 18 wide from here on, the rest is 54 and this
      // item starts at 142. If the items before it already reach further, it follows them instead
      // of overlapping.
      for (size_t j = i; j < items->size(); ++j) rest += widths[j];
      x = std::max<int>(x, bar.right - rest);
    }
    rects[i] = {x, bar.top, x + widths[i], bar.bottom};
    x += widths[i];
  }
  StoreLayout(menu, rects);
  return bar;
}

void PaintMenuBar(HWND hwnd, HDC dc, const RECT& bar) {
  FillSysColor(dc, bar, COLOR_MENU);
  // Laying out again fits the rectangles to the window's present size. The items are fetched
  // afterwards so that they carry the new rectangles.
  LayoutMenuBar(hwnd);
  HMENU menu = GetMenu(hwnd);
  const auto items = MenuItems(menu);
  if (!items) return;
  for (const MenuItem& item : *items) {
    if (item.type & MFT_SEPARATOR) continue;
    if (item.type & MFT_OWNERDRAW) {
      DrawOwnerDrawn(hwnd, menu, item, dc);
      continue;
    }
    if (item.type & MFT_BITMAP) {
      DrawBarBitmap(dc, item);
      continue;
    }
    RECT r = item.rect;
    const bool open = item.state & MFS_HILITE;
    if (open) {
      RECT edge = r;
      DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
      // The text of an open item moves one pixel right and down, so it looks pressed in along with
      // the sunken edge.
      r = {r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    }
    DrawText(dc, item.text, r, DT_CENTER, (item.state & MFS_GRAYED) ? COLOR_GRAYTEXT : COLOR_MENUTEXT, false);
  }
}

// Compares the items before and after moving the highlight. If just owner-drawn items changed,
// they alone are redrawn in place; otherwise, or if the menu vanished or its item count differs,
// the whole bar is redrawn.
void HighlightBarItem(HWND hwnd, HMENU bar, int index, bool hideAccelerators) {
  const auto before = MenuItems(bar);
  SetHighlight(bar, index);
  const auto after = MenuItems(bar);
  if (!before || !after || before->size() != after->size()) return void(DrawMenuBar(hwnd));
  std::vector<size_t> changed;
  for (size_t i = 0; i < after->size(); ++i)
    if (((*before)[i].state ^ (*after)[i].state) & MFS_HILITE) changed.push_back(i);
  if (changed.empty()) return;
  for (size_t i : changed)
    if (!((*after)[i].type & MFT_OWNERDRAW)) return void(DrawMenuBar(hwnd));
  // Bar rectangles count from the window's corner, not the client area's, so the context has to
  // cover the whole window.
  const WindowDc dc = WindowDc::Whole(hwnd);
  for (size_t i : changed) DrawOwnerDrawn(hwnd, bar, (*after)[i], dc, hideAccelerators ? ODS_NOACCEL : 0);
}

int MenuItemAt(HMENU menu, POINT point) {
  auto lock = LockSystem();
  const Menu* m = FindMenu(menu);
  if (!m) return -1;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const RECT& r = m->items[i].rect;
    // PtInRect leaves out the right and bottom edges, so a point on the border of two neighbours
    // belongs to the later one, and an item without width is not hit.
    if (PtInRect(&r, point)) return int(i);
  }
  return -1;
}

}  // namespace detail

using namespace detail;

namespace {

// Where a menu's layout coordinates start on the screen: the window for a bar, the open
// pop-up window for a pop-up menu.
bool MenuOrigin(HWND hwnd, HMENU menu, POINT* origin) {
  RECT r;
  if (hwnd && GetMenu(hwnd) == menu) {
    // The window may have changed size since the bar was last painted, so the rectangles are
    // brought up to date before callers read them.
    LayoutMenuBar(hwnd);
    if (!GetWindowRect(hwnd, &r)) return false;
    *origin = {r.left, r.top};
    return true;
  }
  HWND popup = PopupWindowOf(menu);
  if (!popup) return false;
  *origin = {0, 0};
  // The client area's corner is used, not the window's, because pop-up rectangles start inside the
  // frame.
  ClientToScreen(popup, origin);
  return true;
}

}  // namespace

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect) {
  POINT origin;
  if (!rect || !MenuOrigin(hwnd, menu, &origin)) return FALSE;
  // The lock is taken only after MenuOrigin, which may send measuring messages to the window. The
  // menu is then looked up afresh and the position checked, since either may have changed
  // meanwhile.
  auto lock = LockSystem();
  const Menu* m = FindMenu(menu);
  if (!m || position >= m->items.size()) return FALSE;
  const RECT& r = m->items[position].rect;
  *rect = {r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
  return TRUE;
}

int MenuItemFromPoint(HWND hwnd, HMENU menu, POINT screen) {
  POINT origin;
  if (!MenuOrigin(hwnd, menu, &origin)) return -1;
  // The reverse of GetMenuItemRect: with the origin at (100, 50), the screen point (110, 80) is
  // looked up as (10, 30).
  return MenuItemAt(menu, {screen.x - origin.x, screen.y - origin.y});
}

}  // namespace win
