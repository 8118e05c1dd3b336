// The shell's commands on the selected items (delete, paste, properties, data object), run by
// the first selected item for all of them, and new folders made in place and named by the
// user.
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "explorer/ExplorerAssert.h"
#include "explorer/ExplorerTree.h"
#include "explorer/ProcessPIDLManager.h"
#include "platform/gui/rtl/FileNames.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/FileOperations.h"
#include "shell/PathRoutines.h"
#include "shell/ShellNames.h"
#include "shell/StandardFolders.h"

namespace vet {
using namespace gui;
using vt::PVirtualNode;

bool TCustomVirtualExplorerTree::DeleteSelectedItems(int ShiftMode) {
  if (TreeOptions()->VETMiscOptions().Contains(toVETReadOnly)) return false;
  const TBusyScope busy(this);
  shell::TNamespaceArray items;
  shell::TNamespace* first = FirstSelectedNamespace(items);
  return first && first->DeleteItems(this, items, uint8_t(ShiftMode));
}

bool TCustomVirtualExplorerTree::PasteSelected(bool AllSelected) {
  if (!AllSelected && SelectedCount() != 1) return false;
  bool pasted = false;
  for (PVirtualNode node = GetFirstSelectedNode(); node; node = AllSelected ? GetNextSelectedNode(node) : nullptr)
    if (shell::TNamespace* ns = NodeNamespace(node); ns && ns->IsValid())
      pasted = ns->PasteItems(this, {ns}, false) || pasted;
  return pasted;
}

void TCustomVirtualExplorerTree::PropertiesOfSelected() { ShowSelectionProperties(); }

bool TCustomVirtualExplorerTree::SelectionDataObject(win::ComPtr<win::IDataObject>& DataObject) {
  shell::TNamespaceArray items;
  shell::TNamespace* first = FirstSelectedNamespace(items);
  if (!first) return false;
  DataObject = first->DataObjectForItems(items);
  return bool(DataObject);
}

shell::PItemIDList TCustomVirtualExplorerTree::FindChildPIDLByParsingName(shell::TNamespace* Namespace,
                                                                          const std::u16string& ParsingName) {
  if (!Namespace || !Namespace->IsFolder()) return nullptr;
  shell::TPIDLArray items;
  int count = 0;
  EnumerateFolderPIDLs(Namespace->ShellFolderIntf().Get(), FileObjectsToFlags(), items, count, false);
  shell::PItemIDList found = nullptr;
  for (int i = 0; i < count; ++i) {
    if (!found) {
      shell::TNamespace child(PIDLs().AppendPIDL(Namespace->AbsolutePIDL(), items[size_t(i)]), nullptr);
      if (child.DisplayNameForParsing() == ParsingName) found = PIDLs().DuplicatePIDL(child.AbsolutePIDL());
    }
    PIDLs().FreePIDL(items[size_t(i)]);
  }
  return found;
}

bool TCustomVirtualExplorerTree::CreateNewFolder(shell::PItemIDList ParentPIDL, const std::u16string& SuggestedName,
                                                 std::u16string& NewName) {
  ExplorerAssert(TreeOptions()->MiscOptions().Contains(vt::toEditable), "You must set the toEditable option to Edit paths");
  NewName.clear();
  const std::u16string path = shell::StripTrailingBackslashW(shell::PIDLToParsingPath(ParentPIDL));
  if (path.empty()) return false;
  // The user asked for the folder through this tree: a failure is told there, and left for
  // the caller.
  const auto fail = [this](int Error, const std::u16string& FolderPath) {
    win::FileFailure failure(win::FileAction::NewFolder);
    failure.Note(Error, win::WidePathToPosix(FolderPath));
    win::SetLastError(win::DWORD(failure.Answer(HandleAllocated() ? Handle() : nullptr, !HandleAllocated())));
    return false;
  };
  // A folder gone or replaced by a file since it was shown says so, as making the folder in
  // it would.
  struct stat st;
  const bool there = stat(win::WidePathToPosix(path).c_str(), &st) == 0;
  if (const int error = !there ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR)
    return fail(error, shell::UniqueNewFolderNameW(path, SuggestedName));
  PVirtualNode parent = WalkToPIDL(ParentPIDL, false, true, false, true);
  if (!parent) return false;
  // The folder's present items are read before the new one exists, so it is added once; in
  // the foreground, so they are there before it. A folder that cannot be listed now gets no
  // new folder: it would show that one alone, as if it were the folder's whole content.
  {
    const TListingOperation listing(this);
    const TForegroundListing foreground(this);
    StopBackgroundEnumForRefresh(parent, false);
    EnsureChildrenInitialized(parent);
    if (FListingError != win::ERROR_SUCCESS) return false;
  }
  const std::u16string folderPath = shell::UniqueNewFolderNameW(path, SuggestedName);
  if (folderPath.empty()) return false;
  if (!shell::CreateDirW(folderPath)) return fail(errno, folderPath);
  NewName = folderPath.substr(folderPath.find_last_of(char16_t(PathDelim)) + 1);

  // The new folder's item comes from its path: asking the folder for its list could miss it
  // (a hidden name, a slow listing) although it exists.
  shell::PItemIDList pidl = shell::ParsePathToPIDL(folderPath, HandleAllocated() ? Handle() : nullptr, false);
  if (!pidl) return true;
  std::unique_ptr<shell::TNamespace> item(new shell::TNamespace(pidl, nullptr));
  PVirtualNode node = nullptr;
  for (PVirtualNode child = parent->FirstChild; child && !node; child = child->NextSibling)
    if (shell::TNamespace* ns = NodeNamespace(child); ns && shell::ILIsEqualSafe(ns->AbsolutePIDL(), pidl)) node = child;
  ClearSelection();
  SetFocusedNode(nullptr);
  if (!node)
    node = AddNamespaceNode(parent, item.release(), vt::ctTriStateCheckBox,
                            TreeOptions()->MiscOptions().Contains(vt::toCheckSupport));
  if (!node) return true;
  if (!GetNodeExpanded(parent)) ExpandAsAsked(parent);
  SetFocusedNode(node);
  SetNodeSelected(node, true);
  if (shell::TNamespace* ns = NodeNamespace(node)) NewName = ns->DisplayNameForEditing();
  EditNode(node, NameColumn());
  return true;
}

}  // namespace vet
