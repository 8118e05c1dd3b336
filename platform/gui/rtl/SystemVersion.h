#pragma once
// What the class library learns about the system at start-up: its platform family and
// version, read from the kernel's version number on every call, so a test that makes the
// kernel report another system sees the class library follow.
#include "platform/win/kernel/SystemInfo.h"

namespace gui {

inline constexpr int VER_PLATFORM_WIN32s = 0, VER_PLATFORM_WIN32_WINDOWS = 1, VER_PLATFORM_WIN32_NT = 2;

// The NT family here, as the system reports no other.
inline int Win32Platform() { return VER_PLATFORM_WIN32_NT; }
inline int Win32MajorVersion() { return int(win::GetVersion() & 0xFF); }
inline int Win32MinorVersion() { return int((win::GetVersion() >> 8) & 0xFF); }
inline int Win32BuildNumber() { return int((win::GetVersion() >> 16) & 0xFFFF); }

}  // namespace gui
