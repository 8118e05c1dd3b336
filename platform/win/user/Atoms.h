#pragma once
// The window manager's atom table: window class names, window property names and
// registered message names share it, as on Windows. String atoms are 0xC000..0xFFFF and
// compare case-insensitively; "#123" names the integer atom 123.
#include <string>
#include <string_view>

#include "platform/win/Types.h"

namespace win {

UINT RegisterWindowMessageA(const char* name);
UINT RegisterWindowMessageW(const WCHAR* name);
inline UINT RegisterWindowMessage(const char* name) { return RegisterWindowMessageA(name); }

namespace detail {

// A name parameter that is either a string or an integer atom (MAKEINTATOM).
struct AtomName {
  ATOM atom = 0;        // set for an integer atom
  std::u16string text;  // set for a string
  bool valid = false;   // false for a null or empty name
};
AtomName ParseName(const char* name);
AtomName ParseName(const WCHAR* name);

// Lock held.
ATOM AddAtom(const AtomName& name);   // 0 when the table is full or the name is invalid
ATOM FindAtom(const AtomName& name);  // 0 when unknown
std::u16string GetAtomText(ATOM atom);  // "#123" for integer atoms
bool SameName(std::u16string_view a, std::u16string_view b);

}  // namespace detail
}  // namespace win
