// The main window's previews show a picture at the size the control shows it at, averaged
// from the picture's pixels, and hold no more than that: opening a reference or clicking a
// result of 128 megapixels costs what the preview shows, not the picture decoded whole.
#include <sys/inotify.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "app/BitmapCompare.h"
#include "app/PicturePreview.h"
#include "app/tests/FinderTestSupport.h"
#include "app/tests/Jp2Files.h"
#include "imaging/ImagingOptions.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/win/gdi/Gdi.h"

namespace app::testing {
namespace {

// Writes an 8-bit RGBA PNG a row at a time (Row fills row y, R G B A), every row under the
// Sub filter, so that runs of one colour deflate to almost nothing and the picture is never
// in memory whole.
void WritePng(const std::string& Path, int Width, int Height, const std::function<void(int, uint8_t*)>& Row) {
  std::ofstream out(Path, std::ios::binary);
  const auto put32 = [](std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += char(v >> shift);
  };
  const auto chunk = [&](const char* type, const std::string& data) {
    std::string bytes;
    put32(bytes, uint32_t(data.size()));
    bytes += std::string(type, 4) + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 4), uInt(bytes.size() - 4));
    put32(bytes, uint32_t(crc));
    out.write(bytes.data(), std::streamsize(bytes.size()));
  };
  std::string header;
  put32(header, uint32_t(Width));
  put32(header, uint32_t(Height));
  header += {char(8), char(6), char(0), char(0), char(0)};
  out.write("\x89PNG\r\n\x1a\n", 8);
  chunk("IHDR", header);

