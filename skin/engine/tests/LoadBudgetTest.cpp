// One budget a load: every structure the load builds is charged to it as it is built, a
// structure that allocates through the load's allocator without being told so, and past the
// figure the load stops at once having spent no more than it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Exceptions.h"
#include "skin/engine/data/LoadBudget.h"
#include "skin/engine/data/OptionsReader.h"
#include "skin/engine/data/SkinConvertor.h"
#include "skin/engine/data/SkinLoad.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/SkinRecolor.h"
#include "skin/engine/tests/kit/Kit.h"

namespace skin {
namespace {

std::string Refusal(const std::function<void()>& Work) {
  try {
    Work();
  } catch (const gui::Exception& e) {
    return e.what();
  }
  return {};
}

TEST(LoadBudget, ChargesUpToItsFigureAndGivesBackWhatIsFreed) {
  TsLoadBudget budget(1000, 10);
  budget.Charge(600);
  EXPECT_EQ(Refusal([&] { budget.Charge(401); }), sSkinNeedsTooMuchMemory);
  EXPECT_EQ(budget.Spent(), 600);  // a refused charge takes nothing
  EXPECT_EQ(Refusal([&] { budget.Charge(-1); }), sSkinNeedsTooMuchMemory);
  {
    TsLoadVector<char> block(400, 'x', TsLoadAllocator<char>(budget));
    EXPECT_EQ(budget.Spent(), 1000);
    EXPECT_EQ(Refusal([&] { block.push_back('y'); }), sSkinNeedsTooMuchMemory);
    EXPECT_EQ(block.size(), 400u);
  }
  EXPECT_EQ(budget.Spent(), 600);
  EXPECT_EQ(budget.Peak(), 1000);
  // Pixels count against their own bound first, then as four bytes each.
  budget.Release(600);
  budget.ChargePixels(10);
  EXPECT_EQ(budget.Spent(), 40);
  EXPECT_EQ(Refusal([&] { budget.ChargePixels(1); }), sSkinImagesTooLarge);
}

// The options text's records and indexes are charged as they are made: distinct keys stop
// the read at the figure, a key given again costs nothing more.
TEST(LoadBudget, KeysOfTheOptionsTextAreCharged) {
  std::string distinct = "[KEYS]\n", repeated = "[KEYS]\n";
  for (int k = 0; k < 100'000; ++k) {
    distinct += "K" + std::to_string(k) + "=\n";
    repeated += "K=" + std::to_string(k) + "\n";
  }
  constexpr int64_t figure = int64_t(4) << 20;
  TsLoadBudget refused(figure);
  EXPECT_EQ(Refusal([&] { TsOptionsText text(distinct, refused); }), sSkinNeedsTooMuchMemory);
  EXPECT_LE(refused.Peak(), figure);
  TsLoadBudget read(figure);
  const TsOptionsText text(repeated, read);
  EXPECT_EQ(text.ReadString("KEYS", "K", ""), "99999");
  EXPECT_LT(read.Peak(), int64_t(repeated.size()) + 4096);  // the text and one record
}

// A source whose reading of a picture builds a structure of its own, a node for every name
// it might hold, through the allocator of the buffer the load hands it: a road the loader
// knows nothing of and charges nothing for itself.
class TRoadSource : public TsSkinImageSource {
public:
  std::optional<std::string_view> ReadImage(std::string_view, bool, TsLoadBuffer& Scratch) const override {
    std::list<uint64_t, TsLoadAllocator<uint64_t>> road(Scratch.get_allocator());
    for (uint64_t k = 0; k < 1'000'000'000; ++k) road.push_back(k);
    return std::nullopt;
  }
  std::string FileKey(std::string_view Name, bool) const override { return std::string(Name); }
};

TEST(LoadBudget, ARoadOfItsOwnStopsTheLoadAtTheFigure) {
  const kit::TSkin flat = kit::FlatSkin();
  TsLoadBudget plainBudget;
  const auto ini = MakeOptionsIni(kit::OptionsText(flat), plainBudget);
  const std::string folder = ::testing::TempDir() + "/loadbudget-" + std::to_string(getpid()) + "/";
  kit::WriteFolder(flat, folder);
  const TsFolderImages files(folder);
  TsSkinArrays plain;
  LoadSkinArrays({plainBudget, ini.get(), &files, nullptr}, plain);
  ASSERT_GT(plain.Masks.size(), 0u);
  const size_t sections = plain.Sections.size(), masks = plain.Masks.size();

  constexpr int64_t figure = int64_t(8) << 20;
  TsLoadBudget budget(figure);
  const auto text = MakeOptionsIni(kit::OptionsText(flat), budget);
  const TRoadSource road;
  TsSkinArrays staging;
  EXPECT_EQ(Refusal([&] { LoadSkinArrays({budget, text.get(), &road, nullptr}, staging); }),
            sSkinNeedsTooMuchMemory);
  EXPECT_LE(budget.Peak(), figure);
  EXPECT_GT(budget.Peak(), figure - 64);  // the road ran out, a node short of the figure
  EXPECT_LT(budget.Spent(), figure / 2);    // and gave back what it held
  // What the road built is given back; the loaded skin is untouched.
  EXPECT_EQ(plain.Sections.size(), sections);
  EXPECT_EQ(plain.Masks.size(), masks);
  std::filesystem::remove_all(folder);
}

// The packed skin loaded as a manager loads it, into Skin; the load's peak.
int64_t LoadPack(const std::string& Bytes, TsSkinArrays& Skin) {
  TsLoadBudget budget;
  TacSkinConvertor pack;
  pack.ParsePack(Bytes, budget);
  const auto ini = MakeOptionsIni(pack.OptionsStream, budget);
  LoadSkinArrays({budget, ini.get(), &pack, nullptr}, Skin);
  return budget.Peak();
}

// What a decoder holds besides its picture, and the values a load reads whole, are charged
// before they are spent: each skin's load peaks above the same skin without them by at least
// what they hold.
TEST(LoadBudget, WhatDecodersHoldAndLongValuesAreCharged) {
  const auto pattern = [](std::string Jpeg, int Side) {
    return kit::PackSkin(kit::JpegPattern("Pattern", std::move(Jpeg), Side).Skin).Bytes;
  };
  std::string padded = kit::MultiScanJpeg(64, 1, false);
  padded.resize(size_t(1) << 20, '\0');
  constexpr int64_t long_ = int64_t(1) << 20;
  struct TCase {
    const char* Name;
    std::string Pack, Baseline;
    int64_t Held;
  };
  // Pictures of a million pixels or more are patterns: no texture is made from them after
  // the decode, which would outweigh what the decoder held.
  constexpr int side = 1024, wide = 1 << 16;
  const auto png = [](int Width, int Height, int ColorType, int Depth) {
    return kit::PackSkin(kit::LargePng(Width, Height, ColorType, Depth).Skin).Bytes;
  };
  const std::string oneScan = pattern(kit::MultiScanJpeg(side, 1, false), side);
  const std::vector<TCase> cases = {
      // The whole picture's coefficients, 2 bytes a sample: one component, or four scanned apart.
      {"ProgressiveGrey", pattern(kit::MultiScanJpeg(side, 1, true), side), oneScan, side * side * 2},
      {"CmykScannedApart", pattern(kit::MultiScanJpeg(side, 4, false), side), oneScan, side * side * 2 * 4},
      // The picture's own copy of its file, beside the packed entry.
      {"PaddedFile", pattern(padded, 64), pattern(kit::MultiScanJpeg(64, 1, false), 64), 2 * ((int64_t(1) << 20) - 300)},
      // Six values: the entry and the text, the author and description kept, the three
      // names a picture is looked up by kept as keys.
      {"LongValues", kit::LongValuesPack(long_), kit::LongValuesPack(0), 6 * long_ * 2 + 2 * long_ + 3 * long_},
      // A PNG decoder's own picture, beside the 32-bit one made from it: 24 or 8 bits a pixel
      // against a 32-bit picture, which is made in place (less its rows' larger buffers).
      {"RgbPng", png(side, side, 2, 8), png(side, side, 6, 8), side * side * 3 - 2 * side},
      {"GreyPng", png(side, side, 0, 8), png(side, side, 6, 8), side * side - 6 * side},
      // Its two rows of filtered samples, 8 bytes a pixel at 16 bits a sample: a wide picture.
      {"WideRgba16Png", png(wide, 2, 6, 16), png(wide, 2, 6, 8), 2 * 4 * wide},
      // A BMP decoder's own picture in the bits it decodes to: 16-bit fields of a layout of
      // its own made 24-bit, against 16 bits kept as they are.
      {"Bmp16BitFields444", kit::PackSkin(kit::LargeBmp(side, 16, {0xF00, 0x0F0, 0x00F}).Skin).Bytes,
       kit::PackSkin(kit::LargeBmp(side, 16).Skin).Bytes, side * side},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TsSkinArrays skin, baseline;
    const int64_t peak = LoadPack(c.Pack, skin), base = LoadPack(c.Baseline, baseline);
    // Less the records charged after the picture, which the baseline may peak with.
    EXPECT_GE(peak - base, c.Held - 16 * 1024);
    EXPECT_EQ(skin.Sections.size(), baseline.Sections.size());
  }
}

// A hue change keeping the title buttons' colours saves their pictures in the master bitmap,
// charged: rectangles covering more than the bitmap, overlapping, are saved as one copy of
// it, and each is put back from it.
TEST(LoadBudget, KeptTitleButtonsAreSavedOnceAndCharged) {
  kit::TSkin flat = kit::FlatSkin();
  kit::TImage master;
  master.Name = "KEPT.BMP";
  master.Width = master.Height = 64;
  master.Background = {200, 40, 40};
  flat.Images.push_back(master);
  kit::TSection& global = flat.Section("GLOBALINFO");
  global.Set("MASTERBITMAP", "KEPT.BMP").Set("BIKEEPHUE", "1");
  int k = 0;
  for (const char* key : {"BICONCLOSE", "SICONCLOSE", "BICONMAX", "BICONMIN", "BICONNORM", "BICONHELP", "SICONMAX",
                          "SICONMIN", "SICONNORM"}) {
    // Columns k .. 47 of every row: overlapping, 48 columns at most, 27,000 pixels in all.
    global.Set(key, "#" + std::string(key) + " (" + std::to_string(k++) + ",0,48,64) 1,0,0,1");
  }
  TsSkinArrays skin;
  LoadPack(kit::PackSkin(flat).Bytes, skin);
  ASSERT_EQ(skin.MasterBitmap->Width(), 64);
  const auto pixel = [&](int x, int y) { return static_cast<const uint32_t*>(skin.MasterBitmap->ScanLine(y))[x]; };
  const uint32_t kept = pixel(20, 30), shifted = pixel(60, 30);
  TsLoadBudget budget;
  ShiftSkinHue(skin, 120, budget);
  EXPECT_EQ(pixel(20, 30), kept);
  EXPECT_EQ(pixel(0, 63), kept);
  EXPECT_NE(pixel(60, 30), shifted);
  EXPECT_NE(pixel(48, 0), shifted);
  EXPECT_GE(budget.Peak(), 64 * 64 * 4);
  EXPECT_LT(budget.Peak(), 2 * 64 * 64 * 4);  // one copy, not nine rectangles

  // Past the budget the recolouring is refused before it copies.
  TsSkinArrays again;
  LoadPack(kit::PackSkin(flat).Bytes, again);
  TsLoadBudget small(64 * 64 * 4 - 1);
  EXPECT_EQ(Refusal([&] { ShiftSkinHue(again, 120, small); }), sSkinNeedsTooMuchMemory);
}

}  // namespace
}  // namespace skin
