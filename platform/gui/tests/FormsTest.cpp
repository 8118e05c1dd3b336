/*
 * Runs whole forms on the test session: loading them from stored descriptions, showing them,
 * closing them and handling their input. Input is queued or clicked at screen positions, and the
 * handlers run while messages are pumped by the session, by ProcessMessages, by Application->Run
 * or by ShowModal's loop. Most tests let handlers append to a log and compare it whole, so order
 * and count are checked together. Dialogs are answered by a responder that has to be set before
 * the call that opens them.
 */
#include "platform/gui/forms/Forms.h"

#include <gtest/gtest.h>

#include "platform/display/Headless.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/rtl/Timer.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/GuiTestSupport.h"

namespace gui::testing {
namespace {

using namespace win;

// Nothing here assigns the four pointers; CreateForm fills them while loading the description,
// matching its component names with the published ones.
class TControlsTestForm : public TForm {
  QUORVEX_CLASS(TControlsTestForm, TForm)

public:
  using TForm::TForm;
  TTestBox* Outer = nullptr;
  TTestBox* Inner = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* About1 = nullptr;
  int InnerClicks = 0;
  int AboutClicks = 0;
  void InnerClick(TObject*) { ++InnerClicks; }
  void About1Click(TObject*) { ++AboutClicks; }

  // The loader knows fields and handlers by this list, so a component or event method that the
  // description names and the test relies on must be entered here too.
  QUORVEX_PUBLISHED(QUORVEX_FIELD(Outer), QUORVEX_FIELD(Inner), QUORVEX_FIELD(MainMenu1), QUORVEX_FIELD(About1),
                    QUORVEX_METHOD(InnerClick), QUORVEX_METHOD(About1Click))
};

std::string ResourceText(std::string_view name) {
  TResourceStream stream(RegisterResourceModule(QuorvexGuiTestResources), name, RT_RCDATA);
  // The text is copied with its size, since resource data need not end in a zero and the stream is
  // gone when the function returns.
  return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

using Forms = GuiTest;

TEST_F(Forms, DescribedFormLoadsShowsTakesClicksAndWritesBackTheSameText) {
  TControlsTestForm* form = nullptr;
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Application->MainForm(), form);

  // Fields and handlers bound by name, nested parents, the collection and the bytes.
  ASSERT_NE(form->Inner, nullptr);
  EXPECT_EQ(form->Inner->Parent(), form->Outer);
  EXPECT_EQ(form->Outer->Parent(), form);
  EXPECT_EQ(form->Menu(), form->MainMenu1);
  ASSERT_EQ(form->Outer->Items()->Count(), 2);
  EXPECT_EQ(static_cast<TTestBoxItem*>(form->Outer->Items()->Items(1))->Caption(), "Two");
  EXPECT_EQ(form->Outer->Glyph(), (std::vector<uint8_t>{0x00, 0x01, 0xFF, 0x7F}));
  EXPECT_EQ(form->BorderIcons(), (TBorderIcons{biSystemMenu, biMinimize}));
  EXPECT_EQ(form->ClientWidth(), 320);
  EXPECT_EQ(form->ClientHeight(), 220);

  TStringStream written;
  written.WriteComponent(form);
  // The comparison is exact, so the stored description must be laid out just as the writer does
  // it. It is made before the form is shown and clicked, while the form is still as loaded.
  EXPECT_EQ(written.DataString(), ResourceText("TControlsTestForm"));

  form->Show();
  session.PumpUntilIdle();
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  // The client size is checked a second time because the real window has a frame now, which must
  // not eat into the 320 by 220 the description asks for.
  EXPECT_EQ(form->ClientWidth(), 320);
  EXPECT_EQ(form->ClientHeight(), 220);
  session.Click(Center(form->Inner));
  session.Click(Center(form->Inner));
  EXPECT_EQ(form->InnerClicks, 1);  // the second press was a double click

  SaveScreenshot(form->Handle(), "ControlsTestForm.png");
}

// A form built in code: boxes placed on it with a click handler each, and what happened.
class TEventForm : public TForm {
  QUORVEX_CLASS(TEventForm, TForm)

public:
  using TForm::TForm;
  std::vector<std::string> Log;

