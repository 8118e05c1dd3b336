// Expanding and collapsing: events, totals, whole-subtree walks, the band animation (its
// ScrollDC calls recorded) and the pixels it leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win/kernel/Clock.h"
#include "platform/win/user/RecordedCalls.h"
#include "tree/tests/NodeTestTree.h"

namespace vt::testing {
namespace {
using namespace gui;

// Children per level: Shape[0] top-level nodes, each with Shape[1] children, and so on.
void Build(TBaseVirtualTree* Tree, std::vector<uint32_t> Shape) {
  Tree->OnInitNode = [Shape](TBaseVirtualTree* T, PVirtualNode, PVirtualNode Node, TVirtualNodeInitStates& States) {
    if (T->GetNodeLevel(Node) + 1 < Shape.size()) States.Include(ivsHasChildren);
  };
  Tree->OnInitChildren = [Shape](TBaseVirtualTree* T, PVirtualNode Node, uint32_t& Count) {
    Count = Shape[T->GetNodeLevel(Node) + 1];
  };
  Tree->SetRootNodeCount(Shape[0]);
}

// A ScrollDC call on a window: dx, dy and the scrolled rectangle.
struct Scroll {
  int Dy;
  TRect Band;
  bool operator==(const Scroll&) const = default;
};
std::ostream& operator<<(std::ostream& Out, const Scroll& S) {
  return Out << "dy " << S.Dy << " in (" << S.Band.left << ", " << S.Band.top << ", " << S.Band.right << ", "
             << S.Band.bottom << ")";
}
std::vector<Scroll> Scrolls(const win::CallRecorder& Recorder, win::HWND Window) {
  std::vector<Scroll> scrolls;
  for (const win::RecordedCall& call : Recorder.Calls()) {
    if (call.function != "ScrollDC" || call.hwnd != Window) continue;
    EXPECT_EQ(call.numbers[0], 0);
    scrolls.push_back({call.numbers[1], TRect{call.numbers[2], call.numbers[3], call.numbers[4], call.numbers[5]}});
  }
  return scrolls;
}
// How far each distinct band moved in total (in the order the bands first moved).
std::vector<Scroll> Totals(const std::vector<Scroll>& Scrolls) {
  std::vector<Scroll> totals;
  for (const Scroll& s : Scrolls) {
    auto it = std::find_if(totals.begin(), totals.end(), [&](const Scroll& t) { return t.Band == s.Band; });
    if (it == totals.end()) totals.push_back(s);
    else it->Dy += s.Dy;
  }
  return totals;
}

class TreeExpansion : public TreeTest {
protected:
  TreeExpansion() { tree = MakeFlatTree(); }
  // A tree without border or scroll bars, rows of 20 pixels.
  TNodeTree* MakeFlatTree() {
    auto* t = MakeTree<TNodeTree>();
    t->SetBorderStyle(bsNone);
    t->ScrollBarOptions()->SetScrollBars(ssNone);
    t->SetDefaultNodeHeight(20);
    session.PumpUntilIdle();
    return t;
  }
  static void SetAnimation(TNodeTree* Tree, TVTAnimationOptions Animation, bool ChildrenAbove = false) {
    Tree->TreeOptions()->SetAnimationOptions(Animation);
    TVTPaintOptions paint = Tree->TreeOptions()->PaintOptions();
    if (ChildrenAbove) paint.Include(toChildrenAbove);
    else paint.Exclude(toChildrenAbove);
    Tree->TreeOptions()->SetPaintOptions(paint);
  }
  // Events in order as "name path"; kept apart from the fixture, since the form frees the
  // tree (and fires events) after the fixture's members are gone.
  std::shared_ptr<std::vector<std::string>> RecordEvents(TBaseVirtualTree* Tree) {
    auto events = std::make_shared<std::vector<std::string>>();
    const auto note = [events](const char* Name) {
      return [events, Name](TBaseVirtualTree*, PVirtualNode Node) { events->push_back(std::string(Name) + " " + PathOf(Node)); };
    };
    const auto ask = [events](const char* Name) {
      return [events, Name](TBaseVirtualTree*, PVirtualNode Node, bool&) {
        events->push_back(std::string(Name) + " " + PathOf(Node));
      };
    };
    Tree->OnExpanding = ask("expanding");
    Tree->OnCollapsing = ask("collapsing");
    Tree->OnExpanded = note("expanded");
    Tree->OnCollapsed = note("collapsed");
    return events;
  }
  TNodeTree* tree;
};

// What a single toggle does to flags, events and totals, refused or not.
TEST_F(TreeExpansion, ToggleFiresItsEventsAndKeepsTheTotals) {
  struct Case {
    const char* What;
    bool Expanded;                           // before the toggle
    std::function<void(TNodeTree*)> Setup;   // handlers that change the outcome
    std::vector<std::string> Events;
    bool ExpandedAfter, HasChildrenAfter;
  };
  const Case cases[] = {
      {"expand", false, nullptr, {"expanding 1", "expanded 1"}, true, true},
      {"collapse", true, nullptr, {"collapsing 1", "collapsed 1"}, false, true},
      {"expand refused", false,
       [](TNodeTree* T) { T->OnExpanding = [](TBaseVirtualTree*, PVirtualNode, bool& Allowed) { Allowed = false; }; },
       {}, false, true},
      {"collapse refused", true,
       [](TNodeTree* T) { T->OnCollapsing = [](TBaseVirtualTree*, PVirtualNode, bool& Allowed) { Allowed = false; }; },
       {}, true, true},
      // No children after all: the node stays collapsed and loses its button.
      {"no children", false,
       [](TNodeTree* T) { T->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) { Count = 0; }; },
       {"expanding 1"}, false, false},
      // A handler toggling the same node again is ignored.
      {"re-entered", false,
       [](TNodeTree* T) {
         const auto expanding = T->OnExpanding;
         T->OnExpanding = [T, expanding](TBaseVirtualTree* S, PVirtualNode Node, bool& Allowed) {
           expanding(S, Node, Allowed);
           T->ToggleNodeExpansion(Node);
         };
       },
       {"expanding 1", "expanded 1"}, true, true},
  };
  for (const Case& c : cases) {
    tree->RemoveAllNodes();
    auto events = RecordEvents(tree);
    Build(tree, {3, 2, 2});
    PVirtualNode node = tree->GetNextSiblingNode(tree->GetFirstNode());
    tree->SetNodeExpanded(node, c.Expanded);
    events->clear();
    if (c.Setup) c.Setup(tree);
    tree->ToggleNodeExpansion(node);
    EXPECT_EQ(*events, c.Events) << c.What;
    EXPECT_EQ(node->Flags.Contains(nfExpanded), c.ExpandedAfter) << c.What;
    EXPECT_EQ(node->Flags.Contains(nfHasChildren), c.HasChildrenAfter) << c.What;
    EXPECT_FALSE(node->Flags.Contains(nfToggleInProgress)) << c.What;
    EXPECT_FALSE(tree->TreeStates().Contains(tsToggling)) << c.What;
    EXPECT_EQ(CheckTreeBookkeeping(tree), "") << c.What;
    EXPECT_EQ(tree->VisibleCount(), c.ExpandedAfter ? 5u : 3u) << c.What;
  }
  EXPECT_THROW(tree->ToggleNodeExpansion(nullptr), EAssertionFailed);
}

// A shown node whose children are all hidden or filtered out expands with nothing to show,
// children above and scrolling on expand as by default, whether toggled or opened on the way
// to one of its children: no row is there to scroll to, and the view stays where it is.
TEST_F(TreeExpansion, ANodeWithOnlyHiddenChildrenExpandsUnderChildrenAbove) {
  struct Case {
    const char* What;
    std::function<void(TNodeTree*, PVirtualNode)> Open;
  };
  const Case cases[] = {
      {"toggle", [](TNodeTree* T, PVirtualNode Node) { T->ToggleNodeExpansion(Node); }},
      {"focus", [](TNodeTree* T, PVirtualNode Node) { T->SetFocusedNode(Node->FirstChild); }},
      {"edit", [](TNodeTree* T, PVirtualNode Node) { T->EditNode(Node->LastChild, NoColumn); }},
      {"search",
       [](TNodeTree* T, PVirtualNode) {
         T->SetIncrementalSearch(isAll);
         T->OnGetText = [](TBaseVirtualTree*, PVirtualNode N, TColumnIndex, TVSTTextType, std::u16string& Text) {
           Text = N->Parent->IsRoot() ? u"top" : u"child";
         };
         T->DoStateChange({tsIncrementalSearchPending});
         Send(T, win::WM_CHAR, u'c');
       }},
  };
  for (const TVirtualNodeFlag hiding : {nfVisible, nfFilteredOut}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.What) + (hiding == nfVisible ? ", hidden" : ", filtered out");
      tree->RemoveAllNodes();
      SetAnimation(tree, {}, true);
      tree->SetRootNodeCount(3);
      PVirtualNode node = NodeAt(tree, {1});
      tree->SetNodeChildCount(node, 2);
      for (PVirtualNode child = node->FirstChild; child; child = child->NextSibling) {
        if (hiding == nfVisible) child->Flags.Exclude(nfVisible);
        else child->Flags.Include(nfFilteredOut);
      }
      // The flags have no setters: switching hidden nodes on and off recounts.
      TStringTreeOptions* options = tree->TreeOptions();
      options->SetPaintOptions(options->PaintOptions() + TVTPaintOptions{toShowHiddenNodes});
      options->SetPaintOptions(options->PaintOptions() - TVTPaintOptions{toShowHiddenNodes});
      ASSERT_NO_THROW(c.Open(tree, node)) << what;
      EXPECT_TRUE(node->Flags.Contains(nfExpanded)) << what;
      EXPECT_FALSE(tree->TreeStates().Contains(tsToggling)) << what;
      EXPECT_EQ(tree->OffsetY(), 0) << what;
      EXPECT_EQ(tree->VisibleCount(), 3u) << what;
      EXPECT_EQ(CheckTreeBookkeeping(tree), "") << what;
      session.PumpUntilIdle();
    }
  }
}

