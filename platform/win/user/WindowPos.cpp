// Window placement: SetWindowPos and everything built on it.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/Hooks.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Metrics.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace detail {
namespace {

// Lock held. Moves the windows owned by `owner` directly above it, keeping their order.
void RaiseOwned(Window& desktop, HWND owner) {
  // The front of the children list is the top of the z-order, so "above" means an earlier
  // position.
  auto& list = desktop.children;
  std::vector<HWND> owned;
  for (HWND h : list)
    if (Window* w = Peek(h); w && w->owner == owner && !(w->exStyle & WS_EX_TOPMOST)) owned.push_back(h);
  if (owned.empty()) return;
  // Handles are collected first and erased here, because erasing while walking the list would
  // invalidate the loop's iterators.
  for (HWND h : owned) list.erase(std::find(list.begin(), list.end(), h));
  // The owner is looked up after the erasures, which invalidate earlier iterators. With [A, owner,
  // P, Q] and P and Q owned, the result is [A, P, Q, owner].
  auto at = std::find(list.begin(), list.end(), owner);
  list.insert(at, owned.begin(), owned.end());
}

// Lock held. Applies a z-order request; true when the order changed.
bool Restack(Window& w, HWND after, bool ownedFollow) {
  Window* parent = Peek(w.parent);
  if (!parent) return false;
  // A full copy is kept so that a request which puts the window back where it was reports no
  // change.
  const std::vector<HWND> before = parent->children;
  // The style bit has to change before LinkChild runs, since LinkChild reads it to choose between
  // the topmost band and the rest.
  if (after == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST) w.exStyle &= ~WS_EX_TOPMOST;
  // Both topmost requests become HWND_TOP here, which places the window at the front of the band
  // its new style selects.
  LinkChild(*parent, w, after == HWND_TOPMOST || after == HWND_NOTOPMOST ? HWND_TOP : after);
  // Only desktop children bring their owned windows along, and a window sent to the bottom leaves
  // them where they are.
  if (ownedFollow && IsDesktop(*parent) && after != HWND_BOTTOM) RaiseOwned(*parent, w.handle);
  return before != parent->children;
}

// Lock held. Counts focus on a descendant too, so hiding a container also takes the focus from a
// control inside it.
bool FocusWithin(const Window& w) {
  const HWND focus = User().focus;
  return focus && (focus == w.handle || IsDescendant(w, focus));
}

// What Apply learned under the lock, for SetPos to act on after releasing it. A false `ok` means
// the window was gone and nothing was stored.
struct Applied {
  bool ok = false;
  bool topLevel = false;
  bool restacked = false;
  bool shown = false;
  bool hidden = false;
  bool focusLost = false;
  HWND parent = nullptr;
};

// Lock held. Stores the new placement and state.
Applied Apply(HWND hwnd, WINDOWPOS& pos, const RECT& newClient) {
  Applied result;
  Window* w = Peek(hwnd);
  // SetPos has sent messages without the lock since its first look-up, so the window may have been
  // destroyed by now.
  if (!w) return result;
  result.ok = true;
  result.topLevel = IsTopLevel(*w);
  result.parent = w->parent;
  const RECT oldRect = w->rect;
  // Visibility and the old rectangle are read before anything is stored, because
  // InvalidateForPlacement at the end needs the state from before the change.
  const bool wasShowing = IsShowing(*w);
  const RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  const bool sized = RectWidth(newRect) != RectWidth(oldRect) || RectHeight(newRect) != RectHeight(oldRect);
  w->rect = newRect;
  w->client = newClient;
  // Keeps the last rectangle the window had while neither minimised nor maximised. MinMaximize
  // sets the style bit before SetPos arrives here, so the maximised rectangle does not overwrite
  // the one that a restore needs.
  if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = newRect;
  if (!(pos.flags & SWP_NOZORDER)) result.restacked = Restack(*w, pos.hwndInsertAfter, !(pos.flags & SWP_NOOWNERZORDER));
  if (pos.flags & SWP_SHOWWINDOW) {
    w->style |= WS_VISIBLE;
    result.shown = true;
  }
  if (pos.flags & SWP_HIDEWINDOW) {
    w->style &= ~WS_VISIBLE;
    result.hidden = true;
    result.focusLost = FocusWithin(*w);
    // A hidden window must not go on holding the mouse capture, whether itself or through a
    // descendant.
    if (User().capture && (User().capture == hwnd || IsDescendant(*w, User().capture))) User().capture = nullptr;
  }
  if (w->surface && sized) w->surface->Resize(std::max(0, pos.cx), std::max(0, pos.cy));
  InvalidateForPlacement(*w, oldRect, wasShowing, pos.flags, sized, result.restacked);
  return result;
}

// The client rectangle for a new window rectangle: asks WM_NCCALCSIZE when the size or
// the frame changes, keeps the old insets otherwise.
RECT ClientFor(HWND hwnd, WINDOWPOS& pos, const RECT& oldRect, const RECT& oldClient) {
  const RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  const bool sized = RectWidth(newRect) != RectWidth(oldRect) || RectHeight(newRect) != RectHeight(oldRect);
  // A pure move keeps the old client rectangle unchanged, because it is stored relative to the
  // window's own corner.
  if (!sized && !(pos.flags & SWP_FRAMECHANGED)) return oldClient;
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = newRect;
  params.rgrc[1] = oldRect;
  // The procedure gets the old client area in the same coordinates as the window rectangles, so
  // the stored relative one is shifted by the old corner.
  params.rgrc[2] = RectOffset(oldClient, oldRect.left, oldRect.top);
  params.lppos = &pos;
  Send(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
  // The answer comes back in rgrc[0] and is made relative again: for a window at (100, 100), a
  // client corner of (108, 130) is stored as (8, 30).
  RECT client = RectOffset(params.rgrc[0], -newRect.left, -newRect.top);
  // A window smaller than its frame can yield a right edge left of the left one; the client area
  // then collapses to zero width instead of a negative one.
  client.right = std::max(client.left, client.right);
  client.bottom = std::max(client.top, client.bottom);
  return client;
}

// Works in turns: reads the state under the lock, sends the messages without it so that procedures
// can call back in, stores the result under the lock again, then does the follow-up work unlocked.
// No Window pointer may be carried from one locked block to the next.
BOOL SetPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS pos{hwnd, after, x, y, cx, cy, flags};
  RECT oldRect, oldClient;
  {
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w || IsDesktop(*w)) return FALSE;
    // A real handle in `after` must be a sibling. Otherwise only the z-order part of the request
    // is dropped, and the move, size and show parts still happen.
    if (after && after != HWND_TOP && after != HWND_BOTTOM && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
      const Window* a = Peek(after);
      if (!a || a->parent != w->parent) pos.flags |= SWP_NOZORDER;
    }
    if (after == hwnd) pos.flags |= SWP_NOZORDER;
    // Removes a show request for a visible window and a hide request for a hidden one, so Apply
    // reports `shown` or `hidden` only for a real change.
    pos.flags &= (w->style & WS_VISIBLE) ? ~SWP_SHOWWINDOW : ~SWP_HIDEWINDOW;
    if (w->style & WS_CHILD) pos.flags |= SWP_NOACTIVATE;
    oldRect = w->rect;
    oldClient = w->client;
  }
  // Ignored arguments are replaced by the current values before any message goes out, so the
  // procedure and the later steps see a complete rectangle.
  if (pos.flags & SWP_NOMOVE) pos.x = oldRect.left, pos.y = oldRect.top;
  if (pos.flags & SWP_NOSIZE) pos.cx = RectWidth(oldRect), pos.cy = RectHeight(oldRect);
  if (!(pos.flags & SWP_NOSENDCHANGING)) {
    Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // The procedure may rewrite the structure, including its handle; the other changes are
    // honoured but the handle is put back.
    pos.hwnd = hwnd;
  }
  // Clamped after the message, because the procedure can also have produced a negative size.
  pos.cx = std::max(pos.cx, 0);
  pos.cy = std::max(pos.cy, 0);
  const RECT client = ClientFor(hwnd, pos, oldRect, oldClient);
  // Tell WM_WINDOWPOSCHANGED whether the client area kept its size and place.
  if (RectWidth(client) == RectWidth(oldClient) && RectHeight(client) == RectHeight(oldClient))
    pos.flags |= kNoClientSize;
  // Compares the client corner in the parent's coordinates. If the window moves from x 10 to 12
  // while its left inset shrinks from 5 to 3, both sums are 15 and the client area counts as
  // unmoved.
  if (pos.x + client.left == oldRect.left + oldClient.left && pos.y + client.top == oldRect.top + oldClient.top)
    pos.flags |= kNoClientMove;

