// Background enumeration in real windows: a folder's children collected on a thread come in
// on a tick of the poll timer, below the node of the folder that asked for them; the busy
// animation shows only once they are more than twenty ticks late; a stopped run hands
// nothing over; the tree may go while its thread still runs; and the process's list of
// threads waits a bounded time for threads that do not stop. The threads are held on a gate,
// so nothing depends on their speed; the timer runs on the virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

#include "explorer/BackgroundEnum.h"
#include "explorer/tests/RefreshKit.h"
#include "platform/win/tests/DeepFolders.h"
#include "platform/win/tests/ShellTestSupport.h"
#include "platform/gui/controls/Animate.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/kernel/Unicode.h"
#include "tree/TreeHeader.h"
#include "tree/TreeColumns.h"

namespace vet::testing {
namespace {

using Names = std::vector<std::string>;

// Lets the test threads go one by one, in the order they started.
struct TEnumGate {
  std::mutex Lock;
  std::condition_variable Changed;
  int Started = 0, Finished = 0, Allowed = 0;
  bool Stubborn = false;  // the threads ignore a request to stop while held

  // Waits (a bounded real time) until Done holds.
  template <class Done>
  bool Until(Done done) {
    std::unique_lock lock(Lock);
    return Changed.wait_for(lock, std::chrono::seconds(20), done);
  }
  void Allow(int Count) {
    {
      std::lock_guard lock(Lock);
      Allowed = Count;
    }
    Changed.notify_all();
  }
};
TEnumGate* Gate = nullptr;

// Waits at the gate, then collects as the tree's own thread does.
class TGatedEnumThread : public TVirtualBackGndEnumThread {
  QUORVEX_CLASS(TGatedEnumThread, TVirtualBackGndEnumThread)

public:
  using TVirtualBackGndEnumThread::TVirtualBackGndEnumThread;
  void RequestTerminate() override {
    TVirtualBackGndEnumThread::RequestTerminate();
    std::lock_guard lock(Gate->Lock);  // wakes the gate's wait, which looks at Terminated
    Gate->Changed.notify_all();
  }

protected:
  void ExecuteThread() override {
    {
      std::unique_lock lock(Gate->Lock);
      const int turn = Gate->Started++;
      Gate->Changed.notify_all();
      Gate->Changed.wait(lock, [&] { return turn < Gate->Allowed || (Terminated() && !Gate->Stubborn); });
    }
    TVirtualBackGndEnumThread::ExecuteThread();
    std::lock_guard lock(Gate->Lock);
    ++Gate->Finished;
    Gate->Changed.notify_all();
  }
};

// A descendant that enumerates in the background with gated threads.
class TBackgroundTree : public TRefreshTree {
  QUORVEX_CLASS(TBackgroundTree, TRefreshTree)

public:
  explicit TBackgroundTree(gui::TComponent* AOwner) : TRefreshTree(AOwner) { FThreadedEnum = true; }
  void SetThreadedEnum(bool Value) { FThreadedEnum = Value; }
  bool Polling() const { return FEnumTimer != 0; }
  bool HandOverWaiting() const { return !FEnumHandOvers.empty(); }
  int Ticks() const { return FEnumTicks; }
  gui::TAnimate* Animation() const { return FBusyAnimation; }
  int EnumsStarted = 0, EnumsFinished = 0;
  std::function<void()> WhileSyncing;  // stands for the browse of a change-link sync

