#pragma once
// The image descriptions of a skin's options text. The first character picks the form:
//   "^"  a nine-slice rectangle of the master bitmap, every field in a fixed column
//   "~"  a texture rectangle of the master bitmap
//   "@"  a plain rectangle of the master bitmap
//   "!"  an image file with "!"-separated fields
//   a value holding "#"       a master-bitmap rectangle written as "(l,t,r,b) (s,m,c,o)"
//   a value holding ".BMP"    a bitmap file of the older form
// Anything else is not an image.
#include <string>
#include <string_view>

#include "graphics/SkinShared.h"

namespace skin {

enum class TsMaskForm : uint8_t { None, Caret, Tilde, At, Bang, Hash, OldBitmap };

struct TsMaskValue {
  TsMaskForm Form = TsMaskForm::None;
  graphics::TsMaskData Mask;  // Bitmap, names and Manager left empty
  // "!" and older bitmap forms: the file as written, a view into the parsed value (a value may
  // be as long as the options text: it is not copied).
  std::string_view FileName;
  // The borders are completed from the picture's size once it is known ("!" values with
  // fewer than five fields, and the older bitmap form).
  bool CompleteAfterLoad = false;
};

// True when Value holds Capitals (a text in capitals) in any letter case.
bool ContainsCapitals(std::string_view Value, std::string_view Capitals);

// Raises gui::EConvertError for a number field of a "^", "~" or "@" value that is not a number.
TsMaskValue ParseMaskValue(std::string_view Value);

// Gives all four borders: all take the common border when it is above 0; otherwise
// left and right are the frame width / 3 and top and bottom the row height / 3. A state count
// or row count below 1 counts as 1.
void CompleteBorders(graphics::TsMaskData& Mask);

}  // namespace skin
