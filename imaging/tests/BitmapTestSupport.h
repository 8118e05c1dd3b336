#pragma once
// Helpers of the BMP codec's tests: decoding bytes through the codec, comparing with
// ImageMagick's pixels, test pictures and hand-made files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/raw/ImagingBitmap.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/tests/ImagingTestSupport.h"

namespace imaging::testing {

inline TImageFileFormat& BitmapFormat() { return *FileFormatForClass(TBitmapFileFormat::StaticClass()); }

// Decodes through the BMP codec; the image is released first. Failures raise.
inline bool DecodeBitmap(const std::string& bytes, TImageData& image) {
  ReleaseImageData(image);
  gui::TMemoryStream stream;
  Fill(stream, bytes);
  TDynImageDataArray images;
  if (!BitmapFormat().LoadImagesFromStream(stream, images, true)) {
    FreeImageDataArray(images);
    return false;
  }
  image = images[0];
  return true;
}

// The codec's own message for a file it refuses ("" when it loads).
inline std::string DecodeError(const std::string& bytes) {
  Image image;
  try {
    EXPECT_TRUE(DecodeBitmap(bytes, image.image));
    return "";
  } catch (const EImagingError& e) {
    const std::string& message = e.Message();
    const size_t inner = message.find("Exception Message: ");
    return inner == std::string::npos ? message : message.substr(inner + 19);
  }
}

// The image, as 8-bit RGBA, matches the bytes to within `tolerance` per channel.
inline void ExpectPixelsNear(const TImageData& image, const std::vector<uint8_t>& rgba, int tolerance, bool ignoreAlpha) {
  Image argb;
  ASSERT_TRUE(CloneImageData(image, argb.image));
  ASSERT_TRUE(ChangeImageFormat(argb.image, TDataFormat::A8R8G8B8));
  ASSERT_EQ(int64_t(rgba.size()), argb.image.Size);
  int failures = 0;
  for (int64_t i = 0; i < argb.image.Size / 4 && failures < 5; ++i) {
    const uint8_t* ours = argb.image.Bits + i * 4;
    const uint8_t* theirs = rgba.data() + i * 4;
    const int channels[4][2] = {{ours[2], theirs[0]}, {ours[1], theirs[1]}, {ours[0], theirs[2]}, {ours[3], theirs[3]}};
    for (int c = 0; c < (ignoreAlpha ? 3 : 4); ++c) {
      if (std::abs(channels[c][0] - channels[c][1]) > tolerance) {
        ADD_FAILURE() << "pixel " << i % image.Width << "," << i / image.Width << " channel " << "RGBA"[c] << ": "
                      << channels[c][0] << " instead of " << channels[c][1];
        ++failures;
        break;
      }
    }
  }
}

// ImageMagick 6 widens 4-bit channels by shifting alone (15 -> 240) and reads a set 1-bit
// alpha as 128; its bytes for such formats, widened as everyone else does (15 -> 255).
inline std::vector<uint8_t> AsFullRange(std::vector<uint8_t> rgba, TDataFormat format) {
  if (format == TDataFormat::A4R4G4B4 || format == TDataFormat::X4R4G4B4)
    for (uint8_t& c : rgba) c = uint8_t(c | c >> 4);
  if (format == TDataFormat::A1R5G5B5)
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = rgba[i] ? 255 : 0;
  return rgba;
}

// A picture with runs, steps and scattered pixels in the format; bits the format does not
// use (the X of X1R5G5B5, X8R8G8B8) are 0, and an Index8 palette is opaque.
inline void FillTestPattern(TImageData& image, int32_t width, int32_t height, TDataFormat format) {
  ASSERT_TRUE(CreateImageData(width, height, format, image));
  const int32_t bpp = FindFormatInfo(format)->BytesPerPixel;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t value = uint8_t((x / 4 + y * 3) % 17 * 13);
      if ((x * 7 + y) % 9 == 0) value ^= 0x5A;
      uint8_t* pixel = image.Bits + (int64_t(y) * width + x) * bpp;
      for (int32_t k = 0; k < bpp; ++k) pixel[k] = uint8_t(value + k * 51);
      if (format == TDataFormat::X1R5G5B5) pixel[1] &= 0x7F;
      if (format == TDataFormat::X8R8G8B8) pixel[3] = 0;
    }
  if (image.Palette)
    for (int i = 0; i < 256; ++i) image.Palette[i] = {uint8_t(i * 3), uint8_t(i * 5), uint8_t(i * 7), 255};
}

// A hand-made file: the fields a test varies, everything else consistent.
struct BitmapSpec {
  uint32_t HeaderSize = 40;
  int32_t Width = 4;
  int32_t Height = 2;
  uint16_t BitCount = 8;
  uint32_t Compression = 0;
  int64_t ImageSize = -1;   // -1: the length of Data
  int64_t Offset = -1;      // -1: right after the colour table
  uint32_t ColorsUsed = 0;
  uint32_t PaletteEntries = 0;  // written as i * 0x010101
  std::string Data;
};

inline std::string MakeBitmap(const BitmapSpec& s) {
  const auto le = [](std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char(value >> (8 * i));
  };
  std::string header;
  le(header, s.HeaderSize, 4);
  if (s.HeaderSize == 12) {
    le(header, uint32_t(s.Width), 2), le(header, uint32_t(s.Height), 2), le(header, 1, 2), le(header, s.BitCount, 2);
  } else {
    le(header, uint32_t(s.Width), 4), le(header, uint32_t(s.Height), 4), le(header, 1, 2), le(header, s.BitCount, 2);
    le(header, s.Compression, 4), le(header, uint64_t(s.ImageSize < 0 ? int64_t(s.Data.size()) : s.ImageSize), 4);
    le(header, 2835, 4), le(header, 2835, 4), le(header, s.ColorsUsed, 4), le(header, 0, 4);
    header.resize(std::max<uint32_t>(s.HeaderSize, 4), '\0');
  }
  std::string table;
  for (uint32_t i = 0; i < s.PaletteEntries; ++i) le(table, i * 0x010101u, s.HeaderSize == 12 ? 3 : 4);
  const int64_t offset = s.Offset < 0 ? int64_t(14 + header.size() + table.size()) : s.Offset;
  std::string file = "BM";
  le(file, uint64_t(offset) + s.Data.size(), 4), le(file, 0, 4), le(file, uint64_t(offset), 4);
  return file + header + table + s.Data;
}

}  // namespace imaging::testing
