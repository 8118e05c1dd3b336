/*
 * Finds sections, masks, textures and patterns of a skin by name, and measures a mask's image and
 * borders. The inherited searches share InheritedLookup, which climbs from a section through its
 * ParentClass names until one level has the picture; -1 means nothing was found. Names are
 * compared exactly, case included, and the first match in array order wins. ResolveCommonIndexes
 * stores the indexes of fixed sections in CommonIndexes and ends with UpdateBorderIndexes, which
 * fills in the border images of the sections themselves. The stored numbers are positions in
 * Sections and Masks, so changing either array calls for resolving again.
 */
#include "skin/engine/SkinLookups.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace skin {

namespace {

// Walks from a section up its parents, calling Find(name) on each until it answers 0 or
// more; IndexOf(name) finds a parent's index. Bounded by the number of sections, so a parent
// cycle cannot hold it.
template <class TFind, class TIndexOf>
int InheritedLookup(const TsSkinArrays& Skin, int SectionIndex, std::string_view SectionName, TFind Find,
                    TIndexOf IndexOf) {
  std::string_view name = SectionName;
  for (size_t step = 0; step <= Skin.Sections.size(); ++step) {
    // The index is tested before Find is called, so masks stored under a name that has no section
    // are not found here; a parent without a section ends the walk in the same way.
    if (SectionIndex < 0 || name.empty()) return -1;
    int found = Find(name);
    if (found >= 0) return found;
    if (size_t(SectionIndex) >= Skin.Sections.size()) return -1;
    const std::string& parent = Skin.Sections[size_t(SectionIndex)].ParentClass;
    if (parent.empty() || parent == name) return -1;
    SectionIndex = IndexOf(parent);
    name = parent;
  }
  return -1;
}

template <class TFind>
int InheritedLookup(const TsSkinArrays& Skin, int SectionIndex, std::string_view SectionName, TFind Find) {
  return InheritedLookup(Skin, SectionIndex, SectionName, Find,
                         [&](std::string_view name) { return SectionIndexOf(&Skin, name); });
}

int FindMask(const TsSkinArrays& Skin, std::string_view Section, std::string_view Property, bool TexturesOnly) {
  for (size_t i = 0; i < Skin.Masks.size(); ++i) {
    const TsMaskData& m = Skin.Masks[i];
    // Skips on instead of giving up: a later mask with the same names and PaintMode 1 can still
    // match.
    if (TexturesOnly && m.PaintMode != 1) continue;
    if (m.SectionName == Section && m.PropertyName == Property) return int(i);
  }
  return -1;
}

}  // namespace

int SectionIndexOf(const TsSkinArrays* Skin, std::string_view SectionName) {
  if (!Skin) return -1;
  for (size_t i = 0; i < Skin->Sections.size(); ++i)
    if (Skin->Sections[i].SectionName == SectionName) return int(i);
  return -1;
}

int MaskIndexOf(const TsSkinArrays* Skin, int SectionIndex, std::string_view SectionName,
                std::string_view PropertyName) {
  if (!Skin) return -1;
  return InheritedLookup(*Skin, SectionIndex, SectionName,
                         [&](std::string_view s) { return FindMask(*Skin, s, PropertyName, false); });
}

// Needs no section index, so it also finds a mask whose section is not in Sections.
int MaskIndexNoInherit(const TsSkinArrays* Skin, std::string_view SectionName, std::string_view PropertyName) {
  if (!Skin || SectionName.empty()) return -1;
  return FindMask(*Skin, SectionName, PropertyName, false);
}

// Unlike in MaskIndexOf, a level whose only match has another PaintMode does not stop the climb:
// the parent is asked next.
int TextureIndexOf(const TsSkinArrays* Skin, int SectionIndex, std::string_view SectionName,
                   std::string_view PropertyName) {
  if (!Skin || Skin->Masks.empty()) return -1;
  return InheritedLookup(*Skin, SectionIndex, SectionName,
                         [&](std::string_view s) { return FindMask(*Skin, s, PropertyName, true); });
}

