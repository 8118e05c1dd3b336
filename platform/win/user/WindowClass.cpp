/*
 * Registers window classes, looks them up and reads or changes their values. The exported A and W
 * functions are thin pairs over shared templates, which turn a name into an AtomName and work on
 * the class list in User() under the system lock. Plain registrations are first widened to the EX
 * form, so both kinds pass through Register. GetLong and SetLong reach a class through one of its
 * windows, but act on the class record itself, not on the window.
 */
#include "platform/win/user/WindowClass.h"

#include <algorithm>
#include <cstring>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Atoms.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/Internal.h"

namespace win {
namespace detail {
namespace {

// Names are only appended, never removed, so an id once given out keeps its meaning.
std::vector<std::u16string>& MenuNames() {  // string menu names live here; ids are indices + 0x10000
  static std::vector<std::u16string> names;
  return names;
}

// Null and integer resource ids pass through unchanged. The first stored string gets 0x10000 and
// the second 0x10001, so one comparison with 0x10000 tells the two kinds apart.
uintptr_t StoreMenuName(const void* name, bool unicode) {
  if (!name || IS_INTRESOURCE(name)) return reinterpret_cast<uintptr_t>(name);
  MenuNames().push_back(unicode ? std::u16string(static_cast<const WCHAR*>(name))
                                : Utf8ToUtf16(static_cast<const char*>(name)));
  return 0x10000 + MenuNames().size() - 1;
}

template <class Ex>
ATOM Register(const Ex& wc, const AtomName& name, bool unicode, const void* menuName) {
  // Each extra size must lie in 0..40 bytes, and a class cannot do without a window procedure.
  if (!name.valid || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbClsExtra > 40 || wc.cbWndExtra > 40 ||
      !wc.lpfnWndProc)
    return SetLastError(ERROR_INVALID_PARAMETER), 0;
  auto lock = LockSystem();
  // The check and the insertion below share one lock, so two threads cannot both register the same
  // name.
  if (FindClass(name)) return SetLastError(ERROR_CLASS_ALREADY_EXISTS), 0;
  auto cls = std::make_unique<WindowClass>();
  cls->atom = AddAtom(name);
  if (!cls->atom) return SetLastError(ERROR_NOT_ENOUGH_MEMORY), 0;
  // A class registered under an integer atom keeps an empty name, which FindClass skips when it
  // searches by string.
  cls->name = name.atom ? std::u16string() : name.text;
  cls->style = wc.style;
  cls->proc = wc.lpfnWndProc;
  cls->unicode = unicode;
  cls->windowExtra = wc.cbWndExtra;
  cls->instance = wc.hInstance;
  cls->icon = wc.hIcon;
  cls->cursor = wc.hCursor;
  cls->background = wc.hbrBackground;
  cls->menuName = StoreMenuName(menuName, unicode);
  cls->extra.assign(size_t(wc.cbClsExtra), 0);
  RecordProcCharset(wc.lpfnWndProc, unicode);
  // Read before the move, which leaves cls null.
  const ATOM atom = cls->atom;
  User().classes.push_back(std::move(cls));
  return atom;
}

template <class Plain, class Ex>
ATOM RegisterPlain(const Plain* wc, bool unicode) {
  if (!wc) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  // The values follow the member order of the EX structure; the last one is the small icon, which
  // the plain structure lacks.
  Ex ex{sizeof(Ex), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance, wc->hIcon,
        wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
  return Register(ex, ParseName(wc->lpszClassName), unicode, wc->lpszMenuName);
}

template <class Ex>
ATOM RegisterEx(const Ex* wc, bool unicode) {
  // The size must match exactly. Register is shared with the plain form and leaves the small icon
  // null, so it is set here after a successful registration.
  if (!wc || wc->cbSize != sizeof(Ex)) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  const ATOM atom = Register(*wc, ParseName(wc->lpszClassName), unicode, wc->lpszMenuName);
  if (atom) {
    auto lock = LockSystem();
    User().classes.back()->iconSmall = wc->hIconSm;
  }
  return atom;
}

BOOL Unregister(const AtomName& name) {
  auto lock = LockSystem();
  auto& classes = User().classes;
  const WindowClass* target = FindClass(name);
  // Without a target nothing matches and the iterator is the end, so the null check must come
  // before it is dereferenced.
  auto it = std::find_if(classes.begin(), classes.end(), [&](auto& c) { return c.get() == target; });
  if (!target) return SetLastError(ERROR_CLASS_DOES_NOT_EXIST), FALSE;
  // Windows point at their class record by raw pointer, so erasing it while one exists would leave
  // that pointer dangling.
  if ((*it)->windows > 0) return SetLastError(ERROR_CLASS_HAS_WINDOWS), FALSE;
  classes.erase(it);
  return TRUE;
}

// Fills the common fields of a WNDCLASS(EX)A/W from a class. Menu names are not
// handed back as strings (their storage would not outlive the call).
template <class Out>
void Fill(const WindowClass& cls, Out* out) {
  out->style = cls.style;
  out->lpfnWndProc = cls.proc;
  out->cbClsExtra = int(cls.extra.size());
  out->cbWndExtra = cls.windowExtra;
  out->hInstance = cls.instance;
  out->hIcon = cls.icon;
  out->hCursor = cls.cursor;
  out->hbrBackground = cls.background;
  // Values from 0x10000 up are indices into the stored names, not pointers, and must not reach the
  // caller as such.
  out->lpszMenuName = cls.menuName < 0x10000 ? reinterpret_cast<decltype(out->lpszMenuName)>(cls.menuName) : nullptr;
}

template <class Out, class Name>
BOOL Info(const Name* className, Out* out) {
  if (!out) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  auto lock = LockSystem();
  const WindowClass* cls = FindClass(ParseName(className));
  if (!cls) return SetLastError(ERROR_CLASS_DOES_NOT_EXIST), FALSE;
  Fill(*cls, out);
  // This is the caller's own pointer, not a copy, so it is valid only as long as the caller's
  // name.
  out->lpszClassName = className;
  // Only the EX structures have this member, so for the plain ones the line is compiled out.
  if constexpr (requires { out->hIconSm; }) out->hIconSm = cls->iconSmall;
  return ATOM(cls->atom);  // Windows returns the atom as the BOOL
}

// The size counts the terminator: a size of 1 yields an empty string and returns 0. The result is
// the length written without the terminator.
template <class Char>
int ClassName(HWND hwnd, Char* buffer, int size) {
  if (!buffer || size <= 0) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  // The name is copied under the lock, so conversion and output can run after it is released.
  std::u16string name;
  {
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w) return 0;
    // A nameless class takes its text from its atom. A window without a class, as the desktop is
    // created, reports a fixed name.
    name = w->cls ? (w->cls->name.empty() ? GetAtomText(w->cls->atom) : w->cls->name) : u"#32769";
  }
  if constexpr (sizeof(Char) == 1) {
    std::string text = Utf16ToUtf8(name);
    // A cut must not split a UTF-8 character, so it moves back over continuation bytes. For the
    // bytes 61 C3 A9 and size 3, n starts at 2, finds A9 there and drops to 1, leaving just 61.
    size_t n = std::min(text.size(), size_t(size - 1));
    while (n > 0 && n < text.size() && (uint8_t(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return int(n);
  } else {
    const size_t n = std::min(name.size(), size_t(size - 1));
    std::copy_n(name.data(), n, buffer);
    buffer[n] = 0;
    return int(n);
  }
}

ULONG_PTR GetLong(HWND hwnd, int index) {
  auto lock = LockSystem();
  Window* w = Find(hwnd);
  // A window without a class also gives 0, but the last error is then left as it was.
  if (!w || !w->cls) return 0;
  const WindowClass& cls = *w->cls;
  switch (index) {
    case GCLP_MENUNAME: return cls.menuName;
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(cls.background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(cls.cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(cls.icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(cls.iconSmall);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(cls.instance);
    case GCL_CBWNDEXTRA: return ULONG_PTR(cls.windowExtra);
    case GCL_CBCLSEXTRA: return cls.extra.size();
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(cls.proc);
    case GCL_STYLE: return cls.style;
    case GCW_ATOM: return cls.atom;
  }
  // Other indices are byte offsets into the class's extra bytes, and the whole value must fit:
  // with 40 bytes and an 8-byte value, 32 is the last valid index.
  if (index < 0 || size_t(index) + sizeof(ULONG_PTR) > cls.extra.size()) return SetLastError(ERROR_INVALID_INDEX), 0;
  ULONG_PTR value;
  // Copied bytewise because the offset need not be aligned for the type.
  std::memcpy(&value, cls.extra.data() + index, sizeof value);
  return value;
}

ULONG_PTR SetLong(HWND hwnd, int index, LONG_PTR value, bool unicode) {
  auto lock = LockSystem();
  Window* w = Find(hwnd);
  if (!w || !w->cls) return 0;
  WindowClass& cls = *w->cls;
  auto swap = [](auto& field, auto newValue) {
    const auto old = field;
    field = newValue;
    return old;
  };
  // The argument supplies only the handle type for the cast; its value is not used.
  const auto asHandle = [&](auto* type) { return reinterpret_cast<decltype(type)>(value); };
  switch (index) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(swap(cls.background, asHandle(HBRUSH{})));
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(swap(cls.cursor, asHandle(HCURSOR{})));
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(swap(cls.icon, asHandle(HICON{})));
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(swap(cls.iconSmall, asHandle(HICON{})));
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(swap(cls.instance, asHandle(HINSTANCE{})));
    case GCL_STYLE: return swap(cls.style, UINT(value));
    case GCLP_WNDPROC: {
      auto proc = reinterpret_cast<WNDPROC>(value);
      RecordProcCharset(proc, unicode);
      // The text form follows the variant that set the procedure, so it changes together with
      // cls.proc.
      cls.unicode = unicode;
      return reinterpret_cast<ULONG_PTR>(swap(cls.proc, proc));
    }
    // These can be read through GetLong but not changed here. The extra size, for one, has to
    // agree with the bytes allocated at registration.
    case GCLP_MENUNAME:
    case GCL_CBWNDEXTRA:
    case GCL_CBCLSEXTRA:
    case GCW_ATOM: return SetLastError(ERROR_INVALID_INDEX), 0;
  }
  // Checked before either copy, so a bad index leaves the extra bytes unchanged.
  if (index < 0 || size_t(index) + sizeof(ULONG_PTR) > cls.extra.size()) return SetLastError(ERROR_INVALID_INDEX), 0;
  ULONG_PTR old;
  std::memcpy(&old, cls.extra.data() + index, sizeof old);
  std::memcpy(cls.extra.data() + index, &value, sizeof value);
  return old;
}

}  // namespace

// Expects the lock to be held. The module instance plays no part, so a name is unique across
// modules. The pointer survives growth of the list, since the records are allocated separately,
// but not the class's removal.
WindowClass* FindClass(const AtomName& name) {
  if (!name.valid) return nullptr;
  for (auto& cls : User().classes) {
    // A search by atom also finds classes registered by string, since those have an atom too.
    if (name.atom ? cls->atom == name.atom : (!cls->name.empty() && SameName(cls->name, name.text))) return cls.get();
  }
  return nullptr;
}

}  // namespace detail

ATOM RegisterClassA(const WNDCLASSA* wc) { return detail::RegisterPlain<WNDCLASSA, WNDCLASSEXA>(wc, false); }
ATOM RegisterClassW(const WNDCLASSW* wc) { return detail::RegisterPlain<WNDCLASSW, WNDCLASSEXW>(wc, true); }
ATOM RegisterClassExA(const WNDCLASSEXA* wc) { return detail::RegisterEx(wc, false); }
ATOM RegisterClassExW(const WNDCLASSEXW* wc) { return detail::RegisterEx(wc, true); }
BOOL UnregisterClassA(const char* name, HINSTANCE) { return detail::Unregister(detail::ParseName(name)); }
BOOL UnregisterClassW(const WCHAR* name, HINSTANCE) { return detail::Unregister(detail::ParseName(name)); }
BOOL GetClassInfoA(HINSTANCE, const char* name, WNDCLASSA* wc) { return detail::Info(name, wc); }
BOOL GetClassInfoW(HINSTANCE, const WCHAR* name, WNDCLASSW* wc) { return detail::Info(name, wc); }
BOOL GetClassInfoExA(HINSTANCE, const char* name, WNDCLASSEXA* wc) { return detail::Info(name, wc); }
BOOL GetClassInfoExW(HINSTANCE, const WCHAR* name, WNDCLASSEXW* wc) { return detail::Info(name, wc); }
int GetClassNameA(HWND hwnd, char* buffer, int size) { return detail::ClassName(hwnd, buffer, size); }
int GetClassNameW(HWND hwnd, WCHAR* buffer, int size) { return detail::ClassName(hwnd, buffer, size); }
ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) { return detail::GetLong(hwnd, index); }
ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) { return detail::GetLong(hwnd, index); }
// The A and W variants differ only when the index is GCLP_WNDPROC, where the flag records the text
// form the new procedure expects.
ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) { return detail::SetLong(hwnd, index, value, false); }
ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) { return detail::SetLong(hwnd, index, value, true); }

}  // namespace win
