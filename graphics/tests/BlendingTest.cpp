// Each blending routine against a plain reference loop written here from the routine's
// formulas, on random bitmaps and rectangles that reach past every edge; then the cases
// worth naming one by one.
#include "graphics/Blending.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "graphics/Fast32.h"
#include "graphics/tests/DrawTestSupport.h"

namespace graphics {
namespace {

using namespace graphics::testing;

// nearbyint follows the current rounding mode, by default to the nearest even value on a tie:
// 150.5 gives 150 and 1.5 gives 2. Results outside 0 to 255 are clamped, which matters for factors
// below 0 or above 1.
uint32_t RoundHalfEven(double v) {
  const double r = std::nearbyint(v);
  return r < 0 ? 0 : r > 255 ? 255 : uint32_t(r);
}

// (c * w + d * (256 - w)) div 256 on blue, green and red; alpha from `alpha`.
uint32_t Mix(uint32_t c, uint32_t d, uint32_t w, uint32_t alpha) {
  // w runs from 0 to 256: 256 returns c exactly and 0 returns d. A larger w would wrap in the
  // unsigned 256 - w. White over black at 128 gives 255 * 128 / 256 = 127.
  uint32_t out = alpha & 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((Channel(c, shift) * w + Channel(d, shift) * (256 - w)) / 256) << shift;
  return out;
}

// The same with the weight taken per channel from `weights`.
uint32_t MixByChannel(uint32_t c, uint32_t d, uint32_t weights, uint32_t alpha) {
  // A weight taken from a channel ends at 255, so c never replaces d completely: 255 over 0 at
  // weight 255 gives 254. Weight 0 gives d exactly.
  uint32_t out = alpha & 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t w = Channel(weights, shift);
    out |= ((Channel(c, shift) * w + Channel(d, shift) * (256 - w)) / 256) << shift;
  }
  return out;
}

// Random sizes, rectangles and cache records for the random rounds.
struct TRandom {
  std::mt19937 rng;
  explicit TRandom(unsigned seed) : rng(seed) {}
  // Both bounds are included. The standard leaves the distribution's method open, so the same seed
  // may give other cases with another standard library; the references are computed from whatever
  // was drawn.
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool Coin() { return Int(0, 1) == 1; }
  TImage32 Image(int lo = 1, int hi = 12) { return RandomImage(Int(lo, hi), Int(lo, hi), rng); }
  // Mostly proper rectangles, some empty or inverted.
  gui::TRect Rect() {
    // Width and height run from -2 to 14, so 3 of 17 values make the rectangle empty or inverted.
    // With images of at most 12 pixels a side, rectangles also start before and end past them.
    const int left = Int(-6, 12), top = Int(-6, 12);
    return gui::Rect(left, top, left + Int(-2, 14), top + Int(-2, 14));
  }
  uint32_t Pixel() { return std::uniform_int_distribution<uint32_t>()(rng); }
};

// A background cache for a round: an image (sometimes none) with random offsets and flags.
struct TCacheCase {
  TImage32 Image;
  // Owns the bitmap that Info points to, so the case has to stay alive as long as Info is in use.
  // Image is the plain copy that the references read.
  std::unique_ptr<gui::TBitmap> Bitmap;
  TCacheInfo Info;

