// The explorer tree among the process-wide services it registers with for its lifetime (the
// shell notify manager, the thread manager, the shell allocator) and the components its
// properties refer to (background menu, context submenu, combo box).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "explorer/tests/ExplorerTestKit.h"
#include "platform/win/com/TaskMemory.h"
#include "platform/win/kernel/ProcessThreads.h"
#include "shell/ShellNotifyManager.h"
#include "shell/ThreadManager.h"

namespace vet::testing {
namespace {

class ExplorerRegistration : public ExplorerTest {
protected:
  ~ExplorerRegistration() override { EXPECT_EQ(shell::TVirtualShellEventList::LiveCount(), lists) << "every list freed"; }
  // A list as the notifier hands it to Receivers controls.
  static shell::TVirtualShellEventList* List(int32_t Stamp, win::LONG Receivers) {
    auto* list = new shell::TVirtualShellEventList;
    list->Stamp = Stamp;
    list->RefCount = Receivers;
    return list;
  }
  static void Editing(TTestExplorerTree* Tree, bool Value) {
    if (Value)
      Tree->DoStateChange({vt::tsEditing}, {});
    else
      Tree->DoStateChange({}, {vt::tsEditing});
  }

  const int lists = shell::TVirtualShellEventList::LiveCount();
};

TEST_F(ExplorerRegistration, TheTreeAnswersTheNotifyManagersInterface) {
  auto* tree = new TCustomVirtualExplorerTree(Form());
  shell::IShellNotifyClient* client = shell::ShellNotifyClientOf(tree);
  ASSERT_NE(client, nullptr);
  void* found = nullptr;
  EXPECT_EQ(tree->QueryInterface(shell::IShellNotifyClient::iid, &found), win::S_OK);
  EXPECT_EQ(found, client);
  EXPECT_EQ(tree->QueryInterface(win::IID_IUnknown, &found), win::S_OK);
  EXPECT_EQ(found, client);
  EXPECT_EQ(tree->QueryInterface(win::IID_IMalloc, &found), win::E_NOINTERFACE);
  EXPECT_EQ(found, nullptr);
  EXPECT_TRUE(client->ReadyForShellNotify());
}

// Any registered tree that is editing or dragging holds every tree's rebuild back; a tree
// going away no longer counts.
TEST_F(ExplorerRegistration, ABusyTreeHoldsTheOthersRebuildUntilItIsReadyOrGone) {
  shell::TShellNotifyManager* manager = shell::GlobalShellNotifyManager();
  ASSERT_NE(manager, nullptr);
  auto* tree = new TCustomVirtualExplorerTree(Form());
  auto* busy = MakeTree();
  EXPECT_TRUE(tree->AllControlsReady());
  struct Case {
    const char* Name;
    vt::TVirtualTreeStates States;
  };
  for (const Case& c : {Case{"editing", {vt::tsEditing}}, Case{"drag pending", {vt::tsOLEDragPending}},
                        Case{"dragging", {vt::tsOLEDragging}}}) {
    SCOPED_TRACE(c.Name);
    busy->DoStateChange(c.States, {});
    EXPECT_FALSE(manager->AllControlsReady());
    EXPECT_FALSE(shell::ShellNotifyClientOf(busy)->ReadyForShellNotify());
    tree->SetActive(true);
    EXPECT_EQ(tree->RootNodeCount(), 0u);
    tree->SetActive(false);
    busy->DoStateChange({}, c.States);
    EXPECT_TRUE(manager->AllControlsReady());
  }
  Editing(busy, true);
  tree->SetActive(true);
  EXPECT_EQ(tree->RootNodeCount(), 0u);
  delete busy;
  tree->RebuildFromRoot();
  EXPECT_EQ(tree->RootNodeCount(), 1u);
}

// A list held back while one tree edits is handed to every tree once all are ready, and
// each gives its reference back, so the list is freed.
TEST_F(ExplorerRegistration, AHeldChangeListIsDeliveredToEveryTreeAndFreed) {
  shell::TShellNotifyManager* manager = shell::GlobalShellNotifyManager();
  TTestExplorerTree* editing = MakeTree();
  TTestExplorerTree* idle = MakeTree();
  Editing(editing, true);
  shell::TVirtualShellEventList* list = List(11, 2);
  manager->QueueEventList(list);
  manager->QueueEventList(list);  // the second tree's hand-in of the same list
  EXPECT_EQ(manager->QueuedCount(), 1);
  session.AdvanceTime(2 * shell::TShellNotifyManager::TimerInterval);
  EXPECT_EQ(manager->QueuedCount(), 1);
  Editing(editing, false);
  session.AdvanceTime(shell::TShellNotifyManager::TimerInterval);
  EXPECT_EQ(manager->QueuedCount(), 0);
  EXPECT_EQ(manager->TimerID(), 0u);
  (void)idle;
}

// --- The thread manager and the shell allocator ---

std::atomic<int> RequestsAlive{0};
win::HANDLE RequestStarted = nullptr, RequestGate = nullptr;

// Waits for the gate, then reports a result.
class TGatedRequest : public shell::TCommonThreadRequest {
  QUORVEX_CLASS(TGatedRequest, shell::TCommonThreadRequest)

public:
  TGatedRequest() { ++RequestsAlive; }
  ~TGatedRequest() override { --RequestsAlive; }
  bool HandleRequest() override {
    win::SetEvent(RequestStarted);
    win::WaitForSingleObject(RequestGate, win::INFINITE);
    return true;
  }
};

TEST_F(ExplorerRegistration, TheTreeHoldsTheShellAllocatorAndIsKnownToTheThreadManager) {
  auto* tree = new TCustomVirtualExplorerTree(Form());
  win::IMalloc* shellMalloc = nullptr;
  ASSERT_EQ(win::SHGetMalloc(&shellMalloc), win::S_OK);
  EXPECT_EQ(tree->Malloc(), shellMalloc);
  shell::TCommonThreadManager* manager = shell::ExistingGlobalThreadManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_NE(manager->FilterWindow(), nullptr);  // made with the first registration
  EXPECT_EQ(manager->WorkerThread(), nullptr) << "the worker waits for the first request";
}

// Destroying the tree drops its queued requests and the result of the one running, so
// nothing is delivered to the freed tree (the sanitizer build reports it otherwise).
TEST_F(ExplorerRegistration, ATreeGoingAwayDropsItsRequestsAndResults) {
  RequestStarted = win::CreateEventA(nullptr, win::TRUE, win::FALSE, nullptr);
  RequestGate = win::CreateEventA(nullptr, win::TRUE, win::FALSE, nullptr);
  TTestExplorerTree* tree = MakeTree(true);
  shell::TCommonThreadManager* manager = shell::GlobalThreadManager();
  for (int tag : {1, 2, 3}) {
    auto* request = new TGatedRequest;
    request->Control = tree;
    request->Tag = tag;
    manager->AddRequest(request, true);
  }
  ASSERT_EQ(win::WaitForSingleObject(RequestStarted, 5000), win::WAIT_OBJECT_0);
  delete tree;
  win::SetEvent(RequestGate);
  // The worker runs in real time while the session's clock is virtual: wait on the wall clock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (RequestsAlive > 0 && std::chrono::steady_clock::now() < deadline) {
    session.PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(RequestsAlive, 0);
  // The worker goes too: a thread still waiting at exit would hold the process.
  manager->SetEnabled(false);
  manager->SetEnabled(true);
  win::CloseHandle(RequestStarted);
  win::CloseHandle(RequestGate);
}

// --- Components the tree refers to ---

// Each reference is a plain store that the referred component's going clears.
TEST_F(ExplorerRegistration, AFreedReferredComponentIsForgotten) {
  struct Case {
    const char* Name;
    std::function<gui::TComponent*(TTestExplorerTree*)> Refer;  // sets the property, returns its value
    std::function<gui::TComponent*(TTestExplorerTree*)> Read;
  };
  const Case cases[] = {
      {"BackGndMenu",
       [](TTestExplorerTree* t) {
         auto* menu = new shell::TVirtualShellBackgroundContextMenu(nullptr);
         t->SetBackGndMenu(menu);
         return menu;
       },
       [](TTestExplorerTree* t) { return t->BackGndMenu(); }},
      {"ShellContextSubMenu",
       [](TTestExplorerTree* t) {
         auto* menu = new gui::TPopupMenu(nullptr);
         t->SetShellContextSubMenu(menu);
         return menu;
       },
       [](TTestExplorerTree* t) { return t->ShellContextSubMenu(); }},
      {"ExplorerComboBox",
       [](TTestExplorerTree* t) {
         auto* combo = new TCustomVirtualExplorerCombobox(nullptr);
         t->SetExplorerComboBox(combo);
         return combo;
       },
       [](TTestExplorerTree* t) { return t->ExplorerComboBox(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestExplorerTree* tree = MakeTree();
    EXPECT_EQ(c.Read(tree), nullptr) << "a new tree makes none";
    gui::TComponent* component = c.Refer(tree);
    EXPECT_EQ(c.Read(tree), component);
    delete component;
    EXPECT_EQ(c.Read(tree), nullptr);
    // A tree going first leaves the component nothing to tell.
    component = c.Refer(tree);
    delete tree;
    delete component;
  }
}

// The tree follows its combo box through a change link, as it follows another tree.
TEST_F(ExplorerRegistration, TheComboBoxIsAChangeLink) {
  TTestExplorerTree* tree = MakeTree();
  const int links = GlobalChangeDispatch->Count();
  auto* first = new TCustomVirtualExplorerCombobox(Form());
  auto* second = new TCustomVirtualExplorerCombobox(Form());
  tree->SetExplorerComboBox(first);
  EXPECT_EQ(GlobalChangeDispatch->Count(), links + 1);
  tree->SetExplorerComboBox(first);
  EXPECT_EQ(GlobalChangeDispatch->Count(), links + 1);
  tree->SetExplorerComboBox(second);
  EXPECT_EQ(GlobalChangeDispatch->Count(), links + 1);
  // Removing the link from the combo box's side clears the property.
  EXPECT_TRUE(GlobalChangeDispatch->RemoveLinks(second, tree, clmBoth));
  EXPECT_EQ(tree->ExplorerComboBox(), nullptr);
  EXPECT_EQ(GlobalChangeDispatch->Count(), links);
  tree->SetExplorerComboBox(first);
  delete first;  // its link goes with it
  EXPECT_EQ(tree->ExplorerComboBox(), nullptr);
  EXPECT_EQ(GlobalChangeDispatch->Count(), links);
  tree->SetExplorerComboBox(second);
  delete tree;
  EXPECT_EQ(GlobalChangeDispatch->Count(), links);
  delete second;
}

}  // namespace
}  // namespace vet::testing
