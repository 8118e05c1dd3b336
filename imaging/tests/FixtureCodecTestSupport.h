#pragma once
// Helpers of the codec tests: decoding bytes through one codec, its messages, comparing
// with the pixels an independent decoder produced, damaged variants of fixtures, and the
// command-line tools that read what a codec writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/ImagingOptions.h"
#include "imaging/tests/BitmapTestSupport.h"
#include "imaging/tests/CodecFixtureSupport.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/win/tests/TempDir.h"

namespace imaging::testing::fixtures {

template <class TFormat>
TFormat& Codec() {
  return *static_cast<TFormat*>(FileFormatForClass(TFormat::StaticClass()));
}

// Every image of the bytes through the codec; false when it refuses them without an error.
inline bool DecodeWith(TImageFileFormat& codec, const std::string& bytes, Images& images, bool onlyFirst = false) {
  gui::TMemoryStream stream;
  Fill(stream, bytes);
  return codec.LoadImagesFromStream(stream, images.list, onlyFirst);
}

// The one image of the bytes, which the codec must load.
inline void DecodeOne(TImageFileFormat& codec, const std::string& bytes, Image& image) {
  Images images;
  ASSERT_TRUE(DecodeWith(codec, bytes, images));
  ASSERT_EQ(images.list.size(), 1u);
  image.image = images.list[0];
  images.list.clear();
}

// The image written by the codec of the extension.
inline std::string SavedAs(std::string_view extension, const TImageData& image) {
  gui::TMemoryStream stream;
  EXPECT_TRUE(WriteImageStream(extension, stream, image));
  return Contents(stream);
}

inline constexpr const char* Refused = "(refused)";

// "" when the bytes load, Refused when the codec declines them, else the codec's message.
inline std::string LoadError(TImageFileFormat& codec, const std::string& bytes) {
  Images images;
  try {
    if (!DecodeWith(codec, bytes, images)) return Refused;
    EXPECT_TRUE(AreImageDataValid(images.list));
    return "";
  } catch (const EImagingError& e) {
    const std::string& message = e.Message();
    const size_t inner = message.find("Exception Message: ");
    return inner == std::string::npos ? message : message.substr(inner + 19);
  }
}

inline std::string CodecFixture(const std::string& name) { return ReadFileBytes(DataPath(name)); }

inline std::vector<uint8_t> ExpectedBytes(const std::string& name) {
  const std::string bytes = ReadFileBytes(DataPath(name));
  return {bytes.begin(), bytes.end()};
}

// The image, as 16-bit RGBA, matches the big-endian words to within `tolerance` per channel.
inline void ExpectPixelsNear16(const TImageData& image, const std::vector<uint8_t>& rgba16, int tolerance, bool ignoreAlpha) {
  Image wide;
  ASSERT_TRUE(CloneImageData(image, wide.image));
  ASSERT_TRUE(ChangeImageFormat(wide.image, TDataFormat::A16R16G16B16));
  ASSERT_EQ(int64_t(rgba16.size()), wide.image.Size);
  const auto* ours = reinterpret_cast<const uint16_t*>(wide.image.Bits);
  int failures = 0;
  for (int64_t i = 0; i < wide.image.Size / 8 && failures < 5; ++i) {
    for (int c = 0; c < (ignoreAlpha ? 3 : 4); ++c) {
      const int mine = ours[i * 4 + (c < 3 ? 2 - c : 3)];
      const int theirs = rgba16[size_t(i * 8 + c * 2)] << 8 | rgba16[size_t(i * 8 + c * 2 + 1)];
      if (std::abs(mine - theirs) > tolerance) {
        ADD_FAILURE() << "pixel " << i % image.Width << "," << i / image.Width << " channel " << "RGBA"[c] << ": " << mine
                      << " instead of " << theirs;
        ++failures;
        break;
      }
    }
  }
}

// Every prefix of the file, and the file with one bit flipped at each position, loads or
// fails with an error, through the codec and through detection; prefixes shorter than
// `complete` must fail.
inline void ExpectDamageFailsCleanly(TImageFileFormat& codec, const std::string& file, size_t complete) {
  ASSERT_EQ(LoadError(codec, file), "");
  const auto survives = [&](const std::string& bytes) {
    LoadError(codec, bytes);
    gui::TMemoryStream stream;
    Fill(stream, bytes);
    Image image;
    try {
      if (ReadImageStream(stream, image.image)) {
        EXPECT_TRUE(IsImageDataValid(image.image));
      }
    } catch (const EImagingError&) {
    }
  };
  for (size_t length = 0; length < file.size(); ++length) {
    const std::string prefix = file.substr(0, length);
    if (length < complete) {
      ASSERT_NE(LoadError(codec, prefix), "") << "cut to " << length;
    }
    survives(prefix);
  }
  for (size_t at = 0; at < file.size(); ++at) {
    std::string flipped = file;
    flipped[at] = char(flipped[at] ^ (1 << (at * 5 % 8)));
    survives(flipped);
  }
}

// Runs the shell command; true when it succeeds.
inline bool ToolSucceeds(const std::string& command) { return std::system((command + " 2>&1").c_str()) == 0; }

}  // namespace imaging::testing::fixtures
