/*
 * Parses text into 32-bit and 64-bit integers and doubles, and formats numbers as text.
 * TryParseInt and TryParseFloat do the reading: they return false on bad or out-of-range text and
 * write their output argument only on success. The public functions wrap them in three ways: the
 * plain ones throw EConvertError, the Def ones return the caller's default, and the Try ones pass
 * the result on. Float reading uses the shared FormatSettings.DecimalSeparator as it is at the
 * time of the call.
 */
#include "platform/gui/rtl/Conversions.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <type_traits>

#include "platform/gui/rtl/Exceptions.h"

namespace gui {

namespace {

std::string_view SkipLeadingSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only leading blanks are skipped, so "12 " fails here although the float parser takes it.
template <class T>
bool TryParseInt(std::string_view s, T& value) {
  using U = std::make_unsigned_t<T>;
  s = SkipLeadingSpaces(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // The prefix comes after the sign, so "-$10" reads as -16.
  bool hex = false;
  if (s.starts_with('$') || s.starts_with('x') || s.starts_with('X')) {
    hex = true;
    s.remove_prefix(1);
  } else if (s.starts_with("0x") || s.starts_with("0X")) {
    hex = true;
    s.remove_prefix(2);
  }
  // A sign or prefix with no digits after it, such as "-" or "$", is not a number.
  if (s.empty()) return false;

  const unsigned base = hex ? 16 : 10;
  // Hex may use every bit of the type; decimal only its positive range (one more when negative).
  const U limit = hex ? std::numeric_limits<U>::max() : U(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
  // magnitude * base + digit stays within limit exactly when magnitude is below limit / base,
  // or equal to it with digit at most limit % base (no division per digit: values are many).
  const U most = limit / base, lastMost = limit % base;
  // For int32_t with a minus sign the limit is 2147483648, so most is 214748364 and lastMost is 8:
  // "-2147483648" passes and "-2147483649" fails on its last digit.
  U magnitude = 0;
  for (char c : s) {
    const int digit = hex ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return false;
    if (magnitude > most || (magnitude == most && U(digit) > lastMost)) return false;
    magnitude = U(magnitude * base + U(digit));
  }
  // Negating in the unsigned type avoids signed overflow for the lowest value, whose magnitude T
  // cannot hold.
  value = T(negative ? U(0 - magnitude) : magnitude);
  return true;
}

template <class T>
T ParseIntOrRaise(std::string_view s) {
  T value;
  if (!TryParseInt(s, value)) throw EConvertError("'%s' is not a valid integer value", {s});
  return value;
}

// Validates the float syntax and rewrites it for from_chars: '.' as separator, no '+'.
bool TryParseFloat(std::string_view s, double& value) {
  s = SkipLeadingSpaces(s);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }

  std::string text;
  size_t i = 0;
  int64_t leadingExponent = 0;  // decimal exponent of the first significant digit, plus one
  bool anyDigit = false, significant = false, fraction = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      if (c != '0') significant = true;
      // Zeros ahead of the first nonzero digit count down only after the separator; from that
      // digit on, digits count up only before it. "0.001" gives -2 and "123" gives 3.
      if (!significant && fraction) --leadingExponent;
      if (significant && !fraction) ++leadingExponent;
      text += c;
    } else if (c == FormatSettings.DecimalSeparator && !fraction) {
      fraction = true;
      text += '.';
    } else {
      break;
    }
  }
  // Rejects empty text, a lone sign or separator, and words such as "inf" that from_chars would
  // take.
  if (!anyDigit) return false;

  int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    text += s[i++];
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
      negativeExponent = s[i] == '-';
      text += s[i++];
    }
    const size_t digitsStart = i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      // The cap keeps a long run of exponent digits from overflowing int64_t; text still gets them
      // all for from_chars.
      exponent = std::min<int64_t>(exponent * 10 + (s[i] - '0'), 1'000'000);
      text += s[i];
    }
    if (i == digitsStart) return false;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != s.size()) return false;

  double magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (end != text.data() + text.size()) return false;
  if (ec == std::errc::result_out_of_range) {
    // from_chars reports both directions with the same error, so the decimal exponent tells them
    // apart: "1e400" gives 1 + 400 and fails, "1e-400" gives 1 - 400 and reads as 0.
    if (leadingExponent + exponent > 0) return false;  // overflow
    magnitude = 0;                                     // underflow
  } else if (ec != std::errc()) {
    return false;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

std::string IntToStr(int64_t value) { return std::to_string(value); }

int32_t StrToInt(std::string_view s) { return ParseIntOrRaise<int32_t>(s); }
int64_t StrToInt64(std::string_view s) { return ParseIntOrRaise<int64_t>(s); }

int32_t StrToIntDef(std::string_view s, int32_t defaultValue) {
  int32_t value;
  return TryParseInt(s, value) ? value : defaultValue;
}
int64_t StrToInt64Def(std::string_view s, int64_t defaultValue) {
  int64_t value;
  return TryParseInt(s, value) ? value : defaultValue;
}
bool TryStrToInt(std::string_view s, int32_t& value) { return TryParseInt(s, value); }
bool TryStrToInt64(std::string_view s, int64_t& value) { return TryParseInt(s, value); }

std::string FloatToStr(double value) { return Format("%g", {value}); }

double StrToFloat(std::string_view s) {
  double value;
  if (!TryParseFloat(s, value)) throw EConvertError("'%s' is not a valid floating point value", {s});
  return value;
}
double StrToFloatDef(std::string_view s, double defaultValue) {
  double value;
  return TryParseFloat(s, value) ? value : defaultValue;
}
bool TryStrToFloat(std::string_view s, double& value) { return TryParseFloat(s, value); }

}  // namespace gui
