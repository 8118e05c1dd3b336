#include "skin/engine/data/OptionsReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <functional>
#include <unordered_map>

#include "graphics/Gradients.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/NameIndex.h"
#include "platform/gui/rtl/StrUtils.h"
#include "skin/engine/data/ParentChains.h"

namespace skin {

namespace {

bool IsTrue(std::string_view s) {
  if (s == "1") return true;
  if (s.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != "TRUE"[i]) return false;
  return true;
}

int32_t Rgb(int32_t c) { return int32_t(gui::ColorToRGB(gui::TColor(c))); }

}  // namespace

std::unique_ptr<TsOptionsText> MakeOptionsIni(std::string_view Text, TsLoadBudget& Budget) {
  return std::make_unique<TsOptionsText>(Text, Budget);
}

TsOptionsChain::TsOptionsChain(const TsOptionsText& Ini, std::string_view Section) : FIni(Ini) {
  std::vector<bool> inChain(Ini.Sections().size());
  for (const TsOptionsText::TSection* section = Ini.FindSection(Section);
       section && !inChain[size_t(section - Ini.Sections().data())];) {
    inChain[size_t(section - Ini.Sections().data())] = true;
    FSections.push_back(section);
    const std::string_view* parent = Ini.FindValue(*section, "PARENTCLASS");
    if (!parent || *parent == "?") break;
    section = Ini.FindSection(*parent);
  }
}

int32_t TsOptionsChain::Int(std::string_view Key, int32_t Default, int32_t Low, int32_t High) const {
  for (const TsOptionsText::TSection* section : FSections)
    if (const std::string_view* v = FIni.FindValue(*section, Key))
      if (const int32_t n = gui::StrToIntDef(*v, -1); n != -1 && n >= Low && n <= High) return n;
  return Default;
}

std::string TsOptionsChain::Text(std::string_view Key, std::string_view Default) const {
  for (const TsOptionsText::TSection* section : FSections)
    if (const std::string_view* v = FIni.FindValue(*section, Key); v && *v != "?") return std::string(*v);
  return std::string(Default);
}

int32_t ReadIniInheritedInt(const TsOptionsText& Ini, std::string_view Section, std::string_view Key,
                            int32_t Default) {
  return TsOptionsChain(Ini, Section).Int(Key, Default);
}

std::string ReadIniInheritedText(const TsOptionsText& Ini, std::string_view Section, std::string_view Key,
                                 std::string_view Default) {
  return TsOptionsChain(Ini, Section).Text(Key, Default);
}

void ReadGlobalInfo(const TsOptionsText& Ini, TsSkinData& D, TsLoadBudget& Budget) {
  constexpr std::string_view G = "GLOBALINFO";
  // The fields are 16 bits wide: a number beyond them counts as missing.
  auto fit = [](int32_t value, int def) { return int16_t(value >= INT16_MIN && value <= INT16_MAX ? value : def); };
  auto i16 = [&](std::string_view key, int def) { return fit(Ini.ReadInteger(G, key, def), def); };
  auto strict = [&](std::string_view key, std::string_view def) {
    return fit(gui::StrToInt(Ini.ReadString(G, key, def)), gui::StrToInt(def));
  };
  const std::string_view version = Ini.ReadString(G, "VERSION", "");
  D.Version = 0;
  std::from_chars(version.data(), version.data() + version.size(), D.Version);  // "." whatever the locale
  // The two texts the skin keeps, charged before they are copied.
  const std::string_view author = Ini.ReadString(G, "AUTHOR", ""), description = Ini.ReadString(G, "DESCRIPTION", "");
  Budget.Charge(int64_t(author.size() + description.size()));
  D.Author = author;
  D.Description = description;
  D.Shadow1Color = Ini.ReadInteger(G, "SHADOW1COLOR", 0);
  D.Shadow1Offset = strict("SHADOW1OFFSET", "0");
  D.Shadow1Blur = strict("SHADOW1BLUR", "-1");
  D.Shadow1Transparency = strict("SHADOW1TRANSPARENCY", "0");
  D.ExtBorderWidth = i16("BORDERWIDTH", 4);
  D.ExtTitleHeight = i16("TITLEHEIGHT", 30);
  D.ExtMaxTitleHeight = i16("MAXHEIGHT", 0);
  if (D.ExtMaxTitleHeight == 0) D.ExtMaxTitleHeight = D.ExtTitleHeight;
  D.ExtFormOffset = i16("FORMOFFSET", 8);
  D.ExtAlignOffset = i16("ALIGNOFFSET", 0);
  D.ExtCenterOffset = i16("CENTEROFFSET", 0);
  D.ExtBorderMode = i16("BORDERMODE", 0);
  D.BorderColor = Ini.ReadInteger(G, "BORDERCOLOR", 0);
  D.TitleButtonSpacing = i16("BISPACE", 0);
  D.TitleButtonVAlign = i16("BIVALIGN", 0);
  D.TitleButtonRightMargin = i16("BIRIGHT", 0);
  D.TitleButtonLeftMargin = i16("BILEFT", 0);
  D.TitleButtonTopMargin = i16("BITOP", 0);
  D.TitleButtonKeepHue = i16("BIKEEPHUE", 0);
  D.CloseButtonGlowSize = strict("BICONCLOSEGLOW", "0");
  D.CloseButtonGlowGap = strict("BICONCLOSEGLOWMARGIN", "0");
  D.MaxButtonGlowSize = strict("BICONMAXGLOW", "0");
  D.MaxButtonGlowGap = strict("BICONMAXGLOWMARGIN", "0");
  D.MinButtonGlowSize = strict("BICONMINGLOW", "0");
  D.MinButtonGlowGap = strict("BICONMINGLOWMARGIN", "0");
}

namespace {

// The keys of a section table, each read once per section and state by ReadSectionKeys.
enum TsSectionKey : uint8_t {
  kColor, kReservedBoolean, kGiveOwnFont, kGlow, kGlowMargin, kFontColor, kTcLeft, kTcTop, kTcRight,
  kTcBottom, kTransparency, kGradientPercent, kImagePercent, kGradientData, kShowFocus, kFadingEnabled,
  kFadingIterations, kGCol, kGSize, kStates, kHotFontColor, kHotTcLeft, kHotTcTop, kHotTcRight,
  kHotTcBottom, kHgCol, kHgSize, kHotColor, kHotTransparency, kHotGradientPercent, kHotGradientData,
  kHotImagePercent, kParentClass, kSectionKeys
};
constexpr std::string_view kSectionKeyNames[kSectionKeys] = {
    "COLOR", "RESERVEDBOOLEAN", "GIVEOWNFONT", "GLOW", "GLOWMARGIN", "FONTCOLOR", "TCLEFT", "TCTOP", "TCRIGHT",
    "TCBOTTOM", "TRANSPARENCY", "GRADIENTPERCENT", "IMAGEPERCENT", "GRADIENTDATA", "SHOWFOCUS", "FADINGENABLED",
    "FADINGITERATIONS", "GCOL", "GSIZE", "STATES", "HOTFONTCOLOR", "HOTTCLEFT", "HOTTCTOP", "HOTTCRIGHT",
    "HOTTCBOTTOM", "HGCOL", "HGSIZE", "HOTCOLOR", "HOTTRANSPARENCY", "HOTGRADIENTPERCENT", "HOTGRADIENTDATA",
    "HOTIMAGEPERCENT", "PARENTCLASS"};

// Whether a key's number is one its field can mean: a state count fits the 16 bits of a
// mask's, a text glow size its byte; a transparency or percent lies within 0..100; a glow's
// size, its margin under the control and a fade's steps are counts within 16 bits. A number
// beyond its key's range counts as missing, as one that is no number does. Colours take any
// number.
bool NumberFits(TsSectionKey Key, int32_t Value) {
  switch (Key) {
    case kStates: case kGlow: case kGlowMargin: case kFadingIterations: return Value >= 0 && Value <= INT16_MAX;
    case kGSize: case kHgSize: return Value >= 0 && Value <= UINT8_MAX;
    case kTransparency: case kHotTransparency: case kGradientPercent: case kHotGradientPercent:
    case kImagePercent: case kHotImagePercent: return Value >= 0 && Value <= 100;
    default: return true;
  }
}

// Reads the section table's keys into s. Num(key, current), Text(key, current) and
// Shared(key, current) answer the key's value, or the current one (a default or an inherited
// value) when it is missing; Shared for the gradients' texts. Colours go through Color; the
// hot keys are read only for two or more states unless AllKeys.
template <class TNum, class TText, class TShared, class TColor>
void ReadSectionKeys(TsGeneralData& s, TNum Num, TText Text, TShared Shared, TColor Color, bool AllKeys) {
  auto flag = [&](TsSectionKey key, bool current) { return IsTrue(Text(key, current ? "1" : "0")); };
  s.Color = Color(Num(kColor, s.Color));
  s.ReservedBoolean = flag(kReservedBoolean, s.ReservedBoolean);
  s.GiveOwnFont = flag(kGiveOwnFont, s.GiveOwnFont);
  s.GlowSize = Num(kGlow, s.GlowSize);
  s.GlowIndent = Num(kGlowMargin, s.GlowIndent);
  s.TextColor = Num(kFontColor, s.TextColor);
  s.ContourLeft = Num(kTcLeft, s.ContourLeft);
  s.ContourTop = Num(kTcTop, s.ContourTop);
  s.ContourRight = Num(kTcRight, s.ContourRight);
  s.ContourBottom = Num(kTcBottom, s.ContourBottom);
  s.Transparency = Num(kTransparency, s.Transparency);
  s.GradientPercent = Num(kGradientPercent, s.GradientPercent);
  s.ImagePercent = Num(kImagePercent, s.ImagePercent);
  s.GradientData = Shared(kGradientData, s.GradientData);
  s.ShowFocus = flag(kShowFocus, s.ShowFocus);
  s.FadingEnabled = flag(kFadingEnabled, s.FadingEnabled);
  s.FadingIterations = Num(kFadingIterations, s.FadingIterations);
  s.TextGlowColor = Color(Num(kGCol, s.TextGlowColor));
  s.TextGlowSize = uint8_t(Num(kGSize, s.TextGlowSize));
  s.StateCount = Num(kStates, s.StateCount);
  if (s.StateCount >= 2 || AllKeys) {
    s.HotTextColor = Num(kHotFontColor, s.HotTextColor);
    s.HotContourLeft = Num(kHotTcLeft, s.HotContourLeft);
    s.HotContourTop = Num(kHotTcTop, s.HotContourTop);
    s.HotContourRight = Num(kHotTcRight, s.HotContourRight);
    s.HotContourBottom = Num(kHotTcBottom, s.HotContourBottom);
    s.HotTextGlowColor = Color(Num(kHgCol, s.HotTextGlowColor));
    s.HotTextGlowSize = uint8_t(Num(kHgSize, s.HotTextGlowSize));
    s.HotColor = Num(kHotColor, s.HotColor);
    s.HotTransparency = Num(kHotTransparency, s.HotTransparency);
    s.HotGradientPercent = Num(kHotGradientPercent, s.HotGradientPercent);
    s.HotGradientData = Shared(kHotGradientData, s.HotGradientData);
    s.HotImagePercent = Num(kHotImagePercent, s.HotImagePercent);
  }
}

// The gradients' texts of a load, each held once however many sections read it, and their
// steps, each parsed once: thousands of sections may inherit one long gradient. A text is
// known by the value of the options text it comes from, steps by the held text.
class TsGradientCache {
public:
  explicit TsGradientCache(TsLoadBudget& Budget)
      : FBudget(Budget), FTexts(TsLoadAllocator<TTexts::value_type>(Budget)),
        FSteps(TsLoadAllocator<TSteps::value_type>(Budget)) {}

