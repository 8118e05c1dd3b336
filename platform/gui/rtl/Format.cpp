/*
 * Expands a format string in one pass from left to right, copying plain text and replacing each
 * directive with a converted argument. Run calls ParseSpec for the index, width, precision and
 * type, takes the argument with NextArg, and lets Convert choose the conversion by type letter
 * before padding the result. The position in the argument list is shared state: '*' values, index
 * prefixes and ordinary arguments all move it. A mismatch between directive and argument raises
 * EConvertError, so no partial text is returned.
 */
#include "platform/gui/rtl/Format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <vector>

#include "platform/gui/rtl/Exceptions.h"

namespace gui {

TFormatSettings FormatSettings;

namespace {

// For width and precision, -1 means absent: such a width never pads, and such a precision lets
// each conversion use its own default.
struct Directive {
  bool left = false;
  int width = -1;
  int precision = -1;
  char type = 0;
};

class Formatter {
public:
  // The format and any string arguments are only views of the caller's text, so a Formatter must
  // not outlive the call that supplied them.
  Formatter(std::string_view format, std::initializer_list<TVarRec> args)
      : FFormat(format), FArgs(args.begin(), args.end()) {}

  std::string Run() {
    std::string out;
    for (size_t i = 0; i < FFormat.size();) {
      const char c = FFormat[i++];
      if (c != '%') {
        out += c;
        continue;
      }
      if (i < FFormat.size() && FFormat[i] == '%') {
        out += '%';
        ++i;
        continue;
      }
      // Parsing comes first because it may consume '*' arguments or move the argument position;
      // only then is the next argument the value to convert.
      const Directive directive = ParseSpec(i);
      std::string text = Convert(directive, NextArg());
      // Width is a minimum: "42" at width 5 gains three blanks, before it or after it with '-',
      // and longer text is never cut.
      if (directive.width > int(text.size()))
        text.insert(directive.left ? text.size() : 0, size_t(directive.width) - text.size(), ' ');
      out += text;
    }
    return out;
  }

private:
  [[noreturn]] void Invalid() const {
    throw EConvertError("Format '%s' invalid or incompatible with argument", {FFormat});
  }

  const TVarRec& NextArg() {
    if (FNext >= FArgs.size()) throw EConvertError("No argument for format '%s'", {FFormat});
    return FArgs[FNext++];
  }

  // A number in the format, or '*' taking an integer argument; -1 when absent.
  int Number(size_t& i) {
    if (i < FFormat.size() && FFormat[i] == '*') {
      ++i;
      // Only an argument stored as Int32 will do; a 64-bit integer or a uint32_t, which is stored
      // as Int64, raises.
      const auto* v = std::get_if<TVarRec::Int32>(&NextArg().value());
      if (!v) Invalid();
      return v->v;
    }
    int n = -1;
    while (i < FFormat.size() && FFormat[i] >= '0' && FFormat[i] <= '9') {
      n = (n < 0 ? 0 : n) * 10 + (FFormat[i++] - '0');
      // Checked after every digit, so n cannot overflow an int however long the digit run is.
      if (n > 100000) Invalid();
    }
    return n;
  }

  Directive ParseSpec(size_t& i) {
    Directive directive;
    // The first number is an index or a width, and only a following ':' tells which. In "%1:-8s"
    // the 1 selects the second argument and 8 is the width; in "%8s" the 8 is already the width.
    // Later directives go on from the selected argument, so "%1:s %s" takes the second and third.
    int n = Number(i);
    if (i < FFormat.size() && FFormat[i] == ':') {  // argument index
      if (n < 0) Invalid();
      FNext = size_t(n);
      ++i;
      n = -1;
    }
    if (n < 0) {
      if (i < FFormat.size() && FFormat[i] == '-') {
        directive.left = true;
        ++i;
      }
      n = Number(i);
    }
    directive.width = n;
    if (i < FFormat.size() && FFormat[i] == '.') {
      ++i;
      directive.precision = Number(i);
      // A bare '.' means precision 0, unlike no '.' at all, which leaves -1 for the default.
      if (directive.precision < 0) directive.precision = 0;
    }
    if (i >= FFormat.size()) Invalid();
    directive.type = char(std::tolower(static_cast<unsigned char>(FFormat[i++])));
    return directive;
  }

  static std::string ZeroPad(std::string digits, int precision) {
    // The sign is added after this padding, so -5 with precision 3 becomes "-005".
    if (precision > int(digits.size())) digits.insert(0, size_t(precision) - digits.size(), '0');
    return digits;
  }

  std::string Integer(const Directive& directive, const TVarRec::Value& v) {
    bool negative = false;
    uint64_t magnitude = 0;
    if (auto* i = std::get_if<TVarRec::Int32>(&v)) {
      // Widening before the negation keeps the lowest int32_t valid. For 'u' and 'x' the 32-bit
      // pattern is used instead, so -1 in hex is FFFFFFFF.
      if (directive.type == 'd') negative = i->v < 0, magnitude = negative ? uint64_t(-int64_t(i->v)) : uint64_t(i->v);
      else magnitude = uint32_t(i->v);
    } else if (auto* l = std::get_if<TVarRec::Int64>(&v)) {
      // Unsigned subtraction gives the magnitude of the lowest int64_t too, where negating the
      // signed value would overflow.
      if (directive.type == 'd') negative = l->v < 0, magnitude = negative ? 0 - uint64_t(l->v) : uint64_t(l->v);
      else magnitude = uint64_t(l->v);
    } else if (auto* u = std::get_if<TVarRec::UInt64>(&v)) {
      magnitude = u->v;
    } else {
      Invalid();
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, directive.type == 'x' ? "%llX" : "%llu", (unsigned long long)magnitude);
    return (negative ? "-" : "") + ZeroPad(buf, directive.precision);
  }