// Collapsing with toAutoFreeOnCollapse frees the whole subtree and keeps the node expandable;
// the next expand makes the children again.
TEST_F(TreeExpansion, AutoFreeOnCollapseFreesTheChildrenAndKeepsTheButton) {
  Build(tree, {3, 2, 2});
  tree->TreeOptions()->SetAutoOptions(tree->TreeOptions()->AutoOptions() + TVTAutoOptions{toAutoFreeOnCollapse});
  PVirtualNode node = NodeAt(tree, {1});
  tree->FullExpand(node);
  auto freed = std::make_shared<std::vector<std::string>>();
  tree->OnFreeNode = [freed](TBaseVirtualTree*, PVirtualNode Node) { freed->push_back(PathOf(Node)); };
  tree->ToggleNodeExpansion(node);
  session.PumpUntilIdle();  // the clean-up frees what was removed
  EXPECT_EQ(freed->size(), 6u);
  EXPECT_EQ(node->ChildCount, 0u);
  EXPECT_TRUE(node->Flags.Contains(nfHasChildren));
  EXPECT_FALSE(node->Flags.Contains(nfExpanded));
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");
  tree->ToggleNodeExpansion(node);
  EXPECT_EQ(node->ChildCount, 2u);
  EXPECT_TRUE(node->Flags.Contains(nfExpanded));
}

