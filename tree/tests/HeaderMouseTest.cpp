// The header under the mouse, as a user meets it: input injected at screen points over the
// header band (non-client) and the tree, clicks, right clicks, splitter drags of column widths
// and of the header height with their cursors, column drag and drop, Escape, and the hover
// timer.
#include <string>
#include <vector>

#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Input.h"
#include "tree/VTDragImage.h"
#include "tree/tests/MouseTestKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using namespace win;

class HeaderMouse : public MouseTest {
protected:
  // Three columns of 60 in a borderless tree under a visible header of 20 pixels; header events
  // go to the log.
  TMouseTree* MakeHeaderTree(TVTHeaderOptions Add = {}) {
    auto* tree = MakeMouseTree(3);
    tree->SetBorderStyle(bsNone);
    for (int i = 0; i < 3; ++i) tree->Header()->Columns()->AddColumn()->SetWidth(60);
    tree->Header()->SetHeight(20);
    tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoVisible} + Add);
    auto& log = Log();
    tree->OnHeaderClick = [&log](TVTHeader*, TVTHeaderHitInfo& Info) {
      std::string hits;
      for (TVTHeaderHitPosition p : Info.HitPosition) hits += std::to_string(int(p));
      log.push_back("click " + std::to_string(Info.Column) + " hit " + hits + " button " +
                    std::to_string(int(Info.Button)));
    };
    tree->OnHeaderMouseDown = [&log](TVTHeader*, TMouseButton Button, TShiftState, int X, int Y) {
      log.push_back("down " + std::to_string(int(Button)) + " " + std::to_string(X) + "," + std::to_string(Y));
    };
    tree->OnHeaderMouseUp = [&log](TVTHeader*, TMouseButton Button, TShiftState, int X, int Y) {
      log.push_back("up " + std::to_string(int(Button)) + " " + std::to_string(X) + "," + std::to_string(Y));
    };
    tree->OnHeaderDragged = [&log](TVTHeader*, TColumnIndex Column, int OldPosition) {
      log.push_back("dragged " + std::to_string(Column) + " from " + std::to_string(OldPosition));
    };
    tree->OnHeaderDraggedOut = [&log](TVTHeader*, TColumnIndex Column, TPoint P) {
      log.push_back("dragged out " + std::to_string(Column) + " at " + std::to_string(P.x) + "," + std::to_string(P.y));
    };
    tree->OnBeforeColumnWidthTracking = [&log](TVTHeader*, TColumnIndex Column, TShiftState) {
      log.push_back("before width tracking " + std::to_string(Column));
    };
    tree->OnAfterColumnWidthTracking = [&log](TVTHeader*, TColumnIndex Column) {
      log.push_back("after width tracking " + std::to_string(Column));
    };
    tree->OnBeforeHeaderHeightTracking = [&log](TVTHeader*, TShiftState) { log.push_back("before height tracking"); };
    tree->OnAfterHeaderHeightTracking = [&log](TVTHeader*) { log.push_back("after height tracking"); };
    session.PumpUntilIdle();
    Log().clear();
    return tree;
  }
  static std::vector<int> Positions(TBaseVirtualTree* Tree) {
    std::vector<int> positions;
    for (int i = 0; i < 3; ++i) positions.push_back(int(Tree->Header()->Columns()->ItemAt(i)->Position()));
    return positions;
  }
  // The screen cursor shown with the mouse at a client point.
  HCURSOR CursorAt(TControl* Control, TPoint P) {
    MoveTo(Control, P);
    return GetCursor();
  }
  static HCURSOR ScreenCursor(int Index) { return Screen->Cursors(Index); }
  std::vector<std::string> Take() {
    std::vector<std::string> lines = Log();
    Log().clear();
    return lines;
  }
};

// Header band points are client points above the client area: y from -20 to -1.
constexpr int HeaderY = -10;

