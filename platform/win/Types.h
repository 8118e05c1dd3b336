#pragma once
// The Windows-shaped basic types, handles and records that every layer above speaks.
// Handles are pointers to incomplete types, as with strict type checking on Windows:
// typed, comparable with 0, and never dereferenced (their values index tables owned by
// the OS layer, so a stale or foreign handle is looked up and refused, never followed).
#include <cstdint>

namespace win {

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using BOOL = int32_t;
using ATOM = uint16_t;
using COLORREF = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HRESULT = int32_t;
using WCHAR = char16_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

#define QUORVEX_DECLARE_HANDLE(name) \
  struct name##__;                   \
  using name = name##__*

using HANDLE = void*;
using HGDIOBJ = void*;
QUORVEX_DECLARE_HANDLE(HWND);
QUORVEX_DECLARE_HANDLE(HDC);
QUORVEX_DECLARE_HANDLE(HBITMAP);
QUORVEX_DECLARE_HANDLE(HBRUSH);
QUORVEX_DECLARE_HANDLE(HPEN);
QUORVEX_DECLARE_HANDLE(HFONT);
QUORVEX_DECLARE_HANDLE(HRGN);
QUORVEX_DECLARE_HANDLE(HPALETTE);
QUORVEX_DECLARE_HANDLE(HICON);
QUORVEX_DECLARE_HANDLE(HMENU);
QUORVEX_DECLARE_HANDLE(HINSTANCE);
QUORVEX_DECLARE_HANDLE(HHOOK);
QUORVEX_DECLARE_HANDLE(HIMAGELIST);
using HCURSOR = HICON;
using HMODULE = HINSTANCE;

struct POINT {
  LONG x = 0, y = 0;
  friend bool operator==(const POINT&, const POINT&) = default;
};
struct SIZE {
  LONG cx = 0, cy = 0;
  friend bool operator==(const SIZE&, const SIZE&) = default;
};
struct RECT {
  LONG left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const RECT&, const RECT&) = default;
};

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE(c >> 16); }

constexpr WORD LOWORD(uintptr_t v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
constexpr LONG MAKELONG(WORD lo, WORD hi) { return LONG(DWORD(lo) | (DWORD(hi) << 16)); }

}  // namespace win
