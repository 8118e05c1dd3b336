// Caption-button fades on the composed headless screen: the mouse hovers, leaves and presses
// caption buttons of skinned forms; the fade window's alphas are read step by step on the
// virtual clock, and the screen's pixels over the button show the mix.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Timers.h"
#include "platform/win/user/Window.h"
#include "skin/engine/paint/PictureBounds.h"
#include "skin/forms/SBAnimation.h"
#include "skin/forms/tests/FormImageFixture.h"
#include "skin/forms/tests/FormProcFixture.h"
#include "skin/forms/tests/RefusedImageFixture.h"

namespace skin::testing {
namespace {

class SBAnimation : public FormProcTest {
protected:
  explicit SBAnimation(kit::TSkin Skin = kit::FullSkin()) : FormProcTest(std::move(Skin)) {}

  static win::HWND FadeWnd(const TacCaptionButton& Button) {
    return Button.Animation && Button.Animation->GlowWnd ? Button.Animation->GlowWnd->Handle() : nullptr;
  }
  int Alpha(win::HWND Wnd) {
    const display::WindowInfo* info = session.Display().Info(Wnd);
    return info && info->visible && info->layered ? info->alpha : -1;
  }
  win::RECT ScreenRect(win::HWND Wnd) {
    win::RECT r{};
    win::GetWindowRect(Wnd, &r);
    return r;
  }
  // The composed screen's pixel as a colour value (red in the low byte).
  uint32_t ScreenColor(win::POINT P) {
    const uint32_t bgra = session.Display().Screen().pixels[size_t(P.y) * 1280 + size_t(P.x)];
    return ((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16);
  }
  uint32_t Frame(std::string_view Key, int State) const {
    return KitColor(skin.FindMask("GLOBALINFO", Key)->Strip.Frames[size_t(State)]);
  }
  win::POINT Middle(gui::TForm* Form, const TacCaptionButton& B) {
    return At(Form, (B.Rect.left + B.Rect.right) / 2, (B.Rect.top + B.Rect.bottom) / 2);
  }
  // The alphas the fade window shows now and after each of Ticks further steps of 12 ms.
  std::vector<int> Alphas(const TacCaptionButton& Button, int Ticks) {
    std::vector<int> alphas{Alpha(FadeWnd(Button))};
    for (int i = 0; i < Ticks; ++i) {
      session.AdvanceTime(12);
      alphas.push_back(Alpha(FadeWnd(Button)));
    }
    return alphas;
  }
  // The composed screen around the form's title, saved for a look.
  void Shot(gui::TForm* Form, const std::string& Name) {
    const win::Surface& screen = session.Display().Screen();
    win::Surface part;
    part.Resize(Form->Width() + 20, 60);
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x)
        part.Row(y)[x] = screen.pixels[size_t(Form->Top() - 10 + y) * size_t(screen.width) + size_t(Form->Left() - 10 + x)] |
                         0xFF000000u;
    EXPECT_TRUE(display::SavePng(part, Name));
  }
};

// Each channel of the screen colour is the picture's mixed over the form's at Alpha.
void ExpectMix(uint32_t Screen, uint32_t Picture, uint32_t Under, int Alpha) {
  for (int shift : {0, 8, 16}) {
    const int p = int(Picture >> shift & 0xFF), u = int(Under >> shift & 0xFF), s = int(Screen >> shift & 0xFF);
    EXPECT_LE(std::abs(s - (p * Alpha + u * (255 - Alpha)) / 255), 2) << "channel at bit " << shift;
  }
}

TEST_F(SBAnimation, AHoverFadesTheHotPictureInOverTenStepsAndALeaveFadesItOutAndFreesIt) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  const TacCaptionButton& close = provider->FCloseButton;
  const win::POINT p = Middle(form, close);
  const uint32_t normal = Frame("BICONCLOSE", 0), hot = Frame("BICONCLOSE", 1);

  session.MoveMouse(p);
  ASSERT_EQ(close.State, 1);
  const win::HWND fade = FadeWnd(close);
  ASSERT_NE(fade, nullptr);
  // The skin has no glow image for the button: its own hot picture, at the button's place and size.
  const win::RECT r = ScreenRect(fade);
  const win::POINT origin = At(form, close.Rect.left, close.Rect.top);
  EXPECT_EQ(r.left, origin.x);
  EXPECT_EQ(r.top, origin.y);
  EXPECT_EQ(r.right - r.left, gui::RectWidth(close.Rect));
  EXPECT_EQ(r.bottom - r.top, gui::RectHeight(close.Rect));
  ExpectMix(ScreenColor(p), hot, normal, 25);
  // The form itself is not painted: the change shows only through the fade.
  EXPECT_EQ(session.PixelAt(form->Handle(), p.x - form->Left(), p.y - form->Top(), false), normal);
  EXPECT_EQ(win::GetWindowLongA(fade, win::GWL_EXSTYLE) & (win::WS_EX_TRANSPARENT | win::WS_EX_NOACTIVATE),
            win::WS_EX_TRANSPARENT | win::WS_EX_NOACTIVATE);
  Shot(form, "fade_close_first_step.png");

