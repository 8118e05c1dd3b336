// Packed kit skins read back by the independent reader: magic, little-endian count, each
// entry's name and size, and each zlib stream ending exactly where the next entry begins.
#include <gtest/gtest.h>

#include "skin/engine/tests/kit/KitSkins.h"
#include "skin/engine/tests/kit/Writers.h"
#include "skin/engine/tests/kit/tests/PackWalk.h"

namespace skin::kit {
namespace {

using testing::WalkPack;

// AsWritten leaves the name untouched. The cast to uint8_t matters because toupper and tolower are
// undefined for negative char values.
std::string Cased(std::string name, TNameCase nameCase) {
  for (char& c : name) {
    if (nameCase == TNameCase::Upper) c = char(std::toupper(uint8_t(c)));
    if (nameCase == TNameCase::Lower) c = char(std::tolower(uint8_t(c)));
  }
  return name;
}

// The pack holds the files in the asked order, with the asked names, back to back.
void ExpectPackOf(const TPack& pack, const std::vector<TSkinFile>& files, TNameCase nameCase) {
  // A shorter pack ends the check here; substr(4, 4) below would throw on one of under four bytes.
  ASSERT_GE(pack.Bytes.size(), 8u);
  EXPECT_EQ(pack.Bytes.substr(0, 4), "ASzf");
  const auto count = uint32_t(files.size());
  // Each char keeps the low byte of its shifted value, lowest first: a count of 258 gives 02 01 00
  // 00.
  EXPECT_EQ(pack.Bytes.substr(4, 4), std::string({char(count), char(count >> 8), char(count >> 16), char(count >> 24)}));

  const testing::TWalk walk = WalkPack(pack.Bytes);
  ASSERT_EQ(walk.Error, "") << "at byte " << walk.ErrorAt;
  ASSERT_EQ(walk.Entries.size(), files.size());
  // The first entry follows the four bytes of magic and the four of the count.
  size_t next = 8;
  for (size_t i = 0; i < files.size(); ++i) {
    const testing::TWalkEntry& e = walk.Entries[i];
    SCOPED_TRACE(files[i].Name);
    EXPECT_EQ(e.Start, next) << "an entry starts right after the previous stream";
    EXPECT_EQ(e.NameText, Cased(files[i].Name, nameCase));
    EXPECT_EQ(size_t(e.DeclaredSize), files[i].Bytes.size());
    EXPECT_TRUE(e.Data == files[i].Bytes);
    // The kit's own record of the fields agrees with the reader's.
    EXPECT_EQ(pack.Entries[i].Stream, e.Stream);
    EXPECT_EQ(pack.Entries[i].End, e.End);
    next = e.End;
  }
  // The last stream ends the pack. For a pack without files this still holds, with next left at 8.
  EXPECT_EQ(next, pack.Bytes.size());
}

TEST(PackedSkin, EveryKitSkinReadsBackEntryByEntry) {
  for (const TSkin& skin : KitSkins()) {
    SCOPED_TRACE(skin.Name);
    ExpectPackOf(PackSkin(skin), SkinFiles(skin), TNameCase::AsWritten);
  }
}

TEST(PackedSkin, OrderLetterCaseLevelAndLineEndsAreTheCallers) {
  const TSkin skin = FullSkin();
  struct TCase {
    const char* What;
    TPackOptions Options;
    uint8_t Flevel;  // the zlib header's level bits
  };
  const TCase cases[] = {
      {"default", {}, 2},
      {"options last, stored", {{"FULLMASTER.BMP", "BOXGRAYED.BMP", "BUTTONGLOW.PNG", "BOXCHECKED.BMP"}, TNameCase::AsWritten, 0, TLineEnd::CrLf}, 0},
      {"lower names, level 9, LF", {{"BUTTONGLOW.PNG"}, TNameCase::Lower, 9, TLineEnd::Lf}, 3},
      {"upper names, level 1", {{}, TNameCase::Upper, 1, TLineEnd::CrLf}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The line end is passed here as well, because it changes the bytes of the options text that
    // the pack is compared with.
    std::vector<TSkinFile> files = SkinFiles(skin, c.Options.LineEnd);
    std::vector<TSkinFile> expected;
    // Works out the expected order apart from PackSkin: the named files first, in the order asked,
    // then the others in the order SkinFiles gives them. With only BUTTONGLOW.PNG named, that file
    // leads and the rest follow unchanged. Names are matched as written; the letter case is
    // applied later, in ExpectPackOf.
    for (const std::string& name : c.Options.Order) {
      for (const TSkinFile& f : files) {
        if (f.Name == name) expected.push_back(f);
      }
    }
    for (const TSkinFile& f : files) {
      if (std::find(c.Options.Order.begin(), c.Options.Order.end(), f.Name) == c.Options.Order.end())
        expected.push_back(f);
    }
    const TPack pack = PackSkin(skin, c.Options);
    ExpectPackOf(pack, expected, c.Options.NameCase);
    // The top two bits of a zlib stream's second byte record the level class. The usual default
    // header 78 9C gives 0x9C >> 6 = 2, level 9 writes DA and gives 3, and levels 0 and 1 write 01
    // and give 0.
    for (const TEntrySpan& e : pack.Entries) EXPECT_EQ(uint8_t(pack.Bytes[e.Stream + 1]) >> 6, c.Flevel);
  }
}

TEST(PackedSkin, LineEndsOfTheOptionsText) {
  const TSkin skin = FlatSkin();
  // Index 0 is the options text, which SkinFiles puts before the images.
  const std::string crlf = SkinFiles(skin, TLineEnd::CrLf)[0].Bytes, lf = SkinFiles(skin, TLineEnd::Lf)[0].Bytes;
  EXPECT_TRUE(crlf.starts_with("[GLOBALINFO]\r\nVERSION=7\r\n"));
  EXPECT_TRUE(lf.starts_with("[GLOBALINFO]\nVERSION=7\n"));
  EXPECT_EQ(lf.find('\r'), std::string::npos);
  // A line ended by LF alone would make these two counts differ. The check after it shows that
  // both forms have the same number of lines.
  EXPECT_EQ(std::count(crlf.begin(), crlf.end(), '\n'), std::count(crlf.begin(), crlf.end(), '\r'));
  EXPECT_EQ(std::count(lf.begin(), lf.end(), '\n'), std::count(crlf.begin(), crlf.end(), '\n'));
}

}  // namespace
}  // namespace skin::kit
