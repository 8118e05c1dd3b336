// Changes of several column widths at once: spreading a change with its odd pixels, spring
// columns, fitting to content, reverting, and the animations on the virtual clock.
#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/user/Paint.h"
#include "tree/tests/ColumnTestKit.h"

namespace vt::testing {
namespace {

using namespace gui;
using ColumnWidths = ColumnTest;

TEST_F(ColumnWidths, AChangeIsSpreadEvenlyAndTheOddPixelsTakeTurns) {
  auto* tree = MakeTreeWithColumns({50, 50, 50});
  TVTHeader* header = tree->Header();
  TVirtualTreeColumns* columns = header->Columns();
  struct Case {
    int ChangeBy, Result;
    std::vector<int> Widths;
  };
  const Case cases[] = {
      {7, 7, {53, 52, 52}},
      {1, 1, {53, 53, 52}},
      {1, 1, {53, 53, 53}},
      {1, 1, {54, 53, 53}},
      // Shrinking starts from the right, with the flags of the growth before.
      {-2, -2, {53, 53, 52}},
      {-1, -1, {53, 52, 52}},
      {0, 0, {53, 52, 52}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(header->DistributeWidthChange(c.ChangeBy, 0, 2, {coVisible}), c.Result) << c.ChangeBy;
    EXPECT_EQ(Widths(columns), c.Widths) << c.ChangeBy;
  }
}

TEST_F(ColumnWidths, AChangeStopsAtTheColumnsLimits) {
  struct Case {
    const char* What;
    int ChangeBy;
    bool Scaling;
    int Result;
    std::vector<int> Widths;
  };
  const Case cases[] = {
      {"a shrink beyond the minimum widths", -100, false, -30, {40, 40, 40, 50}},
      {"a growth beyond the maximum widths", 100, false, 30, {60, 60, 60, 50}},
      {"a growth beyond the maximum widths while scaling", 100, true, 30, {60, 60, 60, 50}},
      // While scaling, a shrink that does not fit lowers the limit of the widest column (the
      // last of those wider than the one chosen before it) by tenths, down to 10.
      {"a shrink beyond the minimum widths while scaling", -100, true, -60, {20, 40, 30, 50}},
  };
  for (const Case& c : cases) {
    auto* tree = MakeTreeWithColumns({50, 50, 50, 50});
    SetClientSize(tree, 400, 80);  // no scroll bar comes or goes (and resizes) while the widths change
    TVTHeader* header = tree->Header();
    for (int i = 0; i < 3; ++i) {
      header->Columns()->ItemAt(i)->SetMinWidth(40);
      header->Columns()->ItemAt(i)->SetMaxWidth(60);
    }
    // Only columns with all the given options take part: not the fourth.
    TVirtualTreeColumn* fourth = header->Columns()->ItemAt(3);
    fourth->SetOptions(fourth->Options() - TVTColumnOptions{coResizable});
    if (c.Scaling) header->StatesField().Include(hstScaling);
    EXPECT_EQ(header->DistributeWidthChange(c.ChangeBy, 0, 3, {coVisible, coResizable}), c.Result) << c.What;
    header->StatesField().Exclude(hstScaling);
    EXPECT_EQ(Widths(header->Columns()), c.Widths) << c.What;
  }
}

// Each step of the band width is shared among the spring columns; fractions carry over.
TEST_F(ColumnWidths, SpringColumnsShareChangesOfTheBandWidth) {
  auto* tree = MakeTreeWithColumns({50, 50, 50});
  TVTHeader* header = tree->Header();
  header->SetOptions(header->Options() + TVTHeaderOptions{hoAutoSpring});
  for (int i : {0, 2}) header->Columns()->ItemAt(i)->SetOptions(header->Columns()->ItemAt(i)->Options() + TVTColumnOptions{coAutoSpring});
  header->DistributeSpring();  // the band width to start from
  struct Case {
    int Grow;
    std::vector<int> Widths;
  };
  for (const Case& c : {Case{3, {51, 50, 51}}, Case{1, {52, 50, 52}}, Case{-4, {50, 50, 50}}}) {
    tree->SetBounds(tree->Left(), tree->Top(), tree->Width() + c.Grow, tree->Height());
    tree->UpdateHeaderRect();
    header->DistributeSpring();
    EXPECT_EQ(Widths(header->Columns()), c.Widths) << c.Grow;
  }
}

TEST_F(ColumnWidths, FittingFiresItsEventsAroundTheColumnsItFits) {
  struct Case {
    const char* What;
    int Start, End;
    bool HideAll;
    std::vector<std::string> Events;
  };
  const Case cases[] = {
      {"hidden columns", 0, -1, true, {"OnBeforeAutoFitColumns(2)", "OnAfterAutoFitColumns()"}},
      {"an empty range", 2, 1, false, {}},
      {"one column", 1, 1, false,
       {"OnBeforeAutoFitColumns(2)", "OnBeforeAutoFitColumn(1, 2, 1)", "OnAfterAutoFitColumn(object, 1)", "OnAfterAutoFitColumns()"}},
  };
  for (const Case& c : cases) {
    auto* tree = MakeTreeWithColumns({50, 60, 70});
    TVirtualTreeColumns* columns = tree->Header()->Columns();
    if (c.HideAll)
      for (int i = 0; i < 3; ++i) columns->ItemAt(i)->SetOptions(columns->ItemAt(i)->Options() - TVTColumnOptions{coVisible});
    TEventRecorder events;
    tree->OnBeforeAutoFitColumns = TVTBeforeAutoFitColumnsEvent([&](TVTHeader*, TSmartAutoFitType& Type) {
      events.Add("OnBeforeAutoFitColumns(" + std::to_string(int(Type)) + ")");
    });
    tree->OnBeforeAutoFitColumn = TVTBeforeAutoFitColumnEvent([&](TVTHeader*, TColumnIndex Column, TSmartAutoFitType& Type, bool& Allowed) {
      events.Add("OnBeforeAutoFitColumn(" + std::to_string(Column) + ", " + std::to_string(int(Type)) + ", " + std::to_string(Allowed) + ")");
    });
    tree->OnAfterAutoFitColumn = events.Hook<void, TVTHeader*, TColumnIndex>("OnAfterAutoFitColumn");
    tree->OnAfterAutoFitColumns = TVTAfterAutoFitColumnsEvent([&](TVTHeader*) { events.Add("OnAfterAutoFitColumns()"); });
    tree->Header()->FitColumnsToContent(false, smaUseColumnOption, c.Start, c.End);
    EXPECT_EQ(events.Lines(), c.Events) << c.What;
  }
}

// Answers node widths until the string tree measures texts: in column 0 40 + 5 per index for
// top-level nodes and 45 for their children, in column 1 60 for first children and 10 else.
class TMeasuredTree : public THeaderTestTree {
  QUORVEX_CLASS(TMeasuredTree, THeaderTestTree)

public:
  using THeaderTestTree::THeaderTestTree;

protected:
  int DoGetNodeWidth(PVirtualNode Node, TColumnIndex Column, TCanvas*) override {
    if (Column == 1) return Node->Index == 0 ? 60 : 10;
    return GetNodeLevel(Node) == 0 ? 40 + 5 * int(Node->Index) : 45;
  }
};

TEST_F(ColumnWidths, TheWidestCellOfAnEmptyTree) {
  auto* tree = MakeTreeWithColumns({50});
  EXPECT_EQ(tree->ComputeMaxColumnWidth(0, false), 0);
  tree->TreeOptions()->SetPaintOptions(tree->TreeOptions()->PaintOptions() + TVTPaintOptions{toShowVertGridLines});
  EXPECT_EQ(tree->ComputeMaxColumnWidth(0, false), 1);
}

// Three top-level nodes, the second expanded with two children; indent 18, margin 4, and the
// main column indented by level (plus one for the root lines).
TEST_F(ColumnWidths, TheWidestCellCountsIndentMarginAndNodeWidth) {
  struct Case {
    const char* What;
    TColumnIndex Column;
    bool Smart;
    TVTPaintOptions Add;
    int Expected;
  };
  const Case cases[] = {
      {"main column", 0, false, {}, 2 * 18 + 4 + 45},
      {"main column, fixed indent", 0, false, {toFixedIndent}, 18 + 4 + 50},
      {"main column with grid lines", 0, false, {toShowVertGridLines}, 2 * 18 + 4 + 45 + 1},
      {"other column", 1, false, {}, 4 + 60},
      {"main column, the two rows in view", 0, true, {}, 18 + 4 + 45},
  };
  for (const Case& c : cases) {
    auto* tree = MakeTree<TMeasuredTree>();
    tree->Header()->Columns()->AddColumn();
    tree->Header()->Columns()->AddColumn();
    SetClientSize(tree, 200, 30);
    tree->SetRootNodeCount(3);
    PVirtualNode second = tree->GetNextVisibleNode(tree->GetFirstVisibleNode());
    tree->SetNodeChildCount(second, 2);
    tree->ToggleNodeExpansion(second);
    tree->TreeOptions()->SetPaintOptions(tree->TreeOptions()->PaintOptions() + c.Add);
    EXPECT_EQ(tree->ComputeMaxColumnWidth(c.Column, c.Smart), c.Expected) << c.What;
  }
}

TEST_F(ColumnWidths, TheApplicationMayChangeHowAndWhatIsMeasured) {
  auto* tree = MakeTree<TMeasuredTree>();
  tree->Header()->Columns()->AddColumn();
  SetClientSize(tree, 200, 30);
  tree->SetRootNodeCount(5);
  tree->OnBeforeGetMaxColumnWidth = TVTBeforeGetMaxColumnWidthEvent([](TVTHeader*, TColumnIndex, bool& Smart) { Smart = true; });
  EXPECT_EQ(tree->ComputeMaxColumnWidth(0, false), 18 + 4 + 45);  // rows 0 and 1 only
  tree->OnAfterGetMaxColumnWidth = TVTAfterGetMaxColumnWidthEvent([](TVTHeader*, TColumnIndex, int& Width) { Width += 100; });
  EXPECT_EQ(tree->ComputeMaxColumnWidth(0, false), 18 + 4 + 45 + 100);
}

// Fitting sets each column of the range to its widest cell; animated, on the virtual clock.
TEST_F(ColumnWidths, FittingSetsTheColumnsToTheirContent) {
  auto* tree = MakeTree<TMeasuredTree>();
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  columns->AddColumn()->SetWidth(200);
  columns->AddColumn()->SetWidth(20);
  columns->AddColumn()->SetWidth(30);
  tree->SetRootNodeCount(3);
  const uint64_t start = win::clock::NowUs();
  tree->Header()->FitColumnsToContent(true, smaNoColumn, 0, 1);
  EXPECT_EQ(win::clock::NowUs() - start, 2 * 32 * 1000u);
  EXPECT_EQ(Widths(columns), (std::vector<int>{18 + 4 + 50, 4 + 60, 30}));
  EXPECT_EQ(columns->ItemAt(2)->Left(), 72 + 64);
  // A column the application refuses keeps its width.
  tree->OnBeforeAutoFitColumn = TVTBeforeAutoFitColumnEvent(
      [](TVTHeader*, TColumnIndex Column, TSmartAutoFitType&, bool& Allowed) { Allowed = Column != 2; });
  tree->Header()->FitColumnsToContent(false, smaNoColumn, 0, -1);
  EXPECT_EQ(columns->ItemAt(2)->Width(), 30);
}

// Revert goes animated, on the virtual clock: 32 steps of a millisecond each.
TEST_F(ColumnWidths, RevertingTwiceRestoresTheWidthsBeforeTheFirst) {
  auto* tree = MakeTreeWithColumns({50, 60});
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  columns->ItemAt(0)->SetWidth(120);
  columns->ItemAt(1)->SetWidth(20);
  const uint64_t start = win::clock::NowUs();
  tree->Header()->RevertColumnWidths();
  EXPECT_EQ(win::clock::NowUs() - start, 2 * 32 * 1000u);
  EXPECT_EQ(Widths(columns), (std::vector<int>{50, 60}));
  tree->Header()->RevertColumnWidths();
  EXPECT_EQ(Widths(columns), (std::vector<int>{120, 20}));
}

TEST_F(ColumnWidths, AnimatedResizeSlidesTheRestAndReachesItsTarget) {
  auto* tree = MakeTreeWithColumns({40, 60});
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  tree->SetBorderStyle(bsNone);
  SetClientSize(tree, 200, 80);
  // The client shows a marker in column 1; growing column 0 slides it right by the change.
  const win::HDC dc = win::GetDC(tree->Handle());
  const win::HBRUSH white = win::CreateSolidBrush(0xFFFFFF), black = win::CreateSolidBrush(0);
  const TRect all = Rect(0, 0, 200, 80), marker = Rect(44, 0, 46, 80);
  win::FillRect(dc, &all, white);
  win::FillRect(dc, &marker, black);
  win::ReleaseDC(tree->Handle(), dc);
  const uint64_t start = win::clock::NowUs();
  columns->ResizeAnimated(0, 104);
  EXPECT_EQ(win::clock::NowUs() - start, 32 * 1000u);
  EXPECT_EQ(columns->ItemAt(0)->Width(), 104);
  EXPECT_EQ(columns->ItemAt(1)->Left(), 104);
  EXPECT_EQ(PixelAt(tree, 44 + 64, 40), 0u);
  EXPECT_EQ(PixelAt(tree, 44, 40), 0xFFFFFFu);
  // Limits apply, and nothing happens without a change.
  columns->ResizeAnimated(0, 5);
  EXPECT_EQ(columns->ItemAt(0)->Width(), 10);
  const uint64_t again = win::clock::NowUs();
  columns->ResizeAnimated(0, 10);
  columns->ResizeAnimated(7, 10);
  EXPECT_EQ(win::clock::NowUs(), again);
  win::DeleteObject(white);
  win::DeleteObject(black);
}

// The strip a band scroll uncovers is filled on the first step only, in each column's colour
// (the given brush where a column follows the tree); later steps just move what is there.
TEST_F(ColumnWidths, ScrolledBandsFillTheUncoveredStripOnTheFirstStepOnly) {
  auto* tree = MakeTreeWithColumns({50, 60, 70});
  SetClientSize(tree, 200, 80);
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  columns->ItemAt(0)->SetColor(clRed);
  columns->ItemAt(1)->SetColor(clLime);
  const win::COLORREF red = 0x0000FF, lime = 0x00FF00, blue = 0xFF0000, white = 0xFFFFFF, black = 0;
  const win::HBRUSH treeBrush = win::CreateSolidBrush(blue), whiteBrush = win::CreateSolidBrush(white),
                    blackBrush = win::CreateSolidBrush(black);
  const TRect band = Rect(0, 10, 200, 70);
  struct Case {
    const char* What;
    bool Up;
    int StepIndex;
    int Row;  // a row of the strip the step uncovers
    std::vector<win::COLORREF> Colors;  // at x 10, 80, 150 and 190 (right of every column)
  };
  const Case cases[] = {
      {"up, step 0", true, 0, 66, {red, lime, blue, white}},
      {"down, step 0", false, 0, 13, {red, lime, blue, white}},
      {"up, step 1", true, 1, 64, {black, black, black, black}},
      {"down, step 1", false, 1, 15, {black, black, black, black}},
  };
  for (const Case& c : cases) {
    const win::HDC dc = win::GetDC(tree->Handle());
    // White, with a black line that a scroll by 5 moves onto the checked row.
    const TRect all = Rect(0, 0, 200, 80), line = Rect(0, c.Up ? c.Row + 5 : c.Row - 5, 200, (c.Up ? c.Row + 5 : c.Row - 5) + 1);
    win::FillRect(dc, &all, whiteBrush);
    win::FillRect(dc, &line, blackBrush);
    if (c.Up)
      columns->ScrollBandUp(dc, treeBrush, band, 5, c.StepIndex);
    else
      columns->ScrollBandDown(dc, treeBrush, band, 5, c.StepIndex);
    win::ReleaseDC(tree->Handle(), dc);
    const int xs[] = {10, 80, 150, 190};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(PixelAt(tree, xs[i], c.Row), c.Colors[i]) << c.What << " x " << xs[i];
    if (&c == &cases[0]) SaveScreenshot(tree->Handle(), "ColumnBandsScrolledUp.png");
  }
  win::DeleteObject(treeBrush);
  win::DeleteObject(whiteBrush);
  win::DeleteObject(blackBrush);
}

}  // namespace
}  // namespace vt::testing
