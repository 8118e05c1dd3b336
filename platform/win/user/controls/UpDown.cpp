// The up-down control: state, stepping, buddy text and the arrow buttons.
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/controls/UpDown.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Timers.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ControlDispatch.h"
#include "platform/win/user/controls/ControlState.h"

namespace win {
namespace updown {
namespace {

using namespace detail;

// The one timer id this control uses; OnTimer ignores other ids.
constexpr uintptr_t kRepeatTimer = 1;
constexpr UINT kFirstDelay = 500, kRepeatDelay = 100;

enum class Arrow { None, First, Second };  // first: the up arrow, or the left one with UDS_HORZ

// State of one control. The range may run backwards, with lower above upper, so code that needs
// the smaller or larger end works it out with min and max. The buddy is a plain window handle,
// checked with IsWindow when it is set.
struct UpDown {
  int lower = 0, upper = 100, pos = 0, base = 10;
  HWND buddy = nullptr;
  Arrow pressed = Arrow::None;
  bool over = false;  // the cursor is on the pressed arrow
  // The first entry's nInc is the step size; the times in nSec are stored but play no part in
  // stepping.
  std::vector<UDACCEL> accel{{0, 1}};
};

bool Horizontal(HWND hwnd) { return ControlStyle(hwnd) & UDS_HORZ; }

// The first arrow takes the odd pixel.
RECT ArrowRect(HWND hwnd, Arrow arrow) {
  RECT r;
  GetClientRect(hwnd, &r);
  if (Horizontal(hwnd)) {
    // A width of 21 gives mid 11: the first arrow covers 0 to 11 and the second 11 to 21, with no
    // gap between them.
    const int mid = (r.right + 1) / 2;
    (arrow == Arrow::First ? r.right : r.left) = mid;
  } else {
    const int mid = (r.bottom + 1) / 2;
    (arrow == Arrow::First ? r.bottom : r.top) = mid;
  }
  return r;
}

Arrow ArrowAt(HWND hwnd, POINT pt) {
  // Tests the same rectangles that Paint draws. With the mouse captured, points outside the
  // control arrive too, and they give None.
  for (Arrow a : {Arrow::First, Arrow::Second}) {
    const RECT r = ArrowRect(hwnd, a);
    if (RectContainsPoint(r, pt)) return a;
  }
  return Arrow::None;
}

// std::clamp needs its bounds in order, hence min and max: with lower 100 and upper 0, position
// 130 becomes 100.
int Clamp(const UpDown& u, int pos) { return std::clamp(pos, std::min(u.lower, u.upper), std::max(u.lower, u.upper)); }

std::u16string Format(HWND hwnd, int value) {
  // Widening to 64 bits first lets INT_MIN be negated without overflow. The sign goes in after the
  // grouping, so no comma can follow it directly: -123456 becomes 123456, then 123,456, then
  // -123,456.
  std::string digits = std::to_string(int64_t(value) < 0 ? -int64_t(value) : int64_t(value));
  if (!(ControlStyle(hwnd) & UDS_NOTHOUSANDS))
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), ",");
  if (value < 0) digits.insert(0, "-");
  return std::u16string(digits.begin(), digits.end());
}

// The buddy's number (thousands separators allowed); false when its text is not one.
bool ReadBuddy(HWND hwnd, const UpDown& u, int* out) {
  // False also means there is no buddy or no UDS_SETBUDDYINT. Callers that must tell this from bad
  // text, such as UDM_GETPOS, test both conditions themselves.
  if (!u.buddy || !(ControlStyle(hwnd) & UDS_SETBUDDYINT)) return false;
  char text[64] = {};
  GetWindowTextA(u.buddy, text, int(sizeof text));
  std::string digits;
  for (const char* c = text; *c; ++c)
    if (*c != ',') digits += *c;
  if (digits.empty()) return false;
  char* end = nullptr;
  // Trailing characters, as in 12x, are caught through *end. A number too long for long long
  // saturates in strtoll and so still fails the range test.
  const long long v = std::strtoll(digits.c_str(), &end, u.base == 16 ? 16 : 10);
  if (*end || v < INT32_MIN || v > INT32_MAX) return false;
  *out = int(v);
  return true;
}

void ShowInBuddy(HWND hwnd, const UpDown& u) {
  if (u.buddy && (ControlStyle(hwnd) & UDS_SETBUDDYINT)) SetWindowTextW(u.buddy, Format(hwnd, u.pos).c_str());
}

// Returns the position before the change, which UDM_SETPOS answers with. Setting the buddy's text
// can run other windows' code, so a caller that goes on using u must check IsWindow first, as Step
// does.
int SetPos(HWND hwnd, UpDown& u, int pos) {
  const int old = u.pos;
  u.pos = Clamp(u, pos);
  ShowInBuddy(hwnd, u);
  return old;
}

// The message has room for the low 16 bits only: position 70000 arrives as 4464. A parent with a
// wider range has to ask with UDM_GETPOS32.
void ScrollParent(HWND hwnd, WORD code, int pos) {
  if (HWND parent = GetParent(hwnd))
    SendMessageW(parent, Horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, WORD(pos)),
                 reinterpret_cast<LPARAM>(hwnd));
}

