// Which images the caption buttons take, where they go, how they are drawn, and their hot and
// pressed states, in the kit's "Full" skin.
#include <string>

#include "skin/forms/FormMetrics.h"
#include "skin/forms/tests/FormFixture.h"
#include "skin/forms/tests/FormImageFixture.h"

namespace skin::testing {
namespace {

// Puts skinned forms on screen and compares what the provider worked out for each button (image
// index, rectangle, state, hit code) with the kit skin the fixture was built from. Shown covers
// the plain cases; tests that add title buttons repeat its steps by hand, because the buttons go
// in before PrepareForm. Drawing is checked in two places: RebuiltImage gives the provider's
// picture of the frame, while session.PixelAt reads the window itself. Pixel positions assume a
// form 320 wide whose caption buttons are 20 wide and end at 316, so their centres lie at 266, 286
// and 306.
class CaptionButtons : public FormTest {
protected:
  explicit CaptionButtons(kit::TSkin Skin = kit::FullSkin()) : FormTest(std::move(Skin)) {}
  // The expected colour comes from the kit's own strip, not from the loaded skin. State indexes
  // the strip: 0 normal, 1 hot, 2 pressed. The mask is dereferenced unchecked, so Key must exist
  // in the skin.
  uint32_t Frame(std::string_view Key, int State) const {
    return KitColor(skin.FindMask("GLOBALINFO", Key)->Strip.Frames[size_t(State)]);
  }
  // Gives -1 for a key the skin lacks, so comparing an ImageIndex with it only proves something
  // when the key is present.
  int Global(std::string_view Key) const { return MaskIndex("GLOBALINFO", Key); }
  // The icons are set before skinning, so the provider meets the final window. Pumping until idle
  // lets the messages that showing causes run before a test reads any state.
  gui::TForm* Shown(gui::TFormBorderStyle Style, gui::TBorderIcons Icons) {
    gui::TForm* form = MakeForm(Style);
    form->SetBorderIcons(Icons);
    form->HandleNeeded();  // the icons made the window again
    Skin(form);
    form->Show();
    session.PumpUntilIdle();
    return form;
  }
};

const gui::TBorderIcons kAllIcons{gui::biSystemMenu, gui::biMinimize, gui::biMaximize};

TEST_F(CaptionButtons, TheCloseButtonStandsAloneWhenNeitherMaximiseNorMinimiseShows) {
  gui::TForm* form = Shown(gui::bsSizeable, {gui::biSystemMenu});
  TsSkinProvider* provider = ProviderOf(form);
  EXPECT_EQ(provider->FCloseButton.ImageIndex, Global("BICLOSEALONE"));
  EXPECT_EQ(provider->SysButtonCount(), 1);
  gui::TBitmap* image = RebuiltImage(*provider);
  EXPECT_TRUE(SaveImage(image, "buttons_close_alone.png"));
  EXPECT_EQ(ImageColor(image, 306, 11), Frame("BICLOSEALONE", 0));
  EXPECT_NE(ImageColor(image, 286, 11), Frame("BICONMAX", 0));  // no maximise button

  gui::TForm* full = Shown(gui::bsSizeable, kAllIcons);
  EXPECT_EQ(ProviderOf(full)->FCloseButton.ImageIndex, Global("BICONCLOSE"));
  EXPECT_EQ(ProviderOf(full)->SysButtonCount(), 3);
}

// The three strings are GLOBALINFO mask keys; VAlign is the UseVAlign expected of the close
// button, which is true only with the large set.
struct TSetCase {
  gui::TFormBorderStyle Style;
  const char *Close, *Max, *Min;
  bool VAlign;
};

TEST_F(CaptionButtons, DialogStyleFormsTakeTheSmallSet) {
  const TSetCase cases[] = {
      {gui::bsSizeable, "BICONCLOSE", "BICONMAX", "BICONMIN", true},
      {gui::bsSingle, "BICONCLOSE", "BICONMAX", "BICONMIN", true},
      {gui::bsDialog, "SICONCLOSE", "SICONMAX", "SICONMIN", false},
      {gui::bsToolWindow, "SICONCLOSE", "SICONMAX", "SICONMIN", false},
      {gui::bsSizeToolWin, "SICONCLOSE", "SICONMAX", "SICONMIN", false},
  };
  for (const TSetCase& c : cases) {
    SCOPED_TRACE(int(c.Style));
    gui::TForm* form = Shown(c.Style, kAllIcons);
    TsSkinProvider* provider = ProviderOf(form);
    EXPECT_EQ(provider->FCloseButton.ImageIndex, Global(c.Close));
    EXPECT_EQ(provider->FMaxButton.ImageIndex, Global(c.Max));
    EXPECT_EQ(provider->FMinButton.ImageIndex, Global(c.Min));
    EXPECT_EQ(provider->FCloseButton.UseVAlign, c.VAlign);
    EXPECT_FALSE(provider->FHelpButton.UseVAlign);
    // These are the codes that SetHotButton and SetPressedButton take to name a button.
    EXPECT_EQ(provider->FCloseButton.HitCode, 20);
    EXPECT_EQ(provider->FMaxButton.HitCode, 9);
    EXPECT_EQ(provider->FMinButton.HitCode, 8);
    // The close button is drawn at the title's right end in its normal frame.
    gui::TBitmap* image = RebuiltImage(*provider);
    const gui::TRect r = provider->FCloseButton.Rect;
    EXPECT_EQ(r.right, 320 - GetWndFrameWidth(form->Handle(), nullptr, true));
    // The sample point is taken from the rectangle because the frame width, and with it the
    // button's place, is asked for per window. For the sizeable form it is (296 + 316) / 2 = 306.
    EXPECT_EQ(ImageColor(image, (r.left + r.right) / 2, (r.top + r.bottom) / 2), Frame(c.Close, 0));
    delete form;
  }
}

class CaptionButtonsWithoutSmallClose : public CaptionButtons {
protected:
  // Static, because it runs before the base fixture exists: the altered skin has to be ready when
  // it is handed to the base constructor.
  static kit::TSkin Without() {
    kit::TSkin skin = kit::FullSkin();
    skin.Name = "NoSmallClose";
    // Only the close image goes; the other small images are left alone. The test can therefore
    // show that a missing small close button moves the whole set to the large images, even for a
    // dialog.
    skin.Section("GLOBALINFO").Erase("SICONCLOSE");
    return skin;
  }
  CaptionButtonsWithoutSmallClose() : CaptionButtons(Without()) {}
};

TEST_F(CaptionButtonsWithoutSmallClose, EveryButtonTakesTheLargeSet) {
  // Guards the premise: if the small close image were still found, the checks below would be
  // testing the ordinary dialog case.
  ASSERT_EQ(Global("SICONCLOSE"), -1);
  gui::TForm* form = Shown(gui::bsDialog, kAllIcons);
  TsSkinProvider* provider = ProviderOf(form);
  EXPECT_EQ(provider->FCloseButton.ImageIndex, Global("BICONCLOSE"));
  EXPECT_EQ(provider->FMaxButton.ImageIndex, Global("BICONMAX"));
  EXPECT_EQ(provider->FMinButton.ImageIndex, Global("BICONMIN"));
  EXPECT_EQ(provider->FHelpButton.ImageIndex, Global("BICONHELP"));
  EXPECT_TRUE(provider->FCloseButton.UseVAlign);
}

TEST_F(CaptionButtons, InvisibleTitleButtonsTakeNoRoomAndDisabledOnesAreFaded) {
  gui::TForm* form = MakeForm(gui::bsSizeable);
  auto* provider = new TsSkinProvider(form);
  TsTitleButton* shown = provider->TitleButtons()->Add();
  TsTitleButton* hidden = provider->TitleButtons()->Add();
  hidden->SetVisible(false);
  TsTitleButton* disabled = provider->TitleButtons()->Add();
  disabled->SetEnabled(false);
  provider->PrepareForm();
  form->Show();
  session.PumpUntilIdle();
  gui::TBitmap* image = RebuiltImage(*provider);
  EXPECT_TRUE(SaveImage(image, "buttons_title_buttons.png"));
  // Left of minimise (256) by 8, each as wide as one TITLEBUTTON image (20).
  EXPECT_EQ(provider->FMinButton.Rect.left, 256);
  // 256 - 8 = 248 is the right edge, and 248 - 20 = 228 the left. The next visible button ends at
  // 228, so the hidden one between them takes no width.
  EXPECT_EQ(shown->BtnData.Rect.right, 248);
  EXPECT_EQ(shown->BtnData.Rect.left, 228);
  EXPECT_EQ(disabled->BtnData.Rect.right, 228);
  EXPECT_EQ(shown->BtnData.HitCode, 1000);
  // The code is 1000 plus the place in the collection, counting hidden buttons: the hidden one
  // holds 1001, so the third has 1002.
  EXPECT_EQ(disabled->BtnData.HitCode, 1002);
  // 60 for the three caption buttons, 8 for the gap, and 20 for each of the two visible title
  // buttons.
  EXPECT_EQ(provider->ButtonsAreaWidth(), 60 + 8 + 20 + 20);
  const uint32_t normal = KitColor(skin.FindMask("GLOBALINFO", "TITLEBUTTON")->Strip.Frames[0]);
  // 238 is the middle of the enabled button (228 to 248), 218 that of the disabled one (208 to
  // 228).
  EXPECT_EQ(ImageColor(image, 238, 11), normal);
  EXPECT_NE(ImageColor(image, 218, 11), normal);
  // Showing the hidden one repaints and places it between the others.
  hidden->SetVisible(true);
  image = RebuiltImage(*provider);
  EXPECT_EQ(hidden->BtnData.Rect.right, 228);
  EXPECT_EQ(disabled->BtnData.Rect.right, 208);
}

TEST_F(CaptionButtons, PressingMaximiseOnAFormThatCanNeitherMaximiseNorRestoreChangesNothing) {
  // Without glowing (and a border window) a button's state is painted into the window, not faded.
  manager->Effects()->SetAllowGlowing(false);
  // Without biMaximize, code 9 names a button that cannot act, so both calls below must leave the
  // hot code at 0.
  gui::TForm* form = Shown(gui::bsSizeable, {gui::biSystemMenu, gui::biMinimize});
  TsSkinProvider* provider = ProviderOf(form);
  provider->SetHotButton(9, false);
  provider->SetPressedButton(9);
  EXPECT_EQ(provider->FHotHitCode, 0);
  EXPECT_FALSE(provider->CaptionButtonDown);
  EXPECT_NE(provider->FMaxButton.State, 2);

  gui::TForm* able = Shown(gui::bsSizeable, kAllIcons);
  TsSkinProvider* other = ProviderOf(able);
  RebuiltImage(*other);
  // No SetHotButton call comes first: pressing alone also makes the button the hot one.
  other->SetPressedButton(9);
  EXPECT_EQ(other->FHotHitCode, 9);
  EXPECT_EQ(other->FMaxButton.State, 2);
  EXPECT_TRUE(other->CaptionButtonDown);
  // The pressed frame reached the window at once.
  EXPECT_EQ(session.PixelAt(able->Handle(), 286, 11, false), Frame("BICONMAX", 2));
}

TEST_F(CaptionButtons, HotStatesMoveFromButtonToButtonAndShowTitleButtonHints) {
  manager->Effects()->SetAllowGlowing(false);  // painted into the window, not faded
  gui::TForm* form = MakeForm(gui::bsSizeable);
  auto* provider = new TsSkinProvider(form);
  TsTitleButton* title = provider->TitleButtons()->Add();
  title->SetHint("Pin the window");
  provider->PrepareForm();
  form->Show();
  session.PumpUntilIdle();
  RebuiltImage(*provider);
  provider->SetHotButton(20, true);
  EXPECT_EQ(provider->FCloseButton.State, 1);
  EXPECT_EQ(session.PixelAt(form->Handle(), 306, 11, false), Frame("BICONCLOSE", 1));
  // Going straight to another button, without passing through 0, must itself put the close button
  // back to normal, both in its state and on the window.
  provider->SetHotButton(1000, true);
  EXPECT_EQ(provider->FCloseButton.State, 0);
  EXPECT_EQ(title->BtnData.State, 1);
  EXPECT_TRUE(title->HintShown());
  EXPECT_EQ(session.PixelAt(form->Handle(), 306, 11, false), Frame("BICONCLOSE", 0));
  provider->SetHotButton(0, true);
  EXPECT_EQ(title->BtnData.State, 0);
  EXPECT_FALSE(title->HintShown());
  EXPECT_EQ(provider->FHotHitCode, 0);
}

TEST_F(CaptionButtons, ATitleButtonCopiesAllButItsVisibility) {
  gui::TForm* form = MakeForm(gui::bsSizeable);
  auto* provider = new TsSkinProvider(form);
  TsTitleButton* source = provider->TitleButtons()->Add();
  source->SetHint("hint");
  source->SetName("Pin");
  source->SetEnabled(false);
  source->SetUseSkinData(false);
  // The source differs from a newly added button here, so the last check can tell a skipped
  // property from a copied one.
  source->SetVisible(false);
  TsTitleButton* copy = provider->TitleButtons()->Add();
  copy->Assign(source);
  EXPECT_EQ(copy->Hint(), "hint");
  EXPECT_EQ(copy->Name(), "Pin");
  EXPECT_EQ(copy->DisplayName(), "Pin");
  EXPECT_FALSE(copy->Enabled());
  EXPECT_FALSE(copy->UseSkinData());
  EXPECT_TRUE(copy->Visible());
}

}  // namespace
}  // namespace skin::testing
