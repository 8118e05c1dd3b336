// TAnimate on a form: aligned to the client area it covers it in its colour and hides what
// lies under it; it plays only with a clip, and a new clip stops it.
#include "platform/gui/Animate.h"
#include "platform/gui/Colors.h"
#include "platform/gui/tests/GuiTestSupport.h"

namespace gui::testing {
namespace {

using namespace win;

class Animates : public GuiTest {
protected:
  Animates() {
    form = NewForm<TForm>(Application);
    form->SetBounds(20, 20, 300, 200);
    form->Show();
    animate = new TAnimate(form);
    animate->SetParent(form);
    animate->SetBounds(10, 10, 50, 40);
    session.PumpUntilIdle();
  }
  // The client pixels at the four corners and the middle.
  std::vector<COLORREF> Probes() {
    const int w = form->ClientWidth(), h = form->ClientHeight();
    std::vector<COLORREF> seen;
    for (const POINT p : {POINT{0, 0}, POINT{w - 1, 0}, POINT{0, h - 1}, POINT{w - 1, h - 1}, POINT{w / 2, h / 2}})
      seen.push_back(session.PixelAt(form->Handle(), p.x, p.y));
    return seen;
  }

  TForm* form = nullptr;
  TAnimate* animate = nullptr;
};

TEST_F(Animates, AlignedToTheClientItCoversTheParentInItsColourUntilHidden) {
  const COLORREF face = ColorToRGB(clBtnFace), red = RGB(255, 0, 0);
  EXPECT_TRUE(animate->ParentColor());
  EXPECT_EQ(session.PixelAt(form->Handle(), 20, 20), face);  // the parent's colour by default
  animate->SetColor(clRed);
  EXPECT_FALSE(animate->ParentColor());
  session.PumpUntilIdle();
  EXPECT_EQ(Probes(), (std::vector<COLORREF>{face, face, face, face, face}));  // all outside its bounds
  EXPECT_EQ(session.PixelAt(form->Handle(), 20, 20), red);

  animate->SetAlign(alClient);
  session.PumpUntilIdle();
  EXPECT_EQ(animate->BoundsRect(), (TRect{0, 0, form->ClientWidth(), form->ClientHeight()}));
  EXPECT_EQ(Probes(), std::vector<COLORREF>(5, red));
  SaveScreenshot(form->Handle(), "animate_client.png");

  animate->SetVisible(false);
  session.PumpUntilIdle();
  EXPECT_EQ(Probes(), std::vector<COLORREF>(5, face));
}

TEST_F(Animates, PlaysOnlyWithAClipAndANewClipStopsIt) {
  const struct {
    TCommonAVI clip;
    bool activate;
    TCommonAVI then;  // chosen while it plays
    bool activeBefore, activeAfter;
  } cases[] = {
      {aviNone, true, aviNone, false, false},              // nothing to play
      {aviFindFolder, true, aviFindFolder, true, true},    // the same clip goes on
      {aviFindFolder, true, aviFindFile, true, false},     // another clip stops it
      {aviCopyFiles, false, aviCopyFiles, false, false},   // chosen, not started
      {aviFindFolder, true, aviNone, true, false},         // the clip taken away
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.clip)) + " then " + std::to_string(int(c.then)));
    animate->SetActive(false);
    animate->SetCommonAVI(c.clip);
    animate->SetActive(c.activate);
    EXPECT_EQ(animate->Active(), c.activeBefore);
    animate->SetCommonAVI(c.then);
    EXPECT_EQ(animate->CommonAVI(), c.then);
    EXPECT_EQ(animate->Active(), c.activeAfter);
  }
  animate->SetCommonAVI(aviFindFolder);
  animate->Play();
  EXPECT_TRUE(animate->Active());
  animate->Stop();
  EXPECT_FALSE(animate->Active());
}

}  // namespace
}  // namespace gui::testing
