// Capture, mouse tracking (leave and hover), the pointer position and double-click time.
#include <atomic>
#include <cstdlib>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Backend.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Metrics.h"

namespace win {
namespace detail {
namespace {

// One id serves each hover countdown, so the timer must be set and killed with the same pair of
// tracked window and this id.
constexpr uintptr_t kHoverTimer = 0xFFFF0002;
constexpr UINT kDefaultHoverMs = 400;

// The single tracking request, shared by all windows and guarded by the system lock. A null hwnd
// means nothing is tracked, and a request for another window replaces this one.
struct Tracking {
  HWND hwnd = nullptr;
  DWORD flags = 0;  // TME_HOVER | TME_LEAVE | TME_NONCLIENT
  UINT hoverMs = kDefaultHoverMs;
  POINT hoverCenter;
};
Tracking tracking;
UINT doubleClickMs = 500;
std::atomic<UINT> beeps{0};

void Hover();

// Lock held. Starts (or restarts) the hover countdown around the pointer.
void ArmHover() {
  // TrackPointer measures later movement from this point, so each restart also moves the centre.
  tracking.hoverCenter = User().cursorPos;
  SetSystemTimer(tracking.hwnd, kHoverTimer, tracking.hoverMs, Hover);
}

// Timer callback. It copies what it needs under the lock and posts after releasing it.
void Hover() {
  HWND hwnd;
  UINT message;
  LPARAM where;
  WPARAM hit;
  {
    auto lock = LockSystem();
    // The request may have been cancelled or replaced, or its window destroyed, before the lock
    // was taken; then nothing is posted.
    if (!(tracking.flags & TME_HOVER) || !Peek(tracking.hwnd)) return;
    hwnd = tracking.hwnd;
    KillSystemTimer(hwnd, kHoverTimer);
    // Hover fires once per request. TME_LEAVE stays set, so the window still learns when the
    // pointer goes.
    tracking.flags &= ~TME_HOVER;
    const POINT pt = User().cursorPos;
    hit = WPARAM(User().mouseHit);
    if (tracking.flags & TME_NONCLIENT) {
      message = WM_NCMOUSEHOVER;
      where = MAKELPARAM(pt.x, pt.y);
    } else {
      message = WM_MOUSEHOVER;
      // The client message carries client coordinates, the non-client one screen coordinates. With
      // the pointer at (130, 90) and the client origin at (100, 50), lParam holds (30, 40).
      const POINT origin = ClientOrigin(*Peek(hwnd));
      where = MAKELPARAM(pt.x - origin.x, pt.y - origin.y);
    }
  }
  PostMessageW(hwnd, message, message == WM_NCMOUSEHOVER ? hit : 0, where);
}

bool PointerOver(HWND hwnd, bool nonClient) {
  const UserState& user = User();
  // Moving from the client area onto the caption of the same window counts as leaving: with
  // nonClient false and a hit of HTCAPTION the comparison gives false.
  return user.mouseWindow == hwnd && ((user.mouseHit != HTCLIENT) == nonClient);
}

}  // namespace

// Takes no lock, so call it with the lock held. Once the flags are reset, a late Hover returns
// without posting.
void ForgetTracking(HWND hwnd) {
  if (tracking.hwnd == hwnd) tracking = Tracking{};
  if (User().mouseWindow == hwnd) User().mouseWindow = nullptr;
}

void TrackPointer(HWND target, LRESULT hit) {
  HWND left = nullptr;
  bool leftNonClient = false;
  {
    auto lock = LockSystem();
    UserState& user = User();
    // Stored before the check below, because PointerOver reads these two fields.
    user.mouseWindow = target;
    user.mouseHit = hit;
    if (!tracking.hwnd) return;
    if (!PointerOver(tracking.hwnd, tracking.flags & TME_NONCLIENT)) {
      if (tracking.flags & TME_LEAVE) {
        left = tracking.hwnd;
        leftNonClient = tracking.flags & TME_NONCLIENT;
      }
      KillSystemTimer(tracking.hwnd, kHoverTimer);
      // Leaving ends the whole request, hover included; the window must call TrackMouseEvent again
      // to hear more.
      tracking = Tracking{};
    } else if (tracking.flags & TME_HOVER) {
      const POINT pt = user.cursorPos;
      // The hover box is 4 wide, so a shift of 2 pixels keeps the countdown running and a shift of
      // 3 restarts it.
      if (std::abs(pt.x - tracking.hoverCenter.x) > Metric(M::HoverX) / 2 ||
          std::abs(pt.y - tracking.hoverCenter.y) > Metric(M::HoverY) / 2)
        ArmHover();
    }
  }
  if (left) PostMessageW(left, leftNonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

UINT MessageBeepCount() { return beeps.load(); }
UINT DoubleClickTimeLocked() { return doubleClickMs; }

}  // namespace detail

using namespace detail;

HWND SetCapture(HWND hwnd) {
  HWND old;
  {
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    old = User().capture;
    User().capture = hwnd;
  }
  // Sent after the lock is released, because the receiver's window procedure runs here. Setting
  // the same window again sends nothing.
  if (old && old != hwnd) Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  auto lock = LockSystem();
  // Looked up again, since the handler may have destroyed the old window. A window of another
  // thread is reported as null.
  const Window* o = Peek(old);
  return o && o->thread == GetCurrentThreadId() ? old : nullptr;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    auto lock = LockSystem();
    old = User().capture;
    const Window* w = Peek(old);
    // A capture held by another thread's window is left alone, yet the call still succeeds.
    if (w && w->thread != GetCurrentThreadId()) return TRUE;
    User().capture = nullptr;
  }
  if (old) Send(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  auto lock = LockSystem();
  const Window* w = Peek(User().capture);
  return w && w->thread == GetCurrentThreadId() ? User().capture : nullptr;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  auto lock = LockSystem();
  *point = User().cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  display::InputEvent move;
  move.kind = display::InputEvent::MouseMove;
  move.pt = {x, y};
  DeliverInput(move);
  return TRUE;
}

UINT GetDoubleClickTime() {
  auto lock = LockSystem();
  return doubleClickMs;
}

BOOL SetDoubleClickTime(UINT milliseconds) {
  auto lock = LockSystem();
  doubleClickMs = milliseconds ? milliseconds : 500;
  return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  bool leaveNow = false;
  {
    auto lock = LockSystem();
    // A query is answered before hwndTrack is checked; with nothing tracked it gives a null
    // window, no flags and 400 ms.
    if (track->dwFlags & TME_QUERY) {
      track->dwFlags = tracking.flags;
      track->hwndTrack = tracking.hwnd;
      track->dwHoverTime = tracking.hoverMs;
      return TRUE;
    }
    if (!Find(track->hwndTrack)) return FALSE;
    const DWORD kinds = track->dwFlags & (TME_HOVER | TME_LEAVE);
    const bool nonClient = track->dwFlags & TME_NONCLIENT;
    if (track->dwFlags & TME_CANCEL) {
      if (tracking.hwnd == track->hwndTrack) {
        // Only the kinds named are dropped. Cancelling hover on a hover and leave request keeps
        // leave; once neither remains, the whole record is reset.
        tracking.flags &= ~kinds;
        if (!(tracking.flags & TME_HOVER)) KillSystemTimer(tracking.hwnd, kHoverTimer);
        if (!(tracking.flags & (TME_HOVER | TME_LEAVE))) tracking = Tracking{};
      }
      return TRUE;
    }
    // With the pointer elsewhere no request is stored: a leave request is answered at once, a
    // hover request is dropped.
    if (!PointerOver(track->hwndTrack, nonClient)) {
      leaveNow = track->dwFlags & TME_LEAVE;  // the pointer is elsewhere already
    } else {
      if (tracking.hwnd && tracking.hwnd != track->hwndTrack) KillSystemTimer(tracking.hwnd, kHoverTimer);
      if (tracking.hwnd != track->hwndTrack) tracking = Tracking{};
      tracking.hwnd = track->hwndTrack;
      // Kinds add up over calls for the same window, while the non-client bit comes from the
      // latest call alone.
      tracking.flags = (tracking.flags & (TME_HOVER | TME_LEAVE)) | kinds | (nonClient ? TME_NONCLIENT : 0);
      if (kinds & TME_HOVER) {
        tracking.hoverMs = track->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverMs : track->dwHoverTime;
        ArmHover();
      }
    }
  }
  if (leaveNow) PostMessageW(track->hwndTrack, (track->dwFlags & TME_NONCLIENT) ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
  return TRUE;
}

BOOL MessageBeep(UINT) {
  ++beeps;
  return TRUE;
}

}  // namespace win
