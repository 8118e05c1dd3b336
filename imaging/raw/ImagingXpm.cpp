#include "imaging/raw/ImagingXpm.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <memory>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingCodecInput.h"
#include "imaging/ImagingSampledRows.h"
#include "imaging/core/ImagingUtility.h"
#include "platform/gui/rtl/Format.h"
#include "platform/gui/rtl/StrUtils.h"

namespace imaging {

namespace {

constexpr std::string_view SXPMTruncated = "XPM data end before the image is complete.";
constexpr std::string_view SXPMValues = "XPM image of %d x %d pixels with %d colours of %d characters is not valid.";
constexpr std::string_view SXPMColorEntry = "XPM colour entry %d is shorter than its code.";
constexpr std::string_view SXPMColor = "XPM colour \"%s\" is not valid.";
constexpr std::string_view SXPMShortRow = "XPM row %d holds fewer than %d pixels.";
constexpr std::string_view SXPMWriteFailed = "XPM data could not be written.";

constexpr std::string_view Signature = "/* XPM */";
constexpr std::string_view CodeAlphabet =
    " .XoO+@#$%&*=-;:>,<1234567890qwertyuipasdfghjklzxcvbnmMNBVCZASDFGHJKLPIUYTREWQ!~^/()_`'][{}|";
constexpr int32_t AlphabetSize = 92;
static_assert(CodeAlphabet.size() == AlphabetSize);

struct TNamedColor {
  std::string_view Name;
  uint32_t Color;  // 0xAARRGGBB
};
constexpr TNamedColor NamedColors[] = {
    {"transparent", 0x00000000}, {"none", 0x00000000},    {"black", 0xFF000000},     {"blue", 0xFF0000FF},
    {"green", 0xFF008000},       {"cyan", 0xFF00FFFF},    {"red", 0xFFFF0000},       {"magenta", 0xFFFF00FF},
    {"yellow", 0xFFFFFF00},      {"white", 0xFFFFFFFF},   {"gray", 0xFFC0C0C0},      {"dkblue", 0xFF000080},
    {"dkgreen", 0xFF008000},     {"dkcyan", 0xFF008080},  {"dkred", 0xFF800000},     {"dkmagenta", 0xFF800080},
    {"dkyellow", 0xFF808000},    {"maroon", 0xFF800000},  {"olive", 0xFF808000},     {"navy", 0xFF000080},
    {"purple", 0xFF800080},      {"teal", 0xFF008080},    {"silver", 0xFFC0C0C0},    {"lime", 0xFF00FF00},
    {"fuchsia", 0xFFFF00FF},     {"aqua", 0xFF00FFFF},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Of each line of the text that holds a double quote, the text between its first and its
// last one, read a block at a time so that only the current line is held. A line ends at a
// line feed, a carriage return, or both in that order.
class TQuotedLines {
public:
  explicit TQuotedLines(TCodecReader& reader) : FReader(reader) {}

  // The next quoted text, valid until the next call and followed by eight readable bytes
  // (the code table reads codes a word at a time); false at the end of the text.
  bool Next(std::string_view& quoted) {
    for (;;) {
      FLine.clear();
      bool inQuote = false, ended = false;
      while (!ended) {
        if (FPos == FCount && !Refill()) break;
        if (FSkipLineFeed) {
          FSkipLineFeed = false;
          if (FBlock[FPos] == '\n' && ++FPos == FCount) continue;
        }
        const char* from = FBlock.data() + FPos;
        const char* end = from;
        const char* stop = FBlock.data() + FCount;
        while (end != stop && *end != '\n' && *end != '\r') ++end;
        if (!inQuote) {
          const char* quote = static_cast<const char*>(std::memchr(from, '"', size_t(end - from)));
          if (quote) inQuote = true, from = quote;
        }
        if (inQuote) FLine.append(from, end);
        FPos = size_t(end - FBlock.data());
        if (end != stop) {
          ended = true;
          FSkipLineFeed = *end == '\r';
          ++FPos;
        }
      }
      if (inQuote) {
        const size_t last = FLine.rfind('"');
        FLine.append(sizeof(uint64_t), '\0');
        quoted = std::string_view(FLine).substr(1, last > 0 ? last - 1 : 0);
        return true;
      }
      if (!ended) return false;
    }
  }

private:
  bool Refill() {
    FCount = size_t(FReader.ReadUpTo(FBlock.data(), int64_t(FBlock.size())));
    FPos = 0;
    return FCount > 0;
  }

  TCodecReader& FReader;
  std::vector<char> FBlock = std::vector<char>(size_t(64) << 10);
  size_t FPos = 0, FCount = 0;
  bool FSkipLineFeed = false;
  std::string FLine;
};

// The first blank-separated word of `text`, which is left after it; empty when none is left.
std::string_view NextToken(std::string_view& text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  const size_t start = i;
  while (i < text.size() && !IsBlank(text[i])) ++i;
  const std::string_view token = text.substr(start, i - start);
  text.remove_prefix(i);
  return token;
}

bool ParseDecimal(std::string_view token, int64_t& value) {
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  return error == std::errc() && end == token.data() + token.size();
}

// "#RGB", "#RRGGBB", "#RRRGGGBBB" or "#RRRRGGGGBBBB": each channel scaled to 8 bits.
uint32_t ParseHexColor(std::string_view token) {
  const std::string_view digits = token.substr(1);
  const size_t perChannel = digits.size() / 3;
  if (digits.size() % 3 != 0 || perChannel < 1 || perChannel > 4) RaiseCodecError(SXPMColor, {token});
  const uint32_t maximum = (1u << (4 * perChannel)) - 1;
  uint32_t color = 0xFF000000;
  for (size_t c = 0; c < 3; ++c) {
    uint32_t value = 0;
    const char* first = digits.data() + c * perChannel;
    const auto [end, error] = std::from_chars(first, first + perChannel, value, 16);
    if (error != std::errc() || end != first + perChannel) RaiseCodecError(SXPMColor, {token});
    color |= (value * 255 / maximum) << (16 - 8 * c);
  }
  return color;
}

uint32_t ParseColor(std::string_view token) {
  if (!token.empty() && token[0] == '#') return ParseHexColor(token);
  for (const TNamedColor& named : NamedColors)
    if (gui::SameText(token, named.Name)) return named.Color;
  return 0;
}

// Colours by code; the first entry of a code counts, unknown codes give transparent black.
// Codes of up to eight characters (all that writers use) are read as one word and kept in an
// open-addressing table sized for the file's colour count, so that pictures of many colours
// cost no allocation per entry; longer codes are looked up as text. Every code is read eight
// bytes at a time: the text it lies in has eight bytes to spare at its end.
class TCodeTable {
public:
  // For longer codes the slot table keeps its least size, there only for Prefetch.
  TCodeTable(size_t charsPerPixel, size_t colors) : FCharsPerPixel(charsPerPixel) {
    const size_t capacity = Capacity(charsPerPixel, colors);
    if (Packed()) {
      uint8_t mask[sizeof FKeyMask] = {};
      std::memset(mask, 0xFF, charsPerPixel);
      std::memcpy(&FKeyMask, mask, sizeof FKeyMask);
    } else {
      FCodes.reserve(charsPerPixel * colors);  // never moves: the map's keys lie in it
    }
    // Zeroed memory is a table of empty slots; large ones get huge pages, as lookups go
    // all over it.
    FSlots.reset(reinterpret_cast<TSlot*>(AllocMem(int64_t(capacity * sizeof(TSlot)))));
    FMask = capacity - 1;
    FShift = 64 - std::countr_zero(capacity);
  }

  // Called `colors` times at most.
  void Add(const char* code, uint32_t color) {
    if (!Packed()) {
      const size_t at = FCodes.size();
      FCodes.append(code, FCharsPerPixel);
      return void(FColors.emplace(std::string_view(FCodes).substr(at, FCharsPerPixel), color));
    }
    const uint64_t key = KeyOf(code);
    TSlot& slot = FSlots[IndexOf(key)];
    if (!slot.Used) slot = {key, color, true};
  }
  // Fetches the slot of a code to be added or found soon, so that the time it takes to come
  // from memory overlaps other work. Called without condition, as the compiler drops a
  // prefetch that is under one.
  void Prefetch(const char* code) const { __builtin_prefetch(&FSlots[Home(KeyOf(code))]); }
  uint32_t Find(const char* code) const {
    if (!Packed()) {
      const auto it = FColors.find(std::string_view(code, FCharsPerPixel));
      return it == FColors.end() ? 0 : it->second;
    }
    return FSlots[IndexOf(KeyOf(code))].Color;  // an empty slot holds 0
  }

private:
  struct TSlot {
    uint64_t Key = 0;
    uint32_t Color = 0;
    bool Used = false;
  };

  static size_t Capacity(size_t charsPerPixel, size_t colors) {
    size_t capacity = 16;
    if (charsPerPixel <= sizeof(uint64_t))
      while (capacity < colors + colors / 2) capacity *= 2;  // at most two thirds full
    return capacity;
  }
  bool Packed() const { return FCharsPerPixel <= sizeof FKeyMask; }
  uint64_t KeyOf(const char* code) const {
    uint64_t word;
    std::memcpy(&word, code, sizeof word);
    return word & FKeyMask;
  }
  size_t Home(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15u) >> FShift); }
  // The key's slot, or the empty one where it would go (a third of them stay empty).
  size_t IndexOf(uint64_t key) const {
    size_t i = Home(key);
    while (FSlots[i].Used && FSlots[i].Key != key) i = (i + 1) & FMask;
    return i;
  }