// One step toward the arrow's end: offered to the parent, then taken and reported. False
// when the control was destroyed meanwhile (by the parent, or by the buddy's owner).
bool Step(HWND hwnd, UpDown& u, Arrow arrow) {
  // A number typed into the buddy since the last step becomes the starting point; other text
  // leaves pos as it was.
  if (int v; ReadBuddy(hwnd, u, &v)) u.pos = Clamp(u, v);
  const bool forward = Horizontal(hwnd) ? arrow == Arrow::Second : arrow == Arrow::First;
  // Up and right move toward upper, whichever end is larger. With lower 100 and upper 0, the up
  // arrow gives sign -1, so 50 becomes 49.
  const int sign = (u.upper >= u.lower) == forward ? 1 : -1;
  NMUPDOWN nm{};
  nm.iPos = u.pos;
  nm.iDelta = sign * int(u.accel.empty() ? 1 : std::max<UINT>(1, u.accel.front().nInc));
  // The parent gets nm by address, so the iDelta read below may be one it has changed. Its handler
  // may also destroy the control, so u is not read again before IsWindow has answered.
  if (SendNotify(hwnd, UDN_DELTAPOS, &nm) || !IsWindow(hwnd)) return IsWindow(hwnd);
  const int lo = std::min(u.lower, u.upper), hi = std::max(u.lower, u.upper);
  // 64 bits, so that a position near INT_MAX plus the delta cannot overflow before it is clamped.
  int64_t next = int64_t(u.pos) + nm.iDelta;
  // Wrapping jumps to the other end and drops the excess: in 0 to 100, position 98 with a delta of
  // 5 gives 103 and then 0, not 2. Without UDS_WRAP the clamp below gives 100.
  if (ControlStyle(hwnd) & UDS_WRAP) {
    if (next > hi) next = lo;
    if (next < lo) next = hi;
  }
  next = std::clamp<int64_t>(next, lo, hi);
  // Nothing moved, as at the end of the range without UDS_WRAP: the parent gets no scroll message,
  // but true lets a held arrow go on repeating.
  if (next == u.pos) return true;
  SetPos(hwnd, u, int(next));
  if (!IsWindow(hwnd)) return false;
  ScrollParent(hwnd, SB_THUMBPOSITION, u.pos);
  return IsWindow(hwnd);
}

void EndPress(HWND hwnd, UpDown& u) {
  if (u.pressed == Arrow::None) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window:
  // OnCaptureChanged then sees no press and does not end it a second time.
  u.pressed = Arrow::None;
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!IsWindow(hwnd)) return;
  InvalidateRect(hwnd, nullptr, FALSE);
  ScrollParent(hwnd, SB_ENDSCROLL, u.pos);
}

