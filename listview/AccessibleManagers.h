#pragma once
// The accessibility objects of the control, its groups, items, header and columns: counted
// objects that describe one model object each and answer every query from the live model.
// They may outlive what they describe in a client's hands: the model object detaches its
// manager when it goes, and a detached manager (no owner) answers as detached.
//
// Children by identifier (CHILDID_SELF, 0, is the object itself): the control's are its
// groups 1 … G and its header G + 1; a group's its items; the header's its columns; items
// and columns have none.
#include <memory>
#include <vector>

#include "platform/gui/rtl/InterfacedObject.h"
#include "platform/win/com/Accessible.h"

namespace lv {

class TCustomBriskListview;
class TBriskItem;

struct IBriskAccessibleLink : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("d1f3f352-a96e-47f6-a731-af688a6b74be");
  virtual win::HRESULT DetachOwner() = 0;
};

// Tells the accessibility object of a model object that goes that it describes nothing now.
void DetachAccessible(win::IUnknown* Accessible);

// The control's object; the base of the others.
class TBriskAccessibleManager
    : public gui::Implements<gui::TInterfacedObject, win::IAccessible, win::IEnumVARIANT, IBriskAccessibleLink> {
  QUORVEX_CLASS(TBriskAccessibleManager, gui::TInterfacedObject)

public:
  using TCreateArg = gui::TObject*;
  // Each class asserts that AOwner is of the kind it describes.
  explicit TBriskAccessibleManager(gui::TObject* AOwner);
  ~TBriskAccessibleManager() override;

  gui::TObject* Owner() const { return FOwner; }
  int EnumPosition = 0;  // the next child Next hands out

  win::HRESULT DetachOwner() override;

  // IDispatch: no automation here.
  win::HRESULT GetTypeInfoCount(win::UINT*) override { return win::E_NOTIMPL; }
  win::HRESULT GetTypeInfo(win::UINT, win::LCID, win::ITypeInfo**) override { return win::E_NOTIMPL; }
  win::HRESULT GetIDsOfNames(win::REFIID, win::WCHAR**, win::UINT, win::LCID, win::DISPID*) override {
    return win::E_NOTIMPL;
  }
  win::HRESULT Invoke(win::DISPID, win::REFIID, win::LCID, win::WORD, win::DISPPARAMS*, win::VARIANT*, win::EXCEPINFO*,
                      win::UINT*) override {
    return win::E_NOTIMPL;
  }

  win::HRESULT get_accParent(win::IDispatch** parent) override;
  win::HRESULT get_accChildCount(win::LONG* count) override;
  win::HRESULT get_accChild(win::VARIANT child, win::IDispatch** object) override;
  win::HRESULT get_accName(win::VARIANT child, win::BSTR* name) override;
  win::HRESULT get_accValue(win::VARIANT child, win::BSTR* value) override;
  win::HRESULT get_accDescription(win::VARIANT child, win::BSTR* description) override;
  win::HRESULT get_accRole(win::VARIANT child, win::VARIANT* role) override;
  win::HRESULT get_accState(win::VARIANT child, win::VARIANT* state) override;
  win::HRESULT get_accHelp(win::VARIANT child, win::BSTR* help) override;
  win::HRESULT get_accHelpTopic(win::BSTR* helpFile, win::VARIANT child, win::LONG* topic) override;
  win::HRESULT get_accKeyboardShortcut(win::VARIANT child, win::BSTR* shortcut) final;
  win::HRESULT get_accFocus(win::VARIANT* child) override;
  win::HRESULT get_accSelection(win::VARIANT* children) override;
  win::HRESULT get_accDefaultAction(win::VARIANT child, win::BSTR* action) override;
  win::HRESULT accSelect(win::LONG flags, win::VARIANT child) override;
  win::HRESULT accLocation(win::LONG* left, win::LONG* top, win::LONG* width, win::LONG* height,
                           win::VARIANT child) override;
  win::HRESULT accNavigate(win::LONG direction, win::VARIANT start, win::VARIANT* end) override;
  win::HRESULT accHitTest(win::LONG x, win::LONG y, win::VARIANT* child) override;
  win::HRESULT accDoDefaultAction(win::VARIANT child) override;
  win::HRESULT put_accName(win::VARIANT child, win::BSTR name) override;
  win::HRESULT put_accValue(win::VARIANT child, win::BSTR value) override;

  // IEnumVARIANT over the children (the control's: its groups, then its header).
  win::HRESULT Next(win::ULONG count, win::VARIANT* elements, win::ULONG* fetched) override;
  win::HRESULT Skip(win::ULONG count) override;
  win::HRESULT Reset() override;
  win::HRESULT Clone(win::IEnumVARIANT** copy) override;

protected:
  // For the classes below, which check their own kind of owner.
  struct TNoCheck {};
  TBriskAccessibleManager(gui::TObject* AOwner, TNoCheck) : FOwner(AOwner) {}
  // The Accessible object of child Index (0-based) for Next; nil past the last.
  virtual win::IUnknown* EnumChild(int Index);
  // The number of children (0 when detached).
  virtual int ChildCount();
  // The control the described object belongs to; nil when detached.
  virtual TCustomBriskListview* Listview() const;
  // get_accFocus and get_accSelection of the control.
  win::HRESULT FocusOf(TCustomBriskListview* Control, win::VARIANT* child);
  win::HRESULT SelectionOf(TCustomBriskListview* Control, win::VARIANT* children);

private:
  gui::TObject* FOwner;
};

