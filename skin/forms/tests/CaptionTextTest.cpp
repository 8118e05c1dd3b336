// The caption text in the title bar: its place by alignment, and the added title.
#include <string>

#include "skin/forms/tests/FormFixture.h"
#include "skin/forms/tests/FormImageFixture.h"

namespace skin::testing {
namespace {

class CaptionText : public FormTest {
protected:
  const TsGeneralData& Section(std::string_view Name) const {
    return manager->Skin().Sections[size_t(SectionIndexOf(&manager->Skin(), Name))];
  }
  // The leftmost column of the caption rows holding the colour, -1 for none.
  static int LeftmostColumn(gui::TBitmap* Image, uint32_t Color, int Right) {
    for (int x = 0; x < Right; ++x)
      for (int y = 0; y < 22; ++y)
        if (ImageColor(Image, x, y) == Color) return x;
    return -1;
  }
  static int CountColor(gui::TBitmap* Image, uint32_t Color) {
    int count = 0;
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < Image->Width(); ++x) count += ImageColor(Image, x, y) == Color;
    return count;
  }
};

// The kit's CAPTION section is painted behind the measured text, 4 pixels wider on each side;
// its left edge shows where the text starts. Left-aligned text starts at frame 4 + the 16
// pixel title icon + 4 + 2.
TEST_F(CaptionText, CentredCaptionsNeverStartLeftOfTheNormalEdge) {
  struct TCase {
    gui::TAlignment Alignment;
    const char* Caption;
    int Width;
    int MinLeft, MaxLeft;  // of the CAPTION background
  } cases[] = {
      {gui::taLeftJustify, "Skinned", 320, 22, 22},
      {gui::taCenter, "A caption far too long for the little space this form leaves for it", 200, 22, 22},
      {gui::taCenter, "Hi", 320, 40, 200},
      {gui::taRightJustify, "Hi", 320, 40, 250},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    gui::TForm* form = MakeForm(gui::bsSizeable, 100, 80, c.Width, 200);
    form->SetCaption(c.Caption);
    TsSkinProvider* provider = Skin(form);
    provider->SetCaptionAlignment(c.Alignment);
    form->Show();
    session.PumpUntilIdle();
    gui::TBitmap* image = RebuiltImage(*provider);
    SaveImage(image, std::string("caption_") + std::to_string(int(c.Alignment)) + "_" + std::to_string(c.Width) + ".png");
    const int left = LeftmostColumn(image, uint32_t(Section("CAPTION").HotColor), c.Width - 60);
    EXPECT_GE(left, c.MinLeft);
    EXPECT_LE(left, c.MaxLeft);
    delete form;
  }
}

TEST_F(CaptionText, AnAddedTitleShowsOnlyWhenWiderThanFourPixels) {
  const gui::TColor red = 0x0000FF;
  struct TCase {
    const char* Text;
    bool ShowMain;
    bool Drawn;
  } cases[] = {
      {"", true, false},
      {"'", true, false},  // one narrow stroke: not wider than 4 pixels
      {"WWW", true, true},
      {"WWW", false, true},  // in the caption's place
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + (c.ShowMain ? "" : " alone"));
    gui::TForm* form = MakeForm(gui::bsSizeable);
    TsSkinProvider* provider = Skin(form);
    gui::TFont font;
    font.SetColor(red);
    provider->AddedTitle()->SetFont(&font);
    provider->AddedTitle()->SetText(c.Text);
    provider->AddedTitle()->SetShowMainCaption(c.ShowMain);
    form->Show();
    session.PumpUntilIdle();
    gui::TBitmap* image = RebuiltImage(*provider);
    SaveImage(image, std::string("added_title_") + (c.Drawn ? "drawn" : "none") + (c.ShowMain ? "" : "_alone") + ".png");
    EXPECT_EQ(CountColor(image, red) > 0, c.Drawn);
    // Without the main caption its background is not painted either.
    EXPECT_EQ(CountColor(image, uint32_t(Section("CAPTION").HotColor)) > 0, c.ShowMain);
    delete form;
  }
}

// Each change of the added title repaints the frame at once, which rebuilds the image; the
// same text again does not. A marked image pixel shows whether a rebuild ran.
TEST_F(CaptionText, AddedTitleChangesRepaintTheFrameAtOnce) {
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  gui::TBitmap* image = RebuiltImage(*provider);
  const uint32_t mark = 0x123456;
  auto marked = [&] { return ImageColor(image, 1, 120) == mark; };
  auto setMark = [&] { static_cast<uint32_t*>(image->ScanLine(120))[1] = 0xFF563412; };
  setMark();
  ASSERT_TRUE(marked());
  provider->AddedTitle()->SetText("One");
  EXPECT_FALSE(marked());
  setMark();
  provider->AddedTitle()->SetText("One");
  EXPECT_TRUE(marked());
  provider->AddedTitle()->SetShowMainCaption(true);
  EXPECT_TRUE(marked());
  provider->AddedTitle()->SetShowMainCaption(false);
  EXPECT_FALSE(marked());
  setMark();
  provider->AddedTitle()->SetFont(provider->AddedTitle()->Font());  // the same font: repaints all the same
  EXPECT_FALSE(marked());
}

}  // namespace
}  // namespace skin::testing