// Searches the large JPEG pictures that LoadPatterns keeps apart; the smaller ones are masks and
// come from TextureIndexOf.
int PatternIndexOf(const TsSkinArrays* Skin, int SectionIndex, std::string_view SectionName,
                   std::string_view PropertyName) {
  if (!Skin || Skin->Patterns.empty()) return -1;
  return InheritedLookup(*Skin, SectionIndex, SectionName, [&](std::string_view s) {
    for (size_t i = 0; i < Skin->Patterns.size(); ++i)
      if (Skin->Patterns[i].SectionName == s && Skin->Patterns[i].PropertyName == PropertyName) return int(i);
    return -1;
  });
}

bool MaskIndexValid(const TsSkinArrays* Skin, int Index) {
  return Skin && Index >= 0 && size_t(Index) < Skin->Masks.size();
}

bool SectionIndexValid(const TsSkinArrays* Skin, int Index) {
  return Skin && Index >= 0 && size_t(Index) < Skin->Sections.size();
}

// Width of one state's frame, the states lying side by side: a SourceRect 90 wide with StateCount
// 3 gives 30. A remainder is dropped, and StateCount 0 gives 0 instead of a division by zero.
int MaskImageWidth(const TsMaskData& Mask) {
  int w = Mask.SourceRect.right - Mask.SourceRect.left;
  if (Mask.StateCount == 0) return 0;
  return Mask.StateCount == 1 ? w : w / Mask.StateCount;
}

int MaskImageHeight(const TsMaskData& Mask) {
  int h = Mask.SourceRect.bottom - Mask.SourceRect.top;
  switch (Mask.MaskMode) {
    // The default case would divide by -1 + 1, which is zero.
    case -1: return 0;
    case 0: return h;
    case 1: return h / 2;
    // A MaskMode of 2 splits the height in three, so 60 gives 20.
    default: return h / (Mask.MaskMode + 1);
  }
}

namespace {
// A side's own border comes first, then the common one, then the whole image size: Own 0 with
// CommonBorder 4 gives 4, and with both 0 a frame of 30 pixels gives 30.
int SideWidth(int Own, const TsMaskData& Mask, int Whole) {
  if (Own > 0) return Own;
  if (Mask.CommonBorder > 0) return Mask.CommonBorder;
  return Whole;
}
}  // namespace

// Writes to the mask: a StateCount of 0 becomes 1 before the width is taken. For a mask 40 wide
// without borders the result is 40, and MaskRightWidth, which gave 0 before this call, gives 40
// after it.
int MaskLeftWidth(TsMaskData& Mask) {
  if (Mask.StateCount == 0) Mask.StateCount = 1;
  return SideWidth(Mask.BorderLeft, Mask, MaskImageWidth(Mask));
}
int MaskTopWidth(const TsMaskData& Mask) { return SideWidth(Mask.BorderTop, Mask, MaskImageHeight(Mask)); }
int MaskRightWidth(const TsMaskData& Mask) { return SideWidth(Mask.BorderRight, Mask, MaskImageWidth(Mask)); }
int MaskBottomWidth(const TsMaskData& Mask) { return SideWidth(Mask.BorderBottom, Mask, MaskImageHeight(Mask)); }

