/*
 * Makes damaged or extreme skins, in two forms. The byte-level functions copy a good pack and
 * change one thing, finding the place by the offsets in its entry spans; PackVariants gathers
 * them. The skin-level functions start from FlatSkin or FullSkin, alter sections or images and
 * note the touched keys in Changed; SkinVariants gathers the small ones, while those with a size
 * or count are called with it directly. The last functions return whole packs as bytes, with text
 * or entries added that would be costly to build as a skin.
 */
#include "skin/engine/tests/kit/BrokenSkins.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

#include <zlib.h>

#include "platform/gui/tests/JpegFixtures.h"
#include "skin/engine/tests/kit/KitMaskValues.h"
#include "skin/engine/tests/kit/KitSkins.h"

namespace skin::kit {

namespace {

// Overwrites four bytes in place and leaves the length alone, so the offsets in good.Entries still
// hold for the returned bytes. Callers rely on this when they patch first and cut or append
// afterwards.
std::string Patched(const TPack& good, size_t at, int32_t value) {
  std::string bytes = good.Bytes;
  bytes.replace(at, 4, Int32LE(value));
  return bytes;
}

// Throws on an empty pack, because front() of an empty vector is undefined.
const TEntrySpan& First(const TPack& good) {
  if (good.Entries.empty()) throw std::invalid_argument("the pack has no entries");
  return good.Entries.front();
}

// The members of a span are offsets into the pack, not lengths: e.Size is where the size field
// begins, which is also where the name ends.
std::string EntryName(const TPack& good, const TEntrySpan& e) { return good.Bytes.substr(e.Name, e.Size - e.Name); }

bool IsOptions(std::string name) {
  // The character goes through unsigned char because toupper is undefined for negative values,
  // which a plain char gives for bytes above 127.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return name == "OPTIONS.DAT";
}

// Gives the first entry whose name matches without regard to case. The reference points into
// good.Entries and lives as long as the pack.
const TEntrySpan& OptionsEntry(const TPack& good) {
  for (const TEntrySpan& e : good.Entries) {
    if (IsOptions(EntryName(good, e))) return e;
  }
  throw std::invalid_argument("the pack has no options entry");
}

// The good pack with the count raised by one and an entry appended.
std::string Appended(const TPack& good, std::string_view name, int32_t size, std::string_view stream) {
  // The new entry follows the pack's own field order: name length, name, declared size, stream.
  // The declared size is written as given and not compared with the stream, which lets the bomb
  // functions make the two disagree.
  std::string bytes = Patched(good, 4, int32_t(good.Entries.size()) + 1);
  bytes += Int32LE(int32_t(name.size())) + std::string(name) + Int32LE(size) + std::string(stream);
  return bytes;
}

// Deflate output of one call, run until zlib has no more to give for this flush mode.
std::string DeflateRun(z_stream& z, const std::vector<Bytef>& input, int flush) {
  // The stream's state carries over from call to call, so successive runs continue one zlib
  // stream. A buffer that comes back full means more output may be waiting; deflate is then called
  // again with the same flush mode. Space left over means the input is used up and the flush is
  // complete.
  std::string out;
  Bytef buffer[1 << 16];
  z.next_in = const_cast<Bytef*>(input.data());
  z.avail_in = uInt(input.size());
  do {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    deflate(&z, flush);
    out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - z.avail_out);
  } while (z.avail_out == 0);
  return out;
}

}  // namespace

std::string WrongMagic(const TPack& good) {
  std::string bytes = good.Bytes;
  // The replacement is four bytes like the original, so the count and the entries keep their
  // places and the magic is the single difference.
  bytes.replace(0, 4, "ASzF");
  return bytes;
}

// The count promises one more entry than the bytes hold, so a reader that trusts it looks for a
// name length at the very end of the pack.
std::string CountPastEnd(const TPack& good) { return Patched(good, 4, int32_t(good.Entries.size()) + 1); }

std::string NameLengthPastEnd(const TPack& good) {
  // The smallest length that overruns. In a pack of 100 bytes with the name at 12, 88 bytes remain
  // and the field says 89.
  return Patched(good, First(good).Start, int32_t(good.Bytes.size() - First(good).Name + 1));
}
// Read as unsigned, -1 turns into 4294967295, so a check against the upper bound alone behaves
// differently from one that looks at the sign.
std::string NameLengthNegative(const TPack& good) { return Patched(good, First(good).Start, -1); }
// INT32_MAX is positive, but adding an offset above zero to it overflows a 32-bit int. A bounds
// check has to compare with the bytes left, not with the sum.
std::string NameLengthHuge(const TPack& good) { return Patched(good, First(good).Start, INT32_MAX); }
std::string SizeNegative(const TPack& good) { return Patched(good, First(good).Size, -1); }
std::string SizeHuge(const TPack& good) { return Patched(good, First(good).Size, INT32_MAX); }

std::string SizeAboveInflated(const TPack& good) {
  const TEntrySpan& e = First(good);
  // The bytes are copied into the int because the field may lie at an unaligned offset. The host's
  // byte order is used, so this agrees with Int32LE on a little-endian machine.
  int32_t size;
  std::copy_n(good.Bytes.data() + e.Size, 4, reinterpret_cast<char*>(&size));
  return Patched(good, e.Size, size + 1);
}

std::string StreamCutShort(const TPack& good) {
  // Needs at least one entry. Half of the last stream is kept, but no fewer than three bytes: the
  // two of the zlib header and one of data. A stream of 40 bytes keeps 20, and one of 5 keeps 3.
  // The declared size is left as it was, so the loss shows while inflating.
  const TEntrySpan& last = good.Entries.back();
  return good.Bytes.substr(0, last.Stream + std::max<size_t>(3, (last.End - last.Stream) / 2));
}

std::string CorruptZlibHeader(const TPack& good) {
  std::string bytes = good.Bytes;
  // For example 0x789C is 30876 = 31 * 996; with the lowest bit flipped it is 30877, which leaves
  // a remainder of 1.
  bytes[First(good).Stream + 1] ^= 1;  // (CMF * 256 + FLG) is no longer a multiple of 31
  return bytes;
}

