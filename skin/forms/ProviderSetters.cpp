// The provider's reactions to changes of its properties, and the services the form window
// procedure hands over: the border window, the form's menus, the adapter, the MDI window list.
#include "graphics/DwmBinding.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/ThemeBinding.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/SBAnimation.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

// A tag bit that marks the MDI window list's own items in the WindowMenu.
constexpr intptr_t MdiListTag = 0x200;

}  // namespace

void TsSkinProvider::SetShowAppIcon(bool Value) {
  if (FShowAppIcon == Value) return;
  FShowAppIcon = Value;
  // Set before the send, since WM_NCPAINT is handled at once and would otherwise paint from the
  // old image.
  FSkinData->FBgDirty = true;
  if (FOwnerForm && FOwnerForm->Visible() && FOwnerForm->HandleAllocated())
    win::SendMessageA(FOwnerForm->Handle(), win::WM_NCPAINT, 0, 0);
}

void TsSkinProvider::SetMenuLineSkin(std::string_view Value) {
  if (FMenuLineSkin == Value) return;
  FMenuLineSkin = Value;
  // Only a form being designed is repainted here; at run time the new name is just stored.
  if (Designing(this)) FSkinData->RequestRepaint();
}

void TsSkinProvider::SetAllowExtBorders(bool Value) {
  if (FAllowExtBorders == Value) return;
  FAllowExtBorders = Value;
  // While the form is loading the value is stored and nothing else happens.
  if (ComponentState().Contains(gui::csLoading)) return;
  // Passing true does not force a border window: UpdateExBorders tests FAllowExtBorders itself, so
  // this one call creates the window or frees it.
  UpdateExBorders(true);
  FSkinData->FBgDirty = true;
  if (FOwnerForm && FOwnerForm->HandleAllocated())
    win::RedrawWindow(FOwnerForm->Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE);
}

// Switching on restyles the system menu and, for a visible skinned form, hooks the menu, makes the
// border window and repaints. Switching off undoes this. The field is assigned first because
// UpdateExBorders reads it.
void TsSkinProvider::SetDrawNonClientArea(bool Value) {
  if (FDrawNonClientArea == Value) return;
  FDrawNonClientArea = Value;
  if (Designing(this) || !FOwnerForm) return;
  TsSkinManager* manager = Manager();
  if (Value) {
    UpdateSysMenuStyle(true);
    // A form that is hidden or not skinned gets only the new system menu style.
    if (FOwnerForm->HandleAllocated() && FOwnerForm->Showing() && FSkinData->Skinned()) {
      FSkinData->FBgDirty = true;
      if (SkinnedMenuSlots.HookMainMenu && FOwnerForm->Menu()) SkinnedMenuSlots.HookMainMenu(manager, FOwnerForm->Menu(), true);
      UpdateExBorders(manager && manager->ExtendedBorders());
      win::RedrawWindow(FOwnerForm->Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_UPDATENOW | win::RDW_INVALIDATE);
      UpdateScrollAdapter();
    }
    return;
  }
  UpdateExBorders(false);
  if (manager && SkinnedMenuSlots.HookMainMenu && FOwnerForm->Menu())
    SkinnedMenuSlots.HookMainMenu(manager, FOwnerForm->Menu(), false);
  // The steps from here on act on the window itself, so they are skipped while there is none.
  if (!FOwnerForm->HandleAllocated()) return;
  const win::HWND wnd = FOwnerForm->Handle();
  // Null names give the window back its system theme. The function pointer is empty when theming
  // is not available.
  if (SetWindowThemeProc) SetWindowThemeProc(wnd, nullptr, nullptr);
  FreeScrollAdapter();
  UpdateSysMenuStyle(false);
  if (FOwnerForm->Showing()) {
    // A null region removes the window's shaping, and the rectangles kept for the old shape go
    // with it.
    win::SetWindowRgn(wnd, nullptr, true);
    FOuterRects.clear();
  }
}

