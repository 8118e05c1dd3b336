#pragma once
// Shared by the imaging library's tests: module start-up, the codec tests' fixture, images
// released at the end of a test, fixture files, hand-made bytes and streams over bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/ImagingModule.h"
#include "imaging/ImagingOptions.h"
#include "imaging/core/ImagingScopedImage.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/BuildPaths.h"

namespace imaging::testing {

// The imaging library's start-up, once per test program.
inline void InitializeImaging() {
  const gui::TModule modules[] = {ImagingModule};
  gui::InitializeModules(modules);
}

// The imaging library started; every test's option changes undone after it.
class CodecTest : public ::testing::Test {
protected:
  void SetUp() override {
    InitializeImaging();
    ASSERT_TRUE(PushImagingOptions());
  }
  void TearDown() override { EXPECT_TRUE(PopImagingOptions()); }
};

// An image record released at the end of the test; made with the given bytes when they are
// not empty.
struct Image : TScopedImage {
  Image() = default;
  Image(int32_t w, int32_t h, TDataFormat format, std::vector<uint8_t> bytes = {}) {
    EXPECT_TRUE(CreateImageData(w, h, format, image));
    if (!bytes.empty()) {
      EXPECT_EQ(int64_t(bytes.size()), image.Size);
      std::memcpy(image.Bits, bytes.data(), bytes.size());
    }
  }
  std::vector<uint8_t> Bytes() const { return {image.Bits, image.Bits + image.Size}; }
};

// Images released at the end of the test.
struct Images {
  TDynImageDataArray list;
  Images() = default;
  Images(const Images&) = delete;
  ~Images() { FreeImageDataArray(list); }
};

inline std::string DataPath(const std::string& name) { return std::string(gui::testing::paths::TestData) + "/" + name; }

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file.good()) << path;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A memory stream holding the bytes, positioned at 0.
inline void Fill(gui::TMemoryStream& stream, std::string_view bytes) {
  stream.Write(bytes.data(), int64_t(bytes.size()));
  stream.SetPosition(0);
}

inline std::string Contents(gui::TMemoryStream& stream) {
  return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

// A file's bytes written out as numbers, for hand-made headers.
inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += char(b);
  return s;
}

}  // namespace imaging::testing
