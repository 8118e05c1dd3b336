/*
 * Converts calendar dates and times of day to TDateTime values and formats such values as text.
 * DaysFromCivil and Decode carry the calendar arithmetic, working in 400-year cycles of 146097
 * days and in years that begin on 1 March, which puts the leap day last. FormatDateTime decodes
 * the value once and then walks the pattern; DateTimeToStr builds on it with the patterns in
 * FormatSettings. Encoding does no range checks, so callers must pass valid fields.
 */
#include "platform/gui/rtl/DateTime.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/gui/rtl/Format.h"

namespace gui {

namespace {

constexpr int64_t kMSecsPerDay = 86400000;
// Days from 0000-03-01 to 1899-12-30.
constexpr int64_t kDaysTo1899 = 693899;

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  // Months count from March as 0, and (153 * n + 2) / 5 is the number of days before month n. For
  // 1899-12-30, n is 9 and doy is 275 + 29 = 304; with era 4 and yoe 299 the days add up to
  // 693899, so the result is 0.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + int64_t(yoe * 365 + yoe / 4 - yoe / 100 + doy) - kDaysTo1899;
}

struct Fields {
  int64_t year;
  unsigned month, day, hour, minute, second, msec;
};

Fields Decode(TDateTime value) {
  // Whole milliseconds, rounded, as the class library decodes: 0.9999999 of a day is 23:59:59.999.
  const int64_t ms = std::llround(value * double(kMSecsPerDay));
  int64_t days = ms / kMSecsPerDay, within = ms % kMSecsPerDay;
  if (within < 0) within += kMSecsPerDay, --days;
  const int64_t z = days + kDaysTo1899;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  // Takes the leap days out of doe before dividing, so the last day of a leap year does not spill
  // into the next year: doe 109511 gives 109438 / 365 = 299.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year before, so their calendar year is one
  // higher.
  return {int64_t(yoe) + era * 400 + (m <= 2), m, doy - (153 * mp + 2) / 5 + 1, unsigned(within / 3600000),
          unsigned(within / 60000 % 60), unsigned(within / 1000 % 60), unsigned(within % 1000)};
}

std::string Number(int64_t value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*lld", digits, static_cast<long long>(value));
  return text;
}

}  // namespace

TDateTime EncodeDate(int Year, int Month, int Day) { return double(DaysFromCivil(Year, unsigned(Month), unsigned(Day))); }

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
  return double(((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / double(kMSecsPerDay);
}

TDateTime SystemTimeToDateTime(const win::SYSTEMTIME& SystemTime) {
  const TDateTime date = EncodeDate(SystemTime.wYear, SystemTime.wMonth, SystemTime.wDay);
  const TDateTime time = EncodeTime(SystemTime.wHour, SystemTime.wMinute, SystemTime.wSecond, SystemTime.wMilliseconds);
  return date < 0 ? date - time : date + time;
}

std::string FormatDateTime(const std::string& Pattern, TDateTime DateTime) {
  const Fields f = Decode(DateTime);
  std::string out;
  for (size_t i = 0; i < Pattern.size();) {
    const char c = char(std::tolower(static_cast<unsigned char>(Pattern[i])));
    size_t run = 1;
    while (i + run < Pattern.size() && std::tolower(static_cast<unsigned char>(Pattern[i + run])) == c) ++run;
    const bool twice = run >= 2;
    switch (c) {
      case 'y': out += run >= 4 ? Number(f.year, 4) : Number(f.year % 100, 2); break;
      case 'm': out += Number(f.month, twice ? 2 : 1); break;
      case 'd': out += Number(f.day, twice ? 2 : 1); break;
      case 'h': out += Number(f.hour, twice ? 2 : 1); break;
      case 'n': out += Number(f.minute, twice ? 2 : 1); break;
      case 's': out += Number(f.second, twice ? 2 : 1); break;
      case 'z': out += Number(f.msec, run >= 3 ? 3 : 1); break;
      // Copied from Pattern rather than from the lowered c, so the letter case stays.
      default: out.append(Pattern, i, run); break;
    }
    i += run;
  }
  return out;
}

std::string DateTimeToStr(TDateTime DateTime) {
  std::string text = FormatDateTime(FormatSettings.ShortDateFormat, DateTime);
  // Rounds just as Decode does, so a value a hair before midnight, which decodes as midnight of
  // the next day, gets no time.
  const int64_t ms = std::llround(DateTime * double(kMSecsPerDay));
  if (ms % kMSecsPerDay != 0) text += " " + FormatDateTime(FormatSettings.LongTimeFormat, DateTime);
  return text;
}

}  // namespace gui
