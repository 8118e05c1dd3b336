#pragma once
// Word splitting and replacement in 8-bit strings, and folder paths. Positions are 1-based;
// a word is a maximal run of characters outside the separator set.
#include <bitset>
#include <string>
#include <string_view>

namespace graphics {

// A set of 8-bit characters, one bit per character code.
using TCharSet = std::bitset<256>;
TCharSet MakeCharSet(std::string_view Chars);

// Position of the first character of word N (from 1); 0 when there are fewer words.
int NthWordStart(int N, std::string_view Text, TCharSet Separators);
int NthWordStartInSet(int N, std::string_view Text, const TCharSet& Separators);
// Word N, empty when there is none.
void CopyNthWord(int N, std::string_view Text, const TCharSet& Separators, std::string& Result);
int CountDelimitedWords(std::string_view Text, TCharSet Separators);
int CountWordsInSet(std::string_view Text, const TCharSet& Separators);

std::string RemoveChar(std::string_view Text, char C);
// Every occurrence of Pattern replaced, left to right, case-sensitively; replaced text is not
// searched again. An empty Pattern changes nothing.
std::string ReplaceAllText(std::string_view Text, std::string_view Pattern, std::string_view Replacement);

// The path with one trailing path delimiter; an empty path stays empty.
std::string NormalizeDirPath(std::string_view Path);
// The folder of the program file, with its trailing path delimiter.
std::string ExeFolder();

}  // namespace graphics
