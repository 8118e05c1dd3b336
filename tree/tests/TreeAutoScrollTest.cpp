// Automatic scrolling near the edges on timer 4 and wheel panning with its anchor window and
// cursors, on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "tree/TreeOptions.h"
#include "tree/tests/ScrollTestTree.h"

namespace vt::testing {
namespace {
using namespace gui;
using namespace win;

class AutoScrollTest : public ScrollingTest {
protected:
  // A tall tree with a rubber band running.
  TScrollTree* MakeBandTree() {
    auto* tree = MakeScrollTree(500);
    tree->TreeOptions()->SetAutoOptions(tree->TreeOptions()->AutoOptions() + TVTAutoOptions{toAutoScroll});
    tree->DoStateChange({tsDrawSelecting});
    return tree;
  }
  void MoveTo(TControl* Control, int X, int Y) { session.MoveMouse(ScreenPoint(Control, X, Y)); }
};

TEST_F(AutoScrollTest, TheEdgeZonesGiveTheDirectionsTheTreeCanStillScroll) {
  auto* tree = MakeBandTree();
  AddColumns(tree, {{600, clWhite, false}});
  tree->SetAutoScrollDelay(0);
  const int width = tree->ClientWidth(), height = tree->ClientHeight();
  struct Case {
    TPoint offset, at;
    uint32_t expected;
  } cases[] = {
      {{0, 0}, {100, 5}, 0},                                  // at the top already
      {{0, -100}, {100, 5}, sdUp},
      {{0, -100}, {100, 17}, sdUp},
      {{0, -100}, {100, 18}, 0},
      {{0, -100}, {100, height - 5}, sdDown},
      {{0, -100}, {100, height + 50}, sdDown},                // below the window too
      {{-50, -100}, {5, 5}, sdLeft | sdUp},
      {{0, -100}, {5, height / 2}, 0},                        // nothing further left
      {{0, -100}, {width - 5, height - 5}, sdRight | sdDown},
      {{width - 600, -100}, {width - 5, height / 2}, 0},      // at the right end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
    tree->SetOffsetX(c.offset.x);
    tree->SetOffsetY(c.offset.y);
    EXPECT_EQ(tree->DetermineScrollDirections(c.at.x, c.at.y), c.expected);
  }
  // No rubber band, drag or panning: nothing scrolls by itself.
  tree->DoStateChange({}, {tsDrawSelecting});
  EXPECT_FALSE(tree->CanAutoScroll());
  EXPECT_EQ(tree->DetermineScrollDirections(100, 5), 0u);
}

TEST_F(AutoScrollTest, OverTheTreeItselfTheScrollWaitsForTheDelay) {
  auto* tree = MakeBandTree();
  tree->SetOffsetY(-100);
  const int height = tree->ClientHeight();
  // Inside the tree's own window (screen coordinates looked up): the delay applies.
  EXPECT_EQ(tree->DetermineScrollDirections(50, height - 5), 0u);
  session.AdvanceTime(tree->AutoScrollDelay() - 1);
  EXPECT_EQ(tree->DetermineScrollDirections(50, height - 5), 0u);
  session.AdvanceTime(1);
  EXPECT_EQ(tree->DetermineScrollDirections(50, height - 5), sdDown);
  // Leaving the zone starts the wait afresh.
  EXPECT_EQ(tree->DetermineScrollDirections(50, 50), 0u);
  EXPECT_EQ(tree->DetermineScrollDirections(50, height - 5), 0u);
  // Below the tree, over the form, it scrolls at once.
  EXPECT_EQ(tree->DetermineScrollDirections(50, height + 30), sdDown);
}

TEST_F(AutoScrollTest, TheBandBelowTheWindowScrollsFasterTheFartherTheMouseIs) {
  auto* tree = MakeBandTree();
  const int height = tree->ClientHeight();
  for (int distance : {5, 10, 40}) {
    SCOPED_TRACE(distance);
    tree->SetOffsetY(-100);
    MoveTo(tree, 50, height + distance);
    tree->DoAutoScroll(50, height + distance);
    EXPECT_TRUE(tree->TreeStates().Contains(tsScrollPending));
    scrolls->clear();
    session.AdvanceTime(tree->AutoScrollDelay());
    EXPECT_TRUE(tree->TreeStates().Contains(tsScrolling));
    ASSERT_FALSE(scrolls->empty());
    EXPECT_EQ((*scrolls)[0].y, -20 * distance);
    // Back inside and away from the edges: the scrolling stops.
    MoveTo(tree, 50, 50);
    tree->DoAutoScroll(50, 50);
    EXPECT_FALSE(tree->TreeStates().Contains(tsScrolling));
    scrolls->clear();
    session.AdvanceTime(50);
    EXPECT_TRUE(scrolls->empty());
  }
}

TEST_F(AutoScrollTest, BesideTheWindowLevelWithAnEdgeZoneTheBandScrollsTowardsThatEdge) {
  auto* tree = MakeBandTree();
  tree->SetOffsetY(-100);
  MoveTo(tree, -30, 5);  // left of the window, level with the top zone
  tree->DoAutoScroll(-30, 5);
  scrolls->clear();
  session.AdvanceTime(tree->AutoScrollDelay());
  ASSERT_FALSE(scrolls->empty());
  EXPECT_EQ((*scrolls)[0], (TPoint{0, 20}));
}

TEST_F(AutoScrollTest, TheScrollStopsItselfAtTheEndOfTheTree) {
  auto* tree = MakeBandTree();
  const int height = tree->ClientHeight(), bottom = height - 500 * 18;
  tree->SetOffsetY(bottom + 30);
  MoveTo(tree, 50, height + 5);
  tree->DoAutoScroll(50, height + 5);
  session.AdvanceTime(tree->AutoScrollDelay() + 20);
  EXPECT_EQ(tree->OffsetY(), bottom);
  EXPECT_FALSE(tree->TreeStates().Contains(tsScrolling));
  EXPECT_FALSE(tree->TreeStates().Contains(tsScrollPending));
}

class PanningTest : public AutoScrollTest {
protected:
  // A tree that scrolls both ways, panning from (100, 40).
  TScrollTree* StartPanning() {
    auto* tree = MakeScrollTree(500);
    AddColumns(tree, {{600, clWhite, false}});
    tree->SetOffsetX(-100);
    tree->SetOffsetY(-1000);
    tree->SetAutoScrollDelay(0);
    tree->SetLastClickPos({100, 40});
    MoveTo(tree, 100, 40);
    tree->StartWheelPanning({100, 40});
    return tree;
  }
  // A cursor as drawn on white: cursors loaded twice are alike, not the same handle.
  static std::vector<uint32_t> Look(HCURSOR Cursor) {
    TBitmap image;
    image.SetPixelFormat(pf32bit);
    image.SetSize(32, 32);
    image.Canvas()->Brush()->SetColor(clWhite);
    image.Canvas()->FillRect({0, 0, 32, 32});
    DrawIconEx(image.Canvas()->Handle(), 0, 0, Cursor, 0, 0, 0, nullptr, DI_NORMAL);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 32; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(image.ScanLine(y));
      pixels.insert(pixels.end(), row, row + 32);
    }
    return pixels;
  }
  static std::vector<uint32_t> Named(const char* Name) { return Look(LoadCursorA(HInstance, Name)); }
  static std::vector<uint32_t> Shown() { return Look(GetCursor()); }
};

TEST_F(PanningTest, TheAnchorWindowShowsItsShapeAtThePressScrollsTowardsTheMouseAndCloses) {
  auto* tree = StartPanning();
  const HWND anchor = tree->PanAnchorWindow();
  ASSERT_TRUE(IsWindow(anchor));
  EXPECT_TRUE(IsWindowVisible(anchor));
  RECT r{};
  GetWindowRect(anchor, &r);
  const POINT press = ScreenPoint(tree, 100, 40);
  EXPECT_EQ(r.left, press.x - 16);
  EXPECT_EQ(r.top, press.y - 16);
  EXPECT_EQ(r.right - r.left, 32);
  EXPECT_EQ(r.bottom - r.top, 32);
  EXPECT_EQ(GetCapture(), tree->Handle());
  EXPECT_TRUE(tree->TreeStates().Contains(tsWheelPanning));
  EXPECT_TRUE(tree->TreeStates().Contains(tsWheelScrolling));
  // The magenta pixels of the image are cut away; the middle is drawn.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(anchor, region), ERROR);
  EXPECT_TRUE(PtInRegion(region, 16, 16));
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  DeleteObject(region);
  // On screen, over the white tree: the black cross of the image, the tree around it.
  session.PumpUntilIdle();
  const Surface& screen = session.Display().Screen();
  Surface around;
  around.width = around.height = 48;
  around.pixels.resize(48 * 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x)
      around.Row(y)[x] = screen.pixels[size_t(r.top - 8 + y) * size_t(screen.width) + size_t(r.left - 8 + x)] | 0xFF000000u;
  EXPECT_TRUE(display::SavePng(around, "panning_anchor.png"));
  const auto onScreen = [&](int x, int y) { return around.Row(y + 8)[x + 8] & 0xFFFFFFu; };
  EXPECT_EQ(onScreen(16, 16), 0u);
  EXPECT_EQ(onScreen(16, 4), 0u);
  EXPECT_EQ(onScreen(1, 1), 0xFFFFFFu);
  EXPECT_EQ(onScreen(4, 4), 0xFFFFFFu);

  // The mouse goes 60 pixels down: every 20 ms the tree scrolls by the distance less 8.
  MoveTo(tree, 100, 100);
  tree->DoAutoScroll(100, 100);
  tree->AdjustPanningCursor(100, 100);
  EXPECT_TRUE(Shown() == Named("VT_MOVES"));
  scrolls->clear();
  session.AdvanceTime(40);
  ASSERT_EQ(scrolls->size(), 2u);
  EXPECT_EQ((*scrolls)[0], (TPoint{0, -52}));
  EXPECT_EQ((*scrolls)[1], (TPoint{0, -52}));
  // Up and left of the start.
  MoveTo(tree, 70, 10);
  tree->DoAutoScroll(70, 10);
  scrolls->clear();
  session.AdvanceTime(20);
  ASSERT_EQ(scrolls->size(), 1u);
  EXPECT_EQ((*scrolls)[0], (TPoint{22, 22}));
  EXPECT_TRUE(IsWindow(anchor));

  // A wheel notch ends panning (and scrolls as usual).
  const int offset = tree->OffsetY();
  Send(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)));
  EXPECT_FALSE(IsWindow(anchor));
  EXPECT_EQ(tree->PanAnchorWindow(), nullptr);
  EXPECT_NE(GetCapture(), tree->Handle());
  EXPECT_FALSE(tree->TreeStates().Contains(tsWheelPanning));
  EXPECT_FALSE(tree->TreeStates().Contains(tsWheelScrolling));
  EXPECT_EQ(tree->OffsetY(), offset - 54);
  scrolls->clear();
  session.AdvanceTime(100);
  EXPECT_TRUE(scrolls->empty());
}

