// Every image value form of the options text, read field by field.
#include <gtest/gtest.h>

#include "platform/gui/rtl/Exceptions.h"
#include "skin/engine/data/MaskValues.h"
#include "skin/engine/tests/kit/KitMaskValues.h"

namespace skin {
namespace {

// Feeds option texts to the image value parser and compares what comes back with hand-written
// expectations. The main test walks a table in which kit helpers or plain literals supply the text
// and this struct holds the wanted form, rectangle, numbers and borders. The smaller tests pin
// down a column limit, the inputs that throw, and the letter-case rule of the substring search.
struct TExpect {
  TsMaskForm Form;
  gui::TRect Rect;
  // The table fills these by position, and neighbouring ints can be swapped without a compile
  // error, so a new field belongs at the end, with a default.
  int States, MaskMode, Options, Common, PaintMode;
  int L, T, R, B;
  const char* File = "";
  bool CompleteAfterLoad = false;
};

TEST(MaskValues, EveryForm) {
  using kit::TBorders;
  // Completed borders are a third of one frame, rounded down. With 3 states and a layer below, 48
  // x 24 gives frames of 16 x 12 and borders of 5 and 4; with one state and no layer it gives 16
  // and 8. Results are capped at 32767, as the row 134217728 wide shows, and 32767 states leave
  // frames 0 wide, so the side borders are 0.
  const gui::TRect r{0, 0, 48, 24};
  struct TCase {
    std::string Value;
    TExpect Want;
  } cases[] = {
      {kit::CaretValue(r, {4, 4, 4, 4}, 3, 1, 4, 0), {TsMaskForm::Caret, r, 3, 1, 4, 0, 0, 4, 4, 4, 4}},
      // no borders: completed from the frame size, or from the common border
      {kit::CaretValue(r, {}, 3, 1, 4, 0), {TsMaskForm::Caret, r, 3, 1, 4, 0, 0, 5, 4, 5, 4}},
      {kit::CaretValue(r, {}, 3, 1, 4, 2), {TsMaskForm::Caret, r, 3, 1, 4, 2, 0, 2, 2, 2, 2}},
      {kit::CaretValue(r, {1, 2, 3, 4}, 3, 1, 4, 0, {' '}), {TsMaskForm::Caret, r, 3, 1, 4, 0, 0, 1, 2, 3, 4}},
      // state count 0 with no borders counts as one state instead of dividing by zero
      {kit::CaretValue(r, {}, 0, 0, 4, 0), {TsMaskForm::Caret, r, 0, 0, 4, 0, 0, 16, 8, 16, 8}},
      {kit::TildeValue(r, 10), {TsMaskForm::Tilde, r, 1, 0, 10, 0, 1, 0, 0, 0, 0}},
      {kit::TildeValue(r, 10, 1), {TsMaskForm::Tilde, r, 1, 1, 10, 0, 1, 0, 0, 0, 0}},
      {kit::AtValue(r, 2, 1), {TsMaskForm::At, r, 2, 1, 0, 0, 2, 0, 0, 0, 0}},
      {kit::HashValue("#IMG", r, 3, 1, 0, 4), {TsMaskForm::Hash, r, 3, 1, 4, 0, 0, 5, 4, 5, 4}},
      {"#IMG (0,0,48,24)", {TsMaskForm::Hash, r, 1, 0, 1, 0, 0, 16, 8, 16, 8}},
      {kit::BangValue("BTN.PNG", 3, 1, 0, TBorders{4, 4, 4, 4}),
       {TsMaskForm::Bang, {}, 3, 1, 4, 0, 0, 4, 4, 4, 4, "BTN.PNG"}},
      {kit::BangValue("BTN.BMP", 3, 1, 9, TBorders{1, 2, 3, 4}, 5),
       {TsMaskForm::Bang, {}, 3, 1, 5, 0, 4, 1, 2, 3, 4, "BTN.BMP"}},
      {"!BTN.PNG!x!1", {TsMaskForm::Bang, {}, 0, 1, 4, 0, 0, 0, 0, 0, 0, "BTN.PNG", true}},
      {"!btn.png!3!1", {TsMaskForm::None, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, "btn.png"}},
      {"old.bmp", {TsMaskForm::OldBitmap, {}, 3, 1, 0, 0, 0, 0, 0, 0, 0, "old.bmp", true}},
      // Numbers no field can hold count as missing: a rectangle over the whole int range, 65535
      // states, a common border and options beyond 16 bits.
      {"#IMG (-2147483648,-2147483648,2147483647,2147483647) 3,1,0,4",
       {TsMaskForm::Hash, {}, 3, 1, 4, 0, 0, 0, 0, 0, 0}},
      {"#IMG (0,0,134217728,24) 65535,0,0,1",
       {TsMaskForm::Hash, {0, 0, 134217728, 24}, 1, 0, 1, 0, 0, 32767, 8, 32767, 8}},
      {"#IMG (0,0,48,24) 32767,-5,70000,-40000", {TsMaskForm::Hash, r, 32767, 0, 1, 0, 0, 0, 8, 0, 8}},
      {"!BTN.PNG!65535!-40000!7!70000!1!2!3!99999", {TsMaskForm::Bang, {}, 0, 0, 0, 0, 4, 0, 1, 2, 3, "BTN.PNG"}},
      {"#", {TsMaskForm::None, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"BG.JPG", {TsMaskForm::None, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"", {TsMaskForm::None, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    TsMaskValue v = ParseMaskValue(c.Value);
    const TExpect& w = c.Want;
    EXPECT_EQ(v.Form, w.Form);
    // Checked before the rows without a form are skipped, because "!btn.png!3!1" yields no form
    // and still keeps its file name.
    EXPECT_EQ(v.FileName, w.File);
    // For these rows the zeros in the table are placeholders that are not compared.
    if (w.Form == TsMaskForm::None) continue;
    const auto& m = v.Mask;
    EXPECT_EQ(m.SourceRect.left, w.Rect.left);
    EXPECT_EQ(m.SourceRect.right, w.Rect.right);
    EXPECT_EQ(m.SourceRect.bottom, w.Rect.bottom);
    EXPECT_EQ(m.StateCount, w.States);
    EXPECT_EQ(m.MaskMode, w.MaskMode);
    EXPECT_EQ(m.Options, w.Options);
    EXPECT_EQ(m.CommonBorder, w.Common);
    EXPECT_EQ(m.PaintMode, w.PaintMode);
    EXPECT_EQ(m.BorderLeft, w.L);
    EXPECT_EQ(m.BorderTop, w.T);
    EXPECT_EQ(m.BorderRight, w.R);
    EXPECT_EQ(m.BorderBottom, w.B);
    EXPECT_EQ(v.CompleteAfterLoad, w.CompleteAfterLoad);
  }
}

TEST(MaskValues, TildeTakesTheMaskModeOnlyFromTheTwentyFifthColumn) {
  // The tilde, four numbers of four digits with their commas (20 characters) and "10," make 24, so
  // an appended digit lands in column 25. The assertion on the size guards that count if the text
  // is edited.
  std::string v24 = "~0000,0000,0048,0024,10,";
  ASSERT_EQ(v24.size(), 24u);
  EXPECT_EQ(ParseMaskValue(v24).Mask.MaskMode, 0);
  EXPECT_EQ(ParseMaskValue(v24 + "3").Mask.MaskMode, 3);
}

TEST(MaskValues, NumberFieldsThatAreNotNumbersFail) {
  // A letter inside a number, a text cut off after its first number, letters for the options and a
  // letter for the state count all throw in these fixed-column forms. The separated "!" form is
  // more lenient: "!BTN.PNG!x!1" in the table above gives 0 states instead.
  for (std::string value : {"^00x0,0000,0048,0024,0004,0004,0004,0004,3,1,4,0", "^0000", "~0000,0000,0048,0024,ab",
                            "@0000,0000,0048,0024,x,1"}) {
    SCOPED_TRACE(value);
    EXPECT_THROW(ParseMaskValue(value), gui::EConvertError);
  }
}

// The second argument has to be in capitals; the text may mix cases. The match may lie anywhere,
// so "a.b.bmpx" counts, and an empty pattern is found in "x". In "jjpG" the first j fails at its
// second letter, and the search has to start again from the next j to succeed.
TEST(MaskValues, CapitalsAreFoundInAnyLetterCase) {
  const struct {
    const char* Value;
    const char* Capitals;
    bool Found;
  } cases[] = {
      {"a.bmp", ".BMP", true},      {"A.BmP", ".BMP", true},    {".bmp", ".BMP", true},
      {"a.bm", ".BMP", false},      {"a.b.bmpx", ".BMP", true}, {"a.bnp.bmq", ".BMP", false},
      {"", ".BMP", false},          {"x", "", true},            {"photo.jpeg", ".JPEG", true},
      {"ajpg", "JPG", true},        {"aJp", "JPG", false},      {"jjpG", "JPG", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ContainsCapitals(c.Value, c.Capitals), c.Found) << c.Value << " " << c.Capitals;
}

}  // namespace
}  // namespace skin
