/*
 * Cuts the text of a form description into tokens and holds one of them at a time. NextToken skips
 * blanks, notes where the token starts and picks a reading method by its first character; that
 * method leaves FPos just past the token and its text in FText, for strings also in FWide. Numbers
 * are converted only when TokenInt or TokenFloat is called. A binary block is no token: the caller
 * sees '{' and calls HexToBinary, which goes on from FPos.
 */
#include "platform/gui/streams/Parser.h"

#include <charconv>

#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/gui/rtl/UnicodeStrings.h"

namespace gui {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
// Setting bit 0x20 makes a capital letter small, so 'B' and 'b' both give 11. Only valid for
// characters that passed IsHexDigit.
int HexValue(char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

}  // namespace

TParser::TParser(std::string_view Text) : FSource(Text) {
  // A UTF-8 byte order mark is no part of the first token.
  if (FSource.starts_with("\xEF\xBB\xBF")) FPos = 3;
  NextToken();
}

void TParser::Error(std::string_view Message) const {
  throw EParserError("%s on line %d", {Message, FTokenLine});
}

// Control characters count as blanks. Only the line feed counts a line, so CR LF is one line and
// not two. Without the unsigned cast, bytes from 0x80 up would pass for blanks where char is
// signed.
void TParser::SkipBlanks() {
  while (FPos < FSource.size() && static_cast<unsigned char>(FSource[FPos]) <= ' ') {
    if (FSource[FPos] == '\n') ++FLine;
    ++FPos;
  }
}

void TParser::NextToken() {
  SkipBlanks();
  FTokenLine = FLine;
  FTokenStart = FPos;
  FText.clear();
  FWide.clear();
  FIsWide = false;
  if (FPos >= FSource.size()) {
    FToken = toEOF;
    return;
  }
  const char c = FSource[FPos];
  const char next = FPos + 1 < FSource.size() ? FSource[FPos + 1] : '\0';
  if (IsIdentStart(c)) {
    const size_t start = FPos;
    while (FPos < FSource.size() && IsIdentChar(FSource[FPos])) ++FPos;
    FText = FSource.substr(start, FPos - start);
    FToken = toSymbol;
  } else if (IsDigit(c) || c == '$' || (c == '-' && (IsDigit(next) || next == '$'))) {
    ReadNumber();
  } else if (c == '\'' || c == '#') {
    ReadString();
  } else {
    ++FPos;
    // SkipBlanks dropped everything up to the space, so a character that gets here cannot be
    // mistaken for one of the kinds 0 to 4.
    FToken = c;
  }
}

void TParser::ReadNumber() {
  const size_t start = FPos;
  if (FSource[FPos] == '-') ++FPos;
  FToken = toInteger;
  // Still inside the text after a '-': NextToken comes here with a minus only when a digit or '$'
  // follows it.
  if (FSource[FPos] == '$') {
    ++FPos;
    const size_t digits = FPos;
    while (FPos < FSource.size() && IsHexDigit(FSource[FPos])) ++FPos;
    FText = FSource.substr(start, FPos - start);
    if (FPos == digits) Error("Number expected");
    return;
  }
  auto digits = [&] {
    const size_t from = FPos;
    while (FPos < FSource.size() && IsDigit(FSource[FPos])) ++FPos;
    return FPos > from;
  };
  digits();
  // The point belongs to the number only when a digit follows; "1." gives the integer 1 and then
  // the token '.'.
  if (FPos + 1 < FSource.size() && FSource[FPos] == '.' && IsDigit(FSource[FPos + 1])) {
    ++FPos;
    digits();
    FToken = toFloat;
  }
  if (FPos < FSource.size() && (FSource[FPos] == 'e' || FSource[FPos] == 'E')) {
    // Without digits the 'e' is no exponent and is given back: "12em" is the integer 12 and then
    // the symbol em.
    const size_t mark = FPos++;
    if (FPos < FSource.size() && (FSource[FPos] == '+' || FSource[FPos] == '-')) ++FPos;
    if (digits()) FToken = toFloat;
    else FPos = mark;
  }
  FText = FSource.substr(start, FPos - start);
}

// Pieces follow each other directly or joined by '+' (strings apart are list elements); a '+'
// not followed by a piece is left for the caller to see.
void TParser::ReadString() {
  FToken = toString;
  while (true) {
    ReadPieces();
    // Looking for a '+' may cross line ends. When no piece follows, position and line go back
    // together, or later errors would name the wrong line.
    const size_t mark = FPos;
    const int line = FLine;
    SkipBlanks();
    if (FPos < FSource.size() && FSource[FPos] == '+') {
      ++FPos;
      SkipBlanks();
      if (FPos < FSource.size() && (FSource[FPos] == '\'' || FSource[FPos] == '#')) continue;
    }
    FPos = mark;
    FLine = line;
    return;
  }
}

// Quoted runs and character codes that follow each other directly.
void TParser::ReadPieces() {
  while (FPos < FSource.size()) {
    if (FSource[FPos] == '\'') {
      ++FPos;
      std::string run;
      while (true) {
        // A quoted run must close on its own line; longer texts are joined with '+'.
        if (FPos >= FSource.size() || FSource[FPos] == '\n' || FSource[FPos] == '\r') Error("Invalid string constant");
        if (FSource[FPos] == '\'') {
          if (FPos + 1 < FSource.size() && FSource[FPos + 1] == '\'') {
            run += '\'';
            FPos += 2;
            continue;
          }
          ++FPos;
          break;
        }
        run += FSource[FPos++];
      }
      FText += run;
      // The run is converted as a whole, because a character of several UTF-8 bytes cannot be
      // converted byte by byte.
      FWide += Utf8ToWide(run);
    } else if (FSource[FPos] == '#') {
      ++FPos;
      const bool hex = FPos < FSource.size() && FSource[FPos] == '$';
      if (hex) ++FPos;
      uint32_t code = 0;
      size_t count = 0;
      for (; FPos < FSource.size() && (hex ? IsHexDigit(FSource[FPos]) : IsDigit(FSource[FPos])); ++FPos, ++count) {
        code = code * (hex ? 16 : 10) + uint32_t(HexValue(FSource[FPos]));
        // Checked after each digit, so the code cannot overflow however many digits follow.
        if (code > 0x10FFFF) Error("Invalid string constant");
      }
      if (count == 0) Error("Invalid string constant");
      AppendUtf8(FText, char32_t(code));
      if (code > 0xFFFF) {
        // Codes above 0xFFFF take two UTF-16 units: #$1F600 leaves 0xF600, which gives 0xD83D and
        // 0xDE00.
        FWide += char16_t(0xD800 + ((code - 0x10000) >> 10));
        FWide += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
      } else {
        FWide += char16_t(code);
      }
      FIsWide |= code > 255;
    } else {
      return;
    }
  }
}

bool TParser::TokenSymbolIs(std::string_view S) const { return FToken == toSymbol && SameText(FText, S); }

int64_t TParser::TokenInt() const {
  int64_t value;
  if (!TryStrToInt64(FText, value)) Error(Format("'%s' is not a valid integer value", {FText}));
  return value;
}

// Form descriptions always use '.', whatever FormatSettings say.
double TParser::TokenFloat() const {
  if (FToken == toInteger) return double(TokenInt());
  double value = 0;
  const auto [end, error] = std::from_chars(FText.data(), FText.data() + FText.size(), value);
  if (error != std::errc() || end != FText.data() + FText.size())
    Error(Format("'%s' is not a valid floating point value", {FText}));
  return value;
}

// The kind must match exactly, so a check for toInteger refuses a float. Error does not return, so
// no case runs into the next.
void TParser::CheckToken(char T) const {
  if (FToken == T) return;
  switch (T) {
    case toSymbol:
      Error("Identifier expected");
    case toString:
      Error("String expected");
    case toInteger:
    case toFloat:
      Error("Number expected");
    default:
      Error(Format("'%s' expected", {std::string(1, T)}));
  }
}

void TParser::CheckTokenSymbol(std::string_view S) const {
  if (!TokenSymbolIs(S)) Error(Format("%s expected", {S}));
}

// Reads characters directly, since NextToken would split the digits into numbers and symbols. The
// variable high holds the first digit of a pair, or -1 between bytes: "4F" gives 0x4F. Blanks may
// stand anywhere, even inside a pair.
std::vector<uint8_t> TParser::HexToBinary() {
  CheckToken('{');
  std::vector<uint8_t> data;
  int high = -1;
  while (true) {
    SkipBlanks();
    // Errors then name the line reached, not the line of the '{'.
    FTokenLine = FLine;
    if (FPos >= FSource.size()) Error("Invalid binary value");
    const char c = FSource[FPos++];
    if (c == '}') break;
    if (!IsHexDigit(c)) Error("Invalid binary value");
    if (high < 0) {
      high = HexValue(c);
    } else {
      data.push_back(uint8_t(high << 4 | HexValue(c)));
      high = -1;
    }
  }
  if (high >= 0) Error("Invalid binary value");
  NextToken();
  return data;
}

}  // namespace gui
