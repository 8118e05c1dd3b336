// Pop-up menus: the menu loop runs on a hidden window that hands the menu's messages (sub-menus
// opening, owner drawing) to the pop-up menu they belong to.
#include <algorithm>

#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/rtl/UtilWindow.h"
#include "platform/win/user/Windows.h"

namespace gui {
using namespace win;

namespace {

// Shared by the pop-up menus: each is listed from its constructor to its destructor, so the
// pointers here are never owned and a message can be matched to its menu by searching the list.
class TPopupList {
public:
  static TPopupList& Instance() {
    // Built inside the first menu's constructor, so it outlives even a menu with static lifetime,
    // whose destructor still calls Remove.
    static TPopupList list;
    return list;
  }
  void Add(TPopupMenu* Menu) { FMenus.push_back(Menu); }
  void Remove(TPopupMenu* Menu) { std::erase(FMenus, Menu); }

  // The window the menu loop talks to, made when first needed.
  HWND Window() {
    // IsWindow catches a handle whose window was destroyed in the meantime; a new one is then
    // made.
    if (!FWindow || !IsWindow(FWindow)) FWindow = AllocateHWnd(Bind(this, &TPopupList::WndProc));
    return FWindow;
  }

private:
  TMenuItem* ItemOf(UINT Command) const {
    for (TPopupMenu* menu : FMenus)
      if (TMenuItem* item = menu->FindItem(Command, fkCommand)) return item;
    return nullptr;
  }

  void WndProc(TMessage& Message) {
    switch (Message.Msg) {
      case WM_INITMENUPOPUP:
        // Each menu is asked in turn; the first that knows the HMENU clicks the parent item, which
        // can still change the sub-menu before it shows.
        for (TPopupMenu* menu : FMenus)
          if (menu->DispatchPopup(reinterpret_cast<HMENU>(Message.WParam))) return;
        return;
      case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
        // For a menu, itemID is the item's command; other control types and unknown ids leave
        // Result untouched.
        if (TMenuItem* item = mis && mis->CtlType == ODT_MENU ? ItemOf(mis->itemID) : nullptr) {
          item->MeasureItem(mis);
          Message.Result = 1;
        }
        return;
      }
      case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
        if (TMenuItem* item = dis && dis->CtlType == ODT_MENU ? ItemOf(dis->itemID) : nullptr) {
          item->DrawItem(dis);
          Message.Result = 1;
        }
        return;
      }
    }
    Message.Result = DefWindowProcA(FWindow, Message.Msg, Message.WParam, Message.LParam);
  }

  std::vector<TPopupMenu*> FMenus;
  HWND FWindow = nullptr;
};

}  // namespace

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) { TPopupList::Instance().Add(this); }

TPopupMenu::~TPopupMenu() { TPopupList::Instance().Remove(this); }

UINT TPopupMenu::TrackFlags() const {
  static constexpr UINT kAlign[] = {TPM_LEFTALIGN, TPM_RIGHTALIGN, TPM_CENTERALIGN};
  static constexpr UINT kAnimation[] = {TPM_HORPOSANIMATION, TPM_HORNEGANIMATION, TPM_VERPOSANIMATION,
                                        TPM_VERNEGANIMATION, TPM_NOANIMATION};
  // TPM_RETURNCMD makes TrackPopupMenu return the chosen id instead of posting WM_COMMAND. kAlign
  // follows the enum's order: paCenter is 2, giving TPM_CENTERALIGN.
  UINT flags = TPM_RIGHTBUTTON | TPM_RETURNCMD | kAlign[FAlignment];
  for (int i = maLeftToRight; i <= maNone; ++i)
    if (FMenuAnimation.Contains(TMenuAnimations(i))) flags |= kAnimation[i];
  if (SysLocale.MiddleEast && BiDiMode() == bdRightToLeft) flags |= TPM_LAYOUTRTL;
  return flags;
}

void TPopupMenu::Popup(int X, int Y) {
  // Runs before Handle(), so items changed by the handler are in the menu shown.
  OnPopup(this);
  const UINT command = UINT(TrackPopupMenu(Handle(), TrackFlags(), X, Y, 0, TPopupList::Instance().Window(), nullptr));
  // Zero means nothing was chosen; OnClick runs only after the menu has closed.
  if (command) DispatchCommand(WORD(command));
}

}  // namespace gui
