// The explorer combo box's two drop-downs: making them, opening and closing them from the
// button and the edit, and the settings the combo box passes on to them.
#include <utility>

#include "explorer/ComboEdit.h"
#include "explorer/ExplorerCombobox.h"
#include "explorer/PopupAutoComplete.h"
#include "explorer/PopupExplorer.h"
#include "platform/win/user/Cursor.h"

namespace vet {

using namespace gui;
using namespace win;

// The options object is built on FAutoCompleteDropDown as it stands at the call, so that field has
// to be set before this runs.
TPopupAutoCompleteOptions* TCustomVirtualExplorerCombobox::CreateAutoCompleteOptions() {
  return new TPopupAutoCompleteOptions(FAutoCompleteDropDown);
}

TPopupAutoCompleteDropDown* TCustomVirtualExplorerCombobox::CreateAutoCompleteDropDown() {
  auto* dropDown = new TPopupAutoCompleteDropDown(this);
  dropDown->SetComboBox(this);
  return dropDown;
}

// As with the auto-complete options, FExplorerDropDown has to be set first.
TPopupExplorerOptions* TCustomVirtualExplorerCombobox::CreateExplorerOptions() {
  return new TPopupExplorerOptions(FExplorerDropDown);
}

TPopupExplorerDropDown* TCustomVirtualExplorerCombobox::CreateExplorerDropDown() {
  auto* dropDown = new TPopupExplorerDropDown(this);
  dropDown->SetComboBox(this);
  dropDown->Tree()->SetSuppressBusyCursor(true);
  return dropDown;
}

bool TCustomVirtualExplorerCombobox::ExplorerDropDownOpen() const {
  return FExplorerDropDown && FExplorerDropDown->RolledDown();
}

bool TCustomVirtualExplorerCombobox::AutoCompleteOpen() const {
  return FAutoCompleteDropDown && FAutoCompleteDropDown->RolledDown();
}

void TCustomVirtualExplorerCombobox::CloseExplorerDropDown() {
  if (FExplorerDropDown) FExplorerDropDown->RollUp(false);
}

// The selection option and the path are set before RollDown because that call returns only once
// the drop-down has closed. With no current item the path is passed as nullptr.
void TCustomVirtualExplorerCombobox::RollDownExplorer() {
  if (!FExplorerDropDown) return;
  FExplorerDropDown->SetSelectCurrentFolder(FComboOptions.Contains(coSelectPathOnDropDown));
  FExplorerDropDown->SetPath(FNamespace ? FNamespace->AbsolutePIDL() : nullptr);
  FExplorerDropDown->RollDown(FEdit, this);
}

void TCustomVirtualExplorerCombobox::CloseAutoComplete() {
  if (FAutoCompleteDropDown) FAutoCompleteDropDown->RollUp(false);
}

void TCustomVirtualExplorerCombobox::CopyFontToDropDowns() {
  if (FExplorerDropDown) FExplorerDropDown->SetFont(Font());
  if (FAutoCompleteDropDown) FAutoCompleteDropDown->SetFont(Font());
}

// The options go before the drop-downs they were built on. Each field is already null when its
// object is destroyed, so the null checks in the other methods hold meanwhile, and a second call
// deletes nothing.
void TCustomVirtualExplorerCombobox::FreeDropDowns() {
  delete std::exchange(FExplorerOptions, nullptr);
  delete std::exchange(FAutoCompleteOptions, nullptr);
  delete std::exchange(FExplorerDropDown, nullptr);
  delete std::exchange(FAutoCompleteDropDown, nullptr);
}

// With the auto-complete list open, a click only closes that list; it takes another one to open
// the explorer drop-down.
void TCustomVirtualExplorerCombobox::DropDownExplorer() {
  if (AutoCompleteOpen()) {
    CloseAutoComplete();
    return;
  }
  if (!FActive) return;
  // Remembers whether the caret was hidden. HideCaret calls add up, so each one needs its own
  // ShowCaret, and the two must run under the same condition.
  const bool caret = FEdit->HandleAllocated();
  if (caret) {
    HideCaret(FEdit->WindowHandle());
    FEdit->SetSelLength(0);
  }
  RollDownExplorer();
  // Reached after the drop-down has closed: the focus goes back to the edit with its whole text
  // selected.
  if (FEdit->CanFocus()) {
    FEdit->SetFocus();
    FEdit->SelectAll();
  }
  if (caret) ShowCaret(FEdit->WindowHandle());
}

void TCustomVirtualExplorerCombobox::SetComboOptions(TComboOptions Value) {
  const TComboOptions old = FComboOptions;
  // Stored before the comparisons act, because ThemeChanged below reads FComboOptions and not
  // Value.
  FComboOptions = Value;
  // Work is done only when the option flips. The popup options are read, changed in one flag and
  // written back, so the others keep their state.
  if (old.Contains(coThemeAware) != Value.Contains(coThemeAware)) {
    for (TDropDownWnd* dropDown : {static_cast<TDropDownWnd*>(FExplorerDropDown),
                                   static_cast<TDropDownWnd*>(FAutoCompleteDropDown)})
      if (dropDown) {
        TPopupOptions options = dropDown->PopupOptions();
        if (Value.Contains(coThemeAware)) options.Include(poThemeAware);
        else options.Exclude(poThemeAware);
        dropDown->SetPopupOptions(options);
      }
    ThemeChanged();
    // ThemeChanged returns without a redraw when the themes are off, so the repaint is asked for
    // here.
    Invalidate();
  }
  if (old.Contains(coThreadedImages) != Value.Contains(coThreadedImages) && FExplorerDropDown) {
    TVirtualExplorerTreeOptions* options = FExplorerDropDown->Tree()->TreeOptions();
    TVETImageOptions images = options->VETImageOptions();
    if (Value.Contains(coThreadedImages)) images.Include(toThreadedImages);
    else images.Exclude(toThreadedImages);
    options->SetVETImageOptions(images);
  }
}

// The list is filled before it opens: rolling down runs its loop until it closes (once open,
// rolling down again returns at once).
void TComboEdit::ShowDropDown(bool AutoComplete) {
  // May be null; only the auto-complete branch uses it, and it checks first.
  TPopupAutoCompleteDropDown* list = FComboBox->AutoCompleteDropDown();
  if (AutoComplete) {
    // Each branch closes the other drop-down before opening its own, so the two are not open
    // together. A read-only edit gets no list, and one still open is closed.
    FComboBox->CloseExplorerDropDown();
    if (ReadOnly()) {
      FComboBox->CloseAutoComplete();
      return;
    }
    if (!list) return;
    list->Tree()->UpdateList(GetWideText());
    list->RollDown(this, FComboBox);
  } else {
    FComboBox->CloseAutoComplete();
    FComboBox->RollDownExplorer();
  }
}

}  // namespace vet
