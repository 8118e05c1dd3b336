// The caption buttons of dialogs skinned by the window hook: which images they take, where
// they answer the mouse, hot and pressed states under injected input, what a click does, the
// restore image of a minimised dialog, a button without a valid image, and fades.
#include <string>
#include <vector>

#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "skin/forms/SBAnimation.h"
#include "skin/forms/tests/DialogInputFixture.h"

namespace skin::testing {
namespace {

using DialogCaptionButtons = DialogInputTest;

TEST_F(DialogCaptionButtons, TheCloseImageFollowsTheFrameAndTheBoxesWhileTheWindowLosesItsSystemMenu) {
  manager->Effects()->SetAllowGlowing(false);
  const struct {
    const char* name;
    win::DWORD style;
    const char* close;
  } cases[] = {
      {"sizeable, close alone", kSizeable, "BICLOSEALONE"},
      {"sizeable with boxes", kSizeable | kBoxes, "BICONCLOSE"},
      {"modal frame", kDialogStyle, "SICONCLOSE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const win::HWND wnd = ShownDialog(c.style);
    TacDialogWnd* d = AdapterOf(wnd);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->FCloseButton.ImageIndex, GlobalMask(c.close));
    // The platform draws no buttons of its own; the adapter still knows the dialog has them.
    EXPECT_FALSE(win::GetWindowLongA(wnd, win::GWL_STYLE) & win::WS_SYSMENU);
    EXPECT_TRUE(d->FSavedStyle & win::WS_SYSMENU);
    EXPECT_EQ(d->FCloseButton.State, 0);
    EXPECT_EQ(ImageAt(*d, d->FCloseButton.Rect), Frame(c.close, 0));
    EXPECT_EQ(ScreenAt(wnd, d->FCloseButton.Rect), Frame(c.close, 0));
    EXPECT_EQ(HitCodeAt(wnd, Middle(d->FCloseButton.Rect)), win::HTCLOSE);
    win::DestroyWindow(wnd);
  }
}

TEST_F(DialogCaptionButtons, TheTitleRowAnswersTheHitCodeOfWhatLiesUnderTheMouse) {
  const win::HWND wnd = ShownDialog(kSizeable | kBoxes, win::WS_EX_CONTEXTHELP);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d);
  const gui::TRect icon = d->TitleIconRect();
  const int row = Middle(d->FCloseButton.Rect).y;
  const struct {
    const char* name;
    gui::TPoint at;
    int code;
  } cases[] = {
      {"icon", Middle(icon), win::HTSYSMENU},
      {"close", Middle(d->FCloseButton.Rect), win::HTCLOSE},
      {"maximise", Middle(d->FMaxButton.Rect), win::HTMAXBUTTON},
      {"minimise", Middle(d->FMinButton.Rect), win::HTMINBUTTON},
      {"help", Middle(d->FHelpButton.Rect), win::HTHELP},
      {"title between icon and buttons", {d->FHelpButton.Rect.left - 40, row}, win::HTCAPTION},
      {"client", {d->FDlgWidth / 2, d->FDlgHeight / 2}, win::HTCLIENT},
  };
  for (const auto& c : cases) EXPECT_EQ(HitCodeAt(wnd, c.at), c.code) << c.name;
  // The buttons lie right to left: close, maximise, minimise, help.
  EXPECT_LT(d->FMaxButton.Rect.right, d->FCloseButton.Rect.left + 1);
  EXPECT_LT(d->FMinButton.Rect.right, d->FMaxButton.Rect.left + 1);
  EXPECT_LT(d->FHelpButton.Rect.right, d->FMinButton.Rect.left + 1);
  // Over a button that cannot act the title answers: a modal frame cannot maximise.
  const win::HWND modal = ShownDialog(kDialogStyle | win::WS_MAXIMIZEBOX);
  TacDialogWnd* m = AdapterOf(modal);
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->MaxEnabled());
  EXPECT_EQ(HitCodeAt(modal, Middle(m->FMaxButton.Rect)), win::HTCAPTION);
  // A maximised dialog lets the mouse through within two pixels of its edges, below the title.
  win::ShowWindow(wnd, win::SW_MAXIMIZE);
  session.PumpUntilIdle();
  ASSERT_TRUE(win::IsZoomed(wnd));
  EXPECT_EQ(HitCodeAt(wnd, {1, d->FDlgHeight / 2}), -1);
  EXPECT_EQ(HitCodeAt(wnd, {d->FDlgWidth - 2, d->FDlgHeight / 2}), -1);
  EXPECT_EQ(HitCodeAt(wnd, {d->FDlgWidth / 2, d->FDlgHeight / 2}), win::HTCLIENT);
  EXPECT_EQ(HitCodeAt(wnd, Middle(d->FMaxButton.Rect)), win::HTMAXBUTTON);  // now restore
}

