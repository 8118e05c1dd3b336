/*
 * Turns item lists into text by asking the folder that holds the item. PIDLToParsingPath binds
 * from the desktop to the item's parent, has NameOf request the name there, and StrRetToWide
 * converts the answer and frees what came with it. Failures on the way end in an empty string or
 * nil.
 */
#include "shell/ShellNames.h"

#include <cstring>

#include "platform/win/com/ComPtr.h"
#include "shell/PlatformFunctions.h"
#include "shell/WideStrings.h"

namespace shell {
using namespace win;

namespace {

constexpr SHGDNF kForParsing = SHGDN_FORPARSING;

std::u16string NameOf(IShellFolder* folder, PItemIDList item) {
  STRRET name{};
  if (FAILED(folder->GetDisplayNameOf(item, kForParsing, &name))) return {};
  return StrRetToWide(name, item);
}

}  // namespace

std::u16string StrRetToWide(STRRET& StrRet, PItemIDList PIDL) {
  switch (StrRet.uType) {
    case STRRET_WSTR: {
      std::u16string text = StrRet.pOleStr ? std::u16string(StrRet.pOleStr) : std::u16string();
      UtilitiesPIDLManager().FreeShellMemory(StrRet.pOleStr);
      // Cleared so that a second call with the same STRRET gives empty text and does not touch
      // freed memory.
      StrRet.pOleStr = nullptr;
      return text;
    }
    case STRRET_OFFSET: {
      // Only bytes inside the list count: an offset past it, or text without its end inside
      // it, gives no text.
      const int size = UtilitiesPIDLManager().PIDLSize(PIDL);
      // With a list of 20 bytes, offset 20 is refused and offset 18 leaves two bytes to search for
      // the terminator. This test also keeps the subtraction below from wrapping.
      if (!PIDL || StrRet.uOffset >= UINT(size)) return {};
      const char* text = reinterpret_cast<const char*>(PIDL) + StrRet.uOffset;
      const void* end = std::memchr(text, 0, size_t(size) - StrRet.uOffset);
      return end ? AnsiToWide(std::string(text, static_cast<const char*>(end))) : std::u16string();
    }
    // The length is capped at the array's size because a full buffer may have no terminator.
    case STRRET_CSTR: return AnsiToWide(std::string(StrRet.cStr, strnlen(StrRet.cStr, sizeof StrRet.cStr)));
    default: return {};
  }
}

std::u16string PIDLToParsingPath(PItemIDList PIDL) {
  if (!PIDL) return {};
  ComPtr<IShellFolder> desktop;
  if (FAILED(SHGetDesktopFolder(desktop.ReleaseAndGetAddressOf()))) return {};
  TCommonPIDLManager& manager = UtilitiesPIDLManager();
  // The desktop has no parent to bind to, so its own folder names it.
  if (manager.IsDesktopPIDL(PIDL)) return NameOf(desktop.Get(), PIDL);
  uint16_t savedCB = 0;
  PItemIDList cutAt = nullptr;
  // Cuts the caller's own list in place, so it must be writable and not be read elsewhere until
  // the two saved bytes are put back.
  manager.SplitLastItemID(PIDL, savedCB, cutAt);
  ComPtr<IShellFolder> parent;
  const HRESULT bound = desktop->BindToObject(PIDL, nullptr, IID_IShellFolder, reinterpret_cast<void**>(parent.ReleaseAndGetAddressOf()));
  // Restored before the result is looked at, so the list is whole again even when binding failed.
  // NameOf also needs it, as cutAt must read as the last item again.
  std::memcpy(cutAt, &savedCB, 2);
  return SUCCEEDED(bound) && parent ? NameOf(parent.Get(), cutAt) : std::u16string();
}

PItemIDList MyDocumentsPIDL() {
  ComPtr<IShellFolder> desktop;
  if (FAILED(SHGetDesktopFolder(desktop.ReleaseAndGetAddressOf()))) return nullptr;
  PIDLIST_RELATIVE pidl = nullptr;
  ULONG eaten = 0;
  if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, u"::{450d8fba-ad25-11d0-98a8-0800361b1103}", &eaten, &pidl,
                                       nullptr)))
    return nullptr;
  return pidl;
}

}  // namespace shell
