// Handlers that remove nodes inside the tree's events: the event's node, its parent or every
// node, on every N-th call, while the tree paints, is clicked, typed at, sorted, edited,
// streamed or moves nodes. The tree must never use a removed node's memory (the sanitizer
// builds watch that) and must keep its counts, links and walks in step with what remains;
// no capture, button held down or pending press is left behind, and the next click lands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/controls/ImgList.h"
#include "platform/gui/streams/Streams.h"
#include "tree/TreeColumn.h"
#include "tree/TreeColumns.h"
#include "platform/win/user/DialogResponder.h"
#include "tree/tests/RemovalKit.h"

namespace vt::testing {
namespace {
using namespace gui;

struct TRemoval {
  TVictim Victim;
  int Every;  // on calls Every, 2 * Every, ...
};

// What fires an event, as a user or the program does it.
using TTrigger = std::function<void(TMouseTree*)>;

struct TEventCase {
  const char* Name;
  THook Hook;
  TTrigger Trigger;
};

class RemovalInEvents : public MouseTest {
protected:
  // Three top-level nodes of two children each, expanded, with check boxes, two columns and
  // texts; the tree is editable, searches, tracks the mouse and measures its rows.
  TMouseTree* MakeFullTree() {
    TMouseTree* tree = MakeMouseTree(3, {0, 1, 2});
    GiveEditableColumns(tree, 120);
    TCustomVirtualTreeOptions* options = tree->TreeOptions();
    options->SetPaintOptions(options->PaintOptions() + TVTPaintOptions{toHotTrack});
    tree->SetIncrementalSearch(isAll);
    tree->SetImages(new TImageList(Form()));  // so that images are asked for
    tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType, std::u16string& Text) {
      Text = u"node " + std::u16string(1, char16_t(u'a' + Node->Index));
    };
    tree->FullExpand();
    GiveCheckBoxes(tree);
    session.PumpUntilIdle();
    return tree;
  }

  void Paint(TMouseTree* Tree) {
    Tree->Invalidate();
    Tree->Repaint();
    session.PumpUntilIdle();
  }
  void ClickNode(TMouseTree* Tree, std::initializer_list<uint32_t> Path, int Button = 0) {
    if (PVirtualNode node = NodeAt(Tree, Path)) Click(Tree, LabelOf(Tree, node), kNone, Button);
  }
  void ClickOn(TMouseTree* Tree, std::initializer_list<uint32_t> Path, TNodeHitPosition Position) {
    if (PVirtualNode node = NodeAt(Tree, Path)) Click(Tree, PointOn(Tree, node, Position));
  }
  void HoverOn(TMouseTree* Tree, std::initializer_list<uint32_t> Path) {
    if (PVirtualNode node = NodeAt(Tree, Path)) MoveTo(Tree, LabelOf(Tree, node));
  }
  void Keys(TMouseTree* Tree, std::initializer_list<win::UINT> Keys) {
    Tree->SetFocus();
    for (win::UINT key : Keys) session.Key(key);
    session.PumpUntilIdle();
  }

  // What a finished mouse action must not leave behind: the capture, buttons held down,
  // pending presses of the tree or its header.
  static std::string MouseLeftOver(TMouseTree* Tree) {
    std::string out;
    if (win::GetCapture()) out += "capture held; ";
    const TVirtualTreeStates held{tsLeftButtonDown, tsRightButtonDown, tsMiddleButtonDown, tsMouseCheckPending,
                                  tsDrawSelPending, tsDrawSelecting, tsOLEDragPending, tsOLEDragging,
                                  tsNodeHeightTrackPending, tsNodeHeightTracking, tsPopupMenuShown, tsLibDragPending};
    for (TVirtualTreeState s : Tree->TreeStates() * held) out += "state " + std::to_string(int(s)) + "; ";
    if (!Tree->Header()->States().Empty()) out += "header states; ";
    return out;
  }

