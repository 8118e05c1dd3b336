// A skinned test control in a real window paints itself from its skin data: section, border
// image in the hovered state, corner holes showing the parent's background, hue shift, own
// colour; its border corners refreshed from a changed background; the border painted into
// its cache with an inner frame; and its caption in the colours of its own or its parent's
// section. Pixels are read back from the window.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graphics/Blending.h"
#include "graphics/ColorAdjust.h"
#include "graphics/Fast32.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "platform/win/gdi/Gdi.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/ControlBorder.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/tests/PaintSkin.h"
#include "skin/engine/tests/PixelFixtures.h"

namespace skin {
namespace {

using namespace skin::testing;
using kit::ColorValue;
using kit::TRgba;

// Each colour differs from the others, so a pixel read back tells which layer drew it: Box and
// BoxHot fill the section in its two states, Frame0 and Frame1 its border, and Layered stands in
// for Frame0 in LBOX.
constexpr TRgba Box{200, 180, 160}, BoxHot{160, 180, 200}, Frame0{250, 0, 0}, Frame1{0, 250, 0};
constexpr TRgba Layered{0, 0, 250}, Global{100, 150, 200}, ParentFont{10, 100, 10}, OwnFont{200, 20, 20};
// Sizes are in pixels: a 12 pixel frame with 4 pixel borders leaves a 4 pixel middle, and Holes
// cuts 3 + 2 + 1 = 6 pixels out of each corner. The expected values in the tests use the same
// constants, so image and expectation change together.
constexpr int Border = 4, Holes = 3, FrameSize = 12;

// Builds the skin in memory, with the border images going through the master bitmap CTRL.BMP. Each
// section isolates one trait (holes, hidden border, layer, transparency, glow), so a change to one
// section's values shifts the expected pixels of the tests that select it.
kit::TSkin ControlSkin() {
  kit::TSkin skin;
  skin.Name = "Ctrl";
  const std::string master = "CTRL.BMP";
  skin.Images.push_back(CanvasImage(master, 64));
  skin.Section("GLOBALINFO").Set("VERSION", "7").Set("MASTERBITMAP", master).Set("COLOR", ColorValue(Global));
  // Adds a section with two states and one frame per state: frame 0 for normal, frame 1 for hot.
  // LBOX differs in the colour of its first frame, which is the frame that its layer list {0}
  // names.
  auto box = [&](const char* name, int options, std::vector<uint8_t> layers) {
    skin.Section(name)
        .Set("COLOR", ColorValue(Box))
        .Set("HOTCOLOR", ColorValue(BoxHot))
        .Set("FONTCOLOR", ColorValue(OwnFont))
        .Set("STATES", 2);
    kit::AddCaretMask(skin, name, "BORDERSMASK", master,
                      SolidFrames({name == std::string("LBOX") ? Layered : Frame0, Frame1}, FrameSize, FrameSize,
                                  Holes, std::move(layers)),
                      {Border, Border, Border, Border}, options);
  };
  box("BOX", 0, {});
  box("HIDDEN", 2, {});  // no border in the normal state
  box("LBOX", 0, {0});   // an opaque layer below the frames
  // No hole size is passed here, so the image has solid corners; the border test uses it to show
  // that nothing is refreshed then.
  skin.Section("SQUARE").Set("COLOR", ColorValue(Box)).Set("STATES", 1);
  kit::AddCaretMask(skin, "SQUARE", "BORDERSMASK", master, SolidFrames({Frame0}, FrameSize, FrameSize),
                    {Border, Border, Border, Border}, 0);
  skin.Section("HALF").Set("COLOR", ColorValue(Box)).Set("TRANSPARENCY", 40).Set("STATES", 1);
  skin.Section("PLAIN").Set("COLOR", ColorValue(Box)).Set("FONTCOLOR", ColorValue(OwnFont)).Set("STATES", 1);
  skin.Section("GLOWING")
      .Set("COLOR", ColorValue(Box))
      .Set("FONTCOLOR", ColorValue(OwnFont))
      .Set("GCOL", ColorValue({255, 255, 0}))
      .Set("GSIZE", 3)
      .Set("STATES", 1);
  // PANEL serves as the parent's section in the caption test: together with GIVEOWNFONT its
  // FONTCOLOR is what a transparent check box takes over.
  skin.Section("PANEL")
      .Set("COLOR", ColorValue({90, 90, 90}))
      .Set("TRANSPARENCY", 30)
      .Set("GIVEOWNFONT", "true")
      .Set("FONTCOLOR", ColorValue(ParentFont))
      .Set("STATES", 1);
  skin.Section("CHECK").Set("TRANSPARENCY", 100).Set("FONTCOLOR", ColorValue(OwnFont)).Set("STATES", 1);
  return skin;
}

// A parent that answers the skin command as a skinned panel would: with a bitmap and the
// place of its own origin in it, or with a colour, and with its section.
class TBgParent : public gui::TCustomControl {
public:
  using gui::TCustomControl::TCustomControl;
  gui::TBitmap* Image = nullptr;
  gui::TPoint Offset{};
  gui::TColor Color = 0x123456;
  int SectionIndex = -1;