  // The shared text of Value, a value in an options text.
  const TsSharedText& Text(const std::string_view& Value) {
    auto [at, added] = FTexts.try_emplace(&Value);
    if (added) {
      FBudget.Charge(int64_t(sizeof(std::string) + Value.size()) + SharedBytes);
      at->second = TsSharedText(std::make_shared<const std::string>(Value));
    }
    return at->second;
  }
  const TsSharedGradient& Steps(const TsSharedText& Text) {
    auto [at, added] = FSteps.try_emplace(Text.Identity());
    if (added) {
      // Five numbers and their separators a step: the steps a text can hold, charged first.
      const std::string_view text = Text;
      const int64_t steps = int64_t(std::count(text.begin(), text.end(), ';')) / 5 + 1;
      FBudget.Charge(steps * int64_t(sizeof(graphics::TsGradStep)) + SharedBytes);
      auto parsed = std::make_shared<TsGradArray>();
      graphics::ParseGradientData(text, *parsed);
      at->second = std::move(parsed);
    }
    return at->second;
  }

private:
  static constexpr int64_t SharedBytes = 64;  // what a shared object costs besides its value
  using TTexts = std::unordered_map<const void*, TsSharedText, std::hash<const void*>, std::equal_to<>,
                                    TsLoadAllocator<std::pair<const void* const, TsSharedText>>>;
  using TSteps = std::unordered_map<const void*, TsSharedGradient, std::hash<const void*>, std::equal_to<>,
                                    TsLoadAllocator<std::pair<const void* const, TsSharedGradient>>>;
  TsLoadBudget& FBudget;
  TTexts FTexts;
  TSteps FSteps;
};

// Parses both gradients (a text under two characters has none) and fills the states.
void FinishSection(TsGeneralData& s, TsGradientCache& Gradients) {
  s.Gradient.reset();
  s.HotGradient.reset();
  if (s.GradientData.size() >= 2)
    s.Gradient = Gradients.Steps(s.GradientData);
  else
    s.GradientPercent = 0;
  if (s.HotGradientData.size() >= 2)
    s.HotGradient = Gradients.Steps(s.HotGradientData);
  else
    s.HotGradientPercent = 0;
  FillStates(s);
}

// The table keys' values of every section of an options text, found in one walk over each
// section's lines, and the values each section reads through its parent chain, found in one
// walk over the sections: a load then costs time in proportion to its text, however long the
// chains.
class TsSectionTable {
public:
  struct TValues {
    // Nil: the key is missing (in the inherited values: missing or "?" all along the chain).
    std::array<const std::string_view*, kSectionKeys> Text;
    // The numbers of the keys read as numbers, parsed once however many sections inherit
    // them; -1 (as given, missing or not a number) counts as missing.
    std::array<int32_t, kSectionKeys> Number;
  };

