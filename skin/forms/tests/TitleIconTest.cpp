// The title icon of a skinned form on the composed headless screen: a glyph's magenta is
// transparent, a 32-bit glyph is laid at its own size by its alpha, and without a glyph or any
// icon set the system's application icon shows.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/PNGDraw.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/user/Paint.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "skin/engine/SkinnedForms.h"
#include "skin/forms/TitleButtons.h"
#include "skin/forms/tests/FormFixture.h"

namespace skin::testing {
namespace {

constexpr uint32_t kMagenta = 0xFF00FF, kBlue = 0xFF0000, kGreen = 0x00FF00;  // red in the low byte

// A glyph of Size x Size in the format, Fill everywhere, then each block's colour (BGRA).
struct TBlock {
  int left, top, right, bottom;
  uint32_t bgra;
};
std::unique_ptr<gui::TBitmap> Glyph(gui::TPixelFormat Format, int Size, uint32_t FillBgra,
                                    const std::vector<TBlock>& Blocks) {
  auto glyph = graphics::MakeBitmap32(Size, Size);
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      uint32_t pixel = FillBgra;
      for (const TBlock& b : Blocks)
        if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) pixel = b.bgra;
      static_cast<uint32_t*>(glyph->ScanLine(y))[x] = pixel;
    }
  if (Format != gui::pf32bit) glyph->SetPixelFormat(Format);
  return glyph;
}

class TitleIcon : public FormTest {
protected:
  TitleIcon() {
    form = ShownSkinnedForm(gui::bsSizeable);
    provider = ProviderOf(form);
  }
  ~TitleIcon() override { delete form; }
  // The title painted again with the glyph (none for nil), and the screen under the icon's
  // rectangle, with a margin of Extra pixels to its right.
  std::vector<uint32_t> Shown(gui::TBitmap* Glyph, const std::string& Name, int Extra = 6) {
    provider->TitleIcon()->SetGlyph(Glyph);
    provider->SkinData()->FBgDirty = true;
    win::RedrawWindow(form->Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_UPDATENOW);
    session.PumpUntilIdle();
    SaveScreenshot(form->Handle(), "title_icon_" + Name + ".png");
    icon = provider->GetIconRect();
    std::vector<uint32_t> pixels;
    for (int y = icon.top; y < icon.bottom; ++y)
      for (int x = icon.left; x < icon.right + Extra; ++x)
        pixels.push_back(session.PixelAt(form->Handle(), x, y, false) & 0xFFFFFF);
    return pixels;
  }
  // A pixel of a Shown result, in icon coordinates.
  uint32_t At(const std::vector<uint32_t>& Pixels, int X, int Y, int Extra = 6) const {
    return Pixels[size_t(Y * (gui::RectWidth(icon) + Extra) + X)];
  }
  // The title without an icon: a glyph that is all key colour.
  std::vector<uint32_t> Bare() {
    auto key = Glyph(gui::pf24bit, 16, 0xFFFF00FF, {});
    return Shown(key.get(), "bare");
  }

  gui::TForm* form = nullptr;
  TsSkinProvider* provider = nullptr;
  gui::TRect icon{};
};

TEST_F(TitleIcon, AGlyphsMagentaShowsTheTitleBehindIt) {
  ASSERT_TRUE(provider->IconVisible());
  const std::vector<uint32_t> bare = Bare();
  auto glyph = Glyph(gui::pf24bit, 16, 0xFFFF00FF, {{4, 4, 12, 12, 0xFF0000FF}});
  const std::vector<uint32_t> shown = Shown(glyph.get(), "key");
  const int w = gui::RectWidth(icon), h = gui::RectHeight(icon);
  ASSERT_GE(w, 12);
  int magenta = 0;
  for (uint32_t p : shown) magenta += p == kMagenta;
  EXPECT_EQ(magenta, 0);
  EXPECT_EQ(At(shown, 0, 0), At(bare, 0, 0)) << "the corner shows the title";
  EXPECT_EQ(At(shown, w - 1, h - 1), At(bare, w - 1, h - 1));
  EXPECT_EQ(At(shown, w / 2, h / 2), kBlue);
}

