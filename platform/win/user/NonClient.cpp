/*
 * Computes the geometry of window frames from style bits and tells which part of a window lies
 * under a point. Metric supplies the sizes, and FrameInsets adds up frame, caption, menu bar and
 * client edge; AdjustWindowRectEx grows a rectangle by these insets and DefaultClientRect shrinks
 * one by them. LayoutCaption places the caption, its buttons and the icon in window coordinates,
 * and DefaultNcHitTest tests against those same rectangles, so a change to the layout moves the
 * clickable parts too. The hit test alone reads a live window, which it does under the system
 * lock.
 */
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/NonClient.h"

#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Metrics.h"
#include "platform/win/user/Styles.h"

namespace win {
namespace detail {

// Frame, edge and border sizes come from the horizontal metric alone, and callers use them for top
// and bottom as well.
int Metric(M metric) {
  // The system's metrics where it has them (the classic look at 96 DPI).
  switch (metric) {
    case M::Border: return GetSystemMetrics(SM_CXBORDER);
    case M::Edge: return GetSystemMetrics(SM_CXEDGE);
    case M::DialogFrame: return GetSystemMetrics(SM_CXDLGFRAME);
    case M::SizingFrame: return GetSystemMetrics(SM_CXFRAME);
    case M::Caption: return GetSystemMetrics(SM_CYCAPTION);
    case M::SmallCaption: return GetSystemMetrics(SM_CYSMCAPTION);
    case M::MenuBar: return GetSystemMetrics(SM_CYMENU);
    case M::VScrollWidth: return GetSystemMetrics(SM_CXVSCROLL);
    case M::HScrollHeight: return GetSystemMetrics(SM_CYHSCROLL);
    case M::CaptionButtonWidth: return GetSystemMetrics(SM_CXSIZE);
    case M::CaptionButtonHeight: return GetSystemMetrics(SM_CYSIZE);
    case M::SmallCaptionButtonWidth: return GetSystemMetrics(SM_CXSMSIZE);
    case M::MinTrackX: return GetSystemMetrics(SM_CXMINTRACK);
    case M::MinTrackY: return GetSystemMetrics(SM_CYMINTRACK);
    case M::MaxTrackX:
    case M::MaxTrackY: return 32767;  // sizes are not capped beyond what fits a coordinate
    case M::MinimizedX: return 160;
    case M::MinimizedY: return 24;
    case M::DoubleClickX: return GetSystemMetrics(SM_CXDOUBLECLK);
    case M::DoubleClickY: return GetSystemMetrics(SM_CYDOUBLECLK);
    case M::HoverX:
    case M::HoverY: return 4;
  }
  return 0;
}

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a window with just a
// border has no caption.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }
bool IsToolWindow(DWORD exStyle) { return exStyle & WS_EX_TOOLWINDOW; }
int CaptionHeight(DWORD exStyle) { return Metric(IsToolWindow(exStyle) ? M::SmallCaption : M::Caption); }

// The first match wins: a sizing frame beats a dialog frame, which beats a thin border. A
// captioned window without WS_THICKFRAME gets the dialog frame, because WS_CAPTION contains
// WS_DLGFRAME.
int FrameThickness(DWORD style, DWORD exStyle) {
  if (style & WS_MINIMIZE) return Metric(M::SizingFrame);
  if (style & WS_THICKFRAME) return Metric(M::SizingFrame);
  if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_DLGFRAME)) return Metric(M::DialogFrame);
  // A window that is neither child nor popup gets a thin border even without WS_BORDER.
  if ((style & WS_BORDER) || !(style & (WS_CHILD | WS_POPUP))) return Metric(M::Border);
  return 0;
}

int ClientEdge(DWORD exStyle) {
  if (exStyle & WS_EX_CLIENTEDGE) return Metric(M::Edge);
  if (exStyle & WS_EX_STATICEDGE) return Metric(M::Border);
  return 0;
}

