/*
 * Answers locale settings in narrow or wide characters through one shared template; the locale
 * argument is ignored.
 */
#include "platform/win/kernel/Locale.h"

#include <string_view>

#include "platform/win/kernel/LastError.h"

namespace win {

namespace {

template <class Char>
int Answer(LCTYPE LCType, Char* Data, int cchData) {
  std::string_view value;
  switch (LCType) {
    case LOCALE_SLIST: value = ","; break;
    default: SetLastError(ERROR_INVALID_FLAGS); return 0;
  }
  // Counts the terminator, so "," needs 2 characters and a buffer of 1 is refused untouched.
  const int needed = int(value.size()) + 1;
  // A null buffer passes when the size is 0, since such a call only asks for the length.
  if (cchData < 0 || (cchData > 0 && !Data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (cchData == 0) return needed;
  if (cchData < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  for (size_t i = 0; i < value.size(); ++i) Data[i] = Char(value[i]);
  Data[value.size()] = Char(0);
  return needed;
}

}  // namespace

int GetLocaleInfoA(LCID, LCTYPE LCType, char* Data, int cchData) { return Answer(LCType, Data, cchData); }
int GetLocaleInfoW(LCID, LCTYPE LCType, WCHAR* Data, int cchData) { return Answer(LCType, Data, cchData); }

}  // namespace win
