/*
 * Runs the mouse side of skinned scroll bars: hover, held arrows and track, and thumb drags. A
 * press is hit-tested in StartBarTracking, which sends the first step and starts a timer, or
 * records the drag geometry, and then captures the mouse. Moves and timer ticks continue the press
 * through TrackPressAt or DragThumb, and FinishPress closes it after a release or a lost capture.
 * Scroll messages to the window go through SendScrollMsg. The progress lives in ScrollTrack,
 * shared by all adapters, so it can describe one press at a time.
 */
#include "skin/adapters/ScrollTracking.h"

#include <algorithm>

#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Timers.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/ScrollBarPaint.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin {

TScrollTrackState ScrollTrack;

namespace {

bool InSpan(int V, int From, int To) { return V >= From && V < To; }
bool InRect(const gui::TRect& R, const win::POINT& P) {
  return InSpan(P.x, R.left, R.right) && InSpan(P.y, R.top, R.bottom);
}

// Along and across a bar of that kind.
int AlongOf(int Kind, const win::POINT& P) { return Kind == sbkVert ? P.y : P.x; }
int StartOf(int Kind, const gui::TRect& R) { return Kind == sbkVert ? R.top : R.left; }
int EndOf(int Kind, const gui::TRect& R) { return Kind == sbkVert ? R.bottom : R.right; }

// Sign-extends each half, since screen coordinates left of or above the primary monitor are
// negative: 0xFFF6 becomes -10, not 65526.
win::POINT PointOf(win::LPARAM LParam) {
  return {int16_t(win::LOWORD(win::DWORD(LParam))), int16_t(win::HIWORD(win::DWORD(LParam)))};
}

// WM_MOUSEMOVE carries client coordinates in its LParam, while the bar rectangles are in screen
// coordinates; the message position is already on the screen.
win::POINT MessagePoint() {
  const win::DWORD pos = win::GetMessagePos();
  return {int16_t(win::LOWORD(pos)), int16_t(win::HIWORD(pos))};
}

// A screen rectangle in the window's own coordinates.
gui::TRect InWindow(win::HWND Wnd, const gui::TRect& R) {
  win::RECT w{};
  win::GetWindowRect(Wnd, &w);
  return gui::Rect(R.left - w.left, R.top - w.top, R.right - w.left, R.bottom - w.top);
}

// The thumb position for a thumb start P along a track from TrackStart with Span pixels of
// travel: counted from nMin, and never past the last position a page leaves.
int DragPosition(const win::SCROLLINFO& Si, int Offset, int Span) {
  // In 64 bits: a range may span every int.
  const int64_t span = int64_t(Si.nMax) - Si.nMin, page = std::max(1, int(Si.nPage));
  // With nMin 0, nMax 99 and a page of 10 the last position is 90. A page of 0 counts as 1, giving
  // 99. When the page exceeds the range, max keeps last at nMin, so the clamp below never gets
  // reversed bounds.
  const int64_t last = std::max<int64_t>(Si.nMin, Si.nMax - page + 1);
  const int64_t pos = int64_t(Si.nMin) + (span > 0 ? ScaleScroll(Offset, span - page + 1, Span) : Offset);
  return int(std::clamp<int64_t>(pos, Si.nMin, last));
}

}  // namespace

// R and the point must be in the same coordinates, and Y comes before X. The buttons are tested
// before the thumb, so a bar too short for a track still answers for its arrows.
int HitTestBar(const TacScrollBar& Bar, const gui::TRect& R, int Y, int X) {
  if (Bar.Kind != sbkHorz && Bar.Kind != sbkVert) return spNone;
  const int kind = Bar.Kind;
  const int along = kind == sbkVert ? Y : X, across = kind == sbkVert ? X : Y;
  const int from = StartOf(kind, R), to = EndOf(kind, R);
  if (!InSpan(across, kind == sbkVert ? R.left : R.top, kind == sbkVert ? R.right : R.bottom)) return spNone;
  const int arrow = GetScrollBarMetric(Bar, false, false);
  const int extent = to - from;
  int length = 0, start = 0;
  GetThumbGeometry(Bar, R, length, start);
  // On a bar too short for both arrows each gets half: with an extent of 31 and an arrow of 17
  // each takes 15 pixels, and the odd pixel between them yields spNone.
  const int button = extent <= 2 * arrow ? extent / 2 : arrow;
  if (InSpan(along, from, from + button)) return spFirstArrow;
  if (InSpan(along, to - button, to)) return spSecondArrow;
  if (length >= extent - 2 * arrow) return spNone;
  if (InSpan(along, start, start + length)) return spThumb;
  if (InSpan(along, from + button, start)) return spTrackBefore;
  if (InSpan(along, start + length, to - button)) return spTrackAfter;
  return spNone;
}

