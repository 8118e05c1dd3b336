// TImage on a form: where each mode puts the picture, transparency, AutoSize and repainting
// when the picture changes, checked on the pixels the form shows.
#include <string>
#include <vector>

#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/tests/GuiTestSupport.h"

namespace gui::testing {
namespace {

using namespace win;

// Each test puts one 100 by 100 image control on a fresh form, gives it a bitmap painted in code,
// and reads back single pixels of the form's window. Changes to a visible form need the session
// pumped before pixels are read, since that is when the repaint happens. Because the bitmaps are
// two flat colours, one pixel tells which part of the picture, or whether the form itself, shows
// at a point.
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 128, 0);

// Left half red, right half blue.
std::unique_ptr<TBitmap> TwoColours(int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  bitmap->Canvas()->Brush()->SetColor(clRed);
  // Integer division puts the seam at width / 2: a 40 pixel wide picture is red in columns 0 to 19
  // and blue from 20 on.
  bitmap->Canvas()->FillRect(Rect(0, 0, width / 2, height));
  bitmap->Canvas()->Brush()->SetColor(clBlue);
  bitmap->Canvas()->FillRect(Rect(width / 2, 0, width, height));
  return bitmap;
}

class Images : public GuiTest {
protected:
  // The form stays hidden here so that a test can set up the image before the first paint; a test
  // that reads pixels calls Show itself.
  Images() {
    form = NewForm<TForm>(Application);
    form->SetBounds(20, 20, 400, 300);
    image = new TImage(form);
    image->SetParent(form);
    image->SetBounds(kLeft, kTop, 100, 100);
  }

  // Takes coordinates relative to the image's corner but reads the form's window, so At(5, 5)
  // samples the form at 55, 45 and points the picture leaves uncovered give the form's colour.
  COLORREF At(int x, int y) { return session.PixelAt(form->Handle(), kLeft + x, kTop + y); }
  void Show() {
    form->Show();
    session.PumpUntilIdle();
  }

  static constexpr int kLeft = 50, kTop = 40;
  TForm* form = nullptr;
  TImage* image = nullptr;
};

struct Probe {
  int x, y;
  COLORREF color;  // 0xFFFFFFFF: the form's own colour shows
};
// RGB leaves the top byte zero, so this marker can't equal a real probe colour. The test swaps it
// for the button face colour, looked up at run time.
constexpr COLORREF kBack = 0xFFFFFFFF;

struct ModeCase {
  const char* name;
  int width, height;  // of the picture
  bool center, proportional, stretch;
  TRect dest;
  std::vector<Probe> probes;
};

// The expected rectangles follow from the 100 by 100 area. Centring 40 by 20 leaves (100 - 40) / 2
// = 30 at the left and (100 - 20) / 2 = 40 at the top. Proportional stretching scales it by the
// smaller of 100 / 40 and 100 / 20, 2.5, giving 100 by 50, which centred starts at y = 25.
const ModeCase kModes[] = {
    {"own size at the corner", 40, 20, false, false, false, {0, 0, 40, 20},
     {{5, 5, kRed}, {35, 15, kBlue}, {45, 5, kBack}, {5, 25, kBack}}},
    {"centred", 40, 20, true, false, false, {30, 40, 70, 60}, {{31, 41, kRed}, {68, 58, kBlue}, {5, 5, kBack}, {50, 65, kBack}}},
    {"stretched", 40, 20, false, false, true, {0, 0, 100, 100}, {{2, 97, kRed}, {97, 2, kBlue}, {49, 50, kRed}, {50, 50, kBlue}}},
    {"proportional never enlarges alone", 40, 20, false, true, false, {0, 0, 40, 20}, {{5, 5, kRed}, {45, 5, kBack}}},
    {"proportional shrinks a large picture", 200, 100, false, true, false, {0, 0, 100, 50},
     {{5, 45, kRed}, {95, 45, kBlue}, {50, 55, kBack}}},
    {"proportional and stretched", 40, 20, false, true, true, {0, 0, 100, 50}, {{5, 45, kRed}, {95, 45, kBlue}, {50, 55, kBack}}},
    {"proportional, stretched, centred", 40, 20, true, true, true, {0, 25, 100, 75},
     {{5, 20, kBack}, {5, 30, kRed}, {95, 70, kBlue}, {95, 80, kBack}}},
    {"tall picture keeps its ratio", 20, 40, true, true, true, {25, 0, 75, 100}, {{20, 50, kBack}, {30, 50, kRed}, {70, 50, kBlue}}},
    {"a picture as wide as the area keeps its height", 100, 11, false, true, true, {0, 0, 100, 11},
     {{5, 10, kRed}, {95, 10, kBlue}, {50, 12, kBack}}},
};

TEST_F(Images, EachModePlacesThePicture) {
  const COLORREF back = ColorToRGB(clBtnFace);
  Show();
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(c.name);
    // One image serves all cases, so each case sets all three flags; otherwise a mode would leak
    // into the next row.
    image->SetCenter(c.center);
    image->SetProportional(c.proportional);
    image->SetStretch(c.stretch);
    // The temporary bitmap dies at the end of this statement, before the pump paints, so the
    // picture must hold its own copy.
    image->Picture()->Assign(TwoColours(c.width, c.height).get());
    session.PumpUntilIdle();
    const TRect d = image->DestRect();
    EXPECT_EQ(std::vector<int>({d.left, d.top, d.right, d.bottom}),
              std::vector<int>({c.dest.left, c.dest.top, c.dest.right, c.dest.bottom}));
    for (const Probe& p : c.probes)
      EXPECT_EQ(At(p.x, p.y), p.color == kBack ? back : p.color) << "at " << p.x << "," << p.y;
  }
}

