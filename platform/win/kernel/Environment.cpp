/*
 * Answers where the temporary and system folders are, expands environment references and hands out
 * process tokens. The A and W forms share their work: text is built as bytes, converted to UTF-16
 * for the W form, and copied out only when it fits together with its terminator. The forms for a
 * user first check that the handle names an open token, then run the plain expansion and turn the
 * size it answers into success or failure.
 */
#include "platform/win/kernel/Environment.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Sync.h"
#include "platform/win/kernel/SystemInfo.h"
#include "platform/win/kernel/SystemLock.h"
#include "platform/win/kernel/Unicode.h"

namespace win {
namespace {

// A token is never signalled; it only has to be a handle CloseHandle accepts.
class Token final : public detail::KernelObject {
public:
  bool Signaled(DWORD) const override { return false; }
};

bool IsToken(HANDLE handle) {
  auto lock = detail::LockSystem();
  return dynamic_cast<Token*>(detail::FindKernelObject(handle)) != nullptr;
}

// Scans left to right and does not rescan a value it put in, so a "%" inside a value stays as
// text. With A set to x and B unset, "%B%A%" first yields "%B" and goes on at the second "%",
// which now opens "%A%", giving "%Bx".
std::string Expand(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('%', i);
    const size_t close = open == std::string::npos ? open : text.find('%', open + 1);
    if (close == std::string::npos) break;
    out.append(text, i, open - i);
    const std::string name = text.substr(open + 1, close - open - 1);
    // An empty name, as in "%%", is not looked up: one "%" is written and the second is tried as
    // an opening one.
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (value) {
      out += value;
      i = close + 1;
    } else {  // kept as written; its closing "%" may open the next reference
      out.append(text, open, close - open);
      i = close;
    }
  }
  // What follows the last complete reference, a lone "%" included; nothing when that reference
  // ended the text.
  out.append(text, i);
  return out;
}

// Copies `text` and its terminator when it fits; answers the size with the terminator.
template <class Char>
DWORD CopyOut(const std::basic_string<Char>& text, Char* dest, DWORD size) {
  const DWORD needed = DWORD(text.size() + 1);
  if (dest && size >= needed) std::memcpy(dest, text.c_str(), needed * sizeof(Char));
  return needed;
}

// As CopyOut, but the length without the terminator when it fitted.
template <class Char>
DWORD CopyPath(const std::basic_string<Char>& text, Char* dest, DWORD size) {
  const DWORD needed = CopyOut(text, dest, size);
  // For "/tmp/" six characters are needed: with a buffer, a size of 6 answers 5 and a size of 5
  // answers 6, so an answer below the size means the text was written.
  return dest && size >= needed ? needed - 1 : needed;
}

std::string TempPath() {
  const char* dir = std::getenv("TMPDIR");
  // A TMPDIR set to an empty text counts as unset.
  std::string path = dir && *dir ? dir : "/tmp";
  if (!path.ends_with('/')) path += '/';
  return path;
}

constexpr const char* kSystemDirectory = "/usr/lib";

template <class Char>
BOOL ExpandForUser(HANDLE token, const Char* source, Char* dest, DWORD size, DWORD (*expand)(const Char*, Char*, DWORD)) {
  if (!IsToken(token)) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
  if (!source || !dest) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  const DWORD needed = expand(source, dest, size);
  // The expansion has written nothing in this case; an exact fit, with needed equal to size,
  // succeeds.
  if (needed > size) return SetLastError(ERROR_INSUFFICIENT_BUFFER), FALSE;
  return TRUE;
}

}  // namespace

DWORD GetTempPathW(DWORD size, WCHAR* buffer) { return CopyPath(Utf8ToUtf16(TempPath()), buffer, size); }
DWORD GetTempPathA(DWORD size, char* buffer) { return CopyPath(TempPath(), buffer, size); }
UINT GetSystemDirectoryW(WCHAR* buffer, UINT size) { return CopyPath(Utf8ToUtf16(kSystemDirectory), buffer, size); }
UINT GetSystemDirectoryA(char* buffer, UINT size) { return CopyPath(std::string(kSystemDirectory), buffer, size); }

DWORD ExpandEnvironmentStringsW(const WCHAR* source, WCHAR* dest, DWORD size) {
  if (!source) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  // Bytes of names that are no UTF-8 come back as they went in, as paths keep them.
  return CopyOut(PosixPathToWide(Expand(WidePathToPosix(source))), dest, size);
}

DWORD ExpandEnvironmentStringsA(const char* source, char* dest, DWORD size) {
  if (!source) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  return CopyOut(Expand(source), dest, size);
}

BOOL OpenProcessToken(HANDLE process, DWORD, HANDLE* token) {
  if (!token || process != GetCurrentProcess()) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
  auto lock = detail::LockSystem();
  *token = detail::InsertKernelObject(std::make_unique<Token>());
  return TRUE;
}

BOOL ExpandEnvironmentStringsForUserW(HANDLE token, const WCHAR* source, WCHAR* dest, DWORD size) {
  return ExpandForUser(token, source, dest, size, &ExpandEnvironmentStringsW);
}

BOOL ExpandEnvironmentStringsForUserA(HANDLE token, const char* source, char* dest, DWORD size) {
  return ExpandForUser(token, source, dest, size, &ExpandEnvironmentStringsA);
}

}  // namespace win
