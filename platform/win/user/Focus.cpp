// Keyboard focus, activation and enabling.
#include <vector>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/Hooks.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace detail {
namespace {

bool Minimized(const Window& w) { return w.style & WS_MINIMIZE; }

// Lock held. Whether the window, or an ancestor, blocks taking focus.
bool FocusBlocked(const Window& w) {
  // The style bits of a child say nothing about its parents, so the walk goes up to the desktop:
  // an enabled edit box in a disabled form is blocked.
  for (const Window* p = &w; p && !IsDesktop(*p); p = Peek(p->parent))
    if (p->style & (WS_DISABLED | WS_MINIMIZE)) return true;
  return false;
}

std::vector<HWND> ThreadTopLevels(DWORD thread) {
  std::vector<HWND> result;
  for (HWND top : Peek(User().desktop)->children)
    if (const Window* w = Peek(top); w && w->thread == thread) result.push_back(top);
  return result;
}

void SendActivateApp(DWORD thread, bool active, DWORD otherThread) {
  std::vector<HWND> windows;
  {
    // The lock covers only the collecting of handles; Send runs window procedures and must not be
    // called with it held.
    auto lock = LockSystem();
    windows = ThreadTopLevels(thread);
  }
  for (HWND hwnd : windows) Send(hwnd, WM_ACTIVATEAPP, active, LPARAM(otherThread));
}

// Lock held. A window activation can move to when `leaving` goes: its owner, else the
// topmost visible, enabled, activatable top-level window.
HWND Successor(HWND leaving) {
  const Window* w = Peek(leaving);
  if (w && w->owner) {
    const Window* owner = Peek(w->owner);
    if (owner && (owner->style & WS_VISIBLE) && !(owner->style & WS_DISABLED)) return w->owner;
  }
  for (HWND top : Peek(User().desktop)->children) {
    const Window* c = Peek(top);
    // The leaving window, and one already being destroyed, can still be in the desktop's list.
    if (!c || top == leaving || c->destroying) continue;
    if ((c->style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE || Minimized(*c)) continue;
    if (c->exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)) continue;
    return top;
  }
  return nullptr;
}

// Lock held. Whether the window is already frontmost among those sharing its topmost flag, which
// spares ActivateWindow a raise. A topmost window above an ordinary one does not count, nor does a
// window it owns, since that belongs in front of it.
bool IsTopOfBand(const Window& w) {
  const Window* desktop = Peek(User().desktop);
  for (HWND h : desktop->children) {
    const Window* c = Peek(h);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    if (h == w.handle) return true;
    if ((c->exStyle & WS_EX_TOPMOST) == (w.exStyle & WS_EX_TOPMOST) && c->owner != w.handle) return false;
  }
  return true;
}

}  // namespace

// Moves the focus in a fixed order: hook, activation of the top-level window, the new state,
// WM_KILLFOCUS, WM_SETFOCUS. Each step but the state change can run foreign code, so the lock is
// dropped around it and the handles are checked again afterwards. Returns the previous focus, or
// null when refused; a null hwnd clears the focus.
HWND SetFocusInternal(HWND hwnd, bool runHook) {
  HWND old, top = nullptr;
  {
    auto lock = LockSystem();
    old = User().focus;
    if (hwnd == old) return old;
    if (hwnd) {
      Window* w = Find(hwnd);
      if (!w || FocusBlocked(*w)) return nullptr;
      top = TopLevelOf(*w).handle;
    }
  }
  // A nonzero answer from the hook vetoes the change while nothing has been altered yet.
  if (runHook && CallHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(old)))
    return nullptr;
  if (top && GetActiveWindow() != top) {
    ActivateWindow(top, WA_ACTIVE);
    auto lock = LockSystem();
    // Handlers run by the activation may have destroyed hwnd or moved the focus, even to hwnd
    // itself, so the old focus is read anew.
    if (!Peek(hwnd)) return nullptr;
    old = User().focus;
    if (old == hwnd) return old;
  }
  {
    auto lock = LockSystem();
    if (hwnd && !Peek(hwnd)) return nullptr;
    // Set before the messages go out, so a WM_KILLFOCUS handler already finds the new focus.
    User().focus = hwnd;
  }
  if (old && IsWindow(old)) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  bool stillFocused;
  {
    auto lock = LockSystem();
    // If the WM_KILLFOCUS handler moved the focus elsewhere, that nested call has sent its own
    // messages, and a WM_SETFOCUS here would be false.
    stillFocused = hwnd && User().focus == hwnd && Peek(hwnd);
  }
  if (stillFocused) Send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

