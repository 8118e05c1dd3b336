#pragma once
// Reading the sections and global values of a skin's options text (a case-sensitive INI
// text). A section inherits every key it lacks from the section its PARENTCLASS names; an
// integer of -1 and a text of "?" count as missing. Parent chains stop after as many steps as
// the text has sections, so a cycle of parents gives the default.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gui/IniFiles.h"
#include "skin/engine/SkinData.h"

namespace skin {

// A case-sensitive INI object holding the text (CR LF and LF lines alike).
std::unique_ptr<gui::TMemIniFile> MakeOptionsIni(std::string_view Text, std::string FileName = {});

// The text's sections as hashed key tables, for the inherited reads of a load: it reads every
// key of the section table along each section's parent chain, which searching the INI object
// for each would make quadratic in the number of sections.
class TsOptionsIndex {
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using TKeys = std::unordered_map<std::string, std::string, THash, std::equal_to<>>;

public:
  // The key tables of a section and its parents, nearest first.
  using TChain = std::vector<const TKeys*>;

  explicit TsOptionsIndex(const gui::TMemIniFile& Ini);
  // The section's table, then its parents' while PARENTCLASS names another section, at most
  // as many steps as there are sections.
  TChain Chain(std::string_view Section) const;
  static int32_t InheritedInt(const TChain& Chain, std::string_view Key, int32_t Default);
  static std::string InheritedText(const TChain& Chain, std::string_view Key, std::string_view Default);

private:
  static const std::string* Find(const TKeys& Keys, std::string_view Key);

  std::unordered_map<std::string, TKeys, THash, std::equal_to<>> FSections;
};

int32_t ReadIniInheritedInt(const gui::TMemIniFile& Ini, std::string_view Section, std::string_view Key,
                            int32_t Default);
std::string ReadIniInheritedText(const gui::TMemIniFile& Ini, std::string_view Section, std::string_view Key,
                                 std::string_view Default);

// The global values of "GLOBALINFO". Raises gui::EConvertError for a value that must be an
// integer and is not (the shadow and title-button glow keys).
void ReadGlobalInfo(const gui::TMemIniFile& Ini, TsSkinData& Data);

// Every section of the text, in text order, with its keys read with inheritance and its
// states filled in.
void ReadSections(const gui::TMemIniFile& Ini, std::vector<TsGeneralData>& Sections);
// Appends the sections of the application's common text that the skin lacks. Their
// PARENTCLASS (in capitals, "-1" when missing) names a loaded section to take missing keys
// from; colours stay as written; the state count comes from the skin's text.
void AddCommonSections(const gui::TMemIniFile& Common, const gui::TMemIniFile* Options,
                       std::vector<TsGeneralData>& Sections);
// Props[0] from the normal values; Props[1] from the hot ones, or a copy of Props[0] when the
// section has fewer than two states.
void FillStates(TsGeneralData& Section);

}  // namespace skin
