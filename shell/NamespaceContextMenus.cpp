// A shell item's context menu as the user meets it: built from the item's folder (or, for
// items of several folders, by the multi-parent menu component), offered to the caller to
// veto or extend, tracked on the owner's window, and the chosen command reported before and
// after it runs.
#include <algorithm>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/win/kernel/Volumes.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/WindowPos.h"
#include "shell/CommonResources.h"
#include "shell/MenuRoutines.h"
#include "shell/Namespace.h"
#include "shell/ShellContextMenu.h"
#include "shell/WideStrings.h"

namespace shell {
using namespace win;

namespace {

constexpr UINT kCriticalErrorsOff = 0x8001;  // SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX

bool KeyDown(int Key) { return GetKeyState(Key) < 0; }

// The error mode for a scope, put back afterwards.
class TErrorModeScope {
public:
  explicit TErrorModeScope(UINT Mode) : FSaved(SetErrorMode(Mode)) {}
  ~TErrorModeScope() { SetErrorMode(FSaved); }
  TErrorModeScope(const TErrorModeScope&) = delete;
  TErrorModeScope& operator=(const TErrorModeScope&) = delete;

private:
  UINT FSaved;
};

// A control's window procedure replaced for a scope, put back also after an exception.
class TWindowProcScope {
public:
  // Saved lies outside this object because the replacement procedure calls the old one through it.
  // It is filled before the replacement goes in, so no message can find it empty. One scope at a
  // time may use the same Saved, since the end of a scope clears it.
  TWindowProcScope(gui::TWinControl* Control, gui::TWndMethod& Saved, gui::TWndMethod Replacement)
      : FControl(Control), FSaved(Saved) {
    FSaved = FControl->WindowProc;
    FControl->WindowProc = std::move(Replacement);
  }
  ~TWindowProcScope() {
    FControl->WindowProc = FSaved;
    FSaved = nullptr;
  }
  TWindowProcScope(const TWindowProcScope&) = delete;
  TWindowProcScope& operator=(const TWindowProcScope&) = delete;

private:
  gui::TWinControl* FControl;
  gui::TWndMethod& FSaved;
};

// A hidden child of Owner for the multi-parent menu, shown while it is used.
gui::TWinControl* MenuOwnerControl(gui::TWinControl* Owner) {
  auto* control = new gui::TWinControl(nullptr);
  control->SetParent(Owner);
  control->SetBounds(0, 0, 0, 0);
  control->SetVisible(true);
  return control;
}

}  // namespace

// Also makes the result the current menu, through which HandleMenuMessage works. If the item's
// menu lacks the interface, the current one becomes null and messages are no longer passed on.
ComPtr<IContextMenu2> TNamespace::ContextMenu2Intf() {
  ComPtr<IContextMenu2> menu;
  if (ComPtr<IContextMenu> base = ContextMenuIntf()) base.As(&menu);
  FCurrentContextMenu2 = menu;
  return menu;
}

ComPtr<IContextMenu3> TNamespace::ContextMenu3Intf() {
  ComPtr<IContextMenu3> menu;
  if (ComPtr<IContextMenu> base = ContextMenuIntf()) base.As(&menu);
  FCurrentContextMenu2 = menu;
  return menu;
}

// Only IContextMenu3 can give a result back; through IContextMenu2 the Result stays as the caller
// set it. The newer interface is therefore tried first.
void TNamespace::HandleMenuMessage(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
  if (!FCurrentContextMenu2) return;
  if (ComPtr<IContextMenu3> menu3; SUCCEEDED(FCurrentContextMenu2.As(&menu3)) && menu3)
    menu3->HandleMenuMsg2(Msg, WParam, LParam, &Result);
  else
    FCurrentContextMenu2->HandleMenuMsg(Msg, WParam, LParam);
}

// Handlers count their commands from 0, while menu ids start at 1, as ShowShellContextMenu tells
// QueryContextMenu: id 5 asks for command 4. Ids 0 and -1 name no command. The Unicode string is
// tried first, then the ANSI one.
std::u16string TNamespace::CommandString(int MenuItemID, bool HelpText) {
  if (!FCurrentContextMenu || MenuItemID == -1 || MenuItemID == 0) return {};
  char16_t wide[128] = {};
  // The interface takes a char pointer for both kinds of text, hence the cast; the length counts
  // characters, not bytes. The last place is zeroed afterwards in case a handler filled the buffer
  // without ending it.
  if (SUCCEEDED(FCurrentContextMenu->GetCommandString(UINT_PTR(MenuItemID - 1), HelpText ? GCS_HELPTEXTW : GCS_VERBW,
                                                      nullptr, reinterpret_cast<char*>(wide), 128))) {
    wide[127] = 0;
    return wide;
  }
  char ansi[128] = {};
  if (SUCCEEDED(FCurrentContextMenu->GetCommandString(UINT_PTR(MenuItemID - 1), HelpText ? GCS_HELPTEXTA : GCS_VERBA,
                                                      nullptr, ansi, 128))) {
    ansi[127] = 0;
    return AnsiToWide(ansi);
  }
  return {};
}

std::u16string TNamespace::VerbName(int MenuItemID) { return CommandString(MenuItemID, false); }
std::u16string TNamespace::VerbHelpText(int MenuItemID) { return CommandString(MenuItemID, true); }

// The control's own procedure runs first, so the shell menu has the last word on Result. Without
// these messages owner-drawn entries would stay blank, and submenus that are filled when they open
// would stay empty.
void TNamespace::ContextMenuWindowProc(gui::TMessage& Message) {
  if (FSavedWindowProc) FSavedWindowProc(Message);
  switch (Message.Msg) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_INITMENUPOPUP:
    case WM_MENUCHAR: HandleMenuMessage(Message.Msg, Message.WParam, Message.LParam, Message.Result); break;
    default: break;
  }
}

