// On the headless display nobody answers a modal window: with no responder set and nothing
// left that could end it, a message box, a modal form or a menu ends with its default answer
// and says so on stderr, instead of waiting for ever.
#include <errno.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/gui/controls/Edit.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/rtl/Timer.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/MessageBox.h"

namespace gui::testing {
namespace {

using namespace win;

// Ends a loop that hangs: after a second, WM_QUIT reaches the thread that runs it, which
// every modal loop leaves on. The loops here end by themselves long before.
class HangGuard {
public:
  HangGuard() : thread_(GetCurrentThreadId()), watch_([this] {
    std::unique_lock lock(mutex_);
    if (!done_.wait_for(lock, std::chrono::seconds(1), [this] { return over_; })) {
      fired_ = true;
      PostThreadMessageW(thread_, WM_QUIT, 0, 0);
    }
  }) {}
  // Whether the guard had to end the loop.
  bool Stop() {
    {
      std::lock_guard lock(mutex_);
      over_ = true;
    }
    done_.notify_all();
    watch_.join();
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    return fired_;
  }

private:
  DWORD thread_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool over_ = false, fired_ = false;
  std::thread watch_;
};

using UnansweredDialogs = GuiTest;

struct UnansweredCase {
  const char* Name;
  std::function<intptr_t()> Open;
  intptr_t Answer;
  std::string Said;  // the line on stderr after the program's name
};

TEST_F(UnansweredDialogs, AModalWindowNobodyCanAnswerEndsWithItsDefaultAnswer) {
  TForm* main = NewForm<TForm>(Application);
  main->SetBounds(40, 40, 400, 300);
  main->Show();
  session.PumpUntilIdle();

  TForm* dialog = NewForm<TForm>(Application);
  dialog->SetCaption("Settings");
  dialog->SetBounds(80, 80, 240, 120);
  auto* edit = new TEdit(dialog);
  edit->SetParent(dialog);
  dialog->SetActiveControl(edit);  // its caret blinks on a timer, which ends nothing

  auto* popup = new TPopupMenu(main);
  for (const char* caption : {"Copy", "Paste"}) {
    auto* item = new TMenuItem(main);
    item->SetCaption(caption);
    popup->Items()->Add(item);
  }
  const auto menu = [&] {
    return intptr_t(TrackPopupMenu(popup->Handle(), TPM_RETURNCMD, 300, 300, 0, main->Handle(), nullptr));
  };
  const auto box = [&](const char* Text, UINT Style) {
    return [=] { return intptr_t(MessageBoxA(main->Handle(), Text, "Question", Style)); };
  };
  const UnansweredCase cases[] = {
      {"OK only", box("Done.", MB_OK), IDOK, "unanswered MessageBox \"Question\": Done."},
      {"Cancel offered", box("Go on?", MB_OKCANCEL), IDCANCEL, "unanswered MessageBox \"Question\": Go on?"},
      {"no Cancel: the default button", box("Keep it?\nReally?", MB_YESNO | MB_DEFBUTTON2), IDNO,
       "unanswered MessageBox \"Question\": Keep it? Really?"},
      {"modal form", [&] { return intptr_t(dialog->ShowModal()); }, mrCancel, "unanswered Form \"Settings\""},
      {"menu", menu, 0, "unanswered Menu \"\""},
  };
  // Fonts and icons are loaded once, before any guard runs.
  SetDialogResponder([](HWND, const DialogInfo&) { return std::optional<intptr_t>(IDOK); });
  box("Warm", MB_OK)();
  SetDialogResponder(nullptr);

  for (const UnansweredCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ::testing::internal::CaptureStderr();
    HangGuard guard;
    const intptr_t answer = c.Open();
    const bool hung = guard.Stop();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(hung);
    EXPECT_EQ(answer, c.Answer);
    EXPECT_EQ(said, std::string(program_invocation_short_name) + ": " + c.Said + "\n");
    EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  }

  // A timer that may still end the loop keeps it open until it does.
  auto* timer = new TTimer(dialog);
  timer->SetInterval(500);
  timer->SetOnTimer([&](TObject*) { dialog->SetModalResult(mrAbort); });
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(dialog->ShowModal(), mrAbort);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace gui::testing