// Built on the first call and kept for the life of the process, so both bomb packs share one copy.
const std::string& BombStream() {
  static const std::string stream = [] {
    // After a full flush deflate starts afresh, so every further megabyte of zeros
    // compresses to the same bytes: repeat them, then end the stream with the checksum of
    // the whole (Adler-32 of n zeros: a = 1, b = n mod 65521).
    constexpr size_t kChunk = size_t(1) << 20;
    const std::vector<Bytef> zeros(kChunk);
    z_stream z{};
    deflateInit(&z, 9);
    // The first run also carries the zlib header, which may occur once in a stream. That is why
    // the bytes to be repeated come from a second run.
    std::string bytes = DeflateRun(z, zeros, Z_FULL_FLUSH);
    const std::string repeated = DeflateRun(z, zeros, Z_FULL_FLUSH);
    // Finishing here gives the closing block and a checksum of the two megabytes fed so far. That
    // checksum is wrong for the full length, so its four bytes are cut off below and replaced.
    std::string tail = DeflateRun(z, {}, Z_FINISH);
    deflateEnd(&z);
    tail.resize(tail.size() - 4);
    bytes.reserve(bytes.size() + repeated.size() * (BombSize / kChunk) + tail.size() + 4);
    // Starts at 1 because bytes already holds the first megabyte. BombSize has to be a whole
    // number of chunks, or the checksum would be for a different length.
    for (int64_t i = 1; i < BombSize / int64_t(kChunk); ++i) bytes += repeated;
    bytes += tail;
    // The high half is b and the low half is a. One megabyte would give 1048576 mod 65521 = 240,
    // hence 0x00F00001.
    const uint32_t adler = uint32_t(BombSize % 65521) << 16 | 1;
    // zlib stores its checksum with the highest byte first, unlike the pack's own little-endian
    // numbers.
    for (int shift : {24, 16, 8, 0}) bytes += char(adler >> shift);
    return bytes;
  }();
  return stream;
}

std::string BombDeclaredHuge(const TPack& good) {
  // The size field is a signed 32-bit number, so a larger BombSize is declared as INT32_MAX.
  return Appended(good, "BOMB.BMP", int32_t(std::min<int64_t>(BombSize, INT32_MAX)), BombStream());
}
// Here the declared size is small and the stream inflates to BombSize, so a reader has to stop by
// the declared size and not by the end of the stream.
std::string BombBeyondDeclared(const TPack& good) { return Appended(good, "BOMB.BMP", BombSmallSize, BombStream()); }

std::string NoOptions(const TPack& good) {
  const TEntrySpan& options = OptionsEntry(good);
  // The count is patched before the entry is erased. Patching keeps the length, so the span's
  // offsets, taken from the good pack, still fit this copy.
  std::string bytes = Patched(good, 4, int32_t(good.Entries.size()) - 1);
  bytes.erase(options.Start, options.End - options.Start);
  return bytes;
}

std::string TwoOptions(const TPack& good) {
  const TEntrySpan& options = OptionsEntry(good);
  std::string bytes = Patched(good, 4, int32_t(good.Entries.size()) + 1);
  // The copy is byte for byte, name included, so the pack stays well formed apart from holding two
  // options entries.
  return bytes + good.Bytes.substr(options.Start, options.End - options.Start);
}

std::vector<TPackVariant> CutAtFieldBoundaries(const TPack& good) {
  std::vector<TPackVariant> cuts{{"CutEmpty", ""}, {"CutAfterMagic", good.Bytes.substr(0, 4)},
                                 {"CutAfterCount", good.Bytes.substr(0, 8)}};
  for (size_t i = 0; i < good.Entries.size(); ++i) {
    const TEntrySpan& e = good.Entries[i];
    const std::string n = std::to_string(i + 1);
    // Each field is paired with the offset of the next one, which is its own end: the name length
    // ends where the name starts, and so on. Entries are numbered from 1 in the variant names.
    for (const auto& [field, end] : {std::pair{"NameLength", e.Name}, {"Name", e.Size}, {"Size", e.Stream},
                                     {"Stream", e.End}}) {
      // A cut at the full length would give the good pack back, so the end of the last stream is
      // left out. A pack of two entries gives 3 + 4 * 2 - 1 = 10 cuts.
      if (end < good.Bytes.size()) cuts.push_back({"CutAfter" + std::string(field) + n, good.Bytes.substr(0, end)});
    }
  }
  return cuts;
}

// Needs a pack with an options entry; without one NoOptions and TwoOptions throw and no list is
// returned.
std::vector<TPackVariant> PackVariants(const TPack& good) {
  using TGenerator = std::string (*)(const TPack&);
  static const std::pair<const char*, TGenerator> kGenerators[] = {
      {"WrongMagic", WrongMagic},
      {"CountPastEnd", CountPastEnd},
      {"NameLengthPastEnd", NameLengthPastEnd},
      {"NameLengthNegative", NameLengthNegative},
      {"NameLengthHuge", NameLengthHuge},
      {"SizeNegative", SizeNegative},
      {"SizeHuge", SizeHuge},
      {"SizeAboveInflated", SizeAboveInflated},
      {"StreamCutShort", StreamCutShort},
      {"CorruptZlibHeader", CorruptZlibHeader},
      {"BombDeclaredHuge", BombDeclaredHuge},
      {"BombBeyondDeclared", BombBeyondDeclared},
      {"NoOptions", NoOptions},
      {"TwoOptions", TwoOptions},
  };
  std::vector<TPackVariant> variants;
  for (const auto& [name, generate] : kGenerators) variants.push_back({name, generate(good)});
  for (TPackVariant& cut : CutAtFieldBoundaries(good)) variants.push_back(std::move(cut));
  return variants;
}

namespace {

// Flat's "^" border value rewritten from its strip.
TSkinVariant FlatBorder(std::string name, int states, bool keepBorders) {
  TSkinVariant variant{std::move(name), FlatSkin(), {{"BUTTON", "BORDERSMASK"}}};
  // The strip is looked up in the variant's own skin, which must have this mask as the pointer is
  // used unchecked. The reference points into the masks, so changing a section afterwards leaves
  // it valid.
  const TStrip& strip = variant.Skin.FindMask("BUTTON", "BORDERSMASK")->Strip;
  // Without keepBorders the four borders are zero. With a state count of 0 as well, that gives a
  // value in which both are missing.
  const TBorders borders = keepBorders ? TBorders{4, 4, 4, 4} : TBorders{};
  variant.Skin.Section("BUTTON").Set("BORDERSMASK", CaretValue(strip.Rect(), borders, states, strip.MaskMode(), 4, 0));
  return variant;
}

}  // namespace

