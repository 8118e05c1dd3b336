/*
 * Reads and writes XPM pictures: C source text whose quoted strings hold a values line, a colour
 * table and one string per pixel row. Decoding loads the whole text, cuts it into views of the
 * quoted strings, checks the counts and row lengths, and only then creates an A8R8G8B8 image and
 * looks up each pixel's code in a TCodeTable. The views point into the text, which must outlive
 * them. Encoding gathers the distinct colours in a TSimpleBucketList, gives each a code once their
 * number is known, and takes both the colour table and the rows from that list.
 */
#include "imaging/ImagingXpm.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "imaging/Imaging.h"
#include "imaging/ImagingCodecInput.h"
#include "platform/gui/Format.h"
#include "platform/gui/StrUtils.h"

namespace imaging {

namespace {

constexpr std::string_view SXPMTruncated = "XPM data end before the image is complete.";
constexpr std::string_view SXPMValues = "XPM image of %d x %d pixels with %d colours of %d characters is not valid.";
constexpr std::string_view SXPMColorEntry = "XPM colour entry %d is shorter than its code.";
constexpr std::string_view SXPMColor = "XPM colour \"%s\" is not valid.";
constexpr std::string_view SXPMShortRow = "XPM row %d holds fewer than %d pixels.";
constexpr std::string_view SXPMWriteFailed = "XPM data could not be written.";

constexpr std::string_view Signature = "/* XPM */";
// Digits of the codes CodeOf writes. The double quote and the backslash are absent because either
// would upset the C string a code stands in.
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

// The text between the first and the last double quote of every line that has one.
std::vector<std::string_view> QuotedLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const size_t first = line.find('"'), last = line.rfind('"');
    // A line with a single quote has first == last and gives an empty string, which still takes
    // its place in the list.
    if (first != std::string_view::npos) lines.push_back(line.substr(first + 1, last > first ? last - first - 1 : 0));
    // A CR LF pair is one line end, as is a lone CR or LF. At the end of the text compare sees no
    // characters, and start moves past size(), which ends the loop.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > start) tokens.push_back(text.substr(start, i - start));
  }
  return tokens;
}

// The whole token must be a number: "12px", "+5" and a value past int64 fail. "-5" passes, so the
// caller has to check the sign.
bool ParseDecimal(std::string_view token, int64_t& value) {
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  return error == std::errc() && end == token.data() + token.size();
}

// "#RGB", "#RRGGBB", "#RRRGGGBBB" or "#RRRRGGGGBBBB": each channel scaled to 8 bits.
uint32_t ParseHexColor(std::string_view token) {
  const std::string_view digits = token.substr(1);
  const size_t perChannel = digits.size() / 3;
  if (digits.size() % 3 != 0 || perChannel < 1 || perChannel > 4) RaiseCodecError(SXPMColor, {token});
  // Largest value of a channel: 15, 255, 4095 or 65535 for one to four digits. "#F80" has channels
  // 15, 8 and 0, scaled to 255, 136 and 0, which gives 0xFFFF8800. Even 65535 * 255 fits in 32
  // bits.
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

// An unknown name or an empty token gives transparent black; only a malformed "#" colour raises.
uint32_t ParseColor(std::string_view token) {
  if (!token.empty() && token[0] == '#') return ParseHexColor(token);
  for (const TNamedColor& named : NamedColors)
    if (gui::SameText(token, named.Name)) return named.Color;
  return 0;
}

// Colours by code; the first entry of a code counts, unknown codes give transparent black.
class TCodeTable {
public:
  explicit TCodeTable(size_t charsPerPixel) : FSingle(charsPerPixel == 1) {}

  void Add(std::string_view code, uint32_t color) {
    if (!FSingle) {
      // The key is a view, so the text it was cut from must outlive the table. emplace leaves an
      // existing key alone, which keeps the first entry.
      FColors.emplace(code, color);
    } else if (!FDefined[uint8_t(code[0])]) {
      FDefined[uint8_t(code[0])] = true;
      FSingleColors[uint8_t(code[0])] = color;
    }
  }
  uint32_t Find(std::string_view code) const {
    // The cast keeps bytes of 128 and up from becoming negative indexes where char is signed.
    if (FSingle) return FSingleColors[uint8_t(code[0])];
    const auto it = FColors.find(code);
    return it == FColors.end() ? 0 : it->second;
  }

private:
  bool FSingle;
  std::array<uint32_t, 256> FSingleColors{};
  // Needed beside the colours because 0 is a real colour: a code first defined as None must not be
  // taken over by a later entry.
  std::array<bool, 256> FDefined{};
  std::unordered_map<std::string_view, uint32_t> FColors;
};

// Colours of low alpha are all written as "None": one entry serves them all, as readers
// such as netpbm's refuse a colour table with several.
uint32_t Written(uint32_t color) { return color >> 24 < 128 ? 0 : color; }

// Writes k in base 92, lowest digit first, padded with the alphabet's first character, a space.
// With two characters, 92 gives a space and a dot, and 94 gives "X.". Codes are distinct while k
// stays below 92 to the power of charsPerPixel.
std::string CodeOf(int64_t k, int32_t charsPerPixel) {
  std::string code;
  for (int32_t i = 0; i < charsPerPixel; ++i, k /= AlphabetSize) code += CodeAlphabet[size_t(k % AlphabetSize)];
  return code;
}

}  // namespace

