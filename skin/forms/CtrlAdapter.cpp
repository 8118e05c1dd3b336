#include "skin/forms/CtrlAdapter.h"

#include <algorithm>

#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/SpeedButton.h"
#include "platform/gui/forms/Frames.h"
#include "platform/win/user/Messaging.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/forms/FrameAdapter.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

// A walk is running (cleared before each recursion, so a walk started from an event handler
// meanwhile is not kept out).
bool AddingItems = false;

// Labels the program wants left as they are carry this tag.
constexpr int32_t KeepLabelTag = 98;

struct TWalkGuard {
  TWalkGuard() { AddingItems = true; }
  ~TWalkGuard() { AddingItems = false; }
};

bool Dead(const auto* Item) { return !Item || !Item->Alive(); }

// Frees the items without a live adapter (handler). Each freed entry's place is filled by the
// next one, which is examined in turn, so neighbouring dead items go in one pass. Items are
// freed only once the array is consistent again: their adapters send messages as they go.
template <class TItem>
void RemoveItems(std::vector<std::unique_ptr<TItem>>& Items) {
  std::vector<std::unique_ptr<TItem>> freed;
  for (size_t i = 0; i < Items.size();) {
    if (Dead(Items[i].get())) {
      freed.push_back(std::move(Items[i]));
      Items.erase(Items.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }
}

// The last item first, until none is left.
template <class TItem>
void FreeFromTheEnd(std::vector<std::unique_ptr<TItem>>& Items) {
  while (!Items.empty()) {
    std::unique_ptr<TItem> last = std::move(Items.back());
    Items.pop_back();
  }
}

// Takes the item of Control out of Items; nil when there is none.
template <class TItem>
std::unique_ptr<TItem> TakeItemOf(std::vector<std::unique_ptr<TItem>>& Items, const gui::TControl* Control) {
  const auto it = std::ranges::find_if(Items, [&](const auto& Item) { return Item && Item->FControl == Control; });
  if (it == Items.end()) return nullptr;
  std::unique_ptr<TItem> item = std::move(*it);
  Items.erase(it);
  return item;
}

bool Skinned(gui::TControl* Control) { return QueryControlCmd(Control, SMC_ISSKINNED) == 1; }

// Adds the item of Control, or renews the adapter (handler) of its item when the old one was
// detached; any other item is left as it is. The item is out of the array while its adapter
// is made: a walk the adapter's messages start meanwhile must not take it for dead. A control
// that gets no adapter leaves no item behind.
template <class TItem, class TItemControl>
void AddOrRenew(std::vector<std::unique_ptr<TItem>>& Items, TacCtrlAdapter* Owner, TItemControl* Control,
                std::string_view Section) {
  std::unique_ptr<TItem> item = TakeItemOf(Items, Control);
  const bool renewed = item != nullptr;
  if (!item) item = std::make_unique<TItem>(Owner, Control);
  // An empty section keeps the one the adapter chose before (a new item has none yet).
  if (!Section.empty()) item->FSkinData->SetSkinSection(Section);
  if (!renewed || item->Detached()) {
    item->Release();
    item->HookControl(Control);
    if (!item->Hooked()) return;
  }
  Items.push_back(std::move(item));
}

}  // namespace

class TacCtrlAdapter::TControlWatch : public gui::TComponent {
public:
  explicit TControlWatch(TacCtrlAdapter& Adapter) : FAdapter(Adapter) {}
  void Notification(gui::TComponent* AComponent, gui::TOperation Operation) override {
    gui::TComponent::Notification(AComponent, Operation);
    if (Operation == gui::opRemove) FAdapter.ControlGone(AComponent);
  }

private:
  TacCtrlAdapter& FAdapter;
};

TacCtrlAdapter::TacCtrlAdapter(TsSkinProvider& Provider)
    : OwnerProvider(Provider), FWatch(std::make_unique<TControlWatch>(*this)) {}

TacCtrlAdapter::~TacCtrlAdapter() {
  RemoveDeadItems();
  ClearItems();
}

void TacCtrlAdapter::Watch(gui::TControl* Control) { Control->FreeNotification(FWatch.get()); }

void TacCtrlAdapter::ControlGone(gui::TComponent* Control) {
  for (const auto& item : WindowItems)
    if (item && item->FControl == Control) item->Forget();
  for (const auto& item : GraphicItems)
    if (item && item->FControl == Control) item->Forget();
}

TsSkinManager* TacCtrlAdapter::Manager() const { return OwnerProvider.Manager(); }

bool TacCtrlAdapter::AskOwner(gui::TComponent* Component, std::string& Section) {
  bool canBeAdded = true;
  if (OwnerProvider.OnSkinItem) OwnerProvider.OnSkinItem(Component, canBeAdded, Section);
  return canBeAdded;
}

bool TacCtrlAdapter::Listed(gui::TComponent* Component) const {
  const TsSkinManager* manager = Manager();
  return manager && manager->ThirdPartyKind(Component->ClassName()) >= 0;
}

void TacCtrlAdapter::RecolorLabel(gui::TControl* Label) {
  Label->SetControlStyle(gui::TControlStyle(Label->ControlStyle()).Exclude(gui::csOpaque));
  if (DefaultManager) Label->Font()->SetColor(DefaultManager->GlobalFontColor());
}

bool TacCtrlAdapter::RuleAllows() const {
  const TsSkinManager* manager = Manager();
  return manager && manager->SkinningRules().Contains(srThirdParty);
}

void TacCtrlAdapter::AddAllItems(gui::TWinControl* Container) {
  if (AddingItems || !RuleAllows()) return;
  const TWalkGuard walking;
  if (!Container) Container = OwnerProvider.Form();
  if (!Container) return;
  RemoveDeadItems();
  // Every component the container owns: labels keep their look when tagged to.
  for (int i = 0; i < Container->ComponentCount(); ++i) {
    gui::TComponent* component = Container->Components(i);
    auto* windowed = dynamic_cast<gui::TWinControl*>(component);
    if (IsControlSkinnable(component)) {
      if (windowed)
        AddItemSection(windowed, "");
      else if (auto* label = dynamic_cast<gui::TLabel*>(component); label && label->Tag() != KeepLabelTag)
        RecolorLabel(label);
    }
    if (windowed && windowed->HandleAllocated() && windowed->Parent()) {
      AddingItems = false;
      AddAllItems(windowed);
    }
  }
  // Every child control; labels the container owns were settled above.
  for (int i = 0; i < Container->ControlCount(); ++i) {
    gui::TControl* control = Container->Controls(i);
    auto* windowed = dynamic_cast<gui::TWinControl*>(control);
    auto* label = dynamic_cast<gui::TLabel*>(control);
    if (!(label && label->Owner() == Container) && IsControlSkinnable(control)) {
      if (windowed)
        AddItemSection(windowed, "");
      else if (label)
        RecolorLabel(label);
      else if (dynamic_cast<gui::TSpeedButton*>(control))
        AddGraphItem(control);
    }
    if (windowed && windowed->HandleAllocated() && windowed->Parent()) {
      AddingItems = false;
      AddAllItems(windowed);
    }
  }
}

bool TacCtrlAdapter::IsControlSkinnable(gui::TComponent* Component) {
  if (!Component || Component->Tag() == OwnWindowTag) return false;
  if (auto* windowed = dynamic_cast<gui::TWinControl*>(Component);
      windowed && (!windowed->HandleAllocated() || Skinned(windowed)))
    return false;
  std::string section;
  if (!dynamic_cast<gui::TGraphicControl*>(Component))
    return dynamic_cast<gui::TCustomFrame*>(Component) ? AskOwner(Component, section) : Listed(Component);
  if (dynamic_cast<gui::TLabel*>(Component)) return AskOwner(Component, section);
  if (dynamic_cast<gui::TSpeedButton*>(Component)) return Listed(Component) && AskOwner(Component, section);
  return false;
}

void TacCtrlAdapter::AddItemSection(gui::TWinControl* Control, std::string_view Section) {
  if (!RuleAllows() || !Control || Control->Tag() == OwnWindowTag || !Control->Parent() || Skinned(Control)) return;
  std::string section(Section);
  if (!AskOwner(Control, section)) return;
  if (auto* frame = dynamic_cast<gui::TCustomFrame*>(Control)) {
    // The frame answers SMC_ISSKINNED from then on, so a later walk leaves it alone.
    (new TsFrameAdapter(frame))->SkinData()->SetSkinSection("GROUPBOX");
    return;
  }
  AddOrRenew(WindowItems, this, Control, section);
}

void TacCtrlAdapter::AddGraphItem(gui::TControl* Control) {
  if (!RuleAllows() || !Control || Control->Tag() == OwnWindowTag || !Control->Parent() ||
      SendSkinCmdToControl(Control, SMC_ISSKINNED, 0) == 1)
    return;
  std::string section = "SPEEDBUTTON";
  if (!AskOwner(Control, section)) return;
  // The button decides its section, whatever the event said.
  const auto* button = dynamic_cast<gui::TSpeedButton*>(Control);
  AddOrRenew(GraphicItems, this, Control, button && button->Flat() ? "SPEEDBUTTON_SMALL" : "SPEEDBUTTON");
}

void TacCtrlAdapter::BroadcastToItems(gui::TMessage& Message) {
  // By index: a control's answer may change the array.
  for (size_t i = 0; i < WindowItems.size(); ++i) {
    const TacAdapterItem* item = WindowItems[i].get();
    if (Dead(item) || !item->FControl || !item->FControl->Parent()) continue;
    if (const win::HWND wnd = item->WinControl()->WindowHandle())
      win::SendMessageA(wnd, Message.Msg, Message.WParam, Message.LParam);
  }
}

TacAdapterItem* TacCtrlAdapter::GetItem(int Index) const {
  return Index >= 0 && Index < ItemCount() ? WindowItems[size_t(Index)].get() : nullptr;
}

TacGraphItem* TacCtrlAdapter::GetGraphItem(int Index) const {
  return Index >= 0 && Index < GraphItemCount() ? GraphicItems[size_t(Index)].get() : nullptr;
}

void TacCtrlAdapter::DeleteItem(int Index) {
  if (Index < 0 || Index >= ItemCount()) return;
  std::unique_ptr<TacAdapterItem> item = std::move(WindowItems[size_t(Index)]);
  WindowItems[size_t(Index)] = std::move(WindowItems.back());
  WindowItems.pop_back();
}

void TacCtrlAdapter::RemoveDeadItems() {
  RemoveItems(WindowItems);
  RemoveItems(GraphicItems);
}

void TacCtrlAdapter::ClearItems() {
  // Adapters freed meanwhile leave their windows alone unless the skin itself is going.
  if (RemovingAllAdapterItems) return;
  RemovingAllAdapterItems = true;
  FreeFromTheEnd(WindowItems);
  FreeFromTheEnd(GraphicItems);
  RemovingAllAdapterItems = false;
}

std::unique_ptr<TacCtrlAdapterBase> MakeCtrlAdapter(TsSkinProvider& Provider) {
  return std::make_unique<TacCtrlAdapter>(Provider);
}

}  // namespace skin
