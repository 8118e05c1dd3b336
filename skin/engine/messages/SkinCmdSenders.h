#pragma once
// Sending the skin command to windows and controls, and the small questions built on it.
// Every send carries the sub-command in wParam's high word and 0 in its low word.
#include "platform/gui/graphics/Colors.h"
#include "platform/win/Types.h"

namespace gui {
class TControl;
class TWinControl;
}  // namespace gui

namespace skin {

// Set while a show, hide or skin-change animation runs; controls hold back their own
// painting meanwhile.
extern bool AnimationRunning;

win::LRESULT SendSkinCmd(win::HWND Wnd, int SubCommand, win::LPARAM LParam);
// A windowed control is sent the command only when it has a window and is not being
// destroyed (0 otherwise; no window is made for it); other controls get it through Perform.
// Nil answers 0.
win::LRESULT SendSkinCmdToControl(gui::TControl* Control, int SubCommand, win::LPARAM LParam);
win::LRESULT QueryControlCmd(gui::TControl* Control, int SubCommand);
// True only for the answer 1.
bool WindowAnswersCmd(win::HWND Wnd, int SubCommand);

// Tells the control's form that its section changed (SMC_SECTIONCHANGED with the control);
// nothing for nil.
void NotifyFormSectionChanged(gui::TControl* Control);
// SMC_PARENTUPDATED to the children of a control (those that can take it), unless an
// animation runs; to every child window of a window.
void EndChildUpdates(gui::TWinControl* Control);
void EndChildWindowUpdates(win::HWND Wnd);

// The background colour a control or window answers, in RGB; NoColor for none.
gui::TColor QueryControlBgColor(gui::TControl* Control);
gui::TColor QueryWindowBgColor(win::HWND Wnd);

}  // namespace skin
