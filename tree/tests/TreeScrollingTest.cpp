// Scrolling as a user meets it: offsets clamped to the tree, the scroll bars' requests, the
// wheel, the scroll bars themselves, pixels that move (or stay) and rows brought into view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/rtl/Conversions.h"
#include "platform/win/gdi/SettingSwitches.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/Window.h"
#include "tree/TreeColumn.h"
#include "tree/TreeColumns.h"
#include "tree/WorkerThread.h"
#include "tree/tests/ScrollTestTree.h"

namespace vt::testing {
namespace {
using namespace gui;
using namespace win;

// The cases run as one sequence: a row starts from the offset the row before it left behind, so
// reordering them changes which values count as a change.
TEST_F(ScrollingTest, OffsetsAreClampedToTheTreeAndAnUnchangedValueScrollsNothing) {
  auto* tree = MakeScrollTree(50);
  // The lowest offset the tree accepts, negative because offsets count down from 0 as the rows
  // move up. With rows of 18 and a client height of 200 it would be 200 - 900 = -700. The
  // assertion after it keeps -100 and -37 well inside the range, so those cases are not clamped.
  const int bottom = tree->ClientHeight() - 50 * RowHeight;
  ASSERT_LT(bottom, -600);
  // A value counts as a change by where the offset ends up after clamping: 40 becomes 0 and
  // scrolls back from -100, while bottom - 1 becomes bottom, where the tree already stands, and
  // reports nothing.
  struct Case {
    int value, expected;
    bool changes;
  } cases[] = {
      {-100, -100, true},     {-100, -100, false},  {40, 0, true},        {0, 0, false},
      {-100000, bottom, true}, {bottom - 1, bottom, false}, {-37, -37, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const int before = tree->OffsetY();
    // Emptied before the call, so the size check below counts the scrolls of this one case.
    scrolls->clear();
    EXPECT_EQ(tree->DoSetOffsetXY({0, c.value}, sufAll), c.changes);
    EXPECT_EQ(tree->OffsetY(), c.expected);
    if (c.changes) {
      ASSERT_EQ(scrolls->size(), 1u);
      // The reported scroll is the distance moved, not the new offset: going from -100 to the
      // clamped 0 gives {0, 100}.
      EXPECT_EQ((*scrolls)[0], (TPoint{0, c.expected - before}));
    } else {
      EXPECT_TRUE(scrolls->empty());
    }
    // The bar follows the offset.
    EXPECT_EQ(GetScrollPos(tree->Handle(), SB_VERT), -c.expected);
  }
  // Nothing to scroll sideways without anything wider than the window.
  tree->SetOffsetX(-30);
  EXPECT_EQ(tree->OffsetX(), 0);
}

// Nodes added one by one to a shown tree leave the worker alone and the scroll bar as it was
// until the next paint, which sets the bar once and shows the new rows.
TEST_F(ScrollingTest, NodesAddedOneByOneReachTheBarAndTheScreenAtTheNextPaint) {
  auto* tree = MakeScrollTree(1);
  tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, TVSTTextType, std::u16string& Text) {
    Text = u"WWWWWWWW";
  };
  // Lets the work left over from creating the tree finish first, so that whatever the loop
  // observes comes from the added nodes.
  session.PumpUntilIdle();
  for (int i = 0; i < 200; ++i) {
    tree->AddChildNode(nullptr);
    // Asked after every single insertion, because the worker must not be told about any of them,
    // not just about the last.
    EXPECT_FALSE(WorkerKnows(tree)) << i;
  }
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE;
  GetScrollInfo(tree->Handle(), SB_VERT, &info);
  // No message has been pumped since the loop, so the bar still has its earlier range.
  EXPECT_LT(info.nMax, 201 * RowHeight) << "not yet";
  session.PumpUntilIdle();
  GetScrollInfo(tree->Handle(), SB_VERT, &info);
  // The 200 added rows and the one the tree was made with.
  EXPECT_EQ(info.nMax, 201 * RowHeight);
  win::Surface shot = session.Capture(tree->Handle());
  int ink = 0;
  // Counts the pixels along one line through the fourth row that differ from the pixel at x = 4,
  // which serves as the background. The mask drops the top byte, so only the colour is compared.
  for (int x = ContentLeft; x < ContentLeft + 40; ++x)
    ink += (shot.Row(3 * RowHeight + 9)[x] & 0xFFFFFF) != (shot.Row(3 * RowHeight + 9)[4] & 0xFFFFFF);
  EXPECT_GT(ink, 5) << "the fourth row shows its text";
}

TEST_F(ScrollingTest, EveryVerticalScrollRequestMovesTheOffset) {
  auto* tree = MakeScrollTree(50);
  // The page up case expects -200 + page with no clamping, so it holds only while the client area
  // is no taller than 200.
  const int page = tree->ClientHeight(), bottom = page - 50 * RowHeight;
  struct Case {
    WORD code;
    int expected;  // from -200
  } cases[] = {
      {SB_LINEUP, -180},        {SB_LINEDOWN, -220}, {SB_PAGEUP, -200 + page}, {SB_PAGEDOWN, -200 - page},
      {SB_TOP, 0},              {SB_BOTTOM, bottom}, {SB_THUMBTRACK, -200},    {SB_THUMBPOSITION, -200},
      {SB_ENDSCROLL, -200},     {99, -200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Every request starts again from -200, so the cases do not depend on each other's offsets.
    tree->SetOffsetY(-200);
    // The high word, where a thumb request carries its position, is 0 here. The thumb cases still
    // expect -200, so they would fail if the tree took the position from the message.
    EXPECT_EQ(Send(tree, WM_VSCROLL, MAKEWPARAM(c.code, 0)), 0);
    EXPECT_EQ(tree->OffsetY(), c.expected);
    EXPECT_EQ(tree->TreeStates().Contains(tsThumbTracking), c.code == SB_THUMBTRACK || c.code == SB_THUMBPOSITION);
    // Ends the tracking a thumb request has begun. Without it the state would still be set when
    // the next case checks that its own code does not track.
    Send(tree, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0));
  }
}

TEST_F(ScrollingTest, DraggingTheThumbScrollsTheTree) {
  auto* tree = MakeScrollTree(50);
  RECT window{};
  GetWindowRect(tree->Handle(), &window);
  // The middle of the bar, counted in from the window's right edge past a border of 2 pixels.
  const int barX = window.right - 2 - GetSystemMetrics(SM_CXVSCROLL) / 2;
  // Past the top border and the up arrow, then 4 pixels into the thumb, which touches the arrow
  // while the offset is 0.
  const int thumbY = window.top + 2 + GetSystemMetrics(SM_CYVSCROLL) + 4;
  // Queued as one gesture: the bar holds the mouse in a loop of its own until the release.
  display::InputEvent e;
  for (auto [kind, y] : {std::pair{display::InputEvent::MouseMove, thumbY}, {display::InputEvent::ButtonDown, thumbY},
                         {display::InputEvent::MouseMove, thumbY + 20}, {display::InputEvent::ButtonUp, thumbY + 20}}) {
    e.kind = kind;
    e.pt = {barX, y};
    DeliverInput(e);
  }
  session.PumpUntilIdle();
  // The thumb's track is shorter than the tree, so a pixel of thumb travel stands for several
  // pixels of rows: the 20 dragged here must give more than 100.
  EXPECT_LT(tree->OffsetY(), -100);
  EXPECT_EQ(GetScrollPos(tree->Handle(), SB_VERT), -tree->OffsetY());
  EXPECT_FALSE(tree->TreeStates().Contains(tsThumbTracking));
}

// BorderWidth and the bevel frame the scroll bars as they frame the rows: every column of the
// frame beside, above or below a bar is no part of it (a click there scrolls nothing), the bar
// inside the frame still is.
TEST_F(ScrollingTest, TheFrameAroundTheScrollBarsIsNoPartOfThem) {
  struct Frame {
    const char* What;
    int Border;
    TBevelKind Bevel;
  };
  for (const Frame& f : {Frame{"BorderWidth alone", 4, bkNone}, Frame{"BorderWidth and a flat bevel", 6, bkFlat},
                         Frame{"a bevel alone", 0, bkFlat}, Frame{"a soft bevel alone", 0, bkSoft}}) {
    SCOPED_TRACE(f.What);
    auto* tree = MakeScrollTree(50);
    AddColumns(tree, {{400, clWhite, false}});  // wider than the tree: both bars show
    // Without the window's own border, the frame consists of the border width and the bevel alone,
    // which the sum below relies on.
    tree->SetBorderStyle(bsNone);
    tree->SetBorderWidth(f.Border);
    tree->SetBevelKind(f.Bevel);
    session.PumpUntilIdle();
    // The default bevel is a raised inner and a lowered outer ring of one pixel each.
    const int frame = f.Border + (f.Bevel == bkNone ? 0 : 2);
    RECT window{};
    GetWindowRect(tree->Handle(), &window);
    const int w = window.right - window.left, h = window.bottom - window.top;
    const TPoint client = tree->ClientToScreen({0, 0});
    // The client area's lower edge in window coordinates, like all the points below. The
    // horizontal bar begins there and the vertical bar ends there, so 5 pixels above it is the
    // down arrow and 5 below it the horizontal bar.
    const int clientBottom = client.y - window.top + tree->ClientHeight();
    const int barX = w - frame - GetSystemMetrics(SM_CXVSCROLL) / 2, downArrowY = clientBottom - 5;
    struct Case {
      std::string What;
      int X, Y;
      LRESULT Hit;
    };
    std::vector<Case> cases = {
        {"the vertical bar's down arrow", barX, downArrowY, HTVSCROLL},
        {"the vertical bar's outer column", w - frame - 1, downArrowY, HTVSCROLL},
        {"the horizontal bar", w / 2, clientBottom + 5, HTHSCROLL},
        {"the horizontal bar's outer row", w / 2, h - frame - 1, HTHSCROLL},
    };
    // Counts from the window's edge inwards. The last step reaches w - frame, the pixel right next
    // to the bar's outer column w - frame - 1, so the two sets of points meet without a gap.
    for (int column = 0; column < frame; ++column) {
      cases.push_back({"right frame column " + std::to_string(column) + " beside the down arrow", w - 1 - column,
                       downArrowY, HTBORDER});
      cases.push_back({"top frame row " + std::to_string(column) + " above the vertical bar", barX, column, HTBORDER});
      cases.push_back({"bottom frame row " + std::to_string(column) + " below the horizontal bar", w / 2, h - 1 - column,
                       HTBORDER});
    }
    for (const Case& c : cases) {
      // The hit test takes screen coordinates, hence the window's origin is added to the point.
      EXPECT_EQ(Send(tree, WM_NCHITTEST, 0, MAKELPARAM(window.left + c.X, window.top + c.Y)), c.Hit) << c.What;
      if (c.Hit == HTHSCROLL) continue;  // a click there pages
      QueueClick({window.left + c.X, window.top + c.Y});
      session.PumpUntilIdle();
      // One click on the down arrow moves the tree by one increment; a click on the frame must
      // leave it at 0.
      EXPECT_EQ(tree->OffsetY(), c.Hit == HTVSCROLL ? -int(tree->ScrollBarOptions()->VerticalIncrement()) : 0) << c.What;
      EXPECT_EQ(tree->OffsetX(), 0) << c.What;
      // Back to the top, so that the next click is measured from 0 again.
      tree->SetOffsetY(0);
    }
    delete tree;
  }
}

TEST_F(ScrollingTest, HorizontalRequestsFollowTheIncrementAndThePageRightOfFixedColumns) {
  auto* tree = MakeScrollTree(5);
  AddColumns(tree, {{60, clRed, true}, {400, clWhite, false}});
  // The fixed column's 60 pixels do not scroll, so a page is what remains beside it. The furthest
  // offset to the right is the client width less both columns, 60 + 400.
  const int page = tree->ClientWidth() - 60, right = tree->ClientWidth() - 460;
  struct Case {
    WORD code;
    int expected;  // from -100
  } cases[] = {
      {SB_LINELEFT, -80},  {SB_LINERIGHT, -120}, {SB_PAGELEFT, std::min(0, -100 + page)}, {SB_PAGERIGHT, std::max(right, -100 - page)},
      {SB_LEFT, 0},        {SB_RIGHT, right},    {SB_ENDSCROLL, -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    tree->SetOffsetX(-100);
    // Holds only if the client area is at most 360 wide; in a wider one -100 would be clamped and
    // the expected values would be off.
    ASSERT_EQ(tree->OffsetX(), -100);
    EXPECT_EQ(Send(tree, WM_HSCROLL, MAKEWPARAM(c.code, 0)), 0);
    EXPECT_EQ(tree->OffsetX(), c.expected);
    // In left-to-right layout the effective offset is the plain offset with its sign turned.
    EXPECT_EQ(tree->EffectiveOffsetX(), -c.expected);
  }
}

TEST_F(ScrollingTest, AWheelNotchScrollsLinesOfRowsOrAPage) {
  auto* tree = MakeScrollTree(50);
  AddColumns(tree, {{60, clRed, true}, {100, clWhite, false}, {100, clBlue, false}, {100, clWhite, false},
                    {100, clBlue, false}});
  const int page = tree->ClientHeight(), width = tree->ClientWidth() - 60;
  const int step = tree->Header()->Columns()->ScrollStepWidth();
  // A notch is a delta of 120 and scrolls the set number of lines, each 18 pixels high: 3 lines
  // make 54, so -300 becomes -354. Half a notch is 1.5 lines, or 27 pixels, which shows that parts
  // of a notch are not rounded to whole rows.
  struct Case {
    const char* name;
    WPARAM keys;
    short delta;
    UINT lines;
    TPoint expected;  // offsets from (-100, -300)
  } cases[] = {
      {"one notch down", 0, -120, 3, {-100, -354}},
      {"one notch up", 0, 120, 3, {-100, -246}},
      {"half a notch", 0, -60, 3, {-100, -327}},
      {"a page with Ctrl", MK_CONTROL, -120, 3, {-100, -300 - page}},
      {"a page in page mode", 0, -120, WHEEL_PAGESCROLL, {-100, -300 - page}},
      {"sideways with Shift", MK_SHIFT, -120, 1, {-100 - step, -300}},
      {"a page sideways", MK_SHIFT | MK_CONTROL, 120, 3, {std::min(0, -100 + width), -300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, c.lines, nullptr, 0);
    tree->SetOffsetX(-100);
    tree->SetOffsetY(-300);
    // The cast keeps the 16 bits of a negative delta, so -120 travels as 0xFF88 in the high word
    // and cannot spill into the key flags.
    EXPECT_EQ(Send(tree, WM_MOUSEWHEEL, MAKEWPARAM(c.keys, WORD(c.delta))), 1);
    EXPECT_EQ((TPoint{tree->OffsetX(), tree->OffsetY()}), c.expected);
  }
  // The setting is shared beyond this tree, so it goes back to 3, the count by which a delta of 40
  // makes exactly one line in the test below.
  SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
}

TEST_F(ScrollingTest, TheWheelScrollsSidewaysWhenNothingScrollsVerticallyAndLeavesWhatOnMouseWheelTook) {
  // Two rows fit in the window, so there is no vertical scrolling and the wheel turns to the
  // columns, which are together wider than the tree.
  auto* tree = MakeScrollTree(2);
  AddColumns(tree, {{100, clWhite, false}, {100, clBlue, false}, {100, clWhite, false}, {100, clBlue, false},
                    {100, clWhite, false}});
  ASSERT_EQ(tree->Header()->Columns()->ScrollStepWidth(), 100);
  tree->SetOffsetX(-200);
  Send(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(40)));  // a third of a notch: one line of 100
  EXPECT_EQ(tree->OffsetX(), -100);
  EXPECT_EQ(tree->OffsetY(), 0);

  // The handler holds its own share of the counter, because it stays on the tree after this
  // function's locals are gone.
  auto taken = std::make_shared<int>(0);
  // The count is above 0 from the first call on, so this one expression both counts the call and
  // marks the wheel as handled.
  tree->OnMouseWheel = [taken](TObject*, TShiftState, int, TPoint, bool& Handled) { Handled = ++*taken > 0; };
  EXPECT_EQ(Send(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120))), 1);
  EXPECT_EQ(*taken, 1);
  // Still the offset from the first wheel message: the handled one moved nothing.
  EXPECT_EQ(tree->OffsetX(), -100);
}

TEST_F(ScrollingTest, TheVerticalBarShowsWhenNeededOrAlwaysAndTheOffsetReturnsWhenItGoes) {
  auto* tree = MakeScrollTree(50);
  const auto hasBar = [&] { return (GetWindowLongA(tree->Handle(), GWL_STYLE) & WS_VSCROLL) != 0; };
  EXPECT_TRUE(hasBar());
  tree->SetOffsetY(-300);
  // Two rows leave nothing at -300 to show. The checks follow without pumping messages, so the bar
  // and the offset must be corrected within this call.
  tree->SetRootNodeCount(2);
  EXPECT_FALSE(hasBar());
  EXPECT_EQ(tree->OffsetY(), 0);

  tree->ScrollBarOptions()->SetAlwaysVisible(true);
  session.PumpUntilIdle();
  EXPECT_TRUE(hasBar());
  // The bar has nothing to scroll: its arrows are disabled already.
  EXPECT_FALSE(EnableScrollBar(tree->Handle(), SB_VERT, ESB_DISABLE_BOTH));
  EXPECT_EQ(tree->OffsetY(), 0);

  // The always-visible option is still on and 50 rows need a bar, yet the vertical one must go,
  // since the choice of bars outranks both.
  tree->ScrollBarOptions()->SetScrollBars(ssHorizontal);
  tree->SetRootNodeCount(50);
  session.PumpUntilIdle();
  EXPECT_FALSE(hasBar());
}

TEST_F(ScrollingTest, HorizontalScrollingLeavesTheFixedColumnsPixelsWhereTheyAre) {
  auto* tree = MakeScrollTree(5);
  AddColumns(tree, {{60, clRed, true}, {50, clBlue, false}, {50, clLime, false}, {50, clYellow, false},
                    {300, clAqua, false}});
  tree->Invalidate();
  session.PumpUntilIdle();
  const int height = tree->ClientHeight(), width = tree->ClientWidth();
  // Samples every seventh line at full width into one flat list, so a pixel is found by the number
  // of its sampled line, not by its y.
  const auto shoot = [&] {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; y += 7)
      for (int x = 0; x < width; ++x) pixels.push_back(PixelAt(tree, x, y));
    return pixels;
  };
  const std::vector<COLORREF> before = shoot();
  tree->SetOffsetX(-30);
  session.PumpUntilIdle();
  const std::vector<COLORREF> after = shoot();
  Screenshot(tree, "horizontal_scroll_fixed_column");
  int row = 0;
  for (int y = 0; y < height; y += 7, ++row)
    for (int x = 0; x < width; ++x) {
      // For example, y = 14 is the third sampled line, so its pixels start at 2 * width.
      const size_t at = size_t(row * width + x);
      if (x < 60) {
        ASSERT_EQ(after[at], before[at]) << x << "," << y;
      } else if (x + 30 < width) {
        // The content moved 30 to the left, so x = 60 now shows what was at 90. The last 30
        // columns are newly uncovered and have no earlier pixel to compare with.
        ASSERT_EQ(after[at], before[at + 30]) << x << "," << y;
      }
    }
}

