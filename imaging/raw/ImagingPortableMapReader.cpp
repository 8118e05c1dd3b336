// Reading portable maps: the header parser shared by the five formats and the pixel reader
// for text, packed-bit, integer and float samples.
#include <algorithm>
#include <charconv>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingCodecInput.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/ImagingPortableMaps.h"
#include "imaging/ImagingSampledRows.h"
#include "imaging/core/ImagingUtility.h"
#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/StrUtils.h"

namespace imaging {

namespace {

constexpr std::string_view SPortableMapTruncated = "Portable map data end before the image is complete.";
constexpr std::string_view SPortableMapBit = "Portable bit map sample \"%s\" is not 0 or 1.";
constexpr std::string_view SPortableMapToken = "Portable map header token is longer than %d characters.";

constexpr size_t MaxTokenLength = 256;
constexpr int64_t MaxSampleValue = 65535;

struct PortableMapHeader {
  char Magic = 0;
  int64_t Width = 0;
  int64_t Height = 0;
  int64_t MaxVal = 0;
  int32_t BitCount = 0;  // of a sample: 1, 8 or 16; of a pixel for float maps: 32 or 96
  int64_t Depth = 0;
  TTupleType TupleType = TTupleType::Invalid;
  bool Binary = false;
  bool BigEndianFloats = false;
};

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class TTokenReader {
public:
  explicit TTokenReader(TReadAhead& in) : FIn(in) {}

  // Blanks, line ends and comments ('#' to the end of its line) before a token.
  void SkipSpace() {
    for (int c = FIn.Peek(); IsSpace(c) || c == '#'; c = FIn.Peek()) {
      if (c != '#') {
        FIn.Next();
        continue;
      }
      while (FIn.Peek() >= 0 && FIn.Peek() != '\n' && FIn.Peek() != '\r') FIn.Next();
    }
  }
  // Up to the next blank or line end, which stays unread; empty at the end of the data.
  std::string Token() {
    SkipSpace();
    std::string token;
    while (FIn.Peek() >= 0 && !IsSpace(FIn.Peek())) {
      if (token.size() == MaxTokenLength) RaiseCodecError(SPortableMapToken, {int64_t(MaxTokenLength)});
      token += char(FIn.Next());
    }
    return token;
  }
  // A decimal integer; other text fails with the conversion error.
  int64_t Number() {
    const std::string token = Token();
    if (token.empty()) RaiseCodecError(SPortableMapTruncated);
    int64_t value;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    return error == std::errc() && end == token.data() + token.size() ? value : gui::StrToInt64(token);
  }
  // One digit of a plain bit map, where samples need no separators.
  char Bit() {
    SkipSpace();
    const char c = char(FIn.Next());
    if (c != '0' && c != '1') RaiseCodecError(SPortableMapBit, {std::string(1, c)});
    return c;
  }

private:
  TReadAhead& FIn;
};

int32_t SampleBits(int64_t maxVal) { return maxVal < 256 ? 8 : 16; }

TTupleType TupleTypeByName(std::string_view name) {
  for (size_t i = 1; i < std::size(TupleTypeNames); ++i)
    if (gui::SameText(name, TupleTypeNames[i])) return TTupleType(i);
  return TTupleType::Invalid;
}

// "WIDTH" w "HEIGHT" h "DEPTH" d "MAXVAL" m "TUPLTYPE" t "ENDHDR", in this order.
bool ReadArbitraryHeader(TTokenReader& tokens, PortableMapHeader& h) {
  const std::pair<std::string_view, int64_t*> numbers[] = {
      {"WIDTH", &h.Width}, {"HEIGHT", &h.Height}, {"DEPTH", &h.Depth}, {"MAXVAL", &h.MaxVal}};
  for (const auto& [keyword, value] : numbers) {
    if (tokens.Token() != keyword) return false;
    *value = tokens.Number();
  }
  if (tokens.Token() != "TUPLTYPE") return false;
  h.TupleType = TupleTypeByName(tokens.Token());
  if (tokens.Token() != "ENDHDR") return false;
  h.BitCount = SampleBits(h.MaxVal);
  return true;
}

bool ValidHeader(const PortableMapHeader& h) {
  using T = TTupleType;
  static constexpr int64_t DepthOf[] = {0, 1, 1, 3, 2, 2, 4, 1, 3};
  const bool floats = h.TupleType == T::GrayScaleFP || h.TupleType == T::RGBFP;
  const bool blackWhite = h.TupleType == T::BlackAndWhite || h.TupleType == T::BlackAndWhiteAlpha;
  return h.Width > 0 && h.Width <= INT32_MAX && h.Height > 0 && h.Height <= INT32_MAX && h.TupleType != T::Invalid &&
         h.Depth == DepthOf[size_t(h.TupleType)] &&
         (floats || (h.MaxVal >= 1 && h.MaxVal <= MaxSampleValue && (!blackWhite || h.MaxVal == 1)));
}

// The header from the magic on; false when it is not one of a known shape.
bool ReadHeader(TReadAhead& in, PortableMapHeader& h) {
  uint8_t magic[2];
  in.Read(magic, 2);
  h.Magic = char(magic[1]);
  TTokenReader tokens(in);
  switch (h.Magic) {
    case '1': case '2': case '3': case '4': case '5': case '6': {
      const bool bitMap = h.Magic == '1' || h.Magic == '4';
      h.Width = tokens.Number();
      h.Height = tokens.Number();
      h.MaxVal = bitMap ? 1 : tokens.Number();
      h.BitCount = bitMap ? 1 : SampleBits(h.MaxVal);
      const bool color = h.Magic == '3' || h.Magic == '6';
      h.Depth = color ? 3 : 1;
      h.TupleType = bitMap ? TTupleType::BlackAndWhite : color ? TTupleType::RGB : TTupleType::GrayScale;
      break;
    }
    case '7':
      if (!ReadArbitraryHeader(tokens, h)) return false;
      break;
    case 'F': case 'f': {
      h.Width = tokens.Number();
      h.Height = tokens.Number();
      const std::string scale = tokens.Token();
      double value = 0;
      std::from_chars(scale.data(), scale.data() + scale.size(), value);
      h.BigEndianFloats = value > 0;
      const bool color = h.Magic == 'F';
      h.TupleType = color ? TTupleType::RGBFP : TTupleType::GrayScaleFP;
      h.Depth = color ? 3 : 1;
      h.BitCount = color ? 96 : 32;
      break;
    }
    default:
      return false;
  }
  h.Binary = h.Magic >= '4';
  return ValidHeader(h);
}

TDataFormat FormatOf(const PortableMapHeader& h) {
  using T = TTupleType;
  using F = TDataFormat;
  const bool wide = h.BitCount == 16;
  switch (h.TupleType) {
    case T::BlackAndWhite: return F::Gray8;
    case T::GrayScale: return wide ? F::Gray16 : F::Gray8;
    case T::RGB: return wide ? F::R16G16B16 : F::R8G8B8;
    case T::BlackAndWhiteAlpha: return F::A8Gray8;
    case T::GrayScaleAlpha: return wide ? F::A16Gray16 : F::A8Gray8;
    case T::RGBAlpha: return wide ? F::A16R16G16B16 : F::A8R8G8B8;
    case T::GrayScaleFP: return F::R32F;
    default: return F::A32B32G32R32F;
  }
}

// Samples above the maximum are clamped to it; black-and-white samples become 0 or 255, and
// the others are widened to the full range of their size unless they use it already.
class TSampleScale {
public:
  explicit TSampleScale(const PortableMapHeader& h)
      : FMax(uint32_t(h.MaxVal)),
        FFull(h.BitCount == 16 ? 65535u : 255u),
        FBlackWhite(h.TupleType == TTupleType::BlackAndWhite || h.TupleType == TTupleType::BlackAndWhiteAlpha) {}