// The frame and client edge count on all four sides, the caption and menu bar at the top. With a
// frame of 4, an edge of 2, a caption of 19 and a menu bar of 19, the top inset is 44 and the
// others are 6.
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu, bool scrollBars) {
  const int frame = FrameThickness(style, exStyle);
  const int edge = ClientEdge(exStyle);
  RECT insets{frame + edge, frame + edge, frame + edge, frame + edge};
  if (HasCaption(style)) insets.top += CaptionHeight(exStyle);
  // A child window's menu field holds its control id, so a child never gets a menu bar.
  if (menu && !(style & WS_CHILD)) insets.top += Metric(M::MenuBar);
  if (scrollBars) {
    if (style & WS_VSCROLL) ((exStyle & WS_EX_LEFTSCROLLBAR) ? insets.left : insets.right) += Metric(M::VScrollWidth);
    if (style & WS_HSCROLL) insets.bottom += Metric(M::HScrollHeight);
  }
  return insets;
}

RECT DefaultClientRect(const RECT& window, DWORD style, DWORD exStyle, bool menu) {
  // A minimized window has an empty client area at its top-left corner.
  if (style & WS_MINIMIZE) return {window.left, window.top, window.left, window.top};
  const RECT in = FrameInsets(style, exStyle, menu, false);
  RECT client{window.left + in.left, window.top + in.top, window.right - in.right, window.bottom - in.bottom};
  // A window smaller than its insets gets an empty client area, not an inverted one. With a width
  // of 6 and insets of 4, left is 4 and right would be 2, so right is raised to 4.
  client.right = std::max(client.left, client.right);
  client.bottom = std::max(client.top, client.bottom);
  // Scroll bars take room only when it is there.
  if ((style & WS_VSCROLL) && client.right - client.left >= Metric(M::VScrollWidth)) {
    if (exStyle & WS_EX_LEFTSCROLLBAR) client.left += Metric(M::VScrollWidth);
    else client.right -= Metric(M::VScrollWidth);
  }
  // The vertical bar may use up the whole width, but the horizontal one must leave at least one
  // row of client area.
  if ((style & WS_HSCROLL) && client.bottom - client.top > Metric(M::HScrollHeight)) client.bottom -= Metric(M::HScrollHeight);
  return client;
}

}  // namespace detail

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  // Scroll bars are not counted, so a caller with WS_VSCROLL or WS_HSCROLL adds their room itself.
  // Insets of 4, 23, 4 and 4 turn (0, 0, 200, 100) into (-4, -23, 204, 104).
  const RECT in = detail::FrameInsets(style, exStyle, menu, false);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

}  // namespace win

