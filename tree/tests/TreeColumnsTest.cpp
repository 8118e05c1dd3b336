// Columns and the column collection: layout, lookups, moves and deletions, the setters'
// clamps and side effects, and the position array staying a permutation whatever happens.
#include <algorithm>
#include <numeric>
#include <random>

#include "platform/gui/streams/Streams.h"
#include "tree/tests/ColumnTestKit.h"

namespace vt::testing {
namespace {

using namespace gui;
using Columns = ColumnTest;

// Two different sentinels are in play: a position without a column and a missing main column read
// as NoColumn, while searches for a visible column or a point answer InvalidColumn. With no column
// widths to average, the scroll step falls back to the tree's indent, 23 here.
TEST_F(Columns, WithoutColumnsLookupsFindNothingAndTheStepIsTheIndent) {
  auto* tree = MakeTree<THeaderTestTree>();
  tree->SetIndent(23);
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  EXPECT_EQ(columns->ColumnAtPosition(0), NoColumn);
  EXPECT_EQ(columns->FirstVisibleColumn(), InvalidColumn);
  EXPECT_EQ(columns->LastVisibleColumn(), InvalidColumn);
  EXPECT_EQ(columns->TotalVisibleWidth(), 0);
  EXPECT_EQ(columns->ScrollStepWidth(), 23);
  EXPECT_EQ(columns->ColumnAtPoint({5, 5}), InvalidColumn);
  EXPECT_EQ(tree->Header()->GetMainColumn(), NoColumn);
  // The main column is not set by hand here: adding the first column is enough for GetMainColumn
  // to go from NoColumn to index 0.
  columns->AddColumn();
  EXPECT_EQ(tree->Header()->GetMainColumn(), 0);
}

TEST_F(Columns, HiddenColumnsTakeTheLeftOfTheNextAndNoWidth) {
  auto* tree = MakeTreeWithColumns({50, 60, 70});
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  // Hiding column 1 takes its 60 pixels out of the layout, so column 2 moves from 110 to 50 and
  // the visible width drops from 180 to 120. The hidden column still has a left edge, the same 50
  // as its successor.
  columns->ItemAt(1)->SetOptions(columns->ItemAt(1)->Options() - TVTColumnOptions{coVisible});
  EXPECT_EQ(Lefts(columns), (std::vector<int>{0, 50, 50}));
  EXPECT_EQ(columns->TotalVisibleWidth(), 120);
  struct Case {
    int X;
    TColumnIndex Column;
  };
  // A column covers its left edge but not its right one: 49 still belongs to column 0, 119 is the
  // last pixel of column 2, and 120 is already outside. At 55 the hidden column 1, which shares
  // the left edge 50, must not be found.
  for (const Case c : {Case{0, 0}, Case{49, 0}, Case{55, 2}, Case{119, 2}, Case{120, InvalidColumn}})
    EXPECT_EQ(columns->ColumnAtPoint({c.X, 5}), c.Column) << c.X;
  // The bounds are written even when no column is hit: a point past the last column gives both
  // edges as the total visible width, 120, and not the values left by the call before.
  int left = 0, right = 0;
  EXPECT_EQ(columns->ColumnAndBoundsAt({55, 0}, left, right), 2);
  EXPECT_EQ(std::pair(left, right), std::pair(50, 120));
  EXPECT_EQ(columns->ColumnAndBoundsAt({500, 0}, left, right), InvalidColumn);
  EXPECT_EQ(std::pair(left, right), std::pair(120, 120));
  EXPECT_EQ(columns->NextVisibleColumn(0), 2);
  EXPECT_EQ(columns->PreviousVisibleColumn(2), 0);
  EXPECT_EQ(columns->NextVisibleColumn(2), InvalidColumn);
  // The hidden column is left out of the array, and it also does not count in the average behind
  // the scroll step.
  EXPECT_EQ(columns->VisibleColumnsArray(), (std::vector<TVirtualTreeColumn*>{columns->ItemAt(0), columns->ItemAt(2)}));
  // Halves round to even: (50 + 70) / 2 = 60; with 61 the average 60.5 rounds to 60 too.
  EXPECT_EQ(columns->ScrollStepWidth(), 60);
  columns->ItemAt(0)->SetWidth(51);
  EXPECT_EQ(columns->ScrollStepWidth(), 60);
  // (53 + 70) / 2 = 61.5 goes up to 62, while 60.5 above went down to 60. Only the two cases
  // together tell rounding to even from always rounding halves up or down.
  columns->ItemAt(0)->SetWidth(53);
  EXPECT_EQ(columns->ScrollStepWidth(), 62);
  // Points outside the band find nothing.
  for (const TPoint p : {TPoint{-1, 5}, TPoint{10, -1}, TPoint{10, tree->Height() + 1}})
    EXPECT_EQ(columns->ColumnAtPoint(p), InvalidColumn);
}

TEST_F(Columns, MovesReorderThePositionArrayAndRecomputeLefts) {
  auto* tree = MakeTreeWithColumns({50, 60, 70});
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  // PositionToIndex lists column indexes by position, while Positions and Lefts are listed by
  // column index, so the first two are inverses of each other. With column 2 in front, the order
  // 2, 0, 1 puts the left edges at 0, 70 (after its 70 pixels) and 120 (after another 50).
  columns->ItemAt(2)->SetPosition(0);
  EXPECT_EQ(columns->PositionToIndex(), (std::vector<TColumnIndex>{2, 0, 1}));
  EXPECT_EQ(Positions(columns), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(Lefts(columns), (std::vector<int>{70, 120, 0}));
  // Past the end means last.
  columns->ItemAt(2)->SetPosition(99);
  EXPECT_EQ(columns->PositionToIndex(), (std::vector<TColumnIndex>{0, 1, 2}));
  EXPECT_EQ(columns->NextColumn(0), 1);
  EXPECT_EQ(columns->PreviousColumn(0), InvalidColumn);
  EXPECT_EQ(columns->NextColumn(NoColumn), InvalidColumn);
  // Right-to-left reading shows the columns in reverse index order.
  columns->ReorderByDirection(true);
  // Column 2 starts at 0, column 1 after its 70 pixels, and column 0 at 70 + 60 = 130. Switching
  // the direction back restores index order, so the lefts become 0, 50 and 110 again.
  EXPECT_EQ(columns->PositionToIndex(), (std::vector<TColumnIndex>{2, 1, 0}));
  EXPECT_EQ(Lefts(columns), (std::vector<int>{130, 70, 0}));
  columns->ReorderByDirection(false);
  EXPECT_EQ(Lefts(columns), (std::vector<int>{0, 50, 110}));
}

// Deleting through the collection and freeing a column directly renumber alike.
TEST_F(Columns, DeletingAColumnClosesItsPositionAndRenumbersTheRest) {
  // Each round builds its own tree, because the deletion changes the collection. Both ways must
  // end in the same state.
  for (const bool direct : {false, true}) {
    auto* tree = MakeTreeWithColumns({10, 20, 30, 40});
    TVirtualTreeColumns* columns = tree->Header()->Columns();
    // The first move gives the order 3, 0, 1, 2 and the second 3, 1, 0, 2. Position and index now
    // differ for the deleted column's neighbours, so a mix-up of the two would show.
    columns->ItemAt(3)->SetPosition(0);
    columns->ItemAt(1)->SetPosition(1);
    ASSERT_EQ(columns->PositionToIndex(), (std::vector<TColumnIndex>{3, 1, 0, 2}));
    if (direct)
      delete columns->ItemAt(1);
    else
      columns->Delete(1);
    // Taking index 1 out of 3, 1, 0, 2 leaves 3, 0, 2, and every index above 1 then drops by one,
    // giving 2, 0, 1. The former column 3, 40 wide, still comes first, so the others start at 40
    // and 40 + 10 = 50.
    EXPECT_EQ(columns->PositionToIndex(), (std::vector<TColumnIndex>{2, 0, 1})) << direct;
    EXPECT_EQ(Positions(columns), (std::vector<int>{1, 2, 0})) << direct;
    EXPECT_EQ(Lefts(columns), (std::vector<int>{40, 50, 0})) << direct;
  }
}

TEST_F(Columns, TheFixedAreaStaysContiguousWhenColumnsMove) {
  auto* tree = MakeTreeWithColumns({50, 50, 50});
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  // Fixed columns form one run at the front. A move can therefore change the coFixed option of the
  // moved column, depending on where it lands.
  columns->ItemAt(0)->SetOptions(columns->ItemAt(0)->Options() + TVTColumnOptions{coFixed});
  // Moved before a fixed column: fixed too.
  columns->ItemAt(2)->SetPosition(0);
  EXPECT_TRUE(columns->ItemAt(2)->Options().Contains(coFixed));
  EXPECT_EQ(columns->FixedColumnsWidth(), 100);
  // Moved out of the fixed area, behind a scrolling column: no longer fixed.
  columns->ItemAt(2)->SetPosition(2);
  EXPECT_FALSE(columns->ItemAt(2)->Options().Contains(coFixed));
  EXPECT_TRUE(columns->ItemAt(0)->Options().Contains(coFixed));
}

TEST_F(Columns, WidthLimitsCrossingEachOtherReclampTheWidth) {
  auto* tree = MakeTreeWithColumns({50});
  TVirtualTreeColumn* column = tree->Header()->Columns()->ItemAt(0);
  // Min, Max and Width are the values expected after Change has run.
  struct Case {
    const char* What;
    std::function<void()> Change;
    int Min, Max, Width;
  };
  // The cases build on each other, all changing the same column, so their order matters. A limit
  // set beyond the opposite one stops at it and does not push it: with max 40, a min of 60 becomes
  // 40, and a max of 5 then stays at that min of 40. Raising max to 100 leaves the width at 40,
  // since the width asked for earlier is not remembered.
  const Case cases[] = {
      {"max below the width", [&] { column->SetMaxWidth(40); }, 10, 40, 40},
      {"min above max", [&] { column->SetMinWidth(60); }, 40, 40, 40},
      {"max below min", [&] { column->SetMaxWidth(5); }, 40, 40, 40},
      {"max raised", [&] { column->SetMaxWidth(100); }, 40, 100, 40},
      {"min above the width", [&] { column->SetMinWidth(70); }, 70, 100, 70},
      {"negative min", [&] { column->SetMinWidth(-3); }, 0, 100, 70},
      {"width above max", [&] { column->SetWidth(500); }, 0, 100, 100},
      {"negative width", [&] { column->SetWidth(-20); }, 0, 100, 0},
  };
  for (const Case& c : cases) {
    c.Change();
    EXPECT_EQ(column->MinWidth(), c.Min) << c.What;
    EXPECT_EQ(column->MaxWidth(), c.Max) << c.What;
    EXPECT_EQ(column->Width(), c.Width) << c.What;
  }
}

TEST_F(Columns, SettersWithSideEffects) {
  auto* tree = MakeTreeWithColumns({50, 50, 50, 50});
  TVirtualTreeColumn* column = tree->Header()->Columns()->ItemAt(3);
  EXPECT_EQ(column->DisplayName(), "");
  column->SetText(u"Gr\u00fc\u00dfe");
  EXPECT_EQ(column->DisplayName(), "Gr\u00fc\u00dfe");
  // The character U+0100 lies just past the 8-bit range. Such a caption is not used as the display
  // name, which becomes "Column " and the column's index instead.
  column->SetText(u"\u0100x");
  EXPECT_EQ(column->DisplayName(), "Column 3");

  // Setting the caption alignment also turns on the option that makes it count, and leaves the
  // alignment of the column itself alone. Once the option is removed, the getter no longer reports
  // the centred value.
  column->SetCaptionAlignment(taCenter);
  EXPECT_TRUE(column->Options().Contains(coUseCaptionAlignment));
  EXPECT_EQ(column->CaptionAlignment(), taCenter);
  EXPECT_EQ(column->Alignment(), taLeftJustify);
  column->SetOptions(column->Options() - TVTColumnOptions{coUseCaptionAlignment});
  EXPECT_EQ(column->CaptionAlignment(), taLeftJustify);

  // A negative margin is not clamped to zero as a negative width is: the margin reads 4
  // afterwards.
  column->SetMargin(-1);
  EXPECT_EQ(column->Margin(), 4);
  // Own colour and reading direction drop the parent flags; taking them back follows the tree.
  column->SetColor(clRed);
  column->SetBiDiMode(bdRightToLeft);
  EXPECT_FALSE(column->Options().Contains(coParentColor));
  EXPECT_FALSE(column->Options().Contains(coParentBidiMode));
  EXPECT_TRUE(column->RightToLeftCaption());
  column->SetOptions(column->Options() + TVTColumnOptions{coParentColor, coParentBidiMode});
  EXPECT_EQ(column->Color(), tree->Color());
  EXPECT_EQ(column->BiDiMode(), tree->BiDiMode());
}

TEST_F(Columns, AssignCopiesEverySettingAndSameAsComparesThem) {
  auto* tree = MakeTreeWithColumns({50, 60});
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  TVirtualTreeColumn* source = columns->ItemAt(0);
  source->SetText(u"Name");
  source->SetHint(u"The name");
  source->SetColor(clYellow);
  source->SetMinWidth(20);
  source->SetWidth(77);
  source->SetTag(9);
  source->SetCaptionAlignment(taRightJustify);
  source->SetOptions(source->Options() + TVTColumnOptions{coSmartResize});
  auto* other = MakeTreeWithColumns({30})->Header()->Columns()->ItemAt(0);
  EXPECT_FALSE(other->SameAs(source));
  other->Assign(source);
  EXPECT_TRUE(other->SameAs(source));
  EXPECT_EQ(other->Width(), 77);
  EXPECT_EQ(other->Color(), clYellow);
  EXPECT_EQ(other->CaptionAlignment(), taRightJustify);
  EXPECT_EQ(other->Options(), source->Options());
  // Comparing with an object of another class is allowed and simply answers false.
  EXPECT_FALSE(other->SameAs(tree));

  auto* copy = MakeTree<THeaderTestTree>();
  copy->Header()->Columns()->Assign(columns);
  EXPECT_TRUE(copy->Header()->Columns()->SameAs(columns));
  // The move changes no setting such as text, colour or width, so the difference that SameAs finds
  // comes from the column order.
  columns->ItemAt(1)->SetPosition(0);
  EXPECT_FALSE(copy->Header()->Columns()->SameAs(columns));
  // Assigning over a collection that already has columns must carry the order across too. Column
  // 1, 60 wide, comes first, which puts column 0 at 60.
  copy->Header()->Columns()->Assign(columns);
  EXPECT_EQ(copy->Header()->Columns()->PositionToIndex(), (std::vector<TColumnIndex>{1, 0}));
  EXPECT_EQ(Lefts(copy->Header()->Columns()), (std::vector<int>{60, 0}));
}

TEST_F(Columns, IndexesTheHeaderKeepsFollowDeletions) {
  auto* tree = MakeTreeWithColumns({50, 50, 50});
  TVTHeader* header = tree->Header();
  TVirtualTreeColumns* columns = header->Columns();
  header->SetMainColumn(1);
  header->SetSortColumn(2);
  header->SetAutoSizeIndex(1);
  // The three indexes react differently when their column goes: the main column falls back to 0 as
  // long as columns remain, the auto-size index becomes NoColumn, and the sort column, which lies
  // behind the deleted one, moves down from 2 to 1.
  columns->Delete(1);  // the main column
  EXPECT_EQ(columns->Count(), 2);
  EXPECT_EQ(header->MainColumn(), 0);
  EXPECT_EQ(header->SortColumn(), 1);
  EXPECT_EQ(header->AutoSizeIndex(), NoColumn);
  columns->Delete(0);
  EXPECT_EQ(header->MainColumn(), 0);
  EXPECT_EQ(header->SortColumn(), 0);
  columns->Delete(0);
  EXPECT_EQ(header->MainColumn(), NoColumn);
  EXPECT_EQ(header->SortColumn(), NoColumn);

  auto* other = MakeTreeWithColumns({50, 50, 50});
  other->Header()->SetSortColumn(2);
  other->Header()->Columns()->Delete(0);
  EXPECT_EQ(other->Header()->SortColumn(), 1);
  other->Header()->Columns()->ClearColumns();
  EXPECT_EQ(other->Header()->SortColumn(), NoColumn);
  EXPECT_EQ(other->Header()->GetMainColumn(), NoColumn);
  EXPECT_TRUE(other->Header()->Columns()->PositionToIndex().empty());
}

// Any array becomes a permutation: first occurrences of indexes in range keep their order, the
// missing indexes follow in ascending order.
TEST(PositionPermutation, DuplicatesAndStrayIndexesGiveWayToTheMissingOnes) {
  struct Case {
    std::vector<TColumnIndex> In;
    int Count;
    std::vector<TColumnIndex> Out;
  };
  const Case cases[] = {
      {{2, 0, 1}, 3, {2, 0, 1}},
      {{1, 1}, 2, {1, 0}},
      {{5, -1, 0}, 3, {0, 1, 2}},
      {{}, 2, {0, 1}},
      {{3, 2, 1, 0}, 2, {1, 0}},
      {{0}, 0, {}},
  };
  // The case is copied because MakePositionPermutation works in place on its argument.
  for (Case c : cases) {
    MakePositionPermutation(c.In, c.Count);
    EXPECT_EQ(c.In, c.Out);
  }
}

// Positions stored while the tree loads need not form a permutation; after loading they do.
TEST_F(Columns, LoadedPositionsBecomeAPermutation) {
  // Stored holds a position for each column index, Expected a column index for each position. In
  // the first case column 0 asks for position 2, column 1 for 0 and column 2 for 1, which gives
  // the order 1, 2, 0.
  struct Case {
    std::vector<TColumnPosition> Stored;
    std::vector<TColumnIndex> Expected;
  };
  const Case cases[] = {
      {{2, 0, 1}, {1, 2, 0}},
      {{1, 1, 0}, {2, 0, 1}},     // a duplicate: the first column keeps position 1
      {{7, 0, 9}, {1, 0, 2}},     // out of range: appended in index order
      {{0, 0, 0}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    auto* tree = MakeTreeWithColumns({10, 20, 30});
    // The positions are set from inside the load, where SetPosition must keep the raw value.
    // Outside it, each call would move the column at once and no duplicate or stray position could
    // arise.
    tree->BeforeLoaded = [&] {
      for (int i = 0; i < 3; ++i) tree->Header()->Columns()->ItemAt(i)->SetPosition(c.Stored[size_t(i)]);
    };
    TMemoryStream stream;
    stream.WriteComponent(tree);
    // Writing leaves the stream at its end, so it has to be rewound before the same tree is read
    // back from it.
    stream.SetPosition(0);
    stream.ReadComponent(tree);
    TVirtualTreeColumns* columns = tree->Header()->Columns();
    EXPECT_EQ(columns->PositionToIndex(), c.Expected);
    for (size_t p = 0; p < c.Expected.size(); ++p) EXPECT_EQ(columns->ItemAt(c.Expected[p])->Position(), p);
  }
}

// Whatever sequence of changes a header goes through, its position array stays a permutation
// and every left edge matches one computed from scratch.
TEST_F(Columns, RandomChangesKeepThePositionArrayAPermutation) {
  auto* tree = MakeTreeWithColumns({});
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  // The fixed seed makes each run take the same steps, so a step number in a failure message can
  // be reproduced.
  std::mt19937 random(1234);
  const auto pick = [&](int n) { return int(random() % unsigned(n)); };
  // The load hook reads one entry for each column, so this must be filled for the current count
  // before the stream is read.
  std::vector<TColumnPosition> pendingLoad;
  tree->BeforeLoaded = [&] {
    for (int i = 0; i < columns->Count(); ++i) columns->ItemAt(i)->SetPosition(pendingLoad[size_t(i)]);
  };
  for (int step = 0; step < 400; ++step) {
    const int count = columns->Count();
    // An empty collection has to get a column first: the other cases call pick(count), and pick(0)
    // would divide by zero. Two of the six choices delete and one adds, so the collection stays
    // small and the empty state comes up again.
    switch (count == 0 ? 0 : pick(6)) {
      case 0: columns->AddColumn()->SetWidth(10 + pick(50)); break;
      case 1: columns->Delete(pick(count)); break;
      case 2: delete columns->ItemAt(pick(count)); break;
      // The range goes up to count + 1, so some moves aim past the last position.
      case 3: columns->ItemAt(pick(count))->SetPosition(TColumnPosition(pick(count + 2))); break;
      case 4: {
        TVirtualTreeColumn* column = columns->ItemAt(pick(count));
        TVTColumnOptions options = column->Options();
        if (options.Contains(coVisible)) options.Exclude(coVisible); else options.Include(coVisible);
        column->SetOptions(options);
        break;
      }
      case 5: {
        pendingLoad.clear();
        // Drawing each position on its own yields duplicates as well as positions past the end,
        // which loading has to repair.
        for (int i = 0; i < count; ++i) pendingLoad.push_back(TColumnPosition(pick(count + 2)));
        TMemoryStream stream;
        stream.WriteComponent(tree);
        stream.SetPosition(0);
        stream.ReadComponent(tree);
        break;
      }
    }
    // A sorted copy equal to 0, 1, ... count - 1 proves that each index occurs exactly once.
    std::vector<TColumnIndex> sorted = columns->PositionToIndex();
    std::sort(sorted.begin(), sorted.end());
    std::vector<TColumnIndex> all(size_t(columns->Count()));
    std::iota(all.begin(), all.end(), 0);
    ASSERT_EQ(sorted, all) << "step " << step;
    int left = 0;
    for (size_t p = 0; p < all.size(); ++p) {
      const TVirtualTreeColumn* column = columns->ItemAt(columns->PositionToIndex()[p]);
      ASSERT_EQ(column->Position(), p) << "step " << step;
      ASSERT_EQ(column->Left(), left) << "step " << step;
      // Only visible columns advance the running edge, so a hidden column is expected at the left
      // of the next one, and the final sum must equal the total visible width.
      if (column->Options().Contains(coVisible)) left += column->Width();
    }
    ASSERT_EQ(columns->TotalVisibleWidth(), left) << "step " << step;
  }
}

}  // namespace
}  // namespace vt::testing
