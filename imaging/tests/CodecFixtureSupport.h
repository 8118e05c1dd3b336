#pragma once
// Helpers of the JPEG 2000, TIFF and PSD codec tests: the pixels a reference tool decoded from
// a fixture (PGM, PPM or PAM), loading bytes through one codec, comparing pixels, running the
// reference tools, and feeding a codec damaged copies of a file.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/ImagingOptions.h"
#include "imaging/tests/ImagingTestSupport.h"

namespace imaging::testing {

using TRgba16 = std::array<uint16_t, 4>;  // R, G, B, A

// Pixels in 16-bit R, G, B, A, top row first: grey gives R = G = B, no alpha gives 65535.
struct TReferencePixels {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<TRgba16> Pixels;
};

// A P5, P6 or P7 file; samples above 8 bits big-endian, scaled to 16 bits by
// value * 65535 div maxval.
inline TReferencePixels ReadNetpbm(const std::string& bytes) {
  TReferencePixels result;
  std::istringstream in(bytes);
  std::string magic;
  in >> magic;
  int32_t depth = magic == "P5" ? 1 : 3, maxval = 0;
  const auto token = [&] {
    std::string t;
    while (in >> t && t[0] == '#') std::getline(in, t);
    return t;
  };
  if (magic == "P7") {
    for (std::string key = token(); key != "ENDHDR" && !key.empty(); key = token()) {
      if (key == "TUPLTYPE") {
        token();
        continue;
      }
      const int32_t value = std::stoi(token());
      if (key == "WIDTH") result.Width = value;
      else if (key == "HEIGHT") result.Height = value;
      else if (key == "DEPTH") depth = value;
      else if (key == "MAXVAL") maxval = value;
    }
  } else {
    result.Width = std::stoi(token());
    result.Height = std::stoi(token());
    maxval = std::stoi(token());
  }
  in.get();  // the single white-space character before the samples
  const size_t sampleBytes = maxval > 255 ? 2 : 1;
  size_t at = size_t(in.tellg());
  const auto sample = [&] {
    uint32_t v = uint8_t(bytes.at(at++));
    if (sampleBytes == 2) v = v << 8 | uint8_t(bytes.at(at++));
    return uint16_t(v * 65535 / uint32_t(maxval));
  };
  for (int64_t i = 0; i < int64_t(result.Width) * result.Height; ++i) {
    TRgba16 p{0, 0, 0, 65535};
    if (depth <= 2) p[0] = p[1] = p[2] = sample();
    else p[0] = sample(), p[1] = sample(), p[2] = sample();
    if (depth == 2 || depth == 4) p[3] = sample();
    result.Pixels.push_back(p);
  }
  return result;
}

inline TReferencePixels ReadNetpbmFile(const std::string& path) { return ReadNetpbm(ReadFileBytes(path)); }

// The image's pixels through A16R16G16B16.
inline std::vector<TRgba16> PixelsOf(const TImageData& image) {
  Image wide;
  EXPECT_TRUE(CloneImageData(image, wide.image));
  EXPECT_TRUE(ChangeImageFormat(wide.image, TDataFormat::A16R16G16B16));
  std::vector<TRgba16> pixels;
  const auto* p = reinterpret_cast<const uint16_t*>(wide.image.Bits);
  for (int64_t i = 0; i < int64_t(wide.image.Width) * wide.image.Height; ++i, p += 4)
    pixels.push_back({p[2], p[1], p[0], p[3]});
  return pixels;
}

// Every channel within `tolerance` (in 16-bit units: 257 is one 8-bit step).
inline void ExpectPixelsMatch(const TImageData& image, const TReferencePixels& expected, int tolerance,
                              bool compareAlpha = true) {
  ASSERT_EQ(image.Width, expected.Width);
  ASSERT_EQ(image.Height, expected.Height);
  const std::vector<TRgba16> ours = PixelsOf(image);
  ASSERT_EQ(ours.size(), expected.Pixels.size());
  int failures = 0;
  for (size_t i = 0; i < ours.size() && failures < 5; ++i)
    for (int c = 0; c < (compareAlpha ? 4 : 3); ++c)
      if (std::abs(int(ours[i][size_t(c)]) - int(expected.Pixels[i][size_t(c)])) > tolerance) {
        ADD_FAILURE() << "pixel " << i % size_t(image.Width) << "," << i / size_t(image.Width) << " channel "
                      << "RGBA"[c] << ": " << ours[i][size_t(c)] << " instead of " << expected.Pixels[i][size_t(c)];
        ++failures;
        break;
      }
}

// Ramps in every channel, smooth enough for lossy codecs; float formats get values in 0..1,
// palettes are opaque.
inline void FillGradient(TImageData& image, int32_t width, int32_t height, TDataFormat format) {
  ASSERT_TRUE(CreateImageData(width, height, format, image));
  const float scale = float(width * 9 + height * 5 + 60);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const auto v = [&](int k) { return float(x * 9 + y * 5 + k * 20) / scale; };
      WritePixelFP(image, x, y, {v(0), v(1), v(2), v(3)});
    }
  if (image.Palette)
    for (int i = 0; i < 256; ++i) image.Palette[i] = {uint8_t(i * 3), uint8_t(i * 5), uint8_t(255 - i), 255};
}

