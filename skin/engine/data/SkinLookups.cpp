#include "skin/engine/data/SkinLookups.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/gui/rtl/NameIndex.h"
#include "platform/win/gdi/Geometry.h"
#include "skin/engine/data/ParentChains.h"

namespace skin {

// The sections and masks of a skin hashed once by name, and each section's parent, so that a
// lookup walks a chain of parents by index, one hashed step a parent. Each name answers its
// first section or mask, as the lookups do. It describes the arrays it was made from while
// they keep their places and sizes.
class TsSkinIndex {
public:
  explicit TsSkinIndex(const TsSkinArrays& Skin)
      : FSectionData(Skin.Sections.data()),
        FSectionCount(Skin.Sections.size()),
        FMaskData(Skin.Masks.data()),
        FMaskCount(Skin.Masks.size()) {
    const size_t count = Skin.Sections.size();
    FSections.Reserve(count);
    for (size_t i = 0; i < count; ++i) {
      const std::string& name = Skin.Sections[i].SectionName;
      const uint32_t hash = gui::TNameIndex::Hash(name);
      if (FindSection(Skin, name, hash) < 0) FSections.Add(hash, uint32_t(i));
    }
    FParent.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const TsGeneralData& s = Skin.Sections[i];
      // No parent, or one named as the section itself, ends the chain.
      FParent[i] = s.ParentClass.empty() || s.ParentClass == s.SectionName ? -1 : Section(Skin, s.ParentClass);
    }
    FMasks.Reserve(Skin.Masks.size());
    for (size_t i = 0; i < Skin.Masks.size(); ++i) {
      const TsMaskData& m = Skin.Masks[i];
      const uint32_t hash = MaskHash(m.SectionName, m.PropertyName);
      if (m.PaintMode == 1 && FindMask(Skin, FTextures, m.SectionName, m.PropertyName, hash) < 0)
        FTextures.Add(hash, uint32_t(i));
      if (FindMask(Skin, FMasks, m.SectionName, m.PropertyName, hash) < 0) FMasks.Add(hash, uint32_t(i));
    }
  }

  bool Describes(const TsSkinArrays& Skin) const {
    return Skin.Sections.data() == FSectionData && Skin.Sections.size() == FSectionCount &&
           Skin.Masks.data() == FMaskData && Skin.Masks.size() == FMaskCount;
  }
  int Section(const TsSkinArrays& Skin, std::string_view Name) const {
    return FindSection(Skin, Name, gui::TNameIndex::Hash(Name));
  }
  int Mask(const TsSkinArrays& Skin, std::string_view Section, std::string_view Property, bool TexturesOnly) const {
    return FindMask(Skin, TexturesOnly ? FTextures : FMasks, Section, Property, MaskHash(Section, Property));
  }
  // The section a section's parent names; -1 for none.
  int Parent(size_t Section) const { return FParent[Section]; }

  // Walks from a section up its parents, calling Find(name) on each until it answers 0 or
  // more. Bounded by the number of sections, so a parent cycle cannot hold it.
  template <class TFind>
  int Inherited(const TsSkinArrays& Skin, int SectionIndex, std::string_view SectionName, TFind Find) const {
    if (SectionIndex < 0 || SectionName.empty()) return -1;
    if (const int found = Find(SectionName); found >= 0) return found;
    if (size_t(SectionIndex) >= Skin.Sections.size()) return -1;
    // The first step compares the parent with the name asked for; later ones stand on a
    // section of the name they search, where FParent made that comparison.
    const std::string& parent = Skin.Sections[size_t(SectionIndex)].ParentClass;
    if (parent.empty() || parent == SectionName) return -1;
    int at = Section(Skin, parent);
    for (size_t step = 0; at >= 0 && step < Skin.Sections.size(); ++step, at = FParent[size_t(at)]) {
      const std::string& name = Skin.Sections[size_t(at)].SectionName;
      if (name.empty()) return -1;
      if (const int found = Find(name); found >= 0) return found;
    }
    return -1;
  }
  int InheritedMask(const TsSkinArrays& Skin, int SectionIndex, std::string_view SectionName,
                    std::string_view Property, bool TexturesOnly) const {
    return Inherited(Skin, SectionIndex, SectionName,
                     [&](std::string_view s) { return Mask(Skin, s, Property, TexturesOnly); });
  }

private:
  static uint32_t MaskHash(std::string_view Section, std::string_view Property) {
    return gui::TNameIndex::Hash(Property, gui::TNameIndex::Hash(Section) * 31);
  }
  int FindSection(const TsSkinArrays& Skin, std::string_view Name, uint32_t Hash) const {
    return int(FSections.Find(Hash, [&](size_t i) { return Skin.Sections[i].SectionName == Name; }));
  }
  static int FindMask(const TsSkinArrays& Skin, const gui::TNameIndex& Index, std::string_view Section,
                      std::string_view Property, uint32_t Hash) {
    return int(Index.Find(Hash, [&](size_t i) {
      return Skin.Masks[i].SectionName == Section && Skin.Masks[i].PropertyName == Property;
    }));
  }

