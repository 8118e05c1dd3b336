#pragma once
// The system menu of a skinned standard dialog. The dialog adapter draws the caption itself
// and takes WS_SYSMENU from the window, so the platform's system menu cannot be reached; this
// pop-up stands for it with six fixed commands whose states follow the dialog adapter.
#include "platform/win/Types.h"
#include "skin/forms/SkinSystemMenu.h"

namespace skin {

class TacDialogWnd;

class TacSystemMenu : public TsCustomSysMenu {
  QUORVEX_CLASS(TacSystemMenu, TsCustomSysMenu)

public:
  explicit TacSystemMenu(TacDialogWnd& Owner);

  // The dialog had a system menu before the adapter took it away.
  bool VisibleClose() const override;
  // The dialog's menu is driven by RefreshItems alone: these rules answer False.
  bool VisibleMax() const override { return false; }
  bool VisibleMin() const override { return false; }
  bool EnabledMax() const override { return false; }
  bool EnabledMin() const override { return false; }
  bool EnabledRestore() const override { return false; }

  // Shows and enables the items by the dialog's frame kind, styles and window state.
  void RefreshItems();
  bool MoveEnabled() const;
  // Neither dialog frame, no frame nor tool window.
  bool SizeVisible() const;
  // Not a single frame, and not minimised.
  bool SizeEnabled() const;

  TacDialogWnd& FOwnerDialog;
  gui::TMenuItem *ItemRestore = nullptr, *ItemMove = nullptr, *ItemSize = nullptr, *ItemMinimize = nullptr,
                 *ItemMaximize = nullptr, *ItemClose = nullptr;

private:
  // An item sending Command to the dialog; Refresh: the items are refreshed afterwards.
  gui::TMenuItem* MakeItem(int TextId, const char* Name, win::WPARAM Command, bool Refresh);
};

}  // namespace skin
