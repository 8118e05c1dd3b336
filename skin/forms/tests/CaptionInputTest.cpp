// Skinned forms worked by injected mouse input on the headless display: caption buttons,
// double-clicks, dragging by the caption, sizing by every edge, snapping to the work area,
// the skinned system menu, printing, with the window's pixels read back after the steps.
#include <string>

#include "graphics/PNGDraw.h"
#include "platform/win/user/DialogResponder.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/tests/FormImageFixture.h"
#include "skin/forms/tests/FormProcFixture.h"

namespace skin::testing {
namespace {

class CaptionInput : public FormProcTest {
protected:
  // The title's colour where no text and no button lies, on the window.
  uint32_t TitleOnWindow(gui::TForm* Form) { return session.PixelAt(Form->Handle(), 200, 12, false); }
  uint32_t TitleInImage(gui::TForm* Form) { return ImageColor(ProviderOf(Form)->SkinData()->Cache(), 200, 12); }
  win::POINT Button(gui::TForm* Form, const TacCaptionButton& B) {
    return At(Form, (B.Rect.left + B.Rect.right) / 2, (B.Rect.top + B.Rect.bottom) / 2);
  }
  void Shot(gui::TForm* Form, const std::string& Name) { SaveScreenshot(Form->Handle(), Name); }
};

TEST_F(CaptionInput, ACloseClickCompletesOnlyWhenPressedOnTheButton) {
  manager->Effects()->SetAllowGlowing(false);  // the pressed frame painted into the window, not faded
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  const win::POINT close = Button(form, provider->FCloseButton), max = Button(form, provider->FMaxButton);
  // Pressed on maximise, released on close: neither acts.
  Drag(max, close);
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(win::IsZoomed(form->Handle()));
  EXPECT_EQ(passed.Count(win::WM_SYSCOMMAND), 0);
  // The pressed button shows its pressed frame on the window while held.
  Queue(display::InputEvent::MouseMove, close);
  Queue(display::InputEvent::ButtonDown, close);
  session.PumpUntilIdle();
  EXPECT_EQ(provider->FCloseButton.State, 2);
  Shot(form, "caption_close_pressed.png");
  EXPECT_EQ(session.PixelAt(form->Handle(), close.x - form->Left(), close.y - form->Top(), false),
            KitColor(skin.FindMask("GLOBALINFO", "BICONCLOSE")->Strip.Frames[2]));
  Queue(display::InputEvent::ButtonUp, close);
  session.PumpUntilIdle();
  EXPECT_EQ(passed.Count(win::WM_SYSCOMMAND), 1);
  EXPECT_FALSE(form->Visible());
}

TEST_F(CaptionInput, CaptionDoubleClickMaximisesAndRestores) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  const win::RECT before = Bounds(form);
  DoubleClickAt(At(form, 150, 12));
  ASSERT_TRUE(win::IsZoomed(form->Handle()));
  Shot(form, "caption_maximised.png");
  EXPECT_EQ(TitleOnWindow(form), TitleInImage(form));
  const win::RECT zoomed = Bounds(form);
  DoubleClickAt({zoomed.left + 150, zoomed.top + 12});
  EXPECT_FALSE(win::IsZoomed(form->Handle()));
  const win::RECT after = Bounds(form);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(TitleOnWindow(form), TitleInImage(form));
}

TEST_F(CaptionInput, DraggingTheCaptionMovesTheFormAndSizingFollowsEveryEdge) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  Drag(At(form, 150, 12), At(form, 150 + 60, 12 + 35));
  win::RECT r = Bounds(form);
  EXPECT_EQ(r.left, 160);
  EXPECT_EQ(r.top, 115);
  EXPECT_EQ(TitleOnWindow(form), TitleInImage(form));
  // Input is routed where it lands when it is queued, so every drag stays inside the window:
  // each edge is pulled inwards by 20 across and 10 down or up. The corners are taken beside
  // the holes the skin cuts into them.
  struct TEdge {
    const char* Name;
    int X, Y;                      // where the edge is taken, in the window
    int Left, Top, Right, Bottom;  // how the bounds change
  } const edges[] = {
      {"left", 1, 120, 20, 0, 0, 0},           {"right", 318, 120, 0, 0, -20, 0},
      {"top", 160, 1, 0, 10, 0, 0},            {"bottom", 160, 238, 0, 0, 0, -10},
      {"top left", 3, 3, 20, 10, 0, 0},        {"top right", 317, 3, 0, 10, -20, 0},
      {"bottom left", 3, 237, 20, 0, 0, -10},  {"bottom right", 317, 237, 0, 0, -20, -10},
  };
  for (const TEdge& e : edges) {
    SCOPED_TRACE(e.Name);
    form->SetBounds(100, 80, 320, 240);
    session.PumpUntilIdle();
    const int dx = e.Left + e.Right, dy = e.Top + e.Bottom;
    Drag(At(form, e.X, e.Y), At(form, e.X + dx, e.Y + dy));
    r = Bounds(form);
    EXPECT_EQ(r.left, 100 + e.Left);
    EXPECT_EQ(r.top, 80 + e.Top);
    EXPECT_EQ(r.right, 420 + e.Right);
    EXPECT_EQ(r.bottom, 320 + e.Bottom);
    // The frame was painted anew for the new size.
    EXPECT_EQ(ProviderOf(form)->SkinData()->Cache()->Width(), r.right - r.left);
    EXPECT_EQ(session.PixelAt(form->Handle(), 200, 12, false), TitleInImage(form));
  }
  Shot(form, "caption_sized.png");
}