// ---- TSimpleBucketList -------------------------------------------------------------------

TSimpleBucketList::TSimpleBucketList() : FBuckets(BucketCount) {}

// The weights only spread colours over the buckets; which colour is which is settled by FIndexOf.
int32_t TSimpleBucketList::BucketOf(uint32_t color) {
  const TPixel32 c = TPixel32::FromColor(color);
  return int32_t((c.A + 11 * c.B + 59 * c.R + 119 * c.G) % BucketCount);
}

// Sets the bucket even for a missing colour, whose index is then -1. The slot comes from FIndexOf,
// so no bucket is searched.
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
  // Items keeps spare slots past ItemCount, so its size is the room, not the number of colours.
  // Room grows by 16 up to 80, then by a quarter: 16, 32, 48, 64, 80, 100, 125.
  if (bucket.ItemCount == int32_t(length)) bucket.Items.resize(length + (length <= 64 ? 16 : length / 4));
  bucket.Items[size_t(bucket.ItemCount)] = {color, std::string(data.substr(0, MaxDataLength))};
  FIndexOf.emplace(color, bucket.ItemCount++);
  ++FCount;
}

std::string TSimpleBucketList::GetData(uint32_t color) const {
  int32_t bucket, index;
  return FindItem(color, bucket, index) ? FBuckets[size_t(bucket)].Items[size_t(index)].Data : std::string();
}

// A colour that is not in the list is ignored, not added.
void TSimpleBucketList::SetData(uint32_t color, std::string_view data) {
  int32_t bucket, index;
  if (FindItem(color, bucket, index)) FBuckets[size_t(bucket)].Items[size_t(index)].Data = data.substr(0, MaxDataLength);
}

