// Device input: queued raw on the thread it is for, turned into window messages when
// that thread looks for messages (hit testing, cursor, activation, double clicks).
#include <cstdlib>

#include "platform/win/kernel/Clock.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Backend.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/Hooks.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Metrics.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace detail {
namespace {

// Both tables are indexed by RawInput::button, in the order left, right, middle, and must stay
// parallel. For each button the release message is the press plus 1 and the double click is the
// press plus 2.
constexpr UINT kButtonVk[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
constexpr UINT kDownMessage[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
// 0x200 - 0xA0 = 0x160, so WM_LBUTTONDOWN (0x201) less the offset is WM_NCLBUTTONDOWN (0xA1).
constexpr UINT kNcOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;  // client and non-client mouse messages align

// Marks a press on the non-client area in LastClick::message, so that a client press never pairs
// with a frame press of the same button.
constexpr UINT kNonClientPress = 0x1000;

// The latest button press that could still become the first half of a double click. A null `hwnd`
// means there is none.
struct LastClick {
  HWND hwnd = nullptr;
  UINT message = 0;  // the client message of the button, with kNonClientPress for a frame press
  DWORD time = 0;
  POINT pt;
};
// Shared by all threads, so it is read and written under the system lock.
LastClick lastClick;

// Lock held.
WPARAM MouseKeys(const std::array<uint8_t, 256>& keys) {
  // Bit 0x80 of an entry means the key is held; the low bit is the toggle state and is ignored
  // here.
  WPARAM mk = 0;
  if (keys[VK_LBUTTON] & 0x80) mk |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80) mk |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80) mk |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80) mk |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80) mk |= MK_CONTROL;
  return mk;
}

// The generic key a left/right-specific key also sets.
UINT GenericKey(UINT vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
  }
  return vk;
}

void SetKey(std::array<uint8_t, 256>& keys, UINT vk, bool down) {
  // A generic key such as VK_SHIFT comes round twice. The second pass finds 0x80 already set and
  // leaves the toggle alone: from 0x00 a press gives 0x81 after both passes, not 0x80.
  for (UINT key : {vk, GenericKey(vk)}) {
    if (down && !(keys[key] & 0x80)) keys[key] ^= 1;  // toggle on each press
    keys[key] = uint8_t(down ? (keys[key] | 0x80) : (keys[key] & ~0x80));
  }
}

// Lock held. The thread a device event is for.
DWORD ThreadFor(const display::InputEvent& event) {
  UserState& user = User();
  auto threadOf = [](HWND hwnd) -> DWORD {
    const Window* w = Peek(hwnd);
    return w ? w->thread : 0;
  };
  // Keys and wheel follow the focus window, then the active one. The comparison relies on the key
  // kinds coming last in the enum.
  if (event.kind >= display::InputEvent::KeyDown || event.kind == display::InputEvent::Wheel ||
      event.kind == display::InputEvent::HWheel) {
    if (DWORD t = threadOf(user.focus)) return t;
    return threadOf(user.active);
  }
  // Capture wins over position. TopLevelAt works from geometry alone and sends no messages, so it
  // can run under the lock; the real hit test waits until RouteMouse runs on the receiving thread.
  if (DWORD t = threadOf(user.capture)) return t;
  Window* top = TopLevelAt(event.pt);
  return top ? top->thread : 0;
}

void Push(const MSG& msg) {
  auto lock = LockSystem();
  // The message goes to the calling thread's queue, so routing has to run on the thread that owns
  // the target.
  auto& input = CurrentQueue().input;
  // Consecutive moves collapse into the latest, as Windows does.
  if ((msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) && !input.empty() &&
      input.back().message == msg.message && input.back().hwnd == msg.hwnd)
    input.back() = msg;
  else
    input.push_back(msg);
}

bool MouseHookRejects(const MSG& msg, LRESULT hit) {
  // Must be called without the lock, because the hook procedure runs inside. Any nonzero answer
  // drops the message.
  if (!HasHooks(WH_MOUSE)) return false;
  MOUSEHOOKSTRUCT info{msg.pt, msg.hwnd, UINT(hit), 0};
  return CallHooks(WH_MOUSE, HC_ACTION, msg.message, reinterpret_cast<LPARAM>(&info)) != 0;
}

// Lock held. Whether a press at `pt` and `time` is near enough to an earlier one.
bool NearInTimeAndPlace(DWORD firstTime, POINT first, DWORD time, POINT pt) {
  // The unsigned difference survives tick counter wraparound: from 0xFFFFFFF0 to 0x10 is 0x20, or
  // 32 ms. The metrics are full widths, so half is allowed on either side; a width of 4 accepts up
  // to 2 pixels each way.
  return time - firstTime <= DoubleClickTimeLocked() && std::abs(pt.x - first.x) <= Metric(M::DoubleClickX) / 2 &&
         std::abs(pt.y - first.y) <= Metric(M::DoubleClickY) / 2;
}