// With ScreenSnap and a buffer of 10 a form dragged to 9 pixels from the work area's edge
// lands flush with it; at 10 pixels it stays where it was dropped. The form starts 30 pixels
// further away, so that the drag stays inside it.
TEST_F(CaptionInput, SnapsToTheWorkAreaWithinTheBufferOnly) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  provider->SetScreenSnap(true);
  ASSERT_EQ(provider->SnapBuffer(), 10);
  gui::TRect area{};
  FormWorkArea(form, area);
  for (int gap : {9, 10}) {
    SCOPED_TRACE(gap);
    form->SetBounds(area.right - gap - 30 - 320, 200, 320, 240);
    session.PumpUntilIdle();
    Drag(At(form, 150, 12), At(form, 180, 12));
    EXPECT_EQ(Bounds(form).right, gap == 9 ? area.right : area.right - gap);
    form->SetBounds(area.left + gap + 30, 200, 320, 240);
    session.PumpUntilIdle();
    Drag(At(form, 150, 12), At(form, 120, 12));
    EXPECT_EQ(Bounds(form).left, gap == 9 ? area.left : area.left + gap);
    form->SetBounds(300, area.bottom - gap - 30 - 240, 320, 240);
    session.PumpUntilIdle();
    Drag(At(form, 150, 12), At(form, 150, 42));
    EXPECT_EQ(Bounds(form).bottom, gap == 9 ? area.bottom : area.bottom - gap);
  }
  SaveScreenshot(form->Handle(), "caption_snapped.png");
}

TEST_F(CaptionInput, ButtonsMinimiseMaximiseAndRestore) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  ClickAt(Button(form, provider->FMaxButton));
  ASSERT_TRUE(win::IsZoomed(form->Handle()));
  EXPECT_FALSE(provider->FSysMenu->EnabledMax());
  EXPECT_TRUE(provider->FSysMenu->EnabledRestore());
  Shot(form, "caption_button_maximised.png");
  EXPECT_EQ(TitleOnWindow(form), TitleInImage(form));
  ClickAt(Button(form, provider->FMaxButton));
  ASSERT_FALSE(win::IsZoomed(form->Handle()));
  EXPECT_EQ(Bounds(form).left, 100);
  ClickAt(Button(form, provider->FMinButton));
  EXPECT_TRUE(win::IsIconic(form->Handle()));
  Shot(form, "caption_button_minimised.png");
}

// The skinned system menu, from a right click on the caption: shown once (the press is
// swallowed), its choices run the commands, minimise without the provider's animation.
TEST_F(CaptionInput, TheSkinnedSystemMenuShowsOnceAndRunsItsCommands) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  std::string choice;
  std::vector<std::string> shown;
  win::SetDialogResponder([&](win::HWND, const win::DialogInfo& info) -> std::optional<intptr_t> {
    shown.push_back(info.Kind);
    for (const win::DialogChoice& c : info.Choices) {
      std::string caption;
      for (char ch : c.Caption)
        if (ch != '&') caption += ch;
      if (caption.substr(0, caption.find('\t')) == choice) return c.Result;
    }
    return -1;
  });
  struct TCase {
    const char* Choice;
    bool Zoomed, Iconic;
  } const cases[] = {{"Maximize", true, false}, {"Restore", false, false}, {"Minimize", false, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Choice);
    choice = c.Choice;
    shown.clear();
    const win::RECT r = Bounds(form);
    ClickAt({r.left + 150, r.top + 12}, 1);
    EXPECT_EQ(shown, std::vector<std::string>{"Menu"});
    EXPECT_EQ(bool(win::IsZoomed(form->Handle())), c.Zoomed);
    EXPECT_EQ(bool(win::IsIconic(form->Handle())), c.Iconic);
  }
}

