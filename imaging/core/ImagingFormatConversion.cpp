// The converters behind ChangeImageFormat, one per pair of format classes (indexed, grey,
// float, other), with dedicated loops for the common 8-bit pairs.
#include <array>
#include <cstring>
#include <type_traits>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingBytes.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/core/ImagingMedianCut.h"
#include "imaging/core/ImagingMessages.h"
#include "imaging/core/ImagingUtility.h"

namespace imaging {

namespace {

// One conversion job, passed to whichever converter the table selects. The pixels are contiguous,
// without gaps between rows. dstPalette is null when ConvertPixels starts the job; MedianCut is
// the converter that writes to it. dstInfo stands before srcInfo, and the brace initialisers
// depend on that order.
struct Run {
  int64_t count;
  const uint8_t* src;
  uint8_t* dst;
  const TPixel32* srcPalette;
  TPixel32* dstPalette;
  const TDataFormatInfo& dstInfo;
  const TDataFormatInfo& srcInfo;
};

// Walks both pixel runs in step, handing each pair of pixel addresses to `body`.
template <class Body>
void EachPixel(const Run& r, Body body) {
  const int64_t srcBytes = r.srcInfo.BytesPerPixel, dstBytes = r.dstInfo.BytesPerPixel;
  const uint8_t* s = r.src;
  uint8_t* d = r.dst;
  for (int64_t i = 0; i < r.count; ++i, s += srcBytes, d += dstBytes) body(s, d);
}


using Bytes16 = uint8_t __attribute__((vector_size(16)));

// The byte shuffles below are one instruction where the processor has SSSE3: each loop is
// compiled for it and for the baseline, and the first call picks one. A plain choice rather
// than the compiler's ifunc clones, whose resolvers run while the program is relocated, before
// a sanitizer's runtime has started.
bool HasSsse3() {
  // A local static is initialised once, even with several threads, so later calls just read the
  // answer.
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// B, G, R copied; the fourth byte becomes `alpha` (0 for X8R8G8B8, which keeps it zero).
// Four pixels per byte shuffle; the last pixels apart so that no load reaches past the source.
[[gnu::always_inline]] inline void Expand24To32Loop(int64_t count, const uint8_t* s, uint8_t* d, uint8_t alpha) {
  const Bytes16 alphas = {alpha, alpha, alpha, alpha, alpha, alpha, alpha, alpha,
                          alpha, alpha, alpha, alpha, alpha, alpha, alpha, alpha};
  int64_t i = 0;
  // A step uses 12 source bytes but loads 16. Six pixels left are 18 bytes and enough; five would
  // be 15, and the load would run one byte past the end. For count = 10 the vector loop runs at i
  // = 0 and i = 4, and the last two pixels go singly.
  for (; i + 6 <= count; i += 4, s += 12, d += 16) {
    Bytes16 in;
    std::memcpy(&in, s, 16);
    // Indices 0 to 15 select from the source and 16 selects an alpha byte, so each group of three
    // source bytes is followed by one alpha.
    const Bytes16 out = __builtin_shufflevector(in, alphas, 0, 1, 2, 16, 3, 4, 5, 16, 6, 7, 8, 16, 9, 10, 11, 16);
    std::memcpy(d, &out, 16);
  }
  for (; i < count; ++i, s += 3, d += 4) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    d[3] = alpha;
  }
}

// The loop is forced inline so that its shuffle is compiled for this function's target. A shared
// copy outside would be built for the baseline and gain nothing from the choice at run time.
[[gnu::target("ssse3")]] void Expand24To32Ssse3(int64_t count, const uint8_t* s, uint8_t* d, uint8_t alpha) {
  Expand24To32Loop(count, s, d, alpha);
}
void Expand24To32Baseline(int64_t count, const uint8_t* s, uint8_t* d, uint8_t alpha) {
  Expand24To32Loop(count, s, d, alpha);
}
void Expand24To32(int64_t count, const uint8_t* s, uint8_t* d, uint8_t alpha) {
  (HasSsse3() ? Expand24To32Ssse3 : Expand24To32Baseline)(count, s, d, alpha);
}

// B, G, R copied, four pixels per byte shuffle.
[[gnu::always_inline]] inline void Shrink32To24Loop(int64_t count, const uint8_t* s, uint8_t* d) {
  int64_t i = 0;
  // Four source pixels are exactly the 16 bytes loaded, so unlike the expanding loop this one
  // needs no spare pixels behind them.
  for (; i + 4 <= count; i += 4, s += 16, d += 12) {
    Bytes16 in;
    std::memcpy(&in, s, 16);
    const Bytes16 out = __builtin_shufflevector(in, in, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0);
    // The last four shuffle lanes are filler. Storing 12 bytes keeps them out of the target, where
    // they could run past its end.
    std::memcpy(d, &out, 12);
  }
  for (; i < count; ++i, s += 4, d += 3) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  }
}

[[gnu::target("ssse3")]] void Shrink32To24Ssse3(int64_t count, const uint8_t* s, uint8_t* d) {
  Shrink32To24Loop(count, s, d);
}
void Shrink32To24Baseline(int64_t count, const uint8_t* s, uint8_t* d) { Shrink32To24Loop(count, s, d); }
void Shrink32To24(int64_t count, const uint8_t* s, uint8_t* d) {
  (HasSsse3() ? Shrink32To24Ssse3 : Shrink32To24Baseline)(count, s, d);
}

// ---- other (packed and integer channels) ----

// Pixels to 8-bit B, G, R(, A) targets (3 or 4 bytes) through `channels`, which gives a
// source pixel's four bytes.
template <class Channels>
void ToBytes(const Run& r, Channels channels) {
  // The target size is passed in as a type, so the test for the fourth byte is settled at compile
  // time and not repeated for each pixel.
  const auto run = [&](auto withAlpha) {
    EachPixel(r, [&](const uint8_t* s, uint8_t* d) {
      const std::array<uint8_t, 4> c = channels(s);
      d[0] = c[0];
      d[1] = c[1];
      d[2] = c[2];
      if constexpr (withAlpha()) d[3] = c[3];
    });
  };
  if (r.dstInfo.BytesPerPixel == 4) run(std::true_type());
  else run(std::false_type());
}

// 16-bit channels (6 or 8 bytes) to bytes, as through the generic pixels.
void WideChannelsToBytes(const Run& r) {
  const bool withA = r.srcInfo.WithAlpha, swapped = r.srcInfo.IsRedBlueSwapped;
  ToBytes(r, [=](const uint8_t* s) {
    // The words lie in memory as B, G, R and then A, unless the format is red-blue swapped; the
    // result is put in B, G, R, A order either way. A source without alpha counts as opaque.
    const uint16_t b = LoadValue<uint16_t>(s), g = LoadValue<uint16_t>(s + 2), red = LoadValue<uint16_t>(s + 4);
    const uint16_t a = withA ? LoadValue<uint16_t>(s + 6) : 0xFFFF;
    return std::array<uint8_t, 4>{NarrowChannel(swapped ? red : b), NarrowChannel(g), NarrowChannel(swapped ? b : red),
                                  NarrowChannel(a)};
  });
}

// Picks a dedicated loop by pixel size and leaves the remaining pairs, such as packed or 16-bit
// targets, to the generic 16-bit pixel at the end.
void ChannelToChannel(const Run& r) {
  // Packed formats have 1 or 2 bytes, so 3 and 4 bytes mean B, G, R(, A/X) bytes, 6 and 8
  // the same in 16-bit words.
  const int32_t sb = r.srcInfo.BytesPerPixel, db = r.dstInfo.BytesPerPixel;
  if (sb == 3 && db == 4) return Expand24To32(r.count, r.src, r.dst, r.dstInfo.WithAlpha ? 255 : 0);
  if (sb == 4 && db == 3) return Shrink32To24(r.count, r.src, r.dst);
  if ((sb == 6 || sb == 8) && (db == 3 || db == 4)) return WideChannelsToBytes(r);
  if (sb == 4 && db == 4) {  // A8R8G8B8 <-> X8R8G8B8
    // The bytes can be copied as they are unless the target has alpha and the source has none. In
    // that case the fourth byte is forced to 255, since the source's spare byte would otherwise be
    // taken as transparency.
    if (r.srcInfo.WithAlpha || !r.dstInfo.WithAlpha) return void(std::memcpy(r.dst, r.src, size_t(r.count) * 4));
    EachPixel(r, [](const uint8_t* s, uint8_t* d) { StoreValue(d, LoadValue<uint32_t>(s) | 0xFF000000u); });
    return;
  }
  EachPixel(r, [&](const uint8_t* s, uint8_t* d) {
    ChannelSetDstPixel(d, r.dstInfo, ChannelGetSrcPixel(s, r.srcInfo));
  });
}

void ChannelToGray(const Run& r) {
  const int32_t sb = r.srcInfo.BytesPerPixel;
  if ((sb == 3 || sb == 4) && r.dstInfo.Format == TDataFormat::Gray8) {
    // The source bytes are B, G, R, so they are handed over in reverse to match the R, G, B
    // parameters.
    EachPixel(r, [](const uint8_t* s, uint8_t* d) { d[0] = GrayByte(s[2], s[1], s[0]); });
    return;
  }
  EachPixel(r, [&](const uint8_t* s, uint8_t* d) {
    const TPixel64 p = ChannelGetSrcPixel(s, r.srcInfo);
    // The 16-bit luminance goes into the top word of the 64-bit grey value: 0x8000 becomes
    // 0x8000000000000000. Alpha is carried beside it for grey formats that keep one.
    GraySetDstPixel(d, r.dstInfo, {uint64_t(ClampToWord(GrayLuminance(p.R, p.G, p.B))) << 48, p.A});
  });
}

void ChannelToFloat(const Run& r) {
  EachPixel(r, [&](const uint8_t* s, uint8_t* d) {
    const TPixel64 p = ChannelGetSrcPixel(s, r.srcInfo);
    FloatSetDstPixel(d, r.dstInfo, {p.B * OneDiv16Bit, p.G * OneDiv16Bit, p.R * OneDiv16Bit, p.A * OneDiv16Bit});
  });
}

// Channels or floats to indexed.
void MedianCut(const Run& r) {
  // The whole run goes through in a single call, because the palette is built from these pixels
  // and the indices written refer to it. ConvertImage therefore leaves dstPalette unfilled for
  // such pairs.
  ReduceColorsMedianCut(r.count, r.src, r.dst, ReduceAllSteps, r.dstPalette, uint8_t(ReductionMask),
                        r.dstInfo.PaletteSize, r.dstInfo, r.srcInfo);
}

// ---- grey ----

void GrayToGray(const Run& r) {
  const TDataFormat sf = r.srcInfo.Format, df = r.dstInfo.Format;
  if (sf == TDataFormat::Gray8 && df == TDataFormat::Gray16) {
    EachPixel(r, [](const uint8_t* s, uint8_t* d) {
      const uint16_t w = WidenChannel(s[0]);
      std::memcpy(d, &w, 2);
    });
  } else if (sf == TDataFormat::Gray16 && df == TDataFormat::Gray8) {
    // The second byte is the high one in little-endian order, so the value is cut and not rounded:
    // 0xABCD becomes 0xAB.
    EachPixel(r, [](const uint8_t* s, uint8_t* d) { d[0] = s[1]; });
  } else {
    EachPixel(r, [&](const uint8_t* s, uint8_t* d) { GraySetDstPixel(d, r.dstInfo, GrayGetSrcPixel(s, r.srcInfo)); });
  }
}

void GrayToChannel(const Run& r) {
  const int32_t db = r.dstInfo.BytesPerPixel;
  if (r.srcInfo.Format == TDataFormat::Gray8 && (db == 3 || db == 4)) {
    // Grey without alpha becomes opaque, or gets a zero spare byte when the target has no alpha,
    // the same rule as for 24-bit sources.
    const uint8_t alpha = r.dstInfo.WithAlpha ? 255 : 0;
    EachPixel(r, [db, alpha](const uint8_t* s, uint8_t* d) {
      d[0] = d[1] = d[2] = s[0];
      if (db == 4) d[3] = alpha;
    });
    return;
  }
  EachPixel(r, [&](const uint8_t* s, uint8_t* d) {
    const TGrayValue v = GrayGetSrcPixel(s, r.srcInfo);
    // One grey word serves all three colour channels, and the source's alpha is passed on
    // unchanged.
    const uint16_t g = v.Top16();
    ChannelSetDstPixel(d, r.dstInfo, {g, g, g, v.Alpha});
  });
}

void GrayToFloat(const Run& r) {
  EachPixel(r, [&](const uint8_t* s, uint8_t* d) {
    const TGrayValue v = GrayGetSrcPixel(s, r.srcInfo);
    const float g = v.Top16() * OneDiv16Bit;
    FloatSetDstPixel(d, r.dstInfo, {g, g, g, v.Alpha * OneDiv16Bit});
  });
}

void GrayToIndex(const Run& r) {
  if (r.dstInfo.Format == TDataFormat::Index8) {
    // The target palette is the grey ramp from ConvertPalette, so with 256 entries a grey byte is
    // already its own index.
    if (r.srcInfo.Format == TDataFormat::Gray8) return void(std::memcpy(r.dst, r.src, size_t(r.count)));
    if (r.srcInfo.Format == TDataFormat::Gray16)
      return EachPixel(r, [](const uint8_t* s, uint8_t* d) { d[0] = uint8_t(LoadValue<uint16_t>(s) >> 8); });
  }
  // Keeps as many top bits as an index has. A palette of 256 entries gives a shift of 8, so 0xABCD
  // becomes 0xAB; one of 16 gives 12 and the index 0xA. The palette size has to be a power of two.
  const int shift = 16 - ExactLog2(r.dstInfo.PaletteSize);
  EachPixel(r, [&](const uint8_t* s, uint8_t* d) {
    IndexSetDstPixel(d, r.dstInfo, uint32_t(GrayGetSrcPixel(s, r.srcInfo).Top16() >> shift));
  });
}

// ---- float ----

void FloatToFloat(const Run& r) {
  EachPixel(r, [&](const uint8_t* s, uint8_t* d) { FloatSetDstPixel(d, r.dstInfo, FloatGetSrcPixel(s, r.srcInfo)); });
}

using Floats4 = float __attribute__((vector_size(16)));
using Words4 = uint32_t __attribute__((vector_size(16)));

// Float channels made 8 bits as through the generic pixels, four at once: clamped to 0..1
// (NaN to 0), rounded to 16 bits as ClampToWord rounds, narrowed as NarrowChannel narrows
// (w * 255 / 65535 is w * 65281 >> 24 for every 16-bit w).
std::array<uint8_t, 4> FloatsToByte4(Floats4 v) {
  constexpr Floats4 zero = {}, top = {65535.0f, 65535.0f, 65535.0f, 65535.0f};
  constexpr Floats4 shift = {8388608.0f, 8388608.0f, 8388608.0f, 8388608.0f};
  v *= top;
  // The lower bound comes first because comparisons with NaN are false: here NaN turns into 0,
  // while testing the upper bound first would turn it into 65535.
  v = v > zero ? v : zero;
  v = v < top ? v : top;
  // At 8388608, which is 2^23, neighbouring floats are 1 apart, so the addition rounds to a whole
  // number with ties to even, and the subtraction restores the size. An input of 0.5 gives
  // 32767.5, rounded to 32768, and 32768 * 65281 >> 24 is 127. The largest product, 65535 * 65281,
  // still fits in 32 bits. Optimisations that reorder float arithmetic would remove the rounding.
  const Words4 narrow = __builtin_convertvector((v + shift) - shift, Words4) * 65281u >> 24;
  return {uint8_t(narrow[0]), uint8_t(narrow[1]), uint8_t(narrow[2]), uint8_t(narrow[3])};
}

// Floats to bytes; R32F and four 32-bit floats are read here, halves through the generic reader.
void FloatsToBytes(const Run& r) {
  const int32_t sb = r.srcInfo.BytesPerPixel;
  const bool withA = r.srcInfo.WithAlpha, swapped = r.srcInfo.IsRedBlueSwapped;
  ToBytes(r, [&, sb, withA, swapped](const uint8_t* s) {
    TPixelFP p;
    if (sb == 4 || sb == 16) {
      if (sb == 4) p.R = LoadValue<float>(s);
      else p = LoadValue<TPixelFP>(s);
      // Missing alpha is set to opaque before the swap, which touches only red and blue. The
      // generic reader's result in the other branch is used without either step.
      if (!withA) p.A = 1.0f;
      if (swapped) std::swap(p.R, p.B);
    } else {
      p = FloatGetSrcPixel(s, r.srcInfo);
    }
    // The lanes are given in B, G, R, A order because ToBytes stores the four results in that
    // sequence.
    return FloatsToByte4(Floats4{p.B, p.G, p.R, p.A});
  });
}

void FloatToChannel(const Run& r) {
  const int32_t db = r.dstInfo.BytesPerPixel;
  if (db == 3 || db == 4) return FloatsToBytes(r);
  EachPixel(r, [&](const uint8_t* s, uint8_t* d) {
    // Clamping comes before scaling, so a channel of 1.5 ends at 65535 like one of 1.0.
    const TPixelFP p = ClampPixelFP(FloatGetSrcPixel(s, r.srcInfo));
    ChannelSetDstPixel(d, r.dstInfo, {ClampToWord(p.B * 65535.0f), ClampToWord(p.G * 65535.0f),
                                      ClampToWord(p.R * 65535.0f), ClampToWord(p.A * 65535.0f)});
  });
}

void FloatToGray(const Run& r) {
  EachPixel(r, [&](const uint8_t* s, uint8_t* d) {
    // Each channel is clamped before the luminance is taken, so a red of 4.0 weighs no more than
    // 1.0 and cannot brighten the grey further.
    const TPixelFP p = ClampPixelFP(FloatGetSrcPixel(s, r.srcInfo));
    const uint16_t g = ClampToWord(GrayLuminance(p.R, p.G, p.B) * 65535.0f);
    GraySetDstPixel(d, r.dstInfo, {uint64_t(g) << 48, ClampToWord(p.A * 65535.0f)});
  });
}

// ---- indexed ----

void IndexToIndex(const Run& r) {
  // Indices keep their meaning because ConvertPalette copies the source palette entry by entry for
  // such pairs.
  EachPixel(r, [&](const uint8_t* s, uint8_t* d) { d[0] = s[0]; });
}

void IndexToGray(const Run& r) {
  const auto entry = [&](const uint8_t* s) { return r.srcPalette[IndexGetSrcPixel(s, r.srcInfo)]; };
  if (r.srcInfo.Format == TDataFormat::Index8 && r.dstInfo.Format == TDataFormat::Gray8) {
    EachPixel(r, [&](const uint8_t* s, uint8_t* d) {
      const TPixel32 c = entry(s);
      d[0] = GrayByte(c.R, c.G, c.B);
    });
    return;
  }
  EachPixel(r, [&](const uint8_t* s, uint8_t* d) {
    const TPixel32 c = entry(s);
    // Luminance is taken in 8 bits and then widened, so wider grey targets get the same levels as
    // Gray8. The palette entry's alpha goes along.
    GraySetDstPixel(d, r.dstInfo, {uint64_t(WidenChannel(GrayByte(c.R, c.G, c.B))) << 48, WidenChannel(c.A)});
  });
}

void IndexToFloat(const Run& r) {
  EachPixel(r, [&](const uint8_t* s, uint8_t* d) {
    const TPixel32 c = r.srcPalette[IndexGetSrcPixel(s, r.srcInfo)];
    FloatSetDstPixel(d, r.dstInfo, {c.B * OneDiv8Bit, c.G * OneDiv8Bit, c.R * OneDiv8Bit, c.A * OneDiv8Bit});
  });
}

void IndexToChannel(const Run& r) {
  const TPixel32* palette = r.srcPalette;
  const bool index8 = r.srcInfo.Format == TDataFormat::Index8;
  // A palette entry holds B, G, R, A in the byte order of these pixels, so its first four or three
  // bytes are the finished pixel. X8R8G8B8 takes the generic path, which keeps the entry's alpha
  // from being copied straight into the spare byte.
  if (index8 && r.dstInfo.Format == TDataFormat::A8R8G8B8) {
    EachPixel(r, [palette](const uint8_t* s, uint8_t* d) { std::memcpy(d, &palette[s[0]], 4); });
  } else if (index8 && r.dstInfo.Format == TDataFormat::R8G8B8) {
    EachPixel(r, [palette](const uint8_t* s, uint8_t* d) { std::memcpy(d, &palette[s[0]], 3); });
  } else {
    EachPixel(r, [&](const uint8_t* s, uint8_t* d) {
      const TPixel32 c = palette[IndexGetSrcPixel(s, r.srcInfo)];
      ChannelSetDstPixel(d, r.dstInfo, {WidenChannel(c.B), WidenChannel(c.G), WidenChannel(c.R), WidenChannel(c.A)});
    });
  }
}

// The values index the rows and columns of Converters, so a change of order here has to be made in
// the table too.
enum FormatClass { Indexed, Gray, Float, Other };

// The tests run in order, and a format with several flags set belongs to the first class that
// matches.
FormatClass ClassOf(const TDataFormatInfo& info) {
  if (info.IsIndexed) return Indexed;
  if (info.IsGray) return Gray;
  if (info.IsFloat) return Float;
  return Other;
}

// Colour and floats become indexed through a palette made for the whole image (MedianCut).
bool NeedsWholeImage(const TDataFormatInfo& srcInfo, const TDataFormatInfo& dstInfo) {
  return dstInfo.IsIndexed && !srcInfo.IsIndexed && !srcInfo.IsGray;
}

using Converter = void (*)(const Run&);
// [source class][target class]
constexpr Converter Converters[4][4] = {
    {IndexToIndex, IndexToGray, IndexToFloat, IndexToChannel},
    {GrayToIndex, GrayToGray, GrayToFloat, GrayToChannel},
    {MedianCut, FloatToGray, FloatToFloat, FloatToChannel},
    {MedianCut, ChannelToGray, ChannelToFloat, ChannelToChannel},
};


}  // namespace