// FullExpand asks every node of the walk, leaves included, inside one update bracket and
// without animation; FullCollapse closes children before their parents.
TEST_F(TreeExpansion, FullExpandAndCollapseWalkWholeSubtreesInOneBracket) {
  Build(tree, {2, 2, 2});
  SetAnimation(tree, {toAnimatedToggle});
  auto events = RecordEvents(tree);
  auto updates = std::make_shared<std::vector<int>>();
  tree->OnUpdating = [updates](TBaseVirtualTree*, TVTUpdateState State) { updates->push_back(int(State)); };
  tree->OnExpanding = [events, T = tree](TBaseVirtualTree*, PVirtualNode Node, bool&) {
    EXPECT_TRUE(T->TreeStates().Contains(tsExpanding));
    events->push_back("expanding " + PathOf(Node));
  };
  win::CallRecorder recorder;
  const uint64_t start = win::clock::NowUs();
  tree->FullExpand();
  EXPECT_EQ(win::clock::NowUs(), start);
  EXPECT_TRUE(Scrolls(recorder, tree->Handle()).empty());
  EXPECT_EQ(*updates, (std::vector<int>{int(usBegin), int(usEnd)}));
  EXPECT_FALSE(tree->TreeStates().Contains(tsExpanding));
  const std::vector<std::string> expected{
      "expanding 0",     "expanded 0",     "expanding 0.0", "expanded 0.0",   "expanding 0.0.0",
      "expanding 0.0.1", "expanding 0.1",  "expanded 0.1",  "expanding 0.1.0", "expanding 0.1.1",
      "expanding 1",     "expanded 1",     "expanding 1.0", "expanded 1.0",   "expanding 1.0.0",
      "expanding 1.0.1", "expanding 1.1",  "expanded 1.1",  "expanding 1.1.0", "expanding 1.1.1"};
  EXPECT_EQ(*events, expected);
  EXPECT_EQ(tree->VisibleCount(), 14u);
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");

  events->clear();
  tree->FullCollapse(NodeAt(tree, {1}));
  EXPECT_EQ(*events, (std::vector<std::string>{"collapsing 1.1", "collapsed 1.1", "collapsing 1.0", "collapsed 1.0",
                                                "collapsing 1", "collapsed 1"}));
  events->clear();
  tree->FullCollapse();
  EXPECT_EQ(*events, (std::vector<std::string>{"collapsing 0.1", "collapsed 0.1", "collapsing 0.0", "collapsed 0.0",
                                                "collapsing 0", "collapsed 0"}));
  EXPECT_EQ(tree->VisibleCount(), 2u);
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");

  // A subtree ends at the next sibling of the node or of an ancestor.
  events->clear();
  tree->FullExpand(NodeAt(tree, {0, 1}));
  EXPECT_EQ(*events, (std::vector<std::string>{"expanding 0.1", "expanded 0.1", "expanding 0.1.0", "expanding 0.1.1"}));
}

