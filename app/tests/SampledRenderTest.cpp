// A candidate loaded straight at the comparison size (only the rows and columns the stretch
// picks) must be byte for byte the candidate of the long road: the picture loaded whole,
// drawn at its own size onto a white 24-bit bitmap and stretched to 200 x 200. Shown over
// every format the search reads, at sizes the stretch treats unevenly, over the pixel
// formats each class hands out, and over the end-to-end tree that other programs made.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <tiffio.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/BitmapCompare.h"
#include "app/FolderScan.h"
#include "app/tests/FinderFixtures.h"
#include "app/tests/Jp2Files.h"
#include "app/tests/SampledFiles.h"
#include "imaging/Imaging.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/ImagingJpeg2000.h"
#include "imaging/ImagingNetworkGraphics.h"
#include "imaging/ImagingOptions.h"
#include "imaging/tests/ImagingPngTestSupport.h"
#include "imaging/tests/JpegTiffs.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/rtl/AllocationBudget.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/graphics/JpegLibrary.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/graphics/Metafile.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/BuildPaths.h"
#include "platform/gui/tests/JpegFixtures.h"
#include "platform/gui/tests/MetafileFixtures.h"
#include "imaging/tests/Jpeg2000Streams.h"
#include "platform/win/tests/HeapInUse.h"
#include "platform/win/tests/TempDir.h"

