/*
 * Converts GUIDs to and from braced text in wide characters. Parsing narrows the text to ASCII and
 * leaves the digits to ParseGUID; formatting goes through GUIDText, then widens each character.
 */
#include "platform/win/com/Guid.h"

#include <cstdio>

namespace win {
namespace {

// The braced text of a wide string of exactly 38 ASCII characters, else nothing.
std::optional<GUID> ParseBracedWide(LPCOLESTR text) {
  if (!text) return std::nullopt;
  char narrow[39] = {};
  int n = 0;
  for (; text[n] && n < 38; ++n) {
    // Checked before narrowing: 0x0141 cut to a char would otherwise pass as 'A' (0x41).
    if (text[n] > 0x7F) return std::nullopt;
    narrow[n] = char(text[n]);
  }
  // Exactly 38 characters are needed, which shuts out the bare 36-character form that ParseGUID
  // also takes; a 39th character fails on text[n].
  if (n != 38 || text[n] || narrow[0] != '{') return std::nullopt;
  return ParseGUID(std::string_view(narrow, 38));
}

HRESULT FromString(LPCOLESTR text, GUID* out, HRESULT failure) {
  if (!out) return E_POINTER;
  const std::optional<GUID> guid = ParseBracedWide(text);
  *out = guid.value_or(GUID_NULL);
  return guid ? S_OK : failure;
}

}  // namespace

std::string GUIDText(REFGUID g) {
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size) {
  // 38 characters and the NUL; a smaller buffer is left untouched.
  if (!buffer || size < 39) return 0;
  const std::string text = GUIDText(guid);
  for (size_t i = 0; i < text.size(); ++i) buffer[i] = OLECHAR(text[i]);
  buffer[text.size()] = 0;
  return int(text.size()) + 1;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) { return FromString(text, clsid, CO_E_CLASSSTRING); }
HRESULT IIDFromString(LPCOLESTR text, IID* iid) { return FromString(text, iid, E_INVALIDARG); }

}  // namespace win