  Applied applied;
  {
    auto lock = LockSystem();
    applied = Apply(hwnd, pos, client);
  }
  if (!applied.ok) return FALSE;
  if (applied.topLevel) SyncWindow(hwnd);
  if (applied.restacked && applied.topLevel) SyncStacking();
  // Focus leaving a hidden child goes to its parent; a hidden top-level window leaves no window
  // focused.
  if (applied.focusLost) SetFocusInternal(applied.topLevel ? nullptr : applied.parent, false);
  if (applied.hidden && applied.topLevel) ActivateOtherWindow(hwnd);
  if (applied.topLevel && !(pos.flags & SWP_NOACTIVATE) && IsWindowVisible(hwnd)) ActivateWindow(hwnd, WA_ACTIVE);
  Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  // The last message may have destroyed the window, so the result is checked afresh rather than
  // assumed.
  return IsWindow(hwnd);
}

// The batch behind an HDWP: requests are stored as given and not looked at until
// EndDeferWindowPos.
struct Deferred {
  std::vector<WINDOWPOS> entries;
};

}  // namespace

MINMAXINFO DefaultMinMaxInfo(HWND hwnd) {
  auto lock = LockSystem();
  MINMAXINFO info{};
  const Window* w = Peek(hwnd);
  const RECT screen = Peek(User().desktop)->rect;
  RECT frame{};
  if (w) frame = FrameInsets(w->style, w->exStyle, false, false);
  // A maximised window hangs its border outside the screen. With side insets of 8 on a 1920 by
  // 1080 screen it sits at (-8, -8) and measures 1936 by 1096. The side insets serve for both
  // axes.
  info.ptMaxPosition = {-frame.left, -frame.left};
  info.ptMaxSize = {RectWidth(screen) + frame.left + frame.right, RectHeight(screen) + frame.left + frame.right};
  info.ptMinTrackSize = {Metric(M::MinTrackX), Metric(M::MinTrackY)};
  info.ptMaxTrackSize = {Metric(M::MaxTrackX), Metric(M::MaxTrackY)};
  return info;
}

