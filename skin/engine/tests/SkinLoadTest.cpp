// Kit skins read from their folders into skin arrays: every section with its inherited
// values, every mask where the kit drew it, patterns against textures, and the broken
// variants failing with their messages or loading soundly.
#include <cstring>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/gui/graphics/Colors.h"
#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/Exceptions.h"
#include "skin/engine/data/OptionsReader.h"
#include "skin/engine/data/SkinConvertor.h"
#include "skin/engine/data/SkinLoad.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/tests/TestLoads.h"
#include "skin/engine/tests/kit/Kit.h"

namespace skin {
namespace {

namespace fs = std::filesystem;

// Every skin folder of this process lies under one folder, removed when the test program ends.
const fs::path& ProcessFolder() {
  static const struct TFolder {
    fs::path Path = fs::path(::testing::TempDir()) / ("skinload-" + std::to_string(getpid()));
    ~TFolder() {
      std::error_code ignored;
      fs::remove_all(Path, ignored);
    }
  } folder;
  return folder.Path;
}

std::string WriteSkin(const kit::TSkin& skin, kit::TLineEnd lineEnd = kit::TLineEnd::CrLf) {
  fs::path dir = ProcessFolder() / (skin.Name + std::to_string(int(lineEnd)));
  fs::remove_all(dir);
  kit::WriteFolder(skin, dir.string(), lineEnd);
  return dir.string() + "/";
}

TsSkinArrays LoadFolder(const kit::TSkin& skin, kit::TLineEnd lineEnd = kit::TLineEnd::CrLf) {
  std::string folder = WriteSkin(skin, lineEnd);
  auto ini = testing::TestIni(kit::OptionsText(skin, lineEnd));
  TsFolderImages images(folder);
  TsSkinArrays arrays;
  testing::LoadArrays(arrays, ini.get(), &images);
  return arrays;
}

uint32_t ColorAt(gui::TBitmap& bmp, int x, int y) {
  auto* p = static_cast<uint8_t*>(bmp.ScanLine(y)) + x * 4;
  return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;  // as a colour value
}

TEST(SkinLoad, FullSkinSectionsFollowTheText) {
  kit::TSkin kitSkin = kit::FullSkin();
  TsSkinArrays s = LoadFolder(kitSkin);
  ASSERT_EQ(s.Sections.size(), kitSkin.Sections.size());
  for (size_t i = 0; i < s.Sections.size(); ++i) {
    const TsGeneralData& got = s.Sections[i];
    const kit::TSection& want = kitSkin.Sections[i];
    SCOPED_TRACE(want.Name);
    EXPECT_EQ(got.SectionName, want.Name);
    const std::string* parent = want.Find("PARENTCLASS");
    EXPECT_EQ(got.ParentClass, parent ? *parent : "");
    // A section without its own colour (or with -1) shows its nearest ancestor's.
    const kit::TSection* from = &want;
    while (from && (!from->Find("COLOR") || *from->Find("COLOR") == "-1"))
      from = from->Find("PARENTCLASS") ? kitSkin.FindSection(*from->Find("PARENTCLASS")) : nullptr;
    int32_t color = from ? gui::StrToInt(*from->Find("COLOR")) : 0xFFFFFF;
    if (want.Name != "DIALOG") {
      EXPECT_EQ(got.Color, color);
    }
    EXPECT_EQ(got.StateCount, want.Find("STATES") ? gui::StrToInt(*want.Find("STATES")) : 4);
    EXPECT_EQ(got.Props[0].Color, got.Color);
    if (got.StateCount >= 2) {
      EXPECT_EQ(got.Props[1].Color, got.HotColor);
      EXPECT_EQ(got.Props[1].TextColor, got.HotTextColor);
    } else {
      EXPECT_EQ(got.Props[1].Color, got.Color);
    }
  }
  const TsGeneralData& dialog = s.Sections[size_t(SectionIndexOf(&s, "DIALOG"))];
  EXPECT_EQ(dialog.Color, int32_t(gui::ColorToRGB(gui::TColor(0xFF00000F))));
  EXPECT_TRUE(s.Sections[size_t(SectionIndexOf(&s, "PANEL"))].GiveOwnFont);
  EXPECT_EQ(s.Sections[size_t(SectionIndexOf(&s, "BAR"))].Transparency, 40);
  EXPECT_EQ(s.Data.Version, 7.3);  // "." as the separator
  EXPECT_EQ(s.Data.Author, "Quorvex tests");
}

TEST(SkinLoad, FullSkinMasksLieWhereTheKitDrewThem) {
  kit::TSkin kitSkin = kit::FullSkin();
  TsSkinArrays s = LoadFolder(kitSkin);
  ASSERT_TRUE(s.MasterBitmap);
  for (const kit::TMaskArt& art : kitSkin.Masks) {
    SCOPED_TRACE(art.Section + "." + art.Key);
    int index = MaskIndexNoInherit(&s, art.Section, art.Key);
    ASSERT_GE(index, 0);
    TsMaskData& m = s.Masks[size_t(index)];
    gui::TRect want = art.Strip.Rect();
    EXPECT_EQ(m.SourceRect.left, want.left);
    EXPECT_EQ(m.SourceRect.top, want.top);
    EXPECT_EQ(m.SourceRect.right, want.right);
    EXPECT_EQ(m.SourceRect.bottom, want.bottom);
    if (m.PaintMode != 1) {
      EXPECT_EQ(m.StateCount, art.Strip.StateCount());
    }
    // The middle of the first frame has the frame's colour, in its own bitmap or the master.
    gui::TBitmap& bmp = m.Bitmap ? *m.Bitmap : *s.MasterBitmap;
    int x = want.left + art.Strip.FrameWidth / 2, y = want.top + art.Strip.FrameHeight / 2;
    EXPECT_EQ(ColorAt(bmp, x, y), kit::ColorValue(art.Strip.Frames[0]));
  }
  const TacCommonIndexes& c = s.CommonIndexes;
  EXPECT_EQ(c.GlobalInfoSection, SectionIndexOf(&s, "GLOBALINFO"));
  EXPECT_EQ(c.CheckBoxChecked, MaskIndexNoInherit(&s, "GLOBALINFO", "BOXCHECKED"));
  EXPECT_GE(c.TabTopMask, 0);
  EXPECT_GE(c.ScrollTopTexture, 0);
  EXPECT_EQ(s.Masks[size_t(c.ScrollTopTexture)].PaintMode, 1);
  int button = SectionIndexOf(&s, "WEBBUTTON");
  EXPECT_EQ(s.Sections[size_t(button)].BordersMaskIndex, MaskIndexNoInherit(&s, "BUTTON", "BORDERSMASK"));
}

TEST(SkinLoad, CrLfAndLfTextsLoadAlike) {
  kit::TSkin kitSkin = kit::FullSkin();
  TsSkinArrays a = LoadFolder(kitSkin, kit::TLineEnd::CrLf), b = LoadFolder(kitSkin, kit::TLineEnd::Lf);
  ASSERT_EQ(a.Sections.size(), b.Sections.size());
  ASSERT_EQ(a.Masks.size(), b.Masks.size());
  for (size_t i = 0; i < a.Sections.size(); ++i) {
    EXPECT_EQ(a.Sections[i].SectionName, b.Sections[i].SectionName);
    EXPECT_EQ(a.Sections[i].Color, b.Sections[i].Color);
    EXPECT_EQ(a.Sections[i].GradientData, b.Sections[i].GradientData);
  }
  for (size_t i = 0; i < a.Masks.size(); ++i) EXPECT_EQ(a.Masks[i].PropertyName, b.Masks[i].PropertyName);
}

// A text saved with a UTF-8 byte order mark loads as the text without it (GLOBALINFO, its
// master bitmap and its masks included); a UTF-16 text is refused, saying why.
TEST(SkinLoad, AByteOrderMarkIsSkippedAndUtf16IsRefused) {
  const kit::TSkin full = kit::FullSkin();
  const std::string folder = WriteSkin(full);
  const TsFolderImages images(folder);
  const std::string text = kit::OptionsText(full);
  const auto plainIni = testing::TestIni(text), markedIni = testing::TestIni("\xEF\xBB\xBF" + text);
  TsSkinArrays plain, marked;
  testing::LoadArrays(plain, plainIni.get(), &images);
  testing::LoadArrays(marked, markedIni.get(), &images);
  ASSERT_EQ(marked.Sections.size(), plain.Sections.size());
  for (size_t i = 0; i < plain.Sections.size(); ++i) {
    EXPECT_EQ(marked.Sections[i].SectionName, plain.Sections[i].SectionName);
    EXPECT_EQ(marked.Sections[i].Color, plain.Sections[i].Color);
  }
  ASSERT_EQ(marked.Masks.size(), plain.Masks.size());
  for (size_t i = 0; i < plain.Masks.size(); ++i) {
    EXPECT_EQ(marked.Masks[i].SectionName, plain.Masks[i].SectionName);
    EXPECT_EQ(marked.Masks[i].PropertyName, plain.Masks[i].PropertyName);
  }
  ASSERT_GT(plain.MasterBitmap->Width(), 0);
  ASSERT_EQ(marked.MasterBitmap->Width(), plain.MasterBitmap->Width());
  ASSERT_EQ(marked.MasterBitmap->Height(), plain.MasterBitmap->Height());
  for (int y = 0; y < plain.MasterBitmap->Height(); ++y)
    ASSERT_EQ(std::memcmp(marked.MasterBitmap->ScanLine(y), plain.MasterBitmap->ScanLine(y),
                          size_t(plain.MasterBitmap->Width()) * 4),
              0)
        << y;

  std::string wide;  // the text as UTF-16, with and without its mark
  for (char c : text) wide += std::string{c, '\0'};
  for (const std::string& utf16 : {"\xFF\xFE" + wide, wide, "\xFE\xFF" + wide.substr(1) + '\0'}) {
    try {
      testing::TestIni(utf16);
      ADD_FAILURE() << "read";
    } catch (const gui::Exception& e) {
      EXPECT_STREQ(e.what(), sOptionsNotEightBit);
    }
  }
}

TEST(SkinLoad, LargePicturesStayPatternsSmallOnesBecomeTextures) {
  TsSkinArrays s = LoadFolder(kit::TexturesSkin());
  ASSERT_EQ(s.Patterns.size(), 1u);
  EXPECT_EQ(s.Patterns[0].SectionName, "FORM");
  EXPECT_EQ(s.Patterns[0].Image->Width(), 1000);
  EXPECT_EQ(PatternIndexOf(&s, SectionIndexOf(&s, "FORM"), "FORM", "PATTERN"), 0);
  int texture = TextureIndexOf(&s, SectionIndexOf(&s, "PANEL"), "PANEL", "PATTERN");
  ASSERT_GE(texture, 0);
  EXPECT_EQ(s.Masks[size_t(texture)].SourceRect.right, 999);
  EXPECT_EQ(s.Masks[size_t(texture)].StateCount, 1);
  EXPECT_EQ(PatternIndexOf(&s, SectionIndexOf(&s, "PANEL"), "PANEL", "PATTERN"), -1);
}

TEST(SkinLoad, BrokenValuesFailWithTheirMessages) {
  struct TCase {
    kit::TSkinVariant Variant;
    std::string Message;  // empty: the skin loads
  } cases[] = {
      {kit::LettersInNumberField(), "is not a valid integer value"},
      {kit::Shadow1OffsetNotNumber(), "'two' is not a valid integer value"},
      {kit::StatesZero(), ""},
      {kit::CaretNoStatesNoBorders(), ""},
      {kit::ParentCycle(), ""},
      {kit::LowercasePngName(), ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Variant.Name);
    if (c.Message.empty()) {
      EXPECT_NO_THROW(LoadFolder(c.Variant.Skin));
      continue;
    }
    try {
      LoadFolder(c.Variant.Skin);
      ADD_FAILURE() << "loaded";
    } catch (const gui::EConvertError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
  }
}

// A picture that is there but cannot be read fails the load with its path and the system's
// reason; only one that is not there is missing, and the skin loads without it.
TEST(SkinLoad, APictureThatCannotBeReadFailsTheLoadWithItsReason) {
  const kit::TSkin skin = kit::FullSkin();
  auto ini = testing::TestIni(kit::OptionsText(skin, kit::TLineEnd::CrLf));
  // /sys reports a page for a file of a few bytes: a file that ends before its size, as one
  // cut short while it is read does.
  const char* shortFile = "/sys/kernel/uevent_seqnum";
  struct TCase {
    const char* What;
    std::function<void(const fs::path&)> Replace;
    std::string Message;  // empty: the skin loads
  } cases[] = {
      {"removed", [](const fs::path& p) { fs::remove(p); }, ""},
      {"a link to itself",
       [](const fs::path& p) {
         fs::remove(p);
         fs::create_symlink(p.filename(), p);
       },
       "Too many levels of symbolic links"},
      {"ends before its size",
       [&](const fs::path& p) {
         fs::remove(p);
         fs::create_symlink(shortFile, p);
       },
       "It ended before its size"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.Message == "It ended before its size" && access(shortFile, R_OK) != 0) continue;
    const std::string folder = WriteSkin(skin);
    fs::path picture;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".BMP" || entry.path().extension() == ".PNG") picture = entry.path();
    ASSERT_FALSE(picture.empty());
    c.Replace(picture);
    TsFolderImages images(folder);
    TsSkinArrays arrays;
    if (c.Message.empty()) {
      EXPECT_NO_THROW(testing::LoadArrays(arrays, ini.get(), &images));
      continue;
    }
    try {
      testing::LoadArrays(arrays, ini.get(), &images);
      ADD_FAILURE() << "loaded";
    } catch (const gui::Exception& e) {
      const std::string text = e.what();
      EXPECT_NE(text.find(picture.string()), std::string::npos) << text;
      EXPECT_NE(text.find(c.Message), std::string::npos) << text;
    }
  }
}

TEST(SkinLoad, ParentCycleEndsWithTheDefaults) {
  TsSkinArrays s = LoadFolder(kit::ParentCycle().Skin);
  int edit = SectionIndexOf(&s, "EDIT");
  ASSERT_GE(edit, 0);
  EXPECT_EQ(s.Sections[size_t(edit)].GlowSize, 0);
  EXPECT_EQ(s.Sections[size_t(edit)].FadingIterations, 5);
  // BUTTON holds the border: EDIT finds it through the cycle, a missing mask ends with -1.
  EXPECT_EQ(s.Sections[size_t(edit)].BordersMaskIndex, MaskIndexNoInherit(&s, "BUTTON", "BORDERSMASK"));
  EXPECT_EQ(MaskIndexOf(&s, edit, "EDIT", "NOWHERE"), -1);
}

// However many values name a picture, it is decoded once, whether the skin comes from a folder
// or a packed file; 40 decodes of it would pass the bound on a skin's pixels.
TEST(SkinLoad, APictureNamedByManyKeysIsDecodedOnce) {
  const kit::TSkinVariant amplified = kit::AmplifiedImageKeys(40);
  ASSERT_GT(int64_t(40) * kit::AmplifiedSide * kit::AmplifiedSide, MaxSkinPixels);
  auto ini = testing::TestIni(kit::OptionsText(amplified.Skin));
  TacSkinConvertor pack;
  TsLoadBudget budget;
  pack.ParsePack(kit::PackSkin(amplified.Skin).Bytes, budget);
  TsSkinArrays fromPack;
  testing::LoadArrays(fromPack, ini.get(), &pack);
  ASSERT_EQ(fromPack.Bitmaps.size(), 1u);
  EXPECT_EQ(fromPack.Bitmaps[0]->Width(), kit::AmplifiedSide);
  for (int key = 0; key < 40; ++key) {
    const int index = MaskIndexNoInherit(&fromPack, "AMPLIFIED", "KEY" + std::to_string(key));
    ASSERT_GE(index, 0) << key;
    EXPECT_EQ(fromPack.Masks[size_t(index)].Bitmap, fromPack.Bitmaps[0].get());
  }
  TsSkinArrays fromFolder = LoadFolder(amplified.Skin);
  EXPECT_EQ(fromFolder.Bitmaps.size(), 1u);
  EXPECT_EQ(fromFolder.Masks.size(), fromPack.Masks.size());
}

// A folder skin's picture is one file however its name is spelt: 40 spellings of its path
// read and decode it once (40 decodes would pass the bound on a skin's pixels). A name
// holding ':' is a file of the skin's folder.
TEST(SkinLoad, APictureSpeltManyWaysIsReadOnce) {
  kit::TSkinVariant spelt = kit::AmplifiedImageKeys(40);
  kit::TSection& section = spelt.Skin.Section("AMPLIFIED");
  std::string prefix;
  for (int key = 0; key < 40; ++key, prefix += key % 2 ? "./" : ".//")
    section.Set("KEY" + std::to_string(key), kit::BangValue(prefix + kit::AmplifiedImage, 1, 0, 0));
  section.Set("COLON", kit::BangValue("A:B.PNG", 1, 0, 0));
  const std::string folder = WriteSkin(spelt.Skin);
  fs::copy_file(folder + kit::AmplifiedImage, folder + "A:B.PNG");
  auto ini = testing::TestIni(kit::OptionsText(spelt.Skin));
  const TsFolderImages images(folder);
  TsSkinArrays s;
  testing::LoadArrays(s, ini.get(), &images);
  ASSERT_EQ(s.Bitmaps.size(), 2u);
  for (int key = 0; key < 40; ++key) {
    const int index = MaskIndexNoInherit(&s, "AMPLIFIED", "KEY" + std::to_string(key));
    ASSERT_GE(index, 0) << key;
    EXPECT_EQ(s.Masks[size_t(index)].Bitmap, s.Bitmaps[0].get()) << key;
  }
  const int colon = MaskIndexNoInherit(&s, "AMPLIFIED", "COLON");
  ASSERT_GE(colon, 0);
  EXPECT_EQ(s.Masks[size_t(colon)].Bitmap, s.Bitmaps[1].get());
}

// The pixels of every picture a skin decodes count against the load's bound: a skin of
// exactly that many loads, one pixel more is refused with its message.
TEST(SkinLoad, DecodedPixelsPastTheBoundRefuseTheSkin) {
  for (const kit::TSkin& skin : {kit::FullSkin(), kit::TexturesSkin()}) {
    SCOPED_TRACE(skin.Name);
    const std::string folder = WriteSkin(skin);
    auto ini = testing::TestIni(kit::OptionsText(skin));
    const TsFolderImages images(folder);
    TsSkinArrays s;
    testing::LoadArrays(s, ini.get(), &images);
    const auto pixels = [](const gui::TGraphic* g) { return int64_t(g->Width()) * g->Height(); };
    int64_t decoded = pixels(s.MasterBitmap.get());
    for (const auto& b : s.Bitmaps) decoded += pixels(b.get());
    for (const TsPattern& p : s.Patterns) decoded += pixels(p.Image.get());
    // A small JPEG picture is decoded and then made a texture: both count.
    for (const kit::TImage& image : skin.Images)
      if (image.Kind == kit::TFileKind::Jpeg && int64_t(image.Width) * image.Height <= 899'999)
        decoded += int64_t(image.Width) * image.Height;
    TsSkinArrays exact;
    EXPECT_NO_THROW(testing::LoadArrays(exact, ini.get(), &images, nullptr, decoded));
    TsSkinArrays refused;
    try {
      testing::LoadArrays(refused, ini.get(), &images, nullptr, decoded - 1);
      ADD_FAILURE() << "loaded";
    } catch (const gui::Exception& e) {
      EXPECT_STREQ(e.what(), sSkinImagesTooLarge);
    }
  }
}

// A picture whose header declares more pixels than the bound leaves is refused before it is
// decoded: each header below promises 11000 x 11000 pixels, or sides as long as its fields
// can say, over data that could not give them (a decoder would fail on it, or fill gigabytes
// from a few kilobytes of compressed data).
TEST(SkinLoad, APictureDeclaringMorePixelsThanTheBoundIsRefusedUndecoded) {
  const auto bigEndian = [](std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (24 - 8 * i));
  };
  const auto littleEndian = [](std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (8 * i));
  };
  struct TCase {
    const char* Name;
    kit::TFileKind Kind;
    std::function<void(std::string&)> Declare;  // writes the large size into the header
  } cases[] = {
      {"PICTURE.PNG", kit::TFileKind::Png,
       [&](std::string& b) {
         bigEndian(b, 16, 11000);
         bigEndian(b, 20, 11000);
       }},
      {"PICTURE.BMP", kit::TFileKind::Bmp,
       [&](std::string& b) {
         littleEndian(b, 18, 11000);
         littleEndian(b, 22, 11000);
       }},
      {"LONGEST.PNG", kit::TFileKind::Png,
       [&](std::string& b) {
         bigEndian(b, 16, 0xFFFFFFFF);
         bigEndian(b, 20, 0xFFFFFFFF);
       }},
      {"LONGEST.BMP", kit::TFileKind::Bmp,
       [&](std::string& b) {
         littleEndian(b, 18, 0x80000000);
         littleEndian(b, 22, 0x80000000);
       }},
      {"PICTURE.JPG", kit::TFileKind::Jpeg,
       [&](std::string& b) {
         const size_t frame = b.find("\xFF\xC0");
         ASSERT_NE(frame, std::string::npos);
         b[frame + 5] = b[frame + 7] = char(11000 >> 8);
         b[frame + 6] = b[frame + 8] = char(11000 & 0xFF);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    kit::TSkin skin = kit::FlatSkin();
    skin.Name = std::string("Declared") + c.Name;
    kit::TImage image{.Name = c.Name, .Kind = c.Kind, .Width = 16, .Height = 16, .Strips = {}};
    image.Bytes = kit::EncodeImage(image);
    c.Declare(image.Bytes);
    skin.Images.push_back(image);
    skin.Section(c.Kind == kit::TFileKind::Jpeg ? "PANEL" : "BUTTON")
        .Set(c.Kind == kit::TFileKind::Jpeg ? "PATTERN" : "BORDERSMASK",
             c.Kind == kit::TFileKind::Jpeg ? std::string(c.Name) : kit::BangValue(c.Name, 1, 0, 0));
    try {
      LoadFolder(skin);
      ADD_FAILURE() << "loaded";
    } catch (const gui::Exception& e) {
      EXPECT_STREQ(e.what(), sSkinImagesTooLarge);
    }
  }
}

// Chains of parents as long as the text allows are read in one walk: every section of a
// chain of 10,000 takes what it lacks from the nearest section above it that has it, along a
// plain chain and along a cycle, and the border images follow the same chains.
TEST(OptionsReader, LongParentChainsInheritAlongTheirWholeLength) {
  constexpr int n = 10'000;
  for (bool cycle : {false, true}) {
    SCOPED_TRACE(cycle ? "cycle" : "chain");
    kit::TSkinVariant variant = kit::ParentChain(n, cycle);
    // A section outside the cycle naming one of its members.
    variant.Skin.Section("TAIL").Set("PARENTCLASS", "CHAIN500");
    TsSkinArrays s = LoadFolder(variant.Skin);
    const TsGeneralData* button = &s.Sections[size_t(SectionIndexOf(&s, "BUTTON"))];
    const auto fontColor = [&](std::string_view name) {
      const int index = SectionIndexOf(&s, name);
      return index < 0 ? -2 : s.Sections[size_t(index)].TextColor;
    };
    struct TCase {
      const char* Section;
      int32_t Chain, Cycle;  // the font colour each reads
    } cases[] = {{"CHAIN1", button->TextColor, n},    {"CHAIN999", button->TextColor, n}, {"CHAIN1000", 1000, 1000},
                 {"CHAIN1999", 1000, 1000},          {"CHAIN10000", n, n},                {"TAIL", button->TextColor, n}};
    for (const TCase& c : cases) EXPECT_EQ(fontColor(c.Section), cycle ? c.Cycle : c.Chain) << c.Section;
    const int deepest = SectionIndexOf(&s, "CHAIN" + std::to_string(n));
    EXPECT_EQ(s.Sections[size_t(deepest)].Color, cycle ? 0xFFFFFF : button->Color);
    EXPECT_EQ(s.Sections[size_t(deepest)].BordersMaskIndex, cycle ? -1 : button->BordersMaskIndex);
    EXPECT_GE(button->BordersMaskIndex, 0);
  }
}

TEST(SkinLoad, CaretWithoutStatesOrBordersCountsOneState) {
  TsSkinArrays s = LoadFolder(kit::CaretNoStatesNoBorders().Skin);
  int index = MaskIndexNoInherit(&s, "BUTTON", "BORDERSMASK");
  ASSERT_GE(index, 0);
  const TsMaskData& m = s.Masks[size_t(index)];
  EXPECT_EQ(m.BorderLeft, (m.SourceRect.right - m.SourceRect.left) / 3);
  EXPECT_GT(m.BorderLeft, 0);
}

TEST(SkinLoad, LowerCasePngNameIsNoImage) {
  TsSkinArrays s = LoadFolder(kit::LowercasePngName().Skin);
  EXPECT_EQ(MaskIndexNoInherit(&s, "BUTTON", "GLOW0"), -1);
}

TEST(SkinLoad, NoOptionsTextGivesEmptyArrays) {
  TsSkinArrays s;
  testing::LoadArrays(s, nullptr, nullptr);
  EXPECT_TRUE(s.Sections.empty());
  EXPECT_TRUE(s.Masks.empty());
  ASSERT_TRUE(s.MasterBitmap);
  EXPECT_EQ(s.CommonIndexes.GlobalInfoSection, -1);
}

TEST(OptionsReader, InheritedReads) {
  auto ini = testing::TestIni(
      "[A]\nPARENTCLASS=B\nGLOW=-1\n[B]\nPARENTCLASS=A\nGLOW=3\nNAME=?\n[C]\nPARENTCLASS=C\n"
      "[D]\nPARENTCLASS=B\nCOLOR=0X10\nFLAG=True\n[d]\nCOLOR=$20\n");
  struct TCase {
    const char* Section;
    const char* Key;
    int32_t Want;
  } ints[] = {{"A", "GLOW", 3}, {"D", "GLOW", 3}, {"A", "MISSING", 9}, {"C", "GLOW", 9},
              {"D", "COLOR", 0x10}, {"d", "COLOR", 0x20}, {"E", "GLOW", 9}};
  for (const TCase& c : ints) EXPECT_EQ(ReadIniInheritedInt(*ini, c.Section, c.Key, 9), c.Want) << c.Section;
  EXPECT_EQ(ReadIniInheritedText(*ini, "A", "NAME", "def"), "def");  // "?" counts as missing
  EXPECT_EQ(ReadIniInheritedText(*ini, "A", "PARENTCLASS", "def"), "B");
}

// A number its field cannot hold counts as missing, as one that is no number does: the parent's
// value or the default takes its place, in the skin's sections, the common ones and GLOBALINFO.
TEST(OptionsReader, NumbersBeyondTheirFieldsCountAsMissing) {
  TsLoadBudget budget;
  auto ini = testing::TestIni(
      "[GLOBALINFO]\nBORDERWIDTH=70000\nFORMOFFSET=-32768\nTITLEHEIGHT=-40000\nSHADOW1BLUR=99999\n"
      "SHADOW1OFFSET=-2147483648\n"
      "[P]\nSTATES=2\nGSIZE=7\n"
      "[A]\nPARENTCLASS=P\nSTATES=-2147483648\nGSIZE=256\nHGSIZE=-1\n"
      "[B]\nSTATES=65535\nGSIZE=-5\n"
      "[C]\nSTATES=32767\nGSIZE=255\n"
      "[COMMON]\nSTATES=2147483647\n");
  struct Case {
    const char* section;
    int states, glow;
  } cases[] = {{"A", 2, 7}, {"B", 4, 0}, {"C", 32767, 255}, {"COMMON", 4, 0}};
  std::vector<TsGeneralData> sections;
  ReadSections(*ini, sections, budget);
  for (const Case& c : cases) {
    auto s = std::find_if(sections.begin(), sections.end(), [&](const TsGeneralData& g) { return g.SectionName == c.section; });
    ASSERT_NE(s, sections.end()) << c.section;
    EXPECT_EQ(s->StateCount, c.states) << c.section;
    EXPECT_EQ(s->TextGlowSize, c.glow) << c.section;
  }
  // Sections of the application's common text take their state count from the skin's text.
  auto extra = testing::TestIni("[EXTRA]\nGSIZE=300\nHGSIZE=9\n[A]\n");
  std::vector<TsGeneralData> added;
  AddCommonSections(*extra, ini.get(), added, budget);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0].StateCount, 4);  // EXTRA: not in the skin's text
  EXPECT_EQ(added[0].TextGlowSize, 0);
  EXPECT_EQ(added[1].StateCount, 2);  // A: STATES of the skin's text, its beyond-range value skipped
  // Transparencies and percents hold 0..100; glow sizes, glow margins and fading steps are
  // counts within 16 bits. Beyond, the parent's value or the default stands.
  auto meant = testing::TestIni(
      "[P]\nTRANSPARENCY=40\nGRADIENTPERCENT=20\nIMAGEPERCENT=30\nGLOWMARGIN=3\nGRADIENTDATA=255;65280;100;1;0\n"
      "HOTGRADIENTDATA=255;65280;100;1;0\nHOTTRANSPARENCY=10\nHOTIMAGEPERCENT=11\nHOTGRADIENTPERCENT=12\n"
      "[LOW]\nPARENTCLASS=P\nTRANSPARENCY=-2147483648\nGRADIENTPERCENT=-1000\nIMAGEPERCENT=-5\nGLOW=-3\n"
      "GLOWMARGIN=-2147483648\nFADINGITERATIONS=-7\nHOTTRANSPARENCY=-9\nHOTIMAGEPERCENT=-9\nHOTGRADIENTPERCENT=-9\n"
      "[HIGH]\nPARENTCLASS=P\nTRANSPARENCY=101\nGRADIENTPERCENT=2147483647\nIMAGEPERCENT=300\nGLOW=32768\n"
      "GLOWMARGIN=2147483647\nFADINGITERATIONS=2147483647\nHOTTRANSPARENCY=2147483647\nHOTIMAGEPERCENT=101\n"
      "HOTGRADIENTPERCENT=200\n"
      "[EDGE]\nTRANSPARENCY=100\nGRADIENTPERCENT=100\nIMAGEPERCENT=0\nGLOW=32767\nGLOWMARGIN=32767\n"
      "FADINGITERATIONS=32767\nGRADIENTDATA=255;65280;100;1;0\nHOTGRADIENTDATA=255;65280;100;1;0\n"
      "HOTTRANSPARENCY=100\nHOTIMAGEPERCENT=100\nHOTGRADIENTPERCENT=0\n");
  struct Meant {
    const char* section;
    int transparency, gradient, image, glow, margin, fading, hotTransparency, hotImage, hotGradient;
  } meanings[] = {{"LOW", 40, 20, 30, 0, 3, 5, 10, 11, 12},
                  {"HIGH", 40, 20, 30, 0, 3, 5, 10, 11, 12},
                  {"EDGE", 100, 100, 0, 32767, 32767, 32767, 100, 100, 0}};
  std::vector<TsGeneralData> read;
  ReadSections(*meant, read, budget);
  for (const Meant& c : meanings) {
    auto s = std::find_if(read.begin(), read.end(), [&](const TsGeneralData& g) { return g.SectionName == c.section; });
    ASSERT_NE(s, read.end()) << c.section;
    EXPECT_EQ(s->Transparency, c.transparency) << c.section;
    EXPECT_EQ(s->GradientPercent, c.gradient) << c.section;
    EXPECT_EQ(s->ImagePercent, c.image) << c.section;
    EXPECT_EQ(s->GlowSize, c.glow) << c.section;
    EXPECT_EQ(s->GlowIndent, c.margin) << c.section;
    EXPECT_EQ(s->FadingIterations, c.fading) << c.section;
    EXPECT_EQ(s->HotTransparency, c.hotTransparency) << c.section;
    EXPECT_EQ(s->HotImagePercent, c.hotImage) << c.section;
    EXPECT_EQ(s->HotGradientPercent, c.hotGradient) << c.section;
  }
  TsSkinData data;
  ReadGlobalInfo(*ini, data, budget);
  EXPECT_EQ(data.ExtBorderWidth, 4);
  EXPECT_EQ(data.ExtFormOffset, -32768);
  EXPECT_EQ(data.ExtTitleHeight, 30);
  EXPECT_EQ(data.Shadow1Blur, -1);
  EXPECT_EQ(data.Shadow1Offset, 0);
}

}  // namespace
}  // namespace skin