TEST_F(TitleIcon, A32BitGlyphIsLaidAtItsOwnSizeByItsAlpha) {
  const std::vector<uint32_t> bare = Bare();
  // 8 x 8: clear, an opaque green block, a red one at half alpha (premultiplied).
  auto glyph = Glyph(gui::pf32bit, 8, 0x00000000, {{2, 2, 6, 6, 0xFF00FF00}, {0, 0, 2, 2, 0x80800000}});
  const std::vector<uint32_t> shown = Shown(glyph.get(), "alpha");
  ASSERT_GE(gui::RectWidth(icon), 12);
  EXPECT_EQ(At(shown, 3, 3) & 0xF0F0F0, kGreen & 0xF0F0F0) << "opaque within rounding";
  EXPECT_EQ(At(shown, 7, 7), At(bare, 7, 7)) << "clear pixels show the title";
  EXPECT_NE(At(shown, 0, 0), At(bare, 0, 0)) << "half alpha is blended";
  EXPECT_NE(At(shown, 0, 0), 0x0000FFu);
  // Not stretched: right of the glyph's 8 columns the title shows.
  for (int y = 0; y < 8; ++y) EXPECT_EQ(At(shown, 10, y), At(bare, 10, y)) << y;
}

TEST_F(TitleIcon, WithoutGlyphOrIconsTheSystemsApplicationIconShows) {
  ASSERT_FALSE(form->Icon() && form->Icon()->HandleAllocated());
  ASSERT_FALSE(gui::Application->Icon() && gui::Application->Icon()->HandleAllocated());
  const std::vector<uint32_t> bare = Bare();
  gui::TBitmap none;
  const std::vector<uint32_t> shown = Shown(&none, "system");
  int drawn = 0;
  for (size_t i = 0; i < shown.size(); ++i) drawn += shown[i] != bare[i];
  EXPECT_GT(drawn, gui::RectWidth(icon) * gui::RectHeight(icon) / 4);
}

// The program's own icon in the title of a skin with an extended title, with and without the
// extended borders: the icon is sized from the caption below its top and never larger than its
// rectangle, so the taller extended title shows the very icon the plain title shows when that
// is given its rectangle's size.
class TitleIconBorders : public FormTest {
protected:
  TitleIconBorders() : FormTest(kit::ExtendedSkin()) {
    // The program file's icons, as a skinned program starts them.
    const gui::TModule icons[] = {SkinnedFormsModule};
    gui::InitializeModules(icons);
  }
  // The pixels of the icon's rectangle in the form image that the icon changed; kUntouched
  // where it left the title alone.
  static constexpr uint32_t kUntouched = 0xFF000000u;
  std::vector<uint32_t> IconPixels(bool Extended, int Size = 0) {
    manager->SetExtendedBorders(Extended);
    gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
    TsSkinProvider* provider = ProviderOf(form);
    provider->TitleIcon()->SetWidth(Size);
    provider->TitleIcon()->SetHeight(Size);
    EXPECT_EQ(provider->FExtBorder != nullptr, Extended);
    const auto title = [&](gui::TBitmap* Glyph) {
      provider->TitleIcon()->SetGlyph(Glyph);
      provider->SkinData()->FBgDirty = true;
      win::RedrawWindow(form->Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_UPDATENOW);
      session.PumpUntilIdle();
      gui::TBitmap* image = provider->SkinData()->Cache();
      const gui::TRect r = provider->GetIconRect();
      std::vector<uint32_t> pixels;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) pixels.push_back(static_cast<uint32_t*>(image->ScanLine(y))[x] & 0xFFFFFF);
      return pixels;
    };
    auto key = Glyph(gui::pf24bit, 16, 0xFFFF00FF, {});
    const std::vector<uint32_t> bare = title(key.get());
    gui::TBitmap none;
    const std::vector<uint32_t> shown = title(&none);
    SaveScreenshot(form->Handle(), std::string("title_icon_program") + (Extended ? "_extended" : "") + ".png");
    delete form;
    std::vector<uint32_t> icon(shown.size(), kUntouched);
    for (size_t i = 0; i < shown.size(); ++i)
      if (shown[i] != bare[i]) icon[i] = shown[i];
    return icon;
  }
};

TEST_F(TitleIconBorders, TheProgramsIconIsSizedFromTheCaptionNotTheShadow) {
  ASSERT_FALSE(gui::Application->Icon() && gui::Application->Icon()->HandleAllocated());
  ASSERT_NE(AppIconLarge(), nullptr);
  EXPECT_GT(std::ranges::count_if(IconPixels(false), [](uint32_t p) { return p != kUntouched; }), 16 * 16 / 4);
  // The taller extended title would make it larger than its 16 x 16 rectangle.
  const std::vector<uint32_t> plain = IconPixels(false, 16), extended = IconPixels(true);
  ASSERT_EQ(plain.size(), 16u * 16u);
  ASSERT_EQ(extended.size(), plain.size());
  EXPECT_EQ(extended, plain) << "the icon under extended borders is not the one its rectangle holds";
}

}  // namespace
}  // namespace skin::testing