  size_t FCharsPerPixel;
  uint64_t FKeyMask = 0;  // the code's bytes of a word
  size_t FMask = 0;
  int FShift = 0;
  std::unique_ptr<TSlot[], decltype(&FreeMem)> FSlots{nullptr, FreeMem};
  std::string FCodes;  // the longer codes, one after another
  std::unordered_map<std::string_view, uint32_t> FColors;
};

// Colours of low alpha are all written as "None": one entry serves them all, as readers
// such as netpbm's refuse a colour table with several.
uint32_t Written(uint32_t color) { return color >> 24 < 128 ? 0 : color; }

std::string CodeOf(int64_t k, int32_t charsPerPixel) {
  std::string code;
  for (int32_t i = 0; i < charsPerPixel; ++i, k /= AlphabetSize) code += CodeAlphabet[size_t(k % AlphabetSize)];
  return code;
}

}  // namespace

// ---- TSimpleBucketList -------------------------------------------------------------------

TSimpleBucketList::TSimpleBucketList() : FBuckets(BucketCount) {}

int32_t TSimpleBucketList::BucketOf(uint32_t color) {
  const TPixel32 c = TPixel32::FromColor(color);
  return int32_t((c.A + 11 * c.B + 59 * c.R + 119 * c.G) % BucketCount);
}

