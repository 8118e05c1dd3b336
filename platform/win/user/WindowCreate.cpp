// Creating and destroying windows, with Windows' message sequences.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Atoms.h"
#include "platform/win/user/Backend.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/Hooks.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/MenuInternal.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace detail {
namespace {

// The creation record in both text forms; `unicode` says which one the caller used.
struct Creation {
  // Just one of the two records is filled in by the caller and the other stays zeroed. The
  // accessors below pick the filled one by `unicode`, so the rest of the creation code needs no A
  // and W versions.
  CREATESTRUCTW wide{};
  CREATESTRUCTA narrow{};
  bool unicode;
  AtomName className;

  // These return references into the active record, so what ApplyDefaults and Clamp write is also
  // what the procedure reads in WM_NCCREATE and WM_CREATE.
  int& x() { return unicode ? wide.x : narrow.x; }
  int& y() { return unicode ? wide.y : narrow.y; }
  int& cx() { return unicode ? wide.cx : narrow.cx; }
  int& cy() { return unicode ? wide.cy : narrow.cy; }
  LONG& style() { return unicode ? wide.style : narrow.style; }
  DWORD& exStyle() { return unicode ? wide.dwExStyle : narrow.dwExStyle; }
  HWND parent() const { return unicode ? wide.hwndParent : narrow.hwndParent; }
  HMENU menu() const { return unicode ? wide.hMenu : narrow.hMenu; }
  // The pointer is good only while this Creation lives, which is the duration of the
  // CreateWindowEx call.
  LPARAM record() { return unicode ? reinterpret_cast<LPARAM>(&wide) : reinterpret_cast<LPARAM>(&narrow); }
};

// Shared by all threads. It is advanced in ApplyDefaults, which Make calls with the system lock
// held.
int cascadeIndex = 0;

// Where CW_USEDEFAULT puts overlapped windows: a cascade over three quarters of the screen.
void ApplyDefaults(Creation& c, const RECT& screen) {
  const bool overlapped = !(c.style() & (WS_CHILD | WS_POPUP));
  const int width = screen.right - screen.left, height = screen.bottom - screen.top;
  // A default x replaces y as well, whatever y the caller passed; a default y on its own is not
  // looked at. The same holds for width and height below.
  if (c.x() == CW_USEDEFAULT) {
    if (overlapped) {
      // Steps run 0, 26, 52 up to 182, and the ninth window starts again at 0.
      const int step = 26 * (cascadeIndex++ % 8);
      c.x() = step, c.y() = step;
    } else {
      c.x() = 0, c.y() = 0;
    }
  }
  if (c.cx() == CW_USEDEFAULT) {
    // On a 1920 by 1080 desktop an overlapped window gets 1440 by 810. Child and popup windows get
    // an empty size instead.
    c.cx() = overlapped ? width * 3 / 4 : 0;
    c.cy() = overlapped ? height * 3 / 4 : 0;
  }
}

// Lock held. Validates the request and makes the window, not yet announced to anyone.
HWND Make(Creation& c) {
  WindowClass* cls = FindClass(c.className);
  if (!cls) return SetLastError(ERROR_CANNOT_FIND_WND_CLASS), nullptr;
  UserState& user = User();
  Window* parent = nullptr;
  HWND owner = nullptr;
  if (c.style() & WS_CHILD) {
    parent = c.parent() ? Find(c.parent()) : nullptr;
    if (!parent) return SetLastError(ERROR_TLW_WITH_WSCHILD), nullptr;
    // Its children were told of their end already: a new one would never hear WM_DESTROY.
    if (parent->destroying) return SetLastError(ERROR_ACCESS_DENIED), nullptr;
  } else {
    // Top-level windows are linked under the desktop; the parent the caller named becomes the
    // owner instead. HWND_MESSAGE stands for no real window, so it is not looked up and leaves the
    // owner null.
    parent = Peek(user.desktop);
    if (c.parent() && c.parent() != HWND_MESSAGE) {
      Window* o = Find(c.parent());
      if (!o) return nullptr;
      // A child window passed as owner is replaced by the top-level window that contains it.
      owner = TopLevelOf(*o).handle;
    }
  }
  ApplyDefaults(c, Peek(user.desktop)->rect);

  auto w = std::make_unique<Window>();
  w->thread = GetCurrentThreadId();
  w->cls = cls;
  w->proc = cls->proc;
  w->unicode = cls->unicode;
  // The window starts hidden and in its normal state. The stripped bits stay in the creation
  // record, from which Announce applies them once WM_CREATE has succeeded.
  DWORD style = DWORD(c.style()) & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CLIPSIBLINGS | WS_CAPTION;  // overlapped windows
  w->style = style;
  w->madeWithSystemMenu = style & WS_SYSMENU;
  w->exStyle = c.exStyle();
  w->parent = parent->handle;
  w->owner = owner;
  w->instance = c.unicode ? c.wide.hInstance : c.narrow.hInstance;
  // The menu argument has two meanings: for a child it carries the numeric id, for other windows a
  // menu handle.
  if (style & WS_CHILD) w->id = reinterpret_cast<intptr_t>(c.menu());
  else w->menu = c.menu();
  // Zero-filled, and its size is the limit that GetWindowLongPtr and SetWindowLongPtr check
  // indices against.
  w->extra.assign(size_t(cls->windowExtra), 0);
  // A negative size counts as zero: x = 10 with cx = -5 gives left and right both 10.
  w->rect = {c.x(), c.y(), c.x() + std::max(c.cx(), 0), c.y() + std::max(c.cy(), 0)};
  // The client area covers the whole window until Announce calls RecalcClient.
  w->client = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  w->normalRect = w->rect;
  if (!(style & WS_CHILD)) w->surface = std::make_unique<Surface>();
  // Taken before the move empties `w`, because the handle is known only after the insertion and
  // still has to be written into the record.
  Window* raw = w.get();
  const HWND hwnd = ToHwnd(user.windows.Insert(std::move(w)));
  raw->handle = hwnd;
  // Balanced by the decrement in FreeWindowSilently; both must stay paired or the class's count of
  // windows goes wrong.
  ++cls->windows;
  LinkChild(*parent, *raw, (style & WS_CHILD) ? HWND_BOTTOM : HWND_TOP);
  return hwnd;
}

// Lock held. Clamps a top-level window's size to what WM_GETMINMAXINFO allowed.
void Clamp(Creation& c, const MINMAXINFO& info, bool sizable) {
  // The minimum binds only windows with a sizing border, the maximum binds all that get here. The
  // maximum is applied last, so it wins if the two contradict: min 200 and max 150 give 150.
  if (sizable) {
    c.cx() = std::max<int>(c.cx(), info.ptMinTrackSize.x);
    c.cy() = std::max<int>(c.cy(), info.ptMinTrackSize.y);
  }
  c.cx() = std::min<int>(c.cx(), info.ptMaxTrackSize.x);
  c.cy() = std::min<int>(c.cy(), info.ptMaxTrackSize.y);
}

// Repeats the rectangle set by Make, since the create hooks and Clamp may have changed the record
// in between. Does nothing if the window went away meanwhile.
void SetRect(HWND hwnd, Creation& c) {
  auto lock = LockSystem();
  if (Window* w = Peek(hwnd)) {
    w->rect = {c.x(), c.y(), c.x() + std::max(c.cx(), 0), c.y() + std::max(c.cy(), 0)};
    w->client = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    w->normalRect = w->rect;
  }
}

// Window procedures and hooks run without the system lock and may destroy the window, so callers
// ask again after sending to it.
bool Alive(HWND hwnd) {
  auto lock = LockSystem();
  return Peek(hwnd) != nullptr;
}

// Climbs from parent to parent for as long as the current window is a child without
// WS_EX_NOPARENTNOTIFY. For a button in a panel in a dialog, the panel hears first and then the
// dialog; if the panel has that style, the dialog is not told. The lParam names the original
// window throughout.
void NotifyParents(HWND hwnd, UINT event) {
  HWND child = hwnd;
  for (;;) {
    HWND parent;
    WPARAM wParam;
    {
      auto lock = LockSystem();
      Window* w = Peek(child);
      if (!w || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
      parent = w->parent;
      // Looked up afresh on each round because a parent's procedure may have destroyed it.
      // MAKEWPARAM keeps 16 bits of the id, so 70000 arrives as 4464.
      const Window* first = Peek(hwnd);
      wParam = MAKEWPARAM(event, first ? int(first->id) : 0);
    }
    Send(parent, WM_PARENTNOTIFY, wParam, reinterpret_cast<LPARAM>(hwnd));
    child = parent;
  }
}

// Whether `message` (WM_DESTROY or WM_NCDESTROY) is still owed to a live window; marks it
// sent. A procedure that destroys an ancestor inside one of them must not hear it again.
bool FirstTime(HWND hwnd, UINT message) {
  auto lock = LockSystem();
  Window* w = Peek(hwnd);
  if (!w) return false;
  bool& sent = message == WM_DESTROY ? w->sentDestroy : w->sentNcDestroy;
  // The flag is set before the message goes out, so a nested destruction started from inside the
  // handler already finds it set.
  return !std::exchange(sent, true);
}

void SendOnce(HWND hwnd, UINT message) {
  if (FirstTime(hwnd, message)) Send(hwnd, message);
}

// The creation sequence after the window exists. Returns false when the window refused
// to be created (it is then gone).
bool Announce(HWND hwnd, Creation& c) {
  // A non-zero answer from the hooks vetoes the window. It has received none of the creation
  // messages yet, so it is freed without any farewell message.
  if (CallCreateHooks(hwnd, &c.wide, &c.narrow, c.unicode)) {
    FreedWindows freed;
    {
      auto lock = LockSystem();
      FreeWindowSilently(hwnd, freed);
    }
    ForgetFreed(freed);
    return false;
  }
  const bool child = c.style() & WS_CHILD;
  // This goes out before WM_NCCREATE, so a procedure must be able to answer it before it has set
  // up its own state.
  if (!child || (c.style() & WS_THICKFRAME)) {
    MINMAXINFO info = DefaultMinMaxInfo(hwnd);
    Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    Clamp(c, info, c.style() & WS_THICKFRAME);
  }
  SetRect(hwnd, c);
  if (!child) SyncWindow(hwnd);
  // Zero from WM_NCCREATE refuses the window. It then gets WM_NCDESTROY but no WM_DESTROY, as
  // WM_CREATE was never sent.
  if (!SendAs(hwnd, WM_NCCREATE, 0, c.record(), c.unicode)) {
    SendOnce(hwnd, WM_NCDESTROY);
    FreedWindows freed;
    {
      auto lock = LockSystem();
      if (Peek(hwnd)) FreeWindowSilently(hwnd, freed);
    }
    ForgetFreed(freed);
    return false;
  }
  RecalcClient(hwnd);
  // Here -1 is the refusal, and the window goes through the full DestroyWindow sequence.
  if (SendAs(hwnd, WM_CREATE, 0, c.record(), c.unicode) == -1) {
    DestroyWindow(hwnd);
    return false;
  }
  // The procedure may have destroyed the window in WM_CREATE and still returned success; the
  // caller must then get null, not a stale handle.
  if (!Alive(hwnd)) return false;
  NotifyParents(hwnd, WM_CREATE);
  const DWORD requested = DWORD(c.style());
  if (requested & (WS_MAXIMIZE | WS_MINIMIZE)) {
    // Maximize wins if both bits are set. With WS_VISIBLE, ShowWindow does the work; without it
    // the window only takes the target rectangle and stays hidden.
    const int command = (requested & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWMINIMIZED;
    if (requested & WS_VISIBLE) {
      ShowWindow(hwnd, command);
    } else {
      // MinMaximize asks the hooks and takes the system lock itself (as from ShowWindow).
      RECT target;
      if (MinMaximize(hwnd, command, &target))
        SetWindowPos(hwnd, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
  } else if (requested & WS_VISIBLE) {
    // A child is shown without being activated.
    ShowWindow(hwnd, child ? SW_SHOWNA : SW_SHOW);
  }
  return Alive(hwnd);
}

// The lock covers Make alone. Announce calls hooks and window procedures, which must run without
// it.
HWND Create(Creation& c) {
  HWND hwnd;
  {
    auto lock = LockSystem();
    hwnd = Make(c);
  }
  if (!hwnd) return nullptr;
  try {
    return Announce(hwnd, c) ? hwnd : nullptr;
  } catch (...) {
    // A procedure threw during creation: take the half-made window down, then let the
    // exception continue to the caller.
    try {
      // A second exception from the teardown is swallowed so that the first one reaches the
      // caller. DestroyWindow can also decline, for example when the window is already marked as
      // destroying, so whatever is left is freed silently below.
      if (Alive(hwnd)) DestroyWindow(hwnd);
    } catch (...) {
    }
    FreedWindows freed;
    {
      auto lock = LockSystem();
      if (Peek(hwnd)) FreeWindowSilently(hwnd, freed);
    }
    ForgetFreed(freed);
    throw;
  }
}

// Returns a copy, so callers can loop over it while procedures add or remove children.
std::vector<HWND> Children(HWND hwnd) {
  auto lock = LockSystem();
  Window* w = Peek(hwnd);
  return w ? w->children : std::vector<HWND>{};
}

// Windows already being destroyed are left out, as an outer DestroyWindow call is dealing with
// them.
std::vector<HWND> OwnedWindows(HWND hwnd) {
  auto lock = LockSystem();
  std::vector<HWND> owned;
  for (HWND top : Peek(User().desktop)->children)
    if (Window* w = Peek(top); w && w->owner == hwnd && !w->destroying) owned.push_back(top);
  return owned;
}

// Marks the whole subtree before any of it hears WM_DESTROY. From then on Make refuses new
// children under these windows and DestroyWindow on them returns FALSE.
void MarkDestroying(HWND hwnd) {
  auto lock = LockSystem();
  if (Window* w = Peek(hwnd)) {
    w->destroying = true;
    for (HWND child : w->children) {
      lock.unlock();
      MarkDestroying(child);
      lock.lock();
    }
  }
}

// WM_DESTROY runs from parent to children, WM_NCDESTROY from children to parent. For a frame with
// one button the order is: frame, button, then button, frame.
void SendDestroy(HWND hwnd) {
  SendOnce(hwnd, WM_DESTROY);
  for (HWND child : Children(hwnd)) SendDestroy(child);
}

void SendNcDestroy(HWND hwnd, FreedWindows& freed) {
  for (HWND child : Children(hwnd)) SendNcDestroy(child, freed);
  SendOnce(hwnd, WM_NCDESTROY);
  auto lock = LockSystem();
  // The handler may have caused the window to be freed already.
  if (Peek(hwnd)) FreeWindowSilently(hwnd, freed);
}

}  // namespace

void ForgetTopLevels(const std::vector<HWND>& freedTopLevels) {
  if (display::Backend* backend = GetDisplayBackend())
    for (HWND hwnd : freedTopLevels) backend->WindowDestroyed(hwnd);
  if (!freedTopLevels.empty()) SyncStacking();
}

// Callers release the system lock first, so the backend is told and the records are dropped
// outside it.
void ForgetFreed(FreedWindows& freed) {
  ForgetTopLevels(freed.topLevels);
  freed.records.clear();
}

// Lock held. Sends no messages; the caller must pass `freed` to ForgetFreed after unlocking.
void FreeWindowSilently(HWND hwnd, FreedWindows& freed) {
  Window* w = Peek(hwnd);
  if (!w || IsDesktop(*w)) return;
  // Iterates over a copy because each freed child unlinks itself from the list.
  for (HWND child : std::vector<HWND>(w->children)) FreeWindowSilently(child, freed);
  ForgetWindow(*w);
  UserState& user = User();
  // Windows owned by this one are not freed here; they live on without an owner.
  for (HWND top : Peek(user.desktop)->children)
    if (Window* owned = Peek(top); owned && owned->owner == hwnd) owned->owner = nullptr;
  if (Window* parent = Peek(w->parent)) UnlinkChild(*parent, hwnd);
  if (IsTopLevel(*w)) freed.topLevels.push_back(hwnd);
  if (w->cls) --w->cls->windows;
  if (w->systemMenu) DestroyMenuLocked(std::exchange(w->systemMenu, nullptr));
  ReleaseWindowResources(*w);
  ReleaseForwardingThunks(hwnd);
  w->dead = true;
  // While calls are still counted on the window, its record stays in the table, marked dead,
  // because removing it would pull it from under them.
  if (w->calls == 0) freed.records.push_back(user.windows.Remove(HandleValue(hwnd)));
}

void DestroyThreadWindows(ThreadQueue& queue) {
  FreedWindows freed;
  {
    auto lock = LockSystem();
    // Handles are collected first, since freeing removes entries from the table being walked. A
    // child freed along with its parent turns up again later and is skipped by the null check in
    // FreeWindowSilently.
    std::vector<HWND> mine;
    User().windows.ForEach([&](uintptr_t handle, const Window& w) {
      if (w.thread == queue.threadId) mine.push_back(ToHwnd(handle));
    });
    for (HWND hwnd : mine) FreeWindowSilently(hwnd, freed);
    queue.timers.clear();
    RemoveThreadHooks(queue);
  }
  ForgetFreed(freed);
}

}  // namespace detail

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  // The values follow CREATESTRUCT's field order, with height before width and y before x.
  detail::Creation c{{}, {param, instance, menu, parent, height, width, y, x, LONG(style), windowName, className, exStyle},
                     false, detail::ParseName(className)};
  return detail::Create(c);
}

HWND CreateWindowExW(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  detail::Creation c{{param, instance, menu, parent, height, width, y, x, LONG(style), windowName, className, exStyle},
                     {}, true, detail::ParseName(className)};
  return detail::Create(c);
}

BOOL DestroyWindow(HWND hwnd) {
  using namespace detail;
  bool visible, topLevel, child;
  HWND parent;
  {
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w || IsDesktop(*w)) return FALSE;
    if (w->thread != GetCurrentThreadId()) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
    if (w->destroying) return FALSE;
  }
  // The hook runs unlocked and can veto. It may also destroy the window itself, hence the second
  // look-up and `destroying` check afterwards.
  if (CallHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0)) return FALSE;
  {
    auto lock = LockSystem();
    Window* w = Peek(hwnd);
    if (!w || w->destroying) return FALSE;
    visible = w->style & WS_VISIBLE;
    topLevel = IsTopLevel(*w);
    child = w->style & WS_CHILD;
    parent = w->parent;
  }
  MarkDestroying(hwnd);
  if (visible)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  if (topLevel) {
    // Owned windows go before their owner hears WM_DESTROY. One that belongs to another thread
    // refuses; it survives, and FreeWindowSilently clears its owner.
    for (HWND owned : OwnedWindows(hwnd)) DestroyWindow(owned);
    ActivateOtherWindow(hwnd);
  }
  {
    // Focus leaves the dying windows before they hear of their end.
    HWND focus;
    {
      auto lock = LockSystem();
      focus = User().focus;
      Window* w = Peek(hwnd);
      if (!w || !(focus == hwnd || IsDescendant(*w, focus))) focus = nullptr;
    }
    // Focus inside a dying child passes to its parent; for a dying top-level window it is cleared.
    if (focus) SetFocusInternal(child ? parent : nullptr, false);
  }
  // Parents are told while the window still exists, so its id can still be read for the message.
  NotifyParents(hwnd, WM_DESTROY);
  SendDestroy(hwnd);
  FreedWindows freed;
  SendNcDestroy(hwnd, freed);
  ForgetFreed(freed);
  DropPostedForGoneWindows();
  return TRUE;
}

}  // namespace win
