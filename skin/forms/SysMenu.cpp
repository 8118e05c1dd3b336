// The skinned system menu: the rules of the offered commands, its items built from the
// window's own system menu, the skin-selection submenu, and showing it (DropSysMenu).
#include <string>
#include <utility>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/Lists.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/SystemMenu.h"
#include "platform/win/user/Window.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinTexts.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

// Looks at the border style only, not at whether the window is minimised or maximised. Dialogs,
// borderless forms and both kinds of tool window fail it.
bool NormalWindow(const gui::TCustomForm* Form) {
  return Form->BorderStyle() == gui::bsSingle || Form->BorderStyle() == gui::bsSizeable;
}

// Asks the window itself once there is one. The form's property serves only before that, so the
// rules can be asked of a form without a window.
bool Minimised(const gui::TCustomForm* Form) {
  return Form->HandleAllocated() ? bool(win::IsIconic(Form->WindowHandle())) : Form->WindowState() == gui::wsMinimized;
}

// The state the window is in: the form's WindowState is not told of every change the
// window goes through (commands sent to it, the caption's buttons).
gui::TWindowState StateOf(const gui::TCustomForm* Form) {
  if (!Form->HandleAllocated()) return Form->WindowState();
  const win::HWND wnd = Form->WindowHandle();
  // Minimised is tested first, so a window that is both iconic and to be maximised again on
  // restoring counts as minimised.
  return win::IsIconic(wnd) ? gui::wsMinimized : win::IsZoomed(wnd) ? gui::wsMaximized : gui::wsNormal;
}

bool MdiChild(const gui::TCustomForm* Form) { return Form->FormStyle() == gui::fsMDIChild; }

// The text of a command of the window's menu (up to 255 characters), by command or position.
std::string MenuText(win::HMENU Menu, win::UINT Item, win::UINT Flags) {
  char buffer[256] = {};
  const int length = win::GetMenuStringA(Menu, Item, buffer, sizeof buffer - 1, Flags);
  // A length of 0 means a missing command or an item without text. Callers rely on the empty
  // result: standard captions then come from the skin texts, and the loop over added commands
  // skips the item.
  return std::string(buffer, length > 0 ? size_t(length) : 0);
}

// "Close\tAlt+F4" gives "Close". Without a tab, find answers npos and substr returns the whole
// text.
std::string BeforeTab(const std::string& Text) { return Text.substr(0, Text.find('\t')); }

// The shortcut part of a menu text: "Close\tAlt+F4" gives "Alt+F4", a text without a tab gives an
// empty string.
std::string AfterTab(const std::string& Text) {
  const size_t tab = Text.find('\t');
  return tab == std::string::npos ? std::string() : Text.substr(tab + 1);
}

// The window's own system menu; the window keeps it while the provider takes WS_SYSMENU away.
win::HMENU OwnSystemMenu(const TsSkinProvider& Provider) {
  const gui::TCustomForm* form = Provider.Form();
  // The false matters: true would reset the window's menu to the default and lose the commands the
  // program added. The handle belongs to the window and must not be destroyed here.
  return form && form->HandleAllocated() ? win::GetSystemMenu(form->WindowHandle(), false) : nullptr;
}

// Names the submenu's root item, by which DropSysMenu recognises it at the top of the menu. With a
// number appended it also names the skin items.
constexpr const char* SkinSelectName = "SkinSelectItem";
constexpr int SkinsPerColumn = 20;

}  // namespace

// When the form has no window yet, BuildItems leaves the menu empty and ItemClose null. The first
// RefreshItems after the window exists then builds it.
TsSystemMenu::TsSystemMenu(TsSkinProvider& AProvider) : TsCustomSysMenu(nullptr), Provider(AProvider) {
  SetName("SysMenu");
  BuildItems();
}

// The rules.

bool TsSystemMenu::VisibleClose() const { return Provider.FSysMenuStripped; }

