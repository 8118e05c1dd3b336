/*
 * Turns one 4 x 4 block into 16 plain pixels and back, for six formats reached through a single
 * table. Two building blocks carry most of the work: an eight-byte colour block (two 5-6-5
 * endpoints, then 2-bit indexes) and an eight-byte alpha block (two values, then 3-bit indexes).
 * The 16-byte formats place two eight-byte halves side by side, and the ATI formats store plain
 * channels as alpha blocks. Encoders rebuild the palette the decoder will derive and pick the
 * nearest entry for each pixel. No state is kept between calls.
 */
#include "imaging/raw/ImagingBlockCodecs.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace imaging {

namespace {

using TColorBlockPixels = std::array<TPixel32, 16>;
using TChannelBlock = std::array<uint8_t, 16>;

// Putting words together byte by byte gives little-endian order on any host and needs no alignment
// of the block pointer.
uint16_t Load16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void Store16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
uint32_t Load32(const uint8_t* p) { return uint32_t(Load16(p)) | uint32_t(Load16(p + 2)) << 16; }
void Store32(uint8_t* p, uint32_t v) {
  Store16(p, v);
  Store16(p + 2, v >> 16);
}

// Copies rather than casts, so the byte buffer needs no alignment; it must hold all 16
// four-channel pixels.
TColorBlockPixels LoadPixels(const uint8_t* pixels) {
  TColorBlockPixels out;
  std::memcpy(out.data(), pixels, sizeof(out));
  return out;
}
void StorePixels(const TColorBlockPixels& in, uint8_t* pixels) { std::memcpy(pixels, in.data(), sizeof(in)); }

// Colour endpoints.

TPixel32 ExpandR5G6B5(uint16_t c) {
  // The members are filled in the order B, G, R, A, so blue comes from the low five bits.
  // Multiplying before dividing maps the top value to exactly 255; a 5-bit 16 becomes 16 * 255 /
  // 31 = 131.
  return {uint8_t((c & 31) * 255 / 31), uint8_t((c >> 5 & 63) * 255 / 63), uint8_t((c >> 11) * 255 / 31), 255};
}

// Truncates, yet gives an expanded endpoint its old word back: 16 expands to 131, and 131 / 8 is
// 16 again.
uint16_t PackR5G6B5(TPixel32 p) { return uint16_t((p.R / 8) << 11 | (p.G / 4) << 5 | p.B / 8); }

// Channel by channel: (wa * a + wb * b + bias) div divisor, alpha 255.
TPixel32 Mix(TPixel32 a, TPixel32 b, int wa, int wb, int bias, int divisor) {
  // With divisor 3, a bias of 1 rounds to nearest: weights 2 and 1 on 10 and 12 give (32 + 1) / 3
  // = 11. With divisor 2 and bias 0 the half is dropped.
  const auto mix = [&](uint8_t x, uint8_t y) { return uint8_t((wa * x + wb * y + bias) / divisor); };
  return {mix(a.B, b.B), mix(a.G, b.G), mix(a.R, b.R), 255};
}

// Alpha takes no part, so callers must deal with transparency themselves.
int Distance2(TPixel32 a, TPixel32 b) {
  const int dr = a.R - b.R, dg = a.G - b.G, db = a.B - b.B;
  return dr * dr + dg * dg + db * db;
}

// The four colours a block's 2-bit indexes select. Only DXT1 knows the three-colour mode
// (colour 0 <= colour 1), whose index 3 is transparent.
std::array<TPixel32, 4> ColorPalette(uint16_t c0, uint16_t c1, bool dxt1) {
  const TPixel32 e0 = ExpandR5G6B5(c0), e1 = ExpandR5G6B5(c1);
  // The packed words are compared, not the expanded colours, because their order is the only place
  // where the mode is stored.
  if (!dxt1 || c0 > c1) return {e0, e1, Mix(e0, e1, 2, 1, 1, 3), Mix(e0, e1, 1, 2, 1, 3)};
  TPixel32 transparent = Mix(e0, e1, 1, 2, 1, 3);
  transparent.A = 0;
  return {e0, e1, Mix(e0, e1, 1, 1, 0, 2), transparent};
}

void DecodeColorBlock(const uint8_t* block, bool dxt1, TColorBlockPixels& out) {
  const std::array<TPixel32, 4> palette = ColorPalette(Load16(block), Load16(block + 2), dxt1);
  const uint32_t indexes = Load32(block + 4);
  // Pixel k owns bits 2k and 2k + 1; the shift binds tighter than the mask.
  for (int k = 0; k < 16; ++k) out[size_t(k)] = palette[indexes >> (2 * k) & 3];
}

// Endpoints are the two block pixels farthest apart (first pair on a tie). DXT1 goes into
// three-colour mode when any pixel is below half alpha: those pixels take index 3.
void EncodeColorBlock(const TColorBlockPixels& pixels, bool dxt1, uint8_t* block) {
  // Starting below zero lets the first pair win even at distance 0, so a block of one colour still
  // gets valid endpoints.
  int best = -1;
  size_t first = 0, second = 1;
  for (size_t i = 0; i < 16; ++i)
    for (size_t j = i + 1; j < 16; ++j)
      if (const int d = Distance2(pixels[i], pixels[j]); d > best) best = d, first = i, second = j;
  uint16_t c0 = PackR5G6B5(pixels[first]), c1 = PackR5G6B5(pixels[second]);
  const bool threeColor =
      dxt1 && std::any_of(pixels.begin(), pixels.end(), [](TPixel32 p) { return p.A < 128; });
  // The order of the endpoints tells a DXT1 decoder the mode, so it must be settled before the
  // palette and indexes are made. If both words are equal in an opaque block, the decoder reads
  // three-colour mode; all entries here are then the same, every index stays 0, and no pixel turns
  // transparent.
  if (threeColor ? c0 > c1 : c0 < c1) std::swap(c0, c1);
  const TPixel32 e0 = ExpandR5G6B5(c0), e1 = ExpandR5G6B5(c1);
  // Built from the packed endpoints, so distances are measured against the colours that decoding
  // will give. The fourth three-colour entry only fills the array; `choices` keeps it out of the
  // search.
  const std::array<TPixel32, 4> palette =
      threeColor ? std::array{e0, e1, Mix(e0, e1, 1, 1, 0, 2), Mix(e0, e1, 1, 1, 0, 2)}
                 : std::array{e0, e1, Mix(e0, e1, 2, 1, 1, 3), Mix(e0, e1, 1, 2, 1, 3)};
  const size_t choices = threeColor ? 3 : 4;
  uint32_t indexes = 0;
  for (size_t k = 0; k < 16; ++k) {
    uint32_t index = 3;
    if (!threeColor || pixels[k].A >= 128) {
      index = 0;
      for (size_t c = 1; c < choices; ++c)
        if (Distance2(palette[c], pixels[k]) < Distance2(palette[index], pixels[k])) index = uint32_t(c);
    }
    indexes |= index << (2 * k);
  }
  Store16(block, c0);
  Store16(block + 2, c1);
  Store32(block + 4, indexes);
}

// Alpha blocks: two values and 3-bit indexes into eight entries.

std::array<uint8_t, 8> AlphaPalette(uint8_t a0, uint8_t a1, bool sevenths) {
  // Example with sevenths, 255 and 0: entry 2 is (6 * 255 + 0 + 3) / 7 = 219. The bias is half the
  // divisor, rounded down, which rounds to nearest. The other mode gives up two steps for exact 0
  // and 255.
  std::array<uint8_t, 8> palette{a0, a1};
  if (sevenths) {
    for (int i = 1; i <= 6; ++i) palette[size_t(i + 1)] = uint8_t(((7 - i) * a0 + i * a1 + 3) / 7);
  } else {
    for (int i = 1; i <= 4; ++i) palette[size_t(i + 1)] = uint8_t(((5 - i) * a0 + i * a1 + 2) / 5);
    palette[6] = 0;
    palette[7] = 255;
  }
  return palette;
}

uint64_t Load48(const uint8_t* p) { return uint64_t(Load32(p)) | uint64_t(Load16(p + 4)) << 32; }

void DecodeAlphaBlock(const uint8_t* block, TChannelBlock& out) {
  const std::array<uint8_t, 8> palette = AlphaPalette(block[0], block[1], block[0] > block[1]);
  // Indexes cross byte borders (pixel 2 uses bits 6 to 8), so all 48 bits are gathered into one
  // integer first.
  const uint64_t indexes = Load48(block + 2);
  for (int k = 0; k < 16; ++k) out[size_t(k)] = palette[indexes >> (3 * k) & 7];
}

// The largest and smallest value as endpoints, always with the eight-entry palette (which
// also decodes right when both are equal: every index is then 0).
void EncodeAlphaBlock(const TChannelBlock& values, uint8_t* block) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  // Largest first makes the decoder's `block[0] > block[1]` test choose this same palette; swapped
  // endpoints would change what the indexes mean.
  const std::array<uint8_t, 8> palette = AlphaPalette(*high, *low, true);
  uint64_t indexes = 0;
  for (size_t k = 0; k < 16; ++k) {
    size_t index = 0;
    for (size_t e = 1; e < 8; ++e)
      if (std::abs(palette[e] - values[k]) < std::abs(palette[index] - values[k])) index = e;
    indexes |= uint64_t(index) << (3 * k);
  }
  block[0] = *high;
  block[1] = *low;
  Store32(block + 2, uint32_t(indexes));
  Store16(block + 6, uint32_t(indexes >> 32));
}