TEST_F(Images, TransparentLetsTheBackgroundThroughTheBitmapsTransparentColour) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(40, 40);
  bitmap->Canvas()->Brush()->SetColor(clGreen);
  bitmap->Canvas()->FillRect(Rect(0, 0, 40, 40));
  bitmap->Canvas()->Brush()->SetColor(clRed);
  // The red square leaves a green border 10 pixels wide, which keeps the bottom-left pixel green.
  bitmap->Canvas()->FillRect(Rect(10, 10, 30, 30));
  image->Picture()->Assign(bitmap.get());
  Show();
  EXPECT_EQ(At(5, 5), kGreen);

  image->SetTransparent(true);
  session.PumpUntilIdle();
  EXPECT_TRUE(image->Picture()->Graphic()->Transparent());
  EXPECT_EQ(At(5, 5), ColorToRGB(clBtnFace));  // the bottom-left colour is the transparent one
  EXPECT_EQ(At(20, 20), kRed);
}

TEST_F(Images, AutoSizeTakesThePicturesSize) {
  image->SetAutoSize(true);
  image->Picture()->Assign(TwoColours(60, 30).get());
  EXPECT_EQ(image->Width(), 60);
  EXPECT_EQ(image->Height(), 30);
  image->Picture()->Assign(nullptr);  // an empty picture leaves the size alone
  EXPECT_EQ(image->Width(), 60);
}

TEST_F(Images, ChangingThePictureRepaints) {
  image->Picture()->Assign(TwoColours(40, 20).get());
  Show();
  EXPECT_EQ(At(5, 5), kRed);
  // Drawing on the picture's own bitmap reaches the screen too.
  TBitmap* bitmap = image->Picture()->Bitmap();
  bitmap->Canvas()->Brush()->SetColor(clGreen);
  bitmap->Canvas()->FillRect(Rect(0, 0, 10, 10));
  session.PumpUntilIdle();
  EXPECT_EQ(At(5, 5), kGreen);
  image->Picture()->Assign(nullptr);
  session.PumpUntilIdle();
  EXPECT_EQ(At(5, 5), ColorToRGB(clBtnFace));
}

TEST_F(Images, ClickReachesOnClick) {
  int clicks = 0;
  // Adds one only when the sender is the image itself, so the final count checks both the number
  // of clicks and who reported them.
  image->OnClick = [&](TObject* Sender) { clicks += Sender == image; };
  Show();
  session.Click(Center(image));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace gui::testing
