/*
 * Keeps the range, position, part geometry and pressed or hot state of a vertical scroll bar, and
 * turns mouse and timer messages into steps. Dispatch is the way in: a press sets a pressed bit
 * and takes one Step, the timers repeat it, and a move with the thumb held goes through
 * PositionFromY. PartRect serves hit testing as well as painting and is worked out afresh on each
 * call. Changes of look go through SetScrollState, which redraws the affected parts, while range
 * and position changes redraw the track.
 */
#include "explorer/OwnerDrawScrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"

namespace vet {

using namespace gui;
using namespace win;

namespace {

// A ratio rounded to the nearest integer, computed in single precision as the scroll bar
// always has.
int RoundRatio(int Numerator, int Denominator) { return int(std::lround(float(Numerator) / float(Denominator))); }

}  // namespace

const TModule VirtualScrollbarsModule{"VirtualScrollbars", nullptr, nullptr};

TCustomOwnerDrawScrollbar::TCustomOwnerDrawScrollbar(TComponent* AOwner)
    : TCustomControl(AOwner), FColors(std::make_unique<TScrollBarColors>(this)) {
  SetBounds(Left(), Top(), GetSystemMetrics(SM_CXVSCROLL), 200);
  SetColor(clScrollBar);
  SetTabStop(false);
}

// SetScrollTarget(nullptr) withdraws the free notification; without it a target that outlives the
// bar would go on holding a pointer to it. The brush and theme are raw handles that no member
// destructor releases.
TCustomOwnerDrawScrollbar::~TCustomOwnerDrawScrollbar() {
  if (FPatternBrush) DeleteObject(FPatternBrush);
  CloseTheme();
  SetScrollTarget(nullptr);
}

void TCustomOwnerDrawScrollbar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!ComponentState().Contains(csLoading)) AWidth = GetSystemMetrics(SM_CXVSCROLL);
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomOwnerDrawScrollbar::SetScrollTarget(TWinControl* Value) {
  if (FScrollTarget == Value) return;
  if (FScrollTarget) FScrollTarget->RemoveFreeNotification(this);
  FScrollTarget = Value;
  if (FScrollTarget) FScrollTarget->FreeNotification(this);
}

void TCustomOwnerDrawScrollbar::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The target is going away, so the pointer is just dropped. After that NotifyScroll returns
  // false and Step moves the bar itself.
  if (Operation == opRemove && AComponent == FScrollTarget) FScrollTarget = nullptr;
}

// --- Range and position ---
// Every range change clamps Position again and redraws the track, so the thumb never
// leaves it and always shows the new page.

void TCustomOwnerDrawScrollbar::SetMin(int Value) {
  if (Value == FMin) return;
  FMin = Value >= FMax ? FMax - 1 : Value;
  RangeChanged();
}

void TCustomOwnerDrawScrollbar::SetMax(int Value) {
  if (Value == FMax) return;
  // A maximum at or below Min is stored as Min + 1: with Min 0, a Value of -5 becomes 1.
  FMax = FMin >= Value ? FMin + 1 : Value;
  RangeChanged();
}

void TCustomOwnerDrawScrollbar::SetPageSize(int Value) {
  if (Value == FPageSize) return;
  FPageSize = std::max(std::min(Value, FMax - FMin), 1);
  RangeChanged();
}

void TCustomOwnerDrawScrollbar::RangeChanged() {
  // Max() falls below FMin when the range shrinks under an unchanged page: page 80 in 0..50 gives
  // -30. std::clamp needs a lower bound no greater than the upper, so the upper one is raised to
  // FMin and Position becomes 0.
  FPosition = std::clamp(FPosition, FMin, std::max(FMin, Max()));
  RepaintTrack();
}

void TCustomOwnerDrawScrollbar::SetPosition(int Value) {
  Value = std::clamp(Value, FMin, std::max(FMin, Max()));
  if (Value == FPosition) return;
  FPosition = Value;
  RepaintTrack();
}

