// TAnimate on a form: aligned to the client area it covers it in its colour and hides what
// lies under it; it plays only with a clip, a new clip stops it, and a playing clip shows a
// new frame on each step of its timer.
#include <set>

#include "platform/gui/controls/Animate.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/gui/tests/GuiTestSupport.h"

namespace gui::testing {
namespace {

using namespace win;

class TListeningAnimate : public TAnimate {
  QUORVEX_CLASS(TListeningAnimate, TAnimate)

public:
  using TAnimate::TAnimate;
  std::vector<WORD> Heard;  // the notification codes the parent handed back

  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CN_COMMAND) Heard.push_back(HIWORD(Message.WParam));
    inherited::Dispatch(Message);
  }
};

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

// The clip's frames on the screen: centred in the control, a new one every frame time while
// it plays, still once it stops; a clip played a given number of times stops by itself, and
// the parent hears the start and the stop.
TEST_F(Animates, TheClipsFramesShowOnTheControlsTimer) {
  animate->SetBounds(10, 10, 200, 120);
  animate->SetCommonAVI(aviFindFolder);
  session.PumpUntilIdle();
  const auto shot = [&] { return session.Capture(animate->Handle()).pixels; };
  const auto colours = [](const std::vector<uint32_t>& Pixels) { return std::set<uint32_t>(Pixels.begin(), Pixels.end()).size(); };
  const auto still = shot();
  EXPECT_GT(colours(still), 3u);  // a frame shows
  session.AdvanceTime(kStandInFrameMs * 3);
  EXPECT_EQ(shot(), still);  // chosen, not started

  animate->Play();
  session.PumpUntilIdle();
  std::vector<std::vector<uint32_t>> frames{shot()};
  for (int i = 0; i < kStandInFrames; ++i) {
    session.AdvanceTime(kStandInFrameMs);
    frames.push_back(shot());
    EXPECT_NE(frames[size_t(i) + 1], frames[size_t(i)]) << i;
  }
  EXPECT_EQ(frames.back(), frames.front());  // round again
  SaveScreenshot(form->Handle(), "animate_frame.png");
  animate->Stop();
  const auto stopped = shot();
  session.AdvanceTime(kStandInFrameMs * 3);
  EXPECT_EQ(shot(), stopped);

  // Once through, then it stops itself; the parent hears both ends (handed back to the
  // control as CN_COMMAND).
  auto* listening = new TListeningAnimate(form);
  listening->SetParent(form);
  listening->SetBounds(10, 10, 200, 120);
  listening->SetCommonAVI(aviFindFolder);
  session.PumpUntilIdle();
  const std::vector<WORD>& heard = listening->Heard;
  const HWND window = listening->Handle();
  EXPECT_EQ(SendMessageW(window, ACM_PLAY, 1, MAKELONG(0, 0xFFFF)), TRUE);
  EXPECT_EQ(SendMessageW(window, ACM_ISPLAYING, 0, 0), TRUE);
  session.AdvanceTime(kStandInFrameMs * (kStandInFrames + 2));
  EXPECT_EQ(SendMessageW(window, ACM_ISPLAYING, 0, 0), FALSE);
  EXPECT_EQ(heard, (std::vector<WORD>{ACN_START, ACN_STOP}));

  // A clip the platform has no frames for does not open; closing leaves the colour only.
  EXPECT_EQ(SendMessageW(window, ACM_OPENW, 0, LPARAM(999)), FALSE);
  EXPECT_EQ(SendMessageW(window, ACM_OPENW, 0, 0), TRUE);
  session.PumpUntilIdle();
  EXPECT_EQ(colours(session.Capture(window).pixels), 1u);
}

}  // namespace
}  // namespace gui::testing
