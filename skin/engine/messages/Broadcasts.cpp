/*
 * Passes one message on to many receivers: down a tree of controls, to the direct child windows of
 * a window, or to a form's skin provider. The two broadcasts pass on only the number and the two
 * parameters, so a receiver's answer does not come back in Message; the provider gets the record
 * itself. All calls are synchronous.
 */
#include "skin/engine/messages/Broadcasts.h"

#include "platform/gui/controls/Controls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin {

TBroadcastSkipHook BroadcastSkipHook = nullptr;

void BroadcastToControls(gui::TWinControl* Control, gui::TMessage& Message) {
  for (int i = 0; i < Control->ControlCount(); ++i) {
    gui::TControl* child = Control->Controls(i);
    // A sibling left out would keep indexes into the arrays of the previous skin.
    if (child->ComponentState().Contains(gui::csDestroying)) continue;
    auto* windowed = dynamic_cast<gui::TWinControl*>(child);
    if (!windowed || !windowed->HandleAllocated()) {
      child->Perform(Message.Msg, Message.WParam, Message.LParam);
    } else if (QueryControlCmd(windowed, SMC_ISSKINNED) == 1) {
      win::SendMessageA(windowed->WindowHandle(), Message.Msg, Message.WParam, Message.LParam);
    } else if (!BroadcastSkipHook || !BroadcastSkipHook(windowed)) {
      BroadcastToControls(windowed, Message);
    }
  }
}

namespace {

struct TChildBroadcast {
  win::HWND Parent;
  gui::TMessage* Message;
};

win::BOOL SendToDirectChild(win::HWND Wnd, win::LPARAM Data) {
  const auto* broadcast = reinterpret_cast<TChildBroadcast*>(Data);
  // EnumChildWindows also reports grandchildren and deeper windows, so the parent is compared to
  // keep them out.
  if (win::GetParent(Wnd) == broadcast->Parent)
    win::SendMessageA(Wnd, broadcast->Message->Msg, broadcast->Message->WParam, broadcast->Message->LParam);
  // A false answer would end the enumeration at this window.
  return win::TRUE;
}

}  // namespace

void BroadcastToChildWindows(win::HWND Wnd, gui::TMessage& Message) {
  TChildBroadcast broadcast{Wnd, &Message};
  win::EnumChildWindows(Wnd, SendToDirectChild, reinterpret_cast<win::LPARAM>(&broadcast));
}

void PassToFormProvider(gui::TCustomForm* Form, gui::TMessage& Message) {
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    gui::TComponent* component = Form->Components(i);
    if (IsSkinProvider(component) && !component->ComponentState().Contains(gui::csDestroying)) {
      HandleDirectMessage(component, Message);
      return;
    }
  }
}

}  // namespace skin