namespace win::detail {
namespace {


}  // namespace

// Parts a window lacks stay all-zero rectangles. Painting and hit testing rely on this to skip
// them.
CaptionLayout LayoutCaption(DWORD style, DWORD exStyle, int windowWidth) {
  CaptionLayout layout{};
  if (!HasCaption(style)) return layout;
  const int frame = FrameThickness(style, exStyle);
  // One row shorter than the caption height: the last row is the line DrawFrame paints below the
  // caption. With a frame of 4 and a height of 19 the caption covers rows 4 to 21, and the line is
  // row 22.
  layout.caption = {frame, frame, windowWidth - frame, frame + CaptionHeight(exStyle) - 1};
  if (!(style & WS_SYSMENU)) return layout;
  const bool tool = IsToolWindow(exStyle);
  const int buttonWidth = Metric(tool ? M::SmallCaptionButtonWidth : M::CaptionButtonWidth) - 2;
  // Leaves 2 rows above and below each button: an 18-row caption starting at 4 gives buttons 14
  // high, from 6 to 20.
  const int buttonHeight = layout.caption.bottom - layout.caption.top - 4;
  const int top = layout.caption.top + 2;
  int right = layout.caption.right - 2;
  layout.close = {right - buttonWidth, top, right, top + buttonHeight};
  right = layout.close.left - 2;
  // Either box reserves room for both buttons. They touch each other and stand 2 pixels away from
  // the close button.
  if (!tool && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
    layout.maximize = {right - buttonWidth, top, right, top + buttonHeight};
    layout.minimize = {layout.maximize.left - buttonWidth, top, layout.maximize.left, top + buttonHeight};
  }
  if (!tool && !(exStyle & WS_EX_DLGMODALFRAME)) {
    const int icon = layout.caption.bottom - layout.caption.top - 2;
    layout.icon = {layout.caption.left + 2, layout.caption.top + 1, layout.caption.left + 2 + icon,
                   layout.caption.top + 1 + icon};
  }
  return layout;
}

// Tests run in a fixed order and the first match decides, with the client area ahead of the frame.
// Later tests rely on the earlier ones having ruled out their parts.
LRESULT DefaultNcHitTest(HWND hwnd, POINT screen) {
  auto lock = LockSystem();
  const Window* w = Peek(hwnd);
  if (!w) return HTNOWHERE;
  const RECT rect = ScreenRect(*w);
  const POINT pt{screen.x - rect.left, screen.y - rect.top};
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (!RectContainsPoint(RECT{0, 0, width, height}, pt)) return HTNOWHERE;
  if (w->windowRegion && !RegionContains(w->windowRegion, pt)) return HTNOWHERE;
  if (PtInRect(&w->client, pt)) return HTCLIENT;
  if (w->style & WS_MINIMIZE) return HTCAPTION;

  const int frame = FrameThickness(w->style, w->exStyle);
  const bool inFrame = pt.x < frame || pt.y < frame || pt.x >= width - frame || pt.y >= height - frame;
  if (inFrame) {
    if (!(w->style & WS_THICKFRAME) || (w->style & WS_MAXIMIZE)) return HTBORDER;
    // Sizing corners reach along the edges as far as a caption button is wide.
    const int corner = Metric(M::CaptionButtonWidth) + frame;
    // With a frame of 4 and a caption button 18 wide the corner reaches 22 pixels: (10, 2) and (2,
    // 10) both give HTTOPLEFT, while (30, 2) gives HTTOP.
    const bool left = pt.x < corner, right = pt.x >= width - corner;
    const bool top = pt.y < corner, bottom = pt.y >= height - corner;
    if (pt.y < frame) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (pt.y >= height - frame) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (pt.x < frame) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  const CaptionLayout caption = LayoutCaption(w->style, w->exStyle, width);
  // The second condition adds the separator row that LayoutCaption leaves out of the caption
  // rectangle.
  if (PtInRect(&caption.caption, pt) || (HasCaption(w->style) && pt.y < caption.caption.bottom + 1 && pt.y >= frame)) {
    if (PtInRect(&caption.close, pt)) return HTCLOSE;
    if (PtInRect(&caption.maximize, pt)) return HTMAXBUTTON;
    if (PtInRect(&caption.minimize, pt)) return HTMINBUTTON;
    if (PtInRect(&caption.icon, pt)) return HTSYSMENU;
    return HTCAPTION;
  }
  int top = frame + (HasCaption(w->style) ? CaptionHeight(w->exStyle) : 0);
  if (w->menu && !(w->style & WS_CHILD)) {
    if (pt.y < top + Metric(M::MenuBar)) return HTMENU;
    top += Metric(M::MenuBar);
  }
  const int edge = ClientEdge(w->exStyle);
  const RECT inner{frame + edge, top + edge, width - frame - edge, height - frame - edge};
  if (!PtInRect(&inner, pt)) return HTBORDER;
  // What remains between the client edge and the client area is room for scroll bars. The corner
  // where both bars meet belongs to neither and falls through to HTNOWHERE.
  if ((w->style & WS_VSCROLL) && pt.y < w->client.bottom &&
      ((w->exStyle & WS_EX_LEFTSCROLLBAR) ? pt.x < w->client.left : pt.x >= w->client.right))
    return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && pt.y >= w->client.bottom && pt.x >= w->client.left && pt.x < w->client.right)
    return HTHSCROLL;
  return HTNOWHERE;
}

}  // namespace win::detail