  // Only SM_ALPHACMD is answered here; other messages go to the base class. Depending on the
  // command, the answer goes into Message.Result or into the record that LParam points to, and a
  // command not listed gets 0.
  void WndProc(gui::TMessage& Message) override {
    if (Message.Msg != SM_ALPHACMD) return gui::TCustomControl::WndProc(Message);
    switch (SkinCmdOf(Message.WParam)) {
      case SMC_ISSKINNED:
        Message.Result = 1;
        return;
      case SMC_GETBGINFO: {
        auto* info = reinterpret_cast<TacBgInfo*>(Message.LParam);
        // Image decides the kind of answer: with a bitmap the asker reads Bmp at Offset, without
        // one Bmp is null and Color counts. Tests switch between the two by setting Image to
        // nullptr.
        info->BgType = Image ? btCache : btFill;
        info->Bmp = Image;
        info->Offset = Offset;
        info->Color = Color;
        return;
      }
      case SMC_GETBGCOLOR:
        Message.Result = Color;
        return;
      case SMC_GETSECTIONINFO:
        reinterpret_cast<TacSectionInfo*>(Message.LParam)->SkinIndex = SectionIndex;
        return;
      default:
        Message.Result = 0;
    }
  }
};

// The test's skinned control: it owns a TsCommonData and paints its cache with the painters,
// in the hot state while the mouse is over it.
class TSkinnedBox : public gui::TCustomControl {
public:
  // Paints in a fixed order: prepare the cache, fetch the parent's background, draw the section
  // and border, write the caption over them, then copy the finished cache to the window. A test
  // may therefore read either the window or Data.Cache() after a paint.
  explicit TSkinnedBox(gui::TComponent* Owner) : gui::TCustomControl(Owner) {}
  TsCommonData Data{this, true};
  bool CornerHoles = true;
  bool Enabled = true;
  std::string Caption;
  // This is a TColor, with red in the low byte, so 0x0000FF is red and reads back from the window
  // as 0xFF0000.
  gui::TColor CanvasFontColor = 0x0000FF;

  int State() const { return Data.IsHot() ? 1 : 0; }
  void Paint() override {
    // Must come before Data.Cache() is used, since the painters below draw straight into that
    // bitmap.
    Data.PrepareCache();
    graphics::TCacheInfo bg;
    Data.GetParentCache(bg);
    gui::TBitmap* cache = Data.Cache();
    PaintControlItem(Data, bg, CornerHoles, cache, gui::Point(Left(), Top()), gui::Rect(0, 0, Width(), Height()),
                     State());
    if (!Caption.empty()) {
      cache->Canvas()->Font()->SetName("MS Sans Serif");
      cache->Canvas()->Font()->SetColor(CanvasFontColor);
      WriteTextForData(cache->Canvas(), Caption, Enabled, State() == 1, Data, win::DT_LEFT | win::DT_SINGLELINE,
                       gui::Rect(6, 4, Width() - 2, Height() - 2));
    }
    win::BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), cache->Canvas()->Handle(), 0, 0, win::SRCCOPY);
  }
  void WndProc(gui::TMessage& Message) override {
    // The flag is set before Invalidate, so the paint that follows can already see the hot state.
    // The message still goes on to the base class afterwards.
    if (Message.Msg == gui::CM_MOUSEENTER || Message.Msg == gui::CM_MOUSELEAVE) {
      Data.FMouseOver = Message.Msg == gui::CM_MOUSEENTER;
      Invalidate();
    }
    gui::TCustomControl::WndProc(Message);
  }
};

