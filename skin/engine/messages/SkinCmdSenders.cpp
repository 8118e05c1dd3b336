/*
 * Delivers skin sub-commands and hands back the receiver's answer. Windows are reached by a
 * synchronous send to their handle, controls without a window through Perform, so lParam may point
 * at the caller's local data. The query and notification helpers are thin layers over these two
 * routes, and the child loops use them to pass one message to a whole level of children.
 */
#include "skin/engine/messages/SkinCmdSenders.h"

#include "platform/gui/controls/Controls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "skin/engine/data/SkinTexts.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin {

bool AnimationRunning = false;

win::LRESULT SendSkinCmd(win::HWND Wnd, int SubCommand, win::LPARAM LParam) {
  return win::SendMessageA(Wnd, SM_ALPHACMD, MakeSkinCmdWParam(SubCommand), LParam);
}

win::LRESULT SendSkinCmdToControl(gui::TControl* Control, int SubCommand, win::LPARAM LParam) {
  if (!Control) return 0;
  if (auto* windowed = dynamic_cast<gui::TWinControl*>(Control)) {
    if (windowed->ComponentState().Contains(gui::csDestroying) || !windowed->HandleAllocated()) return 0;
    return SendSkinCmd(windowed->WindowHandle(), SubCommand, LParam);
  }
  return Control->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SubCommand), LParam);
}

win::LRESULT QueryControlCmd(gui::TControl* Control, int SubCommand) { return SendSkinCmdToControl(Control, SubCommand, 0); }

bool WindowAnswersCmd(win::HWND Wnd, int SubCommand) { return SendSkinCmd(Wnd, SubCommand, 0) == 1; }

void NotifyFormSectionChanged(gui::TControl* Control) {
  // A raw window has no control (and no form) to tell.
  if (!Control) return;
  if (Control->ComponentState().Contains(gui::csDesigning) || Control->ComponentState().Contains(gui::csLoading)) return;
  if (gui::TCustomForm* form = gui::GetParentForm(Control))
    SendSkinCmd(form->Handle(), SMC_SECTIONCHANGED, reinterpret_cast<win::LPARAM>(Control));
}

void EndChildUpdates(gui::TWinControl* Control) {
  // Nothing is queued while an animation runs: the children learn of the update only through a
  // later call.
  if (AnimationRunning) return;
  for (int i = 0; i < Control->ControlCount(); ++i) {
    gui::TControl* child = Control->Controls(i);
    // A child that is neither graphic nor windowed still gets the message, through Perform in the
    // last branch.
    if (dynamic_cast<gui::TGraphicControl*>(child) || child->ComponentState().Contains(gui::csDestroying)) continue;
    if (auto* windowed = dynamic_cast<gui::TWinControl*>(child)) {
      if (windowed->HandleAllocated() && windowed->Showing())
        SendSkinCmd(windowed->WindowHandle(), SMC_PARENTUPDATED, 0);
    } else {
      child->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_PARENTUPDATED), 0);
    }
  }
}

void EndChildWindowUpdates(win::HWND Wnd) {
  // For a null Wnd, GetTopWindow starts at the top-level windows; the WS_CHILD test keeps the
  // message away from those.
  for (win::HWND child = win::GetTopWindow(Wnd); child; child = win::GetWindow(child, win::GW_HWNDNEXT))
    if (win::GetWindowLongA(child, win::GWL_STYLE) & win::WS_CHILD) SendSkinCmd(child, SMC_PARENTUPDATED, 0);
}

gui::TColor QueryControlBgColor(gui::TControl* Control) {
  if (!Control) return NoColor;
  gui::TColor color;
  // A windowed control without a handle answers 0 here, so its Color property is used and no
  // window has to exist.
  if (QueryControlCmd(Control, SMC_ISSKINNED) == 1)
    color = gui::TColor(Control->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETBGCOLOR), win::LPARAM(NoColor)));
  else
    color = Control->Color();
  return gui::ColorToRGB(color);
}

gui::TColor QueryWindowBgColor(win::HWND Wnd) {
  if (!Wnd) return NoColor;
  return gui::ColorToRGB(gui::TColor(SendSkinCmd(Wnd, SMC_GETBGCOLOR, win::LPARAM(NoColor))));
}

}  // namespace skin
