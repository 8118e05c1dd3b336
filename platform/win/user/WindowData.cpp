// Values stored with a window: GetWindowLongPtr/SetWindowLongPtr, text, properties.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Atoms.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"

namespace win {
namespace detail {
namespace {

// Finds a T at byte offset `index` in the window's extra bytes. The whole value must fit: with 8
// extra bytes a 4-byte value is accepted at 4 (4 + 4 = 8) and rejected at 6. Named indices that
// the callers do not handle are negative and end here too, as ERROR_INVALID_INDEX.
template <class T>
bool ExtraAt(Window& w, int index, T** slot) {
  if (index < 0 || size_t(index) + sizeof(T) > w.extra.size()) return SetLastError(ERROR_INVALID_INDEX), false;
  *slot = reinterpret_cast<T*>(w.extra.data() + index);
  return true;
}

template <class T>
T ReadExtra(Window& w, int index) {
  T* slot;
  // Zero is also a legal stored value, so only the last error tells a failure from a stored zero.
  if (!ExtraAt(w, index, &slot)) return 0;
  T value;
  // Copied bytewise because the offset need not be aligned for T.
  std::memcpy(&value, slot, sizeof value);
  return value;
}

// Returns the previous value, as the SetWindowLong calls do. Nothing is written when the index is
// out of range.
template <class T>
T WriteExtra(Window& w, int index, T value) {
  T* slot;
  if (!ExtraAt(w, index, &slot)) return 0;
  T old;
  std::memcpy(&old, slot, sizeof old);
  std::memcpy(slot, &value, sizeof value);
  return old;
}

// Serves both widths of the call. With `pointerSized` false, the entries that hold pointers or
// handles are refused with ERROR_INVALID_INDEX, since they might not fit in a LONG.
LONG_PTR GetLong(HWND hwnd, int index, bool pointerSized) {
  auto lock = LockSystem();
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    // Going through LONG sign-extends: a style with WS_POPUP (0x80000000) comes back as a negative
    // LONG_PTR, so callers should cast to DWORD before comparing.
    case GWL_STYLE: return LONG(w->style);
    case GWL_EXSTYLE: return LONG(w->exStyle);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return pointerSized ? w->userData : LONG(w->userData);
    case GWLP_WNDPROC:
      if (!pointerSized) break;
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      if (!pointerSized) break;
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      if (!pointerSized) break;
      // One index with two meanings: the parent for a child window, the owner for any other.
      return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    default:
      return pointerSized ? ReadExtra<LONG_PTR>(*w, index) : ReadExtra<LONG>(*w, index);
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

// Style changes go through WM_STYLECHANGING (which may adjust them) and WM_STYLECHANGED.
LONG_PTR SetStyle(HWND hwnd, int index, DWORD value) {
  DWORD old;
  {
    // The lock is held only to read the style; both messages are sent without it.
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w) return 0;
    old = index == GWL_STYLE ? w->style : w->exStyle;
  }
  // The procedure can edit `styleNew` in place, and the edited value is the one stored below.
  STYLESTRUCT change{old, value};
  Send(hwnd, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&change));
  bool topLevel;
  {
    auto lock = LockSystem();
    // The window may have been destroyed while handling WM_STYLECHANGING.
    Window* w = Peek(hwnd);
    if (!w) return 0;
    DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
    // Read again because the handler may itself have changed the style. The result and
    // WM_STYLECHANGED then report the value really replaced.
    old = field;
    // Topmost belongs to the z-order and changes only through SetWindowPos.
    field = index == GWL_EXSTYLE ? (change.styleNew & ~WS_EX_TOPMOST) | (old & WS_EX_TOPMOST) : change.styleNew;
    change.styleOld = old;
    // WM_STYLECHANGED carries what was stored, not what was asked for: clearing all extended bits
    // of a topmost window still reports WS_EX_TOPMOST.
    change.styleNew = field;
    topLevel = IsTopLevel(*w);
  }
  Send(hwnd, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&change));
  if (topLevel) SyncWindow(hwnd);
  return LONG(old);
}

LONG_PTR SetLong(HWND hwnd, int index, LONG_PTR value, bool pointerSized, bool unicode) {
  // Handled before the lock is taken, because SetStyle sends messages.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) return SetStyle(hwnd, index, DWORD(value));
  // The LONG form does not enter here; it falls through to the extra bytes, where the negative
  // index is rejected.
  if (index == GWLP_HWNDPARENT && pointerSized) {
    bool child;
    {
      auto lock = LockSystem();
      Window* w = Find(hwnd);
      if (!w) return 0;
      child = w->style & WS_CHILD;
      if (!child) {
        // A zero value removes the owner. A handle that is not found leaves the present owner in
        // place.
        Window* owner = value ? Find(reinterpret_cast<HWND>(value)) : nullptr;
        if (value && !owner) return 0;
        const HWND newOwner = owner ? TopLevelOf(*owner).handle : nullptr;
        // The handle was first resolved to its top-level window, so naming one of the window's own
        // children leads back to the window itself and is refused too.
        if (newOwner == hwnd) return SetLastError(ERROR_INVALID_PARAMETER), 0;
        return reinterpret_cast<LONG_PTR>(std::exchange(w->owner, newOwner));
      }
    }
    // Reached only for child windows, with the lock already released.
    return reinterpret_cast<LONG_PTR>(SetParent(hwnd, reinterpret_cast<HWND>(value)));
  }
  // A procedure keeps the text form it was written for: one put back through the other form's
  // call (a subclass restoring the procedure it replaced) is still called in its own.
  const bool procUnicode = index == GWLP_WNDPROC && ProcIsUnicode(reinterpret_cast<WNDPROC>(value), unicode);
  auto lock = LockSystem();
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    // The LONG form replaces the full field with the sign-extended value, so no upper half of an
    // earlier pointer-sized value survives.
    case GWLP_ID: return std::exchange(w->id, pointerSized ? value : LONG(value));
    case GWLP_USERDATA: return std::exchange(w->userData, pointerSized ? value : LONG(value));
    case GWLP_WNDPROC: {
      if (!pointerSized) break;
      auto proc = reinterpret_cast<WNDPROC>(value);
      RecordProcCharset(proc, procUnicode);
      // Procedure and text form change together under one lock, so no caller holding it sees the
      // new procedure with the old form.
      w->unicode = procUnicode;
      return reinterpret_cast<LONG_PTR>(std::exchange(w->proc, proc));
    }
    case GWLP_HINSTANCE:
      if (!pointerSized) break;
      return reinterpret_cast<LONG_PTR>(std::exchange(w->instance, reinterpret_cast<HINSTANCE>(value)));
    default:
      return pointerSized ? WriteExtra<LONG_PTR>(*w, index, value) : WriteExtra<LONG>(*w, index, LONG(value));
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

// Lock held. The atom of a property name, registering string names when `add`.
ATOM PropAtom(const AtomName& name, bool add) {
  if (!name.valid) return 0;
  // A mere look-up does not register the name, so asking for an unknown property leaves the atom
  // table as it was.
  return add ? AddAtom(name) : FindAtom(name);
}

// Keeps at most one entry per atom: setting a property again replaces its data and leaves its
// place in the list, and so in the enumeration, unchanged.
BOOL SetPropImpl(HWND hwnd, const AtomName& name, HANDLE data) {
  auto lock = LockSystem();
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  const ATOM atom = PropAtom(name, true);
  if (!atom) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  for (auto& [key, value] : w->props)
    if (key == atom) return value = data, TRUE;
  // New entries go at the back, which is why EnumerateProps walks the list backwards.
  w->props.emplace_back(atom, data);
  return TRUE;
}

HANDLE GetPropImpl(HWND hwnd, const AtomName& name, bool remove) {
  auto lock = LockSystem();
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  const ATOM atom = PropAtom(name, false);
  // Atom 0 means the name is invalid or unknown and matches nothing.
  auto it = std::find_if(w->props.begin(), w->props.end(), [&](const auto& p) { return atom && p.first == atom; });
  if (it == w->props.end()) return nullptr;
  // Read before the erase invalidates the iterator. Null can mean a missing property or one stored
  // with null data.
  HANDLE data = it->second;
  if (remove) w->props.erase(it);
  return data;
}

// A copy of one property, taken under the lock so that enumeration callbacks can run without it
// and may add or remove properties freely.
struct PropEntry {
  ATOM atom;
  std::u16string name;  // empty for integer atoms
  HANDLE data;
};

// `ok` tells a missing window from one that has no properties, as both give an empty list.
std::vector<PropEntry> Props(HWND hwnd, bool* ok) {
  auto lock = LockSystem();
  std::vector<PropEntry> entries;
  Window* w = Find(hwnd);
  *ok = w != nullptr;
  if (!w) return entries;
  // Atoms from 0xC000 up were made from strings and have text; smaller ones are plain integers.
  for (const auto& [atom, data] : w->props)
    entries.push_back({atom, atom >= 0xC000 ? GetAtomText(atom) : std::u16string(), data});
  return entries;
}

// Calls fn(nameArgument, data) for each property, newest first as Windows lists them.
template <class Char, class Fn>
int EnumerateProps(HWND hwnd, Fn fn) {
  bool ok;
  auto entries = Props(hwnd, &ok);
  // A window without properties gives -1, the same as one that does not exist.
  if (!ok || entries.empty()) return -1;
  int result = -1;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    std::basic_string<Char> text;
    // The char form receives the name as UTF-8. The text lives for one round of the loop, so a
    // callback must copy a name it wants to keep.
    if constexpr (sizeof(Char) == 1) text = Utf16ToUtf8(it->name);
    else text = it->name;
    // An integer atom is passed as a number in the pointer, so atom 5 arrives as address 5 and
    // must not be dereferenced.
    Char* name = it->name.empty() ? reinterpret_cast<Char*>(uintptr_t(it->atom)) : text.data();
    // A callback returning 0 ends the enumeration; the result is that of the last call made.
    result = fn(name, it->data);
    if (!result) break;
  }
  return result;
}

}  // namespace
}  // namespace detail