TEST_F(ScrollingTest, ScrollingANodeIntoViewExpandsItsParentsAndBringsItsRowIn) {
  auto* tree = MakeScrollTree(10, 10);
  PVirtualNode parent = tree->GetFirstNode();
  // Walks to the eighth root node and then to its seventh child. The target is row 14 counted from
  // 0 once the parent is expanded, and has no row at all before that.
  for (int i = 0; i < 7; ++i) parent = parent->NextSibling;
  PVirtualNode target = tree->GetFirstChildNode(parent);
  for (int i = 0; i < 6; ++i) target = target->NextSibling;
  ASSERT_FALSE(tree->GetNodeExpanded(parent));

  EXPECT_TRUE(tree->ScrollNodeIntoView(target, false));
  EXPECT_TRUE(tree->GetNodeExpanded(parent));
  TRect r = tree->GetNodeDisplayRect(target, NoColumn, false);
  EXPECT_EQ(r.bottom, tree->ClientHeight());  // just in, at the bottom

  // Already in view: nothing moves; centred: the row's bottom lands in the middle.
  const int offset = tree->OffsetY();
  EXPECT_FALSE(tree->ScrollNodeIntoView(target, false));
  EXPECT_EQ(tree->OffsetY(), offset);
  // Centring moves the tree even though the row is already in view, unlike the call above.
  EXPECT_TRUE(tree->ScrollNodeIntoView(target, true));
  r = tree->GetNodeDisplayRect(target, NoColumn, false);
  EXPECT_EQ(r.bottom, tree->ClientHeight() / 2);

  // Above the window: the row's top lands at the top.
  PVirtualNode first = tree->GetFirstNode();
  // The second row lies above the window after the scrolling so far, so it comes in from the other
  // side.
  EXPECT_TRUE(tree->ScrollNodeIntoView(first->NextSibling, false));
  EXPECT_EQ(tree->GetNodeDisplayRect(first->NextSibling, NoColumn, false).top, 0);
  EXPECT_FALSE(tree->ScrollNodeIntoView(nullptr, false));
}

