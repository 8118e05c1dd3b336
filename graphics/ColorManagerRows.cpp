// The row routines of TColorManager. Each runs over one row; everything that depends on the
// manager's settings (depths, byte order, gamma) is decided once per row by picking a
// template instance, so the per-pixel loops hold no indirect calls.
#include <array>
#include <cmath>
#include <cstring>

#include "graphics/ColorManager.h"
#include "graphics/ColorSamples.h"
#include "platform/gui/rtl/Math.h"

namespace graphics {

namespace {

// Bits that leave at the low end return at the top, 0x01 becoming 0x80, so a mask walked this way
// repeats every eight pixels.
inline uint8_t RotateRight(uint8_t mask) { return uint8_t(mask >> 1 | mask << 7); }
inline uint16_t Swap16(uint16_t v) { return uint16_t(v << 8 | v >> 8); }
// Reads the low byte first whatever the host's order, and byte by byte, so p needs no alignment:
// bytes 34 12 give 0x1234. Callers that want the other order apply Swap16 to the result.
inline uint16_t Load16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void Store16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// A field of `width` bits (at most 16) starting `pos` bits into the row, most significant
// bits first; touches only the bytes the field covers.
unsigned ReadBits(const uint8_t* row, uint64_t pos, unsigned width) {
  unsigned value = 0;
  while (width) {
    // Each turn takes the rest of the current byte, or the rest of the field if that is shorter.
    // For pos 10 and width 10 the first turn takes the low 6 bits of row[1], the second the high 4
    // bits of row[2], which are appended below them.
    const unsigned avail = 8 - unsigned(pos % 8), take = avail < width ? avail : width;
    value = value << take | ((row[pos / 8] >> (avail - take)) & ((1u << take) - 1));
    pos += take;
    width -= take;
  }
  return value;
}

// Writes the field and leaves the other bits of its bytes as they were.
void WriteBits(uint8_t* row, uint64_t pos, unsigned width, unsigned value) {
  while (width) {
    const unsigned avail = 8 - unsigned(pos % 8), take = avail < width ? avail : width;
    const unsigned shift = avail - take, ones = (1u << take) - 1;
    // The top bits of the field go out first, matching ReadBits. The mask drops bits of value
    // above the field, so an oversized value can't spill into neighbouring pixels.
    const unsigned part = (value >> (width - take)) & ones;
    uint8_t& byte = row[pos / 8];
    byte = uint8_t((byte & ~(ones << shift)) | part << shift);
    pos += take;
    width -= take;
  }
}

// Runs f(i, k) for every selected target pixel i, k counting the selected ones.
template <class F>
inline void ForSelected(int count, uint8_t mask, F&& f) {
  // With every pixel selected i and k are equal, so the mask test can be left out of the loop.
  if (mask == 0xFF) {
    for (int i = 0; i < count; ++i) f(i, i);
    return;
  }
  int k = 0;
  uint8_t bit = 0x80;  // the mask bit of pixel i
  // k moves on only at selected pixels, so the source row is read as packed. Mask 0x88 with count
  // 8 calls f(0, 0) and f(4, 1): source pixels 0 and 1 land on target pixels 0 and 4.
  for (int i = 0; i < count; ++i, bit = RotateRight(bit))
    if (mask & bit) f(i, k++);
}

using TSampleOp = uint16_t (*)(const TColorManager&, uint16_t);

// Op sees the 8-bit sample and its result is widened afterwards, which is a factor of 257: 128
// becomes 32896 and 255 becomes 65535.
template <TSampleOp Op>
uint16_t SampleUp(const TColorManager& m, uint16_t v) {
  return MulDiv16(Op(m, v), 65535, 255);
}
// The swap has to come last, because scaling needs the number in its true byte order.
template <TSampleOp Op>
uint16_t SampleUpSwap(const TColorManager& m, uint16_t v) {
  return Swap16(SampleUp<Op>(m, v));
}

}  // namespace

// Where channel c of source pixel k lies: Plane[c] + k * Stride, for interleaved samples
// and for planes alike.
struct TColorManager::TChannels {
  // Entry 3 of a three-colour row is an alpha sample only when HasAlpha is set; otherwise it may
  // point at another plane or at the next pixel.
  const uint8_t* Plane[4] = {};
  // Counted in bytes, not samples.
  size_t Stride = 0;
  bool HasAlpha = false;
};

// Needs at least one row pointer in source, since source[0] is read in either layout.
TColorManager::TChannels TColorManager::Channels(TSourceRows source, int colourSamples, bool sourceAlpha) const {
  TChannels ch;
  const size_t bytes = FSourceBPS == 16 ? 2 : 1;
  // Several pointers count as planes only when there is one for each colour sample; otherwise
  // source[0] alone is used, as an interleaved row.
  if (source.size() > 1 && source.size() >= size_t(colourSamples)) {
    for (size_t c = 0; c < 4; ++c) ch.Plane[c] = source[c < source.size() ? c : 0];
    ch.Stride = bytes;
    ch.HasAlpha = sourceAlpha && source.size() > size_t(colourSamples);
  } else {
    for (size_t c = 0; c < 4; ++c) ch.Plane[c] = source[0] + c * bytes;
    // Alpha counts towards the step even if the caller won't copy it, or later pixels would be
    // read from the wrong place. 16-bit RGB with alpha has its channels at bytes 0, 2, 4 and 6 and
    // a Stride of 8.
    ch.Stride = (size_t(colourSamples) + (sourceAlpha ? 1 : 0)) * bytes;
    ch.HasAlpha = sourceAlpha;
  }
  return ch;
}

// Covers all samples of a target pixel, so those a row routine doesn't write are stepped over and
// keep their contents.
int TColorManager::TargetPixelBytes() const { return FTargetSPP * (FTargetBPS == 16 ? 2 : 1); }

// ---- indexed and grey rows ---------------------------------------------------------

namespace {

// Samples of S bits to fields of T bits, both dividing 8: shifts by constants, and whole
// target bytes assembled in a register when every pixel is written.
template <int S, int T>
void IndexedRow(const uint8_t* in, uint8_t* target, int count, uint8_t mask) {
  constexpr unsigned sMax = (1u << S) - 1, tMax = (1u << T) - 1;
  auto read = [in](size_t k) -> unsigned {
    // Pixel 0 lies in the top bits of a byte. With S = 2 and k = 5 the field starts at bit 10, so
    // byte 1 is shifted right by 8 - 2 - 2 = 4.
    if constexpr (S == 8) return in[k];
    else return unsigned(in[k * S / 8] >> (8 - S - k * S % 8)) & sMax;
  };
  // Scaling maps the full source range onto the full target range: a 2-bit 2 becomes 2 * 255 / 3 =
  // 170 in 8 bits.
  auto value = [&](size_t k) -> unsigned {
    if constexpr (S == T) return read(k);
    else return MulDiv16(uint16_t(read(k)), tMax, sMax);
  };
  auto write = [target](size_t i, unsigned v) {
    if constexpr (T == 8) {
      target[i] = uint8_t(v);
    } else {
      const unsigned shift = 8 - T - unsigned(i * T % 8);
      uint8_t& byte = target[i * T / 8];
      byte = uint8_t((byte & ~(tMax << shift)) | v << shift);
    }
  };
  size_t i = 0;
  // This path stores whole bytes without reading them first, so it is open only when no pixel has
  // to be preserved.
  if (mask == 0xFF && T < 8) {
    constexpr size_t perByte = 8 / T;
    for (; i + perByte <= size_t(count); i += perByte) {
      unsigned byte = 0;
      for (size_t j = 0; j < perByte; ++j) byte = byte << T | value(i + j);
      target[i / perByte] = uint8_t(byte);
    }
    // Pixels that don't fill a byte go through write, which keeps the unused bits of the last
    // target byte. With T = 4 and count 11, five bytes are assembled above and pixel 10 is left
    // for here.
    for (; i < size_t(count); ++i) write(i, value(i));
    return;
  }
  ForSelected(count, mask, [&](int i, int k) { write(size_t(i), value(size_t(k))); });
}

using TIndexedRow = void (*)(const uint8_t*, uint8_t*, int, uint8_t);
template <int S>
constexpr std::array<TIndexedRow, 4> IndexedRowsFrom = {IndexedRow<S, 1>, IndexedRow<S, 2>, IndexedRow<S, 4>, IndexedRow<S, 8>};
// The source depth is the first index and the target depth the second; both lists must stay in the
// order DepthIndex returns.
constexpr std::array<std::array<TIndexedRow, 4>, 4> IndexedRows = {IndexedRowsFrom<1>, IndexedRowsFrom<2>,
                                                                   IndexedRowsFrom<4>, IndexedRowsFrom<8>};
// 0-3 for 1, 2, 4 and 8 bits, -1 for other depths.
int DepthIndex(uint8_t bits) { return bits == 1 ? 0 : bits == 2 ? 1 : bits == 4 ? 2 : bits == 8 ? 3 : -1; }

}  // namespace

void TColorManager::RowIndexed(TSourceRows source, uint8_t* target, int count, uint8_t mask) {
  const uint8_t s = FSourceBPS, t = FTargetBPS;
  const uint8_t* in = source[0];
  if (s == t && mask == 0xFF) {
    // The length is rounded up to whole bytes: 5 pixels of 4 bits are 20 bits and copy 3 bytes, so
    // the padding bits of the last byte are copied too.
    std::memcpy(target, in, (size_t(count) * s + 7) / 8);
    return;
  }
  const int si = DepthIndex(s), ti = DepthIndex(t);
  if (si >= 0 && ti >= 0) return IndexedRows[size_t(si)][size_t(ti)](in, target, count, mask);
  const uint16_t sMax = MaxSampleValue(s), tMax = MaxSampleValue(t);
  // Depths outside the table are moved field by field: a 3-bit 5 becomes 5 * 255 / 7 = 182 in 8
  // bits.
  ForSelected(count, mask, [&](int i, int k) {
    const unsigned v = ReadBits(in, uint64_t(k) * s, s);
    WriteBits(target, uint64_t(i) * t, t, MulDiv16(uint16_t(v), tMax, sMax));
  });
}

void TColorManager::RowIndexed16(TSourceRows source, uint8_t* target, int count, uint8_t mask) {
  const uint8_t* in = source[0];
  if (SourceOptions.Contains(coNeedByteSwap)) {
    ForSelected(count, mask, [&](int i, int k) { Store16(target + 2 * i, Swap16(Load16(in + 2 * k))); });
  } else if (mask == 0xFF) {
    std::memcpy(target, in, 2 * size_t(count));
  } else {
    ForSelected(count, mask, [&](int i, int k) { std::memcpy(target + 2 * i, in + 2 * k, 2); });
  }
}

void TColorManager::RowIndexed16ToSmall(TSourceRows source, uint8_t* target, int count, uint8_t mask) {
  const uint8_t* in = source[0];
  const uint8_t t = FTargetBPS;
  const uint16_t tMax = MaxSampleValue(t);
  const bool swap = SourceOptions.Contains(coNeedByteSwap);
  ForSelected(count, mask, [&](int i, int k) {
    // The byte order is put right before scaling, which needs the true value: bytes 12 34 load as
    // 0x3412 and swap to 0x1234.
    const uint16_t v = swap ? Swap16(Load16(in + 2 * k)) : Load16(in + 2 * k);
    WriteBits(target, uint64_t(i) * t, t, MulDiv16(v, tMax, 65535));
  });
}

void TColorManager::RowIndexedTo16(TSourceRows source, uint8_t* target, int count, uint8_t mask) {
  const uint8_t* in = source[0];
  const uint8_t s = FSourceBPS;
  const uint16_t sMax = MaxSampleValue(s);
  const bool swap = SourceOptions.Contains(coNeedByteSwap);
  ForSelected(count, mask, [&](int i, int k) {
    const uint16_t v = MulDiv16(uint16_t(ReadBits(in, uint64_t(k) * s, s)), 65535, sMax);
    // Here the swap acts on the result, as the source is read as a bit field. A 3-bit 1 scales to
    // 9362, or 0x2492, and is stored as 0x9224 when swapped.
    Store16(target + 2 * i, swap ? Swap16(v) : v);
  });
}

// ---- grey and RGB rows of 8 and 16 bits ----------------------------------------------

namespace {

// Colours colour samples (reordered when Reverse) and optionally the alpha sample after them.
template <int SourceBytes, int TargetBytes, int Colours, bool Reverse, TSampleOp ColourOp, TSampleOp AlphaOp,
          class Channels>
void SampleRow(const TColorManager& m, const Channels& ch, uint8_t* target, int count, uint8_t mask, int targetStep,
               bool copyAlpha) {
  auto read = [&](int c, size_t k) -> uint16_t {
    const uint8_t* p = ch.Plane[c] + k * ch.Stride;
    if constexpr (SourceBytes == 1) return *p;
    else return Load16(p);
  };
  auto write = [](uint8_t* out, int index, uint16_t v) {
    if constexpr (TargetBytes == 1) out[index] = uint8_t(v);
    else Store16(out + 2 * index, v);
  };
  ForSelected(count, mask, [&](int i, int k) {
    uint8_t* out = target + size_t(i) * targetStep;
    // Reverse exchanges the first and third of three colours and leaves the middle one; alpha
    // keeps its place behind them in either case.
    for (int c = 0; c < Colours; ++c) write(out, Reverse ? Colours - 1 - c : c, ColourOp(m, read(c, size_t(k))));
    if (copyAlpha) write(out, Colours, AlphaOp(m, read(Colours, size_t(k))));
  });
}

// Picks the sample routines for the depths, the byte order and gamma.
template <int Colours, bool Reverse, class Channels>
void DispatchSampleRow(const TColorManager& m, const Channels& ch, uint8_t* target, int count, uint8_t mask,
                       int targetStep, bool copyAlpha, bool swap, bool gamma) {
  using M = TColorManager;
  // Any depth other than 8 is handled as two bytes per sample from here on, so only 8 and 16 bits
  // may come this way.
  const int s = m.SourceBitsPerSample(), t = m.TargetBitsPerSample();
  auto run = [&]<int SB, int TB, TSampleOp C, TSampleOp A>() {
    SampleRow<SB, TB, Colours, Reverse, C, A>(m, ch, target, count, mask, targetStep, copyAlpha);
  };
  if (s == 8 && t == 8) {
    // The last argument is the operation for alpha. In every branch it is the variant without
    // gamma, so alpha is only scaled or swapped.
    gamma ? run.template operator()<1, 1, M::SampleGamma, M::SampleKeep8>()
          : run.template operator()<1, 1, M::SampleKeep8, M::SampleKeep8>();
  } else if (s == 8) {
    if (swap)
      gamma ? run.template operator()<1, 2, SampleUpSwap<M::SampleGamma>, SampleUpSwap<M::SampleKeep8>>()
            : run.template operator()<1, 2, SampleUpSwap<M::SampleKeep8>, SampleUpSwap<M::SampleKeep8>>();
    else
      gamma ? run.template operator()<1, 2, SampleUp<M::SampleGamma>, SampleUp<M::SampleKeep8>>()
            : run.template operator()<1, 2, SampleUp<M::SampleKeep8>, SampleUp<M::SampleKeep8>>();
  } else if (t == 8) {
    if (swap)
      gamma ? run.template operator()<2, 1, M::SampleSwapScaleGamma, M::SampleSwapScale>()
            : run.template operator()<2, 1, M::SampleSwapScale, M::SampleSwapScale>();
    else
      gamma ? run.template operator()<2, 1, M::SampleScaleGamma, M::SampleScale>()
            : run.template operator()<2, 1, M::SampleScale, M::SampleScale>();
  } else {
    // Between 16-bit samples only the byte order matters; the gamma flag has no effect here.
    swap ? run.template operator()<2, 2, M::SampleSwap, M::SampleSwap>()
         : run.template operator()<2, 2, M::SampleKeep16, M::SampleKeep16>();
  }
}

}  // namespace

void TColorManager::RowGray(TSourceRows source, uint8_t* target, int count, uint8_t mask) {
  // Alpha matters here only for the step from one grey sample to the next; the copyAlpha argument
  // below is false, so it is not written.
  const TChannels ch = Channels(source, 1, SourceOptions.Contains(coAlpha));
  // Only 16-bit sources are swapped here; 8-bit samples widened to 16 bits are stored as computed.
  const bool swap = SourceOptions.Contains(coNeedByteSwap) && FSourceBPS == 16;
  DispatchSampleRow<1, false>(*this, ch, target, count, mask, TargetPixelBytes(), false, swap, false);
}

template <bool Reverse>
void TColorManager::RowRGBFamily(TSourceRows source, uint8_t* target, int count, uint8_t mask) {
  const TChannels ch = Channels(source, 3, SourceOptions.Contains(coAlpha));
  // Without the check for a fourth target sample, alpha would be written over the start of the
  // next pixel. When this is false, an existing fourth sample is left as it was.
  const bool copyAlpha = ch.HasAlpha && TargetOptions.Contains(coAlpha) && FTargetSPP >= 4;
  DispatchSampleRow<3, Reverse>(*this, ch, target, count, mask, TargetPixelBytes(), copyAlpha,
                                SourceOptions.Contains(coNeedByteSwap), TargetOptions.Contains(coApplyGamma));
}

// All that counts is whether the two orders differ: exchanging the first and third samples turns
// RGB into BGR and BGR into RGB alike, so two instances serve four routines.
void TColorManager::RowRGBToRGB(TSourceRows s, uint8_t* t, int n, uint8_t m) { RowRGBFamily<false>(s, t, n, m); }
void TColorManager::RowRGBToBGR(TSourceRows s, uint8_t* t, int n, uint8_t m) { RowRGBFamily<true>(s, t, n, m); }
void TColorManager::RowBGRToRGB(TSourceRows s, uint8_t* t, int n, uint8_t m) { RowRGBFamily<true>(s, t, n, m); }
void TColorManager::RowBGRToBGR(TSourceRows s, uint8_t* t, int n, uint8_t m) { RowRGBFamily<false>(s, t, n, m); }

// ---- CMYK, L*a*b* and luma-chroma rows -------------------------------------------------

namespace {

// Writes the red, green and blue that colourOf(k) gives for every selected pixel, in
// blue-green-red order when Reverse; 16-bit targets get the 8-bit values widened.
template <bool Reverse, class F>
void WriteColourRow(uint8_t* target, int count, uint8_t mask, int targetStep, bool wideTarget, F&& colourOf) {
  ForSelected(count, mask, [&](int i, int k) {
    const auto rgb = colourOf(size_t(k));
    uint8_t* out = target + size_t(i) * targetStep;
    for (int c = 0; c < 3; ++c) {
      // colourOf returns red first and must deliver values already in the target's range, because
      // nothing is scaled here.
      const uint16_t v = rgb[Reverse ? 2 - c : c];
      if (wideTarget) Store16(out + 2 * c, v);
      else out[c] = uint8_t(v);
    }
  });
}

uint8_t RoundClamp(double v) {
  // Limits are tested before the cast, since converting a double outside the range of uint8_t is
  // undefined. An input of 1.2 scales to 306 and yields 255.
  const double scaled = v * 255;
  return scaled <= 0 ? 0 : scaled >= 255 ? 255 : uint8_t(gui::Round(scaled));
}

}  // namespace

template <bool Reverse>
void TColorManager::RowCMYK(TSourceRows source, uint8_t* target, int count, uint8_t mask) {
  // Separate planes are used only when there are exactly four. Otherwise first(1) makes Channels
  // treat the row as interleaved, four samples to a pixel.
  const TChannels ch = Channels(source.size() == 4 ? source : source.first(1), 4, false);
  const bool swap = SourceOptions.Contains(coNeedByteSwap);
  const bool wideSource = FSourceBPS == 16, wideTarget = FTargetBPS == 16;
  auto sample = [&](int c, size_t k) -> uint16_t {
    const uint8_t* p = ch.Plane[c] + k * ch.Stride;
    return wideSource ? (swap ? Swap16(Load16(p)) : Load16(p)) : *p;
  };
  auto colour = [&](uint16_t x, uint16_t black) -> uint16_t {
    if (!wideSource) {
      // This is (255 - x) * (255 - black) / 255 multiplied out: x = 51 and black = 51 give 10 - 51
      // - 51 + 255 = 163.
      const uint8_t v = ClampSample(MulDiv16(x, black, 255) - x - black + 255);
      return wideTarget ? MulDiv16(v, 65535, 255) : v;
    }
    // Same formula on 16 bits. The cast wraps modulo 65536, so -1 does the work of +65535: x = 0
    // and black = 0 give 65535, x = 65535 and black = 0 give 0.
    if (wideTarget) return uint16_t(MulDiv16(x, black, 65535) - x - black - 1);
    // The inner sum is the combined ink of x and black. It can't exceed 65535, so it fits 16 bits
    // before being reduced to a byte and inverted.
    return ClampSample(255 - MulDiv16(uint16_t(x + black - MulDiv16(x, black, 65535)), 255, 65535));
  };
  WriteColourRow<Reverse>(target, count, mask, TargetPixelBytes(), wideTarget, [&](size_t k) {
    const uint16_t black = sample(3, k);
    return std::array<uint16_t, 3>{colour(sample(0, k), black), colour(sample(1, k), black),
                                   colour(sample(2, k), black)};
  });
}

void TColorManager::RowCMYKToRGB(TSourceRows s, uint8_t* t, int n, uint8_t m) { RowCMYK<false>(s, t, n, m); }
void TColorManager::RowCMYKToBGR(TSourceRows s, uint8_t* t, int n, uint8_t m) { RowCMYK<true>(s, t, n, m); }

template <bool Reverse>
void TColorManager::RowLab(TSourceRows source, uint8_t* target, int count, uint8_t mask) {
  const TChannels ch = Channels(source, 3, false);
  const bool swap = SourceOptions.Contains(coNeedByteSwap);
  const bool byteRange = SourceOptions.Contains(coLabByteRange);
  const bool chromaOffset = SourceOptions.Contains(coLabChromaOffset);
  const bool wideSource = FSourceBPS == 16, wideTarget = FTargetBPS == 16;
  // 16-bit samples are brought to 8 bits first; the colour space maths is defined on bytes.
  auto sample = [&](int c, size_t k) -> uint8_t {
    const uint8_t* p = ch.Plane[c] + k * ch.Stride;
    return wideSource ? uint8_t(MulDiv16(swap ? Swap16(Load16(p)) : Load16(p), 255, 65535)) : *p;
  };
  // With the offset, 128 is the neutral value; without it the byte is read as two's complement, so
  // 0xFF means -1.
  auto chroma = [&](uint8_t v) -> double { return chromaOffset ? v - 128.0 : double(int8_t(v)); };
  WriteColourRow<Reverse>(target, count, mask, TargetPixelBytes(), wideTarget, [&](size_t k) {
    double l = sample(0, k);
    // Brings lightness stored as 0 to 255 to the 0 to 100 scale the formulas below expect.
    if (byteRange) l /= 2.55;
    const double a = chroma(sample(1, k)), b = chroma(sample(2, k));
    double x, y, z;
    // Near black the CIE lightness curve is a straight line, above that a cube. Both branches give
    // y of about 0.00886 at the limit, so there is no visible step between them.
    if (l < 7.9996) {
      y = l / 903.3;
      x = y + a / 3893.5;
      z = y - b / 1557.4;
    } else {
      y = (l + 16) / 116;
      x = y + a / 500;
      z = y - b / 200;
      x = x * x * x;
      y = y * y * y;
      z = z * z * z;
    }
    // x, y and z are relative to white: l = 100 with a = b = 0 makes each of them 1. The
    // coefficients of each channel sum to about 1, so greys stay grey; colours outside the RGB
    // range are cut off by RoundClamp.
    const uint8_t blue = RoundClamp(x * 0.099 - y * 0.198 + z * 1.099);
    const uint8_t green = RoundClamp(x * -0.952 + y * 1.893 + z * 0.059);
    const uint8_t red = RoundClamp(x * 2.998 - y * 1.458 - z * 0.541);
    auto out = [&](uint8_t v) -> uint16_t { return wideTarget ? MulDiv16(v, 65535, 255) : v; };
    return std::array<uint16_t, 3>{out(red), out(green), out(blue)};
  });
}

void TColorManager::RowLabToRGB(TSourceRows s, uint8_t* t, int n, uint8_t m) { RowLab<false>(s, t, n, m); }
void TColorManager::RowLabToBGR(TSourceRows s, uint8_t* t, int n, uint8_t m) { RowLab<true>(s, t, n, m); }

template <bool Reverse>
void TColorManager::RowYCbCr(TSourceRows source, uint8_t* target, int count, uint8_t mask) {
  const TChannels ch = Channels(source, 3, false);
  const bool wideSource = FSourceBPS == 16, wideTarget = FTargetBPS == 16;
  // 16-bit samples are scaled as they lie in memory, without regard to the byte order option.
  auto sample = [&](int c, size_t k) -> uint8_t {
    const uint8_t* p = ch.Plane[c] + k * ch.Stride;
    return wideSource ? uint8_t(MulDiv16(Load16(p), 255, 65535)) : *p;
  };
  WriteColourRow<Reverse>(target, count, mask, TargetPixelBytes(), wideTarget, [&](size_t k) {
    const int y = sample(0, k);
    // Kept as bytes because they index the conversion tables, which must be filled before a row is
    // run.
    const uint8_t cb = sample(1, k), cr = sample(2, k);
    // Luma plus a table entry can leave the byte range, so the sum is formed as an int and clamped
    // before it is narrowed.
    const uint8_t blue = ClampSample(y + FCbToBlueTable[cb]);
    const uint8_t green = ClampSample(y + FCbToGreenTable[cb] + FCrToGreenTable[cr]);
    const uint8_t red = ClampSample(y + FCrToRedTable[cr]);
    auto out = [&](uint8_t v) -> uint16_t { return wideTarget ? MulDiv16(v, 65535, 255) : v; };
    return std::array<uint16_t, 3>{out(red), out(green), out(blue)};
  });
}

void TColorManager::RowYCbCrToRGB(TSourceRows s, uint8_t* t, int n, uint8_t m) { RowYCbCr<false>(s, t, n, m); }
void TColorManager::RowYCbCrToBGR(TSourceRows s, uint8_t* t, int n, uint8_t m) { RowYCbCr<true>(s, t, n, m); }

}  // namespace graphics