  std::vector<TEventCase> Cases() {
    TTrigger paint = [this](TMouseTree* Tree) { Paint(Tree); };
    TTrigger click = [this](TMouseTree* Tree) {
      ClickNode(Tree, {1, 0});
      ClickNode(Tree, {2});
    };
    TTrigger toggle = [this](TMouseTree* Tree) {
      ClickOn(Tree, {1}, hpOnButton);
      ClickOn(Tree, {0}, hpOnButton);
      ClickOn(Tree, {1}, hpOnButton);
    };
    TTrigger check = [this](TMouseTree* Tree) {
      ClickOn(Tree, {0}, hpOnCheckBox);
      ClickOn(Tree, {1, 1}, hpOnCheckBox);
    };
    TTrigger keys = [this](TMouseTree* Tree) {
      Keys(Tree, {win::VK_HOME, win::VK_DOWN, win::VK_DOWN, win::VK_LEFT, win::VK_RIGHT, win::VK_SPACE, win::VK_END});
    };
    TTrigger edit = [this](TMouseTree* Tree) {
      Keys(Tree, {win::VK_HOME, win::VK_DOWN, win::VK_F2});
      session.Type(u"x");
      Keys(Tree, {win::VK_RETURN, win::VK_DOWN, win::VK_F2, win::VK_ESCAPE});
    };
    TTrigger sort = [](TMouseTree* Tree) { Tree->SortTree(0, sdDescending); };
    TTrigger search = [this](TMouseTree* Tree) {
      Tree->SetFocus();
      session.Type(u"nod");
      session.PumpUntilIdle();
    };
    TTrigger hover = [this](TMouseTree* Tree) {
      HoverOn(Tree, {0});
      HoverOn(Tree, {1, 0});
      HoverOn(Tree, {2, 1});
      session.PumpUntilIdle();
    };
    TTrigger popup = [this](TMouseTree* Tree) { ClickNode(Tree, {1}, 1); };
    TTrigger move = [](TMouseTree* Tree) {
      PVirtualNode from = NodeAt(Tree, {0, 0}), to = NodeAt(Tree, {2});
      if (from && to) Tree->MoveNodeTo(from, to, amAddChildLast, false);
    };
    TTrigger stream = [](TMouseTree* Tree) {
      // Nodes with data of their own are read back through OnLoadNode.
      if (!Tree->OnSaveNode)
        Tree->OnSaveNode = [](TBaseVirtualTree*, PVirtualNode, TStream& Stream) { Stream.WriteBuffer("x", 1); };
      TMemoryStream data;
      Tree->SaveToStream(data);
      data.SetPosition(0);
      Tree->LoadFromStream(data);
    };
    // Records being read are not in the tree yet: removing nodes then is refused with an error
    // and the tree stays as it was.
    TTrigger load = [stream](TMouseTree* Tree) {
      try {
        stream(Tree);
      } catch (const EAssertionFailed&) {
      }
    };
    // Reinitialised nodes are measured again as they are painted.
    TTrigger reset = [](TMouseTree* Tree) {
      if (PVirtualNode node = NodeAt(Tree, {1})) Tree->ResetNode(node);
      Tree->ReinitNode(NodeAt(Tree, {0}), true);
      Tree->ReinitChildren(nullptr, true);
    };
    TTrigger header = [this](TMouseTree* Tree) {
      Click(Tree, {40, -Tree->Header()->Height() / 2});
      ClickNode(Tree, {1, 1});
    };
    TTrigger clear = [](TMouseTree* Tree) { Tree->RemoveAllNodes(); };
    // The removal of a focused, selected node's parent raises focus, selection, change and
    // structure events from inside it.
    // Each step's handlers may free what the step before found: found again each time.
    TTrigger removeFocused = [](TMouseTree* Tree) {
      if (PVirtualNode node = NodeAt(Tree, {1, 0})) Tree->SetNodeSelected(node, true);
      if (PVirtualNode node = NodeAt(Tree, {1, 0})) Tree->SetFocusedNode(node);
      if (PVirtualNode parent = NodeAt(Tree, {1})) Tree->RemoveNode(parent);
    };
    TTrigger update = [](TMouseTree* Tree) {
      Tree->BeginUpdate();
      Tree->BeginUpdate();
      Tree->EndUpdate();
      Tree->EndUpdate();
    };
    // A view of three rows scrolled by keys and the wheel.
    TTrigger scroll = [this](TMouseTree* Tree) {
      Tree->SetHeight(Tree->Header()->Height() + 3 * 18 + 4);
      Keys(Tree, {win::VK_END, win::VK_HOME});
      session.MoveMouse(ScreenPoint(Tree, 20, 20));
      session.Wheel(-120);
      session.Wheel(120);
    };
    // Drags the first node onto the last top-level one, inside the drag loop as the user does.
    TTrigger drag = [this](TMouseTree* Tree) {
      if (!Tree->OnDragAllowed)
        Tree->OnDragAllowed = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) { Allowed = true; };
      if (!Tree->OnDragOver)
        Tree->OnDragOver = [](TBaseVirtualTree*, TObject*, TShiftState, TDragState, TPoint, TDropMode, uint32_t&,
                              bool& Accept) { Accept = true; };
      PVirtualNode from = NodeAt(Tree, {0});
      if (!from) return;
      const TPoint start = LabelOf(Tree, from);
      bool looped = false;
      win::SetDialogResponder([&](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
        if (Info.Kind != "DragDrop" || std::exchange(looped, true)) return std::nullopt;
        PVirtualNode to = NodeAt(Tree, {2});
        const TPoint at = to ? LabelOf(Tree, to) : TPoint{start.x, start.y + 36};
        MoveTo(Tree, {at.x, at.y - 1});
        MoveTo(Tree, at);
        Release(Tree, at);
        return std::nullopt;
      });
      Press(Tree, start);
      MoveTo(Tree, {start.x + 12, start.y});
      win::SetDialogResponder(nullptr);
      if (!looped) Release(Tree, start);
    };
    // The mouse rests on a node until the hint shows.
    TTrigger hint = [this](TMouseTree* Tree) {
      Tree->SetShowHint(true);
      Tree->SetHintMode(hmHint);
      PVirtualNode node = NodeAt(Tree, {1});
      if (!node) return;
      const TPoint at = LabelOf(Tree, node);
      session.MoveMouse({1279, 1023});
      session.MoveMouse(ScreenPoint(Tree, at.x, at.y));
      session.AdvanceTime(Application->HintPause() + 20);
      session.MoveMouse({1279, 1023});
      session.PumpUntilIdle();
    };
    // The first column's right edge dragged in the header, then the column itself.
    TTrigger track = [this](TMouseTree* Tree) {
      const int y = -Tree->Header()->Height() / 2;
      Press(Tree, {119, y});
      MoveTo(Tree, {130, y});
      MoveTo(Tree, {150, y});
      Release(Tree, {150, y});
    };
    TTrigger dragColumn = [this](TMouseTree* Tree) {
      TVTHeader* header = Tree->Header();
      header->SetOptions(header->Options() + TVTHeaderOptions{hoDrag});
      const int y = -header->Height() / 2;
      Press(Tree, {30, y});
      MoveTo(Tree, {50, y});
      MoveTo(Tree, {220, y});
      Release(Tree, {220, y});
    };
    // The right and the middle button select as the left one does.
    TTrigger rightClick = [this](TMouseTree* Tree) {
      TCustomVirtualTreeOptions* options = Tree->TreeOptions();
      options->SetSelectionOptions(options->SelectionOptions() + TVTSelectionOptions{toRightClickSelect});
      ClickNode(Tree, {1, 0}, 1);
      ClickNode(Tree, {2}, 1);
    };
    TTrigger middleClick = [this](TMouseTree* Tree) {
      TCustomVirtualTreeOptions* options = Tree->TreeOptions();
      options->SetSelectionOptions(options->SelectionOptions() + TVTSelectionOptions{toMiddleClickSelect});
      ClickNode(Tree, {1, 0}, 2);
      ClickNode(Tree, {2}, 2);
    };
    TTrigger doubleClick = [this](TMouseTree* Tree) {
      if (PVirtualNode node = NodeAt(Tree, {1})) DoubleClick(Tree, LabelOf(Tree, node));
    };
    // A rubber band drawn from beside the labels over the rows of a multi-selection tree.
    TTrigger band = [this](TMouseTree* Tree) {
      TCustomVirtualTreeOptions* options = Tree->TreeOptions();
      options->SetSelectionOptions(options->SelectionOptions() + TVTSelectionOptions{toMultiSelect});
      Press(Tree, {250, 5});
      MoveTo(Tree, {240, 30});
      MoveTo(Tree, {30, 60});
      Release(Tree, {30, 60});
    };
    return {
        // Painting asks for texts, images, sizes and colours of every row in view.
        {"OnGetText", HookOf<&TMouseTree::OnGetText>(), paint},
        {"OnPaintText", HookOf<&TMouseTree::OnPaintText>(), paint},
        {"OnGetImageIndex", HookOf<&TMouseTree::OnGetImageIndex>(), paint},
        {"OnGetImageIndexEx", HookOf<&TMouseTree::OnGetImageIndexEx>(), paint},
        {"OnBeforeCellPaint", HookOf<&TMouseTree::OnBeforeCellPaint>(), paint},
        {"OnAfterCellPaint", HookOf<&TMouseTree::OnAfterCellPaint>(), paint},
        {"OnBeforeItemErase", HookOf<&TMouseTree::OnBeforeItemErase>(), paint},
        {"OnAfterItemErase", HookOf<&TMouseTree::OnAfterItemErase>(), paint},
        {"OnBeforeItemPaint", HookOf<&TMouseTree::OnBeforeItemPaint>(), paint},
        {"OnAfterItemPaint", HookOf<&TMouseTree::OnAfterItemPaint>(), paint},
        {"OnMeasureItem", HookOf<&TMouseTree::OnMeasureItem>(), reset},
        {"OnMeasureTextWidth", HookOf<&TMouseTree::OnMeasureTextWidth>(), paint},
        {"OnDrawText", HookOf<&TMouseTree::OnDrawText>(), paint},
        {"OnBeforePaint", HookOf<&TMouseTree::OnBeforePaint>(), paint},
        {"OnAfterPaint", HookOf<&TMouseTree::OnAfterPaint>(), paint},
        {"OnPaintBackground", HookOf<&TMouseTree::OnPaintBackground>(), paint},
        // Nodes made on demand: reset ones are initialised again.
        {"OnInitNode", HookOf<&TMouseTree::OnInitNode, 1>(), reset},
        {"OnInitChildren", HookOf<&TMouseTree::OnInitChildren>(), reset},
        {"OnResetNode", HookOf<&TMouseTree::OnResetNode>(), reset},
        {"OnCompareNodes", HookOf<&TMouseTree::OnCompareNodes>(), sort},
        {"OnChange", HookOf<&TMouseTree::OnChange>(), click},
        {"OnFocusChanging", HookOf<&TMouseTree::OnFocusChanging, 1>(), click},
        {"OnFocusChanged", HookOf<&TMouseTree::OnFocusChanged>(), keys},
        {"OnExpanding", HookOf<&TMouseTree::OnExpanding>(), toggle},
        {"OnExpanded", HookOf<&TMouseTree::OnExpanded>(), toggle},
        {"OnCollapsing", HookOf<&TMouseTree::OnCollapsing>(), toggle},
        {"OnCollapsed", HookOf<&TMouseTree::OnCollapsed>(), toggle},
        {"OnChecking", HookOf<&TMouseTree::OnChecking>(), check},
        {"OnChecked", HookOf<&TMouseTree::OnChecked>(), keys},
        {"OnEditing", HookOf<&TMouseTree::OnEditing>(), edit},
        {"OnNewText", HookOf<&TMouseTree::OnNewText>(), edit},
        {"OnEdited", HookOf<&TMouseTree::OnEdited>(), edit},
        {"OnEditCancelled", HookOf<&TMouseTree::OnEditCancelled>(), edit},
        {"OnIncrementalSearch", HookOf<&TMouseTree::OnIncrementalSearch>(), search},
        {"OnKeyAction", HookOf<&TMouseTree::OnKeyAction>(), keys},
        {"OnHotChange", HookOf<&TMouseTree::OnHotChange, 1>(), hover},
        {"OnGetCursor", HookOf<&TMouseTree::OnGetCursor>(), hover},
        {"OnGetPopupMenu", HookOf<&TMouseTree::OnGetPopupMenu>(), popup},
        {"OnNodeMoving", HookOf<&TMouseTree::OnNodeMoving>(), move},
        {"OnNodeMoved", HookOf<&TMouseTree::OnNodeMoved>(), move},
        {"OnSaveNode", HookOf<&TMouseTree::OnSaveNode>(), stream},
        {"OnLoadNode", HookOf<&TMouseTree::OnLoadNode>(), load},
        {"OnStructureChange", HookOf<&TMouseTree::OnStructureChange>(), move},
        {"OnHeaderClick", HookOf<&TMouseTree::OnHeaderClick>(), header},
        {"OnColumnClick", HookOf<&TMouseTree::OnColumnClick>(), header},
        {"OnFreeNode", HookOf<&TMouseTree::OnFreeNode>(), clear},
        {"OnStateChange", HookOf<&TMouseTree::OnStateChange>(), clear},
        // Raised from inside a removal.
        {"OnFocusChanging in a removal", HookOf<&TMouseTree::OnFocusChanging, 1>(), removeFocused},
        {"OnFocusChanged in a removal", HookOf<&TMouseTree::OnFocusChanged>(), removeFocused},
        {"OnChange in a removal", HookOf<&TMouseTree::OnChange>(), removeFocused},
        {"OnStructureChange in a removal", HookOf<&TMouseTree::OnStructureChange>(), removeFocused},
        {"OnStateChange in a removal", HookOf<&TMouseTree::OnStateChange>(), removeFocused},
        {"OnUpdating", HookOf<&TMouseTree::OnUpdating>(), update},
        {"OnUpdating in a removal", HookOf<&TMouseTree::OnUpdating>(), clear},
        {"OnScroll", HookOf<&TMouseTree::OnScroll>(), scroll},
        {"OnDragAllowed", HookOf<&TMouseTree::OnDragAllowed>(), drag},
        {"OnDragOver", HookOf<&TMouseTree::OnDragOver>(), drag},
        {"OnDragDrop", HookOf<&TMouseTree::OnDragDrop>(), drag},
        {"OnGetHint", HookOf<&TMouseTree::OnGetHint>(), hint},
        {"OnBeforeColumnWidthTracking", HookOf<&TMouseTree::OnBeforeColumnWidthTracking>(), track},
        {"OnColumnWidthTracking", HookOf<&TMouseTree::OnColumnWidthTracking>(), track},
        {"OnAfterColumnWidthTracking", HookOf<&TMouseTree::OnAfterColumnWidthTracking>(), track},
        {"OnColumnResize", HookOf<&TMouseTree::OnColumnResize>(), track},
        {"OnHeaderDragging", HookOf<&TMouseTree::OnHeaderDragging>(), dragColumn},
        {"OnChange by the right button", HookOf<&TMouseTree::OnChange>(), rightClick},
        {"OnFocusChanged by the right button", HookOf<&TMouseTree::OnFocusChanged>(), rightClick},
        {"OnChange by the middle button", HookOf<&TMouseTree::OnChange>(), middleClick},
        {"OnChange in a rubber band", HookOf<&TMouseTree::OnChange>(), band},
        {"OnCollapsing by a double click", HookOf<&TMouseTree::OnCollapsing>(), doubleClick},
        {"OnMouseDown", HookOf<&TMouseTree::OnMouseDown>(), click},
        {"OnMouseUp", HookOf<&TMouseTree::OnMouseUp>(), click},
        {"OnClick", HookOf<&TMouseTree::OnClick>(), click},
        {"OnDblClick", HookOf<&TMouseTree::OnDblClick>(), doubleClick},
        {"OnMouseDown by the right button", HookOf<&TMouseTree::OnMouseDown>(), rightClick},
        {"OnStartDrag", HookOf<&TMouseTree::OnStartDrag>(), drag},
        {"OnEndDrag", HookOf<&TMouseTree::OnEndDrag>(), drag},
        {"OnHeaderMouseDown", HookOf<&TMouseTree::OnHeaderMouseDown>(), header},
        {"OnHeaderMouseUp", HookOf<&TMouseTree::OnHeaderMouseUp>(), header},
        {"OnHeaderDragged", HookOf<&TMouseTree::OnHeaderDragged>(), dragColumn},
    };
  }
};

}  // namespace

