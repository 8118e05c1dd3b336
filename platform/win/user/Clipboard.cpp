#include "platform/win/user/Clipboard.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Backend.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"

namespace win {
namespace {

struct Entry {
  UINT format;
  HANDLE data;
  bool synthesised;
};

struct Clipboard {
  std::recursive_mutex mutex;
  bool open = false;
  DWORD openThread = 0;
  HWND opener = nullptr;
  HWND owner = nullptr;
  std::vector<Entry> entries;
  std::vector<std::string> names;  // registered formats, from 0xC000
  bool changed = false;            // since it was opened: the display is told on closing
  // The other program's clipboard the entries were taken from (none: the program's own).
  std::optional<display::Backend::ForeignClipboard> imported;
  DWORD renderingThread = 0;  // the owner's thread while it renders a promised format
};

Clipboard& Board() {
  static Clipboard board;
  return board;
}

bool OpenedByCaller(const Clipboard& c) { return c.open && c.openThread == GetCurrentThreadId(); }

Entry* Find(Clipboard& c, UINT format) {
  auto it = std::ranges::find(c.entries, format, &Entry::format);
  return it == c.entries.end() ? nullptr : &*it;
}

// The text of a block up to its first terminator, never past its end.
template <class Char>
std::basic_string<Char> ReadText(HANDLE data) {
  const size_t units = GlobalSize(data) / sizeof(Char);
  const auto* p = static_cast<const Char*>(GlobalLock(data));
  if (!p) return {};
  std::basic_string<Char> text(p, std::find(p, p + units, Char(0)));
  GlobalUnlock(data);
  return text;
}

template <class Char>
HANDLE MakeText(const std::basic_string<Char>& text) {
  HANDLE block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(Char));
  if (auto* p = static_cast<Char*>(GlobalLock(block))) {
    std::copy_n(text.c_str(), text.size() + 1, p);
    GlobalUnlock(block);
  }
  return block;
}

// The other text format, the one that can be made from `format`, or 0.
UINT TextPartner(UINT format) {
  return format == CF_TEXT ? CF_UNICODETEXT : format == CF_UNICODETEXT ? CF_TEXT : 0;
}

// The data of a format on the clipboard; a promised one is rendered by its owner first.
// Lock held once by the caller; it is let go while the owner renders (the owner may live
// on another thread), and only the owner's thread may set data meanwhile.
// `waitMs`: how long another thread waits for the owner (0: as long as it takes).
HANDLE Rendered(Clipboard& c, UINT format, UINT waitMs = 0) {
  const Entry* e = Find(c, format);
  if (!e || e->data || !c.owner || c.renderingThread) return e ? e->data : nullptr;
  const HWND owner = c.owner;
  c.renderingThread = GetWindowThreadProcessId(owner, nullptr);
  c.mutex.unlock();
  if (waitMs) SendMessageTimeoutW(owner, WM_RENDERFORMAT, format, 0, SMTO_BLOCK, waitMs, nullptr);
  else SendMessageW(owner, WM_RENDERFORMAT, format, 0);
  c.mutex.lock();
  c.renderingThread = 0;
  e = Find(c, format);
  return e ? e->data : nullptr;
}

HANDLE Synthesise(Clipboard& c, UINT format, UINT waitMs = 0) {
  const UINT partner = TextPartner(format);
  if (!partner || !Find(c, partner)) return nullptr;
  HANDLE source = Rendered(c, partner, waitMs);
  if (const Entry* e = Find(c, format)) return e->data;  // set while the partner was rendered
  if (!source) return nullptr;
  // As the text messages do, the two forms keep the bytes of a copied file name that are not
  // UTF-8, so it pastes back as the same name.
  HANDLE made = format == CF_TEXT ? MakeText(WidePathToPosix(ReadText<char16_t>(source)))
                                  : MakeText(PosixPathToWide(ReadText<char>(source)));
  if (made) c.entries.push_back({format, made, true});
  return made;
}

void FreeAll(Clipboard& c) {
  for (const Entry& e : c.entries)
    if (e.data) GlobalFree(e.data);
  c.entries.clear();
}

// The formats as enumerated: set ones first, then those that could be synthesised.
std::vector<UINT> Formats(Clipboard& c) {
  std::vector<UINT> formats;
  for (const Entry& e : c.entries) formats.push_back(e.format);
  for (const Entry& e : c.entries) {
    const UINT partner = TextPartner(e.format);
    if (partner && std::ranges::find(formats, partner) == formats.end()) formats.push_back(partner);
  }
  return formats;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Lock not held; the caller has the clipboard open, or nobody has. When another program
// took the display's clipboard, its text becomes the clipboard's only data.
void FollowDisplay(Clipboard& c) {
  display::Backend* backend = GetDisplayBackend();
  if (!backend) return;
  const display::Backend::ForeignClipboard foreign = backend->ForeignClipboardText();
  if (!foreign.foreign) return;
  HWND previous;
  {
    std::lock_guard lock(c.mutex);
    if (c.open && !OpenedByCaller(c)) return;  // opened by another thread meanwhile
    if (c.imported && c.imported->utf8 == foreign.utf8) return;  // handed out blocks stay valid
    FreeAll(c);
    previous = std::exchange(c.owner, nullptr);
    if (foreign.utf8) c.entries.push_back({CF_UNICODETEXT, MakeText(Utf8ToUtf16(*foreign.utf8)), false});
    c.imported = foreign;
  }
  // The other program emptied the clipboard: its owner here lets go of what it promised.
  if (previous && IsWindow(previous)) SendMessageW(previous, WM_DESTROYCLIPBOARD, 0, 0);
}

void FollowDisplayWhenClosed(Clipboard& c) {
  {
    std::lock_guard lock(c.mutex);
    if (c.open) return;
  }
  FollowDisplay(c);
}

BOOL Denied() {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  Clipboard& c = Board();
  std::unique_lock lock(c.mutex);
  if (c.open && (c.openThread != GetCurrentThreadId() || c.opener != owner)) return Denied();
  const bool already = c.open;
  c.open = true;
  c.openThread = GetCurrentThreadId();
  c.opener = owner;
  if (already) return TRUE;
  c.changed = false;
  lock.unlock();  // another program may take a moment to hand over its text
  FollowDisplay(c);
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = Board();
  std::unique_lock lock(c.mutex);
  if (!OpenedByCaller(c)) return Denied();
  c.open = false;
  c.opener = nullptr;
  if (!c.changed) return TRUE;
  c.changed = false;
  c.imported.reset();
  lock.unlock();
  if (display::Backend* backend = GetDisplayBackend()) backend->ClipboardChanged();
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = Board();
  HWND previous;
  {
    std::lock_guard lock(c.mutex);
    if (!OpenedByCaller(c)) return Denied();
    previous = c.owner;
    c.owner = c.opener;
  }
  if (previous && IsWindow(previous)) SendMessageW(previous, WM_DESTROYCLIPBOARD, 0, 0);
  std::lock_guard lock(c.mutex);
  FreeAll(c);
  c.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  const bool rendering = c.renderingThread == GetCurrentThreadId() && Find(c, format);
  if ((!OpenedByCaller(c) && !rendering) || format == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // A new text replaces whatever was made from the old one.
  if (const UINT partner = TextPartner(format))
    std::erase_if(c.entries, [&](const Entry& e) {
      if (e.format != partner || !e.synthesised) return false;
      GlobalFree(e.data);
      return true;
    });
  if (Entry* e = Find(c, format)) {
    if (e->data && e->data != data) GlobalFree(e->data);
    e->data = data;
    e->synthesised = false;
  } else {
    c.entries.push_back({format, data, false});
  }
  c.changed = true;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  if (!OpenedByCaller(c)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (Find(c, format)) return Rendered(c, format);
  return Synthesise(c, format);
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = Board();
  FollowDisplayWhenClosed(c);
  std::lock_guard lock(c.mutex);
  const std::vector<UINT> formats = Formats(c);
  return format && std::ranges::find(formats, format) != formats.end();
}

UINT EnumClipboardFormats(UINT format) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  if (!OpenedByCaller(c)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  const std::vector<UINT> formats = Formats(c);
  SetLastError(ERROR_SUCCESS);
  if (format == 0) return formats.empty() ? 0 : formats.front();
  auto it = std::ranges::find(formats, format);
  return it == formats.end() || it + 1 == formats.end() ? 0 : *(it + 1);
}

int CountClipboardFormats() {
  Clipboard& c = Board();
  FollowDisplayWhenClosed(c);
  std::lock_guard lock(c.mutex);
  return int(Formats(c).size());
}

UINT RegisterClipboardFormatA(const char* name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  auto it = std::ranges::find_if(c.names, [&](const std::string& n) { return SameName(n, name); });
  if (it == c.names.end()) {
    if (c.names.size() >= 0x3FFF) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    it = c.names.insert(c.names.end(), name);
  }
  return kFirstRegisteredClipboardFormat + UINT(it - c.names.begin());
}

int GetClipboardFormatNameA(UINT format, char* buffer, int size) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  const size_t index = format - kFirstRegisteredClipboardFormat;
  if (format < kFirstRegisteredClipboardFormat || index >= c.names.size() || !buffer || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string& name = c.names[index];
  size_t n = std::min(name.size(), size_t(size) - 1);
  while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return int(n);
}

HWND GetClipboardOwner() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  if (c.owner && !IsWindow(c.owner)) c.owner = nullptr;
  return c.owner;
}

HWND GetOpenClipboardWindow() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  return c.open ? c.opener : nullptr;
}

std::vector<UINT> ClipboardFormatsHeld() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  return c.imported ? std::vector<UINT>() : Formats(c);
}

std::optional<std::string> ClipboardBytes(UINT format) {
  // Other programs wait on the answer: an owner that does not render in time gives none.
  constexpr UINT kRenderWaitMs = 3000;
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  if (c.imported) return std::nullopt;
  HANDLE data = Find(c, format) ? Rendered(c, format, kRenderWaitMs) : Synthesise(c, format, kRenderWaitMs);
  const auto* bytes = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
  if (!bytes) return std::nullopt;
  std::string copy(bytes, GlobalSize(data));
  GlobalUnlock(data);
  return copy;
}

}  // namespace win
