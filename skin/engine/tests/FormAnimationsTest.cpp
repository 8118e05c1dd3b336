// The show steps and the hide timer on the headless display in virtual time: the pictures a
// layered window shows, their alphas, their opaque part and the clock's time of each.
#include "skin/engine/animations/FormAnimations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/LayeredBinding.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Threads.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/user/Window.h"
#include "skin/engine/tests/LayeredRecorder.h"

namespace skin {
namespace {

using testing::TLayeredRecorder;
using testing::TLayeredShot;
using testing::AlphasOf;

// The recorder is built on the base's headless session, so each test reads back what a window was
// given and when. The clock is virtual, which lets the tests compare times exactly.
class FormAnimations : public gui::testing::HeadlessAppTest {
protected:
  FormAnimations() : HeadlessAppTest({graphics::LayeredBindingModule}) {}
  // This body runs before the recorder and the base session are destroyed, so the timer is let go
  // while both still exist and none is left for the next test.
  ~FormAnimations() override { HideTimer = nullptr; }

  // A borderless form at (100, 100) of the size, made layered, not shown.
  static gui::TForm* LayeredForm(int W, int H) {
    // The form has no owner. The show tests hold it in a unique_ptr, while the hide tests hand it
    // to StartHideAnimation, which frees it.
    auto* form = new gui::TForm(nullptr);
    form->SetBorderStyle(gui::bsNone);
    form->SetBounds(100, 100, W, H);
    const win::HWND wnd = form->Handle();
    win::SetWindowLongA(wnd, win::GWL_EXSTYLE, win::GetWindowLongA(wnd, win::GWL_EXSTYLE) | win::WS_EX_LAYERED);
    // Shown through the window call, without activation and not through the form's own Show.
    win::ShowWindow(wnd, win::SW_SHOWNOACTIVATE);
    return form;
  }
  // An opaque picture of one colour.
  static std::unique_ptr<gui::TBitmap> Picture(int W, int H) {
    auto picture = graphics::MakeBitmap32(W, H);
    for (int y = 0; y < H; ++y) {
      auto* row = static_cast<uint32_t*>(picture->ScanLine(y));
      // The top byte is alpha 255, so the Opaque rectangle of a shot tells where the picture was
      // drawn.
      for (int x = 0; x < W; ++x) row[x] = 0xFF3070B0u;
    }
    return picture;
  }
  // Serves the hide timer's ticks (its worker moves the clock) until Done holds.
  bool ServeTicksUntil(const std::function<bool()>& Done) { return testing::ServeTicksUntil(session, Done); }

