#include "imaging/tiff/ImagingTiffStrips.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace imaging {

namespace {

constexpr size_t BlockBytes = 65536;

}  // namespace

// Decodes the strip's data, read a block at a time through the owner, a row at a time.
class TTiffStripRows::TDecoder {
public:
  explicit TDecoder(TTiffStripRows& owner) : FOwner(owner), FBlock(BlockBytes) {}
  virtual ~TDecoder() = default;
  // Exactly `count` bytes into target; false when the data end first or are damaged.
  virtual bool Decode(uint8_t* target, size_t count) = 0;

protected:
  // Whether a byte of data is left, reading the next block when the last one is used up.
  bool More() {
    if (FPos < FCount) return true;
    FCount = FOwner.Fill(FBlock.data(), FBlock.size());
    FPos = 0;
    return FCount > 0;
  }
  // Up to `count` bytes into target; answers how many there were.
  size_t Take(uint8_t* target, size_t count) {
    size_t done = 0;
    while (done < count && More()) {
      const size_t n = std::min(count - done, FCount - FPos);
      std::memcpy(target + done, &FBlock[FPos], n);
      FPos += n;
      done += n;
    }
    return done;
  }

  TTiffStripRows& FOwner;
  std::vector<uint8_t> FBlock;
  size_t FPos = 0, FCount = 0;
};

namespace {

class TRawRows final : public TTiffStripRows::TDecoder {
public:
  using TDecoder::TDecoder;
  bool Decode(uint8_t* target, size_t count) override { return Take(target, count) == count; }
};

// A run is cut at the row's end; of a literal run only the bytes copied are used, so the
// rest is read as the next row's codes, as libtiff's scanline reader does.
class TPackBitsRows final : public TTiffStripRows::TDecoder {
public:
  using TDecoder::TDecoder;
  bool Decode(uint8_t* target, size_t count) override {
    while (count > 0) {
      if (!More()) return false;
      int n = int8_t(FBlock[FPos++]);
      if (n == -128) continue;
      if (n < 0) {
        const size_t run = std::min(size_t(1 - n), count);
        if (!More()) return false;
        std::memset(target, FBlock[FPos++], run);
        target += run;
        count -= run;
      } else {
        const size_t run = std::min(size_t(n) + 1, count);
        if (Take(target, run) != run) return false;
        target += run;
        count -= run;
      }
    }
    return true;
  }
};

class TDeflateRows final : public TTiffStripRows::TDecoder {
public:
  explicit TDeflateRows(TTiffStripRows& owner) : TDecoder(owner) { FStarted = inflateInit(&FStream) == Z_OK; }
  ~TDeflateRows() override {
    if (FStarted) inflateEnd(&FStream);
  }
  bool Decode(uint8_t* target, size_t count) override {
    if (!FStarted) return false;
    FStream.next_out = target;
    FStream.avail_out = uInt(count);
    while (FStream.avail_out > 0) {
      if (FStream.avail_in == 0 && More()) {
        FStream.next_in = &FBlock[FPos];
        FStream.avail_in = uInt(FCount - FPos);
        FPos = FCount;
      }
      const int result = inflate(&FStream, Z_PARTIAL_FLUSH);
      if (result == Z_STREAM_END) break;
      if (result != Z_OK) return false;
    }
    return FStream.avail_out == 0;
  }

private:
  z_stream FStream{};
  bool FStarted = false;
};

// Codes of 9 to 12 bits, most significant bit first, widened one code early; a string may
// run on into the next row.
class TLzwRows final : public TTiffStripRows::TDecoder {
public:
  TLzwRows(TTiffStripRows& owner, int64_t bytes) : TDecoder(owner), FBitsLeft(bytes * 8) {
    for (int c = 0; c < 256; ++c) FEntries[size_t(c)] = {0, 1, uint8_t(c), uint8_t(c)};
  }