// Asks the procedure for the client area without moving the window. The lock is released for the
// message, so the window is looked up again before the answer is stored.
void RecalcClient(HWND hwnd) {
  RECT rect;
  {
    auto lock = LockSystem();
    Window* w = Peek(hwnd);
    if (!w) return;
    rect = w->rect;
  }
  RECT client = rect;
  // With wParam FALSE the message carries a single RECT, window rectangle in and client rectangle
  // out, not NCCALCSIZE_PARAMS as in ClientFor.
  Send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  auto lock = LockSystem();
  if (Window* w = Peek(hwnd)) {
    w->client = RectOffset(client, -rect.left, -rect.top);
    w->client.right = std::max(w->client.left, w->client.right);
    w->client.bottom = std::max(w->client.top, w->client.bottom);
  }
}

void SendSizeMoveIfOwed(HWND hwnd) {
  WPARAM kind;
  LPARAM size, origin;
  {
    auto lock = LockSystem();
    Window* w = Peek(hwnd);
    if (!w || !w->sendSizeMove) return;
    // Cleared under the lock before sending, so a ShowWindow call made inside the WM_SIZE handler
    // does not send the pair a second time.
    w->sendSizeMove = false;
    kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    size = MAKELPARAM(RectWidth(w->client), RectHeight(w->client));
    // The client corner is relative to the window, so adding the window's corner gives the parent
    // coordinates that WM_MOVE reports.
    origin = MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top);
  }
  Send(hwnd, WM_SIZE, kind, size);
  Send(hwnd, WM_MOVE, 0, origin);
}

