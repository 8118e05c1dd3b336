#pragma once
// One prepared message delivered to a whole tree of controls or to the child windows of a
// window, and the hand-over of a message to a form's skin provider.
#include "platform/gui/controls/ControlMessages.h"
#include "platform/win/Types.h"

namespace gui {
class TControl;
class TWinControl;
class TCustomForm;
}  // namespace gui

namespace skin {

// When assigned and answering true for a windowed control that is not skinned,
// BroadcastToControls leaves that control's children out.
using TBroadcastSkipHook = bool (*)(gui::TControl* Control);
extern TBroadcastSkipHook BroadcastSkipHook;

// Every child of Control, by index while the index is below the current count (children that
// go away during the walk shorten it). A child being destroyed is passed over. A control
// without a window (yet) gets the message through Perform; a skinned window gets it sent and
// passes it on itself; any other windowed child is walked in turn.
void BroadcastToControls(gui::TWinControl* Control, gui::TMessage& Message);
// The direct children of Wnd only; grandchildren are not reached.
void BroadcastToChildWindows(win::HWND Wnd, gui::TMessage& Message);
// Hands the message to the form's first skin provider that is not being destroyed.
void PassToFormProvider(gui::TCustomForm* Form, gui::TMessage& Message);

}  // namespace skin
