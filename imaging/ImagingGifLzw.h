#pragma once
// The GIF codec's variable-length LZW coding and its interlaced row order.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace imaging {

inline constexpr std::string_view SGIFDecodingError = "Error when decoding GIF LZW data";

// The row after `row` in the four-pass interlaced order of a frame `height` rows high; pass
// (0 to 3) moves on with it. -1 once every row has had its turn.
int32_t NextInterlacedRow(int32_t row, int32_t height, int32_t& pass);

// Decodes image data (the minimum code size byte followed by the LZW codes, sub-block
// lengths already removed) into width x height index pixels, row by row or interlaced.
// Decoding stops at the end code, after the last row, or where the data end (the pixels
// not reached keep their values). Raises EImagingError SGIFDecodingError for a minimum
// code size outside 2..9 and for codes that refer to no string.
void DecodeGIFLZW(std::span<const uint8_t> data, uint8_t* pixels, bool interlaced, int32_t width, int32_t height);

// Where DecodeGIFLZW puts the rows of a frame: each row's pixels are written into Row(y),
// then Done(y) follows, also for a row the data end within (its pixels not reached are as
// Row gave them). Rows the data never reach are neither.
class TGifRows {
public:
  virtual uint8_t* Row(int32_t y) = 0;
  virtual void Done(int32_t y) = 0;

protected:
  ~TGifRows() = default;
};
void DecodeGIFLZW(std::span<const uint8_t> data, TGifRows& rows, bool interlaced, int32_t width, int32_t height);

// Where the decoder takes the codes from as it needs them, so that image data need not be
// held whole: the next piece, empty once the data end.
class TGifCodeSource {
public:
  virtual std::span<const uint8_t> Next() = 0;

protected:
  ~TGifCodeSource() = default;
};
// The same, of the minimum code size and the codes that follow it.
void DecodeGIFLZW(int32_t minCodeSize, TGifCodeSource& codes, uint8_t* pixels, bool interlaced, int32_t width,
                  int32_t height);
void DecodeGIFLZW(int32_t minCodeSize, TGifCodeSource& codes, TGifRows& rows, bool interlaced, int32_t width,
                  int32_t height);

// The most pixels such image data can decode to: a code takes at least minimum code size + 1
// bits, and its string is at most one pixel longer than the longest before it and at most
// 4096 pixels long. The same of codeBytes of codes after the minimum code size.
int64_t MostGIFLZWPixels(std::span<const uint8_t> data);
int64_t MostGIFLZWPixels(int32_t minCodeSize, int64_t codeBytes);

// The image data of width x height 8-bit pixels: minimum code size 8, then the codes in
// sub-blocks of at most 255 bytes, ended by an empty sub-block.
void EncodeGIFLZW(std::vector<uint8_t>& target, const uint8_t* pixels, int32_t width, int32_t height);

}  // namespace imaging
