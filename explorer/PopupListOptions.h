#pragma once
// TCustomPopupListOptions: the settings the explorer combo box's two pop-up lists have in
// common, as one persistent object of the combo box: each reads and writes its drop-down or
// the tree the drop-down hosts. The two option classes publish them with their own.
#include "explorer/DropDownWnd.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/gui/rtl/Persistent.h"
#include "tree/BaseVirtualTree.h"

namespace vet {

class TCustomPopupListOptions : public gui::TPersistent {
  QUORVEX_CLASS(TCustomPopupListOptions, gui::TPersistent)

public:
  int AnimationSpeed() const { return FDropDown->AnimationSpeed(); }
  void SetAnimationSpeed(int Value) { FDropDown->SetAnimationSpeed(Value); }
  int AutoScrollTimeFast() const { return int(FDropDown->AutoScrollTimeFast()); }
  void SetAutoScrollTimeFast(int Value) { FDropDown->SetAutoScrollTimeFast(unsigned(Value)); }
  int AutoScrollTimeSlow() const { return int(FDropDown->AutoScrollTimeSlow()); }
  void SetAutoScrollTimeSlow(int Value) { FDropDown->SetAutoScrollTimeSlow(unsigned(Value)); }
  gui::TPicture* Background() const { return Tree()->Background(); }
  void SetBackground(const gui::TPicture* Value) { Tree()->SetBackground(Value); }
  int BackgroundOffsetX() const { return Tree()->BackgroundOffsetX(); }
  void SetBackgroundOffsetX(int Value) { Tree()->SetBackgroundOffsetX(Value); }
  int BackgroundOffsetY() const { return Tree()->BackgroundOffsetY(); }
  void SetBackgroundOffsetY(int Value) { Tree()->SetBackgroundOffsetY(Value); }
  gui::TColor Color() const { return Tree()->Color(); }
  void SetColor(gui::TColor Value) { Tree()->SetColor(Value); }
  uint32_t DefaultNodeHeight() const { return Tree()->DefaultNodeHeight(); }
  void SetDefaultNodeHeight(uint32_t Value) { Tree()->SetDefaultNodeHeight(Value); }
  int DropDownCount() const { return FDropDown->DropDownCount(); }
  void SetDropDownCount(int Value) { FDropDown->SetDropDownCount(Value); }
  uint32_t Indent() const { return Tree()->Indent(); }
  void SetIndent(uint32_t Value) { Tree()->SetIndent(Value); }
  const TOnPopupRollDown& OnRollDown() const { return FDropDown->OnRollDown; }
  void SetOnRollDown(const TOnPopupRollDown& Value) { FDropDown->OnRollDown = Value; }
  const TOnPopupRollUp& OnRollUp() const { return FDropDown->OnRollUp; }
  void SetOnRollUp(const TOnPopupRollUp& Value) { FDropDown->OnRollUp = Value; }
  TPopupOptions Options() const { return FDropDown->PopupOptions(); }
  void SetOptions(TPopupOptions Value) { FDropDown->SetPopupOptions(Value); }

protected:
  explicit TCustomPopupListOptions(TDropDownWnd* ADropDown) : FDropDown(ADropDown) {}
  // The tree the drop-down hosts.
  virtual vt::TBaseVirtualTree* Tree() const = 0;

  TDropDownWnd* FDropDown;
};

// What both option classes store with these defaults.
inline const TPopupOptions DefaultPopupListOptions{poEnabled, poRespectSysAnimationFlag, poThemeAware};

}  // namespace vet