// Appends a separator and a submenu with the caller's items. IDs[i] is the command id of item i,
// and i is also its position in the submenu; ShowShellContextMenu depends on both to find the
// chosen item.
void TNamespace::MergeCustomMenu(HMENU Menu, const std::string& Caption, TMenuItemIDArray& IDs, HMENU& SubMenu,
                                 gui::TPopupMenu* PopupMenu) {
  IDs.clear();
  SubMenu = CreatePopupMenu();
  MENUITEMINFOW separator;
  separator.fMask = MIIM_TYPE;
  separator.fType = MFT_SEPARATOR;
  InsertMenuItemW(Menu, UINT(GetMenuItemCount(Menu)), TRUE, &separator);
  std::u16string caption = AnsiToWide(Caption);
  MENUITEMINFOW holder;
  holder.fMask = MIIM_SUBMENU | MIIM_TYPE;
  holder.fType = MFT_STRING;
  holder.hSubMenu = SubMenu;
  holder.dwTypeData = caption.data();
  holder.cch = UINT(caption.size());
  if (!InsertMenuItemW(Menu, UINT(GetMenuItemCount(Menu)), TRUE, &holder)) {
    // A submenu that could not be attached has no owner and must be destroyed here. Once inserted,
    // it is destroyed together with Menu.
    DestroyMenu(SubMenu);
    SubMenu = nullptr;
    return;
  }
  gui::TMenuItem* items = PopupMenu ? PopupMenu->Items() : nullptr;
  const int count = items ? items->Count() : 0;
  IDs.assign(size_t(count), 0);
  const bool rightToLeft = PopupMenu && PopupMenu->BiDiMode() == gui::bdRightToLeft;
  // An id no item of the menu uses at any depth, so no shell submenu command is taken for
  // one of these.
  int id = 0;
  // Each item goes in at position 0, so the walk from last to first keeps their order. If the menu
  // already uses ids 1 to 5, the second of two items gets 6 and the first 7, and IDs is {7, 6}.
  // Separator lines take an id too, which keeps IDs in step with the positions.
  for (int i = count - 1; i >= 0; --i) {
    gui::TMenuItem* item = items->Items(i);
    do ++id;
    while (MenuHasCommandID(Menu, id));
    std::u16string text = AnsiToWide(item->Caption());
    MENUITEMINFOW info;
    info.fMask = MIIM_DATA | MIIM_TYPE | MIIM_CHECKMARKS | MIIM_ID | MIIM_STATE;
    info.fType = (item->IsLine() ? MFT_SEPARATOR : MFT_STRING) | (item->RadioItem() ? MFT_RADIOCHECK : 0) |
                 (rightToLeft ? MFT_RIGHTORDER : 0) | (item->Break() == gui::mbBreak ? MFT_MENUBREAK : 0) |
                 (item->Break() == gui::mbBarBreak ? MFT_MENUBARBREAK : 0);
    info.fState = (item->Checked() ? MFS_CHECKED : 0) | (item->Default() ? MFS_DEFAULT : 0) |
                  (item->Enabled() ? 0 : MFS_DISABLED | MFS_GRAYED);
    // The address of the item travels in the menu entry and leads from the choice back to its
    // Click, so the items must live as long as the menu.
    info.dwItemData = reinterpret_cast<ULONG_PTR>(item);
    if (!item->IsLine()) {
      info.dwTypeData = text.data();
      info.cch = UINT(text.size());
    }
    info.wID = UINT(id);
    InsertMenuItemW(SubMenu, 0, TRUE, &info);
    IDs[size_t(i)] = uint32_t(id);
  }
}

