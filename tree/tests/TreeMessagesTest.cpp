// The tree's window messages that no other area owns: the timer dispatch, cancel mode, the
// class library's probe message, and the three system tree-view queries, which must answer
// 0 for any handle that is not a node of this tree and never write past a text buffer.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/controls/TreeViewControl.h"
#include "tree/tests/TreeTestKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using namespace win;

// Records the operations the timers run instead of running them.
class TTimerTree : public TTestTree {
  QUORVEX_CLASS(TTimerTree, TTestTree)

public:
  using TTestTree::TTestTree;
  using TCustomVirtualStringTree::Dispatch;
  // Filled by the overrides below in call order, so a test compares the whole sequence at once. An
  // empty vector means that none of the recorded operations ran.
  std::vector<std::string> Calls;

protected:
  void DoDragExpand() override { Calls.push_back("drag expand"); }
  void DoEdit() override { Calls.push_back("edit"); }
  void DoTimerScroll() override { Calls.push_back("timer scroll"); }
  // Records only whether a node was passed, not which one, so the text stays comparable between
  // trees.
  void DoChangeEvent(PVirtualNode Node) override { Calls.push_back(std::string("change ") + (Node ? "node" : "nil")); }
  // The reason is appended as its integer value: "structure change nil 0" is a null node with the
  // reason of value 0.
  void DoStructureChange(PVirtualNode Node, TChangeReason Reason) override {
    Calls.push_back(std::string("structure change ") + (Node ? "node " : "nil ") + std::to_string(int(Reason)));
  }
};

// Fixture for the window queries. The helpers pass nodes as item handles, which is how the tree
// hands them out too: the handle is the node pointer itself.
class TreeMessages : public TreeTest {
protected:
  // Three top-level nodes of which the second has two children, texts "Node <index>".
  TTestTree* MakeQueryTree() {
    auto* tree = MakeTree();
    tree->OnInitNode = [](TBaseVirtualTree* Tree, PVirtualNode Parent, PVirtualNode Node, TVirtualNodeInitStates& States) {
      // A top-level node may report its parent as null or as the root node, so both are accepted.
      // Without the parent test the child with index 1 under the second node would claim children
      // as well, and the tree would grow a third level.
      if ((!Parent || Parent == Tree->RootNode()) && Node->Index == 1) States.Include(ivsHasChildren);
    };
    tree->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) { Count = 2; };
    tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType, std::u16string& Text) {
      // The digit is made by adding the index to '0', so it holds for indexes 0 to 9; the second
      // top-level node reads "Node 1". Children are numbered within their parent, so a child can
      // have the same text as a top-level node.
      Text = u"Node " + std::u16string(1, char16_t(u'0' + Node->Index));
    };
    tree->SetRootNodeCount(3);
    // Work that is still queued is finished here, so a query sent by a test does not mix with it.
    session.PumpUntilIdle();
    return tree;
  }
  // Puts the relation code in wParam and the node pointer in lParam. The answer is again a node
  // pointer as an integer, or 0 when there is no such node.
  static LRESULT NextItem(TBaseVirtualTree* Tree, UINT Code, PVirtualNode Node) {
    return Send(Tree, TVM_GETNEXTITEM, Code, reinterpret_cast<LPARAM>(Node));
  }
  // The other fields start as zero. A caller whose mask has TVIF_TEXT must set pszText and
  // cchTextMax itself before sending the item.
  static TVITEMA ItemFor(PVirtualNode Node, UINT Mask) {
    TVITEMA item{};
    item.mask = Mask;
    item.hItem = reinterpret_cast<HTREEITEM>(Node);
    return item;
  }
};

// Every case gets a new tree that starts in tsIncrementalSearching. Id 7 reaches no recorded
// operation, so its effect shows only in that state being gone, while all the other ids must leave
// it set.
TEST_F(TreeMessages, TimersRunTheirOperations) {
  struct Case {
    uintptr_t Id;
    std::vector<std::string> Calls;
  };
  const Case cases[] = {
      {1, {"drag expand"}},
      {2, {"edit"}},
      {4, {"timer scroll"}},
      {5, {"change nil"}},
      {6, {"structure change nil 0"}},
      {7, {}},  // ends the incremental search, below
      {3, {}},  // the header's: nothing at the tree
      {0, {}},
      {99, {}},
  };
  for (const Case& c : cases) {
    auto* tree = MakeTree<TTimerTree>();
    tree->DoStateChange({tsIncrementalSearching});
    TMessage timer{WM_TIMER, WPARAM(c.Id), 0, 0};
    tree->Dispatch(timer);  // straight to the tree's own handler
    EXPECT_EQ(tree->Calls, c.Calls) << c.Id;
    EXPECT_EQ(tree->TreeStates().Contains(tsIncrementalSearching), c.Id != 7) << c.Id;
    delete tree;
  }
}