  const void* FSectionData;
  size_t FSectionCount;
  const void* FMaskData;
  size_t FMaskCount;
  gui::TNameIndex FSections;
  gui::TNameIndex FMasks, FTextures;  // the first mask of each name; the first painted as a texture
  std::vector<int> FParent;           // per section: the section its parent names (-1: none)
};

namespace {

// Use(index) with the skin's index, or with one made for this call when the arrays changed
// since theirs was made (or have none).
template <class TUse>
int WithIndex(const TsSkinArrays& Skin, TUse Use) {
  if (const TsSkinIndex* index = Skin.Index.get(); index && index->Describes(Skin)) return Use(*index);
  return Use(TsSkinIndex(Skin));
}

}  // namespace

int SectionIndexOf(const TsSkinArrays* Skin, std::string_view SectionName) {
  if (!Skin) return -1;
  return WithIndex(*Skin, [&](const TsSkinIndex& index) { return index.Section(*Skin, SectionName); });
}

int MaskIndexOf(const TsSkinArrays* Skin, int SectionIndex, std::string_view SectionName,
                std::string_view PropertyName) {
  if (!Skin) return -1;
  return WithIndex(*Skin, [&](const TsSkinIndex& index) {
    return index.InheritedMask(*Skin, SectionIndex, SectionName, PropertyName, false);
  });
}

int MaskIndexNoInherit(const TsSkinArrays* Skin, std::string_view SectionName, std::string_view PropertyName) {
  if (!Skin || SectionName.empty()) return -1;
  return WithIndex(*Skin, [&](const TsSkinIndex& index) { return index.Mask(*Skin, SectionName, PropertyName, false); });
}

int TextureIndexOf(const TsSkinArrays* Skin, int SectionIndex, std::string_view SectionName,
                   std::string_view PropertyName) {
  if (!Skin || Skin->Masks.empty()) return -1;
  return WithIndex(*Skin, [&](const TsSkinIndex& index) {
    return index.InheritedMask(*Skin, SectionIndex, SectionName, PropertyName, true);
  });
}

int PatternIndexOf(const TsSkinArrays* Skin, int SectionIndex, std::string_view SectionName,
                   std::string_view PropertyName) {
  if (!Skin || Skin->Patterns.empty()) return -1;
  // A skin holds few patterns (each a large picture within the pixel bound): a walk over them.
  return WithIndex(*Skin, [&](const TsSkinIndex& index) {
    return index.Inherited(*Skin, SectionIndex, SectionName, [&](std::string_view s) {
      for (size_t i = 0; i < Skin->Patterns.size(); ++i)
        if (Skin->Patterns[i].SectionName == s && Skin->Patterns[i].PropertyName == PropertyName) return int(i);
      return -1;
    });
  });
}

bool MaskIndexValid(const TsSkinArrays* Skin, int Index) {
  return Skin && Index >= 0 && size_t(Index) < Skin->Masks.size();
}

bool SectionIndexValid(const TsSkinArrays* Skin, int Index) {
  return Skin && Index >= 0 && size_t(Index) < Skin->Sections.size();
}

int MaskStates(const TsMaskData& Mask) { return std::max<int>(Mask.StateCount, 1); }

// The sizes are computed in 64 bits and kept within the coordinate range: a rectangle may
// span more than an int holds.
int MaskImageWidth(const TsMaskData& Mask) {
  if (Mask.StateCount == 0) return 0;
  return win::gdi::ClampCoord((int64_t(Mask.SourceRect.right) - Mask.SourceRect.left) / MaskStates(Mask));
}

int MaskImageHeight(const TsMaskData& Mask) {
  const int64_t h = int64_t(Mask.SourceRect.bottom) - Mask.SourceRect.top;
  switch (Mask.MaskMode) {
    case -1: return 0;
    case 0: return win::gdi::ClampCoord(h);
    default: return win::gdi::ClampCoord(h / (Mask.MaskMode + 1));
  }
}

namespace {
int SideWidth(int Own, const TsMaskData& Mask, int Whole) {
  if (Own > 0) return Own;
  if (Mask.CommonBorder > 0) return Mask.CommonBorder;
  return Whole;
}
}  // namespace

int MaskLeftWidth(TsMaskData& Mask) {
  if (Mask.StateCount == 0) Mask.StateCount = 1;
  return SideWidth(Mask.BorderLeft, Mask, MaskImageWidth(Mask));
}
int MaskTopWidth(const TsMaskData& Mask) { return SideWidth(Mask.BorderTop, Mask, MaskImageHeight(Mask)); }
int MaskRightWidth(const TsMaskData& Mask) { return SideWidth(Mask.BorderRight, Mask, MaskImageWidth(Mask)); }
int MaskBottomWidth(const TsMaskData& Mask) { return SideWidth(Mask.BorderBottom, Mask, MaskImageHeight(Mask)); }