// Deactivates the old window, records the new one, then announces it. Returns true only when top
// is active already or the sequence ran to its end; a disabled or non-top-level window, a hook or
// the old window can stop it.
bool ActivateWindow(HWND top, WORD how) {
  HWND old;
  DWORD oldThread, newThread = 0;
  bool raise = false;
  {
    auto lock = LockSystem();
    UserState& user = User();
    old = user.active;
    if (top == old) return true;
    if (top) {
      Window* w = Find(top);
      if (!w || !IsTopLevel(*w) || (w->style & WS_DISABLED)) return false;
      newThread = w->thread;
      raise = !IsTopOfBand(*w);
    }
    oldThread = user.activeThread;
  }
  CBTACTIVATESTRUCT info{how == WA_CLICKACTIVE, old};
  if (top && CallHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(top), reinterpret_cast<LPARAM>(&info)))
    return false;
  if (old && IsWindow(old)) {
    // Zero from WM_NCACTIVATE means the old window refuses to yield, which counts only if it still
    // exists.
    if (!Send(old, WM_NCACTIVATE, FALSE, 0) && IsWindow(old)) return false;
    Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(top));
  }
  {
    auto lock = LockSystem();
    User().active = top && Peek(top) ? top : nullptr;
    // With nothing active no thread holds the activation, so the next one is announced.
    User().activeThread = User().active ? newThread : 0;
  }
  // Switching between two windows of one thread sends no WM_ACTIVATEAPP. With oldThread 0, when
  // nothing was active, only the gaining thread is told.
  if (top && newThread != oldThread) {
    if (oldThread && FindQueue(oldThread)) SendActivateApp(oldThread, false, newThread);
    SendActivateApp(newThread, true, oldThread);
  }
  if (!top || !IsWindow(top)) return false;
  // SWP_NOACTIVATE because the activation is already under way here.
  if (raise) SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Send(top, WM_NCACTIVATE, TRUE, 0);
  Send(top, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(top) ? 1 : 0), reinterpret_cast<LPARAM>(old));
  // Focus must not stay in a window that is no longer active.
  HWND focus;
  {
    auto lock = LockSystem();
    focus = User().focus;
    const Window* w = Peek(top);
    // Null here means nothing to clear: the focus already lies in top or one of its descendants,
    // or top is gone.
    if (!w || (focus && (focus == top || IsDescendant(*w, focus)))) focus = nullptr;
  }
  if (focus) SetFocusInternal(nullptr, false);
  return true;
}

// Passes the activation on when a window goes; does nothing unless that window is the active one.
void ActivateOtherWindow(HWND leaving) {
  HWND next;
  {
    auto lock = LockSystem();
    if (User().active != leaving) return;
    next = Successor(leaving);
  }
  // On success ActivateWindow has already sent the leaving window its deactivation messages.
  if (next && ActivateWindow(next, WA_ACTIVE)) return;
  // Nothing else can be active: deactivate without a successor.
  if (IsWindow(leaving)) {
    Send(leaving, WM_NCACTIVATE, FALSE, 0);
    Send(leaving, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  }
  auto lock = LockSystem();
  // Checked again, since a handler of the messages above may have activated another window.
  if (User().active == leaving) {
    User().active = nullptr;
    User().activeThread = 0;
  }
  const Window* w = Peek(leaving);
  if (User().focus && w && (User().focus == leaving || IsDescendant(*w, User().focus))) User().focus = nullptr;
}

// Clears the state that still names the window, so no stale handle is left. It takes no lock and
// sends no messages.
void ForgetWindow(Window& w) {
  UserState& user = User();
  if (user.focus == w.handle) user.focus = nullptr;
  if (user.active == w.handle) user.active = nullptr;
  if (user.capture == w.handle) user.capture = nullptr;
  KillWindowTimers(w.handle);
  ForgetCaret(w.handle);
  ForgetTracking(w.handle);
}

}  // namespace detail

using namespace detail;

HWND SetFocus(HWND hwnd) { return SetFocusInternal(hwnd, true); }

HWND GetFocus() {
  auto lock = LockSystem();
  const Window* w = Peek(User().focus);
  // Another thread gets null even though some window has the focus.
  return w && w->thread == GetCurrentThreadId() ? User().focus : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
  HWND old = GetActiveWindow();
  // A child stands for its root window. Null for hwnd means deactivating the current window.
  HWND top = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
  if (hwnd && !top) return nullptr;
  if (!top) {
    if (old) ActivateOtherWindow(old);
    return old;
  }
  return ActivateWindow(top, WA_ACTIVE) ? old : nullptr;
}

HWND GetActiveWindow() {
  auto lock = LockSystem();
  const Window* w = Peek(User().active);
  return w && w->thread == GetCurrentThreadId() ? User().active : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  // Unlike SetActiveWindow, this reports success rather than the previous window.
  return top && ActivateWindow(top, WA_ACTIVE) ? TRUE : FALSE;
}

HWND GetForegroundWindow() {
  auto lock = LockSystem();
  return Peek(User().active) ? User().active : nullptr;
}

// Returns whether the window was disabled before, not whether the call succeeded.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  {
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    wasDisabled = w->style & WS_DISABLED;
  }
  // No change, no messages: enabling an enabled window compares false with false and returns
  // FALSE.
  if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
  // Sent while the window is still enabled, so it can end a capture or other mode first; its
  // handler may destroy the window, hence the new lookup.
  if (!enable) Send(hwnd, WM_CANCELMODE);
  bool hadFocus = false;
  {
    auto lock = LockSystem();
    Window* w = Peek(hwnd);
    if (!w) return wasDisabled ? TRUE : FALSE;
    if (enable) {
      w->style &= ~WS_DISABLED;
    } else {
      w->style |= WS_DISABLED;
      // A focused child counts too, since it becomes blocked along with its parent.
      hadFocus = User().focus && (User().focus == hwnd || IsDescendant(*w, User().focus));
      if (User().capture == hwnd) User().capture = nullptr;
    }
  }
  // The hook is skipped so that it cannot hold the focus in a disabled window.
  if (hadFocus) SetFocusInternal(nullptr, false);
  Send(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

}  // namespace win