// Fills the target palette for the pairs where it is known without looking at the pixels: a copy
// for indexed sources, a grey ramp for grey ones. The copy takes srcInfo.PaletteSize entries, so
// dstPalette needs room for that many.
void ConvertPalette(const TDataFormatInfo& srcInfo, const TPixel32* srcPalette, const TDataFormatInfo& dstInfo,
                    TPixel32* dstPalette) {
  gui::Assert(dstInfo.IsIndexed && !NeedsWholeImage(srcInfo, dstInfo));
  if (srcInfo.IsIndexed) std::memcpy(dstPalette, srcPalette, size_t(srcInfo.PaletteSize) * sizeof(TPixel32));
  else FillGrayPalette(dstPalette, dstInfo.PaletteSize);
}

// Each pair that passes the assertion converts a pixel independently of its neighbours, so an
// image can be handled in separate runs. No palette is written; an indexed target gets its own
// from ConvertPalette.
void ConvertPixels(const uint8_t* src, const TDataFormatInfo& srcInfo, const TPixel32* srcPalette, uint8_t* dst,
                   const TDataFormatInfo& dstInfo, int64_t count) {
  gui::Assert(!NeedsWholeImage(srcInfo, dstInfo));
  Converters[ClassOf(srcInfo)][ClassOf(dstInfo)]({count, src, dst, srcPalette, nullptr, dstInfo, srcInfo});
}

