// TIcon against ImageMagick's decode of the image it should choose, alpha drawing, saving,
// and hostile files.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/PictureFixtures.h"
#include "platform/win/icons/Icons.h"

namespace gui {
namespace {

using namespace win;
using testing::DataPath;
using testing::LoadBytes;
using testing::ExpectRaises;
using testing::FreeGdiSlots;
using testing::ReadBytes;
using testing::ReadPnm;
using testing::RgbOf;

// The icon drawn at its own size on white, as RGB.
std::vector<uint8_t> OnWhite(TIcon& icon) {
  TBitmap target;
  target.SetPixelFormat(pf24bit);
  target.SetSize(icon.Width(), icon.Height());
  target.Canvas()->Draw(0, 0, &icon);
  return RgbOf(target);
}

struct IconCase {
  const char* file;
  int size;  // of the image that must be chosen
};

void PrintTo(const IconCase& c, std::ostream* out) { *out << c.file; }

class IconChoice : public ::testing::TestWithParam<IconCase> {};

// Masked images of 1, 4, 8 and 24 bits; ImageMagick flattens the same image on white.
TEST_P(IconChoice, DrawsTheChosenImageThroughItsMask) {
  const IconCase& c = GetParam();
  TIcon icon;
  icon.LoadFromFile(DataPath(std::string("ico/") + c.file + ".ico"));
  EXPECT_EQ(icon.Width(), c.size);
  EXPECT_EQ(icon.Height(), c.size);
  EXPECT_EQ(OnWhite(icon), RgbOf(ReadPnm(DataPath(std::string("ico/") + c.file + ".ppm"))));
}

// Drawn onto white as it loads, at the chosen image's own size, an icon gives what ImageMagick
// flattens on white; at other sizes, what its sampled icon gives drawn on white.
TEST_P(IconChoice, DrawsOntoWhiteAsItLoads) {
  const IconCase& c = GetParam();
  const std::string path = DataPath(std::string("ico/") + c.file + ".ico");
  TBitmap target;
  TStretchSampling own(c.size, c.size, int64_t(1) << 20);
  TFileStream file(path, fmOpenRead);
  ASSERT_EQ(TIcon().LoadSampledOnWhite(file, own, target), TLoadedAs::DrawnOnWhite);
  EXPECT_EQ(RgbOf(target), RgbOf(ReadPnm(DataPath(std::string("ico/") + c.file + ".ppm"))));
  for (const auto& [width, height] : {std::pair{20, 10}, std::pair{48, 7}}) {
    TStretchSampling sampling(width, height, int64_t(1) << 20);
    TIcon sampled;
    TFileStream once(path, fmOpenRead), again(path, fmOpenRead);
    ASSERT_TRUE(sampled.LoadSampled(once, sampling));
    ASSERT_EQ(TIcon().LoadSampledOnWhite(again, sampling, target), TLoadedAs::DrawnOnWhite);
    EXPECT_EQ(RgbOf(target), OnWhite(sampled)) << width << " x " << height;
  }
}

// pal8: 8 bits at 32 x 32 beat 24 bits at 16 x 16 (size first); depths: of three 32 x 32
// images the 24-bit one; mixed: the 16 x 16 bitmap, since the 256 x 256 image is PNG.
INSTANTIATE_TEST_SUITE_P(Files, IconChoice,
                         ::testing::Values(IconCase{"pal4", 16}, IconCase{"mono", 32}, IconCase{"pal8", 32},
                                           IconCase{"depths", 32}, IconCase{"mixed", 16}),
                         [](const auto& info) { return std::string(info.param.file); });

TEST(Icon, AlphaImagesBlendByAlpha) {
  TIcon icon;
  icon.LoadFromFile(DataPath("ico/multi.ico"));  // 16, 32 and 48 pixels: 32 is chosen
  ASSERT_EQ(icon.Width(), 32);
  const auto rgba = ReadPnm(DataPath("ico/multi.pam"));
  // The OS icon keeps the colours and alpha exactly.
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(icon.Handle(), &info));
  DIBSECTION ds;
  ASSERT_EQ(GetObject(info.hbmColor, sizeof ds, &ds), int(sizeof ds));
  const auto* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint8_t* p = bits + (31 - y) * 128 + 4 * x;
      const uint8_t* e = rgba.At(x, y);
      ASSERT_TRUE(p[3] == e[3] && (e[3] == 0 || (p[0] == e[2] && p[1] == e[1] && p[2] == e[0]))) << x << "," << y;
    }
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  // On white: the premultiplied colour plus the white left uncovered.
  const auto drawn = OnWhite(icon);
  auto mul = [](int a, int b) {
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
  };
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      for (int c = 0; c < 3; ++c) {
        const uint8_t* e = rgba.At(x, y);
        ASSERT_EQ(drawn[size_t(y * 32 + x) * 3 + c], mul(e[c], e[3]) + 255 - e[3]) << x << "," << y;
      }
  // The same drawn onto white as it loads, without the OS icon.
  TBitmap target;
  TStretchSampling own(32, 32, int64_t(1) << 20);
  TFileStream file(DataPath("ico/multi.ico"), fmOpenRead);
  ASSERT_EQ(TIcon().LoadSampledOnWhite(file, own, target), TLoadedAs::DrawnOnWhite);
  EXPECT_EQ(RgbOf(target), drawn);
}