void TCustomOwnerDrawScrollbar::RepaintTrack() {
  if (!HandleAllocated()) return;
  const TRect track = PartRect(spTrack);
  // TRUE asks for an erase, which is what paints the page areas the thumb has left. UpdateWindow
  // then paints at once, so the thumb keeps up with a drag.
  InvalidateRect(WindowHandle(), &track, TRUE);
  UpdateWindow(WindowHandle());
}

void TCustomOwnerDrawScrollbar::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  Invalidate();
}

// --- Geometry ---

TCustomOwnerDrawScrollbar::TPartSizes TCustomOwnerDrawScrollbar::PartSize() {
  const int h = Height(), arrow = GetSystemMetrics(SM_CYVSCROLL);
  TPartSizes s{};
  s.ButtonWidth = GetSystemMetrics(SM_CXVSCROLL);
  const bool roomy = 2 * arrow < h;
  s.ArrowHeight = roomy ? arrow : h / 2;
  s.TrackLength = roomy ? h - 2 * arrow : 0;
  const int range = FMax - FMin;
  // The thumb takes the page's share of the track. With height 200, 17-pixel arrows and a page of
  // 10 in 0..100, the track is 166 and the thumb 16.6, rounded to 17.
  s.ThumbLength = range > 0 ? int(std::lround(float(s.TrackLength) * (float(FPageSize) / float(range)))) : 0;
  s.ThumbLength = std::max(s.ThumbLength, GetSystemMetrics(SM_CYVTHUMB) / 2);
  // The minimum applied above can exceed a very short track. A length of 0 then means there is no
  // thumb.
  if (s.ThumbLength > s.TrackLength) s.ThumbLength = 0;
  return s;
}

TRect TCustomOwnerDrawScrollbar::PartRect(int Part) {
  const TRect client = GetClientRect();
  const TPartSizes s = PartSize();
  TRect track = client;
  track.top += s.ArrowHeight;
  track.bottom -= s.ArrowHeight;
  const auto thumb = [&] {
    TRect r = track;
    // The half is rounded down here as in ThumbCenter and PositionFromY; the three must agree, or
    // the thumb would overrun one end of the track.
    r.top = ThumbCenter() - s.ThumbLength / 2;
    r.bottom = r.top + s.ThumbLength;
    return r;
  };
  switch (Part) {
    case spClient: return {client.left, client.top + s.ButtonWidth, client.right, client.bottom - s.ButtonWidth};
    case spUpArrow: return {client.left, client.top, client.left + s.ButtonWidth, client.top + s.ArrowHeight};
    case spDownArrow: return {client.left, client.bottom - s.ArrowHeight, client.left + s.ButtonWidth, client.bottom};
    case spThumb: return thumb();
    case spTrack: return track;
    case spPageDown: return {track.left, thumb().bottom, track.right, track.bottom};
    case spPageUp: return {track.left, track.top, track.right, thumb().top};
    default: return {};
  }
}

// The positions map onto the track shrunk by half a thumb at each end (the larger half at
// the bottom, so an odd-sized thumb stays inside). Where that leaves
// no room, or the page covers the whole range, the thumb sits in the middle and every
// point means Min.
int TCustomOwnerDrawScrollbar::ThumbCenter() {
  const TPartSizes s = PartSize();
  const TRect track{0, s.ArrowHeight, 0, Height() - s.ArrowHeight};
  // With a track of 17..183 and a 17-pixel thumb, the centre runs from 17 + 8 = 25 to 183 - 9 =
  // 174, where the thumb spans 166..183.
  const int top = track.top + s.ThumbLength / 2, bottom = track.bottom - (s.ThumbLength - s.ThumbLength / 2);
  const int maxPos = Max();
  if (bottom - top <= 0 || maxPos - FMin <= 0) return (track.top + track.bottom) / 2;
  if (FPosition == FMin) return top;
  if (FPosition == maxPos) return bottom;
  // In that example, with Min 0 and a largest position of 90, Position 45 gives 45 * 149 / 90 =
  // 74.5, rounded to 75, so the centre is 100.
  return top + RoundRatio((FPosition - FMin) * (bottom - top), maxPos - FMin);
}