  uint32_t operator()(uint32_t sample) const {
    sample = std::min(sample, FMax);
    if (FBlackWhite) return sample ? 255 : 0;
    return FMax == FFull ? sample : uint32_t(uint64_t(sample) * FFull / FMax);
  }

private:
  uint32_t FMax, FFull;
  bool FBlackWhite;
};

// Where sample c of a pixel goes in memory: colour files hold red first, pixels blue first.
int32_t MemoryChannel(const PortableMapHeader& h, int32_t c) {
  const bool color = h.Depth >= 3;
  return color && c < 3 ? 2 - c : c;
}

void ReadTextSamples(TReadAhead& in, const PortableMapHeader& h, TSampledRows& rows) {
  TTokenReader tokens(in);
  const TSampleScale scale(h);
  const auto depth = int32_t(h.Depth);
  for (int32_t y = 0; y < rows.Height(); ++y) {
    uint8_t* row = rows.Row(y);
    if (h.Magic == '1') {
      for (int64_t x = 0; x < h.Width; ++x) row[x] = tokens.Bit() == '1' ? 0 : 255;
    } else {
      for (int64_t x = 0; x < h.Width; ++x)
        for (int32_t c = 0; c < depth; ++c) {
          const uint32_t value = scale(uint32_t(std::clamp<int64_t>(tokens.Number(), 0, h.MaxVal)));
          const int64_t at = x * depth + MemoryChannel(h, c);
          if (h.BitCount == 16) reinterpret_cast<uint16_t*>(row)[at] = uint16_t(value);
          else row[at] = uint8_t(value);
        }
    }
    rows.Put(y);
  }
}

// Rows of storedRowBytes from the reader's position on, the top one first unless bottomUp:
// every one in order, or for a sampled image only the picked ones, the source
// then left after the last row. Convert turns stored pixels of storedBits into the image's
// (sampled, only the picked ones); without it the rows are stored as the image holds them.
void ReadRows(TCodecReader& reader, TSampledRows& rows, int64_t storedRowBytes, bool bottomUp, int32_t storedBits = 0,
              const TSampledRows::TConvert& convert = {}) {
  const int32_t height = rows.Height();
  const int64_t start = reader.Position();
  const auto keep = [&](int32_t y, const uint8_t* stored) {
    if (!convert) return rows.Put(y, stored);
    rows.PutConverted(y, stored, storedBits, convert);
  };
  if (rows.Sampled()) {
    rows.ReadPicked(reader.IO(), reader.Handle(), start, storedRowBytes, storedRowBytes, bottomUp,
                    SPortableMapTruncated, keep);
    reader.Skip(start + height * storedRowBytes - reader.Position());
    return;
  }
  std::vector<uint8_t> buffer(convert ? static_cast<size_t>(storedRowBytes) : 0);
  for (int32_t i = 0; i < height; ++i) {
    const int32_t y = bottomUp ? height - 1 - i : i;
    reader.Read(convert ? buffer.data() : rows.Row(y), storedRowBytes);
    if (convert) keep(y, buffer.data());
    rows.Put(y);
  }
}

void ReadPackedBits(TCodecReader& reader, TSampledRows& rows) {
  const int64_t rowBytes = (int64_t(rows.Width()) + 7) / 8;
  ReadRows(reader, rows, rowBytes, false, 1, [&](const uint8_t* stored, uint8_t* row, int32_t count) {
    Expand1BitRows(stored, row, count, int32_t(rowBytes), 1);
    // Bit 1 is black.
    for (int32_t x = 0; x < count; ++x) row[x] = uint8_t(row[x] - 1);
  });
}

// The bottom row comes first.
void ReadFloats(TCodecReader& reader, const PortableMapHeader& h, TSampledRows& rows) {
  const auto depth = int32_t(h.Depth);
  const int32_t bpp = rows.BytesPerPixel();
  const bool swap = h.BigEndianFloats;
  ReadRows(reader, rows, h.Width * depth * 4, true, depth * 32, [=](const uint8_t* stored, uint8_t* target, int32_t count) {
    if (depth == 1 && !swap) return void(std::memcpy(target, stored, size_t(count) * 4));
    constexpr float opaque = 1.0f;
    for (int32_t x = 0; x < count; ++x, target += bpp) {
      for (int32_t c = 0; c < depth; ++c, stored += 4) {
        uint32_t sample;
        std::memcpy(&sample, stored, 4);
        if (swap) sample = __builtin_bswap32(sample);
        std::memcpy(target + 4 * c, &sample, 4);
      }
      if (depth == 3) std::memcpy(target + 12, &opaque, 4);
    }
  });
}

// The samples are scaled and put in memory order once read, in the image as it is made.
void ReadBinarySamples(TCodecReader& reader, const PortableMapHeader& h, TSampledRows& rows, TImageData& image) {
  if (rows.Sampled()) ReadRows(reader, rows, rows.RowBytes(), false);
  else reader.Read(image.Bits, image.Size);
  const TSampleScale scale(h);
  if (h.BitCount == 16) {
    auto* words = reinterpret_cast<uint16_t*>(image.Bits);
    const size_t count = size_t(image.Size / 2);
    SwapBytes16Array(words, count);
    for (size_t i = 0; i < count; ++i) words[i] = uint16_t(scale(words[i]));
  } else {
    uint8_t table[256];
    for (uint32_t s = 0; s < 256; ++s) table[s] = uint8_t(scale(s));
    for (int64_t i = 0; i < image.Size; ++i) image.Bits[i] = table[image.Bits[i]];
  }
  if (h.Depth >= 3) SwapImageChannels(image, ChannelRed, ChannelBlue);
}

}  // namespace

bool TPortableMapFileFormat::MatchesContent(TImagingHandle handle) {
  GetCurrentIO(FIO);
  char head[4];
  return PeekBytes(FIO, handle, head, 4) == 4 && head[0] == 'P' &&
         (head[1] == FIdNumbers[0] || head[1] == FIdNumbers[1]) && IsSpace(head[2]);
}

bool TPortableMapFileFormat::DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool) {
  GetCurrentIO(FIO);
  TCodecReader reader(FIO, handle, SPortableMapTruncated);
  TReadAhead in(reader);
  PortableMapHeader h;
  if (!ReadHeader(in, h)) return false;
  CheckDeclaredSize(h.Width, h.Height);
  const TDataFormat format = FormatOf(h);
  // Images beyond the library's limit are refused when they are created.
  const int64_t samples = std::min(h.Width * h.Height, MaxImageDataSize + 1) * h.Depth;
  // What the samples need at the least, checked before anything is allocated for them: a
  // character each as text, their bytes in binary.
  if (!h.Binary) {
    if (in.Available() < samples) reader.Truncated();
  } else {
    in.Next();  // the one blank that ends the header
    in.GiveBack();
    const int64_t bytesPerSample = h.BitCount >= 32 ? 4 : h.BitCount / 8;
    const int64_t bytes = h.BitCount == 1 ? (h.Width + 7) / 8 * h.Height : samples * bytesPerSample;
    if (reader.Remaining() < bytes) reader.Truncated();
  }
  images.resize(1);
  TImageData& image = images[0];
  TSampledRows rows(int32_t(h.Width), int32_t(h.Height), format, image);
  if (!h.Binary) {
    ReadTextSamples(in, h, rows);
    in.GiveBack();
    return true;
  }
  if (h.BitCount == 1) ReadPackedBits(reader, rows);
  else if (h.BitCount >= 32) ReadFloats(reader, h, rows);
  else ReadBinarySamples(reader, h, rows, image);
  return true;
}

}  // namespace imaging