  const size_t rowBytes = size_t(Width) * 4;
  std::vector<uint8_t> row(rowBytes), last(rowBytes), filtered(rowBytes + 1);
  std::string packed;
  z_stream z{};
  deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE);
  std::vector<uint8_t> buffer(1 << 16);
  const auto pump = [&](int flush) {
    do {
      z.next_out = buffer.data();
      z.avail_out = uInt(buffer.size());
      deflate(&z, flush);
      packed.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  for (int y = 0; y < Height; ++y) {
    Row(y, row.data());
    if (y == 0 || row != last) {  // a row like the last one filters alike
      filtered[0] = 1;
      for (size_t i = 0; i < rowBytes; ++i) filtered[i + 1] = uint8_t(row[i] - (i >= 4 ? row[i - 4] : 0));
      last.swap(row);
    }
    z.next_in = filtered.data();
    z.avail_in = uInt(filtered.size());
    pump(Z_NO_FLUSH);
  }
  pump(Z_FINISH);
  deflateEnd(&z);
  chunk("IDAT", packed);
  chunk("IEND", "");
  if (!out) throw std::runtime_error("cannot write " + Path);
}

void Fill(uint8_t* Row, int From, int To, const uint8_t (&Rgba)[4]) {
  for (int x = From; x < To; ++x) std::memcpy(Row + 4 * size_t(x), Rgba, 4);
}

constexpr uint8_t kRed[4] = {255, 0, 0, 255}, kBlue[4] = {0, 0, 255, 255}, kClear[4] = {0, 0, 0, 0};

// A byte of noise, by a hash of the place and the channel.
uint8_t NoiseByte(int x, int y, int channel = 0) {
  uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ uint32_t(channel) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return uint8_t(h >> 24);
}

// Black or white, by a hash of the place.
bool NoiseBit(int x, int y) { return NoiseByte(x, y) >> 7; }

// A lossless JPEG 2000 of noise in every byte, written by the imaging library's encoder in its
// default layout (one tile): data that do not compress.
void WriteNoiseJp2(const std::string& Path, int Width, int Height) {
  TPixels pixels{Width, Height, std::vector<uint8_t>(size_t(Width) * size_t(Height) * 3)};
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      for (int c = 0; c < 3; ++c) pixels.At(x, y)[c] = NoiseByte(x, y, c);
  imaging::SetImagingOption(imaging::Jpeg2000LosslessCompressionOption, 1);
  WritePicture(Path, pixels);
  imaging::SetImagingOption(imaging::Jpeg2000LosslessCompressionOption, 0);
}

// 2000 x 1000 in four areas: red and blue above, black-and-white noise of single pixels and
// fully transparent below.
void WriteAreas(const std::string& Path) {
  WritePng(Path, 2000, 1000, [](int y, uint8_t* row) {
    if (y < 500) {
      Fill(row, 0, 1000, kRed);
      Fill(row, 1000, 2000, kBlue);
      return;
    }
    for (int x = 0; x < 1000; ++x) {
      const uint8_t v = NoiseBit(x, y) ? 255 : 0;
      const uint8_t pixel[4] = {v, v, v, 255};
      Fill(row, x, x + 1, pixel);
    }
    Fill(row, 1000, 2000, kClear);
  });
}

// What the preview of WriteAreas's picture shows, read back from the panel that holds it:
// shown at the control's width, its areas in their colours, the transparent one on the
// panel's grey, and the noise averaged to grey, where picking pixels would show black and
// white.
void ExpectAreasShown(display::HeadlessSession& Session, gui::TPanel& Panel, gui::TImage& Image) {
  EXPECT_EQ(Image.Picture()->Width(), 228);
  EXPECT_EQ(Image.Picture()->Height(), 114);
  const gui::TRect shown = Image.DestRect();
  ASSERT_EQ(shown.top, 57);
  const auto pixel = [&](int x, int y) {
    return Session.PixelAt(Panel.Handle(), Image.Left() + shown.left + x, Image.Top() + shown.top + y);
  };
  // Opaque pixels of a picture with alpha are blended too: full intensity over the grey gives 254.
  EXPECT_EQ(pixel(57, 28), win::RGB(254, 0, 0));
  EXPECT_EQ(pixel(171, 28), win::RGB(0, 0, 254));
  EXPECT_EQ(pixel(171, 85), gui::ColorToRGB(gui::clGray));
  int pure = 0, count = 0;
  int64_t sum = 0;
  for (int y = 61; y < 110; ++y)
    for (int x = 4; x < 110; ++x, ++count) {
      const win::COLORREF c = pixel(x, y);
      const int grey = win::GetRValue(c);
      ASSERT_TRUE(win::GetGValue(c) == grey && win::GetBValue(c) == grey) << x << ", " << y;
      sum += grey;
      pure += grey == 0 || grey == 254;
    }
  EXPECT_NEAR(double(sum) / count, 127.5, 12);
  EXPECT_LT(pure, count / 100);
}

TEST_F(FinderTest, PreviewsShowALargerPictureAveragedAtTheirSize) {
  const std::string path = dir / "areas.png";
  WriteAreas(path);
  driver->OpenReference(path);
  session.PumpUntilIdle();
  ExpectAreasShown(session, *form->Panel1, *form->Image1);

  driver->SelectFolder(dir.Path());
  driver->Find();
  ASSERT_EQ(driver->Results(), Paths({"areas.png"}));
  driver->ClickResult(0);
  session.PumpUntilIdle();
  ExpectAreasShown(session, *form->Panel2, *form->Image2);
  SaveScreenshot("finder_previews.png");
}

// 16 x 16: the left half clear, the right half black at 30 % cover.
void WriteTinted(const std::string& Path) {
  WritePng(Path, 16, 16, [](int, uint8_t* row) {
    constexpr uint8_t kTint[4] = {0, 0, 0, 77};
    Fill(row, 0, 8, kClear);
    Fill(row, 8, 16, kTint);
  });
}

// The preview of WriteTinted's picture, read back from the panel that holds it: its clear
// half shows the panel's colour, its tinted half the tint over that colour.
void ExpectTintedShown(display::HeadlessSession& Session, gui::TPanel& Panel, gui::TImage& Image) {
  Session.PumpUntilIdle();
  const gui::TRect shown = Image.DestRect();
  const auto pixel = [&](int x, int y) {
    return Session.PixelAt(Panel.Handle(), Image.Left() + shown.left + x, Image.Top() + shown.top + y);
  };
  const int width = shown.right - shown.left, height = shown.bottom - shown.top;
  const win::COLORREF ground = gui::ColorToRGB(Panel.Color());
  EXPECT_EQ(pixel(width / 4, height / 2), ground);
  const win::COLORREF tinted = pixel(width * 3 / 4, height / 2);
  for (const auto& [got, under] : {std::pair{win::GetRValue(tinted), win::GetRValue(ground)},
                                   std::pair{win::GetGValue(tinted), win::GetGValue(ground)},
                                   std::pair{win::GetBValue(tinted), win::GetBValue(ground)}})
    EXPECT_NEAR(got, under * (255 - 77) / 255, 2);
}

// A picture with clear and partly clear pixels opened after a red one, and then again, and
// clicked as a result twice: both panels show their colour through the clear half, not the
// picture shown before, and the tint over that colour, no darker the second time.
TEST_F(FinderTest, PreviewsAreClearedToThePanelsColour) {
  const std::string red = dir / "red.png", tinted = dir / "tinted.png", folder = dir / "copies";
  WritePng(red, 16, 16, [](int, uint8_t* row) { Fill(row, 0, 16, kRed); });
  WriteTinted(tinted);
  std::filesystem::create_directory(folder);
  WriteTinted(folder + "/a.png");
  WriteTinted(folder + "/b.png");
  driver->OpenReference(red);
  for (int time = 0; time < 2; ++time) {
    SCOPED_TRACE(time);
    driver->OpenReference(tinted);
    ExpectTintedShown(session, *form->Panel1, *form->Image1);
  }
  driver->SelectFolder(folder);
  driver->SetLevel(0);
  driver->Find();
  ASSERT_EQ(driver->Results(), Paths({"copies/a.png", "copies/b.png"}));
  for (int result = 0; result < 2; ++result) {
    SCOPED_TRACE(result);
    driver->ClickResult(result);
    ExpectTintedShown(session, *form->Panel2, *form->Image2);
  }
  SaveScreenshot("finder_previews_cleared.png");
}

// How far Shown is from the file's picture loaded whole, drawn onto Image's colour and averaged
// down to Shown's size: the mean difference of their colour bytes.
double MeanDifferenceFromAveraged(gui::TBitmap& Shown, const std::string& Path, gui::TImage& Image) {
  const int width = Shown.Width(), height = Shown.Height();
  gui::TPicture whole;
  whole.LoadFromFile(Path);
  gui::TBitmap drawn, averaged;
  drawn.SetPixelFormat(gui::pf24bit);
  drawn.Canvas()->Brush()->SetColor(Image.Color());
  drawn.SetSize(whole.Width(), whole.Height());
  drawn.Canvas()->Draw(0, 0, whole.Graphic());
  averaged.SetPixelFormat(gui::pf24bit);
  averaged.SetSize(width, height);
  win::SetStretchBltMode(averaged.Canvas()->Handle(), win::HALFTONE);
  win::StretchBlt(averaged.Canvas()->Handle(), 0, 0, width, height, drawn.Canvas()->Handle(), 0, 0, drawn.Width(),
                  drawn.Height(), win::SRCCOPY);
  int64_t difference = 0;
  for (int y = 0; y < height; ++y) {
    const auto* a = static_cast<const uint8_t*>(Shown.ScanLine(y));
    const auto* b = static_cast<const uint8_t*>(averaged.ScanLine(y));
    for (int x = 0; x < 3 * width; ++x) difference += std::abs(a[x] - b[x]);
  }
  return double(difference) / (3 * width * height);
}

// Every format the finder reads, previewed at the size the control shows it at: within the
// size pictures are sampled at (800 x 600, a metafile 800 square) as the picture loaded whole,
// drawn onto the control's colour and averaged down to that size; beyond it (1000 x 800, a
// metafile 1000 square) close to that, each shown pixel the mean of 16 of those it covers.
TEST_F(FinderTest, EveryFormatIsPreviewedAsItsAveragedPicture) {
  const char* formats[] = {"bmp", "jpg", "png", "gif", "tga", "dds", "tif", "psd", "pgm", "ppm", "pfm",
                           "pam", "pbm", "pcx", "xpm", "jng", "mng", "jp2", "emf"};
  const struct {
    int xFactor, yFactor;
    double meanDifference;  // of the colour bytes, at the most (pixels picked instead: about 2)
  } sizes[] = {{4, 3, 0}, {5, 4, 1.5}};
  gui::TImage& image = *form->Image1;
  for (const auto& size : sizes)
    for (const std::string ext : formats) {
      SCOPED_TRACE(ext + " " + std::to_string(size.xFactor));
      const std::string path = dir / ("pattern" + std::to_string(size.xFactor) + "." + ext);
      if (ext == "emf") WriteMetafile(path, 10, uint32_t(200 * size.xFactor));
      else WritePicture(path, Pattern(size.xFactor, size.yFactor));
      gui::TPicture preview;
      LoadPreview(path, image, preview);
      auto* shown = dynamic_cast<gui::TBitmap*>(preview.Graphic());
      ASSERT_NE(shown, nullptr);
      const int width = 228, height = ext == "emf" ? 228 : 228 * size.yFactor / size.xFactor;
      ASSERT_EQ(shown->Width(), width);
      ASSERT_EQ(shown->Height(), height);

      EXPECT_LE(MeanDifferenceFromAveraged(*shown, path, image), size.meanDifference);
    }
}

// Counts the times a file is opened from now on, by watching it. Closes are watched too: the
// system merges an event with the unread one before it when they are alike.
class TOpenCount {
public:
  explicit TOpenCount(const std::string& Path) : FWatch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (FWatch < 0 || inotify_add_watch(FWatch, Path.c_str(), IN_OPEN | IN_CLOSE) < 0)
      throw std::runtime_error("cannot watch " + Path);
  }
  ~TOpenCount() { close(FWatch); }
  int Count() {
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(FWatch, events, sizeof events)) > 0;)
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        FOpens += (event->mask & IN_OPEN) != 0;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    return FOpens;
  }

