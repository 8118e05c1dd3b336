// libFuzzer target of the INI reader: the input is an INI text, read with and without regard
// to case. Every key is read back both ways, the lines written are read again to the same
// lines, and the object is changed and searched after the change.
#include <cstdint>
#include <string_view>

#include "platform/gui/rtl/StringList.h"
#include "platform/gui/streams/IniFiles.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const bool caseSensitive : {false, true}) {
    gui::TMemIniFile ini("");
    ini.SetCaseSensitive(caseSensitive);
    ini.SetText(text);
    gui::TStringList sections, keys, lines, again;
    ini.ReadSections(&sections);
    for (int s = 0; s < sections.Count(); ++s) {
      const std::string name = sections.Strings(s);
      const gui::TMemIniFile::TSection* section = ini.FindSection(name);
      Check(section != nullptr);
      ini.ReadSection(name, &keys);
      for (int k = 0; k < keys.Count(); ++k) {
        const std::string* value = ini.FindValue(*section, keys.Strings(k));
        Check(value && *value == ini.ReadString(name, keys.Strings(k), ""));
      }
    }
    ini.GetStrings(&lines);
    gui::TMemIniFile copy("");
    copy.SetCaseSensitive(caseSensitive);
    copy.SetStrings(&lines);
    copy.GetStrings(&again);
    Check(again.Text() == lines.Text());

    // Changes keep the lookups right.
    ini.SetCaseSensitive(!caseSensitive);
    if (sections.Count() > 0) {
      ini.ReadSection(sections.Strings(0), &keys);
      if (keys.Count() > 0) ini.DeleteKey(sections.Strings(0), keys.Strings(0));
      ini.EraseSection(sections.Strings(sections.Count() - 1));
      ini.WriteString(sections.Strings(0), "fuzz", "value");
      Check(ini.ReadString(sections.Strings(0), "fuzz", "") == "value");
    }
  }
  return 0;
}
