// A form's constant alpha through the layered attributes, and hooks on the application window.
#include <string>
#include <vector>

#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/Paint.h"

namespace gui::testing {
namespace {

using namespace win;

using FormAlphaAndHooks = GuiTest;

TEST_F(FormAlphaAndHooks, AlphaBlendValueReadsBackFromTheLayeredAttributes) {
  auto* form = new TForm(Application);
  form->SetBounds(30, 30, 200, 120);
  // The value is given while blending is still off and must be kept until the window becomes
  // layered.
  form->SetAlphaBlendValue(128);
  form->SetAlphaBlend(true);
  form->Show();
  session.PumpUntilIdle();
  const HWND hwnd = form->Handle();
  EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_EQ(flags, LWA_ALPHA);
  form->SetAlphaBlendValue(40);  // while shown
  ASSERT_TRUE(GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 40);
  form->SetAlphaBlend(false);
  EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);

  // Both travel in the description, and a recreated window gets them back.
  form->SetAlphaBlend(true);
  // Blending was switched on again without a new value, so finding 40 here shows that switching it
  // off did not reset the value.
  TStringStream written;
  written.WriteComponent(form);
  EXPECT_NE(written.DataString().find("AlphaBlend = True"), std::string::npos);
  EXPECT_NE(written.DataString().find("AlphaBlendValue = 40"), std::string::npos);
  form->SetBorderStyle(bsDialog);  // a new window
  // The handle is asked for again because hwnd still names the window that the new border style
  // replaced.
  ASSERT_TRUE(GetLayeredWindowAttributes(form->Handle(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 40);
}

// Answering true swallows the message. Other messages are let through unlogged, so the log holds
// nothing but system commands. Log is used unchecked and must be set before the hook is installed.
class THookOwner : public TObject {
public:
  std::vector<std::string>* Log = nullptr;
  bool Swallow = false;
  bool Hook(TMessage& Message) {
    if (Message.Msg != WM_SYSCOMMAND) return false;
    Log->push_back("hook");
    return Swallow;
  }
};

TEST_F(FormAlphaAndHooks, MainWindowHookSeesSysCommandFirstAndCanSwallowIt) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->Show();
  session.PumpUntilIdle();
  std::vector<std::string> log;
  main->OnClose = [&](TObject*, TCloseAction& Action) {
    log.push_back("close");
    Action = caNone;  // keep the form to try again
  };
  THookOwner owner;
  owner.Log = &log;
  owner.Swallow = true;
  Application->HookMainWindow(TWindowHook::Bind(&owner, &THookOwner::Hook));
  // Closing through the application window's system menu closes the main form.
  SendMessageW(Application->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"hook"}));

  owner.Swallow = false;  // seen first, then passed on
  log.clear();
  SendMessageW(Application->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"hook", "close"}));

  // Swallow is set again so that a hook still installed would show itself: it would log "hook" and
  // hold back the close.
  owner.Swallow = true;
  // The hook is found by what it is bound to: this is a newly bound value, not the one passed to
  // HookMainWindow, yet it removes that one.
  Application->UnhookMainWindow(TWindowHook::Bind(&owner, &THookOwner::Hook));
  Application->UnhookMainWindow(TWindowHook::Bind(&owner, &THookOwner::Hook));  // not there: nothing
  log.clear();
  SendMessageW(Application->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"close"}));
}

TEST_F(FormAlphaAndHooks, HooksAreAskedInOrderAndMayUnhookThemselves) {
  std::vector<std::string> log;
  // Both variables are declared before the lambdas are assigned, so that the first lambda can name
  // itself when it unhooks.
  TWindowHook first, second;
  first = [&](TMessage& Message) {
    if (Message.Msg != WM_NULL) return false;
    log.push_back("first");
    // The list of hooks changes while it is being walked, and the second hook must still be asked
    // in the same round. The first message therefore logs "first" and "second", the next one only
    // "second".
    Application->UnhookMainWindow(first);
    return false;
  };
  second = [&](TMessage& Message) {
    if (Message.Msg == WM_NULL) log.push_back("second");
    // True for WM_NULL only; swallowing everything would keep other messages from the application
    // window.
    return Message.Msg == WM_NULL;
  };
  Application->HookMainWindow(first);
  Application->HookMainWindow(second);
  SendMessageW(Application->Handle(), WM_NULL, 0, 0);
  SendMessageW(Application->Handle(), WM_NULL, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "second"}));
}

}  // namespace
}  // namespace gui::testing