void SendScrollMsg(win::HWND Wnd, win::UINT Msg, int Code, int Position) {
  const win::LPARAM notice = win::LPARAM(win::MAKELONG(win::WORD(Code), win::WORD(Msg)));
  // The wParam has 16 bits for the position: 70000 is sent as 65535, and so is a negative one,
  // which turns into a large unsigned value. A thumb track passes the full value through
  // SetScrollInfo or the lParam below.
  const win::WPARAM wParam = win::MAKEWPARAM(win::WORD(Code), win::WORD(std::min(unsigned(Position), 0xFFFFu)));
  // A reply of 1 to SMC_BEFORESCROLL selects the form with the position in lParam; otherwise
  // lParam is 0, as a window's standard scroll bar sends it.
  if (SendSkinCmd(Wnd, SMC_BEFORESCROLL, notice) != 1) {
    if (Code == win::SB_THUMBTRACK) {
      win::SCROLLINFO si{sizeof(win::SCROLLINFO), win::SIF_POS, 0, 0, 0, Position, 0};
      win::SetScrollInfo(Wnd, Msg == win::WM_HSCROLL ? win::SB_HORZ : win::SB_VERT, &si, false);
    }
    win::SendMessageA(Wnd, Msg, wParam, 0);
  } else {
    win::SendMessageA(Wnd, Msg, wParam, win::LPARAM(Position));
  }
  SendSkinCmd(Wnd, SMC_AFTERSCROLL, notice);
}