TEST(Icon, OnlyPngImagesAreNotValid) {
  TIcon icon;
  ExpectRaises<EInvalidGraphic>([&] { icon.LoadFromFile(DataPath("ico/png256.ico")); }, "Icon image is not valid");
  EXPECT_TRUE(icon.Empty());
}

TEST(Icon, SavesTheLoadedBytesAndMakesFilesFromHandles) {
  TIcon icon;
  icon.LoadFromFile(DataPath("ico/pal4.ico"));
  TMemoryStream out;
  icon.SaveToStream(out);
  const auto original = ReadBytes(DataPath("ico/pal4.ico"));
  ASSERT_EQ(out.Size(), int64_t(original.size()));
  EXPECT_EQ(std::memcmp(out.Memory(), original.data(), original.size()), 0);
  for (const char* file : {"pal4", "mono", "multi"}) {
    TIcon source, fromHandle, reloaded;
    source.LoadFromFile(DataPath(std::string("ico/") + file + ".ico"));
    fromHandle.SetHandle(CopyIcon(source.Handle()));
    TMemoryStream bytes;
    fromHandle.SaveToStream(bytes);
    bytes.SetPosition(0);
    reloaded.LoadFromStream(bytes);
    EXPECT_EQ(OnWhite(reloaded), OnWhite(source)) << file;
  }
}

// Sampled icons hold only the picked pixels and none of the file's bytes (those lay in the
// sampling's buffer, which the next file reuses): they save as their own image.
TEST(Icon, SampledIconsSaveAsTheirOwnImage) {
  TStretchSampling sampling(20, 10, int64_t(1) << 20);
  for (const char* file : {"pal4", "mono", "pal8"}) {
    TIcon sampled, reloaded;
    TFileStream in(DataPath(std::string("ico/") + file + ".ico"), fmOpenRead);
    ASSERT_TRUE(sampled.LoadSampled(in, sampling)) << file;
    ASSERT_EQ(sampled.Width(), 20);
    TMemoryStream bytes;
    sampled.SaveToStream(bytes);
    bytes.SetPosition(0);
    reloaded.LoadFromStream(bytes);
    EXPECT_EQ(reloaded.Height(), 10) << file;
    EXPECT_EQ(OnWhite(reloaded), OnWhite(sampled)) << file;
  }
}

