/*
 * Turns names into 16-bit atoms and back through one process-wide table. ParseName reduces a
 * string or an integer packed in a pointer to an AtomName, which FindAtom and AddAtom then
 * resolve. An integer name is its own atom and never enters the table, while a string's atom is
 * its table index plus 0xC000. Entries are only appended, so an atom stays good once given out.
 * The table functions take no lock themselves; Register shows the pattern of parsing first, then
 * locking around AddAtom.
 */
#include "platform/win/user/Atoms.h"

#include <cstring>
#include <vector>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/SystemLock.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Messages.h"

namespace win {
namespace detail {
namespace {

constexpr ATOM kFirstStringAtom = 0xC000;

std::vector<std::u16string>& Table() {  // index i holds atom kFirstStringAtom + i
  static std::vector<std::u16string> table;
  return table;
}

// Folds ASCII letters only, so names differing in the case of an accented letter get separate
// atoms.
char16_t Fold(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

// "#123" → 123; 0 when the text is not a valid integer-atom name.
ATOM IntegerAtomOf(std::u16string_view text) {
  if (text.size() < 2 || text[0] != u'#') return 0;
  uint32_t value = 0;
  for (char16_t c : text.substr(1)) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c - u'0');
    // Checking after each digit also keeps the product from overflowing: "#49151" passes, but
    // "#49152" gives 0 and FromText keeps it as a string.
    if (value >= kFirstStringAtom) return 0;
  }
  return ATOM(value);
}

AtomName FromText(std::u16string text) {
  AtomName result;
  if (text.empty() || text.size() > 255) return result;
  result.valid = true;
  if (ATOM integer = IntegerAtomOf(text)) result.atom = integer;
  else result.text = std::move(text);
  return result;
}

}  // namespace

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

template <class Char>
AtomName ParseAny(const Char* name) {
  if (name && IS_INTRESOURCE(name)) {
    AtomName result;
    result.atom = ATOM(reinterpret_cast<uintptr_t>(name));
    result.valid = result.atom != 0;
    return result;
  }
  if (!name) return AtomName{};
  if constexpr (sizeof(Char) == 1) return FromText(Utf8ToUtf16(name));
  else return FromText(name);
}

AtomName ParseName(const char* name) { return ParseAny(name); }
AtomName ParseName(const WCHAR* name) { return ParseAny(name); }

ATOM FindAtom(const AtomName& name) {
  if (!name.valid) return 0;
  if (name.atom) return name.atom;
  auto& table = Table();
  for (size_t i = 0; i < table.size(); ++i)
    if (SameName(table[i], name.text)) return ATOM(kFirstStringAtom + i);
  return 0;
}

ATOM AddAtom(const AtomName& name) {
  if (ATOM existing = FindAtom(name)) return existing;
  auto& table = Table();
  // At 0x4000 entries the last atom is 0xFFFF; one more would wrap ATOM to 0.
  if (!name.valid || table.size() >= size_t(0x10000 - kFirstStringAtom)) return 0;
  table.push_back(name.text);
  return ATOM(kFirstStringAtom + table.size() - 1);
}

std::u16string GetAtomText(ATOM atom) {
  if (atom >= kFirstStringAtom && size_t(atom - kFirstStringAtom) < Table().size()) return Table()[atom - kFirstStringAtom];
  return u"#" + Utf8ToUtf16(std::to_string(atom));
}

}  // namespace detail

namespace {
UINT Register(const detail::AtomName& name) {
  // Integer names do not register messages.
  if (!name.valid || name.atom) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  // Held across search and append, so two threads registering one name get the same atom.
  auto lock = detail::LockSystem();
  return detail::AddAtom(name);
}
}  // namespace

UINT RegisterWindowMessageA(const char* name) { return Register(detail::ParseName(name)); }
UINT RegisterWindowMessageW(const WCHAR* name) { return Register(detail::ParseName(name)); }

}  // namespace win