bool TSimpleBucketList::FindItem(uint32_t color, int32_t& bucket, int32_t& index) const {
  bucket = BucketOf(color);
  const auto it = FIndexOf.find(color);
  index = it == FIndexOf.end() ? -1 : it->second;
  return index >= 0;
}

bool TSimpleBucketList::Exists(uint32_t color) const { return FIndexOf.contains(color); }

void TSimpleBucketList::Add(uint32_t color, std::string_view data) {
  if (Exists(color)) return;
  TBucket& bucket = FBuckets[size_t(BucketOf(color))];
  const size_t length = bucket.Items.size();
  if (bucket.ItemCount == int32_t(length)) bucket.Items.resize(length + (length <= 64 ? 16 : length / 4));
  bucket.Items[size_t(bucket.ItemCount)] = {color, std::string(data.substr(0, MaxDataLength))};
  FIndexOf.emplace(color, bucket.ItemCount++);
  ++FCount;
}

std::string TSimpleBucketList::GetData(uint32_t color) const {
  int32_t bucket, index;
  return FindItem(color, bucket, index) ? FBuckets[size_t(bucket)].Items[size_t(index)].Data : std::string();
}

void TSimpleBucketList::SetData(uint32_t color, std::string_view data) {
  int32_t bucket, index;
  if (FindItem(color, bucket, index)) FBuckets[size_t(bucket)].Items[size_t(index)].Data = data.substr(0, MaxDataLength);
}

uint32_t TSimpleBucketList::EnumNext(std::string& data) {
  gui::Assert(FCount > 0);
  while (FCursorItem >= FBuckets[size_t(FCursorBucket)].ItemCount) {
    FCursorItem = 0;
    FCursorBucket = (FCursorBucket + 1) % BucketCount;
  }
  const TBucketItem& item = FBuckets[size_t(FCursorBucket)].Items[size_t(FCursorItem++)];
  data = item.Data;
  return item.Color;
}

// ---- TXPMFileFormat ----------------------------------------------------------------------

TXPMFileFormat::TXPMFileFormat() {
  FName = "X Window Pixmap";
  FCanLoad = true;
  FCanSave = true;
  FIsMultiImage = false;
  FSaveFormats = {TDataFormat::A8R8G8B8};
  ParseMasks("*.xpm");
}

bool TXPMFileFormat::MatchesContent(TImagingHandle handle) {
  GetCurrentIO(FIO);
  char head[Signature.size()];
  return PeekBytes(FIO, handle, head, int64_t(sizeof head)) == int64_t(sizeof head) &&
         std::string_view(head, sizeof head) == Signature;
}

