#pragma once
// Cursors and the caret.
#include "platform/win/Types.h"

namespace win {

inline const char* MAKEINTRESOURCEA(WORD id) { return reinterpret_cast<const char*>(uintptr_t(id)); }
inline const WCHAR* MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<const WCHAR*>(uintptr_t(id)); }

inline const char* const IDC_ARROW = MAKEINTRESOURCEA(32512);
inline const char* const IDC_IBEAM = MAKEINTRESOURCEA(32513);
inline const char* const IDC_WAIT = MAKEINTRESOURCEA(32514);
inline const char* const IDC_CROSS = MAKEINTRESOURCEA(32515);
inline const char* const IDC_UPARROW = MAKEINTRESOURCEA(32516);
inline const char* const IDC_SIZENWSE = MAKEINTRESOURCEA(32642);
inline const char* const IDC_SIZENESW = MAKEINTRESOURCEA(32643);
inline const char* const IDC_SIZEWE = MAKEINTRESOURCEA(32644);
inline const char* const IDC_SIZENS = MAKEINTRESOURCEA(32645);
inline const char* const IDC_SIZEALL = MAKEINTRESOURCEA(32646);
inline const char* const IDC_NO = MAKEINTRESOURCEA(32648);
inline const char* const IDC_HAND = MAKEINTRESOURCEA(32649);
inline const char* const IDC_APPSTARTING = MAKEINTRESOURCEA(32650);
inline const char* const IDC_HELP = MAKEINTRESOURCEA(32651);

// The standard cursors (module 0 and an IDC_* id), and a module's own cursor resources
// through the loader the class library installs; other names are not found (0).
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
HCURSOR LoadCursorW(HINSTANCE instance, const WCHAR* name);
inline HCURSOR LoadCursor(HINSTANCE instance, const char* name) { return LoadCursorA(instance, name); }
// Where a module's cursor resources come from (the resource tables live above this layer).
using ModuleCursorLoader = HCURSOR (*)(HINSTANCE instance, const char* name);
void SetModuleCursorLoader(ModuleCursorLoader loader);
BOOL DestroyCursor(HCURSOR cursor);  // standard cursors are shared and stay
HCURSOR SetCursor(HCURSOR cursor);   // returns the previous one
HCURSOR GetCursor();
int ShowCursor(BOOL show);  // display counter: shown while >= 0

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);  // created hidden
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);  // hide/show calls nest
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT milliseconds);

}  // namespace win

namespace display {
enum class CursorShape : uint8_t;
}

namespace win::detail {
// The shape the display shows for a cursor handle.
display::CursorShape ShapeOf(HCURSOR cursor);
}  // namespace win::detail
