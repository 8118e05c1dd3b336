// Moving nodes within a tree (relinked records) and to another tree (a node stream read by
// the target, the records freed in the source), with the events of both.
#include "platform/gui/rtl/UnicodeStrings.h"
#include "tree/TreeErrors.h"
#include "tree/tests/NodeStreamKit.h"

namespace vt::testing {
namespace {

// Compares trees as text: Outline shows order and nesting by caption, and CheckTreeBookkeeping
// returns an empty string when it finds nothing wrong with the records behind them.
class NodeMove : public TreeTest {
protected:
  // Top-level A, B, C; A has children A0, A1, A2; everything expanded.
  TCaptionTree* MakeAbcTree() {
    auto* tree = MakeTree<TCaptionTree>();
    PVirtualNode a = tree->Add(nullptr, u"A");
    for (const char16_t* name : {u"A0", u"A1", u"A2"}) tree->Add(a, name);
    tree->Add(nullptr, u"B");
    tree->Add(nullptr, u"C");
    tree->FullExpand();
    return tree;
  }
  // The captions in tree order, two spaces a level.
  static std::string Outline(TCaptionTree* Tree) {
    std::string text;
    for (PVirtualNode node = Tree->GetFirstNodeNoInit(false); node; node = Tree->GetNextNodeNoInit(node))
      text += std::string(2 * Tree->GetNodeLevel(node), ' ') + gui::WideToUtf8(Tree->Captions[node]) + "\n";
    return text;
  }
};

TEST_F(NodeMove, WithinATreeTheRecordsAreRelinked) {
  // The modes differ in what happens to the order of several children. Inserted after B one at a
  // time, A0 is pushed back by A1 and both by A2, which gives A2, A1, A0. Inserted before a node
  // they line up as they were, and as first children they are expected to keep their order too.
  // The last two cases expect an unchanged tree.
  const struct {
    const char* Name;
    std::vector<uint32_t> Source, Target;  // empty target: the root
    TVTNodeAttachMode Mode;
    bool ChildrenOnly;
    const char* Expected;
  } cases[] = {
      {"before the own next sibling", {1}, {2}, amInsertBefore, false, "A\n  A0\n  A1\n  A2\nB\nC\n"},
      {"after a later sibling", {0}, {2}, amInsertAfter, false, "B\nC\nA\n  A0\n  A1\n  A2\n"},
      {"into another node", {2}, {0}, amAddChildFirst, false, "A\n  C\n  A0\n  A1\n  A2\nB\n"},
      {"up to the root", {0, 1}, {}, amAddChildLast, false, "A1\nA\n  A0\n  A2\nB\nC\n"},
      {"children first keep their order", {0}, {1}, amAddChildFirst, true, "A\nB\n  A0\n  A1\n  A2\nC\n"},
      {"children last keep their order", {0}, {2}, amAddChildLast, true, "A\nB\nC\n  A0\n  A1\n  A2\n"},
      {"children after the target turn round", {0}, {1}, amInsertAfter, true, "A\nB\nA2\nA1\nA0\nC\n"},
      {"children beside their parent", {0}, {0}, amInsertBefore, true, "A0\nA1\nA2\nA\nB\nC\n"},
      {"onto itself as a child", {1}, {1}, amAddChildLast, false, "A\n  A0\n  A1\n  A2\nB\nC\n"},
      {"nowhere", {1}, {0}, amNoWhere, false, "A\n  A0\n  A1\n  A2\nB\nC\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* tree = MakeAbcTree();
    // Follows the child and sibling links directly: {0, 1} goes to A, then to A0, then one sibling
    // on to A1. There is no check for the end of a list, so a path has to exist in the tree. The
    // empty path gives null, which MoveNodeTo takes as the root.
    auto at = [&](const std::vector<uint32_t>& path) {
      PVirtualNode node = tree->RootNode();
      for (uint32_t i : path) {
        node = node->FirstChild;
        for (uint32_t k = 0; k < i; ++k) node = node->NextSibling;
      }
      return path.empty() ? nullptr : node;
    };
    PVirtualNode source = at(c.Source);
    std::vector<std::string> moved;
    tree->OnNodeMoved = [&](TBaseVirtualTree* Sender, PVirtualNode Node) {
      EXPECT_EQ(Sender, tree);
      moved.push_back(gui::WideToUtf8(tree->Captions[Node]));
    };
    // The outline would look the same if the move had copied the nodes and deleted the old ones.
    // The count of freed records tells the two apart.
    const int freed = tree->Freed;
    tree->MoveNodeTo(source, at(c.Target), c.Mode, c.ChildrenOnly);
    EXPECT_EQ(Outline(tree), c.Expected);
    EXPECT_EQ(CheckTreeBookkeeping(tree), "");
    EXPECT_EQ(tree->Freed, freed);  // the same records
    delete tree;
  }
}

TEST_F(NodeMove, IntoItsOwnChildIsRefusedWith2001) {
  auto* tree = MakeAbcTree();
  const std::string before = Outline(tree);
  // Moving only the children of A into A1 is refused as well, since A1 is itself one of them. The
  // tree must be unchanged after the first round for the second to start from the same place.
  for (bool childrenOnly : {false, true}) {
    try {
      tree->MoveNodeTo(NodeAt(tree, {0}), NodeAt(tree, {0, 1}), amAddChildLast, childrenOnly);
      // Reached only if no exception came.
      ADD_FAILURE() << "moved";
    } catch (const EVirtualTreeError& e) {
      EXPECT_EQ(e.HelpContext(), hcTFWrongMoveError);
      EXPECT_EQ(e.Message(), "Target node cannot be a child node of the node to be moved.");
    }
    EXPECT_EQ(Outline(tree), before);
    EXPECT_EQ(CheckTreeBookkeeping(tree), "");
  }
}

TEST_F(NodeMove, ARefusedMoveChangesNothingButIsReported) {
  auto* tree = MakeAbcTree();
  std::vector<std::string> asked;
  // Target is null for a move to the root, hence "nil" in the first entry. Setting Allowed to
  // false is what refuses the move.
  tree->OnNodeMoving = [&](TBaseVirtualTree*, PVirtualNode Node, PVirtualNode Target, bool& Allowed) {
    asked.push_back(gui::WideToUtf8(tree->Captions[Node]) + "->" + (Target ? gui::WideToUtf8(tree->Captions[Target]) : "nil"));
    Allowed = false;
  };
  std::vector<std::string> changes;
  tree->OnStructureChange = [&](TBaseVirtualTree*, PVirtualNode Node, TChangeReason Reason) {
    changes.push_back((Node ? gui::WideToUtf8(tree->Captions[Node]) : std::string("nil")) + " " + std::to_string(int(Reason)));
  };
  const std::string before = Outline(tree);
  tree->MoveNodeTo(NodeAt(tree, {2}), nullptr, amAddChildLast, false);
  tree->MoveNodeTo(NodeAt(tree, {1}), NodeAt(tree, {0}), amAddChildLast, false);
  // Lets pending messages run first, so that a report or a change that comes late is seen by the
  // checks below.
  session.PumpUntilIdle();
  EXPECT_EQ(Outline(tree), before);
  EXPECT_EQ(asked, (std::vector<std::string>{"C->nil", "B->A"}));
  // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
  // Only the last entry is compared: it names B, the node of the second move, although B stayed
  // where it was.
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), "B " + std::to_string(int(crNodeMoved)));
}

TEST_F(NodeMove, ToAnotherTreeTheNodesTravelAsAStream) {
  auto* source = MakeAbcTree();
  auto* target = MakeTree<TCaptionTree>();
  target->SetBounds(220, 10, 160, 120);
  target->Add(nullptr, u"X");
  target->Add(nullptr, u"Y");
  source->OnSaveNode = [&](TBaseVirtualTree*, PVirtualNode Node, gui::TStream& Stream) {
    // A length byte, then the text without a terminator: A0 gives 6 and "tag:A0". The length is
    // counted in UTF-16 units but the text is written as UTF-8, so the two agree only for ASCII
    // captions such as these.
    const std::string tag = char(4 + source->Captions[Node].size()) + ("tag:" + gui::WideToUtf8(source->Captions[Node]));
    Stream.WriteBuffer(tag.data(), int64_t(tag.size()));
  };
  std::vector<std::string> events;
  // Has to read back exactly what OnSaveNode wrote: one byte for the length, then that many bytes.
  target->OnLoadNode = [&](TBaseVirtualTree*, PVirtualNode, gui::TStream& Stream) {
    char length = 0;
    Stream.ReadBuffer(&length, 1);
    std::string tag(size_t(length), '\0');
    Stream.ReadBuffer(tag.data(), length);
    events.push_back("load " + tag);
  };
  source->OnNodeMoving = [&](TBaseVirtualTree* Sender, PVirtualNode Node, PVirtualNode Target, bool&) {
    EXPECT_EQ(Sender, source);
    events.push_back("moving " + gui::WideToUtf8(source->Captions[Node]) + " to " + gui::WideToUtf8(target->Captions[Target]));
  };
  source->OnNodeMoved = [&](TBaseVirtualTree* Sender, PVirtualNode Node) {
    // The source tree tells of the new node, which belongs to the target.
    EXPECT_EQ(Sender, source);
    EXPECT_EQ(TBaseVirtualTree::OwnerTreeOfNode(Node), target);
    events.push_back("moved " + gui::WideToUtf8(target->Captions[Node]));
  };
  source->OnFreeNode = [&](TBaseVirtualTree*, PVirtualNode Node) {
    // The caption is logged before its entry goes. Entries are keyed by the address of the record,
    // which a later node may be given again, so none may stay behind for a freed one.
    events.push_back("free " + gui::WideToUtf8(source->Captions[Node]));
    source->Captions.erase(Node);
  };

  source->MoveNodeTo(NodeAt(source, {0}), NodeAt(target, {0}), amInsertAfter, false);
  session.PumpUntilIdle();  // the clean-up frees what was removed
  // The order shows the course of the move. The data of the children is loaded before that of A,
  // the move is reported once the new nodes are complete, and the old records are freed last, from
  // A2 back to A.
  EXPECT_EQ(events, (std::vector<std::string>{"moving A to X", "load tag:A0", "load tag:A1", "load tag:A2", "load tag:A",
                                               "moved A", "free A2", "free A1", "free A0", "free A"}));
  EXPECT_EQ(Outline(source), "B\nC\n");
  EXPECT_EQ(Outline(target), "X\nA\n  A0\n  A1\n  A2\nY\n");
  EXPECT_EQ(CheckTreeBookkeeping(source), "");
  EXPECT_EQ(CheckTreeBookkeeping(target), "");

  // Children only, to the front of the target's node: their order stays.
  events.clear();
  // Indexes have shifted since the first move: with A gone, C is node 1 in the source, and with A
  // inserted after X, Y is node 2 in the target.
  source->Add(NodeAt(source, {1}), u"C0");
  source->Add(NodeAt(source, {1}), u"C1");
  source->MoveNodeTo(NodeAt(source, {1}), NodeAt(target, {2}), amAddChildFirst, true);
  target->FullExpand();
  EXPECT_EQ(Outline(target), "X\nA\n  A0\n  A1\n  A2\nY\n  C0\n  C1\n");
  // C itself stays, as only its children were moved.
  EXPECT_EQ(Outline(source), "B\nC\n");
  EXPECT_EQ(CheckTreeBookkeeping(source), "");
  EXPECT_EQ(CheckTreeBookkeeping(target), "");
  session.PumpUntilIdle();
  SaveScreenshot(Form()->Handle(), "NodeMoveToAnotherTree.png");
}

TEST_F(NodeMove, AFailingReadInTheTargetLeavesBothTrees) {
  auto* source = MakeAbcTree();
  auto* target = MakeTree<TCaptionTree>();
  target->Add(nullptr, u"X");
  source->OnSaveNode = [](TBaseVirtualTree*, PVirtualNode, gui::TStream& Stream) { Stream.WriteBuffer("u", 1); };
  int loads = 0;
  target->OnLoadNode = [&](TBaseVirtualTree*, PVirtualNode, gui::TStream&) {
    // Fails on the second node, not the first, so that the target has already read part of the
    // stream and has to take it back.
    if (++loads == 2) throw gui::EAbort("full");
  };
  const std::string sourceBefore = Outline(source), targetBefore = Outline(target);
  // The exception from the handler must reach the caller of MoveNodeTo. The source may give up its
  // nodes only after the target has read them all, so both outlines have to match those taken
  // before.
  EXPECT_THROW(source->MoveNodeTo(NodeAt(source, {0}), NodeAt(target, {0}), amAddChildLast, false),
               gui::EAbort);
  EXPECT_EQ(Outline(source), sourceBefore);
  EXPECT_EQ(Outline(target), targetBefore);
  EXPECT_EQ(CheckTreeBookkeeping(target), "");
}

}  // namespace
}  // namespace vt::testing
