// The header model: its clamps (height, main and sort column, fixed-area width), the auto-size
// column, header clicks and their hit info, and the header rectangle.
#include "platform/gui/streams/Streams.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/ScrollBars.h"
#include "tree/tests/ColumnTestKit.h"

namespace vt::testing {
namespace {

using namespace gui;
using Header = ColumnTest;

// Percentages are of the tree's total height: client height plus header height, 200 here.
TEST_F(Header, HeightPercentagesWinOverTheHeightLimits) {
  struct Case {
    const char* What;
    int MinHeight, Height, Expected;  // Height 0: only the minimum is set
  };
  // Half of 200 is 100, so a height of 150 is cut to 100. The minimum of 120 also yields to the
  // percentage, while 60 lies within all limits and stays.
  const Case cases[] = {
      {"a height above the percentage", 10, 150, 100},
      {"a minimum height above the percentage", 120, 0, 100},
      {"a height within", 10, 60, 60},
  };
  for (const Case& c : cases) {
    // A new tree for each case keeps the limits of one case out of the next.
    auto* tree = MakeTree<THeaderTestTree>();
    TVTHeader* header = tree->Header();
    // The client gets what the header leaves of 200, so the total is 200 whatever the header's
    // initial height.
    SetClientSize(tree, 300, 200 - header->Height());
    header->FixedAreaConstraints()->SetMaxHeightPercent(50);
    header->SetMinHeight(c.MinHeight);
    if (c.Height) header->SetHeight(c.Height);
    EXPECT_EQ(header->Height(), c.Expected) << c.What;
    // The percentage limits the effective height only. The stored minimum stays at 120 even where
    // the header is 100 high.
    EXPECT_EQ(header->MinHeight(), c.MinHeight) << c.What;
    EXPECT_EQ(header->MaxHeight(), 10000) << c.What;
  }
}

TEST_F(Header, HeightLimitsAndPercentagesKeepTheirOrder) {
  auto* tree = MakeTree<THeaderTestTree>();
  TVTHeader* header = tree->Header();
  header->SetMaxHeight(30);
  header->SetHeight(90);
  EXPECT_EQ(header->Height(), 30);
  // For the pixel limits, the value being set gives way: a minimum of 50 is cut to the maximum of
  // 30, and below a maximum of 5 is raised to the minimum of 30.
  header->SetMinHeight(50);
  EXPECT_EQ(header->MinHeight(), 30);
  header->SetMaxHeight(5);
  EXPECT_EQ(header->MaxHeight(), 30);
  // A minimum percentage above the maximum raises the maximum with it, and the other way round.
  TVTFixedAreaConstraints* constraints = header->FixedAreaConstraints();
  constraints->SetMaxHeightPercent(20);
  // Here the value being set wins and the other limit moves: a minimum of 40 pulls the maximum
  // from 20 to 40, then a maximum of 10 pulls the minimum down to 10.
  constraints->SetMinHeightPercent(40);
  EXPECT_EQ(constraints->MaxHeightPercent(), 40);
  constraints->SetMaxHeightPercent(10);
  EXPECT_EQ(constraints->MinHeightPercent(), 10);
  // A percentage above 100 is stored as 100.
  constraints->SetMaxWidthPercent(250);
  EXPECT_EQ(constraints->MaxWidthPercent(), 100);
}

TEST_F(Header, HeightSetBeforeTheWindowIsClampedWhenItIsMade) {
  // Made without a parent, so there is no window yet and the clamping has to wait.
  auto* tree = new THeaderTestTree(Form());
  TVTHeader* header = tree->Header();
  header->SetMaxHeight(40);
  header->SetHeight(90);
  // The height is kept as given, beyond the maximum of 40, and hstNeedScaling marks it as still to
  // be settled.
  EXPECT_EQ(header->Height(), 90);
  EXPECT_TRUE(header->States().Contains(hstNeedScaling));
  tree->SetParent(Form());
  // Creating the window applies the waiting limit, 90 to 40, and clears the mark.
  tree->HandleNeeded();
  EXPECT_EQ(header->Height(), 40);
  EXPECT_FALSE(header->States().Contains(hstNeedScaling));
}

TEST_F(Header, DefaultHeightCarriesTheHeightOnlyWhileTheyAreEqual) {
  auto* tree = MakeTree<THeaderTestTree>();
  TVTHeader* header = tree->Header();
  // The height still equals the old default here, so it follows to 25.
  header->SetDefaultHeight(25);
  EXPECT_EQ(header->Height(), 25);
  header->SetHeight(20);
  // The height of 20 no longer equals the default of 25, so it counts as set on its own and the
  // new default leaves it alone.
  header->SetDefaultHeight(30);
  EXPECT_EQ(header->Height(), 20);
  EXPECT_EQ(header->DefaultHeight(), 30);
}

TEST_F(Header, MainAndSortColumnAreClampedToTheColumns) {
  auto* tree = MakeTreeWithColumns({50, 50, 50});
  TVTHeader* header = tree->Header();
  // Member pointers let one table drive both setters, each paired with its getter.
  struct Case {
    void (TVTHeader::*Set)(TColumnIndex);
    TColumnIndex (TVTHeader::*Get)() const;
    TColumnIndex Value, Stored;
  };
  // With three columns the highest index is 2 for both. The lower ends differ: the main column
  // stops at 0, while the sort column may go down to -1, which means no column.
  const Case cases[] = {
      {&TVTHeader::SetMainColumn, &TVTHeader::MainColumn, 5, 2},
      {&TVTHeader::SetMainColumn, &TVTHeader::MainColumn, -4, 0},
      {&TVTHeader::SetSortColumn, &TVTHeader::SortColumn, 7, 2},
      {&TVTHeader::SetSortColumn, &TVTHeader::SortColumn, -5, -1},
  };
  for (const Case& c : cases) {
    (header->*c.Set)(c.Value);
    EXPECT_EQ((header->*c.Get)(), c.Stored) << c.Value;
  }
  // Setting the main column takes the focused column with it.
  header->SetMainColumn(1);
  EXPECT_EQ(tree->FocusedColumn(), 1);
}

// While the tree loads, the main column is stored as it comes and clamped when loading ends.
TEST_F(Header, MainColumnIsClampedOnlyWhenLoadingEnds) {
  auto* tree = MakeTreeWithColumns({50, 50, 50});
  TColumnIndex whileLoading = NoColumn;
  // The hook runs during the read, before the clamp at the end of loading, and reads the value
  // back at once to show that it was stored as 5.
  tree->BeforeLoaded = [&] {
    tree->Header()->SetMainColumn(5);
    whileLoading = tree->Header()->MainColumn();
  };
  TMemoryStream stream;
  stream.WriteComponent(tree);
  // Writing leaves the position at the end of the stream; without the rewind there would be
  // nothing to read.
  stream.SetPosition(0);
  // The tree is read back into itself, which puts it through a real loading phase.
  stream.ReadComponent(tree);
  EXPECT_EQ(whileLoading, 5);
  EXPECT_EQ(tree->Header()->MainColumn(), 2);
}

TEST_F(Header, TheFixedAreaKeepsWithinItsWidthPercentages) {
  auto* tree = MakeTreeWithColumns({100, 50});
  SetClientSize(tree, 400, 100);
  TVTHeader* header = tree->Header();
  TVirtualTreeColumn* fixed = header->Columns()->ItemAt(0);
  // Makes column 0 the whole fixed area, so the width percentages act on this one column.
  fixed->SetOptions(fixed->Options() + TVTColumnOptions{coFixed});
  header->FixedAreaConstraints()->SetMaxWidthPercent(50);
  // 50 % of the client width of 400 is 200, so 300 is cut to 200, while 120 below passes
  // unchanged.
  fixed->SetWidth(300);
  EXPECT_EQ(fixed->Width(), 200);
  fixed->SetWidth(120);
  EXPECT_EQ(fixed->Width(), 120);

  header->FixedAreaConstraints()->SetMaxWidthPercent(0);
  fixed->SetWidth(100);
  // The new minimum takes effect at once, without another call of SetWidth.
  header->FixedAreaConstraints()->SetMinWidthPercent(30);
  EXPECT_EQ(fixed->Width(), 120);  // 30 % of 400
  SetClientSize(tree, 500, 100);
  // Applies the percentages to the new client width: 30 % of 500 is 150. The second column's left
  // edge must move along with the fixed column's width.
  header->ApplyFixedAreaConstraints();
  EXPECT_EQ(fixed->Width(), 150);
  EXPECT_EQ(header->Columns()->ItemAt(1)->Left(), 150);
}

TEST_F(Header, TheAutoSizeColumnTakesWhatTheOthersLeave) {
  auto* tree = MakeTreeWithColumns({50, 60, 70});
  SetClientSize(tree, 300, 100);
  TVTHeader* header = tree->Header();
  header->SetAutoSizeIndex(1);
  header->SetOptions(header->Options() + TVTHeaderOptions{hoAutoResize});
  TVirtualTreeColumn* autoSized = header->Columns()->ItemAt(1);
  // The client's 300 less 50 and 70 for the other columns leaves 180.
  EXPECT_EQ(autoSized->Width(), 180);
  // An explicit width does not last on the auto-size column: it is worked out again from what the
  // others leave, and LastWidth ends at the same 180.
  autoSized->SetWidth(30);
  EXPECT_EQ(autoSized->Width(), 180);
  EXPECT_EQ(autoSized->LastWidth(), 180);
  // A change to another column reaches the auto-size column too: 300 less 100 and 70 is 130.
  header->Columns()->ItemAt(0)->SetWidth(100);
  EXPECT_EQ(autoSized->Width(), 130);
  // With the others wider than the client it shrinks only to its MinWidth.
  header->Columns()->ItemAt(2)->SetWidth(400);
  EXPECT_EQ(autoSized->Width(), autoSized->MinWidth());
}

TEST_F(Header, HeaderClicksReportWhatWasHit) {
  auto* tree = MakeTreeWithColumns({50, 60});
  TVTHeader* header = tree->Header();
  TVirtualTreeColumns* columns = header->Columns();
  columns->ItemAt(1)->SetOptions(columns->ItemAt(1)->Options() - TVTColumnOptions{coAllowClick});
  std::vector<TVTHeaderHitInfo> clicks;
  // Keeps a copy of the hit info, as the reference belongs to the call. One lambda serves both
  // events; the ssDouble check below tells a double click from a single one.
  const auto record = [&](TVTHeader*, TVTHeaderHitInfo& Info) { clicks.push_back(Info); };
  tree->OnHeaderClick = TVTHeaderClickEvent(record);
  tree->OnHeaderDblClick = TVTHeaderClickEvent(record);
  // The header lies above the client area, so its points have negative y. Half its height keeps
  // the point well inside.
  const int y = -header->Height() / 2;  // client coordinates of the header
  // Press runs PressColumnAt first, as a mouse press would. Force makes the click count without
  // such a press.
  struct Case {
    const char* What;
    int X;
    bool Press, DblClick, Force;
    TColumnIndex Column;
    TVTHeaderHitPositions Hit;
  };
  // The columns cover x from 0 to 110, so 70 is in the second and 150 in none. The order matters:
  // the "never pressed" case needs no column to be down yet, and the case before it leaves none
  // down because its column takes no clicks.
  const Case cases[] = {
      {"a column without coAllowClick", 70, true, false, true, NoColumn, {hhpNowhere}},
      {"a cell never pressed", 10, false, false, false, NoColumn, {hhpNowhere}},
      {"a pressed cell", 10, true, false, false, 0, {hhpOnColumn}},
      {"a forced double click", 20, false, true, true, 0, {hhpOnColumn}},
      {"right of every column", 150, false, false, true, NoColumn, {hhpNowhere}},
  };
  for (const Case& c : cases) {
    clicks.clear();
    if (c.Press) columns->PressColumnAt({c.X, y});
    columns->HandleHeaderClick({c.X, y}, mbLeft, c.DblClick, c.Force);
    // A click that hits nothing is still reported, once, with NoColumn. The assertion also guards
    // the reads of clicks[0].
    ASSERT_EQ(clicks.size(), 1u) << c.What;
    EXPECT_EQ(clicks[0].Column, c.Column) << c.What;
    EXPECT_EQ(clicks[0].HitPosition, c.Hit) << c.What;
    EXPECT_EQ(clicks[0].Shift.Contains(ssDouble), c.DblClick) << c.What;
    EXPECT_EQ(clicks[0].X, c.X) << c.What;
    // The reported Y counts from the top of the header, not from the client area, hence the added
    // height.
    EXPECT_EQ(clicks[0].Y, y + header->Height()) << c.What;
    // ClickIndex is set to the reported column and falls back to NoColumn after a miss.
    EXPECT_EQ(columns->ClickIndex(), c.Column) << c.What;
  }
}

// The click reports the modifier keys held down at the time.
TEST_F(Header, HeaderClicksCarryTheKeysHeldDown) {
  auto* tree = MakeTreeWithColumns({50});
  TVTHeaderHitInfo hit;
  tree->OnHeaderClick = TVTHeaderClickEvent([&](TVTHeader*, TVTHeaderHitInfo& Info) { hit = Info; });
  const TPoint p{10, -5};
  session.KeyDown(win::VK_SHIFT);
  session.KeyDown(win::VK_CONTROL);
  // The key messages must be processed before the click, or the modifiers would not yet count as
  // held.
  session.PumpUntilIdle();
  tree->Header()->Columns()->HandleHeaderClick(p, mbRight, false, true);
  // Describe prints the set as ordinals: 0 is ssShift and 2 is ssCtrl.
  EXPECT_EQ(TEventRecorder::Describe(hit.Shift), "[0, 2]");
  EXPECT_EQ(hit.Button, mbRight);
  // Releasing the keys shows that the next click starts from an empty set and keeps them from
  // staying down afterwards.
  session.KeyUp(win::VK_SHIFT);
  session.KeyUp(win::VK_CONTROL);
  session.PumpUntilIdle();
  tree->Header()->Columns()->HandleHeaderClick(p, mbLeft, false, true);
  EXPECT_EQ(TEventRecorder::Describe(hit.Shift), "[]");
}

TEST_F(Header, ClickingAHeaderCheckBoxAdvancesItsState) {
  auto* tree = MakeTreeWithColumns({50});
  TVirtualTreeColumn* column = tree->Header()->Columns()->ItemAt(0);
  column->SetCheckBox(true);
  column->SetCheckState(csUncheckedNormal);
  // Nothing is painted in this test, so the image rectangle that the hit test uses is given by
  // hand.
  column->SetPaintedImage(true, Rect(4, 2, 17, 15));
  TVTHeaderHitInfo hit;
  tree->OnHeaderClick = TVTHeaderClickEvent([&](TVTHeader*, TVTHeaderHitInfo& Info) { hit = Info; });
  const int top = -tree->Header()->Height();
  // The painted rectangle is measured from the top left of the header: x 8 and y 5 fall inside 4
  // to 17 and 2 to 15. The second click, at x 30, is right of it and hits the column alone.
  tree->Header()->Columns()->HandleHeaderClick({8, top + 5}, mbLeft, false, true);
  EXPECT_EQ(hit.HitPosition, (TVTHeaderHitPositions{hhpOnColumn, hhpOnImage, hhpOnCheckBox}));
  tree->Header()->Columns()->HandleHeaderClick({30, top + 5}, mbLeft, false, true);
  EXPECT_EQ(hit.HitPosition, (TVTHeaderHitPositions{hhpOnColumn}));
}

TEST_F(Header, TheHotAndThePressedColumnFollowThePoint) {
  auto* tree = MakeTreeWithColumns({50, 60});
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  const int y = -5;
  // The result says whether the hot column changed: true on entering column 0, false when moving
  // within it, and true again on reaching another column or leaving them all.
  EXPECT_TRUE(columns->HoverColumnAt({10, y}));
  EXPECT_FALSE(columns->HoverColumnAt({20, y}));
  EXPECT_EQ(columns->HoverIndex(), 0);
  EXPECT_TRUE(columns->HoverColumnAt({70, y}));
  EXPECT_EQ(columns->HoverIndex(), 1);
  EXPECT_TRUE(columns->HoverColumnAt({500, y}));
  EXPECT_EQ(columns->HoverIndex(), InvalidColumn);
  // Only enabled columns that take clicks are pressed.
  columns->ItemAt(1)->SetOptions(columns->ItemAt(1)->Options() - TVTColumnOptions{coEnabled});
  // The result is the column under the point even if it cannot be pressed. DownIndex tells whether
  // it was, and stays at NoColumn for the disabled column.
  EXPECT_EQ(columns->PressColumnAt({70, y}), 1);
  EXPECT_EQ(columns->DownIndex(), NoColumn);
  EXPECT_EQ(columns->PressColumnAt({10, y}), 0);
  EXPECT_EQ(columns->DownIndex(), 0);
}

TEST_F(Header, SplitterResizeAsksTheApplicationForEveryColumn) {
  auto* tree = MakeTreeWithColumns({50, 50});
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  columns->ItemAt(1)->SetOptions(columns->ItemAt(1)->Options() - TVTColumnOptions{coResizable});
  // Without a handler, coResizable alone decides.
  EXPECT_TRUE(columns->SplitterResizeAllowed({50, 0}, 0));
  EXPECT_FALSE(columns->SplitterResizeAllowed({100, 0}, 1));
  std::vector<TColumnIndex> asked;
  // The handler has the last word. It reverses the defaults here: it refuses column 0, which is
  // resizable, and allows NoColumn.
  tree->OnCanSplitterResizeColumn = TVTCanSplitterResizeColumnEvent([&](TVTHeader*, TPoint, TColumnIndex Column, bool& Allowed) {
    asked.push_back(Column);
    Allowed = Column == NoColumn;
  });
  EXPECT_FALSE(columns->SplitterResizeAllowed({50, 0}, 0));
  // The application is asked even when the splitter belongs to no column.
  EXPECT_TRUE(columns->SplitterResizeAllowed({150, 0}, NoColumn));
  EXPECT_EQ(asked, (std::vector<TColumnIndex>{0, NoColumn}));
}

TEST_F(Header, TheHeaderRectangleFollowsVisibilityAndHeight) {
  auto* tree = MakeTreeWithColumns({50, 60});
  TVTHeader* header = tree->Header();
  // A header without hoVisible takes no room, whatever its stored height.
  EXPECT_EQ(RectHeight(tree->HeaderRect()), 0);
  header->SetOptions(header->Options() + TVTHeaderOptions{hoVisible});
  const TRect r = tree->HeaderRect();
  EXPECT_EQ(RectHeight(r), header->Height());
  // The second cell starts after the first column's 50 and is 60 wide, so it ends at 110.
  EXPECT_EQ(header->Columns()->ItemAt(1)->HeaderCellRect(), Rect(r.left + 50, r.top, r.left + 110, r.bottom));
  header->SetHeight(30);
  EXPECT_EQ(RectHeight(tree->HeaderRect()), 30);
}

// Each width change ends in one OnColumnResize for the column, and the horizontal range
// follows the columns.
TEST_F(Header, WidthChangesReportTheColumnAndSetTheRange) {
  auto* tree = MakeTreeWithColumns({150, 160});
  TEventRecorder events;
  tree->OnColumnResize = events.Hook<void, TVTHeader*, TColumnIndex>("OnColumnResize");
  tree->Header()->Columns()->ItemAt(1)->SetWidth(170);
  // Setting the same width again is no change and must not add a second event.
  tree->Header()->Columns()->ItemAt(1)->SetWidth(170);
  EXPECT_EQ(events.Lines(), (std::vector<std::string>{"OnColumnResize(object, 1)"}));
  // The range is the sum of both widths, 150 and 170.
  EXPECT_EQ(tree->RangeX(), 320);
}

// Columns wider than the client show the horizontal bar over their whole width; hiding them
// takes it away.
TEST_F(Header, TheHorizontalBarSpansTheVisibleColumns) {
  auto* tree = MakeTreeWithColumns({150, 160});
  SetClientSize(tree, 200, 80);
  const auto range = [&] {
    win::SCROLLINFO info{};
    // GetScrollInfo fails unless cbSize holds the size of the structure.
    info.cbSize = sizeof info;
    info.fMask = win::SIF_ALL;
    win::GetScrollInfo(tree->Handle(), win::SB_HORZ, &info);
    return std::pair(info.nMax, int(info.nPage));
  };
  tree->RefreshHorizontalScrollBar(false);
  // The maximum is the sum of the widths, 150 and 160, and the page is one more than the client
  // width.
  EXPECT_EQ(range(), std::pair(310, tree->ClientWidth() + 1));
  TVirtualTreeColumn* second = tree->Header()->Columns()->ItemAt(1);
  // The remaining 150 fits into the client width of 200, so there is nothing to scroll and the
  // bar's maximum drops to 0.
  second->SetOptions(second->Options() - TVTColumnOptions{coVisible});
  EXPECT_EQ(tree->RangeX(), 150);
  EXPECT_EQ(range().first, 0);
}

TEST_F(Header, AssignCopiesColumnsAndSettings) {
  auto* source = MakeTreeWithColumns({50, 60, 70});
  TVTHeader* from = source->Header();
  // Moves the last column to the front, so that position and index differ. The main column set
  // next is still named by its index, 2.
  from->Columns()->ItemAt(2)->SetPosition(0);
  from->SetMainColumn(2);
  from->SetSortColumn(1);
  from->SetSortDirection(sdDescending);
  from->SetBackground(clYellow);
  from->SetOptions(from->Options() + TVTHeaderOptions{hoVisible, hoHotTrack});
  from->FixedAreaConstraints()->SetMaxWidthPercent(60);
  from->SetHeight(24);
  auto* target = MakeTree<THeaderTestTree>();
  // SetMainColumn and SetSortColumn clamp to the existing columns, so a copy that goes through
  // them needs the columns in place first; otherwise 2 and 1 would not survive.
  target->Header()->Assign(from);
  TVTHeader* to = target->Header();
  EXPECT_TRUE(to->Columns()->SameAs(from->Columns()));
  EXPECT_EQ(to->MainColumn(), 2);
  EXPECT_EQ(to->SortColumn(), 1);
  EXPECT_EQ(to->SortDirection(), sdDescending);
  EXPECT_EQ(to->Background(), clYellow);
  EXPECT_EQ(to->Options(), from->Options());
  EXPECT_EQ(to->FixedAreaConstraints()->MaxWidthPercent(), 60);
  EXPECT_EQ(to->Height(), 24);
}

TEST_F(Header, CellsAreEmptyUnlessTheApplicationSaysOtherwise) {
  auto* tree = MakeTreeWithColumns({50, 50});
  // With no handler a cell counts as empty. The null node is fine here, as the handler below does
  // not use it either.
  EXPECT_TRUE(tree->ColumnIsEmpty(nullptr, 0));
  // The handler receives IsEmpty already set to true, so one that leaves it alone keeps the
  // default. This one marks only column 0 as empty.
  tree->OnGetCellIsEmpty = TVTGetCellIsEmptyEvent([](TBaseVirtualTree*, PVirtualNode, TColumnIndex Column, bool& IsEmpty) {
    EXPECT_TRUE(IsEmpty);
    IsEmpty = Column == 0;
  });
  EXPECT_TRUE(tree->ColumnIsEmpty(nullptr, 0));
  EXPECT_FALSE(tree->ColumnIsEmpty(nullptr, 1));
}

}  // namespace
}  // namespace vt::testing