  static std::string Grouped(std::string fixed) {
    const size_t start = fixed[0] == '-' ? 1 : 0;
    size_t end = fixed.find(FormatSettings.DecimalSeparator);
    if (end == std::string::npos) end = fixed.size();
    // Works from the decimal separator leftwards, so positions still to be visited stay valid:
    // "-1234567.50" becomes "-1234,567.50", then "-1,234,567.50". Stopping at start + 3 keeps a
    // separator from landing right after the sign.
    for (size_t pos = end; pos > start + 3;) {
      pos -= 3;
      fixed.insert(pos, 1, FormatSettings.ThousandSeparator);
    }
    return fixed;
  }

  static std::string WithDecimalSeparator(std::string s) {
    for (char& c : s)
      if (c == '.') c = FormatSettings.DecimalSeparator;
    return s;
  }

  // -d.dddE+ddd with `digits` significant digits and at least three exponent digits.
  static std::string Scientific(double x, int digits, int minExponentDigits, bool forceSign) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*E", digits - 1, x);
    std::string s = buf;
    const size_t e = s.find('E');
    std::string mantissa = s.substr(0, e);
    int exponent = std::atoi(s.c_str() + e + 1);
    if (!forceSign) {  // general format: trailing zeros go
      if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0') mantissa.pop_back();
        if (mantissa.back() == '.') mantissa.pop_back();
      }
    }
    // The exponent is rebuilt from its value because printf writes at least two digits: for
    // 1234.5, "+03" becomes "+003" with a minimum of 3, and "3" in the general format.
    std::string exp = std::to_string(std::abs(exponent));
    if (int(exp.size()) < minExponentDigits) exp.insert(0, size_t(minExponentDigits) - exp.size(), '0');
    std::string sign = exponent < 0 ? "-" : (forceSign ? "+" : "");
    return WithDecimalSeparator(mantissa) + "E" + sign + exp;
  }

  static std::string General(double x, int precision) {
    if (x == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*E", precision - 1, x);
    // The exponent is read from the rounded text, so a value that rounds up to the next power of
    // ten counts with its new exponent.
    const int exponent = std::atoi(std::strchr(buf, 'E') + 1);
    // With precision 5, 123456 has exponent 5 and becomes "1.2346E5", while 123.456 has exponent 2
    // and goes on with 5 - 1 - 2 = 2 decimals to give "123.46".
    if (exponent >= precision || std::fabs(x) < 0.00001) return Scientific(x, precision, 0, false);
    std::snprintf(buf, sizeof buf, "%.*f", std::max(0, precision - 1 - exponent), x);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
    }
    return WithDecimalSeparator(s);
  }

  std::string Float(const Directive& directive, const TVarRec::Value& v) {
    const auto* d = std::get_if<double>(&v);
    // Integers are not converted to floating point; passing one to a float directive raises.
    if (!d) Invalid();
    const double x = *d;
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
    switch (directive.type) {
      case 'e':
        return Scientific(x, std::clamp(directive.precision < 0 ? 15 : directive.precision, 1, 18), 3, true);
      case 'g':
        return General(x, std::clamp(directive.precision < 0 ? 15 : directive.precision, 1, 18));
      default: {
        char buf[400];
        const int decimals = std::clamp(directive.precision < 0 ? 2 : directive.precision, 0, 18);
        // Larger values leave fixed notation, and 'n' then gets no grouping.
        if (std::fabs(x) >= 1e18) return Scientific(x, 15, 3, true);
        std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
        std::string s = WithDecimalSeparator(buf);
        // A value that rounds to zero loses its minus sign: -0.001 with two decimals prints as
        // "0.00", not "-0.00".
        if (s == "-0" || s.find_first_not_of("-0.,") == std::string::npos) s.erase(0, s[0] == '-');
        return directive.type == 'n' ? Grouped(s) : s;
      }
    }
  }

  std::string Convert(const Directive& directive, const TVarRec& arg) {
    const auto& v = arg.value();
    switch (directive.type) {
      case 'd':
      case 'u':
      case 'x':
        return Integer(directive, v);
      case 'e':
      case 'f':
      case 'g':
      case 'n':
        return Float(directive, v);
      case 'p': {
        const auto* p = std::get_if<const void*>(&v);
        if (!p) Invalid();
        char buf[32];
        std::snprintf(buf, sizeof buf, "%016llX", (unsigned long long)reinterpret_cast<uintptr_t>(*p));
        return buf;
      }
      case 's': {
        std::string s;
        if (auto* sv = std::get_if<std::string_view>(&v)) s = std::string(*sv);
        else if (auto* ch = std::get_if<char>(&v)) s = std::string(1, *ch);
        else Invalid();
        // For strings the precision is a maximum in bytes: "%.3s" turns "abcdef" into "abc".
        if (directive.precision >= 0 && size_t(directive.precision) < s.size()) s.resize(size_t(directive.precision));
        return s;
      }
      default:
        Invalid();
    }
  }

  std::string_view FFormat;
  std::vector<TVarRec> FArgs;
  size_t FNext = 0;
};

}  // namespace

std::string Format(std::string_view format, std::initializer_list<TVarRec> args) {
  return Formatter(format, args).Run();
}

}  // namespace gui
