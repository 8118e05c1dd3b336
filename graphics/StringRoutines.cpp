/*
 * Splits text into words, edits strings and builds folder paths. The word functions all rest on
 * ForEachWord, which reports each word to a callback that can end the walk early; NthWord stops at
 * the wanted word, while counting runs to the end. Bounds are 0-based with an exclusive end inside
 * and become 1-based positions, with 0 for none, only in the public functions.
 */
#include "graphics/StringRoutines.h"

#include <filesystem>

#include "platform/gui/rtl/FileNames.h"

namespace graphics {
namespace {

// Without the cast, a character above 127 could be negative where char is signed and become an
// index far outside the set.
bool IsSeparator(const TCharSet& Separators, char C) { return Separators.test(static_cast<unsigned char>(C)); }

// Calls Visit(start, end) (0-based, end exclusive) for each word until it returns false.
template <class Visit>
void ForEachWord(std::string_view Text, const TCharSet& Separators, Visit visit) {
  size_t i = 0;
  while (i < Text.size()) {
    while (i < Text.size() && IsSeparator(Separators, Text[i])) ++i;
    // Separators at the end of the text leave no empty word behind.
    if (i == Text.size()) return;
    const size_t start = i;
    while (i < Text.size() && !IsSeparator(Separators, Text[i])) ++i;
    if (!visit(start, i)) return;
  }
}

// The 0-based bounds of word N; start == npos when there is none.
std::pair<size_t, size_t> NthWord(int N, std::string_view Text, const TCharSet& Separators) {
  std::pair<size_t, size_t> found{std::string_view::npos, 0};
  int count = 0;
  ForEachWord(Text, Separators, [&](size_t start, size_t end) {
    if (++count < N) return true;
    found = {start, end};
    return false;
  });
  // For N below 1 the callback already accepts the first word, so that find has to be thrown away
  // here.
  return N < 1 ? std::pair<size_t, size_t>{std::string_view::npos, 0} : found;
}

}  // namespace

TCharSet MakeCharSet(std::string_view Chars) {
  TCharSet set;
  for (char c : Chars) set.set(static_cast<unsigned char>(c));
  return set;
}

int NthWordStartInSet(int N, std::string_view Text, const TCharSet& Separators) {
  const size_t start = NthWord(N, Text, Separators).first;
  // Word 2 of "ab,cd" starts at index 3 and is reported as 4.
  return start == std::string_view::npos ? 0 : int(start) + 1;
}
int NthWordStart(int N, std::string_view Text, TCharSet Separators) { return NthWordStartInSet(N, Text, Separators); }

void CopyNthWord(int N, std::string_view Text, const TCharSet& Separators, std::string& Result) {
  const auto [start, end] = NthWord(N, Text, Separators);
  // The new string is complete before Result is replaced, so Text may be a view into Result.
  Result = start == std::string_view::npos ? std::string() : std::string(Text.substr(start, end - start));
}

int CountWordsInSet(std::string_view Text, const TCharSet& Separators) {
  int count = 0;
  ForEachWord(Text, Separators, [&](size_t, size_t) { return ++count, true; });
  return count;
}
int CountDelimitedWords(std::string_view Text, TCharSet Separators) { return CountWordsInSet(Text, Separators); }

std::string RemoveChar(std::string_view Text, char C) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text)
    if (c != C) out.push_back(c);
  return out;
}

std::string ReplaceAllText(std::string_view Text, std::string_view Pattern, std::string_view Replacement) {
  // An empty pattern would be found at the same place again and again, and the loop below would
  // never end.
  if (Pattern.empty()) return std::string(Text);
  std::string out;
  size_t from = 0;
  // The search resumes behind the match, so matches never overlap: "aa" replaced by "b" in "aaa"
  // gives "ba".
  for (size_t at; (at = Text.find(Pattern, from)) != std::string_view::npos; from = at + Pattern.size()) {
    out.append(Text.substr(from, at - from));
    out.append(Replacement);
  }
  out.append(Text.substr(from));
  return out;
}

std::string NormalizeDirPath(std::string_view Path) {
  return Path.empty() ? std::string() : gui::IncludeTrailingPathDelimiter(Path);
}

std::string ExeFolder() {
  std::error_code error;
  // With the error argument a failed read does not throw for that reason but yields an empty path.
  return gui::ExtractFilePath(std::filesystem::read_symlink("/proc/self/exe", error).string());
}

}  // namespace graphics