TEST_F(RemovalInEvents, HandlersThatRemoveNodesLeaveTheTreeConsistent) {
  const TRemoval removals[] = {{TVictim::Node, 1}, {TVictim::Node, 3}, {TVictim::Parent, 1},
                               {TVictim::Parent, 2}, {TVictim::All, 1}, {TVictim::All, 4}};
  const char* victims[] = {"node", "parent", "all"};
  for (const TEventCase& c : Cases()) {
    for (const TRemoval& r : removals) {
      SCOPED_TRACE(std::string(c.Name) + " removes " + victims[int(r.Victim)] + " every " + std::to_string(r.Every));
      TMouseTree* tree = MakeFullTree();
      int calls = 0;
      bool quiet = false;
      c.Hook(tree, [&, tree](PVirtualNode Node) {
        if (!quiet && ++calls % r.Every == 0) RemoveVictim(tree, Node, r.Victim);
      });
      c.Trigger(tree);
      // Whatever the handler left must still paint, walk and count.
      Paint(tree);
      // A row whose event never fired would pass without testing anything.
      EXPECT_GT(calls, 0) << "never fired";
      EXPECT_EQ(CheckTreeBookkeeping(tree), "");
      EXPECT_EQ(CheckWalks(tree), "");
      EXPECT_EQ(MouseLeftOver(tree), "");
      // With the handler quiet, a click on a node focuses it.
      quiet = true;
      if (PVirtualNode first = tree->GetFirstNodeNoInit()) {
        const TRect label = tree->GetNodeDisplayRect(first, tree->Header()->MainColumn(), true);
        Click(tree, {(label.left + label.right) / 2, (label.top + label.bottom) / 2});
        EXPECT_EQ(tree->FocusedNode(), first) << "a later click was lost";
        EXPECT_EQ(MouseLeftOver(tree), "") << "after a later click";
      }
      uint32_t nodes = 0;
      for (PVirtualNode node = tree->GetFirstNodeNoInit(); node; node = tree->GetNextNodeNoInit(node)) ++nodes;
      EXPECT_EQ(tree->RootNode()->TotalCount, nodes + 1);
      for (PVirtualNode node = tree->GetFirstSelectedNode(); node; node = tree->GetNextSelectedNode(node))
        EXPECT_FALSE(TBaseVirtualTree::IsRemoved(node));
      if (PVirtualNode focused = tree->FocusedNode()) {
        EXPECT_FALSE(TBaseVirtualTree::IsRemoved(focused));
      }
      delete tree;
    }
  }
}

