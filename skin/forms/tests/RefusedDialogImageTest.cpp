// A skinned dialog whose window image cannot be made: a child of a host window, it is larger
// than any bitmap may be (the host's window keeps the pixels, so nothing that large is
// allocated). The dialog shows the platform's frame, the failure is reported in one error
// box, and repaints and activations neither raise again nor report again.
#include <string>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/WindowPos.h"
#include "skin/forms/tests/DialogFixture.h"
#include "skin/forms/tests/RefusedImageFixture.h"

namespace skin::testing {
namespace {

class RefusedDialogImage : public DialogTest {
protected:
  RefusedDialogImage() {
    host = new gui::TForm(gui::Application);
    host->SetBounds(20, 20, 420, 320);
    host->SetCaption("Host");
    host->Show();
    session.PumpUntilIdle();
    const win::HWND wnd = win::CreateWindowExA(
        0, win::WC_DIALOG, "Dialog", win::WS_CHILD | win::WS_CAPTION | win::WS_SYSMENU | win::WS_THICKFRAME, 10, 10,
        300, 200, host->Handle(), nullptr, nullptr, nullptr);
    dialogs.push_back(wnd);
    dialog = Adapt(wnd);
    win::ShowWindow(wnd, win::SW_SHOWNORMAL);
    session.PumpUntilIdle();
  }

  void Resize(int Width, int Height) {
    win::SetWindowPos(dialog->Handle, nullptr, 10, 10, Width, Height, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    session.PumpUntilIdle();
  }
  // What the host's client area shows: the dialog's frame and title at its top-left.
  win::Surface Shot() {
    session.PumpUntilIdle();
    return session.Capture(host->Handle(), true);
  }
  void Repaint() {
    RepaintWithActivation(dialog->Handle);
    session.PumpUntilIdle();
  }
  bool HasSystemMenu() const { return win::GetWindowLongA(dialog->Handle, win::GWL_STYLE) & win::WS_SYSMENU; }

  gui::TForm* host = nullptr;
  TacDialogWnd* dialog = nullptr;
  // The box took the activation: the dialog repaints under it.
  ErrorBoxes errors{[this] { return dialog ? dialog->Handle : nullptr; }};
  std::vector<std::string>& boxes = errors.texts;
};

TEST_F(RefusedDialogImage, TheDialogShowsThePlatformFrameAndTheFailureIsReportedOnce) {
  const win::Surface skinned = Shot();
  EXPECT_FALSE(HasSystemMenu());
  Resize(kHugeWidth, kHugeHeight);
  const win::Surface refused = Shot();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Out of system resources.");
  EXPECT_TRUE(dialog->ImageRefused());
  EXPECT_TRUE(dialog->CommonData->Cache() == nullptr || dialog->CommonData->Cache()->Empty());
  // The close box is the platform's again.
  EXPECT_TRUE(HasSystemMenu());
  EXPECT_GT(Differences(skinned, refused), 1000);
  SaveScreenshot(host->Handle(), "refused_dialog_image_platform_frame.png");

  for (int i = 0; i < 3; ++i) Repaint();
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Differences(refused, Shot()), 0);

  // Without its adapter the dialog looks just the same: the platform's own frame.
  const win::HWND wnd = dialog->Handle;
  adapters.clear();
  dialog = nullptr;
  win::RedrawWindow(wnd, nullptr, nullptr,
                    win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
  EXPECT_EQ(Differences(refused, Shot()), 0);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(RefusedDialogImage, ASizeThatFitsBringsTheSkinBackAndANewFailureIsReportedAgain) {
  const win::Surface skinned = Shot();
  const win::HRGN skinnedRegion = win::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(win::GetWindowRgn(dialog->Handle, skinnedRegion), win::ERROR);
  Resize(kHugeWidth, kHugeHeight);
  ASSERT_EQ(boxes.size(), 1u);

  Resize(300, 200);
  EXPECT_FALSE(dialog->ImageRefused());
  EXPECT_FALSE(HasSystemMenu());
  // The skin's region is back: the pixels it shows are the skin's. (The corners it cuts off
  // keep the platform frame's pixels on the headless display, whose parent windows clip a
  // child by its rectangle.)
  const win::HRGN region = win::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(win::GetWindowRgn(dialog->Handle, region), win::ERROR);
  EXPECT_TRUE(win::EqualRgn(region, skinnedRegion));
  const win::Surface back = Shot();
  int differences = 0;
  for (size_t i = 0; i < back.pixels.size() && i < skinned.pixels.size(); ++i) {
    const int x = int(i % size_t(back.width)) - 10, y = int(i / size_t(back.width)) - 10;
    const bool dialogPixel = x >= 0 && y >= 0 && x < 300 && y < 200;
    if (dialogPixel && !win::PtInRegion(region, x, y)) continue;
    differences += (back.pixels[i] & 0xFFFFFF) != (skinned.pixels[i] & 0xFFFFFF);
  }
  EXPECT_EQ(differences, 0);
  win::DeleteObject(region);
  win::DeleteObject(skinnedRegion);
  SaveScreenshot(host->Handle(), "refused_dialog_image_skin_back.png");

  Resize(kHugeHeight, kHugeWidth);
  EXPECT_EQ(boxes.size(), 2u);
  for (int i = 0; i < 3; ++i) Repaint();
  EXPECT_EQ(boxes.size(), 2u);
}

// A new skin tries the image again; one that still cannot be made is not reported twice.
TEST_F(RefusedDialogImage, AnotherSkinTriesAgainWithoutASecondReport) {
  Resize(kHugeWidth, kHugeHeight);
  ASSERT_EQ(boxes.size(), 1u);
  manager->SetActive(false);
  manager->SetActive(true);
  session.PumpUntilIdle();
  EXPECT_TRUE(dialog->ImageRefused());
  EXPECT_EQ(boxes.size(), 1u);
  Resize(300, 200);
  EXPECT_FALSE(dialog->ImageRefused());
  EXPECT_FALSE(dialog->CommonData->Cache()->Empty());
}

}  // namespace
}  // namespace skin::testing
