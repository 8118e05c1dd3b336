// Incremental search on the virtual clock: characters arrive as WM_CHAR (the key-down
// handler marks them for the search first), timer 7 ends a search.
#include <gtest/gtest.h>

#include <memory>

#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Input.h"
#include "tree/tests/NodeTestTree.h"

namespace vt::testing {
namespace {
using namespace gui;

// Backspace, and a pause longer than the search time-out, in typed text.
constexpr char16_t Back = 8, Pause = 1;

// Builds trees from plain lists of texts and types at them. Time moves only through the session's
// clock, so a test decides exactly when a search is still running and when it has run out.
class IncrementalSearch : public TreeTest {
protected:
  // A string tree of top-level nodes with these texts, searching every node forward.
  TTestTree* MakeSearchTree(std::vector<std::u16string> Texts) {
    auto* tree = MakeTree();
    tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
    tree->SetIncrementalSearch(isAll);
    tree->SetRootNodeCount(uint32_t(Texts.size()));
    // The handler keeps the texts alive through the shared pointer, since Texts itself ends with
    // this call. Texts is moved from here, so the root node count has to be taken from it before
    // this line.
    tree->OnGetText = [texts = std::make_shared<std::vector<std::u16string>>(std::move(Texts))](
                          TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType, std::u16string& Text) {
      // Only top-level nodes index the list, which is why their number must equal the number of
      // texts. Deeper nodes are all called "child", the text ModesChooseTheNodesSearched looks
      // for.
      Text = Node->Parent->IsRoot() ? (*texts)[Node->Index] : u"child";
    };
    return tree;
  }
  // Each character as the window gets it, then time moves on a little (or past the time-out).
  template <class T>
  void Type(T* Tree, std::u16string_view Text) {
    // Goes by UTF-16 unit, not by character: U+1F600 is sent as two WM_CHAR messages, 10 ms apart.
    for (char16_t ch : Text) {
      if (ch == Pause) {
        // One millisecond more than the time-out lets the search end; the pause itself is never
        // sent as a character.
        session.AdvanceTime(Tree->IncrementalSearchTimeout() + 1);
        continue;
      }
      // No key-down message is sent here, so the pending state has to be set by hand, and again
      // for every character. DoStateChange must be accessible in T for this.
      Tree->DoStateChange({tsIncrementalSearchPending});
      Send(Tree, win::WM_CHAR, ch);
      session.AdvanceTime(10);
    }
  }
  // Gives the position among siblings, with -1 for no node as in the case table, so it tells nodes
  // apart only on one level.
  static int Index(PVirtualNode Node) { return Node ? int(Node->Index) : -1; }
};

// The positions matter, because the tests expect them as results: "a" begins 0, 2 and 4, "b"
// begins 1 and 3, while "al", "ab", "aa" and "bo" each begin a single text. Adding or reordering
// entries changes the expected numbers.
const std::vector<std::u16string> Fruit = {u"alpha", u"beta", u"ab", u"bob", u"aa", u"éclair", u"жук", u"\U0001F600 grin"};

TEST_F(IncrementalSearch, StartModesDirectionsRepeatsAndBackspace) {
  // Found is the index of the focused node after typing, Text what is left in the search buffer,
  // and Beeps the number of beeps this case alone added.
  struct Case {
    const char* Name;
    TVTSearchStart Start;
    TVTSearchDirection Direction;
    int Focused;  // before typing; -1 for none
    std::u16string Typed;
    int Found;
    std::u16string Text;
    unsigned Beeps;
  };
  // Two traces. Typing "aaa" from 0 goes to 2, then the repeated letter steps on to 4 with the
  // buffer still "a", and the third makes it "aa", which node 4 matches in place. Typing a, b,
  // Back from 0 goes to 2, stays there for "ab", then searches backwards for "a" and reaches 0.
  const Case cases[] = {
      // An empty buffer looks past the focused node first, even when that one matches.
      {"first letter steps", ssFocusedNode, sdForward, 0, u"a", 2, u"a", 0},
      {"second letter tests the node itself", ssFocusedNode, sdForward, 0, u"ab", 2, u"ab", 0},
      {"longer text wraps to the start", ssFocusedNode, sdForward, 2, u"al", 0, u"al", 0},
      {"same letter cycles", ssFocusedNode, sdForward, 0, u"aa", 4, u"a", 0},
      {"doubled letter found in place", ssFocusedNode, sdForward, 0, u"aaa", 4, u"aa", 0},
      {"backwards", ssFocusedNode, sdBackward, 4, u"a", 2, u"a", 0},
      {"backspace searches back", ssFocusedNode, sdForward, 0, {u'a', u'b', Back}, 0, u"a", 0},
      {"backspace on nothing", ssFocusedNode, sdForward, 3, {Back}, 3, u"", 0},
      {"pause starts over", ssFocusedNode, sdForward, 0, {u'a', Pause, u'a'}, 4, u"a", 0},
      {"no focus starts at the top", ssFocusedNode, sdForward, -1, u"b", 1, u"b", 0},
      {"last hit", ssLastHit, sdForward, 6, u"bo", 3, u"bo", 0},
      {"always over from the top", ssAlwaysStartOver, sdForward, 4, u"a", 0, u"a", 0},
      {"é", ssFocusedNode, sdForward, 0, u"é", 5, u"é", 0},
      {"ж", ssFocusedNode, sdForward, 0, u"ж", 6, u"ж", 0},
      {"a character in two units", ssFocusedNode, sdForward, 0, u"\U0001F600", 7, u"\U0001F600", 0},
      // A miss beeps once, having tested the start node once at the end; from the top a
      // miss runs to the end without wrapping, silently.
      {"miss", ssFocusedNode, sdForward, 2, u"x", 2, u"", 1},
      {"miss of a longer text", ssFocusedNode, sdForward, 0, u"bx", 1, u"b", 1},
      {"miss from the top", ssAlwaysStartOver, sdForward, 2, u"x", 2, u"", 0},
      // Only the start node matches: nothing moves and nothing beeps.
      {"only the start node", ssFocusedNode, sdForward, 6, u"ж", 6, u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new tree for every case, so that no focus, buffer or last hit carries over from the one
    // before.
    TTestTree* tree = MakeSearchTree(Fruit);
    tree->SetIncrementalSearchStart(c.Start);
    tree->SetIncrementalSearchDirection(c.Direction);
    if (c.Focused >= 0) tree->SetFocusedNode(NodeAt(tree, {uint32_t(c.Focused)}));
    // The counter keeps running across cases, so only the difference is compared.
    const unsigned beeps = win::detail::MessageBeepCount();
    Type(tree, c.Typed);
    EXPECT_EQ(Index(tree->FocusedNode()), c.Found);
    EXPECT_EQ(tree->IncrementalSearchText(), c.Text);
    EXPECT_EQ(win::detail::MessageBeepCount() - beeps, c.Beeps);
    delete tree;
  }
}

TEST_F(IncrementalSearch, AHitIsTheOnlySelectedAndTheFocusedNode) {
  TTestTree* tree = MakeSearchTree(Fruit);
  // The tree allows multiple selection, and three nodes are selected beforehand. A count of 1 at
  // the end therefore shows that the hit cleared the others and did not merely join them.
  for (uint32_t i : {0u, 1u, 6u}) tree->SetNodeSelected(NodeAt(tree, {i}), true);
  Type(tree, u"bo");
  EXPECT_EQ(tree->FocusedNode(), NodeAt(tree, {3}));
  EXPECT_EQ(tree->IncrementalSearchHit(), NodeAt(tree, {3}));
  EXPECT_EQ(tree->SelectedCount(), 1);
  EXPECT_EQ(tree->GetFirstSelectedNode(), NodeAt(tree, {3}));
}

TEST_F(IncrementalSearch, TheHitShowsSelectedInTheFocusedTree) {
  TTestTree* tree = MakeSearchTree(Fruit);
  tree->SetColor(clWhite);
  // Replaces the multiple selection set by MakeSearchTree. The highlight has to span the row, as
  // the colour is sampled at a fixed x and not on the text.
  tree->TreeOptions()->SetSelectionOptions({toFullRowSelect});
  tree->SetFocus();
  session.PumpUntilIdle();
  const int rowHeight = int(tree->DefaultNodeHeight());
  // Samples the vertical middle of a row: with a height of 18, row 3 is read at y = 3 * 18 + 9 =
  // 63.
  const auto rowColour = [&](int Row) { return PixelAt(tree, 150, Row * rowHeight + rowHeight / 2); };
  Type(tree, u"bo");
  session.PumpUntilIdle();
  SaveScreenshot(tree->Handle(), "incremental_search_hit.png");
  EXPECT_EQ(rowColour(3), win::GetSysColor(win::COLOR_HIGHLIGHT));
  for (int row : {0, 1, 2}) EXPECT_EQ(rowColour(row), win::RGB(0xFF, 0xFF, 0xFF)) << row;
  // The buffer shrinks from "bo" to "b" and the search runs backwards from node 3: "ab" fails,
  // "beta" matches, so the highlight moves to row 1.
  Type(tree, std::u16string{Back});
  session.PumpUntilIdle();
  EXPECT_EQ(rowColour(1), win::GetSysColor(win::COLOR_HIGHLIGHT));
  EXPECT_EQ(rowColour(3), win::RGB(0xFF, 0xFF, 0xFF));
}

TEST_F(IncrementalSearch, TheSearchEndsWhenTimer7RunsOut) {
  TTestTree* tree = MakeSearchTree(Fruit);
  tree->SetIncrementalSearchTimeout(500);
  Type(tree, u"b");
  ASSERT_TRUE(tree->TreeStates().Contains(tsIncrementalSearching));
  session.AdvanceTime(480);  // 10 ms went by after the character
  EXPECT_TRUE(tree->TreeStates().Contains(tsIncrementalSearching));
  EXPECT_EQ(tree->IncrementalSearchText(), u"b");
  // Now 10 + 480 + 20 = 510 ms have gone by since the character, more than the 500 allowed; before
  // this step it was 490. The end of the search clears the state, the buffer and the hit together.
  session.AdvanceTime(20);
  EXPECT_FALSE(tree->TreeStates().Contains(tsIncrementalSearching));
  EXPECT_EQ(tree->IncrementalSearchText(), u"");
  EXPECT_EQ(tree->IncrementalSearchHit(), nullptr);
}

TEST_F(IncrementalSearch, ModesChooseTheNodesSearched) {
  struct Case {
    const char* Name;
    TVTIncrementalSearch Mode;
    int Found;  // -1: the first child of node 0 ("child")
    bool Searching;
  };
  // Both the children of node 0 and the second top-level node, "cherry", begin with "c". Starting
  // from node 0, the children come first in tree order, so reaching node 1 means that the mode
  // passed over them.
  const Case cases[] = {
      {"every node", isAll, -1, true},
      {"visible nodes skip collapsed children", isVisibleOnly, 1, true},
      {"initialised nodes skip uninitialised children", isInitializedOnly, 1, true},
      {"off", isNone, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestTree* tree = MakeSearchTree({u"alpha", u"cherry"});
    tree->OnInitNode = [](TBaseVirtualTree*, PVirtualNode Parent, PVirtualNode, TVirtualNodeInitStates& States) {
      if (!Parent) States = {ivsHasChildren};
    };
    tree->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) { Count = 2; };
    // The handlers are set after the root nodes were created, so the nodes are initialised again
    // to have them report children.
    tree->ReinitChildren(nullptr, false);
    tree->SetFocusedNode(NodeAt(tree, {0}));
    tree->SetIncrementalSearch(c.Mode);
    Type(tree, u"c");
    // The child is looked up only after typing, and only in the case that expects it, so the
    // lookup cannot initialise children ahead of the search.
    PVirtualNode found = c.Found < 0 ? NodeAt(tree, {0, 0}) : NodeAt(tree, {uint32_t(c.Found)});
    EXPECT_EQ(tree->FocusedNode(), found);
    EXPECT_EQ(tree->TreeStates().Contains(tsIncrementalSearching), c.Searching);
    delete tree;
  }
}

// A tree of the base class alone: no text to compare.
class TBaseSearchTree : public TBaseVirtualTree {
  QUORVEX_CLASS(TBaseSearchTree, TBaseVirtualTree)

public:
  using TBaseVirtualTree::TBaseVirtualTree;
  using TBaseVirtualTree::DoStateChange;
};

TEST_F(IncrementalSearch, WithoutAComparisonEveryNodeMatchesAndSwitchingOffForgets) {
  auto* tree = MakeTree<TBaseSearchTree>();
  tree->SetRootNodeCount(5);
  tree->SetIncrementalSearch(isVisibleOnly);
  tree->SetFocusedNode(NodeAt(tree, {1}));
  // From node 1 the first x steps to 2. The pause empties the buffer, so the second x steps again,
  // to 3, and y extends the buffer to "xy" without moving on.
  Type(tree, std::u16string{u'x', Pause, u'x', u'y'});
  EXPECT_EQ(tree->FocusedNode(), NodeAt(tree, {3}));  // the second letter matched in place
  EXPECT_EQ(tree->IncrementalSearchText(), u"xy");
  // Switching off drops the buffer and the hit at once, without waiting for the time-out.
  tree->SetIncrementalSearch(isNone);
  EXPECT_EQ(tree->IncrementalSearchText(), u"");
  EXPECT_EQ(tree->IncrementalSearchHit(), nullptr);
  Type(tree, u"z");
  EXPECT_EQ(tree->FocusedNode(), NodeAt(tree, {3}));
  EXPECT_FALSE(tree->TreeStates().Contains(tsIncrementalSearching));
}

TEST_F(IncrementalSearch, AWrappedMissTestsEveryNodeOnceAndTheStartLastThenBeeps) {
  auto* tree = MakeTree<TNodeTree>();
  tree->SetRootNodeCount(4);
  tree->SetIncrementalSearch(isAll);
  auto visits = std::make_shared<std::vector<std::string>>();
  // The handler shares ownership of the list because the tree is not deleted in this test and may
  // keep the handler beyond the end of its body.
  tree->OnIncrementalSearch = [visits](TBaseVirtualTree*, PVirtualNode Node, const std::u16string&, int& Result) {
    visits->push_back(PathOf(Node));
    // Any result but 0 means no match, so the search has to run its full round: from node 1 to 2
    // and 3, round to 0, and to 1 last.
    Result = 1;
  };
  tree->SetFocusedNode(NodeAt(tree, {1}));
  const unsigned beeps = win::detail::MessageBeepCount();
  Type(tree, u"q");
  EXPECT_EQ(*visits, (std::vector<std::string>{"2", "3", "0", "1"}));
  EXPECT_EQ(win::detail::MessageBeepCount() - beeps, 1u);
  EXPECT_EQ(tree->FocusedNode(), NodeAt(tree, {1}));
}

}  // namespace
}  // namespace vt::testing
