// Expand-mark requests and their manager, and the tree's side: the switch, the request a
// folder node makes as it is initialised, and the result that keeps or removes the button.
#include "explorer/ExpandMarks.h"

#include <utility>

#include "explorer/ExplorerTree.h"
#include "shell/Namespace.h"
#include "shell/StandardFolders.h"

namespace vet {
namespace {

shell::TCommonThreadManager* TheExpandMarkManager = nullptr;

// Its worker exists from the start, below normal priority, so the first folders shown do not
// wait for a thread to be made.
class TExpandMarkManager : public shell::TCommonThreadManager {
  QUORVEX_CLASS(TExpandMarkManager, shell::TCommonThreadManager)

public:
  TExpandMarkManager() : TCommonThreadManager(nullptr) {
    CreateWorkerThread();
    WorkerThread()->SetPriorityLevel(2);
    SetEnabled(true);
  }
};

}  // namespace

void TExpandMarkThreadRequest::Assign(const gui::TPersistent* Source) {
  TPIDLThreadRequest::Assign(Source);
  if (const auto* source = dynamic_cast<const TExpandMarkThreadRequest*>(Source)) EnumFlags = source->EnumFlags;
}

bool TExpandMarkThreadRequest::HandleRequest() {
  HasChildren = true;
  shell::TNamespace ns(PIDL, nullptr);
  ns.SetFreePIDLOnDestroy(false);
  bool has = false;
  const win::HRESULT hr = ns.HasEnumeratedChild(EnumFlags, has);
  // A folder that cannot be listed now keeps its button: its listing will tell.
  HasChildren = shell::MayHoldChildren(hr, has);
  return true;
}

shell::TCommonThreadManager* ExpandMarkThreadManager() {
  if (!TheExpandMarkManager) TheExpandMarkManager = new TExpandMarkManager;
  return TheExpandMarkManager;
}

shell::TCommonThreadManager* ExistingExpandMarkThreadManager() { return TheExpandMarkManager; }

void FreeExpandMarkThreadManager() { delete std::exchange(TheExpandMarkManager, nullptr); }

// --- The tree's side ---

void TCustomVirtualExplorerTree::SetThreadedExpandMark(bool Value) {
  if (IsLoading() || IsDesigning() || ControlState().Contains(gui::csCreating) || Value == FThreadedExpandMark) return;
  if (!Value) {
    if (shell::TCommonThreadManager* manager = ExistingExpandMarkThreadManager())
      manager->FlushRequests(this, ExpandMarkRequestID, nullptr);
    FExpandMarkRequests.Clear();
  }
  FThreadedExpandMark = Value;
}

void TCustomVirtualExplorerTree::QueueExpandMarkRequest(vt::PVirtualNode Node, shell::TNamespace* Namespace) {
  auto* request = new TExpandMarkThreadRequest;
  request->RequestID = ExpandMarkRequestID;
  request->Control = this;
  request->PIDL = shell::GlobalPIDLManager->DuplicatePIDL(Namespace->AbsolutePIDL());
  request->EnumFlags = FileObjectsToFlags();
  request->Priority = 1;
  request->Item = Node;
  FExpandMarkRequests.Add(Node);
  ExpandMarkThreadManager()->AddRequest(request, true);
}

void TCustomVirtualExplorerTree::ApplyExpandMarkResult(TExpandMarkThreadRequest* Request) {
  auto* node = static_cast<vt::PVirtualNode>(Request->Item);
  FExpandMarkRequests.Done(node);
  if (!NodeNamespace(node)) return;
  // Clearing the mark also deletes children made meanwhile.
  SetNodeHasChildren(node, Request->HasChildren);
  InvalidateNode(node);
}

}  // namespace vet
