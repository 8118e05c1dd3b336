#pragma once
// Skinned forms worked through their window procedure: a recorder of what reaches the form's
// own procedure below the provider, and mouse input queued on the headless display.
#include <functional>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/tests/LayeredRecorder.h"
#include "skin/forms/tests/FormFixture.h"
#include "skin/forms/tests/InjectedMouse.h"

namespace skin::testing {

// Sits between the provider and the form's own procedure: the messages the provider passed on.
struct TPassedOn {
  gui::TWndMethod Previous;
  std::vector<gui::TMessage> Messages;
  void Proc(gui::TMessage& Message) {
    Messages.push_back(Message);
    Previous(Message);
  }
  int Count(win::UINT Msg) const {
    int n = 0;
    for (const gui::TMessage& m : Messages) n += m.Msg == Msg;
    return n;
  }
  int CountCmd(int SubCommand) const {
    int n = 0;
    for (const gui::TMessage& m : Messages) n += m.Msg == SM_ALPHACMD && SkinCmdOf(m.WParam) == SubCommand;
    return n;
  }
};

class FormProcTest : public FormTest {
protected:
  explicit FormProcTest(kit::TSkin Skin = kit::FullSkin()) : FormTest(std::move(Skin)) {}
  // The forms go before the recorder that sits in their procedures.
  ~FormProcTest() override {
    delete gui::Application;
    gui::Application = new gui::TApplication();
  }

  // A shown form whose provider passes its messages on to the recorder.
  gui::TForm* RecordedForm(gui::TFormBorderStyle Style, int Left = 100, int Top = 80, int Width = 320,
                           int Height = 240) {
    gui::TForm* form = MakeForm(Style, Left, Top, Width, Height);
    passed.Previous = form->WindowProc;
    form->WindowProc = gui::Bind(&passed, &TPassedOn::Proc);
    Skin(form);
    form->Show();
    session.PumpUntilIdle();
    passed.Messages.clear();
    return form;
  }
  // A main menu with one item on the form.
  static gui::TMainMenu* AddMainMenu(gui::TForm* Form, const char* Caption = "File") {
    auto* menu = new gui::TMainMenu(Form);
    auto* item = new gui::TMenuItem(Form);
    item->SetCaption(Caption);
    menu->Items()->Add(item);
    Form->SetMenu(menu);
    return menu;
  }
  static win::RECT Bounds(gui::TForm* Form) {
    win::RECT r{};
    win::GetWindowRect(Form->Handle(), &r);
    return r;
  }
  static void Queue(display::InputEvent::Kind Kind, win::POINT At, int Button = 0) { QueueMouse(Kind, At, Button); }
  void Drag(win::POINT From, win::POINT To, int Button = 0) { DragOn(session, From, To, Button); }
  // The kind of the form's window region (ERROR: none).
  static int RegionKind(gui::TForm* Form) {
    const win::HRGN region = win::CreateRectRgn(0, 0, 0, 0);
    const int kind = win::GetWindowRgn(Form->Handle(), region);
    win::DeleteObject(region);
    return kind;
  }
  void ClickAt(win::POINT At, int Button = 0) { Drag(At, At, Button); }
  void DoubleClickAt(win::POINT At) { DoubleClickOn(session, At); }
  // A point of the form's window, in screen coordinates.
  static win::POINT At(gui::TForm* Form, int X, int Y) {
    const win::RECT r = Bounds(Form);
    return {r.left + X, r.top + Y};
  }

  bool ServeTicksUntil(const std::function<bool()>& Done) { return testing::ServeTicksUntil(session, Done); }

  TPassedOn passed;
};

}  // namespace skin::testing
