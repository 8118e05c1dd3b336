#pragma once
// TComboEdit: the explorer combo box's edit. It tells typing from text the combo box set,
// opens the auto-complete list as the user types, steps up a folder on Ctrl+Backspace, and
// resolves the typed text on Enter (ProcessEnteredPath).
#include <string>

#include "platform/gui/controls/Edit.h"

namespace shell {
class TNamespace;
}

namespace vet {

class TCustomVirtualExplorerCombobox;

// Posted by the edit to itself when it gets the focus: selects the whole text.
inline constexpr win::UINT WM_COMBOEDIT_SELECTALL = 0x8000 + 56;

class TComboEdit : public gui::TCustomEdit {
  QUORVEX_CLASS(TComboEdit, gui::TCustomEdit)

public:
  // Owned by the combo box and placed on it, without a border, disabled until it is active.
  explicit TComboEdit(TCustomVirtualExplorerCombobox* AComboBox);
  ~TComboEdit() override;

  TCustomVirtualExplorerCombobox* ComboBox() const { return FComboBox; }

  // Resolves the text: a folder, a desktop or My Computer item by name, a file (opened with
  // the shell), a path below the desktop's name, a path token, the combo box's OnResolvePath;
  // else the invalid-path step. Nothing with the list style or an empty text.
  void ProcessEnteredPath();
  // AutoComplete: opens the auto-complete list for the text (closing the explorer drop-down);
  // otherwise closes that list and opens the explorer drop-down.
  void ShowDropDown(bool AutoComplete);
  // Reports a path that resolves to nothing: the combo box's OnInvalidPath, else a warning.
  virtual void DoInvalidPath(const std::u16string& Path);

  // Sets the text as the combo box's own (not the user's). A byte of a name that is no UTF-8
  // (U+DC80 + byte in the shell's wide names) is kept by the edit, which shows it as U+FFFD,
  // so a name shown can be entered again.
  void SetWideText(const std::u16string& Value);
  // Puts in a text as if the user had typed it (a row picked from the auto-complete list).
  void SetTypedWideText(const std::u16string& Value);
  std::u16string GetWideText();
  // The selection in UTF-16 characters.
  int WideSelStart();
  int WideSelLength();
  void SetWideSelection(int Start, int Length);

  // The user changed the text since the combo box last set it.
  bool UserModified() const { return FModified; }
  // The item that was current when the user began to change the text (nil when none).
  shell::TNamespace* SavedNamespace() const { return FSavedNamespace; }
  // Selection only: the focused edit shows highlight colours and an arrow cursor with no
  // caret, a click opens the explorer drop-down and Enter resolves nothing.
  bool ListStyle() const { return FListStyle; }
  void SetListStyle(bool Value) { FListStyle = Value; }

  void Dispatch(gui::TMessage& Message) override;

protected:
  void CreateWnd() override;

private:
  void KeyDown(gui::TMessage& Message);
  void Char(gui::TMessage& Message);
  void Changed();
  void FocusGained();
  void FocusLost();
  // The text up to and including the separator before its last component.
  static std::u16string ParentPath(const std::u16string& Path);
  // Reports Path and selects what follows its longest leading folder.
  void InvalidPath(const std::u16string& Path);
  // Selects the item in the combo box and the text in the edit.
  void Take(shell::TNamespace* Namespace);
  // Opens a file as typed: no current item, the file icon shown, the typed text selected.
  void Execute(shell::TNamespace* Namespace, const std::u16string& Typed);

  bool FKeyDown = false;
  bool FModified = false;
  TCustomVirtualExplorerCombobox* FComboBox;
  shell::TNamespace* FSavedNamespace = nullptr;  // owned
  bool FListStyle = false;
  gui::TColor FSavedFontColor = gui::clWindowText, FSavedColor = gui::clWindow;
  gui::TCursor FSavedCursor = 0;
  bool FSuppressAutoComplete = false;
  bool FSettingText = false;  // the combo box sets the text: not the user's change
};

}  // namespace vet
