// Executing an item of the explorer tree (on double click), with the folder, shortcut and
// ".zip" rules, and the expansions the tree allows: with toBrowseExecuteFolder any, else only
// the top node's and those the user asks for with the expand button.
#include "explorer/ExplorerTree.h"
#include "shell/WideStrings.h"

namespace vet {
using vt::PVirtualNode;

void TCustomVirtualExplorerTree::DoShellExecute(PVirtualNode Node) {
  shell::TNamespace* ns = NodeNamespace(Node);
  if (!ns || !TreeOptions()->VETMiscOptions().Contains(toExecuteOnDblClk)) return;
  std::u16string workingDir, argument;
  bool allow = true;
  if (OnShellExecute) OnShellExecute(this, ns, workingDir, argument, allow);
  if (!allow) return;
  BrowseExecute(ns, workingDir, argument);
  if (ns->IsLink() && TreeOptions()->VETMiscOptions().Contains(toBrowseExecuteFolderShortcut)) BrowseToLinkTarget(ns);
}

void TCustomVirtualExplorerTree::BrowseExecute(shell::TNamespace* Namespace, std::u16string& WorkingDir,
                                               std::u16string& CmdLineArgument) {
  if (!Namespace) return;
  const TVETMiscOptions misc = TreeOptions()->VETMiscOptions();
  // A folder the tree browses into is not opened in a shell window; a ".zip" folder is,
  // unless the tree browses into those as well.
  bool executeFolders = true;
  if (misc.Contains(toBrowseExecuteFolder) && Namespace->IsFolder())
    executeFolders = shell::CompareTextW(Namespace->FileExtension(), u".zip") == 0 &&
                     !misc.Contains(toBrowseExecuteZipFolder);
  Namespace->ExecuteItem(WorkingDir, CmdLineArgument, false, !misc.Contains(toBrowseExecuteFolderShortcut),
                         executeFolders);
}

bool TCustomVirtualExplorerTree::DoExpanding(PVirtualNode Node) {
  const bool mayExpand = TreeOptions()->VETMiscOptions().Contains(toBrowseExecuteFolder) ||
                         Node == GetFirstNodeNoInit() || FButtonClick;
  return mayExpand && inherited::DoExpanding(Node);
}

}  // namespace vet
