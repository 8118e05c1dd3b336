// The mask value formats, read back column by column and word by word as the options text
// defines them.
#include <gtest/gtest.h>

#include "skin/engine/tests/kit/KitMaskValues.h"

namespace skin::kit {
namespace {

// The number in 1-based columns from..to, padding spaces and zeros allowed.
int Columns(const std::string& value, size_t from, size_t to) {
  // Columns 7 to 10 become substr(6, 4). stoi skips leading spaces and reads base 10, so "0010"
  // and "  10" both give 10.
  return std::stoi(value.substr(from - 1, to - from + 1));
}

// Splits at any of the separator characters, of which there must be at least one. Runs of them,
// and one at the start, yield no empty words.
std::vector<std::string> Words(const std::string& value, const std::string& separators) {
  std::vector<std::string> words;
  std::string word;
  // The separator added at the end flushes the last word, which would otherwise be lost.
  for (char c : value + separators[0]) {
    if (separators.find(c) == std::string::npos) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::exchange(word, ""));
    }
  }
  return words;
}

TEST(MaskValues, FixedColumnsOfCaretTildeAndAt) {
  const gui::TRect r = gui::Rect(0, 0, 48, 24);
  struct TColumn {
    size_t From, To;
    int Expected;
  };
  struct TCase {
    std::string Value;
    char First;
    size_t Length;
    std::vector<TColumn> Columns;
  };
  // All three formats begin with the same rectangle: one character for the kind, then four fields
  // of four columns with a separator between them.
  const std::vector<TColumn> rect = {{2, 5, 0}, {7, 10, 0}, {12, 15, 48}, {17, 20, 24}};
  auto with = [&](std::vector<TColumn> more) {
    more.insert(more.begin(), rect.begin(), rect.end());
    return more;
  };
  // The optional last argument of TildeValue adds a separator and one digit, so the length grows
  // from 23 to 25.
  const TCase cases[] = {
      {CaretValue(r, {4, 5, 6, 7}, 3, 1, 4, 2), '^', 48,
       with({{22, 25, 4}, {27, 30, 5}, {32, 35, 6}, {37, 40, 7}, {42, 42, 3}, {44, 44, 1}, {46, 46, 4}, {48, 48, 2}})},
      {CaretValue(r, {}, 3, 1, 4, 0, {' '}), '^', 48, with({{22, 25, 0}, {42, 42, 3}, {48, 48, 0}})},
      {TildeValue(r, 10), '~', 23, with({{22, 23, 10}})},
      {TildeValue(r, 0, 1), '~', 25, with({{22, 23, 0}, {25, 25, 1}})},
      {AtValue(r, 4, 1), '@', 24, with({{22, 22, 4}, {24, 24, 1}})},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(c.Value[0], c.First);
    EXPECT_EQ(c.Value.size(), c.Length);
    for (const TColumn& col : c.Columns) EXPECT_EQ(Columns(c.Value, col.From, col.To), col.Expected) << col.From;
  }
  // Columns skips padding, so the spaces themselves are checked here.
  EXPECT_EQ(CaretValue(r, {}, 3, 1, 4, 0, {' '}).substr(1, 4), "   0");
}

TEST(MaskValues, WordsOfBangAndRectangleForms) {
  using W = std::vector<std::string>;
  // The borders and the common border can be left out from the end: 9 words with both, 8 without
  // the common border, 4 without either.
  EXPECT_EQ(Words(BangValue("BTN.PNG", 3, 1, 0, TBorders{4, 5, 6, 7}, 2), "!"),
            (W{"BTN.PNG", "3", "1", "0", "4", "5", "6", "7", "2"}));
  EXPECT_EQ(Words(BangValue("BTN.BMP", 3, 1, 0, TBorders{4, 4, 4, 4}), "!"),
            (W{"BTN.BMP", "3", "1", "0", "4", "4", "4", "4"}));
  EXPECT_EQ(Words(BangValue("BTN.BMP", 4, 1, 2), "!"), (W{"BTN.BMP", "4", "1", "2"}));
  // Commas are not separators here, so the rectangle and the options each stay one word.
  EXPECT_EQ(Words(HashValue("#IMG", gui::Rect(1, 2, 30, 40), 3, 1, 2, 5), " ()"),
            (W{"#IMG", "1,2,30,40", "3,1,2,5"}));
}

// Each call breaks one width: 10000 needs five digits where four fit, 100 three where two fit, 10
// two where one fits, and -1 has a sign.
TEST(MaskValues, FieldsThatDoNotFitTheirColumnsAreRefused) {
  const gui::TRect r = gui::Rect(0, 0, 48, 24);
  EXPECT_THROW(CaretValue(gui::Rect(0, 0, 10000, 24), {}, 1, 0, 4, 0), std::invalid_argument);
  EXPECT_THROW(CaretValue(r, {}, 10, 0, 4, 0), std::invalid_argument);
  EXPECT_THROW(CaretValue(r, {-1, 0, 0, 0}, 1, 0, 4, 0), std::invalid_argument);
  EXPECT_THROW(TildeValue(r, 100), std::invalid_argument);
  EXPECT_THROW(AtValue(r, 1, 10), std::invalid_argument);
}

}  // namespace
}  // namespace skin::kit