TEST_F(HeaderMouse, PressAndReleaseOnOneCellIsAClickOnThatColumn) {
  struct Case {
    bool Draggable;
    int PressX, ReleaseX;
    std::vector<std::string> Expected;
  };
  const Case cases[] = {
      // A draggable cell holds the mouse: the release comes in client coordinates.
      {true, 30, 30, {"down 0 30,10", "click 0 hit 1 button 0", "up 0 30,-10"}},
      {false, 30, 30, {"down 0 30,10", "click 0 hit 1 button 0", "up 0 30,10"}},
      // The click needs the pressed column: releasing on another hits no column.
      {false, 30, 90, {"down 0 30,10", "click -1 hit 0 button 0", "up 0 90,10"}},
  };
  for (const Case& c : cases) {
    auto* tree = MakeHeaderTree();
    if (!c.Draggable) tree->Header()->SetOptions(tree->Header()->Options() - TVTHeaderOptions{hoDrag});
    Press(tree, {c.PressX, HeaderY});
    Release(tree, {c.ReleaseX, HeaderY});
    EXPECT_EQ(Take(), c.Expected) << c.Draggable << " " << c.ReleaseX;
    EXPECT_EQ(tree->Header()->Columns()->DownIndex(), NoColumn);
    EXPECT_TRUE(tree->Header()->States().Empty());
    delete tree;
  }
}

TEST_F(HeaderMouse, RightClickWithoutMenuReportsAClickWithTheRightButton) {
  auto* tree = MakeHeaderTree();
  Click(tree, {100, HeaderY}, kNone, 1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"down 1 100,10", "click 1 hit 1 button 1", "up 1 100,10"}));
}

TEST_F(HeaderMouse, SplitterDragChangesTheColumnWidth) {
  auto* tree = MakeHeaderTree();
  EXPECT_EQ(CursorAt(tree, {59, HeaderY}), ScreenCursor(crHeaderSplit));
  EXPECT_NE(CursorAt(tree, {50, HeaderY}), ScreenCursor(crHeaderSplit));
  Press(tree, {59, HeaderY});
  MoveTo(tree, {70, HeaderY});  // the first move only starts the tracking
  EXPECT_EQ(tree->Header()->Columns()->ItemAt(0)->Width(), 60);
  MoveTo(tree, {85, HeaderY});
  EXPECT_EQ(tree->Header()->Columns()->ItemAt(0)->Width(), 85);  // from the column's left edge
  EXPECT_EQ(tree->Header()->Columns()->ItemAt(1)->Left(), 85);
  Release(tree, {85, HeaderY});
  EXPECT_EQ(Take(), (std::vector<std::string>{"before width tracking 0", "down 0 59,10", "up 0 85,-10",
                                              "after width tracking 0"}));
  EXPECT_TRUE(tree->Header()->States().Empty());
}

// The lower two pixels of the header and the top two client rows.
TEST_F(HeaderMouse, HeightSplitterResizesTheHeader) {
  auto* tree = MakeHeaderTree({hoHeightResize});
  for (int y : {-3, -2, -1, 0, 1, 2}) {
    const bool onSplitter = y >= -2 && y <= 1;
    EXPECT_EQ(CursorAt(tree, {30, y}) == ScreenCursor(crVertSplit), onSplitter) << y;
  }
  Press(tree, {30, -1});
  MoveTo(tree, {30, 0});
  MoveTo(tree, {30, 10});
  EXPECT_EQ(tree->Header()->Height(), 30);
  Release(tree, {30, 0});
  EXPECT_EQ(Take(), (std::vector<std::string>{"before height tracking", "down 0 30,19", "up 0 30,0",
                                              "after height tracking"}));

  tree->Header()->SetOptions(tree->Header()->Options() - TVTHeaderOptions{hoHeightResize});
  EXPECT_NE(CursorAt(tree, {30, -1}), ScreenCursor(crVertSplit));
}