// A removed node takes no children: AddChildNode in its OnFreeNode (or in any handler after
// its removal) is refused, however the node went, and every node is freed once.
TEST_F(RemovalInEvents, AChildAddedInOnFreeNodeIsRefused) {
  const struct {
    const char* Name;
    std::function<void(TMouseTree*, PVirtualNode)> Remove;
    int Freed;  // initialised nodes that go
  } cases[] = {
      {"by the program", [](TMouseTree* Tree, PVirtualNode Victim) { Tree->RemoveNode(Victim); }, 1},
      {"inside an event", [this](TMouseTree* Tree, PVirtualNode Victim) {
         Tree->OnChange = [pending = Victim](TBaseVirtualTree* Sender, PVirtualNode) mutable {
           if (pending) Sender->RemoveNode(std::exchange(pending, nullptr));
         };
         ClickNode(Tree, {2});
       }, 1},
      {"with its siblings", [](TMouseTree* Tree, PVirtualNode Victim) { Tree->RemoveChildren(Victim->Parent); }, 2},
      {"with all nodes", [](TMouseTree* Tree, PVirtualNode) { Tree->RemoveAllNodes(); }, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMouseTree* tree = MakeFullTree();
    PVirtualNode victim = NodeAt(tree, {1, 0});
    int freed = 0, refused = 0;
    tree->OnFreeNode = [&](TBaseVirtualTree* Sender, PVirtualNode Node) {
      ++freed;
      if (Node != victim) return;
      // Its level is read from intact records: its parent is freed after it.
      EXPECT_EQ(Sender->GetNodeLevel(Node), 1u);
      if (!Sender->AddChildNode(Node)) ++refused;
    };
    c.Remove(tree, victim);
    session.PumpUntilIdle();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(freed, c.Freed);
    EXPECT_EQ(CheckTreeBookkeeping(tree), "");
    tree->OnFreeNode = {};
    delete tree;
  }
}

// Every way to remove nodes, asked for by a handler while a removal runs, waits for that
// removal and is then carried out in full before the outer call returns; moves meanwhile
// leave the tree consistent too.
TEST_F(RemovalInEvents, RemovalsAskedForInsideARemovalRunAfterIt) {
  const struct {
    const char* Name;
    std::function<void(TMouseTree*)> Ask;
    uint32_t Left;  // nodes left besides the root
  } cases[] = {
      {"root count", [](TMouseTree* Tree) { Tree->SetRootNodeCount(1); }, 3},
      {"child count", [](TMouseTree* Tree) { Tree->SetNodeChildCount(NodeAt(Tree, {2}), 0); }, 4},
      {"has children", [](TMouseTree* Tree) { Tree->SetNodeHasChildren(NodeAt(Tree, {0}), false); }, 4},
      {"reset", [](TMouseTree* Tree) { Tree->ResetNode(NodeAt(Tree, {0})); }, 4},
      {"selected", [](TMouseTree* Tree) {
         Tree->SetNodeSelected(NodeAt(Tree, {2}), true);
         Tree->DeleteSelectedNodes();
       }, 3},
      {"the node being removed", [](TMouseTree* Tree) { Tree->RemoveNode(NodeAt(Tree, {1})); }, 6},
      {"its parent's children", [](TMouseTree* Tree) { Tree->RemoveChildren(nullptr); }, 0},
      // A move relinks at once: the node being removed goes from where it was moved to.
      {"moving the node being removed",
       [](TMouseTree* Tree) { Tree->MoveNodeTo(NodeAt(Tree, {1, 0}), NodeAt(Tree, {2}), amAddChildLast, false); }, 6},
      {"moving another node", [](TMouseTree* Tree) { Tree->MoveNodeTo(NodeAt(Tree, {0, 0}), NodeAt(Tree, {2}), amAddChildLast, false); }, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMouseTree* tree = MakeFullTree();
    // The focused node's removal tells of the focus change from inside it.
    tree->SetFocusedNode(NodeAt(tree, {1, 0}));
    bool asked = false;
    tree->OnFocusChanged = [&](TBaseVirtualTree*, PVirtualNode, TColumnIndex) {
      if (!std::exchange(asked, true)) c.Ask(tree);
    };
    tree->RemoveNode(NodeAt(tree, {1}));
    EXPECT_TRUE(asked);
    EXPECT_EQ(tree->RootNode()->TotalCount, c.Left + 1);
    EXPECT_EQ(CheckTreeBookkeeping(tree), "");
    EXPECT_EQ(CheckWalks(tree), "");
    Paint(tree);
    delete tree;
  }
}

// A removal waiting for the one that raised the handler acts on the nodes it named: what the
// handler loaded or gave in their place stays.
TEST_F(RemovalInEvents, AQueuedRemovalLeavesWhatTheHandlerLoadedInItsPlace) {
  TMemoryStream saved;
  {
    TMouseTree* source = MakeMouseTree(2);
    source->SaveToStream(saved);
    delete source;
  }
  const struct {
    const char* Name;
    std::function<void(TMouseTree*)> Refresh;
    std::string Left;  // the top-level nodes' child counts
  } cases[] = {
      {"a load", [&](TMouseTree* Tree) {
         saved.SetPosition(0);
         Tree->LoadFromStream(saved);
       }, "0 0"},
      // The last node's children dropped and two new ones given.
      {"a refresh", [](TMouseTree* Tree) {
         PVirtualNode last = Tree->GetLastChildNodeNoInit(nullptr);
         Tree->RemoveChildren(last);
         Tree->AddChildNode(last);
         Tree->AddChildNode(last);
       }, "2 2"},
  };
  for (const auto& c : cases) {
    for (bool inStructureChange : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (inStructureChange ? " in OnStructureChange" : " in OnFocusChanged"));
      TMouseTree* tree = MakeFullTree();
      tree->SetFocusedNode(NodeAt(tree, {1, 0}));
      bool done = false;
      auto refresh = [&, tree] {
        if (!std::exchange(done, true)) c.Refresh(tree);
      };
      if (inStructureChange)
        tree->OnStructureChange = [refresh](TBaseVirtualTree*, PVirtualNode, TChangeReason) { refresh(); };
      else
        tree->OnFocusChanged = [refresh](TBaseVirtualTree*, PVirtualNode, TColumnIndex) { refresh(); };
      tree->RemoveNode(NodeAt(tree, {1}));
      EXPECT_TRUE(done);
      std::string left;
      for (PVirtualNode node = tree->GetFirstChildNode(nullptr); node; node = node->NextSibling)
        left += (left.empty() ? "" : " ") + std::to_string(node->ChildCount);
      EXPECT_EQ(left, c.Left);
      EXPECT_EQ(CheckTreeBookkeeping(tree), "");
      EXPECT_EQ(CheckWalks(tree), "");
      delete tree;
    }
  }
}

// Moving a node's children moves those it had when the move began: a handler that gives the
// emptied node a placeholder child cannot keep the move going.
TEST_F(RemovalInEvents, MovingChildrenMovesOnlyThoseThereAtTheStart) {
  for (TVTNodeAttachMode mode : {amAddChildLast, amAddChildFirst, amInsertAfter}) {
    SCOPED_TRACE(int(mode));
    TMouseTree* tree = MakeFullTree();
    PVirtualNode source = NodeAt(tree, {0}), target = NodeAt(tree, {2});
    int moves = 0;
    tree->OnNodeMoved = [&](TBaseVirtualTree* Sender, PVirtualNode) {
      // Bounded, so that a failure shows as a count rather than a hang.
      if (++moves < 100 && source->ChildCount == 0) Sender->AddChildNode(source);
    };
    tree->MoveNodeTo(source, target, mode, true);
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(source->ChildCount, 1u);  // the placeholder
    EXPECT_EQ(CheckTreeBookkeeping(tree), "");
    delete tree;
  }
}

// Moving children to another tree: after the first child joined the target, a handler removes
// the target, clears the other tree or gives the source a placeholder. Only what joined the
// target leaves the source, nothing joins a removed node, and each node is freed once.
TEST_F(RemovalInEvents, ChildrenMovedToAnotherTreeLeaveTheSourceOnlyWhenTheyJoinedTheTarget) {
  const struct {
    const char* Name;
    std::function<void(TMouseTree* Tree, TMouseTree* Other, PVirtualNode Source, PVirtualNode Target)> Act;
    uint32_t SourceChildren, TargetChildren;
    int Freed;  // in the other tree, the copy that never joined included
  } cases[] = {
      {"target removed", [](TMouseTree*, TMouseTree* Other, PVirtualNode, PVirtualNode Target) {
         RemoveVictim(Other, Target, TVictim::Node);
       }, 1, 0, 5},
      {"other tree cleared", [](TMouseTree*, TMouseTree* Other, PVirtualNode, PVirtualNode Target) {
         RemoveVictim(Other, Target, TVictim::All);
       }, 1, 0, 11},
      {"placeholder", [](TMouseTree* Tree, TMouseTree*, PVirtualNode Source, PVirtualNode) {
         Tree->AddChildNode(Source);
       }, 1, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMouseTree* tree = MakeFullTree();
    TMouseTree* other = MakeFullTree();
    PVirtualNode source = NodeAt(tree, {0}), target = NodeAt(other, {2});
    int moves = 0, freed = 0;
    tree->OnNodeMoved = [&](TBaseVirtualTree*, PVirtualNode) {
      if (++moves == 1) c.Act(tree, other, source, target);
    };
    other->OnFreeNode = [&](TBaseVirtualTree*, PVirtualNode) { ++freed; };
    tree->MoveNodeTo(source, target, amAddChildLast, true);
    EXPECT_EQ(source->ChildCount, c.SourceChildren);
    EXPECT_EQ(target->ChildCount, c.TargetChildren);
    EXPECT_EQ(CheckTreeBookkeeping(tree), "");
    EXPECT_EQ(CheckTreeBookkeeping(other), "");
    session.PumpUntilIdle();
    EXPECT_EQ(freed, c.Freed);
    other->OnFreeNode = {};
    delete other;
    delete tree;
  }
}

// A selected node removed while the tree sorts leaves the selection: the count agrees with the
// selected nodes a walk finds, and a later copy reads only those.
TEST_F(RemovalInEvents, ASelectedNodeRemovedWhileSortingLeavesTheSelection) {
  TMouseTree* tree = MakeFullTree();
  TCustomVirtualTreeOptions* options = tree->TreeOptions();
  options->SetSelectionOptions(options->SelectionOptions() + TVTSelectionOptions{toMultiSelect});
  tree->SelectAllNodes(false);
  bool removed = false;
  tree->OnCompareNodes = [&](TBaseVirtualTree* Sender, PVirtualNode A, PVirtualNode, TColumnIndex, int& Result) {
    if (!std::exchange(removed, true)) Sender->RemoveNode(A);
    Result = 0;
  };
  tree->SortTree(0, sdAscending);
  EXPECT_TRUE(removed);
  int selected = 0;
  for (PVirtualNode node = tree->GetFirstSelectedNode(); node; node = tree->GetNextSelectedNode(node)) ++selected;
  EXPECT_EQ(tree->SelectedCount(), selected);
  tree->CopyToClipboard();
  session.PumpUntilIdle();
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");
  delete tree;
}

}  // namespace vt::testing
