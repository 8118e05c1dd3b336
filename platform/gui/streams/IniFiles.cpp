/*
 * Keeps an ini file in memory as an ordered list of sections, each an ordered list of entries, and
 * turns it back into text on UpdateFile. Loading passes line by line through AddLine, which shares
 * SectionFor and AddKey with WriteString, so both follow the same rules for names and duplicates.
 * Hash indexes map names to positions in those lists and must be rebuilt when entries are erased
 * or the case rule changes. TIniFile adds a save after its writes and deletions; TMemIniFile
 * changes stay in memory until UpdateFile.
 */
#include "platform/gui/streams/IniFiles.h"

#include <algorithm>

#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/Files.h"
#include "platform/gui/rtl/StrUtils.h"

namespace gui {

// Default takes effect in the conversion, so text that is not an integer yields it too, not just a
// missing key.
int32_t TCustomIniFile::ReadInteger(std::string_view Section, std::string_view Ident, int32_t Default) const {
  return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

void TCustomIniFile::WriteInteger(std::string_view Section, std::string_view Ident, int32_t Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

// Goes through ReadInteger with Default as 1 or 0: a stored 2 counts as true, while a word such as
// "yes" is no number and gives Default.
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
  if (this->FileName().empty() || !FileExists(this->FileName())) return;  // no call for no name
  TStringList lines;
  lines.LoadFromFile(this->FileName());
  SetStrings(&lines);
}

std::string TMemIniFile::Fold(std::string_view Name) const {
  return FCaseSensitive ? std::string(Name) : AnsiLowerCase(Name);
}

// Finds the position of Name in Items, or a negative number. Hash is set even when nothing is
// found, so the caller can add the new item under it without hashing again. Without case
// sensitivity the hash is taken from the lower-case form: "Width" and "WIDTH" both hash as
// "width", and the comparison folds the stored name likewise.
template <class TItems>
int64_t TMemIniFile::Lookup(const TNameIndex& Index, const TItems& Items, std::string_view Name,
                            uint32_t& Hash) const {
  if (FCaseSensitive) {
    Hash = TNameIndex::Hash(Name);
    return Index.Find(Hash, [&](size_t i) { return Items[i].Name == Name; });
  }
  const std::string folded = AnsiLowerCase(Name);
  Hash = TNameIndex::Hash(folded);
  return Index.Find(Hash, [&](size_t i) { return AnsiLowerCase(Items[i].Name) == folded; });
}

const TMemIniFile::TSection* TMemIniFile::FindSection(std::string_view Name) const {
  uint32_t hash;
  const int64_t at = Lookup(FSectionIndex, FSections, Name, hash);
  return at < 0 ? nullptr : &FSections[size_t(at)];
}

TMemIniFile::TSection* TMemIniFile::SectionToChange(std::string_view Name) {
  return const_cast<TSection*>(std::as_const(*this).FindSection(Name));
}

const TMemIniFile::TEntry* TMemIniFile::FindKey(const TSection& Section, std::string_view Ident) const {
  uint32_t hash;
  const int64_t at = Lookup(Section.Keys, Section.Entries, Ident, hash);
  return at < 0 ? nullptr : &Section.Entries[size_t(at)];
}

const std::string* TMemIniFile::FindValue(const TSection& Section, std::string_view Ident) const {
  const TEntry* entry = FindKey(Section, Ident);
  return entry ? &entry->Value : nullptr;
}

// The index holds positions in Entries, comment lines counted too, so it has to be rebuilt after
// an erase shifts them.
void TMemIniFile::IndexKeys(TSection& Section) const {
  Section.Keys.Clear();
  // Of names that became the same under the case rule, the first one is found.
  for (size_t i = 0; i < Section.Entries.size(); ++i) {
    const TEntry& e = Section.Entries[i];
    uint32_t hash;
    if (e.IsKey && Lookup(Section.Keys, Section.Entries, e.Name, hash) < 0) Section.Keys.Add(hash, uint32_t(i));
  }
}

void TMemIniFile::IndexAll() {
  FSectionIndex.Clear();
  for (size_t i = 0; i < FSections.size(); ++i) {
    uint32_t hash;
    if (Lookup(FSectionIndex, FSections, FSections[i].Name, hash) < 0) FSectionIndex.Add(hash, uint32_t(i));
    IndexKeys(FSections[i]);
  }
}

void TMemIniFile::SetCaseSensitive(bool Value) {
  if (Value == FCaseSensitive) return;
  FCaseSensitive = Value;
  // The stored hashes were made under the old rule, from either the plain or the folded names, and
  // would no longer match.
  IndexAll();
}

// Finds the section or appends it, and returns its position rather than a pointer, which further
// growth of FSections could leave dangling.
size_t TMemIniFile::SectionFor(std::string_view Name) {
  const std::string_view name = TrimmedView(Name);
  uint32_t hash;
  if (const int64_t at = Lookup(FSectionIndex, FSections, name, hash); at >= 0) return size_t(at);
  // The size before push_back is the position the new section is about to take.
  FSectionIndex.Add(hash, uint32_t(FSections.size()));
  FSections.push_back({std::string(name), {}, {}});
  // Room for a usual section's lines, instead of growing the list line by line.
  FSections.back().Entries.reserve(8);
  return FSections.size() - 1;
}

void TMemIniFile::AddKey(TSection& Section, std::string_view Name, std::string_view Value) {
  uint32_t hash;
  if (const int64_t at = Lookup(Section.Keys, Section.Entries, Name, hash); at >= 0) {
    // A repeated key keeps its place and the spelling of its first name; only the value changes.
    Section.Entries[size_t(at)].Value = Value;
    return;
  }
  Section.Keys.Add(hash, uint32_t(Section.Entries.size()));
  Section.Entries.emplace_back(std::string(Name), std::string(Value), true);
}

// Default stands in only for a missing section or key; a key stored with an empty value returns
// that empty value.
std::string TMemIniFile::ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) const {
  const TSection* section = FindSection(Section);
  const TEntry* entry = section ? FindKey(*section, Ident) : nullptr;
  return std::string(entry ? std::string_view(entry->Value) : Default);
}

void TMemIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
  AddKey(FSections[SectionFor(Section)], TrimmedView(Ident), TrimmedView(Value));
}

