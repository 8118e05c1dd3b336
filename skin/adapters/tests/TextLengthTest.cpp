// Controls whose length answer disagrees with the text they copy (a subclassed control, a
// program's own window): the adapters that read a combo's item, a tool-bar button's caption or
// a status-bar part print the same picture as over an honest control, and never write past
// their buffer (the sanitizer build runs these). A length of none or of more than a megabyte is
// not believed; a window text's length answer costs no more than a megabyte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/user/controls/StatusBar.h"
#include "platform/win/user/controls/ToolBar.h"
#include "skin/adapters/ButtonWnd.h"
#include "skin/adapters/ComboBoxWnd.h"
#include "skin/adapters/StatusBarWnd.h"
#include "skin/adapters/ToolBarWnd.h"
#include "skin/adapters/tests/EditFixture.h"

namespace skin::testing {
namespace {

using namespace win;

// A length answer that is the control's own.
constexpr LRESULT kOwnLength = INTPTR_MIN;

// What the subclassed control says and copies.
struct TLie {
  UINT LengthMsg = 0, CopyMsg = 0;
  LRESULT Length = 0;  // the length answer, or kOwnLength
  std::string Copied;  // copied in place of the control's own text; empty: the control copies its own
  WNDPROC Own = nullptr;
  WPARAM LargestTextRoom = 0;  // the largest buffer WM_GETTEXT was given
};
TLie Lie;

LRESULT LyingProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_GETTEXT) Lie.LargestTextRoom = std::max(Lie.LargestTextRoom, WParam);
  const bool asksLength = Msg == Lie.LengthMsg && (Msg != Lie.CopyMsg || !LParam);
  if (asksLength && Lie.Length != kOwnLength) return Lie.Length;
  if (Msg == Lie.CopyMsg && LParam && !Lie.Copied.empty()) {
    std::memcpy(reinterpret_cast<char*>(LParam), Lie.Copied.c_str(), Lie.Copied.size() + 1);
    return LRESULT(Lie.Copied.size());
  }
  return CallWindowProcA(Lie.Own, Wnd, Msg, WParam, LParam);
}

// What WM_PRINT draws of the window.
std::vector<uint32_t> Printed(HWND Wnd) {
  RECT r{};
  GetWindowRect(Wnd, &r);
  auto bmp = graphics::MakeBitmap32(r.right - r.left, r.bottom - r.top);
  SendMessageA(Wnd, WM_PRINT, WPARAM(bmp->Canvas()->Handle()), PRF_CLIENT | PRF_NONCLIENT);
  std::vector<uint32_t> pixels;
  for (int y = 0; y < bmp->Height(); ++y)
    for (int x = 0; x < bmp->Width(); ++x) pixels.push_back(BitmapRgb(bmp.get(), x, y));
  return pixels;
}

struct TLengthCase {
  const char* Name;
  LRESULT Length;
  bool Printed;  // the copied text shows; otherwise the answer is not believed and no text shows
};
void PrintTo(const TLengthCase& c, std::ostream* os) { *os << c.Name; }

class TextLength : public EditFamilyTest, public ::testing::WithParamInterface<TLengthCase> {
protected:
  // The window, adapted with the section the dialog factory gives it, printed after its own
  // text is swapped for Copied, first answering its honest length, then the case's length.
  template <class TAdapter>
  void ExpectSamePrint(HWND Wnd, UINT LengthMsg, UINT CopyMsg, const std::string& Copied, const char* Section) {
    Lie = {LengthMsg, CopyMsg, kOwnLength, Copied, nullptr};
    Lie.Own = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LyingProc)));
    Lie.Length = Copied.empty() ? kOwnLength : LRESULT(Copied.size());
    Adapt<TAdapter>(Wnd, nullptr, Section);
    Settle(Wnd);
    const std::vector<uint32_t> honest = Printed(Wnd);
    Lie.Length = GetParam().Length;
    const std::vector<uint32_t> lying = Printed(Wnd);
    EXPECT_EQ(honest == lying, GetParam().Printed);
  }
};

const std::string kLongText = "A caption much longer than the length its control answered, 69 chars";

// A tool bar with one button (command 7) of that caption.
HWND ToolBarWith(HWND Bar, const std::string& Caption) {
  TBBUTTON button{};
  button.iBitmap = -1;
  button.idCommand = 7;
  button.fsState = TBSTATE_ENABLED;
  button.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
  button.iString = reinterpret_cast<intptr_t>(Caption.c_str());
  SendMessageA(Bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageA(Bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button));
  return Bar;
}

TEST_P(TextLength, AComboPrintsTheItemItCopied) {
  const HWND combo = RawChild("ComboBox", "", CBS_DROPDOWNLIST, gui::Bounds(20, 20, 300, 24));
  SendMessageA(combo, CB_ADDSTRING, 0, LPARAM("short"));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  ExpectSamePrint<TacComboBoxWnd>(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, kLongText, "COMBOBOX");
  SaveHost(std::string("adapter_combo_length_") + GetParam().Name + ".png");
}