class ControlPaint : public gui::testing::HeadlessAppTest {
protected:
  // Builds form, parent and box with fixed places that the expected values rely on. The box at
  // (20, 15) and the parent's offset (3, 4) put box pixel (0, 0) over background pixel (23, 19);
  // the tests repeat those sums, so moving a control means changing them too.
  ControlPaint() {
    InitializeSkinCommand();
    manager = LoadSkin(ControlSkin());
    form = new gui::TForm(gui::Application);
    form->SetBounds(0, 0, 220, 160);
    parent = new TBgParent(form);
    parent->SetParent(form);
    parent->SetBounds(10, 10, 180, 120);
    parent->Image = background.get();
    parent->Offset = gui::Point(3, 4);
    box = new TSkinnedBox(form);
    box->SetParent(parent);
    box->SetBounds(20, 15, 40, 30);
    form->Show();
  }
  // The form owns the parent and the box, and it is deleted before the fixture's members are
  // destroyed. The skin manager and the background bitmap thus outlive the controls that refer to
  // them.
  ~ControlPaint() override { delete form; }

  // Selects the section by name and resolves its indexes at once, because some tests call the
  // painters directly without a repaint in between. Inside the fixture this name hides the Section
  // function of the testing namespace.
  void Section(const char* Name) {
    box->Data.SetSkinSection(Name);
    box->Data.ResolveIndexes();
  }
  // The box as its window shows it, pixel (x, y) in RGB.
  std::function<uint32_t(int, int)> Shown() {
    // Invalidate alone only asks for a paint; ProcessMessages lets it happen before the capture.
    // The returned function shares ownership of the shot, so it stays valid after this call and
    // keeps showing that moment even if the box is painted again.
    box->Invalidate();
    gui::Application->ProcessMessages();
    auto shot = std::make_shared<win::Surface>(session.Capture(box->Handle()));
    return [shot](int x, int y) { return shot->Row(y)[x] & 0xFFFFFF; };
  }
  // Where the parent's background lies under box pixel (x, y).
  static uint32_t Under(int x, int y) { return Where(x + 20 + 3, y + 15 + 4) & 0xFFFFFF; }
  // True where the distances to the nearest vertical and horizontal edge add up to less than 3. In
  // a 40 by 30 box, (2, 0) gives 2 and is a hole, (1, 2) gives 3 and is not, and (39, 28) gives 0
  // + 1 and is one.
  static bool Hole(int x, int y, int W, int H) {
    return std::min(x, W - 1 - x) + std::min(y, H - 1 - y) < Holes;
  }
  // Holes lie inside this area too, so the expectations test Hole first.
  static bool InBorder(int x, int y, int W, int H) {
    return x < Border || y < Border || x >= W - Border || y >= H - Border;
  }

  std::unique_ptr<TsSkinManager> manager;
  // Initialised before the constructor body runs, which hands the pointer to the parent. Pixels
  // are computed from their coordinates, so the expected value under any box pixel can be worked
  // out again with Where.
  std::unique_ptr<gui::TBitmap> background = Bitmap32(250, 250, [](int x, int y) { return Where(x, y); });
  gui::TForm* form = nullptr;
  TBgParent* parent = nullptr;
  TSkinnedBox* box = nullptr;
};

TEST_F(ControlPaint, BoxInItsWindowNormalAndHovered) {
  Section("BOX");
  ASSERT_TRUE(box->Data.Skinned());
  auto expect = [&](bool hot, const std::string& name) {
    auto shown = Shown();
    ExpectEveryPixel(40, 30, shown, [&](int x, int y) {
      if (Hole(x, y, 40, 30)) return Under(x, y);
      if (InBorder(x, y, 40, 30)) return Pixel(hot ? Frame1 : Frame0) & 0xFFFFFF;
      return Pixel(hot ? BoxHot : Box) & 0xFFFFFF;
    }, name);
  };
  expect(false, "normal");
  // The mouse moves over the box: it paints its hot state.
  const win::POINT over = Center(box);
  // The move goes in as input rather than by setting FMouseOver, so the whole path is covered:
  // input, CM_MOUSEENTER, the flag, then the repaint in the hot state.
  display::InputEvent move;
  move.kind = display::InputEvent::MouseMove;
  move.pt = over;
  win::DeliverInput(move);
  gui::Application->ProcessMessages();
  ASSERT_TRUE(box->Data.FMouseOver);
  expect(true, "hovered");
  SaveScreenshot(form->Handle(), "skinned_box_hovered.png");
}

