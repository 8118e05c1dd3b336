#pragma once
// A skin's options text read in place: "[SECTION]" headers and "KEY=value" lines, names
// compared as they stand, blanks around names and values dropped, lines ending in CR LF, LF or
// CR. A section whose name comes again takes the later lines too; a key that comes again in a
// section keeps its first place and takes the later value. Lines before the first section,
// comment lines (';') and lines without '=' are no keys. These are the rules of a
// case-sensitive gui::TMemIniFile; the text is read once per load, so names and values are views
// into the object's one copy of the text instead of a string each.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/rtl/NameIndex.h"

namespace skin {

class TsOptionsText {
public:
  explicit TsOptionsText(std::string Text);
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
  const std::vector<TSection>& Sections() const noexcept { return FSections; }
  const TSection* FindSection(std::string_view Name) const;
  // The value of the key in the section; nil when the key is not there.
  const std::string_view* FindValue(const TSection& Section, std::string_view Key) const;
  // Default when the section or key is not there.
  std::string ReadString(std::string_view Section, std::string_view Key, std::string_view Default) const;
  // Decimal or hex ($1F, 0x1F); Default when missing or not a number.
  int32_t ReadInteger(std::string_view Section, std::string_view Key, int32_t Default) const;

private:
  // The index of the section, added when it is not there.
  uint32_t SectionFor(std::string_view Name);

  std::string FText;
  std::vector<TSection> FSections;
  std::vector<TKey> FKeys;  // grouped by section, each section's keys in text order
  gui::TNameIndex FSectionIndex;
  gui::TNameIndex FKeyIndex;  // of FKeys, by the name hashed on from the section's index
};

}  // namespace skin
