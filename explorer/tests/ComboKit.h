#pragma once
// The explorer combo box's test kit: an active combo box on a shown form over the temporary
// user of ExplorerFoldersTest, with the paths it reports recorded and files opened only into
// the shell's log.
#include <string>
#include <vector>

#include "explorer/ComboEdit.h"
#include "explorer/ExplorerCombobox.h"
#include "explorer/PopupAutoComplete.h"
#include "explorer/PopupExplorer.h"
#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/shell/ShellApi.h"
#include "shell/Namespace.h"

namespace vet::testing {

class ComboTest : public ExplorerFoldersTest {
protected:
  ComboTest() {
    win::SetShellLaunching(false);
    win::ClearShellExecuteLog();
  }
  ~ComboTest() override {
    win::SetShellLaunching(true);
    win::ClearShellExecuteLog();
  }

  // An active combo box on the form at (10, 250), 300 wide, with its reports recorded.
  TCustomVirtualExplorerCombobox* MakeCombo() {
    auto* combo = new TCustomVirtualExplorerCombobox(Form());
    combo->SetParent(Form());
    combo->SetBounds(10, 250, 300, 23);
    combo->OnInvalidPath = [this](gui::TObject*, const std::u16string& Path) {
      InvalidPaths.push_back(win::Utf16ToUtf8(Path));
    };
    combo->OnPathChange = [this](gui::TObject*, shell::TNamespace* NS) {
      PathChanges.push_back(NS ? win::Utf16ToUtf8(NS->DisplayNameForParsing()) : "(none)");
    };
    combo->SetActive(true);
    session.PumpUntilIdle();
    return combo;
  }
  // The current item's parsing path; "(none)" without one.
  static std::string Item(TCustomVirtualExplorerCombobox* Combo) {
    shell::TNamespace* ns = Combo->CurrentNamespace();
    return ns ? win::Utf16ToUtf8(ns->DisplayNameForParsing()) : "(none)";
  }
  static std::string EditText(TCustomVirtualExplorerCombobox* Combo) {
    return win::Utf16ToUtf8(Combo->ComboEdit()->GetWideText());
  }
  // The selected part of the edit's text.
  static std::string Selected(TCustomVirtualExplorerCombobox* Combo) {
    TComboEdit* edit = Combo->ComboEdit();
    return win::Utf16ToUtf8(edit->GetWideText().substr(size_t(edit->WideSelStart()), size_t(edit->WideSelLength())));
  }
  static std::vector<std::string> Executed() {
    std::vector<std::string> out;
    for (const win::ShellExecuteCall& call : win::ShellExecuteLog()) out.push_back(call.File);
    return out;
  }

  std::vector<std::string> InvalidPaths, PathChanges;
};

}  // namespace vet::testing