// True means that a shell command was invoked and succeeded. A vetoed or cancelled menu, a custom
// item, and a command taken over by CmdCallback all give false. AfterCmdCallback still runs in
// these cases, with an empty verb and 0 if nothing was chosen, but not when no context menu could
// be had.
bool TNamespace::ShowShellContextMenu(gui::TWinControl* Owner, const TPIDLArray& PIDLs,
                                      const std::u16string& CustomMenuCaption, gui::TPopupMenu* CustomMenu,
                                      const POINT* Position, const TContextMenuCmdCallback& CmdCallback,
                                      const TContextMenuShowCallback& ShowCallback,
                                      const TContextMenuAfterCmdCallback& AfterCmdCallback) {
  TErrorModeScope errorMode(SEM_FAILCRITICALERRORS);
  gui::Assert(Owner != nullptr, kContextMenuOwnerRequired);
  bool shift = KeyDown(VK_SHIFT), control = KeyDown(VK_CONTROL);
  POINT point{};
  if (Position)
    point = *Position;
  else
    GetCursorPos(&point);
  const size_t itemCount = PIDLs.empty() ? 1 : PIDLs.size();
  FCurrentContextMenu = PIDLs.empty() ? ContextMenuIntf() : ContextMenuForPIDLs(PIDLs);
  if (!FCurrentContextMenu) return false;
  HMENU menu = CreatePopupMenu();
  // The menu and the current references go whatever happens from here on.
  struct TCleanUp {
    TNamespace* Self;
    HMENU Menu;
    ~TCleanUp() {
      DestroyMenu(Menu);
      Self->FCurrentContextMenu = nullptr;
      Self->FCurrentContextMenu2 = nullptr;
    }
  } cleanUp{this, menu};
  // Scopes end in reverse order: this mode is put back first, then the menu and the references go,
  // and the mode from before the call returns last.
  TErrorModeScope menuErrorMode(kCriticalErrorsOff);

  if (ComPtr<IContextMenu3> menu3; SUCCEEDED(FCurrentContextMenu.As(&menu3)) && menu3)
    FCurrentContextMenu2 = menu3;
  else if (ComPtr<IContextMenu2> menu2; SUCCEEDED(FCurrentContextMenu.As(&menu2)) && menu2)
    FCurrentContextMenu2 = menu2;
  IContextMenu* shellMenu = FCurrentContextMenu2 ? FCurrentContextMenu2.Get() : FCurrentContextMenu.Get();
  // Rename is asked for only with a single item and a callback, because editing a name in place is
  // the work of the caller's view, not of the shell menu. Shift adds the extended verbs.
  const UINT flags =
      CMF_EXPLORE | (CmdCallback && itemCount == 1 ? CMF_CANRENAME : 0) | (shift ? CMF_EXTENDEDVERBS : 0);
  // Ids start at 1 because TrackPopupMenuEx returns 0 for no choice. The shell has to fill the
  // menu before MergeCustomMenu runs, which looks for ids that are still unused.
  shellMenu->QueryContextMenu(menu, 0, 1, 0x7FFF, flags);

  TMenuItemIDArray customIDs;
  HMENU customMenu = nullptr;
  if (CustomMenu) MergeCustomMenu(menu, WideToAnsi(CustomMenuCaption), customIDs, customMenu, CustomMenu);

  bool allow = true;
  if (ShowCallback) ShowCallback(this, menu, allow);
  UINT chosen = 0;
  if (allow) {
    {
      // The menu's messages go to the owner's window while it is tracked, so the replacement lasts
      // just that long and is gone before any command runs.
      TWindowProcScope subclass(Owner, FSavedWindowProc, gui::Bind(this, &TNamespace::ContextMenuWindowProc));
      chosen = UINT(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, Owner->Handle(), nullptr));
    }
    // The keys are read again because the command should see them as they are at the choice; the
    // first reading decided about the extended verbs.
    shift = KeyDown(VK_SHIFT);
    control = KeyDown(VK_CONTROL);
  }

  std::u16string verb;
  bool done = false;
  if (chosen) {
    verb = VerbName(int(chosen));
    if (verb.empty()) verb = STR_UNKNOWNCOMMAND;
    const auto custom = std::find(customIDs.begin(), customIDs.end(), uint32_t(chosen));
    if (custom != customIDs.end()) {
      // The caller's own item: its Click, and nothing for the shell to run.
      MENUITEMINFOW info;
      info.fMask = MIIM_DATA;
      // The place in customIDs is the position in the submenu, so the entry is looked up by
      // position and not by id.
      if (GetMenuItemInfoW(customMenu, UINT(custom - customIDs.begin()), TRUE, &info) && info.dwItemData)
        reinterpret_cast<gui::TMenuItem*>(info.dwItemData)->Click();
    } else {
      // A callback that sets handled takes the command over; the shell then runs nothing and done
      // stays false.
      bool handled = false;
      if (CmdCallback) CmdCallback(this, verb, int(chosen), handled);
      if (!handled) {
        CMINVOKECOMMANDINFOEX info;
        info.fMask = CMIC_MASK_UNICODE | CMIC_MASK_ASYNCOK | (shift ? CMIC_MASK_SHIFT_DOWN : 0) |
                     (control ? CMIC_MASK_CONTROL_DOWN : 0);
        info.hwnd = Owner->Handle();
        // A verb with a zero high word is read as a command offset, again counted from 0, so id 5
        // becomes 4. Both fields carry it because CMIC_MASK_UNICODE lets a handler read the wide
        // one.
        info.lpVerb = MAKEINTRESOURCEA(WORD(chosen - 1));
        info.lpVerbW = MAKEINTRESOURCEW(WORD(chosen - 1));
        info.nShow = SW_SHOWNORMAL;
        done = SUCCEEDED(shellMenu->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&info)));
      }
    }
  }
  if (AfterCmdCallback) AfterCmdCallback(this, verb, int(chosen), done);
  return done;
}