namespace {

// Repaints the bar of that kind of the adapter's window with Pressed shown pressed.
void RepaintBar(TacScrollWnd& Adapter, int Kind, int Pressed) {
  TacScrollBar* bar = Adapter.Bar(Kind);
  gui::TRect r;
  if (!bar || !Adapter.GetBarRect(Kind, r)) return;
  const win::WindowDc dc = win::WindowDc::Whole(Adapter.Handle);
  if (!dc) return;
  PaintScrollBar(*bar, Adapter.Handle, dc, InWindow(Adapter.Handle, r), Pressed);
}

// The pressed part shows pressed only while the cursor is over it.
void TrackPressAt(TacScrollWnd& Adapter, const win::POINT& P) {
  TacScrollBar* bar = Adapter.Bar(ScrollTrack.TrackBarKind);
  gui::TRect r;
  if (!bar || !Adapter.GetBarRect(bar->Kind, r)) return;
  // Repeats can move the thumb, so the scroll info is read afresh. Once a paged thumb arrives
  // under the cursor the hit is spThumb, no longer the pressed track part, and the repeat pauses
  // by itself.
  bar->ReadScrollInfo();
  const int part = HitTestBar(*bar, r, P.y, P.x);
  ScrollTrack.CurrentPart = part == ScrollTrack.PressedPart ? ScrollTrack.PressedPart : spNone;
  RepaintBar(Adapter, bar->Kind, ScrollTrack.CurrentPart);
}

// One step of a thumb drag with the cursor at P (screen).
void DragThumb(TacScrollWnd& Adapter, const win::POINT& P) {
  const int kind = ScrollTrack.TrackBarKind;
  TacScrollBar* bar = Adapter.Bar(kind);
  if (!bar) return;
  const int arrow = GetScrollBarMetric(*bar, false, false);
  const int trackStart = StartOf(kind, ScrollTrack.DragTrackRect) + arrow;
  const int trackEnd = EndOf(kind, ScrollTrack.DragTrackRect) - arrow;
  // Holds the thumb's start inside the track. With a track of 117 to 383, a thumb of 40 and a
  // click offset of 12, a cursor at 200 gives 188, and one at 500 gives 343.
  const int p = std::min(std::max(AlongOf(kind, P) - ScrollTrack.DragClickOffset, trackStart),
                         trackEnd - ScrollTrack.DragThumbLength);
  gui::TRect r;
  if (Adapter.GetBarRect(kind, r)) {
    if (const win::WindowDc dc = win::WindowDc::Whole(Adapter.Handle); dc)
      PaintDraggedBar(*bar, Adapter.Handle, dc, InWindow(Adapter.Handle, r), p - StartOf(kind, r),
                      ScrollTrack.DragThumbLength);
  }
  const int pos = DragPosition(bar->ScrollInfo, p - trackStart, trackEnd - trackStart - ScrollTrack.DragThumbLength);
  // Several pixels can map to one position; the thumb is still painted at each step above, but the
  // window hears only of changes.
  if (pos != ScrollTrack.LastTrackPos) {
    bar->ScrollInfo.nTrackPos = pos;
    Adapter.Scrolling = true;
    SendScrollMsg(Adapter.Handle, ScrollTrack.ScrollMsg, win::SB_THUMBTRACK, pos);
    Adapter.Scrolling = false;
  }
  ScrollTrack.LastTrackPos = pos;
}

void EndPressState() {
  ScrollTrack.PressedPart = spNone;
  ScrollTrack.CurrentPart = spNone;
  ScrollTrack.RepeatTimer = 0;
  ScrollTrack.ScrollMsg = 0;
  ScrollTrack.TrackBarKind = -1;
}

// The end of a press of Part: a released thumb sends its final position first; every end
// sends SB_ENDSCROLL and shows the bar unpressed.
void FinishPress(TacScrollWnd& Adapter, int Part, bool Released) {
  const win::UINT msg = ScrollTrack.ScrollMsg;
  if (Part >= spFirstArrow && Part <= spTrackAfter) {
    win::KillTimer(Adapter.Handle, ScrollTrack.RepeatTimer);
    Adapter.Scrolling = true;
    SendScrollMsg(Adapter.Handle, msg, win::SB_ENDSCROLL, 0);
    Adapter.Scrolling = false;
  } else if (Part == spThumb && Adapter.ThumbTracking) {
    Adapter.Scrolling = true;
    // A cancelled drag skips SB_THUMBPOSITION but still sends SB_ENDSCROLL; the position last
    // tracked is not put back.
    if (Released) SendScrollMsg(Adapter.Handle, msg, win::SB_THUMBPOSITION, ScrollTrack.LastTrackPos);
    Adapter.ThumbTracking = false;
    SendScrollMsg(Adapter.Handle, msg, win::SB_ENDSCROLL, ScrollTrack.LastTrackPos);
    Adapter.Scrolling = false;
  }
  ScrollTrack.CurrentPart = spNone;
  // Must come before EndPressState, which sets TrackBarKind to -1 and so loses which bar to
  // repaint.
  RepaintBar(Adapter, ScrollTrack.TrackBarKind, spNone);
  EndPressState();
}

}  // namespace

