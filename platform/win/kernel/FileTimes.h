#pragma once
// File times and calendar times: FILETIME (100 ns since 1601-01-01) in UTC or in local time,
// and SYSTEMTIME, its calendar fields. Local time is the zone $TZ names (else the system's),
// with the offset in force at the instant converted.
#include "platform/win/kernel/FindData.h"

namespace win {

struct SYSTEMTIME {
  WORD wYear = 0;
  WORD wMonth = 0;  // 1-12
  WORD wDayOfWeek = 0;  // 0 Sunday
  WORD wDay = 0;
  WORD wHour = 0;
  WORD wMinute = 0;
  WORD wSecond = 0;
  WORD wMilliseconds = 0;
};

// FALSE for a time that is past the year 30827 (the calendar's end).
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
// FALSE for fields out of range (month 0 or 13, day 32, February 30, hour 24, …), years
// before 1601 or after 30827; the day of the week is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);

}  // namespace win
