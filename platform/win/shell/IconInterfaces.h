#pragma once
// Interfaces through which a folder may tell the icons of its items itself: their indexes in
// the system image list (IShellIcon), their overlays (IShellIconOverlay), and where an item's
// icon comes from (IExtractIcon). The folders of this platform offer none of them; callers
// fall back to SHGetFileInfo.
#include "platform/win/com/Unknown.h"
#include "platform/win/shell/ItemIdList.h"

namespace win {

// Flags of GetIconOf and GetIconLocation.
inline constexpr UINT GIL_OPENICON = 0x1, GIL_FORSHELL = 0x2, GIL_ASYNC = 0x20;

struct IShellIcon : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("000214E5-0000-0000-C000-000000000046");

  virtual HRESULT GetIconOf(PCUITEMID_CHILD pidl, UINT flags, int* index) = 0;
};

struct IShellIconOverlay : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("7D688A70-C613-11D0-999B-00C04FD655E1");

  virtual HRESULT GetOverlayIndex(PCUITEMID_CHILD pidl, int* index) = 0;
  virtual HRESULT GetOverlayIconIndex(PCUITEMID_CHILD pidl, int* iconIndex) = 0;
};

// The icon file and index of an item, and its icons from there; the A form in 8-bit text.
template <class Char>
struct ExtractIconOf : IUnknown {
  using Base = IUnknown;
  virtual HRESULT GetIconLocation(UINT flags, Char* iconFile, UINT size, int* index, UINT* outFlags) = 0;
  virtual HRESULT Extract(const Char* iconFile, UINT index, HICON* large, HICON* small, UINT sizes) = 0;
};
struct IExtractIconA : ExtractIconOf<char> {
  static constexpr IID iid = GUIDOf("000214EB-0000-0000-C000-000000000046");
};
struct IExtractIconW : ExtractIconOf<WCHAR> {
  static constexpr IID iid = GUIDOf("000214FA-0000-0000-C000-000000000046");
};

}  // namespace win