TChannelBlock ChannelOf(const TColorBlockPixels& pixels, int channel) {
  TChannelBlock values;
  for (size_t k = 0; k < 16; ++k) values[k] = pixels[k].Channel(channel);
  return values;
}

// The six formats.

void DecodeDXT1(const uint8_t* block, uint8_t* pixels) {
  TColorBlockPixels out;
  DecodeColorBlock(block, true, out);
  StorePixels(out, pixels);
}

void EncodeDXT1(const uint8_t* pixels, uint8_t* block) { EncodeColorBlock(LoadPixels(pixels), true, block); }

// Row r of the alpha is a little-endian word, column c in bits 4c .. 4c + 3.
void DecodeDXT3(const uint8_t* block, uint8_t* pixels) {
  TColorBlockPixels out;
  DecodeColorBlock(block + 8, false, out);
  // Must follow the colour decoding, which sets every alpha to 255. Multiplying by 17 spreads 0 ..
  // 15 over 0 .. 255.
  for (size_t k = 0; k < 16; ++k) out[k].A = uint8_t((block[k / 2] >> (4 * (k % 2)) & 15) * 17);
  StorePixels(out, pixels);
}

void EncodeDXT3(const uint8_t* pixels, uint8_t* block) {
  const TColorBlockPixels in = LoadPixels(pixels);
  // The even pixel goes into the low half of the byte, the odd one into the high half. The low
  // four bits are lost: 200 is stored as 12 and comes back as 204.
  for (size_t i = 0; i < 8; ++i) block[i] = uint8_t(in[2 * i].A >> 4 | (in[2 * i + 1].A & 0xF0));
  EncodeColorBlock(in, false, block + 8);
}