int TCustomOwnerDrawScrollbar::PositionFromY(int Y) {
  const TPartSizes s = PartSize();
  const int top = s.ArrowHeight + s.ThumbLength / 2,
            bottom = Height() - s.ArrowHeight - (s.ThumbLength - s.ThumbLength / 2);
  const int maxPos = Max();
  if (bottom - top <= 0 || maxPos - FMin <= 0) return FMin;
  if (Y < top) return FMin;
  if (Y > bottom) return maxPos;
  return FMin + RoundRatio((Y - top) * (maxPos - FMin), bottom - top);
}

// --- Scrolling ---

bool TCustomOwnerDrawScrollbar::NotifyScroll(int Code, int Pos) {
  if (!FScrollTarget) return false;
  // Receivers of WM_VSCROLL take lParam for the scroll bar's window.
  const LPARAM self = reinterpret_cast<LPARAM>(HandleAllocated() ? WindowHandle() : nullptr);
  const HWND target = FScrollTarget->Handle();
  SendMessageW(target, WM_VSCROLL, MAKEWPARAM(WORD(Code), WORD(Pos)), self);
  if (Code != SB_THUMBTRACK) SendMessageW(target, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), self);
  return true;
}

void TCustomOwnerDrawScrollbar::Step(int Code, int Delta) {
  // With a target, Position is left alone here: the target is expected to set it once it has
  // scrolled. Only a bar without a target applies Delta.
  if (!NotifyScroll(Code, 0)) SetPosition(FPosition + Delta);
}

// The pressed bit is set before the step, so the part is drawn pressed before the scrolling starts
// and the repeat timer knows which step to take again. Pressing the thumb only marks it for the
// moves that follow.
void TCustomOwnerDrawScrollbar::MouseDownHit(TPoint Point) {
  if (RectContainsPoint(PartRect(spUpArrow), Point)) {
    SetScrollState(FState | sbsUpPressed);
    Step(SB_LINEUP, -FSmallChange);
  } else if (RectContainsPoint(PartRect(spDownArrow), Point)) {
    SetScrollState(FState | sbsDownPressed);
    Step(SB_LINEDOWN, FSmallChange);
  } else if (RectContainsPoint(PartRect(spThumb), Point)) {
    SetScrollState(FState | sbsThumbPressed);
  } else if (RectContainsPoint(PartRect(spPageDown), Point)) {
    SetScrollState(FState | sbsPageDownPressed);
    Step(SB_PAGEDOWN, FLargeChange);
  } else if (RectContainsPoint(PartRect(spPageUp), Point)) {
    SetScrollState(FState | sbsPageUpPressed);
    Step(SB_PAGEUP, -FLargeChange);
  }
}

// Each paging step brings the thumb closer to the cursor and shrinks the page area there. Once the
// thumb arrives, the cursor is outside that area, this returns false and the repeat pauses. The
// over bit is written straight to FState because no drawing depends on it.
bool TCustomOwnerDrawScrollbar::MouseOverPressedPage() {
  POINT cursor{};
  GetCursorPos(&cursor);
  const TPoint p = ScreenToClient({cursor.x, cursor.y});
  const int part = FState & sbsPageDownPressed ? spPageDown : spPageUp;
  const bool over = (FState & (sbsPageDownPressed | sbsPageUpPressed)) && RectContainsPoint(PartRect(part), p);
  if (over) FState |= sbsOverPressedPage;
  else FState &= ~sbsOverPressedPage;
  return over;
}

