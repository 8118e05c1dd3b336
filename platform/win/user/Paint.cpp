// Update regions, WM_PAINT and device contexts for windows.
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Paint.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Backend.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace detail {
namespace {

// The DCs handed out for windows, to present what was drawn when they are released.
struct IssuedDc {
  HWND hwnd;
  HWND top;  // null for the screen
  RECT area;  // surface coordinates drawn into
  HRGN visible;  // where it draws, surface coordinates; null for the screen
};
// Shared by all threads, so touch it only with the system lock held. An entry lives from MakeDc to
// ReleaseDC.
std::unordered_map<HDC, IssuedDc>& Dcs() {
  static std::unordered_map<HDC, IssuedDc> dcs;
  return dcs;
}


// Lock held. Where a window lies on its top-level surface.
POINT SurfaceOffset(const Window& w) {
  // The cast only satisfies TopLevelOf; nothing is changed. A child at screen (130, 90) under a
  // top-level window at (100, 50) lies at (30, 40) on the surface.
  Window& top = TopLevelOf(const_cast<Window&>(w));
  const POINT a = WindowOrigin(w), b = WindowOrigin(top);
  return {a.x - b.x, a.y - b.y};
}
RECT SurfaceWindowRect(const Window& w) {
  const POINT o = SurfaceOffset(w);
  return {o.x, o.y, o.x + RectWidth(w.rect), o.y + RectHeight(w.rect)};
}
RECT SurfaceClientRect(const Window& w) {
  const POINT o = SurfaceOffset(w);
  return RectOffset(w.client, o.x, o.y);
}

void EnsureSurface(Window& top) {
  // Brings the surface to the window's current size before a DC is made on it.
  if (top.surface) top.surface->Resize(RectWidth(top.rect), RectHeight(top.rect));
}

void Subtract(HRGN from, const RECT& r) {
  HRGN cut = CreateRectRgnIndirect(&r);
  CombineRgn(from, from, cut, RGN_DIFF);
  DeleteObject(cut);
}
void Intersect(HRGN with, const RECT& r) {
  HRGN keep = CreateRectRgnIndirect(&r);
  CombineRgn(with, with, keep, RGN_AND);
  DeleteObject(keep);
}
void IntersectWindowRegion(HRGN rgn, const Window& w) {
  if (!w.windowRegion) return;
  // Works on a copy, since the window keeps its own region, which is in window coordinates.
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(shape, w.windowRegion, nullptr, RGN_COPY);
  const POINT o = SurfaceOffset(w);
  OffsetRgn(shape, o.x, o.y);
  CombineRgn(rgn, rgn, shape, RGN_AND);
  DeleteObject(shape);
}

// Lock held. Where a window may draw on its top-level surface: its client area (or
// whole window) cut to every ancestor's client area, minus the siblings above it where
// WS_CLIPSIBLINGS asks, minus its children where WS_CLIPCHILDREN asks, within window
// regions. A new region the caller deletes.
HRGN VisibleRegion(const Window& w, bool client, bool clipChildren, bool clipSiblings) {
  HRGN rgn = CreateRectRgnIndirect(client ? &static_cast<const RECT&>(SurfaceClientRect(w))
                                          : &static_cast<const RECT&>(SurfaceWindowRect(w)));
  // A hidden window gets an empty region rather than null, so its DC exists but draws nothing.
  if (!IsShowing(w)) {
    SetRectRgn(rgn, 0, 0, 0, 0);
    return rgn;
  }
  IntersectWindowRegion(rgn, w);
  // Climbs one level per turn: cuts to the parent's client area, then removes the siblings above
  // the current window, then repeats for the parent.
  for (const Window* c = &w; c && !IsTopLevel(*c) && !IsDesktop(*c);) {
    const Window* parent = Peek(c->parent);
    if (!parent) break;
    if (!IsTopLevel(*parent) || true) Intersect(rgn, SurfaceClientRect(*parent));
    // The clipSiblings argument counts for the window itself only; for its ancestors their own
    // style decides.
    if ((c->style & WS_CLIPSIBLINGS) || (c == &w && clipSiblings)) {
      for (HWND sibling : parent->children) {
        // Children are listed front to back, so the loop stops at the window itself. For B in the
        // order A, B, C only A is cut out.
        if (sibling == c->handle) break;
        const Window* s = Peek(sibling);
        if (s && (s->style & WS_VISIBLE)) Subtract(rgn, SurfaceWindowRect(*s));
      }
    }
    IntersectWindowRegion(rgn, *parent);
    c = parent;
  }
  if (clipChildren)
    for (HWND child : w.children)
      if (const Window* c = Peek(child); c && (c->style & WS_VISIBLE)) Subtract(rgn, SurfaceWindowRect(*c));
  return rgn;
}

void MarkPaint(Window& w) {
  UpdatePaintPending(w);
  if (ThreadQueue* queue = FindQueue(w.thread)) {
    // Set on each call, even when the count of waiting windows stays the same, so that a waiting
    // thread looks again.
    queue->newBits |= 0x20;  // QS_PAINT
    WakeMessageWaiters();
  }
}

// Lock held. Adds `area` (client coordinates; null = the whole client area) to the
// window's update region and, unless it clips its children or `children` is false,
// to the children it covers.
void Invalidate(Window& w, HRGN area, bool erase, int children) {
  const RECT client{0, 0, RectWidth(w.client), RectHeight(w.client)};
  HRGN add = CreateRectRgnIndirect(&client);
  if (area) CombineRgn(add, add, area, RGN_AND);
  // Copying a region onto itself changes nothing; it is done for the result, which tells whether
  // the region is empty.
  if (CombineRgn(add, add, nullptr, RGN_COPY) != NULLREGION) {
    if (!w.update) w.update = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(w.update, w.update, add, RGN_OR);
    // Once an erase is asked for, it stays pending until validation empties the update region; a
    // later call without erase does not cancel it.
    w.erasePending |= erase;
    MarkPaint(w);
  }
  // A positive value forces the children in, a negative one keeps them out, and 0 leaves it to
  // WS_CLIPCHILDREN.
  const bool reach = children > 0 || (children == 0 && !(w.style & WS_CLIPCHILDREN));
  if (reach) {
    for (HWND h : w.children) {
      Window* c = Peek(h);
      // A child the area misses gets nothing, nor do its own children, which reach only
      // what lies within it.
      if (!c || !(c->style & WS_VISIBLE) || !RectInRegion(add, &c->rect)) continue;
      // A child's frame (edges, scroll bars) lies outside its client area: it is redrawn
      // when the area reaches it.
      const bool framed = c->client.left > 0 || c->client.top > 0 || c->client.right < RectWidth(c->rect) ||
                          c->client.bottom < RectHeight(c->rect);
      if (framed) {
        c->framePending = true;
        MarkPaint(*c);
      }
      HRGN part = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(part, add, nullptr, RGN_COPY);
      // Moves the area from this window's client coordinates to the child's. For a child at (20,
      // 10) whose client area starts at (2, 2), the point (30, 30) becomes (8, 18).
      OffsetRgn(part, -(c->rect.left + c->client.left), -(c->rect.top + c->client.top));
      Invalidate(*c, part, erase, children);
      DeleteObject(part);
    }
  }
  DeleteObject(add);
}

// Takes `area` out of the update region; null clears it whole. The reach into children follows the
// same rule as in Invalidate.
void Validate(Window& w, HRGN area, int children) {
  if (w.update) {
    if (area) CombineRgn(w.update, w.update, area, RGN_DIFF);
    // An emptied region is deleted and set to null, because UpdatePaintPending takes a non-null
    // region to mean there is something to paint.
    if (!area || CombineRgn(w.update, w.update, nullptr, RGN_COPY) == NULLREGION) {
      DeleteObject(w.update);
      w.update = nullptr;
      w.erasePending = false;
    }
  }
  w.painted = true;
  UpdatePaintPending(w);
  if (children > 0 || (children == 0 && !(w.style & WS_CLIPCHILDREN)))
    for (HWND h : w.children)
      if (Window* c = Peek(h)) {
        HRGN part = nullptr;
        if (area) {
          part = CreateRectRgn(0, 0, 0, 0);
          CombineRgn(part, area, nullptr, RGN_COPY);
          OffsetRgn(part, -(c->rect.left + c->client.left), -(c->rect.top + c->client.top));
        }
        Validate(*c, part, children);
        if (part) DeleteObject(part);
      }
}

// Returns a new region the caller deletes, or null for the whole client area. A region takes
// precedence over a rectangle.
HRGN RegionFrom(const RECT* rect, HRGN region) {
  if (region) {
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(copy, region, nullptr, RGN_COPY);
    return copy;
  }
  return rect ? CreateRectRgnIndirect(rect) : nullptr;
}

void Present(const IssuedDc& info) {
  if (display::Backend* backend = GetDisplayBackend()) {
    if (info.top) backend->Present(info.top, info.area);
    else backend->ScreenDrawn(info.area);
  }
}

// Lock held. Whether the window or one of its ancestors has its updates locked.
bool IsUpdateLocked(const Window& w) {
  const HWND locked = User().updateLock;
  if (!locked) return false;
  const Window* lock = Peek(locked);
  return lock && (w.handle == locked || IsDescendant(*lock, w.handle));
}

// Makes a DC for a window, or for the screen when hwnd is null or the desktop, and records it in
// Dcs so that ReleaseDC can present and free it.
HDC MakeDc(HWND hwnd, HRGN clip, DWORD flags, RECT* area) {
  if (!hwnd)
    if (display::Backend* backend = GetDisplayBackend()) backend->ScreenNeeded();
  auto lock = LockSystem();
  if (!hwnd) {
    Surface& screen = DesktopSurface();
    HDC dc = CreateSurfaceDC(&screen, {0, 0}, nullptr);
    Dcs()[dc] = {nullptr, nullptr, {0, 0, screen.width, screen.height}, nullptr};
    return dc;
  }
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (IsDesktop(*w)) {
    // Released first, because the nested call takes the lock itself.
    lock.unlock();
    return MakeDc(nullptr, clip, flags, area);
  }
  Window& top = TopLevelOf(*w);
  EnsureSurface(top);
  const bool whole = flags & DCX_WINDOW;
  HRGN visible = VisibleRegion(*w, !whole, (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN),
                               (flags & DCX_CLIPSIBLINGS) || (w->style & WS_CLIPSIBLINGS));
  // Null and 1 are not real regions. A real one is in screen coordinates, so a copy is moved to
  // the surface and the caller's region stays as it was.
  if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) && reinterpret_cast<uintptr_t>(clip) > 1) {
    HRGN screen = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(screen, clip, nullptr, RGN_COPY);
    const POINT topOrigin = WindowOrigin(top);
    OffsetRgn(screen, -topOrigin.x, -topOrigin.y);
    CombineRgn(visible, visible, screen, (flags & DCX_INTERSECTRGN) ? RGN_AND : RGN_DIFF);
    DeleteObject(screen);
  }
  // While updates are locked the DC is still handed out but draws nothing, unless the caller
  // passes DCX_LOCKWINDOWUPDATE.
  if (!(flags & DCX_LOCKWINDOWUPDATE) && IsUpdateLocked(*w)) SetRectRgn(visible, 0, 0, 0, 0);
  const RECT r = whole ? SurfaceWindowRect(*w) : SurfaceClientRect(*w);
  HDC dc = CreateSurfaceDC(top.surface.get(), {r.left, r.top}, visible);
  // The record keeps the visible region until ReleaseDC deletes it.
  Dcs()[dc] = {hwnd, top.handle, r, visible};
  if (area) *area = r;
  return dc;
}

}  // namespace

