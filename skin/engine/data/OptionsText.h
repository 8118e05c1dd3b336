#pragma once
// A skin's options text read in place: "[SECTION]" headers and "KEY=value" lines, names
// compared as they stand, blanks around names and values dropped, lines ending in CR LF, LF or
// CR. A section whose name comes again takes the later lines too; a key that comes again in a
// section keeps its first place and takes the later value. Lines before the first section,
// comment lines (';') and lines without '=' are no keys. These are the rules of a
// case-sensitive gui::TMemIniFile; the text is read once per load, so names and values are views
// into the object's one copy of the text instead of a string each. A UTF-8 byte order mark
// before the text is skipped; a UTF-16 text is refused. The copy, the key records and the
// indexes are charged to the load's budget, a key that comes again costing nothing more.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/rtl/NameIndex.h"
#include "skin/engine/data/LoadBudget.h"

namespace skin {

inline constexpr const char* sOptionsNotEightBit =
    "The skin's options text is UTF-16: it must be 8-bit text";

class TsOptionsText {
public:
  // Raises gui::Exception sOptionsNotEightBit for a UTF-16 text, sSkinTooManyParts at the first
  // section past MaxSkinParts, and the budget's refusal.
  TsOptionsText(std::string_view Text, TsLoadBudget& Budget);
  // Whether Text is UTF-16: it starts with that byte order mark, or its first character has
  // a zero byte (a text that starts with a letter or a bracket, as options texts do).
  static bool IsUtf16(std::string_view Text) noexcept;
  // Names and values point into the object.
  TsOptionsText(const TsOptionsText&) = delete;
  TsOptionsText& operator=(const TsOptionsText&) = delete;

  struct TKey {
    std::string_view Name;
    std::string_view Value;
    uint32_t Section;  // the index of the section holding the key
  };
  struct TSection {
    std::string_view Name;
    std::span<const TKey> Keys;  // in text order
  };

  // Every section in text order (names are distinct).
  const TsLoadVector<TSection>& Sections() const noexcept { return FSections; }
  const TSection* FindSection(std::string_view Name) const;
  // The value of the key in the section; nil when the key is not there.
  const std::string_view* FindValue(const TSection& Section, std::string_view Key) const;
  // Default when the section or key is not there. A view, into the object or Default: a value
  // may be as long as the text, and is not copied.
  std::string_view ReadString(std::string_view Section, std::string_view Key, std::string_view Default) const;
  // Decimal or hex ($1F, 0x1F); Default when missing or not a number.
  int32_t ReadInteger(std::string_view Section, std::string_view Key, int32_t Default) const;

private:
  // The index of the section, added when it is not there.
  uint32_t SectionFor(std::string_view Name);

  TsLoadBudget& FBudget;
  TsLoadBuffer FText;
  TsLoadVector<TSection> FSections;
  TsLoadVector<TKey> FKeys;  // grouped by section, each section's keys in text order
  gui::TNameIndex FSectionIndex;
  gui::TNameIndex FKeyIndex;  // of FKeys, by the name hashed on from the section's index
};

}  // namespace skin