namespace app {
namespace testing {
// A layout named as the cases made of it show it.
void PrintTo(const TJp2Layout& l, std::ostream* os) {
  *os << l.width << " x " << l.height << ", " << l.components << " components, tiles of " << l.tile;
}
}  // namespace testing

namespace {

using namespace gui;
using imaging::testing::CompressedJ2k;
using imaging::testing::NoisePnm;
namespace fs = std::filesystem;

using TRows = std::vector<uint8_t>;  // the candidate's 200 rows of 600 bytes

TRows RowsOf(TBitmap& bitmap) {
  EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
  TRows rows;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const auto* row = static_cast<const uint8_t*>(bitmap.ScanLine(y));
    rows.insert(rows.end(), row, row + size_t(bitmap.Width()) * 3);
  }
  return rows;
}

// The long road; nothing when the file does not load. A metafile is played onto white at the
// comparison size, as the search plays it.
std::optional<TRows> WholeCandidate(const std::string& path) {
  try {
    TPicture picture;
    picture.LoadFromFile(path);
    if (!picture.Graphic() || picture.Graphic()->Empty()) return std::nullopt;
    const bool metafile = dynamic_cast<TMetafile*>(picture.Graphic()) != nullptr;
    TBitmap full;
    full.SetPixelFormat(pf24bit);
    full.SetSize(metafile ? CompareSize : picture.Width(), metafile ? CompareSize : picture.Height());
    full.Canvas()->Brush()->SetColor(clWhite);
    full.Canvas()->FillRect(TRect{0, 0, full.Width(), full.Height()});
    if (metafile) full.Canvas()->StretchDraw(TRect{0, 0, CompareSize, CompareSize}, picture.Graphic());
    else full.Canvas()->Draw(0, 0, picture.Graphic());
    if (!ScaleBitmap(full, CompareSize, CompareSize)) return std::nullopt;
    return RowsOf(full);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The search's road.
std::optional<TRows> SearchCandidate(const std::string& path, TCompareSampling& sampling) {
  try {
    TBitmap candidate;
    if (!RenderFileForCompare(path, sampling, candidate)) return std::nullopt;
    return RowsOf(candidate);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Whether the picture object samples the file (rather than loading it whole).
bool Sampled(const std::string& path, TCompareSampling& sampling) {
  try {
    return TPicture().LoadSampledFromFile(path, sampling);
  } catch (const std::exception&) {
    return false;
  }
}

class SampledRender : public ::testing::Test {
protected:
  SampledRender() { InitializeModules(); }
  ~SampledRender() override { FinalizeModules(); }

  // Both roads load the file or both refuse it, and their candidates are the same bytes.
  void ExpectSameCandidate(const std::string& path, bool mustSample) {
    SCOPED_TRACE(path);
    const std::optional<TRows> whole = WholeCandidate(path);
    const std::optional<TRows> searched = SearchCandidate(path, sampling);
    ASSERT_EQ(whole.has_value(), searched.has_value());
    if (whole) {
      const auto [a, b] = std::mismatch(whole->begin(), whole->end(), searched->begin());
      EXPECT_TRUE(a == whole->end()) << "first different byte: row " << (a - whole->begin()) / 600 << ", byte "
                                     << (a - whole->begin()) % 600;
    }
    if (mustSample && whole) {
      EXPECT_TRUE(Sampled(path, sampling));
    }
  }

  gui::testing::TempDir dir;
  TCompareSampling sampling;  // shared by every file, as in a search
};

// Sizes that are no multiple of 200, odd, one pixel thin, and larger than it on one side only.
constexpr std::pair<int, int> kSizes[] = {{333, 251}, {1, 150}, {150, 1}, {199, 201}, {401, 7}, {640, 480}};

// Photo-like pixels: every byte different from its neighbours.
testing::TPixels Noise(int width, int height) {
  testing::TPixels p{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3)};
  uint32_t state = uint32_t(width * 7919 + height);
  for (uint8_t& b : p.Bytes) b = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
  return p;
}

// Every extension that the search scans, written by the finder tests' writers (icons and
// metafiles load whole: they must still come out the same).
TEST_F(SampledRender, EveryScannedFormatAtUnevenSizes) {
  const std::vector<std::string> sampledClasses = {".jpg", ".jpeg", ".png", ".bmp", ".gif", ".tga", ".dds", ".tif",
                                                   ".pgm", ".ppm", ".pfm", ".pam", ".pcx", ".pbm", ".psd", ".jp2"};
  for (std::string_view ext : ScannedExtensions) {
    if (ext == ".apng") continue;  // no class reads it: both roads refuse it, tested elsewhere
    for (const auto& [width, height] : kSizes) {
      const std::string path = dir / ("p" + std::to_string(width) + "x" + std::to_string(height) + std::string(ext));
      if (ext == ".wmf" || ext == ".emf") testing::WriteMetafile(path, uint8_t(width));
      else testing::WritePicture(path, Noise(ext == ".ico" ? std::min(width, 256) : width, ext == ".ico" ? std::min(height, 256) : height));
      ExpectSameCandidate(path, std::find(sampledClasses.begin(), sampledClasses.end(), ext) != sampledClasses.end());
    }
  }
}

// Icons of every depth with masks that let the white ground show through and invert it,
// and with alpha; every pixel drawn from one source pixel, whatever the size.
TEST_F(SampledRender, IconDepthsMasksAndAlpha) {
  for (const int bits : {1, 4, 8, 24, 32})
    for (const auto& [width, height] : {std::pair{37, 251}, std::pair{1, 150}, std::pair{150, 1}, std::pair{256, 256},
                                        std::pair{199, 201}}) {
      const std::string path = dir / ("i" + std::to_string(bits) + "_" + std::to_string(width) + "x" +
                                      std::to_string(height) + ".ico");
      testing::WriteNoiseIcon(path, width, height, bits);
      EXPECT_TRUE(WholeCandidate(path)) << path;
      ExpectSameCandidate(path, false);
    }
}

// Icons load as only the picked pixels, but a 32-bit one whose alpha lies only in pixels the
// stretch passes over loads whole: that alpha makes the whole icon blend where its picked
// pixels alone would not.
TEST_F(SampledRender, IconsSampledUnlessTheirAlphaLiesOutsideThePickedPixels) {
  for (const int bits : {1, 4, 8, 24, 32}) {
    const std::string path = dir / ("s" + std::to_string(bits) + ".ico");
    testing::WriteNoiseIcon(path, 256, 256, bits);
    ExpectSameCandidate(path, true);
  }
  const std::string path = dir / "hidden_alpha.ico";
  testing::WriteNoiseIcon(path, 256, 256, 32);
  std::vector<char> bytes((std::istreambuf_iterator<char>(std::ifstream(path, std::ios::binary).rdbuf())),
                          std::istreambuf_iterator<char>());
  const size_t pixels = 6 + 16 + 40, row = 256 * 4;
  for (size_t i = 3; i < 256 * row; i += 4) bytes[pixels + i] = 0;
  // Column and row 2 are never picked from 256 (rows lie bottom-up: row 2 is stored 253rd).
  bytes[pixels + 253 * row + 2 * 4 + 3] = char(128);
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  ExpectSameCandidate(path, false);
  EXPECT_FALSE(Sampled(path, sampling));
  TBitmap candidate;
  EXPECT_EQ(TPicture().LoadSampledOnWhiteFromFile(path, sampling, candidate), TLoadedAs::Whole);
}

// The icon the sampled load makes, drawn onto white as the search drew it before drawing
// icons as they load; nothing when the file does not load.
std::optional<TRows> SampledIconCandidate(const std::string& path, TCompareSampling& sampling) {
  try {
    TPicture picture;
    picture.LoadSampledFromFile(path, sampling);
    TBitmap candidate;
    RenderForCompare(*picture.Graphic(), candidate);
    return RowsOf(candidate);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Changes to an icon file of WriteNoiseIcon: its 32-bit alpha cleared, its mask cleared or
// cut off, its palette's fourth bytes set.
enum TIconChange : unsigned { Unchanged = 0, AlphaCleared = 1, MaskCleared = 2, MaskCut = 4, ReservedSet = 8 };

void ChangeIcon(const std::string& path, int width, int height, int bits, unsigned changes) {
  std::vector<char> bytes((std::istreambuf_iterator<char>(std::ifstream(path, std::ios::binary).rdbuf())),
                          std::istreambuf_iterator<char>());
  const size_t header = 6 + 16, paletteAt = header + 40, colors = bits <= 8 ? size_t(1) << bits : 0;
  const size_t pixelsAt = paletteAt + 4 * colors, stride = (size_t(width) * size_t(bits) + 31) / 32 * 4;
  const size_t maskAt = pixelsAt + stride * size_t(height);
  if (changes & AlphaCleared)
    for (size_t i = pixelsAt + 3; i < maskAt; i += 4) bytes[i] = 0;
  if (changes & MaskCleared) std::fill(bytes.begin() + std::ptrdiff_t(maskAt), bytes.end(), 0);
  if (changes & ReservedSet)
    for (size_t i = 0; i < colors; ++i) bytes[paletteAt + 4 * i + 3] = char(0x80 + i);
  if (changes & MaskCut) {
    bytes.resize(maskAt);
    const uint32_t size = uint32_t(bytes.size() - header);
    std::memcpy(bytes.data() + 6 + 8, &size, 4);
  }
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

::testing::AssertionResult SameRows(const std::optional<TRows>& a, const std::optional<TRows>& b) {
  if (a.has_value() != b.has_value()) return ::testing::AssertionFailure() << "only one road loads the file";
  if (!a) return ::testing::AssertionSuccess();
  const auto [x, y] = std::mismatch(a->begin(), a->end(), b->begin(), b->end());
  if (x == a->end() && y == b->end()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "first different byte: row " << (x - a->begin()) / 600 << ", byte "
                                       << (x - a->begin()) % 600;
}

// The search draws an icon onto white as it loads it, into the candidate it keeps, without
// making the OS icon: the bytes are those of the icon made of the picked pixels drawn on
// white, and of the whole icon drawn and stretched. Every depth the icon is drawn so from,
// masks that show and invert the ground, alpha in picked pixels and none at all, a 32-bit
// image without a mask, palettes with their fourth bytes set, sizes that the stretch treats
// unevenly, and a candidate that held another picture before. A depth left to the OS icon
// comes out the same; a file refused leaves the candidate as it was.
TEST_F(SampledRender, IconsDrawnOntoWhiteAsTheyLoad) {
  constexpr auto drawn = TLoadedAs::DrawnOnWhite;
  const struct {
    int bits;
    unsigned changes;
    std::optional<TLoadedAs> loaded;  // none: refused
  } cases[] = {{1, Unchanged, drawn},
               {4, Unchanged, drawn},
               {8, Unchanged, drawn},
               {24, Unchanged, drawn},
               {32, Unchanged, drawn},
               {1, MaskCleared, drawn},
               {8, MaskCleared, drawn},
               {24, MaskCleared, drawn},
               {32, AlphaCleared, drawn},
               {32, AlphaCleared | MaskCleared, drawn},
               {32, MaskCut, drawn},
               {32, AlphaCleared | MaskCut, drawn},
               {4, ReservedSet, drawn},
               {8, ReservedSet, drawn},
               {16, Unchanged, TLoadedAs::Sampled},
               {24, MaskCut, std::nullopt}};
  TBitmap candidate;  // kept from file to file, as the search keeps it
  candidate.SetPixelFormat(pf32bit);
  candidate.SetSize(7, 3);
  for (const auto& c : cases)
    for (const auto& [width, height] : {std::pair{37, 251}, std::pair{1, 150}, std::pair{150, 1}, std::pair{256, 256},
                                        std::pair{199, 201}}) {
      const std::string path = dir / ("w" + std::to_string(c.bits) + "_" + std::to_string(c.changes) + "_" +
                                      std::to_string(width) + "x" + std::to_string(height) + ".ico");
      SCOPED_TRACE(path);
      testing::WriteNoiseIcon(path, width, height, c.bits);
      ChangeIcon(path, width, height, c.bits, c.changes);
      const std::optional<TRows> before = SampledIconCandidate(path, sampling);
      EXPECT_EQ(before.has_value(), c.loaded.has_value());
      EXPECT_TRUE(SameRows(before, WholeCandidate(path)));
      if (!c.loaded) {
        const TRows kept = RowsOf(candidate);
        EXPECT_THROW(TPicture().LoadSampledOnWhiteFromFile(path, sampling, candidate), EInvalidGraphic);
        EXPECT_EQ(RowsOf(candidate), kept);
        continue;
      }
      EXPECT_EQ(TPicture().LoadSampledOnWhiteFromFile(path, sampling, candidate), *c.loaded);
      if (c.loaded == drawn) {
        EXPECT_TRUE(SameRows(RowsOf(candidate), before));
      }
      EXPECT_TRUE(SameRows(SearchCandidate(path, sampling), before));
    }
}

// A 32-bit PNG of noise whose alpha is Alpha(x) in column x.
void WriteAlphaPng(const std::string& path, int width, int height, uint8_t (*alpha)(int x)) {
  imaging::TImageData image;
  ASSERT_TRUE(imaging::CreateImageData(width, height, imaging::TDataFormat::A8R8G8B8, image));
  uint32_t state = uint32_t(width * 7 + height);
  for (int64_t i = 0; i < image.Size; ++i)
    image.Bits[i] = i % 4 == 3 ? alpha(int(i / 4 % width)) : uint8_t((state = state * 1664525u + 1013904223u) >> 24);
  TMemoryStream stream;
  const bool written = imaging::WriteImageStream("png", stream, image);
  imaging::ReleaseImageData(image);
  ASSERT_TRUE(written);
  stream.SaveToFile(path);
}

// Pictures drawn at their own size before the stretch share one bitmap from file to file:
// what one leaves uncovered is white, never the picture before it, and a picture of another
// size in between changes nothing.
TEST_F(SampledRender, PicturesDrawnWholeShareOneGround) {
  const std::string opaque = dir / "opaque.png", clear = dir / "clear.png", half = dir / "half.png";
  WriteAlphaPng(opaque, 333, 251, [](int) { return uint8_t(255); });
  WriteAlphaPng(clear, 333, 251, [](int) { return uint8_t(0); });
  WriteAlphaPng(half, 333, 251, [](int x) { return uint8_t(x < 166 ? 0 : x * 3 / 4); });
  const std::string metafile = dir / "between.emf";
  testing::WriteMetafile(metafile, 90);
  for (const std::string& path : {opaque, clear, half, metafile, opaque, half, clear}) ExpectSameCandidate(path, false);
  const std::optional<TRows> white = SearchCandidate(clear, sampling);
  ASSERT_TRUE(white);
  EXPECT_TRUE(std::all_of(white->begin(), white->end(), [](uint8_t b) { return b == 0xFF; }));
}

// The imaging library's pixel formats: palette, 16 bits per sample, grey, alpha, floats and
// block-compressed, through the codecs that keep them.
TEST_F(SampledRender, ImagingPixelFormats) {
  using F = imaging::TDataFormat;
  const struct {
    F format;
    const char* ext;
  } cases[] = {{F::Index8, "bmp"},       {F::Index8, "gif"},       {F::Index8, "tga"},
               {F::R16G16B16, "tif"},    {F::R16G16B16, "psd"},    {F::R16G16B16, "ppm"}, {F::Gray16, "pgm"},
               {F::Gray8, "tif"},        {F::A8R8G8B8, "tga"},     {F::A8R8G8B8, "dds"},  {F::A16R16G16B16, "pam"},
               {F::R5G6B5, "dds"},       {F::A32R32G32B32F, "dds"}, {F::DXT1, "dds"},    {F::DXT5, "dds"},
               {F::R32F, "pfm"}};
  for (const auto& c : cases)
    for (const auto& [width, height] : {std::pair{333, 251}, std::pair{4, 204}, std::pair{604, 4}}) {
      imaging::TImageData image;
      ASSERT_TRUE(imaging::CreateImageData(width, height, c.format, image));
      uint32_t state = uint32_t(c.format) * 31u + uint32_t(width);
      for (int64_t i = 0; i < image.Size; ++i) image.Bits[i] = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
      if (c.format == F::R32F || c.format == F::A32R32G32B32F)  // floats between 0 and 1
        for (int64_t i = 0; i + 3 < image.Size; i += 4) {
          const float v = float(image.Bits[i]) / 255.0f;
          std::memcpy(image.Bits + i, &v, 4);
        }
      if (image.Palette)
        for (int i = 0; i < 256; ++i) image.Palette[i] = {uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 3), 255};
      TMemoryStream stream;
      const bool written = imaging::WriteImageStream(c.ext, stream, image);
      imaging::ReleaseImageData(image);
      ASSERT_TRUE(written) << c.ext << " " << int(c.format);
      const std::string path = dir / ("f" + std::to_string(int(c.format)) + "_" + std::to_string(width) + "." + c.ext);
      stream.SaveToFile(path);
      ExpectSameCandidate(path, true);
    }
}

// Every PNG colour type and depth, with and without tRNS, plain and interlaced, all sampled.
TEST_F(SampledRender, PngFixtures) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(gui::testing::paths::PngFixtures)) {
    if (entry.path().extension() != ".png") continue;
    ExpectSameCandidate(entry.path().string(), true);
    ++files;
  }
  EXPECT_GT(files, 20);
}

// The layouts the row readers treat apart, at a size the stretch thins unevenly and one it
// widens: every file that loads is sampled, and byte for byte the candidate of the whole
// decode.
TEST_F(SampledRender, RowReaderLayouts) {
  using TWrite = std::function<void(const std::string& path, int width, int height)>;
  const auto bytes = [](auto make) -> TWrite {
    return [make](const std::string& path, int w, int h) {
      const std::string data = make(w, h);
      std::ofstream(path, std::ios::binary).write(data.data(), std::streamsize(data.size()));
    };
  };
  std::vector<std::pair<std::string, TWrite>> cases;
  for (const int bits : {1, 4, 8, 16, 24, 32})
    for (const bool topDown : {false, true})
      cases.push_back({"bmp" + std::to_string(bits) + (topDown ? "down" : "up") + ".bmp",
                       bytes([=](int w, int h) { return testing::BmpFile(w, h, bits, topDown, uint32_t(bits)); })});
  cases.push_back({"bmp16clear.bmp", bytes([](int w, int h) { return testing::BmpFile(w, h, 16, true, 3, true); })});
  cases.push_back({"rle8.bmp", bytes([](int w, int h) { return testing::BmpRle8File(w, h, 4); })});
  for (const int bits : {8, 16, 24, 32})
    for (const bool topDown : {false, true})
      for (const bool rle : {false, true})
        cases.push_back({"tga" + std::to_string(bits) + (topDown ? "down" : "up") + (rle ? "rle" : "") + ".tga",
                         bytes([=](int w, int h) { return testing::TgaFile(w, h, bits, topDown, rle, uint32_t(bits)); })});
  const struct {
    const char *magic, *ext;
    int maxVal;
  } maps[] = {{"P1", "pbm", 1},   {"P4", "pbm", 1},   {"P2", "pgm", 200}, {"P5", "pgm", 200},  {"P5", "pgm", 1000},
              {"P3", "ppm", 1000}, {"P6", "ppm", 255}, {"P7", "pam", 1000}, {"P7", "pam", 65535}, {"PF", "pfm", 0},
              {"Pf", "pfm", 0},    {"PF", "pfm", -1},  {"Pf", "pfm", 1}};
  for (const auto& m : maps)
    cases.push_back({std::string(m.magic) + "_" + std::to_string(m.maxVal) + "." + m.ext,
                     bytes([m](int w, int h) { return testing::PnmFile(m.magic, w, h, m.maxVal, 5); })});
  // Frames placed inside a larger screen; interlaced, with a clear colour, cut short.
  for (const auto& [interlaced, transparent, keep] : {std::tuple{false, false, 0}, std::tuple{true, false, 0},
                                                      std::tuple{false, true, 0}, std::tuple{true, true, 60},
                                                      std::tuple{false, false, 60}})
    cases.push_back({"gif" + std::to_string(interlaced) + std::to_string(transparent) + std::to_string(keep) + ".gif",
                     bytes([=](int w, int h) {
                       return testing::GifFile(w + 21, h + 9, 13, 5, w, h, interlaced, transparent, 6, size_t(keep));
                     })});
  const struct {
    int colorType, depth;
    bool interlaced, transparency;
  } pngs[] = {{6, 8, true, false},  {6, 16, false, false}, {6, 16, true, false}, {2, 8, true, true},
              {2, 16, false, true}, {3, 2, true, true},    {3, 8, false, true},  {0, 1, true, false},
              {0, 16, true, true},  {4, 8, true, false},   {2, 8, true, false}};
  for (const auto& p : pngs)
    cases.push_back({"png" + std::to_string(p.colorType) + "_" + std::to_string(p.depth) + (p.interlaced ? "i" : "") +
                         (p.transparency ? "t" : "") + ".png",
                     bytes([p](int w, int h) {
                       return testing::PngFile(w, h, p.colorType, p.depth, p.interlaced, p.transparency, 7);
                     })});
  const struct {
    int rowsPerStrip, tile, compression;
  } tiffs[] = {{1, 0, COMPRESSION_NONE}, {7, 0, COMPRESSION_LZW}, {100000, 0, COMPRESSION_ADOBE_DEFLATE},
               {0, 16, COMPRESSION_LZW}, {0, 64, COMPRESSION_NONE}};
  for (const auto& t : tiffs)
    cases.push_back({"tif" + std::to_string(t.rowsPerStrip) + "_" + std::to_string(t.tile) + ".tif",
                     [t](const std::string& path, int w, int h) {
                       testing::WriteTiff(path, w, h, t.rowsPerStrip, t.tile, t.compression, 8);
                     }});
  for (const auto& [name, write] : cases)
    for (const auto& [width, height] : {std::pair{333, 251}, std::pair{37, 9}}) {
      const std::string path = dir / (std::to_string(width) + "_" + name);
      write(path, width, height);
      ExpectSameCandidate(path, true);
    }
}

// A JPEG written by libjpeg with the given colour space, chroma sampling and scan script.
struct TJpegKind {
  const char* name;
  J_COLOR_SPACE space;
  int h, v;  // sampling factors of the first component (the others 1 x 1)
  bool progressive;
  bool scansApart = false;  // sequential, a scan for each component
  bool flat = false;  // every sample 128 (else noise over a ramp)
  bool noise = false;  // every sample noise, kept at quality 95: data that do not compress
};

std::string JpegBytes(const TJpegKind& kind, int width, int height, size_t keepBytes = 0) {
  const int components = kind.space == JCS_GRAYSCALE ? 1 : kind.space == JCS_CMYK ? 4 : 3;
  jpeg_compress_struct c;
  jpeg_error_mgr errors;
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = components;
  c.in_color_space = kind.space == JCS_YCbCr ? JCS_RGB : kind.space;
  jpeg_set_defaults(&c);
  c.comp_info[0].h_samp_factor = kind.h;
  c.comp_info[0].v_samp_factor = kind.v;
  if (kind.noise) jpeg_set_quality(&c, 95, 1);
  if (kind.progressive) jpeg_simple_progression(&c);
  jpeg_scan_info scans[4];
  if (kind.scansApart) {
    for (int i = 0; i < components; ++i) scans[i] = {1, {i}, 0, 63, 0, 0};
    c.scan_info = scans;
    c.num_scans = components;
  }
  jpeg_start_compress(&c, 1);
  std::vector<uint8_t> row(size_t(width) * size_t(components));
  uint32_t state = uint32_t(width * 31 + height);
  if (kind.flat) std::fill(row.begin(), row.end(), 128);
  while (c.next_scanline < c.image_height) {
    for (size_t i = 0; i < row.size() && !kind.flat; ++i) {
      state = state * 1664525u + 1013904223u;
      row[i] = kind.noise ? uint8_t(state >> 24) : uint8_t((i * 5 + c.next_scanline * 3) + (state >> 28));
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  const std::string bytes(reinterpret_cast<const char*>(buffer), keepBytes ? std::min<size_t>(keepBytes, size) : size);
  std::free(buffer);
  return bytes;
}

void WriteJpeg(const std::string& path, const TJpegKind& kind, int width, int height, size_t keepBytes = 0) {
  std::ofstream(path, std::ios::binary) << JpegBytes(kind, width, height, keepBytes);
}

// Bytes of a memory stream.
std::string StreamBytes(TMemoryStream& stream) {
  return {static_cast<const char*>(stream.Memory()), size_t(stream.Size())};
}

// A JNG of noise in the format (grey or colour, with alpha or without), its alpha kept as a
// PNG image stream or, lossy, as a JPEG stream; its colour progressive when asked.
std::string NoiseJng(int width, int height, imaging::TDataFormat format, bool lossyAlpha, bool progressive) {
  imaging::TImageData image;
  EXPECT_TRUE(imaging::CreateImageData(width, height, format, image));
  uint32_t state = uint32_t(width * 13 + height);
  for (int64_t i = 0; i < image.Size; ++i) image.Bits[i] = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
  imaging::PushImagingOptions();
  imaging::SetImagingOption(imaging::JNGLossyAlphaOption, lossyAlpha);
  imaging::SetImagingOption(imaging::JNGProgressiveOption, progressive);
  TMemoryStream stream;
  EXPECT_TRUE(imaging::WriteImageStream("jng", stream, image));
  imaging::PopImagingOptions();
  imaging::ReleaseImageData(image);
  return StreamBytes(stream);
}

// PNG data in files of other extensions, animated PNG (a first frame that covers the canvas,
// a default image besides the animation, smaller frames at offsets copied or blended over a
// cleared canvas, a frame between the picked pixels), MNG (its first image; none at all) and
// JNG: every file sampled, and byte for byte the first image as the whole decode composes it.
TEST_F(SampledRender, NetworkGraphicsLayouts) {
  using TMake = std::function<std::string(int w, int h)>;
  std::vector<std::pair<std::string, TMake>> cases;
  const struct {
    int colorType, depth;
    bool interlaced, transparency;
  } kinds[] = {{6, 8, false, false}, {2, 16, true, true}, {3, 2, false, true},
               {0, 1, true, false},  {4, 8, false, false}, {2, 8, false, true}};
  using TFrames = std::vector<testing::TApngFrame>;
  const struct {
    const char* name;
    bool defaultImage;
    TFrames (*frames)(int w, int h);
  } animations[] = {
      {"cover", false, [](int w, int h) { return TFrames{{w, h, 0, 0, 0, 0}}; }},
      {"over", true, [](int w, int h) { return TFrames{{w / 2 + 1, h / 3 + 1, w / 5, h / 4, 0, 1}}; }},
      {"source", true, [](int w, int h) { return TFrames{{w - w / 3, h - 1, w / 3, 1, 0, 0}}; }},
      {"cleared", false, [](int w, int h) { return TFrames{{w, h, 0, 0, 1, 1}, {w / 2 + 1, h / 2 + 1, 3, 2, 0, 1}}; }},
      {"dot", true, [](int w, int h) { return TFrames{{1, 1, w - 2, h - 2, 0, 1}}; }},
  };
  for (const auto& k : kinds) {
    const std::string kind = std::to_string(k.colorType) + "_" + std::to_string(k.depth) + (k.interlaced ? "i" : "") +
                             (k.transparency ? "t" : "");
    const TMake png = [k](int w, int h) {
      return testing::PngFile(w, h, k.colorType, k.depth, k.interlaced, k.transparency, 3);
    };
    for (const char* ext : {".tga", ".bmp", ".tif"}) cases.push_back({"png" + kind + ext, png});
    for (const auto& a : animations)
      cases.push_back({"apng" + kind + a.name + ".tga", [k, a](int w, int h) {
                         return testing::ApngFile(w, h, k.colorType, k.depth, k.interlaced, k.transparency,
                                                  a.defaultImage, a.frames(w, h), 4);
                       }});
    cases.push_back({"mng" + kind + ".mng", [png](int w, int h) {
                       return testing::MngFile(w, h, {png(w, h), png(w / 2 + 1, h / 2 + 1)});
                     }});
  }
  cases.push_back({"blank.mng", [](int w, int h) { return testing::MngFile(w, h, {}); }});
  using F = imaging::TDataFormat;
  for (const auto& [format, lossy, progressive] :
       {std::tuple{F::R8G8B8, false, false}, std::tuple{F::Gray8, false, false}, std::tuple{F::A8R8G8B8, false, false},
        std::tuple{F::A8Gray8, false, false}, std::tuple{F::A8R8G8B8, true, false}, std::tuple{F::R8G8B8, false, true},
        std::tuple{F::A8Gray8, false, true}, std::tuple{F::A8R8G8B8, true, true}})
    cases.push_back({"jng" + std::to_string(int(format)) + (lossy ? "lossy" : "") + (progressive ? "p" : "") + ".jng",
                     [format, lossy, progressive](int w, int h) { return NoiseJng(w, h, format, lossy, progressive); }});
  for (const auto& [name, make] : cases)
    for (const auto& [width, height] : {std::pair{333, 251}, std::pair{37, 9}}) {
      const std::string path = dir / (std::to_string(width) + "_" + name);
      const std::string bytes = make(width, height);
      std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
      ExpectSameCandidate(path, true);
      EXPECT_TRUE(SearchCandidate(path, sampling)) << path;
    }
}

// A metafile of text, a bitmap, clipping, pens and a brush (solid, or hatched), declared at
// sizes far from the comparison size, thin and wide: searched as played at that size.
TEST_F(SampledRender, MetafilesPlayedAtTheCompareSize) {
  std::ifstream in(std::string(gui::testing::paths::SourceRoot) + "/platform/gui/tests/fuzz/seeds/shapes.emf",
                   std::ios::binary);
  const std::string shapes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(shapes.size(), 100u);
  const auto put32 = [](std::string& bytes, size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); };
  for (const bool hatched : {false, true})
    for (const auto& [width, height] : {std::pair{333, 251}, std::pair{1700, 1300}, std::pair{9000, 300},
                                        std::pair{300, 9000}, std::pair{1500001, 3}}) {
      std::string bytes = shapes;
      put32(bytes, 32, uint32_t(int64_t(width) * 2540 / 96));  // the frame, 0.01 mm
      put32(bytes, 36, uint32_t(int64_t(height) * 2540 / 96));
      if (hatched) {
        const size_t brush = bytes.find(std::string("\x27\0\0\0\x18\0\0\0", 8));
        ASSERT_NE(brush, std::string::npos);
        put32(bytes, brush + 12, 2);  // BS_HATCHED
        put32(bytes, brush + 20, 5);  // HS_DIAGCROSS
      }
      const std::string path = dir / ((hatched ? "hatched" : "solid") + std::to_string(width) + "x" +
                                      std::to_string(height) + ".emf");
      std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
      ExpectSameCandidate(path, false);
      EXPECT_TRUE(SearchCandidate(path, sampling)) << path;
    }
}

// Metafiles of 10000 x 10000 pixels whose records each fill the whole picture, searched in a
// child allowed a few CPU seconds: played at their own size, those 48 KB of records took half a
// minute; played at the comparison size each record costs that area, and the search ends with
// the records' grey.
TEST_F(SampledRender, MetafileRecordsCostTheComparedAreaOnly) {
  for (const char* name : {"frames.emf", "frames.wmf"}) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    testing::WriteFullFrameMetafile(path, 10000, 2000);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit cpu{5, 5};
      setrlimit(RLIMIT_CPU, &cpu);
      int code = 1;
      try {
        TCompareSampling own;
        TBitmap candidate;
        if (RenderFileForCompare(path, own, candidate)) {
          const TRows rows = RowsOf(candidate);
          code = std::all_of(rows.begin(), rows.end(), [](uint8_t b) { return b == 0x5A; }) ? 0 : 2;
        }
      } catch (...) {
        code = 3;
      }
      _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                : "exit code " + std::to_string(WEXITSTATUS(status)));
  }
}

// Pictures whose whole decode takes from 36 MB to 1.6 GB, searched: the search's resident
// memory grows by a small part of its budget, and the candidate is there. Raw formats are
// sparse files, of which only the picked rows are read; the others are generated streams.
TEST_F(SampledRender, LargePicturesSearchedWithinTheBudget) {
  constexpr int64_t kGrowth = int64_t(24) << 20;
  constexpr int kSide = 11585;  // 11585 x 11585 is within the cap of 2^27 pixels
  std::vector<std::pair<std::string, std::function<void(const std::string&)>>> cases;
  for (const char* ext : {"bmp", "tga", "dds", "ppm", "pam", "pfm", "psd"})
    cases.push_back({std::string("large.") + ext, [ext](const std::string& path) {
                       testing::WriteSparsePicture(path, ext, kSide, kSide);
                     }});
  const auto bytes = [](std::function<std::string()> make) {
    return [make](const std::string& path) {
      const std::string data = make();
      std::ofstream(path, std::ios::binary).write(data.data(), std::streamsize(data.size()));
    };
  };
  // A frame of a megapixel on a screen of 11000 x 11000 (composed whole: 484 MB); pictures of
  // 9 megapixels (36 MB whole) decoded through rows that the search must not keep.
  cases.push_back({"screen.gif", bytes([] { return testing::GifFile(11000, 11000, 7, 9, 1000, 1000, true, false, 1); })});
  cases.push_back({"interlaced.png", bytes([] { return testing::PngFile(3000, 3000, 6, 8, true, false, 1, true); })});
  cases.push_back({"strips.tif", [](const std::string& path) {
                     testing::WriteTiff(path, 3500, 3500, 1, 0, COMPRESSION_ADOBE_DEFLATE, 1, true);
                   }});
  // PNG data under other extensions, whose whole decode takes 134 MB: as an image of its own,
  // and as the default image of an animation of 300 frames, the first of them blended over
  // the canvas at an offset; an MNG of three such images; 27 MB of image data, read as they
  // inflate. A metafile of 16,000 x 8,000 pixels (384 MB drawn whole).
  const auto grey = [](int w, int h) { return testing::PngFile(w, h, 0, 1, false, false, 1, true); };
  for (const char* ext : {"tga", "bmp", "tif"})
    cases.push_back({std::string("png.") + ext, bytes([grey] { return grey(kSide, kSide); })});
  cases.push_back({"noise.tga", bytes([] { return testing::PngFile(5200, 5200, 0, 8, false, false, 2); })});
  cases.push_back({"animated.tga", bytes([] {
                     std::vector<testing::TApngFrame> frames;
                     for (int i = 0; i < 300; ++i) frames.push_back({100 + i, 50, 7 * i, 3 * i, 0, uint8_t(i == 0)});
                     return testing::ApngFile(kSide, kSide, 0, 1, false, false, true, frames, 1, true);
                   })});
  cases.push_back({"frames.mng", bytes([grey] {
                     return testing::MngFile(kSide, kSide, {grey(kSide, kSide), grey(kSide, kSide), grey(kSide, kSide)});
                   })});
  cases.push_back({"large.emf", [](const std::string& path) { testing::WriteMetafile(path, 90, 16000, 8000); }});
  // A JNG of one colour (its JPEG stream 384 MB decoded whole) with a 1-bit PNG alpha channel.
  cases.push_back({"large.jng", bytes([grey] {
                     return testing::JngFile(kSide, kSide, false, JpegBytes({"f", JCS_YCbCr, 2, 2, false, false, true}, kSide, kSide),
                                             grey(kSide, kSide));
                   })});
  for (const auto& [name, write] : cases) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    write(path);
    const int64_t before = testing::ResetPeakResident();
    TBitmap candidate;
    EXPECT_TRUE(RenderFileForCompare(path, sampling, candidate));
    EXPECT_LT(testing::PeakResidentBytes() - before, kGrowth);
    fs::remove(path);
  }
}

// JPEG 2000 files converted only at the picked pixels: grey, alpha, 12 to 24 bits, signed,
// components subsampled 2 x 2, 4:2:0 YCbCr, tiles (and files refused for their tiles).
TEST_F(SampledRender, Jpeg2000Fixtures) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(gui::testing::paths::Jp2Fixtures)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".jp2" && ext != ".j2k") continue;
    ExpectSameCandidate(entry.path().string(), false);
    ++files;
  }
  EXPECT_GT(files, 15);
}