// The cursor is kept between calls, so Count() calls visit each colour once and the next call
// starts the same order again, provided nothing is added meanwhile. EncodeImages relies on this
// for its two passes.
uint32_t TSimpleBucketList::EnumNext(std::string& data) {
  // With an empty list the loop below would never end.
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
  std::string text(size_t(reader.Remaining()), '\0');
  reader.Read(text.data(), int64_t(text.size()));
  const std::vector<std::string_view> lines = QuotedLines(text);
  if (lines.empty()) return false;
  const std::vector<std::string_view> values = Tokens(lines[0]);
  int64_t width, height, colors, charsPerPixel;
  // Values that cannot be read return false, whereas numbers that parse but are out of range raise
  // below. Tokens past the fourth are ignored.
  if (values.size() < 4 || !ParseDecimal(values[0], width) || !ParseDecimal(values[1], height) ||
      !ParseDecimal(values[2], colors) || !ParseDecimal(values[3], charsPerPixel))
    return false;
  if (width <= 0 || height <= 0 || colors < 0 || charsPerPixel <= 0 || width > INT32_MAX || height > INT32_MAX ||
      charsPerPixel > INT32_MAX)
    RaiseCodecError(SXPMValues, {width, height, colors, charsPerPixel});
  const int64_t available = int64_t(lines.size()) - 1;
  // Testing the colours first keeps available - colors from going negative, and subtracting avoids
  // the overflow colors + height could reach with a count near the int64 limit.
  if (colors > available || height > available - colors) reader.Truncated();
  const size_t cpp = size_t(charsPerPixel);
  const std::vector<std::string_view> rows(lines.begin() + 1 + colors, lines.begin() + 1 + colors + height);
  // Done before the image is created, so a width the rows cannot back allocates no pixels. Seven
  // characters at two a pixel count as three pixels. Passing also guarantees each substr in the
  // pixel loop a full code.
  for (size_t y = 0; y < rows.size(); ++y)
    if (int64_t(rows[y].size()) / charsPerPixel < width) RaiseCodecError(SXPMShortRow, {int64_t(y), width});

  TCodeTable table(cpp);
  for (int64_t i = 0; i < colors; ++i) {
    const std::string_view entry = lines[size_t(1 + i)];
    if (entry.size() < cpp) RaiseCodecError(SXPMColorEntry, {i});
    // The code is cut off by length before splitting because it may itself hold blanks. In "c
    // #FF0000" token 0 is the key and token 1 the colour; without a second token the entry is
    // transparent.
    const std::vector<std::string_view> tokens = Tokens(entry.substr(cpp));
    table.Add(entry.substr(0, cpp), tokens.size() >= 2 ? ParseColor(tokens[1]) : 0);
  }
  images.resize(1);
  TImageData& image = images[0];
  CreateImageData(int32_t(width), int32_t(height), TDataFormat::A8R8G8B8, image);
  auto* pixel = reinterpret_cast<uint32_t*>(image.Bits);
  for (const std::string_view row : rows)
    for (int64_t x = 0; x < width; ++x) *pixel++ = table.Find(row.substr(size_t(x) * cpp, cpp));
  return true;
}

// EncodeImages reads the pixels as 0xAARRGGBB words, which is this format.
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
  // Colours go in without codes at first, since the code length depends on how many there are.
  for (size_t i = 0; i < pixelCount; ++i) colors.Add(Written(pixels[i]), {});
  int32_t charsPerPixel = 1;
  // Finds the shortest length with enough codes: 92 colours take one character, 93 to 8464 take
  // two, 8465 takes three.
  for (int64_t power = AlphabetSize; power < colors.Count(); power *= AlphabetSize) ++charsPerPixel;
  std::string data;
  for (int32_t k = 0; k < colors.Count(); ++k) colors.SetData(colors.EnumNext(data), CodeOf(k, charsPerPixel));

  constexpr std::string_view eol = "\r\n";
  std::string text;
  text.reserve(pixelCount * size_t(charsPerPixel) + size_t(image.Height) * 4 + size_t(colors.Count()) * 24 + 256);
  // None of these lines holds a double quote, so on reading QuotedLines skips them and finds the
  // values line first.
  for (const std::string_view line : {Signature, std::string_view("static char *graphic[] = {"),
                                      std::string_view("/* width height num_colors chars_per_pixel */")})
    text.append(line).append(eol);
  text.append(gui::Format("\"%d %d %d %d\", ", {image.Width, image.Height, colors.Count(), charsPerPixel})).append(eol);
  text.append("/* colors */").append(eol);
  for (int32_t k = 0; k < colors.Count(); ++k) {
    const TPixel32 color = TPixel32::FromColor(colors.EnumNext(data));
    // The threshold must match that of Written, which has turned every colour below it into 0, so
    // at most one entry is None.
    text.append(color.A >= 128 ? gui::Format("\"%s c #%.2x%.2x%.2x\",", {data, color.R, color.G, color.B})
                               : gui::Format("\"%s c None\",", {data}))
        .append(eol);
  }
  text.append("/* pixels */").append(eol);
  for (int32_t y = 0; y < image.Height; ++y) {
    text += '"';
    // The list is keyed by the result of Written. A raw pixel such as 0x40FF0000 would not be
    // found and would add nothing, leaving the row too short.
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
