// Skinned forms shown and hidden with the skin manager's animations, on the composed headless
// screen in virtual time: the picture window's passes and alphas, and the form after them.
#include <vector>

#include "platform/win/kernel/Clock.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/animations/FormAnimations.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/tests/LayeredRecorder.h"
#include "skin/forms/FormShowHide.h"
#include "skin/forms/tests/FormImageFixture.h"
#include "skin/forms/tests/FormProcFixture.h"

namespace skin::testing {
namespace {

class FormShowHide : public FormProcTest {
protected:
  ~FormShowHide() override { HideTimer = nullptr; }

  // The form's title pixel on the composed screen, as a colour value.
  uint32_t ScreenTitle(gui::TForm* Form) {
    const win::Surface& screen = session.Display().Screen();
    const uint32_t bgra = screen.pixels[size_t(Form->Top() + 12) * size_t(screen.width) + size_t(Form->Left() + 200)];
    return ((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16);
  }

  TLayeredRecorder recorder{session.Display()};
};

TEST_F(FormShowHide, AShowFadesThePictureInAboveTheFormThenShowsTheForm) {
  const struct {
    const char* name;
    int time;
    std::vector<int> alphas;  // the picture window's, at each moment
  } cases[] = {
      {"below one step", 11, {255}},
      {"120 ms", 120, {26, 51, 76, 102, 128, 153, 178, 204, 230, 255, 255, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    manager->AnimEffects()->FormShow()->SetTime(uint16_t(c.time));
    manager->AnimEffects()->FormShow()->SetMode(atFading);
    gui::TForm* form = MakeForm(gui::bsSizeable);
    TsSkinProvider* provider = Skin(form);
    recorder.Clear();
    const win::DWORD start = win::GetTickCount();
    form->Show();
    session.PumpUntilIdle();
    const win::HWND picture = recorder.FirstLayered(form->Handle());
    ASSERT_NE(picture, nullptr);
    const std::vector<TLayeredShot> shots = recorder.Of(picture);
    EXPECT_EQ(AlphasOf(shots), c.alphas);
    // Passes 12 ms apart from the moment of the show; the picture lies over the form.
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_EQ(shots[i].At - start, win::DWORD(12 * i)) << i;
    EXPECT_EQ(shots.front().Rect.left, form->Left());
    EXPECT_EQ(shots.front().Rect.top, form->Top());
    EXPECT_EQ(shots.front().Rect.right - shots.front().Rect.left, form->Width());
    // The form shows again, painting and not layered; the picture window is gone.
    EXPECT_FALSE(win::IsWindow(picture));
    EXPECT_TRUE(win::IsWindowVisible(form->Handle()));
    EXPECT_FALSE(win::GetWindowLongA(form->Handle(), win::GWL_EXSTYLE) & win::WS_EX_LAYERED);
    EXPECT_FALSE(provider->FAnimPainting);
    EXPECT_FALSE(AnimationRunning);
    EXPECT_EQ(ScreenTitle(form), ImageColor(provider->SkinData()->Cache(), 200, 12));
    delete form;
  }
}

TEST_F(FormShowHide, EveryEarlyEndOfAShowLeavesTheFormShowingAndPainting) {
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  const win::HWND wnd = form->Handle();
  // As a show starts: the form's redraw (and with it its visibility) off, the provider
  // painting for the animation; then the form loses its image (it has no size to build one).
  win::SendMessageA(wnd, win::WM_SETREDRAW, 0, 0);
  provider->FAnimPainting = true;
  form->SetBounds(form->Left(), form->Top(), 0, 0);
  provider->SkinData()->Cache()->SetSize(0, 0);
  AnimateProviderShow(*provider, 120, 255, atAero);
  EXPECT_TRUE(win::GetWindowLongA(wnd, win::GWL_STYLE) & win::WS_VISIBLE);
  EXPECT_FALSE(provider->FAnimPainting);
  EXPECT_FALSE(AnimationRunning);
}

TEST_F(FormShowHide, AHiddenFormsPictureShrinksAwayInItsCoverAndTheCoverGoes) {
  manager->AnimEffects()->FormHide()->SetTime(120);
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  const uint32_t title = ImageColor(provider->SkinData()->Cache(), 200, 12);
  recorder.Clear();
  form->Hide();
  session.PumpUntilIdle();
  EXPECT_EQ(provider->FHideCover, nullptr);
  const win::HWND cover = recorder.FirstLayered(form->Handle());
  ASSERT_NE(cover, nullptr);
  ASSERT_NE(HideTimer, nullptr);
  ASSERT_TRUE(ServeTicksUntil([&] { return !win::IsWindow(cover); }));
  const std::vector<TLayeredShot> shots = recorder.Of(cover);
  ASSERT_GE(shots.size(), 10u);
  // The steps the timer makes (the first, made at once, shares its moment with the cover's own
  // picture).
  const std::vector<int> alphas = AlphasOf(shots);
  EXPECT_EQ(std::vector<int>(alphas.end() - 10, alphas.end()), (std::vector<int>{204, 178, 153, 128, 102, 76, 51, 26, 0, 0}));
  // Aero: it ends an eighth inside on every side.
  EXPECT_EQ(shots.back().Opaque.left, form->Width() / 8);
  EXPECT_EQ(shots.back().Opaque.top, form->Height() / 8);
  EXPECT_NE(ScreenTitle(form), title);
}

TEST_F(FormShowHide, AHideShorterThanOneStepTakesTheCoverAwayAtOnce) {
  manager->AnimEffects()->FormHide()->SetTime(6);
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  recorder.Clear();
  form->Hide();
  session.PumpUntilIdle();
  EXPECT_EQ(provider->FHideCover, nullptr);
  for (win::HWND wnd : VisibleWindows()) EXPECT_NE(wnd, recorder.FirstLayered(form->Handle()));
  EXPECT_TRUE(!HideTimer || !HideTimer->AnimationWindow());
  // Shown and hidden again: a new cover each time, nothing freed twice.
  form->Show();
  session.PumpUntilIdle();
  form->Hide();
  session.PumpUntilIdle();
  EXPECT_EQ(provider->FHideCover, nullptr);
}

TEST_F(FormShowHide, TheMainFormStillShowingAsTheProgramEndsPlaysItsHideOnce) {
  manager->AnimEffects()->FormHide()->SetTime(120);
  manager->AnimEffects()->FormHide()->SetMode(atFading);
  gui::TForm* main = nullptr;
  gui::Application->CreateForm(main);
  ASSERT_EQ(gui::Application->MainForm(), main);
  main->SetBounds(100, 80, 320, 240);
  TsSkinProvider* provider = Skin(main);
  main->Show();
  session.PumpUntilIdle();
  // The application window hidden: the hook on it sees what the window manager tells it.
  const auto hideApplicationWindow = [] {
    const win::HWND app = gui::Application->Handle();
    win::WINDOWPOS pos{app, nullptr, 0, 0, 0, 0, win::SWP_HIDEWINDOW | win::SWP_NOMOVE | win::SWP_NOSIZE};
    win::SendMessageA(app, win::WM_WINDOWPOSCHANGED, 0, win::LPARAM(&pos));
  };
  recorder.Clear();
  hideApplicationWindow();
  EXPECT_EQ(recorder.FirstLayered(main->Handle()), nullptr) << "nothing while the program goes on";
  EXPECT_FALSE(provider->FNoAnimation);

  gui::Application->Terminate();
  hideApplicationWindow();
  // The hide ran to its end in the call: the picture faded out in its cover, step by step.
  const win::HWND cover = recorder.FirstLayered(main->Handle());
  ASSERT_NE(cover, nullptr);
  const std::vector<int> alphas = AlphasOf(recorder.Of(cover));
  ASSERT_GE(alphas.size(), 10u);
  EXPECT_EQ(std::vector<int>(alphas.end() - 10, alphas.end()),
            (std::vector<int>{204, 178, 153, 128, 102, 76, 51, 26, 0, 0}));
  EXPECT_TRUE(provider->FNoAnimation);
  EXPECT_FALSE(AnimationRunning);
  // The form itself hidden afterwards plays no second hide.
  recorder.Clear();
  main->Hide();
  session.PumpUntilIdle();
  EXPECT_EQ(recorder.FirstLayered(main->Handle()), nullptr);
}

}  // namespace
}  // namespace skin::testing
