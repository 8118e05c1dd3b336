#pragma once
// Fonts and text through FreeType: A forms take UTF-8 (the 8-bit system code page),
// W forms UTF-16; a negative count is refused except by DrawText, where -1 means a
// zero-terminated string. The dialog faces ("MS Sans Serif", "Tahoma") map to Liberation
// Sans Narrow drawn unsmoothed, as those bitmap faces were; other faces such as "Arial" to
// DejaVu Sans, "Courier New" to DejaVu Sans Mono; 96 DPI. A line holding right-to-left text
// is drawn, measured and hit-tested in display order (Unicode bidirectional algorithm), its
// right-to-left runs shaped; ETO_RTLREADING and DT_RTLREADING make the paragraph read right
// to left. Extents stay one entry a character in logical order; text given a `dx` array is
// drawn in the order given.
#include "platform/win/Types.h"
#include "platform/win/gdi/GdiTypes.h"

namespace win {

HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char* face);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char16_t* face);

UINT SetTextAlign(HDC dc, UINT align);  // the previous alignment, GDI_ERROR on failure
UINT GetTextAlign(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);
BOOL TextOutW(HDC dc, int x, int y, const char16_t* text, int count);
// `dx` (may be null) gives the advance of every character.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                 const INT* dx);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const char16_t* text, UINT count,
                 const INT* dx);
// Returns the height of the text (from rect->top to the text's bottom with DT_VCENTER or
// DT_BOTTOM), 0 on failure. DT_MODIFYSTRING writes the shown text back into `text`,
// never past its original length.
int DrawTextA(HDC dc, const char* text, int count, RECT* rect, UINT format);
int DrawTextW(HDC dc, const char16_t* text, int count, RECT* rect, UINT format);

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* out);
BOOL GetTextExtentPoint32W(HDC dc, const char16_t* text, int count, SIZE* out);
BOOL GetTextExtentExPointA(HDC dc, const char* text, int count, int maxExtent, int* fit, int* dx, SIZE* out);
BOOL GetTextExtentExPointW(HDC dc, const char16_t* text, int count, int maxExtent, int* fit, int* dx,
                           SIZE* out);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* out);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* out);
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, INT* out);
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* out);
int GetTextFaceA(HDC dc, int size, char* out);  // copied length without the terminator
int GetTextFaceW(HDC dc, int size, char16_t* out);

inline BOOL TextOut(HDC dc, int x, int y, const char* text, int count) { return TextOutA(dc, x, y, text, count); }
inline int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format) {
  return DrawTextA(dc, text, count, rect, format);
}

}  // namespace win
