#pragma once
// The explorer combo box's drop-down explorer: TPopupExplorerDropDown, a drop-down window
// hosting TPopupExplorerTree, a small explorer tree tuned for a pop-up list. When it opens,
// the tree shows the desktop and the chain of folders down to the combo box's current item;
// the row under the mouse is selected as the mouse moves; a click or Enter picks it for the
// combo box, Escape (or any other key) leaves the combo box as it was. The tree is built anew
// on every opening and emptied on closing. TPopupExplorerOptions is the combo box's
// persistent object for the drop-down's and the tree's settings.
#include "explorer/ExplorerCombobox.h"
#include "explorer/PopupListOptions.h"
#include "explorer/PopupTreeDropDown.h"
#include "explorer/VirtualExplorerTree.h"

namespace vet {

// cbsClassic: only the desktop's items, their children and the folders on the path to the
// current item; cbsVETEnhanced: every folder, with buttons and lines, expandable in place.
QUORVEX_ENUM(TComboBoxStyle, cbsClassic, cbsVETEnhanced)

class TPopupExplorerDropDown;

class TPopupExplorerTree : public TVirtualExplorerTree {
  QUORVEX_CLASS(TPopupExplorerTree, TVirtualExplorerTree)

public:
  explicit TPopupExplorerTree(gui::TComponent* AOwner = nullptr);

  TPopupExplorerDropDown* DropDown() const { return FDropDown; }
  void SetDropDown(TPopupExplorerDropDown* Value) { FDropDown = Value; }

  // Builds the desktop's children anew, browses to PIDL without collapsing first and
  // expands My Computer (when the system has it); no node keeps the focus. The target's
  // node is scrolled into view.
  bool BrowseToPath(shell::PItemIDList PIDL, bool ExpandTarget, bool SelectTarget, bool SetFocus, bool CollapseFirst,
                    bool ExpandPath) override;

protected:
  void ApplyDefaultOptions() override;
  void CreateParams(gui::TCreateParams& Params) override;
  void Paint() override;
  void DoCollapsed(vt::PVirtualNode Node) override;
  void DoExpanded(vt::PVirtualNode Node) override;
  // The classic style keeps only the items fewer than three levels deep and those on the
  // drop-down's path.
  void DoEnumFolder(shell::TNamespace* Namespace, bool& AllowAsChild) override;
  // Hover selection, and auto-scroll while the cursor is above or below the list.
  void MouseMove(gui::TShiftState Shift, int X, int Y) override;
  // A press toggles an expand button and captures the mouse; the selection stays.
  void WMLButtonDown(gui::TMessage& Message) override;
  // A release over a node picks it (the enhanced style keeps the list open for a release on
  // an expand button or beside the node's parts).
  void WMLButtonUp(gui::TMessage& Message) override;
  void WMRButtonDown(gui::TMessage&) override {}
  void Dispatch(gui::TMessage& Message) override;

private:
  // Posts WM_APP+61 to the drop-down, which updates its scroll bar.
  void TellDropDown();

  TPopupExplorerDropDown* FDropDown = nullptr;
};

class TPopupExplorerDropDown : public TPopupTreeDropDown {
  QUORVEX_CLASS(TPopupExplorerDropDown, TPopupTreeDropDown)

public:
  explicit TPopupExplorerDropDown(gui::TComponent* AOwner = nullptr);
  ~TPopupExplorerDropDown() override;

  // The hosted tree, made through CreateTree on first use.
  TPopupExplorerTree* Tree();
  TCustomVirtualExplorerCombobox* ComboBox() const { return FComboBox; }
  void SetComboBox(TCustomVirtualExplorerCombobox* Value) { FComboBox = Value; }
  TComboBoxStyle ComboBoxStyle() const { return FComboBoxStyle; }
  void SetComboBoxStyle(TComboBoxStyle Value);
  // The folder to show: a copy of PIDL (nil: the desktop), kept until the list closes.
  shell::PItemIDList Path() const { return FPath; }
  void SetPath(shell::PItemIDList PIDL);
  // Whether the list opens with the path's folder selected.
  bool SelectCurrentFolder() const { return FSelectCurrentFolder; }
  void SetSelectCurrentFolder(bool Value) { FSelectCurrentFolder = Value; }

  // The cursor is over the combo box's drop-down button.
  bool OwnsWindow(win::HWND Window) override;

protected:
  friend class TPopupExplorerTree;
  virtual TPopupExplorerTree* CreateTree();
  vt::TBaseVirtualTree* EnsureTree() override { return Tree(); }
  void PrepareRollDown() override;
  void DoRollUp(bool Selected) override;
  void HandleDropDownKey(win::UINT Msg, win::WPARAM Key, win::LPARAM KeyData, bool& Handled) override;

private:
  void FreePath();

  TComboBoxStyle FComboBoxStyle = cbsClassic;
  TPopupExplorerTree* FTree = nullptr;  // owned child
  shell::PItemIDList FPath = nullptr;   // owned
  TCustomVirtualExplorerCombobox* FComboBox = nullptr;
  bool FSelectCurrentFolder = false;
};

class TPopupExplorerOptions : public TCustomPopupListOptions {
  QUORVEX_CLASS(TPopupExplorerOptions, TCustomPopupListOptions)

public:
  explicit TPopupExplorerOptions(TPopupExplorerDropDown* ADropDown) : TCustomPopupListOptions(ADropDown) {}

  TComboBoxStyle ComboBoxStyle() const { return DropDown()->ComboBoxStyle(); }
  void SetComboBoxStyle(TComboBoxStyle Value) { DropDown()->SetComboBoxStyle(Value); }
  const TVETOnEnumFolder& OnEnumFolder() const { return DropDown()->Tree()->OnEnumFolder; }
  void SetOnEnumFolder(const TVETOnEnumFolder& Value) { DropDown()->Tree()->OnEnumFolder = Value; }

  QUORVEX_PUBLISHED_DECL

protected:
  vt::TBaseVirtualTree* Tree() const override { return DropDown()->Tree(); }

private:
  TPopupExplorerDropDown* DropDown() const { return static_cast<TPopupExplorerDropDown*>(FDropDown); }
};

}  // namespace vet