// One box is reused for the rows, so each row sets section, holes, custom colour and hue again.
// SetColor is called in each row, but the green shows only where CustomColor is true; the other
// rows also prove that it is ignored.
TEST_F(ControlPaint, CornersHiddenBordersHueAndOwnColour) {
  const uint32_t face = Pixel(Box) & 0xFFFFFF, frame = Pixel(Frame0) & 0xFFFFFF;
  const struct {
    const char* Name;
    const char* Section;
    bool CornerHoles, CustomColor;
    int Hue;
    std::function<uint32_t(int, int)> Want;
  } cases[] = {
      {"corner holes keep the section", "BOX", false, false, 0,
       [&](int x, int y) { return Hole(x, y, 40, 30) ? face : InBorder(x, y, 40, 30) ? frame : face; }},
      {"hidden in the normal state", "HIDDEN", true, false, 0, [&](int, int) { return face; }},
      {"own colour", "HIDDEN", true, true, 0, [&](int, int) { return 0x00FF00u; }},
      {"hue turned with the border drawn", "BOX", true, false, 120,
       [&](int x, int y) {
         // The hue is turned on the finished picture, so the parent's pixels seen through the
         // holes turn along with border and face.
         const uint32_t p = Hole(x, y, 40, 30)                  ? Where(x + 23, y + 19)
                            : InBorder(x, y, 40, 30) ? Pixel(Frame0)
                                                                 : Pixel(Box);
         return graphics::RotatePixelHue(120, p) & 0xFFFFFF;
       }},
      // Partly transparent and without border: the background under it is not turned.
      {"hue not turned over a transparent section", "HALF", true, false, 120,
       [&](int x, int y) {
         const uint32_t u = Under(x, y);
         auto mix = [](uint32_t d, uint32_t s, int shift) {
           // Transparency 40 weighs the background with 102 (0.4 of 255) and the face with 153.
           // The weights add up to 255 while the shift divides by 256, so results can fall one
           // short: 100 under 200 gives (10200 + 30600 + 127) >> 8 = 159, not 160. A rounded
           // percentage would fail the exact comparison.
           return ((((d >> shift) & 0xFF) * 102 + ((s >> shift) & 0xFF) * 153 + 127) >> 8) << shift;
         };
         return mix(u, face, 0) | mix(u, face, 8) | mix(u, face, 16);
       }},
  };
  for (const auto& c : cases) {
    Section(c.Section);
    box->CornerHoles = c.CornerHoles;
    box->Data.SetCustomColor(c.CustomColor);
    box->SetColor(0x00FF00);
    box->Data.FHueOffset = c.Hue;
    ExpectEveryPixel(40, 30, Shown(), c.Want, c.Name);
  }
}

TEST_F(ControlPaint, BorderCornersFollowTheParentsBackground) {
  Section("BOX");
  // Fills the cache with a complete painting first; PaintControlBorder is then called on that
  // cache without a repaint, and the copy in before shows which pixels it touched.
  Shown();
  auto before = Bitmap32(40, 30, 0);
  win::BitBlt(before->Canvas()->Handle(), 0, 0, 40, 30, box->Data.Cache()->Canvas()->Handle(), 0, 0, win::SRCCOPY);
  // The parent now answers another picture, then a colour: only hole pixels of the corners follow.
  auto moved = Bitmap32(250, 250, [](int x, int y) { return Where(x, y, 0x77); });
  parent->Image = moved.get();
  PaintControlBorder(box->Data, 0);
  ExpectEvery(*box->Data.Cache(), 0xFFFFFFFF, [&](int x, int y) {
    return Hole(x, y, 40, 30) ? Where(x + 23, y + 19, 0x77) : PixelAt(*before, x, y);
  }, "bitmap answer");
  parent->Image = nullptr;
  // A TColor holds blue in the high byte, so 0x336699 is stored in the bitmap as 0xFF996633, with
  // full alpha.
  parent->Color = 0x336699;
  PaintControlBorder(box->Data, 0);
  ExpectEvery(*box->Data.Cache(), 0xFFFFFFFF, [&](int x, int y) {
    return Hole(x, y, 40, 30) ? 0xFF996633 : PixelAt(*before, x, y);
  }, "colour answer");
  // Unknown colour: the holes are left.
  parent->Color = 0xFF00FF;
  // 0xFF00FF is taken as no answer, so the corner still holds the colour from the previous call.
  PaintControlBorder(box->Data, 0);
  EXPECT_EQ(PixelAt(*box->Data.Cache(), 0, 0), 0xFF996633u);
  // A border image without holes leaves the cache as it is.
  Section("SQUARE");
  // The full repaint needs a bitmap answer again, and before must be copied anew because the
  // section, and with it the cache, has changed.
  parent->Image = background.get();
  Shown();
  win::BitBlt(before->Canvas()->Handle(), 0, 0, 40, 30, box->Data.Cache()->Canvas()->Handle(), 0, 0, win::SRCCOPY);
  parent->Image = moved.get();
  PaintControlBorder(box->Data, 0);
  ExpectEvery(*box->Data.Cache(), 0xFFFFFFFF, [&](int x, int y) { return PixelAt(*before, x, y); }, "no holes");
}

