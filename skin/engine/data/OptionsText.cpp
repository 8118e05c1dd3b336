#include "skin/engine/data/OptionsText.h"

#include <cstring>

#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/StrUtils.h"
#include "skin/engine/data/SkinData.h"

namespace skin {

namespace {

constexpr uint32_t NoSection = UINT32_MAX;
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
// What an index of names may hold for each name: a table at most a quarter full after it has
// grown, and the old table beside the new one while it grows.
constexpr int64_t IndexBytesPerName = 48;

uint32_t KeyHash(std::string_view Name, uint32_t Section) { return gui::TNameIndex::Hash(Name, Section); }

// Visit(line) for each line of Text, as gui::ForEachLine splits it (CR LF, LF or CR), with the
// line ends found by memchr: a load splits the whole text, and a byte-by-byte search cost as
// much as everything else the reading does. A line feed is searched once for all the lines
// before it, so a long text of CR line ends stays linear.
template <class TVisit>
void ForEachTextLine(std::string_view Text, TVisit Visit) {
  const char* at = Text.data();
  const char* const stop = at + Text.size();
  const char* lf = nullptr;  // the next line feed at or after `at`, or stop
  while (at != stop) {
    if (!lf || lf < at) {
      lf = static_cast<const char*>(std::memchr(at, '\n', size_t(stop - at)));
      if (!lf) lf = stop;
    }
    const auto* cr = static_cast<const char*>(std::memchr(at, '\r', size_t(lf - at)));
    const char* end = cr ? cr : lf;
    Visit(std::string_view(at, size_t(end - at)));
    at = end;
    if (at != stop) at += *at == '\r' && at + 1 != stop && at[1] == '\n' ? 2 : 1;
  }
}

}  // namespace

TsOptionsText::TsOptionsText(std::string_view Text, TsLoadBudget& Budget)
    : FBudget(Budget),
      FText(TsLoadAllocator<char>(Budget)),
      FSections(TsLoadAllocator<TSection>(Budget)),
      FKeys(TsLoadAllocator<TKey>(Budget)) {
  if (IsUtf16(Text)) throw gui::Exception(sOptionsNotEightBit);
  // A text saved with a byte order mark would otherwise lose its first section.
  if (Text.starts_with(Utf8Mark)) Text.remove_prefix(Utf8Mark.size());
  FText.assign(Text);

  // The keys in the order of their first lines, a key that comes again giving its value to
  // its first line as it is read: a text of one key repeated costs one record.
  TsLoadVector<TKey> lines{TsLoadAllocator<TKey>(Budget)};
  gui::TNameIndex first;
  int64_t indexed = 0;
  uint32_t current = NoSection;
  ForEachTextLine(FText, [&](std::string_view raw) {
    const std::string_view line = gui::TrimmedView(raw);
    if (line.empty()) return;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      current = SectionFor(gui::TrimmedView(line.substr(1, line.size() - 2)));
      return;
    }
    const size_t eq = line.find('=');
    if (line.front() == ';' || eq == std::string_view::npos || current == NoSection) return;
    const std::string_view name = gui::TrimmedView(line.substr(0, eq)), value = gui::TrimmedView(line.substr(eq + 1));
    const uint32_t hash = KeyHash(name, current);
    const int64_t at =
        first.Find(hash, [&](size_t p) { return lines[p].Section == current && lines[p].Name == name; });
    if (at >= 0) {
      lines[size_t(at)].Value = value;
      return;
    }
    Budget.Charge(IndexBytesPerName);
    indexed += IndexBytesPerName;
    first.Add(hash, uint32_t(lines.size()));
    lines.push_back({name, value, current});
  });
  // Its table freed, not only emptied, as its charge is given back.
  first = gui::TNameIndex();
  Budget.Release(indexed);

  // Grouped by section (a section named again has its lines apart in the text).
  TsLoadVector<uint32_t> start(FSections.size() + 1, 0, TsLoadAllocator<uint32_t>(Budget));
  for (const TKey& line : lines) ++start[line.Section + 1];
  for (size_t s = 1; s < start.size(); ++s) start[s] += start[s - 1];
  FKeys.resize(lines.size());
  TsLoadVector<uint32_t> next(start.begin(), start.end() - 1, TsLoadAllocator<uint32_t>(Budget));
  for (const TKey& line : lines) FKeys[next[line.Section]++] = line;
  for (size_t s = 0; s < FSections.size(); ++s)
    FSections[s].Keys = std::span<const TKey>(FKeys.data() + start[s], start[s + 1] - start[s]);
  Budget.Charge(IndexBytesPerName * int64_t(FKeys.size()));
  FKeyIndex.Reserve(FKeys.size());
  for (size_t p = 0; p < FKeys.size(); ++p) FKeyIndex.Add(KeyHash(FKeys[p].Name, FKeys[p].Section), uint32_t(p));
}

bool TsOptionsText::IsUtf16(std::string_view Text) noexcept {
  return Text.starts_with("\xFF\xFE") || Text.starts_with("\xFE\xFF") ||
         (Text.size() >= 2 && (Text[0] == '\0' || Text[1] == '\0'));
}

uint32_t TsOptionsText::SectionFor(std::string_view Name) {
  const uint32_t hash = gui::TNameIndex::Hash(Name);
  const int64_t at = FSectionIndex.Find(hash, [&](size_t i) { return FSections[i].Name == Name; });
  if (at >= 0) return uint32_t(at);
  // Stopped at the first section past the cap, before the rest of the text is read.
  if (FSections.size() >= MaxSkinParts) throw gui::Exception(sSkinTooManyParts);
  FBudget.Charge(IndexBytesPerName);
  FSectionIndex.Add(hash, uint32_t(FSections.size()));
  FSections.push_back({Name, {}});
  return uint32_t(FSections.size() - 1);
}

const TsOptionsText::TSection* TsOptionsText::FindSection(std::string_view Name) const {
  const int64_t at =
      FSectionIndex.Find(gui::TNameIndex::Hash(Name), [&](size_t i) { return FSections[i].Name == Name; });
  return at < 0 ? nullptr : &FSections[size_t(at)];
}

const std::string_view* TsOptionsText::FindValue(const TSection& Section, std::string_view Key) const {
  const auto section = uint32_t(&Section - FSections.data());
  const int64_t at = FKeyIndex.Find(KeyHash(Key, section), [&](size_t p) {
    return FKeys[p].Section == section && FKeys[p].Name == Key;
  });
  return at < 0 ? nullptr : &FKeys[size_t(at)].Value;
}

std::string_view TsOptionsText::ReadString(std::string_view Section, std::string_view Key,
                                           std::string_view Default) const {
  const TSection* section = FindSection(Section);
  const std::string_view* value = section ? FindValue(*section, Key) : nullptr;
  return value ? *value : Default;
}

int32_t TsOptionsText::ReadInteger(std::string_view Section, std::string_view Key, int32_t Default) const {
  const TSection* section = FindSection(Section);
  const std::string_view* value = section ? FindValue(*section, Key) : nullptr;
  return gui::StrToIntDef(value ? *value : std::string_view(), Default);
}

}  // namespace skin