  TLayeredRecorder recorder{session.Display()};
};

TEST_F(FormAnimations, AShowRunsOnePassMoreThanItHasStepsTwelveMillisecondsApart) {
  const struct {
    const char* name;
    int time;
    bool dialog;
    // With n steps a form's pass k has 255 * k / n, halves going to the even number, and the last
    // pass repeats 255: for n = 10, 25.5 gives 26 and 76.5 gives 76. A dialog divides by n + 1, so
    // 255 / 11 gives 23 and only the last pass reaches 255. Zero steps make no pass at all.
    std::vector<int> alphas;  // one per pass
  } cases[] = {
      {"below one step", 11, false, {}},
      {"120 ms, form", 120, false, {26, 51, 76, 102, 128, 153, 178, 204, 230, 255, 255}},
      {"120 ms, dialog", 120, true, {23, 46, 70, 93, 116, 139, 162, 185, 209, 232, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<gui::TForm> form(LayeredForm(80, 40));
    auto picture = Picture(80, 40);
    recorder.Clear();
    const win::DWORD start = win::GetTickCount();
    std::vector<double> heard;
    // The division drops the remainder: 120 ms are 10 steps, 11 ms are none.
    RunShowSteps(form->Handle(), picture.get(), 255, c.time / 12, atFading, c.dialog,
                 [&](double Alpha) { heard.push_back(Alpha); });
    const std::vector<TLayeredShot> shots = recorder.Of(form->Handle());
    EXPECT_EQ(AlphasOf(shots), c.alphas);
    EXPECT_EQ(heard.size(), c.alphas.size());
    for (size_t i = 0; i < shots.size(); ++i) {
      EXPECT_EQ(shots[i].At - start, win::DWORD(12 * i)) << "pass " << i;
      // Fading shows the whole picture from the first pass on.
      EXPECT_EQ(shots[i].Opaque.right - shots[i].Opaque.left, 80);
    }
    // The last pass is waited out too: 11 passes end at 132 ms, though the last picture came at
    // 120. Without a pass the clock stands still.
    EXPECT_EQ(win::GetTickCount() - start, win::DWORD(12 * c.alphas.size()));
  }
}

TEST_F(FormAnimations, AnAeroShowGrowsFromAnEighthInsideToTheWholeWindow) {
  std::unique_ptr<gui::TForm> form(LayeredForm(160, 80));
  auto picture = Picture(160, 80);
  RunShowSteps(form->Handle(), picture.get(), 255, 10, atAero, false);
  const std::vector<TLayeredShot> shots = recorder.Of(form->Handle());
  ASSERT_EQ(shots.size(), 11u);
  // An eighth of 160 x 80 is 20 and 10, so the first picture spans 20 to 140 across and 10 to 70
  // down.
  const win::RECT first = shots.front().Opaque, last = shots.back().Opaque;
  EXPECT_EQ(first.left, 20);
  EXPECT_EQ(first.top, 10);
  EXPECT_EQ(first.right, 140);
  EXPECT_EQ(first.bottom, 70);
  EXPECT_EQ(last.left, 0);
  EXPECT_EQ(last.top, 0);
  EXPECT_EQ(last.right, 160);
  EXPECT_EQ(last.bottom, 80);
  // Each pass reaches W / 80 = 2 pixels further out on the left.
  EXPECT_EQ(shots[1].Opaque.left, 18);
}

TEST_F(FormAnimations, AnAeroHideFadesAndShrinksToAnEighthInsideThenFreesItsWindow) {
  gui::TForm* window = LayeredForm(160, 80);
  // The handle is kept apart because the form is gone once the animation ends, and both the window
  // check and the recorder's lookup need it afterwards.
  const win::HWND wnd = window->Handle();
  StartHideAnimation(window, Picture(160, 80), 120, atAero, 255);
  ASSERT_NE(HideTimer, nullptr);
  EXPECT_EQ(HideTimer->AnimationWindow(), window);
  ASSERT_TRUE(ServeTicksUntil([&] { return !win::IsWindow(wnd); }));
  // The timer outlives its animation and merely holds no window.
  EXPECT_EQ(HideTimer->AnimationWindow(), nullptr);
  std::vector<TLayeredShot> shots = recorder.Of(wnd);
  // n + 1 = 11 steps down to 0, the first at once over the picture handed over.
  ASSERT_EQ(shots.size(), 11u) << ::testing::PrintToString(AlphasOf(shots));
  // Step k has 255 * (10 - k) / 10, rounded as in a show, and the last step repeats 0.
  EXPECT_EQ(AlphasOf(shots), (std::vector<int>{230, 204, 178, 153, 128, 102, 76, 51, 26, 0, 0}));
  EXPECT_EQ(shots[0].Opaque.right - shots[0].Opaque.left, 160);
  EXPECT_EQ(shots[1].Opaque.left, 2);
  // The left edge moves in 2 pixels a step, 20 after ten. The window's alpha is 0 by then, so
  // Opaque follows the picture's own pixels and not that alpha.
  EXPECT_EQ(shots.back().Opaque.left, 20);
  EXPECT_EQ(shots.back().Opaque.top, 10);
  EXPECT_EQ(shots.back().Opaque.right, 140);
  EXPECT_EQ(shots.back().Opaque.bottom, 70);
  // The first step comes at once, the timer's steps follow 12 ms apart.
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i].At - shots[i - 1].At, 12u) << i;
}

TEST_F(FormAnimations, ASecondHideEndsTheFirstAtOnce) {
  gui::TForm* first = LayeredForm(80, 40);
  const win::HWND firstWnd = first->Handle();
  // 600 ms are 50 steps and no ticks are served here, so the first hide is still under way when
  // the second starts.
  StartHideAnimation(first, Picture(80, 40), 600, atFading, 255);
  gui::TForm* second = LayeredForm(80, 40);
  StartHideAnimation(second, Picture(80, 40), 600, atFading, 255);
  EXPECT_FALSE(win::IsWindow(firstWnd));
  EXPECT_EQ(HideTimer->AnimationWindow(), second);
}

TEST_F(FormAnimations, AHideShorterThanOneStepFreesWindowAndPictureAtOnce) {
  for (int time : {0, 1, 11}) {
    SCOPED_TRACE(time);
    gui::TForm* window = LayeredForm(80, 40);
    const win::HWND wnd = window->Handle();
    StartHideAnimation(window, Picture(80, 40), time, atAero, 255);
    EXPECT_FALSE(win::IsWindow(wnd));
    // Either no timer was made or it holds no window; both are right for a hide of zero steps.
    EXPECT_TRUE(!HideTimer || !HideTimer->AnimationWindow());
  }
}

TEST_F(FormAnimations, WhileTheApplicationTerminatesAHideRunsThroughInTheCall) {
  gui::TForm* window = LayeredForm(80, 40);
  const win::HWND wnd = window->Handle();
  // Must come before the hide starts: the test serves no ticks, so every picture has to come from
  // within the call.
  gui::Application->Terminate();
  const win::DWORD start = win::GetTickCount();
  StartHideAnimation(window, Picture(80, 40), 60, atFading, 255);
  EXPECT_EQ(win::GetTickCount() - start, 72u);  // 5 steps: 5 + 1 pictures, 12 ms each
  EXPECT_EQ(AlphasOf(recorder.Of(wnd)), (std::vector<int>{204, 153, 102, 51, 0, 0}));
}

}  // namespace
}  // namespace skin
