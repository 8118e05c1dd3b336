// Wheel notches: the focused control's window gets WM_MOUSEWHEEL and offers it to the control
// as CM_MOUSEWHEEL; what the control leaves unhandled travels up to the parent window.
#include "platform/gui/controls/Controls.h"

namespace gui {
using namespace win;

void TWinControl::WMMouseWheel(TMessage& Message) {
  Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
  if (!Message.Result) DefaultHandler(Message);
}

void TControl::CMMouseWheel(TMessage& Message) {
  if (DoMouseWheel(KeysToShiftState(Message.WParamLo()), int16_t(Message.WParamHi()), Message.Pos())) Message.Result = 1;
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  return handled;
}

}  // namespace gui
