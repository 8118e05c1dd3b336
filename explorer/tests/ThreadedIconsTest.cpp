// Icons and expand marks from the worker threads, in real windows: a node first shows the
// stock icon and then its own; freeing or collapsing one node drops only the requests of the
// nodes that go or get hidden; an empty folder shows a button until its answer takes it away,
// and a link asks nothing. The workers are held on a gate while the first paint is read, so
// nothing depends on how fast they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "explorer/ExpandMarks.h"
#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/win/kernel/Sync.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Messaging.h"
#include "shell/Namespace.h"
#include "shell/StandardFolders.h"

namespace vet::testing {
namespace {

using Names = std::vector<std::string>;

win::HANDLE GateStarted = nullptr, GateOpen = nullptr;

// Holds a worker until the gate opens; its result goes to its control like any other.
class TGateRequest : public shell::TCommonThreadRequest {
  QUORVEX_CLASS(TGateRequest, shell::TCommonThreadRequest)

public:
  TGateRequest() = default;
  bool HandleRequest() override {
    win::SetEvent(GateStarted);
    win::WaitForSingleObject(GateOpen, win::INFINITE);
    return true;
  }
};

class ThreadedIcons : public ExplorerFoldersTest {
protected:
  // Managers of their own: a manager keeps its hidden window, and a window lives no longer
  // than the display session of the test that made it.
  static void FreeManagers() {
    shell::FinalizeThreadManagerUnit();
    FreeExpandMarkThreadManager();
  }
  ThreadedIcons() {
    FreeManagers();
    GateStarted = win::CreateEventA(nullptr, win::TRUE, win::FALSE, nullptr);
    Never = win::CreateEventA(nullptr, win::TRUE, win::FALSE, nullptr);
    GateOpen = win::CreateEventA(nullptr, win::TRUE, win::FALSE, nullptr);
  }
  ~ThreadedIcons() override {
    // Before the trees go: a held worker would keep its request.
    win::SetEvent(GateOpen);
    PumpUntil([&] { return false; }, 0);
    FreeManagers();
    for (win::HANDLE event : {GateStarted, GateOpen, Never}) win::CloseHandle(event);
  }

  // Holds the worker of `Manager` in a request of `Control`'s until Open().
  void Hold(shell::TCommonThreadManager* Manager, gui::TWinControl* Control) {
    auto* gate = new TGateRequest;
    gate->RequestID = 1;
    gate->Control = Control;
    gate->Priority = 255;  // served before anything queued behind it
    Manager->AddRequest(gate, true);
    win::WaitForSingleObject(GateStarted, win::INFINITE);
  }
  void Open() { win::SetEvent(GateOpen); }
  win::HANDLE Never = nullptr;

  // Pumps until `Done` holds, for at most a while of real time (other threads' sleeps move
  // the virtual clock, so rounds of virtual waits bound nothing): a result that never comes
  // fails the test.
  template <class Done>
  bool PumpUntil(Done done, int Seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      // Waiting on an event lets the workers run before the clock moves on.
      win::MsgWaitForMultipleObjects(1, &Never, win::FALSE, 20, win::QS_ALLINPUT);
      session.PumpUntilIdle();
    }
    return done();
  }

  TTestExplorerTree* Shown(std::function<void(TTestExplorerTree*)> Setup, const std::string& Folder = "") {
    TTestExplorerTree* tree = MakeTree(true);
    tree->SetBounds(10, 10, 300, 220);
    Setup(tree);
    if (Folder.empty()) {
      tree->SetRootFolder(rfDesktop);
    } else {
      tree->SetRootFolderCustomPath(win::PosixPathToWide(Tree / Folder));
    }
    tree->SetActive(true);
    session.PumpUntilIdle();
    return tree;
  }
  static void WithImageOptions(TTestExplorerTree* Tree, TVETImageOptions Add) {
    Tree->TreeOptions()->SetVETImageOptions(Tree->TreeOptions()->VETImageOptions() + Add);
  }
  static void WithFolderOptions(TTestExplorerTree* Tree, TVETFolderOptions Add) {
    Tree->TreeOptions()->SetVETFolderOptions(Tree->TreeOptions()->VETFolderOptions() + Add);
  }