class TBriskGroupAccessibleManager : public TBriskAccessibleManager {
  QUORVEX_CLASS(TBriskGroupAccessibleManager, TBriskAccessibleManager)

public:
  explicit TBriskGroupAccessibleManager(gui::TObject* AOwner);
  win::HRESULT get_accParent(win::IDispatch** parent) override;
  win::HRESULT get_accName(win::VARIANT child, win::BSTR* name) override;
  win::HRESULT get_accRole(win::VARIANT child, win::VARIANT* role) override;
  win::HRESULT get_accState(win::VARIANT child, win::VARIANT* state) override;
  win::HRESULT get_accFocus(win::VARIANT* child) override;
  win::HRESULT get_accSelection(win::VARIANT* children) override;
  win::HRESULT accLocation(win::LONG* left, win::LONG* top, win::LONG* width, win::LONG* height,
                           win::VARIANT child) override;
  win::HRESULT accHitTest(win::LONG x, win::LONG y, win::VARIANT* child) override;

protected:
  win::IUnknown* EnumChild(int Index) override;
  int ChildCount() override;
  TCustomBriskListview* Listview() const override;
};

class TBriskItemAccessibleManager : public TBriskAccessibleManager {
  QUORVEX_CLASS(TBriskItemAccessibleManager, TBriskAccessibleManager)

public:
  explicit TBriskItemAccessibleManager(gui::TObject* AOwner);
  win::HRESULT get_accParent(win::IDispatch** parent) override;
  win::HRESULT get_accName(win::VARIANT child, win::BSTR* name) override;
  win::HRESULT get_accRole(win::VARIANT child, win::VARIANT* role) override;
  win::HRESULT get_accState(win::VARIANT child, win::VARIANT* state) override;
  win::HRESULT get_accFocus(win::VARIANT* child) override;
  win::HRESULT get_accSelection(win::VARIANT* children) override;
  win::HRESULT accLocation(win::LONG* left, win::LONG* top, win::LONG* width, win::LONG* height,
                           win::VARIANT child) override;
  win::HRESULT accHitTest(win::LONG x, win::LONG y, win::VARIANT* child) override;
  // Renames the item, only while its control lets captions be edited in place.
  win::HRESULT put_accName(win::VARIANT child, win::BSTR name) override;
  win::HRESULT Next(win::ULONG count, win::VARIANT* elements, win::ULONG* fetched) override;
  win::HRESULT Skip(win::ULONG count) override;
  win::HRESULT Reset() override;
  win::HRESULT Clone(win::IEnumVARIANT** copy) override;

protected:
  int ChildCount() override { return 0; }
  TCustomBriskListview* Listview() const override;
};