void DecodeDXT5(const uint8_t* block, uint8_t* pixels) {
  TColorBlockPixels out;
  TChannelBlock alpha;
  DecodeColorBlock(block + 8, false, out);
  DecodeAlphaBlock(block, alpha);
  for (size_t k = 0; k < 16; ++k) out[k].A = alpha[k];
  StorePixels(out, pixels);
}

void EncodeDXT5(const uint8_t* pixels, uint8_t* block) {
  const TColorBlockPixels in = LoadPixels(pixels);
  EncodeAlphaBlock(ChannelOf(in, ChannelAlpha), block);
  // Passing false keeps four-colour mode, so pixels with low alpha still get their nearest colour.
  EncodeColorBlock(in, false, block + 8);
}

// Low value, high value and a 16-bit mask whose bit k picks the high value for pixel k.
void DecodeBTC(const uint8_t* block, uint8_t* pixels) {
  const uint16_t mask = Load16(block + 2);
  for (int k = 0; k < 16; ++k) pixels[k] = mask >> k & 1 ? block[1] : block[0];
}

void EncodeBTC(const uint8_t* pixels, uint8_t* block) {
  int sum = 0;
  for (int k = 0; k < 16; ++k) sum += pixels[k];
  // The mean is rounded down and pixels equal to it count as low. Fifteen pixels of 10 and one of
  // 90 give sum 240, mean 15, low value 10 and high value 90.
  const int mean = sum / 16;
  int highSum = 0, highCount = 0;
  uint32_t mask = 0;
  for (int k = 0; k < 16; ++k)
    if (pixels[k] > mean) {
      mask |= 1u << k;
      highSum += pixels[k];
      ++highCount;
    }
  // The smallest value never lies above the mean, so the low group is never empty.
  const int lowCount = 16 - highCount;
  block[0] = uint8_t(std::clamp((sum - highSum) / lowCount, 0, 255));
  // A block of one value has no high group; the 0 stored then is not selected, since the mask is 0
  // too.
  block[1] = uint8_t(highCount ? std::clamp(highSum / highCount, 0, 255) : 0);
  Store16(block + 2, mask);
}