void UpdateBorderIndexes(TsSkinArrays& Skin) {
  // Every section asks for the same five images along its parent chain, so the masks and the
  // sections are hashed once instead of searched for each question.
  static constexpr std::string_view kImages[] = {"BORDERSMASK", "IMGTOPLEFT", "IMGTOPRIGHT", "IMGBTMLEFT",
                                                 "IMGBTMRIGHT"};
  constexpr size_t kinds = std::size(kImages);
  using TFirst = std::array<int, kinds>;  // a section's first mask of each image, -1 for none
  // The keys are views of the masks' own SectionName strings, so Masks must stay unchanged while
  // the map is in use.
  std::unordered_map<std::string_view, TFirst> images;
  for (size_t i = 0; i < Skin.Masks.size(); ++i) {
    const TsMaskData& m = Skin.Masks[i];
    const size_t kind = size_t(std::find(std::begin(kImages), std::end(kImages), m.PropertyName) - std::begin(kImages));
    if (kind == kinds) continue;
    TFirst none;
    none.fill(-1);
    // A section met for the first time starts with -1 for all the kinds; for a known one
    // try_emplace leaves the entry as it is.
    int& first = images.try_emplace(m.SectionName, none).first->second[kind];
    // Keeps the first mask, as FindMask does.
    if (first < 0) first = int(i);
  }
  std::unordered_map<std::string_view, int> sections;
  // emplace ignores a name already present, so the first of two sections with the same name wins,
  // as in SectionIndexOf.
  for (size_t i = 0; i < Skin.Sections.size(); ++i) sections.emplace(Skin.Sections[i].SectionName, int(i));
  const auto indexOf = [&](std::string_view name) {
    const auto it = sections.find(name);
    return it == sections.end() ? -1 : it->second;
  };
  for (size_t i = 0; i < Skin.Sections.size(); ++i) {
    TsGeneralData& s = Skin.Sections[i];
    if (s.SectionName == "GLOBALINFO") continue;
    // Must stand in the order of kImages, since kind indexes both.
    int32_t* const targets[kinds] = {&s.BordersMaskIndex, &s.ImgTopLeft, &s.ImgTopRight, &s.ImgBottomLeft,
                                     &s.ImgBottomRight};
    for (size_t kind = 0; kind < kinds; ++kind) {
      const auto find = [&](std::string_view name) {
        const auto it = images.find(name);
        return it == images.end() ? -1 : it->second[kind];
      };
      *targets[kind] = InheritedLookup(Skin, int(i), s.SectionName, find, indexOf);
    }
  }
}

