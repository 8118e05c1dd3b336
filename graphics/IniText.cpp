/*
 * Splits INI lines into per-section lists and looks values up in them. SplitIniSections must run
 * first, since the readers search only Sections. ReadSectionInteger gets its text from
 * ReadSectionValue and converts it.
 */
#include "graphics/IniText.h"

#include <memory>

#include "platform/gui/rtl/Conversions.h"

namespace graphics {

void SplitIniSections(const gui::TStrings& Lines, gui::TStringList& Sections) {
  Sections.Clear();
  gui::TStringList* current = nullptr;
  for (int i = 0, n = Lines.Count(); i < n; ++i) {
    const std::string line = Lines.Strings(i);
    if (line.empty() || line.front() == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      auto section = std::make_unique<gui::TStringList>();
      const std::string name = line.substr(1, line.size() - 2);
      current = nullptr;
      // A list that keeps names unique may refuse the name (by raising or by answering the
      // index of the one it has): the new section's lines are then dropped.
      try {
        const int index = Sections.AddObject(name, section.get());
        // Ownership passes to Sections only when it really holds this object; otherwise the
        // unique_ptr frees the list.
        if (index >= 0 && Sections.Objects(index) == section.get()) current = section.release();
      } catch (const gui::Exception&) {
      }
      continue;
    }
    if (current) current->Add(line);
  }
}

std::string ReadSectionValue(const gui::TStrings*, const gui::TStringList& Sections, std::string_view Section,
                             std::string_view Default, std::string_view Key) {
  const int section = Sections.IndexOf(Section);
  // A section whose object is not a string list counts as missing.
  const auto* lines = section < 0 ? nullptr : dynamic_cast<const gui::TStrings*>(Sections.Objects(section));
  const int key = lines ? lines->IndexOfName(Key) : -1;
  if (key < 0) return std::string(Default);
  // The extra 1 steps over the '=': for key "Width", "Width=20" is cut at 6 and gives "20".
  return lines->Strings(key).substr(Key.size() + 1);
}

int32_t ReadSectionInteger(const gui::TStrings* Lines, const gui::TStringList& Sections, std::string_view Section,
                           int32_t Default, std::string_view Key) {
  std::string value = ReadSectionValue(Lines, Sections, Section, "", Key);
  // StrToIntDef is given the "$" form, so "0x1F" becomes "$1F" and reads as 31. A bare "0x" is
  // left unchanged.
  if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) value.replace(0, 2, "$");
  return gui::StrToIntDef(value, Default);
}

}  // namespace graphics