// JPEG 2000 pictures whose whole decode takes more than a sampled load lets the library hold
// are decoded in parts (bands of rows, or tile after tile): the candidate is that of the whole
// decode, whatever the tiles, subsampling and origin.
// Each layout is a case of its own: such a picture takes long to write and decode, and the
// cases spread over the program's shards.
class SampledJpeg2000InParts : public SampledRender, public ::testing::WithParamInterface<testing::TJp2Layout> {};

constexpr testing::TJp2Layout kOneLossyTile = {2100, 1400, 3, 0, 1, 0, false, 1, 0, 4};

TEST_P(SampledJpeg2000InParts, CandidateOfTheWholeDecode) {
  const testing::TJp2Layout& l = GetParam();
  // More than the library may hold of the picture at once.
  EXPECT_GT(int64_t(l.width) * l.height * l.components * 4, imaging::MaxJpeg2000AreaBytes);
  const std::string path = dir / ("bands" + std::to_string(l.width) + "x" + std::to_string(l.components) + ".jp2");
  testing::WriteJp2(path, l);
  ExpectSameCandidate(path, true);
}

INSTANTIATE_TEST_SUITE_P(Jpeg2000DecodedInParts, SampledJpeg2000InParts,
                         ::testing::Values(kOneLossyTile,                                    // one tile, lossy
                                           testing::TJp2Layout{2100, 1100, 4, 256, 1, 0, true, 3, 0, 4},  // tiles cut at the edges, alpha
                                           testing::TJp2Layout{2101, 1401, 3, 512, 2, 5, false, 1, 0, 4},  // subsampled, off the grid's origin
                                           testing::TJp2Layout{3000, 2900, 1, 0, 1, 7, true, 2, 0, 4}));  // grey

