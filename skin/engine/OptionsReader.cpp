/*
 * Turns the text of a skin's options into the data the engine draws with. MakeOptionsIni parses
 * the text, ReadGlobalInfo fills the skin-wide values and ReadSections builds one entry per
 * section, looking up missing keys along the parent chain of TsOptionsChain. AddCommonSections
 * runs after ReadSections, which clears the list, and appends the common sections that the skin
 * lacks. Both pass each entry through ReadSectionKeys and FinishSection, which ends in FillStates,
 * so the per-state copies in Props match the plain fields.
 */
#include "skin/engine/OptionsReader.h"

#include <algorithm>
#include <charconv>
#include <cctype>

#include "graphics/Gradients.h"
#include "platform/gui/Colors.h"
#include "platform/gui/Conversions.h"
#include "platform/gui/StrUtils.h"
#include "platform/gui/StringList.h"

namespace skin {

namespace {

// Accepts "1" or "true" in any letter case; other texts, such as "yes" or "2", are false. The cast
// to unsigned char is needed because toupper is undefined for negative values.
bool IsTrue(std::string_view s) {
  if (s == "1") return true;
  if (s.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != "TRUE"[i]) return false;
  return true;
}

int32_t Rgb(int32_t c) { return int32_t(gui::ColorToRGB(gui::TColor(c))); }

}  // namespace

std::unique_ptr<gui::TMemIniFile> MakeOptionsIni(std::string_view Text, std::string FileName) {
  auto ini = std::make_unique<gui::TMemIniFile>(std::move(FileName));
  // Set before the text goes in, so that names are told apart by case from the start. The readers
  // below ask for upper-case keys.
  ini->SetCaseSensitive(true);
  ini->SetText(Text);
  return ini;
}

// Collects the section itself first and then its ancestors, so the nearest value wins in a lookup.
// It ends at a section without a parent, at the parent "?", at an unknown name or at a section
// already collected: with A naming B and B naming A, the chain is A, B. The pointers lead into
// Ini, which must outlive the chain and stay unchanged.
TsOptionsChain::TsOptionsChain(const gui::TMemIniFile& Ini, std::string_view Section) : FIni(Ini) {
  for (const gui::TMemIniFile::TSection* section = Ini.FindSection(Section);
       section && std::find(FSections.begin(), FSections.end(), section) == FSections.end();) {
    FSections.push_back(section);
    const std::string* parent = Ini.FindValue(*section, "PARENTCLASS");
    if (!parent || *parent == "?") break;
    section = Ini.FindSection(*parent);
  }
}

// A value of -1, or one that is not a number, counts as not given and the search goes on to the
// parent. With -1 in the section and 255 in its parent the answer is 255, so a section cannot
// override an inherited value with -1.
int32_t TsOptionsChain::Int(std::string_view Key, int32_t Default) const {
  for (const gui::TMemIniFile::TSection* section : FSections)
    if (const std::string* v = FIni.FindValue(*section, Key))
      if (const int32_t n = gui::StrToIntDef(*v, -1); n != -1) return n;
  return Default;
}

// Here "?" is the mark for not given. A key that is present with no text after it still counts as
// given and hides the parent's value.
std::string TsOptionsChain::Text(std::string_view Key, std::string_view Default) const {
  for (const gui::TMemIniFile::TSection* section : FSections)
    if (const std::string* v = FIni.FindValue(*section, Key); v && *v != "?") return *v;
  return std::string(Default);
}

// Builds the whole chain for a single lookup; to read many keys of one section, keep one
// TsOptionsChain as ReadSections does.
int32_t ReadIniInheritedInt(const gui::TMemIniFile& Ini, std::string_view Section, std::string_view Key,
                            int32_t Default) {
  return TsOptionsChain(Ini, Section).Int(Key, Default);
}

std::string ReadIniInheritedText(const gui::TMemIniFile& Ini, std::string_view Section, std::string_view Key,
                                 std::string_view Default) {
  return TsOptionsChain(Ini, Section).Text(Key, Default);
}

void ReadGlobalInfo(const gui::TMemIniFile& Ini, TsSkinData& D) {
  constexpr std::string_view G = "GLOBALINFO";
  auto i16 = [&](std::string_view key, int def) { return int16_t(Ini.ReadInteger(G, key, def)); };
  // The default goes in as text and stands in only for a missing key; a text that is present goes
  // to StrToInt without a fallback value.
  auto strict = [&](std::string_view key, std::string_view def) {
    return int16_t(gui::StrToInt(Ini.ReadString(G, key, def)));
  };
  std::string version = Ini.ReadString(G, "VERSION", "");
  // from_chars leaves its target alone when it finds no number, so zero has to be set first. It
  // stops at the first character that does not fit: "2.5b" reads as 2.5.
  D.Version = 0;
  const char* end = version.data() + version.size();
  std::from_chars(version.data(), end, D.Version);  // "." as separator whatever the locale
  D.Author = Ini.ReadString(G, "AUTHOR", "");
  D.Description = Ini.ReadString(G, "DESCRIPTION", "");
  D.Shadow1Color = Ini.ReadInteger(G, "SHADOW1COLOR", 0);
  D.Shadow1Offset = strict("SHADOW1OFFSET", "0");
  D.Shadow1Blur = strict("SHADOW1BLUR", "-1");
  D.Shadow1Transparency = strict("SHADOW1TRANSPARENCY", "0");
  D.ExtBorderWidth = i16("BORDERWIDTH", 4);
  D.ExtTitleHeight = i16("TITLEHEIGHT", 30);
  D.ExtMaxTitleHeight = i16("MAXHEIGHT", 0);
  // A missing or zero MAXHEIGHT takes the normal title height, so this must follow the reading of
  // TITLEHEIGHT: with neither key given, both are 30.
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

// Reads the section table's keys into s. Num(key, current) and Text(key, current) answer the
// key's value, or the current one (a default or an inherited value) when it is missing.
// Colours go through Color; the hot keys are read only for two or more states unless
// AllKeys.
template <class TNum, class TText, class TColor>
void ReadSectionKeys(TsGeneralData& s, TNum Num, TText Text, TColor Color, bool AllKeys) {
  // The current flag travels as "1" or "0" so that a missing key returns it unchanged, while any
  // given text is judged by IsTrue and can switch an inherited true off.
  auto flag = [&](std::string_view key, bool current) { return IsTrue(Text(key, current ? "1" : "0")); };
  s.Color = Color(Num("COLOR", s.Color));
  s.ReservedBoolean = flag("RESERVEDBOOLEAN", s.ReservedBoolean);
  s.GiveOwnFont = flag("GIVEOWNFONT", s.GiveOwnFont);
  s.GlowSize = Num("GLOW", s.GlowSize);
  s.GlowIndent = Num("GLOWMARGIN", s.GlowIndent);
  s.TextColor = Num("FONTCOLOR", s.TextColor);
  s.ContourLeft = Num("TCLEFT", s.ContourLeft);
  s.ContourTop = Num("TCTOP", s.ContourTop);
  s.ContourRight = Num("TCRIGHT", s.ContourRight);
  s.ContourBottom = Num("TCBOTTOM", s.ContourBottom);
  s.Transparency = Num("TRANSPARENCY", s.Transparency);
  s.GradientPercent = Num("GRADIENTPERCENT", s.GradientPercent);
  s.ImagePercent = Num("IMAGEPERCENT", s.ImagePercent);
  s.GradientData = Text("GRADIENTDATA", s.GradientData);
  s.ShowFocus = flag("SHOWFOCUS", s.ShowFocus);
  s.FadingEnabled = flag("FADINGENABLED", s.FadingEnabled);
  s.FadingIterations = Num("FADINGITERATIONS", s.FadingIterations);
  s.TextGlowColor = Color(Num("GCOL", s.TextGlowColor));
  s.TextGlowSize = uint8_t(Num("GSIZE", s.TextGlowSize));
  s.StateCount = Num("STATES", s.StateCount);
  // Tests the count read just above. Below two states the hot fields keep what they had, and
  // FillStates does not use them. AddCommonSections sets its own count afterwards and so asks for
  // all keys.
  if (s.StateCount >= 2 || AllKeys) {
    s.HotTextColor = Num("HOTFONTCOLOR", s.HotTextColor);
    s.HotContourLeft = Num("HOTTCLEFT", s.HotContourLeft);
    s.HotContourTop = Num("HOTTCTOP", s.HotContourTop);
    s.HotContourRight = Num("HOTTCRIGHT", s.HotContourRight);
    s.HotContourBottom = Num("HOTTCBOTTOM", s.HotContourBottom);
    s.HotTextGlowColor = Color(Num("HGCOL", s.HotTextGlowColor));
    s.HotTextGlowSize = uint8_t(Num("HGSIZE", s.HotTextGlowSize));
    s.HotColor = Num("HOTCOLOR", s.HotColor);
    s.HotTransparency = Num("HOTTRANSPARENCY", s.HotTransparency);
    s.HotGradientPercent = Num("HOTGRADIENTPERCENT", s.HotGradientPercent);
    s.HotGradientData = Text("HOTGRADIENTDATA", s.HotGradientData);
    s.HotImagePercent = Num("HOTIMAGEPERCENT", s.HotImagePercent);
  }
}

// Parses both gradients (a text under two characters has none) and fills the states.
void FinishSection(TsGeneralData& s) {
  // The entry may be a copy of its parent and carry the parent's parsed gradients; both are parsed
  // anew from the texts. Without a usable text the percentage drops to 0, so no gradient share
  // remains with nothing to draw. FillStates comes last because it copies these results.
  s.Gradient.clear();
  s.HotGradient.clear();
  if (s.GradientData.size() >= 2)
    graphics::ParseGradientData(s.GradientData, s.Gradient);
  else
    s.GradientPercent = 0;
  if (s.HotGradientData.size() >= 2)
    graphics::ParseGradientData(s.HotGradientData, s.HotGradient);
  else
    s.HotGradientPercent = 0;
  FillStates(s);
}

}  // namespace

// Replaces the list with one entry per section, in the order of the file. No name is left out, so
// GLOBALINFO gets an entry too. Parents are found through the file and not through the list, so a
// parent may stand after its child.
void ReadSections(const gui::TMemIniFile& Ini, std::vector<TsGeneralData>& Sections) {
  Sections.clear();
  gui::TStringList names;
  Ini.ReadSections(&names);
  for (int n = 0; n < names.Count(); ++n) {
    const std::string name = names.Strings(n);
    TsGeneralData& s = Sections.emplace_back();
    s.SectionName = name;
    s.ParentClass = Ini.ReadString(name, "PARENTCLASS", "");
    const TsOptionsChain chain(Ini, name);
    ReadSectionKeys(
        s, [&](std::string_view key, int32_t def) { return chain.Int(key, def); },
        [&](std::string_view key, std::string_view def) { return chain.Text(key, def); }, Rgb, false);
    FinishSection(s);
  }
}

// Sections already in the list win over common ones of exactly the same name. A parent, in
// contrast, is matched without regard to case and must already be in the list, so a common section
// listed before its common parent starts from the defaults.
void AddCommonSections(const gui::TMemIniFile& Common, const gui::TMemIniFile* Options,
                       std::vector<TsGeneralData>& Sections) {
  gui::TStringList names;
  Common.ReadSections(&names);
  for (int n = 0; n < names.Count(); ++n) {
    const std::string name = names.Strings(n);
    auto same = [&](const TsGeneralData& g) { return g.SectionName == name; };
    if (std::find_if(Sections.begin(), Sections.end(), same) != Sections.end()) continue;
    const std::string parentName = gui::UpperCase(Common.ReadString(name, "PARENTCLASS", "-1"));
    auto parent = std::find_if(Sections.begin(), Sections.end(),
                               [&](const TsGeneralData& g) { return gui::UpperCase(g.SectionName) == parentName; });
    // Missing keys take the parent's values, or the defaults without a parent.
    TsGeneralData s = parent != Sections.end() ? *parent : TsGeneralData{};
    s.SectionName = name;
    s.ParentClass = parentName;
    // The copy brought the parent's image indices with it; -1 detaches the new section from those
    // images.
    s.BordersMaskIndex = s.ImgTopLeft = s.ImgTopRight = s.ImgBottomLeft = s.ImgBottomRight = -1;
    ReadSectionKeys(
        s,
        [&](std::string_view key, int32_t current) {
          // The glow sizes count as given unless they are an explicit -1.
          const bool zeroMissing = key == "GLOW" || key == "GLOWMARGIN" || key == "GSIZE" || key == "HGSIZE";
          // With 5 inherited, a missing GLOW gives 0 and an explicit -1 gives 5; for the other
          // keys a missing one keeps the inherited value.
          int32_t v = Common.ReadInteger(name, key, zeroMissing ? 0 : -1);
          return v == -1 ? current : v;
        },
        [&](std::string_view key, std::string_view current) {
          std::string v = Common.ReadString(name, key, "?");
          return v == "?" ? std::string(current) : v;
        },
        [](int32_t c) { return c; }, true);
    // Overrides the STATES value just read from Common: the count comes from the skin's own
    // options, or is 4. It must be set before FinishSection, where FillStates depends on it.
    s.StateCount = Options ? TsOptionsChain(*Options, name).Int("STATES", 4) : 4;
    FinishSection(s);
    // From here on later common sections can inherit from this one. The append may move the list's
    // storage, so the parent iterator must not be used after it.
    Sections.push_back(std::move(s));
  }
}

// Copies the plain fields into Props[0] for the normal state and Props[1] for the hot one. They
// are copies, so after changing a plain field call this again.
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
  // With a single state the hot entry repeats the normal one, so code that reads Props[1] finds
  // valid values without checking the count.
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
