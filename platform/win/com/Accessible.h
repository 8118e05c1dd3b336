#pragma once
// The accessibility interfaces: IDispatch (whose automation members the accessible objects
// here do not implement), IEnumVARIANT and IAccessible, with their roles, states and
// navigation constants. Objects answer callers inside the process; nothing hands them to a
// desktop accessibility service.
#include "platform/win/com/Unknown.h"
#include "platform/win/com/Variant.h"
#include "platform/win/user/AccessibleStates.h"
#include "platform/win/user/WinEvents.h"  // the object and child identifiers

namespace win {

inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = HRESULT(0x80020003u);

using DISPID = LONG;
using LCID = DWORD;
struct DISPPARAMS;
struct EXCEPINFO;
struct ITypeInfo;

struct IDispatch : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("00020400-0000-0000-C000-000000000046");
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, WCHAR** names, UINT count, LCID locale, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID member, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* exception, UINT* argError) = 0;
};
inline constexpr IID IID_IDispatch = IDispatch::iid;

struct IEnumVARIANT : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("00020404-0000-0000-C000-000000000046");
  // Up to count values into elements; S_FALSE when fewer were left. fetched may be nil.
  virtual HRESULT Next(ULONG count, VARIANT* elements, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumVARIANT** copy) = 0;
};

struct IAccessible : IDispatch {
  using Base = IDispatch;
  static constexpr IID iid = GUIDOf("618736E0-3C3D-11CF-810C-00AA00389B71");
  virtual HRESULT get_accParent(IDispatch** parent) = 0;
  virtual HRESULT get_accChildCount(LONG* count) = 0;
  virtual HRESULT get_accChild(VARIANT child, IDispatch** object) = 0;
  virtual HRESULT get_accName(VARIANT child, BSTR* name) = 0;
  virtual HRESULT get_accValue(VARIANT child, BSTR* value) = 0;
  virtual HRESULT get_accDescription(VARIANT child, BSTR* description) = 0;
  virtual HRESULT get_accRole(VARIANT child, VARIANT* role) = 0;
  virtual HRESULT get_accState(VARIANT child, VARIANT* state) = 0;
  virtual HRESULT get_accHelp(VARIANT child, BSTR* help) = 0;
  virtual HRESULT get_accHelpTopic(BSTR* helpFile, VARIANT child, LONG* topic) = 0;
  virtual HRESULT get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) = 0;
  virtual HRESULT get_accFocus(VARIANT* child) = 0;
  virtual HRESULT get_accSelection(VARIANT* children) = 0;
  virtual HRESULT get_accDefaultAction(VARIANT child, BSTR* action) = 0;
  virtual HRESULT accSelect(LONG flags, VARIANT child) = 0;
  virtual HRESULT accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) = 0;
  virtual HRESULT accNavigate(LONG direction, VARIANT start, VARIANT* end) = 0;
  virtual HRESULT accHitTest(LONG x, LONG y, VARIANT* child) = 0;
  virtual HRESULT accDoDefaultAction(VARIANT child) = 0;
  virtual HRESULT put_accName(VARIANT child, BSTR name) = 0;
  virtual HRESULT put_accValue(VARIANT child, BSTR value) = 0;
};

inline constexpr LONG ROLE_SYSTEM_GROUPING = 0x14, ROLE_SYSTEM_ROWHEADER = 0x1A, ROLE_SYSTEM_COLUMN = 0x1B,
                      ROLE_SYSTEM_LIST = 0x21, ROLE_SYSTEM_LISTITEM = 0x22;

inline constexpr LONG NAVDIR_UP = 1, NAVDIR_DOWN = 2, NAVDIR_LEFT = 3, NAVDIR_RIGHT = 4, NAVDIR_NEXT = 5,
                      NAVDIR_PREVIOUS = 6, NAVDIR_FIRSTCHILD = 7, NAVDIR_LASTCHILD = 8;

// No window here has an accessible object of the platform's own: S_FALSE with *object nil.
HRESULT AccessibleObjectFromWindow(HWND window, DWORD objectId, REFIID riid, void** object);

}  // namespace win
