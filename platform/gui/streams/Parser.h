#pragma once
// The lexer of form descriptions: identifiers, numbers (decimal, $hex, negative, floats),
// strings ('...' with '' for a quote, #n and #$n character codes, pieces joined directly or
// with '+', also across lines), single punctuation characters, and {hex} binary blocks.
// Errors raise EParserError "<what> on line <n>".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/rtl/Exceptions.h"

namespace gui {

QUORVEX_EXCEPTION(EParserError, EReadError);

// Token kinds; any other token is the punctuation character itself.
inline constexpr char toEOF = 0;
inline constexpr char toSymbol = 1;
inline constexpr char toString = 2;
inline constexpr char toInteger = 3;
inline constexpr char toFloat = 4;

class TParser {
public:
  // Text must outlive the parser. The first token is read at once.
  explicit TParser(std::string_view Text);

  char Token() const noexcept { return FToken; }
  void NextToken();
  // The line of the current token, from 1.
  int SourceLine() const noexcept { return FTokenLine; }
  // The offsets of the current token's first character and just past it.
  size_t TokenStart() const noexcept { return FTokenStart; }
  size_t SourcePos() const noexcept { return FPos; }

  // A symbol or number as written.
  const std::string& TokenString() const noexcept { return FText; }
  bool TokenSymbolIs(std::string_view S) const;
  int64_t TokenInt() const;
  double TokenFloat() const;
  // A string token: as 8-bit text (the quoted bytes as written, character codes in UTF-8) and
  // as UTF-16; TokenIsWide when a character code above 255 occurs.
  const std::string& TokenUtf8() const noexcept { return FText; }
  const std::u16string& TokenWide() const noexcept { return FWide; }
  bool TokenIsWide() const noexcept { return FIsWide; }

  // "Identifier expected", "String expected", "Number expected" or "'<c>' expected".
  void CheckToken(char T) const;
  // "<S> expected" unless the token is the symbol S (case ignored).
  void CheckTokenSymbol(std::string_view S) const;
  // The current token is '{': reads the hex digits up to the closing '}' and moves to the
  // token after it. "Invalid binary value" for anything else or an odd number of digits.
  std::vector<uint8_t> HexToBinary();
  [[noreturn]] void Error(std::string_view Message) const;

private:
  void SkipBlanks();
  void ReadNumber();
  void ReadString();
  void ReadPieces();

  std::string_view FSource;
  size_t FPos = 0;
  size_t FTokenStart = 0;
  int FLine = 1;
  int FTokenLine = 1;
  char FToken = toEOF;
  std::string FText;
  std::u16string FWide;
  bool FIsWide = false;
};

}  // namespace gui
