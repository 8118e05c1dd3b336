#pragma once
// Version information of files. Only the system libraries whose versions callers test carry
// any: "comctl32.dll" reports the common controls as version 6.0. Every other name has no
// version information (size 0, ERROR_RESOURCE_TYPE_NOT_FOUND).
#include "platform/win/Types.h"

namespace win {

inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;  // major in the high word, minor in the low word
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

// Bytes the version block of FileName needs; 0 when it has none. Handle is set to 0.
DWORD GetFileVersionInfoSizeA(const char* FileName, DWORD* Handle);
// Copies the version block into Data (Len bytes at least the size above).
BOOL GetFileVersionInfoA(const char* FileName, DWORD Handle, DWORD Len, void* Data);
// SubBlock "\\" answers the block's VS_FIXEDFILEINFO; other sub-blocks are not kept.
BOOL VerQueryValueA(const void* Block, const char* SubBlock, void** Buffer, UINT* Len);

}  // namespace win
