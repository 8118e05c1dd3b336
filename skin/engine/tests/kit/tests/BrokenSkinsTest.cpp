// Every broken variant differs from its good skin exactly where its name says, and the
// independent reader meets in each the fault it is named for.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <set>

#include "skin/engine/tests/kit/BrokenSkins.h"
#include "skin/engine/tests/kit/KitSkins.h"
#include "skin/engine/tests/kit/tests/PackWalk.h"

namespace skin::kit {
namespace {

using testing::TWalk;
using testing::WalkPack;

// Reads a little-endian field from its highest byte down, so the bytes 03 00 00 00 give 3 and FF
// FF FF FF gives -1. The caller must make sure that four bytes exist from the given offset.
int32_t Int32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + size_t(i)]);
  return int32_t(v);
}

class BrokenPacks : public ::testing::Test {
protected:
  // The tests take their offsets from this walk of the good pack. A fatal failure here keeps the
  // test body from running, so first() and back() are not called on an empty list.
  void SetUp() override {
    good = PackSkin(FlatSkin());
    layout = WalkPack(good.Bytes);
    ASSERT_EQ(layout.Error, "");
    ASSERT_EQ(layout.Entries.size(), 2u);
  }
  const testing::TWalkEntry& first() const { return layout.Entries.front(); }

  TPack good;
  TWalk layout;
};