void ResolveCommonIndexes(TsSkinArrays& Skin) {
  TacCommonIndexes& c = Skin.CommonIndexes;
  const TsSkinArrays* s = &Skin;
  // The indexes are narrowed to 16 bits, which holds positions up to 32767 and keeps -1.
  auto section = [&](const char* name) { return int16_t(SectionIndexOf(s, name)); };
  auto mask = [&](int16_t sec, const char* name, const char* prop) { return int16_t(MaskIndexOf(s, sec, name, prop)); };

  c.GlobalInfoSection = section("GLOBALINFO");
  // Paired by position with globalNames, so a new entry has to go to the same place in both
  // arrays.
  int16_t* globalMasks[] = {&c.ExtBorderMask,    &c.CheckBoxChecked, &c.CheckBoxUnchecked,
                            &c.CheckBoxGrayed,   &c.RadioChecked,    &c.RadioUnchecked,
                            &c.RadioGrayed,      &c.SmallChecked,    &c.SmallUnchecked,
                            &c.SmallGrayed};
  const char* globalNames[] = {"EXBORDER",     "BOXCHECKED",     "BOXUNCHECKED", "BOXGRAYED",
                               "RADIOCHECKED", "RADIOUNCHECKED", "RADIOGRAYED",  "SMALLCHECKED",
                               "SMALLUNCHECKED", "SMALLGRAYED"};
  for (size_t i = 0; i < std::size(globalMasks); ++i)
    *globalMasks[i] = mask(c.GlobalInfoSection, "GLOBALINFO", globalNames[i]);

  struct TTab {
    const char* Name;
    int16_t *Section, *Mask;
  };
  for (const TTab& t : {TTab{"TABTOP", &c.TabTopSection, &c.TabTopMask},
                        TTab{"TABBOTTOM", &c.TabBottomSection, &c.TabBottomMask},
                        TTab{"TABLEFT", &c.TabLeftSection, &c.TabLeftMask},
                        TTab{"TABRIGHT", &c.TabRightSection, &c.TabRightMask}}) {
    *t.Section = section(t.Name);
    *t.Mask = mask(*t.Section, t.Name, "BORDERSMASK");
  }

  struct TScroll {
    const char* Name;
    int16_t *Section, *Mask, *Texture, *HotTexture, *Glyph;
  };
  for (const TScroll& t :
       {TScroll{"SCROLLBTNTOP", &c.ScrollTopSection, &c.ScrollTopMask, &c.ScrollTopTexture,
                &c.ScrollTopHotTexture, &c.ScrollTopGlyph},
        TScroll{"SCROLLBTNBOTTOM", &c.ScrollBottomSection, &c.ScrollBottomMask, &c.ScrollBottomTexture,
                &c.ScrollBottomHotTexture, &c.ScrollBottomGlyph},
        TScroll{"SCROLLBTNLEFT", &c.ScrollLeftSection, &c.ScrollLeftMask, &c.ScrollLeftTexture,
                &c.ScrollLeftHotTexture, &c.ScrollLeftGlyph},
        TScroll{"SCROLLBTNRIGHT", &c.ScrollRightSection, &c.ScrollRightMask, &c.ScrollRightTexture,
                &c.ScrollRightHotTexture, &c.ScrollRightGlyph},
        TScroll{"SCROLLSLIDERV", &c.SliderVSection, &c.SliderVMask, &c.SliderVTexture, &c.SliderVHotTexture,
                &c.SliderVGlyph},
        TScroll{"SCROLLSLIDERH", &c.SliderHSection, &c.SliderHMask, &c.SliderHTexture, &c.SliderHHotTexture,
                &c.SliderHGlyph},
        TScroll{"SCROLLBAR1H", &c.ScrollBar1HSection, &c.ScrollBar1HMask, &c.ScrollBar1HTexture,
                &c.ScrollBar1HHotTexture, nullptr},
        TScroll{"SCROLLBAR1V", &c.ScrollBar1VSection, &c.ScrollBar1VMask, &c.ScrollBar1VTexture,
                &c.ScrollBar1VHotTexture, nullptr},
        TScroll{"SCROLLBAR2H", &c.ScrollBar2HSection, &c.ScrollBar2HMask, &c.ScrollBar2HTexture,
                &c.ScrollBar2HHotTexture, nullptr},
        TScroll{"SCROLLBAR2V", &c.ScrollBar2VSection, &c.ScrollBar2VMask, &c.ScrollBar2VTexture,
                &c.ScrollBar2VHotTexture, nullptr}}) {
    *t.Section = section(t.Name);
    *t.Mask = mask(*t.Section, t.Name, "BORDERSMASK");
    *t.Texture = mask(*t.Section, t.Name, "PATTERN");
    *t.HotTexture = mask(*t.Section, t.Name, "HOTPATTERN");
    // When the section is missing the glyph index is left as it was, while the other indexes
    // become -1. The manager's load copies the old CommonIndexes in first, so the earlier value
    // stays. The SCROLLBAR entries pass no glyph target.
    if (t.Glyph && *t.Section >= 0) *t.Glyph = mask(*t.Section, t.Name, "GLYPHMASK");
  }

  c.ComboButtonSection = SectionIndexOf(s, "COMBOBTN");
  // Only a mask stored under COMBOBTN itself counts here; the two textures below also climb to its
  // parents and need PaintMode 1.
  c.ComboButtonMask = MaskIndexNoInherit(s, "COMBOBTN", "BORDERSMASK");
  c.ComboButtonTexture = TextureIndexOf(s, c.ComboButtonSection, "COMBOBTN", "PATTERN");
  c.ComboButtonHotTexture = TextureIndexOf(s, c.ComboButtonSection, "COMBOBTN", "HOTPATTERN");
  c.ComboArrowGlyph = MaskIndexNoInherit(s, "COMBOBOX", "GLYPHMASK");

  UpdateBorderIndexes(Skin);
}

}  // namespace skin
