// The explorer tree kept in step with the shell: change lists posted to its window and acted
// on by kind, the user's handlers around each event, lists held back while a node is edited,
// a root that went, an event that raises, real folder changes through the change notifier,
// and the messages of the end of the session, device changes and the window going.
#include <functional>
#include <stdexcept>

#include "explorer/tests/RefreshKit.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/kernel/Sync.h"
#include "shell/ChangeNotifier.h"
#include "shell/LockedList.h"

namespace vet::testing {
namespace {

using shell::TVirtualShellEvent;
using Names = std::vector<std::string>;

class ShellNotify : public RefreshTest {
protected:
  // root/box holds b and d (d with a folder inside, open); other/x (not empty) is open beside it.
  TRefreshTree* BoxTree(std::function<void(TRefreshTree*)> Setup = nullptr) {
    Make({"root/box/b/", "root/box/d/inner/", "root/box/f.txt", "root/other/x/y/"});
    TRefreshTree* tree = TreeAt("root", Setup);
    Open(tree, "box/d");
    Open(tree, "other/x");
    return tree;
  }
  void MakeDir(const std::string& Path) { std::filesystem::create_directory(Tree / Path); }
  void Rename(const std::string& From, const std::string& To) { std::filesystem::rename(Tree / From, Tree / To); }
};

// Each kind of change a folder update stands for, and the kinds that only fire the events.
TEST_F(ShellNotify, EachChangeUpdatesOnlyTheFolderItNames) {
  struct Case {
    const char* name;
    bool files;  // files shown too: the children are not sorted again
    // Changes the folders and gives the events the notifier would send (built before the
    // change where they name an item that goes).
    std::function<std::vector<TVirtualShellEvent*>()> change;
    Names box;           // box's children afterwards
    Names seen;          // the events' kinds, as the tree's events saw them
    std::string selected;  // the selected node afterwards ("" none)
  };
  const std::vector<Case> cases = {
      {"a new folder is sorted in among folders", false,
       [this] {
         MakeDir("root/box/c");
         return std::vector{Event(shell::ckUpdateDirectory, "root/box")};
       },
       {"b", "c", "d+"}, {"before:Update Directory", "after:Update Directory"}, "d"},
      {"a new folder goes last beside files", true,
       [this] {
         MakeDir("root/box/c");
         return std::vector{Event(shell::ckUpdateDirectory, "root/box")};
       },
       {"b", "d+", "f.txt", "c"}, {"before:Update Directory", "after:Update Directory"}, "d"},
      {"a renamed folder is replaced by its new name", false,
       [this] {
         Rename("root/box/b", "root/box/e");
         return std::vector{Event(shell::ckUpdateDirectory, "root/box")};
       },
       {"d+", "e"}, {"before:Update Directory", "after:Update Directory"}, "d"},
      {"a folder rename refreshes the old name's folder", false,
       [this] {
         auto* e = Event(shell::ckFolderRename, "root/box/b");
         Rename("root/box/b", "root/box/e");
         return std::vector{e};
       },
       {"d+", "e"}, {"before:Folder Rename", "after:Folder Rename"}, "d"},
      {"an item create that was not folded changes nothing", false,
       [this] {
         MakeDir("root/box/c");
         return std::vector{Event(shell::ckItemCreate, "root/box/c"), Event(shell::ckMakeDirectory, "root/box/c")};
       },
       {"b", "d+"}, {"before:Item Create", "after:Item Create", "before:Make Directory", "after:Make Directory"}, "d"},
      {"a removed folder goes and the selection moves to its neighbour", false,
       [this] {
         std::filesystem::remove_all(Tree / "root/box/d");
         return std::vector{Event(shell::ckUpdateDirectory, "root/box")};
       },
       {"b"}, {"before:Update Directory", "after:Update Directory"}, "b"},
      {"an update of a folder that went removes its node", false,
       [this] {
         auto* e = Event(shell::ckUpdateDirectory, "root/box/d");
         std::filesystem::remove_all(Tree / "root/box/d");
         return std::vector{e};
       },
       {"b"}, {"before:Update Directory", "after:Update Directory"}, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Tree / "root");
    TRefreshTree* tree = BoxTree([&](TRefreshTree* t) {
      if (c.files) t->SetFileObjects({shell::foFolders, shell::foNonFolders});
    });
    vt::PVirtualNode d = At(tree, "box/d"), x = At(tree, "other/x");
    tree->SetNodeSelected(d, true);
    tree->SetFocusedNode(d);
    Post(tree, c.change());

    EXPECT_EQ(ChildrenAt(tree, "box"), c.box);
    EXPECT_EQ(tree->Seen, c.seen);
    // The nodes that stay are the same nodes, still open; the other branch is untouched.
    if (At(tree, "box/d")) {
      EXPECT_EQ(At(tree, "box/d"), d);
      EXPECT_TRUE(tree->GetNodeExpanded(d));
    }
    EXPECT_EQ(At(tree, "other/x"), x);
    EXPECT_TRUE(tree->GetNodeExpanded(x));
    vt::PVirtualNode selected = tree->GetFirstSelectedNode();
    EXPECT_EQ(selected ? win::Utf16ToUtf8(tree->GetCellText(selected, vt::NoColumn)) : "", c.selected);
    delete tree;
  }
}

TEST_F(ShellNotify, AHandledEventKeepsTheDefaultActionButStillReportsAfterwards) {
  TRefreshTree* tree = BoxTree();
  tree->OnShellNotify = [](TCustomVirtualExplorerTree*, TVirtualShellEvent* e) { e->Handled = true; };
  MakeDir("root/box/c");
  Post(tree, {Event(shell::ckUpdateDirectory, "root/box")});
  EXPECT_EQ(ChildrenAt(tree, "box"), (Names{"b", "d+"}));
  EXPECT_EQ(tree->Seen, (Names{"before:Update Directory", "after:Update Directory"}));
}

TEST_F(ShellNotify, OneTreeHandlingAnEventDoesNotDecideForAnotherTree) {
  TRefreshTree* handling = BoxTree();
  TRefreshTree* other = TreeAt("root");
  Open(other, "box");
  handling->OnShellNotify = [](TCustomVirtualExplorerTree*, TVirtualShellEvent* e) { e->Handled = true; };
  MakeDir("root/box/c");
  shell::TVirtualShellEventList* list = List({Event(shell::ckUpdateDirectory, "root/box")}, 2);
  for (TRefreshTree* t : {handling, other}) PostList(t, list);
  session.PumpUntilIdle();
  EXPECT_EQ(ChildrenAt(handling, "box"), (Names{"b", "d+"}));
  EXPECT_EQ(ChildrenAt(other, "box"), (Names{"b", "c", "d+"}));
}

TEST_F(ShellNotify, AListArrivingDuringAnEditIsProcessedAfterTheEditWithoutWaiting) {
  TRefreshTree* tree = BoxTree([](TRefreshTree* t) {
    t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + vt::TVTMiscOptions{vt::toEditable});
  });
  vt::PVirtualNode b = At(tree, "box/b");
  tree->SetFocusedNode(b);
  ASSERT_TRUE(tree->EditNode(b, vt::NoColumn));
  session.PumpUntilIdle();
  ASSERT_TRUE(tree->IsEditingNode());
  MakeDir("root/box/c");
  Post(tree, {Event(shell::ckUpdateDirectory, "root/box")});
  session.AdvanceTime(3 * shell::TShellNotifyManager::TimerInterval);
  EXPECT_EQ(ChildrenAt(tree, "box"), (Names{"b", "d+"})) << "nothing changes under the editor";
  EXPECT_TRUE(tree->Seen.empty());