// Keeps the queue's count of windows that need painting. Call it after changing any of these three
// fields. The count moves only when the answer changes, so a window with both a pending frame and
// an update region counts once.
void UpdatePaintPending(Window& w) {
  const bool needs = w.internalPaint || w.framePending || w.update;
  if (needs == w.paintCounted) return;
  w.paintCounted = needs;
  if (ThreadQueue* queue = FindQueue(w.thread)) queue->paintPending += needs ? 1 : -1;
}

HWND NextWindowToPaint(ThreadQueue& queue, HWND filter, uint64_t heldAfterUs) {
  // Parents before children, front to back.
  std::vector<HWND> stack(Peek(User().desktop)->children.rbegin(), Peek(User().desktop)->children.rend());
  // Depth-first walk on an explicit stack. Children are pushed in reverse so the frontmost is
  // popped first, and a hidden window is skipped with its whole subtree.
  while (!stack.empty()) {
    const HWND h = stack.back();
    stack.pop_back();
    const Window* w = Peek(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    const bool wanted = !filter || h == filter || IsDescendant(*Peek(filter), h);
    if (w->paintCounted && w->thread == queue.threadId && wanted) {
      // With a limit of 0 no window is held back. Otherwise one painted after the limit is passed
      // over, and paintsHeld records that it still waits.
      if (!heldAfterUs || w->paintedUs <= heldAfterUs) return h;
      queue.paintsHeld = true;
    }
    stack.insert(stack.end(), w->children.rbegin(), w->children.rend());
  }
  return nullptr;
}

void ValidateWholeWindow(Window& w) {
  w.internalPaint = w.framePending = false;
  // The -1 leaves the children's update regions alone. The flags are cleared beforehand because
  // Validate ends its work on this window by recounting.
  Validate(w, nullptr, -1);
}

namespace {

// Lock held. A child that changed places in the z-order now covers or shows its siblings
// where they overlap it: those overlaps are drawn again, in it and in the siblings.
void InvalidateOverlaps(Window& w) {
  Window* parent = Peek(w.parent);
  if (!parent) return;
  HRGN overlaps = CreateRectRgn(0, 0, 0, 0);
  for (HWND h : parent->children) {
    const Window* s = Peek(h);
    if (!s || s == &w || !(s->style & WS_VISIBLE)) continue;
    HRGN part = CreateRectRgnIndirect(&s->rect);
    // Both rectangles are in the parent's client coordinates. For (0, 0, 50, 50) and a sibling at
    // (40, 0, 90, 50) the overlap is (40, 0, 50, 50).
    Intersect(part, w.rect);
    CombineRgn(overlaps, overlaps, part, RGN_OR);
    DeleteObject(part);
  }
  // Children are forced in, since a parent with WS_CLIPCHILDREN would otherwise keep the area to
  // itself.
  if (CombineRgn(overlaps, overlaps, nullptr, RGN_COPY) != NULLREGION) Invalidate(*parent, overlaps, true, 1);
  DeleteObject(overlaps);
}

}  // namespace

// Decides what to redraw after a window was moved, sized, shown, hidden or restacked; w.rect must
// already hold the new place.
void InvalidateForPlacement(Window& w, const RECT& oldRect, bool wasShowing, UINT flags, bool sized, bool restacked) {
  if (flags & 0x0008) return;  // SWP_NOREDRAW
  const bool moved = oldRect.left != w.rect.left || oldRect.top != w.rect.top;
  const bool showing = IsShowing(w);
  const bool frame = flags & 0x0020;  // SWP_FRAMECHANGED
  if (restacked && showing && !IsTopLevel(w)) InvalidateOverlaps(w);
  // A child shares its top-level window's surface, so leaving its old place uncovers the parent
  // and siblings there.
  if (!IsTopLevel(w) && wasShowing && (moved || sized || !showing)) {
    if (Window* parent = Peek(w.parent)) {
      HRGN exposed = CreateRectRgnIndirect(&oldRect);
      Invalidate(*parent, exposed, true, 1);
      DeleteObject(exposed);
    }
  }
  // A top-level window that only moved keeps its picture, which lies on its own surface. A moved
  // child must be drawn again at its new place.
  if (showing && (!wasShowing || sized || frame || (moved && !IsTopLevel(w)))) {
    w.framePending = true;
    Invalidate(w, nullptr, true, 1);
    MarkPaint(w);
  }
}

void ReleaseWindowResources(Window& w) {
  if (User().updateLock == w.handle) User().updateLock = nullptr;
  // Includes DCs of windows inside a top-level window that goes away. The records stay in Dcs, so
  // a later ReleaseDC still finds them and frees their regions.
  for (const auto& [dc, info] : Dcs())
    if (info.hwnd == w.handle || info.top == w.handle) RetireSurfaceDC(dc);
  if (w.update) DeleteObject(w.update);
  if (w.windowRegion) DeleteObject(w.windowRegion);
  // Cleared before the recount, so a window that was waiting to be painted leaves its queue's
  // count.
  w.update = w.windowRegion = nullptr;
  w.internalPaint = w.framePending = false;
  UpdatePaintPending(w);
}

bool RegionContains(HRGN region, POINT windowPoint) { return PtInRegion(region, windowPoint.x, windowPoint.y); }

// Tells whether a click at this screen point passes through to what lies beneath, which only
// layered windows allow.
bool ClickThrough(const Window& w, POINT screen) {
  if (!(w.exStyle & WS_EX_LAYERED)) return false;
  if (w.exStyle & WS_EX_TRANSPARENT) return true;
  if (!w.layered.perPixel || !w.layeredImage) return false;
  const POINT o = WindowOrigin(w);
  const int x = screen.x - o.x, y = screen.y - o.y;
  const Surface& image = *w.layeredImage;
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return true;
  // The top byte of a pixel is its alpha: 0x00FFFFFF gives 0 and lets the click through,
  // 0x01000000 gives 1 and catches it.
  return (image.pixels[size_t(y) * size_t(image.width) + size_t(x)] >> 24) == 0;
}

LRESULT DefaultPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  // The pair clears the update region even though nothing is drawn; otherwise the window would
  // keep asking for WM_PAINT.
  if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
  return 0;
}

