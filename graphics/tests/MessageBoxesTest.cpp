/*
 * Checks the message box routines without a user: a dialog responder answers the boxes from code
 * and records what they looked like. A test sets the answer first, then calls a Show routine and
 * compares the recorded caption, text, style or choices. MessageBoxPosition is global state that
 * holds the wanted place while a box is up and must be back at -1 afterwards, also when showing
 * fails.
 */
#include "graphics/MessageBoxes.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "graphics/SkinShared.h"
#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/MessageBox.h"
#include "platform/win/user/Windows.h"

namespace graphics {
namespace {

using namespace win;
using namespace gui;

class MessageBoxes : public ::testing::Test {
protected:
  MessageBoxes() {
    const TModule modules[] = {FormsModule};
    InitializeModules(modules);
    delete Application;
    // A fresh Application per test keeps event handlers such as OnModalBegin and the window of one
    // test away from the next.
    Application = new TApplication();
  }
  ~MessageBoxes() override {
    // The responder captures this fixture, so it must be removed before the fixture goes.
    SetDialogResponder(nullptr);
    delete Application;
    Application = new TApplication();
  }
  // Answers every box with `answer` (0: its first button), keeping its description, place
  // and the request seen while it was up.
  void Answer(intptr_t answer = 0) {
    SetDialogResponder([this, answer](HWND box, const DialogInfo& info) -> std::optional<intptr_t> {
      shown = info;
      // Read before answering, because the box goes away once an answer is returned.
      GetWindowRect(box, &place);
      requestSeen = MessageBoxPosition;
      return answer ? answer : info.Choices.front().Result;
    });
  }

