#pragma once
// TScrollBarOptions: which scroll bars the tree window has and how far one step scrolls.
#include <cstdint>

#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/rtl/Published.h"

namespace vt {

class TBaseVirtualTree;

QUORVEX_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)
QUORVEX_ENUM(TScrollBarStyle, sbmRegular, sbmFlat, sbm3D)
// 1 ... 10000 pixels.
using TVTScrollIncrement = uint16_t;

class TScrollBarOptions : public gui::TPersistent {
  QUORVEX_CLASS(TScrollBarOptions, gui::TPersistent)

public:
  explicit TScrollBarOptions(TBaseVirtualTree* AOwner) : FOwner(AOwner) {}

  bool AlwaysVisible() const { return FAlwaysVisible; }
  void SetAlwaysVisible(bool Value);
  TVTScrollIncrement HorizontalIncrement() const { return FHorizontalIncrement; }
  void SetHorizontalIncrement(TVTScrollIncrement Value) { FHorizontalIncrement = Value; }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TScrollBarStyle ScrollBarStyle() const { return FScrollBarStyle; }
  // Only the regular style exists; the others fail an assertion.
  void SetScrollBarStyle(TScrollBarStyle Value);
  TVTScrollIncrement VerticalIncrement() const { return FVerticalIncrement; }
  void SetVerticalIncrement(TVTScrollIncrement Value) { FVerticalIncrement = Value; }

  void Assign(const gui::TPersistent* Source) override;

  QUORVEX_PUBLISHED_DECL

protected:
  const gui::TPersistent* GetOwner() const override;

private:
  // Re-creates the owner's window when it has one and is not loading.
  void RecreateOwner();

  TBaseVirtualTree* FOwner;
  bool FAlwaysVisible = false;
  TVTScrollIncrement FHorizontalIncrement = 20, FVerticalIncrement = 20;
  TScrollStyle FScrollBars = ssBoth;
  TScrollBarStyle FScrollBarStyle = sbmRegular;
};

}  // namespace vt
