#pragma once
// Number <-> text conversions of the class library. Failures raise EConvertError with the
// library's message, naming the text that could not be converted.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/rtl/Format.h"

namespace gui {

std::string IntToStr(int64_t value);

// Upper-case hex with at least `digits` digits; a negative value shows its two's complement
// at the width of its type (IntToHex(-1, 1) is "FFFFFFFF" for a 32-bit int).
template <std::integral T>
  requires(!std::same_as<T, bool>)
std::string IntToHex(T value, int digits) {
  return Format("%.*x", {digits, value});
}

// Integer text: leading blanks, an optional sign, then decimal digits or hex digits after
// '$', 'x' or '0x'. Decimal values must fit the type; hex values up to all bits set wrap to
// negative, as the library reads them ("$FFFFFFFF" is -1).
int32_t StrToInt(std::string_view s);
int64_t StrToInt64(std::string_view s);
int32_t StrToIntDef(std::string_view s, int32_t defaultValue);
int64_t StrToInt64Def(std::string_view s, int64_t defaultValue);
bool TryStrToInt(std::string_view s, int32_t& value);
bool TryStrToInt64(std::string_view s, int64_t& value);

// General format with 15 significant digits and FormatSettings.DecimalSeparator:
// 0.1 -> "0.1", 1e20 -> "1E20", 1e-7 -> "1E-7".
std::string FloatToStr(double value);

// Float text: blanks around, an optional sign, digits with FormatSettings.DecimalSeparator,
// an optional exponent. Values too small for a double read as 0; too large ones fail.
double StrToFloat(std::string_view s);
double StrToFloatDef(std::string_view s, double defaultValue);
bool TryStrToFloat(std::string_view s, double& value);

}  // namespace gui