// Shown does not mean usable: a minimised form without biMaximize still shows the command, and
// EnabledMax greys it.
bool TsSystemMenu::VisibleMax() const {
  const gui::TCustomForm* form = Provider.Form();
  return VisibleClose() && (Minimised(form) || MdiChild(form) ||
                            (NormalWindow(form) && form->BorderIcons().Contains(gui::biMaximize)));
}

bool TsSystemMenu::VisibleMin() const {
  const gui::TCustomForm* form = Provider.Form();
  return VisibleClose() && (Minimised(form) || MdiChild(form) ||
                            (NormalWindow(form) && form->BorderIcons().Contains(gui::biMinimize)));
}

bool TsSystemMenu::EnabledMax() const {
  const gui::TCustomForm* form = Provider.Form();
  // For an MDI child the icon alone decides, even when it is already maximised. The state and
  // border tests below apply to other forms.
  if (MdiChild(form)) return form->BorderIcons().Contains(gui::biMaximize);
  return StateOf(form) != gui::wsMaximized && NormalWindow(form) && form->BorderIcons().Contains(gui::biMaximize);
}

bool TsSystemMenu::EnabledMin() const {
  const gui::TCustomForm* form = Provider.Form();
  return form->BorderIcons().Contains(gui::biMinimize) && StateOf(form) != gui::wsMinimized;
}

bool TsSystemMenu::EnabledRestore() const {
  const gui::TCustomForm* form = Provider.Form();
  // A minimised form can be restored whatever its icons. A maximised one needs biMaximize as well,
  // so without that icon the command is grey.
  return (form->BorderIcons().Contains(gui::biMaximize) && StateOf(form) != gui::wsNormal) ||
         StateOf(form) == gui::wsMinimized;
}

bool TsSystemMenu::RestoreVisible() const {
  const gui::TCustomForm* form = Provider.Form();
  const gui::TFormBorderStyle style = form->BorderStyle();
  return VisibleClose() && (MdiChild(form) || (style != gui::bsNone && style != gui::bsDialog &&
                                               style != gui::bsToolWindow && style != gui::bsSizeToolWin));
}

// Unlike RestoreVisible, this accepts bsSizeToolWin and does not ask VisibleClose. A bsSingle form
// passes too; SizeEnabled then greys the command.
bool TsSystemMenu::SizeVisible() const {
  const gui::TCustomForm* form = Provider.Form();
  const gui::TFormBorderStyle style = form->BorderStyle();
  return MdiChild(form) || (style != gui::bsNone && style != gui::bsDialog && style != gui::bsToolWindow);
}

bool TsSystemMenu::MoveEnabled() const { return StateOf(Provider.Form()) != gui::wsMaximized; }

bool TsSystemMenu::SizeEnabled() const {
  return Provider.Form()->BorderStyle() != gui::bsSingle && !Minimised(Provider.Form());
}

// The items.

void TsSystemMenu::SendCommand(win::WPARAM Command) {
  gui::TCustomForm* form = Provider.Form();
  // Sent, not posted: the restore, minimise and maximise handlers refresh the items right
  // afterwards and must find the state the command left behind.
  if (form && form->HandleAllocated()) win::SendMessageA(form->Handle(), win::WM_SYSCOMMAND, Command, 0);
}

// The new item goes to the end, so the order of calls in BuildItems is the order in the menu. Name
// may be null, as for the commands the program added; such an item stays unnamed.
gui::TMenuItem* TsSystemMenu::AddItem(const std::string& Caption, const char* Name, win::WPARAM Command,
                                      gui::TShortCut Key) {
  auto* item = new gui::TMenuItem(nullptr);
  item->SetCaption(Caption);
  if (Name) item->SetName(Name);
  item->SetTag(intptr_t(Command));
  item->SetShortCut(Key);
  Items()->Add(item);
  return item;
}