// Checks three results of one call: the inner rectangle it returns, the pixels in the cache and
// the strips copied to the device context. N sets the inset when it is above 0; with N = 0 the
// border width of 4 does, which gives (4, 4, 36, 26).
TEST_F(ControlPaint, BorderIntoTheCacheWithAnInnerFrame) {
  const uint32_t sectionColor = Pixel(Box);
  const gui::TRect R = gui::Rect(0, 0, 40, 30);
  const struct {
    const char* Name;
    const char* Section;
    bool BitmapAnswer;
    int N;
    gui::TRect Inner;
  } cases[] = {
      {"layered border over the parent's picture", "LBOX", true, 0, gui::Rect(4, 4, 36, 26)},
      {"inner frame 6 over a colour answer", "LBOX", false, 6, gui::Rect(6, 6, 34, 24)},
      {"inner frame narrower than the border", "LBOX", true, 2, gui::Rect(2, 2, 38, 28)},
  };
  for (const auto& c : cases) {
    Section(c.Section);
    parent->Image = c.BitmapAnswer ? background.get() : nullptr;
    parent->Color = 0x336699;
    box->Data.PrepareCache();
    // Both targets start in the marker colour Untouched, so a pixel the call did not write can be
    // told from one it wrote.
    FillBitmapRect(*box->Data.Cache(), Untouched);
    auto screen = Bitmap32(40, 30, Untouched);
    gui::TRect inner{};
    PaintBorderToCache(screen->Canvas()->Handle(), R, c.N, inner, 0, box->Data);
    EXPECT_EQ(inner, c.Inner) << c.Name;
    ExpectEvery(*box->Data.Cache(), 0xFFFFFF, [&](int x, int y) {
      // The order of these tests matters, as the areas overlap. For N = 6, x = 3 at mid-height is
      // border, x = 5 is section colour and x = 6 is the middle. For N = 2 the strip lies wholly
      // under the border, and for N = 0 there is none, so the section colour does not appear in
      // those rows.
      if (Hole(x, y, 40, 30)) return c.BitmapAnswer ? Where(x + 23, y + 19) : 0xFF996633u;
      if (InBorder(x, y, 40, 30)) return Pixel(Layered);
      if (x < c.N || y < c.N || x >= 40 - c.N || y >= 30 - c.N) return sectionColor;
      // With a bitmap answer the parent's picture fills the middle of the cache as well; with a
      // colour answer the middle is not written.
      return c.BitmapAnswer ? Where(x + 23, y + 19) : Untouched;
    }, c.Name);
    // The frame strips reach the device context; its middle stays.
    ExpectEvery(*screen, 0xFFFFFFFF, [&](int x, int y) {
      const bool strip = x < c.N || y < c.N || x >= 40 - c.N || y >= 30 - c.N;
      return strip ? PixelAt(*box->Data.Cache(), x, y) : Untouched;
    }, std::string(c.Name) + ", device context");
  }
  // Without a border image only the context's strips take the background colour.
  Section("PLAIN");
  auto screen = Bitmap32(40, 30, Untouched);
  // Arbitrary start values: they must come back unchanged, since the call does not set the inner
  // rectangle when there is no border image.
  gui::TRect inner = gui::Rect(1, 2, 3, 4);
  PaintBorderToCache(screen->Canvas()->Handle(), R, 3, inner, 0, box->Data);
  EXPECT_EQ(inner, gui::Rect(1, 2, 3, 4));
  ExpectEvery(*screen, 0xFFFFFF, [&](int x, int y) {
    return x < 3 || y < 3 || x >= 37 || y >= 27 ? sectionColor : Untouched;
  }, "no border image");
}