  TsSectionTable(const TsOptionsText& Ini, TsLoadBudget& Budget) : FValues(TsLoadAllocator<TValues>(Budget)) {
    const TsLoadVector<TsOptionsText::TSection>& sections = Ini.Sections();
    FValues.resize(sections.size());
    for (size_t i = 0; i < sections.size(); ++i) Collect(sections[i], FValues[i]);
    Inherit(Ini);
  }

  // The values a section reads: for each key the first given along its chain (the section,
  // then its parents while PARENTCLASS names a section not yet in the chain: the rule of
  // TsOptionsChain); PARENTCLASS its own.
  const TValues& Values(size_t Section) const { return FValues[Section]; }

private:
  // Each section's values complete, in place, from those of its parent's chain.
  void Inherit(const TsOptionsText& Ini) {
    const size_t count = FValues.size();
    std::vector<size_t> parent(count, NoParent);
    for (size_t i = 0; i < count; ++i)
      if (const std::string_view* name = FValues[i].Text[kParentClass]; name && *name != "?")
        if (const TsOptionsText::TSection* s = Ini.FindSection(*name)) parent[i] = size_t(s - Ini.Sections().data());
    InheritAlongParents(parent, [&](size_t Node, size_t From) {
      TValues& values = FValues[Node];
      for (size_t k = 0; k < kSectionKeys; ++k) {
        if (k == kParentClass) continue;
        if (const std::string_view* text = values.Text[k]; !text || *text == "?")
          values.Text[k] = From == NoParent ? nullptr : FValues[From].Text[k];
        if (values.Number[k] == -1 && From != NoParent) values.Number[k] = FValues[From].Number[k];
      }
    });
  }

