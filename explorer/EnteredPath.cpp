// Resolving what was typed into the combo box's edit: a folder, a desktop or My Computer item
// by its name, a file (opened with its association), a path below the desktop's name, a path
// token, the application's answer; else the path is reported and the part of it that does
// not exist is selected. Paths are POSIX paths: components are split at "/" and there are no
// drive letters or network paths.
#include <memory>
#include <vector>

#include "explorer/ComboEdit.h"
#include "explorer/ExplorerCombobox.h"
#include "explorer/ExplorerTree.h"
#include "platform/gui/forms/Forms.h"
#include "shell/MenuRoutines.h"
#include "shell/Namespace.h"
#include "shell/PathRoutines.h"
#include "shell/ShellIcons.h"
#include "shell/StandardFolders.h"
#include "shell/VirtualResources.h"
#include "shell/WideStrings.h"

namespace vet {

using namespace gui;
using shell::TNamespace;

namespace {

// The stock icon shown for a file that was opened rather than selected.
constexpr uint8_t ExecutedIconKind = 4;

std::unique_ptr<TNamespace> Parsed(const std::u16string& Path) {
  shell::PItemIDList pidl = shell::ParsePathToPIDL(Path, nullptr, false);
  return pidl ? std::make_unique<TNamespace>(pidl, nullptr) : nullptr;
}

std::vector<std::u16string> PathComponents(const std::u16string& Path) {
  std::vector<std::u16string> out;
  for (size_t at = 0;;) {
    const size_t slash = Path.find(u'/', at);
    out.push_back(Path.substr(at, slash == std::u16string::npos ? std::u16string::npos : slash - at));
    if (slash == std::u16string::npos) return out;
    at = slash + 1;
  }
}

}  // namespace

void TComboEdit::Take(TNamespace* Namespace) {
  FComboBox->SelectNamespace(Namespace);
  SelectAll();
}

void TComboEdit::Execute(TNamespace* Namespace, const std::u16string& Typed) {
  FComboBox->SelectNamespace(nullptr);
  FComboBox->SetImageIndexOverride(shell::DefaultSysImageIndex(ExecutedIconKind));
  Namespace->ExecuteItem(u"", u"", false, false, false);
  SetWideText(Typed);
  SelectAll();
  FComboBox->Invalidate();
}

void TComboEdit::ProcessEnteredPath() {
  if (FListStyle) return;
  const std::u16string text = GetWideText();
  if (text.empty()) return;

  if (shell::DirExistsW(text)) {
    if (std::unique_ptr<TNamespace> folder = Parsed(text)) return Take(folder.get());
  }
  TNamespace* found = nullptr;
  if (TCustomVirtualExplorerTree::FindDesktopOrDriveItemByName(nullptr, text, found)) {
    const std::unique_ptr<TNamespace> item(found);
    return Take(item.get());
  }
  if (shell::FileExistsW(text)) {
    if (std::unique_ptr<TNamespace> file = Parsed(text)) return Execute(file.get(), text);
  }
  // "Desktop/Name/rest": Name among the desktop's folders, the rest below it.
  if (shell::SpecialFolderDesktop &&
      shell::CompareTextW(text.substr(0, text.find(u'/')), shell::SpecialFolderDesktop->DisplayNameNormal()) == 0) {
    const std::vector<std::u16string> parts = PathComponents(text);
    found = nullptr;
    const std::u16string name = parts.size() > 1 ? parts[1] : parts[0];
    if (TCustomVirtualExplorerTree::FindDesktopItemByName(nullptr, name, found)) {
      const std::unique_ptr<TNamespace> item(found);
      std::u16string rest;
      for (size_t i = 2; i < parts.size(); ++i)
        if (!parts[i].empty()) rest += u"/" + parts[i];
      if (rest.empty()) return Take(item.get());
      const std::u16string path = shell::StripTrailingBackslashW(item->DisplayNameForParsing(), true) + rest;
      if (shell::DirExistsW(path)) {
        if (std::unique_ptr<TNamespace> folder = Parsed(path)) return Take(folder.get());
      } else if (shell::FileExistsW(path)) {
        if (std::unique_ptr<TNamespace> file = Parsed(path)) return Execute(file.get(), text);
      }
    }
  }
  TNamespace* token = nullptr;
  if (shell::PathToNamespace(text, token)) {
    const std::unique_ptr<TNamespace> item(token);
    return Take(item.get());
  }
  TNamespace* resolved = nullptr;
  FComboBox->DoResolvePath(text, resolved);
  if (resolved) {
    const std::unique_ptr<TNamespace> item(resolved);
    return Take(item.get());
  }
  InvalidPath(text);
}

void TComboEdit::InvalidPath(const std::u16string& Path) {
  DoInvalidPath(Path);
  // The longest leading run of whole components that is a folder; what follows its
  // separator is selected. With no such run everything is. A run is looked up through every
  // shorter one, so the first that is no folder ends the search; as no folder's path is longer
  // than the system's limit, a long typed path costs in proportion to its length.
  int start = 0;
  for (size_t slash = Path.find(u'/'); slash != std::u16string::npos; slash = Path.find(u'/', slash + 1)) {
    if (!shell::DirExistsW(slash == 0 ? std::u16string_view(u"/") : std::u16string_view(Path).substr(0, slash))) break;
    start = int(slash) + 1;
  }
  SetWideSelection(start, int(Path.size()) - start);
}

void TComboEdit::DoInvalidPath(const std::u16string& Path) {
  if (FComboBox->OnInvalidPath) return FComboBox->OnInvalidPath(FComboBox, Path);
  TCustomForm* mainForm = Application ? Application->MainForm() : nullptr;
  const win::HWND owner = mainForm ? mainForm->Handle() : (Application ? Application->Handle() : nullptr);
  shell::WarningMessageBoxW(owner, shell::STR_INVALID_PATH, u"\"" + Path + u"\"" + shell::STR_PATH_NOT_FOUND);
}

}  // namespace vet