LRESULT DefaultEraseBackground(HWND hwnd, HDC dc) {
  HBRUSH brush;
  RECT client;
  {
    auto lock = LockSystem();
    const Window* w = Peek(hwnd);
    // Returning 0 means not erased, which BeginPaint passes on as fErase TRUE.
    if (!w || !w->cls || !w->cls->background) return 0;
    brush = w->cls->background;
    client = {0, 0, RectWidth(w->client), RectHeight(w->client)};
  }
  FillRect(dc, &client, brush);
  return 1;
}

LRESULT DefaultCtlColor(HWND, UINT message, HDC dc) {
  const int back = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ? COLOR_WINDOW
                   : message == WM_CTLCOLORSCROLLBAR                            ? COLOR_SCROLLBAR
                                                                                : COLOR_BTNFACE;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(back));
  // The system owns this brush, so the receiver must not delete it.
  return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
}

void InvertCaretRect(HWND hwnd, const RECT& rect) {
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  // Inverting twice restores the pixels, so the same call both shows and removes the caret.
  PatBlt(dc, rect.left, rect.top, RectWidth(rect), RectHeight(rect), DSTINVERT);
  ReleaseDC(hwnd, dc);
}

void FillSysColor(HDC dc, const RECT& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

}  // namespace detail

using namespace detail;

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  if (!hwnd) hwnd = GetDesktopWindow();
  const int children = (flags & RDW_ALLCHILDREN) ? 1 : (flags & RDW_NOCHILDREN) ? -1 : 0;
  {
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    // A request for the desktop goes to its top-level windows, with their whole client areas and
    // children; rect and region play no part.
    if (IsDesktop(*w)) {
      for (HWND top : w->children)
        if (Window* t = Peek(top)) {
          if (flags & RDW_FRAME) t->framePending = true;
          Invalidate(*t, nullptr, flags & RDW_ERASE, 1);
        }
    } else {
      HRGN area = RegionFrom(rect, region);
      if (flags & RDW_INVALIDATE) {
        if (flags & RDW_FRAME) w->framePending = true;
        if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
        Invalidate(*w, area, (flags & RDW_ERASE) && !(flags & RDW_NOERASE), children);
        // Invalidate marks the window only when the area meets its client area, so a frame or
        // internal paint request needs this call.
        MarkPaint(*w);
      } else if (flags & RDW_VALIDATE) {
        if (flags & RDW_NOFRAME) w->framePending = false;
        // Cleared before Validate, which recounts the pending paint afterwards.
        if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
        Validate(*w, area, children);
      } else if (flags & RDW_INTERNALPAINT) {
        w->internalPaint = true;
        MarkPaint(*w);
      }
      if (area) DeleteObject(area);
    }
  }
  // Done after the lock is released, because painting runs window procedures.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    UpdateWindow(hwnd);
    if (children >= 0) {
      // Handles are gathered before any painting, since a paint handler may create or destroy
      // windows; UpdateWindow rejects those that are gone.
      std::vector<HWND> all;
      EnumChildWindows(
          hwnd, [](HWND h, LPARAM p) { return reinterpret_cast<std::vector<HWND>*>(p)->push_back(h), TRUE; },
          reinterpret_cast<LPARAM>(&all));
      for (HWND child : all) UpdateWindow(child);
    }
  }
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  // A null window is let through and means the desktop, unlike in InvalidateRgn.
  if (hwnd && !IsWindow(hwnd)) return FALSE;
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  if (!IsWindow(hwnd)) return FALSE;
  return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}
BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  return hwnd && RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}
BOOL ValidateRgn(HWND hwnd, HRGN region) {
  return hwnd && RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  RECT box{};
  bool any;
  {
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    any = w->update && GetRgnBox(w->update, &box) != NULLREGION;
  }
  if (rect) *rect = box;
  if (any && erase) {
    HDC dc = GetDC(hwnd);
    Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc));
    ReleaseDC(hwnd, dc);
    auto lock = LockSystem();
    // Looked up again, because the erase handler may have destroyed the window.
    if (Window* w = Peek(hwnd)) w->erasePending = false;
  }
  return any ? TRUE : FALSE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL) {
  auto lock = LockSystem();
  Window* w = Find(hwnd);
  if (!w) return ERROR;
  if (!w->update) return SetRectRgn(region, 0, 0, 0, 0) ? NULLREGION : ERROR;
  return CombineRgn(region, w->update, nullptr, RGN_COPY);
}

BOOL UpdateWindow(HWND hwnd) {
  bool needs;
  {
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    // Only the window's own thread paints it here. For other threads the call returns TRUE and the
    // paint stays pending.
    needs = w->paintCounted && IsShowing(*w) && w->thread == GetCurrentThreadId();
  }
  if (needs) {
    // Dispatched directly, so the paint happens before this call returns and does not wait in the
    // queue.
    MSG msg{hwnd, WM_PAINT, 0, 0, GetTickCount(), {}};
    DispatchMessageW(&msg);
  }
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (!ps) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  bool frame;
  {
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    frame = w->framePending;
    // Cleared before WM_NCPAINT is sent, so a frame request made by the handler is kept for the
    // next paint.
    w->framePending = false;
  }
  // The caret is drawn by inverting pixels, so it must be off before the content changes. EndPaint
  // shows it again, so the two calls must be paired.
  HideCaret(hwnd);
  if (frame) Send(hwnd, WM_NCPAINT, 1);
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  bool erase;
  {
    auto lock = LockSystem();
    Window* w = Peek(hwnd);
    if (!w) {
      DeleteObject(update);
      return nullptr;
    }
    // Copied before Validate, which deletes the window's update region.
    if (w->update) CombineRgn(update, w->update, nullptr, RGN_COPY);
    erase = w->erasePending;
    w->internalPaint = false;
    // Validating before any drawing lets an invalidation made during painting lead to a new
    // WM_PAINT. Children keep their own update regions.
    Validate(*w, nullptr, -1);
    // Taken before the region is moved to surface coordinates, since rcPaint is in client
    // coordinates.
    GetRgnBox(update, &ps->rcPaint);
    const POINT o = SurfaceOffset(*w);
    OffsetRgn(update, o.x + w->client.left, o.y + w->client.top);
  }
  HDC dc = GetDCEx(hwnd, nullptr, 0);
  if (dc) {
    POINT origin;
    GetDCOrgEx(dc, &origin);
    OffsetRgn(update, -origin.x, -origin.y);
    ExtSelectClipRgn(dc, update, RGN_AND);
  }
  DeleteObject(update);
  ps->hdc = dc;
  ps->fErase = TRUE;
  ps->fRestore = ps->fIncUpdate = FALSE;
  // fErase tells the caller whether the background still needs erasing: TRUE when the handler
  // returned 0, FALSE when it erased or no erase was pending.
  if (dc && erase) ps->fErase = Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)) ? FALSE : TRUE;
  else if (dc) ps->fErase = FALSE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  ReleaseDC(hwnd, ps->hdc);
  ShowCaret(hwnd);
  return TRUE;
}