  display::HeadlessSession session;
  DialogInfo shown;
  RECT place{};
  TMessageBoxPosition requestSeen;
};

TEST_F(MessageBoxes, KindsAndButtonsMapOntoCaptionIconAndStyle) {
  // Buttons are mapped to one of the fixed Windows sets, so a box can show buttons that were not
  // asked for: Yes with Cancel gives Yes, No and Cancel, and No alone gives Yes and No. Ignore
  // wins over Yes. An empty caption is replaced by the kind's default where it has one.
  const struct {
    TMsgDlgType kind;
    const char* caption;
    TMsgDlgButtons buttons;
    const char* expectedCaption;
    UINT expectedStyle;
  } cases[] = {
      {mtWarning, "", {mbOK}, "Warning", MB_ICONEXCLAMATION | MB_OK},
      {mtError, "", {mbOK, mbCancel}, "Error", MB_ICONSTOP | MB_OKCANCEL},
      {mtInformation, "", {mbYes, mbNo}, "Information", MB_ICONINFORMATION | MB_YESNO},
      {mtConfirmation, "", {mbYes, mbNo, mbCancel}, "Confirm", MB_ICONQUESTION | MB_YESNOCANCEL},
      {mtConfirmation, "Own", {mbYes, mbCancel}, "Own", MB_ICONQUESTION | MB_YESNOCANCEL},
      {mtCustom, "", {mbOK, mbYes, mbNo}, "", MB_OK},  // OK wins over Yes and No
      {mtCustom, "", {}, "", MB_OK},
      {mtWarning, "", {mbAbort}, "Warning", MB_ICONEXCLAMATION | MB_ABORTRETRYIGNORE},
      {mtWarning, "", {mbIgnore, mbYes}, "Warning", MB_ICONEXCLAMATION | MB_ABORTRETRYIGNORE},
      {mtWarning, "", {mbRetry}, "Warning", MB_ICONEXCLAMATION | MB_RETRYCANCEL},
      {mtWarning, "", {mbNo}, "Warning", MB_ICONEXCLAMATION | MB_YESNO},
      {mtError, "", {mbHelp}, "Error", MB_ICONSTOP | MB_OK | MB_HELP},
      {TMsgDlgType(9), "", {mbOK}, "", MB_OK},  // unknown kinds show as the plain kind
  };
  for (const auto& c : cases) {
    Answer();
    const int result = ShowMessageBoxByType(c.caption, "Text", c.kind, c.buttons, 0, -1, -1);
    EXPECT_EQ(result, shown.Choices.front().Result);
    EXPECT_EQ(shown.Kind, "MessageBox");
    EXPECT_EQ(shown.Caption, c.expectedCaption) << c.expectedCaption;
    EXPECT_EQ(shown.Text, "Text");
    EXPECT_EQ(shown.Style, c.expectedStyle) << c.expectedCaption << " " << std::hex << shown.Style;
  }
}

TEST_F(MessageBoxes, SimpleAndErrorBoxesUseTheDefaults) {
  Answer(IDNO);
  EXPECT_EQ(ShowMessageBoxSimple("Overwrite?", mtConfirmation, {mbYes, mbNo}, 0), IDNO);
  EXPECT_EQ(shown.Caption, "Confirm");
  EXPECT_EQ(shown.Style, MB_ICONQUESTION | MB_YESNO);
  Answer(IDOK);
  EXPECT_EQ(ShowErrorBox("Skin not found"), IDOK);
  EXPECT_EQ(shown.Caption, "Error");
  EXPECT_EQ(shown.Text, "Skin not found");
  EXPECT_EQ(shown.Style, MB_ICONSTOP | MB_OK);
  EXPECT_EQ(shown.Choices.size(), 1u);
}

// Where the box is shown is the dialog skinning's business (it takes the box over); the routine
// only holds the request while the box is up.
TEST_F(MessageBoxes, RequestIsHeldWhileTheBoxIsUpAndResetAfter) {
  const struct {
    // -1 stands for a coordinate not asked for; the middle case sets y alone, and the request must
    // hold both values unchanged.
    int x, y;
  } cases[] = {{40, 70}, {-1, 90}, {-1, -1}};
  for (const auto& c : cases) {
    Answer(IDOK);
    ShowMessageBoxByType("Error", "placed", mtError, {mbOK}, 0, c.x, c.y);
    EXPECT_EQ(requestSeen.X, c.x);
    EXPECT_EQ(requestSeen.Y, c.y);
    EXPECT_EQ(MessageBoxPosition.X, -1);
    EXPECT_EQ(MessageBoxPosition.Y, -1);
  }
}

TEST_F(MessageBoxes, RequestIsResetWhenShowingTheBoxRaises) {
  Answer(IDOK);
  struct Raiser {
    void Raise(TObject*) { throw std::runtime_error("no boxes now"); }
  } raiser;
  // The exception comes out of the modal begin event, before any answer, so the request has to be
  // reset on the way out.
  Application->OnModalBegin = Bind(&raiser, &Raiser::Raise);
  int ended = 0;
  struct Counter {
    int* count;
    void Count(TObject*) { ++*count; }
  } counter{&ended};
  Application->OnModalEnd = Bind(&counter, &Counter::Count);
  EXPECT_THROW(ShowMessageBoxByType("", "x", mtError, {mbOK}, 0, 5, 6), std::runtime_error);
  EXPECT_EQ(MessageBoxPosition.X, -1);
  EXPECT_EQ(MessageBoxPosition.Y, -1);
  // The begin event failed, so the matching end event must not fire; the box shown later raises
  // the count to 1.
  EXPECT_EQ(ended, 0);
  // The placing hook is gone with it: the next box without a request stays centred.
  Application->OnModalBegin = {};
  ShowErrorBox("centred");
  const RECT centred = place;
  EXPECT_NE(centred.left, 5);
  EXPECT_EQ(ended, 1);
}

// Records the help requests that reach the application's window.
struct HelpWatch {
  // Static because a window procedure is a plain function and can carry no object.
  static inline WNDPROC old = nullptr;
  static inline std::vector<uintptr_t> contexts;
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // lParam points at data of the sender, so the context number is copied at once.
    if (message == WM_HELP) contexts.push_back(reinterpret_cast<HELPINFO*>(lParam)->dwContextId);
    return CallWindowProcA(old, hwnd, message, wParam, lParam);
  }
};

TEST_F(MessageBoxes, HelpButtonAsksTheApplicationForTheContextsHelp) {
  HWND app = Application->Handle();
  HelpWatch::contexts.clear();
  HelpWatch::old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(app, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HelpWatch::Proc)));
  SetDialogResponder([&](HWND box, const DialogInfo& info) -> std::optional<intptr_t> {
    EXPECT_EQ(GetAncestor(GetWindow(box, GW_OWNER), GA_ROOT), GetAncestor(app, GA_ROOT));
    EXPECT_EQ(info.Choices.back().Result, IDHELP);
    // Sent and not posted, so the help request is handled before IDOK closes the box.
    SendMessageA(box, WM_COMMAND, IDHELP, 0);
    return IDOK;
  });
  EXPECT_EQ(ShowMessageBoxSimple("help", mtInformation, {mbOK, mbHelp}, 1234), IDOK);
  // Context 0 means no help topic: pressing Help again must add nothing, which is why contexts
  // ends with one entry.
  EXPECT_EQ(ShowMessageBoxSimple("no help", mtInformation, {mbOK, mbHelp}, 0), IDOK);
  // The old procedure goes back before the fixture deletes this Application.
  SetWindowLongPtrA(app, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HelpWatch::old));
  EXPECT_EQ(HelpWatch::contexts, std::vector<uintptr_t>{1234});
}

}  // namespace
}  // namespace graphics
