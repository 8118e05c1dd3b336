/*
 * Tests message boxes from the system calls up to ShowMessage and MessageDlg, and the standard
 * icons they show. A box is modal and its call does not return until it is answered, so a test
 * installs a responder first, which runs while the box is open. The responder either returns a
 * result for the box or returns nothing and lets it run on with queued keys or a click. The checks
 * on the open box therefore sit inside the responder, and those on the result and the owner follow
 * the call.
 */
#include "platform/gui/forms/Dialogs.h"

#include <gtest/gtest.h>

#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/MessageBox.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/StandardIcons.h"

namespace gui::testing {
namespace {

using namespace win;

// Puts a visible owner window up before each test, so that a test can see it disabled while a box
// is open and enabled afterwards.
class Dialogs : public GuiTest {
protected:
  Dialogs() {
    owner = NewForm<TForm>(Application);
    owner->SetBounds(100, 100, 300, 200);
    owner->Show();
    session.PumpUntilIdle();
  }
  // Answers every box by queueing keys for it, recording whether the owner was disabled.
  void AnswerWithKeys(std::vector<UINT> keys) {
    // The keys are captured by value because the responder runs after this function has returned.
    // It returns no result, so the box itself has to work out the answer from the keys.
    SetDialogResponder([this, keys](HWND, const DialogInfo&) -> std::optional<intptr_t> {
      ownerDisabled = !IsWindowEnabled(owner->Handle());
      for (UINT vk : keys) QueueKey(vk);
      return std::nullopt;
    });
  }
  TForm* owner;
  bool ownerDisabled = false;
};

// Gives a child's rectangle in the dialog's client coordinates, so that it can be compared with
// its siblings and the client area. The rectangle is mapped as two points, its top left and bottom
// right corners.
RECT ChildRect(HWND dialog, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(Dialogs, AMessageBoxIsARealDialogWithIconTextAndCentredButtons) {
  const std::string text =
      "The folder could not be read because it is not there any more, or because you may not look into it. "
      "Choose another folder and try again.";
  SetDialogResponder([&](HWND box, const DialogInfo& info) -> std::optional<intptr_t> {
    char name[16];
    GetClassNameA(box, name, sizeof name);
    EXPECT_STREQ(name, "#32770");
    EXPECT_EQ(info.Caption, "Finder");
    EXPECT_EQ(info.Text, text);
    // The box keeps its icon in child 20 and its text in child 0xFFFF; the checks here find them
    // by these numbers.
    EXPECT_EQ(SendMessageA(GetDlgItem(box, 20), STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(LoadIconA(nullptr, IDI_QUESTION)));
    // The text wraps onto several lines beside the icon.
    const RECT textRect = ChildRect(box, 0xFFFF), icon = ChildRect(box, 20);
    EXPECT_GT(textRect.left, icon.right);
    EXPECT_GT(textRect.bottom - textRect.top, 2 * (icon.bottom - icon.top) / 3);
    // Yes, No, Cancel in a row, centred, the second the default and focused.
    RECT client;
    GetClientRect(box, &client);
    const RECT yes = ChildRect(box, IDYES), no = ChildRect(box, IDNO), cancel = ChildRect(box, IDCANCEL);
    EXPECT_EQ(yes.top, cancel.top);
    EXPECT_LT(yes.right, no.left);
    EXPECT_LT(no.right, cancel.left);
    // The margins left of Yes and right of Cancel may differ by one pixel, as an odd remainder
    // cannot be halved.
    EXPECT_LE(std::abs((yes.left - client.left) - (client.right - cancel.right)), 1);
    EXPECT_EQ(GetWindowLongA(GetDlgItem(box, IDNO), GWL_STYLE) & BS_TYPEMASK, LONG(BS_DEFPUSHBUTTON));
    EXPECT_EQ(GetFocus(), GetDlgItem(box, IDNO));
    EXPECT_EQ(SendMessageA(GetDlgItem(box, IDNO), BM_GETSTATE, 0, 0) & BST_FOCUS, BST_FOCUS);
    EXPECT_FALSE(IsWindowEnabled(owner->Handle()));
    SaveScreenshot(box, "MessageBox.png");
    RECT cancelOnScreen;
    GetWindowRect(GetDlgItem(box, IDCANCEL), &cancelOnScreen);
    // Click takes screen coordinates, so the middle of the button comes from its window rectangle
    // and not from ChildRect.
    session.Click({(cancelOnScreen.left + cancelOnScreen.right) / 2, (cancelOnScreen.top + cancelOnScreen.bottom) / 2});
    return std::nullopt;
  });
  EXPECT_EQ(MessageBoxA(owner->Handle(), text.c_str(), "Finder", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2), IDCANCEL);
  EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
  EXPECT_EQ(FindWindowA(WC_DIALOG, "Finder"), nullptr);
  // The record of shown boxes outlasts them. It keeps the choices in button order, with the
  // mnemonic marks still in their captions.
  const auto shown = ShownDialogs();
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].Choices.size(), 3u);
  EXPECT_EQ(shown[0].Choices[0].Caption, "&Yes");
  EXPECT_EQ(shown[0].Choices[2].Result, IDCANCEL);
}

// Each case queues its keys before the box starts to handle input. In the Yes and No case Escape
// does nothing, Tab moves from Yes to No, and Return presses No, so the result also proves that
// Escape did not close the box.
TEST_F(Dialogs, TheKeyboardAnswersAMessageBox) {
  struct Case {
    UINT style;
    std::vector<UINT> keys;
    int result;
  };
  const Case cases[] = {
      {MB_OK, {VK_RETURN}, IDOK},
      {MB_OK, {VK_ESCAPE}, IDOK},                          // a box with only OK cancels with OK
      {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},       // the default button
      {MB_YESNO, {VK_ESCAPE, VK_TAB, VK_RETURN}, IDNO},    // no Escape without Cancel
      {MB_YESNO, {'N'}, IDNO},                             // the mnemonic
      {MB_ABORTRETRYIGNORE, {VK_TAB, VK_SPACE}, IDRETRY},  // Space presses the focused one
  };
  for (const Case& c : cases) {
    AnswerWithKeys(c.keys);
    EXPECT_EQ(MessageBoxA(owner->Handle(), "Text", "Keys", c.style), c.result) << c.style;
    EXPECT_TRUE(ownerDisabled);
  }
}

// A path of thousands of bytes, one word or many, wraps within the screen: the box, its text
// and its buttons all lie in the work area, and Return still answers it.
TEST_F(Dialogs, AMessageBoxOfAVeryLongTextStaysOnTheScreen) {
  struct Case {
    const char* name;
    size_t bytes;
    bool oneWord;
  };
  const Case cases[] = {{"word6000", 6000, true}, {"words6000", 6000, false}, {"word16000", 16000, true}, {"words16000", 16000, false}};
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Edges may touch. Both rectangles have to be in the same coordinates: the frame and the work
  // area are on the screen, the label and the button in the box's client area.
  const auto within = [](const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
  };
  for (const Case& c : cases) {
    std::string text = "Cannot open file /";
    // Grows the text to the wanted number of bytes. With words, every ninth added character is a
    // blank, which makes groups of eight letters; as one word it offers no blank to break at, so
    // the wrapping has to break inside it.
    for (size_t i = 0; text.size() < c.bytes; ++i) text += c.oneWord ? char('a' + i % 26) : (i % 9 == 8 ? ' ' : char('a' + i % 26));
    SetDialogResponder([&](HWND box, const DialogInfo&) -> std::optional<intptr_t> {
      RECT frame, client, label;
      GetWindowRect(box, &frame);
      GetClientRect(box, &client);
      EXPECT_TRUE(within(frame, work)) << c.name << ": the box at " << frame.left << "," << frame.top << " - " << frame.right << "," << frame.bottom;
      label = ChildRect(box, 0xFFFF);
      EXPECT_TRUE(within(label, client)) << c.name;
      EXPECT_TRUE(within(ChildRect(box, IDOK), client)) << c.name;
      // Wrapped onto many lines, not one line past the screen's edge.
      EXPECT_GT(label.bottom - label.top, 10 * 13) << c.name;
      if (c.bytes == 16000 && !c.oneWord) SaveScreenshot(box, "MessageBoxOfALongText.png");
      QueueKey(VK_RETURN);
      return std::nullopt;
    });
    EXPECT_EQ(MessageBoxA(owner->Handle(), text.c_str(), "Finder", MB_OK | MB_ICONHAND), IDOK) << c.name;
  }
}

TEST_F(Dialogs, TheHelpButtonAsksForHelpAndLeavesTheBoxOpen) {
  // The callback is a plain function pointer and its lambda can capture nothing, so it reports
  // through statics. The count is set back to 0 below because statics outlast a single run of the
  // test.
  static int helped = 0;
  static uintptr_t context = 0;
  helped = 0;
  MSGBOXPARAMSA params;
  params.hwndOwner = owner->Handle();
  params.lpszText = "Need help?";
  params.dwStyle = MB_OK | MB_HELP;
  params.dwContextHelpId = 42;
  params.lpfnMsgBoxCallback = [](HELPINFO* info) {
    ++helped;
    context = info->dwContextId;
  };
  SetDialogResponder([&](HWND box, const DialogInfo& info) -> std::optional<intptr_t> {
    EXPECT_EQ(info.Caption, "Error");  // the default caption
    RECT help;
    GetWindowRect(GetDlgItem(box, IDHELP), &help);
    session.Click({(help.left + help.right) / 2, (help.top + help.bottom) / 2});
    // Help calls the callback but is no answer, so the box is still there afterwards. The queued
    // Escape then ends it with OK, as it has no Cancel button.
    EXPECT_TRUE(IsWindow(box));
    QueueKey(VK_ESCAPE);
    return std::nullopt;
  });
  EXPECT_EQ(MessageBoxIndirectA(&params), IDOK);
  EXPECT_EQ(helped, 1);
  EXPECT_EQ(context, 42u);
}

TEST_F(Dialogs, ShowMessageAndMessageDlgShowTheirCaptionsIconsAndButtons) {
  Application->SetTitle("Quorvex");
  std::vector<DialogInfo> seen;
  SetDialogResponder([&](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
    seen.push_back(info);
    // Returning a result answers the box without any input. The last button is Cancel in the first
    // MessageDlg and No in the second, which gives the mrCancel and mrNo expected below.
    return info.Choices.back().Result;
  });
  ShowMessage("Hello");
  EXPECT_EQ(MessageDlg("Sure?", mtConfirmation, mbYesNoCancel, 0), mrCancel);
  EXPECT_EQ(MessageDlg("Careful", mtWarning, {mbYes, mbNo}, 0), mrNo);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].Caption, "Quorvex");
  EXPECT_EQ(seen[0].Style & MB_ICONMASK, 0u);
  EXPECT_EQ(seen[1].Caption, "Confirm");
  EXPECT_EQ(seen[1].Style & MB_ICONMASK, MB_ICONQUESTION);
  EXPECT_EQ(seen[2].Caption, "Warning");
  // A message box offers a fixed choice of button sets. Yes with All is not among them, so it is
  // refused with an exception.
  ExpectRaises<EInvalidOperation>([] { MessageDlg("x", mtError, {mbYes, mbAll}, 0); },
                                  "A message box has no such set of buttons");
}

