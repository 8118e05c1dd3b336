#pragma once
// The class library's date-time value: days since 1899-12-30 (the whole part) and the time
// of day (the fraction), with its conversions from calendar fields and to text.
#include <string>

#include "platform/win/kernel/FileTimes.h"

namespace gui {

using TDateTime = double;

TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
TDateTime SystemTimeToDateTime(const win::SYSTEMTIME& SystemTime);

// Patterns: yyyy yy (year), mm m (month), dd d (day), hh h (hour), nn n (minute), ss s
// (second), zzz (milliseconds); any other character stands as it is.
std::string FormatDateTime(const std::string& Pattern, TDateTime DateTime);
// FormatSettings.ShortDateFormat, then a space and LongTimeFormat unless the time is exactly
// midnight.
std::string DateTimeToStr(TDateTime DateTime);

}  // namespace gui