// Cut in its last bands: both roads refuse it.
TEST_F(SampledRender, Jpeg2000DecodedInPartsCutInItsLastBands) {
  const std::string path = dir / "cut.jp2";
  testing::WriteJp2(path, kOneLossyTile);
  fs::resize_file(path, fs::file_size(path) * 3 / 4);
  ExpectSameCandidate(path, false);
}

// The tile-parts of the JP2 file's code stream, each from its start-of-tile marker: before
// them its main header, after them its end.
struct TTileParts {
  std::string Head, Tail;
  std::vector<std::string> Parts;
};

TTileParts TilePartsOf(const std::string& file) {
  TTileParts split;
  size_t at = file.find(std::string("\xFF\x90\x00\x0A", 4));
  split.Head = file.substr(0, at);
  while (at + 12 <= file.size() && file.compare(at, 2, "\xFF\x90") == 0) {
    uint32_t length = 0;
    for (size_t i = 6; i < 10; ++i) length = length << 8 | uint8_t(file[at + i]);
    split.Parts.push_back(file.substr(at, length));
    at += length;
  }
  split.Tail = file.substr(std::min(at, file.size()));
  return split;
}

std::string Joined(const TTileParts& split) {
  std::string file = split.Head;
  for (const std::string& part : split.Parts) file += part;
  return file + split.Tail;
}

// Pictures in tiles are decoded tile after tile, each tile once, when each fits what the
// library may hold: their candidates are those of the whole decode, with edge tiles smaller
// than the grid's, the picture and the tile grid off the origin, subsampled components and
// from one to six resolutions. So are those of tiles too large for that, which go in bands,
// and of a JP2 header that moves colour channels, whose move the library applies to the whole
// decode. Files whose tiles come in another order than their numbers are read alike; damaged
// ones (cut, or claiming tile-parts they lack) are refused or give the whole decode's pixels.
// Each layout a case of its own, as writing and decoding such a picture takes long.
class SampledJpeg2000Tiles : public SampledRender, public ::testing::WithParamInterface<testing::TJp2Layout> {};

TEST_P(SampledJpeg2000Tiles, CandidateOfTheWholeDecode) {
  const testing::TJp2Layout& l = GetParam();
  EXPECT_GT(int64_t(l.width) * l.height * l.components * 4, imaging::MaxJpeg2000AreaBytes);
  const std::string path = dir / ("tiles" + std::to_string(l.tile) + ".jp2");
  testing::WriteJp2(path, l);
  ExpectSameCandidate(path, true);
}

INSTANTIATE_TEST_SUITE_P(
    Jpeg2000DecodedTileAfterTile, SampledJpeg2000Tiles,
    ::testing::Values(
        testing::TJp2Layout{2052, 1440, 3, 1024, 1, 0, true, 3, 0, 6},     // the last tile column 4 wide, row 416 high
        testing::TJp2Layout{1700, 1300, 4, 512, 1, 300, false, 1, 100, 3},  // alpha, lossy, tile grid at 100, picture at 300
        testing::TJp2Layout{2001, 1501, 3, 700, 2, 5, true, 2, 0, 5},       // every component 2 x 2
        testing::TJp2Layout{4000, 2200, 1, 300, 1, 150, true, 1, 100, 1},   // grey, one resolution
        testing::TJp2Layout{2100, 1400, 3, 1200, 1, 0, true, 5, 0, 4}));   // tiles too large to decode whole

TEST_F(SampledRender, Jpeg2000TilePartsInAnyOrderOrDamaged) {
  const std::string path = dir / "tiles256.jp2";
  testing::WriteJp2(path, {2100, 1100, 4, 256, 1, 0, true, 3, 0, 4});
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const TTileParts split = TilePartsOf(file);
  ASSERT_EQ(split.Parts.size(), 45u);
  ASSERT_EQ(Joined(split), file);
  // Red and blue trade places.
  std::string swapped = file;
  const size_t definitions = swapped.find("cdef") + 4;
  ASSERT_EQ(swapped.substr(definitions, 2 + 4 * 6),
            std::string("\0\x04\0\0\0\0\0\x01\0\x01\0\0\0\x02\0\x02\0\0\0\x03\0\x03\0\x01\0\0", 26));
  swapped[definitions + 7] = 3;
  swapped[definitions + 19] = 1;
  TTileParts reversed = split, lying = split, missing = split;
  std::reverse(reversed.Parts.begin(), reversed.Parts.end());
  missing.Parts.erase(missing.Parts.begin() + 5);
  for (std::string& part : lying.Parts) part[11] = 2;  // of two tile-parts each
  // Tiles in tile-parts of a resolution each; the last of tile 0 named as a part of tile 1,
  // or of a tile the grid does not have.
  const std::string byResolution = dir / "resolutions.jp2";
  testing::WriteJp2(byResolution, {2100, 1100, 4, 256, 1, 0, true, 3, 0, 4, true});
  std::ifstream resolutions(byResolution, std::ios::binary);
  const TTileParts parts =
      TilePartsOf(std::string((std::istreambuf_iterator<char>(resolutions)), std::istreambuf_iterator<char>()));
  ASSERT_EQ(parts.Parts.size(), 45u * 4);
  TTileParts wrongTile = parts, pastGrid = parts;
  wrongTile.Parts[3][5] = 1;
  pastGrid.Parts[3][5] = 45;
  // A tile-part after the last tile's; the code stream box 1,000 bytes short of the stream;
  // the end marker cut; one tile of more samples than an area holds, its three highest
  // resolutions without packets (the library decodes some areas of it otherwise than the
  // whole, and refuses others), and such a tile among others (which, decoded apart, the library
  // lays out otherwise than among them).
  TTileParts stray = split;
  stray.Parts.push_back(split.Parts.back());
  std::string shortBox = file;
  const size_t box = shortBox.find("jp2c") - 4;
  uint32_t boxLength = 0;
  for (size_t i = 0; i < 4; ++i) boxLength = boxLength << 8 | uint8_t(shortBox[box + i]);
  for (size_t i = 0; i < 4; ++i) shortBox[box + i] = char((boxLength - 1000) >> (24 - 8 * i));
  const struct {
    const char* name;
    std::string bytes;
    bool refused;  // by the whole decode (and so by the search)
  } variants[] = {{"swapped", swapped, false},
                  {"reversed", Joined(reversed), false},
                  {"lying", Joined(lying), false},
                  {"missing", Joined(missing), false},
                  {"cut", file.substr(0, file.size() * 3 / 4), true},
                  {"resolutions", Joined(parts), false},
                  {"wrongtile", Joined(wrongTile), true},
                  {"pastgrid", Joined(pastGrid), true},
                  {"stray", Joined(stray), false},
                  {"shortbox", shortBox, false},
                  {"noend", file.substr(0, file.size() - 2), true},
                  {"nopackets", CompressedJ2k(dir, "noise.ppm", NoisePnm(2100, 1400, 3), "-POC T1=0,0,1,3,3,CPRL"), false},
                  {"nopacketstile",
                   CompressedJ2k(dir, "noise.ppm", NoisePnm(1200, 800, 3), "-t 512,512 -POC T2=0,0,1,3,3,CPRL"), false}};
  for (const auto& v : variants) {
    const std::string variant = dir / (std::string(v.name) + ".jp2");
    std::ofstream(variant, std::ios::binary) << v.bytes;
    ExpectSameCandidate(variant, false);
    EXPECT_EQ(WholeCandidate(variant).has_value(), !v.refused) << v.name;
  }
}