  static void Collect(const TsOptionsText::TSection& Section, TValues& Values) {
    static const gui::TNameIndex keys = [] {
      gui::TNameIndex index;
      for (size_t k = 0; k < kSectionKeys; ++k) index.Add(gui::TNameIndex::Hash(kSectionKeyNames[k]), uint32_t(k));
      return index;
    }();
    Values.Text.fill(nullptr);
    // A key name stands once among a section's keys.
    for (const TsOptionsText::TKey& e : Section.Keys) {
      const int64_t k = keys.Find(gui::TNameIndex::Hash(e.Name), [&](size_t i) { return kSectionKeyNames[i] == e.Name; });
      if (k >= 0) Values.Text[size_t(k)] = &e.Value;
    }
    for (size_t k = 0; k < kSectionKeys; ++k) {
      const int32_t n = Values.Text[k] && IsNumberKey(TsSectionKey(k)) ? gui::StrToIntDef(*Values.Text[k], -1) : -1;
      Values.Number[k] = NumberFits(TsSectionKey(k), n) ? n : -1;
    }
  }
  static bool IsNumberKey(TsSectionKey Key) {
    switch (Key) {
      case kReservedBoolean: case kGiveOwnFont: case kGradientData: case kShowFocus: case kFadingEnabled:
      case kHotGradientData: case kParentClass: return false;
      default: return true;
    }
  }

