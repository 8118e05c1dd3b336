// Mouse moves as a user meets them: the rubber band selecting and toggling what it crosses,
// its pixels while the tree is scrolled, node heights dragged on a fixed column's edges, hot
// tracking and the cursor.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Cursor.h"
#include "tree/TreeColumn.h"
#include "tree/TreeColumns.h"
#include "tree/TreeGlobals.h"
#include "tree/tests/MouseTestKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using Lines = std::vector<std::string>;

class RubberBand : public MouseTest {
protected:
  // Eight leaves, multi-selection.
  TMouseTree* MakeBandTree() {
    TMouseTree* tree = MakeMouseTree(8);
    tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
    return tree;
  }
  // Right of every label, in a row.
  TPoint Beside(TMouseTree* Tree, uint32_t Row) { return {Tree->ClientWidth() - 20, LabelOf(Tree, NodeAt(Tree, {Row})).y}; }
  TPoint OnText(TMouseTree* Tree, uint32_t Row) { return LabelOf(Tree, NodeAt(Tree, {Row})); }
};

TEST_F(RubberBand, WithoutCtrlNodesAreSelectedOnlyWhileInsideTheBand) {
  TMouseTree* tree = MakeBandTree();
  Click(tree, OnText(tree, 6));
  Press(tree, Beside(tree, 1));
  EXPECT_TRUE(Selected(tree).empty());  // a press in empty space clears at once
  EXPECT_TRUE(tree->TreeStates().Contains(tsDrawSelPending));
  struct Step {
    uint32_t Row;
    Lines Selected;
  };
  const Step steps[] = {
      {4, {"1", "2", "3", "4"}},
      {2, {"1", "2"}},
      {5, {"1", "2", "3", "4", "5"}},
      {0, {"0", "1"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Row);
    MoveTo(tree, OnText(tree, s.Row));
    EXPECT_EQ(Selected(tree), s.Selected);
    EXPECT_TRUE(tree->TreeStates().Contains(tsDrawSelecting));
  }
  Release(tree, OnText(tree, 0));
  EXPECT_EQ(Selected(tree), (Lines{"0", "1"}));
  EXPECT_FALSE(tree->IsDrawSelectionActive());
}

TEST_F(RubberBand, WithCtrlTheCrossedNodesToggle) {
  TMouseTree* tree = MakeBandTree();
  Click(tree, OnText(tree, 2));
  Click(tree, OnText(tree, 3), kCtrl);
  Press(tree, Beside(tree, 1), kCtrl);
  EXPECT_EQ(Selected(tree), (Lines{"2", "3"}));  // Ctrl keeps the selection
  struct Step {
    uint32_t Row;
    Lines Selected;
  };
  const Step steps[] = {
      {4, {"1", "4"}},
      {2, {"1", "3"}},  // 3 and 4 left the band: toggled back
      {1, {"1", "2", "3"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Row);
    MoveTo(tree, OnText(tree, s.Row));
    EXPECT_EQ(Selected(tree), s.Selected);
  }
  Release(tree, OnText(tree, 1));
}

TEST_F(RubberBand, ABandBelowTheDragThresholdNeverClears) {
  struct Case {
    const char* Name;
    unsigned Keys;  // held at the press: the selection survives it
    bool ClearPending;
    bool PastThreshold;  // to row 4's text, else a few pixels down
    Lines WhileMoved, Released;
  };
  const Case cases[] = {
      {"Shift, below", kShift, false, false, {"1", "2", "3"}, {"1", "2", "3"}},
      {"Ctrl, below", kCtrl, false, false, {"1", "2", "3"}, {"1", "2", "3"}},
      // The release clears a clearance still pending, down to the focused node.
      {"pending clearance, below", kShift, true, false, {"1", "2", "3"}, {"3"}},
      {"Shift, past", kShift, false, true, {"1", "2", "3", "4"}, {"1", "2", "3", "4"}},
      {"Ctrl, past", kCtrl, false, true, {"1", "4"}, {"1", "4"}},
      {"pending clearance, past", kShift, true, true, {"2", "3", "4"}, {"2", "3", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMouseTree* tree = MakeBandTree();
    Click(tree, OnText(tree, 1));
    Click(tree, OnText(tree, 3), kShift);
    const TPoint start = Beside(tree, 2);
    Press(tree, start, c.Keys);
    ASSERT_TRUE(tree->TreeStates().Contains(tsDrawSelPending));
    // No press both starts a band and defers a clearance; the band's step still honours one.
    if (c.ClearPending) tree->DoStateChange({tsClearPending});
    const TPoint end = c.PastThreshold ? OnText(tree, 4) : TPoint{start.x, start.y + 3};
    MoveTo(tree, end);
    EXPECT_EQ(Selected(tree), c.WhileMoved);
    EXPECT_EQ(tree->TreeStates().Contains(tsDrawSelecting), c.PastThreshold);
    EXPECT_EQ(tree->TreeStates().Contains(tsClearPending), c.ClearPending && !c.PastThreshold);
    Release(tree, end);
    EXPECT_EQ(Selected(tree), c.Released);
    delete tree;
  }
}

TEST_F(RubberBand, AltClickOnALabelReselectsItAloneAndStartsABand) {
  TMouseTree* tree = MakeBandTree();
  Click(tree, OnText(tree, 1));
  Click(tree, OnText(tree, 3), kShift);
  Press(tree, OnText(tree, 2), kAlt);
  EXPECT_EQ(Selected(tree), Lines{"2"});
  EXPECT_TRUE(tree->TreeStates().Contains(tsDrawSelPending));
  MoveTo(tree, OnText(tree, 4));
  EXPECT_EQ(Selected(tree), (Lines{"2", "3", "4"}));
  Release(tree, OnText(tree, 4));
}

TEST_F(RubberBand, AScrolledTreeLeavesNoStaleBandPixels) {
  struct Case {
    const char* Name;
    int Threshold;  // a wide one keeps the band pending
  };
  const Case cases[] = {{"pending band", 200}, {"running band", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Mouse->SetDragThreshold(c.Threshold);
    TMouseTree* tree = MakeMouseTree(60);
    tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
    tree->SetOffsetY(-200);
    session.PumpUntilIdle();
    // Right of the labels only: no selection changes, so only the band's own area repaints.
    const int x = tree->ClientWidth() - 30;
    Press(tree, {x, 40});
    for (TPoint p : {TPoint{x - 60, 150}, TPoint{x - 20, 70}, TPoint{x - 40, 110}}) MoveTo(tree, p);
    win::Surface shown = session.Capture(tree->Handle());
    tree->Invalidate();
    session.PumpUntilIdle();
    win::Surface fresh = session.Capture(tree->Handle());
    ASSERT_EQ(shown.height, fresh.height);
    int stale = 0;
    for (int y = 0; y < shown.height; ++y)
      for (int x2 = 0; x2 < shown.width; ++x2) stale += shown.Row(y)[x2] != fresh.Row(y)[x2];
    EXPECT_EQ(stale, 0);
    if (c.Threshold == 5) SaveScreenshot(tree->Handle(), "tree_rubber_band_scrolled.png");
    Release(tree, {x - 40, 110});
    delete tree;
  }
  Mouse->SetDragThreshold(5);
}

TEST_F(RubberBand, WhileItAutoScrollsTheTimerMovesTheBandAndTheSelectionFollows) {
  TMouseTree* tree = MakeMouseTree(60);
  tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
  tree->TreeOptions()->SetAutoOptions(tree->TreeOptions()->AutoOptions() + TVTAutoOptions{toAutoScroll});
  tree->SetAutoScrollInterval(10);
  Press(tree, Beside(tree, 1));
  // Into the lower edge zone, over the labels: the band runs.
  const int x = OnText(tree, 1).x, y = tree->ClientHeight() - 5;
  MoveTo(tree, {x, y});
  ASSERT_TRUE(tree->TreeStates().Contains(tsDrawSelecting));
  const auto lastSelected = [&] { return Selected(tree).back(); };
  const auto rowAtMouse = [&] { return PathOf(tree->NodeAtPoint(x, y)); };
  EXPECT_EQ(lastSelected(), rowAtMouse());
  // Over the tree itself the mouse must stay in the zone for the delay, then the timer waits it.
  MoveTo(tree, {x - 1, y});
  session.AdvanceTime(tree->AutoScrollDelay());
  MoveTo(tree, {x, y});
  session.AdvanceTime(tree->AutoScrollDelay());
  ASSERT_TRUE(tree->TreeStates().Contains(tsScrolling));
  for (int tick = 0; tick < 3; ++tick) {
    SCOPED_TRACE(tick);
    const int offset = tree->OffsetY();
    const TRect band = tree->DrawSelectionRect();
    // A move while the timer scrolls leaves the band alone.
    MoveTo(tree, {x + 1 + tick, y});
    EXPECT_EQ(tree->DrawSelectionRect(), band);
    session.AdvanceTime(tree->AutoScrollInterval());
    EXPECT_LT(tree->OffsetY(), offset);
    EXPECT_EQ(tree->DrawSelectionRect().bottom, y - tree->OffsetY());
    EXPECT_EQ(Selected(tree).front(), "1");
    EXPECT_EQ(lastSelected(), rowAtMouse());
    EXPECT_EQ(Selected(tree).size(), std::stoul(rowAtMouse()));
  }
  SaveScreenshot(tree->Handle(), "tree_rubber_band_auto_scrolled.png");
  Release(tree, {x, y});
}

class NodeHeightTracking : public MouseTest {
protected:
  // Columns of 100 pixels: the first fixed; nodes resizable by their edges.
  TMouseTree* MakeHeightTree() {
    TMouseTree* tree = MakeMouseTree(4);
    TVirtualTreeColumns* columns = tree->Header()->Columns();
    for (bool fixed : {true, false}) {
      TVirtualTreeColumn* column = columns->AddColumn();
      column->SetWidth(100);
      if (fixed) column->SetOptions(column->Options() + TVTColumnOptions{coFixed});
    }
    tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() +
                                        TVTMiscOptions{toNodeHeightResize, toNodeHeightDblClickResize});
    session.PumpUntilIdle();
    return tree;
  }
  // The lower edge of a node's row in a column.
  static TPoint LowerEdge(TMouseTree* Tree, uint32_t Row, TColumnIndex Column) {
    const TRect cell = Tree->GetNodeDisplayRect(NodeAt(Tree, {Row}), Column, false);
    return {(cell.left + cell.right) / 2, cell.bottom - 1};
  }
};

TEST_F(NodeHeightTracking, DraggingAnEdgeResizesOnlyInAFixedColumnAndNeverBelowOnePixel) {
  struct Case {
    const char* Name;
    TColumnIndex Column;
    int MoveBy;
    uint32_t Height;
  };
  const Case cases[] = {
      {"taller", 0, 12, 30},
      {"shorter", 0, -10, 8},
      {"past the top", 0, -60, 1},
      {"a column that is not fixed", 1, 12, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMouseTree* tree = MakeHeightTree();
    PVirtualNode node = NodeAt(tree, {1});
    const TPoint edge = LowerEdge(tree, 1, c.Column);
    const TRect row = tree->GetNodeDisplayRect(node, c.Column, false);
    Press(tree, edge);
    // The node's top stays put: the new height is where the mouse is below it.
    MoveTo(tree, {edge.x, row.bottom + c.MoveBy});
    EXPECT_EQ(tree->GetNodeHeight(node), c.Height);
    Release(tree, {edge.x, row.bottom + c.MoveBy});
    EXPECT_FALSE(tree->TreeStates().Contains(tsNodeHeightTracking));
    delete tree;
  }
}

TEST_F(NodeHeightTracking, AnUpperEdgeResizesTheNodeAbove) {
  TMouseTree* tree = MakeHeightTree();
  const TRect second = tree->GetNodeDisplayRect(NodeAt(tree, {2}), 0, false);
  // Mid-cell: on the margin in front of the content the hit test reports no edge.
  const int x = (second.left + second.right) / 2;
  Press(tree, {x, second.top});
  MoveTo(tree, {x, second.top + 5});
  EXPECT_EQ(tree->GetNodeHeight(NodeAt(tree, {1})), 23u);
  EXPECT_EQ(tree->GetNodeHeight(NodeAt(tree, {2})), 18u);
  Release(tree, {x, second.top + 5});
}

TEST_F(NodeHeightTracking, ADoubleClickOnAnEdgeRestoresTheDefaultHeight) {
  struct Case {
    const char* Name;
    bool Allowed;
    uint32_t Height;
  };
  const Case cases[] = {{"allowed", true, 18}, {"refused", false, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMouseTree* tree = MakeHeightTree();
    tree->OnNodeHeightDblClickResize = [allowed = c.Allowed](TBaseVirtualTree*, PVirtualNode, TColumnIndex,
                                                             TShiftState, TPoint, bool& Allowed) { Allowed = allowed; };
    PVirtualNode node = NodeAt(tree, {1});
    tree->SetNodeHeight(node, 40);
    session.PumpUntilIdle();
    DoubleClick(tree, LowerEdge(tree, 1, 0));
    EXPECT_EQ(tree->GetNodeHeight(node), c.Height);
    delete tree;
  }
}

class HotTracking : public MouseTest {};

TEST_F(HotTracking, TheHotNodeFollowsTheMouseAndLeavingTheWindowClearsIt) {
  TMouseTree* tree = MakeMouseTree(4);
  tree->TreeOptions()->SetPaintOptions(tree->TreeOptions()->PaintOptions() + TVTPaintOptions{toHotTrack});
  auto changes = std::make_shared<Lines>();
  tree->OnHotChange = [changes](TBaseVirtualTree*, PVirtualNode Old, PVirtualNode New) {
    changes->push_back((Old ? PathOf(Old) : "nil") + " > " + (New ? PathOf(New) : "nil"));
  };
  MoveTo(tree, LabelOf(tree, NodeAt(tree, {1})));
  MoveTo(tree, LabelOf(tree, NodeAt(tree, {2})));
  EXPECT_EQ(tree->HotNode(), NodeAt(tree, {2}));
  // Beside the label counts as no node without full-row selection.
  MoveTo(tree, {tree->ClientWidth() - 5, LabelOf(tree, NodeAt(tree, {2})).y});
  MoveTo(tree, LabelOf(tree, NodeAt(tree, {3})));
  MoveTo(Form(), {Form()->ClientWidth() - 10, Form()->ClientHeight() - 10});
  EXPECT_EQ(*changes, (Lines{"nil > 1", "1 > 2", "2 > nil", "nil > 3", "3 > nil"}));
  EXPECT_EQ(tree->HotNode(), nullptr);
}

TEST_F(HotTracking, TheCursorComesFromHotCursorTheEdgesAndOnGetCursor) {
  TMouseTree* tree = MakeMouseTree(4);
  TVirtualTreeColumn* fixed = tree->Header()->Columns()->AddColumn();
  fixed->SetWidth(150);
  fixed->SetOptions(fixed->Options() + TVTColumnOptions{coFixed});
  tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() + TVTMiscOptions{toNodeHeightResize});
  tree->TreeOptions()->SetPaintOptions(tree->TreeOptions()->PaintOptions() + TVTPaintOptions{toHotTrack});
  tree->SetHotCursor(crHandPoint);
  auto replace = std::make_shared<TCursor>(crDefault);
  tree->OnGetCursor = [replace](TBaseVirtualTree*, TCursor& Cursor) {
    if (*replace != crDefault) Cursor = *replace;
  };
  session.PumpUntilIdle();
  const TPoint label = LabelOf(tree, NodeAt(tree, {1}));
  const TRect row = tree->GetNodeDisplayRect(NodeAt(tree, {1}), 0, false);
  struct Case {
    const char* Name;
    TPoint At;
    TCursor Replace;
    TCursor Expected;
  };
  const Case cases[] = {
      {"hot label", label, crDefault, crHandPoint},
      {"no hot node", {140, label.y}, crDefault, crDefault},
      {"an edge of the fixed column", {label.x, row.bottom - 1}, crDefault, TCursor(crVertSplit)},
      {"replaced by OnGetCursor", label, crCross, crCross},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    *replace = c.Replace;
    // The cursor is asked for before the move itself arrives: move twice.
    MoveTo(tree, c.At);
    MoveTo(tree, c.At);
    EXPECT_EQ(win::GetCursor(), Screen->Cursors(c.Expected));
  }
}

}  // namespace
}  // namespace vt::testing