TSkinVariant LettersInNumberField() {
  TSkinVariant variant = FlatBorder("LettersInNumberField", 4, true);
  // The value is well formed at this point, so the two letters below are the single damage. Offset
  // 8 counts from zero and is therefore column 9.
  std::string value = *variant.Skin.Value("BUTTON", "BORDERSMASK");
  value.replace(8, 2, "AB");  // columns 9 and 10: the top edge of the rectangle
  variant.Skin.Section("BUTTON").Set("BORDERSMASK", value);
  return variant;
}

TSkinVariant Shadow1OffsetNotNumber() {
  TSkinVariant variant{"Shadow1OffsetNotNumber", FlatSkin(), {{"GLOBALINFO", "SHADOW1OFFSET"}}};
  // The key is present but holds a word, which is a different case from a missing key or an empty
  // value.
  variant.Skin.Section("GLOBALINFO").Set("SHADOW1OFFSET", "two");
  return variant;
}

TSkinVariant StatesZero() {
  TSkinVariant variant{"StatesZero", FlatSkin(), {{"BUTTON", "STATES"}}};
  variant.Skin.Section("BUTTON").Set("STATES", 0);
  return variant;
}

TSkinVariant CaretNoStatesNoBorders() { return FlatBorder("CaretNoStatesNoBorders", 0, false); }

TSkinVariant ParentCycle() {
  // EDIT names BUTTON as its parent and BUTTON names EDIT, so a lookup that follows parents
  // without a limit or a record of visited sections does not end.
  TSkinVariant variant{"ParentCycle", FlatSkin(), {{"EDIT", "PARENTCLASS"}, {"BUTTON", "PARENTCLASS"}}};
  variant.Skin.Section("EDIT").Set("PARENTCLASS", "BUTTON");
  variant.Skin.Section("BUTTON").Set("PARENTCLASS", "EDIT");
  return variant;
}

TSkinVariant LowercasePngName() {
  TSkinVariant variant{"LowercasePngName", FullSkin(), {{"BUTTON", "GLOW0"}}};
  // The name is stored in three places: the image, the value that refers to it and the masks drawn
  // on it. They are changed together, as a reference left in upper case would no longer match the
  // image's exact name.
  TImage& image = variant.Skin.Image("BUTTONGLOW.PNG");
  image.Name = "buttonglow.png";
  std::string value = *variant.Skin.Value("BUTTON", "GLOW0");
  // The new name's length serves as the length to replace, which works because the two spellings
  // differ in case alone.
  value.replace(value.find("BUTTONGLOW.PNG"), image.Name.size(), image.Name);
  variant.Skin.Section("BUTTON").Set("GLOW0", value);
  for (TMaskArt& mask : variant.Skin.Masks) {
    if (mask.Image == "BUTTONGLOW.PNG") mask.Image = image.Name;
  }
  return variant;
}

TSkinVariant BangStates(int states) {
  // Negative counts share one name without the number, so two of them in the same list could not
  // be told apart by it.
  TSkinVariant variant{states < 0 ? "BangNegativeStates" : "BangStates" + std::to_string(states), FullSkin(),
                       {{"EDIT", "BORDERSMASK"}}};
  variant.Skin.Section("EDIT").Set("BORDERSMASK", BangValue("BUTTONGLOW.PNG", states, 0, 0, TBorders{6, 6, 6, 6}, 4));
  return variant;
}

TSkinVariant BangNegativeStates() { return BangStates(-3); }

TSkinVariant HashRectOfTheIntRange() {
  TSkinVariant variant{"HashRectOfTheIntRange", FlatSkin(), {{"BUTTON", "BORDERSMASK"}}};
  // The corners are the smallest and largest int. The width, 2147483647 - (-2147483648) =
  // 4294967295, does not fit an int, so plain subtraction overflows.
  variant.Skin.Section("BUTTON").Set("BORDERSMASK", "#BORDERSMASK (-2147483648,-2147483648,2147483647,2147483647) 65535,0,0,1");
  return variant;
}

TSkinVariant StatesSmallestInt() {
  TSkinVariant variant{"StatesSmallestInt", FlatSkin(), {{"BUTTON", "STATES"}}};
  // The smallest int has no positive counterpart: negating it or taking its absolute value
  // overflows.
  variant.Skin.Section("BUTTON").Set("STATES", "-2147483648");
  return variant;
}

TSkinVariant ExtBorderRect(int Width, int Height) {
  TSkinVariant variant{"ExtBorderRect" + std::to_string(Width) + "x" + std::to_string(Height), FlatSkin(),
                       {{"GLOBALINFO", "EXBORDER"}}};
  // The rectangle starts at (0,0), so Width and Height are its right and bottom edges as well as
  // its size.
  variant.Skin.Section("GLOBALINFO")
      .Set("EXBORDER", "#EXBORDER (0,0," + std::to_string(Width) + "," + std::to_string(Height) + ") 1,0,0,1");
  return variant;
}

TSkinVariant ExtBorderFrame(int Size) {
  TSkinVariant variant = ExtBorderRect(Size, Size);
  // The name set by ExtBorderRect is replaced by one with a single number, as the frame is square.
  variant.Name = "ExtBorderFrame" + std::to_string(Size);
  return variant;
}

TSkinVariant NumbersAtTheirLimits() {
  TSkinVariant variant{"NumbersAtTheirLimits", FlatSkin(), {}};
  const char* keys[] = {"TRANSPARENCY", "HOTTRANSPARENCY", "GRADIENTPERCENT", "HOTGRADIENTPERCENT", "IMAGEPERCENT",
                        "HOTIMAGEPERCENT", "GLOW", "GLOWMARGIN", "GSIZE", "HGSIZE", "FADINGITERATIONS"};
  for (const char* key : keys) {
    // The same eleven keys get the largest int in BUTTON and the smallest in EDIT, so one skin
    // covers both ends. Changed ends up with 22 entries.
    variant.Skin.Section("BUTTON").Set(key, "2147483647");
    variant.Skin.Section("EDIT").Set(key, "-2147483648");
    variant.Changed.push_back({"BUTTON", key});
    variant.Changed.push_back({"EDIT", key});
  }
  return variant;
}