// Switches the state bits and yields the rectangle that goes with them, but moves nothing;
// ShowWindow passes the rectangle on to SetPos. False means that a hook refused, the window is
// gone or it is already in that state, and `newRect` is then untouched.
bool MinMaximize(HWND hwnd, int command, RECT* newRect) {
  if (CallHooks(WH_CBT, HCBT_MINMAX, reinterpret_cast<WPARAM>(hwnd), command)) return false;
  const bool maximize = command == SW_SHOWMAXIMIZED;
  const bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE ||
                        command == SW_FORCEMINIMIZE;
  MINMAXINFO info{};
  if (maximize) {
    info = DefaultMinMaxInfo(hwnd);
    // Sent before the lock is taken, since the procedure may adjust the position and size used for
    // maximising below.
    Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  }
  auto lock = LockSystem();
  Window* w = Peek(hwnd);
  if (!w) return false;
  const DWORD old = w->style;
  if (minimize) {
    if (old & WS_MINIMIZE) return false;
    w->style = (old | WS_MINIMIZE) & ~WS_MAXIMIZE;
    const int cx = Metric(M::MinimizedX), cy = Metric(M::MinimizedY);
    // A minimised top-level window is parked far off the screen rather than hidden: with a width
    // of 160 it spans x from -32000 to -31840.
    if (IsTopLevel(*w)) *newRect = {-32000, -32000, -32000 + cx, -32000 + cy};
    else {
      const Window* parent = Peek(w->parent);
      // A minimised child sits in the lower left corner of its parent: in a client area 300 high,
      // a height of 24 gives top 276 and bottom 300.
      const int bottom = parent ? RectHeight(parent->client) : cy;
      *newRect = {0, bottom - cy, cx, bottom};
    }
    return true;
  }
  if (maximize) {
    if (old & WS_MAXIMIZE) return false;
    w->style = (old | WS_MAXIMIZE) & ~WS_MINIMIZE;
    *newRect = {info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                info.ptMaxPosition.y + info.ptMaxSize.y};
    return true;
  }
  // What remains is a restore, which has nothing to do for a window in its normal state.
  if (!(old & (WS_MINIMIZE | WS_MAXIMIZE))) return false;
  w->style = old & ~(WS_MINIMIZE | WS_MAXIMIZE);
  *newRect = w->normalRect;
  return true;
}

}  // namespace detail

using namespace detail;

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return SetPos(hwnd, insertAfter, x, y, cx, cy, flags);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE this also activates the window if it is top-level and visible.
BOOL BringWindowToTop(HWND hwnd) { return SetPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL ShowWindow(HWND hwnd, int command) {
  bool wasVisible, child;
  {
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w || IsDesktop(*w)) return FALSE;
    // Kept for the return value and to decide on WM_SHOWWINDOW, which is sent only when visibility
    // is about to change.
    wasVisible = w->style & WS_VISIBLE;
    child = w->style & WS_CHILD;
  }
  if (command == SW_HIDE) {
    if (!wasVisible) return FALSE;
    Send(hwnd, WM_SHOWWINDOW, FALSE, 0);
    SetPos(hwnd, nullptr, 0, 0, 0, 0,
           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
  }
  const bool activate = !child && command != SW_SHOWNOACTIVATE && command != SW_SHOWNA &&
                        command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE && command != SW_FORCEMINIMIZE;
  int stateCommand = command;
  // These commands also undo a minimised or maximised state, whereas SW_SHOW and SW_SHOWNA show
  // the window in whatever state it has.
  if (command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT || command == SW_SHOWNOACTIVATE) stateCommand = SW_RESTORE;
  RECT target{};
  // MinMaximize is evaluated last because it changes the style; the test before it keeps plain
  // show commands from reaching it.
  const bool restate = (stateCommand == SW_RESTORE || stateCommand == SW_SHOWMAXIMIZED || stateCommand == SW_MINIMIZE ||
                        stateCommand == SW_SHOWMINIMIZED || stateCommand == SW_SHOWMINNOACTIVE ||
                        stateCommand == SW_FORCEMINIMIZE) &&
                       MinMaximize(hwnd, stateCommand, &target);
  if (!wasVisible) Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
  UINT flags = SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE);
  // SWP_FRAMECHANGED makes ClientFor ask for a new client area even if the size happens to stay
  // equal. Without a new state `target` is all zeros, so size and position must then be ignored.
  if (restate) flags |= SWP_FRAMECHANGED | SWP_NOCOPYBITS;
  else flags |= SWP_NOSIZE | SWP_NOMOVE;
  if (!activate || restate) flags |= SWP_NOZORDER;
  SetPos(hwnd, HWND_TOP, target.left, target.top, target.right - target.left, target.bottom - target.top, flags);
  // Comes after SetPos so that the sizes reported are those of the final placement.
  SendSizeMoveIfOwed(hwnd);
  // These commands do not activate the window, yet it may have been active before; activation then
  // has to move elsewhere.
  if ((command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE) && GetActiveWindow() == hwnd)
    ActivateOtherWindow(hwnd);
  return wasVisible ? TRUE : FALSE;
}

