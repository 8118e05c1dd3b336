#pragma once
// Reading the sections and global values of a skin's options text (a case-sensitive INI
// text). A section inherits every key it lacks from the section its PARENTCLASS names; an
// integer of -1 and a text of "?" count as missing. Parent chains stop after as many steps as
// the text has sections, so a cycle of parents gives the default.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "skin/engine/data/OptionsText.h"
#include "skin/engine/data/SkinData.h"

namespace skin {

// The options text read for a load (CR LF and LF lines alike), charged to its budget.
std::unique_ptr<TsOptionsText> MakeOptionsIni(std::string_view Text, TsLoadBudget& Budget);

// A section of an options text and its parents, nearest first, for the inherited reads of a
// load. It follows PARENTCLASS while that names a section not yet in the chain, so a cycle of
// parents ends it.
class TsOptionsChain {
public:
  TsOptionsChain(const TsOptionsText& Ini, std::string_view Section);
  // The nearest number given for Key that is neither -1 nor outside Low..High; else Default.
  int32_t Int(std::string_view Key, int32_t Default, int32_t Low = INT32_MIN, int32_t High = INT32_MAX) const;
  std::string Text(std::string_view Key, std::string_view Default) const;

private:
  const TsOptionsText& FIni;
  std::vector<const TsOptionsText::TSection*> FSections;
};

int32_t ReadIniInheritedInt(const TsOptionsText& Ini, std::string_view Section, std::string_view Key,
                            int32_t Default);
std::string ReadIniInheritedText(const TsOptionsText& Ini, std::string_view Section, std::string_view Key,
                                 std::string_view Default);

// The global values of "GLOBALINFO", the texts kept charged to Budget. Raises
// gui::EConvertError for a value that must be an integer and is not (the shadow and
// title-button glow keys).
void ReadGlobalInfo(const TsOptionsText& Ini, TsSkinData& Data, TsLoadBudget& Budget);

// Every section of the text, in text order, with its keys read with inheritance and its
// states filled in. Sections that inherit a gradient share its text and steps. Each section
// is charged to Budget as it is made.
void ReadSections(const TsOptionsText& Ini, std::vector<TsGeneralData>& Sections, TsLoadBudget& Budget);
// Appends the sections of the application's common text that the skin lacks. Their
// PARENTCLASS (in capitals, "-1" when missing) names a loaded section to take missing keys
// from; colours stay as written; the state count comes from the skin's text.
void AddCommonSections(const TsOptionsText& Common, const TsOptionsText* Options,
                       std::vector<TsGeneralData>& Sections, TsLoadBudget& Budget);
// Props[0] from the normal values; Props[1] from the hot ones, or a copy of Props[0] when the
// section has fewer than two states.
void FillStates(TsGeneralData& Section);

}  // namespace skin