// The search's candidate of the file: the reason it was refused, or empty when it was made.
std::string SearchedOrRefused(const std::string& path, TCompareSampling& sampling) {
  try {
    TBitmap candidate;
    EXPECT_TRUE(RenderFileForCompare(path, sampling, candidate));
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// A JPEG of more scans than the limit is refused with that cause on each of the search's JPEG
// roads, the platform's decoder (.jpg), the imaging library's (the stream inside a JNG) and
// libtiff's (the strip of a TIFF); one at the limit is searched.
TEST_F(SampledRender, JpegScansPastTheLimitAreRefused) {
  constexpr int kSide = 64;
  const std::string past = "JPEG has more than " + std::to_string(gui::jpeg::MostScans) + " scans";
  for (const int scans : {gui::jpeg::MostScans, 20 * gui::jpeg::MostScans}) {
    const std::vector<uint8_t> bytes = gui::testing::JpegOfScans(scans, kSide);
    const std::string jpeg(bytes.begin(), bytes.end());
    const std::pair<const char*, std::string> files[] = {{"scans.jpg", jpeg},
                                                         {"scans.jng", testing::JngFile(kSide, kSide, true, jpeg)},
                                                         {"scans.tif", imaging::testing::TiffOfJpeg(kSide, bytes, false)}};
    for (const auto& [name, data] : files) {
      SCOPED_TRACE(std::to_string(scans) + " scans, " + name);
      const std::string path = dir / name;
      std::ofstream(path, std::ios::binary).write(data.data(), std::streamsize(data.size()));
      const std::string message = SearchedOrRefused(path, sampling);
      if (scans == gui::jpeg::MostScans) EXPECT_EQ(message, "");
      else EXPECT_NE(message.find(past), std::string::npos) << message;
    }
  }
}

// A legal picture searched within the budget: a tile so wide that the library's rows of code
// blocks alone pass what a sampled load lets it hold, which takes what that tile needs.
TEST_F(SampledRender, LargeJpeg2000WithinTheBudget) {
  const std::string path = dir / "large.jp2";
  testing::WriteJp2(path, {27000, 320, 1, 0, 1, 0, true, 1, 0, 4});
  SCOPED_TRACE(fs::file_size(path));
  const int64_t before = testing::ResetPeakResident();
  EXPECT_EQ(SearchedOrRefused(path, sampling), "");
  if (testing::kBandsResidentMeasured) {
    EXPECT_LT(testing::PeakResidentBytes() - before, int64_t(64) << 20);
  }
}

// Legal photographs of 24 megapixels searched within the budget and the file's data: lossy in
// one tile, the layout most encoders write, and in 5,922 tiles of 64, more tiles than the
// library's coding parameters for each (some 12 KB a tile) leave room for.
// Each layout a case of its own, as writing such a photograph takes long.
class Jpeg2000Photograph : public SampledRender, public ::testing::WithParamInterface<testing::TJp2Layout> {};

TEST_P(Jpeg2000Photograph, SearchedWithinTheBudget) {
  const testing::TJp2Layout& l = GetParam();
  const std::string path = dir / "photo.jp2";
  testing::WriteJp2(path, l);
  malloc_trim(0);
  const int64_t before = testing::ResetPeakResident();
  EXPECT_EQ(SearchedOrRefused(path, sampling), "");
  if (testing::kBandsResidentMeasured) {
    EXPECT_LT(testing::PeakResidentBytes() - before, (int64_t(64) << 20) + int64_t(fs::file_size(path)));
  }
}

INSTANTIATE_TEST_SUITE_P(Jpeg2000PhotographsWithinTheBudget, Jpeg2000Photograph,
                         ::testing::Values(testing::TJp2Layout{6000, 4000, 3, 0, 1, 0, false, 1, 0, 6},
                                           testing::TJp2Layout{6000, 4000, 3, 64, 1, 0, false, 1, 0, 6}));

// Legal pictures in tiles searched tile after tile within the budget: 16,000 x 8,000, whose
// whole decode takes 1.5 GB, and a photograph of noise. Each is measured with what earlier
// work left in the heap given back to the system, so that reusing it hides nothing.
// Each picture a case of its own, as writing one takes long.
struct TLargeTiledJp2 {
  testing::TJp2Layout layout;
  int64_t growth;  // of the resident memory, at most
};

void PrintTo(const TLargeTiledJp2& c, std::ostream* os) { testing::PrintTo(c.layout, os); }

class LargeTiledJpeg2000 : public SampledRender, public ::testing::WithParamInterface<TLargeTiledJp2> {};

TEST_P(LargeTiledJpeg2000, SearchedWithinTheBudget) {
  const TLargeTiledJp2& c = GetParam();
  const std::string path = dir / "large.jp2";
  testing::WriteJp2(path, c.layout);
  SCOPED_TRACE(fs::file_size(path));
  malloc_trim(0);
  const int64_t before = testing::ResetPeakResident();
  EXPECT_EQ(SearchedOrRefused(path, sampling), "");
  if (testing::kBandsResidentMeasured) {
    EXPECT_LT(testing::PeakResidentBytes() - before, c.growth);
  }
}

INSTANTIATE_TEST_SUITE_P(
    LargeTiledJpeg2000WithinTheBudget, LargeTiledJpeg2000,
    ::testing::Values(TLargeTiledJp2{{16000, 8000, 3, 1024, 1, 0, true, 128, 0, 4}, int64_t(48) << 20},
                      // 5 megapixels of noise in tiles of 1024, six resolutions: 16 MB of data.
                      TLargeTiledJp2{{2600, 2000, 3, 1024, 1, 0, true, 1, 0, 6}, int64_t(64) << 20}));

// Valid layouts that only the whole decode drew are searched as it draws them: a palette JP2
// whose samples pass what the library may hold at once (it applies the palette on the first
// area a decompressor decodes), and 4:2:0 in tiles whose last column, one pixel wide, holds
// none of the subsampled components' samples.
TEST_F(SampledRender, Jpeg2000PaletteAndEmptyComponentTilesAreSearched) {
  const std::string stream = CompressedJ2k(dir, "noise.pgm", NoisePnm(3000, 3000, 1), "-r 20");
  ASSERT_FALSE(stream.empty());
  EXPECT_GT(int64_t(3000) * 3000 * 4, imaging::MaxJpeg2000AreaBytes);
  const std::string palette = dir / "palette.jp2";
  std::ofstream(palette, std::ios::binary) << testing::PaletteJp2(stream, 3000, 3000);
  ExpectSameCandidate(palette, true);
  EXPECT_EQ(SearchedOrRefused(palette, sampling), "");
  // Luma of 2401 x 1603 and two chroma planes of half its columns and rows, the picture one
  // column off the grid's origin, and tiles of 2400 x 1602 from that column.
  std::string planes;
  for (const auto& [width, height] : {std::pair{2401, 1603}, {1201, 802}, {1201, 802}})
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) planes += char(x * 7 + y * 3 + width);
  const std::string yuv =
      CompressedJ2k(dir, "yuv.raw", planes, "-F 2401,1603,3,8,u@1x1:2x2:2x2 -d 1,0 -T 1,0 -t 2400,1602");
  ASSERT_FALSE(yuv.empty());
  const std::string empty = dir / "empty.j2k";
  std::ofstream(empty, std::ios::binary) << yuv;
  ExpectSameCandidate(empty, true);
  EXPECT_EQ(SearchedOrRefused(empty, sampling), "");
}

// Code blocks of 4 x 4 make the library keep some 26 bytes a sample of records for a tile,
// whatever area of it is decoded: the search holds them and, beside them, no more than for
// other layouts; whole and tile after tile (pictures of a quarter of the size of those the
// README gives figures for, which the encoder takes long to make; the benchmark's file takes
// the strips of columns).
TEST_F(SampledRender, Jpeg2000SmallCodeBlocksWithinTheirRecords) {
  if (!testing::kBandsResidentMeasured) GTEST_SKIP() << "the resident memory is measured in the plain build";
  const struct {
    int width, height;
    const char* options;
    int64_t records;  // the library's, at most
  } cases[] = {
      {800, 800, "-b 4,4 -n 3", int64_t(50) << 20},
      {1200, 800, "-t 512,512 -b 4,4 -n 3", int64_t(21) << 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string stream = CompressedJ2k(dir, "noise.ppm", NoisePnm(c.width, c.height, 3), c.options);
    ASSERT_FALSE(stream.empty());
    const std::string path = dir / "blocks.j2k";
    std::ofstream(path, std::ios::binary) << stream;
    ExpectSameCandidate(path, false);
    malloc_trim(0);
    const int64_t before = testing::ResetPeakResident();
    EXPECT_EQ(SearchedOrRefused(path, sampling), "");
    EXPECT_LT(testing::PeakResidentBytes() - before, c.records + (int64_t(64) << 20));
  }
}

// Appends `bytes` little-endian bytes of each value.
void Put(std::string& b, std::initializer_list<int64_t> values, int bytes = 4) {
  for (const int64_t v : values)
    for (int shift = 0; shift < 8 * bytes; shift += 8) b += char(uint64_t(v) >> shift);
}

// The header of a 24-bit DIB of width x height, bottom-up, whose rows take `bits` bytes.
void PutDibHeader(std::string& b, int32_t width, int32_t height, int64_t bits) {
  Put(b, {40, width, height, 1 | 24 << 16, 0, bits, 0, 0, 0, 0});
}

// Writes `head`, then `rows` rows of `stride` bytes of noise, then `tail`.
void WriteNoiseRows(const std::string& path, const std::string& head, int64_t stride, int32_t rows,
                    const std::string& tail) {
  std::ofstream out(path, std::ios::binary);
  out.write(head.data(), std::streamsize(head.size()));
  std::vector<char> row(static_cast<size_t>(stride));
  uint32_t state = 7;
  for (int32_t y = 0; y < rows; ++y) {
    for (char& c : row) c = char((state = state * 1664525u + 1013904223u) >> 24);
    out.write(row.data(), std::streamsize(row.size()));
  }
  out.write(tail.data(), std::streamsize(tail.size()));
}

// An enhanced metafile whose one record draws a bitmap of width x height, 24 bits of noise
// in every pixel.
void WriteBitmapMetafile(const std::string& path, int32_t width, int32_t height) {
  const int64_t stride = (int64_t(width) * 3 + 3) / 4 * 4, bits = stride * height;
  const int64_t record = 80 + 40 + bits, bytes = 88 + record + 20;
  std::string b;
  Put(b, {1, 88, 0, 0, width - 1, height - 1});                                       // header, bounds
  Put(b, {0, 0, int64_t(width) * 2540 / 96, int64_t(height) * 2540 / 96});            // frame
  Put(b, {0x464D4520, 0x10000, bytes, 3, 1, 0, 0, 0});                                // sizes, handles
  Put(b, {0, 0, 0, 0});                                                               // no reference device
  Put(b, {81, record, 0, 0, width - 1, height - 1});                                  // bitmap transfer
  Put(b, {0, 0, 0, 0, width, height});                                                // to (0, 0) from all of it
  Put(b, {80, 40, 120, bits, 0, 0x00CC0020, width, height});
  PutDibHeader(b, width, height, bits);
  std::string end;
  Put(end, {14, 20, 0, 16, 20});
  WriteNoiseRows(path, b, stride, height, end);
}

// The same in a placeable Windows metafile of 96 units an inch (sides below 32768).
void WriteBitmapWindowsMetafile(const std::string& path, int16_t width, int16_t height) {
  const int64_t stride = (int64_t(width) * 3 + 3) / 4 * 4, bits = stride * height;
  const int64_t record = 6 + 22 + 40 + bits;  // bytes
  std::string b;
  Put(b, {int64_t(0x9AC6CDD7)});
  Put(b, {0, 0, 0, width, height, 96}, 2);  // handle, bounding box, units an inch
  Put(b, {0});
  Put(b, {0, 1, 9, 0x300}, 2);              // checksum, type, header words, version
  Put(b, {(18 + record + 6) / 2});
  Put(b, {0}, 2);                            // objects
  Put(b, {record / 2});
  Put(b, {0}, 2);
  Put(b, {record / 2});                                                                     // the DIB transfer
  Put(b, {0x0F43, 0x0020, 0x00CC, 0, height, width, 0, 0, height, width, 0, 0}, 2);         // to (0, 0) from all of it
  PutDibHeader(b, width, height, bits);
  std::string end;
  Put(end, {3});
  Put(end, {0}, 2);
  WriteNoiseRows(path, b, stride, height, end);
}

// A metafile holding a 48 MB bitmap is searched holding its bytes once at the most; 700 MB of
// zeros named as an icon or a metafile are refused from their first bytes, the rest never read.
TEST_F(SampledRender, IconsAndMetafilesHeldOnceAndJudgedFirst) {
  const std::string photo = dir / "photo.emf";
  WriteBitmapMetafile(photo, 4000, 4000);
  int64_t before = testing::ResetPeakResident();
  EXPECT_EQ(SearchedOrRefused(photo, sampling), "");
  EXPECT_LT(testing::PeakResidentBytes() - before, int64_t(fs::file_size(photo)) + (int64_t(16) << 20));
  fs::remove(photo);
  for (const char* name : {"zeros.ico", "zeros.emf", "zeros.wmf"}) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, uintmax_t(700) << 20);  // sparse: nothing written
    before = testing::ResetPeakResident();
    EXPECT_FALSE(SearchCandidate(path, sampling).has_value());
    EXPECT_LT(testing::PeakResidentBytes() - before, int64_t(8) << 20);
    fs::remove(path);
  }
}

// Metafiles whose bitmap of noise takes 137 MB (8000 x 6000 at 24 bits) are searched from
// their file, a band of rows at a time: each found as a copy of itself at the strictest level,
// within the search's budget, its candidate that of the same bytes played from memory.
TEST_F(SampledRender, LargeMetafilesPlayedFromTheirFile) {
  constexpr int64_t kBudget = int64_t(64) << 20;
  for (const bool enhanced : {true, false}) {
    const std::string path = dir / (enhanced ? "noise.emf" : "noise.wmf");
    SCOPED_TRACE(path);
    if (enhanced) WriteBitmapMetafile(path, 8000, 6000);
    else WriteBitmapWindowsMetafile(path, 8000, 6000);
    const int64_t before = testing::ResetPeakResident();
    TBitmap reference, candidate;
    bool rendered = false;
    ASSERT_NO_THROW(rendered = RenderFileForCompare(path, sampling, reference));
    ASSERT_TRUE(rendered);
    if (testing::kBandsResidentMeasured) {
      EXPECT_LT(testing::PeakResidentBytes() - before, kBudget);
    }
    ASSERT_TRUE(RenderFileForCompare(path, sampling, candidate));
    const std::optional<int64_t> count = CountDifferentBytes(reference, candidate);
    ASSERT_TRUE(count.has_value());
    EXPECT_TRUE(WithinLevel(*count, 0));
    TMetafile held;
    {
      TMemoryStream bytes;
      bytes.LoadFromFile(path);
      held.LoadFromStream(bytes);
    }
    fs::remove(path);
    TBitmap played;
    RenderForCompare(held, played);
    EXPECT_TRUE(RowsOf(played) == RowsOf(reference));
  }
}

// Chroma sampled every way libjpeg's upsampling treats differently, grey, CMYK (Adobe's
// inverted form), progressive; at sizes whose rows end inside an iMCU row; and truncated.
TEST_F(SampledRender, JpegKindsAndDamage) {
  const TJpegKind kinds[] = {
      {"420", JCS_YCbCr, 2, 2, false}, {"422", JCS_YCbCr, 2, 1, false}, {"440", JCS_YCbCr, 1, 2, false},
      {"444", JCS_YCbCr, 1, 1, false}, {"411", JCS_YCbCr, 4, 1, false}, {"420p", JCS_YCbCr, 2, 2, true},
      {"grey", JCS_GRAYSCALE, 1, 1, false}, {"greyp", JCS_GRAYSCALE, 1, 1, true}, {"cmyk", JCS_CMYK, 1, 1, false},
  };
  for (const TJpegKind& kind : kinds)
    for (const auto& [width, height] : {std::pair{333, 251}, std::pair{1, 150}, std::pair{150, 1}, std::pair{257, 1031},
                                        std::pair{3001, 17}, std::pair{200, 200}}) {
      const std::string name = std::string(kind.name) + "_" + std::to_string(width) + "x" + std::to_string(height);
      WriteJpeg(dir / (name + ".jpg"), kind, width, height);
      ExpectSameCandidate(dir / (name + ".jpg"), true);
    }
  for (const size_t keep : {size_t(300), size_t(2000), size_t(9000)})
    for (const TJpegKind& kind : {kinds[0], kinds[5], kinds[8]}) {
      const std::string path = dir / (std::string(kind.name) + "_cut" + std::to_string(keep) + ".jpg");
      WriteJpeg(path, kind, 333, 251, keep);
      ExpectSameCandidate(path, false);
    }
}

void WriteBytes(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary).write(data.data(), std::streamsize(data.size()));
}