TEST_F(ScrollingTest, TheTopNodeIsTheFirstRowAfterwards) {
  auto* tree = MakeScrollTree(10, 10);
  PVirtualNode parent = tree->GetFirstNode()->NextSibling->NextSibling;
  PVirtualNode child = tree->GetLastChildNode(parent);
  tree->SetTopNode(child);
  EXPECT_TRUE(tree->GetNodeExpanded(parent));
  // Twelve rows lie above the child: three root nodes, its parent being the third, and nine
  // siblings.
  EXPECT_EQ(tree->OffsetY(), -(3 * RowHeight + 9 * RowHeight));
  EXPECT_EQ(tree->GetTopNode(), child);
}

TEST_F(ScrollingTest, AColumnScrollsIntoViewRightOfTheFixedOnes) {
  auto* tree = MakeScrollTree(5);
  tree->SetWidth(380);
  AddColumns(tree, {{60, clRed, true}, {150, clBlue, false}, {150, clLime, false}, {150, clYellow, false}});
  const int width = tree->ClientWidth();
  // The columns are 510 wide in all, and the expected offsets need a client area that holds the
  // fixed column and a whole scrolling one.
  ASSERT_GT(width, 300);
  struct Case {
    TColumnIndex column;
    bool center;
    // Both are effective offsets, which are positive, so the start is negated when it is set. In
    // the centred case column 2 has its middle at 210 + 75 = 285 and the scrolling area has its
    // own at 30 + width / 2; a width of 376 gives 285 - 218 = 67.
    int startEffective, expectedEffective;
  } cases[] = {
      {3, false, 0, 60 + 450 - width},                  // right of the window: its right edge at the right
      {1, false, 100, 0},                               // under the fixed area: its left edge next to it
      {2, false, 40, 40},                               // in view: nothing moves
      {2, true, 0, 210 + 75 - 30 - width / 2},          // centred right of the fixed area's middle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    tree->SetOffsetX(-c.startEffective);
    // True even for the column already in view, where ScrollNodeIntoView returns false: here the
    // result tells that the column exists, not that anything moved.
    EXPECT_TRUE(tree->ScrollColumnIntoView(c.column, c.center));
    EXPECT_EQ(tree->EffectiveOffsetX(), c.expectedEffective);
  }
  EXPECT_FALSE(tree->ScrollColumnIntoView(7, false));
}

TEST_F(ScrollingTest, ReadingOrderMirrorsTheHorizontalOffset) {
  auto* tree = MakeScrollTree(5);
  AddColumns(tree, {{300, clWhite, false}, {300, clBlue, false}});
  tree->SetOffsetX(-100);
  tree->SetBiDiMode(bdRightToLeft);
  const int range = tree->RangeX(), width = tree->ClientWidth();
  // Right to left, the offset counts from the right end: at 0 the effective offset is range -
  // width, and at -100 it is 100 less.
  EXPECT_EQ(tree->EffectiveOffsetX(), std::max(0, range + tree->OffsetX() - width));
  // Line right in right-to-left layout moves the offset the other way.
  const int before = tree->EffectiveOffsetX();
  Send(tree, WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0));
  // The effective offset grows by 20 as the plain one goes from -100 towards 0, whereas left to
  // right the same request takes it to -120. It stops at the right end.
  EXPECT_EQ(tree->EffectiveOffsetX(), std::min(before + 20, range - width));
}

}  // namespace
}  // namespace vt::testing
