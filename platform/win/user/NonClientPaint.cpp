// Drawing the classic frame: borders, caption with title and buttons, client edge and
// the room kept for scroll bars; and WM_PRINT's default rendering.
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/MenuInternal.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Metrics.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/ScrollBarState.h"
#include "platform/win/user/SystemMenu.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win::detail {
namespace {

// A copy of what painting the frame needs, taken under the lock so that drawing can run without
// holding it.
struct FrameState {
  HWND hwnd = nullptr;
  DWORD style = 0, exStyle = 0;
  RECT window;  // window coordinates: (0, 0, width, height)
  RECT client;  // window coordinates
  bool active = false;
  bool menu = false;
  std::u16string title;
};

bool SnapshotFrame(HWND hwnd, FrameState* s) {
  auto lock = LockSystem();
  const Window* w = Peek(hwnd);
  if (!w) return false;
  s->hwnd = hwnd;
  s->style = w->style;
  s->exStyle = w->exStyle;
  // The window rectangle is moved to the origin, because a window DC has (0, 0) at the window's
  // corner.
  s->window = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  s->client = w->client;
  s->active = w->ncActive;
  s->menu = w->menu && !(w->style & WS_CHILD);
  s->title = w->text;
  return true;
}

// Paints from the outside in. The rectangle r shrinks past each part drawn, so the menu bar and
// client edge land in the right place only in this order.
void DrawFrame(HDC dc, const FrameState& s) {
  RECT r = s.window;
  const int frame = FrameThickness(s.style, s.exStyle);
  if (s.style & WS_THICKFRAME || (frame == Metric(M::DialogFrame))) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    // The raised edge takes 2 pixels and the loop fills the rest ring by ring: a frame of 4 gets
    // two rings of button face.
    for (int i = 2; i < frame; ++i) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
  } else if (frame > 0) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  const CaptionLayout caption = LayoutCaption(s.style, s.exStyle, s.window.right);
  if (HasCaption(s.style)) {
    FillSysColor(dc, caption.caption, s.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    FillSysColor(dc, {caption.caption.left, caption.caption.bottom, caption.caption.right, caption.caption.bottom + 1},
         COLOR_BTNFACE);
    RECT text = caption.caption;
    // The title runs from the icon, or the caption's left end, to the leftmost button present:
    // minimize first, then close, then the caption's right end. A left of 0 marks a button that is
    // absent.
    text.left = (caption.icon.right > caption.icon.left ? caption.icon.right : text.left) + 2;
    text.right = (caption.minimize.left ? caption.minimize.left : caption.close.left ? caption.close.left : text.right) - 2;
    if (caption.icon.right > caption.icon.left) DrawCaptionIcon(s.hwnd, dc, caption.icon);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(s.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawTextW(dc, s.title.c_str(), int(s.title.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    struct Button {
      RECT rect;
      UINT kind;
    };
    // A window with only one of the two boxes shows the other greyed.
    const UINT noMaximize = (s.style & WS_MAXIMIZEBOX) ? 0 : DFCS_INACTIVE;
    const UINT noMinimize = (s.style & WS_MINIMIZEBOX) ? 0 : DFCS_INACTIVE;
    const Button buttons[] = {{caption.close, DFCS_CAPTIONCLOSE},
                              {caption.maximize, ((s.style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) | noMaximize},
                              {caption.minimize, DFCS_CAPTIONMIN | noMinimize}};
    // Each entry is copied, because DrawFrameControl takes a modifiable rectangle and the array is
    // const.
    for (Button b : buttons)
      if (b.rect.right > b.rect.left) DrawFrameControl(dc, &b.rect, DFC_CAPTION, b.kind);
    // Continues below the separator row, which lies just under the caption rectangle.
    r.top = caption.caption.bottom + 1;
  }
  if (s.menu) {
    PaintMenuBar(s.hwnd, dc, {r.left, r.top, r.right, r.top + Metric(M::MenuBar)});
    r.top += Metric(M::MenuBar);
  }
  if (ClientEdge(s.exStyle)) DrawEdge(dc, &r, (s.exStyle & WS_EX_CLIENTEDGE) ? EDGE_SUNKEN : BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  DrawWindowScrollBars(s.hwnd, dc);
}

}  // namespace

void DrawNonClient(HWND hwnd, HDC dc) {
  FrameState s;
  // When the client area covers the whole window there is no frame to draw.
  if (!SnapshotFrame(hwnd, &s) || (s.client.left == 0 && s.client.top == 0 && s.client.right == s.window.right &&
                              s.client.bottom == s.window.bottom))
    return;
  const int saved = SaveDC(dc);
  // Keeps the frame's drawing out of the client area; RestoreDC lifts the exclusion again.
  ExcludeClipRect(dc, s.client.left, s.client.top, s.client.right, s.client.bottom);
  DrawFrame(dc, s);
  RestoreDC(dc, saved);
}

void DefaultNcPaint(HWND hwnd, HRGN region) {
  // Null and 1 both stand for the whole frame, 1 being the value WM_NCPAINT carries for it. Other
  // values are regions in screen coordinates.
  const bool whole = reinterpret_cast<uintptr_t>(region) <= 1;
  const WindowDc dc(hwnd, GetDCEx(hwnd, whole ? nullptr : region, DCX_WINDOW | (whole ? 0 : DCX_INTERSECTRGN)));
  if (!dc) return;
  DrawNonClient(hwnd, dc);
}

void DefaultNcActivate(HWND hwnd, bool active) {
  bool showing;
  {
    auto lock = LockSystem();
    Window* w = Peek(hwnd);
    if (!w) return;
    // Stored even while the window is hidden, so the next frame painting shows the right caption
    // colour.
    w->ncActive = active;
    showing = IsShowing(*w);
  }
  if (showing) DefaultNcPaint(hwnd, reinterpret_cast<HRGN>(1));
}

// Renders into the caller's DC. Its origin must be the window's corner when PRF_NONCLIENT is set,
// and the client corner otherwise.
void DefaultPrint(HWND hwnd, HDC dc, LPARAM flags) {
  FrameState s;
  if (!dc || !SnapshotFrame(hwnd, &s)) return;
  if ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(hwnd)) return;
  const int saved = SaveDC(dc);
  if (flags & PRF_NONCLIENT) {
    DrawNonClient(hwnd, dc);
    // From here on the origin is the client corner, which the erase, client and child steps
    // expect.
    OffsetViewportOrgEx(dc, s.client.left, s.client.top, nullptr);
  }
  if (flags & PRF_ERASEBKGND) Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc));
  if (flags & PRF_CLIENT) Send(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
  if (flags & PRF_CHILDREN) {
    // The handles are collected first, because a WM_PRINT handler may change the sibling chain.
    std::vector<HWND> children;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) children.push_back(child);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {  // bottom first, so upper ones cover
      if (!IsWindowVisible(*it)) continue;
      RECT r;
      GetWindowRect(*it, &r);
      POINT origin{0, 0};
      ClientToScreen(hwnd, &origin);
      const int inner = SaveDC(dc);
      // Puts the origin at the child's window corner. A child at screen (130, 90) in a parent
      // whose client area starts at (100, 50) shifts it by (30, 40).
      OffsetViewportOrgEx(dc, r.left - origin.x, r.top - origin.y, nullptr);
      // PRF_NONCLIENT is added for children because the origin now lies at their window corner,
      // not their client corner.
      Send(*it, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags | PRF_NONCLIENT);
      RestoreDC(dc, inner);
    }
  }
  RestoreDC(dc, saved);
}

}  // namespace win::detail
