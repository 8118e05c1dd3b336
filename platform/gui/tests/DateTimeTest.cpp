// The class library's date-time values and their text.
#include <gtest/gtest.h>

#include "platform/gui/rtl/DateTime.h"
#include "platform/gui/rtl/Format.h"

namespace gui {
namespace {

// A date is a count of days from 30 December 1899 and the time is the fraction of a day, so noon
// is 0.5 and the two are added. Milliseconds are cut off, not rounded: 23:59:59.999 stays on its
// day.
TEST(DateTimeTest, EncodingAndText) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2021, 3, 4), 44259);
  EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  const struct {
    TDateTime value;
    const char* text;
  } cases[] = {
      {EncodeDate(2021, 3, 4) + EncodeTime(5, 6, 7, 0), "2021-03-04 05:06:07"},
      {EncodeDate(2021, 3, 4), "2021-03-04"},  // exactly midnight: the date alone
      {EncodeDate(2000, 2, 29) + EncodeTime(23, 59, 59, 999), "2000-02-29 23:59:59"},
      {EncodeDate(1601, 1, 1) + EncodeTime(0, 0, 1, 0), "1601-01-01 00:00:01"},
  };
  for (const auto& c : cases) EXPECT_EQ(DateTimeToStr(c.value), c.text);
  // The third field is the day of the week and the fourth the day of the month; both happen to be
  // 4 here.
  win::SYSTEMTIME s{2021, 3, 4, 4, 5, 6, 7, 0};
  EXPECT_EQ(DateTimeToStr(SystemTimeToDateTime(s)), "2021-03-04 05:06:07");
  // Single letters write no leading zeros, and zzz pads 23 milliseconds to 023.
  EXPECT_EQ(FormatDateTime("d/m/yy h:n:s.zzz", EncodeDate(2009, 7, 5) + EncodeTime(8, 9, 1, 23)), "5/7/09 8:9:1.023");
}

TEST(DateTimeTest, PatternsComeFromFormatSettings) {
  const TFormatSettings saved = FormatSettings;
  FormatSettings.ShortDateFormat = "dd.mm.yyyy";
  FormatSettings.LongTimeFormat = "hh-nn";
  EXPECT_EQ(DateTimeToStr(EncodeDate(2021, 3, 4) + EncodeTime(5, 6, 7, 0)), "04.03.2021 05-06");
  FormatSettings = saved;
}

}  // namespace
}  // namespace gui