// Starts a hover when the cursor enters a bar; WMTimer then polls for the hot part and for the end
// of the hover. Further moves over the same bar start nothing new.
win::LRESULT TacScrollWnd::WMNCMouseMove(win::WPARAM WParam, win::LPARAM LParam) {
  const win::HWND before = ScrollTrack.TrackedWindow;
  ScrollTrack.TrackedWindow = Handle;
  if (WParam == win::HTHSCROLL || WParam == win::HTVSCROLL) {
    const int kind = WParam == win::HTHSCROLL ? sbkHorz : sbkVert;
    if (before != Handle && ScrollTrack.HoverBarKind != -1 && win::IsWindow(before)) {
      // The hover passes from another window's bar: that window's hot part is drawn normal at
      // once, and its timer no longer ends this window's hover.
      win::KillTimer(before, kHoverTimerId);
      ScrollTrack.HoverTimer = 0;
      ScrollTrack.HoverBarKind = -1;
      win::SendMessageA(before, win::WM_NCPAINT, 1, 0);
    }
    if (kind != ScrollTrack.HoverBarKind) {
      ScrollTrack.PrevHotPart = spNone;
      ScrollTrack.HotPart = spNone;
      GetBarRect(kind, ScrollTrack.HoverBarRect);
      ScrollTrack.HoverBarKind = kind;
      ScrollTrack.HoverTimer = win::SetTimer(Handle, kHoverTimerId, kHoverInterval, nullptr);
      PaintBars(nullptr);
    }
  }
  return CallPrevWndProc(Handle, win::WM_NCMOUSEMOVE, WParam, LParam);
}

win::LRESULT TacScrollWnd::StartBarTracking(win::WPARAM WParam, win::LPARAM LParam) {
  ScrollTrack.TrackedWindow = Handle;
  const win::POINT p = PointOf(LParam);
  const int kind = WParam == win::HTHSCROLL ? sbkHorz : sbkVert;
  TacScrollBar* bar = Bar(kind);
  gui::TRect r;
  if (!bar || !GetBarRect(kind, r)) return 0;
  ScrollTrack.ScrollMsg = kind == sbkHorz ? win::WM_HSCROLL : win::WM_VSCROLL;
  ScrollTrack.TrackBarKind = kind;
  bar->ReadScrollInfo();
  ScrollTrack.PressedPart = HitTestBar(*bar, r, p.y, p.x);
  const bool shown = ScrollBarShown(*bar);
  // A bar that is not usable takes no press at all: no step, no capture.
  if (ScrollTrack.PressedPart != spNone && !shown) ScrollTrack.PressedPart = spNone;
  if (ScrollTrack.PressedPart >= spFirstArrow && ScrollTrack.PressedPart <= spTrackAfter) {
    ScrollTrack.CurrentPart = HitTestBar(*bar, r, p.y, p.x);
    RepaintBar(*this, kind, ScrollTrack.CurrentPart);
    // The part number itself is sent as the scroll code, so spFirstArrow to spTrackAfter have to
    // equal the SB_ line and page codes. This first step goes out at once, before the repeat delay
    // starts.
    SendScrollMsg(Handle, ScrollTrack.ScrollMsg, ScrollTrack.PressedPart, 0);
    ScrollTrack.CurrentPart = ScrollTrack.PressedPart;
    ScrollTrack.RepeatTimer = win::SetTimer(Handle, kFirstDelayTimerId, kFirstDelay, nullptr);
  } else if (ScrollTrack.PressedPart == spThumb) {
    int start = 0;
    GetThumbGeometry(*bar, r, ScrollTrack.DragThumbLength, start);
    ScrollTrack.DragTrackRect = r;
    ThumbTracking = true;
    bar->ScrollInfo.nTrackPos = bar->ScrollInfo.nPos;
    // Distance from the thumb's start to the press, so the thumb does not jump to the cursor:
    // pressed at 162 with the thumb at 150 gives 12, which DragThumb subtracts from each cursor
    // position.
    ScrollTrack.DragClickOffset = AlongOf(kind, p) - start;
    ScrollTrack.LastTrackPos = bar->ScrollInfo.nPos;
  } else {
    return CallPrevWndProc(Handle, win::WM_NCLBUTTONDOWN, WParam, LParam);
  }
  // With the capture held, moves and the release arrive as client messages, even from outside the
  // window, which is why WMMouseMove and EndScrollTracking carry on a press that began in the
  // non-client area.
  win::SetCapture(Handle);
  return 0;
}