// The skin takes WS_SYSMENU from the style to draw the caption itself; the window keeps its
// system menu, so the title shows its icon, and a click on the icon opens the skinned menu.
TEST_F(CaptionInput, TheTitleIconShowsAndItsClickOpensTheSkinnedSystemMenu) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  EXPECT_FALSE(win::GetWindowLongA(form->Handle(), win::GWL_STYLE) & win::WS_SYSMENU);
  ASSERT_TRUE(provider->IconVisible());
  const gui::TRect icon = provider->GetIconRect();
  ASSERT_GT(gui::RectWidth(icon), 8);
  // The icon's pixels stand out from the title around it.
  const uint32_t title = session.PixelAt(form->Handle(), icon.right + 2, (icon.top + icon.bottom) / 2, false);
  int drawn = 0;
  for (int y = icon.top; y < icon.bottom; ++y)
    for (int x = icon.left; x < icon.right; ++x) drawn += session.PixelAt(form->Handle(), x, y, false) != title;
  EXPECT_GT(drawn, gui::RectWidth(icon) * gui::RectHeight(icon) / 4);
  Shot(form, "caption_title_icon.png");
  std::vector<std::string> shown;
  win::SetDialogResponder([&](win::HWND, const win::DialogInfo& info) -> std::optional<intptr_t> {
    shown.push_back(info.Kind);
    return -1;
  });
  ClickAt(At(form, (icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2));
  EXPECT_EQ(shown, std::vector<std::string>{"Menu"});
  EXPECT_TRUE(form->Visible());
}

TEST_F(CaptionInput, PrintingTheFormIncludesItsFrame) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  std::unique_ptr<gui::TBitmap> bmp = graphics::MakeBitmap32(form->Width(), form->Height());
  win::SendMessageA(form->Handle(), win::WM_PRINT, reinterpret_cast<win::WPARAM>(bmp->Canvas()->Handle()),
                    win::PRF_NONCLIENT | win::PRF_CLIENT);
  EXPECT_TRUE(SaveImage(bmp.get(), "caption_printed.png"));
  gui::TBitmap* image = ProviderOf(form)->SkinData()->Cache();
  for (const auto& [x, y] : {std::pair{200, 12}, {1, 120}, {318, 120}, {160, 238}, {306, 11}})
    EXPECT_EQ(ImageColor(bmp.get(), x, y), ImageColor(image, x, y)) << x << "," << y;
  EXPECT_EQ(passed.Count(win::WM_PRINT), 0);
}

// The main form minimised by its button: the command runs with the provider's animation
// switched off. (With the skin's minimise animation on, the application hook takes the command
// over: MinimizeAnimationTest.)
TEST_F(CaptionInput, MinimisingTheMainFormByItsButtonRunsNoProviderAnimation) {
  manager->AnimEffects()->Minimizing()->SetActive(false);
  gui::TForm* form = nullptr;
  gui::Application->CreateForm(form);
  ASSERT_EQ(gui::Application->MainForm(), form);
  form->SetBounds(100, 80, 320, 240);
  TsSkinProvider* provider = Skin(form);
  bool quiet = false;
  struct TWatch {
    gui::TWndMethod Previous;
    TsSkinProvider* Provider;
    bool* Quiet;
    void Proc(gui::TMessage& Message) {
      if (Message.Msg == win::WM_SYSCOMMAND && (Message.WParam & 0xFFF0) == win::SC_MINIMIZE)
        *Quiet = Provider->FNoAnimation;
      Previous(Message);
    }
  } watch{provider->FSavedWndProc, provider, &quiet};
  provider->FSavedWndProc = gui::Bind(&watch, &TWatch::Proc);
  form->Show();
  session.PumpUntilIdle();
  ClickAt(Button(form, provider->FMinButton));
  EXPECT_TRUE(quiet);
  EXPECT_FALSE(provider->FNoAnimation);
  provider->FSavedWndProc = watch.Previous;
}