std::vector<TSkinVariant> SkinVariants() {
  // The two frame sizes go wrong in different ways. 1 << 27 squared is 2^54, which wraps to 0 in
  // 32 bits, while 0x7FFFFFFF is already the largest int, so adding 1 to an edge overflows.
  return {LettersInNumberField(), Shadow1OffsetNotNumber(),  StatesZero(),        CaretNoStatesNoBorders(),
          ParentCycle(),          LowercasePngName(),        BangNegativeStates(), HashRectOfTheIntRange(),
          StatesSmallestInt(),    ExtBorderFrame(0x7FFFFFFF), ExtBorderFrame(1 << 27), NumbersAtTheirLimits()};
}

// One image is added once and then named by many keys, so a loader that decodes it again for each
// key does the work, and may hold the pixels, Keys times.
TSkinVariant AmplifiedImageKeys(int Keys) {
  TSkinVariant variant{"AmplifiedImageKeys" + std::to_string(Keys), FlatSkin(), {}};
  TImage image;
  image.Name = AmplifiedImage;
  image.Kind = TFileKind::Png;
  image.Width = image.Height = AmplifiedSide;
  image.Background = TRgba{0x30, 0x60, 0x90, 255};
  variant.Skin.Images.push_back(image);
  TSection& section = variant.Skin.Section("AMPLIFIED");
  for (int i = 0; i < Keys; ++i) {
    const std::string key = "KEY" + std::to_string(i);
    section.Set(key, BangValue(AmplifiedImage, 1, 0, 0));
    variant.Changed.push_back({"AMPLIFIED", key});
  }
  return variant;
}

