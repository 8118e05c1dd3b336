#pragma once
// The explorer combo box's auto-complete list: TPopupAutoCompleteDropDown, a drop-down
// window hosting TPopupAutoCompleteTree, a flat string tree whose rows are the paths that
// start with the text typed in the combo box's edit. The rows come from the caller's
// OnAutoCompleteUpdateList, or else from a shell auto-complete component reading the typed
// folder. Up, Down, Page Up and Page Down (and Tab) copy the selected row into the edit;
// Enter or a click resolves it. TPopupAutoCompleteOptions is the combo box's persistent
// object for the list's settings.
//
// The rows keep every name whole: wide names go into the 8-bit row strings and come back
// byte for byte (the 8-bit code page is UTF-8; bytes of a name that are not UTF-8 travel as
// the path text's stray-byte code points).
#include <memory>
#include <string>

#include "explorer/ExplorerCombobox.h"
#include "explorer/PopupListOptions.h"
#include "explorer/PopupTreeDropDown.h"
#include "explorer/ShellAutoComplete.h"
#include "platform/gui/rtl/StringList.h"
#include "tree/StringTree.h"

namespace vet {

using TOnAutoCompleteUpdateList =
    gui::TEvent<void(gui::TObject* Sender, const std::u16string& CurrentEditContents, gui::TStringList* EnumList,
                     bool& Handled)>;

class TPopupAutoCompleteDropDown;

class TPopupAutoCompleteTree : public vt::TVirtualStringTree {
  QUORVEX_CLASS(TPopupAutoCompleteTree, vt::TVirtualStringTree)

public:
  explicit TPopupAutoCompleteTree(gui::TComponent* AOwner = nullptr);

  TPopupAutoCompleteDropDown* DropDown() const { return FDropDown; }
  void SetDropDown(TPopupAutoCompleteDropDown* Value) { FDropDown = Value; }
  TVirtualShellAutoComplete* AutoComplete() const { return FAutoComplete; }
  // Every string the last lookup gave; a row stands for each one that matched.
  gui::TStringList* Strings() const { return FStrings.get(); }
  // The row's string, wide again.
  std::u16string RowText(vt::PVirtualNode Node);

  // Rebuilds the rows for the typed text: the handler's strings when it takes the lookup,
  // else the items of the text's folder whose full paths start with the text (ignoring
  // case; all of them for a text ending in the delimiter).
  void UpdateList(const std::u16string& CurrentEditContents);

protected:
  // Fires the drop-down's OnAutoCompleteUpdateList with the combo box as Sender.
  virtual void DoAutoCompleteUpdateList(const std::u16string& CurrentEditContents, gui::TStringList* EnumList,
                                        bool& Handled);
  void CreateParams(gui::TCreateParams& Params) override;
  void Paint() override;
  void DoGetText(vt::PVirtualNode Node, vt::TColumnIndex Column, vt::TVSTTextType TextType,
                 std::u16string& Text) override;
  // Hover selection; near the top or bottom edge the list scrolls a line.
  void MouseMove(gui::TShiftState Shift, int X, int Y) override;
  void WMLButtonDown(gui::TMessage&) override {}
  // A release over a row picks it.
  void WMLButtonUp(gui::TMessage& Message) override;
  void WMRButtonDown(gui::TMessage&) override {}
  void Dispatch(gui::TMessage& Message) override;

private:
  void AddRow(int Index);

  TPopupAutoCompleteDropDown* FDropDown = nullptr;
  TVirtualShellAutoComplete* FAutoComplete;  // owned as a component
  std::unique_ptr<gui::TStringList> FStrings;
};

class TPopupAutoCompleteDropDown : public TPopupTreeDropDown {
  QUORVEX_CLASS(TPopupAutoCompleteDropDown, TPopupTreeDropDown)

public:
  explicit TPopupAutoCompleteDropDown(gui::TComponent* AOwner = nullptr);

  // The hosted tree, made through CreateTree on first use.
  TPopupAutoCompleteTree* Tree();
  TCustomVirtualExplorerCombobox* ComboBox() const { return FComboBox; }
  void SetComboBox(TCustomVirtualExplorerCombobox* Value) { FComboBox = Value; }

  // The combo box's window or its edit's.
  bool OwnsWindow(win::HWND Window) override;

  TOnAutoCompleteUpdateList OnAutoCompleteUpdateList;

protected:
  friend class TPopupAutoCompleteTree;
  virtual TPopupAutoCompleteTree* CreateTree();
  vt::TBaseVirtualTree* EnsureTree() override { return Tree(); }
  void PrepareRollDown() override;
  // With Selected the edit takes the selected row (when there is one) and resolves its text.
  void DoRollUp(bool Selected) override;
  void HandleDropDownKey(win::UINT Msg, win::WPARAM Key, win::LPARAM KeyData, bool& Handled) override;

private:
  // The edit the list was rolled down for shows the row's text, the caret at its end.
  void CopyRowToEdit(vt::PVirtualNode Node);

  TPopupAutoCompleteTree* FTree = nullptr;  // owned child
  TCustomVirtualExplorerCombobox* FComboBox = nullptr;
};

class TPopupAutoCompleteOptions : public TCustomPopupListOptions {
  QUORVEX_CLASS(TPopupAutoCompleteOptions, TCustomPopupListOptions)

public:
  explicit TPopupAutoCompleteOptions(TPopupAutoCompleteDropDown* ADropDown) : TCustomPopupListOptions(ADropDown) {}

  TAutoCompleteContents Contents() const { return DropDown()->Tree()->AutoComplete()->Contents(); }
  void SetContents(TAutoCompleteContents Value) { DropDown()->Tree()->AutoComplete()->SetContents(Value); }
  const TOnAutoCompleteUpdateList& OnAutoCompleteUpdateList() const { return DropDown()->OnAutoCompleteUpdateList; }
  void SetOnAutoCompleteUpdateList(const TOnAutoCompleteUpdateList& Value) {
    DropDown()->OnAutoCompleteUpdateList = Value;
  }

  QUORVEX_PUBLISHED_DECL

protected:
  // "AlwaysShow", a setting older descriptions hold: read and dropped, never written.
  void DefineProperties(gui::TFiler* Filer) override;
  vt::TBaseVirtualTree* Tree() const override { return DropDown()->Tree(); }

private:
  void ReadAlwaysShow(gui::TReader* Reader);
  TPopupAutoCompleteDropDown* DropDown() const { return static_cast<TPopupAutoCompleteDropDown*>(FDropDown); }
};

}  // namespace vet
