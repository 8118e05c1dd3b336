// Every mask of the kit's "Full" skin drawn into one 32-bit sheet: border masks nine-slice
// over a cell, state images side by side, textures tiled, and the mask's name written over
// it. The sheet is saved as skin_sheet.png in the test's working folder for people to look at.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/gdi/Text.h"
#include "skin/engine/paint/BitmapText.h"
#include "graphics/SystemRoutines.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/SectionPaint.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/data/OptionsReader.h"
#include "skin/engine/data/SkinImages.h"
#include "skin/engine/data/SkinLoad.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/TextureTiles.h"
#include "skin/engine/tests/PaintSkin.h"
#include "skin/engine/tests/PixelFixtures.h"
#include "skin/engine/tests/TestLoads.h"
#include "skin/engine/tests/kit/Kit.h"

namespace skin {
namespace {

using namespace skin::testing;

// The bitmap as an RGBA PNG (filter 0 on every row).
std::string EncodePng(gui::TBitmap& Bitmap) {
  const int w = Bitmap.Width(), h = Bitmap.Height();
  std::string raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = PixelAt(Bitmap, x, y);
      // PixelAt gives the pixel as 0xAARRGGBB, while PNG wants the bytes red, green, blue, alpha:
      // 0x80112233 becomes 11 22 33 80. With the filter byte each row takes 1 + 4 * w bytes.
      raw += {char(p >> 16), char(p >> 8), char(p), char(p >> 24)};
    }
  }
  // The size starts as zlib's worst case, so the buffer cannot be too small; compress then puts
  // the real length into it, and the resize cuts off the unused tail.
  uLongf size = compressBound(uLong(raw.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
  packed.resize(size);
  // PNG numbers are big-endian: a width of 960 is written as 00 00 03 C0.
  auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  // A chunk is length, type, data and checksum. The length counts the data alone, but the checksum
  // covers the type as well, hence the joined body.
  auto chunk = [&](const char* type, const std::string& data) {
    const std::string body = type + data;
    return be32(uint32_t(data.size())) + body +
           be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
  };
  // After the size come 8 bits per channel, colour type 6 (RGB with alpha), and zeros for the
  // standard compression, the standard filtering and no interlacing.
  const std::string header = be32(uint32_t(w)) + be32(uint32_t(h)) + std::string{8, 6, 0, 0, 0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

TEST(SkinSheet, FullSkinMasksTexturesAndTexts) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::path(::testing::TempDir()) / ("skinsheet-" + std::to_string(getpid()));
  fs::remove_all(dir);
  kit::TSkin kitSkin = kit::FullSkin();
  kit::WriteFolder(kitSkin, dir.string());
  auto ini = testing::TestIni(kit::OptionsText(kitSkin, kit::TLineEnd::CrLf));
  TsFolderImages images(dir.string() + "/");
  TsSkinArrays skin;
  testing::LoadArrays(skin, ini.get(), &images);
  ASSERT_FALSE(skin.Masks.empty());

  // The owner holds only a bare pointer to the master bitmap, so the skin arrays must outlive it
  // and every mask pointed at it.
  TMasterOwner owner;
  owner.Master = skin.MasterBitmap.get();
  constexpr int CellW = 160, CellH = 70, Columns = 6;
  // Rounds up so that a last, partly filled row gets its space: 13 masks give (13 + 5) / 6 = 3
  // rows.
  const int rows = int(skin.Masks.size() + Columns - 1) / Columns;
  auto sheet = Bitmap32(CellW * Columns, CellH * rows, 0xFFF0F0F0);
  int drawn = 0;
  for (size_t i = 0; i < skin.Masks.size(); ++i) {
    // A copy: the manager and the option bit set below do not reach the loaded skin.
    graphics::TsMaskData mask = skin.Masks[i];
    mask.Manager = &owner;
    const int x = int(i % Columns) * CellW, y = int(i / Columns) * CellH;
    gui::TRect cell = gui::Rect(x + 4, y + 16, x + CellW - 4, y + CellH - 4);
    // One probe pixel, read before and after painting, tells whether the mask drew anything there.
    const uint32_t before = PixelAt(*sheet, cell.left + 20, cell.top + 20);
    if (mask.PaintMode == 1) {
      PaintTextureToBitmap(sheet.get(), cell, graphics::EmptyCacheInfo, mask.Options, mask);
    } else if (mask.BorderLeft + mask.BorderRight > 0 && MaskImageWidth(mask) > mask.BorderLeft + mask.BorderRight) {
      mask.Options |= 4;
      // The cell is 152 wide: state 0 takes the first 70 pixels, state 1 the last 76, with a gap
      // of 6 between them.
      DrawSkinMask(sheet.get(), gui::Rect(cell.left, cell.top, cell.left + 70, cell.bottom), graphics::EmptyCacheInfo,
                   mask, 0, false);
      DrawSkinMask(sheet.get(), gui::Rect(cell.left + 76, cell.top, cell.right, cell.bottom), graphics::EmptyCacheInfo,
                   mask, 1, false);
    } else {
      // At most four states, 2 pixels apart: images 16 wide start at 0, 18, 36 and 54, so the
      // probe at 20 falls into the second. A single image that narrow misses it and is not
      // counted.
      for (int state = 0; state < std::min<int>(mask.StateCount, 4); ++state)
        DrawMaskState(sheet.get(), gui::Point(cell.left + state * (MaskImageWidth(mask) + 2), cell.top), state,
                      graphics::EmptyCacheInfo, mask, 1);
    }
    if (PixelAt(*sheet, cell.left + 20, cell.top + 20) != before) ++drawn;
    DrawTextToBitmap32(sheet.get(), mask.SectionName + "." + mask.PropertyName, 0x202020,
                       win::DT_LEFT | win::DT_SINGLELINE, gui::Rect(x + 4, y + 1, x + CellW - 2, y + 15));
  }
  // Only half is asked for, since a mask can be too small to reach the probe, clear there, or of
  // the sheet's own colour.
  EXPECT_GT(drawn, int(skin.Masks.size()) / 2);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the next line opens it.
  std::ofstream("skin_sheet.png", std::ios::binary) << EncodePng(*sheet);
  EXPECT_TRUE(std::ifstream("skin_sheet.png").good());
  fs::remove_all(dir);
}

// Every section of the "Full" skin painted over a checkered background, normal state left,
// hot state right, with its name written in the section's font and contour colours; saved
// as skin_sections.png.
TEST(SkinSheet, FullSkinSectionsAndTexts) {
  auto manager = LoadSkin(kit::FullSkin());
  const TsSkinArrays& skin = manager->Skin();
  ASSERT_FALSE(skin.Sections.empty());
  constexpr int CellW = 200, CellH = 44, Columns = 4;
  const int rows = int(skin.Sections.size() + Columns - 1) / Columns;
  auto checker = Bitmap32(CellW * Columns, CellH * rows,
                          [](int x, int y) { return (x / 8 + y / 8) % 2 ? 0xFFFFFFFFu : 0xFFC8C8C8u; });
  auto sheet = Bitmap32(CellW * Columns, CellH * rows, 0xFFF0F0F0);
  sheet->Canvas()->Font()->SetName("MS Sans Serif");
  const graphics::TCacheInfo bg = graphics::MakeCacheInfo(checker.get());
  // True only if every pixel inside a 6-pixel rim equals the checkers at the same coordinates; the
  // rim is left out so that edges do not count. Sheet and checkers must therefore keep the same
  // size and layout.
  auto showsBackground = [&](const gui::TRect& r) {
    for (int y = r.top + 6; y < r.bottom - 6; ++y)
      for (int x = r.left + 6; x < r.right - 6; ++x)
        if (PixelAt(*sheet, x, y) != PixelAt(*checker, x, y)) return false;
    return true;
  };
  for (size_t i = 0; i < skin.Sections.size(); ++i) {
    const TsGeneralData& section = skin.Sections[i];
    const int x = int(i % Columns) * CellW, y = int(i / Columns) * CellH;
    for (int state : {0, 1}) {
      // Each cell is halved with a margin of 2: in the first one, state 0 spans 2 to 98 and state
      // 1 spans 102 to 198.
      const gui::TRect r = gui::Rect(x + 2 + state * CellW / 2, y + 2, x + (state + 1) * CellW / 2 - 2, y + CellH - 2);
      PaintSectionItem(int(i), section.SectionName, bg, -1, -1, manager.get(), sheet.get(), gui::Point(r.left, r.top),
                       r, state);
      // Fully transparent sections show the checkers; opaque plain ones do not.
      if (section.Props[0].Transparency == 100 && section.BordersMaskIndex < 0 && section.ImgTopLeft < 0) {
        // This and the next check must come before the name is written, whose pixels would differ
        // from the checkers. Both halves are judged by the values of Props[0].
        EXPECT_TRUE(showsBackground(r)) << section.SectionName;
      }
      if (section.Props[0].Transparency == 0 && section.Props[0].ImagePercent == 0 &&
          section.Props[0].GradientPercent == 0 && state == 0) {
        // One differing pixel is enough here. Images and gradients are excluded above, leaving
        // sections that are a plain fill, and only the normal state is judged.
        EXPECT_FALSE(showsBackground(r)) << section.SectionName;
      }
      WriteSkinText(sheet.get(), section.SectionName, true, manager.get(), state == 1, int(i),
                    win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE, r);
    }
  }
  // The skin's master bitmap is 32-bit with opaque key pixels: they are holes all the same,
  // and no painter draws the key colour.
  int keyPixels = 0;
  // The mask drops alpha, so the key colour is found whether it was written opaque or clear. The
  // count runs over the whole sheet, names and gaps included.
  for (int y = 0; y < sheet->Height(); ++y)
    for (int x = 0; x < sheet->Width(); ++x) keyPixels += (PixelAt(*sheet, x, y) & 0xFFFFFF) == 0xFF00FF;
  EXPECT_EQ(keyPixels, 0);
  std::ofstream("skin_sections.png", std::ios::binary) << EncodePng(*sheet);
  EXPECT_TRUE(std::ifstream("skin_sections.png").good());
}

}  // namespace
}  // namespace skin
