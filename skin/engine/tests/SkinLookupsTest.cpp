// Lookups by name over a skin built by hand, with parent chains, cycles and the widths of
// mask frames and borders.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "skin/engine/data/SkinLookups.h"

namespace skin {
namespace {

TsGeneralData SectionNamed(std::string name, std::string parent = {}) {
  TsGeneralData s;
  s.SectionName = std::move(name);
  s.ParentClass = std::move(parent);
  return s;
}

TsMaskData Mask(std::string section, std::string property, uint8_t paintMode = 0) {
  TsMaskData m;
  m.SectionName = std::move(section);
  m.PropertyName = std::move(property);
  m.PaintMode = paintMode;
  return m;
}

// A (parent B), B (parent A), SELF (parent SELF), CHILD (parent A), ORPHAN (parent MISSING).
TsSkinArrays Chains() {
  TsSkinArrays s;
  s.Sections = {SectionNamed("A", "B"), SectionNamed("B", "A"), SectionNamed("SELF", "SELF"),
                SectionNamed("CHILD", "A"), SectionNamed("ORPHAN", "MISSING")};
  s.Masks = {Mask("B", "BORDERSMASK"), Mask("SELF", "GLYPHMASK"), Mask("A", "PATTERN", 1), Mask("A", "PATTERN")};
  s.Patterns.push_back({nullptr, "B", "BG"});
  return s;
}

TEST(SkinLookups, FollowParentsAndStopOnCycles) {
  TsSkinArrays s = Chains();
  struct TCase {
    const char* Section;
    const char* Property;
    int Mask, Texture;
  } cases[] = {
      {"A", "BORDERSMASK", 0, -1},  // from the parent B
      {"B", "PATTERN", 2, 2},       // from the parent A; the texture is the first with paint mode 1
      {"CHILD", "BORDERSMASK", 0, -1},  // two steps up
      {"A", "NOWHERE", -1, -1},     // the cycle A -> B -> A ends
      {"SELF", "GLYPHMASK", 1, -1},
      {"SELF", "BORDERSMASK", -1, -1},  // naming itself finds only its own masks
      {"ORPHAN", "BORDERSMASK", -1, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Section) + "." + c.Property);
    int index = SectionIndexOf(&s, c.Section);
    ASSERT_GE(index, 0);
    EXPECT_EQ(MaskIndexOf(&s, index, c.Section, c.Property), c.Mask);
    EXPECT_EQ(TextureIndexOf(&s, index, c.Section, c.Property), c.Texture);
  }
  EXPECT_EQ(PatternIndexOf(&s, SectionIndexOf(&s, "CHILD"), "CHILD", "BG"), 0);
  EXPECT_EQ(PatternIndexOf(&s, 0, "A", "NONE"), -1);
  EXPECT_EQ(MaskIndexNoInherit(&s, "A", "BORDERSMASK"), -1);
  EXPECT_EQ(MaskIndexNoInherit(&s, "B", "BORDERSMASK"), 0);
}

TEST(SkinLookups, RefuseWhatCannotBeFound) {
  TsSkinArrays s = Chains();
  EXPECT_EQ(SectionIndexOf(nullptr, "A"), -1);
  EXPECT_EQ(SectionIndexOf(&s, "a"), -1);  // case-sensitive
  EXPECT_EQ(MaskIndexOf(&s, -1, "B", "BORDERSMASK"), -1);
  EXPECT_EQ(MaskIndexOf(&s, 1, "", "BORDERSMASK"), -1);
  EXPECT_EQ(MaskIndexNoInherit(&s, "", "BORDERSMASK"), -1);
  EXPECT_EQ(MaskIndexOf(nullptr, 0, "B", "BORDERSMASK"), -1);
  TsSkinArrays empty;
  EXPECT_EQ(SectionIndexOf(&empty, "A"), -1);
  EXPECT_FALSE(SectionIndexValid(&empty, 0));
  EXPECT_FALSE(SectionIndexValid(nullptr, 0));
  EXPECT_EQ(TextureIndexOf(&empty, 0, "A", "PATTERN"), -1);
  EXPECT_EQ(PatternIndexOf(&empty, 0, "A", "BG"), -1);
  EXPECT_TRUE(MaskIndexValid(&s, 3));
  EXPECT_FALSE(MaskIndexValid(&s, 4));
  EXPECT_FALSE(MaskIndexValid(&s, -1));
}

TEST(SkinLookups, FrameSizesAndBorderWidths) {
  struct TCase {
    gui::TRect Rect;
    int16_t States, MaskMode, Common, Left, Top;
    int Width, Height, LeftWidth, TopWidth;
  } cases[] = {
      {{0, 0, 30, 20}, 0, 0, 0, 0, 0, 0, 20, 30, 20},  // state count 0: no width, then counted as 1
      {{0, 0, 30, 31}, 1, 1, 0, 0, 0, 30, 15, 30, 15},
      {{0, 0, 30, 30}, 3, 2, 0, 0, 0, 10, 10, 10, 10},
      {{0, 0, 30, 30}, 3, -1, 0, 0, 0, 10, 0, 10, 0},
      {{0, 0, 30, 30}, 3, 0, 2, 0, 0, 10, 30, 2, 2},
      {{0, 0, 30, 30}, 3, 0, 2, 5, 6, 10, 30, 5, 6},
      // A hostile "!" value's negative count: one frame, as with a count of 1.
      {{0, 0, 30, 30}, -3, 0, 0, 0, 0, 30, 30, 30, 30},
      // A rectangle over the whole int range: sizes as wide as coordinates go, not overflowed.
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 1, 0, 0, 0, 0, 1 << 27, 1 << 27, 1 << 27, 1 << 27},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 32767, 32767, 0, 0, 0, 131076, 131071, 131076, 131071},
  };
  for (const TCase& c : cases) {
    TsMaskData m;
    m.SourceRect = c.Rect;
    m.StateCount = c.States;
    m.MaskMode = c.MaskMode;
    m.CommonBorder = c.Common;
    m.BorderLeft = c.Left;
    m.BorderTop = c.Top;
    EXPECT_EQ(MaskStates(m), std::max<int>(c.States, 1));
    EXPECT_EQ(MaskImageWidth(m), c.Width);
    EXPECT_EQ(MaskImageHeight(m), c.Height);
    EXPECT_EQ(MaskTopWidth(m), c.TopWidth);
    EXPECT_EQ(MaskLeftWidth(m), c.LeftWidth);
    if (c.States >= 0) {
      EXPECT_GE(m.StateCount, 1);
    }
  }
}

