/*
 * Keeps the registry as a tree of keys in memory, with a table of numbered handles pointing into
 * it. A call locks the single store, resolves its handle, looks names up in folded form and copies
 * values in or out, so no pointer to stored data leaves the lock. Closing a handle leaves its key
 * in place. The lock is not recursive: code holding it must not call another function here that
 * takes it, which is why RegQueryValueW opens, finds and closes in separate steps.
 */
#include "platform/win/registry/Registry.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/kernel/TextCase.h"
#include "platform/win/kernel/Unicode.h"

namespace win {
namespace {

struct Value {
  DWORD Type = REG_NONE;
  // The bytes exactly as set; a text value may lack its terminator or have an odd length.
  std::vector<BYTE> Data;
};

// A key: its subkeys and values by folded name. Nothing removes a key but ClearRegistry,
// which forgets every handle with it, so a handle may point at its key.
struct Key {
  std::map<std::u16string, std::unique_ptr<Key>> Keys;
  std::map<std::u16string, Value> Values;
};

struct Store {
  // Guards every other member; Resolve and Walk expect the caller to hold it.
  std::mutex Lock;
  Key ClassesRoot, CurrentUser;
  std::map<HKEY, Key*> Handles;
  // Starts at 1, because Open writes 0 to the result when it fails.
  HKEY NextHandle = 1;
};

Store& TheStore() {
  static Store store;
  return store;
}

std::u16string Folded(std::u16string_view name) {
  std::u16string folded(name);
  // Folding keeps the length, so it can work in place. "Software" and "SOFTWARE" become the same
  // map key, and the caller's spelling is not stored.
  CharUpperBuffW(folded.data(), DWORD(folded.size()));
  return folded;
}

// The key a handle names, root keys included; null for a handle not open.
Key* Resolve(Store& store, HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return &store.ClassesRoot;
  if (key == HKEY_CURRENT_USER) return &store.CurrentUser;
  const auto found = store.Handles.find(key);
  return found == store.Handles.end() ? nullptr : found->second;
}

// The key at `path` below `from`; made on the way with `create`, else null when missing.
Key* Walk(Key* from, const WCHAR* path, bool create, bool& created) {
  created = false;
  std::u16string_view rest = path ? std::u16string_view(path) : std::u16string_view();
  while (from && !rest.empty()) {
    const size_t cut = rest.find(u'\\');
    const std::u16string_view part = rest.substr(0, cut);
    rest = cut == std::u16string_view::npos ? std::u16string_view() : rest.substr(cut + 1);
    // Leading, doubled and trailing separators are skipped, so "\A\\B\" leads to B below A.
    if (part.empty()) continue;
    std::unique_ptr<Key>& next = from->Keys[Folded(part)];
    if (!next) {
      if (!create) {
        // The lookup by operator[] has just inserted an empty slot; a plain open must take it out
        // again to leave the tree unchanged.
        from->Keys.erase(Folded(part));
        return nullptr;
      }
      next = std::make_unique<Key>();
      // A new key has no subkeys, so once one part is made the rest are too. The flag therefore
      // tells whether the last key is new.
      created = true;
    }
    from = next.get();
  }
  return from;
}

LONG Open(HKEY key, const WCHAR* subKey, bool create, PHKEY result, DWORD* disposition = nullptr) {
  if (!result) return LONG(ERROR_INVALID_PARAMETER);
  *result = 0;
  Store& store = TheStore();
  std::lock_guard guard(store.Lock);
  Key* from = Resolve(store, key);
  if (!from) return LONG(ERROR_INVALID_HANDLE);
  bool created = false;
  Key* found = Walk(from, subKey, create, created);
  if (!found) return LONG(ERROR_FILE_NOT_FOUND);
  // Opening the same key twice gives two handles, each closed on its own.
  const HKEY handle = store.NextHandle++;
  store.Handles[handle] = found;
  *result = handle;
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return LONG(ERROR_SUCCESS);
}

// Copies `bytes` out as the size protocol asks: size only, too small, or the bytes.
LONG Answer(const std::vector<BYTE>& bytes, BYTE* data, DWORD* size) {
  if (!size) return data ? LONG(ERROR_INVALID_PARAMETER) : LONG(ERROR_SUCCESS);
  // The room must be read before *size is overwritten with the size needed. Ten bytes into room
  // for 4 set *size to 10, copy nothing and answer ERROR_MORE_DATA.
  const DWORD room = *size;
  *size = DWORD(bytes.size());
  if (!data) return LONG(ERROR_SUCCESS);
  if (room < bytes.size()) return LONG(ERROR_MORE_DATA);
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  return LONG(ERROR_SUCCESS);
}

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// A copy of a value; ERROR_FILE_NOT_FOUND when it is not there.
LONG Find(HKEY key, std::u16string_view name, Value& value) {
  Store& store = TheStore();
  std::lock_guard guard(store.Lock);
  Key* found = Resolve(store, key);
  if (!found) return LONG(ERROR_INVALID_HANDLE);
  const auto at = found->Values.find(Folded(name));
  if (at == found->Values.end()) return LONG(ERROR_FILE_NOT_FOUND);
  // Copied under the lock, so the caller can read it after another thread has changed the stored
  // value.
  value = at->second;
  return LONG(ERROR_SUCCESS);
}

std::vector<BYTE> TextBytes(const std::u16string& text) {
  // The zero fill supplies the terminator: "ab" takes 6 bytes.
  std::vector<BYTE> bytes((text.size() + 1) * sizeof(WCHAR), 0);
  std::memcpy(bytes.data(), text.data(), text.size() * sizeof(WCHAR));
  return bytes;
}

// The text of a stored text value, up to its first terminator.
std::u16string TextOf(const Value& value) {
  // The division drops an odd last byte: 5 bytes give 2 characters.
  std::u16string text(value.Data.size() / sizeof(WCHAR), u'\0');
  std::memcpy(text.data(), value.Data.data(), text.size() * sizeof(WCHAR));
  // Without a terminator find gives npos, and substr then keeps the whole text.
  return text.substr(0, text.find(u'\0'));
}

}  // namespace

LONG RegOpenKeyExW(HKEY key, const WCHAR* subKey, DWORD, REGSAM, PHKEY result) {
  return Open(key, subKey, false, result);
}

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, PHKEY result) {
  const std::u16string wide = Utf8ToUtf16(subKey ? subKey : "");
  return RegOpenKeyExW(key, wide.c_str(), options, access, result);
}

