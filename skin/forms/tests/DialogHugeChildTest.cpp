// A child of a shown skinned dialog resized far past what a bitmap may hold: the dialog keeps
// its skin (its caption's pixels do not change), at most one failure is reported (the child's
// own, if any), and all stays so once the child is small again.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/Surface.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/WindowPos.h"
#include "skin/forms/tests/DialogHookFixture.h"
#include "skin/forms/tests/RefusedImageFixture.h"

namespace skin::testing {
namespace {

using namespace win;

class DialogHugeChild : public DialogHookTest {
protected:
  // The dialog's caption band as the screen shows it.
  std::vector<uint32_t> Caption(HWND Dialog) {
    RepaintWithActivation(Dialog);
    session.PumpUntilIdle();
    const Surface shot = session.Capture(Dialog, false);
    const int rows = std::min(shot.height, GetSystemMetrics(SM_CYCAPTION) + 4);
    std::vector<uint32_t> band;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < shot.width; ++x) band.push_back(shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)] & 0xFFFFFF);
    return band;
  }
  ErrorBoxes errors{[] { return HWND(nullptr); }};
};

TEST_F(DialogHugeChild, TheDialogKeepsItsSkinAndReportsAtMostOnce) {
  const struct {
    const char* Name;
    const char* Class;
    DWORD Style;
    bool OnNestedPage;
  } cases[] = {
      {"static", "Static", SS_LEFT, false},
      {"check box", "Button", BS_AUTOCHECKBOX, false},
      {"group box", "Button", BS_GROUPBOX, false},
      {"push button", "Button", BS_PUSHBUTTON, false},
      {"static on a nested page", "Static", SS_LEFT, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    errors.texts.clear();
    const HWND dialog = Dialog(kDialogStyle, 0, true, nullptr, {200, 150, 560, 450});  // 360 x 300
    const HWND holder = c.OnNestedPage ? Child(dialog, "#32770", WS_VISIBLE, {10, 10, 330, 240}) : dialog;
    const HWND child = Child(holder, c.Class, WS_VISIBLE | c.Style, {20, 20, 140, 44}, 10, 0, "Child");
    ASSERT_NE(child, nullptr);
    ShowWindow(dialog, SW_SHOWNORMAL);
    session.PumpUntilIdle();
    ASSERT_TRUE(Skinned(dialog));
    const std::vector<uint32_t> skinned = Caption(dialog);

    SetWindowPos(child, nullptr, 0, 0, kHugeWidth, kHugeHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    session.PumpUntilIdle();
    EXPECT_EQ(Caption(dialog), skinned) << "the dialog lost its skin";
    SaveScreenshot(dialog, std::string("dialog_huge_child_") + c.Name + ".png");
    EXPECT_LE(errors.texts.size(), 1u);

    SetWindowPos(child, nullptr, 0, 0, 120, 24, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    session.PumpUntilIdle();
    EXPECT_EQ(Caption(dialog), skinned) << "the dialog lost its skin after the child was small again";
    EXPECT_LE(errors.texts.size(), 1u);
    DestroyWindow(dialog);
    session.PumpUntilIdle();
  }
}

}  // namespace
}  // namespace skin::testing