// Below the title row a press keeps the platform's hit code: the frame still starts sizing.
TEST_F(DialogCaptionButtons, APressOnAThickFrameStillStartsSizing) {
  const win::HWND wnd = ShownDialog(kSizeable | win::WS_THICKFRAME);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d);
  const gui::TPoint edge{d->FDlgWidth - 2, d->FDlgHeight / 2};
  ASSERT_EQ(HitCodeAt(wnd, edge), win::HTRIGHT);
  ClickAt(Screen(wnd, edge));
  EXPECT_EQ(sysCommands, std::vector<int>{int(win::SC_SIZE)});
}

TEST_F(DialogCaptionButtons, AButtonActsOnlyWhenReleasedWhereItWasPressed) {
  manager->Effects()->SetAllowGlowing(false);  // states painted into the window at once
  const win::HWND wnd = ShownDialog(kSizeable | kBoxes);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d);
  const win::POINT title = Screen(wnd, {d->FMinButton.Rect.left - 60, Middle(d->FMinButton.Rect).y});
  const struct {
    const char* name;
    TacCaptionButton* button;
    const char* image;
  } cases[] = {{"minimise", &d->FMinButton, "BICONMIN"}, {"close", &d->FCloseButton, "BICONCLOSE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Press(Screen(wnd, Middle(c.button->Rect)));
    EXPECT_EQ(c.button->State, 2);
    EXPECT_EQ(ScreenAt(wnd, c.button->Rect), Frame(c.image, 2));
    Release(title);
    EXPECT_TRUE(win::IsWindow(wnd));
    EXPECT_FALSE(win::IsIconic(wnd));
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(c.button->State, 0);
    EXPECT_EQ(ScreenAt(wnd, c.button->Rect), Frame(c.image, 0));
  }
  // Released on the button it was pressed on, it acts.
  ClickAt(Screen(wnd, Middle(d->FMinButton.Rect)));
  EXPECT_TRUE(win::IsIconic(wnd));
  win::ShowWindow(wnd, win::SW_RESTORE);
  session.PumpUntilIdle();
  ClickAt(Screen(wnd, Middle(d->FCloseButton.Rect)));
  EXPECT_FALSE(win::IsWindow(wnd));
  EXPECT_EQ(commands, std::vector<int>{win::IDCANCEL});
}

// The first press on the icon drops the system menu, whose loop takes the second press; the
// double click reaches the dialog as the platform reports one on its icon.
TEST_F(DialogCaptionButtons, ADoubleClickOnTheIconClosesTheDialogAndOneOnTheTitleDoesNothingWithoutMaximise) {
  const win::HWND wnd = ShownDialog(kDialogStyle);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d);
  auto doubleClick = [&](gui::TPoint P) {
    const win::POINT s = Screen(wnd, P);
    win::SendMessageA(wnd, win::WM_NCLBUTTONDBLCLK, win::WPARAM(HitCodeAt(wnd, P)), win::MAKELPARAM(s.x, s.y));
    session.PumpUntilIdle();
  };
  const win::RECT before = [&] {
    win::RECT r{};
    win::GetWindowRect(wnd, &r);
    return r;
  }();
  doubleClick({d->FDlgWidth / 2, Middle(d->TitleIconRect()).y});
  win::RECT after{};
  win::GetWindowRect(wnd, &after);
  EXPECT_FALSE(win::IsZoomed(wnd));
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_TRUE(commands.empty());
  doubleClick(Middle(d->TitleIconRect()));
  EXPECT_FALSE(win::IsWindow(wnd));
  EXPECT_EQ(commands, std::vector<int>{win::IDCANCEL});
}

