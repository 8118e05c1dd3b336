/*
 * Checks that the list separator is read through both the A and W calls, and that a refused
 * request returns 0, sets the last error and leaves the buffer alone. Returned lengths count the
 * NUL, and size 0 only asks for the length.
 */
#include <gtest/gtest.h>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Locale.h"

namespace win::test {
namespace {

TEST(Locale, TheListSeparatorIsAComma) {
  char text[4] = "xxx";
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLIST, nullptr, 0), 2);
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLIST, text, 4), 2);
  EXPECT_STREQ(text, ",");
  WCHAR wide[2] = {u'x', u'x'};
  EXPECT_EQ(GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SLIST, wide, 2), 2);
  EXPECT_EQ(std::u16string_view(wide, 2), std::u16string_view(u",\0", 2));
}

TEST(Locale, RefusalsWriteNothingAndSayWhy) {
  const struct {
    LCTYPE Type;
    int Size;
    bool Buffer;
    DWORD Error;
  } cases[] = {
      {LOCALE_SLIST, 1, true, ERROR_INSUFFICIENT_BUFFER},
      {LOCALE_SLIST, -1, true, ERROR_INVALID_PARAMETER},
      {LOCALE_SLIST, 4, false, ERROR_INVALID_PARAMETER},
      {0x7777, 4, true, ERROR_INVALID_FLAGS},
  };
  for (const auto& c : cases) {
    char text[4] = "xxx";
    // Cleared so that an error left by an earlier row cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, c.Type, c.Buffer ? text : nullptr, c.Size), 0);
    EXPECT_EQ(GetLastError(), c.Error);
    EXPECT_STREQ(text, "xxx");
  }
}

}  // namespace
}  // namespace win::test
