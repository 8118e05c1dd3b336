// The track bar: range, ticks, geometry and input.
#include <algorithm>
#include <utility>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Timers.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ControlDispatch.h"
#include "platform/win/user/controls/ControlState.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/controls/TrackBarState.h"

namespace win {
namespace detail {

// These distances are in pixels and run across the track, not along it.
constexpr int kEdge = 4;       // between the window's edge and the thumb (or the ticks)
constexpr int kTickArea = 6;   // a row of ticks with its gap
constexpr uintptr_t kPageTimer = 1;
// Milliseconds: the first wait after the press is longer, so that a short click moves one page
// only.
constexpr UINT kPageFirst = 300, kPageRepeat = 100;

// The window must already have its record, as the pointer is dereferenced unchecked;
// TrackBarWndProc tests for it before dispatching.
TrackBar& Track(HWND hwnd) { return *ControlState<TrackBar>(hwnd); }
DWORD TrackStyle(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

namespace {
// Wider than an int for the whole int range.
int64_t Span(const TrackBar& tb) { return std::max<int64_t>(0, int64_t(tb.max) - tb.min); }
}  // namespace

// Works out the layout in "along" and "across" coordinates, so that one calculation serves both
// directions; Oriented turns them into x and y. It is computed anew on each call, so a changed
// size, style or thumb length needs no update elsewhere.
TrackGeometry Geometry(HWND hwnd, const TrackBar& tb) {
  RECT client;
  GetClientRect(hwnd, &client);
  const DWORD style = TrackStyle(hwnd);
  TrackGeometry g{};
  g.vertical = style & TBS_VERT;
  const int length = g.vertical ? client.bottom : client.right;
  const int breadth = g.vertical ? client.right : client.bottom;
  const int thumb = tb.thumbLength;
  g.thumbWidth = thumb / 2;
  // Half the thumb and 3 pixels more, so that the thumb stays inside the window at both ends. A
  // thumb length of 20 gives a width of 10 and a margin of 8; a window 200 long then has its
  // channel from 8 to 192.
  const int margin = g.thumbWidth / 2 + 3;
  g.channel0 = margin;
  // In a window too short for both margins the channel becomes empty instead of reversed; PixelOf
  // and ValueAt both allow for that.
  g.channel1 = std::max(margin, length - margin);
  if (style & TBS_BOTH) g.thumbTop = (breadth - thumb) / 2;
  else if ((style & TBS_TOP) && !(style & TBS_NOTICKS)) g.thumbTop = kEdge + kTickArea;
  else g.thumbTop = kEdge;
  g.thumbBottom = g.thumbTop + thumb;
  g.channelTop = g.thumbTop + thumb / 2 - 2;
  g.channelBottom = g.channelTop + 4;
  return g;
}

// Maps a value to its pixel along the channel, rounding down; values outside the range land on the
// nearer end. The last pixel is channel1 - 1: with a channel from 8 to 192 and a range of 0 to 10,
// the value 5 gives 8 + 5 * 183 / 10 = 99 and 10 gives 191. An empty or reversed range has span 0
// and must return before the division.
int PixelOf(const TrackGeometry& g, const TrackBar& tb, int value) {
  const int64_t span = Span(tb);
  if (span == 0) return g.channel0;
  const int64_t offset = std::clamp<int64_t>(int64_t(value) - tb.min, 0, span);
  return g.channel0 + int(offset * std::max(0, g.channel1 - g.channel0 - 1) / span);
}

// The reverse of PixelOf, rounded to the nearest value by adding half the divisor. With the
// channel from 8 to 192 and a range of 0 to 10, pixel 99 gives (91 * 10 + 91) / 183 = 5. Points
// beyond the channel give the end values, so a drag may leave the window.
int ValueAt(const TrackGeometry& g, const TrackBar& tb, int along) {
  const int pixels = g.channel1 - g.channel0 - 1;
  if (pixels <= 0) return tb.min;
  const int64_t a = std::clamp(along - g.channel0, 0, pixels);
  return int(tb.min + (a * Span(tb) + pixels / 2) / pixels);
}

RECT Oriented(const TrackGeometry& g, int along0, int across0, int along1, int across1) {
  return g.vertical ? RECT{across0, along0, across1, along1} : RECT{along0, across0, along1, across1};
}

RECT ThumbRect(const TrackGeometry& g, const TrackBar& tb) {
  const int left = PixelOf(g, tb, tb.pos) - g.thumbWidth / 2;
  return Oriented(g, left, g.thumbTop, left + g.thumbWidth, g.thumbBottom);
}

// Counts the ticks strictly between the ends. A range of 0 to 10 with frequency 3 has 9 / 3 = 3
// automatic ticks (3, 6, 9); with frequency 5 it has 9 / 5 = 1, because the one at 10 is the end
// itself. A set tick on the same value as an automatic one counts separately.
int64_t InnerTickCount(HWND hwnd, const TrackBar& tb) {
  const int64_t span = Span(tb);
  const int64_t automatic = (TrackStyle(hwnd) & TBS_AUTOTICKS) && tb.freq > 0 && span > 1 ? (span - 1) / tb.freq : 0;
  return automatic + int64_t(tb.ticks.size());
}

// The set ticks and the automatic ones merged in order; the automatic ones are counted,
// never listed, so a huge range with a small frequency costs nothing.
int64_t InnerTick(HWND hwnd, const TrackBar& tb, int64_t index) {
  if (index < 0 || index >= InnerTickCount(hwnd, tb)) return -1;
  const bool automatic = (TrackStyle(hwnd) & TBS_AUTOTICKS) && tb.freq > 0;
  const auto autoBelow = [&](int64_t value) {  // automatic ticks with a value below `value`
    return automatic ? std::max<int64_t>(0, (value - tb.min - 1) / tb.freq) : 0;
  };
  // Each set tick's merged index is the number of set ticks before it plus the automatic ones
  // below it. For a range of 0 to 10, frequency 3 and a set tick at 5, that index is 0 + 4 / 3 =
  // 1, so indexes 0 to 3 give 3, 5, 6 and 9. This needs tb.ticks to be sorted.
  for (size_t j = 0; j < tb.ticks.size(); ++j) {
    const int64_t at = int64_t(j) + autoBelow(tb.ticks[j]);
    if (index < at) return tb.min + (index - int64_t(j) + 1) * tb.freq;
    if (index == at) return tb.ticks[j];
  }
  // Past the last set tick only automatic ones remain; the set ticks are taken off the index to
  // number them.
  return tb.min + (index - int64_t(tb.ticks.size()) + 1) * tb.freq;
}

namespace {

// Reports to the parent as a scroll bar would, with the track bar's handle in lParam. The position
// travels only with the two thumb codes and is cut to 16 bits: 70000 arrives as 4464, so a parent
// with a larger range has to ask with TBM_GETPOS.
void Notify(HWND hwnd, WORD code, int pos = 0) {
  const bool withPos = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
  if (HWND parent = GetParent(hwnd))
    SendMessageW(parent, (TrackStyle(hwnd) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(code, withPos ? WORD(pos) : 0), reinterpret_cast<LPARAM>(hwnd));
}

// The upper bound is never below min, as std::clamp requires; a reversed range therefore gives
// min. The 64-bit argument lets callers add a step near the int limits without overflow.
int Clamp(const TrackBar& tb, int64_t pos) { return int(std::clamp<int64_t>(pos, tb.min, std::max(tb.min, tb.max))); }

// Changes the position without telling the parent, so the messages that set it send no
// notification; user input calls Notify itself afterwards.
void MoveTo(HWND hwnd, TrackBar& tb, int64_t pos, bool redraw = true) {
  const int next = Clamp(tb, pos);
  if (next == tb.pos) return;
  tb.pos = next;
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// A user's step: moved, then reported.
void UserStep(HWND hwnd, TrackBar& tb, WORD code) {
  switch (code) {
    case TB_LINEUP: MoveTo(hwnd, tb, int64_t(tb.pos) - tb.line); break;
    case TB_LINEDOWN: MoveTo(hwnd, tb, int64_t(tb.pos) + tb.line); break;
    case TB_PAGEUP: MoveTo(hwnd, tb, int64_t(tb.pos) - tb.page); break;
    case TB_PAGEDOWN: MoveTo(hwnd, tb, int64_t(tb.pos) + tb.page); break;
    case TB_TOP: MoveTo(hwnd, tb, tb.min); break;
    case TB_BOTTOM: MoveTo(hwnd, tb, tb.max); break;
  }
  // Sent last and even if the position was already at its end. The parent can read the new
  // position while it answers, and tb is not touched after the call.
  Notify(hwnd, code);
}

int AlongOf(const TrackGeometry& g, POINT pt) { return g.vertical ? pt.y : pt.x; }

// One page toward the held point, unless the thumb has reached it.
void PageTowardTarget(HWND hwnd, TrackBar& tb) {
  const TrackGeometry g = Geometry(hwnd, tb);
  const int at = PixelOf(g, tb, tb.pos);
  // These limits match ThumbRect's left and right sides, so paging stops once the held point lies
  // within the thumb.
  if (tb.pageTarget < at - g.thumbWidth / 2) UserStep(hwnd, tb, TB_PAGEUP);
  else if (tb.pageTarget >= at + g.thumbWidth - g.thumbWidth / 2) UserStep(hwnd, tb, TB_PAGEDOWN);
}

LRESULT OnButtonDown(HWND hwnd, TrackBar& tb, WPARAM, LPARAM lParam) {
  SetFocus(hwnd);
  if (!IsWindow(hwnd)) return 0;  // destroyed by whoever heard of the focus
  const TrackGeometry g = Geometry(hwnd, tb);
  const POINT pt = ClientPoint(lParam);
  SetCapture(hwnd);
  // SetCapture notifies the window that had the capture, whose answer may destroy this one; the
  // record must not be touched then.
  if (!IsWindow(hwnd)) return 0;
  if (RectContainsPoint(ThumbRect(g, tb), pt) && !(TrackStyle(hwnd) & TBS_NOTHUMB)) {
    tb.drag = TrackBar::Drag::Thumb;
    // Keeps the distance between the mouse and the thumb's centre, so that the thumb does not jump
    // when it is grabbed off centre. Pressing at 102 with the centre at 99 stores 3, which
    // OnMouseMove subtracts again.
    tb.grab = AlongOf(g, pt) - PixelOf(g, tb, tb.pos);
    return 0;
  }
  tb.drag = TrackBar::Drag::Page;
  tb.pageTarget = AlongOf(g, pt);
  PageTowardTarget(hwnd, tb);
  SetTimer(hwnd, kPageTimer, kPageFirst, nullptr);
  return 0;
}

LRESULT OnMouseMove(HWND hwnd, TrackBar& tb, WPARAM, LPARAM lParam) {
  if (tb.drag != TrackBar::Drag::Thumb) {
    // A held page press follows the mouse, but the move itself only sets the target; the timer
    // does the paging.
    if (tb.drag == TrackBar::Drag::Page) tb.pageTarget = AlongOf(Geometry(hwnd, tb), ClientPoint(lParam));
    return 0;
  }
  const TrackGeometry g = Geometry(hwnd, tb);
  const int value = ValueAt(g, tb, AlongOf(g, ClientPoint(lParam)) - tb.grab);
  // Several pixels may stand for one value; the parent hears only of real changes.
  if (value == tb.pos) return 0;
  MoveTo(hwnd, tb, value);
  Notify(hwnd, TB_THUMBTRACK, tb.pos);
  return 0;
}

// Ends a drag or a held page press, whether the button went up or the capture was lost. The drag
// is cleared before the capture is released, because the release sends WM_CAPTURECHANGED, which
// comes back here; the inner call then finds nothing to end and the parent is notified once.
void EndDrag(HWND hwnd, TrackBar& tb) {
  const auto drag = tb.drag;
  if (drag == TrackBar::Drag::None) return;
  tb.drag = TrackBar::Drag::None;
  KillTimer(hwnd, kPageTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!IsWindow(hwnd)) return;  // destroyed by whoever heard of the capture's end
  if (drag == TrackBar::Drag::Thumb) Notify(hwnd, TB_THUMBPOSITION, tb.pos);
  Notify(hwnd, TB_ENDTRACK);
}

LRESULT OnButtonUp(HWND hwnd, TrackBar& tb, WPARAM, LPARAM) {
  EndDrag(hwnd, tb);
  return 0;
}

LRESULT OnCaptureChanged(HWND hwnd, TrackBar& tb, WPARAM, LPARAM) {
  // A change that leaves the capture with this window does not end the drag.
  if (GetCapture() != hwnd) EndDrag(hwnd, tb);
  return 0;
}

LRESULT OnTimer(HWND hwnd, TrackBar& tb, WPARAM id, LPARAM) {
  if (id != kPageTimer) return 0;
  // The parent's answer to a page step may end the press before the caller sets the timer again;
  // such a leftover timer is stopped here.
  if (tb.drag != TrackBar::Drag::Page) return KillTimer(hwnd, kPageTimer), 0;
  PageTowardTarget(hwnd, tb);
  // Setting the same timer id again replaces the first, longer wait with the repeat interval.
  SetTimer(hwnd, kPageTimer, kPageRepeat, nullptr);
  return 0;
}

// Left and up lower the value, right and down raise it, whichever way the track bar lies. Other
// keys return false and leave *code unset.
bool KeyCode(WPARAM vk, WORD* code) {
  switch (vk) {
    case VK_LEFT:
    case VK_UP: *code = TB_LINEUP; return true;
    case VK_RIGHT:
    case VK_DOWN: *code = TB_LINEDOWN; return true;
    case VK_PRIOR: *code = TB_PAGEUP; return true;
    case VK_NEXT: *code = TB_PAGEDOWN; return true;
    case VK_HOME: *code = TB_TOP; return true;
    case VK_END: *code = TB_BOTTOM; return true;
  }
  return false;
}

LRESULT OnKeyDown(HWND hwnd, TrackBar& tb, WPARAM vk, LPARAM) {
  if (WORD code; KeyCode(vk, &code)) UserStep(hwnd, tb, code);
  return 0;
}

// Only the keys that move the thumb end a track; their code serves here as a test and is not sent.
LRESULT OnKeyUp(HWND hwnd, TrackBar&, WPARAM vk, LPARAM) {
  if (WORD code; KeyCode(vk, &code)) Notify(hwnd, TB_ENDTRACK);
  return 0;
}

LRESULT Repaint(HWND hwnd, TrackBar&, WPARAM, LPARAM) {
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// Drops the set ticks that no longer lie strictly inside the new range, then moves the position
// into it: 80 becomes 50 when the range shrinks to 0 to 50. MoveTo is told not to redraw, so that
// the caller's flag alone decides.
void SetRange(HWND hwnd, TrackBar& tb, int min, int max, bool redraw) {
  tb.min = min;
  tb.max = max;
  std::erase_if(tb.ticks, [&](int t) { return t <= min || t >= max; });
  MoveTo(hwnd, tb, tb.pos, false);
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// A double click replaces the second press of a quick pair, so it is handled as a press too.
// DLGC_WANTARROWS keeps a dialog from using the arrow keys to move the focus.
constexpr MessageHandler<TrackBar> kTrackBarInput[] = {
    {WM_LBUTTONDOWN, OnButtonDown},
    {WM_LBUTTONDBLCLK, OnButtonDown},
    {WM_MOUSEMOVE, OnMouseMove},
    {WM_LBUTTONUP, OnButtonUp},
    {WM_CAPTURECHANGED, OnCaptureChanged},
    {WM_TIMER, OnTimer},
    {WM_KEYDOWN, OnKeyDown},
    {WM_KEYUP, OnKeyUp},
    {WM_GETDLGCODE, [](HWND, TrackBar&, WPARAM, LPARAM) -> LRESULT { return DLGC_WANTARROWS; }},
    {WM_SETFOCUS, Repaint},
    {WM_KILLFOCUS, Repaint},
    {WM_ENABLE, Repaint},
    {WM_SIZE, Repaint},
};

constexpr MessageHandler<TrackBar> kTrackBarRange[] = {
    {TBM_GETPOS, [](HWND, TrackBar& tb, WPARAM, LPARAM) -> LRESULT { return tb.pos; }},
    {TBM_SETPOS, [](HWND hwnd, TrackBar& tb, WPARAM w, LPARAM l) -> LRESULT { return MoveTo(hwnd, tb, int(l), w != 0), 0; }},
    {TBM_GETRANGEMIN, [](HWND, TrackBar& tb, WPARAM, LPARAM) -> LRESULT { return tb.min; }},
    {TBM_GETRANGEMAX, [](HWND, TrackBar& tb, WPARAM, LPARAM) -> LRESULT { return tb.max; }},
    {TBM_SETRANGE,
     [](HWND hwnd, TrackBar& tb, WPARAM w, LPARAM l) -> LRESULT {
       // Both ends are packed as signed 16-bit words, the minimum in the low one: 0xFFFB means -5.
       // Wider ranges need TBM_SETRANGEMIN and TBM_SETRANGEMAX, which take a whole int.
       SetRange(hwnd, tb, int16_t(LOWORD(uintptr_t(l))), int16_t(HIWORD(uintptr_t(l))), w != 0);
       return 0;
     }},
    {TBM_SETRANGEMIN, [](HWND hwnd, TrackBar& tb, WPARAM w, LPARAM l) -> LRESULT { return SetRange(hwnd, tb, int(l), tb.max, w != 0), 0; }},
    {TBM_SETRANGEMAX, [](HWND hwnd, TrackBar& tb, WPARAM w, LPARAM l) -> LRESULT { return SetRange(hwnd, tb, tb.min, int(l), w != 0), 0; }},
    {TBM_SETPAGESIZE, [](HWND, TrackBar& tb, WPARAM, LPARAM l) -> LRESULT { return std::exchange(tb.page, int(l)); }},
    {TBM_GETPAGESIZE, [](HWND, TrackBar& tb, WPARAM, LPARAM) -> LRESULT { return tb.page; }},
    {TBM_SETLINESIZE, [](HWND, TrackBar& tb, WPARAM, LPARAM l) -> LRESULT { return std::exchange(tb.line, int(l)); }},
    {TBM_GETLINESIZE, [](HWND, TrackBar& tb, WPARAM, LPARAM) -> LRESULT { return tb.line; }},
};

constexpr MessageHandler<TrackBar> kTrackBarTicks[] = {
    {TBM_SETTICFREQ,
     [](HWND hwnd, TrackBar& tb, WPARAM w, LPARAM) -> LRESULT {
       tb.freq = int(w);
       return Repaint(hwnd, tb, 0, 0);
     }},
    {TBM_SETTIC,
     [](HWND hwnd, TrackBar& tb, WPARAM, LPARAM l) -> LRESULT {
       const int value = int(l);
       // The ends are refused because TBM_GETNUMTICS counts them on its own.
       if (value <= tb.min || value >= tb.max) return FALSE;
       // Inserting at the upper bound keeps the list sorted for InnerTick; a repeated value is
       // stored again.
       tb.ticks.insert(std::upper_bound(tb.ticks.begin(), tb.ticks.end(), value), value);
       Repaint(hwnd, tb, 0, 0);
       return TRUE;
     }},
    {TBM_CLEARTICS,
     [](HWND hwnd, TrackBar& tb, WPARAM w, LPARAM) -> LRESULT {
       // Only the set ticks go; automatic ones follow from the style and the frequency.
       tb.ticks.clear();
       return w ? Repaint(hwnd, tb, 0, 0) : 0;
     }},
    {TBM_GETNUMTICS,
     [](HWND hwnd, TrackBar& tb, WPARAM, LPARAM) -> LRESULT {
       if (TrackStyle(hwnd) & TBS_NOTICKS) return 0;
       // The 2 stands for the ticks at both ends. The whole int range with frequency 1 would
       // exceed an int, hence the limit.
       return LRESULT(std::min<int64_t>(INT32_MAX, 2 + InnerTickCount(hwnd, tb)));
     }},
    {TBM_GETTIC, [](HWND hwnd, TrackBar& tb, WPARAM w, LPARAM) -> LRESULT { return LRESULT(InnerTick(hwnd, tb, int64_t(intptr_t(w)))); }},
    {TBM_GETTICPOS,
     [](HWND hwnd, TrackBar& tb, WPARAM w, LPARAM) -> LRESULT {
       const auto index = int64_t(intptr_t(w));
       // Checked before the conversion, since InnerTick's -1 would otherwise be taken for a value
       // and turned into a pixel.
       if (index < 0 || index >= InnerTickCount(hwnd, tb)) return -1;
       return PixelOf(Geometry(hwnd, tb), tb, int(InnerTick(hwnd, tb, index)));
     }},
};

constexpr MessageHandler<TrackBar> kTrackBarGeometry[] = {
    {TBM_GETTHUMBRECT,
     [](HWND hwnd, TrackBar& tb, WPARAM, LPARAM l) -> LRESULT {
       if (auto* out = reinterpret_cast<RECT*>(l)) *out = ThumbRect(Geometry(hwnd, tb), tb);
       return 0;
     }},
    {TBM_GETCHANNELRECT,
     [](HWND hwnd, TrackBar& tb, WPARAM, LPARAM l) -> LRESULT {
       const TrackGeometry g = Geometry(hwnd, tb);
       // Not passed through Oriented: a vertical track bar also gets its channel with the length
       // in left and right, unlike the thumb's rectangle.
       if (auto* out = reinterpret_cast<RECT*>(l)) *out = {g.channel0, g.channelTop, g.channel1, g.channelBottom};
       return 0;
     }},
    {TBM_SETTHUMBLENGTH,
     [](HWND hwnd, TrackBar& tb, WPARAM w, LPARAM) -> LRESULT {
       // Clamped while still unsigned, so a negative length passed by the program ends up as 1000.
       // The lower limit of 4 keeps the thumb at least 2 pixels wide.
       if (TrackStyle(hwnd) & TBS_FIXEDLENGTH) tb.thumbLength = int(std::clamp<WPARAM>(w, 4, 1000));
       return Repaint(hwnd, tb, 0, 0);
     }},
    {TBM_GETTHUMBLENGTH, [](HWND, TrackBar& tb, WPARAM, LPARAM) -> LRESULT { return tb.thumbLength; }},
};

}  // namespace
}  // namespace detail

// Font messages are answered before the record is looked up, so they do not depend on it. Without
// a record everything else gets the default handling; the handlers in the tables can therefore
// take theirs by reference.
LRESULT TrackBarWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace detail;
  TrackControlState<TrackBar>(hwnd, message);
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, &result)) return result;
  auto* tb = ControlState<TrackBar>(hwnd);
  if (!tb) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_PAINT || message == WM_PRINTCLIENT)
    return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { PaintTrackBar(hwnd, dc); });
  // Reports the background as erased without drawing it, which leaves it to the painting.
  if (message == WM_ERASEBKGND) return 1;
  if (DispatchMessageTables<TrackBar>({kTrackBarInput, kTrackBarRange, kTrackBarTicks, kTrackBarGeometry}, hwnd, *tb,
                                      message, wParam, lParam, &result))
    return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