  bool BrowseToPath(shell::PItemIDList PIDL, bool ExpandTarget, bool SelectTarget, bool SetFocus, bool CollapseFirst,
                    bool ExpandPath) override {
    if (!WhileSyncing)
      return TRefreshTree::BrowseToPath(PIDL, ExpandTarget, SelectTarget, SetFocus, CollapseFirst, ExpandPath);
    WhileSyncing();
    return true;
  }

protected:
  TVirtualBackGndEnumThread* NewEnumThread(std::shared_ptr<TEnumHandOver> HandOver) override {
    return new TGatedEnumThread(std::move(HandOver), Handle(), FileObjects());
  }
  void DoEnumStarted() override {
    ++EnumsStarted;
    TRefreshTree::DoEnumStarted();
  }
  void DoEnumFinished() override {
    ++EnumsFinished;
    TRefreshTree::DoEnumFinished();
  }
};

class BackgroundEnum : public RefreshTest {
protected:
  BackgroundEnum() { Gate = &gate; }
  ~BackgroundEnum() override {
    gate.Allow(1000);
    DeleteTrees();
    // Every thread ends and frees itself before the next test.
    EXPECT_TRUE(BackgroundEnumThreads()->WaitForAll(std::chrono::seconds(20)));
    Gate = nullptr;
  }

  // A shown, active tree with folders and files rooted at a folder of the temporary tree.
  TBackgroundTree* TreeAt(const std::string& Folder, std::function<void(TBackgroundTree*)> Setup = nullptr) {
    return RefreshTest::TreeAt<TBackgroundTree>(Folder, [&](TBackgroundTree* t) {
      t->SetFileObjects({shell::foFolders, shell::foNonFolders});
      if (Setup) Setup(t);
    });
  }
  bool Started(int Count) {
    return gate.Until([&] { return gate.Started >= Count; });
  }
  // Lets the first Count threads go and waits until they handed over.
  bool Collected(int Count) {
    gate.Allow(Count);
    return gate.Until([&] { return gate.Finished >= Count; });
  }
  void Ticks(int Count) { session.AdvanceTime(win::DWORD(Count) * EnumPollInterval); }

  // A tree at "root" whose top level came in and whose "sub", being opened, waits for its own
  // held run. From then on folders are read at once, so opening one below does not stop the
  // run itself. Nil (with a failure) when that state is not reached.
  TBackgroundTree* TreeWithSubPending() {
    const int before = gate.Started;
    TBackgroundTree* tree = TreeAt("root");
    if (!Started(before + 1) || !Collected(before + 1)) return Failed(tree, "the top level never came");
    Ticks(1);
    tree->SetNodeExpanded(At(tree, "sub"), true);
    if (!Started(before + 2) || !tree->HandOverWaiting() || tree->GetNodeExpanded(At(tree, "sub")))
      return Failed(tree, "sub's run is not pending");
    tree->SetThreadedEnum(false);
    return tree;
  }
  static TBackgroundTree* Failed(TBackgroundTree* Tree, const char* Why) {
    ADD_FAILURE() << Why;
    delete Tree;
    return nullptr;
  }

  // The distinct colours in a rectangle of the tree's client area.
  std::set<uint32_t> Colours(TBackgroundTree* T, gui::TRect R) {
    win::Surface shot = session.Capture(T->Handle());
    std::set<uint32_t> seen;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x) seen.insert(shot.Row(y)[x] & 0xFFFFFF);
    return seen;
  }
  // The rows below the top node, where its children show.
  gui::TRect BelowTop(TBackgroundTree* T) {
    const gui::TRect top = T->GetNodeDisplayRect(T->GetFirstNode(), vt::NoColumn, false);
    return {0, top.bottom, T->ClientWidth(), T->ClientHeight()};
  }

