// A shown skinned form fading to a new skin as the skin manager changes skins, on the headless
// screen in virtual time: the animation window's passes with layered windows, the output
// window's mixed pictures without them, and the form after the fade.
#include <functional>
#include <vector>

#include "graphics/LayeredBinding.h"
#include "platform/win/user/Window.h"
#include "skin/engine/messages/OutputWindow.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/tests/LayeredRecorder.h"
#include "skin/engine/tests/kit/KitSkins.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/tests/FormFixture.h"

namespace skin::testing {
namespace {

// A window that hears the output window's refreshes, one after every picture it shows.
class TRefreshProbe : public gui::TForm {
public:
  // The handle is made at once because the form is never shown, yet its handle must exist to be
  // stored in SkinPreviewWnd.
  TRefreshProbe() : gui::TForm(nullptr) { HandleNeeded(); }
  std::function<void()> OnRefresh;
  void Dispatch(gui::TMessage& Message) override {
    if (Message.Msg == SM_ALPHACMD && SkinCmdOf(Message.WParam) == SMC_REFRESH && OnRefresh) OnRefresh();
    gui::TForm::Dispatch(Message);
  }
};

// A colour without alpha, so that screen pixels and captured pixels compare equal whatever their
// top byte holds.
struct TRgb {
  int R, G, B;
  bool operator==(const TRgb&) const = default;
};
std::ostream& operator<<(std::ostream& Out, const TRgb& C) { return Out << "(" << C.R << "," << C.G << "," << C.B << ")"; }
// Red lies in bits 16 to 23 and the top byte is dropped: 0xFF102030 gives (16,32,48).
TRgb RgbOf(uint32_t Bgra) { return {int(Bgra >> 16 & 0xFF), int(Bgra >> 8 & 0xFF), int(Bgra & 0xFF)}; }

class SkinChangeFade : public FormTest {
protected:
  // The first skin goes to FormTest as the one the form starts with. The second is kept in flat
  // and needs its folder on disk before a test switches to it by name.
  explicit SkinChangeFade(kit::TSkin First = kit::FullSkin(), kit::TSkin Second = kit::FlatSkin())
      : FormTest(std::move(First)), flat(std::move(Second)) {
    kit::WriteFolder(flat, (dir / flat.Name).string());
    manager->AnimEffects()->SkinChanging()->SetActive(true);
    manager->AnimEffects()->SkinChanging()->SetMode(atFading);
  }
  // SkinPreviewWnd is global and may still hold the handle of a probe that died with the test
  // body, so it is cleared before the next test.
  ~SkinChangeFade() override { SkinPreviewWnd = nullptr; }

  // P is in screen coordinates and must lie on the screen, as the index is not checked.
  TRgb ScreenAt(win::POINT P) {
    const win::Surface& screen = session.Display().Screen();
    return RgbOf(screen.pixels[size_t(P.y) * size_t(screen.width) + size_t(P.x)]);
  }