  // The pixels of a node's icon as painted: the square left of its text.
  std::vector<uint32_t> IconPixels(TTestExplorerTree* T, vt::PVirtualNode Node) {
    const gui::TRect text = T->GetNodeDisplayRect(Node, vt::NoColumn, true);
    win::Surface shot = session.Capture(T->Handle());
    std::vector<uint32_t> pixels;
    for (int y = text.top; y < text.bottom; ++y)
      for (int x = std::max(0, text.left - 20); x < text.left; ++x) pixels.push_back(shot.Row(y)[x] & 0xFFFFFF);
    return pixels;
  }
  static int IconOf(TTestExplorerTree* T, vt::PVirtualNode Node) {
    bool ghosted = false;
    int index = -1;
    T->DoGetImageIndex(Node, vt::ikNormal, T->Header()->MainColumn(), ghosted, index);
    return index;
  }
  static std::string Name(TTestExplorerTree* T, vt::PVirtualNode Node) {
    return win::Utf16ToUtf8(T->GetCellText(Node, vt::NoColumn));
  }
  static bool Ready(TTestExplorerTree* T, vt::PVirtualNode Node) {
    return T->NodeNamespace(Node)->ImageIndexesReady();
  }
  // What the shell itself says the item's icon is.
  static int ShellIcon(TTestExplorerTree* T, vt::PVirtualNode Node) {
    std::unique_ptr<shell::TNamespace> item(T->NodeNamespace(Node)->CloneNamespace(true));
    return item->IconIndex(false, 0, true);
  }
};

TEST_F(ThreadedIcons, ANodeFirstShowsTheStockIconThenItsOwnWhenTheResultArrives) {
  Make({"home/Desktop/notes.txt", "home/Desktop/folder/"});
  TTestExplorerTree* tree = Shown([&](TTestExplorerTree* t) {
    WithImageOptions(t, {toThreadedImages});
    t->SetFileObjects({shell::foFolders, shell::foNonFolders});
    Hold(shell::GlobalThreadManager(), t);
  });
  ASSERT_TRUE(tree->ThreadedImages());
  vt::PVirtualNode desktop = tree->GetFirstNode();
  ASSERT_NE(desktop, nullptr);
  vt::PVirtualNode home = Child(tree, desktop, "home"), folder = Child(tree, desktop, "folder"),
                   notes = Child(tree, desktop, "notes.txt");
  ASSERT_NE(home, nullptr);
  ASSERT_NE(folder, nullptr);
  ASSERT_NE(notes, nullptr);
  const std::vector<vt::PVirtualNode> nodes = {desktop, home, folder, notes};
  // Before any answer: the stock folder icon for file-system folders, the stock file icon
  // for the rest (the desktop here is no file-system folder), and each item waits for one
  // answer.
  for (vt::PVirtualNode node : {home, folder}) EXPECT_EQ(IconOf(tree, node), tree->DefaultFolderIcon()) << Name(tree, node);
  for (vt::PVirtualNode node : {desktop, notes}) EXPECT_EQ(IconOf(tree, node), tree->DefaultFileIcon()) << Name(tree, node);
  for (vt::PVirtualNode node : nodes) {
    EXPECT_TRUE(tree->NodeNamespace(node)->IconRequestPending()) << Name(tree, node);
    EXPECT_FALSE(Ready(tree, node)) << Name(tree, node);
  }
  EXPECT_EQ(IconPixels(tree, home), IconPixels(tree, folder));  // the same stock folder
  EXPECT_EQ(IconPixels(tree, desktop), IconPixels(tree, notes));  // the same stock file
  SaveScreenshot(tree->Handle(), "threaded_icons_before.png");

  Open();
  ASSERT_TRUE(PumpUntil([&] {
    return std::all_of(nodes.begin(), nodes.end(), [&](vt::PVirtualNode node) { return Ready(tree, node); });
  }));
  session.PumpUntilIdle();
  SaveScreenshot(tree->Handle(), "threaded_icons_after.png");
  for (vt::PVirtualNode node : nodes) {
    EXPECT_EQ(IconOf(tree, node), ShellIcon(tree, node)) << Name(tree, node);
    EXPECT_FALSE(tree->NodeNamespace(node)->IconRequestPending()) << Name(tree, node);
  }
  // The home folder, the desktop and the text file have icons of their own, and show them now.
  EXPECT_NE(ShellIcon(tree, home), tree->DefaultFolderIcon());
  EXPECT_NE(ShellIcon(tree, desktop), tree->DefaultFileIcon());
  EXPECT_NE(ShellIcon(tree, notes), tree->DefaultFileIcon());
  EXPECT_NE(IconPixels(tree, home), IconPixels(tree, folder));
  EXPECT_NE(IconPixels(tree, desktop), IconPixels(tree, notes));
}

TEST_F(ThreadedIcons, FreeingOrCollapsingANodeLeavesTheOtherNodesTheirIcons) {
  Make({"home/Desktop/a.txt", "home/Desktop/b.txt", "home/Desktop/gone.txt", "home/Desktop/outer/inner.txt"});
  TTestExplorerTree* tree = Shown([&](TTestExplorerTree* t) {
    WithImageOptions(t, {toThreadedImages});
    t->SetFileObjects({shell::foFolders, shell::foNonFolders});
    Hold(shell::GlobalThreadManager(), t);
  });
  vt::PVirtualNode desktop = tree->GetFirstNode();
  vt::PVirtualNode outer = Child(tree, desktop, "outer");
  ASSERT_NE(outer, nullptr);
  tree->SetNodeExpanded(outer, true);
  session.PumpUntilIdle();
  vt::PVirtualNode inner = Child(tree, outer, "inner.txt");
  ASSERT_NE(inner, nullptr);
  ASSERT_TRUE(tree->NodeNamespace(inner)->IconRequestPending());

  // One node goes while every request is still queued, and a collapse hides another.
  tree->DeleteNode(Child(tree, desktop, "gone.txt"));
  tree->SetNodeExpanded(outer, false);
  session.PumpUntilIdle();
  // The hidden node's request was dropped, so it will ask again when shown.
  EXPECT_FALSE(tree->NodeNamespace(inner)->IconRequestPending());
  Open();
  const Names living = {"a.txt", "b.txt", "outer"};
  ASSERT_TRUE(PumpUntil([&] {
    for (const std::string& name : living)
      if (!Ready(tree, Child(tree, desktop, name))) return false;
    return Ready(tree, desktop);
  }));
  for (const std::string& name : living)
    EXPECT_EQ(IconOf(tree, Child(tree, desktop, name)), ShellIcon(tree, Child(tree, desktop, name))) << name;
  EXPECT_FALSE(Ready(tree, inner));

  tree->SetNodeExpanded(outer, true);
  session.PumpUntilIdle();
  ASSERT_TRUE(PumpUntil([&] { return Ready(tree, inner); }));
  EXPECT_EQ(IconOf(tree, inner), ShellIcon(tree, inner));
  SaveScreenshot(tree->Handle(), "threaded_icons_after_free.png");
}

TEST_F(ThreadedIcons, SwitchedOffAndOnAgainTheItemsStillGetTheirIcons) {
  Make({"home/Desktop/a.txt"});
  TTestExplorerTree* tree = Shown([&](TTestExplorerTree* t) {
    WithImageOptions(t, {toThreadedImages});
    t->SetFileObjects({shell::foFolders, shell::foNonFolders});
    Hold(shell::GlobalThreadManager(), t);
  });
  vt::PVirtualNode file = Child(tree, tree->GetFirstNode(), "a.txt");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(tree->NodeNamespace(file)->IconRequestPending());
  // The switch alone (the option setter would rebuild every node).
  tree->SetThreadedImages(false);
  EXPECT_FALSE(tree->NodeNamespace(file)->IconRequestPending());
  tree->SetThreadedImages(true);
  tree->Invalidate();
  Open();
  ASSERT_TRUE(PumpUntil([&] { return Ready(tree, file); }));
  EXPECT_EQ(IconOf(tree, file), ShellIcon(tree, file));
}

TEST_F(ThreadedIcons, AnEmptyFolderShowsAButtonUntilItsAnswerAndALinkAsksNothing) {
  Make({"root/empty/", "root/full/sub/", "root/files/a.txt", "elsewhere/"});
  std::filesystem::create_directory_symlink(Tree / "elsewhere", Tree / "root/link");
  TTestExplorerTree* tree = Shown(
      [&](TTestExplorerTree* t) {
        WithFolderOptions(t, {toThreadedExpandMark});
        Hold(ExpandMarkThreadManager(), t);
      },
      "root");
  ASSERT_TRUE(tree->GetThreadedExpandMark());
  vt::PVirtualNode top = tree->GetFirstNode();
  // Every folder shows a button at first.
  EXPECT_EQ(Children(tree, top), (Names{"empty+", "files+", "full+", "link+"}));
  tree->Invalidate();
  session.PumpUntilIdle();
  SaveScreenshot(tree->Handle(), "expand_marks_before.png");
  // Left of the icon: the tree lines and the button.
  auto buttonArea = [&](const std::string& name) {
    const gui::TRect text = tree->GetNodeDisplayRect(Child(tree, top, name), vt::NoColumn, true);
    std::vector<uint32_t> pixels;
    win::Surface shot = session.Capture(tree->Handle());
    for (int y = text.top; y < text.bottom; ++y)
      for (int x = 0; x < text.left - 24; ++x) pixels.push_back(shot.Row(y)[x] & 0xFFFFFF);
    return pixels;
  };
  const std::vector<uint32_t> emptyBefore = buttonArea("empty"), linkBefore = buttonArea("link");
  EXPECT_EQ(emptyBefore, buttonArea("full"));

  Open();
  ASSERT_TRUE(PumpUntil([&] { return Children(tree, top) == Names{"empty", "files", "full+", "link+"}; }));
  session.PumpUntilIdle();
  SaveScreenshot(tree->Handle(), "expand_marks_after.png");
  // The button of the empty folder is gone from the screen; the others keep theirs. The link
  // to an empty folder keeps its button: it asked nothing.
  EXPECT_NE(buttonArea("empty"), emptyBefore);
  EXPECT_EQ(buttonArea("full"), emptyBefore);
  EXPECT_EQ(buttonArea("link"), linkBefore);
}

}  // namespace
}  // namespace vet::testing