void TMemIniFile::AddSection(std::string_view Section) { SectionFor(Section); }

// Gives the key names in file order, without comment lines. The list is cleared first, so an
// unknown section leaves it empty.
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
  const std::string name = Fold(Section);
  // Removes every section that matches, including a later duplicate the index does not lead to;
  // otherwise that one would surface after IndexAll.
  std::erase_if(FSections, [&](const TSection& s) { return Fold(s.Name) == name; });
  IndexAll();
}

void TMemIniFile::DeleteKey(std::string_view Section, std::string_view Ident) {
  TSection* section = SectionToChange(Section);
  if (!section) return;
  const std::string name = Fold(Ident);
  // Comment lines have no name and are kept by the IsKey test.
  std::erase_if(section->Entries, [&](const TEntry& e) { return e.IsKey && Fold(e.Name) == name; });
  IndexKeys(*section);
}

bool TMemIniFile::SectionExists(std::string_view Section) const { return FindSection(Section) != nullptr; }

bool TMemIniFile::ValueExists(std::string_view Section, std::string_view Ident) const {
  const TSection* section = FindSection(Section);
  return section && FindKey(*section, Ident);
}

void TMemIniFile::Clear() {
  FLeading.clear();
  FSections.clear();
  FSectionIndex.Clear();
}

// Sorts one line into the lists. Current is the position of the section being filled, or npos
// before the first header; a header changes it for the lines that follow. Blank lines are dropped,
// as GetStrings puts one after each section itself.
void TMemIniFile::AddLine(std::string_view Line, size_t& Current) {
  const std::string_view line = TrimmedView(Line);
  if (line.empty()) return;
  if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
    Current = SectionFor(line.substr(1, line.size() - 2));
    return;
  }
  constexpr size_t none = std::string_view::npos;
  const size_t eq = line.find('=');
  // The semicolon is tested before the equals sign is used, so ";a=1" stays a comment. Such lines
  // are kept whole in Value, with IsKey false, and written back as they stand.
  if (line.front() == ';' || eq == none) {
    (Current == none ? FLeading : FSections[Current].Entries).push_back({"", std::string(line), false});
    return;
  }
  // Splits at the first equals sign: "path = a=b" gives the name "path" and the value "a=b".
  const std::string_view name = TrimmedView(line.substr(0, eq)), value = TrimmedView(line.substr(eq + 1));
  // Into the first section of the name, where a later duplicate key wins.
  if (Current != none) AddKey(FSections[Current], name, value);
  else FLeading.push_back({std::string(name), std::string(value), true});
}

void TMemIniFile::SetStrings(const TStrings* List) {
  Clear();
  size_t current = std::string_view::npos;
  for (int i = 0; i < List->Count(); ++i) AddLine(List->Strings(i), current);
}

void TMemIniFile::SetText(std::string_view Text) {
  Clear();
  size_t current = std::string_view::npos;
  ForEachLine(Text, [&](std::string_view line) { AddLine(line, current); });
}

// Writes keys as name=value without spaces around the sign, so a loaded "a = 1" comes out as
// "a=1".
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

// The change is made in memory first and remains there if saving raises.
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

// Turns a stream error into EIniFileException naming the file; exceptions of other kinds pass
// through unchanged.
void TIniFile::UpdateFile() {
  try {
    TMemIniFile::UpdateFile();
  } catch (const EStreamError&) {
    throw EIniFileException("Unable to write to %s", {FileName()});
  }
}

}  // namespace gui
