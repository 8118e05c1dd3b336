#pragma once
// String routines of the class library over 8-bit (UTF-8) strings. The plain forms work on
// ASCII only, byte by byte; the Ansi forms understand the system code page (UTF-8) and compare
// linguistically. Comparisons return <0, 0 or >0. Positions are 1-based.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/gui/rtl/Set.h"

namespace gui {

std::string LowerCase(std::string_view s);
std::string UpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
std::string AnsiUpperCase(std::string_view s);

// Ordinal byte comparison.
int CompareStr(std::string_view a, std::string_view b);
// Ordinal comparison with ASCII letters folded to upper case.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// Linguistic order: letters before their accented forms ("e" < "é" < "f"); AnsiCompareStr
// then puts lower case before upper case ("a" < "A" < "b"), AnsiCompareText ignores case.
int AnsiCompareStr(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);

// The characters the Trim functions remove: controls and blanks, up to and including ' '.
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Remove the blanks from the ends.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
// Trim without a copy: the part of s between the blanks.
std::string_view TrimmedView(std::string_view s);

// Calls Visit(line) for each line of Text; a line ends at CR LF, LF or CR, and the end of the
// text ends the last line (an empty text has none).
template <class TVisit>
void ForEachLine(std::string_view Text, TVisit Visit) {
  while (!Text.empty()) {
    size_t end = 0;
    while (end < Text.size() && Text[end] != '\r' && Text[end] != '\n') ++end;
    Visit(Text.substr(0, end));
    Text.remove_prefix(end);
    if (Text.starts_with("\r\n")) Text.remove_prefix(2);
    else if (!Text.empty()) Text.remove_prefix(1);
  }
}

// 1-based position of the first occurrence of sub in s; 0 when absent or sub is empty.
int Pos(std::string_view sub, std::string_view s);

enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = TSet<TReplaceFlag, 8>;
// Without rfReplaceAll only the first occurrence is replaced; rfIgnoreCase matches as
// AnsiUpperCase does. An empty pattern replaces nothing.
std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags);

// s enclosed in quotes, each quote inside doubled.
std::string QuotedStr(std::string_view s);
std::string AnsiQuotedStr(std::string_view s, char quote);
// The text of a quoted s with doubled quotes made single. s is returned unchanged when it does
// not start with quote, or when its quoted part is not closed.
std::string AnsiDequotedStr(std::string_view s, char quote);
// Reads the quoted string at the start of `rest` (which must begin with quote) and moves
// `rest` past its closing quote, or to the end when the quote is never closed.
std::string AnsiExtractQuotedStr(std::string_view& rest, char quote);

}  // namespace gui
