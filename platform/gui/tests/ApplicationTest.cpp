/*
 * Exercises the application and screen objects through a simulated display: calls from other
 * threads, exceptions, idle work, the hidden window, help, the list of forms and message boxes.
 * Input is queued and then pumped on the main thread, and dialogs are answered by a responder set
 * beforehand, so no user is needed. The two thread classes supply the calls that the main thread
 * has to pick up.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/Threads.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/RecordedCalls.h"

namespace gui::testing {
namespace {

using namespace win;

using ApplicationTest = GuiTest;

// Ran becomes true when the synchronised call has run on the main thread. The thread is created
// suspended and needs Start.
class TWorker : public TThread {
public:
  TWorker() : TThread(true) {}
  ~TWorker() override {
    Terminate();
    // Waits here, in the derived destructor, so that Execute cannot use Ran after it is gone.
    WaitFor();
  }
  std::atomic<bool> Ran{false};

protected:
  void Execute() override { Synchronize([this] { Ran = IsMainThread(); }); }
};

// A thread running the test's body.
class TWorkerWith : public TThread {
public:
  // The body may capture the test's locals by reference, so the test has to call WaitFor before
  // they go out of scope.
  explicit TWorkerWith(std::function<void(TWorkerWith&)> Body) : TThread(true), FBody(std::move(Body)) {}
  using TThread::Queue;

protected:
  void Execute() override { FBody(*this); }

private:
  std::function<void(TWorkerWith&)> FBody;
};

void QueueInput(display::InputEvent::Kind Kind, win::POINT At) {
  display::InputEvent e;
  e.kind = Kind;
  e.pt = At;
  win::DeliverInput(e);
}

TEST_F(ApplicationTest, TheMessageLoopRunsWhatOtherThreadsSynchronise) {
  TWorker worker;
  worker.Start();
  // Synchronize blocks the worker until the main thread handles its call, so the loop has to keep
  // turning. The limit on passes ends the loop if the call never gets through.
  for (int i = 0; i < 1000 && !worker.Ran; ++i) Application->HandleMessage();
  EXPECT_TRUE(worker.Ran);
}

TEST_F(ApplicationTest, ASynchronisedCallRunsInsideAModalMoveLoop) {
  auto* form = new TForm(Application);
  form->SetBounds(100, 100, 300, 200);
  form->Show();
  Application->Handle();  // where the calls are announced
  session.PumpUntilIdle();
  std::atomic<bool> looping{false}, ranInLoop{false}, ended{false};
  const TWndMethod previous = form->WindowProc;
  // Wraps the form's window procedure to note when the move loop starts, then passes the message
  // on so the drag still works.
  form->WindowProc = [&](TMessage& Message) {
    if (Message.Msg == WM_ENTERSIZEMOVE) looping = true;
    previous(Message);
  };
  // Ends the drag from the main thread; without the call getting through, the worker ends it
  // itself after a while so the test cannot hang.
  TWorkerWith worker([&](TWorkerWith& Self) {
    // Both waits below share this deadline, so together they last about five seconds at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!looping && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Queue does not wait for the call to run, which is why the body then polls ended.
    Self.Queue([&] {
      // The form holds the mouse capture during the drag, so this shows that the call ran inside
      // the move loop and not after it.
      ranInLoop = GetCapture() == form->Handle();
      ended = true;
      QueueInput(display::InputEvent::ButtonUp, {240, 140});
    });
    while (!ended && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!ended) QueueInput(display::InputEvent::ButtonUp, {240, 140});
  });
  // The button goes down on the title bar and no release is queued here, so the pump below stays
  // in the move loop until the worker's call lets go.
  QueueInput(display::InputEvent::MouseMove, {200, 110});
  QueueInput(display::InputEvent::ButtonDown, {200, 110});
  QueueInput(display::InputEvent::MouseMove, {240, 140});
  worker.Start();
  session.PumpUntilIdle();
  worker.WaitFor();
  // The replacement refers to locals of this test, and the form outlives them, so the old
  // procedure must be put back.
  form->WindowProc = previous;
  EXPECT_TRUE(ranInLoop);
  // The drag went from x 200 to 240, so the left edge moves from 100 to 140.
  EXPECT_EQ(form->Left(), 140);
}

TEST_F(ApplicationTest, OnExceptionTakesExceptionsAndAbortIsSilent) {
  std::vector<std::string> seen;
  Application->OnException = [&](TObject*, Exception& E) { seen.push_back(E.Message()); };
  SetDialogResponder([](HWND, const DialogInfo&) { return std::optional<intptr_t>(IDOK); });
  // The handler is called from inside the catch block, while the exception is still the current
  // one. The auto parameter keeps the exact type, so EAbort is thrown as EAbort.
  const auto raise = [&](auto exception) {
    try {
      throw exception;
    } catch (...) {
      Application->HandleException(Application);
    }
  };
  raise(EConvertError("Bad number"));
  raise(std::runtime_error("from the library"));
  raise(EAbort("quiet"));
  EXPECT_EQ(seen, (std::vector<std::string>{"Bad number", "from the library"}));
  // With no handler left, exceptions are shown in a dialog. Three are raised but two dialogs
  // appear, since EAbort stays silent here too.
  Application->OnException.Clear();
  raise(EAbort("quiet"));
  raise(Exception("Ends with a stop."));
  raise(Exception("Ends with a space "));
  const auto shown = ShownDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Text, "Ends with a stop.");
  // The text is shown as it is, with no full stop added and the trailing space kept.
  EXPECT_EQ(shown[1].Text, "Ends with a space ");
}

TEST_F(ApplicationTest, IdleWorkRunsWhenThereIsNothingElse) {
  int idles = 0;
  Application->OnIdle = [&](TObject*, bool& Done) {
    ++idles;
    Done = false;  // not done: the loop comes back instead of waiting for a message
  };
  // Puts a message in the queue, so the first pass has something to handle and must not count as
  // idle.
  PostMessageA(Application->Handle(), WM_NULL, 0, 0);
  Application->HandleMessage();  // the message
  EXPECT_EQ(idles, 0);
  for (int i = 0; i < 3; ++i) Application->HandleMessage();
  EXPECT_EQ(idles, 3);
}

TEST_F(ApplicationTest, TitleExeNameAndTheHiddenWindow) {
  EXPECT_NE(Application->ExeName().find("quorvex_gui_tests"), std::string::npos);
  // Until a title is set, the program's file name without its extension serves as one.
  EXPECT_EQ(Application->Title(), "quorvex_gui_tests");
  Application->SetTitle("Quorvex");
  char text[32];
  GetWindowTextA(Application->Handle(), text, sizeof text);
  EXPECT_STREQ(text, "Quorvex");
  EXPECT_FALSE(IsWindowVisible(Application->Handle()));
  // Gone with the display it lived on, it is made again when asked for.
  DestroyWindow(Application->Handle());
  EXPECT_TRUE(IsWindow(Application->Handle()));
  // The title is kept apart from the window, so a window made anew still has it.
  EXPECT_EQ(Application->Title(), "Quorvex");
}

TEST_F(ApplicationTest, HelpForAContextIsAskedOfTheSystemAndZeroAsksNothing) {
  CallRecorder recorder;
  EXPECT_FALSE(Application->HelpContext(0));
  EXPECT_TRUE(Application->HelpContext(2007));
  const RecordedCall help{"WinHelpW", Application->Handle(), std::nullopt, std::nullopt, {int(HELP_CONTEXT), 2007}};
  // The list holds a single call, which shows that context 0 never reached the system.
  EXPECT_EQ(recorder.Calls(), std::vector<RecordedCall>{help});
}

TEST_F(ApplicationTest, ScreenKnowsTheFormsTheActiveOneAndItsMetrics) {
  // Counted first, so forms that already exist do not disturb the figures below.
  const int before = Screen->FormCount();
  auto* first = NewForm<TForm>(Application);
  auto* second = NewForm<TForm>(Application);
  EXPECT_EQ(Screen->FormCount(), before + 2);
  first->SetBounds(10, 10, 200, 100);
  second->SetBounds(300, 10, 200, 100);
  first->Show();
  second->Show();
  session.PumpUntilIdle();
  EXPECT_EQ(Screen->ActiveForm(), second);
  // The point lies in the first form, which spans x 10 to 210 and y 10 to 110, and clear of the
  // second, which starts at x 300.
  session.Click({100, 60});
  EXPECT_EQ(Screen->ActiveForm(), first);
  EXPECT_EQ(Screen->CustomForms(0), first);  // the most recently active first
  delete first;
  // Deleting a form takes it off the screen's list.
  EXPECT_EQ(Screen->FormCount(), before + 1);
  EXPECT_EQ(Screen->Width(), 1280);
  EXPECT_EQ(Screen->Height(), 1024);
  EXPECT_EQ(Screen->Cursors(crHourGlass), LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_EQ(Screen->Cursors(crNone), nullptr);
  Screen->SetCursors(5, LoadCursorA(nullptr, IDC_CROSS));
  EXPECT_EQ(Screen->Cursors(5), LoadCursorA(nullptr, IDC_CROSS));
}

TEST_F(ApplicationTest, AMessageBoxDisablesTheFormsWhileItIsUp) {
  auto* form = NewForm<TForm>(Application);
  form->SetBounds(10, 10, 200, 100);
  form->Show();
  session.PumpUntilIdle();
  bool disabled = false;
  SetDialogResponder([&](HWND, const DialogInfo&) {
    // The responder runs while the box is up, so this is the form's state at that moment; it must
    // be enabled again once MessageBox has returned.
    disabled = !IsWindowEnabled(form->Handle());
    return std::optional<intptr_t>(IDNO);
  });
  EXPECT_EQ(Application->MessageBox("Go on?", "Question", MB_YESNO), IDNO);
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(IsWindowEnabled(form->Handle()));
}

}  // namespace
}  // namespace gui::testing