// Sits beside the buddy inside its old rectangle, which shrinks by this control's width.
void Align(HWND hwnd, const UpDown& u) {
  const DWORD style = ControlStyle(hwnd);
  if (!u.buddy || !(style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT))) return;
  HWND parent = GetParent(hwnd);
  RECT b, self;
  GetWindowRect(u.buddy, &b);
  GetWindowRect(hwnd, &self);
  // SetWindowPos takes parent coordinates for a child window, so the screen rectangle is
  // converted, as two points.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&b), 2);
  const int width = self.right - self.left;
  const bool right = style & UDS_ALIGNRIGHT;
  // With the buddy at 10 to 110 and a control 16 wide, right alignment leaves the buddy 10 to 94
  // and puts the control at 94 to 110. Left alignment gives the control 10 to 26 and the buddy the
  // rest.
  const int x = right ? b.right - width : b.left;
  SetWindowPos(u.buddy, nullptr, right ? b.left : b.left + width, b.top, std::max(0, int(b.right - b.left) - width),
               b.bottom - b.top, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(hwnd, nullptr, x, b.top, width, b.bottom - b.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT SetBuddy(HWND hwnd, UpDown& u, HWND buddy) {
  HWND old = u.buddy;
  // A handle that is not a window detaches the buddy.
  u.buddy = IsWindow(buddy) ? buddy : nullptr;
  Align(hwnd, u);
  // Align moves and resizes two windows, and their handlers may destroy this control.
  if (IsWindow(hwnd)) ShowInBuddy(hwnd, u);
  return reinterpret_cast<LRESULT>(old);
}

void Paint(HWND hwnd, HDC dc) {
  const UpDown& u = *ControlState<UpDown>(hwnd);
  const bool horz = Horizontal(hwnd);
  const UINT inactive = IsWindowEnabled(hwnd) ? 0 : DFCS_INACTIVE;
  for (Arrow a : {Arrow::First, Arrow::Second}) {
    RECT r = ArrowRect(hwnd, a);
    const UINT kind = a == Arrow::First ? (horz ? DFCS_SCROLLLEFT : DFCS_SCROLLUP)
                                        : (horz ? DFCS_SCROLLRIGHT : DFCS_SCROLLDOWN);
    // Drawn pushed only while the cursor is on the held arrow; dragging off it pops it up although
    // the press goes on.
    DrawFrameControl(dc, &r, DFC_SCROLL, kind | inactive | (u.pressed == a && u.over ? DFCS_PUSHED : 0));
  }
}

LRESULT OnButtonDown(HWND hwnd, UpDown& u, WPARAM, LPARAM lParam) {
  const Arrow a = ArrowAt(hwnd, ClientPoint(lParam));
  if (a == Arrow::None || !IsWindowEnabled(hwnd)) return 0;
  u.pressed = a;
  u.over = true;
  // Capture keeps mouse messages coming after the cursor leaves the control, so the release of the
  // button is seen. The window that loses the capture is told, and its code may destroy this one,
  // hence the check that follows.
  SetCapture(hwnd);
  if (!IsWindow(hwnd)) return 0;
  InvalidateRect(hwnd, nullptr, FALSE);
  // The first step is taken at once. A false answer means the control is gone, so no timer is set
  // for it.
  if (Step(hwnd, u, a)) SetTimer(hwnd, kRepeatTimer, kFirstDelay, nullptr);
  return 0;
}

LRESULT OnMouseMove(HWND hwnd, UpDown& u, WPARAM, LPARAM lParam) {
  if (u.pressed == Arrow::None) return 0;
  const bool over = ArrowAt(hwnd, ClientPoint(lParam)) == u.pressed;
  if (over != u.over) InvalidateRect(hwnd, nullptr, FALSE);
  u.over = over;
  return 0;
}

LRESULT OnButtonUp(HWND hwnd, UpDown& u, WPARAM, LPARAM) {
  EndPress(hwnd, u);
  return 0;
}

LRESULT OnTimer(HWND hwnd, UpDown& u, WPARAM id, LPARAM) {
  if (id != kRepeatTimer) return 0;
  // A press can end inside Step, for instance when the parent runs its own message loop, and the
  // SetTimer after that Step arms the timer again. The next tick ends it here.
  if (u.pressed == Arrow::None) return KillTimer(hwnd, kRepeatTimer), 0;
  if (u.over && !Step(hwnd, u, u.pressed)) return 0;
  // Setting the same id replaces the timer, which turns the first 500 ms wait into 100 ms ones.
  // The timer also runs on while the cursor is off the arrow, so stepping resumes when it returns.
  SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
  return 0;
}

LRESULT OnCaptureChanged(HWND hwnd, UpDown& u, WPARAM, LPARAM) {
  // Capture taken by another window ends the press, as no button-up would arrive here any more.
  if (u.pressed != Arrow::None && GetCapture() != hwnd) EndPress(hwnd, u);
  return 0;
}

LRESULT OnKeyDown(HWND hwnd, UpDown& u, WPARAM vk, LPARAM) {
  if (!(ControlStyle(hwnd) & UDS_ARROWKEYS)) return 0;
  const bool horz = Horizontal(hwnd);
  if (vk == (horz ? VK_RIGHT : VK_UP)) Step(hwnd, u, horz ? Arrow::Second : Arrow::First);
  if (vk == (horz ? VK_LEFT : VK_DOWN)) Step(hwnd, u, horz ? Arrow::First : Arrow::Second);
  return 0;
}

LRESULT OnCreate(HWND hwnd, UpDown& u, WPARAM, LPARAM) {
  // The automatic buddy is the sibling just before this window in z-order; if there is none, the
  // control stays without a buddy.
  if (ControlStyle(hwnd) & UDS_AUTOBUDDY) SetBuddy(hwnd, u, GetWindow(hwnd, GW_HWNDPREV));
  return 0;
}

// A double click counts as another press, so fast clicking still takes one step per click.
constexpr MessageHandler<UpDown> kInput[] = {
    {WM_CREATE, OnCreate},
    {WM_LBUTTONDOWN, OnButtonDown},
    {WM_LBUTTONDBLCLK, OnButtonDown},
    {WM_MOUSEMOVE, OnMouseMove},
    {WM_LBUTTONUP, OnButtonUp},
    {WM_TIMER, OnTimer},
    {WM_CAPTURECHANGED, OnCaptureChanged},
    {WM_KEYDOWN, OnKeyDown},
    {WM_ENABLE, [](HWND hwnd, UpDown&, WPARAM, LPARAM) -> LRESULT { return InvalidateRect(hwnd, nullptr, FALSE), 0; }},
};

// The 16-bit messages pack the range as (upper, lower) and answer the position with a
// non-zero high word when the buddy's text is not a number.
constexpr MessageHandler<UpDown> kValues[] = {
    {UDM_SETRANGE,
     [](HWND hwnd, UpDown& u, WPARAM, LPARAM l) -> LRESULT {
       // The casts keep the sign: a word of 0xFFF6 is -10, not 65526.
       u.upper = int16_t(LOWORD(uintptr_t(l)));
       u.lower = int16_t(HIWORD(uintptr_t(l)));
       // Setting the same position again clamps it to the new range: 80 becomes 50 once the range
       // is 0 to 50, and the buddy shows it.
       SetPos(hwnd, u, u.pos);
       return 0;
     }},
    {UDM_GETRANGE, [](HWND, UpDown& u, WPARAM, LPARAM) -> LRESULT { return MAKELONG(WORD(u.upper), WORD(u.lower)); }},
    {UDM_SETRANGE32,
     [](HWND hwnd, UpDown& u, WPARAM w, LPARAM l) -> LRESULT {
       u.lower = int(w);
       u.upper = int(l);
       SetPos(hwnd, u, u.pos);
       return 0;
     }},
    {UDM_GETRANGE32,
     [](HWND, UpDown& u, WPARAM w, LPARAM l) -> LRESULT {
       if (auto* lo = reinterpret_cast<int*>(w)) *lo = u.lower;
       if (auto* hi = reinterpret_cast<int*>(l)) *hi = u.upper;
       return 0;
     }},
    {UDM_SETPOS, [](HWND hwnd, UpDown& u, WPARAM, LPARAM l) -> LRESULT { return SetPos(hwnd, u, int16_t(LOWORD(uintptr_t(l)))); }},
    {UDM_SETPOS32, [](HWND hwnd, UpDown& u, WPARAM, LPARAM l) -> LRESULT { return SetPos(hwnd, u, int(l)); }},
    {UDM_GETPOS,
     [](HWND hwnd, UpDown& u, WPARAM, LPARAM) -> LRESULT {
       int v = u.pos;
       // Having no buddy to read is not an error: v then stays at the stored position. With bad
       // text the last good position is answered, together with the flag.
       const bool bad = u.buddy && (ControlStyle(hwnd) & UDS_SETBUDDYINT) && !ReadBuddy(hwnd, u, &v);
       if (!bad) u.pos = Clamp(u, v);
       return MAKELONG(WORD(u.pos), bad ? 1 : 0);
     }},
    {UDM_GETPOS32,
     [](HWND hwnd, UpDown& u, WPARAM, LPARAM l) -> LRESULT {
       int v = u.pos;
       const bool bad = u.buddy && (ControlStyle(hwnd) & UDS_SETBUDDYINT) && !ReadBuddy(hwnd, u, &v);
       if (!bad) u.pos = Clamp(u, v);
       if (auto* error = reinterpret_cast<BOOL*>(l)) *error = bad;
       return u.pos;
     }},
    {UDM_SETBUDDY, [](HWND hwnd, UpDown& u, WPARAM w, LPARAM) -> LRESULT { return SetBuddy(hwnd, u, reinterpret_cast<HWND>(w)); }},
    {UDM_GETBUDDY, [](HWND, UpDown& u, WPARAM, LPARAM) -> LRESULT { return reinterpret_cast<LRESULT>(u.buddy); }},
    {UDM_SETBASE,
     [](HWND hwnd, UpDown& u, WPARAM w, LPARAM) -> LRESULT {
       if (w != 10 && w != 16) return 0;
       const int old = u.base;
       u.base = int(w);
       ShowInBuddy(hwnd, u);
       return old;
     }},
    {UDM_GETBASE, [](HWND, UpDown& u, WPARAM, LPARAM) -> LRESULT { return u.base; }},
    {UDM_SETACCEL,
     [](HWND, UpDown& u, WPARAM w, LPARAM l) -> LRESULT {
       const auto* table = reinterpret_cast<const UDACCEL*>(l);
       // A refused table leaves the current one in place.
       if (!table || w == 0 || w > 64) return FALSE;
       u.accel.assign(table, table + w);
       return TRUE;
     }},
    {UDM_GETACCEL,
     [](HWND, UpDown& u, WPARAM w, LPARAM l) -> LRESULT {
       // Copies no more entries than the caller has room for but answers the full count, so a null
       // pointer can be passed to learn the size.
       if (auto* out = reinterpret_cast<UDACCEL*>(l)) std::copy_n(u.accel.begin(), std::min<size_t>(w, u.accel.size()), out);
       return LRESULT(u.accel.size());
     }},
};

}  // namespace
}  // namespace updown

// The control's state is looked up before anything else, and a message without state gets default
// handling. Painting comes next, then the two handler tables, and what they do not take goes to
// DefWindowProcW.
LRESULT UpDownWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace updown;
  TrackControlState<UpDown>(hwnd, message);
  auto* u = ControlState<UpDown>(hwnd);
  if (!u) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_PAINT || message == WM_PRINTCLIENT)
    return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
  // The two arrows fill the client area, so erasing it first would add nothing but flicker.
  if (message == WM_ERASEBKGND) return 1;
  LRESULT result;
  if (DispatchMessageTables<UpDown>({kInput, kValues}, hwnd, *u, message, wParam, lParam, &result)) return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
