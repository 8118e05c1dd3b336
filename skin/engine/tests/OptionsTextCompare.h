#pragma once
// Compares the options text read in place with a case-sensitive in-memory INI file holding
// the same text: sections, keys and values, in order, and every key found by its name. Shared
// by the unit test (gtest expectations) and the fuzz target (an abort on the first difference).
#include <string>
#include <string_view>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/streams/IniFiles.h"
#include "skin/engine/data/OptionsText.h"

namespace skin {

// The first difference, or an empty text. A UTF-8 byte order mark is no part of the text; a
// UTF-16 text must be refused.
inline std::string OptionsTextDifference(std::string_view Text) {
  TsLoadBudget budget;
  if (TsOptionsText::IsUtf16(Text)) {
    try {
      TsOptionsText refused(Text, budget);
    } catch (const gui::Exception& e) {
      return e.what() == std::string_view(sOptionsNotEightBit) ? "" : std::string("refused with ") + e.what();
    }
    return "a UTF-16 text read";
  }
  const TsOptionsText text(Text, budget);
  if (Text.starts_with("\xEF\xBB\xBF")) Text.remove_prefix(3);
  gui::TMemIniFile ini("");
  ini.SetCaseSensitive(true);
  ini.SetText(Text);
  const auto& want = ini.Sections();
  const auto& got = text.Sections();
  if (want.size() != got.size()) return "section count " + std::to_string(got.size());
  for (size_t s = 0; s < want.size(); ++s) {
    const std::string where = "section [" + want[s].Name + "]";
    if (got[s].Name != want[s].Name) return where + " named [" + std::string(got[s].Name) + "]";
    if (text.FindSection(want[s].Name) != &got[s]) return where + " not found by its name";
    size_t k = 0;
    for (const gui::TMemIniFile::TEntry& e : want[s].Entries) {
      if (!e.IsKey) continue;
      if (k == got[s].Keys.size()) return where + " lacks key " + e.Name;
      const TsOptionsText::TKey& key = got[s].Keys[k++];
      if (key.Name != e.Name || key.Value != e.Value)
        return where + " has " + std::string(key.Name) + "=" + std::string(key.Value) + " for " + e.Name + "=" + e.Value;
      const std::string_view* found = text.FindValue(got[s], e.Name);
      if (!found || found != &key.Value) return where + " does not find key " + e.Name;
    }
    if (k != got[s].Keys.size()) return where + " has more keys";
  }
  return {};
}

}  // namespace skin