LONG RegOpenKeyW(HKEY key, const WCHAR* subKey, PHKEY result) { return Open(key, subKey, false, result); }

LONG RegCreateKeyExW(HKEY key, const WCHAR* subKey, DWORD, WCHAR*, DWORD, REGSAM, const void*, PHKEY result,
                     DWORD* disposition) {
  return Open(key, subKey, true, result, disposition);
}

LONG RegCloseKey(HKEY key) {
  Store& store = TheStore();
  std::lock_guard guard(store.Lock);
  // Root keys are not in the handle table; closing one succeeds and it stays usable.
  if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER) return LONG(ERROR_SUCCESS);
  return store.Handles.erase(key) ? LONG(ERROR_SUCCESS) : LONG(ERROR_INVALID_HANDLE);
}

LONG RegQueryValueW(HKEY key, const WCHAR* subKey, WCHAR* data, LONG* size) {
  HKEY opened = 0;
  if (const LONG hr = RegOpenKeyExW(key, subKey, 0, KEY_QUERY_VALUE, &opened); hr != LONG(ERROR_SUCCESS)) return hr;
  Value value;
  const LONG found = Find(opened, u"", value);
  // Closed before the result is looked at, so no return below leaks the handle.
  RegCloseKey(opened);
  if (found != LONG(ERROR_SUCCESS) && found != LONG(ERROR_FILE_NOT_FOUND)) return found;
  // A missing or non-text default value becomes an empty text, answered as 2 bytes of terminator.
  const std::u16string text = found == LONG(ERROR_SUCCESS) && IsText(value.Type) ? TextOf(value) : u"";
  // A negative size counts as no room, instead of turning into a huge unsigned one.
  DWORD bytes = size ? DWORD(std::max<LONG>(*size, 0)) : 0;
  const LONG hr = Answer(TextBytes(text), reinterpret_cast<BYTE*>(data), size ? &bytes : nullptr);
  if (size) *size = LONG(bytes);
  return hr;
}

LONG RegQueryValueExW(HKEY key, const WCHAR* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  Value value;
  if (const LONG hr = Find(key, name ? name : u"", value); hr != LONG(ERROR_SUCCESS)) return hr;
  if (type) *type = value.Type;
  return Answer(value.Data, data, size);
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  Value value;
  if (const LONG hr = Find(key, Utf8ToUtf16(name ? name : ""), value); hr != LONG(ERROR_SUCCESS)) return hr;
  if (type) *type = value.Type;
  if (!IsText(value.Type)) return Answer(value.Data, data, size);
  const std::string text = Utf16ToUtf8(TextOf(value));
  // The size counts UTF-8 bytes and a terminator is added even if none was stored: "é" stored in 4
  // bytes is answered in 3.
  return Answer(std::vector<BYTE>(text.c_str(), text.c_str() + text.size() + 1), data, size);
}

LONG RegSetValueExW(HKEY key, const WCHAR* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (size && !data) return LONG(ERROR_INVALID_PARAMETER);
  Store& store = TheStore();
  std::lock_guard guard(store.Lock);
  Key* found = Resolve(store, key);
  if (!found) return LONG(ERROR_INVALID_HANDLE);
  // Makes the value if it is not there; otherwise its type and data are replaced.
  Value& value = found->Values[Folded(name ? name : u"")];
  value.Type = type;
  value.Data.assign(data, data + size);
  return LONG(ERROR_SUCCESS);
}

void ClearRegistry() {
  Store& store = TheStore();
  std::lock_guard guard(store.Lock);
  // Handles point into the trees dropped below, so they go too. NextHandle keeps counting, so the
  // next key opened does not take over an old handle's number.
  store.Handles.clear();
  store.ClassesRoot = Key();
  store.CurrentUser = Key();
}

}  // namespace win