  TEnumGate gate;
};

TEST_F(BackgroundEnum, ChildrenArriveOnATickAfterTheThreadCollectedThem) {
  Make({"root/b/", "root/a.txt", "root/c/"});
  for (const bool hideRoot : {false, true}) {
    SCOPED_TRACE(hideRoot ? "the root's children at the top" : "below the root's node");
    const int before = gate.Started;
    TBackgroundTree* tree = TreeAt("root", [&](TBackgroundTree* t) {
      if (hideRoot)
        t->TreeOptions()->SetVETFolderOptions(t->TreeOptions()->VETFolderOptions() + TVETFolderOptions{toHideRootFolder});
    });
    ASSERT_TRUE(Started(before + 1));
    vt::PVirtualNode parent = hideRoot ? tree->RootNode() : tree->GetFirstNode();
    ASSERT_NE(parent, nullptr);
    const gui::TRect below = hideRoot ? gui::TRect{0, 0, tree->ClientWidth(), tree->ClientHeight()} : BelowTop(tree);
    EXPECT_EQ(tree->EnumsStarted, 1);
    EXPECT_TRUE(tree->Polling());
    EXPECT_TRUE(tree->HandOverWaiting());
    Ticks(5);
    EXPECT_EQ(parent->ChildCount, 0u);
    EXPECT_EQ(Colours(tree, below).size(), 1u);  // nothing drawn where the children go

    ASSERT_TRUE(Collected(before + 1));
    EXPECT_EQ(parent->ChildCount, 0u);  // handed over, not yet taken: that is the timer's work
    Ticks(1);
    EXPECT_EQ(Children(tree, parent), (Names{"b", "c", "a.txt"}));
    EXPECT_FALSE(tree->Polling());
    EXPECT_FALSE(tree->HandOverWaiting());
    EXPECT_EQ(tree->EnumsFinished, 1);
    EXPECT_GT(Colours(tree, below).size(), 1u);  // the children are drawn
    SaveScreenshot(tree->Handle(), hideRoot ? "background_enum_top_level.png" : "background_enum_done.png");
    // A tick queued before the timer stopped finds nothing to do.
    Ticks(3);
    EXPECT_EQ(tree->EnumsFinished, 1);
    EXPECT_EQ(parent->ChildCount, 3u);
    delete tree;
  }
}

TEST_F(BackgroundEnum, TheBusyAnimationShowsOnlyAfterTwentyTicksAndTheHeaderComesBack) {
  Make({"root/one/", "root/two.txt"});
  TBackgroundTree* tree = TreeAt("root", [](TBackgroundTree* t) {
    t->SetColumnDetails(cdVETColumns);
    t->Header()->SetOptions(t->Header()->Options() + vt::TVTHeaderOptions{vt::hoVisible});
  });
  ASSERT_TRUE(Started(1));
  const int columns = tree->Header()->Columns()->Count();
  ASSERT_GT(columns, 0);
  const gui::TRect client{0, 0, tree->ClientWidth(), tree->ClientHeight()};
  const std::set<uint32_t> before = Colours(tree, client);

  Ticks(BusyAnimationTicks);
  EXPECT_EQ(tree->Ticks(), BusyAnimationTicks);
  EXPECT_EQ(tree->Animation(), nullptr);
  EXPECT_EQ(Colours(tree, client), before);

  Ticks(1);
  gui::TAnimate* animation = tree->Animation();
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->Parent(), tree);
  EXPECT_EQ(animation->CommonAVI(), gui::aviFindFolder);
  EXPECT_TRUE(animation->Active());
  EXPECT_TRUE(animation->Visible());
  EXPECT_TRUE(tree->BrowseStates().Contains(bsHeaderHidden));
  EXPECT_FALSE(tree->Header()->Options().Contains(vt::hoVisible));
  EXPECT_EQ(tree->Header()->Columns()->Count(), 0);
  session.PumpUntilIdle();
  const gui::TRect now{0, 0, tree->ClientWidth(), tree->ClientHeight()};
  EXPECT_EQ(animation->BoundsRect(), now);
  // The animation covers the whole tree: its colour at the edges, nothing of the node or the
  // header; the clip's frames in the middle, a new one on each step of the control's timer,
  // round and round while the run lasts.
  const uint32_t colour = gui::ColorToRGB(animation->Color());
  const gui::TRect middle{now.right / 2 - 48, now.bottom / 2 - 30, now.right / 2 + 48, now.bottom / 2 + 30};
  EXPECT_EQ(Colours(tree, {0, 0, now.right, middle.top}), std::set<uint32_t>{colour});
  EXPECT_EQ(Colours(tree, {0, middle.bottom, now.right, now.bottom}), std::set<uint32_t>{colour});
  EXPECT_GT(Colours(tree, middle).size(), 3u);
  SaveScreenshot(Form()->Handle(), "background_enum_busy.png");
  std::vector<win::Surface> frames;
  for (int frame = 0; frame <= win::kStandInFrames; ++frame) {
    frames.push_back(session.Capture(tree->Handle()));
    session.AdvanceTime(win::kStandInFrameMs);
  }
  SaveScreenshot(Form()->Handle(), "background_enum_busy_later.png");
  for (size_t i = 1; i < frames.size() - 1; ++i) EXPECT_NE(frames[i].pixels, frames[i - 1].pixels) << i;
  EXPECT_EQ(frames.back().pixels, frames.front().pixels);  // the clip came round again
  EXPECT_EQ(tree->Animation(), animation);  // one animation for the run

