/*
 * Skins a combo control whose drop-down list is a child control of its own, by attaching a second
 * adapter to that list. When a message reports a newly created child, SkinWndProc has the owner
 * control's children searched, and a match gets fresh skin data and an adapter. A list that is let
 * go has its adapter detached at once, but adapter and data stay in FRetired until the combo's
 * adapter is destroyed.
 */
#include "skin/adapters/WWComboBoxWnd.h"

#include <utility>

#include "platform/gui/controls/StdCtrls.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"

namespace skin {

gui::TClass WWComboListClass = nullptr;

TacWWComboBoxWnd::~TacWWComboBoxWnd() {
  // Moves a list that is still adopted into FRetired, so the loop below covers it as well.
  ReleaseList();
  // The adapters go before the skin data they read.
  for (TRetiredList& retired : FRetired) retired.Adapter.reset();
}

TacWWComboBoxWnd* TacWWComboBoxWnd::CreateForCombo(gui::TWinControl* Combo, bool Repaint, std::string_view Section,
                                                   TsSkinManager* Manager, TsCommonData* Data) {
  auto* adapter = TacMainWnd::CreateAdapter<TacWWComboBoxWnd>(Combo->Handle(), Data, Manager, Section, Repaint);
  if (!adapter) return nullptr;
  adapter->ButtonShown = ShowsButton(Combo);
  // Attaching painted the window before the button was known.
  if (Repaint && adapter->ButtonShown)
    win::RedrawWindow(adapter->Handle, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_FRAME);
  return adapter;
}

bool TacWWComboBoxWnd::ShowsButton(const gui::TControl* Control) {
  const auto* combo = dynamic_cast<const gui::TComboBox*>(Control);
  return !combo || combo->Style() == gui::csDropDown || combo->Style() == gui::csDropDownList;
}

void TacWWComboBoxWnd::GetButtonRect(gui::TRect& R) {
  ButtonRectOfWidth(ButtonShown ? win::GetSystemMetrics(win::SM_CXVSCROLL) : 0, R);
}

void TacWWComboBoxWnd::SkinWndProc(gui::TMessage& Message) {
  // The family draws its own lists: the system's drop-down list is left to the window.
  if (Message.Msg == win::WM_CTLCOLORLISTBOX) return PassOn(Message);
  // The base class handles the message first. Detached is read only afterwards, so no list is
  // adopted if that handling detached this adapter.
  TacComboBoxWnd::SkinWndProc(Message);
  if (Message.Msg == win::WM_PARENTNOTIFY && win::LOWORD(win::DWORD(Message.WParam)) == win::WM_CREATE && !Detached)
    AdoptListControls();
}

void TacWWComboBoxWnd::AdoptListControls() {
  auto* owner = dynamic_cast<gui::TWinControl*>(CommonData ? CommonData->FControl : nullptr);
  if (!owner || !WWComboListClass) return;
  for (int i = 0; i < owner->ControlCount(); ++i) {
    auto* list = dynamic_cast<gui::TWinControl*>(owner->Controls(i));
    // Descendants of the bound class match too. A child without a window is passed over, as there
    // is nothing to attach an adapter to yet.
    if (list && list->InheritsFrom(WWComboListClass) && list->HandleAllocated()) Adopt(list);
  }
}

void TacWWComboBoxWnd::Adopt(gui::TWinControl* List) {
  // Made again only when it is another list or its window went.
  if (List == ListControl && ListControlAdapter && !ListControlAdapter->Detached) return;
  ReleaseList();
  ListControl = List;
  // Section and manager are set before the adapter is made from this data.
  ListSkinData = std::make_unique<TsCommonData>(List, true);
  ListSkinData->SetSkinSection("EDIT");
  ListSkinData->SetSkinManager(CommonData->SkinManager());
  UpdateEditAdapter(ListSkinData.get(), ListControlAdapter);
}

void TacWWComboBoxWnd::ReleaseList() {
  if (ListControlAdapter) {
    // The field is cleared before the detaching, so code that runs during it finds no adopted
    // adapter.
    TacScrollWnd* adapter = std::exchange(ListControlAdapter, nullptr);
    UnsubclassScrollWnd(adapter->Handle, false, false, adapter);
    FRetired.push_back({TAdapterPtr<TacScrollWnd>(adapter), std::move(ListSkinData)});
  }
  ListSkinData.reset();
  ListControl = nullptr;
}

}  // namespace skin