// Lock held. Whether a press makes a double click with the previous one.
bool DoubleClick(HWND hwnd, UINT message, const RawInput& raw, bool classWants) {
  const bool isDouble = classWants && lastClick.hwnd == hwnd && lastClick.message == message &&
                        NearInTimeAndPlace(lastClick.time, lastClick.pt, raw.time, raw.pt);
  // A completed double click clears the record, so a third quick press counts as a single one.
  // Other presses are recorded even when the class wants no double clicks, because LastPressed
  // reports them too.
  lastClick = isDouble ? LastClick{} : LastClick{hwnd, message, raw.time, raw.pt};
  return isDouble;
}

void RouteWheel(const RawInput& raw) {
  HWND target;
  {
    auto lock = LockSystem();
    target = User().focus && Peek(User().focus) ? User().focus : User().active;
    const Window* w = Peek(target);
    // The focus may have moved to another thread since the event was queued; the wheel turn is
    // then dropped.
    if (!w || w->thread != GetCurrentThreadId()) return;
  }
  const UINT message = raw.kind == RawInput::Wheel ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
  const MSG msg{target, message, MAKEWPARAM(int(raw.keys), raw.delta), MAKELPARAM(raw.pt.x, raw.pt.y), raw.time, raw.pt};
  if (!MouseHookRejects(msg, HTCLIENT)) Push(msg);
}

// Runs on the receiving thread without the lock, since hit testing, activation and cursor messages
// all call window procedures. Capture skips those three steps and goes straight to building the
// message.
void RouteMouse(const RawInput& raw) {
  const UINT message = raw.kind == RawInput::MouseMove    ? WM_MOUSEMOVE
                       : raw.kind == RawInput::ButtonDown ? kDownMessage[raw.button]
                                                          : kDownMessage[raw.button] + 1;
  HWND target;
  // Stays HTCLIENT under capture, so a captured mouse yields client messages even when the point
  // lies outside the client area.
  LRESULT hit = HTCLIENT;
  bool captured;
  {
    auto lock = LockSystem();
    target = User().capture;
    const Window* w = Peek(target);
    // Capture held by a window of another thread does not count here; the point is hit tested
    // instead.
    captured = w && w->thread == GetCurrentThreadId();
  }
  if (!captured) {
    const InputTarget found = FindInputTarget(raw.pt);
    target = found.hwnd;
    hit = found.hit;
    if (!target) {
      TrackPointer(nullptr, HTNOWHERE);
      return;
    }
    TrackPointer(target, hit);
    // HitTestFrom reports a disabled window this way. It is asked for a cursor but gets no mouse
    // message and is not activated.
    if (hit == HTERROR) {
      Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(int(hit), message));
      return;
    }
    bool eat = false;
    if (raw.kind == RawInput::ButtonDown) {
      const HWND top = GetAncestor(target, GA_ROOT);
      // WM_MOUSEACTIVATE is sent only if the press falls in a top-level window that is neither
      // active already nor marked WS_EX_NOACTIVATE.
      if (top && top != GetActiveWindow() && !(GetWindowLongPtrW(top, GWL_EXSTYLE) & WS_EX_NOACTIVATE)) {
        const LRESULT result = Send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(int(hit), message));
        if (result == MA_ACTIVATE || result == MA_ACTIVATEANDEAT) ActivateWindow(top, WA_CLICKACTIVE);
        eat = result == MA_ACTIVATEANDEAT || result == MA_NOACTIVATEANDEAT;
      }
    }
    // The handlers just called may have destroyed the target, so it is checked after each round of
    // sending.
    if (!IsWindow(target)) return;
    Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(int(hit), message));
    if (eat || !IsWindow(target)) return;
  } else {
    TrackPointer(target, HTCLIENT);
  }

  MSG msg{target, message, raw.keys, 0, raw.time, raw.pt};
  {
    auto lock = LockSystem();
    Window* w = Peek(target);
    if (!w) return;
    const bool client = hit == HTCLIENT;
    // The call also records the press, so it must run for every button press that gets this far.
    // Frame presses always allow a double click; client presses need CS_DBLCLKS on the class.
    if (raw.kind == RawInput::ButtonDown &&
        DoubleClick(target, message | (client ? 0 : kNonClientPress), raw,
                    !client || (w->cls && (w->cls->style & CS_DBLCLKS))))
      msg.message += 2;  // DOWN → DBLCLK
    if (client) {
      const POINT origin = ClientOrigin(*w);
      // Client messages carry client coordinates: a press at (150, 90) with the client origin at
      // (100, 60) gives (50, 30). Frame messages keep screen coordinates and carry the hit code in
      // wParam instead of the key flags.
      msg.lParam = MAKELPARAM(raw.pt.x - origin.x, raw.pt.y - origin.y);
    } else {
      // Comes after the double click step, which works on client numbers: 0x201 + 2 - 0x160 =
      // 0xA3, WM_NCLBUTTONDBLCLK.
      msg.message -= kNcOffset;
      msg.wParam = WPARAM(hit);
      msg.lParam = MAKELPARAM(raw.pt.x, raw.pt.y);
    }
  }
  if (!MouseHookRejects(msg, hit)) Push(msg);
}