// Two images with the same size, format, pixels and palette.
inline void ExpectSameImage(const TImageData& a, const TImageData& b) {
  ASSERT_EQ(a.Format, b.Format);
  ASSERT_EQ(a.Width, b.Width);
  ASSERT_EQ(a.Height, b.Height);
  ASSERT_EQ(a.Size, b.Size);
  EXPECT_TRUE(std::equal(a.Bits, a.Bits + a.Size, b.Bits)) << "pixels differ";
  EXPECT_EQ(a.Palette == nullptr, b.Palette == nullptr);
  if (a.Palette && b.Palette) {
    EXPECT_TRUE(std::equal(a.Palette, a.Palette + 256, b.Palette)) << "palettes differ";
  }
}

// ---- Loading and saving through one codec ---------------------------------------------------

enum class TLoadResult { Loaded, Refused, Raised };

// Loads the bytes from the start of a memory stream; the array is emptied first.
inline TLoadResult LoadThrough(TImageFileFormat& format, const std::string& bytes, TDynImageDataArray& images,
                               bool onlyFirst = false) {
  FreeImageDataArray(images);
  gui::TMemoryStream stream;
  Fill(stream, bytes);
  try {
    if (format.LoadImagesFromStream(stream, images, onlyFirst)) return TLoadResult::Loaded;
    FreeImageDataArray(images);
    return TLoadResult::Refused;
  } catch (const EImagingError&) {
    FreeImageDataArray(images);
    return TLoadResult::Raised;
  }
}

inline std::string SaveThrough(TImageFileFormat& format, const TImageData& image) {
  gui::TMemoryStream stream;
  TDynImageDataArray images{image};  // shallow: the caller keeps the pixels
  EXPECT_TRUE(format.SaveImagesToStream(stream, images, true));
  return Contents(stream);
}

// The file loads through the codec as one image of the format, with the reference file's
// pixels.
inline void ExpectLoadsLike(TImageFileFormat& codec, const std::string& file, TDataFormat format,
                            const std::string& referencePath, int tolerance) {
  Images images;
  ASSERT_EQ(LoadThrough(codec, file, images.list), TLoadResult::Loaded);
  ASSERT_EQ(images.list.size(), 1u);
  EXPECT_EQ(images.list[0].Format, format);
  ExpectPixelsMatch(images.list[0], ReadNetpbmFile(referencePath), tolerance);
}

// An image of format `from` saved through the codec with its current options reads back as
// the image converted to `written`; the caller's image is left as it was.
inline void ExpectSavedAs(TImageFileFormat& codec, TDataFormat from, TDataFormat written) {
  SCOPED_TRACE(DataFormatName(from));
  Image image;
  FillGradient(image.image, 7, 5, from);
  const std::vector<uint8_t> before = image.Bytes();
  Images back;
  ASSERT_EQ(LoadThrough(codec, SaveThrough(codec, image.image), back.list), TLoadResult::Loaded);
  EXPECT_EQ(image.Bytes(), before);
  Image expected;
  ASSERT_TRUE(CloneImageData(image.image, expected.image));
  ASSERT_TRUE(ChangeImageFormat(expected.image, written));
  ExpectSameImage(back.list[0], expected.image);
}

// Every shorter prefix of the file either fails (false or EImagingError) or, where only bytes
// nobody reads are missing, loads exactly what the whole file gives; nothing reads outside
// its buffers (the sanitizer build checks that).
inline void ExpectTruncationsHandled(TImageFileFormat& format, const std::string& file) {
  Images whole, part;
  ASSERT_EQ(LoadThrough(format, file, whole.list), TLoadResult::Loaded);
  for (size_t length = 0; length < file.size(); ++length) {
    if (LoadThrough(format, file.substr(0, length), part.list) != TLoadResult::Loaded) continue;
    SCOPED_TRACE("loaded when cut to " + std::to_string(length) + " bytes");
    ASSERT_EQ(part.list.size(), whole.list.size());
    for (size_t i = 0; i < part.list.size(); ++i) ExpectSameImage(part.list[i], whole.list[i]);
  }
}

// One bit flipped in every byte in turn: whatever loads is valid; nothing crashes.
inline void ExpectBitFlipsHandled(TImageFileFormat& format, const std::string& file) {
  Images images;
  for (size_t at = 0; at < file.size(); ++at) {
    std::string damaged = file;
    damaged[at] = char(damaged[at] ^ (1 << (at % 8)));
    if (LoadThrough(format, damaged, images.list) == TLoadResult::Loaded) {
      ASSERT_TRUE(AreImageDataValid(images.list)) << "byte " << at;
    }
  }
}

// ---- Reference tools ------------------------------------------------------------------------

inline bool ToolInstalled(const std::string& path) { return std::filesystem::exists(path); }
// ImageMagick's converter, the reference decoder and reader of several formats.
inline constexpr const char* ImageMagick = "/usr/bin/convert";

// Runs the command with its output sent to `log`; true when it succeeds.
inline bool RunTool(const std::string& command, const std::string& log) {
  return std::system((command + " >'" + log + "' 2>&1").c_str()) == 0;
}

}  // namespace imaging::testing
