// Controls whose length answer disagrees with the text they copy (a subclassed control, a
// program's own window): the adapters that read a combo's item or a tool-bar button's caption
// print the same picture as over an honest control, and never write past their buffer (the
// sanitizer build runs these). A length of none or of more than a megabyte is not believed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/user/controls/ToolBar.h"
#include "skin/adapters/ComboBoxWnd.h"
#include "skin/adapters/ToolBarWnd.h"
#include "skin/adapters/tests/EditFixture.h"

namespace skin::testing {
namespace {

using namespace win;

// What the subclassed control says and copies.
struct TLie {
  UINT LengthMsg = 0, CopyMsg = 0;
  LRESULT Length = 0;  // the length answer; below 0: the control's own
  std::string Copied;  // copied in place of the control's own text
  WNDPROC Own = nullptr;
};
TLie Lie;

LRESULT LyingProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  const bool asksLength = Msg == Lie.LengthMsg && (Msg != Lie.CopyMsg || !LParam);
  if (asksLength && Lie.Length >= 0) return Lie.Length;
  if (Msg == Lie.CopyMsg && LParam) {
    std::memcpy(reinterpret_cast<char*>(LParam), Lie.Copied.c_str(), Lie.Copied.size() + 1);
    return LRESULT(Lie.Copied.size());
  }
  return CallWindowProcA(Lie.Own, Wnd, Msg, WParam, LParam);
}

struct TLengthCase {
  const char* Name;
  LRESULT Length;
  bool Printed;  // the copied text shows; otherwise the answer is not believed and no text shows
};
void PrintTo(const TLengthCase& c, std::ostream* os) { *os << c.Name; }

class TextLength : public EditFamilyTest, public ::testing::WithParamInterface<TLengthCase> {
protected:
  // What WM_PRINT draws of the window.
  static std::vector<uint32_t> Printed(HWND Wnd) {
    RECT r{};
    GetWindowRect(Wnd, &r);
    auto bmp = graphics::MakeBitmap32(r.right - r.left, r.bottom - r.top);
    SendMessageA(Wnd, WM_PRINT, WPARAM(bmp->Canvas()->Handle()), PRF_CLIENT | PRF_NONCLIENT);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < bmp->Height(); ++y)
      for (int x = 0; x < bmp->Width(); ++x) pixels.push_back(BitmapRgb(bmp.get(), x, y));
    return pixels;
  }
  // The window, adapted with the section the dialog factory gives it, printed after its own
  // text is swapped for Copied, first answering its honest length, then the case's length.
  template <class TAdapter>
  void ExpectSamePrint(HWND Wnd, UINT LengthMsg, UINT CopyMsg, const std::string& Copied, const char* Section) {
    Lie = {LengthMsg, CopyMsg, -1, Copied, nullptr};
    Lie.Own = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LyingProc)));
    Lie.Length = LRESULT(Copied.size());
    Adapt<TAdapter>(Wnd, nullptr, Section);
    Settle(Wnd);
    const std::vector<uint32_t> honest = Printed(Wnd);
    Lie.Length = GetParam().Length;
    const std::vector<uint32_t> lying = Printed(Wnd);
    EXPECT_EQ(honest == lying, GetParam().Printed);
  }
};

const std::string kLongText = "A caption much longer than the length its control answered, 69 chars";

TEST_P(TextLength, AComboPrintsTheItemItCopied) {
  const HWND combo = RawChild("ComboBox", "", CBS_DROPDOWNLIST, gui::Bounds(20, 20, 300, 24));
  SendMessageA(combo, CB_ADDSTRING, 0, LPARAM("short"));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  ExpectSamePrint<TacComboBoxWnd>(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, kLongText, "COMBOBOX");
  SaveHost(std::string("adapter_combo_length_") + GetParam().Name + ".png");
}

TEST_P(TextLength, AToolBarPrintsTheCaptionItCopied) {
  const HWND bar = RawChild(TOOLBARCLASSNAMEA, "", TBSTYLE_LIST | CCS_NORESIZE, gui::Bounds(20, 20, 320, 26));
  TBBUTTON button{};
  button.iBitmap = -1;
  button.idCommand = 7;
  button.fsState = TBSTATE_ENABLED;
  button.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
  button.iString = reinterpret_cast<intptr_t>(kLongText.c_str());
  SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageA(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button));
  ExpectSamePrint<TacToolBarWnd>(bar, TB_GETBUTTONTEXTA, TB_GETBUTTONTEXTA, kLongText, "CHECKBOX");
  SaveHost(std::string("adapter_toolbar_length_") + GetParam().Name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Answers, TextLength,
                         ::testing::Values(TLengthCase{"One", 1, true}, TLengthCase{"Larger", 200, true},
                                           TLengthCase{"Zero", 0, false}, TLengthCase{"Huge", 0x7FFFFFFF, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace skin::testing