  // A list still waiting in the queue, and a request to quit, when the edit ends.
  MakeDir("root/box/a");
  PostList(tree, List({Event(shell::ckUpdateDirectory, "root/box")}));
  win::PostQuitMessage(7);
  const uint64_t before = win::clock::NowUs();
  EXPECT_TRUE(tree->EndEditNode());
  EXPECT_EQ(win::clock::NowUs(), before) << "ending an edit does not wait";
  EXPECT_FALSE(tree->IsEditingNode());
  EXPECT_EQ(At(tree, "box/b"), b) << "the edited node is still there when the edit ends";
  win::MSG msg{};
  ASSERT_TRUE(win::PeekMessageA(&msg, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u) << "the request to quit is posted again with its code";

  session.AdvanceTime(shell::TShellNotifyManager::TimerInterval + 1);
  EXPECT_EQ(ChildrenAt(tree, "box"), (Names{"a", "b", "c", "d+"}));
  EXPECT_EQ(At(tree, "box/b"), b);
}

TEST_F(ShellNotify, AListForARootThatWentIsReleasedUnprocessed) {
  TRefreshTree* tree = BoxTree();
  TVirtualShellEvent* event = Event(shell::ckUpdateDirectory, "root/box");
  std::filesystem::remove_all(Tree / "root");
  Post(tree, {event});
  EXPECT_GE(tree->InvalidRoots, 1);
  EXPECT_TRUE(tree->Seen.empty());
  EXPECT_EQ(ChildrenAt(tree, "box"), (Names{"b", "d+"}));
}

TEST_F(ShellNotify, AnEventThatRaisesIsReportedAndTheNextStillApplies) {
  TRefreshTree* tree = BoxTree();
  std::vector<std::string> reported;
  gui::Application->OnException = [&](gui::TObject* Sender, gui::Exception& E) {
    EXPECT_EQ(Sender, tree);
    reported.push_back(E.Message());
  };
  tree->OnShellNotify = [](TCustomVirtualExplorerTree*, TVirtualShellEvent* e) {
    if (e->Kind == shell::ckItemCreate) throw std::runtime_error("handler failed");
  };
  MakeDir("root/box/c");
  Post(tree, {Event(shell::ckItemCreate, "root/box/c"), Event(shell::ckUpdateDirectory, "root/box")});
  EXPECT_EQ(reported, (Names{"handler failed"}));
  EXPECT_EQ(tree->Seen, (Names{"before:Item Create", "before:Update Directory", "after:Update Directory"}));
  EXPECT_EQ(ChildrenAt(tree, "box"), (Names{"b", "c", "d+"}));
}

// Real changes on disk reach the tree through the change notifier's threads.
TEST_F(ShellNotify, RealFolderChangesUpdateExactlyTheirNodes) {
  TRefreshTree* tree = BoxTree([](TRefreshTree* t) {
    t->TreeOptions()->SetVETMiscOptions(t->TreeOptions()->VETMiscOptions() + TVETMiscOptions{toChangeNotifierThread});
  });
  ASSERT_TRUE(tree->ChangeNotifierRegistered());
  vt::PVirtualNode top = tree->GetFirstNode(), box = At(tree, "box"), d = At(tree, "box/d"), x = At(tree, "other/x");
  MakeDir("root/box/c");
  Rename("root/box/b", "root/box/e");
  win::HANDLE never = win::CreateEventA(nullptr, win::TRUE, win::FALSE, nullptr);
  const Names expected{"c", "d+", "e"};
  for (int i = 0; i < 200 && ChildrenAt(tree, "box") != expected; ++i) {
    session.PumpUntilIdle();
    win::MsgWaitForMultipleObjects(1, &never, win::FALSE, 100, win::QS_ALLINPUT);
  }
  win::CloseHandle(never);
  EXPECT_EQ(ChildrenAt(tree, "box"), expected);
  EXPECT_EQ(tree->GetFirstNode(), top);
  EXPECT_EQ(At(tree, "box"), box);
  EXPECT_EQ(At(tree, "box/d"), d);
  EXPECT_TRUE(tree->GetNodeExpanded(d));
  EXPECT_EQ(At(tree, "other/x"), x);
  EXPECT_EQ(ChildrenAt(tree, "other"), (Names{"x+"}));
  delete tree;  // unregisters, stopping the notifier's threads
}

TEST_F(ShellNotify, OnlyATrueEndOfTheSessionStopsTheNotifications) {
  TRefreshTree* tree = BoxTree([](TRefreshTree* t) {
    t->TreeOptions()->SetVETMiscOptions(t->TreeOptions()->VETMiscOptions() + TVETMiscOptions{toChangeNotifierThread});
  });
  ASSERT_TRUE(tree->ChangeNotifierRegistered());
  EXPECT_EQ(win::SendMessageA(tree->Handle(), win::WM_QUERYENDSESSION, 0, 0), 1);
  EXPECT_TRUE(tree->ChangeNotifierRegistered()) << "a question only: the session may go on";
  win::SendMessageA(tree->Handle(), win::WM_ENDSESSION, win::FALSE, 0);
  EXPECT_TRUE(tree->ChangeNotifierRegistered()) << "the shutdown was cancelled";
  win::SendMessageA(tree->Handle(), win::WM_ENDSESSION, win::TRUE, 0);
  EXPECT_FALSE(tree->ChangeNotifierRegistered());
  gui::TList* controls = shell::GlobalChangeNotifier()->LockControlList();
  const int registered = controls->Count();
  shell::GlobalChangeNotifier()->UnlockControlList();
  EXPECT_EQ(registered, 0);
}

TEST_F(ShellNotify, AWindowGoingUnregistersAndDropsTheListsStillPosted) {
  TRefreshTree* tree = BoxTree([](TRefreshTree* t) {
    t->TreeOptions()->SetVETMiscOptions(t->TreeOptions()->VETMiscOptions() + TVETMiscOptions{toChangeNotifierThread});
  });
  // Only the posted list: a real change here would send one more while the test counts them.
  PostList(tree, List({Event(shell::ckUpdateDirectory, "root/box")}));
  win::DestroyWindow(tree->Handle());
  EXPECT_FALSE(tree->ChangeNotifierRegistered());
  EXPECT_TRUE(tree->Seen.empty());
  EXPECT_EQ(shell::TVirtualShellEventList::LiveCount(), lists);
}

TEST_F(ShellNotify, ADeviceChangeReportsARootThatWent) {
  TRefreshTree* tree = BoxTree();
  win::SendMessageA(tree->Handle(), 0x0219 /* WM_DEVICECHANGE */, 0, 0);
  EXPECT_EQ(tree->InvalidRoots, 0);
  std::filesystem::remove_all(Tree / "root");
  win::SendMessageA(tree->Handle(), 0x0219, 0, 0);
  EXPECT_EQ(tree->InvalidRoots, 1);
}

}  // namespace
}  // namespace vet::testing