  // The name doubles as the caption. An empty OnClick is allowed, for boxes that need no handler
  // of their own.
  TTestBox* AddBox(const char* Name, TRect Bounds, TNotifyEvent OnClick) {
    auto* box = new TTestBox(this);
    box->SetName(Name);
    box->SetCaption(Name);
    box->SetBoundsRect(Bounds);
    box->SetParent(this);
    box->OnClick = OnClick;
    return box;
  }
};

TEST_F(Forms, ProcessMessagesInsideAClickHandlerLetsAnotherClickAndATimerThrough) {
  auto* form = NewForm<TEventForm>(Application);
  form->SetBounds(50, 50, 300, 200);
  int busyRuns = 0;
  TTestBox* busy = form->AddBox("Busy", Bounds(10, 10, 100, 40), [&](TObject*) {
    ++busyRuns;
    form->Log.push_back("busy");
    // Waits until "busy", "other" and "tick" are in the log, which makes three entries. The limit
    // of 100 rounds turns a lost click or tick into a failed comparison instead of a hang.
    for (int i = 0; i < 100 && form->Log.size() < 3; ++i) {
      win::Sleep(20);
      Application->ProcessMessages();
    }
    form->Log.push_back("busy done");
  });
  TTestBox* other = form->AddBox("Other", Bounds(150, 10, 100, 40), [&](TObject*) { form->Log.push_back("other"); });
  auto* timer = new TTimer(form);
  timer->SetInterval(50);
  timer->SetOnTimer([&](TObject*) {
    form->Log.push_back("tick");
    // The timer stops itself after one tick; further ticks would add entries and spoil the
    // expected log.
    timer->SetEnabled(false);
  });
  form->Show();
  session.PumpUntilIdle();

  // Both clicks are queued before anything is pumped, so the one on Other is already waiting when
  // Busy starts and is handled by the ProcessMessages inside Busy's handler.
  QueueClick(Center(busy));
  QueueClick(Center(other));
  session.PumpUntilIdle();
  EXPECT_EQ(busyRuns, 1);
  EXPECT_EQ(form->Log, (std::vector<std::string>{"busy", "other", "tick", "busy done"}));
}

// The finder's close protocol: a close request during a running handler is refused and read
// as "stop"; the handler then closes the main form itself, which ends the application.
TEST_F(Forms, CloseIsRefusedInOnCloseQueryThenAcceptedFromTheRunningHandler) {
  TEventForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(50, 50, 300, 200);
  bool idle = true;
  int queries = 0;
  form->OnCloseQuery = [&](TObject*, bool& CanClose) {
    ++queries;
    // CanClose has to take idle before idle is set to true below. The first query thus refuses and
    // at the same time ends the search loop; the second, from the handler's own Close, finds idle
    // true and accepts.
    CanClose = idle;
    if (!idle) form->Log.push_back("refused");
    idle = true;
  };
  form->OnClose = [&](TObject*, TCloseAction& Action) {
    form->Log.push_back("closed");
    EXPECT_EQ(Action, caHide);
  };
  TTestBox* find = form->AddBox("Find", Bounds(10, 10, 100, 40), [&](TObject*) {
    idle = false;
    // Only the refused close request sets idle, so the limit of 100 rounds keeps the test from
    // hanging if that click misses.
    for (int i = 0; i < 100 && !idle; ++i) Application->ProcessMessages();
    form->Log.push_back("search ended");
    form->Close();
  });
  form->Show();
  session.PumpUntilIdle();

  // The user presses Find, then the close box while the search runs.
  RECT frame;
  GetWindowRect(form->Handle(), &frame);
  QueueClick(Center(find));
  // The point lies 14 pixels left of the frame's right edge and 13 below its top, so it depends on
  // the size of the border and caption.
  QueueClick({frame.right - 4 - 2 - 8, frame.top + 4 + 9});
  session.PumpUntilIdle();
  EXPECT_EQ(queries, 2);
  EXPECT_EQ(form->Log, (std::vector<std::string>{"refused", "search ended", "closed"}));
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(Forms, ShowModalAnswersTheResultOfTheButtonTheResponderClicks) {
  TEventForm* main = nullptr;
  Application->CreateForm(main);
  main->SetBounds(50, 50, 300, 200);
  main->Show();
  auto* dialog = NewForm<TEventForm>(Application);
  dialog->SetCaption("Question");
  dialog->SetBorderStyle(bsDialog);
  // The position wins over the left edge of 0 given below: with the main form 300 wide at 50 and
  // the dialog 240 wide, the dialog shows at 50 + (300 - 240) / 2 = 80.
  dialog->SetPosition(poMainFormCenter);
  dialog->SetBounds(0, 0, 240, 120);
  TTestBox* ok = dialog->AddBox("OK", Bounds(10, 40, 80, 30), {});
  ok->SetModalResult(mrOk);
  dialog->AddBox("Cancel", Bounds(120, 40, 80, 30), {})->SetModalResult(mrCancel);
  session.PumpUntilIdle();

  bool mainDisabled = false;
  // Called while the dialog is open, the only time at which the main form can be seen disabled.
  // Returning nullopt gives no answer from here, so the result has to come from the click on OK.
  win::SetDialogResponder([&](win::HWND window, const win::DialogInfo&) -> std::optional<intptr_t> {
    EXPECT_EQ(window, dialog->Handle());
    mainDisabled = !IsWindowEnabled(main->Handle());
    session.Click(Center(ok));
    return std::nullopt;
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_TRUE(mainDisabled);
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_FALSE(dialog->Visible());
  // Centred on the main form.
  EXPECT_EQ(dialog->Left(), main->Left() + (main->Width() - dialog->Width()) / 2);
  const auto shown = win::ShownDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Kind, "Form");
  EXPECT_EQ(shown[0].Name, "TEventForm");
  EXPECT_EQ(shown[0].Caption, "Question");

  // Shown again, closed by a timer this time.
  win::SetDialogResponder(nullptr);
  // With the responder gone nobody clicks, so ShowModal returns only because its own loop lets the
  // timer through and the handler sets a modal result.
  auto* timer = new TTimer(dialog);
  timer->SetInterval(200);
  timer->SetOnTimer([&](TObject*) { dialog->SetModalResult(mrAbort); });
  EXPECT_EQ(dialog->ShowModal(), mrAbort);
  EXPECT_THROW(
      {
        dialog->Show();
        dialog->ShowModal();
      },
      EInvalidOperation);
}

TEST_F(Forms, AnExceptionFromAClickHandlerIsShownAndTheLoopGoesOn) {
  TEventForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(50, 50, 300, 200);
  Application->SetTitle("Finder");
  TTestBox* boom = form->AddBox("Boom", Bounds(10, 10, 100, 40), [](TObject*) { throw EConvertError("Boom"); });
  TTestBox* quit = form->AddBox("Quit", Bounds(150, 10, 100, 40), [&](TObject*) { form->Close(); });
  form->Show();
  session.PumpUntilIdle();
  // The user reads the box, presses OK, then Quit.
  win::SetDialogResponder([&](win::HWND, const win::DialogInfo&) {
    // The click on Quit is queued before the box is answered and waits for the loop to go on after
    // the exception. It closes the main form, without which Run would not return.
    QueueClick(Center(quit));
    return std::optional<intptr_t>(IDOK);
  });

  QueueClick(Center(boom));
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  const auto shown = win::ShownDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Kind, "MessageBox");
  EXPECT_EQ(shown[0].Caption, "Finder");
  // The exception's text is "Boom"; the full stop is added for the box.
  EXPECT_EQ(shown[0].Text, "Boom.");
  EXPECT_EQ(shown[0].Style & MB_ICONMASK, MB_ICONSTOP);
  ASSERT_EQ(shown[0].Choices.size(), 1u);
  EXPECT_EQ(shown[0].Choices[0].Caption, "OK");
}

TEST_F(Forms, EventsComeInOrderAndAFreedFormGoesOnceItsMessagesAreHandled) {
  std::vector<std::string> log;
  auto* form = new TEventForm(Application);
  form->OnCreate = [&](TObject*) { log.push_back("create"); };
  form->OnShow = [&](TObject*) { log.push_back("show"); };
  form->OnActivate = [&](TObject*) { log.push_back("activate"); };
  form->OnCloseQuery = [&](TObject*, bool&) { log.push_back("close query"); };
  form->OnClose = [&](TObject*, TCloseAction& Action) {
    log.push_back("close");
    Action = caFree;
  };
  form->OnHide = [&](TObject*) { log.push_back("hide"); };
  form->OnDestroy = [&](TObject*) { log.push_back("destroy"); };
  // A form made with plain new gets this call by hand. It comes after the handlers are set, since
  // OnCreate fires here and would otherwise go unlogged.
  form->AfterConstruction();
  form->SetPosition(poScreenCenter);
  form->SetBounds(0, 0, 200, 100);
  // This count already includes the form, hence forms - 1 once it is freed.
  const int forms = Screen->FormCount();
  form->Show();
  session.PumpUntilIdle();
  // On the 1280 by 1024 screen the form lands at left 540 and top 462, whatever position SetBounds
  // gave.
  EXPECT_EQ(form->BoundsRect(), Bounds((1280 - 200) / 2, (1024 - 100) / 2, 200, 100));
  form->Close();
  EXPECT_EQ(Screen->FormCount(), forms);  // still there until its messages are handled
  session.PumpUntilIdle();
  // The form is deleted by now, so only Screen and the log may be used from here on.
  EXPECT_EQ(Screen->FormCount(), forms - 1);
  EXPECT_EQ(log, (std::vector<std::string>{"create", "show", "activate", "close query", "close", "hide", "destroy"}));
}

TEST_F(Forms, KeyPreviewLetsTheFormSeeKeysFirst) {
  auto* form = NewForm<TEventForm>(Application);
  form->SetBounds(10, 10, 300, 200);
  TTestBox* box = form->AddBox("Box", Bounds(10, 10, 100, 40), {});
  // The tab stop lets the box take the focus when the form is shown; without it the keys would not
  // reach the box.
  box->SetTabStop(true);
  box->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) { form->Log.push_back("box " + std::string(1, char(Key))); };
  form->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
    form->Log.push_back("form " + std::string(1, char(Key)));
    // Key is a reference, so setting it to 0 tells the form's caller that the key is used up. That
    // is why "form B" has no "box B" after it, while A reaches both.
    if (Key == 'B') Key = 0;  // eaten
  };
  form->Show();
  session.PumpUntilIdle();
  ASSERT_TRUE(box->Focused());
  PressKey('A');
  EXPECT_EQ(form->Log, (std::vector<std::string>{"box A"}));
  form->SetKeyPreview(true);
  PressKey('A');
  PressKey('B');
  EXPECT_EQ(form->Log, (std::vector<std::string>{"box A", "form A", "box A", "form B"}));
}

TEST_F(Forms, DoubleBufferedControlsPaintTheSame) {
  auto* form = NewForm<TEventForm>(Application);
  form->SetBounds(10, 10, 300, 200);
  TTestBox* plain = form->AddBox("Plain", Bounds(10, 10, 100, 40), {});
  TTestBox* buffered = form->AddBox("Buffered", Bounds(150, 10, 100, 40), {});
  // AddBox used the name as the caption, so the second box needs the first one's text before the
  // pixels can match.
  buffered->SetCaption("Plain");
  buffered->SetDoubleBuffered(true);
  form->Show();
  session.PumpUntilIdle();
  EXPECT_EQ(session.Capture(plain->Handle()).pixels, session.Capture(buffered->Handle()).pixels);
}

// Three classes whose stored descriptions are broken in three ways.
class TBadSyntaxForm : public TForm {
  QUORVEX_CLASS(TBadSyntaxForm, TForm)

public:
  using TForm::TForm;
};
class TUnknownPropertyForm : public TForm {
  QUORVEX_CLASS(TUnknownPropertyForm, TForm)

public:
  using TForm::TForm;
};
class TUnknownClassForm : public TForm {
  QUORVEX_CLASS(TUnknownClassForm, TForm)

public:
  using TForm::TForm;
};

TEST_F(Forms, ABrokenDescriptionRaisesAndLeavesNothingBehind) {
  // A main form is made first so that the failing CreateForm calls can't be the ones to supply it;
  // the last check makes sure it has kept its place.
  TEventForm* main = nullptr;
  Application->CreateForm(main);
  main->Show();
  session.PumpUntilIdle();
  const auto windows = VisibleWindows();
  const int forms = Screen->FormCount();

  // CreateForm takes the pointer by reference and here gets the lambda's own parameter, which must
  // still be null after the failure. The exception class E can't be deduced from the arguments, so
  // the calls below spell out operator() with both types.
  const auto check = [&]<class E, class F>(F* form, const std::string& message) {
    ExpectRaises<E>([&] { Application->CreateForm(form); }, message);
    EXPECT_EQ(form, nullptr);
    session.PumpUntilIdle();
    EXPECT_EQ(VisibleWindows(), windows);
    EXPECT_EQ(Screen->FormCount(), forms);
    // Looks for a box window left over from the half-loaded form, which the list of visible
    // windows would miss if it were hidden.
    EXPECT_EQ(FindWindowA("TTestBox", nullptr), nullptr);
  };
  check.operator()<EParserError, TBadSyntaxForm>(nullptr, "Invalid property value on line 6");
  check.operator()<EReadError, TUnknownPropertyForm>(nullptr, "Error reading Box1.Colour: Property Colour does not exist");
  check.operator()<EClassNotFound, TUnknownClassForm>(nullptr, "Class TNoSuchControl not found");
  EXPECT_EQ(Application->MainForm(), main);
}

}  // namespace
}  // namespace gui::testing