void TsSystemMenu::BuildItems() {
  Items()->Clear();
  // Cleared before the early return below, so no pointer refers to an item of the old list, and a
  // null ItemClose tells RefreshItems that the menu still has to be built.
  ItemRestore = ItemMove = ItemSize = ItemMinimize = ItemMaximize = ItemClose = nullptr;
  ExtraCount = 0;
  const win::HMENU own = OwnSystemMenu(Provider);
  if (!own) return;
  // Takes the window's own wording without its shortcut part, and the skin's text when the
  // window's menu lacks the command.
  auto caption = [&](win::WPARAM Command, int TextId) {
    const std::string text = BeforeTab(MenuText(own, win::UINT(Command), win::MF_BYCOMMAND));
    return text.empty() ? SkinText(TextId) : text;
  };
  auto line = [&] {
    auto* separator = new gui::TMenuItem(nullptr);
    separator->SetCaption("-");
    Items()->Add(separator);
  };
  ItemRestore = AddItem(caption(win::SC_RESTORE, acs_Restore), "acIR", win::SC_RESTORE, 0);
  ItemRestore->OnClick = [this](gui::TObject*) {
    SendCommand(win::SC_RESTORE);
    RefreshItems(false);
  };
  ItemMove = AddItem(caption(win::SC_MOVE, acs_Move), "acIM", win::SC_MOVE, 0);
  ItemMove->OnClick = [this](gui::TObject*) { SendCommand(win::SC_MOVE); };
  ItemSize = AddItem(caption(win::SC_SIZE, acs_Size), "acIS", win::SC_SIZE, 0);
  ItemSize->OnClick = [this](gui::TObject*) { SendCommand(win::SC_SIZE); };
  ItemMinimize = AddItem(caption(win::SC_MINIMIZE, acs_Minimize), "acIN", win::SC_MINIMIZE, 0);
  ItemMinimize->OnClick = [this](gui::TObject*) {
    // Minimising from the menu runs no minimise animation of the provider.
    Provider.FNoAnimation = true;
    // FNoAnimation covers exactly this command because the send returns only after it was handled.
    // A posted command would run after the flag was cleared.
    SendCommand(win::SC_MINIMIZE);
    Provider.FNoAnimation = false;
    RefreshItems(false);
  };
  ItemMaximize = AddItem(caption(win::SC_MAXIMIZE, acs_Maximize), "acIX", win::SC_MAXIMIZE, 0);
  ItemMaximize->OnClick = [this](gui::TObject*) {
    SendCommand(win::SC_MAXIMIZE);
    RefreshItems(false);
  };
  line();
  const int count = win::GetMenuItemCount(own);
  for (int i = 0; i < count; ++i) {
    const auto id = int32_t(win::GetMenuItemID(own, i));
    // Standard commands start at SC_SIZE (0xF000) and have their own items here. SC_CLOSE, 0xF060,
    // is skipped; a program's command 0x0010 is kept. Separators have no text and drop out at the
    // next test.
    if (id >= int32_t(win::SC_SIZE)) continue;
    const std::string text = MenuText(own, win::UINT(i), win::MF_BYPOSITION);
    if (text.empty()) continue;
    gui::TMenuItem* item = AddItem(BeforeTab(text), nullptr, win::WPARAM(id), gui::TextToShortCut(AfterTab(text)));
    // The id is captured by value, since the loop moves on. The command is posted, so the form
    // handles it from its message queue after this handler has returned.
    item->OnClick = [this, id](gui::TObject*) {
      if (Provider.Form()->HandleAllocated())
        win::PostMessageA(Provider.Form()->Handle(), win::WM_SYSCOMMAND, win::WPARAM(id), 0);
    };
    ++ExtraCount;
  }
  // Without added commands the line drawn after maximise already stands before close, and a second
  // one would double it.
  if (ExtraCount > 0) line();
  const std::string closeText = MenuText(own, win::UINT(win::SC_CLOSE), win::MF_BYCOMMAND);
  ItemClose = AddItem(caption(win::SC_CLOSE, acs_Close), "acIC", win::SC_CLOSE, gui::TextToShortCut(AfterTab(closeText)));
  ItemClose->OnClick = [this](gui::TObject*) { SendCommand(win::SC_CLOSE); };
}