  // The skin faded to. Derived fixtures put an extended skin here, so the name does not tell its
  // look.
  kit::TSkin flat;
};

// Order and repeats are kept, so the list's length is also the number of pictures shown.
std::vector<int> ShotAlphas(const std::vector<TLayeredShot>& Shots) {
  std::vector<int> alphas;
  for (const TLayeredShot& s : Shots) alphas.push_back(s.Alpha);
  return alphas;
}

TEST_F(SkinChangeFade, WithLayeredWindowsTheNewPictureFadesInAboveTheForm) {
  // Ten steps of 12 ms each add a tenth of the form's alpha, with halves rounded to even: 25.5
  // gives 26, 76.5 gives 76, 127.5 gives 128. One more picture at full alpha follows. A time of 11
  // ms holds no whole step, which leaves a single picture at full alpha.
  const struct {
    const char* name;
    int time, formAlpha;
    std::vector<int> alphas;  // the animation window's, 12 ms apart
  } cases[] = {
      {"120 ms", 120, 255, {26, 51, 76, 102, 128, 153, 178, 204, 230, 255, 255}},
      {"a form of alpha 200", 120, 200, {20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 200}},
      {"below one step", 11, 255, {255}},
  };
  TLayeredRecorder recorder{session.Display()};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    manager->AnimEffects()->SkinChanging()->SetTime(uint16_t(c.time));
    // The case before ended on the second skin, so the first one is put back while no form of this
    // test is alive.
    manager->SetSkinName(skin.Name);
    gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
    if (c.formAlpha != 255) {
      form->SetAlphaBlend(true);
      form->SetAlphaBlendValue(uint8_t(c.formAlpha));
    }
    // Painting from showing the form is finished and then dropped from the recorder, so that what
    // remains belongs to the skin change.
    session.PumpUntilIdle();
    recorder.Clear();
    bool runningMeanwhile = true;
    // AnimationRunning is false again once the change is over, so it is sampled at each picture.
    // One false sample sticks, and the form's own updates are not counted.
    recorder.OnShot = [&](const TLayeredShot& Shot) {
      if (Shot.Wnd != form->Handle()) runningMeanwhile = runningMeanwhile && AnimationRunning;
    };
    const win::DWORD start = win::GetTickCount();
    // The whole fade runs inside this call, which is why the shots can be read below without
    // pumping messages.
    manager->SetSkinName(flat.Name);
    // The callback refers to locals of this loop pass, while the recorder lives on into the next
    // one.
    recorder.OnShot = nullptr;
    const win::HWND picture = recorder.FirstLayered(form->Handle());
    ASSERT_NE(picture, nullptr);
    const std::vector<TLayeredShot> shots = recorder.Of(picture);
    EXPECT_EQ(ShotAlphas(shots), c.alphas);
    for (size_t i = 0; i < shots.size(); ++i) {
      // Virtual time makes exact equality possible: the first picture comes with no delay, the
      // eleventh at 120 ms.
      EXPECT_EQ(shots[i].At - start, win::DWORD(12 * i)) << i;
      EXPECT_EQ(shots[i].Rect.left, form->Left()) << i;
      EXPECT_EQ(shots[i].Rect.right - shots[i].Rect.left, form->Width()) << i;
    }
    EXPECT_TRUE(runningMeanwhile);
    // Afterwards: the window is gone, the form paints its new look with its own alpha.
    EXPECT_FALSE(win::IsWindow(picture));
    EXPECT_EQ(OutputWindow, nullptr);
    EXPECT_FALSE(AnimationRunning);
    if (c.formAlpha != 255) {
      EXPECT_EQ(form->AlphaBlendValue(), c.formAlpha);
    }
    session.PumpUntilIdle();
    delete form;
  }
}

TEST_F(SkinChangeFade, WithoutLayeredWindowsTheOutputWindowMixesTheOldScreenIntoTheNewPicture) {
  // The pointer is global. It is put back right after the skin change, ahead of the assertions
  // that could leave the test early.
  const graphics::TUpdateLayeredWindow layered = graphics::UpdateLayeredWindowProc;
  graphics::UpdateLayeredWindowProc = nullptr;
  manager->AnimEffects()->SkinChanging()->SetTime(120);  // 10 steps: weights 255, 230, ... 5
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
  const win::POINT title{form->Left() + 200, form->Top() + 12}, client{form->Left() + 160, form->Top() + 150};
  // The old colours have to be read now, since the change replaces them on the screen.
  const TRgb oldTitle = ScreenAt(title), oldClient = ScreenAt(client);

  struct TPass {
    win::DWORD at;
    TRgb title, client;
  };
  std::vector<TPass> passes;
  win::HWND output = nullptr;
  TRefreshProbe probe;
  SkinPreviewWnd = probe.Handle();
  probe.OnRefresh = [&] {
    // A failure here leaves only the callback. No pass is stored then, so the count checked after
    // the change comes out short.
    ASSERT_NE(OutputWindow, nullptr);
    output = OutputWindow->Handle();
    EXPECT_TRUE(AnimationRunning);
    // The output window is gone when SetSkinName returns, so its picture is captured during the
    // refresh.
    win::Surface shot = session.Capture(output, false);
    // The capture starts at the form's top left corner, so the title point is read at (200,12) and
    // the client point at (160,150).
    const auto at = [&](win::POINT P) { return RgbOf(shot.Row(P.y - form->Top())[P.x - form->Left()]); };
    passes.push_back({win::GetTickCount(), at(title), at(client)});
    // The sixth pass has weight 255 - 25 x 5 = 130, about half old and half new.
    if (passes.size() == 6) SaveScreenshot(output, "skin_change_output_mid_fade.png");
  };
  manager->SetSkinName(flat.Name);
  graphics::UpdateLayeredWindowProc = layered;

  // Eleven mixes 12 ms apart, then the new picture itself at once.
  ASSERT_EQ(passes.size(), 12u);
  const TPass final = passes.back();
  // Both points must change colour, or the mixes below would prove nothing.
  EXPECT_NE(final.title, oldTitle);
  EXPECT_NE(final.client, oldClient);
  // W is the old colour's share of 256. With 200 fading to 100, W = 255 gives 51100 >> 8 = 199 and
  // W = 5 gives 26100 >> 8 = 101, so neither end is quite pure.
  const auto mix = [](TRgb Old, TRgb New, int W) {
    const auto channel = [W](int O, int N) { return (O * W + N * (256 - W)) >> 8; };
    return TRgb{channel(Old.R, New.R), channel(Old.G, New.G), channel(Old.B, New.B)};
  };
  for (int i = 0; i <= 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(passes[size_t(i)].title, mix(oldTitle, final.title, 255 - 25 * i));
    EXPECT_EQ(passes[size_t(i)].client, mix(oldClient, final.client, 255 - 25 * i));
    if (i > 0) {
      EXPECT_EQ(passes[size_t(i)].at - passes[size_t(i) - 1].at, 12u);
    }
  }
  EXPECT_EQ(final.at, passes[10].at);
  // The output window and the snapshot are gone; the form shows the new look itself.
  EXPECT_FALSE(win::IsWindow(output));
  EXPECT_EQ(OutputWindow, nullptr);
  EXPECT_EQ(OutputSnapshot, nullptr);
  EXPECT_FALSE(AnimationRunning);
  session.PumpUntilIdle();
  // The form's own painting matches the last picture, so nothing jumps when the output window
  // goes.
  EXPECT_EQ(ScreenAt(title), final.title);
  EXPECT_EQ(ScreenAt(client), final.client);
}

// Extended borders, from one skin with them to another.
class SkinChangeFadeWithBorder : public SkinChangeFade {
protected:
  explicit SkinChangeFadeWithBorder(kit::TSkin From = kit::ExtendedSkin(1), kit::TSkin To = kit::ExtendedSkin(0))
      : SkinChangeFade(std::move(From), std::move(To)) {
    manager->SetExtendedBorders(true);
  }
};

TEST_F(SkinChangeFadeWithBorder, ANewBorderWindowFadesInWhileTheOldOneFadesOutThreeTimesAsFast) {
  manager->AnimEffects()->SkinChanging()->SetTime(120);
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  ASSERT_NE(provider->FExtBorder, nullptr);
  // The handle is kept because the provider has another border window after the change.
  const win::HWND before = provider->FExtBorder->Wnd();
  ASSERT_NE(before, nullptr);
  TLayeredRecorder recorder{session.Display()};
  bool shot = false;
  recorder.OnShot = [&](const TLayeredShot& Shot) {
    // The new window's sixth picture on the screen, over the old one fading out.
    if (Shot.Wnd != before && Shot.Wnd != form->Handle() && Shot.Alpha == 153 && !shot) {
      shot = true;
      win::Surface screen = session.Display().Screen();
      // The saved copy gets full alpha in each pixel; the display's own surface stays as it is.
      for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) screen.Row(y)[x] |= 0xFF000000u;
      EXPECT_TRUE(display::SavePng(screen, "skin_change_border_mid_fade.png"));
    }
  };
  const win::DWORD start = win::GetTickCount();
  manager->SetSkinName(flat.Name);
  recorder.OnShot = nullptr;
  ASSERT_NE(provider->FExtBorder, nullptr);
  const win::HWND after = provider->FExtBorder->Wnd();
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  EXPECT_FALSE(win::IsWindow(before));
  const std::vector<TLayeredShot> fresh = recorder.Of(after), stale = recorder.Of(before);
  ASSERT_GE(fresh.size(), 11u) << ::testing::PrintToString(ShotAlphas(fresh));
  // Later updates of the new window are allowed, so only its first eleven are compared.
  EXPECT_EQ(ShotAlphas({fresh.begin(), fresh.begin() + 11}),
            (std::vector<int>{26, 51, 76, 102, 128, 153, 178, 204, 230, 255, 255}));
  // (255 - alpha) x 3 of the new window's alpha, at most 255.
  ASSERT_GE(stale.size(), 11u) << ::testing::PrintToString(ShotAlphas(stale));
  // The old window may have been updated before the fade, so its last eleven pictures are taken.
  // The values follow the unrounded alpha: at the seventh picture (255 - 178.5) x 3 = 229.5 gives
  // 230, while the rounded 178 would give 231.
  const std::vector<TLayeredShot> last(stale.end() - 11, stale.end());
  EXPECT_EQ(ShotAlphas(last), (std::vector<int>{255, 255, 255, 255, 255, 255, 230, 153, 76, 0, 0}));
  for (size_t i = 0; i < 11; ++i) {
    EXPECT_EQ(fresh[i].At - start, win::DWORD(12 * i)) << i;
    // Both windows are updated at the same tick, so the two fades keep in step.
    EXPECT_EQ(last[i].At, fresh[i].At) << i;
  }
  // The new border window lies where the old one lay, the form's picture in it.
  EXPECT_EQ(fresh.front().Rect.left, form->Left() - provider->FExtBorder->OwnerOffsetLeft());
  EXPECT_EQ(fresh.front().Rect.top, form->Top() - provider->FExtBorder->OwnerOffsetTop());
  EXPECT_TRUE(shot);
  EXPECT_FALSE(AnimationRunning);
  session.PumpUntilIdle();
  // Unlike the picture window of a form without extended borders, this one outlives the fade and
  // stays as the form's border.
  EXPECT_TRUE(win::IsWindowVisible(after));
}

