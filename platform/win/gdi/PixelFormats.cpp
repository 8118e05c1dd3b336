/*
 * Moves pixels between a row's packed storage and arrays of native values, and translates natives
 * to and from BGRA. Row access goes through Load and Store, which pick the format once per call
 * and then run a loop compiled for it; Get, Set, ReadNatives, WriteNatives and GatherNatives
 * differ mainly in the column rule they pass. Conversion works in place on the arrays: a source
 * value is widened to BGRA, then narrowed to the target format, with a lookup table replacing both
 * steps for palette sources. Coordinates are not checked against the pixmap, so callers clip
 * first.
 */
#include "platform/win/gdi/PixelFormats.h"

#include <algorithm>
#include <cstring>

namespace win::gdi {

// Indexed by the enum's order, so a Format added or moved must be added or moved here and in
// NativeMask too.
int BitsOf(Format f) {
  static constexpr int kBits[] = {1, 4, 8, 16, 16, 24, 32};
  return kBits[int(f)];
}

// R555 yields 0x7FFF rather than 0xFFFF because its top bit carries no colour.
uint32_t NativeMask(Format f) {
  static constexpr uint32_t kMask[] = {1, 0xF, 0xFF, 0x7FFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF};
  return kMask[int(f)];
}

bool IsPaletted(Format f) { return f == Format::P1 || f == Format::P4 || f == Format::P8; }

// Picks the smallest sum of squared channel differences; the top byte of bgra plays no part. The
// strict comparison lets the lowest index win a tie, and an empty table answers 0. The starting
// distance of 1 << 30 lies above the largest possible one, 3 * 255 * 255 = 195075.
int NearestIndex(const RGBQUAD* colors, int count, uint32_t bgra) {
  const int b = bgra & 0xFF, g = (bgra >> 8) & 0xFF, r = (bgra >> 16) & 0xFF;
  int best = 0, best_d = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const int db = colors[i].rgbBlue - b, dg = colors[i].rgbGreen - g, dr = colors[i].rgbRed - r;
    const int d = db * db + dg * dg + dr * dr;
    if (d < best_d) {
      best_d = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

// 5- and 6-bit channels widen by replicating their top bits, so 0 and full scale stay exact.
static inline uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
// For example 63 becomes 252 | 3 = 255, and 32 becomes 128 | 2 = 130.
static inline uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }

// An index beyond the colour table reads as 0, black, instead of running past the array. The top
// byte stays 0 except for B32, whose value passes through whole.
uint32_t Pixmap::ToBgra(uint32_t v) const {
  switch (format) {
    case Format::P1:
    case Format::P4:
    case Format::P8: return int(v) < numColors ? QuadToBgra(colors[v]) : 0;
    case Format::R555:
      return Expand5(v & 31) | (Expand5((v >> 5) & 31) << 8) | (Expand5((v >> 10) & 31) << 16);
    case Format::R565:
      return Expand5(v & 31) | (Expand6((v >> 5) & 63) << 8) | (Expand5((v >> 11) & 31) << 16);
    case Format::B24: return v & 0xFFFFFF;
    case Format::B32: return v;
  }
  return 0;
}

// Channels narrow by dropping low bits, not by rounding: a 5-bit channel turns 15 into 1, which
// ToBgra widens to 8. Values that came from ToBgra on the same 16-bit format return unchanged,
// since widening keeps the original bits on top.
uint32_t Pixmap::FromBgra(uint32_t p) const {
  const uint32_t b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
  switch (format) {
    case Format::P1:
    case Format::P4:
    case Format::P8: return NearestIndex(colors, numColors, p);
    case Format::R555: return (b >> 3) | ((g >> 3) << 5) | ((r >> 3) << 10);
    case Format::R565: return (b >> 3) | ((g >> 2) << 5) | ((r >> 3) << 11);
    case Format::B24: return p & 0xFFFFFF;
    case Format::B32: return p;
  }
  return 0;
}

namespace {

// The native value at column x of a row of format F.
template <Format F>
inline uint32_t NativeAt(const uint8_t* row, int x) {
  if constexpr (F == Format::P1) {
    // The leftmost pixel sits in the highest bit: column 10 is in byte 1, shifted down by 7 - 2 =
    // 5.
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
  } else if constexpr (F == Format::P4) {
    // An even column takes the high half of its byte, an odd one the low half.
    return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
  } else if constexpr (F == Format::P8) {
    return row[x];
  } else if constexpr (F == Format::R555 || F == Format::R565) {
    // Put together byte by byte, low byte first, so neither the row's alignment nor the machine's
    // byte order matters.
    return row[2 * x] | (row[2 * x + 1] << 8);
  } else if constexpr (F == Format::B24) {
    return row[3 * x] | (row[3 * x + 1] << 8) | (uint32_t(row[3 * x + 2]) << 16);
  } else {
    uint32_t v;
    // memcpy rather than a pointer cast, because the row need not be aligned for a uint32_t.
    std::memcpy(&v, row + 4 * size_t(x), 4);
    return v;
  }
}

// Stores a native value at column x of a row of format F.
template <Format F>
inline void StoreAt(uint8_t* row, int x, uint32_t v) {
  if constexpr (F == Format::P1) {
    // Neighbouring pixels share the byte, so it is read, changed in one bit and written back.
    const uint8_t bit = uint8_t(0x80 >> (x & 7));
    row[x >> 3] = (v & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
  } else if constexpr (F == Format::P4) {
    uint8_t& byte = row[x >> 1];
    byte = (x & 1) ? uint8_t((byte & 0xF0) | (v & 0xF)) : uint8_t((byte & 0x0F) | ((v & 0xF) << 4));
  } else if constexpr (F == Format::P8) {
    row[x] = uint8_t(v);
  } else if constexpr (F == Format::R555 || F == Format::R565) {
    row[2 * x] = uint8_t(v);
    row[2 * x + 1] = uint8_t(v >> 8);
  } else if constexpr (F == Format::B24) {
    row[3 * x] = uint8_t(v);
    row[3 * x + 1] = uint8_t(v >> 8);
    row[3 * x + 2] = uint8_t(v >> 16);
  } else {
    std::memcpy(row + 4 * size_t(x), &v, 4);
  }
}

// Calls run.template operator()<F>() for the pixmap's format F: one switch per row, none per pixel.
template <typename Run>
void WithFormat(Format f, Run&& run) {
  // The callable is a lambda with a template parameter, hence the explicit operator() call: the
  // format becomes a compile-time constant inside the loop.
  switch (f) {
    case Format::P1: return run.template operator()<Format::P1>();
    case Format::P4: return run.template operator()<Format::P4>();
    case Format::P8: return run.template operator()<Format::P8>();
    case Format::R555: return run.template operator()<Format::R555>();
    case Format::R565: return run.template operator()<Format::R565>();
    case Format::B24: return run.template operator()<Format::B24>();
    case Format::B32: return run.template operator()<Format::B32>();
  }
}

// Natives of n pixels of row y, the i-th at column(i).
template <typename Column>
void Load(const Pixmap& p, int y, Column column, int n, uint32_t* out) {
  // Row applies the signed stride, so bottom-up bitmaps need no special case here.
  const uint8_t* row = p.Row(y);
  WithFormat(p.format, [&]<Format F>() {
    for (int i = 0; i < n; ++i) out[i] = NativeAt<F>(row, column(i));
  });
}

// Stores n natives into row y, the i-th at column(i).
template <typename Column>
void Store(const Pixmap& p, int y, Column column, int n, const uint32_t* in) {
  uint8_t* row = p.Row(y);
  WithFormat(p.format, [&]<Format F>() {
    for (int i = 0; i < n; ++i) StoreAt<F>(row, column(i), in[i]);
  });
}

}  // namespace

// The column rule ignores its index, as just one pixel is loaded. The format is chosen anew on
// each call, so the row functions suit runs of pixels better.
uint32_t Pixmap::Get(int x, int y) const {
  uint32_t v = 0;
  Load(*this, y, [x](int) { return x; }, 1, &v);
  return v;
}

void Pixmap::Set(int x, int y, uint32_t v) const { Store(*this, y, [x](int) { return x; }, 1, &v); }

void ReadNatives(const Pixmap& p, int y, int x, int n, uint32_t* out) {
  // Natives of B32 are the stored words themselves, so the run is copied in one go. The buffer
  // must not overlap the row, and n must not be negative, since it becomes a size_t.
  if (p.format == Format::B32) {
    std::memcpy(out, p.Row(y) + 4 * size_t(x), 4 * size_t(n));
    return;
  }
  Load(p, y, [x](int i) { return x + i; }, n, out);
}

void WriteNatives(const Pixmap& p, int y, int x, int n, const uint32_t* in) {
  if (p.format == Format::B32) {
    std::memcpy(p.Row(y) + 4 * size_t(x), in, 4 * size_t(n));
    return;
  }
  Store(p, y, [x](int i) { return x + i; }, n, in);
}

namespace {

// Stores `count` copies of a pixel of Bytes bytes. A long run stores a block of whole pixels
// (48 bytes: a multiple of 2, 3 and 4) over and over: a copy of a size the compiler knows is
// a few wide stores, where doubling copies cost a library call each. A short run (a line's
// edge, mostly) stores pixel by pixel.
template <size_t Bytes>
void FillPixels(uint8_t* d, const uint8_t* pixel, size_t count) {
  constexpr size_t BlockBytes = 48;
  const size_t total = count * Bytes;
  if (total < BlockBytes) {
    for (; count > 0; --count, d += Bytes) std::memcpy(d, pixel, Bytes);
    return;
  }
  uint8_t block[BlockBytes];
  for (size_t i = 0; i < BlockBytes; i += Bytes) std::memcpy(block + i, pixel, Bytes);
  size_t done = 0;
  for (; done + BlockBytes <= total; done += BlockBytes) std::memcpy(d + done, block, BlockBytes);
  // The rest is a whole number of pixels, because both total and BlockBytes are multiples of
  // Bytes. For example 17 pixels of 4 bytes make 68 bytes: one block of 48, then the first 20
  // bytes of the block.
  std::memcpy(d + done, block, total - done);
}

}  // namespace

void FillNatives(const Pixmap& p, int y, int x0, int x1, uint32_t v) {
  // Later steps turn x1 - x0 into a size_t, so an empty or reversed range has to end here.
  if (x0 >= x1) return;
  uint8_t* row = p.Row(y);
  const int bits = BitsOf(p.format);
  if (bits < 8) {  // partial bytes at the ends, whole bytes between
    // For P1 with x0 = 3 and x1 = 21, columns 3 to 7 and 20 down to 16 are set singly, leaving [8,
    // 16), which is one whole byte. A range inside one byte is used up by the single steps, and
    // the memset below gets length 0.
    const int per_byte = 8 / bits;
    while (x0 < x1 && x0 % per_byte) p.Set(x0++, y, v);
    while (x1 > x0 && x1 % per_byte) p.Set(--x1, y, v);
    // Multiplying by 0x11 puts the index in both halves of the byte: 0xA becomes 0xAA.
    const uint8_t byte = bits == 1 ? ((v & 1) ? 0xFF : 0x00) : uint8_t((v & 0xF) * 0x11);
    std::memset(row + x0 / per_byte, byte, size_t((x1 - x0) / per_byte));
    return;
  }
  const size_t bytes = size_t(bits / 8), count = size_t(x1 - x0);
  uint8_t* d = row + size_t(x0) * bytes;
  uint8_t pixel[4];
  // Low byte first, the same layout StoreAt writes.
  for (size_t i = 0; i < bytes; ++i) pixel[i] = uint8_t(v >> (8 * i));
  // Black, white and greys of 24 bits often have equal bytes, and memset covers them. A one-byte
  // pixel leaves an empty range to test, which counts as true, so P8 ends here and the switch
  // below sees just 2, 3 or 4 bytes.
  if (std::all_of(pixel + 1, pixel + bytes, [&](uint8_t b) { return b == pixel[0]; })) {
    std::memset(d, pixel[0], count * bytes);
    return;
  }
  switch (bytes) {
    case 2: return FillPixels<2>(d, pixel, count);
    case 3: return FillPixels<3>(d, pixel, count);
    default: return FillPixels<4>(d, pixel, count);
  }
}

// Columns may repeat or run backwards, which is how a row is stretched or mirrored.
void GatherNatives(const Pixmap& p, int y, const int* xs, int n, uint32_t* out) {
  Load(p, y, [xs](int i) { return xs[i]; }, n, out);
}

void NativesToBgra(const Pixmap& p, uint32_t* v, int n) {
  if (p.format == Format::B32) return;
  if (p.format == Format::B24) {
    for (int i = 0; i < n; ++i) v[i] &= 0xFFFFFF;
    return;
  }
  for (int i = 0; i < n; ++i) v[i] = p.ToBgra(v[i]);
}

// B24 needs no lookup: clearing the top byte already gives its native form.
void BgraToNatives(const Pixmap& p, uint32_t* v, int n) {
  if (p.format == Format::B32) return;
  if (p.format == Format::B24) {
    for (int i = 0; i < n; ++i) v[i] &= 0xFFFFFF;
    return;
  }
  if (IsPaletted(p.format)) {  // runs of one colour are common: remember the last lookup
    // The remembered pair has to match from the start, so 0 is looked up before the loop;
    // otherwise a leading 0 would get a wrong index.
    uint32_t last_in = 0, last_out = p.FromBgra(0);
    for (int i = 0; i < n; ++i) {
      if (v[i] != last_in) {
        last_in = v[i];
        last_out = p.FromBgra(v[i]);
      }
      v[i] = last_out;
    }
    return;
  }
  for (int i = 0; i < n; ++i) v[i] = p.FromBgra(v[i]);
}

// Both pixmaps are held by reference and must outlive the converter. The table is filled here, so
// later changes to either colour table do not reach it.
NativeConverter::NativeConverter(const Pixmap& from, const Pixmap& to) : from_(from), to_(to) {
  identity_ = from.format == to.format;
  if (!IsPaletted(from.format)) return;
  tabled_ = true;
  // Fills 2, 16 or 256 entries; for P1 and P4 the rest of table_ stays unset, so the values
  // converted must be real indices of the source format.
  const int count = 1 << BitsOf(from.format);
  for (int i = 0; i < count; ++i) {
    table_[i] = to.FromBgra(from.ToBgra(uint32_t(i)));
    // Equal palette formats are an identity only if every index maps to itself. If entries 2 and 5
    // hold the same colour, 5 maps to 2 at best, and rows must go through the table.
    identity_ = identity_ && table_[i] == uint32_t(i);
  }
}

void NativeConverter::operator()(uint32_t* v, int n) const {
  if (tabled_) {
    for (int i = 0; i < n; ++i) v[i] = table_[v[i] & 0xFF];
    return;
  }
  // Without a palette source, equal formats mean equal natives, so the values can stay as they
  // are.
  if (from_.format == to_.format) return;
  NativesToBgra(from_, v, n);
  BgraToNatives(to_, v, n);
}

// Depths other than 1, 4 and 8 get an empty table.
std::vector<RGBQUAD> DefaultColorTable(int bits) {
  std::vector<RGBQUAD> t;
  if (bits == 1) {
    t = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  } else if (bits == 4) {
    static constexpr uint8_t kVga[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},
                                            {0, 0, 128},   {128, 0, 128}, {0, 128, 128},   {192, 192, 192},
                                            {128, 128, 128}, {255, 0, 0}, {0, 255, 0},     {255, 255, 0},
                                            {0, 0, 255},   {255, 0, 255}, {0, 255, 255},   {255, 255, 255}};
    for (auto& c : kVga) t.push_back({c[2], c[1], c[0], 0});  // table lists R, G, B
  } else if (bits == 8) {  // a 6x6x6 cube after the 16 VGA colours, then a grey ramp
    t = DefaultColorTable(4);
    // Steps of 51 run from 0 to 255. Blue varies fastest, so a cube colour sits at 16 + 36 * r + 6
    // * g + b; pure red is entry 196.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) t.push_back({uint8_t(b * 51), uint8_t(g * 51), uint8_t(r * 51), 0});
    // The 16 + 216 = 232 entries so far leave room for 24 greys, from 8 to 238.
    for (int i = 0; t.size() < 256; ++i) {
      const uint8_t v = uint8_t(8 + i * 10);
      t.push_back({v, v, v, 0});
    }
  }
  return t;
}

}  // namespace win::gdi