  bool Decode(uint8_t* target, size_t count) override {
    uint8_t* const end = target + count;
    target = Flush(target, end);
    while (target < end) {
      int code = Read();
      if (code == Eoi) return false;
      if (code == Clear) {
        do {
          std::fill(FEntries.begin() + First, FEntries.end(), TEntry{});
          FFree = First;
          FBits = 9;
          code = Read();
        } while (code == Clear);
        if (code == Eoi || code > Clear) return false;
        *target++ = uint8_t(code);
        FOld = code;
        continue;
      }
      // Data that do not begin with a clear code have no string to add to.
      if (FFree >= TableSize || FOld < 0) return false;
      TEntry& added = FEntries[size_t(FFree)];
      const TEntry& old = FEntries[size_t(FOld)];
      added.Prefix = uint16_t(FOld);
      added.First = old.First;
      added.Length = uint16_t(old.Length + 1);
      added.Last = code < FFree ? FEntries[size_t(code)].First : added.First;
      if (++FFree > (1 << FBits) - 2) FBits = std::min(FBits + 1, 12);
      FOld = code;
      if (code < 256) {
        *target++ = uint8_t(code);
        continue;
      }
      if (FEntries[size_t(code)].Length == 0) return false;
      FPending = code;
      FPendingDone = 0;
      target = Flush(target, end);
    }
    return true;
  }

private:
  static constexpr int Clear = 256, Eoi = 257, First = 258;
  // Room for entries past the last code, which codes cannot reach, as libtiff keeps.
  static constexpr int TableSize = 4095 + 1024;
  struct TEntry {
    uint16_t Prefix = 0, Length = 0;
    uint8_t First = 0, Last = 0;
  };

  // The next code; Eoi once fewer bits are left than a code takes.
  int Read() {
    if (FBitsLeft < FBits) return Eoi;
    while (FHeld < FBits) {
      if (!More()) return Eoi;
      FBuffer = FBuffer << 8 | FBlock[FPos++];
      FHeld += 8;
    }
    FHeld -= FBits;
    FBitsLeft -= FBits;
    return int(FBuffer >> FHeld) & ((1 << FBits) - 1);
  }

  // The pending string's bytes not yet written, as far as the row goes.
  uint8_t* Flush(uint8_t* target, uint8_t* end) {
    if (FPending < 0) return target;
    const TEntry& e = FEntries[size_t(FPending)];
    const size_t length = e.Length, left = length - FPendingDone;
    const size_t n = std::min(left, size_t(end - target));
    // Byte i of the string lies (length - 1 - i) prefixes down from its code.
    int code = FPending;
    for (size_t skip = length - (FPendingDone + n); skip > 0; --skip) code = FEntries[size_t(code)].Prefix;
    for (size_t i = n; i-- > 0;) {
      const TEntry& c = FEntries[size_t(code)];
      target[i] = c.Last;
      code = c.Prefix;
    }
    FPendingDone += n;
    if (FPendingDone == length) FPending = -1;
    return target + n;
  }

  std::array<TEntry, TableSize> FEntries{};
  int64_t FBitsLeft;
  uint32_t FBuffer = 0;
  int FHeld = 0;
  int FBits = 9;
  int FFree = First;
  int FOld = -1;
  int FPending = -1;
  size_t FPendingDone = 0;
};

uint16_t Field(TIFF* tif, uint32_t tag, uint16_t otherwise) {
  uint16_t value = otherwise;
  TIFFGetFieldDefaulted(tif, tag, &value);
  return value;
}

}  // namespace