  ASSERT_TRUE(Collected(1));
  Ticks(1);
  EXPECT_EQ(tree->Animation(), nullptr);
  EXPECT_FALSE(tree->BrowseStates().Contains(bsHeaderHidden));
  EXPECT_TRUE(tree->Header()->Options().Contains(vt::hoVisible));
  EXPECT_EQ(tree->Header()->Columns()->Count(), columns);
  EXPECT_EQ(Children(tree, tree->GetFirstNode()), (Names{"one", "two.txt"}));
  for (int i = 0; i < Form()->ComponentCount(); ++i)
    EXPECT_EQ(dynamic_cast<gui::TAnimate*>(Form()->Components(i)), nullptr) << "the animation was freed";
  SaveScreenshot(Form()->Handle(), "background_enum_after_busy.png");
}

TEST_F(BackgroundEnum, ItemsThatArriveDuringAChangeLinkSyncWaitForTheNextTick) {
  Make({"root/a.txt", "elsewhere/"});
  TBackgroundTree* tree = TreeAt("root");
  ASSERT_TRUE(Started(1));
  ASSERT_TRUE(Collected(1));
  vt::PVirtualNode top = tree->GetFirstNode();
  int ticksWhileSyncing = 0;
  tree->WhileSyncing = [&] {
    const int before = tree->Ticks();
    Ticks(2);
    ticksWhileSyncing = tree->Ticks() - before;
    EXPECT_EQ(top->ChildCount, 0u);
    EXPECT_TRUE(tree->HandOverWaiting());
  };
  shell::PItemIDList elsewhere = shell::ParsePathToPIDL(win::PosixPathToWide(Tree / "elsewhere"), nullptr, false);
  tree->ChangeLinkChanged(nullptr, elsewhere);
  shell::GlobalPIDLManager->FreePIDL(elsewhere);
  EXPECT_EQ(ticksWhileSyncing, 2);
  Ticks(1);
  EXPECT_EQ(Children(tree, top), (Names{"a.txt"}));
  EXPECT_FALSE(tree->Polling());
}

