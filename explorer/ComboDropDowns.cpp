// The explorer combo box's two drop-downs: making them, opening and closing them from the
// button and the edit, and the settings the combo box passes on to them.
#include "explorer/ComboEdit.h"
#include "explorer/ExplorerCombobox.h"
#include "platform/win/user/Cursor.h"

namespace vet {

using namespace gui;
using namespace win;

TPopupAutoCompleteOptions* TCustomVirtualExplorerCombobox::CreateAutoCompleteOptions() { return nullptr; }
TPopupAutoCompleteDropDown* TCustomVirtualExplorerCombobox::CreateAutoCompleteDropDown() { return nullptr; }
TPopupExplorerOptions* TCustomVirtualExplorerCombobox::CreateExplorerOptions() { return nullptr; }
TPopupExplorerDropDown* TCustomVirtualExplorerCombobox::CreateExplorerDropDown() { return nullptr; }

bool TCustomVirtualExplorerCombobox::ExplorerDropDownOpen() const { return false; }
bool TCustomVirtualExplorerCombobox::AutoCompleteOpen() const { return false; }
void TCustomVirtualExplorerCombobox::CloseExplorerDropDown() {}
void TCustomVirtualExplorerCombobox::RollDownExplorer() {}
void TCustomVirtualExplorerCombobox::CloseAutoComplete() {}
void TCustomVirtualExplorerCombobox::CopyFontToDropDowns() {}
void TCustomVirtualExplorerCombobox::FreeDropDowns() {}

void TCustomVirtualExplorerCombobox::DropDownExplorer() {
  if (AutoCompleteOpen()) {
    CloseAutoComplete();
    return;
  }
  if (!FActive) return;
  const bool caret = FEdit->HandleAllocated();
  if (caret) HideCaret(FEdit->WindowHandle());
  if (FEdit->HandleAllocated()) FEdit->SetSelLength(0);
  if (FEdit->CanFocus()) {
    FEdit->SetFocus();
    FEdit->SelectAll();
  }
  if (caret) ShowCaret(FEdit->WindowHandle());
}

void TCustomVirtualExplorerCombobox::SetComboOptions(TComboOptions Value) {
  const TComboOptions old = FComboOptions;
  FComboOptions = Value;
  if (old.Contains(coThemeAware) != Value.Contains(coThemeAware)) {
    ThemeChanged();
    Invalidate();
  }
}

void TComboEdit::ShowDropDown(bool) {}

}  // namespace vet