class TreeExpansionAnimation : public TreeExpansion {
protected:
  TreeExpansionAnimation() {
    tree->SetBounds(10, 10, 100, 111);
    Build(tree, {6, 2});
    session.PumpUntilIdle();
  }
};

// Each band moves its whole distance, one pixel a step here (fewer pixels than milliseconds).
TEST_F(TreeExpansionAnimation, BandsMoveTheRowsBesideTheChildren) {
  struct Case {
    const char* What;
    TVTAnimationOptions Animation;
    bool ChildrenAbove, Expanded;  // Expanded: before the toggle
    std::vector<int> Bands;        // per band: top, bottom and the total move
  };
  // Node 3's row is at 60..80, its children take 40 pixels; the client is 111 high.
  const Case cases[] = {
      {"expand: the rows below move down", {toAnimatedToggle}, false, false, {80, 111, 31}},
      {"collapse: the rows below move up", {toAnimatedToggle}, false, true, {80, 111, -32}},
      {"expand with children above: the rows above move up", {toAnimatedToggle}, true, false, {0, 60, -40}},
      {"collapse with children above: the rows above move down", {toAnimatedToggle}, true, true, {0, 100, 40}},
      // Advanced: the rows above go up to make room while those below go down.
      {"advanced expand", {toAnimatedToggle, toAdvancedAnimatedToggle}, false, false, {81, 111, 30, 0, 81, -10}},
  };
  for (const Case& c : cases) {
    SetAnimation(tree, c.Animation, c.ChildrenAbove);
    PVirtualNode node = NodeAt(tree, {3});
    SetAnimation(tree, {});
    tree->SetNodeExpanded(node, c.Expanded);
    tree->SetOffsetY(0);
    SetAnimation(tree, c.Animation, c.ChildrenAbove);
    session.PumpUntilIdle();
    const TRect row = tree->GetNodeDisplayRect(node, NoColumn, false);
    win::CallRecorder recorder;
    tree->ToggleNodeExpansion(node);
    std::vector<Scroll> expected;
    for (size_t i = 0; i < c.Bands.size(); i += 3)
      expected.push_back({c.Bands[i + 2], TRect{row.left, c.Bands[i], row.right, c.Bands[i + 1]}});
    EXPECT_EQ(Totals(Scrolls(recorder, tree->Handle())), expected) << c.What;
    EXPECT_EQ(node->Flags.Contains(nfExpanded), !c.Expanded) << c.What;
    EXPECT_FALSE(tree->TreeStates().Contains(tsInAnimation)) << c.What;
  }
}

