#pragma once
// The system's standard icons (IDI_*), drawn once on first use and shared.
#include "platform/win/Types.h"
#include "platform/win/user/Cursor.h"

namespace win {

inline const char* const IDI_APPLICATION = MAKEINTRESOURCEA(32512);
inline const char* const IDI_HAND = MAKEINTRESOURCEA(32513);
inline const char* const IDI_QUESTION = MAKEINTRESOURCEA(32514);
inline const char* const IDI_EXCLAMATION = MAKEINTRESOURCEA(32515);
inline const char* const IDI_ASTERISK = MAKEINTRESOURCEA(32516);
inline const char* const IDI_WINLOGO = MAKEINTRESOURCEA(32517);
inline const char* const IDI_ERROR = IDI_HAND;
inline const char* const IDI_WARNING = IDI_EXCLAMATION;
inline const char* const IDI_INFORMATION = IDI_ASTERISK;

// Module 0 and an IDI_* id give the shared standard icon (32 x 32, alpha); anything else 0.
// DestroyIcon must not be called on them.
HICON LoadIconA(HINSTANCE instance, const char* name);
HICON LoadIconW(HINSTANCE instance, const WCHAR* name);
inline HICON LoadIcon(HINSTANCE instance, const char* name) { return LoadIconA(instance, name); }

}  // namespace win