TEST(Icon, AssignCopiesAndSizeIsFixed) {
  TIcon a, b;
  a.LoadFromFile(DataPath("ico/pal8.ico"));
  b.Assign(&a);
  EXPECT_NE(b.Handle(), a.Handle());
  EXPECT_EQ(OnWhite(b), OnWhite(a));
  ExpectRaises<EInvalidGraphicOperation>([&] { b.SetWidth(16); }, "Cannot change the size of an icon");
  HICON h = b.ReleaseHandle();
  EXPECT_TRUE(b.Empty());
  EXPECT_TRUE(DestroyIcon(h));
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
}

TEST(IconHostile, BrokenFilesRaiseAndNeverCrash) {
  TIcon icon;
  ExpectRaises<EInvalidGraphic>([&] { LoadBytes(icon, {}); }, "Icon image is not valid");
  ExpectRaises<EInvalidGraphic>([&] { LoadBytes(icon, {0, 0, 1, 0, 0xFF, 0xFF}); }, "Icon image is not valid");
  const auto file = ReadBytes(DataPath("ico/pal8.ico"));
  ExpectRaises<EInvalidGraphic>([&] { LoadBytes(icon, {file.begin(), file.begin() + 40}); }, "Icon image is not valid");
  // Also drawn onto white as they load, into a target kept from file to file.
  TStretchSampling sampling(37, 23, int64_t(1) << 24);
  TBitmap target;
  const auto drawOnWhite = [&](const std::vector<uint8_t>& bytes) {
    TMemoryStream stream;
    stream.Write(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
    try {
      TIcon().LoadSampledOnWhite(stream, sampling, target);
    } catch (const EInvalidGraphic&) {
    }
  };
  for (const char* name : {"pal4", "pal8", "multi", "mixed", "mono"}) {
    const auto bytes = ReadBytes(DataPath(std::string("ico/") + name + ".ico"));
    for (size_t cut = 0; cut < bytes.size(); cut += 1 + cut / 8) {
      TIcon partial;
      try {
        LoadBytes(partial, {bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)});
      } catch (const EInvalidGraphic&) {
      }
      drawOnWhite({bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)});
    }
    for (size_t at = 0; at < std::min<size_t>(bytes.size(), 120); ++at) {
      auto broken = bytes;
      broken[at] ^= 0xA5;
      TIcon corrupt;
      try {
        LoadBytes(corrupt, broken);
        OnWhite(corrupt);
      } catch (const EInvalidGraphic&) {
      }
      drawOnWhite(broken);
    }
  }
}

// One image of 60000 x 60000 pixels whose header claims it; the pixels are not there.
TEST(IconHostile, HugeImageIsRefusedBeforeAllocating) {
  std::vector<uint8_t> file = {0, 0, 1, 0, 1, 0};
  const auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) file.push_back(uint8_t(v >> (8 * i)));
  };
  const uint8_t entry[8] = {0, 0, 0, 0, 1, 0, 32, 0};
  file.insert(file.end(), entry, entry + 8);
  put32(40 + 64);
  put32(22);
  for (uint32_t v : {40u, 60000u, 120000u, 0x00200001u, 0u, 0u, 0u, 0u, 0u, 0u}) put32(v);
  file.resize(file.size() + 64, 0xFF);
  TIcon icon;
  ExpectRaises<EInvalidGraphic>([&] { LoadBytes(icon, file); }, "Icon image is not valid");
  EXPECT_TRUE(icon.Empty());
}

TEST(Icon, GivesBackEveryGdiObject) {
  const auto before = FreeGdiSlots();
  {
    TIcon a, b;
    a.LoadFromFile(DataPath("ico/multi.ico"));
    b.Assign(&a);
    OnWhite(b);
    TMemoryStream out;
    b.SetHandle(CopyIcon(a.Handle()));
    b.SaveToStream(out);
  }
  EXPECT_EQ(FreeGdiSlots(), before);
}

}  // namespace
}  // namespace gui