bool TNamespace::ShowContextMenu(gui::TWinControl* Owner, const POINT* Position,
                                 const TContextMenuCmdCallback& CmdCallback,
                                 const TContextMenuShowCallback& ShowCallback,
                                 const TContextMenuAfterCmdCallback& AfterCmdCallback, gui::TPopupMenu* CustomMenu,
                                 const std::u16string& CustomMenuCaption) {
  return ShowShellContextMenu(Owner, {FRelativePIDL}, CustomMenuCaption, CustomMenu, Position, CmdCallback,
                              ShowCallback, AfterCmdCallback);
}

// Items of one folder share a single shell menu, and MenuNamespace and the three Show flags play
// no part. Items of several folders go to the multi-parent component, which is given neither the
// callbacks nor the custom menu; the result is then false whatever the user chose.
bool TNamespace::ShowContextMenuMulti(gui::TWinControl* Owner, const TNamespaceArray& Namespaces,
                                      const TContextMenuCmdCallback& CmdCallback,
                                      const TContextMenuShowCallback& ShowCallback,
                                      const TContextMenuAfterCmdCallback& AfterCmdCallback, const POINT* Position,
                                      gui::TPopupMenu* CustomMenu, const std::u16string& CustomMenuCaption,
                                      TNamespace* MenuNamespace, bool ShowPasteItem, bool ShowRenameItem,
                                      bool ShowShortcutItem) {
  if (AllSiblingsOf(Namespaces)) {
    TPIDLArray pidls;
    NamespaceArrayToPIDLArray(Namespaces, pidls);
    return ShowShellContextMenu(Owner, pidls, CustomMenuCaption, CustomMenu, Position, CmdCallback, ShowCallback,
                                AfterCmdCallback);
  }
  if (!Namespaces.empty())
    ShowMultiParentContextMenu(Owner, MenuNamespace, Namespaces, ShowPasteItem, ShowRenameItem, ShowShortcutItem,
                               Position);
  return false;
}

void TNamespace::ShowMultiParentContextMenu(gui::TWinControl* Owner, TNamespace* MenuNamespace,
                                            const TNamespaceArray& Namespaces, bool ShowPasteItem,
                                            bool ShowRenameItem, bool ShowShortcutItem, const POINT* Position) {
  gui::Assert(Owner != nullptr, kContextMenuOwnerRequired);
  auto* component = new TCommonShellMultiParentContextMenu(nullptr);
  component->SetRefCounted(true);
  // Counting is turned on before the first reference is taken. The holder keeps the component for
  // the rest of the scope and releases it on every way out, also after an exception.
  ComPtr<IUnknown> holder(static_cast<IShellFolder*>(component));
  component->SetOwnerControl(MenuOwnerControl(Owner));
  component->PasteMenuItem = ShowPasteItem;
  component->RenameMenuItem = ShowRenameItem;
  component->ShortCutMenuItem = ShowShortcutItem;
  component->ShowItemsMenu(component->OwnerControl(), MenuNamespace, Position, Namespaces);
}

// The result is false on both paths and so says nothing about whether the verb ran. The component
// is held and released as in ShowMultiParentContextMenu.
bool TNamespace::MultiParentVerb(gui::TWinControl* Owner, const std::u16string& Verb, uint8_t ShiftMode,
                                 const TNamespaceArray& Namespaces) {
  // A verb never raises: without a window to own its menu it does nothing.
  if (!Owner) return false;
  auto* component = new TCommonShellMultiParentContextMenu(nullptr);
  component->SetRefCounted(true);
  ComPtr<IUnknown> holder(static_cast<IShellFolder*>(component));
  component->SetOwnerControl(MenuOwnerControl(Owner));
  component->ShowMultiMenu(component->OwnerControl(), Namespaces, ShiftMode, WideToAnsi(Verb));
  return false;
}

}  // namespace shell