// Column 0 of three dropped on column 2: its right half puts it last, its left half between.
TEST_F(HeaderMouse, DraggedColumnMovesToTheDropSide) {
  struct Case {
    int DropX;
    std::vector<int> Positions;
  };
  for (const Case& c : {Case{160, {2, 0, 1}}, Case{130, {1, 0, 2}}}) {
    auto* tree = MakeHeaderTree();
    Press(tree, {30, HeaderY});
    MoveTo(tree, {40, HeaderY});  // past the drag threshold
    EXPECT_TRUE(tree->Header()->States().Contains(hstDragging));
    MoveTo(tree, {c.DropX, HeaderY});
    EXPECT_EQ(tree->Header()->Columns()->DropTarget(), 2);
    EXPECT_EQ(tree->Header()->Columns()->DropBefore(), c.DropX < 150);
    Release(tree, {c.DropX, HeaderY});
    EXPECT_EQ(Positions(tree), c.Positions) << c.DropX;
    const std::vector<std::string> log = Take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "down 0 30,10");
    EXPECT_NE(std::ranges::find(log, "dragged 0 from 0"), log.end());
    EXPECT_EQ(std::ranges::count_if(log, [](const std::string& l) { return l.starts_with("click"); }), 0);
    EXPECT_TRUE(tree->Header()->States().Empty());
    EXPECT_FALSE(tree->Header()->DragImage()->Visible());
    delete tree;
  }
}

TEST_F(HeaderMouse, DropOutsideTheWindowReportsTheScreenPointAndKeepsTheOrder) {
  auto* tree = MakeHeaderTree();
  Press(tree, {30, HeaderY});
  MoveTo(tree, {100, HeaderY});
  Release(tree, {350, HeaderY});  // right of the tree (300 wide), on the form
  const TPoint drop = tree->ClientToScreen({350, HeaderY});
  const std::vector<std::string> log = Take();
  EXPECT_NE(std::ranges::find(log, "dragged out 0 at " + std::to_string(drop.x) + "," + std::to_string(drop.y)),
            log.end());
  EXPECT_EQ(Positions(tree), (std::vector<int>{0, 1, 2}));
}

TEST_F(HeaderMouse, MoveWithinTheDragThresholdIsAClick) {
  auto* tree = MakeHeaderTree();
  Press(tree, {30, HeaderY});
  MoveTo(tree, {30 + Mouse->DragThreshold(), HeaderY});
  EXPECT_FALSE(tree->Header()->States().Contains(hstDragging));
  Release(tree, {30 + Mouse->DragThreshold(), HeaderY});
  EXPECT_EQ(Take(), (std::vector<std::string>{"down 0 30,10", "click 0 hit 1 button 0", "up 0 35,-10"}));
  EXPECT_EQ(Positions(tree), (std::vector<int>{0, 1, 2}));
}

TEST_F(HeaderMouse, EscapeCancelsADragAndAWidthTrack) {
  auto* tree = MakeHeaderTree();
  tree->SetFocus();
  Press(tree, {30, HeaderY});
  MoveTo(tree, {140, HeaderY});
  ASSERT_TRUE(tree->Header()->States().Contains(hstDragging));
  session.Key(VK_ESCAPE);
  EXPECT_TRUE(tree->Header()->States().Empty());
  EXPECT_EQ(tree->Header()->Columns()->DropTarget(), NoColumn);
  EXPECT_FALSE(tree->Header()->DragImage()->Visible());
  EXPECT_EQ(GetCapture(), nullptr);
  Release(tree, {140, HeaderY});
  EXPECT_EQ(Positions(tree), (std::vector<int>{0, 1, 2}));
  for (const std::string& line : Take()) EXPECT_FALSE(line.starts_with("dragged")) << line;

  Press(tree, {59, HeaderY});
  MoveTo(tree, {70, HeaderY});
  MoveTo(tree, {80, HeaderY});
  session.Key(VK_ESCAPE);
  EXPECT_TRUE(tree->Header()->States().Empty());
  EXPECT_EQ(tree->Header()->Columns()->ItemAt(0)->Width(), 80);  // what was applied stays
  Release(tree, {80, HeaderY});
  const std::vector<std::string> log = Take();
  EXPECT_EQ(log.front(), "before width tracking 0");
  EXPECT_NE(std::ranges::find(log, "after width tracking 0"), log.end());
}