namespace skin {
namespace {

TEST(SkinLoad, CommonSectionsAddWhatTheSkinLacks) {
  kit::TSkin flat = kit::FlatSkin();
  flat.Section("EXTRA").Set("STATES", 1);
  const std::string folder = WriteSkin(flat);
  auto ini = testing::TestIni(kit::OptionsText(flat));
  auto common = testing::TestIni(
      "[BUTTON]\nCOLOR=1\n"                        // the skin has it: untouched
      "[PLAIN]\nFONTCOLOR=$FF00000F\n"             // no parent: defaults; colours as written
      "[CHILD]\nPARENTCLASS=button\nGLOW=-1\n"     // inherits BUTTON, GLOW only by an explicit -1
      "[EXTRA2]\nPARENTCLASS=EDIT\n"
      "[EXTRA]\nCOLOR=2\n");                       // also in the skin
  TsFolderImages images(folder);
  TsSkinArrays s;
  TsSkinArrays plain;
  testing::LoadArrays(plain, ini.get(), &images);
  testing::LoadArrays(s, ini.get(), &images, common.get());
  ASSERT_EQ(s.Sections.size(), plain.Sections.size() + 3);
  const TsGeneralData& button = s.Sections[size_t(SectionIndexOf(&s, "BUTTON"))];
  EXPECT_EQ(button.Color, plain.Sections[size_t(SectionIndexOf(&plain, "BUTTON"))].Color);

  const TsGeneralData& p = s.Sections[size_t(SectionIndexOf(&s, "PLAIN"))];
  EXPECT_EQ(p.ParentClass, "-1");
  EXPECT_EQ(p.Color, 0xFFFFFF);
  EXPECT_EQ(p.TextColor, int32_t(0xFF00000F));
  EXPECT_EQ(p.FadingIterations, 5);
  EXPECT_EQ(p.StateCount, 4);

  const TsGeneralData& c = s.Sections[size_t(SectionIndexOf(&s, "CHILD"))];
  EXPECT_EQ(c.ParentClass, "BUTTON");
  EXPECT_EQ(c.Color, button.Color);
  EXPECT_EQ(c.HotColor, button.HotColor);
  EXPECT_EQ(c.BordersMaskIndex, button.BordersMaskIndex);  // through the parent step
  EXPECT_EQ(c.Props[1].Color, button.HotColor);
}

}  // namespace
}  // namespace skin