// Each variant is compared with the good pack byte by byte, then handed to the reader, which must
// report the matching fault. The offsets in the table come from the good pack and hold for the
// variants because their length must not change.
TEST_F(BrokenPacks, FieldVariantsChangeOnlyTheirField) {
  struct TCase {
    const char* Name;
    std::function<std::string(const TPack&)> Make;
    // From is the first offset allowed to differ and To is one past the last, as the GE and LT
    // checks below use them.
    size_t From, To;                     // the bytes that may differ
    std::function<bool(const std::string&)> Changed;
    const char* Fault;                   // what the reader meets
  };
  const size_t size = good.Bytes.size();
  const auto& e = first();
  // NameLengthPastEnd claims one byte more than is left: with 500 bytes in the pack and the name
  // at 12, 488 remain and the field must say 489. A valid zlib header, read as a big-endian 16-bit
  // number, is a multiple of 31 (78 9C is 30876, or 31 * 996), so the corrupt one must leave a
  // remainder.
  const TCase cases[] = {
      {"WrongMagic", WrongMagic, 0, 4, [](auto& b) { return b.substr(0, 4) != "ASzf"; }, "not a packed skin"},
      {"CountPastEnd", CountPastEnd, 4, 8, [](auto& b) { return Int32At(b, 4) == 3; }, "fewer entries than counted"},
      {"NameLengthPastEnd", NameLengthPastEnd, e.Start, e.Start + 4,
       [&](auto& b) { return size_t(Int32At(b, e.Start)) == size - e.Name + 1; }, "name length out of range"},
      {"NameLengthNegative", NameLengthNegative, e.Start, e.Start + 4, [&](auto& b) { return Int32At(b, e.Start) < 0; },
       "name length out of range"},
      {"NameLengthHuge", NameLengthHuge, e.Start, e.Start + 4,
       [&](auto& b) { return Int32At(b, e.Start) == INT32_MAX; }, "name length out of range"},
      {"SizeNegative", SizeNegative, e.Size, e.Size + 4, [&](auto& b) { return Int32At(b, e.Size) < 0; },
       "unpacked size out of range"},
      {"SizeHuge", SizeHuge, e.Size, e.Size + 4, [&](auto& b) { return Int32At(b, e.Size) == INT32_MAX; },
       "unpacked size out of range"},
      {"SizeAboveInflated", SizeAboveInflated, e.Size, e.Size + 4,
       [&](auto& b) { return size_t(Int32At(b, e.Size)) == e.Data.size() + 1; }, "inflates to fewer bytes"},
      {"CorruptZlibHeader", CorruptZlibHeader, e.Stream, e.Stream + 2,
       [&](auto& b) { return (uint8_t(b[e.Stream]) * 256 + uint8_t(b[e.Stream + 1])) % 31 != 0; }, "corrupt stream"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string variant = c.Make(good);
    ASSERT_EQ(variant.size(), size);
    // The offsets are gathered in rising order, so checking the first and the last bounds all of
    // them.
    std::vector<size_t> diffs;
    for (size_t i = 0; i < size; ++i) {
      if (variant[i] != good.Bytes[i]) diffs.push_back(i);
    }
    ASSERT_FALSE(diffs.empty());
    EXPECT_GE(diffs.front(), c.From);
    EXPECT_LT(diffs.back(), c.To);
    EXPECT_TRUE(c.Changed(variant));
    EXPECT_NE(WalkPack(variant).Error.find(c.Fault), std::string::npos) << WalkPack(variant).Error;
  }
}

TEST_F(BrokenPacks, CutVariantsArePrefixesEndingAtEveryFieldBoundary) {
  // The cuts at 0, 4 and 8 leave nothing, the magic alone, and magic with count. An entry's Start
  // needs no insertion, being either 8 or the End of the entry before.
  std::set<size_t> boundaries{0, 4, 8};
  for (const auto& e : layout.Entries) boundaries.insert({e.Name, e.Size, e.Stream, e.End});
  // A cut at the full size would be the good pack itself. With two entries 3 + 2 * 4 - 1 = 10
  // boundaries remain.
  boundaries.erase(good.Bytes.size());
  std::set<size_t> cuts;
  for (const TPackVariant& cut : CutAtFieldBoundaries(good)) {
    SCOPED_TRACE(cut.Name);
    EXPECT_TRUE(good.Bytes.starts_with(cut.Bytes));
    EXPECT_TRUE(cuts.insert(cut.Bytes.size()).second) << "one variant per boundary";
    EXPECT_NE(WalkPack(cut.Bytes).Error, "");
  }
  EXPECT_EQ(cuts, boundaries);

  // Cut short inside the last stream, not at a boundary.
  const std::string inside = StreamCutShort(good);
  const auto& last = layout.Entries.back();
  EXPECT_TRUE(good.Bytes.starts_with(inside));
  // The cut must lie beyond the two-byte zlib header, so that the reader gets into the compressed
  // data before the bytes run out.
  EXPECT_GT(inside.size(), last.Stream + 2);
  EXPECT_LT(inside.size(), last.End);
  EXPECT_EQ(WalkPack(inside).Error, "stream cut short");
}

TEST_F(BrokenPacks, EntryVariantsAddOrDropWholeEntries) {
  // Everything behind magic and count. Variants that append an entry must keep this part unchanged
  // and raise only the count, from 2 to 3.
  const std::string body = good.Bytes.substr(8);
  const auto& options = first();
  ASSERT_EQ(options.NameText, "Options.dat");

  const std::string none = NoOptions(good);
  EXPECT_EQ(none.substr(0, 4), "ASzf");
  EXPECT_EQ(Int32At(none, 4), 1);
  // The options entry is the first, so what follows its End is exactly what must remain behind the
  // new count.
  EXPECT_EQ(none.substr(8), good.Bytes.substr(options.End)) << "only the options entry is gone";
  const TWalk noneWalk = WalkPack(none);
  ASSERT_EQ(noneWalk.Error, "");
  EXPECT_EQ(noneWalk.Entries.front().NameText, "MASTER.BMP");

  const std::string two = TwoOptions(good);
  EXPECT_EQ(Int32At(two, 4), 3);
  EXPECT_EQ(two.substr(8, body.size()), body);
  const TWalk twoWalk = WalkPack(two);
  ASSERT_EQ(twoWalk.Error, "");
  EXPECT_EQ(twoWalk.Entries.back().NameText, "Options.dat");
  EXPECT_EQ(twoWalk.Entries.back().Data, options.Data);

  struct TBomb {
    const char* Name;
    std::string Bytes;
    int64_t Declared;
    const char* Fault;
  };
  // Both variants append an entry with the same name and the same stream; only the declared size
  // differs, and that decides which fault the reader meets.
  for (const TBomb& bomb : {TBomb{"BombDeclaredHuge", BombDeclaredHuge(good), BombSize, "unpacked size out of range"},
                            TBomb{"BombBeyondDeclared", BombBeyondDeclared(good), BombSmallSize,
                                  "inflates beyond its declared size"}}) {
    SCOPED_TRACE(bomb.Name);
    EXPECT_EQ(Int32At(bomb.Bytes, 4), 3);
    EXPECT_EQ(bomb.Bytes.substr(8, body.size()), body);
    const std::string tail = bomb.Bytes.substr(good.Bytes.size());
    // The length 12 is passed because the literal holds zero bytes, at which a plain C string
    // would end. Four bytes of name length and eight of name put the size field at 12 and the
    // stream at 16 of the tail.
    EXPECT_EQ(tail.substr(0, 12), std::string("\x08\0\0\0BOMB.BMP", 12));
    EXPECT_EQ(Int32At(tail, 12), bomb.Declared);
    EXPECT_EQ(tail.substr(16), BombStream());
    EXPECT_EQ(WalkPack(bomb.Bytes).Error, bomb.Fault);
  }
}

TEST(ZlibBomb, InflatesToAGigabyteOfZerosFromAboutAMegabyte) {
  const std::string& stream = BombStream();
  EXPECT_LT(stream.size(), size_t(2) << 20);
  z_stream z{};
  ASSERT_EQ(inflateInit(&z), Z_OK);
  // The cast is there because next_in may be declared without const; inflate only reads the input.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = uInt(stream.size());
  // The output goes through one buffer of 1 MiB that is reused, so the gigabyte is never held in
  // memory as a whole.
  std::vector<Bytef> out(size_t(1) << 20);
  static const std::vector<Bytef> zeros(out.size());
  int64_t total = 0;
  bool allZero = true;
  int result = Z_OK;
  // The loop ends at the end of the stream or on any error. Input that stops too early ends it as
  // well, since inflate returns Z_BUF_ERROR when it can make no progress.
  while (result == Z_OK) {
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    result = inflate(&z, Z_NO_FLUSH);
    // The last round may fill only part of the buffer, so just the bytes produced are compared and
    // counted.
    const size_t produced = out.size() - z.avail_out;
    allZero = allZero && std::memcmp(out.data(), zeros.data(), produced) == 0;
    total += int64_t(produced);
  }
  // This frees zlib's internal state before the checks; the fields of z itself stay readable, so
  // avail_in can still be tested below.
  inflateEnd(&z);
  EXPECT_EQ(result, Z_STREAM_END) << "the checksum of the whole is right";
  EXPECT_EQ(z.avail_in, 0u);
  EXPECT_EQ(total, BombSize);
  EXPECT_TRUE(allZero);
}

// The options text of a skin without the lines of the given keys.
std::string WithoutKeys(const TSkin& skin, const std::vector<std::pair<std::string, std::string>>& keys) {
  // The keys are erased from a copy, so the caller's skin stays whole for the value checks that
  // follow.
  TSkin copy = skin;
  for (const auto& [section, key] : keys) copy.Section(section).Erase(key);
  return OptionsText(copy);
}

TEST(BrokenSkins, EachChangesOnlyTheKeysItNames) {
  for (const TSkinVariant& variant : SkinVariants()) {
    SCOPED_TRACE(variant.Name);
    const TSkin good = variant.Skin.Name == "Full" ? FullSkin() : FlatSkin();
    ASSERT_EQ(variant.Skin.Name, good.Name);
    // With the named keys removed from both sides, the remaining options text must be identical,
    // which shows up any change the variant does not declare.
    EXPECT_EQ(WithoutKeys(variant.Skin, variant.Changed), WithoutKeys(good, variant.Changed));
    for (const auto& [section, key] : variant.Changed) {
      const std::string* before = good.Value(section, key);
      const std::string* after = variant.Skin.Value(section, key);
      ASSERT_NE(after, nullptr) << section << "." << key;
      // A named key may be new in the variant, so a missing good value counts as a change; an
      // existing one must really differ.
      EXPECT_TRUE(!before || *before != *after) << section << "." << key;
    }
  }
}

TEST(BrokenSkins, ValuesSayWhatTheNamesSay) {
  const TSkinVariant letters = LettersInNumberField();
  // Columns count from 1 but substr from 0, so column 7 is index 6.
  const std::string caret = *letters.Skin.Value("BUTTON", "BORDERSMASK");
  EXPECT_EQ(caret.substr(6, 4), "00AB") << "the top field, columns 7 to 10";

  EXPECT_EQ(*Shadow1OffsetNotNumber().Skin.Value("GLOBALINFO", "SHADOW1OFFSET"), "two");
  EXPECT_EQ(*StatesZero().Skin.Value("BUTTON", "STATES"), "0");

  const std::string zero = *CaretNoStatesNoBorders().Skin.Value("BUTTON", "BORDERSMASK");
  EXPECT_EQ(zero.substr(21, 19), "0000,0000,0000,0000") << "borders, columns 22 to 40";
  EXPECT_EQ(zero.substr(41, 1), "0") << "state count, column 42";
  EXPECT_EQ(zero.substr(47, 1), "0") << "common border, column 48";

  const TSkin cycle = ParentCycle().Skin;
  EXPECT_EQ(*cycle.Value("EDIT", "PARENTCLASS"), "BUTTON");
  EXPECT_EQ(*cycle.Value("BUTTON", "PARENTCLASS"), "EDIT");

  EXPECT_TRUE(BangNegativeStates().Skin.Value("EDIT", "BORDERSMASK")->starts_with("!BUTTONGLOW.PNG!-3!0!0!"));

  // The value and the image must be renamed together. FindImage matches case exactly, so the old
  // spelling is no longer found, while the encoded picture stays the same byte for byte.
  const TSkin lower = LowercasePngName().Skin;
  const std::string bang = *lower.Value("BUTTON", "GLOW0");
  EXPECT_TRUE(bang.starts_with("!buttonglow.png!")) << bang;
  EXPECT_NE(lower.FindImage("buttonglow.png"), nullptr);
  EXPECT_EQ(lower.FindImage("BUTTONGLOW.PNG"), nullptr);
  EXPECT_EQ(EncodeImage(*lower.FindImage("buttonglow.png")), EncodeImage(*FullSkin().FindImage("BUTTONGLOW.PNG")));

  const TSkin limits = NumbersAtTheirLimits().Skin;
  EXPECT_EQ(*limits.Value("BUTTON", "GLOWMARGIN"), "2147483647");
  EXPECT_EQ(*limits.Value("EDIT", "TRANSPARENCY"), "-2147483648");

  // Three keys are asked for, and every one must name the same single image.
  const TSkinVariant amplified = AmplifiedImageKeys(3);
  EXPECT_EQ(amplified.Changed.size(), 3u);
  for (const auto& [section, key] : amplified.Changed)
    EXPECT_TRUE(amplified.Skin.Value(section, key)->starts_with("!AMPLIFIED.PNG!1!")) << key;
  const TImage* picture = amplified.Skin.FindImage(AmplifiedImage);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width, AmplifiedSide);

  // CHAIN1 hangs on BUTTON and CHAIN3000 on CHAIN2999. The sampled colour sits in CHAIN2000 and
  // equals its number, while CHAIN1999 has none. In the closed chain of 3, CHAIN1 names CHAIN3 in
  // place of BUTTON.
  const TSkin chain = ParentChain(3000).Skin, closed = ParentChain(3, true).Skin;
  EXPECT_EQ(*chain.Value("CHAIN1", "PARENTCLASS"), "BUTTON");
  EXPECT_EQ(*chain.Value("CHAIN3000", "PARENTCLASS"), "CHAIN2999");
  EXPECT_EQ(*chain.Value("CHAIN2000", "FONTCOLOR"), "2000");
  EXPECT_EQ(chain.Value("CHAIN1999", "FONTCOLOR"), nullptr);
  EXPECT_EQ(*closed.Value("CHAIN1", "PARENTCLASS"), "CHAIN3");
}

}  // namespace
}  // namespace skin::kit