// The first tick after the auto-scroll delay switches from pending to scrolling.
TEST_F(TreeMessages, FirstScrollTickStartsScrolling) {
  auto* tree = MakeTree<TTimerTree>();
  tree->DoStateChange({tsScrollPending});
  TMessage timer{WM_TIMER, WPARAM(4), 0, 0};
  tree->Dispatch(timer);
  EXPECT_TRUE(tree->TreeStates().Contains(tsScrolling));
  EXPECT_FALSE(tree->TreeStates().Contains(tsScrollPending));
  // The second tick finds the tree already scrolling. Two entries are expected because the first
  // tick scrolls too, besides switching the state.
  tree->Dispatch(timer);
  EXPECT_EQ(tree->Calls, (std::vector<std::string>{"timer scroll", "timer scroll"}));
}

TEST_F(TreeMessages, CancelModeEndsPendingInteraction) {
  auto* tree = MakeTree<TTimerTree>();
  const TVirtualTreeStates pending{tsClearPending,         tsDrawSelPending, tsDrawSelecting,  tsEditPending,
                                   tsIncrementalSearching, tsOLEDragPending, tsLibDragPending};
  tree->DoStateChange(pending);
  // Id 2 is the timer that runs DoEdit, as the timer table above shows. It is due after 10 ms, so
  // if cancel mode left it running, the 50 ms advanced below would record "edit".
  SetTimer(tree->Handle(), 2, 10, nullptr);
  Send(tree, WM_CANCELMODE);
  // The product of two sets is their intersection: empty means that not one of the seven states is
  // left, whatever other states the tree has.
  EXPECT_TRUE((tree->TreeStates() * pending).Empty());
  session.AdvanceTime(50);
  EXPECT_TRUE(tree->Calls.empty());  // the edit timer was stopped
}

TEST_F(TreeMessages, ProbeMessageAnswersOne) {
  auto* tree = MakeTree();
  EXPECT_EQ(Send(tree, CM_BASE + 2000), 1);
}

TEST_F(TreeMessages, NextItemByRelation) {
  auto* tree = MakeQueryTree();
  PVirtualNode first = tree->GetFirstNode(), second = tree->GetNextSiblingNode(first),
               third = tree->GetNextSiblingNode(second);
  // Expanding the second node brings its children into the visible order. The table depends on it:
  // the node visible after second is its first child, and the one before third is its last child.
  tree->SetNodeExpanded(second, true);
  PVirtualNode child = tree->GetFirstChildNode(second), lastChild = tree->GetNextSiblingNode(child);
  // Gives the caret query something to find; the table expects third for it.
  tree->SetFocusedNode(third);
  struct Case {
    UINT Code;
    PVirtualNode Node, Expected;
  };
  // An expected nullptr stands for the answer 0. Root, first visible, last visible, drop highlight
  // and caret are asked without a node; the same null handle with TVGN_NEXT must give 0.
  const Case cases[] = {
      {TVGN_ROOT, nullptr, first},
      {TVGN_NEXT, first, second},
      {TVGN_NEXT, third, nullptr},
      {TVGN_PREVIOUS, second, first},
      {TVGN_PARENT, first, nullptr},  // not the hidden root
      {TVGN_PARENT, child, second},
      {TVGN_CHILD, second, child},
      {TVGN_CHILD, first, nullptr},
      {TVGN_FIRSTVISIBLE, nullptr, first},
      {TVGN_NEXTVISIBLE, second, child},
      {TVGN_PREVIOUSVISIBLE, third, lastChild},
      {TVGN_DROPHILITE, nullptr, nullptr},
      {TVGN_CARET, nullptr, third},
      {TVGN_LASTVISIBLE, nullptr, third},
      {TVGN_NEXT, nullptr, nullptr},  // the relations that need a node
      {11, first, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NextItem(tree, c.Code, c.Node), LRESULT(c.Expected)) << "code " << c.Code;
}

TEST_F(TreeMessages, ItemRectangleOfVisibleHiddenAndCollapsedNodes) {
  auto* tree = MakeQueryTree();
  PVirtualNode first = tree->GetFirstNode(), second = tree->GetNextSiblingNode(first);
  PVirtualNode child = tree->GetFirstChildNode(second);  // second stays collapsed

  RECT r{};
  // The message reads its item handle from the first bytes of the rectangle that it then fills.
  // The answer overwrites the handle, so it has to be copied in again before each send.
  std::memcpy(static_cast<void*>(&r), &first, sizeof first);
  EXPECT_EQ(Send(tree, TVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)), 1);
  // With wParam 0 the whole item is wanted, which must match the tree's own rectangle with the
  // text-only argument false; wParam 1 below is matched with that argument true.
  const TRect whole = tree->GetNodeDisplayRect(first, NoColumn, false);
  EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
            std::vector<int>({whole.left, whole.top, whole.right, whole.bottom}));
  std::memcpy(static_cast<void*>(&r), &first, sizeof first);
  EXPECT_EQ(Send(tree, TVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)), 1);
  const TRect text = tree->GetNodeDisplayRect(first, NoColumn, true);
  EXPECT_EQ(std::vector<int>({r.left, r.right}), std::vector<int>({text.left, text.right}));

  std::memcpy(static_cast<void*>(&r), &child, sizeof child);
  EXPECT_EQ(Send(tree, TVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)), 1);
  // A node inside a collapsed parent still counts as found, hence the answer 1, but its rectangle
  // has no area. The hidden node below is different: it gets 0.
  EXPECT_TRUE(r.left == r.right || r.top == r.bottom) << "inside a collapsed parent";

  // The flag is changed directly on the node, so nothing but the flag itself tells the query that
  // the node is hidden.
  first->Flags.Exclude(nfVisible);
  RECT untouched;
  // The pattern makes any write visible. The handle goes over its first bytes, and a copy is sent,
  // so the later comparison covers the handle bytes as well as the rest.
  std::memset(static_cast<void*>(&untouched), 0x5A, sizeof untouched);
  std::memcpy(static_cast<void*>(&untouched), &first, sizeof first);
  RECT hidden = untouched;
  EXPECT_EQ(Send(tree, TVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&hidden)), 0);
  EXPECT_EQ(std::memcmp(&hidden, &untouched, sizeof hidden), 0);
  first->Flags.Include(nfVisible);
}

