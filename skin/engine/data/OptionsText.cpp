#include "skin/engine/data/OptionsText.h"

#include <cstring>

#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/StrUtils.h"

namespace skin {

namespace {

constexpr uint32_t NoSection = UINT32_MAX;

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

TsOptionsText::TsOptionsText(std::string Text) : FText(std::move(Text)) {
  // The key lines in text order, a key that comes again included.
  std::vector<TKey> lines;
  lines.reserve(FText.size() / 16);  // about a key a line; counting the lines first costs more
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
    lines.push_back({gui::TrimmedView(line.substr(0, eq)), gui::TrimmedView(line.substr(eq + 1)), current});
  });

  // A key's first line takes the value of its last one; the later lines drop out.
  gui::TNameIndex first;
  first.Reserve(lines.size());
  std::vector<uint32_t> start(FSections.size() + 1, 0);  // counts, then where each section begins
  for (size_t i = 0; i < lines.size(); ++i) {
    TKey& line = lines[i];
    const uint32_t hash = KeyHash(line.Name, line.Section);
    const int64_t at = first.Find(hash, [&](size_t p) {
      return lines[p].Section == line.Section && lines[p].Name == line.Name;
    });
    if (at >= 0) {
      lines[size_t(at)].Value = line.Value;
      line.Section = NoSection;
    } else {
      first.Add(hash, uint32_t(i));
      ++start[line.Section + 1];
    }
  }
  for (size_t s = 1; s < start.size(); ++s) start[s] += start[s - 1];

  // Grouped by section (a section named again has its lines apart in the text).
  FKeys.resize(start.back());
  std::vector<uint32_t> next(start.begin(), start.end() - 1);
  for (const TKey& line : lines)
    if (line.Section != NoSection) FKeys[next[line.Section]++] = line;
  for (size_t s = 0; s < FSections.size(); ++s)
    FSections[s].Keys = std::span<const TKey>(FKeys.data() + start[s], start[s + 1] - start[s]);
  FKeyIndex.Reserve(FKeys.size());
  for (size_t p = 0; p < FKeys.size(); ++p) FKeyIndex.Add(KeyHash(FKeys[p].Name, FKeys[p].Section), uint32_t(p));
}

uint32_t TsOptionsText::SectionFor(std::string_view Name) {
  const uint32_t hash = gui::TNameIndex::Hash(Name);
  const int64_t at = FSectionIndex.Find(hash, [&](size_t i) { return FSections[i].Name == Name; });
  if (at >= 0) return uint32_t(at);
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

std::string TsOptionsText::ReadString(std::string_view Section, std::string_view Key, std::string_view Default) const {
  const TSection* section = FindSection(Section);
  const std::string_view* value = section ? FindValue(*section, Key) : nullptr;
  return std::string(value ? *value : Default);
}

int32_t TsOptionsText::ReadInteger(std::string_view Section, std::string_view Key, int32_t Default) const {
  const TSection* section = FindSection(Section);
  const std::string_view* value = section ? FindValue(*section, Key) : nullptr;
  return gui::StrToIntDef(value ? *value : std::string_view(), Default);
}

}  // namespace skin