TEST_F(BackgroundEnum, ARootChangeMidRunHandsNothingOver) {
  Make({"first/old.txt", "second/new.txt"});
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "the new root in the background too" : "the new root at once");
    gate.Allow(gate.Started);  // earlier rounds' threads are not held
    const int before = gate.Started;
    TBackgroundTree* tree = TreeAt("first", [](TBackgroundTree* t) {
      t->SetColumnDetails(cdVETColumns);
      t->Header()->SetOptions(t->Header()->Options() + vt::TVTHeaderOptions{vt::hoVisible});
    });
    ASSERT_TRUE(Started(before + 1));
    const int columns = tree->Header()->Columns()->Count();
    Ticks(BusyAnimationTicks + 1);
    ASSERT_NE(tree->Animation(), nullptr);

    tree->SetThreadedEnum(threaded);
    tree->SetRootFolderCustomPath(win::PosixPathToWide(Tree / "second"));
    session.PumpUntilIdle();
    if (threaded) {
      ASSERT_TRUE(Started(before + 2));
    }
    EXPECT_EQ(tree->Animation(), nullptr);
    // The header the animation hid is back, whatever becomes of the run.
    EXPECT_TRUE(tree->Header()->Options().Contains(vt::hoVisible));
    EXPECT_EQ(tree->Header()->Columns()->Count(), columns);
    EXPECT_EQ(tree->Polling(), threaded);
    EXPECT_EQ(tree->HandOverWaiting(), threaded);
    const int ticks = tree->Ticks();
    // The stopped thread ends without handing over and frees itself.
    ASSERT_TRUE(Collected(gate.Started));
    EXPECT_TRUE(BackgroundEnumThreads()->WaitForAll(std::chrono::seconds(20)));
    Ticks(3);
    if (!threaded) {
      EXPECT_EQ(tree->Ticks(), ticks) << "no timer is left running";
    }
    EXPECT_FALSE(tree->Polling());
    EXPECT_FALSE(tree->HandOverWaiting());
    EXPECT_EQ(Children(tree, tree->GetFirstNode()), (Names{"new.txt"}));
    delete tree;
  }
}

TEST_F(BackgroundEnum, ASubFolderCollectedInTheBackgroundLandsBelowItsNode) {
  Make({"root/sub/deep/", "root/sub/x.txt", "root/gone/y.txt", "root/top.txt"});
  TBackgroundTree* tree = TreeAt("root");
  ASSERT_TRUE(Started(1));
  ASSERT_TRUE(Collected(1));
  Ticks(1);
  vt::PVirtualNode top = tree->GetFirstNode();
  ASSERT_EQ(Children(tree, top), (Names{"gone+", "sub+", "top.txt"}));

  vt::PVirtualNode sub = Child(tree, top, "sub");
  tree->SetNodeExpanded(sub, true);
  ASSERT_TRUE(Started(2));
  ASSERT_TRUE(Collected(2));
  Ticks(1);
  EXPECT_EQ(Children(tree, sub), (Names{"deep", "x.txt"}));
  EXPECT_EQ(Children(tree, top), (Names{"gone+", "sub+", "top.txt"}));  // the rest of the tree stays
  EXPECT_TRUE(tree->GetNodeExpanded(sub));
  SaveScreenshot(tree->Handle(), "background_enum_subfolder.png");

  // A node that goes before its items come: they are dropped.
  vt::PVirtualNode gone = Child(tree, top, "gone");
  tree->SetNodeExpanded(gone, true);
  ASSERT_TRUE(Started(3));
  tree->DeleteNode(gone);
  ASSERT_TRUE(Collected(3));
  Ticks(1);
  EXPECT_FALSE(tree->Polling());
  EXPECT_FALSE(tree->HandOverWaiting());
  EXPECT_EQ(Children(tree, top), (Names{"sub+", "top.txt"}));
  EXPECT_EQ(Children(tree, sub), (Names{"deep", "x.txt"}));
}

// A refresh of some kind, done to the tree.
struct TRefreshCase {
  const char* Name;
  std::function<void(TBackgroundTree*)> Refresh;
};

