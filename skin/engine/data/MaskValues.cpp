#include "skin/engine/data/MaskValues.h"

#include <algorithm>
#include <cstdint>

#include "graphics/StringRoutines.h"
#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/win/gdi/Geometry.h"

namespace skin {

namespace {

// The 1-based columns From..To of the value as a number (leading blanks or zeros allowed).
int Field(std::string_view Value, size_t From, size_t To) {
  std::string_view text = From <= Value.size() ? Value.substr(From - 1, To - From + 1) : std::string_view{};
  // Fields are mostly plain digits, read here at once; anything else (blanks, signs, hex, an
  // error to raise) goes to StrToInt. Four digits cannot overflow.
  if (!text.empty() && text.size() <= 4 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int n = 0;
    for (char c : text) n = n * 10 + (c - '0');
    return n;
  }
  return gui::StrToInt(text);
}

void ReadRect(std::string_view Value, gui::TRect& R) {
  R = {Field(Value, 2, 5), Field(Value, 7, 10), Field(Value, 12, 15), Field(Value, 17, 20)};
}

// Word N of Text, a view into it: the words of a long value are not copied.
std::string_view Word(int N, std::string_view Text, const graphics::TCharSet& Separators) {
  const int start = graphics::NthWordStartInSet(N, Text, Separators);
  if (start == 0) return {};
  const std::string_view rest = Text.substr(size_t(start - 1));
  size_t end = 0;
  while (end < rest.size() && !Separators.test(uint8_t(rest[end]))) ++end;
  return rest.substr(0, end);
}

// The number Text gives, when it is one and lies in Low..High; else Missing, the value of a
// word that is no number: a number its field cannot hold means nothing either.
int NumberIn(std::string_view Text, int Missing, int Low, int High) {
  const int n = Text.empty() ? Missing : gui::StrToIntDef(Text, Missing);
  return n >= Low && n <= High ? n : Missing;
}

void ParseBang(std::string_view Value, TsMaskValue& R) {
  static const graphics::TCharSet bang = graphics::MakeCharSet("!");
  R.FileName = Word(1, Value, bang);
  if (R.FileName.find(".BMP") == std::string_view::npos && R.FileName.find(".PNG") == std::string_view::npos) return;
  R.Form = TsMaskForm::Bang;
  int words = graphics::CountWordsInSet(Value, bang);
  // Every field but the paint mode is 16 bits wide.
  auto num = [&](int n) { return NumberIn(Word(n, Value, bang), 0, INT16_MIN, INT16_MAX); };
  graphics::TsMaskData& m = R.Mask;
  m.StateCount = int16_t(num(2));
  m.MaskMode = int16_t(num(3));
  m.PaintMode = uint8_t(std::clamp(num(4), 0, 4));
  if (words >= 5) {
    m.BorderLeft = int16_t(num(5));
    m.BorderTop = int16_t(num(6));
    m.BorderRight = int16_t(num(7));
    m.BorderBottom = int16_t(num(8));
  } else {
    R.CompleteAfterLoad = true;
  }
  m.Options = int16_t(words >= 9 ? num(9) : 4);
}

void ParseHash(std::string_view Value, TsMaskValue& R) {
  static const graphics::TCharSet words = graphics::MakeCharSet(" ()");
  static const graphics::TCharSet numbers = graphics::MakeCharSet(" ,");
  const std::string_view rect = Word(2, Value, words), params = Word(3, Value, words);
  // The rectangle lies in the coordinate range (its width and height then fit an int); the
  // other fields are 16 bits wide.
  auto coord = [&](int n) { return NumberIn(Word(n, rect, numbers), 0, -win::gdi::kCoordLimit, win::gdi::kCoordLimit); };
  auto field = [&](int n, int missing) { return NumberIn(Word(n, params, numbers), missing, INT16_MIN, INT16_MAX); };
  graphics::TsMaskData& m = R.Mask;
  m.SourceRect = {coord(1), coord(2), coord(3), coord(4)};
  m.StateCount = int16_t(std::max(1, field(1, 1)));
  m.MaskMode = int16_t(std::max(0, field(2, 0)));
  m.CommonBorder = int16_t(std::max(0, field(3, 0)));
  m.Options = int16_t(field(4, 1));
  R.Form = TsMaskForm::Hash;
  CompleteBorders(m);
}

}  // namespace

bool ContainsCapitals(std::string_view Value, std::string_view Capitals) {
  if (Capitals.empty()) return true;
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
  const auto sameFrom = [&](size_t at) {
    for (size_t i = 1; i < Capitals.size(); ++i)
      if (upper(Value[at + i]) != Capitals[i]) return false;
    return true;
  };
  // Most values hold no "." at all: a text starting with a character that is no letter is
  // found by its first character alone, which the library searches fast.
  const char first = Capitals[0];
  const bool letter = first >= 'A' && first <= 'Z';
  for (size_t at = 0; at + Capitals.size() <= Value.size(); ++at) {
    if (!letter) {
      at = Value.find(first, at);
      if (at == std::string_view::npos || at + Capitals.size() > Value.size()) return false;
    } else if (upper(Value[at]) != first) {
      continue;
    }
    if (sameFrom(at)) return true;
  }
  return false;
}

TsMaskValue ParseMaskValue(std::string_view Value) {
  TsMaskValue r;
  graphics::TsMaskData& m = r.Mask;
  if (Value.empty()) return r;
  switch (Value[0]) {
    case '^':
      r.Form = TsMaskForm::Caret;
      ReadRect(Value, m.SourceRect);
      m.BorderLeft = int16_t(Field(Value, 22, 25));
      m.BorderTop = int16_t(Field(Value, 27, 30));
      m.BorderRight = int16_t(Field(Value, 32, 35));
      m.BorderBottom = int16_t(Field(Value, 37, 40));
      m.StateCount = int16_t(Field(Value, 42, 42));
      m.MaskMode = int16_t(Field(Value, 44, 44));
      m.Options = int16_t(Field(Value, 46, 46));
      m.CommonBorder = int16_t(Field(Value, 48, 48));
      if (m.BorderLeft + m.BorderTop + m.BorderRight + m.BorderBottom == 0) CompleteBorders(m);
      return r;
    case '~':
      r.Form = TsMaskForm::Tilde;
      ReadRect(Value, m.SourceRect);
      m.Options = int16_t(Field(Value, 22, 23));
      m.MaskMode = int16_t(Value.size() > 24 ? Field(Value, 25, 25) : 0);
      m.PaintMode = 1;
      m.StateCount = 1;
      return r;
    case '@':
      r.Form = TsMaskForm::At;
      ReadRect(Value, m.SourceRect);
      m.StateCount = int16_t(Field(Value, 22, 22));
      m.MaskMode = int16_t(Field(Value, 24, 24));
      m.PaintMode = 2;
      return r;
    case '!':
      ParseBang(Value, r);
      return r;
    default:
      break;
  }
  if (Value.find('#') != std::string_view::npos && Value != "#") {
    ParseHash(Value, r);
  } else if (ContainsCapitals(Value, ".BMP")) {
    r.Form = TsMaskForm::OldBitmap;
    r.FileName = Value;
    m.StateCount = 3;
    m.MaskMode = 1;
    r.CompleteAfterLoad = true;
  }
  return r;
}

void CompleteBorders(graphics::TsMaskData& Mask) {
  if (Mask.CommonBorder > 0) {
    Mask.BorderLeft = Mask.BorderTop = Mask.BorderRight = Mask.BorderBottom = Mask.CommonBorder;
    return;
  }
  const int64_t states = std::max<int>(1, Mask.StateCount), rows = std::max(1, Mask.MaskMode + 1);
  const int64_t w = int64_t(Mask.SourceRect.right) - Mask.SourceRect.left,
                h = int64_t(Mask.SourceRect.bottom) - Mask.SourceRect.top;
  // A border wider than 16 bits hold is as wide as they hold.
  const auto border = [](int64_t b) { return int16_t(std::clamp<int64_t>(b, INT16_MIN, INT16_MAX)); };
  Mask.BorderLeft = Mask.BorderRight = border(w / (states * 3));
  Mask.BorderTop = Mask.BorderBottom = border(h / (rows * 3));
}

}  // namespace skin