HDWP BeginDeferWindowPos(int count) {
  if (count < 0) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  auto* info = new Deferred;
  // The count only reserves space, so a batch may grow past it.
  info->entries.reserve(size_t(count));
  // The caller owns the batch through this handle until EndDeferWindowPos or a failed
  // DeferWindowPos deletes it.
  return reinterpret_cast<HDWP>(info);
}

HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (!info) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  auto* deferred = reinterpret_cast<Deferred*>(info);
  // After a null result the old handle is dangling and must not be passed to EndDeferWindowPos.
  if (!IsWindow(hwnd)) {
    delete deferred;  // as on Windows, a failed DeferWindowPos ends the batch
    return nullptr;
  }
  deferred->entries.push_back({hwnd, insertAfter, x, y, cx, cy, flags});
  return info;
}

BOOL EndDeferWindowPos(HDWP info) {
  if (!info) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  std::unique_ptr<Deferred> deferred(reinterpret_cast<Deferred*>(info));
  BOOL ok = TRUE;
  // Requests run one after another in the order they were added. A failing one makes the result
  // FALSE but does not stop the rest.
  for (const WINDOWPOS& p : deferred->entries)
    if (!SetPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags)) ok = FALSE;
  return ok;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  if (!placement) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  auto lock = LockSystem();
  const Window* w = Find(hwnd);
  if (!w) return FALSE;
  placement->flags = 0;
  // Hidden is tested first, so a hidden window reports SW_HIDE even while minimised or maximised.
  placement->showCmd = !(w->style & WS_VISIBLE)   ? SW_HIDE
                       : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
  placement->ptMinPosition = {-1, -1};
  placement->ptMaxPosition = {-1, -1};
  placement->rcNormalPosition = w->normalRect;
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  auto lock = LockSystem();
  const Window* w = Find(hwnd);
  if (!w) return FALSE;
  *rect = ScreenRect(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  auto lock = LockSystem();
  const Window* w = Find(hwnd);
  if (!w) return FALSE;
  *rect = {0, 0, RectWidth(w->client), RectHeight(w->client)};
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  auto lock = LockSystem();
  POINT a{}, b{};
  if (from) {
    const Window* w = Find(from);
    if (!w) return 0;
    a = ClientOrigin(*w);
  }
  if (to) {
    const Window* w = Find(to);
    if (!w) return 0;
    b = ClientOrigin(*w);
  }
  // A null handle leaves its origin at (0, 0), the screen. From an origin of (100, 50) to one of
  // (30, 20) the offset is (70, 30), and the point (5, 5) becomes (75, 35).
  const int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) points[i].x += dx, points[i].y += dy;
  // An offset of zero also returns 0, the same as a failed look-up. Clearing the error here lets a
  // caller tell the two apart.
  SetLastError(0);
  return MAKELONG(WORD(dx), WORD(dy));
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  // Checked here because the result of MapWindowPoints cannot by itself distinguish failure from a
  // zero offset.
  if (!point || !IsWindow(hwnd)) return FALSE;
  MapWindowPoints(hwnd, nullptr, point, 1);
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  if (!point || !IsWindow(hwnd)) return FALSE;
  MapWindowPoints(nullptr, hwnd, point, 1);
  return TRUE;
}

}  // namespace win