TEST_F(HeaderMouse, HoverTimerClearsTheHotColumnOnceTheMouseLeaves) {
  auto* tree = MakeHeaderTree({hoHotTrack});
  MoveTo(tree, {100, HeaderY});
  EXPECT_EQ(tree->Header()->Columns()->HoverIndex(), 1);
  session.AdvanceTime(200);
  EXPECT_EQ(tree->Header()->Columns()->HoverIndex(), 1);  // still over the header
  MoveTo(tree, {100, 40});
  session.AdvanceTime(60);
  EXPECT_EQ(tree->Header()->Columns()->HoverIndex(), NoColumn);
}

// The header's own menu wins; without one the tree's OnGetPopupMenu is asked with no node and
// the column under the mouse. Either is shown at the release point with the tree as its
// component, and the hot cell is dropped.
TEST_F(HeaderMouse, RightClickShowsTheHeadersMenuOrTheOneTheTreeGives) {
  auto* tree = MakeHeaderTree({hoHotTrack});
  auto* own = new TRecordingMenu(Form());
  auto* given = new TRecordingMenu(Form());
  std::vector<std::string> asked;
  tree->OnGetPopupMenu = [&asked, given](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TPoint,
                                         bool&, TPopupMenu*& Menu) {
    asked.push_back((Node ? "node" : "nil") + std::string(" ") + std::to_string(Column));
    Menu = given;
  };
  Click(tree, {100, HeaderY}, kNone, 1);
  EXPECT_EQ(asked, (std::vector<std::string>{"nil 1"}));
  ASSERT_EQ(given->Shown.size(), 1u);
  EXPECT_EQ(given->Shown[0], tree->ClientToScreen(TPoint{100, HeaderY}));
  EXPECT_EQ(given->PopupComponent(), tree);
  EXPECT_EQ(tree->Header()->Columns()->HoverIndex(), NoColumn);

  tree->Header()->SetPopupMenu(own);
  asked.clear();
  Click(tree, {150, HeaderY}, kNone, 1);
  EXPECT_TRUE(asked.empty());
  ASSERT_EQ(own->Shown.size(), 1u);
  EXPECT_EQ(own->Shown[0], tree->ClientToScreen(TPoint{150, HeaderY}));
  EXPECT_EQ(given->Shown.size(), 1u);
}

// Double clicks on the splitters: a column fits its content, the header returns to its default
// height; either only when its handler agrees. Elsewhere a double click is a header double click.
TEST_F(HeaderMouse, DoubleClicksOnSplittersFitTheColumnAndRestoreTheHeight) {
  auto* tree = MakeHeaderTree({hoDblClickResize, hoHeightResize, hoHeightDblClickResize});
  tree->Header()->SetDefaultHeight(24);
  bool allow = false;
  tree->OnColumnWidthDblClickResize = [&allow](TVTHeader*, TColumnIndex, TShiftState, TPoint, bool& Allowed) {
    Allowed = allow;
  };
  tree->OnHeaderHeightDblClickResize = [&allow](TVTHeader*, TPoint&, TShiftState, bool& Allowed) {
    Allowed = allow;
  };
  tree->OnHeaderDblClick = [this](TVTHeader*, TVTHeaderHitInfo& Info) {
    Log().push_back("double " + std::to_string(Info.Column));
  };
  const int content = tree->ComputeMaxColumnWidth(0, false);
  ASSERT_NE(content, 60);
  for (bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    allow = allowed;
    DoubleClick(tree, {59, HeaderY});
    session.PumpUntilIdle();
    session.AdvanceTime(500);  // the width change is animated
    EXPECT_EQ(tree->Header()->Columns()->ItemAt(0)->Width(), allowed ? content : 60);
    DoubleClick(tree, {100, -1});
    EXPECT_EQ(tree->Header()->Height(), allowed ? 24 : 20);
    tree->Header()->SetHeight(20);
  }
  Take();
  DoubleClick(tree, {100, HeaderY});
  const std::vector<std::string> log = Take();
  EXPECT_NE(std::ranges::find(log, "double 1"), log.end());
  EXPECT_EQ(tree->Header()->Columns()->ItemAt(1)->Width(), 60);
}

}  // namespace
}  // namespace vt::testing
