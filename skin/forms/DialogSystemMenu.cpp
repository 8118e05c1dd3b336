/*
 * Builds the pop-up menu of a skinned dialog and keeps its items in step with the window state. A
 * click does no work here: it sends the item's WM_SYSCOMMAND to the dialog. RefreshItems copies
 * the dialog's current abilities into the items, and must run again after the state changes;
 * DropSysMenu calls it just before the menu is shown. The menu holds a reference to its dialog,
 * which must outlive it.
 */
#include "skin/forms/DialogSystemMenu.h"

#include "platform/gui/controls/MenuComponents.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "skin/engine/data/SkinTexts.h"
#include "skin/forms/DialogWnd.h"

namespace skin {

namespace {

constexpr gui::TShortCut AltF4 = gui::scAlt | 0x73;

}  // namespace

TacSystemMenu::TacSystemMenu(TacDialogWnd& Owner) : TsCustomSysMenu(nullptr), FOwnerDialog(Owner) {
  ItemRestore = MakeItem(acs_Restore, "miRestore", win::SC_RESTORE, true);
  ItemMove = MakeItem(acs_Move, "miMove", win::SC_MOVE, false);
  ItemSize = MakeItem(acs_Size, "miSize", win::SC_SIZE, false);
  ItemMinimize = MakeItem(acs_Minimize, "miMinimize", win::SC_MINIMIZE, false);
  ItemMaximize = MakeItem(acs_Maximize, "miMaximize", win::SC_MAXIMIZE, true);
  auto* line = new gui::TMenuItem(nullptr);
  line->SetCaption("-");
  Items()->Add(line);
  ItemClose = MakeItem(acs_Close, "miClose", win::SC_CLOSE, false);
  ItemClose->SetShortCut(AltF4);
}

// Items appear in the order of these calls. The handler reads the dialog's handle at the click,
// not now, so it still fits if the handle changes in between.
gui::TMenuItem* TacSystemMenu::MakeItem(int TextId, const char* Name, win::WPARAM Command, bool Refresh) {
  auto* item = new gui::TMenuItem(nullptr);
  item->SetCaption(SkinText(TextId));
  item->SetName(Name);
  item->OnClick = [this, Command, Refresh](gui::TObject*) {
    win::SendMessageA(FOwnerDialog.Handle, win::WM_SYSCOMMAND, Command, 0);
    if (Refresh) RefreshItems();
  };
  Items()->Add(item);
  return item;
}

// Reads the saved style, since the live window no longer carries WS_SYSMENU.
bool TacSystemMenu::VisibleClose() const { return FOwnerDialog.FSavedStyle & win::WS_SYSMENU; }

bool TacSystemMenu::MoveEnabled() const { return !FOwnerDialog.Maximized(); }

bool TacSystemMenu::SizeVisible() const {
  const int kind = FOwnerDialog.FFrameKind;
  return kind != dfkDialog && kind != dfkNone && kind != dfkTool;
}

bool TacSystemMenu::SizeEnabled() const {
  return FOwnerDialog.FFrameKind != dfkSingle && !FOwnerDialog.Minimized();
}

void TacSystemMenu::RefreshItems() {
  const TacDialogWnd& dialog = FOwnerDialog;
  ItemRestore->SetVisible(dialog.RestoreItemVisible());
  ItemRestore->SetEnabled(dialog.RestoreEnabled());
  ItemMove->SetVisible(true);
  ItemMove->SetEnabled(MoveEnabled());
  ItemSize->SetVisible(SizeVisible());
  ItemSize->SetEnabled(SizeEnabled());
  ItemMinimize->SetVisible(dialog.HasMinBox());
  ItemMinimize->SetEnabled(dialog.MinEnabled());
  ItemMaximize->SetVisible(dialog.HasMaxBox());
  ItemMaximize->SetEnabled(dialog.MaxEnabled());
  ItemClose->SetVisible(dialog.HasSysMenu());
  ItemClose->SetEnabled(true);
}

// The cast is valid only while FSysMenu holds a TacSystemMenu. An empty pointer gives null, which
// callers test for.
TacSystemMenu* TacDialogWnd::SysMenu() const { return static_cast<TacSystemMenu*>(FSysMenu.get()); }

}  // namespace skin