using namespace detail;

// The A and W forms give the same result for each index, including the procedure, which is
// returned as stored.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) { return GetLong(hwnd, index, true); }
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) { return GetLong(hwnd, index, true); }
// The last argument matters only for GWLP_WNDPROC, where it feeds the choice of the new
// procedure's text form.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) { return SetLong(hwnd, index, value, true, false); }
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) { return SetLong(hwnd, index, value, true, true); }
LONG GetWindowLongA(HWND hwnd, int index) { return LONG(GetLong(hwnd, index, false)); }
LONG GetWindowLongW(HWND hwnd, int index) { return LONG(GetLong(hwnd, index, false)); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) { return LONG(SetLong(hwnd, index, value, false, false)); }
LONG SetWindowLongW(HWND hwnd, int index, LONG value) { return LONG(SetLong(hwnd, index, value, false, true)); }

// The text is not written here: WM_SETTEXT goes to the window's procedure, which decides what to
// do with it and whether the call succeeds.
BOOL SetWindowTextA(HWND hwnd, const char* text) {
  return IsWindow(hwnd) && SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}
BOOL SetWindowTextW(HWND hwnd, const WCHAR* text) {
  return IsWindow(hwnd) && SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}
int GetWindowTextA(HWND hwnd, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Terminated up front, so the caller gets an empty string if the procedure leaves the buffer
  // alone.
  buffer[0] = 0;
  return int(SendMessageA(hwnd, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}
int GetWindowTextW(HWND hwnd, WCHAR* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  return int(SendMessageW(hwnd, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}
int GetWindowTextLengthA(HWND hwnd) { return int(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)); }
int GetWindowTextLengthW(HWND hwnd) { return int(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetPropA(HWND hwnd, const char* name, HANDLE data) { return SetPropImpl(hwnd, ParseName(name), data); }
BOOL SetPropW(HWND hwnd, const WCHAR* name, HANDLE data) { return SetPropImpl(hwnd, ParseName(name), data); }
HANDLE GetPropA(HWND hwnd, const char* name) { return GetPropImpl(hwnd, ParseName(name), false); }
HANDLE GetPropW(HWND hwnd, const WCHAR* name) { return GetPropImpl(hwnd, ParseName(name), false); }
// Removing is a look-up that also erases: the caller gets the data back and has to release
// whatever it refers to.
HANDLE RemovePropA(HWND hwnd, const char* name) { return GetPropImpl(hwnd, ParseName(name), true); }
HANDLE RemovePropW(HWND hwnd, const WCHAR* name) { return GetPropImpl(hwnd, ParseName(name), true); }

int EnumPropsExA(HWND hwnd, PROPENUMPROCEXA fn, LPARAM lParam) {
  if (!fn) return -1;
  // The wrapper adds the window and `lParam` to each call, so EnumerateProps serves the Ex and the
  // plain callbacks alike.
  return EnumerateProps<char>(hwnd, [&](char* name, HANDLE data) { return fn(hwnd, name, data, ULONG_PTR(lParam)); });
}
int EnumPropsExW(HWND hwnd, PROPENUMPROCEXW fn, LPARAM lParam) {
  if (!fn) return -1;
  return EnumerateProps<WCHAR>(hwnd, [&](WCHAR* name, HANDLE data) { return fn(hwnd, name, data, ULONG_PTR(lParam)); });
}
int EnumPropsA(HWND hwnd, PROPENUMPROCA fn) {
  if (!fn) return -1;
  return EnumerateProps<char>(hwnd, [&](char* name, HANDLE data) { return fn(hwnd, name, data); });
}
int EnumPropsW(HWND hwnd, PROPENUMPROCW fn) {
  if (!fn) return -1;
  return EnumerateProps<WCHAR>(hwnd, [&](WCHAR* name, HANDLE data) { return fn(hwnd, name, data); });
}

}  // namespace win