  EXPECT_EQ(Alphas(close, 12), (std::vector<int>{25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 255, 255, 255}));
  EXPECT_EQ(ScreenColor(p), hot);
  Shot(form, "fade_close_hot.png");

  // The mouse leaves: the picture fades out from where it stood, then its window goes.
  session.MoveMouse(At(form, 160, 120));
  EXPECT_EQ(close.State, 0);
  std::vector<int> out;
  for (int i = 0; i < 14 && FadeWnd(close); ++i) {
    out.push_back(Alpha(FadeWnd(close)));
    session.AdvanceTime(12);
  }
  EXPECT_EQ(out, (std::vector<int>{255, 255, 250, 225, 200, 175, 150, 125, 100, 75, 50, 25}));
  EXPECT_EQ(FadeWnd(close), nullptr);
  ASSERT_NE(close.Animation, nullptr);
  EXPECT_EQ(close.Animation->State, -1);
  EXPECT_FALSE(win::IsWindow(fade));
  EXPECT_EQ(ScreenColor(p), normal);

  // A new hover makes another window with the same object.
  session.MoveMouse(p);
  ASSERT_NE(FadeWnd(close), nullptr);
  EXPECT_EQ(Alpha(FadeWnd(close)), 25);
}

TEST_F(SBAnimation, APressShowsThePressedPictureAtOnce) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  const TacCaptionButton& max = provider->FMaxButton;
  const win::POINT p = Middle(form, max);
  const struct {
    const char* name;
    int hoverMs;  // how long the mouse rested on the button before the press
  } cases[] = {{"pressed at once", -1}, {"pressed while fading in", 36}, {"pressed after the fade", 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.hoverMs >= 0) {
      session.MoveMouse(p);
      session.AdvanceTime(c.hoverMs);
    } else {
      Queue(display::InputEvent::MouseMove, p);
    }
    Queue(display::InputEvent::ButtonDown, p);
    session.PumpUntilIdle();
    ASSERT_EQ(max.State, 2);
    EXPECT_EQ(Alpha(FadeWnd(max)), 255);
    EXPECT_EQ(ScreenColor(p), Frame("BICONMAX", 2));
    // Released away from the button: no maximise, and the fade goes when the form moves.
    session.MoveMouse(At(form, 160, 120));
    session.Release();
    EXPECT_FALSE(win::IsZoomed(form->Handle()));
    form->SetLeft(form->Left() + 1);
    session.PumpUntilIdle();
    EXPECT_EQ(max.Animation, nullptr);
    session.AdvanceTime(1000);
  }
}

TEST_F(SBAnimation, WithoutGlowingOrABorderWindowTheButtonIsPaintedIntoTheForm) {
  manager->Effects()->SetAllowGlowing(false);
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  const win::POINT p = Middle(form, provider->FCloseButton);
  session.MoveMouse(p);
  EXPECT_EQ(provider->FCloseButton.Animation, nullptr);
  EXPECT_EQ(session.PixelAt(form->Handle(), p.x - form->Left(), p.y - form->Top(), false), Frame("BICONCLOSE", 1));
}

TEST_F(SBAnimation, AGlyphChangeOrTheProvidersEndFreesTheFadeOfATitleButton) {
  gui::TForm* form = MakeForm(gui::bsSizeable);
  auto* provider = new TsSkinProvider(form);
  TsTitleButton* title = provider->TitleButtons()->Add();
  provider->PrepareForm();
  form->Show();
  session.PumpUntilIdle();
  session.MoveMouse(Middle(form, title->BtnData));
  ASSERT_NE(title->BtnData.Animation, nullptr);
  const win::HWND fade = FadeWnd(title->BtnData);
  gui::TBitmap glyph;
  glyph.SetSize(8, 8);
  title->SetGlyph(&glyph);
  EXPECT_EQ(title->BtnData.Animation, nullptr);
  EXPECT_FALSE(win::IsWindow(fade));
  // Hovered again, then the provider goes with its running fade (no use after free).
  session.MoveMouse(At(form, 160, 120));
  session.MoveMouse(Middle(form, title->BtnData));
  ASSERT_NE(title->BtnData.Animation, nullptr);
  const win::HWND again = FadeWnd(title->BtnData);
  delete provider;
  EXPECT_FALSE(win::IsWindow(again));
  session.AdvanceTime(100);
}

