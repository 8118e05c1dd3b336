// WM_CHAR between the two text forms. The 8-bit code page is UTF-8, so a character typed
// into a window whose procedure takes 8-bit text arrives as its UTF-8 bytes, one WM_CHAR
// each, as multi-byte code pages have always delivered them; bytes an 8-bit caller sends
// to a UTF-16 procedure reach it once they make a character. A surrogate pair's character
// goes on once both halves came. What a window was given half of is dropped when anything
// else arrives first.
#include <string>
#include <utility>

#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Dispatch.h"

namespace win::detail {
namespace {

// The unfinished character of the thread's last WM_CHAR, each way.
struct HalfPair {
  HWND hwnd = nullptr;
  char16_t high = 0;  // UTF-16 to 8-bit: a high surrogate
};
struct PartBytes {
  HWND hwnd = nullptr;
  std::string bytes;  // 8-bit to UTF-16: the bytes so far
  size_t needed = 0;  // and how many the character has
};
thread_local HalfPair halfPair;
thread_local PartBytes partBytes;

size_t SequenceLength(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

LRESULT ToNarrow(WNDPROC proc, HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const auto unit = char16_t(wParam);
  const HalfPair before = std::exchange(halfPair, {});
  if (wParam > 0xFFFF || unit < 0x80) return proc(hwnd, WM_CHAR, wParam, lParam);
  std::u16string character(1, unit);
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    halfPair = {hwnd, unit};
    return 0;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (!before.high || before.hwnd != hwnd) return 0;
    character.insert(character.begin(), before.high);
  }
  LRESULT result = 0;
  for (const char byte : Utf16ToUtf8(character)) result = proc(hwnd, WM_CHAR, WPARAM(uint8_t(byte)), lParam);
  return result;
}

LRESULT ToWide(WNDPROC proc, HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const auto byte = uint8_t(wParam);
  PartBytes before = std::exchange(partBytes, {});
  if (wParam > 0xFF || byte < 0x80) return proc(hwnd, WM_CHAR, wParam, lParam);
  if (const size_t length = SequenceLength(byte)) {
    partBytes = {hwnd, std::string(1, char(byte)), length};
    return 0;
  }
  if ((byte & 0xC0) != 0x80 || !before.needed || before.hwnd != hwnd) return 0;
  before.bytes += char(byte);
  if (before.bytes.size() < before.needed) {
    partBytes = std::move(before);
    return 0;
  }
  LRESULT result = 0;
  for (const char16_t unit : Utf8ToUtf16(before.bytes)) result = proc(hwnd, WM_CHAR, WPARAM(unit), lParam);
  return result;
}

}  // namespace

LRESULT InvokeCharProc(WNDPROC proc, bool procUnicode, HWND hwnd, WPARAM wParam, LPARAM lParam, bool callerUnicode) {
  if (procUnicode == callerUnicode) return proc(hwnd, WM_CHAR, wParam, lParam);
  return callerUnicode ? ToNarrow(proc, hwnd, wParam, lParam) : ToWide(proc, hwnd, wParam, lParam);
}

}  // namespace win::detail