bool TTiffStripRows::Decodes(TIFF* tif) {
  const uint16_t compression = Field(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  const bool known = compression == COMPRESSION_NONE || compression == COMPRESSION_PACKBITS ||
                     compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE ||
                     compression == COMPRESSION_DEFLATE;
  const bool predicted = compression != COMPRESSION_NONE && compression != COMPRESSION_PACKBITS;
  const uint16_t predictor = predicted ? Field(tif, TIFFTAG_PREDICTOR, PREDICTOR_NONE) : PREDICTOR_NONE;
  const uint16_t bits = Field(tif, TIFFTAG_BITSPERSAMPLE, 1);
  const bool swapsOthers = TIFFIsByteSwapped(tif) && bits > 8 && bits != 16 && bits != 32 && bits % 8 == 0;
  return known && !TIFFIsTiled(tif) && Field(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) == FILLORDER_MSB2LSB &&
         !swapsOthers &&
         (predictor == PREDICTOR_NONE || (predictor == PREDICTOR_HORIZONTAL && (bits == 8 || bits == 16 || bits == 32)));
}

TTiffStripRows::TTiffStripRows(TIFF* tif, const TImagingIOTable& io, TImagingHandle handle, int64_t base, uint32_t row,
                               uint16_t sample)
    : FIO(io), FHandle(handle), FAt(0), FLeft(0), FRowBytes(int64_t(TIFFScanlineSize64(tif))),
      FBits(Field(tif, TIFFTAG_BITSPERSAMPLE, 1)), FSamples(1), FPredictor(PREDICTOR_NONE),
      FSwapped(TIFFIsByteSwapped(tif) != 0) {
  const uint32_t strip = TIFFComputeStrip(tif, row, sample);
  const uint16_t compression = Field(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  if (compression != COMPRESSION_NONE && compression != COMPRESSION_PACKBITS)
    FPredictor = Field(tif, TIFFTAG_PREDICTOR, PREDICTOR_NONE);
  if (Field(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == PLANARCONFIG_CONTIG)
    FSamples = Field(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  uint64_t bytes = TIFFGetStrileByteCount(tif, strip);
  const uint64_t offset = TIFFGetStrileOffset(tif, strip);
  // libtiff holds a large strip to ten times what it decodes to, and reads it all or fails.
  if (const uint64_t decoded = uint64_t(TIFFStripSize64(tif)); bytes > (1u << 20) && decoded != 0 && (bytes - 4096) / 10 > decoded)
    bytes = decoded * 10 + 4096;
  const int64_t size = SourceSize(io, handle) - base;
  if (bytes == 0 || offset > uint64_t(size) || bytes > uint64_t(size) - offset) return;
  FAt = base + int64_t(offset);
  FLeft = int64_t(bytes);
  // A strip whose LZW codes begin as the old, least significant bit first coding's do is not
  // read here.
  uint8_t head[2] = {};
  if (compression == COMPRESSION_LZW && (io.SeekTo(handle, FAt, SeekFromBeginning) != FAt ||
                                         io.ReadBytes(handle, head, 2) != 2 || (head[0] == 0 && (head[1] & 1))))
    return;
  switch (compression) {
    case COMPRESSION_NONE: FDecoder = std::make_unique<TRawRows>(*this); break;
    case COMPRESSION_PACKBITS: FDecoder = std::make_unique<TPackBitsRows>(*this); break;
    case COMPRESSION_LZW: FDecoder = std::make_unique<TLzwRows>(*this, FLeft); break;
    default: FDecoder = std::make_unique<TDeflateRows>(*this); break;
  }
}

TTiffStripRows::~TTiffStripRows() = default;

bool TTiffStripRows::Readable() const { return FDecoder != nullptr; }

size_t TTiffStripRows::Fill(uint8_t* target, size_t count) {
  const int64_t n = std::min(int64_t(count), FLeft);
  if (n <= 0 || FIO.SeekTo(FHandle, FAt, SeekFromBeginning) != FAt || FIO.ReadBytes(FHandle, target, n) != n) return 0;
  FAt += n;
  FLeft -= n;
  return size_t(n);
}

bool TTiffStripRows::Next(uint8_t* target) {
  if (!FDecoder || !FDecoder->Decode(target, size_t(FRowBytes))) return false;
  UndoPrediction(target);
  return true;
}

// Samples in the host's byte order, then each added to the one a pixel before it.
void TTiffStripRows::UndoPrediction(uint8_t* row) const {
  const int64_t bytes = FBits / 8;
  if (FSwapped && (FBits == 16 || FBits == 32)) {
    for (int64_t i = 0; i + bytes <= FRowBytes; i += bytes) std::reverse(row + i, row + i + bytes);
  }
  if (FPredictor != PREDICTOR_HORIZONTAL) return;
  const int64_t count = FRowBytes / bytes;
  const auto accumulate = [&]<class T>(T* samples) {
    for (int64_t i = FSamples; i < count; ++i) samples[i] = T(samples[i] + samples[i - FSamples]);
  };
  if (FBits == 8) accumulate(row);
  else if (FBits == 16) accumulate(reinterpret_cast<uint16_t*>(row));
  else accumulate(reinterpret_cast<uint32_t*>(row));
}

}  // namespace imaging