// Force clears the hot bits even while the thumb is pressed; WMTimer passes it once the cursor is
// outside the window. Without it a dragged thumb stays highlighted while the cursor is over the
// page areas.
void TCustomOwnerDrawScrollbar::HotTrack(TPoint Point, bool Force) {
  const auto become = [&](uint16_t hot) {
    // Sets one hot bit and clears the other two: from thumb hot, 0x0008, going to sbsUpHot masks
    // out 0x000C and leaves 0x0010.
    if (!(FState & hot)) SetScrollState(uint16_t((FState | hot) & ~(sbsHotBits & ~hot)));
  };
  if (RectContainsPoint(PartRect(spUpArrow), Point)) return become(sbsUpHot);
  if (RectContainsPoint(PartRect(spDownArrow), Point)) return become(sbsDownHot);
  if (RectContainsPoint(PartRect(spThumb), Point)) return become(sbsThumbHot);
  if (!Force && (!(FState & sbsHotBits) || (FState & sbsThumbPressed))) return;
  SetScrollState(uint16_t(FState & ~sbsHotBits));
}

void TCustomOwnerDrawScrollbar::SetScrollState(uint16_t NewState) {
  if (NewState == FState) return;
  // Only parts whose bits differ are redrawn. FState is assigned before that, because UpdateWindow
  // paints before it returns and the painting reads FState.
  const uint16_t changed = FState ^ NewState;
  FState = NewState;
  if (!HandleAllocated()) return;
  TRect area{};
  bool erase = false;
  const auto add = [&](int Part) { area = RectUnion(area, PartRect(Part)); };
  if (changed & (sbsDownPressed | sbsDownHot)) add(spDownArrow);
  if (changed & (sbsUpPressed | sbsUpHot)) add(spUpArrow);
  if (changed & (sbsThumbHot | sbsThumbPressed)) add(spThumb);
  if (changed & (sbsPageDownPressed | sbsPageUpPressed)) {
    add(spTrack);
    erase = true;  // WM_ERASEBKGND paints the page areas
  }
  if (IsRectEmpty(&area)) return;
  InvalidateRect(WindowHandle(), &area, erase);
  UpdateWindow(WindowHandle());
}

// --- Timers ---

void TCustomOwnerDrawScrollbar::SetHotTimer() {
  if (FHotTimer || !HandleAllocated()) return;
  FHotTimer = SetTimer(WindowHandle(), HotTimerID, HotTimerInterval, nullptr) != 0;
}

// Works in two stages: a press starts a single 500 ms delay, and its expiry calls this again with
// Delay false to start the steady repeat.
void TCustomOwnerDrawScrollbar::SetRepeatTimers(bool Delay) {
  if (!HandleAllocated()) return;
  if (FRepeatTimer) KillTimer(WindowHandle(), RepeatTimerID);
  FRepeatTimer = false;
  if (Delay) FDelayTimer = SetTimer(WindowHandle(), DelayTimerID, RepeatDelay, nullptr) != 0;
  else FRepeatTimer = SetTimer(WindowHandle(), RepeatTimerID, FRepeatInterval, nullptr) != 0;
}

void TCustomOwnerDrawScrollbar::StopRepeatTimers() {
  if (!HandleAllocated()) return;
  if (FRepeatTimer) KillTimer(WindowHandle(), RepeatTimerID);
  if (FDelayTimer) KillTimer(WindowHandle(), DelayTimerID);
  FRepeatTimer = FDelayTimer = false;
}

void TCustomOwnerDrawScrollbar::WMTimer(uintptr_t ID) {
  switch (ID) {
    case HotTimerID: {
      POINT cursor{};
      GetCursorPos(&cursor);
      const TPoint p = ScreenToClient({cursor.x, cursor.y});
      const bool inside = RectContainsPoint(GetClientRect(), p);
      HotTrack(p, !inside);
      if (!inside) {
        KillTimer(WindowHandle(), HotTimerID);
        FHotTimer = false;
      }
      break;
    }
    case DelayTimerID:
      KillTimer(WindowHandle(), DelayTimerID);
      FDelayTimer = false;
      SetRepeatTimers(false);
      break;
    case RepeatTimerID:
      // A held arrow repeats wherever the cursor is, a held page area only while the cursor is
      // over it. A held thumb matches neither case.
      if (FState & sbsUpPressed) Step(SB_LINEUP, -FSmallChange);
      else if (FState & sbsDownPressed) Step(SB_LINEDOWN, FSmallChange);
      else if (MouseOverPressedPage()) {
        if (FState & sbsPageDownPressed) Step(SB_PAGEDOWN, FLargeChange);
        else if (FState & sbsPageUpPressed) Step(SB_PAGEUP, -FLargeChange);
      }
      break;
  }
}

