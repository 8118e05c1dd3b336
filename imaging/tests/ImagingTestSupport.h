#pragma once
// Shared by the imaging library's tests: module start-up, images released at the end of a
// test, fixture files and streams over bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/ImagingModule.h"
#include "imaging/ImagingScopedImage.h"
#include "imaging/ImagingScopedImage.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/BuildPaths.h"

namespace imaging::testing {

// The imaging library's start-up, once per test program.
inline void InitializeImaging() {
  const gui::TModule modules[] = {ImagingModule};
  gui::InitializeModules(modules);
}

// An image record released at the end of the test.
struct Image : TScopedImage {
  Image() = default;
  Image(int32_t w, int32_t h, TDataFormat format) { EXPECT_TRUE(CreateImageData(w, h, format, image)); }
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

}  // namespace imaging::testing
