// Mouse buttons as a user meets them: clicks on buttons, labels and check boxes with Shift
// and Ctrl, double clicks, right clicks and popup menus, through the headless display.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gui/controls/MenuComponents.h"
#include "tree/TreeColumn.h"
#include "tree/TreeColumns.h"
#include "tree/tests/MouseTestKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using Lines = std::vector<std::string>;

// Sends presses, releases and clicks to a tree and checks what a user would notice: the selection,
// the focused node, expansion, check states and the events fired. Points are taken from the tree's
// current layout, so they hold only while the rows above them stay where they are. The event log
// keeps growing until it is cleared, which is why tests clear it between the setup and the action
// they check. Where cases need different options or must not affect each other, each one builds
// its own tree and deletes it at the end; the tables that share one tree may depend on the order
// of their rows.
class MouseClicks : public MouseTest {};

// The rows share one tree and run in order: the first expands node 0, the second collapses it, the
// third clicks beside node 1.
TEST_F(MouseClicks, APressOnAButtonTogglesAndDoesNothingElse) {
  TMouseTree* tree = MakeMouseTree(4, {0});
  tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
  PVirtualNode parent = NodeAt(tree, {0}), leaf = NodeAt(tree, {1});
  // Gives the button clicks a selection that they could disturb; it must still be "3" after both.
  tree->SetNodeSelected(NodeAt(tree, {3}), true);
  const TPoint button = PointOn(tree, parent, hpOnButton);
  const TRect leafRow = tree->GetNodeDisplayRect(leaf, NoColumn, false);
  // Takes x from the button of node 0 and y from the middle of node 1's row, which is where node 1
  // would have its button if it had children. The point is right only while node 0 is collapsed,
  // because expanding it moves node 1 down.
  const TPoint besideLeaf{button.x, (leafRow.top + leafRow.bottom) / 2};
  // Selecting node 3 above may have been logged already.
  Log().clear();
  struct Case {
    const char* Name;
    TPoint At;
    bool Expanded;
    Lines Events, Selected;
  };
  const Case cases[] = {
      {"expands", button, true, {"expanded 0"}, {"3"}},
      {"collapses", button, false, {"collapsed 0"}, {"3"}},
      // Only empty space there: the multi-selection clears as on any click beside the nodes.
      {"a leaf has no button", besideLeaf, false, {"change nil"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Click(tree, c.At);
    EXPECT_EQ(tree->GetNodeExpanded(parent), c.Expanded);
    EXPECT_EQ(Log(), c.Events);
    EXPECT_EQ(Selected(tree), c.Selected);
    // No focus is set by any of the three clicks, not even by the one that clears the selection.
    EXPECT_EQ(tree->FocusedNode(), nullptr);
    Log().clear();
  }
}

TEST_F(MouseClicks, APlainClickFocusesAndSelectsWhatTheOptionsCountAsAHit) {
  struct Case {
    const char* Name;
    TVTSelectionOptions Options;
    bool OnLabel;  // else right of the label, on the row
    Lines Selected;
    int Focused;
  };
  // The three outcomes of a click beside the label: a single selection stays at 4, full row select
  // counts it as a hit on 2, and multi-selection clears the selection but leaves the focus at 4.
  const Case cases[] = {
      {"label", {}, true, {"2"}, 2},
      {"beside the label", {}, false, {"4"}, 4},
      {"beside the label, full row", {toFullRowSelect}, false, {"2"}, 2},
      {"label, multi-selection", {toMultiSelect}, true, {"2"}, 2},
      {"beside the label, multi-selection", {toMultiSelect}, false, {}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMouseTree* tree = MakeMouseTree(6);
    tree->TreeOptions()->SetSelectionOptions(c.Options);
    PVirtualNode target = NodeAt(tree, {2});
    // The first click gives node 4 the selection and the focus. A case that still expects 4
    // afterwards shows that the second click did not count as a hit.
    Click(tree, LabelOf(tree, NodeAt(tree, {4})));
    EXPECT_EQ(Selected(tree), Lines{"4"});
    Log().clear();
    // The second point is 5 pixels inside the right edge at the height of the label, so it is on
    // the same row but past the text.
    Click(tree, c.OnLabel ? LabelOf(tree, target) : TPoint{tree->ClientWidth() - 5, LabelOf(tree, target).y});
    EXPECT_EQ(Selected(tree), c.Selected);
    // Stops the test before the next line would read through a null pointer.
    ASSERT_NE(tree->FocusedNode(), nullptr);
    EXPECT_EQ(int(tree->FocusedNode()->Index), c.Focused);
    delete tree;
  }
}

TEST_F(MouseClicks, AClickReportsTheSelectionAndTheFocusOnce) {
  TMouseTree* tree = MakeMouseTree(6);
  Click(tree, LabelOf(tree, NodeAt(tree, {1})));
  EXPECT_EQ(Log(), (Lines{"change 1", "focus 1 -1"}));
  Log().clear();
  Click(tree, LabelOf(tree, NodeAt(tree, {1})));
  // Node 1 is selected and focused already, so a second click has nothing to change and must
  // report nothing.
  EXPECT_EQ(Log(), Lines{});
  EXPECT_TRUE(tree->Focused());
}

// Each row starts from the state the row before it left, so the order matters. Shift does not move
// the anchor: the Ctrl click on 1 sets it, Shift on 4 selects 1 to 4, Ctrl and Shift on 0 add the
// range 0 to 1, and Shift on 2 then gives 1 to 2, still counted from 1.
TEST_F(MouseClicks, CtrlTogglesAndShiftSelectsRangesFromTheAnchor) {
  TMouseTree* tree = MakeMouseTree(6);
  tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
  struct Step {
    int Node;
    unsigned Keys;
    Lines Selected;
  };
  const Step steps[] = {
      {1, kNone, {"1"}},
      {3, kCtrl, {"1", "3"}},
      {1, kCtrl, {"3"}},                          // toggled off; the anchor moves to 1 anyway
      {4, kShift, {"1", "2", "3", "4"}},          // the range replaces the selection
      {0, kCtrl | kShift, {"0", "1", "2", "3", "4"}},  // added to it
      {2, kShift, {"1", "2"}},
      {5, kNone, {"5"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "node " << s.Node << " keys " << s.Keys);
    Click(tree, LabelOf(tree, NodeAt(tree, {uint32_t(s.Node)})), s.Keys);
    EXPECT_EQ(Selected(tree), s.Selected);
    // The focus goes to the clicked node in every row, also in the third, where the click takes
    // that node out of the selection.
    EXPECT_EQ(int(tree->FocusedNode()->Index), s.Node);
  }
}

// Nodes 1 to 3 are selected and the press hits 2, in the middle. If a drag may follow, the press
// has to leave all three selected, since they could be what is dragged; the release without a drag
// then does what the press put off.
TEST_F(MouseClicks, AClickOnASelectedNodeKeepsTheSelectionUntilReleaseWhenItMayBeDragged) {
  struct Case {
    const char* Name;
    bool DragAllowed;
    unsigned Keys;
    Lines AfterPress, AfterRelease;
  };
  const Case cases[] = {
      {"draggable", true, kNone, {"1", "2", "3"}, {"2"}},
      {"not draggable", false, kNone, {"2"}, {"2"}},
      {"draggable, Ctrl toggles on release", true, kCtrl, {"1", "2", "3"}, {"1", "3"}},
      {"not draggable, Ctrl toggles at once", false, kCtrl, {"1", "3"}, {"1", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMouseTree* tree = MakeMouseTree(6);
    tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
    // The flag is copied into the handler, so the handler does not refer back to the case.
    tree->OnDragAllowed = [allowed = c.DragAllowed](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) {
      Allowed = allowed;
    };
    Click(tree, LabelOf(tree, NodeAt(tree, {1})));
    Click(tree, LabelOf(tree, NodeAt(tree, {3})), kShift);
    const TPoint second = LabelOf(tree, NodeAt(tree, {2}));
    Press(tree, second, c.Keys);
    EXPECT_EQ(Selected(tree), c.AfterPress);
    // Only the selection waits for the release. The focus moves with the press in all four cases.
    EXPECT_EQ(tree->FocusedNode(), NodeAt(tree, {2}));
    Release(tree, second);
    EXPECT_EQ(Selected(tree), c.AfterRelease);
    // Both states stand for work put off until the release, so neither may be left over to act on
    // a later click.
    EXPECT_FALSE(tree->TreeStates().Contains(tsClearPending));
    EXPECT_FALSE(tree->TreeStates().Contains(tsToggleFocusedSelection));
    delete tree;
  }
}

TEST_F(MouseClicks, ASecondClickOnTheSelectedLabelEditsAndAPressElsewhereEndsTheEditFirst) {
  struct Case {
    const char* Name;
    bool FirstOnTarget;  // else the first click selects another node
    unsigned Keys;       // held for the second click
    bool Edits;
  };
  // An edit needs a click without Ctrl on a node that was selected before that click. In the last
  // row the first click goes to node 2, so the click on 1 only selects it.
  const Case cases[] = {
      {"again on the label", true, kNone, true},
      {"again with Ctrl", true, kCtrl, false},
      {"on a node not yet selected", false, kNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMouseTree* tree = MakeMouseTree(4);
    // The two options are added to the existing ones, so the other miscellaneous options keep
    // their values.
    tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() + TVTMiscOptions{toEditable, toEditOnClick});
    tree->OnEdited = [log = &Log()](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column) {
      log->push_back("edited " + PathOf(Node) + " " + std::to_string(Column));
    };
    Click(tree, LabelOf(tree, NodeAt(tree, {c.FirstOnTarget ? 1u : 2u})));
    Click(tree, LabelOf(tree, NodeAt(tree, {1})), c.Keys);
    // The edit does not start with the click but after a delay. The clock is moved one step past
    // it, which also gives the cases without an edit the time to show one wrongly.
    session.AdvanceTime(tree->EditDelay() + 1);
    EXPECT_EQ(tree->IsEditingNode(), c.Edits);
    if (c.Edits) {
      // Drops the events of the first two clicks, so the expected list holds just what the press
      // elsewhere causes.
      Log().clear();
      // The press ends the edit before it replaces the selection and focuses the node it hit.
      Click(tree, LabelOf(tree, NodeAt(tree, {3})));
      EXPECT_FALSE(tree->IsEditingNode());
      EXPECT_EQ(Log(), (Lines{"edited 1 -1", "change nil", "change 3", "focus 3 -1"}));
    }
    delete tree;
  }
}

TEST_F(MouseClicks, ACheckCommitsOnlyWhenReleasedOnTheSameRow) {
  struct Case {
    const char* Name;
    int ReleaseRow;
    bool OnCheckBox;
    TCheckState After;
    Lines Events;
  };
  // "checking" is asked at the press, so it is logged even where the release lands on another row;
  // "checked" follows only when the change is committed. On the right row the release need not hit
  // the box itself.
  const Case cases[] = {
      {"on the box", 1, true, csCheckedNormal, {"checking 1 2", "checked 1"}},
      {"elsewhere on the row", 1, false, csCheckedNormal, {"checking 1 2", "checked 1"}},
      {"on another row", 3, true, csUncheckedNormal, {"checking 1 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMouseTree* tree = MakeMouseTree(5);
    GiveCheckBoxes(tree);
    PVirtualNode node = NodeAt(tree, {1});
    // Whatever was logged while the boxes were set up is not part of the expected events.
    Log().clear();
    Press(tree, PointOn(tree, node, hpOnCheckBox));
    // Pressed look until the release; the selection stays as it was.
    EXPECT_EQ(node->CheckState, csUncheckedPressed);
    EXPECT_TRUE(Selected(tree).empty());
    PVirtualNode releaseNode = NodeAt(tree, {uint32_t(c.ReleaseRow)});
    Release(tree, c.OnCheckBox ? PointOn(tree, releaseNode, hpOnCheckBox) : LabelOf(tree, releaseNode));
    EXPECT_EQ(node->CheckState, c.After);
    EXPECT_EQ(Log(), c.Events);
    // The pending state must end with the release whether the check was committed or dropped, or a
    // later release could still act on it.
    EXPECT_FALSE(tree->TreeStates().Contains(tsMouseCheckPending));
    delete tree;
  }
}

// Two separate reasons to refuse: node 0 is turned down by the handler, while node 2 passes the
// handler and is stopped by its disabled flag alone.
TEST_F(MouseClicks, ACheckClickIsNotStartedWhenRefusedOrDisabled) {
  TMouseTree* tree = MakeMouseTree(3);
  GiveCheckBoxes(tree);
  tree->OnChecking = [](TBaseVirtualTree*, PVirtualNode Node, TCheckState&, bool& Allowed) { Allowed = Node->Index != 0; };
  NodeAt(tree, {2})->Flags.Include(nfDisabled);
  for (uint32_t i : {0u, 2u}) {
    PVirtualNode node = NodeAt(tree, {i});
    Press(tree, PointOn(tree, node, hpOnCheckBox));
    // A refused press does not even give the pressed look, and without the pending state the
    // release has nothing to commit.
    EXPECT_EQ(node->CheckState, csUncheckedNormal);
    EXPECT_FALSE(tree->TreeStates().Contains(tsMouseCheckPending));
    Release(tree, PointOn(tree, node, hpOnCheckBox));
    EXPECT_EQ(node->CheckState, csUncheckedNormal);
  }
}

TEST_F(MouseClicks, ADoubleClickTogglesAFolderAndFiresOnDblClick) {
  struct Case {
    const char* Name;
    bool ToggleOption;
    bool OnButton;
    bool Expanded;
  };
  const Case cases[] = {
      {"label", true, false, true},
      {"label without toToggleOnDblClick", false, false, false},
      // The first click expands, the double click collapses again.
      {"button", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMouseTree* tree = MakeMouseTree(3, {1});
    // The handler holds its own reference to the counter, so the count can be read here while the
    // tree still owns the handler.
    auto doubles = std::make_shared<int>(0);
    tree->OnDblClick = [doubles](TObject*) { ++*doubles; };
    TVTMiscOptions misc = tree->TreeOptions()->MiscOptions();
    // The option is set or removed explicitly, so the result does not depend on whether the tree
    // starts with it.
    tree->TreeOptions()->SetMiscOptions(c.ToggleOption ? misc + TVTMiscOptions{toToggleOnDblClick}
                                                       : misc - TVTMiscOptions{toToggleOnDblClick});
    PVirtualNode node = NodeAt(tree, {1});
    DoubleClick(tree, c.OnButton ? PointOn(tree, node, hpOnButton) : LabelOf(tree, node));
    EXPECT_EQ(tree->GetNodeExpanded(node), c.Expanded);
    // The event fires once in all three cases, also where the double click toggles nothing and
    // where it hits the button.
    EXPECT_EQ(*doubles, 1);
    delete tree;
  }
}

// Columns of 80 pixels put x = 100 in column 1 (80 to 159) and x = 200 in column 2 (160 to 239).
// The press at 100 released at 200 logs nothing. The double click logs three lines: the first
// release clicks, the second press is the double, and its release clicks again.
TEST_F(MouseClicks, ColumnClicksNeedThePressAndTheReleaseInOneColumn) {
  TMouseTree* tree = MakeMouseTree(3);
  for (int width : {80, 80, 80}) tree->Header()->Columns()->AddColumn()->SetWidth(width);
  // Makes a point count as a hit anywhere along the row, not just on the label, as the plain click
  // test shows.
  tree->TreeOptions()->SetSelectionOptions({toFullRowSelect});
  auto clicks = std::make_shared<Lines>();
  tree->OnColumnClick = [clicks](TBaseVirtualTree*, TColumnIndex Column, TShiftState) {
    clicks->push_back("click " + std::to_string(Column));
  };
  tree->OnColumnDblClick = [clicks](TBaseVirtualTree*, TColumnIndex Column, TShiftState) {
    clicks->push_back("double " + std::to_string(Column));
  };
  const int y = LabelOf(tree, NodeAt(tree, {1})).y;
  Click(tree, {100, y});
  Press(tree, {100, y});
  Release(tree, {200, y});
  DoubleClick(tree, {200, y});
  EXPECT_EQ(*clicks, (Lines{"click 1", "click 2", "double 2", "click 2"}));
}

TEST_F(MouseClicks, RightClickSelectsOnlyWithTheOption) {
  for (bool option : {false, true}) {
    SCOPED_TRACE(option);
    TMouseTree* tree = MakeMouseTree(4);
    tree->TreeOptions()->SetSelectionOptions(option ? TVTSelectionOptions{toRightClickSelect} : TVTSelectionOptions{});
    // Puts selection and focus on node 0 first, so without the option both must still be there
    // after the right click on node 2.
    Click(tree, LabelOf(tree, NodeAt(tree, {0})));
    Click(tree, LabelOf(tree, NodeAt(tree, {2})), kNone, 1);
    EXPECT_EQ(Selected(tree), Lines{option ? "2" : "0"});
    EXPECT_EQ(int(tree->FocusedNode()->Index), option ? 2 : 0);
    // The button state has to end with the release, with the option and without it.
    EXPECT_FALSE(tree->TreeStates().Contains(tsRightButtonDown));
    delete tree;
  }
}

TEST_F(MouseClicks, ThePopupMenuIsAskedUpTheParentChainAndShownAtTheClickPoint) {
  TMouseTree* tree = MakeMouseTree(3, {1});
  // Node 1.0 has a label to click only while its parent is expanded.
  tree->ToggleNodeExpansion(NodeAt(tree, {1}));
  session.PumpUntilIdle();
  auto* menu = new TRecordingMenu(Form());
  auto asked = std::make_shared<Lines>();
  // Only the top-level node 1 has a menu; node 1.0 asks on, node 0 stops the walk.
  tree->OnGetPopupMenu = [asked, menu](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TPoint,
                                       bool& AskParent, TPopupMenu*& Menu) {
    // Logs the question before answering it, so the list shows the order of the walk. A null node
    // is a click below the nodes.
    asked->push_back((Node ? PathOf(Node) : "nil") + " " + std::to_string(Column));
    // For other nodes Menu stays as it came in, and the walk goes on to the parent as long as
    // AskParent is not cleared. A right click on 1.0 therefore asks "1.0" and then "1", where it
    // finds the menu and ends.
    if (Node && PathOf(Node) == "1") Menu = menu;
    if (Node && PathOf(Node) == "0") AskParent = false;
  };
  struct Case {
    const char* Name;
    // An empty list stands for a click in the empty area below the last node.
    std::initializer_list<uint32_t> Node;
    Lines Asked;
    bool Shown;
  };
  const Case cases[] = {
      {"child asks its parent", {1, 0}, {"1.0 -1", "1 -1"}, true},
      {"top level with a menu", {1}, {"1 -1"}, true},
      {"top level without", {0}, {"0 -1"}, false},
      {"below the nodes", {}, {"nil -1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPoint at = c.Node.size() ? LabelOf(tree, NodeAt(tree, c.Node)) : TPoint{20, tree->ClientHeight() - 5};
    // The menu and the list are shared by all cases, so both are emptied before each click.
    menu->Shown.clear();
    asked->clear();
    Click(tree, at, kNone, 1);
    // Each right click asks once for the release (a press with toRightClickSelect would too).
    EXPECT_EQ(*asked, c.Asked);
    if (c.Shown) {
      ASSERT_EQ(menu->Shown.size(), 1u);
      // The click is sent in client coordinates, while the menu must be shown at the same point in
      // screen coordinates.
      EXPECT_EQ(menu->Shown[0], tree->ClientToScreen(at));
      EXPECT_EQ(menu->PopupComponent(), tree);
      EXPECT_TRUE(tree->TreeStates().Contains(tsPopupMenuShown));
    } else {
      EXPECT_TRUE(menu->Shown.empty());
    }
  }
}

TEST_F(MouseClicks, ARightPressKeepsTheSelectionThatItsPopupMenuActsOn) {
  TMouseTree* tree = MakeMouseTree(4);
  tree->TreeOptions()->SetSelectionOptions({toMultiSelect, toRightClickSelect});
  auto* menu = new TRecordingMenu(Form());
  tree->OnGetPopupMenu = [menu](TBaseVirtualTree*, PVirtualNode, TColumnIndex, TPoint, bool&, TPopupMenu*& Menu) {
    Menu = menu;
  };
  Click(tree, LabelOf(tree, NodeAt(tree, {0})));
  // Extends the selection from 0 to 2, so the right click on 1 lands on a node that is one of
  // several selected.
  Click(tree, LabelOf(tree, NodeAt(tree, {2})), kShift);
  Click(tree, LabelOf(tree, NodeAt(tree, {1})), kNone, 1);
  // Selecting like a left click would have left only "1". As a menu is offered for this node, all
  // three stay selected for it to act on.
  EXPECT_EQ(Selected(tree), (Lines{"0", "1", "2"}));
  EXPECT_EQ(menu->Shown.size(), 1u);
  // Without a menu the right click selects like a left one.
  tree->OnGetPopupMenu = nullptr;
  Click(tree, LabelOf(tree, NodeAt(tree, {1})), kNone, 1);
  EXPECT_EQ(Selected(tree), Lines{"1"});
}

}  // namespace
}  // namespace vt::testing