namespace {

// The border and corner images every section asks for, in the order of their indexes.
constexpr std::string_view kBorderImages[] = {"BORDERSMASK", "IMGTOPLEFT", "IMGTOPRIGHT", "IMGBTMLEFT",
                                              "IMGBTMRIGHT"};
constexpr size_t kBorderKinds = std::size(kBorderImages);

// For every section, each border image it has or inherits along its parent chain (-1: none).
std::vector<std::array<int, kBorderKinds>> InheritedBorders(const TsSkinArrays& Skin, const TsSkinIndex& Index) {
  const size_t count = Skin.Sections.size();
  // By the first section of a name: the first mask of each border image named so.
  std::vector<std::array<int, kBorderKinds>> own(count);
  for (auto& first : own) first.fill(-1);
  for (size_t i = 0; i < Skin.Masks.size(); ++i) {
    const TsMaskData& m = Skin.Masks[i];
    const size_t kind = size_t(std::find(std::begin(kBorderImages), std::end(kBorderImages), m.PropertyName) -
                               std::begin(kBorderImages));
    if (kind == kBorderKinds || Index.Mask(Skin, m.SectionName, m.PropertyName, false) != int(i)) continue;
    if (const int section = Index.Section(Skin, m.SectionName); section >= 0) own[size_t(section)][kind] = int(i);
  }
  std::vector<size_t> parent(count, NoParent);
  for (size_t i = 0; i < count; ++i)
    if (Index.Parent(i) >= 0) parent[i] = size_t(Index.Parent(i));
  std::vector<std::array<int, kBorderKinds>> inherited(count);
  InheritAlongParents(parent, [&](size_t Node, size_t From) {
    // A section without a name has none and inherits none.
    const std::string& name = Skin.Sections[Node].SectionName;
    const bool named = !name.empty();
    const size_t first = named ? size_t(Index.Section(Skin, name)) : 0;
    for (size_t kind = 0; kind < kBorderKinds; ++kind) {
      const int mine = named ? own[first][kind] : -1;
      inherited[Node][kind] = mine >= 0 || From == NoParent || !named ? mine : inherited[From][kind];
    }
  });
  return inherited;
}

void UpdateBorderIndexes(TsSkinArrays& Skin, const TsSkinIndex& Index) {
  const std::vector<std::array<int, kBorderKinds>> inherited = InheritedBorders(Skin, Index);
  for (size_t i = 0; i < Skin.Sections.size(); ++i) {
    TsGeneralData& s = Skin.Sections[i];
    if (s.SectionName == "GLOBALINFO") continue;
    int32_t* const targets[kBorderKinds] = {&s.BordersMaskIndex, &s.ImgTopLeft, &s.ImgTopRight, &s.ImgBottomLeft,
                                            &s.ImgBottomRight};
    for (size_t kind = 0; kind < kBorderKinds; ++kind) *targets[kind] = inherited[i][kind];
  }
}

}  // namespace

void UpdateBorderIndexes(TsSkinArrays& Skin) {
  WithIndex(Skin, [&](const TsSkinIndex& index) { return UpdateBorderIndexes(Skin, index), 0; });
}

void ResolveCommonIndexes(TsSkinArrays& Skin) {
  // Kept with the skin for the lookups of its painting.
  auto made = std::make_shared<const TsSkinIndex>(Skin);
  Skin.Index = made;
  const TsSkinIndex& index = *made;
  TacCommonIndexes& c = Skin.CommonIndexes;
  auto section = [&](const char* name) { return int16_t(index.Section(Skin, name)); };
  auto mask = [&](int16_t sec, const char* name, const char* prop) {
    return int16_t(index.InheritedMask(Skin, sec, name, prop, false));
  };

  c.GlobalInfoSection = section("GLOBALINFO");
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
    if (t.Glyph && *t.Section >= 0) *t.Glyph = mask(*t.Section, t.Name, "GLYPHMASK");
  }

  c.ComboButtonSection = index.Section(Skin, "COMBOBTN");
  c.ComboButtonMask = index.Mask(Skin, "COMBOBTN", "BORDERSMASK", false);
  c.ComboButtonTexture = index.InheritedMask(Skin, c.ComboButtonSection, "COMBOBTN", "PATTERN", true);
  c.ComboButtonHotTexture = index.InheritedMask(Skin, c.ComboButtonSection, "COMBOBTN", "HOTPATTERN", true);
  c.ComboArrowGlyph = index.Mask(Skin, "COMBOBOX", "GLYPHMASK", false);

  UpdateBorderIndexes(Skin, index);
}

}  // namespace skin