bool TXPMFileFormat::DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool) {
  GetCurrentIO(FIO);
  TCodecReader reader(FIO, handle, SXPMTruncated);
  const int64_t available = reader.Remaining();
  TQuotedLines lines(reader);
  std::string_view values;
  if (!lines.Next(values)) return false;
  int64_t width, height, colors, charsPerPixel;
  if (!ParseDecimal(NextToken(values), width) || !ParseDecimal(NextToken(values), height) ||
      !ParseDecimal(NextToken(values), colors) || !ParseDecimal(NextToken(values), charsPerPixel))
    return false;
  if (width <= 0 || height <= 0 || colors < 0 || charsPerPixel <= 0 || width > INT32_MAX || height > INT32_MAX ||
      charsPerPixel > INT32_MAX)
    RaiseCodecError(SXPMValues, {width, height, colors, charsPerPixel});
  CheckDeclaredSize(width, height);
  // Each colour entry is a line of its code between quotes, each row one of its codes: the
  // text must be able to hold them before anything is made for them.
  const int64_t entryBytes = SaturatedMul(colors, charsPerPixel + 3);
  const int64_t rowBytes = SaturatedAdd(SaturatedMul(width, charsPerPixel), 2);
  if (SaturatedAdd(entryBytes, SaturatedMul(height, rowBytes)) > available) reader.Truncated();
  const size_t cpp = size_t(charsPerPixel);

  TCodeTable table(cpp, size_t(colors));
  std::string_view line;
  for (int64_t i = 0; i < colors; ++i) {
    if (!lines.Next(line)) reader.Truncated();
    if (line.size() < cpp) RaiseCodecError(SXPMColorEntry, {i});
    std::string_view rest = line.substr(cpp);
    NextToken(rest);  // whichever visual the colour is for
    table.Add(line.data(), ParseColor(NextToken(rest)));
  }
  images.resize(1);
  TSampledRows rows(int32_t(width), int32_t(height), TDataFormat::A8R8G8B8, images[0]);
  constexpr int64_t ahead = 16;
  for (int32_t y = 0; y < height; ++y) {
    if (!lines.Next(line)) reader.Truncated();
    if (int64_t(line.size()) / charsPerPixel < width) RaiseCodecError(SXPMShortRow, {y, width});
    if (!rows.Wanted(y)) continue;
    auto* pixel = reinterpret_cast<uint32_t*>(rows.Row(y));
    for (int64_t x = 0; x < width; ++x) {
      table.Prefetch(line.data() + size_t(std::min(x + ahead, width - 1)) * cpp);
      *pixel++ = table.Find(line.data() + size_t(x) * cpp);
    }
    rows.Put(y);
  }
  return true;
}

void TXPMFileFormat::ConvertForSave(TImageData& image, const TDataFormatInfo&) {
  ChangeImageFormat(image, TDataFormat::A8R8G8B8);
}

bool TXPMFileFormat::EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) {
  GetCurrentIO(FIO);
  TSavableImage savable;
  if (!MakeSavable(images[size_t(Index)], savable.Image, savable.MustBeFreed)) return false;
  const TImageData& image = savable.Image;
  const auto* pixels = reinterpret_cast<const uint32_t*>(image.Bits);
  const size_t pixelCount = size_t(image.Width) * size_t(image.Height);

  TSimpleBucketList colors;
  for (size_t i = 0; i < pixelCount; ++i) colors.Add(Written(pixels[i]), {});
  int32_t charsPerPixel = 1;
  for (int64_t power = AlphabetSize; power < colors.Count(); power *= AlphabetSize) ++charsPerPixel;
  std::string data;
  for (int32_t k = 0; k < colors.Count(); ++k) colors.SetData(colors.EnumNext(data), CodeOf(k, charsPerPixel));

  constexpr std::string_view eol = "\r\n";
  std::string text;
  text.reserve(pixelCount * size_t(charsPerPixel) + size_t(image.Height) * 4 + size_t(colors.Count()) * 24 + 256);
  for (const std::string_view line : {Signature, std::string_view("static char *graphic[] = {"),
                                      std::string_view("/* width height num_colors chars_per_pixel */")})
    text.append(line).append(eol);
  text.append(gui::Format("\"%d %d %d %d\", ", {image.Width, image.Height, colors.Count(), charsPerPixel})).append(eol);
  text.append("/* colors */").append(eol);
  for (int32_t k = 0; k < colors.Count(); ++k) {
    const TPixel32 color = TPixel32::FromColor(colors.EnumNext(data));
    text.append(color.A >= 128 ? gui::Format("\"%s c #%.2x%.2x%.2x\",", {data, color.R, color.G, color.B})
                               : gui::Format("\"%s c None\",", {data}))
        .append(eol);
  }
  text.append("/* pixels */").append(eol);
  for (int32_t y = 0; y < image.Height; ++y) {
    text += '"';
    for (int32_t x = 0; x < image.Width; ++x) text.append(colors.GetData(Written(pixels[size_t(y) * size_t(image.Width) + size_t(x)])));
    text += '"';
    if (y < image.Height - 1) text += ',';
    text.append(eol);
  }
  text.append("};").append(eol);
  TCodecWriter(FIO, handle, SXPMWriteFailed).Write(text);
  return true;
}

}  // namespace imaging
