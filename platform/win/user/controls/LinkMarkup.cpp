/*
 * Turns anchor markup into runs of text and a table of anchors, then places those runs as words on
 * lines. The parser walks the text once, adding plain text with link -1 and each anchor's text
 * with its index in the anchor table. Layout takes only the runs and copies the link number into
 * each piece, so a piece can be traced back to its anchor. Nothing is kept between calls.
 */
#include "platform/win/user/controls/LinkMarkup.h"

#include <cctype>

#include "platform/win/gdi/Text.h"

namespace win::detail {
namespace {

// `at` must not exceed the size of `s`, or the unsigned subtraction wraps. `prefix` must be lower
// case, since only the characters of `s` are lowered.
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view prefix) {
  if (s.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[at + i])) != prefix[i]) return false;
  return true;
}

size_t FindNoCase(std::string_view s, size_t from, std::string_view needle) {
  for (size_t i = from; i + needle.size() <= s.size(); ++i)
    if (StartsWithNoCase(s, i, needle)) return i;
  return std::string_view::npos;
}

// Reads name="value" pairs of an opening tag's inside; unknown names are skipped.
LinkAnchor ReadAttributes(std::string_view inside) {
  LinkAnchor a;
  size_t i = 0;
  while (i < inside.size()) {
    while (i < inside.size() && std::isspace(static_cast<unsigned char>(inside[i]))) ++i;
    const size_t nameStart = i;
    while (i < inside.size() && inside[i] != '=' && !std::isspace(static_cast<unsigned char>(inside[i]))) ++i;
    std::string name(inside.substr(nameStart, i - nameStart));
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    while (i < inside.size() && std::isspace(static_cast<unsigned char>(inside[i]))) ++i;
    // A name without "=" is dropped and reading resumes at the next name: in `x href="u"`, `i`
    // already stands on the "h" when the loop restarts.
    if (i >= inside.size() || inside[i] != '=') {
      if (i == nameStart) ++i;
      continue;
    }
    ++i;
    while (i < inside.size() && std::isspace(static_cast<unsigned char>(inside[i]))) ++i;
    std::string value;
    if (i < inside.size() && (inside[i] == '"' || inside[i] == '\'')) {
      const char quote = inside[i++];
      const size_t end = inside.find(quote, i);
      // Without a closing quote the value takes the rest of the tag.
      value = inside.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
      i = end == std::string_view::npos ? inside.size() : end + 1;
    } else {
      const size_t start = i;
      while (i < inside.size() && !std::isspace(static_cast<unsigned char>(inside[i]))) ++i;
      value = inside.substr(start, i - start);
    }
    if (name == "href") a.url = value;
    else if (name == "id") a.id = value;
  }
  return a;
}

// Neighbouring plain runs are merged, which happens around an empty anchor: "a<a></a>b" gives one
// run "ab", while the anchor still has its entry in the table. Anchor runs are kept apart.
void Append(LinkMarkup& m, std::string_view text, int link) {
  if (text.empty()) return;
  if (!m.runs.empty() && m.runs.back().link == link && link < 0) m.runs.back().text += text;
  else m.runs.push_back({std::string(text), link});
}

}  // namespace

LinkMarkup ParseLinkMarkup(std::string_view text) {
  LinkMarkup m;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = FindNoCase(text, i, "<a");
    // "<a" must end the tag name: "<a>" or "<a " (not "<abbr>").
    size_t tag = open;
    // In "<abbr>" the character after "<a" is "b", so the search goes on from the next character.
    // A "<a" at the very end leaves the loop, finds no ">" and becomes plain text.
    while (tag != std::string_view::npos && tag + 2 < text.size() && text[tag + 2] != '>' &&
           !std::isspace(static_cast<unsigned char>(text[tag + 2])))
      tag = FindNoCase(text, tag + 1, "<a");
    const size_t close = tag == std::string_view::npos ? tag : text.find('>', tag + 2);
    if (tag == std::string_view::npos || close == std::string_view::npos) {
      Append(m, text.substr(i), -1);
      break;
    }
    Append(m, text.substr(i, tag - i), -1);
    // Taken before the push, so it is the index the new anchor gets.
    const int link = int(m.anchors.size());
    m.anchors.push_back(ReadAttributes(text.substr(tag + 2, close - tag - 2)));
    const size_t end = FindNoCase(text, close + 1, "</a>");
    Append(m, text.substr(close + 1, end == std::string_view::npos ? std::string_view::npos : end - close - 1), link);
    i = end == std::string_view::npos ? text.size() : end + 4;
  }
  return m;
}

// `x` and `y` carry over from run to run, so an anchor continues on the line of the text before
// it.
std::vector<LinkPiece> LayOutLinkText(HDC dc, const std::vector<LinkRun>& runs, int width, int* height) {
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  std::vector<LinkPiece> pieces;
  int x = 0, y = 0;
  for (const LinkRun& run : runs) {
    size_t i = 0;
    while (i < run.text.size()) {
      if (run.text[i] == '\n') {
        x = 0, y += tm.tmHeight, ++i;
        continue;
      }
      size_t end = run.text.find_first_of(" \n", i);
      // Trailing spaces belong to the word: "one  two" gives "one  " and "two".
      if (end != std::string::npos && run.text[end] == ' ') end = run.text.find_first_not_of(' ', end);
      if (end == std::string::npos) end = run.text.size();
      const std::string word = run.text.substr(i, end - i);
      SIZE s{};
      GetTextExtentPoint32A(dc, word.c_str(), int(word.size()), &s);
      // The `x > 0` test leaves a word wider than `width` on its own line instead of adding an
      // empty line before it.
      if (x > 0 && x + s.cx > width) x = 0, y += tm.tmHeight;
      pieces.push_back({word, run.link, {x, y, x + s.cx, y + tm.tmHeight}});
      x += s.cx;
      i = end;
    }
  }
  // The last line is counted even when it is empty, so no runs at all still give one line's
  // height.
  if (height) *height = y + tm.tmHeight;
  return pieces;
}

}  // namespace win::detail