// An inactive form draws its normal buttons faded over the title: after the mouse passed over
// a button, the title under it is painted back first, so the faded button does not mix with
// the hot picture it replaces.
TEST_F(CaptionInput, TheTitleUnderAButtonIsPaintedBackBeforeItsNextState) {
  manager->Effects()->SetAllowGlowing(false);  // each state painted into the window, not faded in
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  auto* other = new gui::TForm(gui::Application);
  other->SetBounds(600, 500, 200, 150);
  other->Show();
  session.PumpUntilIdle();
  ASSERT_FALSE(provider->FActive);
  const win::POINT away = At(form, 150, 12);  // the title, away from the buttons
  const struct {
    const char* name;
    TacCaptionButton& button;
    const char* key;
  } cases[] = {
      {"maximise", provider->FMaxButton, "BICONMAX"},
      {"close", provider->FCloseButton, "BICONCLOSE"},
      {"minimise", provider->FMinButton, "BICONMIN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const win::POINT at = Button(form, c.button);
    auto shown = [&] { return session.PixelAt(form->Handle(), at.x - form->Left(), at.y - form->Top(), false); };
    const uint32_t before = shown();
    const kit::TMaskArt* art = skin.FindMask("GLOBALINFO", c.key);
    ASSERT_NE(before, KitColor(art->Strip.Frames[0])) << "faded into the title";
    Queue(display::InputEvent::MouseMove, at);
    session.PumpUntilIdle();
    EXPECT_EQ(c.button.State, 1);
    EXPECT_EQ(shown(), KitColor(art->Strip.Frames[1])) << "the hot picture, not faded";
    Queue(display::InputEvent::MouseMove, away);
    session.PumpUntilIdle();
    EXPECT_EQ(c.button.State, 0);
    EXPECT_EQ(shown(), before);
  }
  Shot(form, "caption_inactive_after_hover.png");
}

}  // namespace
}  // namespace skin::testing

namespace skin::testing {
namespace {

// The kit's "Flat" skin has a form section but no title section and no caption button images.
class FlatCaption : public FormProcTest {
protected:
  FlatCaption() : FormProcTest(kit::FlatSkin()) {}
};

// The form keeps a caption in the form section's text colour and the system's buttons, which
// work as the skin's do.
TEST_F(FlatCaption, ASkinWithoutATitleSectionKeepsTheCaptionAndItsButtons) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  ASSERT_LT(provider->TitleSkinIndex(), 0);
  SaveScreenshot(form->Handle(), "caption_flat.png");
  const TsGeneralData& section = manager->Skin().Sections[size_t(provider->SkinData()->FSectionIndex)];
  const uint32_t text = uint32_t(gui::ColorToRGB(section.Props[1].TextColor)) & 0xFFFFFF;
  const int captionBottom = provider->ClientOffsetTop();
  int textPixels = 0;
  for (int y = 0; y < captionBottom; ++y)
    for (int x = 0; x < 120; ++x) textPixels += session.PixelAt(form->Handle(), x, y, false) == text;
  EXPECT_GT(textPixels, 20) << "the caption text";
  const uint32_t face = uint32_t(win::GetSysColor(win::COLOR_BTNFACE)) & 0xFFFFFF;
  for (const TacCaptionButton* button : {&provider->FCloseButton, &provider->FMaxButton, &provider->FMinButton}) {
    const gui::TRect& r = button->Rect;
    ASSERT_GT(gui::RectWidth(r), 8);
    int facePixels = 0, glyph = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const uint32_t c = session.PixelAt(form->Handle(), x, y, false);
        facePixels += c == face;
        glyph += c == (uint32_t(win::GetSysColor(win::COLOR_BTNTEXT)) & 0xFFFFFF);
      }
    EXPECT_GT(facePixels, 40) << button->HitCode;
    EXPECT_GT(glyph, 3) << button->HitCode;
  }
  // Maximise works, and so does close.
  const gui::TRect& max = provider->FMaxButton.Rect;
  ClickAt(At(form, (max.left + max.right) / 2, (max.top + max.bottom) / 2));
  EXPECT_TRUE(win::IsZoomed(form->Handle()));
  const gui::TRect& close = provider->FCloseButton.Rect;
  ClickAt(At(form, (close.left + close.right) / 2, (close.top + close.bottom) / 2));
  EXPECT_FALSE(form->Visible());
}

}  // namespace
}  // namespace skin::testing