BOOL LockWindowUpdate(HWND hwnd) {
  HWND released;
  {
    auto lock = LockSystem();
    if (hwnd) {
      // One window at a time can be locked; a second request fails until a call with null releases
      // the first.
      if (!Find(hwnd) || User().updateLock) return FALSE;
      User().updateLock = hwnd;
      return TRUE;
    }
    released = std::exchange(User().updateLock, nullptr);
    if (!released || !Peek(released)) return FALSE;
  }
  // What was drawn meanwhile never reached the surface.
  RedrawWindow(released, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) { return MakeDc(hwnd, clip, flags, nullptr); }
HDC GetDC(HWND hwnd) { return MakeDc(hwnd, nullptr, 0, nullptr); }
HDC GetWindowDC(HWND hwnd) { return MakeDc(hwnd, nullptr, DCX_WINDOW, nullptr); }

int ReleaseDC(HWND, HDC dc) {
  IssuedDc info;
  {
    auto lock = LockSystem();
    auto it = Dcs().find(dc);
    if (it == Dcs().end()) return 0;
    // Copied out because the entry is erased, while the region, the DC and the presenting are
    // handled after the lock is released.
    info = it->second;
    Dcs().erase(it);
  }
  if (info.visible) DeleteObject(info.visible);
  DeleteDC(dc);
  Present(info);
  return 1;
}

HWND WindowFromDC(HDC dc) {
  auto lock = LockSystem();
  auto it = Dcs().find(dc);
  return it == Dcs().end() ? nullptr : it->second.hwnd;
}

// Returns 1 when `out` was filled, 0 for a memory DC, which has no such region, and -1 on failure.
int GetRandomRgn(HDC dc, HRGN out, INT which) {
  if (which != SYSRGN || GetObjectType(out) != OBJ_REGION) return -1;
  auto lock = LockSystem();
  auto it = Dcs().find(dc);
  if (it == Dcs().end()) return GetObjectType(dc) == OBJ_MEMDC ? 0 : -1;
  const IssuedDc& info = it->second;
  if (!info.visible) return SetRectRgn(out, info.area.left, info.area.top, info.area.right, info.area.bottom) ? 1 : -1;
  const Window* top = Peek(info.top);
  if (!top) return -1;
  const POINT origin = WindowOrigin(*top);
  CombineRgn(out, info.visible, nullptr, RGN_COPY);
  // The stored region is in surface coordinates; adding the top-level window's origin turns it
  // into screen coordinates.
  OffsetRgn(out, origin.x, origin.y);
  return 1;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  {
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w) return 0;
    if (w->windowRegion) DeleteObject(w->windowRegion);
    // The window takes over the region without copying it, so the caller must not delete it
    // afterwards. It is freed by the next call or with the window; null removes the shape.
    w->windowRegion = region;
  }
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (redraw ? 0 : SWP_NOREDRAW));
  if (GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow()) SyncWindow(hwnd);
  if (redraw) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN out) {
  auto lock = LockSystem();
  Window* w = Find(hwnd);
  if (!w || !w->windowRegion) return ERROR;
  // Hands out a copy, so the caller can change or delete its region freely. A window without a
  // shape gives ERROR.
  return CombineRgn(out, w->windowRegion, nullptr, RGN_COPY);
}

}  // namespace win