// --- Messages ---

void TCustomOwnerDrawScrollbar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      inherited::Dispatch(Message);
      if (Message.Msg == WM_LBUTTONDOWN) SetScrollState(FState | sbsButtonDown);
      MouseDownHit(Message.Pos());
      SetRepeatTimers(true);
      return;
    case WM_LBUTTONUP:
      inherited::Dispatch(Message);
      StopRepeatTimers();
      // Has to come before the bits are cleared below, since the thumb bit is what tells that a
      // drag is ending.
      if (FState & sbsThumbPressed) NotifyScroll(SB_ENDSCROLL, 0);
      // The mask clears 0x0963: the button-down bit and the five pressed bits. The hot bits,
      // sbsOverPressedPage and sbsThemeOpen stay.
      SetScrollState(FState & 0xF69C);
      return;
    case WM_MOUSEMOVE:
      inherited::Dispatch(Message);
      SetHotTimer();
      HotTrack(Message.Pos(), false);
      if ((FState & sbsThumbPressed) && (FState & sbsButtonDown)) {
        // Centres the thumb on the cursor's y. Unlike Step, a drag moves Position even with a
        // target, then reports the clamped value.
        SetPosition(PositionFromY(Message.YPos()));
        NotifyScroll(SB_THUMBTRACK, FPosition);
      }
      return;
    case WM_TIMER: WMTimer(Message.WParam); return;
    case WM_MOUSEACTIVATE:
      if (ComponentState().Contains(csDesigning)) break;
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_ERASEBKGND:
      PaintBackground(HDC(Message.WParam));
      Message.Result = 1;
      return;
    case WM_PRINTCLIENT: {
      const HDC dc = HDC(Message.WParam);
      PaintBackground(dc);
      for (int part : {spUpArrow, spDownArrow, spThumb}) PaintPart(part, dc);
      return;
    }
    case WM_SYSCOLORCHANGE:
      inherited::Dispatch(Message);
      UpdatePatternBrush();
      return;
    case WM_THEMECHANGED:
      inherited::Dispatch(Message);
      WMThemeChanged();
      return;
  }
  inherited::Dispatch(Message);
}

void TCustomOwnerDrawScrollbar::CreateWnd() {
  inherited::CreateWnd();
  UpdatePatternBrush();
  // Runs the WM_THEMECHANGED branch of Dispatch, which opens the theme data for the new window.
  SendMessageW(WindowHandle(), WM_THEMECHANGED, 0, 0);
}

void TCustomOwnerDrawScrollbar::CloseTheme() {
  if (FTheme) CloseThemeData(FTheme);
  FTheme = nullptr;
  FState &= ~sbsThemeOpen;
}

void TCustomOwnerDrawScrollbar::WMThemeChanged() {
  CloseTheme();
  if (IsThemeActive()) FTheme = OpenThemeData(WindowHandle(), u"scrollbar");
  if (FTheme) FState |= sbsThemeOpen;
}

bool TCustomOwnerDrawScrollbar::Themed() const { return (FState & sbsThemeOpen) && FOptions.Contains(soThemeAware); }

QUORVEX_PUBLISHED_DEF(TOwnerDrawScrollbar,
    QUORVEX_READONLY(Colors), QUORVEX_PROPERTY(Flat).Default(false),
    QUORVEX_PROPERTY(LargeChange).Default(1), QUORVEX_PROPERTY(Max), QUORVEX_PROPERTY(Min).Default(0),
    QUORVEX_EVENT(OnScrollCustomPaint), QUORVEX_PROPERTY(Options), QUORVEX_PROPERTY(PageSize),
    QUORVEX_PROPERTY(Position).Default(0), QUORVEX_PROPERTY(SmallChange).Default(1))

}  // namespace vet