TEST_F(DialogCaptionButtons, AMinimisedDialogShowsTheRestoreImageInPlaceOfItsMinimiseButton) {
  manager->Effects()->SetAllowGlowing(false);
  const struct {
    const char* name;
    win::DWORD style;
    bool maxEnabled;
  } cases[] = {{"sizeable", kSizeable | kBoxes, true}, {"modal frame", kDialogStyle | kBoxes, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const win::HWND wnd = ShownDialog(c.style);
    TacDialogWnd* d = AdapterOf(wnd);
    ASSERT_TRUE(d);
    win::ShowWindow(wnd, win::SW_MINIMIZE);
    // Active while minimised, so that only a disabled button is drawn faded.
    win::SetActiveWindow(wnd);
    session.PumpUntilIdle();
    ASSERT_TRUE(win::IsIconic(wnd));
    ASSERT_TRUE(d->FActive);
    EXPECT_EQ(ScreenAt(wnd, d->FMinButton.Rect), ExpectedButton(*d, d->FMinButton.Rect, "BICONNORM", 0, 1));
    EXPECT_EQ(d->MaxEnabled(), c.maxEnabled);
    const char* maxImage = c.maxEnabled ? "BICONMAX" : "SICONMAX";
    EXPECT_EQ(ScreenAt(wnd, d->FMaxButton.Rect), ExpectedButton(*d, d->FMaxButton.Rect, maxImage, 0, c.maxEnabled ? 1 : 2));
    if (!c.maxEnabled) {
      EXPECT_NE(ScreenAt(wnd, d->FMaxButton.Rect), Frame(maxImage, 0));
    }
    SaveScreenshot(wnd, std::string("dialog_minimised_") + (c.maxEnabled ? "sizeable" : "modal") + ".png");
    // The restore button restores.
    ClickAt(Screen(wnd, Middle(d->FMinButton.Rect)));
    EXPECT_FALSE(win::IsIconic(wnd));
    win::DestroyWindow(wnd);
  }
}

// A skin that lacks a button's image leaves the dialog the system's button in its place.
TEST_F(DialogCaptionButtons, AButtonWithoutAValidImageTakesTwentyOnePixelsAndIsTheSystemsButton) {
  manager->Effects()->SetAllowGlowing(false);
  const win::HWND wnd = ShownDialog(kSizeable | kBoxes);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d);
  d->FMinButton.ImageIndex = -1;
  d->CommonData->FBgDirty = true;
  win::RedrawWindow(wnd, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_FRAME | win::RDW_UPDATENOW);
  session.PumpUntilIdle();
  const gui::TRect r = d->FMinButton.Rect;
  EXPECT_EQ(gui::RectWidth(r), 21);
  EXPECT_EQ(d->FMaxButton.Rect.left - manager->Skin().Data.TitleButtonSpacing, r.right);
  EXPECT_TRUE(ShowsSystemButton(wnd, r));
  EXPECT_TRUE(ScreenShowsImage(wnd, *d, r));
  SaveScreenshot(wnd, "dialog_system_min_button.png");
}

TEST_F(DialogCaptionButtons, HotButtonsFadeWithGlowingAndChangeAtOnceWithout) {
  for (const bool glowing : {true, false}) {
    SCOPED_TRACE(glowing ? "glowing" : "not glowing");
    manager->Effects()->SetAllowGlowing(glowing);
    const win::HWND wnd = ShownDialog(kSizeable | kBoxes);
    TacDialogWnd* d = AdapterOf(wnd);
    ASSERT_TRUE(d);
    MoveTo(Screen(wnd, Middle(d->FCloseButton.Rect)));
    EXPECT_EQ(d->FHotHitCode, win::HTCLOSE);
    EXPECT_EQ(d->FCloseButton.State, 1);
    TacSBAnimation* fade = d->FCloseButton.Animation;
    if (glowing) {
      // A fade window over the button, the window image left in the normal state.
      ASSERT_TRUE(fade);
      ASSERT_TRUE(fade->GlowWnd);
      EXPECT_TRUE(win::IsWindowVisible(fade->GlowWnd->Handle()));
      EXPECT_EQ(fade->Steps, 10);
      EXPECT_EQ(ImageAt(*d, d->FCloseButton.Rect), Frame("BICONCLOSE", 0));
    } else {
      EXPECT_FALSE(fade);
      EXPECT_EQ(ScreenAt(wnd, d->FCloseButton.Rect), Frame("BICONCLOSE", 1));
    }
    // Off the button: back to normal.
    MoveTo(Screen(wnd, {d->FDlgWidth / 2, d->FDlgHeight / 2}));
    EXPECT_EQ(d->FHotHitCode, 0);
    EXPECT_EQ(d->FCloseButton.State, 0);
    if (!glowing) {
      EXPECT_EQ(ScreenAt(wnd, d->FCloseButton.Rect), Frame("BICONCLOSE", 0));
    }
    win::DestroyWindow(wnd);
  }
}

}  // namespace
}  // namespace skin::testing

