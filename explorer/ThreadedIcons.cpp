// Icons computed away from the GUI thread, and what every thread request of the tree shares:
// the switch, the request a node makes when it is first painted, the results that arrive as
// WM_APP+356, and the flushes when nodes are freed or hidden by a collapse.
//
// Flushes take only the requests of the nodes that go or get hidden, and a hidden node whose
// icon request was dropped asks again when it is shown: flushing every request of the tree
// would leave the other nodes waiting for icons that never come.
#include "explorer/ExpandMarks.h"
#include "explorer/ExplorerTree.h"
#include "shell/Namespace.h"
#include "shell/StandardFolders.h"

namespace vet {
using namespace gui;
using vt::PVirtualNode;

void TCustomVirtualExplorerTree::SetThreadedImages(bool Value) {
  if (IsLoading() || IsDesigning() || ControlState().Contains(csCreating) || Value == FThreadedImages) return;
  if (!Value) {
    if (shell::TCommonThreadManager* manager = shell::ExistingGlobalThreadManager())
      manager->FlushRequests(this, IconRequestID, nullptr);
    // Switched on again later, these items ask anew.
    for (PVirtualNode node : FIconRequests.Nodes())
      if (shell::TNamespace* ns = NodeNamespace(node)) ns->SetIconRequestPending(false);
    FIconRequests.Clear();
  }
  FThreadedImages = Value;
}

void TCustomVirtualExplorerTree::QueueIconRequest(PVirtualNode Node, shell::TNamespace* Namespace) {
  Namespace->SetIconRequestPending(true);
  auto* request = new shell::TShellIconThreadRequest;
  request->RequestID = IconRequestID;
  request->PIDL = shell::GlobalPIDLManager->DuplicatePIDL(Namespace->AbsolutePIDL());
  request->Control = this;
  request->Item = Node;
  request->Large = TreeOptions()->VETImageOptions().Contains(toLargeImages);
  request->Open = Node->Flags.Contains(vt::nfExpanded);
  FIconRequests.Add(Node);
  shell::GlobalThreadManager()->AddRequest(request, true);
}

void TCustomVirtualExplorerTree::ApplyIconResult(shell::TShellIconThreadRequest* Request) {
  auto* node = static_cast<PVirtualNode>(Request->Item);
  FIconRequests.Done(node);
  shell::TNamespace* ns = NodeNamespace(node);
  if (!ns) return;
  ns->SetImageIndexes(Request->ImageIndex, Request->OverlayIndex, true);
  InvalidateNode(node);
  if (TreeStates().Contains(vt::tsOLEDragging)) RepaintWithDragImage(this, ClientRect(), true, false);
}

void TCustomVirtualExplorerTree::WMThreadRequestDone(TMessage& Message) {
  auto* request = reinterpret_cast<shell::TCommonThreadRequest*>(Message.LParam);
  // Released once whatever happens here.
  struct TRelease {
    shell::TCommonThreadRequest* Request;
    ~TRelease() { shell::ReleaseThreadRequest(Request); }
  } release{request};
  if (!request) return;
  if (Message.WParam == IconRequestID) {
    if (auto* icon = dynamic_cast<shell::TShellIconThreadRequest*>(request)) ApplyIconResult(icon);
  } else if (Message.WParam == ExpandMarkRequestID) {
    if (auto* mark = dynamic_cast<TExpandMarkThreadRequest*>(request)) ApplyExpandMarkResult(mark);
  }
}

void TCustomVirtualExplorerTree::FlushNodeRequests(PVirtualNode Node, bool AskAgain) {
  if (FIconRequests.Take(Node)) {
    if (shell::TCommonThreadManager* manager = shell::ExistingGlobalThreadManager())
      manager->FlushRequests(this, IconRequestID, Node);
    if (AskAgain)
      if (shell::TNamespace* ns = NodeNamespace(Node)) ns->SetIconRequestPending(false);
  }
  if (FExpandMarkRequests.Take(Node))
    if (shell::TCommonThreadManager* manager = ExistingExpandMarkThreadManager())
      manager->FlushRequests(this, ExpandMarkRequestID, Node);
}

void TCustomVirtualExplorerTree::DoCollapsed(PVirtualNode Node) {
  inherited::DoCollapsed(Node);
  // A browse collapses and expands on its way; what it hides it shows again at once.
  if (FBrowseStates.Contains(bsBrowsing)) return;
  for (const TNodeRequests* requests : {&FIconRequests, &FExpandMarkRequests})
    for (PVirtualNode node : requests->Below(Node, RootNode())) FlushNodeRequests(node, true);
}

}  // namespace vet