  explicit TCacheCase(TRandom& random) {
    if (random.Int(0, 4) > 0) {
      Image = random.Image();
      Bitmap = MakeBitmap(Image);
    }
    // Ready is set in three of four rounds whether or not there is a bitmap, so a ready record
    // without a background also occurs.
    Info = TCacheInfo{Bitmap.get(), random.Int(-5, 5), random.Int(-5, 5), gui::TColor(random.Pixel()), random.Int(0, 3) > 0};
  }
  // The background under destination pixel (x, y), when it has one.
  const uint32_t* At(int x, int y) const {
    // The record's offset is added to the destination position. The sum is made in 64 bits, and
    // Contains then rejects negative positions as well as those past the edges.
    const int64_t cx = int64_t(Info.X) + x, cy = int64_t(Info.Y) + y;
    return Bitmap && Image.Contains(cx, cy) ? &Image.Pixels[size_t(cy) * size_t(Image.Width) + size_t(cx)] : nullptr;
  }
  // CopyMaskPart and CopyRectWithBackground are expected to leave the destination alone when they
  // should use a background narrower or lower than 2 pixels. CopyTransparentRect has no such
  // limit, so its reference asks At only.
  bool Attachable() const { return Bitmap && Image.Width >= 2 && Image.Height >= 2; }
};

// Calls f(i, j) for every offset of a w x h block at dst (dl, dt) and src (sl, st) whose two
// pixels both lie inside their images.
template <class F>
void ForPairs(const TImage32& dst, const TImage32& src, int64_t dl, int64_t dt, int64_t sl, int64_t st, int64_t w,
              int64_t h, F&& f) {
  // Rows are the outer loop, and the reference for CopyMaskPart relies on it: the first call it
  // gets belongs to the first usable row. The test per pixel stands in for the clipping that the
  // routines do on whole rectangles.
  for (int64_t j = 0; j < h; ++j)
    for (int64_t i = 0; i < w; ++i)
      if (dst.Contains(dl + i, dt + j) && src.Contains(sl + i, st + j)) f(i, j);
}

// Calls f(destination pixel, source pixel) for every pixel of the inclusive rectangle r that
// lies inside src, placed at (x, y): with keepOffsets each pixel keeps its offset from (x, y) as
// r was passed, otherwise the part inside src starts at (x, y). Destinations outside are skipped.
template <class F>
void ForInclusive(TImage32& dst, const TImage32& src, const gui::TRect& r, int x, int y, bool keepOffsets, F&& f) {
  // With r.left = -2 and x = 3, source column 0 lands at 3 + 0 + 2 = 5 when offsets are kept, and
  // at 3 when they are not, because left is then raised to 0.
  const int64_t left = keepOffsets ? r.left : std::max(r.left, 0), top = keepOffsets ? r.top : std::max(r.top, 0);
  for (int64_t sy = r.top; sy <= r.bottom; ++sy)
    for (int64_t sx = r.left; sx <= r.right; ++sx) {
      const int64_t dx = x + sx - left, dy = y + sy - top;
      if (src.Contains(sx, sy) && dst.Contains(dx, dy)) f(dst.At(dx, dy), src.At(sx, sy), int(dx), int(dy));
    }
}

// An inverted rectangle counts as empty. The parameters are 64 bits wide, so the subtraction can't
// overflow for int coordinates.
int64_t Extent(int64_t a, int64_t b) { return std::max<int64_t>(b - a, 0); }

// A failed ASSERT leaves only this function, so the caller's loop goes on and later rounds are
// reported too.
void ExpectImage(gui::TBitmap& bitmap, const TImage32& expected, int round) {
  const TImage32 actual = ReadImage(bitmap);
  ASSERT_EQ(actual, expected) << "round " << round << ": " << FirstDifference(expected, actual);
}

constexpr int Rounds = 400;

TEST(BlendTransparentRect, MatchesTheReference) {
  TRandom random(1);
  for (int round = 0; round < Rounds; ++round) {
    const TImage32 d0 = random.Image(), s0 = random.Image();
    const gui::TRect r = random.Rect();
    const int x = random.Int(-8, 12), y = random.Int(-8, 12);
    // One round in five takes a factor from -1 to 1.5 in steps of 0.5, so values outside 0 to 1
    // and exact halves are met; the others stay within 0 to 1.
    const double factor = random.Int(0, 4) == 0 ? random.Int(-2, 3) * 0.5 : random.Int(0, 100) / 100.0;
    // Taking the first source pixel as the key makes sure that at least one pixel of the source
    // matches it.
    const uint32_t key = random.Coin() ? KeyPixel : s0.Pixels[0];
    auto dst = MakeBitmap(d0), src = MakeBitmap(s0);
    BlendTransparentRect(dst.get(), x, y, src.get(), r, factor, key);

    TImage32 expected = d0;
    // The factor is the destination's share: 0 gives the source and 1 keeps the destination.
    // Beyond that range the result is clamped: source 200 over 100 at factor -1 would be 300 and
    // becomes 255. The key is compared with all 32 bits, and alpha stays the destination's.
    ForInclusive(expected, s0, r, x, y, true, [&](uint32_t& d, uint32_t s, int, int) {
      if (s == key) return;
      uint32_t out = d & 0xFF000000;
      for (int shift = 0; shift < 24; shift += 8) {
        const double sc = Channel(s, shift), dc = Channel(d, shift);
        out |= RoundHalfEven(sc - (sc - dc) * factor) << shift;
      }
      d = out;
    });
    ExpectImage(*dst, expected, round);
  }
}

TEST(TintBitmap, MatchesTheReference) {
  TRandom random(2);
  for (int round = 0; round < 100; ++round) {
    const TImage32 b0 = random.Image();
    const uint32_t color = random.Pixel();
    const double factor = random.Int(-50, 150) / 100.0;
    auto bitmap = MakeBitmap(b0);
    TintBitmap(bitmap.get(), gui::TColor(color), factor);

    TImage32 expected = b0;
    // A TColor has red in its lowest byte and a pixel has blue there, so the colour is exchanged
    // once before the channels are paired.
    const uint32_t c = ExchangeRedBlue(color);
    // Key pixels keep their value, so a tinted skin image can still be drawn with the same
    // transparent colour. For the others the factor is the bitmap's share and the rest goes to the
    // colour.
    for (uint32_t& p : expected.Pixels) {
      if (p == KeyPixel) continue;
      uint32_t out = p & 0xFF000000;
      for (int shift = 0; shift < 24; shift += 8)
        out |= RoundHalfEven(factor * (double(Channel(p, shift)) - Channel(c, shift)) + Channel(c, shift)) << shift;
      p = out;
    }
    ExpectImage(*bitmap, expected, round);
  }
}

TEST(BlendRectAt, MatchesTheReference) {
  TRandom random(3);
  for (int round = 0; round < Rounds; ++round) {
    const TImage32 d0 = random.Image(), s0 = random.Image();
    const gui::TRect r = random.Rect();
    const gui::TPoint p = gui::Point(random.Int(-8, 12), random.Int(-8, 12));
    const int k = random.Int(0, 255);
    auto dst = MakeBitmap(d0), src = MakeBitmap(s0);
    BlendRectAt(dst.get(), src.get(), uint8_t(k), r, p);

    TImage32 expected = d0;
    // Images below 2 by 2 on either side are refused, and the destination must then stay as it
    // was.
    const bool big = d0.Width >= 2 && d0.Height >= 2 && s0.Width >= 2 && s0.Height >= 2;
    if (big)
      ForPairs(d0, s0, p.x, p.y, r.left, r.top, Extent(r.left, r.right), Extent(r.top, r.bottom),
               [&](int64_t i, int64_t j) {
                 const uint32_t d = d0.At(p.x + i, p.y + j), s = s0.At(r.left + i, r.top + j);
                 // All four bytes are mixed here, alpha included. k is the destination's weight
                 // and 255 - k the source's, but the divisor is 256, so even k = 0 turns a source
                 // byte of 255 into (65025 + 127) / 256 = 254.
                 uint32_t out = 0;
                 for (int shift = 0; shift < 32; shift += 8)
                   out |= ((Channel(d, shift) * k + Channel(s, shift) * (255 - k) + 127) / 256) << shift;
                 expected.At(p.x + i, p.y + j) = out;
               });
    ExpectImage(*dst, expected, round);
  }
}

TEST(CopyTransparentRect, MatchesTheReference) {
  TRandom random(4);
  for (int round = 0; round < Rounds; ++round) {
    const TImage32 d0 = random.Image(), s0 = random.Image();
    const gui::TRect dr = random.Rect(), sr = random.Rect();
    const TCacheCase cache(random);
    const bool useCache = random.Coin();
    auto dst = MakeBitmap(d0), src = MakeBitmap(s0);
    CopyTransparentRect(dr, sr, dst.get(), src.get(), cache.Info, useCache);

    TImage32 expected = d0;
    // The block is as large as the smaller of the two rectangles in each direction. It isn't
    // stretched, and the rectangles exclude their right and bottom edges, unlike those of
    // ForInclusive.
    ForPairs(d0, s0, dr.left, dr.top, sr.left, sr.top, std::min(Extent(sr.left, sr.right), Extent(dr.left, dr.right)),
             std::min(Extent(sr.top, sr.bottom), Extent(dr.top, dr.bottom)), [&](int64_t i, int64_t j) {
               const int x = int(dr.left + i), y = int(dr.top + j);
               const uint32_t s = s0.At(sr.left + i, sr.top + j), d = d0.At(x, y);
               // The key counts only when the record is ready. It then shows the background, made
               // opaque, or leaves the destination if no background is used or none lies there. In
               // a record that isn't ready, key pixels are blended by their own alpha like the
               // rest.
               if (cache.Info.Ready && s == KeyPixel) {
                 const uint32_t* b = useCache ? cache.At(x, y) : nullptr;
                 if (b) expected.At(x, y) = (*b & 0xFFFFFF) | 0xFF000000;
                 return;
               }
               // Colours are divided by 256 but alpha by 255, so an opaque source gives alpha 255
               // over anything. Source alpha 128 over 0 gives 128 * 255 / 255 = 128.
               const uint32_t sa = s >> 24, da = d >> 24;
               expected.At(x, y) = Mix(s, d, sa, (sa > 0 ? da + sa * (255 - da) / 255 : da) << 24);
             });
    ExpectImage(*dst, expected, round);
  }
}

TEST(CopyMaskPart, MatchesTheReference) {
  TRandom random(5);
  for (int round = 0; round < Rounds; ++round) {
    const TImage32 d0 = random.Image(), s0 = random.Image(1, 16);
    const gui::TRect dr = random.Rect(), sr = random.Rect();
    const TCacheCase cache(random);
    const bool useCache = random.Coin();
    TsMaskData mask;
    // The height can be negative or not divisible by the number of layers, so the layer offset is
    // tested with truncated and negative results too.
    mask.SourceRect = gui::Rect(0, random.Int(-4, 4), 4, random.Int(-4, 20));
    mask.MaskMode = int16_t(random.Int(1, 4));
    auto dst = MakeBitmap(d0), src = MakeBitmap(s0);
    CopyMaskPart(dr, sr, dst.get(), src.get(), cache.Info, useCache, mask);

    TImage32 expected = d0;
    const int64_t w = std::min(Extent(sr.left, sr.right), Extent(dr.left, dr.right));
    const int64_t h = std::min(Extent(sr.top, sr.bottom), Extent(dr.top, dr.bottom));
    // The rows of the block: the first one with both ends inside, and how many follow.
    int64_t firstRow = -1, rows = 0, columns = 0;
    // A first pass finds the usable rows. They are contiguous, since the usable part of a block is
    // the overlap of rectangles, so the first and last rows give their number.
    ForPairs(d0, s0, dr.left, dr.top, sr.left, sr.top, w, h, [&](int64_t i, int64_t j) {
      if (firstRow < 0) firstRow = j;
      rows = j - firstRow + 1;
      columns = std::max(columns, i + 1);
    });
    // A ready record that should be used but has no background of at least 2 by 2 stops the whole
    // copy, not just its key pixels.
    const bool skip = cache.Info.Ready && useCache && !cache.Attachable();
    if (rows > 0 && !skip) {
      // The image and its MaskMode layers share the source rectangle's height equally, so a height
      // of 8 with mode 3 puts the mask 8 / 4 = 2 rows below the image. The clamp keeps all usable
      // rows inside the source; its upper bound can't be negative, because each of those rows was
      // found in the source.
      const int64_t maskTop = std::clamp<int64_t>(
          sr.top + firstRow + (int64_t(mask.SourceRect.bottom) - mask.SourceRect.top) / (mask.MaskMode + 1), 0,
          s0.Height - rows);
      ForPairs(d0, s0, dr.left, dr.top, sr.left, sr.top, w, h, [&](int64_t i, int64_t j) {
        const int x = int(dr.left + i), y = int(dr.top + j);
        const uint32_t s = s0.At(sr.left + i, sr.top + j), m = s0.At(sr.left + i, maskTop + j - firstRow);
        uint32_t d = d0.At(x, y);
        // With a background in use the destination becomes opaque first, so even a key pixel that
        // has no background under it ends with alpha 255.
        if (cache.Info.Ready && useCache) d |= 0xFF000000;
        // A ready record whose background isn't used turns the key test off, and key pixels are
        // mixed through the mask like any others.
        const bool key = s == KeyPixel && !(cache.Info.Ready && !useCache);
        if (!key) {
          // The mask is the destination's weight per channel: 0 gives exactly the source colour,
          // and 255 leaves almost only the destination. Alpha stays that of d.
          d = MixByChannel(d, s, m, d);
        } else if (cache.Info.Ready) {
          if (const uint32_t* b = cache.At(x, y)) d = (*b & 0xFFFFFF) | 0xFF000000;
        } else if (useCache) {
          // The fill colour serves only while the record isn't ready. No opaque alpha is added
          // here, unlike in the reference for CopyRectWithBackground. When the background isn't
          // used either, the key pixel leaves the destination alone.
          d = ExchangeRedBlue(uint32_t(cache.Info.FillColor));
        }
        expected.At(x, y) = d;
      });
    }
    ExpectImage(*dst, expected, round);
  }
}

// Images of two rows above MaskMode layers: the first layer is opaque (0), every later one
// fully transparent (0xFFFFFF), so only a copy through the first layer shows the image.
TEST(CopyMaskPart, BlendsThroughTheLayerOneImageBelow) {
  constexpr uint32_t Image = 0x00C01020, Below = 0xFF0000FF;
  for (const int16_t mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    // Two rows of image and two for each layer. The rectangle is the whole source, so its height
    // divided by mode + 1 is 2 for every mode, and the mask must start at row 2.
    TImage32 source(3, 2 * (mode + 1), 0x00FFFFFF);
    for (int x = 0; x < 3; ++x) {
      source.At(x, 0) = source.At(x, 1) = Image;
      source.At(x, 2) = source.At(x, 3) = 0;
    }
    TsMaskData mask;
    mask.MaskMode = mode;
    mask.SourceRect = gui::Rect(0, 0, 3, source.Height);
    auto dst = MakeBitmap(TImage32(3, 2, Below)), src = MakeBitmap(source);
    CopyMaskPart(gui::Rect(0, 0, 3, 2), gui::Rect(0, 0, 3, 2), dst.get(), src.get(), EmptyCacheInfo, false, mask);
    // Mask 0 gives the image colour exactly, with alpha from the destination: 0xFFC01020. A mask
    // row from a later layer would leave mostly the blue underneath.
    ExpectImage(*dst, TImage32(3, 2, (Below & 0xFF000000) | Image), mode);
  }
}

TEST(PasteSkippingKey, MatchesTheReferenceFor32And24BitSources) {
  TRandom random(6);
  for (int round = 0; round < Rounds; ++round) {
    const TImage32 d0 = random.Image();
    TImage32 s0 = random.Image();
    const bool deep = random.Coin();
    // The key is a TColor, so one taken from a source pixel is exchanged first. 0xFF00FF reads the
    // same in both orders.
    const uint32_t keyColor = random.Coin() ? 0xFF00FF : ExchangeRedBlue(s0.Pixels[0]);
    const int x = random.Int(-8, 12), y = random.Int(-8, 12);
    auto dst = MakeBitmap(d0), src = MakeBitmap(s0);
    // Going to 24 bits loses the alpha, so the reference drops it from its own copy as well.
    if (!deep) {
      src->SetPixelFormat(gui::pf24bit);
      for (uint32_t& p : s0.Pixels) p &= 0xFFFFFF;
    }
    PasteSkippingKey(dst.get(), src.get(), x, y, gui::TColor(keyColor));

    TImage32 expected = d0;
    // In a 32-bit source the top byte takes part in the comparison, so a pixel with the key's
    // colours but another alpha is pasted. A 24-bit source has no such byte and is compared by
    // colour only.
    const uint32_t key = deep ? ExchangeRedBlue(keyColor) : ExchangeRedBlue(keyColor) & 0xFFFFFF;
    ForPairs(d0, s0, x, y, 0, 0, s0.Width, s0.Height, [&](int64_t i, int64_t j) {
      // Whatever alpha the source pixel had, a pasted pixel is opaque.
      if (s0.At(i, j) != key) expected.At(x + i, y + j) = s0.At(i, j) | 0xFF000000;
    });
    ExpectImage(*dst, expected, round);
  }
}

TEST(CopyRectWithBackground, MatchesTheReference) {
  TRandom random(7);
  for (int round = 0; round < Rounds; ++round) {
    const TImage32 d0 = random.Image(), s0 = random.Image();
    const gui::TRect r = random.Rect();
    const int x = random.Int(-8, 12), y = random.Int(-8, 12);
    const TCacheCase cache(random);
    const bool useCache = random.Coin();
    const uint32_t key = random.Coin() ? KeyPixel : s0.Pixels[0];
    auto dst = MakeBitmap(d0), src = MakeBitmap(s0);
    CopyRectWithBackground(dst.get(), src.get(), x, y, r, key, cache.Info, useCache);

    TImage32 expected = d0;
    // Three cases follow. With a background in use, other pixels are copied opaque and key pixels
    // take the background, or are left where it doesn't reach. With a ready record but no
    // background used, other pixels are copied unchanged and key pixels are left. Without a ready
    // record, key pixels get the opaque fill colour.
    const bool fromCache = useCache && cache.Info.Ready && cache.Bitmap;
    // A background that is too small stops the copy entirely; the routine doesn't fall back to one
    // of the other two cases.
    if (!fromCache || cache.Attachable())
      ForInclusive(expected, s0, r, x, y, false, [&](uint32_t& d, uint32_t s, int dx, int dy) {
        if (fromCache) {
          if (s != key) {
            d = s | 0xFF000000;
          } else if (const uint32_t* bg = cache.At(dx, dy)) {
            d = (*bg & 0xFFFFFF) | 0xFF000000;
          }
        } else if (cache.Info.Ready) {
          if (s != key) d = s;
        } else {
          d = s != key ? s : ExchangeRedBlue(uint32_t(cache.Info.FillColor)) | 0xFF000000;
        }
      });
    ExpectImage(*dst, expected, round);
  }
}

TEST(CopyRectExceptKey, MatchesTheReference) {
  TRandom random(8);
  for (int round = 0; round < Rounds; ++round) {
    const TImage32 d0 = random.Image(), s0 = random.Image();
    const gui::TRect r = random.Rect();
    const int x = random.Int(-8, 12), y = random.Int(-8, 12);
    const uint32_t keyColor = random.Coin() ? 0xFF00FF : ExchangeRedBlue(s0.Pixels[0]);
    auto dst = MakeBitmap(d0), src = MakeBitmap(s0);
    CopyRectExceptKey(dst.get(), src.get(), x, y, r, gui::TColor(keyColor), EmptyCacheInfo);

    TImage32 expected = d0;
    // The key has a top byte of 0 while the source pixel is compared whole, so a pixel with the
    // key's colours and a non-zero alpha is copied.
    const uint32_t key = ExchangeRedBlue(keyColor) & 0xFFFFFF;
    ForInclusive(expected, s0, r, x, y, false, [key](uint32_t& d, uint32_t s, int, int) {
      if (s != key) d = s;
    });
    ExpectImage(*dst, expected, round);
  }
}

TEST(MixBitmaps, MatchesTheReferenceOverTheSharedSize) {
  TRandom random(9);
  for (int round = 0; round < Rounds; ++round) {
    const TImage32 d0 = random.Image(), a0 = random.Image();
    // Five rounds in six give both sources the same size. In the others the sizes usually differ,
    // and then nothing may be written.
    const TImage32 b0 = random.Int(0, 5) > 0 ? RandomImage(a0.Width, a0.Height, random.rng) : random.Image();
    const bool weighted = random.Coin();
    const TImage32 w0 = random.Image();
    // Goes past both ends of 0 to 256 to test the clamping; without it a weight of 280 would make
    // 256 - w wrap around.
    const int weight = random.Int(-20, 280);
    auto dst = MakeBitmap(d0), a = MakeBitmap(a0), b = MakeBitmap(b0), w = MakeBitmap(w0);
    MixBitmaps(dst.get(), a.get(), b.get(), weighted ? w.get() : nullptr, weight);

    TImage32 expected = d0;
    if (a0.Width == b0.Width && a0.Height == b0.Height)
      for (int y = 0; y < a0.Height; ++y)
        for (int x = 0; x < a0.Width; ++x) {
          // Only the part shared by the destination, the sources and, when given, the weights is
          // written; the rest of the destination stays. The weights may have a different size from
          // the sources.
          if (!d0.Contains(x, y) || (weighted && !w0.Contains(x, y))) continue;
          const uint32_t d = d0.At(x, y);
          expected.At(x, y) = weighted ? MixByChannel(a0.At(x, y), b0.At(x, y), w0.At(x, y), d)
                                       : Mix(a0.At(x, y), b0.At(x, y), uint32_t(std::clamp(weight, 0, 256)), d);
        }
    ExpectImage(*dst, expected, round);
  }
}

// Routines that write 32-bit scan lines leave bitmaps of other formats alone, and routines
// that read them do not read other formats as 32-bit.
TEST(Blending, OtherFormatsAreNeitherWrittenNorReadAs32Bit) {
  using Call = std::function<void(gui::TBitmap* dst, gui::TBitmap* src)>;
  const gui::TRect all = gui::Rect(0, 0, 40, 40);
  // Ready but without a bitmap, so CopyTransparentRect runs without a background to look at.
  const TCacheInfo ready{nullptr, 0, 0, 0, true};
  const TsMaskData mask;
  const std::pair<const char*, Call> calls[] = {
      {"BlendTransparentRect", [&](auto* d, auto* s) { BlendTransparentRect(d, 0, 0, s, all, 0.5, KeyPixel); }},
      {"BlendRectAt", [&](auto* d, auto* s) { BlendRectAt(d, s, 100, all, gui::Point(0, 0)); }},
      {"CopyTransparentRect", [&](auto* d, auto* s) { CopyTransparentRect(all, all, d, s, ready, false); }},
      {"CopyMaskPart", [&](auto* d, auto* s) { CopyMaskPart(all, all, d, s, EmptyCacheInfo, true, mask); }},
      {"CopyRectWithBackground", [&](auto* d, auto* s) { CopyRectWithBackground(d, s, 0, 0, all, KeyPixel, EmptyCacheInfo, false); }},
      {"CopyRectExceptKey", [&](auto* d, auto* s) { CopyRectExceptKey(d, s, 0, 0, all, 0xFF00FF, EmptyCacheInfo); }},
      {"MixBitmaps", [&](auto* d, auto* s) { MixBitmaps(d, s, s, nullptr, 100); }},
      {"MixBitmaps weights", [&](auto* d, auto* s) { MixBitmaps(d, d, d, s, 100); }},
      {"TintBitmap", [&](auto* d, auto*) { TintBitmap(d, 0x123456, 0.5); }},
      {"PasteSkippingKey", [&](auto* d, auto* s) { PasteSkippingKey(d, s, 0, 0, 0xFF00FF); }},
  };
  std::mt19937 rng(10);
  const TImage32 big = RandomImage(40, 40, rng);
  for (const auto& [name, call] : calls)
    for (gui::TPixelFormat format : {gui::pf24bit, gui::pf8bit, gui::pf1bit}) {
      // The destination is small and narrow on purpose. Its 5-pixel row at 8 bits takes 8 bytes
      // with padding, while the same row treated as 32-bit would take 20, so a wrong write runs
      // over other rows.
      auto narrow = MakeBitmap(RandomImage(5, 4, rng)), wide = MakeBitmap(big);
      narrow->SetPixelFormat(format);
      const auto bytesOf = [](gui::TBitmap& b) {
        std::string bytes;
        // Takes only the bytes that hold pixels and leaves out the padding of the rows: 5 pixels
        // make 15 bytes at 24 bits, 5 at 8 bits and 1 at 1 bit.
        for (int y = 0; y < b.Height(); ++y)
          bytes.append(static_cast<const char*>(b.ScanLine(y)), size_t(b.Width() * gui::BitsPerPixel(b.PixelFormat()) + 7) / 8);
        return bytes;
      };
      const std::string before = bytesOf(*narrow);
      call(narrow.get(), wide.get());
      EXPECT_EQ(bytesOf(*narrow), before) << name << " wrote a " << gui::BitsPerPixel(format) << "-bit destination";
      // PasteSkippingKey does accept other source formats, as a test below shows, and TintBitmap
      // has no source, so neither belongs in the second half.
      if (std::string(name) == "PasteSkippingKey" || std::string(name) == "TintBitmap") continue;
      auto small = MakeBitmap(RandomImage(6, 6, rng));
      const TImage32 smallBefore = ReadImage(*small);
      // 2 by 2 still meets the size limit of BlendRectAt, so it has to be the format that stops
      // the routine, not the size.
      narrow->SetSize(2, 2);
      call(small.get(), narrow.get());
      EXPECT_EQ(FirstDifference(smallBefore, ReadImage(*small)), "")
          << name << " read a " << gui::BitsPerPixel(format) << "-bit source";
    }
}

TEST(BlendTransparentRect, HalfwayAndLeftOfTheDestination) {
  TImage32 d0(4, 1, 0xFF646464), s0(4, 1, 0x00C8C8C8);  // destination 100, source 200
  s0.At(1, 0) = 0x00C8C8C9;
  auto dst = MakeBitmap(d0), src = MakeBitmap(s0);
  // The rectangle is inclusive: (0, 0, 3, 0) means four columns and one row.
  BlendTransparentRect(dst.get(), 0, 0, src.get(), gui::Rect(0, 0, 3, 0), 0.5, KeyPixel);
  EXPECT_EQ(ReadImage(*dst).At(0, 0), 0xFF969696u);  // 150, alpha kept
  EXPECT_EQ(ReadImage(*dst).At(1, 0), 0xFF969696u);  // 150.5 rounds to the even 150

  // x = -2 drops the first two source columns; the rest land at 0 onward.
  TImage32 row(4, 1);
  for (int x = 0; x < 4; ++x) row.At(x, 0) = 0x10 * (x + 1);
  auto target = MakeBitmap(TImage32(4, 1, 0)), source = MakeBitmap(row);
  BlendTransparentRect(target.get(), -2, 0, source.get(), gui::Rect(0, 0, 3, 0), 0, KeyPixel);
  EXPECT_EQ(ReadImage(*target).Pixels, (std::vector<uint32_t>{0x30, 0x40, 0, 0}));
}

TEST(TintBitmap, FactorOneKeepsAndZeroTakesTheColour) {
  std::mt19937 rng(11);
  const TImage32 b0 = RandomImage(5, 5, rng, 30);
  auto kept = MakeBitmap(b0), tinted = MakeBitmap(b0);
  TintBitmap(kept.get(), 0x336699, 1);
  EXPECT_EQ(ReadImage(*kept), b0);
  TintBitmap(tinted.get(), 0x336699, 0);
  const TImage32 out = ReadImage(*tinted);
  // The colour 0x336699 appears in the pixels as 0x996633, with red and blue exchanged. Each pixel
  // keeps its alpha, and key pixels stay whole even at factor 0.
  for (size_t i = 0; i < b0.Pixels.size(); ++i)
    EXPECT_EQ(out.Pixels[i], b0.Pixels[i] == KeyPixel ? KeyPixel : (b0.Pixels[i] & 0xFF000000) | 0x996633);
}

TEST(BlendRectAt, ARectangleFromRowFiveBlendsSourceRowsFiveOnward) {
  TImage32 s0(3, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 3; ++x) s0.At(x, y) = 0x01010101u * uint32_t(y * 10);
  auto dst = MakeBitmap(TImage32(3, 3, 0)), src = MakeBitmap(s0);
  // Weight 0 for the destination leaves the source rows, nearly unchanged: row 5 holds 50 and
  // gives (50 * 255 + 127) / 256 = 50. Starting at row 0 instead would show 0, 10 and 20.
  BlendRectAt(dst.get(), src.get(), 0, gui::Rect(0, 5, 3, 8), gui::Point(0, 0));
  const TImage32 out = ReadImage(*dst);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(out.At(1, y), 0x01010101u * uint32_t(((y + 5) * 10 * 255 + 127) / 256));
}

TEST(CopyTransparentRect, HalfTransparentOverClearGivesAlpha128) {
  auto dst = MakeBitmap(TImage32(2, 2, 0x00000000)), src = MakeBitmap(TImage32(2, 2, 0x80FFFFFF));
  CopyTransparentRect(gui::Rect(0, 0, 2, 2), gui::Rect(0, 0, 2, 2), dst.get(), src.get(), EmptyCacheInfo, false);
  EXPECT_EQ(ReadImage(*dst).At(1, 1), 0x807F7F7Fu);  // white at weight 128 gives 127
}

// A key pixel whose background position lies past the background's width, or above it, is
// left, and the rest of its row is still copied.
TEST(CopyTransparentRect, KeyPixelsOutsideTheBackgroundLeaveTheRestOfTheRow) {
  TImage32 s0(4, 1, 0xFF102030);
  s0.At(0, 0) = KeyPixel;
  auto background = MakeBitmap(TImage32(3, 3, 0xFFABCDEF));
  // With offset 3 the key pixel looks for column 3 of a background 3 wide; with -1 it looks one
  // pixel left of and above it.
  for (const int offset : {3, -1}) {
    auto dst = MakeBitmap(TImage32(4, 1, 0)), src = MakeBitmap(s0);
    const TCacheInfo ci{background.get(), offset, offset == 3 ? 0 : -1, 0, true};
    CopyTransparentRect(gui::Rect(0, 0, 4, 1), gui::Rect(0, 0, 4, 1), dst.get(), src.get(), ci, true);
    // The other pixels are opaque but blended at 255 / 256 over black, so 0x10, 0x20 and 0x30
    // become 0x0F, 0x1F and 0x2F.
    EXPECT_EQ(ReadImage(*dst).Pixels, (std::vector<uint32_t>{0, 0xFF0F1F2F, 0xFF0F1F2F, 0xFF0F1F2F})) << offset;
  }
}

TEST(PasteSkippingKey, NegativeRowsAndARedKeyOnA24BitSource) {
  TImage32 s0(2, 5);
  for (int y = 0; y < 5; ++y) s0.At(0, y) = s0.At(1, y) = 0x000010u * uint32_t(y + 1);
  s0.At(1, 4) = 0x00FF0000;  // red
  auto dst = MakeBitmap(TImage32(2, 3, 0)), src = MakeBitmap(s0);
  src->SetPixelFormat(gui::pf24bit);
  // At y = -3 source rows 3 and 4 land in rows 0 and 1, and row 2 is not reached. The key 0x0000FF
  // is red as a TColor and matches the pixel 0xFF0000, so (1, 1) stays 0.
  PasteSkippingKey(dst.get(), src.get(), 0, -3, 0x0000FF);
  EXPECT_EQ(ReadImage(*dst).Pixels, (std::vector<uint32_t>{0xFF000040, 0xFF000040, 0xFF000050, 0, 0, 0}));
  EXPECT_EQ(src->PixelFormat(), gui::pf24bit);
}

TEST(PasteSkippingKey, ReadsOtherFormatsWithoutChangingTheCallersBitmap) {
  gui::TBitmap grey;
  grey.SetPixelFormat(gui::pf8bit);
  grey.SetSize(3, 1);
  // The bytes are palette indices, which come out as greys of the same value. The middle one
  // becomes white, the key, so its destination pixel has to stay.
  static_cast<uint8_t*>(grey.ScanLine(0))[0] = 0x40;
  static_cast<uint8_t*>(grey.ScanLine(0))[1] = 0xFF;
  static_cast<uint8_t*>(grey.ScanLine(0))[2] = 0x00;
  auto dst = MakeBitmap(TImage32(3, 1, 0x12345678));
  PasteSkippingKey(dst.get(), &grey, 0, 0, 0xFFFFFF);
  EXPECT_EQ(ReadImage(*dst).Pixels, (std::vector<uint32_t>{0xFF404040, 0x12345678, 0xFF000000}));
  // Any conversion to a readable format has to happen on a copy, because the source belongs to the
  // caller.
  EXPECT_EQ(grey.PixelFormat(), gui::pf8bit);
}

TEST(CopyRectWithBackground, OntoTheBackgroundItselfKeyPixelsAreLeft) {
  TImage32 s0(2, 1, 0x11223344);
  s0.At(0, 0) = KeyPixel;
  auto dst = MakeBitmap(TImage32(2, 2, 0x00ABCDEF)), src = MakeBitmap(s0);
  // The destination is its own background, one row down. Pasting it under the key pixel would give
  // 0xFFABCDEF, so the alpha of 0 in the result shows that the pixel was left.
  const TCacheInfo ci{dst.get(), 0, 1, 0, true};
  CopyRectWithBackground(dst.get(), src.get(), 0, 0, gui::Rect(0, 0, 1, 0), KeyPixel, ci, true);
  EXPECT_EQ(ReadImage(*dst).Pixels, (std::vector<uint32_t>{0x00ABCDEF, 0xFF223344, 0x00ABCDEF, 0x00ABCDEF}));
}

TEST(MixBitmaps, Weight256CopiesTheFirstAndZeroTheSecond) {
  std::mt19937 rng(12);
  const TImage32 a0 = RandomImage(4, 3, rng), b0 = RandomImage(4, 3, rng), d0 = RandomImage(4, 3, rng);
  auto a = MakeBitmap(a0), b = MakeBitmap(b0);
  // At both ends the other source has weight 0, so the colours are exact. This needs the range to
  // reach 256; at 255 a trace of the second bitmap would remain. Alpha comes from the destination.
  for (const auto& [weight, source] : {std::pair{256, &a0}, std::pair{0, &b0}}) {
    auto d = MakeBitmap(d0);
    MixBitmaps(d.get(), a.get(), b.get(), nullptr, weight);
    const TImage32 out = ReadImage(*d);
    for (size_t i = 0; i < out.Pixels.size(); ++i)
      EXPECT_EQ(out.Pixels[i], (d0.Pixels[i] & 0xFF000000) | (source->Pixels[i] & 0xFFFFFF)) << weight;
  }
}

TEST(MixColors, RoundsHalvesToEvenAndKeepsTheFirstTopByte) {
  struct Case {
    uint32_t first, second;
    double k;
    uint32_t out;
  };
  // k is the first colour's share, limited to 0 to 1, so 2 acts as 1 and -1 as 0. At 0.25 black
  // and white give 191.25, so 0xBF; the ties 0.5 and 1.5 go to 0 and 2. The second colour's top
  // byte is ignored.
  for (const Case& c : {Case{0x00000000, 0x00FFFFFF, 0.25, 0x00BFBFBF}, Case{0x01000001, 0x02000000, 0.5, 0x01000000},
                        Case{0x7F000003, 0x00000000, 0.5, 0x7F000002}, Case{0x00102030, 0x00405060, 1, 0x00102030},
                        Case{0x00FF00FF, 0x00000000, 2, 0x00FF00FF}, Case{0x00FF00FF, 0x00000000, -1, 0x00000000}})
    EXPECT_EQ(uint32_t(MixColors(gui::TColor(c.first), gui::TColor(c.second), c.k)), c.out)
        << std::hex << c.first << " " << c.second << " " << c.k;
}

}  // namespace
}  // namespace graphics