win::LRESULT TacScrollWnd::WMMouseMove(win::WPARAM WParam, win::LPARAM LParam) {
  if (ThumbTracking) {
    DragThumb(*this, MessagePoint());
    return 0;
  }
  if (ScrollTrack.PressedPart == spNone) return CallPrevWndProc(Handle, win::WM_MOUSEMOVE, WParam, LParam);
  TrackPressAt(*this, MessagePoint());
  return 0;
}

win::LRESULT TacScrollWnd::WMTimer(win::WPARAM WParam, win::LPARAM LParam) {
  const bool ours = WParam == kHoverTimerId || WParam == kFirstDelayTimerId || WParam == kRepeatTimerId;
  win::LRESULT result = 0;
  if (!ours || (!ScrollTrack.RepeatTimer && !ScrollTrack.HoverTimer)) {
    result = CallPrevWndProc(Handle, win::WM_TIMER, WParam, LParam);
    if (!ours) return result;
  }
  switch (WParam) {
    case kHoverTimerId: {
      if (ThumbTracking) return result;
      win::POINT cursor{};
      win::GetCursorPos(&cursor);
      if (!InRect(ScrollTrack.HoverBarRect, cursor)) {
        win::KillTimer(Handle, ScrollTrack.HoverTimer);
        ScrollTrack.HoverTimer = 0;
        ScrollTrack.HoverBarKind = ScrollTrack.PrevHotPart = ScrollTrack.HotPart = -1;
        PaintBars(nullptr);
        return result;
      }
      TacScrollBar* bar = Bar(ScrollTrack.HoverBarKind);
      if (!bar) return result;
      ScrollTrack.HotPart = HitTestBar(*bar, ScrollTrack.HoverBarRect, cursor.y, cursor.x);
      if (ScrollTrack.HotPart != ScrollTrack.PrevHotPart) RepaintBar(*this, bar->Kind, spNone);
      ScrollTrack.PrevHotPart = ScrollTrack.HotPart;
      return result;
    }
    case kFirstDelayTimerId:
      // The first repeat comes with the end of the delay, the others at the repeat rate.
      win::KillTimer(Handle, ScrollTrack.RepeatTimer);
      ScrollTrack.RepeatTimer = win::SetTimer(Handle, kRepeatTimerId, kRepeatInterval, nullptr);
      [[fallthrough]];
    default: {
      if (ScrollTrack.PressedPart == spNone) return 0;
      win::POINT cursor{};
      win::GetCursorPos(&cursor);
      TrackPressAt(*this, cursor);
      // Off the pressed part nothing is sent, but the timer keeps running, so scrolling resumes
      // when the cursor comes back.
      if (ScrollTrack.CurrentPart != spNone) {
        Scrolling = true;
        SendScrollMsg(Handle, ScrollTrack.ScrollMsg, ScrollTrack.CurrentPart, 0);
        Scrolling = false;
      }
      return 0;
    }
  }
}

win::LRESULT TacScrollWnd::EndScrollTracking(win::WPARAM WParam, win::LPARAM LParam) {
  if (ScrollTrack.PressedPart == spNone) return CallPrevWndProc(Handle, win::WM_LBUTTONUP, WParam, LParam);
  const int part = ScrollTrack.PressedPart;
  // Releasing the capture tells this window it lost it: that is no cancel.
  ScrollTrack.PressedPart = spNone;
  win::ReleaseCapture();
  // With PressedPart already cleared, CaptureLost has returned at its first test, so the press is
  // finished once, here, with Released true.
  FinishPress(*this, part, true);
  return CallPrevWndProc(Handle, win::WM_LBUTTONUP, WParam, LParam);
}

// Ends a press without a button release, when the capture goes elsewhere. The TrackedWindow test
// keeps another window's adapter from ending a press that is not its own.
void TacScrollWnd::CaptureLost() {
  if (ScrollTrack.PressedPart == spNone || ScrollTrack.TrackedWindow != Handle) return;
  const int part = ScrollTrack.PressedPart;
  ScrollTrack.PressedPart = spNone;
  if (win::GetCapture() == Handle) win::ReleaseCapture();
  FinishPress(*this, part, false);
}

}  // namespace skin
