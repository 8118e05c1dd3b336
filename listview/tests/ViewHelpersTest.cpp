// The control's view helpers: view-style tests, the header's hit test and clipping, the
// edit test, cell sizes and the built-in glyphs.
#include <gtest/gtest.h>

#include <memory>

#include "listview/CellSize.h"
#include "listview/Glyphs.h"
#include "listview/tests/ListviewTestKit.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/Gdi.h"

namespace lv::testing {
namespace {

using ViewHelpers = ListviewTest;

TEST_F(ViewHelpers, ViewStyleTests) {
  struct Case {
    TBriskViewStyle view;
    bool vertical, thumbnail, header;
  };
  // Every style is listed with its three answers. Only elsList and elsFilmStrip do not flow
  // vertically, and elsReportThumb counts both as a thumbnail view and as one with a header.
  for (const Case& c : {Case{elsIcon, true, false, false}, Case{elsSmallIcon, true, false, false},
                        Case{elsList, false, false, false}, Case{elsReport, true, false, true},
                        Case{elsThumbnail, true, true, false}, Case{elsTile, true, false, false},
                        Case{elsReportThumb, true, true, true}, Case{elsFilmStrip, false, true, false},
                        Case{elsGrid, true, false, true}}) {
    lv->SetView(c.view);
    EXPECT_EQ(lv->VerticalFlowView(), c.vertical) << BriskViewStyleNames[c.view];
    EXPECT_EQ(lv->ThumbnailView(), c.thumbnail) << BriskViewStyleNames[c.view];
    EXPECT_EQ(lv->HeaderInView(), c.header) << BriskViewStyleNames[c.view];
  }
}

TEST_F(ViewHelpers, AHeaderShownInAllViewsBecomesVisibleWhenAsked) {
  lv->SetView(elsIcon);
  lv->Header()->SetVisible(false);
  lv->Header()->SetShowInAllViews(true);
  // The question has a side effect: with ShowInAllViews set, asking makes the hidden header
  // visible. The check of Visible therefore has to come after it.
  EXPECT_TRUE(lv->HeaderInView());
  EXPECT_TRUE(lv->Header()->Visible());
}

// Packs a point as a mouse message does, X in the low word and Y in the high word. Going through
// 16 bits keeps a negative X out of Y's half: (-1, 5) becomes 0x0005FFFF.
uint32_t Packed(int X, int Y) { return uint32_t(uint16_t(int16_t(Y))) << 16 | uint16_t(int16_t(X)); }

TEST_F(ViewHelpers, HeaderPoints) {
  TRecordingListview* control = MakeWindowedListview();
  control->SetView(elsReport);
  TTestColumn* column = control->AddColumn(u"c");
  struct Case {
    const char* name;
    gui::TPoint point;
    TBriskViewStyle view;
    uint8_t dragState;
    uint32_t states;
    bool hot, force, expected;
  };
  // The strip is 20 pixels high, so row 19 is inside and row 20 is not. Holding the mouse or
  // having a hot column makes any point a header point, even at y = 200, while a drag turns off
  // even a point in the strip unless force is set.
  for (const Case& c : {
           Case{"in the strip", {5, 5}, elsReport, 0, 0, false, false, true},
           Case{"last row of the strip", {399, 19}, elsReport, 0, 0, false, false, true},
           Case{"below the strip", {5, 20}, elsReport, 0, 0, false, false, false},
           Case{"left of the window", {-1, 5}, elsReport, 0, 0, false, false, false},
           Case{"no header in the view", {5, 5}, elsIcon, 0, 0, false, false, false},
           Case{"header holds the mouse", {5, 200}, elsIcon, 0, ebcsHeaderCapture, false, false, true},
           Case{"hot column", {5, 200}, elsReport, 0, 0, true, false, true},
           Case{"while dragging", {5, 5}, elsReport, 1, 0, false, false, false},
           Case{"forced while dragging", {5, 5}, elsReport, 1, 0, false, true, true},
       }) {
    // Each case sets the view, the drag state, the states and the hot column anew, so nothing
    // carries over from the case before.
    control->SetView(c.view);
    control->DragManager()->State = c.dragState;
    control->SetStates(c.states);
    control->Header()->SetHotColumn(c.hot ? column : nullptr);
    EXPECT_EQ(control->IsHeaderPoint(Packed(c.point.x, c.point.y), c.force), c.expected) << c.name;
  }
  // The last case left a drag running, which would by itself make the checks below false.
  control->DragManager()->State = 0;
  control->SetView(elsReport);
  // Drag selection and header dragging each block the test on their own, so only one of them is
  // set at a time and it is cleared again before the next.
  for (uint8_t* state : {&control->DragSelect()->State, &control->Header()->DragState}) {
    *state = 1;
    EXPECT_FALSE(control->IsHeaderPoint(Packed(5, 5), false));
    *state = 0;
  }
}

// Paints the whole canvas after clipping the header off, with the canvas's origin moved.
std::unique_ptr<gui::TBitmap> PaintedPastHeader(TCustomBriskListview* Control, bool ResetClip) {
  auto bitmap = std::make_unique<gui::TBitmap>();
  bitmap->SetPixelFormat(gui::pf32bit);
  bitmap->SetSize(Control->ClientWidth(), Control->ClientHeight());
  gui::TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetColor(gui::clWhite);
  // White marks the pixels that later painting does not reach.
  canvas->FillRect({0, 0, bitmap->Width(), bitmap->Height()});
  win::HDC dc = canvas->Handle();
  // An earlier clipping to the left 100 pixels, which shows whether ClipHeader replaces it or adds
  // to it.
  win::IntersectClipRect(dc, 0, 0, 100, bitmap->Height());
  // Logical y -50 now falls on device row 0. The header has to be clipped by its place on the
  // device, so a clip taken in logical coordinates would land 50 rows too low.
  win::SetWindowOrgEx(dc, 0, -50, nullptr);
  Control->ClipHeader(canvas, ResetClip);
  win::POINT origin{};
  win::GetWindowOrgEx(dc, &origin);
  EXPECT_EQ(origin.y, -50);  // the origin comes back
  canvas->Brush()->SetColor(gui::clRed);
  // Starts at -50 to cover the bitmap from its first device row, so only the clipping can leave
  // pixels white.
  canvas->FillRect({0, -50, bitmap->Width(), bitmap->Height()});
  // With the origin back at zero, the callers can read pixels by device coordinates.
  win::SetWindowOrgEx(dc, 0, 0, nullptr);
  win::SelectClipRgn(dc, nullptr);  // pixels outside the clipping do not read back
  return bitmap;
}

TEST_F(ViewHelpers, ClippingTheHeaderKeepsPaintOffTheStrip) {
  TRecordingListview* control = MakeWindowedListview();
  control->SetView(elsReport);
  auto painted = PaintedPastHeader(control, true);
  // Row 19 is the last of the strip and stays white, and row 20 is the first that takes paint.
  EXPECT_EQ(painted->Canvas()->Pixels(5, 19), gui::clWhite);
  EXPECT_EQ(painted->Canvas()->Pixels(5, 20), gui::clRed);
  EXPECT_EQ(painted->Canvas()->Pixels(300, 20), gui::clRed);  // the earlier clip is gone
  // Without ResetClip the earlier clipping stays.
  painted = PaintedPastHeader(control, false);
  EXPECT_EQ(painted->Canvas()->Pixels(5, 20), gui::clRed);
  // x = 300 lies outside the 100 pixels clipped earlier, so the paint does not reach it.
  EXPECT_EQ(painted->Canvas()->Pixels(300, 20), gui::clWhite);
  // Without a header strip nothing is clipped.
  control->SetView(elsIcon);
  painted = PaintedPastHeader(control, true);
  EXPECT_EQ(painted->Canvas()->Pixels(5, 0), gui::clRed);
}

TEST_F(ViewHelpers, AnEditIsActiveWhileFlaggedOrHoldingAnItem) {
  // The flag and the item are tried one at a time, so either must be enough by itself.
  EXPECT_FALSE(lv->EditActive());
  lv->EditManager()->SetActive(true);
  EXPECT_TRUE(lv->EditActive());
  lv->EditManager()->SetActive(false);
  TTestItem* item = lv->AddItem(lv->AddGroup(u"g"), u"a");
  lv->EditManager()->Item = item;
  EXPECT_TRUE(lv->EditActive());
  lv->EditManager()->Item = nullptr;
}

TEST_F(ViewHelpers, CellSizeDefaultsFollowTheDesktopResolution) {
  for (int style = 0; style < BriskViewStyleCount; ++style) {
    TBriskCellSize* size = lv->CellSize(TBriskViewStyle(style));
    // The three styles with rows have cells 17 high; the others are 75 by 75.
    const bool report = style == elsReport || style == elsReportThumb || style == elsGrid;
    EXPECT_EQ(size->Width(), 75) << style;
    EXPECT_EQ(size->Height(), report ? 17 : 75) << style;
    EXPECT_EQ(size->AutoWidth(), size->Width()) << style;
  }
  EXPECT_NE(dynamic_cast<TBriskCellGrid*>(lv->CellSize(elsGrid)), nullptr);
  EXPECT_NE(dynamic_cast<TBriskCellSizeReport*>(lv->CellSize(elsReport)), nullptr);
}

TEST_F(ViewHelpers, CellSizesNeverReadBelowOne) {
  TBriskCellSize* size = lv->CellSize(elsList);
  // The stored size is tried first. Once AutoSizeCaption is on, Width and Height read the
  // automatic size, so the second pair of checks covers that one.
  size->SetSize(-5, 0);
  EXPECT_EQ(size->Width(), 1);
  EXPECT_EQ(size->Height(), 1);
  size->SetAutoSizeCaption(true);
  size->SetAutoSize(0, 0);
  EXPECT_EQ(size->Width(), 1);
  EXPECT_EQ(size->Height(), 1);
}

TEST_F(ViewHelpers, AutomaticAndStoredSizes) {
  TBriskCellSize* size = lv->CellSize(elsReport);
  // Stores 120 by 20, while the automatic height stays at its default of 17. That is why 17 is
  // read once the automatic size is in use.
  size->SetSize(120, 20);
  size->SetAutoSizeCaption(true);
  // The width differs from the stored 120, so the automatic width becomes 200. The stored size is
  // left alone and returns when the automatic sizing is turned off.
  size->SetSize(200, 20);  // the height equals the stored one and stays automatic as it was
  EXPECT_EQ(size->Width(), 200);
  EXPECT_EQ(size->Height(), 17);
  size->SetAutoSizeCaption(false);  // the stored size comes back and becomes the automatic one
  EXPECT_EQ(size->Width(), 120);
  EXPECT_EQ(size->AutoWidth(), 120);
  EXPECT_EQ(size->AutoHeight(), 20);
  // Assigning takes the size in use of the source as the stored size.
  TBriskCellSize copy(nullptr);
  size->SetAutoSizeCaption(true);
  // The stored size is still 120 by 20, so finding 90 by 30 in the copy shows that the automatic
  // size was taken. The copy itself has automatic sizing off.
  size->SetAutoSize(90, 30);
  copy.Assign(size);
  EXPECT_EQ(copy.Width(), 90);
  EXPECT_EQ(copy.Height(), 30);
  EXPECT_FALSE(copy.AutoSizeCaption());
}

TEST_F(ViewHelpers, ASizeChangeRebuildsTheLayout) {
  lv->GroupGrid = TRecordingGrid::StaticClass();
  TTestGroup* group = lv->AddGroup(u"g");
  // Called for its effect, not its result, and before the log is emptied, so only what the size
  // change causes is recorded.
  group->Grid();
  lv->TakeLog();
  lv->CellSize(elsIcon)->SetWidth(40);
  EXPECT_EQ(lv->TakeLog(), (std::vector<std::string>{"RebuildGrid g"}));
}

TEST_F(ViewHelpers, TheCellHeightIsTheFirstGroupsGrids) {
  // Without a group there is no grid to ask, and the height is zero.
  EXPECT_EQ(lv->Groups()->CellHeight(), 0);
  lv->AddGroup(u"g");
  lv->SetView(elsReport);
  EXPECT_EQ(lv->Groups()->CellHeight(), 17);
  lv->CellSize(elsReport)->SetHeight(30);
  EXPECT_EQ(lv->Groups()->CellHeight(), 30);
  // Switching the view switches the cell size in use, so the height follows tile's own 64 and no
  // longer the 30 set for the report view.
  lv->SetView(elsTile);
  lv->CellSize(elsTile)->SetHeight(64);
  EXPECT_EQ(lv->Groups()->CellHeight(), 64);
}

TEST_F(ViewHelpers, BuiltInGlyphsLoadOnceWithMagentaTransparent) {
  TBriskGlyphs* glyphs = lv->Glyphs();
  for (auto getter : {&TBriskGlyphs::DefaultExpanded, &TBriskGlyphs::DefaultCollapsed, &TBriskGlyphs::SortArrowUp,
                      &TBriskGlyphs::SortArrowDown}) {
    gui::TBitmap* bitmap = (glyphs->*getter)();
    ASSERT_FALSE(bitmap->Empty());
    EXPECT_TRUE(bitmap->Transparent());
    EXPECT_EQ(bitmap->TransparentColor(), gui::TColor(0xFF00FF));
    // A second call must return the same bitmap object, not load another.
    EXPECT_EQ((glyphs->*getter)(), bitmap);
  }
  // Round buttons of one size; arrows of one size, pointing up and down.
  for (gui::TBitmap* button : {glyphs->DefaultExpanded(), glyphs->DefaultCollapsed()}) {
    // A corner in the transparent colour shows that the button does not fill its square.
    EXPECT_EQ(button->Canvas()->Pixels(0, 0), gui::TColor(0xFF00FF));
    EXPECT_EQ(button->Width(), glyphs->DefaultExpanded()->Width());
  }
  gui::TBitmap* up = glyphs->SortArrowUp();
  gui::TBitmap* down = glyphs->SortArrowDown();
  // The left edge tells the direction: the arrow pointing up is transparent in its top corner and
  // painted in its bottom one, where its base is, and the arrow pointing down is the reverse.
  EXPECT_EQ(up->Canvas()->Pixels(0, 0), gui::TColor(0xFF00FF));
  EXPECT_NE(up->Canvas()->Pixels(0, up->Height() - 1), gui::TColor(0xFF00FF));
  EXPECT_NE(down->Canvas()->Pixels(0, 0), gui::TColor(0xFF00FF));
  EXPECT_EQ(down->Canvas()->Pixels(0, down->Height() - 1), gui::TColor(0xFF00FF));
  EXPECT_EQ(up->Width(), down->Width());
  // The control's own group bitmaps stay empty: loading the built-in glyphs does not fill them.
  EXPECT_TRUE(lv->GroupExpandedBitmap()->Empty());
  EXPECT_TRUE(lv->GroupCollapsedBitmap()->Empty());
}

}  // namespace
}  // namespace lv::testing