// Two bands of 10 and 30 pixels: the longer one sets the steps, the shorter one moves a third
// of a pixel a step, the fractions carried so that it moves exactly its 10.
TEST_F(TreeExpansionAnimation, TheShorterBandMovesInProportionCarryingTheRest) {
  SetAnimation(tree, {toAnimatedToggle, toAdvancedAnimatedToggle});
  PVirtualNode node = NodeAt(tree, {3});
  const TRect row = tree->GetNodeDisplayRect(node, NoColumn, false);
  win::CallRecorder recorder;
  const uint64_t start = win::clock::NowUs();
  tree->ToggleNodeExpansion(node);
  EXPECT_EQ(win::clock::NowUs() - start, 200u * 1000);
  std::vector<Scroll> expected;
  const TRect below{row.left, 81, row.right, 111}, above{row.left, 0, row.right, 81};
  for (int step = 0; step < 30; ++step) {
    expected.push_back({1, below});
    expected.push_back({step % 3 == 1 ? -1 : 0, above});
  }
  EXPECT_EQ(Scrolls(recorder, tree->Handle()), expected);
}

// Without a duration nothing animates, even with the option set afterwards; nor does a row
// that is only partly in view (the band below it would have a negative height).
TEST_F(TreeExpansionAnimation, NoAnimationWithoutDurationOrRoomBelowTheRow) {
  struct Case {
    const char* What;
    uint32_t Duration;
    uint32_t Node;
  };
  const Case cases[] = {{"duration 0", 0, 3}, {"last, partly visible row", 200, 5}};
  for (const Case& c : cases) {
    tree->SetAnimationDuration(c.Duration);
    SetAnimation(tree, {toAnimatedToggle});
    PVirtualNode node = NodeAt(tree, {c.Node});
    win::CallRecorder recorder;
    const uint64_t start = win::clock::NowUs();
    tree->ToggleNodeExpansion(node);
    EXPECT_EQ(win::clock::NowUs(), start) << c.What;
    EXPECT_TRUE(Scrolls(recorder, tree->Handle()).empty()) << c.What;
    EXPECT_TRUE(node->Flags.Contains(nfExpanded)) << c.What;
    tree->ToggleNodeExpansion(node);
  }
}

// However the bands moved, the toggle ends with the pixels of a toggle without animation.
TEST_F(TreeExpansionAnimation, AnAnimatedToggleEndsWithThePixelsOfAPlainOne) {
  TNodeTree* plain = MakeFlatTree();
  plain->SetBounds(200, 10, 100, 111);
  Build(plain, {6, 2});
  struct Case {
    const char* What;
    TVTAnimationOptions Animation;
    bool ChildrenAbove;
    uint32_t Node;
  };
  const Case cases[] = {
      {"plain", {toAnimatedToggle}, false, 1},
      {"advanced", {toAnimatedToggle, toAdvancedAnimatedToggle}, false, 3},
      {"children above", {toAnimatedToggle}, true, 2},
      {"children above, advanced", {toAnimatedToggle, toAdvancedAnimatedToggle}, true, 4},
  };
  for (const Case& c : cases) {
    for (bool expand : {true, false}) {
      SetAnimation(tree, c.Animation, c.ChildrenAbove);
      SetAnimation(plain, {}, c.ChildrenAbove);
      session.PumpUntilIdle();
      tree->ToggleNodeExpansion(NodeAt(tree, {c.Node}));
      plain->ToggleNodeExpansion(NodeAt(plain, {c.Node}));
      session.PumpUntilIdle();
      const std::string what = std::string(c.What) + (expand ? ", expand" : ", collapse");
      EXPECT_EQ(tree->OffsetY(), plain->OffsetY()) << what;
      const win::Surface animated = session.Capture(tree->Handle()), still = session.Capture(plain->Handle());
      EXPECT_TRUE(animated.pixels == still.pixels) << what;
      if (&c == &cases[1] && expand) SaveScreenshot(tree->Handle(), "TreeAnimatedExpand.png");
    }
  }
}

}  // namespace
}  // namespace vt::testing
