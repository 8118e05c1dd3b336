// The background enumeration thread, the process's list of such threads, and the tree's side:
// starting and stopping a run, the poll timer, taking the hand-over into the folder's node,
// and the busy animation.
#include "explorer/BackgroundEnum.h"

#include <algorithm>
#include <utility>

#include "explorer/ExplorerTree.h"
#include "platform/gui/controls/Animate.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/shell/FileOperations.h"
#include "platform/win/shell/ShellFolder.h"
#include "platform/win/user/Timers.h"
#include "shell/PIDLManager.h"
#include "tree/TreeColumns.h"
#include "tree/TreeHeader.h"

namespace vet {
using namespace gui;
using vt::PVirtualNode;

namespace {
TVirtualBkGndEnumThreadList* TheEnumThreads = nullptr;
}  // namespace

// --- The hand-over block ---

TEnumHandOver::TEnumHandOver(shell::PItemIDList AFolder) : Folder(PIDLs.DuplicatePIDL(AFolder)) {}

TEnumHandOver::~TEnumHandOver() { PIDLs.FreePIDL(Folder); }

// --- The thread ---

TVirtualBackGndEnumThread::TVirtualBackGndEnumThread(std::shared_ptr<TEnumHandOver> HandOver, win::HWND Window,
                                                     shell::TFileObjects FileObjects)
    : FHandOver(std::move(HandOver)),
      FWindow(Window),
      FFileObjects(FileObjects),
      FItems(std::make_unique<shell::TCommonPIDLList>()),
      FList(BackgroundEnumThreads()) {
  SetPriorityLevel(2);
  FList->Add(this);
}

// A thread that ran has left the list already; one freed unstarted leaves it here.
TVirtualBackGndEnumThread::~TVirtualBackGndEnumThread() { LeaveList(); }

// Once destruction begins no other thread may reach the object through the list: its
// virtual calls would meet a half-destroyed object.
void TVirtualBackGndEnumThread::LeaveList() {
  if (TVirtualBkGndEnumThreadList* list = std::exchange(FList, nullptr)) list->Remove(this);
}

void TVirtualBackGndEnumThread::InitializeThread() {
  TCommonThread::InitializeThread();
  FCOMInitialized = win::SUCCEEDED(win::CoInitialize(nullptr));
}

void TVirtualBackGndEnumThread::FinalizeThread() {
  TCommonThread::FinalizeThread();
  if (FCOMInitialized) win::CoUninitialize();
  LeaveList();
}

void TVirtualBackGndEnumThread::ExecuteThread() {
  win::HRESULT hr = win::E_FAIL;
  try {
    win::ComPtr<win::IShellFolder> desktop, folder;
    hr = win::SHGetDesktopFolder(desktop.ReleaseAndGetAddressOf());
    if (win::SUCCEEDED(hr)) {
      if (FHandOver->Folder && FHandOver->Folder->mkid.cb != 0)
        hr = desktop->BindToObject(FHandOver->Folder, nullptr, win::IShellFolder::iid,
                                   reinterpret_cast<void**>(folder.ReleaseAndGetAddressOf()));
      else
        folder = desktop;
    }
    win::ComPtr<win::IEnumIDList> items;
    if (folder) hr = folder->EnumObjects(FWindow, shell::FileObjectsToEnumFlags(FFileObjects), items.ReleaseAndGetAddressOf());
    if (!folder || !items) hr = win::FAILED(hr) ? hr : win::E_FAIL;
    if (win::SUCCEEDED(hr)) {
      win::PITEMID_CHILD item = nullptr;
      while (!Terminated() && (hr = items->Next(1, &item, nullptr)) == win::S_OK) FItems->Add(item);
    }
  } catch (...) {
    // What was found until then is no listing of the folder.
    hr = win::E_FAIL;
  }
  HandItemsOver(win::FAILED(hr) ? win::DWORD(win::FileErrorOfResult(hr)) : win::ERROR_SUCCESS);
}

void TVirtualBackGndEnumThread::HandItemsOver(win::DWORD Error) {
  std::lock_guard lock(FHandOver->Lock);
  if (FHandOver->Thread != this) return;
  FHandOver->Thread = nullptr;
  if (Terminated()) return;
  // A folder not listed hands over no items, only why.
  if (Error != win::ERROR_SUCCESS) FItems->Clear();
  FHandOver->Error = Error;
  FHandOver->Items = std::move(FItems);
}

// --- The process's threads ---

void TVirtualBkGndEnumThreadList::Add(TVirtualBackGndEnumThread* Thread) {
  std::lock_guard lock(FLock);
  FThreads.push_back(Thread);
}

void TVirtualBkGndEnumThreadList::Remove(TVirtualBackGndEnumThread* Thread) {
  std::lock_guard lock(FLock);
  std::erase(FThreads, Thread);
  if (FThreads.empty()) FEmptied.notify_all();
}

int TVirtualBkGndEnumThreadList::Count() {
  std::lock_guard lock(FLock);
  return int(FThreads.size());
}

bool TVirtualBkGndEnumThreadList::WaitForAll(std::chrono::milliseconds Timeout) {
  std::unique_lock lock(FLock);
  // A thread leaves the list (waiting in Remove for this lock) before it is freed, so each one
  // here still exists whole.
  for (TVirtualBackGndEnumThread* thread : FThreads) thread->RequestTerminate();
  return FEmptied.wait_for(lock, Timeout, [this] { return FThreads.empty(); });
}

TVirtualBkGndEnumThreadList* BackgroundEnumThreads() {
  if (!TheEnumThreads) TheEnumThreads = new TVirtualBkGndEnumThreadList;
  return TheEnumThreads;
}

void FinalizeBackgroundEnumThreads() {
  if (TheEnumThreads && TheEnumThreads->WaitForAll(EnumThreadsShutdownWait)) {
    delete TheEnumThreads;
    TheEnumThreads = nullptr;
  }
}

// --- The tree's side ---

TVirtualBackGndEnumThread* TCustomVirtualExplorerTree::NewEnumThread(std::shared_ptr<TEnumHandOver> HandOver) {
  return new TVirtualBackGndEnumThread(std::move(HandOver), Handle(), FFileObjects);
}

void TCustomVirtualExplorerTree::StartBackgroundEnum(PVirtualNode Node) {
  shell::TNamespace* ns = NodeNamespace(Node);
  if (!ns) return;
  for (const std::shared_ptr<TEnumHandOver>& running : FEnumHandOvers)
    if (shell::ILIsEqualSafe(running->Folder, ns->AbsolutePIDL())) {
      running->Expand = running->Expand || Node->Flags.Contains(vt::nfToggleInProgress);
      return;
    }
  auto handOver = std::make_shared<TEnumHandOver>(ns->AbsolutePIDL());
  TVirtualBackGndEnumThread* thread = NewEnumThread(handOver);
  // Its children are asked for while it opens; with none yet, it stays shut until they come.
  handOver->Expand = Node->Flags.Contains(vt::nfToggleInProgress);
  if (thread->Made()) {
    thread->SetPriorityLevel(3);
    thread->FreeOnTerminate = true;
    handOver->Thread = thread;  // not running yet: no lock needed
  } else {
    // No thread, no listing: the next tick tells why, as for a run that failed.
    delete thread;
    handOver->Error = win::ERROR_NOT_ENOUGH_MEMORY;
    handOver->Items = std::make_unique<shell::TCommonPIDLList>();
    thread = nullptr;
  }
  FEnumHandOvers.push_back(std::move(handOver));
  if (thread) thread->Resume();
  if (!FEnumTimer) SetEnumPollTimer(true);
}

void TCustomVirtualExplorerTree::StopBackgroundEnum() {
  SetEnumPollTimer(false);
  FreeBusyAnimation();
  for (const std::shared_ptr<TEnumHandOver>& handOver : std::exchange(FEnumHandOvers, {})) StopEnumRun(handOver);
}

void TCustomVirtualExplorerTree::StopEnumRun(const std::shared_ptr<TEnumHandOver>& HandOver) {
  {
    std::lock_guard lock(HandOver->Lock);
    HandOver->Items.reset();
    // Still collecting, so still alive: it frees itself only after it looked at the block.
    if (TVirtualBackGndEnumThread* thread = std::exchange(HandOver->Thread, nullptr)) thread->RequestTerminate();
  }
  if (IsDestroying()) return;
  // The node took no children from the run: it is no empty folder.
  PVirtualNode node = FindLoadedNodeByPIDL(HandOver->Folder);
  if (node && node != RootNode() && node->ChildCount == 0) {
    node->Flags.Include(vt::nfHasChildren);
    InvalidateNode(node);
  }
}

// Ticks already queued need no draining (which would pump messages re-entrantly): a tick
// that arrives while no run polls is ignored.
void TCustomVirtualExplorerTree::SetEnumPollTimer(bool Start) {
  if (!HandleAllocated()) {
    FEnumTimer = 0;
    return;
  }
  if (Start) {
    FEnumTimer = win::SetTimer(Handle(), EnumPollTimer, EnumPollInterval, nullptr);
    FEnumTicks = 0;
    return;
  }
  if (FEnumTimer) win::KillTimer(Handle(), EnumPollTimer);
  FEnumTimer = 0;
}

void TCustomVirtualExplorerTree::WMTimer(TMessage& Message) {
  inherited::WMTimer(Message);
  if (uintptr_t(Message.WParam) != EnumPollTimer || !FEnumTimer || FEnumHandOvers.empty()) return;
  ++FEnumTicks;
  // Every run done is taken off first: adding its items may start or stop other runs.
  std::vector<std::pair<std::shared_ptr<TEnumHandOver>, std::unique_ptr<shell::TCommonPIDLList>>> done;
  // A change-link sync in progress takes precedence: the items wait for a later tick.
  if (!FBrowseStates.Contains(bsLinkSync) && HandleAllocated()) {
    std::erase_if(FEnumHandOvers, [&done](const std::shared_ptr<TEnumHandOver>& handOver) {
      std::lock_guard lock(handOver->Lock);
      if (!handOver->Items) return false;
      done.emplace_back(handOver, std::move(handOver->Items));
      return true;
    });
  }
  if (FEnumHandOvers.empty()) {
    SetEnumPollTimer(false);
    FreeBusyAnimation();
  } else if (done.empty() && FEnumTicks > BusyAnimationTicks) {
    ShowBusyAnimation(true);
  }
  for (auto& [handOver, items] : done) AddHandedOverItems(*handOver, *items);
}

// The items become the children of the folder's node, found again by its PIDL: the node that
// started the run may be gone, and then the items are dropped.
void TCustomVirtualExplorerTree::AddHandedOverItems(const TEnumHandOver& HandOver, shell::TCommonPIDLList& Items) {
  Items.SetBorrowedPIDLs(true);  // each goes to its namespace
  struct TFinish {
    TCustomVirtualExplorerTree* Tree;
    shell::TCommonPIDLList& Items;
    int Next = 0;  // the first item no namespace took
    ~TFinish() {
      for (; Next < Items.Count(); ++Next) Items.PIDLManager()->FreePIDL(Items.Items(Next));
      Tree->EndTreeUpdate();
      Tree->DoEnumFinished();
    }
  } finish{this, Items};
  BeginTreeUpdate();
  PVirtualNode node = FindLoadedNodeByPIDL(HandOver.Folder);
  shell::TNamespace* parent = NodeNamespace(node);
  if (!parent) return;
  if (HandOver.Error != win::ERROR_SUCCESS) {
    // Not the folder's content: what the node shows stays, and it is listed again when next
    // expanded.
    NoteListingFailure(parent, HandOver.Error);
    if (node->ChildCount == 0 && node != RootNode()) {
      node->Flags.Include(vt::nfHasChildren);
      InvalidateNode(node);
    }
    return;
  }
  RemoveChildren(node);
  while (finish.Next < Items.Count()) AddEnumeratedChild(Items.Items(finish.Next++), node, parent);
  DoCustomNamespace(node);
  if (node->ChildCount == 0) return;
  SortChildren(node, Header()->SortColumn(), Header()->SortDirection(), false);
  if (HandOver.Expand) ExpandAsAsked(node);
}

void TCustomVirtualExplorerTree::ExpandAsAsked(PVirtualNode Node) {
  const bool click = std::exchange(FButtonClick, true);
  SetNodeExpanded(Node, true);
  FButtonClick = click;
}

TCustomVirtualExplorerTree::TStoppedRuns TCustomVirtualExplorerTree::StopBackgroundEnumForRefresh(PVirtualNode Node,
                                                                                                 bool Within) {
  shell::TNamespace* ns = Node ? NodeNamespace(Node) : nullptr;
  if (Node && !ns) return {};
  TStoppedRuns stopped, opening;
  std::erase_if(FEnumHandOvers, [&](const std::shared_ptr<TEnumHandOver>& handOver) {
    const bool hit = !ns || shell::ILIsEqualSafe(ns->AbsolutePIDL(), handOver->Folder) ||
                     (Within && shell::ILIsParentSafe(ns->AbsolutePIDL(), handOver->Folder, false));
    if (hit) stopped.push_back(handOver);
    return hit;
  });
  if (FEnumHandOvers.empty()) {
    SetEnumPollTimer(false);
    FreeBusyAnimation();
  }
  for (const std::shared_ptr<TEnumHandOver>& handOver : stopped) {
    StopEnumRun(handOver);
    if (handOver->Expand) opening.push_back(handOver);
  }
  return opening;
}

void TCustomVirtualExplorerTree::ReopenAfterRefresh(const TStoppedRuns& Stopped) {
  for (const std::shared_ptr<TEnumHandOver>& run : Stopped) {
    PVirtualNode node = FindLoadedNodeByPIDL(run->Folder);
    if (node && node != RootNode() && !GetNodeExpanded(node)) ExpandAsAsked(node);
  }
}

void TCustomVirtualExplorerTree::ShowBusyAnimation(bool Show) {
  if (!Show) return FreeBusyAnimation();
  if (FBusyAnimation) return;
  Header()->Columns()->Clear();
  const vt::TVTHeaderOptions options = Header()->Options();
  if (options.Contains(vt::hoVisible)) {
    FBrowseStates.Include(bsHeaderHidden);
    Header()->SetOptions(options - vt::TVTHeaderOptions{vt::hoVisible});
  } else {
    FBrowseStates.Exclude(bsHeaderHidden);
  }
  auto* animation = new TAnimate(Parent());
  Refer(FBusyAnimation, animation);
  animation->SetVisible(false);
  animation->SetParent(AnimationParent());
  animation->SetAlign(alClient);
  animation->SetCommonAVI(aviFindFolder);
  animation->SetVisible(true);
  animation->SetActive(true);
}

// The header the animation cleared comes back with it.
void TCustomVirtualExplorerTree::FreeBusyAnimation() {
  TAnimate* animation = FBusyAnimation;
  if (!animation) return;
  Refer(FBusyAnimation, static_cast<TAnimate*>(nullptr));
  delete animation;
  if (IsDestroying()) return;
  if (FBrowseStates.Contains(bsHeaderHidden)) {
    FBrowseStates.Exclude(bsHeaderHidden);
    Header()->SetOptions(Header()->Options() + vt::TVTHeaderOptions{vt::hoVisible});
  }
  // A window on its way out builds no columns; a new one builds them as it is made.
  if (!ControlState().Contains(csDestroyingHandle)) RebuildHeader(FRootNamespace);
}

}  // namespace vet