class TBriskHeaderAccessibleManager : public TBriskAccessibleManager {
  QUORVEX_CLASS(TBriskHeaderAccessibleManager, TBriskAccessibleManager)

public:
  explicit TBriskHeaderAccessibleManager(gui::TObject* AOwner);
  win::HRESULT get_accParent(win::IDispatch** parent) override;
  win::HRESULT get_accName(win::VARIANT child, win::BSTR* name) override;
  win::HRESULT get_accRole(win::VARIANT child, win::VARIANT* role) override;
  win::HRESULT get_accState(win::VARIANT child, win::VARIANT* state) override;
  win::HRESULT get_accFocus(win::VARIANT* child) override;
  win::HRESULT get_accSelection(win::VARIANT* children) override;
  win::HRESULT accLocation(win::LONG* left, win::LONG* top, win::LONG* width, win::LONG* height,
                           win::VARIANT child) override;
  win::HRESULT accHitTest(win::LONG x, win::LONG y, win::VARIANT* child) override;

protected:
  TBriskHeaderAccessibleManager(gui::TObject* AOwner, TNoCheck) : TBriskAccessibleManager(AOwner, TNoCheck{}) {}
  win::IUnknown* EnumChild(int Index) override;
  int ChildCount() override;
  TCustomBriskListview* Listview() const override;
};

class TBriskColumnAccessibleManager : public TBriskHeaderAccessibleManager {
  QUORVEX_CLASS(TBriskColumnAccessibleManager, TBriskHeaderAccessibleManager)

public:
  explicit TBriskColumnAccessibleManager(gui::TObject* AOwner);
  win::HRESULT get_accParent(win::IDispatch** parent) override;
  win::HRESULT get_accName(win::VARIANT child, win::BSTR* name) override;
  win::HRESULT get_accRole(win::VARIANT child, win::VARIANT* role) override;
  win::HRESULT get_accState(win::VARIANT child, win::VARIANT* state) override;
  win::HRESULT accLocation(win::LONG* left, win::LONG* top, win::LONG* width, win::LONG* height,
                           win::VARIANT child) override;
  win::HRESULT accHitTest(win::LONG x, win::LONG y, win::VARIANT* child) override;
  win::HRESULT Next(win::ULONG count, win::VARIANT* elements, win::ULONG* fetched) override;
  win::HRESULT Skip(win::ULONG count) override;
  win::HRESULT Reset() override;
  win::HRESULT Clone(win::IEnumVARIANT** copy) override;

protected:
  int ChildCount() override { return 0; }
  TCustomBriskListview* Listview() const override;
};

// The selection as it was when a client asked for it. It holds the items' own accessibility
// objects (counted), so an item freed meanwhile is handed out as its detached object.
class TBriskAccessibleEnumVariantArray : public gui::Implements<gui::TInterfacedObject, win::IEnumVARIANT> {
  QUORVEX_CLASS(TBriskAccessibleEnumVariantArray, gui::TInterfacedObject)

public:
  using TObjects = std::vector<win::ComPtr<win::IUnknown>>;
  explicit TBriskAccessibleEnumVariantArray(std::shared_ptr<const TObjects> Objects) : FObjects(std::move(Objects)) {}

  int EnumPosition = 0;

  win::HRESULT Next(win::ULONG count, win::VARIANT* elements, win::ULONG* fetched) override;
  // Moves on, never past the end.
  win::HRESULT Skip(win::ULONG count) override;
  win::HRESULT Reset() override;
  // Shares the objects and starts where this one stands.
  win::HRESULT Clone(win::IEnumVARIANT** copy) override;

private:
  std::shared_ptr<const TObjects> FObjects;
};

}  // namespace lv
