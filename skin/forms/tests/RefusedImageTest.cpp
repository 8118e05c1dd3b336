// A skinned form whose image cannot be made: docked in a host, it is larger than any bitmap
// may be (the host's window keeps the pixels, so nothing that large is allocated). The form
// shows the platform's frame, the failure is reported in one error box, and repaints and
// activations neither raise again nor report again.
#include <string>

#include "platform/win/user/Styles.h"
#include "skin/forms/tests/FormFixture.h"
#include "skin/forms/tests/RefusedImageFixture.h"

namespace skin::testing {
namespace {

class RefusedImage : public FormTest {
protected:
  RefusedImage() {
    host = new gui::TForm(gui::Application);
    host->SetBounds(20, 20, 420, 320);
    host->SetCaption("Host");
    host->Show();
    // Docked before its window is made: a child window, with no pixels of its own.
    form = new gui::TForm(gui::Application);
    form->SetBorderStyle(gui::bsSizeable);
    form->SetDragKind(gui::dkDock);
    form->SetParent(host);
    form->SetBounds(10, 10, 300, 200);
    form->SetCaption("Skinned");
    provider = Skin(form);
    form->Show();
    session.PumpUntilIdle();
  }

  // What the host's client area shows: the form's frame and title at its top-left.
  win::Surface Shot() {
    session.PumpUntilIdle();
    return session.Capture(host->Handle(), true);
  }
  void Repaint() {
    RepaintWithActivation(form->Handle());
    session.PumpUntilIdle();
  }

  gui::TForm* host = nullptr;
  gui::TForm* form = nullptr;
  TsSkinProvider* provider = nullptr;
  // The box took the activation: the form and its host repaint under it.
  ErrorBoxes errors{[this] { return form && form->HandleAllocated() ? form->Handle() : nullptr; }};
  std::vector<std::string>& boxes = errors.texts;
};

TEST_F(RefusedImage, TheFormShowsThePlatformFrameAndTheFailureIsReportedOnce) {
  const win::Surface skinned = Shot();
  form->SetBounds(10, 10, kHugeWidth, kHugeHeight);
  const win::Surface refused = Shot();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Out of system resources.");
  EXPECT_TRUE(provider->ImageRefused());
  EXPECT_TRUE(provider->SkinData()->Cache() == nullptr || provider->SkinData()->Cache()->Empty());
  // The close box is the platform's again.
  EXPECT_NE(win::GetWindowLongA(form->Handle(), win::GWL_STYLE) & win::WS_SYSMENU, 0);
  EXPECT_GT(Differences(skinned, refused), 1000);
  SaveScreenshot(host->Handle(), "refused_image_platform_frame.png");

  for (int i = 0; i < 3; ++i) Repaint();
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Differences(refused, Shot()), 0);

  // Without its provider the form looks just the same: the platform's own frame.
  delete provider;
  provider = nullptr;
  win::RedrawWindow(form->Handle(), nullptr, nullptr,
                    win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
  EXPECT_EQ(Differences(refused, Shot()), 0);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(RefusedImage, ASizeThatFitsBringsTheSkinBackAndANewFailureIsReportedAgain) {
  const win::Surface skinned = Shot();
  form->SetBounds(10, 10, kHugeWidth, kHugeHeight);
  session.PumpUntilIdle();
  ASSERT_EQ(boxes.size(), 1u);

  form->SetBounds(10, 10, 300, 200);
  EXPECT_EQ(Differences(skinned, Shot()), 0);
  EXPECT_FALSE(provider->ImageRefused());
  EXPECT_EQ(win::GetWindowLongA(form->Handle(), win::GWL_STYLE) & win::WS_SYSMENU, 0);

  form->SetBounds(10, 10, kHugeHeight, kHugeWidth);
  session.PumpUntilIdle();
  EXPECT_EQ(boxes.size(), 2u);
  for (int i = 0; i < 3; ++i) Repaint();
  EXPECT_EQ(boxes.size(), 2u);
}

// A new skin tries the image again; one that still cannot be made is not reported twice.
TEST_F(RefusedImage, AnotherSkinTriesAgainWithoutASecondReport) {
  form->SetBounds(10, 10, kHugeWidth, kHugeHeight);
  session.PumpUntilIdle();
  ASSERT_EQ(boxes.size(), 1u);
  manager->SetActive(false);
  manager->SetActive(true);
  session.PumpUntilIdle();
  EXPECT_TRUE(provider->ImageRefused());
  EXPECT_EQ(boxes.size(), 1u);
  form->SetBounds(10, 10, 300, 200);
  session.PumpUntilIdle();
  EXPECT_FALSE(provider->ImageRefused());
  EXPECT_FALSE(provider->SkinData()->Cache()->Empty());
}

}  // namespace
}  // namespace skin::testing
