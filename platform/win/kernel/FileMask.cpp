/*
 * Compiles a mask once into wildcard tokens, then matches names by recursion over pairs of token
 * and name position, each result memoised. Letters are folded to upper case on both sides: the
 * mask's in the constructor, the name's during the match. The order for listing a folder's entries
 * uses the same folding.
 */
#include "platform/win/kernel/FileMask.h"

#include <algorithm>
#include <cstdint>

namespace win {
namespace {

char Fold(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

FileMask::FileMask(std::string_view mask) {
  for (size_t i = 0; i < mask.size(); ++i) {
    const char next = i + 1 < mask.size() ? mask[i + 1] : '\0';
    switch (mask[i]) {
      // "*.*" compiles to DosStar, DosDot, Star. On "README" DosStar takes the whole name, DosDot
      // accepts the end and Star matches nothing, so the name matches.
      case '*': FTokens.push_back({next == '.' ? DosStar : Star, 0}); break;
      case '?': FTokens.push_back({DosQm, 0}); break;
      case '.': FTokens.push_back(next == '\0' || next == '*' || next == '?' ? Token{DosDot, 0} : Token{Literal, '.'}); break;
      default: FTokens.push_back({Literal, Fold(mask[i])});
    }
  }
}

bool FileMask::HasWildcards(std::string_view mask) { return mask.find_first_of("*?") != std::string_view::npos; }

bool FileMask::Matches(std::string_view name) const {
  const size_t lastDot = name.rfind('.');
  // One cell for each token and position, -1 meaning not yet tried; without it, masks with several
  // stars would retry the same pairs exponentially often.
  std::vector<signed char> memo((FTokens.size() + 1) * (name.size() + 1), -1);
  return Match(name, lastDot, memo, 0, 0);
}

bool FileMask::Match(std::string_view name, size_t lastDot, std::vector<signed char>& memo, size_t t, size_t i) const {
  if (t == FTokens.size()) return i == name.size();
  signed char& known = memo[t * (name.size() + 1) + i];
  if (known >= 0) return known;
  const bool atEnd = i == name.size();
  bool result = false;
  switch (FTokens[t].kind) {
    case Literal: result = !atEnd && Fold(name[i]) == FTokens[t].c && Match(name, lastDot, memo, t + 1, i + 1); break;
    case Star: result = Match(name, lastDot, memo, t + 1, i) || (!atEnd && Match(name, lastDot, memo, t, i + 1)); break;
    case DosStar:
      result = Match(name, lastDot, memo, t + 1, i) || (!atEnd && i != lastDot && Match(name, lastDot, memo, t, i + 1));
      break;
    case DosQm:
      if (atEnd || name[i] == '.') {
        size_t after = t;
        while (after < FTokens.size() && FTokens[after].kind == DosQm) ++after;
        result = Match(name, lastDot, memo, after, i);
      } else {
        result = Match(name, lastDot, memo, t + 1, i + 1);
      }
      break;
    case DosDot:
      result = atEnd ? Match(name, lastDot, memo, t + 1, i) : name[i] == '.' && Match(name, lastDot, memo, t + 1, i + 1);
      break;
  }
  known = result;
  return result;
}

bool ListsBeforeInFolder(std::string_view a, std::string_view b) {
  auto rank = [](std::string_view name) { return name == "." ? 0 : name == ".." ? 1 : 2; };
  if (rank(a) != rank(b)) return rank(a) < rank(b);
  // Bytes compare unsigned, so non-ASCII ones sort after ASCII whatever the signedness of char.
  const auto folded = std::lexicographical_compare_three_way(
      a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return uint8_t(Fold(x)) <=> uint8_t(Fold(y)); });
  return folded != 0 ? folded < 0 : a < b;
}

}  // namespace win
