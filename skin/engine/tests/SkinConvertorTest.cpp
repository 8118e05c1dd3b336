// The packed-skin reader on good packs and on every broken and hostile variant of the kit.
#include <gtest/gtest.h>

#include <map>

#include "graphics/InflateStream.h"
#include "platform/gui/rtl/Exceptions.h"
#include "skin/engine/data/SkinConvertor.h"
#include "skin/engine/tests/kit/Kit.h"

namespace skin {
namespace {

// Returns the message of the exception that stopped the parse, or an empty string when the pack
// was read, so an expectation of "" means success. Budget and reader are new for each call, so one
// broken pack cannot affect the next.
std::string ParseError(std::string_view bytes) {
  TsLoadBudget budget;
  TacSkinConvertor reader;
  try {
    reader.ParsePack(bytes, budget);
  } catch (const gui::Exception& e) {
    return e.what();
  }
  return {};
}

TEST(SkinConvertor, ReadsEveryEntryOfAGoodPack) {
  kit::TSkin skin = kit::FullSkin();
  kit::TPackOptions options;
  options.NameCase = kit::TNameCase::Lower;  // "options.dat" is still the options entry
  kit::TPack pack = kit::PackSkin(skin, options);
  TsLoadBudget budget;
  TacSkinConvertor reader;
  reader.ParsePack(pack.Bytes, budget);
  EXPECT_EQ(reader.OptionsStream, kit::OptionsText(skin));
  // The options entry goes to OptionsStream and is not counted among the images, so the image
  // lists match one to one and in the same order.
  ASSERT_EQ(reader.Images.size(), skin.Images.size());
  EXPECT_EQ(reader.ImageCount, int32_t(skin.Images.size()));
  for (size_t i = 0; i < skin.Images.size(); ++i) {
    SCOPED_TRACE(skin.Images[i].Name);
    EXPECT_EQ(reader.Images[i].Data, kit::EncodeImage(skin.Images[i]));
    EXPECT_EQ(reader.Images[i].IsBitmap, skin.Images[i].Kind == kit::TFileKind::Bmp);
    TsLoadBuffer scratch{TsLoadAllocator<char>(budget)};
    // Names compare in capitals: as written, and upper-cased first. The bytes are the
    // entry's own, not a copy.
    const std::optional<std::string_view> bytes = reader.ReadImage(skin.Images[i].Name, true, scratch);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->data(), reader.Images[i].Data.data());
    EXPECT_EQ(bytes->size(), reader.Images[i].Data.size());
    // Nothing was written to the scratch buffer, so the returned view points into the reader and
    // lasts only as long as the reader's data.
    EXPECT_TRUE(scratch.empty());
  }
  TsLoadBuffer scratch{TsLoadAllocator<char>(budget)};
  EXPECT_FALSE(reader.ReadImage("NOWHERE.BMP", true, scratch));
}

TEST(SkinConvertor, EveryCompressionLevelAndEmptyEntries) {
  // In zlib, level 0 stores without compressing, 1 is the fastest and 9 packs tightest; the reader
  // must give the same bytes for each.
  for (int level : {0, 1, 9}) {
    std::vector<kit::TSkinFile> files{{"EMPTY.BMP", ""}, {"Options.dat", "[A]\nX=1\n"}, {"B.PNG", "0123456789"}};
    TsLoadBudget budget;
    TacSkinConvertor reader;
    reader.ParsePack(kit::PackFiles(files, level).Bytes, budget);
    // The options entry lies between the two images and leaves no gap: the empty image keeps its
    // place at index 0 and B.PNG moves up to index 1.
    ASSERT_EQ(reader.Images.size(), 2u);
    EXPECT_EQ(reader.Images[0].Data, "");
    EXPECT_EQ(reader.Images[1].Data, "0123456789");
    EXPECT_EQ(reader.OptionsStream, "[A]\nX=1\n");
  }
}

TEST(SkinConvertor, BrokenAndHostilePacksFailWithTheirMessages) {
  kit::TPack good = kit::PackSkin(kit::FlatSkin());
  // Keyed by the variant names that the kit gives out. An empty message means the pack must be
  // read without error, as with two options entries.
  const std::map<std::string, std::string> expected{
      {"WrongMagic", sNotPackedSkin},
      {"CountPastEnd", "Stream read error"},
      {"NameLengthNegative", sInvalidPackedEntry},
      {"NameLengthHuge", sInvalidPackedEntry},
      {"SizeNegative", sInvalidPackedEntry},
      {"SizeHuge", sPackedEntryTooLarge},
      {"SizeAboveInflated", "Stream read error"},
      {"StreamCutShort", "Stream read error"},
      {"CorruptZlibHeader", "data error"},
      {"BombDeclaredHuge", sPackedEntryTooLarge},
      {"BombBeyondDeclared", sInvalidPackedEntry},
      {"NoOptions", sPackedNoOptions},
      {"TwoOptions", ""},
  };
  for (const kit::TPackVariant& v : kit::PackVariants(good)) {
    SCOPED_TRACE(v.Name);
    std::string want;
    // Variants whose names begin with Cut share one expectation and need no entries in the table.
    if (v.Name.rfind("Cut", 0) == 0) {
      want = "Stream read error";
    } else if (v.Name == "NameLengthPastEnd") {
      // One byte past the end: a read error, unless the length is above the name limit.
      want = good.Bytes.size() - good.Entries[0].Name + 1 > size_t(MaxPackedNameLength) ? sInvalidPackedEntry
                                                                                          : "Stream read error";
    } else {
      // Stops the test with a clear message when the kit has a variant that the table lacks;
      // otherwise at() would throw.
      ASSERT_TRUE(expected.count(v.Name)) << "no expectation";
      want = expected.at(v.Name);
    }
    EXPECT_EQ(ParseError(v.Bytes), want);
  }
}

// The two names differ only in case, so both are options entries. The later text replaces the
// earlier one, and neither is counted as an image.
TEST(SkinConvertor, TheLastOfTwoOptionsEntriesCounts) {
  std::vector<kit::TSkinFile> files{{"Options.dat", "first"}, {"A.BMP", "a"}, {"OPTIONS.DAT", "second"}};
  TsLoadBudget budget;
  TacSkinConvertor reader;
  reader.ParsePack(kit::PackFiles(files).Bytes, budget);
  EXPECT_EQ(reader.OptionsStream, "second");
  EXPECT_EQ(reader.Images.size(), 1u);
}

TEST(SkinConvertor, MissingFileGivesNoReader) {
  TsLoadBudget budget;
  // A file that cannot be found is answered with null and not with an exception, so callers have
  // to check the result.
  EXPECT_EQ(TacSkinConvertor::ReadPackFile(::testing::TempDir() + "/no such skin.asz", budget), nullptr);
}

}  // namespace
}  // namespace skin