class GlowFade : public SBAnimation {
protected:
  GlowFade() : SBAnimation(kit::ExtendedSkin()) {}
};

TEST_F(GlowFade, HotButtonsWithAGlowImageFadeTheGlowAroundTheButton) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  const struct {
    const char* key;
    TacCaptionButton* button;
    int margin, width, height;  // the glow image's place and size; 0 margin keeps the button's
  } cases[] = {
      {"BICONCLOSE", &provider->FCloseButton, 2, 34, 32},
      {"BICONMAX", &provider->FMaxButton, 1, 34, 32},
      {"BICONMIN", &provider->FMinButton, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    session.MoveMouse(Middle(form, *c.button));
    const win::HWND fade = FadeWnd(*c.button);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(c.button->Animation->GlowMargin(), c.margin);
    const win::RECT r = ScreenRect(fade);
    const win::POINT origin = At(form, c.button->Rect.left - c.margin, c.button->Rect.top - c.margin);
    EXPECT_EQ(r.left, origin.x);
    EXPECT_EQ(r.top, origin.y);
    EXPECT_EQ(r.right - r.left, c.width ? c.width : gui::RectWidth(c.button->Rect));
    EXPECT_EQ(r.bottom - r.top, c.height ? c.height : gui::RectHeight(c.button->Rect));
    // The picture is the glow image itself (its first pixel row comes from the glow file).
    const kit::TMaskArt* glow = skin.FindMask("GLOBALINFO", std::string(c.key) + "GLOW0");
    ASSERT_NE(glow, nullptr);
    const display::WindowInfo* info = session.Display().Info(fade);
    ASSERT_TRUE(info && info->pixels);
    const uint32_t bgra = info->pixels->pixels[size_t(r.right - r.left) * 10 + 10];
    const uint32_t pictured = ((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16);
    EXPECT_EQ(pictured, KitColor(glow->Strip.Frames[0]));
    if (c.margin) {
      EXPECT_EQ(info->pixels->pixels[0], 0u) << "the image's key-colour corner is a clear hole";
    }
    const std::vector<int> alphas = Alphas(*c.button, 11);
    EXPECT_EQ(alphas.back(), 255) << ::testing::PrintToString(alphas);
    if (c.margin == 2) Shot(form, "fade_close_glow.png");
  }
  // Each button faded out while the mouse went on to the next one.
  session.AdvanceTime(200);
  EXPECT_EQ(FadeWnd(provider->FCloseButton), nullptr);
  EXPECT_EQ(FadeWnd(provider->FMaxButton), nullptr);
}

// A glow image's size and gap are a few bytes of the options text each: whatever they say,
// the fade's picture stays within the button's reach, and nothing fails.
kit::TSkin HugeGlowSkin() {
  kit::TSkin skin = kit::ExtendedSkin();
  skin.Section("GLOBALINFO")
      .Set("BICONCLOSEGLOW0", "#BICONCLOSEGLOW0 (0,0,33000,33000) 1,0,0,1")
      .Set("BICONMAXGLOWMARGIN", 1'000'000)
      .Set("BICONMINGLOW0", "#BICONMINGLOW0 (0,0,2000000,40) 1,0,0,1")
      .Set("BICONMINGLOWMARGIN", 3);
  return skin;
}

class HugeGlowFade : public SBAnimation {
protected:
  HugeGlowFade() : SBAnimation(HugeGlowSkin()) {}
};

TEST_F(HugeGlowFade, AGlowImageOfAnyDeclaredSizeOrGapStaysWithinTheButtonsReach) {
  ErrorBoxes boxes([]() -> win::HWND { return nullptr; });
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  for (TacCaptionButton* button : {&provider->FCloseButton, &provider->FMaxButton, &provider->FMinButton}) {
    SCOPED_TRACE(button->HitCode);
    session.MoveMouse(Middle(form, *button));
    session.AdvanceTime(12 * 12);
    ASSERT_NE(button->Animation, nullptr);
    if (button->Animation->Bitmap) {
      EXPECT_LE(button->Animation->Bitmap->Width(), gui::RectWidth(button->Rect) + 2 * PictureMargin);
      EXPECT_LE(button->Animation->Bitmap->Height(), gui::RectHeight(button->Rect) + 2 * PictureMargin);
    }
    if (const win::HWND fade = FadeWnd(*button); fade && Alpha(fade) >= 0) {
      const win::RECT r = ScreenRect(fade);
      const win::POINT corner = At(form, button->Rect.left, button->Rect.top);
      EXPECT_GE(r.left, corner.x - PictureMargin);
      EXPECT_GE(r.top, corner.y - PictureMargin);
      EXPECT_LE(r.right, corner.x + gui::RectWidth(button->Rect) + PictureMargin);
      EXPECT_LE(r.bottom, corner.y + gui::RectHeight(button->Rect) + PictureMargin);
    }
    EXPECT_FALSE(button->Animation->TickFailed());
  }
  session.MoveMouse(At(form, 10, 100));
  session.AdvanceTime(200);
  EXPECT_TRUE(boxes.texts.empty()) << ::testing::PrintToString(boxes.texts);
}

// A close button (without glow) whose image the skin declares 20000 wide and 40000 high: its
// fade's picture reaches no further past the form than any picture sized from skin values, and
// raises nothing.
kit::TSkin HugeButtonSkin() {
  kit::TSkin skin = kit::ExtendedSkin();
  skin.Section("GLOBALINFO").Set("BICONCLOSE", "#BICONCLOSE (0,0,60000,40000) 3,0,0,1").Set("BICONCLOSEGLOWMARGIN", 0);
  return skin;
}

class HugeButtonFade : public SBAnimation {
protected:
  HugeButtonFade() : SBAnimation(HugeButtonSkin()) {}
};

TEST_F(HugeButtonFade, AButtonImageOfAnyDeclaredSizeFadesWithinTheFormsReach) {
  ErrorBoxes boxes([]() -> win::HWND { return nullptr; });
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  TacCaptionButton& close = ProviderOf(form)->FCloseButton;
  // Its middle lies far outside the form: the part within it is hovered.
  session.MoveMouse(At(form, close.Rect.right - 5, close.Rect.top + 10));
  session.AdvanceTime(12 * 12);
  ASSERT_NE(close.Animation, nullptr);
  ASSERT_NE(close.Animation->Bitmap, nullptr);
  EXPECT_LE(close.Animation->Bitmap->Width(), form->Width() + 2 * PictureMargin);
  EXPECT_LE(close.Animation->Bitmap->Height(), form->Height() + 2 * PictureMargin);
  EXPECT_FALSE(close.Animation->TickFailed());
  session.MoveMouse(At(form, 10, 100));
  session.AdvanceTime(200);
  EXPECT_TRUE(boxes.texts.empty()) << ::testing::PrintToString(boxes.texts);
  delete form;
}

// A fade whose step raises: it stops at its first failure, which is reported in one box, and
// the form goes on. The box is answered at once, or left open for 300 ms (while a running
// fade would step 25 times under it) and then answered.
TEST_F(GlowFade, AFadeWhoseStepFailsStopsAndIsReportedInOneBox) {
  for (const bool leftOpen : {false, true}) {
    SCOPED_TRACE(leftOpen ? "box left open" : "box answered at once");
    gui::TForm* form = RecordedForm(gui::bsSizeable);
    TacCaptionButton& button = ProviderOf(form)->FCloseButton;
    session.MoveMouse(Middle(form, button));
    ASSERT_NE(button.Animation, nullptr);
    int steps = 0;
    button.Animation->SetOnTimer([&steps](gui::TObject*) {
      ++steps;
      throw gui::EOutOfResources("Out of system resources");
    });
    std::vector<std::string> texts;
    int open = 0, deepest = 0;
    win::SetDialogResponder([&](win::HWND box, const win::DialogInfo& info) -> std::optional<intptr_t> {
      if (info.Kind != "MessageBox") return std::nullopt;
      texts.push_back(info.Text);
      deepest = std::max(deepest, ++open);
      if (leftOpen && texts.size() == 1) {
        // The user reads it for a while: a timer of the box's own answers it later.
        win::SetTimer(box, 1, 300, [](win::HWND Box, win::UINT, uintptr_t, win::DWORD) {
          win::KillTimer(Box, 1);
          win::PostMessageA(Box, win::WM_COMMAND, win::IDOK, 0);
        });
        --open;
        return std::nullopt;
      }
      --open;
      return win::IDOK;
    });
    session.AdvanceTime(500);
    win::SetDialogResponder(nullptr);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(texts, std::vector<std::string>{"Out of system resources."});
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(button.Animation->TickFailed());
    EXPECT_FALSE(button.Animation->Enabled());
    // The form lives on: it still answers and repaints.
    EXPECT_TRUE(win::IsWindow(form->Handle()));
    win::RedrawWindow(form->Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_UPDATENOW);
    session.MoveMouse(At(form, 10, 100));
    delete form;
  }
}

}  // namespace
}  // namespace skin::testing
