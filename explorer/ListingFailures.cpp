// A folder that could not be listed is no empty folder: its node stays unlisted with its
// expand button, the operation that asked and the thread hear why, and the user is told once
// the tree's work is done.
#include "explorer/ListingFailures.h"

#include "explorer/ExplorerTree.h"
#include "explorer/FolderIdentity.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/FileOperations.h"
#include "platform/win/user/Messaging.h"

namespace vet {
using vt::PVirtualNode;

void TCustomVirtualExplorerTree::NoteListingFailure(shell::TNamespace* Folder, win::DWORD Error) {
  // The expansion under way may come back to the folder: it was not entered.
  if (!FExpandEntered.empty() && Folder) FExpandEntered.erase(FolderIdentity(Folder));
  if (FListingError == win::ERROR_SUCCESS) FListingError = Error;
  if (FPendingReport.Error == win::ERROR_SUCCESS && HandleAllocated()) {
    FPendingReport = {Folder ? Folder->DisplayNameForParsing() : std::u16string(), Error};
    win::PostMessageA(Handle(), WM_VETLISTINGFAILED, 0, 0);
  }
  win::SetLastError(Error);
}

void TCustomVirtualExplorerTree::InitChildren(PVirtualNode Node) {
  FUnlistedNode = nullptr;
  inherited::InitChildren(Node);
  if (std::exchange(FUnlistedNode, nullptr) == Node && Node->ChildCount == 0) {
    Node->Flags.Include(vt::nfHasChildren);
    InvalidateNode(Node);
  }
}

void ReportListingFailure(gui::TObject* Sender, const std::u16string& Folder, win::DWORD Error) {
  if (!gui::Application) return;
  try {
    throw gui::Exception("Cannot list the folder " + win::WidePathToPosix(Folder) + ": " +
                         win::WidePathToPosix(win::FileErrorText(int(Error))));
  } catch (...) {
    gui::Application->HandleException(Sender);
  }
}

void TCustomVirtualExplorerTree::WMListingFailed(gui::TMessage&) {
  const TListingReport report = std::exchange(FPendingReport, {});
  if (report.Error != win::ERROR_SUCCESS) ReportListingFailure(this, report.Folder, report.Error);
}

TCustomVirtualExplorerTree::TListingOperation::TListingOperation(TCustomVirtualExplorerTree* Tree) : FTree(Tree) {
  if (FTree->FListingDepth++ == 0) FTree->FListingError = win::ERROR_SUCCESS;
}

TCustomVirtualExplorerTree::TListingOperation::~TListingOperation() {
  --FTree->FListingDepth;
  win::SetLastError(FTree->FListingError);
}

void TCustomVirtualExplorerTree::TListingOperation::Fail(win::DWORD Error) {
  if (FTree->FListingError == win::ERROR_SUCCESS) FTree->FListingError = Error;
}

}  // namespace vet
