// The scroll bar control over the system's "ScrollBar" window: the user's scroll requests
// come back as CN_HSCROLL/CN_VSCROLL and move Position by SmallChange, LargeChange or to
// where the thumb was dragged.
#include <algorithm>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/StdControls.h"

namespace gui {

using namespace win;

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle.Exclude(csClickEvents).Exclude(csCaptureMouse).Exclude(csSetCaption).Exclude(csDoubleClicks);
  SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
  SetTabStop(true);
}

void TScrollBar::CreateParams(TCreateParams& Params) {
  RegisterSystemControlClasses();
  inherited::CreateParams(Params);
  CreateSubClass(Params, WC_SCROLLBARA);
  Params.Style |= FKind == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::CreateWnd() {
  inherited::CreateWnd();
  UpdateWindow();
}

// The window shows the range, the page and the position.
void TScrollBar::UpdateWindow() {
  if (!HandleAllocated()) return;
  const SCROLLINFO info{sizeof info, SIF_ALL, FMin, FMax, UINT(FPageSize), FPosition, 0};
  SetScrollInfo(WindowHandle(), SB_CTL, &info, TRUE);
}

int TScrollBar::LastPosition() const {
  return int(std::max<int64_t>(FMin, int64_t(FMax) - std::max(FPageSize - 1, 0)));
}

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // The bar turns: width and height trade places (not while a description is read).
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  RecreateWnd();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  if (AMax < AMin) throw EInvalidOperation("Scrollbar property out of range");
  FMin = AMin;
  FMax = AMax;
  FPageSize = std::min<int64_t>(FPageSize, int64_t(FMax) - FMin + 1);
  const int position = std::clamp(APosition, FMin, LastPosition());
  const bool moved = position != FPosition;
  FPosition = position;
  UpdateWindow();
  if (moved && OnChange) OnChange(this);
}

void TScrollBar::SetPageSize(int Value) {
  if (Value < 0 || int64_t(Value) > int64_t(FMax) - FMin + 1)
    throw EInvalidOperation("Scrollbar property out of range");
  FPageSize = Value;
  SetParams(FPosition, FMin, FMax);
}

void TScrollBar::Scrolled(TScrollCode Code) {
  int position = FPosition;
  switch (Code) {
    case scLineUp: position = int(std::max<int64_t>(int64_t(FPosition) - FSmallChange, INT32_MIN)); break;
    case scLineDown: position = int(std::min<int64_t>(int64_t(FPosition) + FSmallChange, INT32_MAX)); break;
    case scPageUp: position = int(std::max<int64_t>(int64_t(FPosition) - FLargeChange, INT32_MIN)); break;
    case scPageDown: position = int(std::min<int64_t>(int64_t(FPosition) + FLargeChange, INT32_MAX)); break;
    case scPosition:
    case scTrack: {
      // The full 32-bit thumb position (the message carries only 16 bits).
      SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      if (GetScrollInfo(WindowHandle(), SB_CTL, &info)) position = info.nTrackPos;
      break;
    }
    case scTop: position = FMin; break;
    case scBottom: position = FMax; break;
    case scEndScroll: break;
  }
  position = std::clamp(position, FMin, LastPosition());
  if (OnScroll) OnScroll(this, Code, position);
  SetPosition(position);
}

void TScrollBar::Dispatch(TMessage& Message) {
  // No brush of the control's own: the bar keeps the system's dithered track.
  if (Message.Msg == CN_CTLCOLORSCROLLBAR) {
    Message.Result = 0;
    return;
  }
  if (Message.Msg == CN_HSCROLL || Message.Msg == CN_VSCROLL) {
    const WORD code = LOWORD(Message.WParam);
    if (code <= SB_ENDSCROLL) Scrolled(TScrollCode(code));
    return;
  }
  inherited::Dispatch(Message);
}

}  // namespace gui
