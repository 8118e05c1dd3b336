#pragma once
// The accessibility objects of the control, its groups, items, header and columns: counted
// objects that describe one model object each and may outlive it in a client's hands. The
// model object detaches its manager when it goes; a detached manager has no owner.
#include "platform/gui/InterfacedObject.h"

namespace lv {

struct IBriskAccessibleLink : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("d1f3f352-a96e-47f6-a731-af688a6b74be");
  virtual win::HRESULT DetachOwner() = 0;
};

class TBriskAccessibleManager : public gui::Implements<gui::TInterfacedObject, IBriskAccessibleLink> {
  QUORVEX_CLASS(TBriskAccessibleManager, gui::TInterfacedObject)

public:
  using TCreateArg = gui::TObject*;
  explicit TBriskAccessibleManager(gui::TObject* AOwner) : FOwner(AOwner) {}

  gui::TObject* Owner() const { return FOwner; }
  win::HRESULT DetachOwner() override {
    FOwner = nullptr;
    return win::S_OK;
  }
  int EnumPosition = 0;

private:
  gui::TObject* FOwner;
};

#define QUORVEX_LV_ACCESSIBLE(Class, Base) \
  class Class : public Base {              \
    QUORVEX_CLASS(Class, Base)             \
                                           \
  public:                                  \
    using Base::Base;                      \
  };
QUORVEX_LV_ACCESSIBLE(TBriskGroupAccessibleManager, TBriskAccessibleManager)
QUORVEX_LV_ACCESSIBLE(TBriskItemAccessibleManager, TBriskAccessibleManager)
QUORVEX_LV_ACCESSIBLE(TBriskHeaderAccessibleManager, TBriskAccessibleManager)
QUORVEX_LV_ACCESSIBLE(TBriskColumnAccessibleManager, TBriskHeaderAccessibleManager)
#undef QUORVEX_LV_ACCESSIBLE

}  // namespace lv