namespace skin::testing {
namespace {

// The kit's "Flat" skin with a plain dialog section: no title section and no caption button
// images. A dialog keeps the system's buttons, which work as the skin's do.
kit::TSkin FlatSkinWithDialog() {
  kit::TSkin skin = kit::FlatSkin();
  skin.Section("DIALOG").Set("COLOR", kit::ColorValue({0xD0, 0xE0, 0xC0}));
  return skin;
}

class FlatDialogCaptionButtons : public DialogInputTest {
protected:
  FlatDialogCaptionButtons() : DialogInputTest(FlatSkinWithDialog()) {}
};

TEST_F(FlatDialogCaptionButtons, TheDialogShowsTheSystemsButtonsItsStylesAskFor) {
  manager->Effects()->SetAllowGlowing(false);
  const struct {
    const char* name;
    win::DWORD style, exStyle;
    bool max, min, help;
  } cases[] = {
      {"modal frame, close alone", kDialogStyle, 0, false, false, false},
      {"boxes and help", kSizeable | kBoxes, win::WS_EX_CONTEXTHELP, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const win::HWND wnd = ShownDialog(c.style, c.exStyle);
    TacDialogWnd* d = AdapterOf(wnd);
    ASSERT_TRUE(d);
    SaveScreenshot(wnd, std::string("dialog_flat_") + (c.max ? "boxes" : "modal") + ".png");
    EXPECT_TRUE(ShowsSystemButton(wnd, d->FCloseButton.Rect));
    EXPECT_EQ(HitCodeAt(wnd, Middle(d->FCloseButton.Rect)), win::HTCLOSE);
    const struct {
      TacCaptionButton* button;
      bool shown;
      int code;
    } others[] = {{&d->FMaxButton, c.max, win::HTMAXBUTTON},
                  {&d->FMinButton, c.min, win::HTMINBUTTON},
                  {&d->FHelpButton, c.help, win::HTHELP}};
    for (const auto& o : others) {
      SCOPED_TRACE(o.code);
      EXPECT_EQ(o.button->State != -1, o.shown);
      if (!o.shown) continue;
      EXPECT_TRUE(ShowsSystemButton(wnd, o.button->Rect));
      EXPECT_EQ(HitCodeAt(wnd, Middle(o.button->Rect)), o.code);
    }
    // The caption text keeps clear of the buttons.
    EXPECT_GE(d->TitleButtonsWidth(), 21 * (1 + int(c.max) + int(c.min) + int(c.help)));
    win::DestroyWindow(wnd);
  }
}

TEST_F(FlatDialogCaptionButtons, TheCloseButtonShowsItsPressAndAClickClosesTheDialog) {
  manager->Effects()->SetAllowGlowing(false);
  const win::HWND wnd = ShownDialog(kDialogStyle);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d);
  const gui::TRect r = d->FCloseButton.Rect;
  auto pixels = [&] {
    std::vector<uint32_t> p;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) p.push_back(session.PixelAt(wnd, x, y, false));
    return p;
  };
  const std::vector<uint32_t> normal = pixels();
  Press(Screen(wnd, Middle(r)));
  EXPECT_EQ(d->FCloseButton.State, 2);
  EXPECT_NE(pixels(), normal) << "pushed";
  EXPECT_TRUE(ShowsSystemButton(wnd, r));
  SaveScreenshot(wnd, "dialog_flat_close_pressed.png");
  // Released off the button: back to normal, and nothing closes.
  Release(Screen(wnd, {r.left - 60, Middle(r).y}));
  ASSERT_TRUE(win::IsWindow(wnd));
  EXPECT_EQ(pixels(), normal);
  ClickAt(Screen(wnd, Middle(r)));
  EXPECT_FALSE(win::IsWindow(wnd));
  EXPECT_EQ(commands, std::vector<int>{int(win::IDCANCEL)});
}

}  // namespace
}  // namespace skin::testing

namespace skin::testing {
namespace {

// The kit's "Flat" skin has no dialog section: the dialog keeps the platform's frame, and with
// it the platform's close button, which closes it.
class PlainFlatDialog : public DialogInputTest {
protected:
  PlainFlatDialog() : DialogInputTest(kit::FlatSkin()) {}
};

TEST_F(PlainFlatDialog, KeepsThePlatformsCloseButton) {
  const win::HWND wnd = ShownDialog(kDialogStyle);
  ASSERT_TRUE(AdapterOf(wnd));
  EXPECT_TRUE(win::GetWindowLongA(wnd, win::GWL_STYLE) & win::WS_SYSMENU);
  SaveScreenshot(wnd, "dialog_flat_plain.png");
  // The close button's extent along the title row, found by the hit codes the dialog answers.
  const int row = win::GetSystemMetrics(win::SM_CYCAPTION) / 2 + 2;
  gui::TRect close{};
  for (int x = 0; x < 360; ++x)
    if (HitCodeAt(wnd, {x, row}) == win::HTCLOSE) {
      if (!close.right) close.left = x;
      close.right = x + 1;
    }
  ASSERT_GT(gui::RectWidth(close), 8);
  close.top = row - 6;
  close.bottom = row + 6;
  EXPECT_GT(ScreenCount(wnd, close, uint32_t(win::GetSysColor(win::COLOR_BTNTEXT)) & 0xFFFFFF), 3) << "its glyph";
  ClickAt(Screen(wnd, Middle(close)));
  EXPECT_FALSE(win::IsWindow(wnd));
}

}  // namespace
}  // namespace skin::testing
