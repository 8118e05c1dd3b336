#pragma once
// The name rules of directory searches: file masks with the wildcards the file system
// matches with, and the order in which a search reports a folder's entries.
#include <string>
#include <string_view>
#include <vector>

namespace win {

// A file mask compiled to the wildcards the file system matches with, ignoring the case of
// ASCII letters:
//   Star     '*' anywhere else: any run of characters
//   DosStar  '*' before '.': any run that does not swallow the name's last '.'
//   DosQm    '?': one character, or none at a '.' or at the end of the name
//   DosDot   '.' before '*', '?' or the end: a '.' or the end of the name
// so "*.*" matches names without a dot and "*." only those.
class FileMask {
public:
  explicit FileMask(std::string_view mask);
  bool Matches(std::string_view name) const;
  // Whether `mask` holds a wildcard at all.
  static bool HasWildcards(std::string_view mask);

private:
  enum Kind { Literal, Star, DosStar, DosQm, DosDot };
  struct Token {
    Kind kind;
    char c;
  };
  bool Match(std::string_view name, size_t lastDot, std::vector<signed char>& memo, size_t t, size_t i) const;

  std::vector<Token> FTokens;
};

// "." and ".." first, then case-insensitive order; names equal but for case by their bytes.
bool ListsBeforeInFolder(std::string_view a, std::string_view b);

}  // namespace win
