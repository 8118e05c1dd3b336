#pragma once
// Format with the class library's rules: typed arguments (never C varargs), upper-case
// hex, '%n' with thousands separators, and EConvertError on a mismatch.
//
// Specifiers: %[index:][-][width][.precision]type, width and precision may be '*';
// types d u x e f g n p s and %%.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace gui {

// One argument of an "array of const": integers remember whether they were 32 or 64 bits
// wide, because %u and %x of a negative value show its two's complement at that width.
class TVarRec {
public:
  struct Int32 { int32_t v; };
  struct Int64 { int64_t v; };
  struct UInt64 { uint64_t v; };
  using Value = std::variant<Int32, Int64, UInt64, double, std::string_view, char, const void*, bool>;

  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  TVarRec(T v) {
    if constexpr (sizeof(T) <= 4 && (std::is_signed_v<T> || sizeof(T) < 4))
      FValue = Int32{int32_t(v)};
    else if constexpr (std::is_signed_v<T>)
      FValue = Int64{int64_t(v)};
    else if constexpr (sizeof(T) == 4)
      FValue = Int64{int64_t(v)};
    else
      FValue = UInt64{uint64_t(v)};
  }
  template <class T>
    requires std::is_enum_v<T>
  TVarRec(T v) : TVarRec(std::underlying_type_t<T>(v)) {}
  TVarRec(bool v) : FValue(v) {}
  TVarRec(char v) : FValue(v) {}
  TVarRec(double v) : FValue(v) {}
  TVarRec(float v) : FValue(double(v)) {}
  TVarRec(long double v) : FValue(double(v)) {}
  TVarRec(const char* v) : FValue(std::string_view(v ? v : "")) {}
  TVarRec(const std::string& v) : FValue(std::string_view(v)) {}
  TVarRec(std::string_view v) : FValue(v) {}
  TVarRec(const void* v) : FValue(v) {}

  const Value& value() const { return FValue; }

private:
  Value FValue;
};

std::string Format(std::string_view format, std::initializer_list<TVarRec> args);

// Separators used by %n, %m and the float conversions; the date and time patterns of
// DateTimeToStr (DateTime.h).
struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  std::string ShortDateFormat = "yyyy-mm-dd";
  std::string LongTimeFormat = "hh:nn:ss";
};
extern TFormatSettings FormatSettings;

}  // namespace gui