void RouteKey(const RawInput& raw) {
  HWND target;
  bool hasFocus;
  {
    auto lock = LockSystem();
    UserState& user = User();
    const Window* focus = Peek(user.focus);
    hasFocus = focus && focus->thread == GetCurrentThreadId();
    // Without a focus window on this thread the active window gets the key, and then always as a
    // system key.
    target = hasFocus ? user.focus : user.active;
    const Window* w = Peek(target);
    if (!w || w->thread != GetCurrentThreadId()) return;
  }
  const bool down = raw.kind == RawInput::KeyDown;
  // DeliverInput samples these after applying the event's own key, so when Alt is released `alt`
  // is already false. The rule below therefore tests the released key itself.
  const bool alt = raw.alt, ctrl = raw.ctrl;
  // Alt (without Ctrl), F10, and every key while no window has the focus make system keys.
  const bool system = !hasFocus || (alt && !ctrl) || raw.vk == VK_F10 || (!down && GenericKey(raw.vk) == VK_MENU);
  const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  // Repeat count 1 in the low word, scan code in bits 16 to 23. With scan code 0x1E and no other
  // flags, a first press gives 0x001E0001 and the release 0xC01E0001.
  LPARAM lParam = 1 | LPARAM(raw.scan & 0xFF) << 16;
  if (raw.extended) lParam |= 1 << 24;
  if (alt) lParam |= 1 << 29;
  // Bit 30 says the key was down before, which holds for auto-repeat and for every release.
  if (raw.repeat || !down) lParam |= 1 << 30;
  if (!down) lParam |= LPARAM(1u << 31);
  const MSG msg{target, message, raw.vk, LPARAM(DWORD(lParam)), raw.time, raw.pt};
  if (HasHooks(WH_KEYBOARD) && CallHooks(WH_KEYBOARD, HC_ACTION, raw.vk, msg.lParam)) {
    // The hook took the message, not the key's movement: a Ctrl released while a drag loop
    // takes the keys must not stay down for GetKeyState afterwards.
    auto lock = LockSystem();
    SetKey(CurrentQueue().keyState, raw.vk & 0xFF, down);
    return;
  }
  Push(msg);
}

}  // namespace

// Call it on the thread whose raw queue held the event and without the lock. At most one message
// is queued for each event, and none if the target has gone or a hook rejects it.
void RouteRawInput(const RawInput& raw) {
  switch (raw.kind) {
    case RawInput::KeyDown:
    case RawInput::KeyUp: RouteKey(raw); break;
    case RawInput::Wheel:
    case RawInput::HWheel: RouteWheel(raw); break;
    default: RouteMouse(raw); break;
  }
}

void NoteInputMessage(ThreadQueue& queue, const MSG& msg) {
  // This is the thread's own view of the keys, which follows its messages; UserState::asyncKeys
  // changes earlier, as soon as DeliverInput gets the event.
  auto& keys = queue.keyState;
  const UINT m = msg.message;
  if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_KEYUP || m == WM_SYSKEYUP) {
    SetKey(keys, UINT(msg.wParam) & 0xFF, m == WM_KEYDOWN || m == WM_SYSKEYDOWN);
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) queue.lastKeyDown = UINT(msg.wParam);
    KeyMessageRetrieved(queue.threadId, msg);
    return;
  }
  // Frame messages are shifted onto the client numbers so that one loop serves both:
  // WM_NCRBUTTONDOWN, 0xA4 + 0x160 = 0x204, is WM_RBUTTONDOWN.
  const UINT client = (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK) ? m + kNcOffset : m;
  for (int b = 0; b < 3; ++b) {
    // A double click message stands in for the second press, so it marks the button down as well.
    if (client == kDownMessage[b] || client == kDownMessage[b] + 2) {
      SetKey(keys, kButtonVk[b], true);
      queue.lastKeyDown = 0;
    }
    if (client == kDownMessage[b] + 1) SetKey(keys, kButtonVk[b], false);
  }
}

