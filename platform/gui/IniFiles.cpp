/*
 * Holds INI text in memory as ordered sections of ordered entries and offers typed access to it.
 * The integer, boolean and float methods convert to and from text and rest on ReadString and
 * WriteString. TMemIniFile parses its file on construction through SetStrings and writes it back
 * when UpdateFile is called; TIniFile saves after each string write, section erase or key delete.
 * Comment lines are stored as entries that are not keys, so they survive a save, while the blank
 * lines read are dropped.
 */
#include "platform/gui/IniFiles.h"

#include <algorithm>

#include "platform/gui/Conversions.h"
#include "platform/gui/Files.h"
#include "platform/gui/StrUtils.h"

namespace gui {

int32_t TCustomIniFile::ReadInteger(std::string_view Section, std::string_view Ident, int32_t Default) const {
  // The empty fallback text is not a number, so a missing key ends in Default just as unreadable
  // text does.
  return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

void TCustomIniFile::WriteInteger(std::string_view Section, std::string_view Ident, int32_t Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

// Goes through the integer form: "2" is true, "0" is false, and text that is not a number gives
// Default.
bool TCustomIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) const {
  return ReadInteger(Section, Ident, Default) != 0;
}

void TCustomIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(std::string_view Section, std::string_view Ident, double Default) const {
  return StrToFloatDef(ReadString(Section, Ident, ""), Default);
}

void TCustomIniFile::WriteFloat(std::string_view Section, std::string_view Ident, double Value) {
  WriteString(Section, Ident, FloatToStr(Value));
}

TMemIniFile::TMemIniFile(std::string FileName) : TCustomIniFile(std::move(FileName)) {
  // The parameter hides the accessor and has been moved from, hence this->. A file that does not
  // exist leaves the object empty.
  if (!FileExists(this->FileName())) return;
  TStringList lines;
  lines.LoadFromFile(this->FileName());
  SetStrings(&lines);
}

bool TMemIniFile::Same(std::string_view a, std::string_view b) const { return FCaseSensitive ? a == b : AnsiSameText(a, b); }

const TMemIniFile::TSection* TMemIniFile::FindSection(std::string_view Name) const {
  const auto it = std::find_if(FSections.begin(), FSections.end(), [&](const TSection& s) { return Same(s.Name, Name); });
  return it == FSections.end() ? nullptr : &*it;
}

TMemIniFile::TSection* TMemIniFile::FindSection(std::string_view Name) {
  // Casting const away is allowed because this overload runs on a non-const object.
  return const_cast<TSection*>(std::as_const(*this).FindSection(Name));
}

// Comment lines carry an empty Name; the IsKey test keeps a search for "" from matching them.
const TMemIniFile::TEntry* TMemIniFile::FindKey(const TSection& Section, std::string_view Ident) const {
  const auto it = std::find_if(Section.Entries.begin(), Section.Entries.end(),
                               [&](const TEntry& e) { return e.IsKey && Same(e.Name, Ident); });
  return it == Section.Entries.end() ? nullptr : &*it;
}

std::string TMemIniFile::ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) const {
  const TSection* section = FindSection(Section);
  const TEntry* entry = section ? FindKey(*section, Ident) : nullptr;
  return std::string(entry ? std::string_view(entry->Value) : Default);
}

void TMemIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
  AddSection(Section);
  TSection& section = *FindSection(Section);
  // An existing key keeps its place and spelling and gets only a new value; a new key goes to the
  // end of the section.
  if (auto* entry = const_cast<TEntry*>(FindKey(section, Ident))) entry->Value = Trim(Value);
  else section.Entries.push_back({Trim(Ident), Trim(Value), true});
}

void TMemIniFile::AddSection(std::string_view Section) {
  if (!FindSection(Section)) FSections.push_back({Trim(Section), {}});
}

// An unknown section leaves Strings empty, because the list is cleared before the search.
void TMemIniFile::ReadSection(std::string_view Section, TStrings* Strings) const {
  Strings->BeginUpdate();
  Strings->Clear();
  if (const TSection* section = FindSection(Section))
    for (const TEntry& e : section->Entries)
      if (e.IsKey) Strings->Add(e.Name);
  Strings->EndUpdate();
}

void TMemIniFile::ReadSections(TStrings* Strings) const {
  Strings->BeginUpdate();
  Strings->Clear();
  for (const TSection& s : FSections) Strings->Add(s.Name);
  Strings->EndUpdate();
}

