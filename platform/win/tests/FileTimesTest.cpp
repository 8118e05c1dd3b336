// File times against calendar times, in UTC and in the zone $TZ names.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/win/kernel/FileTimes.h"

namespace win {
namespace {

// Moves the epoch from 1970 back to 1601, then scales seconds to 100-nanosecond ticks:
// -11644473600 gives tick 0. An earlier second would wrap to a huge unsigned count.
FILETIME FromUnix(int64_t seconds) {
  const uint64_t ticks = uint64_t(seconds + 11644473600) * 10000000;
  return {DWORD(ticks), DWORD(ticks >> 32)};
}

TEST(FileTimesTest, CalendarFieldsBothWays) {
  // SYSTEMTIME puts the weekday third, before the day, with Sunday as 0, so {2021, 3, 4, 4, ...}
  // is Thursday 4 March.
  struct Case {
    int64_t unix;
    SYSTEMTIME fields;
  } cases[] = {
      {-11644473600, {1601, 1, 1, 1, 0, 0, 0, 0}},  // the first instant, a Monday
      {0, {1970, 1, 4, 1, 0, 0, 0, 0}},  // a Thursday
      {951782400, {2000, 2, 2, 29, 0, 0, 0, 0}},  // a leap day of a leap century
      {1614834367, {2021, 3, 4, 4, 5, 6, 7, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unix);
    SYSTEMTIME s;
    const FILETIME t = FromUnix(c.unix);
    ASSERT_TRUE(FileTimeToSystemTime(&t, &s));
    EXPECT_EQ(s.wYear, c.fields.wYear);
    EXPECT_EQ(s.wMonth, c.fields.wMonth);
    EXPECT_EQ(s.wDay, c.fields.wDay);
    EXPECT_EQ(s.wDayOfWeek, c.fields.wDayOfWeek);
    EXPECT_EQ(s.wHour, c.fields.wHour);
    EXPECT_EQ(s.wMinute, c.fields.wMinute);
    EXPECT_EQ(s.wSecond, c.fields.wSecond);
    FILETIME back;
    ASSERT_TRUE(SystemTimeToFileTime(&s, &back));
    EXPECT_EQ(CompareFileTime(&back, &t), 0);
  }
}

TEST(FileTimesTest, OutOfRangeFieldsAndTimesAreRefused) {
  // The third value is the weekday, so {2021, 2, 0, 29} is 29 February in a common year. The years
  // 1600 and 30828 lie just outside the accepted range at either end.
  const SYSTEMTIME bad[] = {{1600, 12, 0, 31}, {2021, 13, 0, 1}, {2021, 2, 0, 29}, {2021, 1, 0, 0},
                            {2021, 1, 0, 1, 24}, {30828, 1, 0, 1}};
  FILETIME t{};
  for (const SYSTEMTIME& s : bad) EXPECT_FALSE(SystemTimeToFileTime(&s, &t));
  // With the top bit set, this count would be negative as a signed 64-bit number.
  const FILETIME past{0xFFFFFFFF, 0xFFFFFFFF};
  SYSTEMTIME s;
  EXPECT_FALSE(FileTimeToSystemTime(&past, &s));
  EXPECT_FALSE(FileTimeToLocalFileTime(&past, &t));
  const FILETIME a = FromUnix(1), b = FromUnix(2);
  EXPECT_EQ(CompareFileTime(&a, &b), -1);
  EXPECT_EQ(CompareFileTime(&b, &a), 1);
}

TEST(FileTimesTest, LocalTimeFollowsTZ) {
  const char* old = getenv("TZ");
  // Copied because setenv may invalidate the text getenv returned; afterwards old only tells
  // whether TZ was set.
  const std::string saved = old ? old : "";
  const FILETIME summer = FromUnix(1624000000), winter = FromUnix(1608000000);  // June and December
  // Each pair holds the summer and winter hours to add. POSIX zone strings count west as positive,
  // so "UTC-2" is two hours ahead.
  const std::pair<const char*, std::pair<int, int>> zones[] = {
      {"UTC", {0, 0}}, {"UTC-2", {2, 2}}, {"Europe/Berlin", {2, 1}}};
  for (const auto& [zone, hours] : zones) {
    SCOPED_TRACE(zone);
    // There is no tzset here, so the conversion itself has to pick up the new zone.
    setenv("TZ", zone, 1);
    FILETIME local;
    ASSERT_TRUE(FileTimeToLocalFileTime(&summer, &local));
    const FILETIME expectedSummer = FromUnix(1624000000 + hours.first * 3600);
    EXPECT_EQ(local, expectedSummer);
    ASSERT_TRUE(FileTimeToLocalFileTime(&winter, &local));
    // The offset must be the one in force at the converted time, not today's: Berlin adds 3600
    // seconds here but 7200 for the summer time.
    const FILETIME expectedWinter = FromUnix(1608000000 + hours.second * 3600);
    EXPECT_EQ(local, expectedWinter);
  }
  old ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace win
