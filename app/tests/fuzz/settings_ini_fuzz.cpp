// libFuzzer target of INI text: the input is loaded as a string list, handed to an in-memory
// INI file and split into sections as the skinning library reads its options; every section
// and every value is then read back both ways.
#include <memory>
#include <vector>

#include "graphics/IniText.h"
#include "platform/gui/rtl/StringList.h"
#include "platform/gui/streams/IniFiles.h"
#include "platform/gui/tests/fuzz/FuzzInput.h"

namespace {

void ReadIniFile(const gui::TStringList& lines) {
  gui::TMemIniFile ini("");
  ini.SetStrings(&lines);
  gui::TStringList sections, keys, values;
  ini.ReadSections(&sections);
  for (int i = 0; i < sections.Count(); ++i) {
    ini.ReadSection(sections.Strings(i), &keys);
    ini.ReadSectionValues(sections.Strings(i), &values);
    for (int k = 0; k < keys.Count(); ++k) ini.ReadString(sections.Strings(i), keys.Strings(k), "");
  }
  ini.GetStrings(&values);
}

void ReadSplitText(const gui::TStringList& lines) {
  gui::TStringList sections;
  graphics::SplitIniSections(lines, sections);
  std::vector<std::unique_ptr<gui::TObject>> owned;
  for (int i = 0; i < sections.Count(); ++i) owned.emplace_back(sections.Objects(i));
  for (int i = 0; i < sections.Count(); ++i) {
    const auto* section = static_cast<const gui::TStringList*>(sections.Objects(i));
    for (int k = 0; k < section->Count(); ++k) {
      const std::string key = section->Names(k);
      graphics::ReadSectionValue(&lines, sections, sections.Strings(i), "", key);
      graphics::ReadSectionInteger(&lines, sections, sections.Strings(i), -1, key);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return gui::fuzzing::FuzzStream(data, size, [](gui::TStream& stream) {
    gui::TStringList lines;
    lines.LoadFromStream(stream);
    ReadIniFile(lines);
    ReadSplitText(lines);
  });
}
