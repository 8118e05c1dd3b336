// libFuzzer target of WM_CHAR between the text forms: the input's bytes sent one WM_CHAR each
// by an 8-bit caller to a UTF-16 procedure, and its 16-bit units sent by a UTF-16 caller to
// an 8-bit procedure. Nothing may fail; valid text arrives as exactly its characters.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Dispatch.h"

using namespace win;

namespace {

std::u16string wide;
std::string narrow;

LRESULT WideProc(HWND, UINT, WPARAM wParam, LPARAM) {
  wide += char16_t(wParam);
  return 0;
}
LRESULT NarrowProc(HWND, UINT, WPARAM wParam, LPARAM) {
  narrow += char(wParam);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto hwnd = reinterpret_cast<HWND>(uintptr_t(0x10));
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  wide.clear();
  for (const char byte : bytes) detail::InvokeCharProc(WideProc, true, hwnd, WPARAM(uint8_t(byte)), 0, false);
  const std::u16string asUtf16 = Utf8ToUtf16(bytes);
  if (Utf16ToUtf8(asUtf16) == bytes && wide != asUtf16) __builtin_trap();

  std::u16string units(size / 2, u'\0');
  std::memcpy(units.data(), data, units.size() * 2);
  narrow.clear();
  for (const char16_t unit : units) detail::InvokeCharProc(NarrowProc, false, hwnd, WPARAM(unit), 0, true);
  const std::string asUtf8 = Utf16ToUtf8(units);
  if (Utf8ToUtf16(asUtf8) == units && narrow != asUtf8) __builtin_trap();
  return 0;
}