namespace {
std::string ChainSection(int k) { return "CHAIN" + std::to_string(k); }

// The braces list four bytes, so zero bytes are kept. PNG numbers have the highest byte first, the
// reverse of the pack's.
std::string BigEndian32(uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// A PNG chunk: its length, type, data and check sum.
std::string Chunk(std::string_view type, std::string_view data) {
  std::string chunk(type);
  chunk += data;
  // The check sum covers the type and the data but not the length, so it is taken before the
  // length is put in front.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size()));
  return BigEndian32(uint32_t(data.size())) + chunk + BigEndian32(uint32_t(crc));
}
}  // namespace

// FORM, EDIT and BUTTON have CHAIN1 as their parent, CHAIN1 has CHAIN2, and so on up to the last
// section, which has no parent. Parents stand after their children here, so a single pass in file
// order meets each child before its parent is known.
TSkinVariant ParentChainAbove(int Sections) {
  TSkinVariant variant{"ParentChainAbove" + std::to_string(Sections), FlatSkin(), {}};
  for (const char* control : {"FORM", "EDIT", "BUTTON"}) {
    variant.Skin.Section(control).Set("PARENTCLASS", ChainSection(1));
    variant.Changed.push_back({control, "PARENTCLASS"});
  }
  for (int k = 1; k <= Sections; ++k) {
    // The reference holds until the next section is appended, because growing the vector may move
    // its elements. It is taken anew in each pass.
    TSection& section = variant.Skin.Sections.emplace_back(TSection{ChainSection(k), {}});
    if (k < Sections) section.Set("PARENTCLASS", ChainSection(k + 1));
    variant.Changed.push_back({section.Name, "PARENTCLASS"});
  }
  return variant;
}

TSkinVariant ManyPictures(int Count) {
  TSkinVariant variant{"ManyPictures" + std::to_string(Count), FlatSkin(), {}};
  TSection& section = variant.Skin.Section("PICTURES");
  for (int k = 0; k < Count; ++k) {
    TImage image;
    image.Name = "PICTURE" + std::to_string(k) + ".BMP";
    image.Width = image.Height = 1;
    image.Background = FrameColor(k);
    const std::string key = "KEY" + std::to_string(k);
    section.Keys.emplace_back(key, BangValue(image.Name, 1, 0, 0));  // new keys: appended unsearched
    // The image is moved away last, since the lines above still use its name.
    variant.Skin.Images.push_back(std::move(image));
    variant.Changed.push_back({"PICTURES", key});
  }
  return variant;
}

TSkinVariant LeadingSections(std::string Name, const std::vector<std::string>& Names) {
  TSkinVariant variant{std::move(Name), FlatSkin(), {}};
  std::vector<TSection> sections;
  // The new list is built beside the old one and then replaces it. Inserting in front one by one
  // would shift the skin's own sections for each name.
  sections.reserve(Names.size() + variant.Skin.Sections.size());
  // These sections have no keys, and names are taken as given, so a repeated name gives repeated
  // sections.
  for (const std::string& name : Names) sections.push_back(TSection{name, {}});
  for (TSection& own : variant.Skin.Sections) sections.push_back(std::move(own));
  variant.Skin.Sections = std::move(sections);
  return variant;
}

namespace {
// A white PNG of Width x Height pixels of the colour type (0 grey, 2 RGB, 4 grey and alpha, 6
// RGBA) and depth given, every sample at its largest: its data deflated as they are made, a
// block at a time, so that no row (which may be larger than the file) is held whole.
TImage WhitePng(std::string Name, int Width, int Height, int ColorType = 0, int Depth = 1) {
  const int channels = ColorType == 2 ? 3 : ColorType == 4 ? 2 : ColorType == 6 ? 4 : 1;
  // Computed in 64 bits because width times channels times depth can exceed an int, and rounded up
  // to whole bytes: 10 grey pixels of 1 bit take (10 + 7) / 8 = 2.
  const int64_t rowBytes = (int64_t(Width) * channels * Depth + 7) / 8;
  const std::string ones(size_t(std::min<int64_t>(rowBytes, 1 << 16)), char(0xFF));
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) throw std::runtime_error("zlib refused to start");
  std::string data;
  // Passes bytes to the one running stream and drains the output until the buffer comes back with
  // room. Without a flush, zlib may keep input inside, so data is complete after the final
  // Z_FINISH and not before.
  const auto feed = [&](const char* From, size_t Count, int Flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(From));
    z.avail_in = uInt(Count);
    char out[1 << 16];
    do {
      z.next_out = reinterpret_cast<Bytef*>(out);
      z.avail_out = sizeof out;
      deflate(&z, Flush);
      data.append(out, sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  };
  const char filter = 0;
  for (int y = 0; y < Height; ++y) {
    // PNG puts a filter byte in front of each row; 0 means the row's bytes are stored unchanged.
    feed(&filter, 1, Z_NO_FLUSH);
    // A row of 150000 bytes goes in as 65536, 65536 and 18928. The count then drops to zero or
    // below, which ends the loop.
    for (int64_t left = rowBytes; left > 0; left -= int64_t(ones.size()))
      feed(ones.data(), size_t(std::min<int64_t>(left, int64_t(ones.size()))), Z_NO_FLUSH);
  }
  feed(nullptr, 0, Z_FINISH);
  deflateEnd(&z);
  // The header is 13 bytes: width, height, depth, colour type, then zero for the compression
  // method, the filter method and no interlacing.
  const std::string header = BigEndian32(uint32_t(Width)) + BigEndian32(uint32_t(Height)) +
                             std::string{char(Depth), char(ColorType), 0, 0, 0};
  TImage image;
  image.Name = std::move(Name);
  image.Kind = TFileKind::Png;
  image.Width = Width;
  image.Height = Height;
  image.Bytes = "\x89PNG\r\n\x1A\n" + Chunk("IHDR", header) + Chunk("IDAT", data) + Chunk("IEND", "");
  return image;
}

}  // namespace

TSkinVariant LargePicture(int Side) {
  TSkinVariant variant{"LargePicture" + std::to_string(Side), FlatSkin(), {{"BUTTON", "BORDERSMASK"}}};
  // The defaults give one grey bit a pixel. At a Side of 8192 a row is 1024 bytes in the file's
  // raw data, while four bytes a pixel in memory would make 256 MiB of the whole.
  variant.Skin.Images.push_back(WhitePng("LARGE.PNG", Side, Side));
  variant.Skin.Section("BUTTON").Set("BORDERSMASK", BangValue("LARGE.PNG", 1, 0, 0));
  return variant;
}

TSkinVariant LargePng(int Width, int Height, int ColorType, int Depth) {
  TSkinVariant variant{"LargePng" + std::to_string(Width) + "x" + std::to_string(Height) + "Type" +
                           std::to_string(ColorType) + "Depth" + std::to_string(Depth),
                       FlatSkin(),
                       {{"BUTTON", "BORDERSMASK"}}};
  variant.Skin.Images.push_back(WhitePng("LARGE.PNG", Width, Height, ColorType, Depth));
  variant.Skin.Section("BUTTON").Set("BORDERSMASK", BangValue("LARGE.PNG", 1, 0, 0));
  return variant;
}

TSkinVariant GradientSteps(int Steps) {
  TSkinVariant variant{"GradientSteps" + std::to_string(Steps), FlatSkin(), {}};
  std::string data;
  // A step is five numbers, each closed by a semicolon: step 0 is "0;0;1;0;0;" and step 1 is
  // "97;131;1;1;0;". The two multipliers make neighbouring steps differ in both of their first
  // numbers.
  for (int k = 0; k < Steps; ++k) data += std::to_string(k * 97 % 0xFFFFFF) + ";" + std::to_string(k * 131 % 0xFFFFFF) + ";1;" + std::to_string(k % 2) + ";0;";
  for (TSection& section : variant.Skin.Sections) {
    // The other sections each get a full copy of the data, so the options text grows with Steps
    // times the number of sections.
    if (section.Name == "GLOBALINFO") continue;
    section.Set("GRADIENTPERCENT", 100).Set("GRADIENTDATA", data);
    variant.Changed.push_back({section.Name, "GRADIENTDATA"});
  }
  return variant;
}

TSkinVariant TextGlow(int Size) {
  TSkinVariant variant{"TextGlow" + std::to_string(Size), FullSkin(), {}};
  for (TSection& section : variant.Skin.Sections) {
    if (section.Name == "GLOBALINFO") continue;
    section.Set("GSIZE", Size).Set("HGSIZE", Size).Set("GCOL", 0x00FFFF).Set("HGCOL", 0x00FFFF);
    variant.Changed.push_back({section.Name, "GSIZE"});
  }
  return variant;
}

// Here parents stand before their children, the reverse of ParentChainAbove: CHAIN3 points to
// CHAIN2, that to CHAIN1, and CHAIN1 to BUTTON. With Cycle, CHAIN1 points to the last section and
// the ring has no way out.
TSkinVariant ParentChain(int Sections, bool Cycle) {
  TSkinVariant variant{"ParentChain" + std::to_string(Sections) + (Cycle ? "Cycle" : ""), FlatSkin(), {}};
  const auto chain = ChainSection;
  for (int k = 1; k <= Sections; ++k) {
    // Appended, not looked up: the names are new.
    TSection& section = variant.Skin.Sections.emplace_back(TSection{chain(k), {}});
    section.Set("PARENTCLASS", k > 1 ? chain(k - 1) : Cycle ? chain(Sections) : "BUTTON");
    // A few sections along the way have a value of their own: of 2500, CHAIN1000 and CHAIN2000. A
    // search for FONTCOLOR therefore stops at different depths.
    if (k % 1000 == 0) section.Set("FONTCOLOR", k);
    variant.Changed.push_back({section.Name, "PARENTCLASS"});
  }
  return variant;
}

TSkinVariant InheritedGradient(int Steps, int Sections) {
  TSkinVariant variant = GradientSteps(Steps);
  variant.Name = "InheritedGradient" + std::to_string(Steps) + "x" + std::to_string(Sections);
  // Copied before the loop below erases it from the section it is read from.
  const std::string data = *variant.Skin.Value("BUTTON", "GRADIENTDATA");
  variant.Changed.clear();
  for (TSection& section : variant.Skin.Sections) {
    section.Erase("GRADIENTDATA");
    section.Erase("GRADIENTPERCENT");
  }
  // The data now stands in the text once and is reached through PARENTCLASS. A loader that copies
  // inherited values holds it once more for each heir, so memory can grow far beyond the size of
  // the file.
  variant.Skin.Section("GRADSOURCE").Set("GRADIENTPERCENT", 100).Set("GRADIENTDATA", data);
  variant.Changed.push_back({"GRADSOURCE", "GRADIENTDATA"});
  for (int k = 0; k < Sections; ++k) {
    TSection& section = variant.Skin.Sections.emplace_back(TSection{"INHERIT" + std::to_string(k), {}});
    section.Set("PARENTCLASS", "GRADSOURCE");
    variant.Changed.push_back({section.Name, "PARENTCLASS"});
  }
  for (const char* control : {"FORM", "BUTTON"}) {
    variant.Skin.Section(control).Set("PARENTCLASS", "GRADSOURCE");
    variant.Changed.push_back({control, "PARENTCLASS"});
  }
  return variant;
}

TSkinVariant ExtBorderBesidePicture(int Side, int Width, int Height) {
  return ExtBorderBesidePicture(LargePicture(Side), Width, Height);
}

TSkinVariant ExtBorderBesidePicture(TSkinVariant Picture, int Width, int Height) {
  TSkinVariant variant = std::move(Picture);
  // The picture's own name is still in variant.Name while the right side is built, so it ends the
  // new name. Its Changed list is kept and added to.
  variant.Name = "ExtBorder" + std::to_string(Width) + "x" + std::to_string(Height) + "Beside" + variant.Name;
  variant.Skin.Section("GLOBALINFO")
      .Set("EXBORDER", "#EXBORDER (0,0," + std::to_string(Width) + "," + std::to_string(Height) + ") 1,0,0,1");
  variant.Changed.push_back({"GLOBALINFO", "EXBORDER"});
  return variant;
}

// Side is written in 16 bits, so it can be at most 65535. The file's length does not depend on it:
// a progressive one of three components is 250 bytes, however many pixels it declares.
std::string MultiScanJpeg(int Side, int Components, bool Progressive) {
  const auto be16 = [](int v) { return std::string{char(v >> 8), char(v)}; };
  std::string jpeg = "\xFF\xD8";
  // The segment length counts itself: 2 bytes of length, 1 for the table's number and 64 entries
  // make 67. The entries are all 1.
  jpeg += "\xFF\xDB" + be16(67) + std::string(1, '\0') + std::string(64, '\x01');  // one quantisation table
  // An arithmetic-coded frame: progressive (SOF10) or sequential (SOF9).
  jpeg += (Progressive ? "\xFF\xCA" : "\xFF\xC9") + be16(8 + 3 * Components) + std::string(1, 8) + be16(Side) +
          be16(Side) + char(Components);
  for (int c = 1; c <= Components; ++c) jpeg += std::string{char(c), 0x11, 0};
  // A progressive file's first scan carries the lowest coefficient of the components together. A
  // sequential one carries the first component here, so with three declared the decoder still
  // waits for two when the file ends.
  const int scanned = Progressive ? Components : 1;
  jpeg += "\xFF\xDA" + be16(6 + 2 * scanned) + char(scanned);
  for (int c = 1; c <= scanned; ++c) jpeg += std::string{char(c), 0};
  // First coefficient, last coefficient and bit position: 0 to 0 is the lowest coefficient alone,
  // 0 to 63 the whole block.
  jpeg += Progressive ? std::string{0, 0, 0} : std::string{0, 63, 0};
  // The remainders are at most 250, so no data byte is 0xFF, which would start a marker.
  for (int k = 0; k < 144; ++k) jpeg += char(k * 37 % 251 == 0xFF ? 0x12 : k * 37 % 251);
  return jpeg + "\xFF\xD9";
}

// Side has to agree with the size inside Jpeg, as nothing here reads it from the bytes.
TSkinVariant JpegPattern(std::string Name, std::string Jpeg, int Side) {
  TSkinVariant variant{std::move(Name), FlatSkin(), {{"FORM", "PATTERN"}}};
  TImage image;
  image.Name = "LARGE.JPG";
  image.Kind = TFileKind::Jpeg;
  image.Width = image.Height = Side;
  image.Bytes = std::move(Jpeg);
  variant.Skin.Images.push_back(std::move(image));
  variant.Skin.Section("FORM").Set("PATTERN", "LARGE.JPG");
  return variant;
}

TSkinVariant KeptHueButtons(int Side) {
  TSkinVariant variant{"KeptHueButtons" + std::to_string(Side), FlatSkin(), {{"GLOBALINFO", "BIKEEPHUE"}}};
  variant.Skin.Images.push_back(WhitePng("MASTER.PNG", Side, Side));
  TSection& global = variant.Skin.Section("GLOBALINFO");
  global.Set("MASTERBITMAP", "MASTER.PNG").Set("BIKEEPHUE", "1");
  int shorter = 0;
  for (const char* key : {"BICONCLOSE", "SICONCLOSE", "BICONMAX", "BICONMIN", "BICONNORM", "BICONHELP", "SICONMAX",
                          "SICONMIN", "SICONNORM"}) {
    // Each of the nine rectangles is one pixel shorter than the one before, with bottoms from Side
    // down to Side - 8. No two are equal, so work kept by rectangle cannot be shared between them.
    // Side must be above 8 for the last to have a height.
    global.Set(key, "#" + std::string(key) + " (0,0," + std::to_string(Side) + "," + std::to_string(Side - shorter++) +
                        ") 1,0,0,1");
    variant.Changed.push_back({"GLOBALINFO", key});
  }
  return variant;
}

TSkinVariant LargeBmp(int Side, int Bits, std::array<uint32_t, 3> Masks) {
  const auto le = [](uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += char(v >> (8 * i));
    return s;
  };
  // BMP rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and are
  // stored in 16.
  const uint32_t stride = (uint32_t(Side) * uint32_t(Bits) / 8 + 3) & ~3u;
  const bool fields = Masks[0] != 0;
  // Between the 54 bytes of headers and the pixels lie either a palette of four bytes a colour,
  // 1024 for 8 bits, or the three masks in 12 bytes. The pixel offset must count them, or the rows
  // would be read from the wrong place.
  const uint32_t palette = Bits <= 8 ? 4u << Bits : fields ? 12 : 0, offset = 54 + palette;
  TImage image;
  image.Name = "LARGE.BMP";
  image.Width = image.Height = Side;
  image.Bits = Bits;
  // The fields are in file order and little-endian. Compression is 3 when masks follow and 0
  // otherwise, and the positive height means that rows run from the bottom up.
  image.Bytes = "BM" + le(offset + stride * uint32_t(Side), 4) + le(0, 4) + le(offset, 4) + le(40, 4) +
                le(uint32_t(Side), 4) + le(uint32_t(Side), 4) + le(1, 2) + le(uint32_t(Bits), 2) + le(fields ? 3 : 0, 4) +
                le(stride * uint32_t(Side), 4) + le(2835, 4) + le(2835, 4) + le(0, 4) + le(0, 4);
  if (fields)
    for (uint32_t mask : Masks) image.Bytes += le(mask, 4);
  else
    image.Bytes.append(palette, '\xFF');  // every colour white
  image.Bytes.append(size_t(stride) * size_t(Side), '\xFF');
  TSkinVariant variant{"LargeBmp" + std::to_string(Side) + "x" + std::to_string(Bits), FlatSkin(), {{"BUTTON", "BORDERSMASK"}}};
  variant.Skin.Images.push_back(std::move(image));
  variant.Skin.Section("BUTTON").Set("BORDERSMASK", BangValue("LARGE.BMP", 1, 0, 0));
  return variant;
}

TSkinVariant StrayByteJpeg(int Side) {
  const auto be16 = [](int v) { return std::string{char(v >> 8), char(v)}; };
  std::string jpeg = "\xFF\xD8";
  jpeg += "\xFF\xDB" + be16(67) + std::string(1, '\0') + std::string(64, '\x01');  // one quantisation table
  // It stands between two segments, where a decoder expects the 0xFF of the next marker and has to
  // skip ahead to find it. It is appended as a char because a string literal holding a zero byte
  // would add nothing.
  jpeg += '\x00';  // the stray byte
  // An arithmetic-coded frame (SOF9) of one grey component.
  jpeg += "\xFF\xC9" + be16(11) + std::string(1, 8) + be16(Side) + be16(Side) + std::string{1, 1, 0x11, 0};
  jpeg += "\xFF\xDA" + be16(8) + std::string{1, 1, 0, 0, 63, 0};
  for (int k = 0; k < 144; ++k) jpeg += char(k * 37 % 251 == 0xFF ? 0x12 : k * 37 % 251);
  jpeg += "\xFF\xD9";
  return JpegPattern("StrayByteJpeg" + std::to_string(Side), std::move(jpeg), Side);
}

TSkinVariant RepeatedJpegScans(int Scans, int Side) {
  // The name carries Scans but not Side, so variants that differ in Side alone share a name.
  TSkinVariant variant{"RepeatedJpegScans" + std::to_string(Scans), FlatSkin(), {{"FORM", "PATTERN"}}};
  const std::vector<uint8_t> jpeg = gui::testing::JpegOfScans(Scans, JDIMENSION(Side));
  TImage image;
  image.Name = "LARGE.JPG";
  image.Kind = TFileKind::Jpeg;
  image.Width = image.Height = Side;
  image.Bytes.assign(jpeg.begin(), jpeg.end());
  variant.Skin.Images.push_back(std::move(image));
  variant.Skin.Section("FORM").Set("PATTERN", "LARGE.JPG");
  return variant;
}

namespace {
// The standard library's hash of strings run backwards: its mixing steps are multiplications
// by an odd factor (undone by the factor's inverse) and a shift folded into the value (its own
// inverse, the shift being more than half the word).
constexpr uint64_t kHashMul = 0xC6A4A7935BD1E995ull;
// The seed and the factor are those of libstdc++'s 64-bit string hash. With another library or
// word size the names made below are still distinct, but they do not collide.
constexpr uint64_t kHashSeed = 0xC70F6907ull;
constexpr uint64_t ShiftMix(uint64_t v) { return v ^ (v >> 47); }
constexpr uint64_t Inverse(uint64_t odd) {
  // An odd number is its own inverse modulo 8, so three bits are right at the start. The steps
  // make that 6, 12, 24, 48 and then 96, past the 64 needed; a further step changes nothing.
  // Unsigned arithmetic wraps, which is what the method needs.
  uint64_t x = odd;  // Newton's steps: each doubles the correct low bits
  for (int i = 0; i < 6; ++i) x *= 2 - odd * x;
  return x;
}
constexpr uint64_t BlockMix(uint64_t word) { return ShiftMix(word * kHashMul) * kHashMul; }
// The hash mixes the length into its starting state, so names must have this exact length to share
// the result: 8 + 8 + 4.
constexpr size_t kCollidingLength = 20;  // two blocks and ".BMP"
// The state the colliding names are steered to. CollidingPictureHash continues from the same
// value, so the two functions have to use it together.
constexpr uint64_t kCollidingState = 0x5EC7'0000'0000'5EC7ull;  // after the two blocks
uint64_t LoadWord(std::string_view bytes) {
  uint64_t w = 0;
  // Goes from the last byte to the first, so the first ends up lowest, as in a little-endian load.
  // ".BMP" becomes 0x504D422E. Takes at most eight bytes.
  for (size_t i = bytes.size(); i-- > 0;) w = w << 8 | uint8_t(bytes[i]);
  return w;
}
std::string StoreWord(uint64_t w) {
  std::string bytes(8, '\0');
  for (char& b : bytes) {
    b = char(w & 0xFF);
    w >>= 8;
  }
  return bytes;
}
}  // namespace

size_t CollidingPictureHash() {
  // Does what the hash does after its whole blocks: the four left-over bytes are mixed in and two
  // final steps follow. Since the state before them is the same for all the names made below, so
  // is the result.
  uint64_t h = (kCollidingState ^ LoadWord(".BMP")) * kHashMul;
  h = ShiftMix(h) * kHashMul;
  return size_t(ShiftMix(h));
}

TSkinVariant HashCollidingPictures(size_t Count) {
  TSkinVariant variant{"HashCollidingPictures" + std::to_string(Count), FlatSkin(), {}};
  TSection& section = variant.Skin.Section("MISSING");
  constexpr uint64_t inverse = Inverse(kHashMul);
  const uint64_t start = kHashSeed ^ (kCollidingLength * kHashMul);
  // Bytes a "!" value carries inside a file name as they stand.
  const auto fits = [](const std::string& bytes) {
    for (char c : bytes) {
      const auto b = uint8_t(c);
      if (b <= 0x20 || b == 0x7F || b == '!' || b == '=' || b == ';' || b == '[' || b == ']') return false;
    }
    return true;
  };
  constexpr std::string_view digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  size_t made = 0;
  for (uint64_t n = 0; made < Count; ++n) {
    std::string first(8, '0');  // n in base 62: names apart from one another
    // Digits are filled from the right: n = 0 gives "00000000" and n = 62 gives "00000010".
    for (uint64_t at = 8, v = n; at-- > 0; v /= digits.size()) first[at] = digits[v % digits.size()];
    // The second block that brings the state to kCollidingState.
    const uint64_t afterFirst = (start ^ BlockMix(LoadWord(first))) * kHashMul;
    // The hash computes state = (afterFirst ^ BlockMix(word)) * factor. Multiplying by the inverse
    // and folding afterFirst out leaves BlockMix(word), and the next line undoes that in turn.
    const uint64_t mixed = (kCollidingState * inverse) ^ afterFirst;
    const std::string second = StoreWord(ShiftMix(mixed * inverse) * inverse);
    // Unusable blocks are skipped and the next n is tried. With evenly spread bytes about 27 in
    // 100 pass, as 217 of the 256 values are allowed in each of 8 places. made counts the accepted
    // ones, so keys run on without gaps.
    if (!fits(second)) continue;
    const std::string key = "K" + std::to_string(made++);
    // No image is added under these names, so each of them is looked up and not found.
    section.Keys.emplace_back(key, BangValue(first + second + ".BMP", 1, 0, 0));
    variant.Changed.push_back({"MISSING", key});
  }
  return variant;
}

namespace {
// Flat packed with Extra after its options text.
std::string PackWithMoreOptions(std::string_view Extra) {
  std::vector<TSkinFile> files = SkinFiles(FlatSkin());
  // The options text is the first file of the list. Extra is joined to its end, so it has to open
  // a section of its own unless it is meant to continue the last one.
  files.front().Bytes += Extra;
  return PackFiles(files).Bytes;
}
}  // namespace

std::string RepeatedKeyPack(int64_t Bytes) {
  std::string extra = "[REPEATED]\r\n";
  // Each line added below is three bytes with an empty key and an empty value. For 1200 bytes that
  // is (1200 - 12) / 3 = 396 lines after the 12 bytes of the header.
  extra.reserve(size_t(Bytes) + extra.size());
  while (int64_t(extra.size()) < Bytes) extra += "=\r\n";
  return PackWithMoreOptions(extra);
}

std::string ZeroEntriesPack(const TSkin& Skin, int Count, int32_t Size) {
  const std::vector<TSkinFile> files = SkinFiles(Skin);
  TPack pack = PackFiles(files);
  // Deflated once and appended Count times, so making the pack costs one compression although it
  // inflates to Count times Size.
  const std::string stream = Deflate(std::string(size_t(Size), '\0'), 1);
  std::string& bytes = pack.Bytes;
  // The entries are added to the bytes behind PackFiles' back, so the count in the header has to
  // be raised here to cover them.
  const std::string count = Int32LE(int32_t(files.size()) + Count);
  bytes.replace(4, 4, count);
  for (int k = 0; k < Count; ++k) {
    const std::string name = "ZEROS" + std::to_string(k) + ".BMP";
    bytes += Int32LE(int32_t(name.size())) + name + Int32LE(Size) + stream;
  }
  return bytes;
}

std::string PaddedJpegsPack(int Count, int32_t Size) {
  std::vector<TSkinFile> files = SkinFiles(FlatSkin());
  std::string jpeg = MultiScanJpeg(64, 1, false);
  // The zeros come after the end marker, so the picture is unchanged and the file is merely long.
  // The JPEG itself takes 240 bytes; a smaller Size would cut it.
  jpeg.resize(size_t(Size), '\0');
  for (int k = 0; k < Count; ++k) {
    const std::string name = "PADDED" + std::to_string(k);
    // front() is fetched anew in each pass, because the push_back below may move the files and
    // leave an older reference dangling.
    files.front().Bytes += "[" + name + "]\r\nPATTERN=" + name + ".JPG\r\n";
    files.push_back({name + ".JPG", jpeg});
  }
  return PackFiles(files, 1).Bytes;
}

std::string LongValuesPack(int64_t Bytes) {
  const auto value = [&](char c, std::string_view before, std::string_view after) {
    // Bytes counts the filler alone; the text before and after it comes on top. Six such values
    // are made, so the options text is a little over six times Bytes.
    return std::string(before) + std::string(size_t(Bytes), c) + std::string(after);
  };
  return PackWithMoreOptions("[GLOBALINFO]\r\nAUTHOR=" + value('a', "", "") + "\r\nDESCRIPTION=" +
                             value('d', "", "") + "\r\nMASTERBITMAP=" + value('m', "", ".BMP") +
                             "\r\n[LONG]\r\nOLD=" + value('o', "", ".BMP") + "\r\nBANG=" +
                             value('b', "!", ".PNG!1!0!0") + "\r\nPICTURE=" + value('j', "", ".JPG") + "\r\n");
}

std::string ManySectionsPack(int Count) {
  std::string extra;
  // The sections are empty and their names differ, so the cost lies in the number of sections and
  // not in keys or values.
  for (int k = 0; k < Count; ++k) extra += "[FILLER" + std::to_string(k) + "]\r\n";
  return PackWithMoreOptions(extra);
}

}  // namespace skin::kit
