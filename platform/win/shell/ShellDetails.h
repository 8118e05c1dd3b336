#pragma once
// The interfaces through which a folder describes the columns of its view and the values of
// its items, and the view objects a folder may hand out for an item. The namespace's own
// folders offer none of them (QueryInterface, CreateViewObject and GetUIObjectOf answer
// E_NOINTERFACE), so callers fall back to what they know themselves; other folders (tests,
// extensions) may.
#include "platform/win/com/Variant.h"
#include "platform/win/shell/ShellFolder.h"

namespace win {

struct SHCOLUMNID {
  GUID fmtid;
  DWORD pid;
};

inline constexpr int LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2;

struct SHELLDETAILS {
  int fmt;
  int cxChar;
  STRRET str;
};

using SHCOLSTATEF = DWORD;
inline constexpr SHCOLSTATEF SHCOLSTATE_TYPE_STR = 0x1, SHCOLSTATE_TYPE_INT = 0x2, SHCOLSTATE_TYPE_DATE = 0x3,
                             SHCOLSTATE_ONBYDEFAULT = 0x10, SHCOLSTATE_SLOW = 0x20, SHCOLSTATE_EXTENDED = 0x40,
                             SHCOLSTATE_SECONDARYUI = 0x80, SHCOLSTATE_HIDDEN = 0x100;

struct IShellFolder2 : IShellFolder {
  using Base = IShellFolder;
  static constexpr IID iid = GUIDOf("93F2F68C-1D1B-11D3-A30E-00C04F79ABD1");

  virtual HRESULT GetDefaultColumnState(UINT column, SHCOLSTATEF* flags) = 0;
  virtual HRESULT MapColumnToSCID(UINT column, SHCOLUMNID* scid) = 0;
  virtual HRESULT GetDetailsEx(PCUITEMID_CHILD pidl, const SHCOLUMNID* scid, VARIANT* value) = 0;
  // A null pidl asks for the column's title.
  virtual HRESULT GetDetailsOf(PCUITEMID_CHILD pidl, UINT column, SHELLDETAILS* details) = 0;
};

struct IShellDetails : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("000214EC-0000-0000-C000-000000000046");

  virtual HRESULT GetDetailsOf(PCUITEMID_CHILD pidl, UINT column, SHELLDETAILS* details) = 0;
  virtual HRESULT ColumnClick(UINT column) = 0;
};

// An item's info tip; the text is allocated with CoTaskMemAlloc for the caller to free.
struct IQueryInfo : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("00021500-0000-0000-C000-000000000046");

  virtual HRESULT GetInfoTip(DWORD flags, WCHAR** tip) = 0;
  virtual HRESULT GetInfoFlags(DWORD* flags) = 0;
};

// What SHGetDataFromIDList tells with SHGDFIL_DESCRIPTIONID; the namespace's folders give no
// description (E_INVALIDARG).
struct SHDESCRIPTIONID {
  DWORD dwDescriptionId;
  CLSID clsid;
};
static_assert(sizeof(SHDESCRIPTIONID) == 20);

struct IPersist : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("0000010C-0000-0000-C000-000000000046");
  virtual HRESULT GetClassID(CLSID* clsid) = 0;
};
struct IPersistFolder : IPersist {
  using Base = IPersist;
  static constexpr IID iid = GUIDOf("000214EA-0000-0000-C000-000000000046");
  virtual HRESULT Initialize(PCIDLIST_ABSOLUTE pidl) = 0;
};

// View objects that only pass through the shell library; nothing here calls into them.
struct ICategoryProvider : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("9AF64809-5864-4C26-A720-C1F78C086EE3");
};
struct IBrowserFrameOptions : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("10DF43C8-1DBE-11D3-8B34-006097DF5BD4");
};
struct IQueryAssociations : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("C46CA590-3C3F-11D2-BEE6-0000F805CA57");
};

}  // namespace win