TEST_F(ControlPaint, CaptionsInTheirSectionsColours) {
  box->Caption = "Ok";
  // The mix is made on TColor values, so red and blue are swapped to compare it with window
  // pixels. By channel it is about 0.4 * 200 + 0.6 * 100 = 140 red, 98 green and 128 blue.
  const uint32_t dimmed = graphics::ExchangeRedBlue(
      uint32_t(graphics::MixColors(ColorValue(OwnFont), ColorValue(Global), 0.4)));
  const struct {
    const char* Name;
    const char* Section;
    int Kind;
    bool Enabled, CustomFont;
    uint32_t Want;
  } cases[] = {
      {"own font colour", "CHECK", 0, true, false, Pixel(OwnFont) & 0xFFFFFF},
      {"a transparent check box shows its parent's font", "CHECK", 32, true, false, Pixel(ParentFont) & 0xFFFFFF},
      {"disabled: 0.4 font colour, 0.6 global colour", "PLAIN", 0, false, false, dimmed},
      {"a custom font keeps the canvas font's colour", "CHECK", 32, true, true, 0xFF0000},
  };
  // Qualified because the fixture's own Section would be found first. The index is what the parent
  // returns for SMC_GETSECTIONINFO, and so leads to PANEL's font colour.
  parent->SectionIndex = testing::Section(*manager, "PANEL");
  for (const auto& c : cases) {
    Section(c.Section);
    box->Data.FCtrlKind = c.Kind;
    box->Enabled = c.Enabled;
    box->Data.SetCustomFont(c.CustomFont);
    auto shown = Shown();
    // The scan covers the caption's rectangle, (6, 4) to (38, 28). A pixel must be exactly the
    // wanted colour, the face or the parent's background; anything else counts as other, so
    // smoothed glyph edges would fail the test too.
    int inked = 0, other = 0;
    for (int y = 4; y < 28; ++y)
      for (int x = 6; x < 38; ++x) {
        const uint32_t p = shown(x, y);
        if (p == c.Want) ++inked;
        else if (p != (Pixel(Box) & 0xFFFFFF) && p != Under(x, y)) ++other;
      }
    EXPECT_GT(inked, 10) << c.Name;
    EXPECT_EQ(other, 0) << c.Name;
  }
  // The control's hue offset turns the caption's colour with the rest of its image.
  box->Data.SetCustomFont(false);
  // The section is still CHECK and the box still enabled from the last row. With the kind back at
  // 0 the text takes the section's own font colour, which the hue offset then turns.
  box->Data.FCtrlKind = 0;
  box->Data.FHueOffset = 120;
  const uint32_t turned = graphics::ExchangeRedBlue(uint32_t(graphics::AdjustHue(120, ColorValue(OwnFont))));
  // Guards the count below: if the turn left the colour as it was, unturned text would pass as
  // well.
  ASSERT_NE(turned, Pixel(OwnFont) & 0xFFFFFF);
  auto hued = Shown();
  int turnedInk = 0;
  for (int y = 4; y < 28; ++y)
    for (int x = 6; x < 38; ++x) turnedInk += hued(x, y) == turned;
  EXPECT_GT(turnedInk, 10);
  // Must be reset, or the glow check below would compare turned pixels with the unturned face and
  // dimmed colours and count them as glow.
  box->Data.FHueOffset = 0;

  // A glowing section, disabled: the glow is still drawn around the dimmed text.
  Section("GLOWING");
  box->Enabled = false;
  auto shown = Shown();
  int glow = 0;
  // Counts what is neither face nor dimmed text. GLOWING has no border image and no transparency,
  // so the glow is what remains.
  for (int y = 4; y < 28; ++y)
    for (int x = 6; x < 38; ++x) glow += shown(x, y) != (Pixel(Box) & 0xFFFFFF) && shown(x, y) != dimmed;
  EXPECT_GT(glow, 10);
  SaveScreenshot(form->Handle(), "skinned_box_caption.png");
}

}  // namespace
}  // namespace skin
