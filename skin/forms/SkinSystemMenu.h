#pragma once
// The skinned system menu. A skinned form draws its own caption, so its system menu is
// shown by the provider: this pop-up menu when the skin manager skins pop-up menus, else the
// window's own system menu with its items enabled by the same rules. The rules say which of
// close, maximise, minimise and restore a form offers; the caption buttons, the border
// window's hit tests and the dialogs' system menu ask them too.
#include <string>

#include "platform/gui/controls/MenuComponents.h"

namespace skin {

class TsSkinProvider;

class TsCustomSysMenu : public gui::TPopupMenu {
  QUORVEX_CLASS(TsCustomSysMenu, gui::TPopupMenu)

public:
  using gui::TPopupMenu::TPopupMenu;

  // The close command exists.
  virtual bool VisibleClose() const = 0;
  // The maximise / minimise command is shown.
  virtual bool VisibleMax() const = 0;
  virtual bool VisibleMin() const = 0;
  // The maximise / minimise / restore command can be used.
  virtual bool EnabledMax() const = 0;
  virtual bool EnabledMin() const = 0;
  virtual bool EnabledRestore() const = 0;
};

class TsSystemMenu : public TsCustomSysMenu {
  QUORVEX_CLASS(TsSystemMenu, TsCustomSysMenu)

public:
  explicit TsSystemMenu(TsSkinProvider& Provider);

  // The form had a system menu (the provider took WS_SYSMENU out of its style).
  bool VisibleClose() const override;
  // VisibleClose, and the form is minimised or an MDI child, or a normal window (bsSingle,
  // bsSizeable) with biMaximize / biMinimize.
  bool VisibleMax() const override;
  bool VisibleMin() const override;
  bool EnabledMax() const override;
  bool EnabledMin() const override;
  bool EnabledRestore() const override;
  bool RestoreVisible() const;
  bool SizeVisible() const;
  bool MoveEnabled() const;
  bool SizeEnabled() const;

  // All items again from the window's own system menu: the standard commands with its texts,
  // the commands the program added to it, close last.
  void BuildItems();
  // Shows and enables the standard items (after a rebuild when asked or never built). A
  // rebuild asked while the menu is open waits until it closed: the chosen item's handler may
  // still be running.
  void RefreshItems(bool Rebuild);
  // The menu at a screen point, until it closed and the chosen item ran.
  void PopupAt(int X, int Y);
  // The submenu of the manager's skins at the top, a radio item per skin, 20 to a column.
  void AddSkinsSubmenu();
  // Nothing to do: the items carry no glyphs.
  void UpdateGlyphs() {}

  int ExtraCount = 0;
  TsSkinProvider& Provider;
  gui::TMenuItem *ItemRestore = nullptr, *ItemMove = nullptr, *ItemSize = nullptr, *ItemMinimize = nullptr,
                 *ItemMaximize = nullptr, *ItemClose = nullptr;

private:
  bool FOpen = false, FRebuildWaiting = false;
  gui::TMenuItem* AddItem(const std::string& Caption, const char* Name, win::WPARAM Command, gui::TShortCut Key);
  void SendCommand(win::WPARAM Command);
  void SkinItemClick(gui::TObject* Sender);
};

}  // namespace skin