void DecodeATI1N(const uint8_t* block, uint8_t* pixels) {
  TChannelBlock grey;
  DecodeAlphaBlock(block, grey);
  std::memcpy(pixels, grey.data(), grey.size());
}

void EncodeATI1N(const uint8_t* pixels, uint8_t* block) {
  TChannelBlock grey;
  std::memcpy(grey.data(), pixels, grey.size());
  EncodeAlphaBlock(grey, block);
}

void DecodeATI2N(const uint8_t* block, uint8_t* pixels) {
  TChannelBlock red, green;
  DecodeAlphaBlock(block, red);
  DecodeAlphaBlock(block + 8, green);
  TColorBlockPixels out;
  // Only red and green are stored, so blue comes back as 0 and alpha as 255.
  for (size_t k = 0; k < 16; ++k) out[k] = {0, green[k], red[k], 255};
  StorePixels(out, pixels);
}

void EncodeATI2N(const uint8_t* pixels, uint8_t* block) {
  const TColorBlockPixels in = LoadPixels(pixels);
  EncodeAlphaBlock(ChannelOf(in, ChannelRed), block);
  EncodeAlphaBlock(ChannelOf(in, ChannelGreen), block + 8);
}

// The byte counts must match what the functions read and write, because callers step through
// images and size their buffers by them.
constexpr TBlockCodec Codecs[] = {
    {TDataFormat::DXT1, 8, 4, DecodeDXT1, EncodeDXT1},
    {TDataFormat::DXT3, 16, 4, DecodeDXT3, EncodeDXT3},
    {TDataFormat::DXT5, 16, 4, DecodeDXT5, EncodeDXT5},
    {TDataFormat::BTC, 4, 1, DecodeBTC, EncodeBTC},
    {TDataFormat::ATI1N, 8, 1, DecodeATI1N, EncodeATI1N},
    {TDataFormat::ATI2N, 16, 4, DecodeATI2N, EncodeATI2N},
};

}  // namespace

// The result points into the constant table, so it stays valid and must not be freed.
const TBlockCodec* FindBlockCodec(TDataFormat format) {
  for (const TBlockCodec& codec : Codecs)
    if (codec.Format == format) return &codec;
  return nullptr;
}

}  // namespace imaging