// Whether a node shows is known only once it is initialised: the query initialises it first.
TEST_F(TreeMessages, ItemRectangleAndIsNodeVisibleInitialiseTheNodeFirst) {
  auto* tree = MakeTree();
  tree->OnInitNode = [](TBaseVirtualTree* Tree, PVirtualNode Parent, PVirtualNode Node, TVirtualNodeInitStates&) {
    // The second child is hidden from inside its own initialisation. Until this callback has run,
    // its flags still say visible, so a query that looked at them first would give the wrong
    // answer.
    if (Parent && Parent != Tree->RootNode() && Node->Index == 1) Node->Flags.Exclude(nfVisible);
  };
  tree->SetRootNodeCount(1);
  // The children of a collapsed node are neither painted nor initialised.
  tree->SetNodeChildCount(tree->GetFirstNode(), 2);
  // The children are reached through the raw links, which read pointers and call nothing, so this
  // step cannot initialise them.
  PVirtualNode first = tree->GetFirstNode()->FirstChild, second = first->NextSibling;
  // If the second child were initialised already, the checks below would pass without showing that
  // the query does it.
  ASSERT_FALSE(second->Flags.Contains(nfInitialized));
  RECT r;
  std::memset(static_cast<void*>(&r), 0x5A, sizeof r);
  std::memcpy(static_cast<void*>(&r), &second, sizeof second);
  const RECT before = r;
  EXPECT_EQ(Send(tree, TVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)), 0);
  EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
  // The refusal above came after the initialisation: the node had to be initialised to be found
  // hidden.
  EXPECT_TRUE(second->Flags.Contains(nfInitialized));
  EXPECT_FALSE(tree->IsNodeVisible(second));
  EXPECT_TRUE(tree->IsNodeVisible(first));
  EXPECT_TRUE(tree->IsNodeVisible(nullptr)) << "nil is the root";
}