void TsSystemMenu::RefreshItems(bool Rebuild) {
  if (Rebuild && FOpen) {
    FRebuildWaiting = true;
    Rebuild = false;
  }
  if (Rebuild || !ItemClose) BuildItems();
  // BuildItems may have found no window and made nothing. ItemClose is created last, so when it is
  // set the other standard items are set too.
  if (!Provider.Form() || !ItemClose) return;
  ItemRestore->SetVisible(RestoreVisible());
  ItemRestore->SetEnabled(EnabledRestore());
  ItemMove->SetVisible(true);
  ItemMove->SetEnabled(MoveEnabled());
  ItemSize->SetVisible(SizeVisible());
  ItemSize->SetEnabled(SizeEnabled());
  ItemMinimize->SetVisible(VisibleMin());
  ItemMinimize->SetEnabled(EnabledMin());
  ItemMaximize->SetVisible(VisibleMax());
  ItemMaximize->SetEnabled(EnabledMax());
  ItemClose->SetVisible(VisibleClose());
  ItemClose->SetEnabled(true);
}

void TsSystemMenu::PopupAt(int X, int Y) {
  FOpen = true;
  Popup(X, Y);
  FOpen = false;
  // FOpen has to be false by now, or RefreshItems would put the rebuild off again. The exchange
  // clears the request before it is carried out.
  if (std::exchange(FRebuildWaiting, false)) RefreshItems(true);
}

void TsSystemMenu::AddSkinsSubmenu() {
  TsSkinManager* manager = Provider.Manager();
  if (!manager) return;
  gui::TStringList names;
  std::string first;
  manager->ListSkinNames(&names, 2, first);
  // With no skins neither the submenu nor its separator is added. The two come and go as a pair at
  // positions 0 and 1, which DropSysMenu counts on when it removes them.
  if (names.Count() == 0) return;
  auto* root = new gui::TMenuItem(nullptr);
  root->SetCaption(SkinText(acs_AvailSkins));
  root->SetName(SkinSelectName);
  Items()->Insert(0, root);
  auto* separator = new gui::TMenuItem(nullptr);
  separator->SetCaption("-");
  Items()->Insert(1, separator);
  for (int i = 0; i < names.Count(); ++i) {
    auto* item = new gui::TMenuItem(nullptr);
    item->SetCaption(names.Strings(i));
    item->SetName(SkinSelectName + std::to_string(i));
    item->SetRadioItem(true);
    // Items 20, 40 and so on start a new column: 45 skins make columns of 20, 20 and 5.
    if (i > 0 && i % SkinsPerColumn == 0) item->SetBreak(gui::mbBreak);
    item->OnClick = gui::Bind(this, &TsSystemMenu::SkinItemClick);
    root->Add(item);
    if (names.Strings(i) == manager->SkinName()) item->SetChecked(true);
  }
}

void TsSystemMenu::SkinItemClick(gui::TObject* Sender) {
  auto* item = dynamic_cast<gui::TMenuItem*>(Sender);
  TsSkinManager* manager = Provider.Manager();
  if (!item || !manager) return;
  std::string name;
  // The caption may carry '&' accelerator marks, which must not reach the skin name.
  for (char c : item->Caption())
    if (c != '&') name += c;
  const std::string& internal = SkinText(acs_InternalSkin);
  // Whatever follows the internal-skin text is cut off, the text itself stays. The test for empty
  // is needed: find would match an empty text at 0, and erase would then wipe the whole name.
  if (!internal.empty())
    if (const size_t at = name.find(internal); at != std::string::npos) name.erase(at + internal.size());
  manager->SetSkinName(name);
}