// The codecs that build rows of their own (PCX lines, raw or in runs that cross line ends;
// XPM text rows after every kind of line end; rows of DDS blocks; a JPEG scanned a component
// at a time; the TIFF layouts libtiff's RGBA reader converts, in strips and tiles, planar, in
// every orientation), at a size the stretch thins unevenly and one it widens: every file
// loads, is sampled, and gives byte for byte the candidate of the whole decode.
TEST_F(SampledRender, CodecRowLayouts) {
  using TWrite = std::function<void(const std::string& path, int width, int height)>;
  std::vector<std::pair<std::string, TWrite>> cases;
  for (const auto& [bits, planes] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{4, 1}, std::pair{1, 4},
                                     std::pair{8, 1}, std::pair{8, 3}, std::pair{8, 4}})
    for (const bool rle : {false, true})
      cases.push_back({"pcx" + std::to_string(bits) + "x" + std::to_string(planes) + (rle ? "rle" : "") + ".pcx",
                       [=](const std::string& path, int w, int h) {
                         WriteBytes(path, testing::PcxFile(w, h, bits, planes, rle, uint32_t(bits * planes)));
                       }});
  for (const auto& [cpp, colors, end] : {std::tuple{1, 7, "\n"}, std::tuple{2, 300, "\r\n"}, std::tuple{9, 40, "\r"}})
    cases.push_back({"xpm" + std::to_string(cpp) + "_" + std::to_string(colors) + ".xpm",
                     [=](const std::string& path, int w, int h) {
                       WriteBytes(path, testing::XpmFile(w, h, cpp, colors, end, uint32_t(colors)));
                     }});
  for (const char* code : {"DXT1", "DXT3", "DXT5", "ATI1", "ATI2"})
    cases.push_back({std::string(code) + ".dds", [=](const std::string& path, int w, int h) {
                       WriteBytes(path, testing::DdsBlockFile(w, h, code, 11));
                     }});
  cases.push_back({"scans.jpg", [](const std::string& path, int w, int h) {
                     WriteJpeg(path, {"s", JCS_YCbCr, 2, 1, false, true}, w, h);
                   }});
  const testing::TTiffLayout tiffs[] = {
      {PHOTOMETRIC_MINISWHITE, 1, 1, PLANARCONFIG_CONTIG, COMPRESSION_LZW, 7, 0, ORIENTATION_TOPLEFT},
      {PHOTOMETRIC_MINISBLACK, 4, 1, PLANARCONFIG_CONTIG, COMPRESSION_ADOBE_DEFLATE, 5, 0, ORIENTATION_BOTLEFT},
      {PHOTOMETRIC_PALETTE, 4, 1, PLANARCONFIG_CONTIG, COMPRESSION_NONE, 3, 0, ORIENTATION_TOPRIGHT},
      {PHOTOMETRIC_PALETTE, 2, 1, PLANARCONFIG_CONTIG, COMPRESSION_PACKBITS, 0, 16, ORIENTATION_BOTRIGHT},
      {PHOTOMETRIC_RGB, 8, 3, PLANARCONFIG_SEPARATE, COMPRESSION_LZW, 4, 0, ORIENTATION_TOPLEFT},
      {PHOTOMETRIC_RGB, 8, 3, PLANARCONFIG_SEPARATE, COMPRESSION_NONE, 0, 32, ORIENTATION_LEFTBOT},
      {PHOTOMETRIC_SEPARATED, 8, 4, PLANARCONFIG_CONTIG, COMPRESSION_ADOBE_DEFLATE, 9, 0, ORIENTATION_TOPLEFT},
      {PHOTOMETRIC_YCBCR, 8, 3, PLANARCONFIG_CONTIG, COMPRESSION_JPEG, 16, 0, ORIENTATION_TOPLEFT},
      {PHOTOMETRIC_YCBCR, 8, 3, PLANARCONFIG_CONTIG, COMPRESSION_JPEG, 0, 16, ORIENTATION_BOTLEFT},
  };
  for (const testing::TTiffLayout& t : tiffs)
    cases.push_back({"tif" + std::to_string(t.Photometric) + "_" + std::to_string(t.Bits) + "_" +
                         std::to_string(t.Planar) + "_" + std::to_string(t.TileSide) + ".tif",
                     [=](const std::string& path, int w, int h) { testing::WriteTiffLayout(path, w, h, t, 3); }});
  for (const auto& [name, write] : cases)
    for (const auto& [width, height] : {std::pair{333, 251}, std::pair{37, 9}}) {
      const std::string path = dir / (std::to_string(width) + "_" + name);
      write(path, width, height);
      EXPECT_TRUE(WholeCandidate(path)) << path;
      ExpectSameCandidate(path, true);
    }
}

// Sets the value of the first entry of a little-endian TIFF's first directory that holds `tag`.
void SetTiffField(std::string& file, uint16_t tag, uint32_t value) {
  const auto get = [&](size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(file[at + size_t(i)]);
    return v;
  };
  ASSERT_EQ(file.substr(0, 2), "II");
  const size_t directory = get(4, 4);
  for (size_t entry = directory + 2; entry < directory + 2 + 12 * get(directory, 2); entry += 12) {
    if (get(entry, 2) != tag) continue;
    const int bytes = get(entry + 2, 2) == 3 ? 2 : 4;  // SHORT or LONG
    for (int i = 0; i < bytes; ++i) file[entry + 8 + size_t(i)] = char(value >> (8 * i));
    return;
  }
  FAIL() << "no tag " << tag;
}

// A bilevel page of one fax strip whose RGBA rows pass what a band may hold, with its width
// damaged (its data coded for another width): the search gives the whole decode's candidate,
// or refuses it as the whole decode does.
TEST_F(SampledRender, DamagedFaxStripsDrawnAsTheWholeDecodeDraws) {
  constexpr int kWidth = 2400, kHeight = 2000;
  const std::string path = dir / "fax.tif";
  testing::WriteTiffLayout(path, kWidth, kHeight,
                           {PHOTOMETRIC_MINISWHITE, 1, 1, PLANARCONFIG_CONTIG, COMPRESSION_CCITTFAX4, kHeight, 0,
                            ORIENTATION_TOPLEFT},
                           5);
  ExpectSameCandidate(path, true);
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const uint32_t width : {kWidth - 1, kWidth - 8, kWidth + 3, kWidth * 2, kWidth / 3}) {
    std::string damaged = file;
    SetTiffField(damaged, TIFFTAG_IMAGEWIDTH, width);
    const std::string variant = dir / ("fax" + std::to_string(width) + ".tif");
    WriteBytes(variant, damaged);
    ExpectSameCandidate(variant, false);
  }
}

// A bilevel page of shapes, Height rows of 2400 pixels, in CCITT codes: one compression (with
// its T4 options), bit order and photometric, in strips of RowsPerStrip rows or, where
// TileSide is not 0, in tiles.
struct TFaxLayout {
  int Compression, T4Options, FillOrder, Photometric, RowsPerStrip, Height;
  int TileSide = 0;
};

void PrintTo(const TFaxLayout& l, std::ostream* out) {
  *out << "compression " << l.Compression << " t4 " << l.T4Options << " fill " << l.FillOrder << " photometric "
       << l.Photometric << " strips of " << l.RowsPerStrip << " tiles of " << l.TileSide << " height " << l.Height;
}

void WriteFaxPage(const std::string& path, int width, const TFaxLayout& layout) {
  const int height = layout.Height;
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, layout.Photometric);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, layout.Compression);
  TIFFSetField(tif, TIFFTAG_FILLORDER, layout.FillOrder);
  if (layout.Compression == COMPRESSION_CCITTFAX3) TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, layout.T4Options);
  // Letters of a few pixels a stroke, in lines, with a stray dot now and then.
  const auto ink = [](int x, int y) {
    return (y / 23) % 2 == 0 && ((x / 5 + y / 3) % 7 < 2 || (x * 31 + y * 17) % 97 == 0);
  };
  const auto fill = [&](std::vector<uint8_t>& bytes, int left, int top, int columns, int rows) {
    const size_t rowBytes = size_t(columns + 7) / 8;
    std::fill(bytes.begin(), bytes.end(), 0);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < columns; ++x)
        if (ink(left + x, top + y)) bytes[size_t(y) * rowBytes + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  };
  if (layout.TileSide) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(layout.TileSide));
    TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(layout.TileSide));
    std::vector<uint8_t> tile(size_t(TIFFTileSize(tif)));
    for (int y = 0; y < height; y += layout.TileSide)
      for (int x = 0; x < width; x += layout.TileSide) {
        fill(tile, x, y, layout.TileSide, layout.TileSide);
        ASSERT_GE(TIFFWriteTile(tif, tile.data(), uint32_t(x), uint32_t(y), 0, 0), 0);
      }
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(layout.RowsPerStrip));
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(tif)));
    for (int y = 0; y < height; ++y) {
      fill(row, 0, y, width, 1);
      ASSERT_GE(TIFFWriteScanline(tif, row.data(), uint32_t(y), 0), 0);
    }
  }
  TIFFClose(tif);
}

// Bilevel pages in strips of one row to 200 rows, and in tiles, in every CCITT coding and
// bit order, damaged: their width (codes made for another width, so that a strip's rows end
// early or run into the next; a page a million pixels wide, past the pixel cap on the taller
// pages, has RGBA rows of 4 MB), their tile width, or their codes (bytes cleared, which read
// as the end of a page, or set). The search gives the whole decode's candidate, or refuses
// the page as the whole decode does.
TEST_F(SampledRender, DamagedFaxPagesInStripsDrawnAsTheWholeDecodeDraws) {
  constexpr int kWidth = 2400;
  const TFaxLayout layouts[] = {
      {COMPRESSION_CCITTFAX4, 0, FILLORDER_MSB2LSB, PHOTOMETRIC_MINISWHITE, 64, 320},
      {COMPRESSION_CCITTFAX4, 0, FILLORDER_MSB2LSB, PHOTOMETRIC_MINISWHITE, 8, 16},
      {COMPRESSION_CCITTFAX4, 0, FILLORDER_MSB2LSB, PHOTOMETRIC_MINISWHITE, 1, 160},
      {COMPRESSION_CCITTFAX4, 0, FILLORDER_MSB2LSB, PHOTOMETRIC_MINISBLACK, 7, 320},
      {COMPRESSION_CCITTFAX4, 0, FILLORDER_LSB2MSB, PHOTOMETRIC_MINISWHITE, 200, 320},
      {COMPRESSION_CCITTFAX4, 0, FILLORDER_MSB2LSB, PHOTOMETRIC_MINISWHITE, 0, 320, 128},
      {COMPRESSION_CCITTFAX3, 0, FILLORDER_MSB2LSB, PHOTOMETRIC_MINISWHITE, 64, 320},
      {COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING, FILLORDER_MSB2LSB, PHOTOMETRIC_MINISBLACK, 64, 320},
      {COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS, FILLORDER_LSB2MSB, PHOTOMETRIC_MINISWHITE, 16, 320},
      {COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING, FILLORDER_MSB2LSB, PHOTOMETRIC_MINISWHITE, 0, 320, 128},
      {COMPRESSION_CCITTRLE, 0, FILLORDER_MSB2LSB, PHOTOMETRIC_MINISWHITE, 64, 320},
  };
  // Bytes of the codes (between the header and the directory, which comes last) set to `value`
  // a few at a time, 1,000 apart.
  const auto codes = [](uint8_t value) {
    return [=](std::string& file) {
      const size_t directory = uint8_t(file[4]) | uint8_t(file[5]) << 8 | uint8_t(file[6]) << 16 | size_t(uint8_t(file[7])) << 24;
      for (size_t at = 300; at + 3 < directory; at += 1000) file.replace(at, 3, 3, char(value));
    };
  };
  std::vector<std::pair<std::string, std::function<void(std::string&)>>> damages = {
      {"cleared", codes(0)}, {"set", codes(0xFF)}};
  for (const uint32_t width : {1201u, 1000000u, kWidth - 1u, kWidth + 3u, kWidth * 2u, kWidth / 3u})
    damages.emplace_back("width" + std::to_string(width),
                         [=](std::string& file) { SetTiffField(file, TIFFTAG_IMAGEWIDTH, width); });
  for (const TFaxLayout& layout : layouts) {
    SCOPED_TRACE(::testing::PrintToString(layout));
    const std::string path = dir / "fax.tif";
    WriteFaxPage(path, kWidth, layout);
    ExpectSameCandidate(path, true);
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto all = damages;
    if (layout.TileSide)
      all.emplace_back("tilewidth", [&](std::string& f) { SetTiffField(f, TIFFTAG_TILEWIDTH, layout.TileSide - 16); });
    for (const auto& [name, damage] : all) {
      std::string damaged = file;
      damage(damaged);
      const std::string variant = dir / ("fax-" + name + ".tif");
      WriteBytes(variant, damaged);
      ExpectSameCandidate(variant, false);
    }
  }
}

