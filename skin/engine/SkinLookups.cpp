#include "skin/engine/SkinLookups.h"

#include <string>

namespace skin {

namespace {

// Walks from a section up its parents, calling Find(index, name) on each until it answers
// 0 or more. Bounded by the number of sections, so a parent cycle cannot hold it.
template <class TFind>
int InheritedLookup(const TsSkinArrays& Skin, int SectionIndex, std::string_view SectionName, TFind Find) {
  std::string name(SectionName);
  for (size_t step = 0; step <= Skin.Sections.size(); ++step) {
    if (SectionIndex < 0 || name.empty()) return -1;
    int found = Find(name);
    if (found >= 0) return found;
    if (size_t(SectionIndex) >= Skin.Sections.size()) return -1;
    const std::string& parent = Skin.Sections[size_t(SectionIndex)].ParentClass;
    if (parent.empty() || parent == name) return -1;
    SectionIndex = SectionIndexOf(&Skin, parent);
    name = parent;
  }
  return -1;
}

int FindMask(const TsSkinArrays& Skin, std::string_view Section, std::string_view Property, bool TexturesOnly) {
  for (size_t i = 0; i < Skin.Masks.size(); ++i) {
    const TsMaskData& m = Skin.Masks[i];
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
                         [&](const std::string& s) { return FindMask(*Skin, s, PropertyName, false); });
}

int MaskIndexNoInherit(const TsSkinArrays* Skin, std::string_view SectionName, std::string_view PropertyName) {
  if (!Skin || SectionName.empty()) return -1;
  return FindMask(*Skin, SectionName, PropertyName, false);
}

int TextureIndexOf(const TsSkinArrays* Skin, int SectionIndex, std::string_view SectionName,
                   std::string_view PropertyName) {
  if (!Skin || Skin->Masks.empty()) return -1;
  return InheritedLookup(*Skin, SectionIndex, SectionName,
                         [&](const std::string& s) { return FindMask(*Skin, s, PropertyName, true); });
}

int PatternIndexOf(const TsSkinArrays* Skin, int SectionIndex, std::string_view SectionName,
                   std::string_view PropertyName) {
  if (!Skin || Skin->Patterns.empty()) return -1;
  return InheritedLookup(*Skin, SectionIndex, SectionName, [&](const std::string& s) {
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

int MaskImageWidth(const TsMaskData& Mask) {
  int w = Mask.SourceRect.right - Mask.SourceRect.left;
  if (Mask.StateCount == 0) return 0;
  return Mask.StateCount == 1 ? w : w / Mask.StateCount;
}

int MaskImageHeight(const TsMaskData& Mask) {
  int h = Mask.SourceRect.bottom - Mask.SourceRect.top;
  switch (Mask.MaskMode) {
    case -1: return 0;
    case 0: return h;
    case 1: return h / 2;
    default: return h / (Mask.MaskMode + 1);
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

void UpdateBorderIndexes(TsSkinArrays& Skin) {
  for (size_t i = 0; i < Skin.Sections.size(); ++i) {
    TsGeneralData& s = Skin.Sections[i];
    if (s.SectionName == "GLOBALINFO") continue;
    int idx = int(i);
    s.BordersMaskIndex = MaskIndexOf(&Skin, idx, s.SectionName, "BORDERSMASK");
    s.ImgTopLeft = MaskIndexOf(&Skin, idx, s.SectionName, "IMGTOPLEFT");
    s.ImgTopRight = MaskIndexOf(&Skin, idx, s.SectionName, "IMGTOPRIGHT");
    s.ImgBottomLeft = MaskIndexOf(&Skin, idx, s.SectionName, "IMGBTMLEFT");
    s.ImgBottomRight = MaskIndexOf(&Skin, idx, s.SectionName, "IMGBTMRIGHT");
  }
}

void ResolveCommonIndexes(TsSkinArrays& Skin) {
  TacCommonIndexes& c = Skin.CommonIndexes;
  const TsSkinArrays* s = &Skin;
  auto section = [&](const char* name) { return int16_t(SectionIndexOf(s, name)); };
  auto mask = [&](int16_t sec, const char* name, const char* prop) { return int16_t(MaskIndexOf(s, sec, name, prop)); };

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

  c.ComboButtonSection = SectionIndexOf(s, "COMBOBTN");
  c.ComboButtonMask = MaskIndexNoInherit(s, "COMBOBTN", "BORDERSMASK");
  c.ComboButtonTexture = TextureIndexOf(s, c.ComboButtonSection, "COMBOBTN", "PATTERN");
  c.ComboButtonHotTexture = TextureIndexOf(s, c.ComboButtonSection, "COMBOBTN", "HOTPATTERN");
  c.ComboArrowGlyph = MaskIndexNoInherit(s, "COMBOBOX", "GLYPHMASK");

  UpdateBorderIndexes(Skin);
}

}  // namespace skin