void TMemIniFile::ReadSectionValues(std::string_view Section, TStrings* Strings) const {
  Strings->BeginUpdate();
  Strings->Clear();
  if (const TSection* section = FindSection(Section))
    for (const TEntry& e : section->Entries)
      if (e.IsKey) Strings->Add(e.Name + "=" + e.Value);
  Strings->EndUpdate();
}

void TMemIniFile::EraseSection(std::string_view Section) {
  std::erase_if(FSections, [&](const TSection& s) { return Same(s.Name, Section); });
}

// Comment lines in the section stay, as only entries marked as keys are removed.
void TMemIniFile::DeleteKey(std::string_view Section, std::string_view Ident) {
  if (TSection* section = FindSection(Section))
    std::erase_if(section->Entries, [&](const TEntry& e) { return e.IsKey && Same(e.Name, Ident); });
}

bool TMemIniFile::SectionExists(std::string_view Section) const { return FindSection(Section) != nullptr; }

bool TMemIniFile::ValueExists(std::string_view Section, std::string_view Ident) const {
  const TSection* section = FindSection(Section);
  return section && FindKey(*section, Ident);
}

void TMemIniFile::Clear() {
  FLeading.clear();
  FSections.clear();
}

// Replaces the whole content. Each line is a section header, a comment or a key, and goes to the
// list that entries points at.
void TMemIniFile::SetStrings(const TStrings* List) {
  Clear();
  // Lines before the first header land in FLeading. They are written back by GetStrings, but the
  // lookups search FSections only.
  std::vector<TEntry>* entries = &FLeading;
  for (int i = 0; i < List->Count(); ++i) {
    const std::string line = Trim(List->Strings(i));
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      // Trimmed here as in AddSection, so that the search below finds the stored name.
      const std::string name = Trim(std::string_view(line).substr(1, line.size() - 2));
      AddSection(name);
      // Fetched again after AddSection, since growing FSections can move the sections. A repeated
      // header adds no second section: the pointer returns to the first one.
      entries = &FindSection(name)->Entries;
      continue;
    }
    const size_t eq = line.find('=');
    // The whole line goes into Value, so GetStrings can put it out unchanged. A line without '='
    // is kept the same way, even without a ';'.
    if (line.front() == ';' || eq == std::string::npos) {
      entries->push_back({"", line, false});
      continue;
    }
    // The first '=' splits the line: "a = b=c" gives the name "a" and the value "b=c".
    const std::string name = Trim(std::string_view(line).substr(0, eq));
    const std::string value = Trim(std::string_view(line).substr(eq + 1));
    if (auto* existing = const_cast<TEntry*>(entries == &FLeading ? nullptr : FindKey(FSections.back(), name))) {
      existing->Value = value;  // a later duplicate wins
      continue;
    }
    entries->push_back({name, value, true});
  }
}

// Spacing is normalised rather than preserved: "a = 1" comes back as "a=1", and one blank line
// follows each section.
void TMemIniFile::GetStrings(TStrings* List) const {
  auto add = [&](const TEntry& e) { List->Add(e.IsKey ? e.Name + "=" + e.Value : e.Value); };
  List->BeginUpdate();
  List->Clear();
  for (const TEntry& e : FLeading) add(e);
  for (const TSection& s : FSections) {
    List->Add("[" + s.Name + "]");
    for (const TEntry& e : s.Entries) add(e);
    List->Add("");
  }
  List->EndUpdate();
}

void TMemIniFile::UpdateFile() {
  TStringList lines;
  GetStrings(&lines);
  lines.SaveToFile(FileName());
}

// Every call rewrites the whole file. Memory changes first, so when the save fails the new value
// stays in memory although the caller gets an exception.
void TIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
  TMemIniFile::WriteString(Section, Ident, Value);
  UpdateFile();
}

void TIniFile::EraseSection(std::string_view Section) {
  TMemIniFile::EraseSection(Section);
  UpdateFile();
}

void TIniFile::DeleteKey(std::string_view Section, std::string_view Ident) {
  TMemIniFile::DeleteKey(Section, Ident);
  UpdateFile();
}

// Turns a stream error into the INI exception with the file's name; other exceptions pass through.
void TIniFile::UpdateFile() {
  try {
    TMemIniFile::UpdateFile();
  } catch (const EStreamError&) {
    throw EIniFileException("Unable to write to %s", {FileName()});
  }
}

}  // namespace gui
