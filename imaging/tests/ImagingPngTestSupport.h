/*
 * Gives the PNG-family tests both their input and an independent answer to compare with. Files are
 * put together as byte strings: the integer helpers feed the chunk builders, which add length and
 * CRC, and the file builder joins chunks after the signature; the parsers take such strings apart
 * again. For comparison, a file goes through libpng and an image through a format conversion, and
 * both end in the same Rgba16 layout, which is compared sample by sample. The builders check none
 * of their values, so malformed files can be made as easily as valid ones.
 */
#pragma once
// Shared by the PNG, animated PNG and MNG tests: libpng as the reference decoder, images as
// 16-bit RGBA, and files assembled chunk by chunk.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/tests/ImagingTestSupport.h"

namespace imaging::testing {

// R, G, B, A as 16-bit values, top row first.
struct Rgba16 {
  int32_t Width = 0, Height = 0;
  // Four values per pixel without row padding: the red of pixel (x, y) is at (y * Width + x) * 4.
  std::vector<uint16_t> Samples;
};

// libpng's decode of a PNG file, expanded to 16-bit RGBA; empty with the error text when
// libpng refuses the file.
inline Rgba16 DecodeWithLibpng(const std::string& bytes, std::string* error = nullptr) {
  struct Source {
    const std::string* bytes;
    size_t position;
    char message[256];
  } source{&bytes, 0, {}};
  Rgba16 result;
  // libpng does not allow an error handler to return, so this one saves the text in source and
  // jumps to the setjmp below. The second callback drops warnings.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, [](png_structp p, png_const_charp text) {
    auto* s = static_cast<Source*>(png_get_error_ptr(p));
    std::snprintf(s->message, sizeof s->message, "%s", text);
    png_longjmp(p, 1);
  }, [](png_structp, png_const_charp) {});
  png_infop info = png_create_info_struct(png);
  // Both vectors are declared ahead of setjmp, so the jump back from an error stays within their
  // lifetime and they are destroyed by the ordinary return.
  std::vector<png_bytep> rows;
  std::vector<uint8_t> pixels;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (error) *error = source.message;
    return {};
  }
  png_set_read_fn(png, &source, [](png_structp p, png_bytep data, png_size_t length) {
    auto* s = static_cast<Source*>(png_get_io_ptr(p));
    // png_error does not return, so the copy below never runs past the end of a cut file.
    if (s->position + length > s->bytes->size()) png_error(p, "read past the end");
    std::memcpy(data, s->bytes->data() + s->position, length);
    s->position += length;
  });
  png_read_info(png, info);
  // Palette, low-depth grey and tRNS become full samples, 8 bits become 16, grey becomes RGB, and
  // opaque alpha is added where there is none. The requests must come before png_read_update_info,
  // which then reports rows of 8 bytes per pixel.
  png_set_expand(png);
  png_set_expand_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const uint32_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  pixels.resize(rowBytes * height);
  for (uint32_t y = 0; y < height; ++y) rows.push_back(pixels.data() + y * rowBytes);
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  result.Width = int32_t(width);
  result.Height = int32_t(height);
  // PNG samples are big-endian: the bytes 0x12 0x34 give 0x1234.
  for (size_t i = 0; i + 1 < pixels.size(); i += 2) result.Samples.push_back(uint16_t(pixels[i] << 8 | pixels[i + 1]));
  return result;
}

// The image converted to A16R16G16B16, as R, G, B, A.
inline Rgba16 ToRgba16(const TImageData& image) {
  Image wide;
  EXPECT_TRUE(CloneImageData(image, wide.image));
  EXPECT_TRUE(ChangeImageFormat(wide.image, TDataFormat::A16R16G16B16));
  Rgba16 result{image.Width, image.Height, {}};
  const auto* words = reinterpret_cast<const uint16_t*>(wide.image.Bits);
  // A pixel lies in memory as blue, green, red and alpha words, so the indices 2, 1, 0, 3 put it
  // in RGBA order.
  for (int64_t i = 0; i < wide.image.Size / 2; i += 4)
    result.Samples.insert(result.Samples.end(), {words[i + 2], words[i + 1], words[i], words[i + 3]});
  return result;
}

inline void ExpectSameRgba16(const Rgba16& ours, const Rgba16& theirs, const std::string& what) {
  ASSERT_EQ(ours.Width, theirs.Width) << what;
  ASSERT_EQ(ours.Height, theirs.Height) << what;
  ASSERT_EQ(ours.Samples.size(), theirs.Samples.size()) << what;
  for (size_t i = 0; i < ours.Samples.size(); ++i)
    if (ours.Samples[i] != theirs.Samples[i]) {
      // With a width of 3, sample 17 belongs to pixel 4, reported as "1,1", and 17 % 4 = 1 makes
      // it channel G.
      const size_t pixel = i / 4;
      FAIL() << what << ": pixel " << pixel % size_t(ours.Width) << "," << pixel / size_t(ours.Width) << " channel "
             << "RGBA"[i % 4] << " is " << ours.Samples[i] << " instead of " << theirs.Samples[i];
    }
}