// Brings the border window in line with the wish and the form's state. Repeated calls are
// harmless: an existing border is kept when wanted, and nothing is freed when there is none.
// Embedded forms and MDI children never get one.
void TsSkinProvider::UpdateExBorders(bool Wanted) {
  const bool make = Wanted && FOwnerForm && HasBorder() && FDrawNonClientArea && FAllowExtBorders &&
                    !FOwnerForm->Parent() && FOwnerForm->FormStyle() != gui::fsMDIChild && BorderFormSlots.Make;
  if (make) {
    if (FExtBorder) return;
    FExtBorder = BorderFormSlots.Make(*this);
    if (!FExtBorder) return;
    FSkinData->FBgDirty = true;
    if (BorderFormSlots.Update) BorderFormSlots.Update(FExtBorder, true, 255);
  } else if (FExtBorder) {
    // The field is emptied before the border is freed, so code that runs during the freeing no
    // longer finds it.
    TacBorderForm* border = std::exchange(FExtBorder, nullptr);
    if (BorderFormSlots.Free) BorderFormSlots.Free(border);
  }
}

void TsSkinProvider::UpdateFormMenus(bool Skinned) {
  TsSkinManager* manager = Manager();
  if (!FOwnerForm || Designing(FOwnerForm) || !manager || !manager->IsDefault()) return;
  // HookFormMenuComponents calls the three slots and the manager without testing them, so all are
  // checked here before the walk begins.
  if (!SkinnedMenuSlots.HookMainMenu || !SkinnedMenuSlots.HookItem || !SkinnedMenuSlots.HookMenuComponent) return;
  HookFormMenuComponents(FOwnerForm, Skinned);
}

// Walks the owned components recursively. Main menus follow the skinned caption setting, while
// their items and popup menus follow the manager's SkinnedPopups; with Skinned false everything is
// unhooked.
void TsSkinProvider::HookFormMenuComponents(gui::TComponent* Owner, bool Skinned) {
  TsSkinManager* manager = Manager();
  const bool popups = Skinned && manager->SkinnedPopups();
  for (int i = 0; i < Owner->ComponentCount(); ++i) {
    gui::TComponent* component = Owner->Components(i);
    if (auto* mainMenu = dynamic_cast<gui::TMainMenu*>(component)) {
      SkinnedMenuSlots.HookMainMenu(manager, mainMenu, Skinned && FDrawNonClientArea);
      for (int j = 0; j < mainMenu->Items()->Count(); ++j) SkinnedMenuSlots.HookItem(manager, mainMenu->Items()->Items(j), popups);
    } else if (dynamic_cast<gui::TPopupMenu*>(component)) {
      SkinnedMenuSlots.HookMenuComponent(manager, component, popups);
    } else if (auto* item = dynamic_cast<gui::TMenuItem*>(component)) {
      // The top-level items of a main menu are hooked through the menu itself, so for an item
      // belonging to one only the components it owns are visited.
      if (dynamic_cast<gui::TMainMenu*>(item->GetParentMenu()))
        HookFormMenuComponents(item, Skinned);
      else
        SkinnedMenuSlots.HookItem(manager, item, popups);
    } else if (component->ComponentCount() > 0) {
      HookFormMenuComponents(component, Skinned);
    }
  }
}

void TsSkinProvider::RemoveAdapter() {
  if (Designing(this) || !FCtrlAdapter) return;
  gui::TMessage message{SM_ALPHACMD, MakeSkinCmdWParam(SMC_REMOVESKIN), reinterpret_cast<win::LPARAM>(Manager()), 0};
  // The adapter must get the removal command while it still exists; only then is it released.
  SendToAdapter(message);
  FCtrlAdapter.reset();
}

void TsSkinProvider::SendToAdapter(gui::TMessage& Message) {
  if (!Designing(this) && FCtrlAdapter) FCtrlAdapter->HandleMessage(Message);
}

