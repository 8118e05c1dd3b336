// The tool bar's classic look: raised buttons that sink when pressed or checked (a checked
// button also shows a lighter face); flat tool bars raise only the hot button, show
// separators as etched lines and lie on their parent's background.
#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ControlDispatch.h"
#include "platform/win/user/controls/ToolBarState.h"

namespace win::detail {
namespace {

// Fills three rows 5, 3 and 1 pixels wide, one below the other, which makes a triangle pointing
// down around the middle of r. With shift set it lies one pixel further right and down, to follow
// a pressed face. The brush belongs to the system, so it is not deleted.
void DrawArrow(HDC dc, const RECT& r, bool shift) {
  const int cx = (r.left + r.right) / 2 + shift, cy = (r.top + r.bottom) / 2 - 1 + shift;
  HBRUSH brush = GetSysColorBrush(COLOR_BTNTEXT);
  for (int i = 0; i < 3; ++i) {
    const RECT line{cx - 2 + i, cy + i, cx + 3 - i, cy + i + 1};
    FillRect(dc, &line, brush);
  }
}

// A disabled button uses the disabled list if there is one; otherwise its normal image is blended
// half with the face colour. The hot list is optional too, and without it a hot button keeps its
// normal image. The normal list must be set in any case, or nothing is drawn.
void DrawImage(const ToolBar& tb, const ToolButton& b, HDC dc, int x, int y, bool hot) {
  if (!tb.images || b.b.iBitmap < 0) return;
  const bool enabled = b.b.fsState & TBSTATE_ENABLED;
  if (!enabled && tb.disabled) ImageList_Draw(tb.disabled, b.b.iBitmap, dc, x, y, ILD_TRANSPARENT);
  else if (!enabled)
    ImageList_DrawEx(tb.images, b.b.iBitmap, dc, x, y, 0, 0, CLR_NONE, GetSysColor(COLOR_BTNFACE), ILD_BLEND50);
  else ImageList_Draw(hot && tb.hot ? tb.hot : tb.images, b.b.iBitmap, dc, x, y, ILD_TRANSPARENT);
}

// Disabled text is drawn twice for an engraved look: first a highlight copy one pixel right and
// down, then the grey text over it. The order matters, as the copy would otherwise cover the grey.
void DrawText(HDC dc, const std::string& text, RECT r, bool enabled) {
  const UINT format = DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS;
  if (!enabled) {
    RECT shadow = r;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextA(dc, text.c_str(), int(text.size()), &shadow, format);
  }
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawTextA(dc, text.c_str(), int(text.size()), &r, format);
}

void DrawButton(HWND hwnd, HDC dc, const ToolBar& tb, int index) {
  const ToolButton& b = tb.buttons[size_t(index)];
  // Hidden buttons have an empty rectangle from the layout and stop here.
  if (b.rect.right <= b.rect.left) return;
  const bool flat = GetWindowLongPtrW(hwnd, GWL_STYLE) & TBSTYLE_FLAT;
  if (b.b.fsStyle & BTNS_SEP) {
    if (!flat) return;
    // Only the left edge of this rectangle is drawn, so its left side places the line: a separator
    // from x = 40 to 48 gets its etched line at 43.
    RECT line{(b.rect.left + b.rect.right) / 2 - 1, b.rect.top + 2, b.rect.right, b.rect.bottom - 2};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
    return;
  }
  const BYTE state = b.b.fsState;
  const bool enabled = state & TBSTATE_ENABLED, down = state & (TBSTATE_PRESSED | TBSTATE_CHECKED);
  // A disabled button never counts as hot, even while hotItem names it.
  const bool hot = enabled && index == tb.hotItem;
  const RECT arrow = DropArrowPart(tb, b);
  RECT face = b.rect;
  // With a separate arrow part the face ends where the arrow begins, so each part gets its own
  // edge and the content is centred in the face alone.
  if (arrow.right > arrow.left) face.right = arrow.left;
  if ((state & TBSTATE_CHECKED) && !(state & TBSTATE_PRESSED)) FillRect(dc, &face, GetSysColorBrush(COLOR_3DLIGHT));
  RECT edge = face;
  if (down) DrawEdge(dc, &edge, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
  else if (hot || !flat) DrawEdge(dc, &edge, flat ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
  if (arrow.right > arrow.left) {
    RECT part = arrow;
    if (down || hot || !flat) DrawEdge(dc, &part, flat && !down ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
    DrawArrow(dc, arrow, false);
  }
  const int shift = down ? 1 : 0;
  RECT content = face;
  // The arrow of a whole drop-down button lies inside the face, so it sinks with it and takes its
  // width from the content.
  if (b.b.fsStyle & BTNS_WHOLEDROPDOWN) {
    DrawArrow(dc, {face.right - kDropArrowWidth, face.top, face.right, face.bottom}, shift);
    content.right -= kDropArrowWidth;
  }
  const bool text = ShowsText(hwnd, tb, b);
  if (ListStyle(hwnd)) {
    // The image is centred vertically: a content height of 22 and a bitmap height of 15 leave 3
    // pixels above it.
    const int x = content.left + 3 + shift, y = content.top + (content.bottom - content.top - tb.bitmap.cy) / 2 + shift;
    DrawImage(tb, b, dc, x, y, hot);
    if (text) DrawText(dc, b.text, {x + tb.bitmap.cx + 4, content.top + shift, content.right - 2, content.bottom}, enabled);
    return;
  }
  const int x = content.left + (content.right - content.left - tb.bitmap.cx) / 2 + shift;
  DrawImage(tb, b, dc, x, content.top + 3 + shift, hot);
  if (text)
    DrawText(dc, b.text, {content.left + 2, content.top + tb.bitmap.cy + 4 + shift, content.right - 2, content.bottom - 2},
             enabled);
}

}  // namespace

// The background goes first, since the buttons are drawn over it and flat ones may have no edge or
// fill of their own. Asking the parent for it can run the program's code, so tb is not used again
// until the window is known to exist. The font is selected once for all buttons, and the old one
// is put back at the end.
void PaintToolBar(HWND hwnd, HDC dc) {
  const ToolBar& tb = Tool(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  // Flat and transparent tool bars show their parent's background, as the parent gives it.
  if (GetWindowLongPtrW(hwnd, GWL_STYLE) & (TBSTYLE_FLAT | TBSTYLE_TRANSPARENT)) EraseWithParentBrush(hwnd, dc);
  else FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (!IsWindow(hwnd)) return;  // the parent destroyed the bar in answer
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < int(tb.buttons.size()); ++i) DrawButton(hwnd, dc, tb, i);
  SelectObject(dc, old);
}

}  // namespace win::detail
