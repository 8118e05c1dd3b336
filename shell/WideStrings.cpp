/*
 * Wraps text services so that callers work in 16-bit strings throughout. Case mapping and
 * comparison use the wide system function when PlatformFunctions supplies it and otherwise go
 * through 8-bit text, which for case mapping is converted back. The pointer searches return
 * positions inside the caller's own buffer, and replacement works on path bytes.
 */
#include "shell/WideStrings.h"

#include <cstring>

#include "platform/gui/rtl/StrUtils.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/TextCase.h"
#include "platform/win/kernel/Unicode.h"
#include "shell/PlatformFunctions.h"

namespace shell {
using namespace win;

std::string WideToAnsi(std::u16string_view Text) { return Utf16ToUtf8(Text); }
std::u16string AnsiToWide(std::string_view Text) { return Utf8ToUtf16(Text); }
std::string WideToPosixPath(std::u16string_view Path) { return WidePathToPosix(Path); }
// The win:: prefix is needed: an unqualified name would find this function first and recurse
// without end.
std::u16string PosixPathToWide(std::string_view Path) { return win::PosixPathToWide(Path); }

namespace {

using TWideMap = DWORD (*)(WCHAR*, DWORD);
using TAnsiMap = DWORD (*)(char*, DWORD);

// The wide function maps a copy in place, so the length stays the same. A null wide pointer
// selects the 8-bit route, so ansi must then be valid.
std::u16string MapCase(std::u16string_view Text, TWideMap wide, TAnsiMap ansi) {
  if (wide) {
    std::u16string result(Text);
    wide(result.data(), DWORD(result.size()));
    return result;
  }
  std::string result = WideToAnsi(Text);
  ansi(result.data(), DWORD(result.size()));
  return AnsiToWide(result);
}

// A string_view need not end in NUL, but the compare functions expect it. The temporary copy lives
// until the full call expression ends, long enough for its c_str().
std::u16string Terminated(std::u16string_view text) { return std::u16string(text); }

}  // namespace

std::u16string UpperCaseW(std::u16string_view Text) {
  return MapCase(Text, PlatformFunctions.CharUpperBuffW, &CharUpperBuffA);
}

std::u16string LowerCaseW(std::u16string_view Text) {
  return MapCase(Text, PlatformFunctions.CharLowerBuffW, &CharLowerBuffA);
}

int CompareTextW(std::u16string_view A, std::u16string_view B) {
  if (IsUnicodePlatform() && PlatformFunctions.lstrcmpiW)
    return PlatformFunctions.lstrcmpiW(Terminated(A).c_str(), Terminated(B).c_str());
  return lstrcmpiA(WideToAnsi(A).c_str(), WideToAnsi(B).c_str());
}

int CompareStrW(std::u16string_view A, std::u16string_view B) {
  if (IsUnicodePlatform() && PlatformFunctions.lstrcmpW)
    return PlatformFunctions.lstrcmpW(Terminated(A).c_str(), Terminated(B).c_str());
  return lstrcmpA(WideToAnsi(A).c_str(), WideToAnsi(B).c_str());
}

const char16_t* StrScanW(const char16_t* Text, char16_t Char) {
  if (!Text) return nullptr;
  for (;; ++Text) {
    // Tested before the terminator check, so that a search for 0 returns the end instead of
    // nullptr.
    if (*Text == Char) return Text;
    if (*Text == 0) return nullptr;
  }
}

const char16_t* StrPosW(const char16_t* Text, const char16_t* Sub) {
  if (!Text || !Sub || !*Sub) return nullptr;
  const std::u16string_view text(Text), sub(Sub);
  const size_t at = text.find(sub);
  // The offset is applied to Text itself, so the result stays valid as long as the caller's buffer
  // does.
  return at == std::u16string_view::npos ? nullptr : Text + at;
}

std::u16string StringReplaceW(std::u16string_view Text, std::u16string_view Old, std::u16string_view New) {
  // Byte-exact: the text is often a path, whose names need not be UTF-8.
  return PosixPathToWide(gui::StringReplace(WideToPosixPath(Text), WideToPosixPath(Old), WideToPosixPath(New),
                                            {gui::rfReplaceAll, gui::rfIgnoreCase}));
}

}  // namespace shell