void TsSkinProvider::FreeButtonAnimations() {
  for (TacCaptionButton* button : {&FMinButton, &FMaxButton, &FCloseButton, &FHelpButton}) FreeBtnAnimation(*button);
  for (int i = 0; i < FTitleButtons->Count(); ++i) FreeBtnAnimation(FTitleButtons->Items(i)->BtnData);
}

void TsSkinProvider::ForwardMouseWheel(gui::TMessage&) {
  // No control of this system takes wheel messages forwarded by the form.
}

void TsSkinProvider::WMInitMenuPopup(gui::TMessage& Message) {
  const auto popup = reinterpret_cast<win::HMENU>(Message.WParam);
  // A nonzero high word marks the window's system menu, where the Size command is greyed. For
  // other menus the measured state is reset if the slot is filled.
  if (win::HIWORD(Message.LParam))
    win::EnableMenuItem(popup, win::UINT(win::SC_SIZE), win::MF_BYCOMMAND | win::MF_GRAYED);
  else if (SkinnedMenuSlots.MeasuredReset)
    SkinnedMenuSlots.MeasuredReset();
  gui::TMenuItem* windowMenu = FOwnerForm->WindowMenu();
  if (FOwnerForm->FormStyle() != gui::fsMDIForm || FOwnerForm->MDIChildCount() == 0 || !windowMenu)
    return FSavedWndProc(Message);
  Message.Result = 0;
  if (popup != windowMenu->Handle()) return;
  // Drops the list items of the previous opening. The loop runs from the end, as each deletion
  // shifts the items behind it.
  for (int i = windowMenu->Count() - 1; i >= 0; --i)
    if (windowMenu->Items(i)->Tag() & MdiListTag) delete windowMenu->Items(i);
  // Removes native entries that have text and separators without item data. Two bytes are enough
  // for the text, since only its presence matters.
  for (int i = win::GetMenuItemCount(popup) - 1; i >= 0; --i) {
    char text[2] = {};
    win::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_FTYPE | win::MIIM_DATA;
    win::GetMenuItemInfoA(popup, win::UINT(i), true, &info);
    const bool separator = info.fType & win::MFT_SEPARATOR;
    if ((!separator && win::GetMenuStringA(popup, win::UINT(i), text, sizeof text, win::MF_BYPOSITION) > 0) ||
        (separator && !info.dwItemData))
      win::DeleteMenu(popup, win::UINT(i), win::MF_BYPOSITION);
  }
  // The list is set off by a line, added only if the menu does not already end with one.
  if (windowMenu->Count() == 0 || !windowMenu->Items(windowMenu->Count() - 1)->IsLine()) {
    auto* line = new gui::TMenuItem(nullptr);
    line->SetCaption("-");
    windowMenu->Add(line);
  }
  for (int i = 0; i < FOwnerForm->MDIChildCount(); ++i) {
    gui::TForm* child = FOwnerForm->MDIChildren(i);
    auto* item = new gui::TMenuItem(nullptr);
    item->SetCaption(child->Caption());
    // The tag holds both the child's index and the marker bit: child 3 gets 0x203, and
    // MdiChildItemClick masks the bit off to get 3 again. This works for indexes below 0x200.
    item->SetTag(i | MdiListTag);
    item->SetChecked(child == FOwnerForm->ActiveMDIChild());
    item->OnClick = gui::Bind(this, &TsSkinProvider::MdiChildItemClick);
    windowMenu->Add(item);
  }
}

void TsSkinProvider::MdiChildItemClick(gui::TObject* Sender) {
  const auto* item = dynamic_cast<gui::TMenuItem*>(Sender);
  if (!item) return;
  const int index = int(item->Tag() & ~MdiListTag);
  // Children may have closed since the list was built, so the index is checked against the present
  // count.
  if (index < FOwnerForm->MDIChildCount()) FOwnerForm->MDIChildren(index)->BringToFront();
}

}  // namespace skin