private:
  int FWatch, FOpens = 0;
};

TPixels NoisePixels(int Width, int Height) {
  TPixels pixels{Width, Height, std::vector<uint8_t>(size_t(Width) * size_t(Height) * 3)};
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      for (int c = 0; c < 3; ++c) pixels.At(x, y)[c] = NoiseByte(x, y, c);
  return pixels;
}

// Every format the finder reads, opened as the reference at sizes below, between and beyond
// the grid it is loaded on, and far from square: the file is read once, and the reference is
// the very bitmap the search renders of the same file as a candidate. Each size is a case of
// its own, so that the cases spread over the program's shards.
class AReferenceAtSize : public FinderTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(AReferenceAtSize, IsReadOnceAndComparesAsACandidate) {
  const char* formats[] = {"bmp", "jpg", "png", "gif", "tga", "dds", "tif", "psd", "pgm", "ppm", "pfm",
                           "pam", "pbm", "pcx", "xpm", "jng", "mng", "jp2", "ico", "emf"};
  const auto [width, height] = GetParam();
  for (const std::string ext : formats) {
    if (ext == "ico" && (width > 256 || height > 256)) continue;
    SCOPED_TRACE(ext + " " + std::to_string(width) + " x " + std::to_string(height));
    const std::string path = dir / ("noise" + std::to_string(width) + "." + ext);
    if (ext == "emf") WriteMetafile(path, 90, uint32_t(width), uint32_t(height));
    else WritePicture(path, NoisePixels(width, height));
    TOpenCount opens(path);
    driver->OpenReference(path);
    ASSERT_EQ(form->Label2->Caption(), path);
    EXPECT_EQ(opens.Count(), 1);
    TCompareSampling sampling;
    gui::TBitmap candidate;
    candidate.SetPixelFormat(gui::pf24bit);
    ASSERT_TRUE(RenderFileForCompare(path, sampling, candidate));
    EXPECT_EQ(CountDifferentBytes(*form->ReferenceBitmap(), candidate), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(FinderTest, AReferenceAtSize,
                         ::testing::Values(std::pair{120, 90}, std::pair{333, 251}, std::pair{1234, 617},
                                           std::pair{1800, 150}, std::pair{150, 1301}));

// The reference's preview, drawn from the grid it is loaded on, is the picture drawn whole and
// averaged down to the size the control shows it at, as near as a result's preview is.
TEST_F(FinderTest, AReferenceIsPreviewedAsItsAveragedPicture) {
  const char* formats[] = {"png", "jpg", "jp2", "gif", "emf"};
  const struct {
    int xFactor, yFactor;
    double meanDifference;
  } sizes[] = {{1, 1, 0}, {4, 3, 1.5}, {5, 4, 1.5}, {9, 2, 1.5}};
  gui::TImage& image = *form->Image1;
  for (const auto& size : sizes)
    for (const std::string ext : formats) {
      SCOPED_TRACE(ext + " " + std::to_string(size.xFactor) + " x " + std::to_string(size.yFactor));
      const std::string path = dir / ("pattern" + std::to_string(size.xFactor) + "." + ext);
      if (ext == "emf") WriteMetafile(path, 10, uint32_t(200 * size.xFactor), uint32_t(200 * size.yFactor));
      else WritePicture(path, Pattern(size.xFactor, size.yFactor));
      driver->OpenReference(path);
      ASSERT_EQ(form->Label2->Caption(), path);
      auto* shown = dynamic_cast<gui::TBitmap*>(image.Picture()->Graphic());
      ASSERT_NE(shown, nullptr);
      const auto [width, height] = gui::TStretchSampling::SizeWithin(200 * size.xFactor, 200 * size.yFactor, 228, 228);
      ASSERT_EQ(shown->Width(), width);
      ASSERT_EQ(shown->Height(), height);

      EXPECT_LE(MeanDifferenceFromAveraged(*shown, path, image), size.meanDifference);
    }
}

// Opens the file as the reference: the program's resident memory grows by less than Growth,
// and the preview is as wide as the control.
void ExpectOpenedWithin(TFinderDriver& Driver, TSimilarForm& Form, const std::string& Path, int64_t Growth) {
  SCOPED_TRACE(Path);
  const int64_t before = ResetPeakResident();
  Driver.OpenReference(Path);
  EXPECT_LT(PeakResidentBytes() - before, Growth);
  EXPECT_EQ(Form.Label2->Caption(), Path);
  EXPECT_EQ(Form.Image1->Picture()->Width(), 228);
}

// A JPEG of 4000 x 3000 (36 MB decoded whole) and a PNG of 11585 x 11585 with alpha (512 MB),
// opened as the reference and, the JPEG, clicked as a result: the program's resident memory grows by a small part of the search's budget,
// and the previews are as wide as the controls.
TEST_F(FinderTest, LargePicturesArePreviewedWithinTheBudget) {
  constexpr int64_t kGrowth = int64_t(24) << 20;
  // The folder searched holds the JPEG alone.
  const std::string folder = dir / "photos", jpeg = folder + "/photo.jpg", png = dir / "large.png";
  std::filesystem::create_directory(folder);
  WritePicture(jpeg, Pattern(20, 15));
  WritePng(png, 11585, 11585, [](int y, uint8_t* row) {
    Fill(row, 0, 11585 / 2, y < 11585 / 2 ? kRed : kBlue);
    Fill(row, 11585 / 2, 11585, y < 11585 / 2 ? kBlue : kClear);
  });
  for (const std::string& path : {png, jpeg}) ExpectOpenedWithin(*driver, *form, path, kGrowth);
  driver->SelectFolder(folder);
  driver->Find();
  ASSERT_EQ(driver->Results(), std::vector<std::string>{jpeg});
  const int64_t before = ResetPeakResident();
  driver->ClickResult(0);
  EXPECT_LT(PeakResidentBytes() - before, kGrowth);
  EXPECT_EQ(form->Image2->Picture()->Width(), 228);
  EXPECT_EQ(form->Image2->Picture()->Height(), 171);
}

// Each picture of the folder opened as the reference, within the search's budget of 64 MB,
// and found at level 0 as the only copy of itself there.
void ExpectEachOpenedAndFound(TFinderDriver& Driver, TSimilarForm& Form, const std::string& Folder,
                              std::initializer_list<std::string> Paths) {
  constexpr int64_t kGrowth = int64_t(64) << 20;
  Driver.SelectFolder(Folder);
  Driver.SetLevel(0);
  for (const std::string& path : Paths) {
    ExpectOpenedWithin(Driver, Form, path, kBandsResidentMeasured ? kGrowth : INT64_MAX);
    Driver.Find();
    EXPECT_EQ(Driver.Results(), std::vector<std::string>{path});
  }
}

// JPEG 2000 pictures of one tile, the encoder's default layout, opened as the reference and
// found as copies of themselves at level 0: one 9000 wide, whose library holds rows of code
// blocks of that width, and a lossless photograph whose data, more than 16 MB, the library
// holds whole to decode any of it. Each costs what its tile needs.
TEST_F(FinderTest, Jpeg2000PicturesOfOneTileAreOpenedAndFound) {
  const std::string folder = dir / "jp2";
  std::filesystem::create_directory(folder);
  const std::string wide = folder + "/wide.jp2", photo = folder + "/photo.jp2";
  WritePicture(wide, Pattern(45, 2));
  WriteNoiseJp2(photo, 2500, 2500);
  ASSERT_GT(std::filesystem::file_size(photo), uint64_t(16) << 20);
  ExpectEachOpenedAndFound(*driver, *form, folder, {wide, photo});
}

// JPEG 2000 photographs of noise in tiles, opened as the reference and found as copies of
// themselves at level 0: one in tiles of 1024 with six resolutions, one with alpha whose
// picture and tile grid lie off the origin. Each costs one tile at a time.
TEST_F(FinderTest, Jpeg2000PicturesInTilesAreOpenedAndFound) {
  const std::string folder = dir / "jp2";
  std::filesystem::create_directory(folder);
  const std::string photo = folder + "/photo.jp2", alpha = folder + "/alpha.jp2";
  WriteJp2(photo, {2600, 2000, 3, 1024, 1, 0, true, 1, 0, 6});
  WriteJp2(alpha, {1800, 1300, 4, 512, 1, 200, true, 1, 100, 4});
  ExpectEachOpenedAndFound(*driver, *form, folder, {photo, alpha});
}

}  // namespace
}  // namespace app::testing