// Builds the new pixels and palette beside the old ones and swaps them in at the end, so an
// exception leaves the image as it was. Width and height do not change.
void ConvertImage(TImageData& image, const TDataFormatInfo& srcInfo, const TDataFormatInfo& dstInfo) {
  const int64_t size = dstInfo.PixelsSizeProc(dstInfo.Format, image.Width, image.Height);
  // The size is checked before anything is allocated.
  if (size > MaxImageDataSize) throw EImagingError(SImageTooLarge, {size, MaxImageDataSize});
  uint8_t* bits = AllocMem(size);
  // Starts as null so that the handler has a defined pointer if allocating the palette throws.
  TPixel32* palette = nullptr;
  try {
    if (dstInfo.PaletteSize > 0)
      palette = reinterpret_cast<TPixel32*>(AllocMem(int64_t(dstInfo.PaletteSize) * 4));
    const Run run{int64_t(image.Width) * image.Height, image.Bits, bits, image.Palette, palette, dstInfo, srcInfo};
    // Pairs that need the whole image are left out here, because their converter fills the palette
    // itself on the next line.
    if (palette && !NeedsWholeImage(srcInfo, dstInfo)) ConvertPalette(srcInfo, image.Palette, dstInfo, palette);
    Converters[ClassOf(srcInfo)][ClassOf(dstInfo)](run);
  } catch (...) {
    FreeMem(bits);
    FreeMem(palette);
    throw;
  }
  // The old buffers were the converter's source, so they can be freed only now that it has
  // finished. From here the image owns bits and palette.
  FreeMem(image.Bits);
  FreeMem(image.Palette);
  image.Format = dstInfo.Format;
  image.Bits = bits;
  image.Size = size;
  image.Palette = palette;
}

}  // namespace imaging