TEST_F(TreeMessages, ItemRecordByMask) {
  auto* tree = MakeQueryTree();
  PVirtualNode second = tree->GetNextSiblingNode(tree->GetFirstNode());
  // These three calls produce the three state bits expected below: expanded, focused and selected.
  tree->SetNodeExpanded(second, true);
  tree->SetFocusedNode(second);
  tree->SetNodeSelected(second, true);

  TVITEMA item = ItemFor(second, TVIF_HANDLE | TVIF_CHILDREN | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE);
  EXPECT_EQ(Send(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)), 1);
  // Two is the count that OnInitChildren supplied, so the field carries the real number of
  // children and not just a yes or no.
  EXPECT_EQ(item.cChildren, 2);
  EXPECT_EQ(item.stateMask, 0xFF2Fu);
  EXPECT_EQ(item.state, TVIS_FOCUSED | TVIS_SELECTED | TVIS_EXPANDED);
  EXPECT_EQ(item.iImage, -1);
  EXPECT_EQ(item.iSelectedImage, -1);

  std::array<char, 16> text;
  // The filler shows how far the answer wrote, since neither the text nor its terminator contains
  // it.
  text.fill('#');
  item = ItemFor(second, TVIF_HANDLE | TVIF_TEXT);
  item.pszText = text.data();
  item.cchTextMax = int(text.size());
  EXPECT_EQ(Send(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)), 1);
  EXPECT_STREQ(text.data(), "Node 1");

  // A short buffer gets the start of the text and its terminator inside.
  text.fill('#');
  item.cchTextMax = 4;
  EXPECT_EQ(Send(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)), 1);
  // Four characters of room hold "Nod" and the terminator. The comparison takes five, with
  // explicit lengths because a zero is among them, so the fifth must still be the filler.
  EXPECT_EQ(std::string(text.data(), 5), std::string("Nod\0#", 5));

  // Without TVIF_HANDLE nothing is looked at or filled.
  item = ItemFor(second, TVIF_CHILDREN | TVIF_STATE);
  const TVITEMA before = item;
  EXPECT_EQ(Send(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);
  EXPECT_EQ(std::memcmp(&item, &before, sizeof item), 0);
}

// Handles that are not nodes of this tree, and text buffers without room, are refused: no
// crash, nothing written (the sanitizer configuration watches the reads).
TEST_F(TreeMessages, ForeignHandlesAndBuffersAreRefused) {
  auto* tree = MakeQueryTree();
  auto* other = MakeQueryTree();
  // A live and valid node, but one that belongs to the other tree.
  PVirtualNode foreign = other->GetFirstNode();
  // The pointer is kept past the removal below, so it then names a node that the tree no longer
  // has.
  PVirtualNode freed = tree->GetLastNode();
  tree->RemoveNode(freed);
  session.PumpUntilIdle();
  alignas(16) std::array<char, 64> garbage;
  garbage.fill('\x7F');
  // Readable, aligned memory that holds no node. Any link taken from it would be an address made
  // of 0x7F bytes, so following one would most likely crash.
  const auto bogus = reinterpret_cast<PVirtualNode>(garbage.data());

  for (PVirtualNode node : {PVirtualNode(nullptr), foreign, freed, bogus}) {
    for (UINT code : {TVGN_NEXT, TVGN_PREVIOUS, TVGN_PARENT, TVGN_CHILD, TVGN_NEXTVISIBLE, TVGN_PREVIOUSVISIBLE})
      EXPECT_EQ(NextItem(tree, code, node), 0) << code;
    RECT r{};
    std::memcpy(static_cast<void*>(&r), &node, sizeof node);
    // Taken after the handle was copied in, so the comparison also fails if only the handle bytes
    // are changed.
    const RECT before = r;
    EXPECT_EQ(Send(tree, TVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)), 0);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    TVITEMA item = ItemFor(node, TVIF_HANDLE | TVIF_CHILDREN | TVIF_STATE | TVIF_TEXT);
    std::array<char, 8> text;
    text.fill('#');
    item.pszText = text.data();
    item.cchTextMax = int(text.size());
    const TVITEMA unchanged = item;
    EXPECT_EQ(Send(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);
    EXPECT_EQ(std::memcmp(&item, &unchanged, sizeof item), 0);
    EXPECT_EQ(std::string(text.data(), text.size()), std::string(8, '#'));
  }
  // Here the structure pointer itself is null, not just the handle inside it.
  EXPECT_EQ(Send(tree, TVM_GETITEMRECT, 0, 0), 0);
  EXPECT_EQ(Send(tree, TVM_GETITEMA, 0, 0), 0);

  // A text request without room for the terminator fails and writes nothing.
  for (int size : {0, -1}) {
    std::array<char, 8> text;
    text.fill('#');
    TVITEMA item = ItemFor(tree->GetFirstNode(), TVIF_HANDLE | TVIF_TEXT | TVIF_CHILDREN);
    // The text pointer is set in the middle of the eight bytes, which leaves four filler bytes in
    // front of it and four from it on. A write on either side changes the string compared below.
    item.pszText = text.data() + 4;
    item.cchTextMax = size;
    // The child count is requested together with the text. The marker must survive, so a failing
    // text request may not leave the record half filled.
    item.cChildren = 77;
    EXPECT_EQ(Send(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0) << size;
    EXPECT_EQ(std::string(text.data(), text.size()), std::string(8, '#')) << size;
    EXPECT_EQ(item.cChildren, 77) << size;
  }
}

}  // namespace
}  // namespace vt::testing