// A folder read again while its run is still held: the refresh's nodes stay, with what was
// opened below them after it, and the click that started the run still opens the folder.
TEST_F(BackgroundEnum, ARefreshOfAFolderTakesThePlaceOfItsPendingRun) {
  Make({"root/sub/inner/deep.txt", "root/sub/x.txt", "root/top.txt"});
  const TRefreshCase cases[] = {
      {"RefreshNode", [](TBackgroundTree* t) { t->RefreshNode(At(t, "sub"), true); }},
      {"ReloadNode", [](TBackgroundTree* t) { t->ReloadNode(At(t, "sub")); }},
      {"RefreshTree", [](TBackgroundTree* t) { t->RefreshTree(false); }},
      {"a directory update", [this](TBackgroundTree* t) { Post(t, {Event(shell::ckUpdateDirectory, "root/sub")}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBackgroundTree* tree = TreeWithSubPending();
    ASSERT_NE(tree, nullptr);

    c.Refresh(tree);
    EXPECT_FALSE(tree->HandOverWaiting());
    EXPECT_FALSE(tree->Polling());
    EXPECT_TRUE(tree->GetNodeExpanded(At(tree, "sub")));
    EXPECT_EQ(ChildrenAt(tree, "sub"), (Names{"inner+", "x.txt"}));
    const vt::PVirtualNode inner = Open(tree, "sub/inner");
    ASSERT_NE(inner, nullptr);

    // The old run, let go now, finds itself stopped; later ticks change nothing.
    ASSERT_TRUE(Collected(gate.Started));
    EXPECT_TRUE(BackgroundEnumThreads()->WaitForAll(std::chrono::seconds(20)));
    Ticks(3);
    const vt::PVirtualNode now = At(tree, "sub/inner");
    EXPECT_EQ(now, inner) << "the node opened after the refresh is the same";
    EXPECT_TRUE(now && tree->GetNodeExpanded(now));
    EXPECT_EQ(ChildrenAt(tree, "sub/inner"), (Names{"deep.txt"}));
    EXPECT_EQ(ChildrenAt(tree, ""), (Names{"sub+", "top.txt"}));
    if (c.Name == std::string("RefreshNode")) SaveScreenshot(tree->Handle(), "background_enum_refreshed.png");
    delete tree;
  }
}

// Refreshes that do not read the run's folder again leave the run to hand its items over.
TEST_F(BackgroundEnum, ARefreshElsewhereLeavesThePendingRunAlone) {
  Make({"root/sub/x.txt", "root/side/y.txt", "root/top.txt"});
  const TRefreshCase cases[] = {
      {"the parent merged", [](TBackgroundTree* t) { t->RefreshNode(At(t, ""), true); }},
      {"a sibling reloaded", [](TBackgroundTree* t) { t->ReloadNode(At(t, "side")); }},
      {"a sibling updated", [this](TBackgroundTree* t) { Post(t, {Event(shell::ckUpdateDirectory, "root/side")}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBackgroundTree* tree = TreeWithSubPending();
    ASSERT_NE(tree, nullptr);
    const vt::PVirtualNode sub = At(tree, "sub");

    c.Refresh(tree);
    EXPECT_TRUE(tree->HandOverWaiting());
    EXPECT_TRUE(tree->Polling());
    ASSERT_TRUE(Collected(gate.Started));
    Ticks(1);
    EXPECT_FALSE(tree->HandOverWaiting());
    EXPECT_EQ(At(tree, "sub"), sub);
    EXPECT_TRUE(tree->GetNodeExpanded(sub));
    EXPECT_EQ(ChildrenAt(tree, "sub"), (Names{"x.txt"}));
    delete tree;
  }
}

// Two folders opened one right after the other each get their own run: neither stops the
// other, both end open with every child and button, and Right opens a subfolder that came in
// so, as in the foreground.
TEST_F(BackgroundEnum, TwoFoldersOpenedBackToBackBothEndListed) {
  Make({"root/a/a1/x/", "root/a/a2.txt", "root/b/b1/y/", "root/b/b2.txt"});
  TBackgroundTree* tree = TreeAt("root");
  ASSERT_TRUE(Started(1));
  ASSERT_TRUE(Collected(1));
  Ticks(1);
  vt::PVirtualNode a = At(tree, "a"), b = At(tree, "b");
  tree->SetNodeExpanded(a, true);
  tree->SetNodeExpanded(b, true);
  ASSERT_TRUE(Started(3));
  ASSERT_TRUE(Collected(3));
  Ticks(1);
  EXPECT_EQ(Children(tree, a), (Names{"a1+", "a2.txt"}));
  EXPECT_EQ(Children(tree, b), (Names{"b1+", "b2.txt"}));
  EXPECT_TRUE(tree->GetNodeExpanded(a));
  EXPECT_TRUE(tree->GetNodeExpanded(b));
  EXPECT_FALSE(tree->HandOverWaiting());

  vt::PVirtualNode a1 = At(tree, "a/a1");
  ASSERT_NE(a1, nullptr);
  tree->SetFocusedNode(a1);
  tree->SetFocus();
  session.PumpUntilIdle();
  session.Key(win::VK_RIGHT);
  ASSERT_TRUE(Started(4));
  ASSERT_TRUE(Collected(4));
  Ticks(1);
  EXPECT_EQ(Children(tree, a1), (Names{"x"}));
  EXPECT_TRUE(tree->GetNodeExpanded(a1));
}

// Expanding all lists in the foreground, a run still pending below giving way to it: once,
// and again, the tree shows every folder with its button, as a tree never in the background.
TEST_F(BackgroundEnum, ExpandingAllTwiceShowsEveryFolderWithItsButton) {
  Make({"root/a/a1/x.txt", "root/a/a2.txt", "root/b/b1/deep/", "root/c/"});
  TBackgroundTree* foreground = TreeAt("root", [](TBackgroundTree* t) { t->SetThreadedEnum(false); });
  foreground->FullExpand(nullptr);
  const std::string expected = Dump(foreground, foreground->GetFirstNode());
  TBackgroundTree* tree = TreeAt("root");
  ASSERT_TRUE(Started(1));
  ASSERT_TRUE(Collected(1));
  Ticks(1);
  tree->SetNodeExpanded(At(tree, "a"), true);
  ASSERT_TRUE(Started(2));  // held: expanding all takes its place
  for (int pass = 0; pass < 2; ++pass) {
    tree->FullExpand(nullptr);
    Ticks(1);
    EXPECT_EQ(Dump(tree, tree->GetFirstNode()), expected) << "pass " << pass;
  }
  EXPECT_FALSE(tree->HandOverWaiting());
}

// A folder its run cannot list (one just past the path limit) is no empty folder: its node
// keeps its expand button, and the user hears why.
TEST_F(BackgroundEnum, AFolderItsRunCannotListKeepsItsButton) {
  win::testing::DeepFolders chain(Tree.Path());
  std::vector<std::string> reported;
  gui::Application->OnException = [&](gui::TObject*, gui::Exception& E) { reported.push_back(E.Message()); };
  const int before = gate.Started;
  TBackgroundTree* tree = TreeAt(chain.LastNamed().substr(Tree.Path().size() + 1));
  ASSERT_TRUE(Started(before + 1) && Collected(before + 1));
  Ticks(1);
  vt::PVirtualNode deep = At(tree, chain.Below());
  ASSERT_NE(deep, nullptr);
  tree->SetNodeExpanded(deep, true);
  ASSERT_TRUE(Started(before + 2) && Collected(before + 2));
  Ticks(1);
  session.PumpUntilIdle();
  gui::Application->OnException = nullptr;
  EXPECT_FALSE(tree->HandOverWaiting());
  EXPECT_EQ(deep->ChildCount, 0u);
  EXPECT_TRUE(deep->Flags.Contains(vt::nfHasChildren));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_TRUE(reported[0].ends_with(": The filename or extension is too long.")) << reported[0];
}

// A run whose thread cannot be made (threads, or memory for their stacks, ran out) is a folder
// not listed: the next tick tells why and ends the polling, the node keeps its button, no
// animation turns for good, and the folder lists once threads can be made again.
TEST_F(BackgroundEnum, ARunWhoseThreadCannotBeMadeEndsUnlistedAndListsWhenThreadsAreBack) {
  Make({"root/sub/a.txt", "root/b.txt"});
  std::vector<std::string> reported;
  gui::Application->OnException = [&](gui::TObject*, gui::Exception& E) { reported.push_back(E.Message()); };
  const int before = gate.Started;
  TBackgroundTree* tree = TreeAt("root");
  ASSERT_TRUE(Started(before + 1) && Collected(before + 1));
  Ticks(1);
  vt::PVirtualNode sub = At(tree, "sub");
  ASSERT_NE(sub, nullptr);
  {
    const win::testing::ThreadsRunOut noThreads;
    tree->SetNodeExpanded(sub, true);
  }
  Ticks(1);
  session.PumpUntilIdle();
  EXPECT_FALSE(tree->HandOverWaiting());
  EXPECT_FALSE(tree->Polling());
  EXPECT_EQ(sub->ChildCount, 0u);
  EXPECT_TRUE(sub->Flags.Contains(vt::nfHasChildren));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("sub: Not enough memory"), std::string::npos) << reported[0];
  Ticks(BusyAnimationTicks + 1);
  EXPECT_EQ(tree->Animation(), nullptr);
  EXPECT_EQ(BackgroundEnumThreads()->Count(), 0);
  EXPECT_EQ(gate.Started, before + 1);

  tree->SetNodeExpanded(sub, true);
  ASSERT_TRUE(Started(before + 2) && Collected(before + 2));
  Ticks(1);
  gui::Application->OnException = nullptr;
  EXPECT_EQ(Children(tree, sub), (Names{"a.txt"}));
  EXPECT_TRUE(tree->GetNodeExpanded(sub));
  EXPECT_EQ(reported.size(), 1u);
  delete tree;
}

TEST_F(BackgroundEnum, TheTreeMayGoWhileItsThreadRuns) {
  Make({"root/a.txt"});
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "with the animation showing" : "early");
    const int before = gate.Started;
    TBackgroundTree* tree = TreeAt("root");
    ASSERT_TRUE(Started(before + 1));
    if (busy) {
      Ticks(BusyAnimationTicks + 1);
      ASSERT_NE(tree->Animation(), nullptr);
    }
    delete tree;
    session.PumpUntilIdle();
    for (int i = 0; i < Form()->ComponentCount(); ++i)
      EXPECT_EQ(dynamic_cast<gui::TAnimate*>(Form()->Components(i)), nullptr) << "the animation went with the tree";
    // The thread, let go now, finds only the block it shares with the gone tree.
    ASSERT_TRUE(Collected(gate.Started));
    EXPECT_TRUE(BackgroundEnumThreads()->WaitForAll(std::chrono::seconds(20)));
    Ticks(2);
  }
}

TEST_F(BackgroundEnum, WaitingForAllAsksEveryThreadToStopAndLeavesTheStubbornOnes) {
  Make({"root/a.txt"});
  TBackgroundTree* tree = TreeAt("root");
  ASSERT_TRUE(Started(1));
  TVirtualBkGndEnumThreadList* threads = BackgroundEnumThreads();
  EXPECT_EQ(threads->Count(), 1);
  // One that does not stop is waited for only as long as asked, then left running.
  gate.Stubborn = true;
  EXPECT_FALSE(threads->WaitForAll(std::chrono::milliseconds(50)));
  EXPECT_EQ(threads->Count(), 1);
  EXPECT_EQ(gate.Finished, 0);
  // One that stops when asked ends and hands nothing over.
  {
    std::lock_guard lock(gate.Lock);
    gate.Stubborn = false;
  }
  gate.Changed.notify_all();
  EXPECT_TRUE(threads->WaitForAll(std::chrono::seconds(20)));
  EXPECT_EQ(threads->Count(), 0);
  Ticks(2);
  EXPECT_EQ(tree->GetFirstNode()->ChildCount, 0u);
}

}  // namespace
}  // namespace vet::testing