// Pictures of those codecs whose whole decode takes from 48 MB to 537 MB, searched within
// the budget (a strip larger than it read as it decodes; a tile, which the codec decodes
// whole, held besides), or refused with the codec's reason when the data cannot hold the
// size declared. Raw data are sparse files; the others are flat.
TEST_F(SampledRender, LargeCodecPicturesWithinTheBudget) {
  constexpr int64_t kGrowth = int64_t(24) << 20, kBudget = int64_t(64) << 20;
  constexpr int kSide = 11585;
  const auto tiff = [](int rowsPerStrip, int tileSide, int photometric, int bits, int samples, int side) {
    return [=](const std::string& path) {
      const testing::TTiffLayout layout{photometric, bits, samples, PLANARCONFIG_CONTIG, COMPRESSION_ADOBE_DEFLATE,
                                        rowsPerStrip, tileSide, ORIENTATION_TOPLEFT, true};
      testing::WriteTiffLayout(path, side, side, layout, 1);
    };
  };
  // A picture of 64 x 64 in several scans declaring the largest size the cap allows, as a
  // JPEG file or as the colour of a JNG: its data hold a bit for no more than a block in 16.
  const auto hugeJpeg = [](const TJpegKind& kind) {
    std::string bytes = JpegBytes(kind, 64, 64);
    const size_t sof = std::min(bytes.find("\xFF\xC0"), bytes.find("\xFF\xC2"));
    EXPECT_NE(sof, std::string::npos);
    for (const size_t at : {sof + 5, sof + 7}) bytes[at] = char(kSide >> 8), bytes[at + 1] = char(kSide & 0xFF);
    return bytes + std::string(size_t(16) << 10, '\0');
  };
  const auto huge = [hugeJpeg](const TJpegKind& kind) {
    return [=](const std::string& path) { WriteBytes(path, hugeJpeg(kind)); };
  };
  const auto hugeJng = [hugeJpeg](const TJpegKind& kind) {
    return [=](const std::string& path) { WriteBytes(path, testing::JngFile(kSide, kSide, false, hugeJpeg(kind))); };
  };
  const struct {
    std::string name;
    std::function<void(const std::string&)> write;
    int64_t growth;
    std::string refusal;  // empty: searched
  } cases[] = {
      {"large.xpm", [](const std::string& path) { testing::WriteFlatXpm(path, kSide, kSide); }, kGrowth, ""},
      {"raw.pcx", [](const std::string& path) { testing::WriteSparsePicture(path, "pcx", kSide, kSide); }, kGrowth, ""},
      {"rle.pcx", [](const std::string& path) { WriteBytes(path, testing::PcxFile(kSide, kSide, 8, 1, true, 1, true)); },
       kGrowth, ""},
      // Blocks make the picture a multiple of 4 on each side.
      {"dxt1.dds", [](const std::string& path) { testing::WriteSparsePicture(path, "dxt1", kSide - 1, kSide - 1); },
       kGrowth, ""},
      {"dxt5.dds", [](const std::string& path) { testing::WriteSparsePicture(path, "dxt5", kSide - 1, kSide - 1); },
       kGrowth, ""},
      {"strips.tif", tiff(64, 0, PHOTOMETRIC_MINISWHITE, 1, 1, kSide), kGrowth, ""},
      {"tiles.tif", tiff(0, 256, PHOTOMETRIC_MINISBLACK, 4, 1, kSide), kGrowth, ""},
      {"onestrip.tif", tiff(kSide, 0, PHOTOMETRIC_MINISWHITE, 1, 1, kSide), kGrowth, ""},
      // libtiff decodes a tile whole: the one held is the search's besides its budget.
      {"onetile.tif", tiff(0, 4096, PHOTOMETRIC_RGB, 8, 3, 4096), kGrowth + 4096 * 4096 * 3, ""},
      {"progressive.jpg", [](const std::string& path) { WriteJpeg(path, {"p", JCS_YCbCr, 2, 2, true}, 4000, 3000); },
       kBudget, ""},
      {"huge.jpg", huge({"p", JCS_YCbCr, 1, 1, true}), kGrowth, "cannot hold an image of 11585 x 11585 pixels"},
      {"scans.jpg", huge({"s", JCS_YCbCr, 1, 1, false, true}), kGrowth, "cannot hold an image of 11585 x 11585 pixels"},
      {"huge.jng", hugeJng({"p", JCS_YCbCr, 1, 1, true}), kGrowth, "cannot hold an image of 11585 x 11585 pixels"},
      {"scans.jng", hugeJng({"s", JCS_YCbCr, 1, 1, false, true}), kGrowth,
       "cannot hold an image of 11585 x 11585 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    c.write(path);
    const int64_t before = testing::ResetPeakResident();
    const std::string error = SearchedOrRefused(path, sampling);
    EXPECT_LT(testing::PeakResidentBytes() - before, c.growth);
    if (c.refusal.empty()) EXPECT_EQ(error, "");
    else EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    fs::remove(path);
  }
}

// A photograph as cameras, optimisers and archives write it, of noise: data that do not
// compress. Whole marks a picture whose whole decode the test can afford to compare with.
struct TPhotograph {
  std::string name;
  std::function<void(const std::string& path)> write;
  int64_t held;  // what its codec cannot decode without, besides the search's budget
  bool whole = true;
};

void PrintTo(const TPhotograph& photograph, std::ostream* out) { *out << photograph.name; }

std::function<void(const std::string&)> Made(std::function<std::string()> make) {
  return [make](const std::string& path) { WriteBytes(path, make()); };
}

std::function<void(const std::string&)> NoiseTiff(int width, int height, int photometric, int bits, int samples,
                                                   int planar, int compression, int predictor) {
  return [=](const std::string& path) {
    const testing::TTiffLayout layout{photometric, bits, samples, planar, compression, height, 0,
                                      ORIENTATION_TOPLEFT, false, true, predictor};
    testing::WriteTiffLayout(path, width, height, layout, 9);
  };
}

// A GIF of many frames of 1920 x 1080, each of one colour: frames together of more than the
// library holds, of which the search compares the first.
std::string ManyFramesGif(int frames) {
  const std::string one = testing::GifFile(1920, 1080, 0, 0, 1920, 1080, false, false, 1, 0, true);
  const size_t head = 13 + 3 * 256;  // the header and the global colour table
  std::string gif = one.substr(0, head);
  for (int i = 0; i < frames; ++i) gif += one.substr(head, one.size() - 1 - head);
  return gif + ';';
}

class SampledPhotograph : public SampledRender, public ::testing::WithParamInterface<TPhotograph> {};

// Each photograph is searched, none refused for memory, and found as a copy of itself at the
// strictest level; its compressed data are read as they decode, so the search's resident
// memory grows by no more than its budget and what the codec must hold; the candidate is
// that of the whole decode.
TEST_P(SampledPhotograph, SearchedAsItDecodes) {
  constexpr int64_t kBudget = int64_t(64) << 20;
  const TPhotograph& photograph = GetParam();
  const std::string path = dir / photograph.name;
  photograph.write(path);
  const int64_t before = testing::ResetPeakResident();
  TBitmap reference, candidate;
  bool rendered = false;  // a refusal's reason shows in the failure
  ASSERT_NO_THROW(rendered = RenderFileForCompare(path, sampling, reference));
  ASSERT_TRUE(rendered);
  if (testing::kBandsResidentMeasured) {
    EXPECT_LT(testing::PeakResidentBytes() - before, kBudget + photograph.held);
  }
  ASSERT_TRUE(RenderFileForCompare(path, sampling, candidate));
  const std::optional<int64_t> count = CountDifferentBytes(reference, candidate);
  ASSERT_TRUE(count.has_value());
  EXPECT_TRUE(WithinLevel(*count, 0));
  if (photograph.whole) ExpectSameCandidate(path, false);
}

INSTANTIATE_TEST_SUITE_P(
    Photographs, SampledPhotograph,
    ::testing::Values(
        // Image data in one chunk, as optimisers write them.
        TPhotograph{"onechunk.png", Made([] { return testing::PngFile(6000, 5000, 2, 8, false, false, 7); }), 0},
        // One strip of LZW codes under the predictor, as archives write them.
        TPhotograph{"lzw.tif", NoiseTiff(5000, 4000, PHOTOMETRIC_RGB, 8, 3, PLANARCONFIG_CONTIG, COMPRESSION_LZW,
                                          PREDICTOR_HORIZONTAL), 0},
        // Layouts the RGBA reader converts, in one strip (of each plane).
        TPhotograph{"cmyk.tif", NoiseTiff(4000, 4500, PHOTOMETRIC_SEPARATED, 8, 4, PLANARCONFIG_CONTIG,
                                           COMPRESSION_PACKBITS, PREDICTOR_NONE), 0},
        TPhotograph{"planar16.tif", NoiseTiff(3000, 2000, PHOTOMETRIC_RGB, 16, 3, PLANARCONFIG_SEPARATE,
                                               COMPRESSION_ADOBE_DEFLATE, PREDICTOR_HORIZONTAL), 0},
        TPhotograph{"rle8.bmp", Made([] { return testing::BmpRleFile(9000, 8000, 8, 3); }), 0},
        TPhotograph{"rle4.bmp", Made([] { return testing::BmpRleFile(11585, 11585, 4, 3); }), 0, false},
        TPhotograph{"noise.gif", Made([] { return testing::GifFile(7000, 7000, 0, 0, 7000, 7000, false, false, 5, 0, false, 256); }), 0},
        TPhotograph{"frames.gif", Made([] { return ManyFramesGif(1100); }), 0},
        TPhotograph{"noise.jng", Made([] {
                      return testing::JngFile(5000, 4000, false, JpegBytes({"n", JCS_YCbCr, 1, 1, false, false, false, true}, 5000, 4000));
                    }), 0},
        // In several scans, with more coefficients (2 bytes a sample) than the library may
        // otherwise hold in a sampled load: they are held.
        TPhotograph{"progressive420.jpg", [](const std::string& path) { WriteJpeg(path, {"p", JCS_YCbCr, 2, 2, true}, 5000, 3700); },
                    int64_t(5000) * 3700 * 3},
        TPhotograph{"progressive444.jpg", [](const std::string& path) { WriteJpeg(path, {"p", JCS_YCbCr, 1, 1, true}, 3200, 2800); },
                    int64_t(3200) * 2800 * 6},
        // A tile of more than 16 MB, which libtiff decodes whole: one is held.
        TPhotograph{"bigtile.tif", [](const std::string& path) {
                      const testing::TTiffLayout layout{PHOTOMETRIC_RGB, 8, 3, PLANARCONFIG_CONTIG, COMPRESSION_NONE, 0,
                                                        2400, ORIENTATION_TOPLEFT, false, true, PREDICTOR_NONE};
                      testing::WriteTiffLayout(path, 2400, 2400, layout, 9);
                    }, int64_t(2400) * 2400 * 3},
        // One strip of JPEG at 4:2:0, and of CCITT group 4 codes, whose colours the RGBA reader
        // makes: libtiff holds the strip's data (all the file) and gives a row at a time.
        TPhotograph{"jpeg.tif", NoiseTiff(2400, 2400, PHOTOMETRIC_YCBCR, 8, 3, PLANARCONFIG_CONTIG, COMPRESSION_JPEG,
                                           PREDICTOR_NONE), int64_t(2400) * 2400 * 3 / 2},
        TPhotograph{"fax.tif", NoiseTiff(2100, 2100, PHOTOMETRIC_MINISWHITE, 1, 1, PLANARCONFIG_CONTIG,
                                          COMPRESSION_CCITTFAX4, PREDICTOR_NONE), int64_t(2100) * 2100},
        // YCbCr at 4:2:0 in one LZW strip: the reader converts blocks of rows, a strip at a time,
        // so one strip is held, decoded and converted.
        TPhotograph{"ycbcr.tif", NoiseTiff(2100, 2100, PHOTOMETRIC_YCBCR, 8, 3, PLANARCONFIG_CONTIG, COMPRESSION_LZW,
                                            PREDICTOR_NONE), int64_t(2100) * 2100 * 6},
        // Rows of more than 16 MB, in PNG image data, stored raw and as XPM text: the rows a
        // filter needs are held, the one row read, or the line and the row it makes.
        TPhotograph{"wide.mng", Made([] {
                      return testing::MngFile(4200000, 1, {testing::PngFile(4200000, 1, 6, 8, false, false, 7)});
                    }), int64_t(4200000) * 4 * 3},
        TPhotograph{"wide.ppm", Made([] { return testing::PnmFile("P6", 5800000, 1, 255, 7); }), int64_t(5800000) * 3 * 2},
        TPhotograph{"wide.xpm", Made([] { return testing::XpmFile(4200000, 1, 4, 2, "\n", 7); }),
                    int64_t(4200000) * 4 * 3},
        // A colour table of more than 32 MB (1,400,000 colours in four characters).
        TPhotograph{"colours.xpm", Made([] { return testing::XpmFile(300, 200, 4, 1400000, "\n", 7); }),
                    int64_t(64) << 20}),
    [](const ::testing::TestParamInfo<TPhotograph>& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), '.', '_');
      return name;
    });

// Run-length bitmaps of both depths at sizes whose rows the packets cross unevenly: the
// candidate is that of the whole decode.
TEST_F(SampledRender, RunLengthBitmaps) {
  for (const int bits : {4, 8})
    for (const auto& [width, height] : {std::pair{333, 251}, std::pair{37, 9}}) {
      const std::string path = dir / ("rle" + std::to_string(bits) + "_" + std::to_string(width) + ".bmp");
      WriteBytes(path, testing::BmpRleFile(width, height, bits, uint32_t(width)));
      EXPECT_TRUE(WholeCandidate(path)) << path;
      ExpectSameCandidate(path, true);
    }
}

// The end-to-end tree: every file that other programs wrote.
TEST_F(SampledRender, EndToEndTree) {
  const int status = std::system(("bash '" + std::string(gui::testing::paths::FinderE2EDir) + "/make-tree.sh' '" +
      dir.Path() + "' >/dev/null").c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "make-tree.sh misses a tool";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir / "tree")) {
    if (!entry.is_regular_file()) continue;
    ExpectSameCandidate(entry.path().string(), false);
    ++files;
  }
  EXPECT_GT(files, 40);
}

}  // namespace

