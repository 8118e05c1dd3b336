#include "imaging/ImagingGifLzw.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "imaging/ImagingTypes.h"

namespace imaging {

namespace {

constexpr int32_t MaxCodeBits = 12;
constexpr int32_t MaxCodes = 1 << MaxCodeBits;

[[noreturn]] void Fail() { throw EImagingError(std::string(SGIFDecodingError)); }

// Codes packed least significant bit first, taken from the source a piece at a time.
class TCodeReader {
public:
  explicit TCodeReader(TGifCodeSource& source) : FSource(source) {}

  // -1 when the data end before the code does.
  int32_t Read(int32_t bits) {
    while (FCount < bits) {
      if (FPosition == FData.size()) {
        FData = FSource.Next();
        FPosition = 0;
        if (FData.empty()) return -1;
      }
      FBuffer |= uint32_t(FData[FPosition++]) << FCount;
      FCount += 8;
    }
    const int32_t code = int32_t(FBuffer & ((1u << bits) - 1));
    FBuffer >>= bits;
    FCount -= bits;
    return code;
  }

private:
  TGifCodeSource& FSource;
  std::span<const uint8_t> FData;
  size_t FPosition = 0;
  uint32_t FBuffer = 0;
  int32_t FCount = 0;
};

// The codes of image data held whole: one piece.
class TWholeCodes final : public TGifCodeSource {
public:
  explicit TWholeCodes(std::span<const uint8_t> codes) : FCodes(codes) {}
  std::span<const uint8_t> Next() override { return std::exchange(FCodes, {}); }

private:
  std::span<const uint8_t> FCodes;
};

// Pixels in the frame's row order, a row at a time into the sink; those beyond the last row
// are dropped.
class TPixelWriter {
public:
  TPixelWriter(TGifRows& rows, bool interlaced, int32_t width, int32_t height)
      : FRows(rows), FInterlaced(interlaced), FWidth(width), FHeight(height), FPixels(rows.Row(0)) {}

  bool Done() const { return FRow < 0; }
  void Put(uint8_t value) {
    if (FRow < 0) return;
    FPixels[FX] = value;
    if (++FX < FWidth) return;
    FX = 0;
    FRows.Done(FRow);
    if (FInterlaced) FRow = NextInterlacedRow(FRow, FHeight, FPass);
    else FRow = FRow + 1 < FHeight ? FRow + 1 : -1;
    if (FRow >= 0) FPixels = FRows.Row(FRow);
  }
  // A row the data end within is done as far as it got.
  void Finish() {
    if (FRow >= 0 && FX > 0) FRows.Done(FRow);
  }

private:
  TGifRows& FRows;
  bool FInterlaced;
  int32_t FWidth, FHeight;
  int32_t FRow = 0, FX = 0, FPass = 0;
  uint8_t* FPixels;
};

// Rows straight into the frame's pixels.
class TFramePixels final : public TGifRows {
public:
  TFramePixels(uint8_t* pixels, int32_t width) : FPixels(pixels), FWidth(width) {}
  uint8_t* Row(int32_t y) override { return FPixels + int64_t(y) * FWidth; }
  void Done(int32_t) override {}

private:
  uint8_t* FPixels;
  int32_t FWidth;
};

class TCodeWriter {
public:
  explicit TCodeWriter(std::vector<uint8_t>& target) : FTarget(target) {}

  void Put(int32_t code, int32_t bits) {
    FBuffer |= uint32_t(code) << FCount;
    FCount += bits;
    for (; FCount >= 8; FCount -= 8, FBuffer >>= 8) PutByte(uint8_t(FBuffer));
  }
  // The last partial byte, the last sub-block and the empty one that ends the data.
  void Finish() {
    if (FCount > 0) PutByte(uint8_t(FBuffer));
    FlushBlock();
    FTarget.push_back(0);
  }

private:
  void PutByte(uint8_t value) {
    FBlock[FBlockLength++] = value;
    if (FBlockLength == FBlock.size()) FlushBlock();
  }
  void FlushBlock() {
    if (FBlockLength == 0) return;
    FTarget.push_back(uint8_t(FBlockLength));
    FTarget.insert(FTarget.end(), FBlock.begin(), FBlock.begin() + FBlockLength);
    FBlockLength = 0;
  }

  std::vector<uint8_t>& FTarget;
  std::array<uint8_t, 255> FBlock;
  size_t FBlockLength = 0;
  uint32_t FBuffer = 0;
  int32_t FCount = 0;
};

// The encoder's strings: (prefix code, pixel) -> code, open addressing with linear probing.
class TStringTable {
public:
  static constexpr size_t Slots = 17777;

