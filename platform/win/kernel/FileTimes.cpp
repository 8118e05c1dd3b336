/*
 * Converts between 64-bit tick counts and calendar fields, and shifts counts from UTC to local
 * time, with integer arithmetic throughout. The calendar work counts days in 400-year eras of
 * 146097 days whose years start in March. The conversions check pointers and ranges before they
 * write, so a FALSE return leaves the output as it was.
 */
#include "platform/win/kernel/FileTimes.h"

#include <ctime>

namespace win {

namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = kTicksPerSecond * 86400;
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
// 30828-09-14 02:48:05.4775807, where a signed 64-bit count of ticks ends.
constexpr uint64_t kLastTick = 0x7FFFFFFFFFFFFFFF;

// The high half must be widened before the shift, since shifting a 32-bit value by 32 is
// undefined.
uint64_t Ticks(const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; }
FILETIME FromTicks(uint64_t ticks) { return {DWORD(ticks), DWORD(ticks >> 32)}; }

// Days from 1601-01-01 to the date (proleptic Gregorian, as the platform counts).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February belong to the year before, which puts the leap day at the very end of a
  // year. For 1601-01-01 this gives y 1600, era 4, yoe 0 and doy 306, so 4 * 146097 + 306 - 584694
  // = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + int64_t(doe) - 584694;  // days from 0000-03-01 to 1601-01-01
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

}  // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime) {
  if (!fileTime || !localFileTime) return FALSE;
  const uint64_t ticks = Ticks(*fileTime);
  // Counts with the top bit set are refused first, so the signed casts below cannot turn negative.
  if (ticks > kLastTick) return FALSE;
  // localtime_r is not required to look at $TZ again; this call makes a changed zone take effect.
  tzset();
  const time_t unix = time_t(int64_t(ticks / kTicksPerSecond) - kSecondsFrom1601To1970);
  struct tm local;
  if (!localtime_r(&unix, &local)) return FALSE;
  // The offset is added to the full tick count, not to the whole seconds, so the fraction of a
  // second survives. One hour east adds 3600 * 10000000 ticks.
  const int64_t shifted = int64_t(ticks) + int64_t(local.tm_gmtoff) * kTicksPerSecond;
  if (shifted < 0 || uint64_t(shifted) > kLastTick) return FALSE;
  *localFileTime = FromTicks(uint64_t(shifted));
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  if (!fileTime || !systemTime) return FALSE;
  const uint64_t ticks = Ticks(*fileTime);
  if (ticks > kLastTick) return FALSE;
  const int64_t days = int64_t(ticks / kTicksPerDay), within = int64_t(ticks % kTicksPerDay);
  // Civil date from days, counted from 0000-03-01 (the inverse of DaysFromCivil).
  const int64_t z = days + 584694;
  const int64_t era = z / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  // The leap days passed so far are taken out before dividing by 365; otherwise the last days of
  // an era would spill into a following year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Day 0 arrives here with doy 306: mp is 1532 / 153 = 10, d is 306 - 306 + 1 = 1 and m is 1. As
  // m is at most 2, the year goes up from 1600 to 1601.
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = int64_t(yoe) + era * 400 + (m <= 2);
  SYSTEMTIME& s = *systemTime;
  s.wYear = WORD(y);
  s.wMonth = WORD(m);
  s.wDay = WORD(d);
  s.wDayOfWeek = WORD((days + 1) % 7);  // 1601-01-01 was a Monday
  s.wHour = WORD(within / (kTicksPerSecond * 3600));
  s.wMinute = WORD(within / (kTicksPerSecond * 60) % 60);
  s.wSecond = WORD(within / kTicksPerSecond % 60);
  // Ticks below a millisecond are dropped, so a trip through SYSTEMTIME and back can return a
  // slightly earlier time.
  s.wMilliseconds = WORD(within / 10000 % 1000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime) {
  if (!systemTime || !fileTime) return FALSE;
  const SYSTEMTIME& s = *systemTime;
  // The month is tested before DaysInMonth uses it as an array index; keep that order.
  if (s.wYear < 1601 || s.wYear > 30827 || s.wMonth < 1 || s.wMonth > 12 || s.wDay < 1 ||
      s.wDay > DaysInMonth(s.wYear, s.wMonth) || s.wHour > 23 || s.wMinute > 59 || s.wSecond > 59 ||
      s.wMilliseconds > 999)
    return FALSE;
  const int64_t days = DaysFromCivil(s.wYear, s.wMonth, s.wDay);
  const uint64_t ticks = uint64_t(days) * kTicksPerDay +
                         uint64_t((s.wHour * 3600 + s.wMinute * 60 + s.wSecond) * kTicksPerSecond) +
                         uint64_t(s.wMilliseconds) * 10000;
  if (ticks > kLastTick) return FALSE;
  *fileTime = FromTicks(ticks);
  return TRUE;
}

LONG CompareFileTime(const FILETIME* first, const FILETIME* second) {
  // Both pointers must be valid, as they are read without a check.
  const uint64_t a = Ticks(*first), b = Ticks(*second);
  return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace win
