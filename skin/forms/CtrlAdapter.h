#pragma once
// TacCtrlAdapter: the adapter of a skinned form's controls. While the skin manager's rules
// hold srThirdParty, it walks the form's components and controls and keeps one item per
// control whose class name one of the manager's 18 class lists names: a window item (a
// window adapter of the list's kind) per windowed control, a graphic item (a speed-button
// handler) per speed button. Labels get no item: they are made transparent and take the
// skin's font colour. The provider's OnSkinItem event may veto a control or name its section.
//
// One per skin provider, made through CtrlAdapterMaker (filled by the form skinning's
// start-up) and freed by the provider; main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "skin/forms/AdapterItem.h"
#include "skin/forms/CtrlAdapterSlot.h"
#include "skin/forms/GraphItem.h"

namespace skin {

class TacCtrlAdapter : public TacCtrlAdapterBase {
public:
  explicit TacCtrlAdapter(TsSkinProvider& Provider);
  ~TacCtrlAdapter() override;
  TacCtrlAdapter(const TacCtrlAdapter&) = delete;
  TacCtrlAdapter& operator=(const TacCtrlAdapter&) = delete;

  // Walks Container (the provider's form for nil) and every windowed control below it.
  void AddAllItems(gui::TWinControl* Container) override;
  // May the component get an item (labels: may they be recoloured).
  bool IsControlSkinnable(gui::TComponent* Component) override;
  void AddItem(gui::TWinControl* Control) override { AddItemSection(Control, BaseSection); }
  // Adds or renews the item of a windowed control (a control inserted later comes here
  // directly); a frame gets a frame adapter instead.
  void AddItemSection(gui::TWinControl* Control, std::string_view Section);
  // Adds or renews the item of a speed button.
  void AddGraphItem(gui::TControl* Control);
  // Skin commands the provider passes on: sent to the control of every live window item.
  void HandleMessage(gui::TMessage& Message) override { BroadcastToItems(Message); }
  void BroadcastToItems(gui::TMessage& Message);

  // The window item at Index; nil outside 0 .. ItemCount() - 1.
  TacAdapterItem* GetItem(int Index) const;
  int ItemCount() const { return int(WindowItems.size()); }
  TacGraphItem* GetGraphItem(int Index) const;
  int GraphItemCount() const { return int(GraphicItems.size()); }
  // Frees the window item at Index and moves the last item into its place; nothing outside
  // the array.
  void DeleteItem(int Index);
  // Frees the items whose adapter or handler is gone or detached.
  void RemoveDeadItems();
  void ClearItems();

  // The items of a control are told when it goes (speed buttons have no window whose end
  // would detach their handlers; a form frees its controls without telling its components).
  void Watch(gui::TControl* Control);

  TsSkinProvider& OwnerProvider;
  // The section AddItem passes; never set, so every adapter takes its own default.
  const std::string BaseSection;

private:
  // The provider's OnSkinItem, when assigned: may veto (false) and change Section.
  bool AskOwner(gui::TComponent* Component, std::string& Section);
  // The skin's font colour for a label, which then shows its parent through.
  void RecolorLabel(gui::TControl* Label);
  bool Listed(gui::TComponent* Component) const;
  // The manager's rules let controls of other libraries be skinned: without that nothing gets
  // an item, however it is added.
  bool RuleAllows() const;
  TsSkinManager* Manager() const;

  void ControlGone(gui::TComponent* Control);

  class TControlWatch;
  std::unique_ptr<TControlWatch> FWatch;
  std::vector<std::unique_ptr<TacAdapterItem>> WindowItems;
  std::vector<std::unique_ptr<TacGraphItem>> GraphicItems;
};

// The maker the provider calls (CtrlAdapterMaker).
std::unique_ptr<TacCtrlAdapterBase> MakeCtrlAdapter(TsSkinProvider& Provider);

}  // namespace skin