TEST_P(TextLength, AToolBarPrintsTheCaptionItCopied) {
  const HWND bar =
      ToolBarWith(RawChild(TOOLBARCLASSNAMEA, "", TBSTYLE_LIST | CCS_NORESIZE, gui::Bounds(20, 20, 320, 26)), kLongText);
  ExpectSamePrint<TacToolBarWnd>(bar, TB_GETBUTTONTEXTA, TB_GETBUTTONTEXTA, kLongText, "CHECKBOX");
  SaveHost(std::string("adapter_toolbar_length_") + GetParam().Name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Answers, TextLength,
                         ::testing::Values(TLengthCase{"One", 1, true}, TLengthCase{"Larger", 200, true},
                                           TLengthCase{"Zero", 0, false}, TLengthCase{"Huge", 0x7FFFFFFF, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The system's own controls holding a text longer than the 64 KiB the adapters read with a
// short length, copying it themselves: the copy stops at the buffer's end, and what shows is
// what an honest length shows.
class ControlCopy : public TextLength {};

const std::string kPastTheBuffer(70000, 'W');

TEST_P(ControlCopy, AComboCopiesNoMoreThanTheBufferHolds) {
  const HWND combo = RawChild("ComboBox", "", CBS_DROPDOWNLIST, gui::Bounds(20, 20, 300, 24));
  SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(kPastTheBuffer.c_str()));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  ExpectSamePrint<TacComboBoxWnd>(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, "", "COMBOBOX");
}

TEST_P(ControlCopy, AToolBarCopiesNoMoreThanTheBufferHolds) {
  const HWND bar = ToolBarWith(
      RawChild(TOOLBARCLASSNAMEA, "", TBSTYLE_LIST | CCS_NORESIZE, gui::Bounds(20, 20, 320, 26)), kPastTheBuffer);
  ExpectSamePrint<TacToolBarWnd>(bar, TB_GETBUTTONTEXTA, TB_GETBUTTONTEXTA, "", "CHECKBOX");
  auto* adapter = static_cast<TacToolBarWnd*>(adapters.back());
  const std::string read = adapter->ButtonText(7);
  EXPECT_EQ(read, kPastTheBuffer.substr(0, 0xFFFF));
}

TEST_P(ControlCopy, AStatusBarCopiesNoMoreThanTheBufferHolds) {
  const HWND bar = RawChild(STATUSCLASSNAMEA, "", CCS_NORESIZE, gui::Bounds(20, 20, 320, 24));
  SendMessageA(bar, SB_SETTEXTA, 0, LPARAM(kPastTheBuffer.c_str()));
  ExpectSamePrint<TacStatusBarWnd>(bar, SB_GETTEXTLENGTHA, SB_GETTEXTA, "", "STATUSBAR");
}

INSTANTIATE_TEST_SUITE_P(Answers, ControlCopy,
                         ::testing::Values(TLengthCase{"One", 1, true}, TLengthCase{"Word", 0xFFFF, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Window texts whose length answer is not believed: the adapter is made and paints, reading
// no more than a megabyte, whatever the answer.
struct TTextLie {
  const char* Name;
  LRESULT Length;
};
void PrintTo(const TTextLie& c, std::ostream* os) { *os << c.Name; }

class WindowTextLength : public EditFamilyTest, public ::testing::WithParamInterface<TTextLie> {
protected:
  // The window's text length answered with the case's, adapted, its text set and painted.
  template <class TAdapter>
  void ExpectMadeAndPainted(HWND Wnd, const char* Section) {
    Lie = {WM_GETTEXTLENGTH, 0, GetParam().Length, "", nullptr, 0};
    Lie.Own = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LyingProc)));
    TacMainWnd* adapter = Adapt<TAdapter>(Wnd, nullptr, Section);
    ASSERT_NE(adapter, nullptr);
    SendMessageA(Wnd, WM_SETTEXT, 0, LPARAM("Other"));
    Settle(Wnd);
    Printed(Wnd);
    EXPECT_LE(Lie.LargestTextRoom, WPARAM(0x100001)) << "a buffer of a megabyte at most";
  }
};

TEST_P(WindowTextLength, AButtonIsMadeAndPaints) {
  ExpectMadeAndPainted<TacBtnWnd>(RawChild("BUTTON", "Caption", BS_PUSHBUTTON, gui::Bounds(20, 20, 120, 30)), "");
}

TEST_P(WindowTextLength, AComboWithoutSelectionIsMadeAndPaints) {
  ExpectMadeAndPainted<TacComboBoxWnd>(RawChild("ComboBox", "", CBS_DROPDOWNLIST, gui::Bounds(20, 20, 200, 24)),
                                       "COMBOBOX");
}

INSTANTIATE_TEST_SUITE_P(Answers, WindowTextLength,
                         ::testing::Values(TTextLie{"Negative", -5}, TTextLie{"NearlyTwoGigabytes", 0x7FFFFFF0},
                                           TTextLie{"TwoToTheForty", LRESULT(1) << 40}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace skin::testing