LastPress LastPressed() {
  auto lock = LockSystem();
  // The frame flag is split off into its own field, leaving a plain client press message. After a
  // completed double click the window is null.
  return {lastClick.hwnd, lastClick.message & ~kNonClientPress, (lastClick.message & kNonClientPress) != 0,
          lastClick.time, lastClick.pt};
}

// Compares time and place only, so the caller has to match window and button. Unlike DoubleClick
// it leaves the record untouched.
bool MakesDoubleClick(const LastPress& first, DWORD time, POINT pt) {
  auto lock = LockSystem();
  return first.hwnd && NearInTimeAndPlace(first.time, first.pt, time, pt);
}

// The last key pressed according to the calling thread's retrieved messages, or 0 if a mouse
// button has gone down since.
UINT LastKeyDown() {
  auto lock = LockSystem();
  return CurrentQueue().lastKeyDown;
}

}  // namespace detail

void DeliverInput(const display::InputEvent& event) {
  using namespace detail;
  using Kind = display::InputEvent;
  if (event.kind == Kind::Close) {
    PostMessageW(event.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return;
  }
  // Held to the end, so the key state, the cursor position and the queued event change as one
  // step.
  auto lock = LockSystem();
  UserState& user = User();
  RawInput raw{};
  raw.pt = event.pt;
  raw.time = GetTickCount();
  switch (event.kind) {
    case Kind::MouseMove: raw.kind = RawInput::MouseMove; break;
    case Kind::ButtonDown:
    case Kind::ButtonUp:
      // The button tables have three entries; a higher index is dropped before it can reach them.
      if (event.button > 2) return;
      raw.kind = event.kind == Kind::ButtonDown ? RawInput::ButtonDown : RawInput::ButtonUp;
      raw.button = event.button;
      SetKey(user.asyncKeys, kButtonVk[event.button], event.kind == Kind::ButtonDown);
      break;
    case Kind::Wheel:
    case Kind::HWheel:
      raw.kind = event.kind == Kind::Wheel ? RawInput::Wheel : RawInput::HWheel;
      raw.delta = event.delta;
      // Wheel and key events take the last known cursor position, not the event's own point.
      raw.pt = user.cursorPos;
      break;
    case Kind::KeyDown:
    case Kind::KeyUp:
      // Keeps the index within the 256 key entries and rejects 0.
      if (event.vk == 0 || event.vk > 255) return;
      raw.kind = event.kind == Kind::KeyDown ? RawInput::KeyDown : RawInput::KeyUp;
      raw.vk = event.vk;
      raw.scan = event.scan ? event.scan : MapVirtualKeyW(event.vk, MAPVK_VK_TO_VSC);
      raw.extended = event.extended;
      // Has to be read before SetKey below marks the key down, or every press would look like a
      // repeat.
      raw.repeat = user.asyncKeys[event.vk] & 0x80;
      raw.pt = user.cursorPos;
      SetKey(user.asyncKeys, event.vk, event.kind == Kind::KeyDown);
      // Modifiers belong to the event: a burst of input is routed after all of it arrived.
      raw.alt = user.asyncKeys[VK_MENU] & 0x80;
      raw.ctrl = user.asyncKeys[VK_CONTROL] & 0x80;
      break;
    case Kind::Close: break;
  }
  // Depends on the enum listing the move and button kinds first.
  if (raw.kind <= RawInput::ButtonUp) user.cursorPos = event.pt;
  raw.keys = MouseKeys(user.asyncKeys);
  // If no thread wants the event it is dropped here, but the key state and cursor position above
  // have already been updated.
  ThreadQueue* queue = FindQueue(ThreadFor(event));
  if (!queue) return;
  if (event.kind == Kind::KeyDown && !event.text.empty()) NoteTypedText(queue->threadId, raw.vk, raw.time, event.text);
  auto& pending = queue->raw;
  // Only a move directly after another move replaces it, so moves on either side of a button press
  // keep their order.
  if (raw.kind == RawInput::MouseMove && !pending.empty() && pending.back().kind == RawInput::MouseMove)
    pending.back() = raw;
  else
    pending.push_back(raw);
  // Wheel events fall through to QS_MOUSEBUTTON. The bits are set and the event queued before the
  // waiters are woken, so they find both.
  queue->newBits |= raw.kind >= RawInput::KeyDown ? QS_KEY : raw.kind == RawInput::MouseMove ? QS_MOUSEMOVE : QS_MOUSEBUTTON;
  WakeMessageWaiters();
}

}  // namespace win