  TStringTable() { Clear(); }
  void Clear() { FKeys.fill(-1); }
  // The slot holding the key, or the empty slot where it belongs.
  size_t Find(int32_t key) const {
    size_t slot = size_t(key) % Slots;
    while (FKeys[slot] != -1 && FKeys[slot] != key) slot = slot + 1 == Slots ? 0 : slot + 1;
    return slot;
  }
  bool Holds(size_t slot) const { return FKeys[slot] != -1; }
  int32_t Code(size_t slot) const { return FCodes[slot]; }
  void Insert(size_t slot, int32_t key, int32_t code) {
    FKeys[slot] = key;
    FCodes[slot] = uint16_t(code);
  }

private:
  std::array<int32_t, Slots> FKeys;
  std::array<uint16_t, Slots> FCodes;
};

}  // namespace

int32_t NextInterlacedRow(int32_t row, int32_t height, int32_t& pass) {
  static constexpr int32_t Start[4] = {0, 4, 2, 1};
  static constexpr int32_t Step[4] = {8, 8, 4, 2};
  if (pass < 0 || pass > 3) return -1;
  row += Step[pass];
  while (row >= height) {
    if (++pass > 3) return -1;
    row = Start[pass];
  }
  return row;
}

int64_t MostGIFLZWPixels(std::span<const uint8_t> data) {
  return data.empty() ? 0 : MostGIFLZWPixels(data[0], int64_t(data.size() - 1));
}

int64_t MostGIFLZWPixels(int32_t minCodeSize, int64_t codeBytes) {
  const int64_t codes = codeBytes * 8 / std::max(minCodeSize + 1, 3);
  const int64_t rising = std::min<int64_t>(codes, MaxCodes);
  return rising * (rising + 1) / 2 + (codes - rising) * MaxCodes;
}

void DecodeGIFLZW(std::span<const uint8_t> data, uint8_t* pixels, bool interlaced, int32_t width, int32_t height) {
  TFramePixels rows(pixels, width);
  DecodeGIFLZW(data, rows, interlaced, width, height);
}

void DecodeGIFLZW(std::span<const uint8_t> data, TGifRows& rows, bool interlaced, int32_t width, int32_t height) {
  if (data.empty()) Fail();
  TWholeCodes codes(data.subspan(1));
  DecodeGIFLZW(data[0], codes, rows, interlaced, width, height);
}

void DecodeGIFLZW(int32_t minCodeSize, TGifCodeSource& codes, uint8_t* pixels, bool interlaced, int32_t width,
                  int32_t height) {
  TFramePixels rows(pixels, width);
  DecodeGIFLZW(minCodeSize, codes, rows, interlaced, width, height);
}

void DecodeGIFLZW(int32_t minCodeSize, TGifCodeSource& codes, TGifRows& rows, bool interlaced, int32_t width,
                  int32_t height) {
  if (minCodeSize < 2 || minCodeSize > 9) Fail();
  const int32_t clear = 1 << minCodeSize, end = clear + 1, mask = clear - 1;

  // Each code's string is its prefix code's string plus its last pixel.
  std::array<uint16_t, MaxCodes> prefix;
  std::array<uint8_t, MaxCodes> last, first;
  std::array<uint8_t, MaxCodes + 1> string;  // one string, last pixel first
  for (int32_t c = 0; c < clear; ++c) last[size_t(c)] = first[size_t(c)] = uint8_t(c & mask);

  TCodeReader reader(codes);
  TPixelWriter out(rows, interlaced, width, height);
  int32_t size = minCodeSize + 1, nextFree = clear + 2, previous = -1;
  bool full = false;
  while (!out.Done()) {
    const int32_t code = reader.Read(size);
    if (code < 0 || code == end) break;
    if (code == clear) {
      size = minCodeSize + 1;
      nextFree = clear + 2;
      full = false;
      previous = -1;
      continue;
    }
    if (previous < 0) {
      // The first code after a clear (or of the data) stands for one pixel.
      if (code > clear) Fail();
      out.Put(last[size_t(code)]);
      previous = code;
      continue;
    }
    if (code > nextFree) Fail();

    // A code not yet in the table (the encoder's newest) is the previous string plus its
    // own first pixel.
    size_t length = 0;
    int32_t c = code;
    if (code == nextFree) {
      string[length++] = first[size_t(previous)];
      c = previous;
    }
    for (; c >= clear; c = prefix[size_t(c)]) {
      if (length == MaxCodes) Fail();
      string[length++] = last[size_t(c)];
    }
    string[length++] = last[size_t(c)];
    for (size_t i = length; i-- > 0;) out.Put(string[i]);

    if (!full) {
      prefix[size_t(nextFree)] = uint16_t(previous);
      last[size_t(nextFree)] = string[length - 1];
      first[size_t(nextFree)] = first[size_t(previous)];
      if (++nextFree == 1 << size) {
        if (size < MaxCodeBits) ++size;
        else full = true;
      }
    }
    previous = code;
  }
  out.Finish();
}

void EncodeGIFLZW(std::vector<uint8_t>& target, const uint8_t* pixels, int32_t width, int32_t height) {
  constexpr int32_t minCodeSize = 8, clear = 1 << minCodeSize, end = clear + 1, firstFree = clear + 2;
  // Past this code the encoder starts afresh, before the decoder's table would fill up.
  constexpr int32_t lastCode = 4093;
  target.push_back(uint8_t(minCodeSize));
  TCodeWriter out(target);
  const auto table = std::make_unique<TStringTable>();
  int32_t size = minCodeSize + 1, next = firstFree, current = -1;
  out.Put(clear, size);
  const int64_t count = int64_t(width) * height;
  for (int64_t i = 0; i < count; ++i) {
    const int32_t pixel = pixels[i];
    if (current < 0) {
      current = pixel;
      continue;
    }
    const int32_t key = current << 8 | pixel;
    const size_t slot = table->Find(key);
    if (table->Holds(slot)) {
      current = table->Code(slot);
      continue;
    }
    out.Put(current, size);
    const int32_t code = next++;
    table->Insert(slot, key, code);
    if (code == 1 << size) ++size;
    if (code > lastCode) {
      out.Put(pixel, size);
      out.Put(clear, size);
      table->Clear();
      size = minCodeSize + 1;
      next = firstFree;
      current = -1;
    } else {
      current = pixel;
    }
  }
  if (current >= 0) out.Put(current, size);
  out.Put(end, size);
  out.Finish();
}

}  // namespace imaging
