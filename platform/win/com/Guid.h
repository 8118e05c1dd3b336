#pragma once
// Globally unique identifiers: the 16-byte names of interfaces (IID) and classes (CLSID).
// Text form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex; reading accepts either
// case. Constants are written with GUIDOf("…"), checked at compile time.
#include <compare>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win/Types.h"
#include "platform/win/kernel/HResult.h"

namespace win {

struct GUID {
  DWORD Data1 = 0;
  WORD Data2 = 0;
  WORD Data3 = 0;
  BYTE Data4[8] = {};
  friend constexpr bool operator==(const GUID&, const GUID&) = default;
  friend constexpr auto operator<=>(const GUID&, const GUID&) = default;
};
static_assert(sizeof(GUID) == 16);

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

namespace detail {
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace detail

// The GUID of "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" with or without braces; nothing for any
// other text.
constexpr std::optional<GUID> ParseGUID(std::string_view text) {
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36) return std::nullopt;
  BYTE bytes[16] = {};
  size_t at = 0;
  for (int i = 0; i < 16; ++i) {
    if (at == 8 || at == 13 || at == 18 || at == 23) {
      if (text[at] != '-') return std::nullopt;
      ++at;
    }
    const int hi = detail::HexDigit(text[at]), lo = detail::HexDigit(text[at + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i] = BYTE(hi * 16 + lo);
    at += 2;
  }
  GUID guid;
  guid.Data1 = DWORD(bytes[0]) << 24 | DWORD(bytes[1]) << 16 | DWORD(bytes[2]) << 8 | bytes[3];
  guid.Data2 = WORD(bytes[4] << 8 | bytes[5]);
  guid.Data3 = WORD(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) guid.Data4[i] = bytes[8 + i];
  return guid;
}

// A GUID constant; malformed text does not compile.
consteval GUID GUIDOf(std::string_view text) {
  const std::optional<GUID> guid = ParseGUID(text);
  if (!guid) throw "malformed GUID text";
  return *guid;
}

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};
inline constexpr CLSID CLSID_NULL{};

constexpr bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
constexpr bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string GUIDText(REFGUID guid);
// Writes the braced text and its NUL; answers the characters written with the NUL, 0 when
// `size` is below 39.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size);
// The braced text only; CO_E_CLASSSTRING (CLSID) or E_INVALIDARG (IID) for anything else,
// with the result cleared.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
HRESULT IIDFromString(LPCOLESTR text, IID* iid);

}  // namespace win

template <>
struct std::hash<win::GUID> {
  size_t operator()(const win::GUID& g) const noexcept {
    size_t h = g.Data1 ^ (size_t(g.Data2) << 32) ^ (size_t(g.Data3) << 48);
    for (win::BYTE b : g.Data4) h = h * 131 + b;
    return h;
  }
};