namespace skin {
namespace {

// The common sections also bring images: bitmap files and JPEG files named by their path, and
// rectangles of the master bitmap, all with their names in capitals.
TEST(SkinLoad, CommonSectionsAddMasksAndPatterns) {
  const fs::path dir = ProcessFolder() / "common";
  fs::remove_all(dir);
  fs::create_directories(dir);
  kit::TImage bmp{.Name = "ADD.BMP", .Kind = kit::TFileKind::Bmp, .Bits = 24, .Width = 12, .Height = 6, .Strips = {}};
  kit::TImage jpeg{.Name = "small.jpg", .Kind = kit::TFileKind::Jpeg, .Bits = 24, .Width = 16, .Height = 16, .Strips = {}};
  jpeg.Background = {10, 200, 30};
  kit::WriteFile((dir / bmp.Name).string(), kit::EncodeImage(bmp));
  kit::WriteFile((dir / jpeg.Name).string(), kit::EncodeImage(jpeg));
  const std::string bmpPath = (dir / bmp.Name).string(), jpegPath = (dir / jpeg.Name).string();
  auto common = testing::TestIni("[NewBmp]\nImg=" + bmpPath +
                               "\n"
                               "[NEWRECT]\nFRAME=#F (4,0,20,8) (2,0,0,4)\nJUST=#\n"
                               "[GlobalInfo]\nSKIPPED=" + bmpPath +
                               "\n"
                               "[MISSING]\nIMG=" + (dir / "NONE.BMP").string() +
                               "\n"
                               "[PAT]\nBG=" + jpegPath + "\n");

  for (const bool withSkin : {true, false}) {
    SCOPED_TRACE(withSkin ? "with a skin" : "without options");
    const kit::TSkin flat = kit::FlatSkin();
    std::string folder = WriteSkin(flat);
    auto ini = testing::TestIni(kit::OptionsText(flat));
    TsFolderImages images(folder);
    TsSkinArrays plain, s;
    if (withSkin) testing::LoadArrays(plain, ini.get(), &images);
    testing::LoadArrays(s, withSkin ? ini.get() : nullptr, &images, common.get());
    ASSERT_EQ(s.Masks.size(), plain.Masks.size() + 2);

    const int own = MaskIndexNoInherit(&s, "NEWBMP", "IMG");
    ASSERT_GE(own, 0);
    const TsMaskData& m = s.Masks[size_t(own)];
    ASSERT_NE(m.Bitmap, nullptr);
    EXPECT_EQ(m.SourceRect, gui::Rect(0, 0, 12, 6));
    EXPECT_EQ(m.StateCount, 0);
    EXPECT_EQ(m.MaskMode, 0);
    EXPECT_EQ(m.BorderLeft + m.BorderTop + m.BorderRight + m.BorderBottom, 0);
    EXPECT_EQ(m.Bitmap->PixelFormat(), gui::pf32bit);

    const int rect = MaskIndexNoInherit(&s, "NEWRECT", "FRAME");
    ASSERT_GE(rect, 0);
    EXPECT_EQ(s.Masks[size_t(rect)].Bitmap, nullptr);
    EXPECT_EQ(s.Masks[size_t(rect)].SourceRect, gui::Rect(4, 0, 20, 8));
    EXPECT_EQ(s.Masks[size_t(rect)].StateCount, 2);
    EXPECT_LT(MaskIndexNoInherit(&s, "GLOBALINFO", "SKIPPED"), 0);

    // A JPEG of the common sections stays a pattern however small it is.
    ASSERT_EQ(s.Patterns.size(), plain.Patterns.size() + 1);
    EXPECT_EQ(s.Patterns.back().SectionName, "PAT");
    EXPECT_EQ(s.Patterns.back().PropertyName, "BG");
    EXPECT_EQ(s.Patterns.back().Image->Width(), 16);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace skin