// ---- Files chunk by chunk ------------------------------------------------------------------

inline std::string Be32(uint32_t value) {
  return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}
inline std::string Be16(uint32_t value) { return {char(value >> 8), char(value)}; }

inline constexpr std::string_view PngSignatureBytes{"\x89PNG\r\n\x1a\n", 8};

// Length, type, data and CRC.
inline std::string Chunk(std::string_view type, std::string_view data = {}) {
  // The CRC covers type and data but not the length, hence the joined body. Without data the chunk
  // is 12 bytes long.
  std::string body = std::string(type) + std::string(data);
  const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
  return Be32(uint32_t(data.size())) + body + Be32(crc);
}

// The parameters are ordered by how often they are given; the bytes keep the order of the format:
// compression, filter method, interlace.
inline std::string IhdrData(uint32_t width, uint32_t height, int depth, int colourType, int interlace = 0,
                            int filterMethod = 0, int compression = 0) {
  return Be32(width) + Be32(height) + char(depth) + char(colourType) + char(compression) + char(filterMethod) +
         char(interlace);
}

inline std::string Zlib(const std::string& raw, int level = 6) {
  uLongf size = compressBound(uLong(raw.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), level);
  out.resize(size);
  return out;
}

// Animation chunks: a frame's control (delay 1/10 s) and a frame's data.
inline std::string FcTL(uint32_t sequence, uint32_t w, uint32_t h, uint32_t x, uint32_t y, int dispose = 0,
                        int blend = 0) {
  return Chunk("fcTL", Be32(sequence) + Be32(w) + Be32(h) + Be32(x) + Be32(y) + Be16(1) + Be16(10) + char(dispose) +
                           char(blend));
}
inline std::string FdAT(uint32_t sequence, const std::string& data) { return Chunk("fdAT", Be32(sequence) + data); }

// A grey image stream of w x h pixels of the value.
inline std::string GrayRows(uint32_t w, uint32_t h, char value) {
  std::string rows;
  for (uint32_t y = 0; y < h; ++y) rows += std::string(1, '\0') + std::string(w, value);
  // The result is already compressed and fits Chunk or FdAT. PngFile compresses its rows itself,
  // so it needs raw ones.
  return Zlib(rows);
}

// A PNG file of the header data and the image stream (unfiltered rows with filter bytes).
inline std::string PngFile(const std::string& ihdrData, const std::string& rows, const std::string& extra = {}) {
  return std::string(PngSignatureBytes) + Chunk("IHDR", ihdrData) + extra + Chunk("IDAT", Zlib(rows)) + Chunk("IEND");
}

struct ParsedChunk {
  std::string Type, Data;
};

// The chunks after the 8-byte signature.
inline std::vector<ParsedChunk> ParseChunks(const std::string& file) {
  std::vector<ParsedChunk> chunks;
  // 12 bytes are the length, type and CRC of an empty chunk; a shorter tail is left out. The CRC
  // is not compared.
  for (size_t p = 8; p + 12 <= file.size();) {
    const auto* b = reinterpret_cast<const uint8_t*>(file.data() + p);
    const uint32_t length = uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
    // substr cuts the data short when the stated length passes the end of the file.
    chunks.push_back({file.substr(p + 4, 4), file.substr(p + 8, length)});
    p += 12 + length;
  }
  return chunks;
}

inline std::string ChunkTypes(const std::string& file) {
  std::string types;
  for (const ParsedChunk& chunk : ParseChunks(file)) types += (types.empty() ? "" : " ") + chunk.Type;
  return types;
}

// The inflated data of a file's IDAT chunks.
inline std::string InflatedImageData(const std::string& file, size_t size) {
  // The IDAT chunks are parts of one zlib stream, so they are joined before inflating.
  std::string data;
  for (const ParsedChunk& chunk : ParseChunks(file))
    if (chunk.Type == "IDAT") data += chunk.Data;
  std::string out(size, '\0');
  // The size must cover the whole inflated stream, or uncompress fails; if it is larger, the rest
  // stays zero.
  uLongf length = uLongf(size);
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.data()),
                       uLong(data.size())),
            Z_OK);
  return out;
}

// The inner message of a failed load ("" when the file loads).
inline std::string LoadFailure(TImageFileFormat& format, const std::string& bytes, bool onlyFirst = false) {
  try {
    gui::TMemoryStream stream;
    Fill(stream, bytes);
    Images images;
    format.LoadImagesFromStream(stream, images.list, onlyFirst);
    return "";
  } catch (const EImagingError& e) {
    const std::string& message = e.Message();
    const size_t inner = message.find("Exception Message: ");
    // 19 is the length of "Exception Message: ", which leaves the codec's own text.
    return inner == std::string::npos ? message : message.substr(inner + 19);
  }
}

}  // namespace imaging::testing