TEST_F(Dialogs, StandardIconsAreDrawnAndShared) {
  for (const char* id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
    HICON icon = LoadIconA(nullptr, id);
    ASSERT_NE(icon, nullptr);
    // Loading a standard icon again gives the same handle, so these icons are shared and the test
    // does not destroy them.
    EXPECT_EQ(LoadIconA(nullptr, id), icon);
  }
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
  // The stop icon: red in the disc, the cross white, the corners see-through.
  BITMAPINFO info{};
  info.bmiHeader.biWidth = 32;
  // A negative height puts the top row first in the bitmap.
  info.bmiHeader.biHeight = -32;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  SelectObject(dc, target);
  RECT all{0, 0, 32, 32};
  // The black ground is what shows through at the icon's corners, which is why the pixel at 0, 0
  // is expected to be black.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  DrawIconEx(dc, 0, 0, LoadIconA(nullptr, IDI_HAND), 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(GetPixel(dc, 16, 5) & 0xFFFFFF, RGB(224, 0, 0));
  EXPECT_EQ(GetPixel(dc, 16, 16) & 0xFFFFFF, RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 0, 0) & 0xFFFFFF, RGB(0, 0, 0));
  // The bitmap is still selected into the device context, so the context goes first; a selected
  // bitmap cannot be deleted.
  DeleteDC(dc);
  DeleteObject(target);
}

}  // namespace
}  // namespace gui::testing