  TsLoadVector<TValues> FValues;
};

}  // namespace

void ReadSections(const TsOptionsText& Ini, std::vector<TsGeneralData>& Sections, TsLoadBudget& Budget) {
  Sections.clear();
  const TsSectionTable table(Ini, Budget);
  const TsLoadVector<TsOptionsText::TSection>& sections = Ini.Sections();
  // The records before the list is made for them; each section's names as it is read.
  Budget.Charge(int64_t(sizeof(TsGeneralData)) * int64_t(sections.size()));
  Sections.reserve(sections.size());
  TsGradientCache gradients(Budget);
  for (size_t n = 0; n < sections.size(); ++n) {
    // The first value of the chain that is given: a number but -1, a text but "?".
    const TsSectionTable::TValues& inherited = table.Values(n);
    const std::string_view* parent = inherited.Text[kParentClass];
    Budget.Charge(int64_t(sections[n].Name.size() + (parent ? parent->size() : 0)));
    TsGeneralData& s = Sections.emplace_back();
    s.SectionName = sections[n].Name;
    s.ParentClass = parent ? *parent : std::string_view();
    const auto num = [&](TsSectionKey key, int32_t current) {
      return inherited.Number[key] != -1 ? inherited.Number[key] : current;
    };
    const auto text = [&](TsSectionKey key, std::string_view current) {
      return inherited.Text[key] ? *inherited.Text[key] : current;
    };
    const auto shared = [&](TsSectionKey key, const TsSharedText& current) {
      return inherited.Text[key] ? gradients.Text(*inherited.Text[key]) : current;
    };
    ReadSectionKeys(s, num, text, shared, Rgb, false);
    FinishSection(s, gradients);
  }
}

void AddCommonSections(const TsOptionsText& Common, const TsOptionsText* Options,
                       std::vector<TsGeneralData>& Sections, TsLoadBudget& Budget) {
  TsGradientCache gradients(Budget);
  for (const TsOptionsText::TSection& section : Common.Sections()) {
    const std::string name(section.Name);
    auto same = [&](const TsGeneralData& g) { return g.SectionName == name; };
    if (std::find_if(Sections.begin(), Sections.end(), same) != Sections.end()) continue;
    const std::string parentName = gui::UpperCase(Common.ReadString(name, "PARENTCLASS", "-1"));
    // The record and its names, with room for the list to grow.
    Budget.Charge(int64_t(2 * sizeof(TsGeneralData) + name.size() + parentName.size()));
    auto parent = std::find_if(Sections.begin(), Sections.end(),
                               [&](const TsGeneralData& g) { return gui::UpperCase(g.SectionName) == parentName; });
    // Missing keys take the parent's values, or the defaults without a parent.
    TsGeneralData s = parent != Sections.end() ? *parent : TsGeneralData{};
    s.SectionName = name;
    s.ParentClass = parentName;
    s.BordersMaskIndex = s.ImgTopLeft = s.ImgTopRight = s.ImgBottomLeft = s.ImgBottomRight = -1;
    ReadSectionKeys(
        s,
        [&](TsSectionKey key, int32_t current) {
          // The glow sizes count as given unless they are an explicit -1.
          const bool zeroMissing = key == kGlow || key == kGlowMargin || key == kGSize || key == kHgSize;
          int32_t v = Common.ReadInteger(name, kSectionKeyNames[key], zeroMissing ? 0 : -1);
          return v == -1 || !NumberFits(key, v) ? current : v;
        },
        [&](TsSectionKey key, std::string_view current) {
          const std::string_view v = Common.ReadString(name, kSectionKeyNames[key], "?");
          return v == "?" ? current : v;
        },
        [&](TsSectionKey key, const TsSharedText& current) {
          const std::string_view* v = Common.FindValue(section, kSectionKeyNames[key]);
          return v && *v != "?" ? gradients.Text(*v) : current;
        },
        [](int32_t c) { return c; }, true);
    s.StateCount = Options ? TsOptionsChain(*Options, name).Int("STATES", 4, 0, INT16_MAX) : 4;
    FinishSection(s, gradients);
    Sections.push_back(std::move(s));
  }
}

void FillStates(TsGeneralData& s) {
  TsGenState& n = s.Props[0];
  n.Color = s.Color;
  n.TextColor = s.TextColor;
  n.ContourLeft = s.ContourLeft;
  n.ContourTop = s.ContourTop;
  n.ContourRight = s.ContourRight;
  n.ContourBottom = s.ContourBottom;
  n.GradientPercent = s.GradientPercent;
  n.GradientData = s.GradientData;
  n.Gradient = s.Gradient;
  n.ImagePercent = s.ImagePercent;
  n.TextGlowColor = s.TextGlowColor;
  n.TextGlowSize = s.TextGlowSize;
  n.Transparency = s.Transparency;
  if (s.StateCount < 2) {
    s.Props[1] = n;
    return;
  }
  TsGenState& h = s.Props[1];
  h.Color = s.HotColor;
  h.TextColor = s.HotTextColor;
  h.ContourLeft = s.HotContourLeft;
  h.ContourTop = s.HotContourTop;
  h.ContourRight = s.HotContourRight;
  h.ContourBottom = s.HotContourBottom;
  h.GradientPercent = s.HotGradientPercent;
  h.GradientData = s.HotGradientData;
  h.Gradient = s.HotGradient;
  h.ImagePercent = s.HotImagePercent;
  h.TextGlowColor = s.HotTextGlowColor;
  h.TextGlowSize = s.HotTextGlowSize;
  h.Transparency = s.HotTransparency;
}

}  // namespace skin
