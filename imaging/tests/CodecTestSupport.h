#pragma once
// Shared by codec tests: loading and saving through a codec over bytes, images as RGBA
// bytes to compare with what other tools decode, PNM files, running those tools, and the
// corpus of damaged copies of a fixture that must fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/tests/ImagingTestSupport.h"

namespace imaging::testing {

// The images of the bytes through the codec; false when the codec gives up without an error.
inline bool LoadAll(TImageFileFormat& format, std::string_view bytes, Images& images, bool onlyFirst = false) {
  gui::TMemoryStream stream;
  Fill(stream, bytes);
  return format.LoadImagesFromStream(stream, images.list, onlyFirst);
}

// The file the codec writes of the images ("" when it writes nothing).
inline std::string SaveAll(TImageFileFormat& format, TDynImageDataArray& images, bool onlyFirst = false) {
  gui::TMemoryStream stream;
  if (!format.SaveImagesToStream(stream, images, onlyFirst)) return "";
  return Contents(stream);
}

// R, G, B, A bytes of the image, top row first.
inline std::vector<uint8_t> ToRgba(const TImageData& image) {
  Image argb;
  EXPECT_TRUE(CloneImageData(image, argb.image));
  EXPECT_TRUE(ChangeImageFormat(argb.image, TDataFormat::A8R8G8B8));
  std::vector<uint8_t> rgba(size_t(argb.image.Size));
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = argb.image.Bits[i + 2];
    rgba[i + 1] = argb.image.Bits[i + 1];
    rgba[i + 2] = argb.image.Bits[i];
    rgba[i + 3] = argb.image.Bits[i + 3];
  }
  return rgba;
}

// Channels equal to within the tolerance; two fully transparent pixels are equal whatever
// their colour. Reports the first few differences with their place.
inline void ExpectRgbaEqual(std::span<const uint8_t> ours, std::span<const uint8_t> theirs, int32_t width, int tolerance = 0) {
  ASSERT_EQ(ours.size(), theirs.size());
  int failures = 0;
  for (size_t i = 0; i < ours.size() && failures < 5; i += 4) {
    if (ours[i + 3] == 0 && theirs[i + 3] == 0) continue;
    for (size_t c = 0; c < 4; ++c)
      if (std::abs(int(ours[i + c]) - int(theirs[i + c])) > tolerance) {
        ADD_FAILURE() << "pixel " << i / 4 % size_t(width) << "," << i / 4 / size_t(width) << " channel " << "RGBA"[c] << ": "
                      << int(ours[i + c]) << " instead of " << int(theirs[i + c]);
        ++failures;
        break;
      }
  }
}

// A binary PGM or PPM with maxval 255.
struct Pnm {
  int32_t Width = 0, Height = 0, Channels = 0;
  std::vector<uint8_t> Samples;
};

inline Pnm ReadPnm(const std::string& bytes) {
  Pnm pnm;
  int maxval = 0, consumed = 0;
  char magic[3] = {};
  if (std::sscanf(bytes.c_str(), "%2s %d %d %d%n", magic, &pnm.Width, &pnm.Height, &maxval, &consumed) != 4 || maxval != 255) {
    ADD_FAILURE() << "not a PNM file with maxval 255";
    return pnm;
  }
  pnm.Channels = std::string(magic) == "P5" ? 1 : 3;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data()) + consumed + 1;
  pnm.Samples.assign(data, data + size_t(pnm.Width) * size_t(pnm.Height) * size_t(pnm.Channels));
  return pnm;
}

// RGBA bytes of the PNM's pixels, opaque.
inline std::vector<uint8_t> PnmToRgba(const Pnm& pnm) {
  std::vector<uint8_t> rgba;
  for (size_t i = 0; i < pnm.Samples.size(); i += size_t(pnm.Channels))
    for (int c = 0; c < 4; ++c) rgba.push_back(c == 3 ? 255 : pnm.Samples[i + (pnm.Channels == 3 ? size_t(c) : 0)]);
  return rgba;
}

inline bool ToolExists(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// What the shell command prints, or "" when it fails.
inline std::string RunTool(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  return pclose(pipe) == 0 ? output : std::string();
}

// The bytes in a new file of the test's temporary folder; its path. The name carries the
// process id: test processes of other builds may run at the same time in the same folder.
// The files are removed when the test process ends, so runs leave nothing behind.
inline std::string WriteTempFile(const std::string& name, const std::string& bytes) {
  struct Written {
    std::vector<std::string> paths;
    ~Written() {
      for (const std::string& path : paths) std::remove(path.c_str());
    }
  };
  static Written written;
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
  written.paths.push_back(path);
  FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr) << path;
  if (file) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  return path;
}

// Loads one damaged copy: it loads into valid images, or fails with the library's error,
// never with a broken assertion, a crash or an access outside the data.
inline void ExpectCleanLoad(TImageFileFormat& format, const std::string& bytes, const std::string& what) {
  try {
    Images images;
    if (LoadAll(format, bytes, images)) {
      EXPECT_TRUE(AreImageDataValid(images.list)) << what;
    }
  } catch (const EImagingError& e) {
    EXPECT_EQ(e.Message().find("Assertion failure"), std::string::npos) << what << ": " << e.Message();
  }
}

// Every truncation of the fixture (about `maxVariants` evenly spread ones for larger files)
// and copies with one bit flipped in each byte (the bit moving from byte to byte).
inline void ExpectCleanLoadsOfDamagedCopies(TImageFileFormat& format, const std::string& bytes, size_t maxVariants = 2000) {
  const size_t step = std::max<size_t>(1, bytes.size() / maxVariants);
  for (size_t length = 0; length < bytes.size(); length += step)
    ExpectCleanLoad(format, bytes.substr(0, length), "cut to " + std::to_string(length));
  for (size_t i = 0; i < bytes.size(); i += step) {
    std::string flipped = bytes;
    flipped[i] = char(flipped[i] ^ (1 << (i % 8)));
    ExpectCleanLoad(format, flipped, "bit flipped in byte " + std::to_string(i));
  }
}

}  // namespace imaging::testing