// Showing it.

void TsSkinProvider::DropSysMenu(int X, int Y) {
  if (!FSysMenu || !FOwnerForm->HandleAllocated()) return;
  const win::HWND wnd = FOwnerForm->Handle();
  TsSkinManager* manager = Manager();
  if (manager && manager->SkinnedPopups()) {
    // Added commands are read again from the window's menu at each opening while there are some.
    // Otherwise only visibility and enabling are brought up to date.
    FSysMenu->RefreshItems(FSysMenu->ExtraCount > 0);
    if (FMakeSkinMenu && FSysMenu->Items()->Count() > 0) {
      gui::TMenuItem* top = FSysMenu->Items()->Items(0);
      // Without a rebuild the submenu of the last opening is still on top and would appear twice.
      // Its separator is deleted first, while it is still at index 1.
      if (top->Name() == SkinSelectName) {
        delete FSysMenu->Items()->Items(1);
        delete top;
      }
      FSysMenu->AddSkinsSubmenu();
    }
    if (SkinnedMenuSlots.HookMenuComponent) SkinnedMenuSlots.HookMenuComponent(manager, FSysMenu.get(), true);
    FSysMenu->SetWindowHandle(wnd);
    FSysMenu->PopupAt(X, Y);
    // The pointer is tested again because the chosen item's handler has run since the menu was
    // opened.
    if (FSysMenu) FSysMenu->SetWindowHandle(nullptr);
    return;
  }
  const win::HMENU own = OwnSystemMenu(*this);
  if (!own) return;
  const win::LONG style = win::GetWindowLongA(wnd, win::GWL_STYLE);
  // Clearing the bit in the style hides nothing on screen, but keeps the system from painting its
  // own caption over the skinned one while the menu items change.
  win::SetWindowLongA(wnd, win::GWL_STYLE, style & ~win::LONG(win::WS_VISIBLE));
  const TsSystemMenu& m = *FSysMenu;
  const bool iconic = win::IsIconic(wnd);
  auto enable = [&](win::WPARAM Command, bool On) {
    win::EnableMenuItem(own, win::UINT(Command), win::MF_BYCOMMAND | (On ? win::MF_ENABLED : win::MF_GRAYED | win::MF_DISABLED));
  };
  // Items of the window's own menu are not hidden here, so a command that the rules would not show
  // is greyed instead.
  enable(win::SC_RESTORE, m.RestoreVisible() && m.EnabledRestore());
  // Move and size are stricter than the menu's own rules: no moving while minimised, and sizing
  // only in the normal state.
  enable(win::SC_MOVE, m.MoveEnabled() && !iconic);
  enable(win::SC_SIZE, m.SizeVisible() && m.SizeEnabled() && StateOf(FOwnerForm) == gui::wsNormal);
  enable(win::SC_MINIMIZE, m.VisibleMin() && m.EnabledMin());
  enable(win::SC_MAXIMIZE, m.VisibleMax() && m.EnabledMax());
  enable(win::SC_CLOSE, m.VisibleClose());
  // Only the visible bit is put back, and only if it was set before, so a hidden window stays
  // hidden and other style bits keep their present values.
  win::SetWindowLongA(wnd, win::GWL_STYLE, win::GetWindowLongA(wnd, win::GWL_STYLE) | (style & win::WS_VISIBLE));
  // TPM_RETURNCMD makes the call return the chosen command instead of sending it, so it is posted
  // to the form below. 0 means the menu was dismissed.
  const int command =
      win::TrackPopupMenu(own, win::TPM_RETURNCMD | win::TPM_RIGHTBUTTON, X, Y, 0, wnd, nullptr);
  if (command) win::PostMessageA(wnd, win::WM_SYSCOMMAND, win::WPARAM(command), 0);
}

}  // namespace skin