TEST_F(PanningTest, TheCursorPointsWhereTheTreeScrolls) {
  auto* tree = StartPanning();
  ASSERT_TRUE(Named("VT_MOVEN") != Named("VT_MOVES"));  // the looks tell the cursors apart
  struct Case {
    int x, y;  // from the start
    const char* cursor;
  } cases[] = {
      {0, 0, "VT_MOVEALL"},  {7, -7, "VT_MOVEALL"}, {-20, -20, "VT_MOVENW"}, {-20, 0, "VT_MOVEW"},
      {-20, 20, "VT_MOVESW"}, {0, -20, "VT_MOVEN"},  {0, 20, "VT_MOVES"},    {20, -20, "VT_MOVENE"},
      {20, 8, "VT_MOVEE"},    {20, 9, "VT_MOVESE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    tree->AdjustPanningCursor(100 + c.x, 40 + c.y);
    EXPECT_TRUE(Shown() == Named(c.cursor));
  }
  tree->StopWheelPanning();

  // A tree that scrolls only vertically points up or down.
  auto* narrow = MakeScrollTree(500);
  narrow->SetLastClickPos({100, 40});
  narrow->StartWheelPanning({100, 40});
  for (const Case& c : {Case{0, 0, "VT_MOVENS"}, Case{-30, -20, "VT_MOVEN"}, Case{30, 20, "VT_MOVES"}}) {
    SCOPED_TRACE(c.cursor);
    narrow->AdjustPanningCursor(100 + c.x, 40 + c.y);
    EXPECT_TRUE(Shown() == Named(c.cursor));
  }
  narrow->StopWheelPanning();
  EXPECT_EQ(narrow->PanAnchorWindow(), nullptr);
}

}  // namespace
}  // namespace vt::testing