TEST(SkinLookups, BorderIndexesSkipGlobalInfo) {
  TsSkinArrays s;
  s.Sections = {SectionNamed("GLOBALINFO"), SectionNamed("BUTTON"), SectionNamed("WEBBUTTON", "BUTTON")};
  s.Masks = {Mask("GLOBALINFO", "BORDERSMASK"), Mask("BUTTON", "BORDERSMASK"), Mask("WEBBUTTON", "IMGBTMRIGHT")};
  UpdateBorderIndexes(s);
  EXPECT_EQ(s.Sections[0].BordersMaskIndex, -1);
  EXPECT_EQ(s.Sections[1].BordersMaskIndex, 1);
  EXPECT_EQ(s.Sections[2].BordersMaskIndex, 1);
  EXPECT_EQ(s.Sections[2].ImgBottomRight, 2);
  EXPECT_EQ(s.Sections[1].ImgBottomRight, -1);
}

TEST(SkinLookups, BorderIndexesAreWhatEachLookupFinds) {
  // Cycles, a self parent, a missing parent, a section named twice, masks named twice and
  // corner images on a parent: every index set in one pass must be the one MaskIndexOf finds.
  TsSkinArrays s = Chains();
  s.Sections.push_back(SectionNamed("A", "CHILD"));
  s.Sections.push_back(SectionNamed("LEAF", "CHILD"));
  s.Masks.push_back(Mask("B", "BORDERSMASK"));
  s.Masks.push_back(Mask("CHILD", "IMGTOPLEFT"));
  s.Masks.push_back(Mask("A", "IMGBTMRIGHT", 1));
  s.Masks.push_back(Mask("ORPHAN", "IMGTOPRIGHT"));
  s.Masks.push_back(Mask("SELF", "IMGBTMLEFT"));
  UpdateBorderIndexes(s);
  int found = 0;
  for (size_t i = 0; i < s.Sections.size(); ++i) {
    const TsGeneralData& g = s.Sections[i];
    const std::pair<const char*, int32_t> images[] = {{"BORDERSMASK", g.BordersMaskIndex},
                                                      {"IMGTOPLEFT", g.ImgTopLeft},
                                                      {"IMGTOPRIGHT", g.ImgTopRight},
                                                      {"IMGBTMLEFT", g.ImgBottomLeft},
                                                      {"IMGBTMRIGHT", g.ImgBottomRight}};
    for (const auto& [image, index] : images) {
      EXPECT_EQ(index, MaskIndexOf(&s, int(i), g.SectionName, image)) << i << " " << g.SectionName << " " << image;
      found += index >= 0;
    }
  }
  EXPECT_EQ(s.Sections[6].ImgTopLeft, 5);     // LEAF from its parent CHILD
  EXPECT_EQ(s.Sections[3].ImgBottomRight, 6);  // CHILD from A, a texture too
  EXPECT_GE(found, 12);
}

TEST(SkinLookups, CommonIndexesWithoutGlobalInfoOrGlyphSections) {
  TsSkinArrays s;
  s.CommonIndexes.ScrollTopGlyph = 7;  // kept while the section is missing
  s.Sections = {SectionNamed("COMBOBTN", "BUTTON"), SectionNamed("BUTTON")};
  s.Masks = {Mask("BUTTON", "BORDERSMASK"), Mask("COMBOBTN", "PATTERN", 1), Mask("GLOBALINFO", "EXBORDER")};
  ResolveCommonIndexes(s);
  const TacCommonIndexes& c = s.CommonIndexes;
  EXPECT_EQ(c.GlobalInfoSection, -1);
  EXPECT_EQ(c.ExtBorderMask, -1);
  EXPECT_EQ(c.CheckBoxChecked, -1);
  EXPECT_EQ(c.ScrollTopGlyph, 7);
  EXPECT_EQ(c.ComboButtonSection, 0);
  EXPECT_EQ(c.ComboButtonMask, -1);  // no inheritance
  EXPECT_EQ(c.ComboButtonTexture, 1);
  EXPECT_EQ(s.Sections[0].BordersMaskIndex, 0);
}

}  // namespace
}  // namespace skin