namespace {

// The whole decode of the imaging library's codec for the file: the reason it refused it, or
// empty when it decoded it.
std::string WholeDecodeRefusal(const std::string& path, gui::TClass formatClass) {
  imaging::TDynImageDataArray images;
  try {
    imaging::FileFormatForClass(formatClass)->LoadImagesFromFile(path, images, false);
  } catch (const std::exception& e) {
    imaging::FreeImageDataArray(images);
    return e.what();
  }
  imaging::FreeImageDataArray(images);
  return "";
}

}  // namespace

// A PNG of one row of 1 GB, its data long enough to inflate to it: the PNG picture class the finder reads it through charges its
// rows and its sampling's scratch row to the decode's budget, so the search refuses it, as
// the class's whole load and the imaging library's codec do, each naming the bound.
TEST_F(SampledRender, OneGigabyteRowOfPngRefusedOnEveryRoad) {
  using imaging::testing::Chunk;
  const std::string path = dir / "row.png";
  WriteBytes(path, std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", imaging::testing::IhdrData(1u << 27, 1, 16, 6)) +
                       Chunk("IDAT", imaging::testing::Zlib(std::string(4096, '\0')) + std::string(1100000, '\0')) +
                       Chunk("IEND"));
  const std::string bound = "more memory than a decode may hold (1024 MB)";
  const int64_t before = testing::ResetPeakResident();
  const std::string searched = SearchedOrRefused(path, sampling);
  EXPECT_NE(searched.find(bound), std::string::npos) << searched;
  EXPECT_LT(testing::PeakResidentBytes() - before, int64_t(64) << 20);
  EXPECT_FALSE(WholeCandidate(path).has_value());
  const std::string whole = WholeDecodeRefusal(path, imaging::TPNGFileFormat::StaticClass());
  EXPECT_NE(whole.find(bound), std::string::npos) << whole;
}

// Palettes and transparency tables longer than a palette can be (257 entries, 257 alphas,
// and a palette of 4 MB): the PNG class the search and the whole load read them through
// refuses them as the imaging codec does, one verdict on every road; a full palette of 256
// entries loads on all of them.
TEST_F(SampledRender, PaletteLongerThan256EntriesRefusedOnEveryRoad) {
  using imaging::testing::Chunk;
  const std::string rows = imaging::testing::Zlib(std::string(1, '\0') + std::string(4, '\x01'));
  const struct {
    const char* name;
    std::string chunks;
    bool loads;
  } cases[] = {
      {"full.png", Chunk("PLTE", std::string(768, '\x40')) + Chunk("tRNS", std::string(256, '\x80')), true},
      {"plte.png", Chunk("PLTE", std::string(771, '\x40')), false},
      {"trns.png", Chunk("PLTE", std::string(768, '\x40')) + Chunk("tRNS", std::string(257, '\x80')), false},
      {"huge.png", Chunk("PLTE", std::string(size_t(3) << 22, '\x40')), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    WriteBytes(path, std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", imaging::testing::IhdrData(4, 1, 8, 3)) +
                         c.chunks + Chunk("IDAT", rows) + Chunk("IEND"));
    EXPECT_EQ(SearchedOrRefused(path, sampling).empty(), c.loads);
    EXPECT_EQ(WholeCandidate(path).has_value(), c.loads);
    EXPECT_EQ(WholeDecodeRefusal(path, imaging::TPNGFileFormat::StaticClass()).empty(), c.loads);
  }
}

// A PNG whose one row takes 8 MB as the class reads it (16 MB in the file) leaves the search's
// sampling holding no buffer of its size once it was searched: the files after it do not keep
// it, uncharged. (A small PNG searched first leaves what every search keeps.)
TEST_F(SampledRender, SamplingBuffersOfAWideRowAreFreedAfterItsFile) {
  using imaging::testing::Chunk;
  const auto write = [&](const std::string& name, uint32_t width) {
    WriteBytes(dir / name, std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", imaging::testing::IhdrData(width, 1, 16, 6)) +
                               Chunk("IDAT", imaging::testing::Zlib(std::string(1 + size_t(width) * 8, '\0'))) +
                               Chunk("IEND"));
    return dir / name;
  };
  EXPECT_EQ(SearchedOrRefused(write("small.png", 300), sampling), "");
  const std::string wide = write("wide.png", 1u << 21);
  const int64_t before = win::testing::HeapInUseBytes();
  EXPECT_EQ(SearchedOrRefused(wide, sampling), "");
  EXPECT_LT(win::testing::HeapInUseBytes() - before, int64_t(1) << 20);
}

// What the search's picture classes and codecs hold while a picture decodes is charged to the
// decode's budget, whatever code allocates it: under a budget lower than a picture's working
// rows or tiles, each road refuses the picture for memory rather than holding more. A picture
// 8192 pixels wide whose rows (or TIFF tiles of 256) take 48 KB or more, under a budget of 32 KB.
TEST_F(SampledRender, EveryRoadChargesWhatItHoldsToTheBudget) {
  using imaging::testing::Chunk;
  constexpr int kWidth = 8192, kHeight = 16;
  const std::string rows = imaging::testing::Zlib(std::string(size_t(kHeight) * (1 + kWidth * 8), '\0'));
  const std::string png = Chunk("IHDR", imaging::testing::IhdrData(kWidth, kHeight, 16, 6)) + Chunk("IDAT", rows) +
                          Chunk("IEND");
  const std::string mhdr = imaging::testing::Be32(kWidth) + imaging::testing::Be32(kHeight) +
                           imaging::testing::Be32(1000) + std::string(12, '\0') + imaging::testing::Be32(1);
  const struct {
    const char* name;
    std::function<void(const std::string&)> write;
  } roads[] = {
      {"png class.png", [&](const std::string& path) { WriteBytes(path, std::string("\x89PNG\r\n\x1a\n", 8) + png); }},
      {"mng codec.mng",
       [&](const std::string& path) {
         WriteBytes(path, std::string("\x8AMNG\r\n\x1a\n", 8) + Chunk("MHDR", mhdr) + png + Chunk("MEND"));
       }},
      {"libtiff.tif",
       [](const std::string& path) {
         testing::WriteTiffLayout(path, kWidth, kHeight,
                                  {PHOTOMETRIC_RGB, 16, 3, PLANARCONFIG_CONTIG, COMPRESSION_ADOBE_DEFLATE, 0, 256,
                                   ORIENTATION_TOPLEFT, true},
                                  1);
       }},
      {"openjpeg.jp2", [](const std::string& path) { testing::WriteJp2(path, {kWidth, kHeight, 3, 0, 1, 0, true, 1, 0, 2}); }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    const std::string path = dir / road.name;
    road.write(path);
    for (const bool searched : {true, false}) {
      const gui::TAllocationBudget lower(int64_t(32) << 10);
      std::string message;
      if (searched) {
        message = SearchedOrRefused(path, sampling);
      } else {
        try {
          TPicture picture;
          picture.LoadFromFile(path);
        } catch (const std::exception& e) {
          message = e.what();
        }
      }
      EXPECT_NE(message.find("more memory than a decode may hold"), std::string::npos)
          << (searched ? "searched: " : "whole: ") << message;
    }
  }
}

// An EMF that saves its state 100,000 times over a clip of 400 exclusions: saves stop at the
// platform's depth and share the clip they keep, so the search plays it within its budget
// and both roads draw it.
TEST_F(SampledRender, DeepSavesOverAComplexClipStayWithinTheBudget) {
  gui::testing::Emf emf(1000, 1000, 1);
  for (int i = 0; i < 400; ++i) emf.Record(29, {i * 2, i * 2, i * 2 + 1, i * 2 + 1});  // EMR_EXCLUDECLIPRECT
  for (int i = 0; i < 100'000; ++i) emf.Record(33, {});                                // EMR_SAVEDC
  emf.Record(43, {0, 0, 1000, 1000});                                                  // EMR_RECTANGLE
  const std::vector<uint8_t> bytes = emf.End();
  const std::string path = dir / "saves.emf";
  WriteBytes(path, std::string(bytes.begin(), bytes.end()));
  const int64_t before = testing::ResetPeakResident();
  EXPECT_EQ(SearchedOrRefused(path, sampling), "");
  EXPECT_LT(testing::PeakResidentBytes() - before, int64_t(64) << 20);
  EXPECT_TRUE(WholeCandidate(path).has_value());
}

// Metafiles of one text record each: a thousand distinct characters in a font a hundred
// thousand units high, laid along the line (all but the first off the compared surface) and
// then all at one spot on it. Each play renders only what falls on the surface, holds its
// glyphs to a bound charged to the budget, and gives them back when it ends, so a folder of
// them is searched within idle + 64 MB and leaves nothing charged behind.
TEST_F(SampledRender, MetafileTextHoldsItsGlyphsOnlyWhileItPlays) {
  std::vector<uint8_t> font(92, 0);
  const int32_t height = -100'000;
  std::memcpy(font.data(), &height, 4);
  const char16_t face[] = u"Arial";
  std::memcpy(font.data() + 28, face, sizeof face);
  constexpr int kChars = 1000;
  std::vector<std::string> folder;
  for (int file = 0; file < 8; ++file) {
    std::vector<uint8_t> text, spaced;
    for (int i = 0; i < kChars; ++i) gui::testing::Put16(text, 0x100 + file * 7 + i);  // Latin, Greek, Cyrillic
    spaced = text;
    for (int i = 0; i < kChars; ++i) gui::testing::Put32(spaced, 0);  // every character at the same spot
    const int32_t along = 76, atOneSpot = 76 + 2 * kChars;
    const auto bytes = gui::testing::Emf(200, 200, 2)
                           .Record(82, {1}, font)
                           .Record(37, {1})
                           .Record(84, {0, 0, 0, 0, 1, 0, 0, 0, 100, kChars, along, 0, 0, 0, 0, 0, 0}, text)
                           .Record(84, {0, 0, 0, 0, 1, 0, 0, 0, 100, kChars, 76, 0, 0, 0, 0, 0, atOneSpot}, spaced)
                           .End();
    folder.push_back(dir / ("text" + std::to_string(file) + ".emf"));
    WriteBytes(folder.back(), std::string(bytes.begin(), bytes.end()));
  }
  const int64_t before = testing::ResetPeakResident();
  {
    gui::TAllocationBudget outer;
    for (const std::string& path : folder) {
      SCOPED_TRACE(path);
      EXPECT_EQ(SearchedOrRefused(path, sampling), "");
      EXPECT_EQ(outer.Held(), 0);  // the play's glyphs were given back
      EXPECT_FALSE(outer.Exceeded());
    }
  }
  if (testing::kBandsResidentMeasured) {  // a sanitizer's quarantine keeps what the plays freed
    EXPECT_LT(testing::PeakResidentBytes() - before, int64_t(64) << 20);
  }
}

// A metafile of 500 fonts, each another height or another name, each drawing one
// ideograph, which the faces the names map to lack and a large face stands in for. The faces
// a play opens for them (the fonts' own and the stand-ins) are what its records make: they
// are charged to the budget and held to a bound, so the search plays it within idle + 64 MB,
// gives back all it charged, and under a budget smaller than one face's tables the play is
// refused room for faces rather than holding more.
TEST_F(SampledRender, MetafileFontsHoldTheirFacesWithinTheBudget) {
  constexpr int kFonts = 500;
  gui::testing::Emf emf(200, 200, 2);
  for (int i = 0; i < kFonts; ++i) {
    std::vector<uint8_t> font(92, 0);
    const int32_t height = -(12 + i % 250);
    std::memcpy(font.data(), &height, 4);
    const std::u16string face = u"Arial " + std::u16string(1, char16_t(u'A' + i / 250));
    std::memcpy(font.data() + 28, face.data(), 2 * face.size());
    std::vector<uint8_t> ideograph;
    gui::testing::Put16(ideograph, 0x4E00 + i);
    gui::testing::Put16(ideograph, 0);
    emf.Record(82, {1}, font)  // EMR_EXTCREATEFONTINDIRECTW into slot 1, the font before deleted
        .Record(37, {1})       // EMR_SELECTOBJECT
        .Record(84, {0, 0, 0, 0, 1, 0, 0, 0, 10 + i % 150, 1, 76, 0, 0, 0, 0, 0, 0}, ideograph);  // EMR_EXTTEXTOUTW
  }
  const std::vector<uint8_t> bytes = emf.End();
  const std::string path = dir / "fonts.emf";
  WriteBytes(path, std::string(bytes.begin(), bytes.end()));
  const int64_t before = testing::ResetPeakResident();
  {
    gui::TAllocationBudget outer;
    EXPECT_EQ(SearchedOrRefused(path, sampling), "");
    EXPECT_EQ(outer.Held(), 0);
    EXPECT_FALSE(outer.Exceeded());
  }
  if (testing::kBandsResidentMeasured) {
    EXPECT_LT(testing::PeakResidentBytes() - before, int64_t(64) << 20);
  }
  const gui::TAllocationBudget lower(int64_t(64) << 10);
  EXPECT_EQ(SearchedOrRefused(path, sampling), "");
  EXPECT_TRUE(lower.Exceeded());
}

}  // namespace app