// To a skin whose maximised title is lower than its normal one.
class SkinChangeToMaxTitle : public SkinChangeFadeWithBorder {
protected:
  // The two skins are swapped against the base's defaults, so flat holds ExtendedSkin(1) here.
  SkinChangeToMaxTitle() : SkinChangeFadeWithBorder(kit::ExtendedSkin(0), kit::ExtendedSkin(1)) {}
};

// The new border window of a maximised form starts where the new skin's maximised title puts
// it: lower by the difference of its normal and maximised title heights.
TEST_F(SkinChangeToMaxTitle, AMaximisedFormsNewBorderWindowTakesTheMaximisedTitleOffset) {
  manager->AnimEffects()->SkinChanging()->SetTime(60);
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  win::ShowWindow(form->Handle(), win::SW_MAXIMIZE);
  session.PumpUntilIdle();
  ASSERT_TRUE(win::IsZoomed(form->Handle()));
  ASSERT_NE(provider->FExtBorder, nullptr);
  const win::HWND before = provider->FExtBorder->Wnd();
  TLayeredRecorder recorder{session.Display()};
  manager->SetSkinName(flat.Name);
  // Read after the change, so these are the new skin's heights. The local name hides the fixture's
  // skin, which is the old one.
  const TsSkinData& skin = manager->Skin().Data;
  // With equal heights the offset would be zero and the last check could not tell whether it was
  // applied.
  ASSERT_NE(skin.ExtTitleHeight, skin.ExtMaxTitleHeight);
  ASSERT_NE(provider->FExtBorder, nullptr);
  ASSERT_FALSE(provider->FSysTitleMin);
  const win::HWND after = provider->FExtBorder->Wnd();
  ASSERT_NE(after, before);
  const std::vector<TLayeredShot> fresh = recorder.Of(after);
  ASSERT_FALSE(fresh.empty());
  win::RECT f{};
  win::GetWindowRect(form->Handle(), &f);
  EXPECT_EQ(fresh.front().Rect.left, f.left - provider->FExtBorder->OwnerOffsetLeft());
  // With heights of, say, 30 and 22, the expected top is 8 less than the form's top minus
  // OwnerOffsetTop.
  EXPECT_EQ(fresh.front().Rect.top,
            f.top - provider->FExtBorder->OwnerOffsetTop() - (skin.ExtTitleHeight - skin.ExtMaxTitleHeight));
}

}  // namespace
}  // namespace skin::testing
