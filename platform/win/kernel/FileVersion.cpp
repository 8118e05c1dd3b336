/*
 * Answers version queries from one built-in record, without opening any file. A caller asks for
 * the size, has the record copied into its own buffer, then queries that buffer.
 */
#include "platform/win/kernel/FileVersion.h"

#include <cstring>
#include <strings.h>

#include "platform/win/kernel/LastError.h"

namespace win {

namespace {

constexpr VS_FIXEDFILEINFO CommonControls{VS_FFI_SIGNATURE, 0x00010000, 0x00060000, 0, 0x00060000, 0, 0x3F, 0,
                                          0x00040004, 2, 0, 0, 0};

const VS_FIXEDFILEINFO* Find(const char* FileName) {
  // The whole string is compared, so a name with a folder in front is not found.
  if (FileName && strcasecmp(FileName, "comctl32.dll") == 0) return &CommonControls;
  SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

}  // namespace

DWORD GetFileVersionInfoSizeA(const char* FileName, DWORD* Handle) {
  if (Handle) *Handle = 0;
  return Find(FileName) ? DWORD(sizeof(VS_FIXEDFILEINFO)) : 0;
}

BOOL GetFileVersionInfoA(const char* FileName, DWORD, DWORD Len, void* Data) {
  const VS_FIXEDFILEINFO* info = Find(FileName);
  if (!info || !Data || Len < sizeof(VS_FIXEDFILEINFO)) return FALSE;
  std::memcpy(Data, info, sizeof(VS_FIXEDFILEINFO));
  return TRUE;
}

// Buffer is pointed at Block itself, not at a copy, so the result lasts only as long as the
// caller's block.
BOOL VerQueryValueA(const void* Block, const char* SubBlock, void** Buffer, UINT* Len) {
  if (!Block || !SubBlock || std::strcmp(SubBlock, "\\") != 0 || !Buffer) return FALSE;
  *Buffer = const_cast<void*>(Block);
  if (Len) *Len = sizeof(VS_FIXEDFILEINFO);
  return TRUE;
}

}  // namespace win
