// The item painter on memory bitmaps: the default layout's rectangles, the selection
// backgrounds, images, check boxes, captions and the hit tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "listview/CheckGlyph.h"
#include "listview/tests/ListviewTestKit.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/controls/ImageList.h"
#include "shell/drawing/TextDrawing.h"

namespace lv::testing {
namespace {

// Checks how listview items are laid out, painted and hit, mostly by painting one item onto a
// fresh white bitmap and comparing single pixels or counts of a colour with what the rules give.
// The shared fixture holds an item with a known cell and selection colours that differ, so a pixel
// tells which rule painted it. View classes derived from the painter move the check box, image,
// caption and state image apart. Cases that depend on input focus build a control with a real
// window, focus it and pump messages before painting. The scrolling test instead captures the
// window itself.
constexpr gui::TColor kNavy = 0x800000, kOlive = 0x008080, kBlack = 0;

std::unique_ptr<gui::TBitmap> Canvas32(int Width, int Height, gui::TColor Fill = kWhite) {
  return Filled(Width, Height, Fill);
}

// A list of Size x Size images: 0 solid red, 1 a blue square on a transparent frame of 2.
std::unique_ptr<gui::TImageList> Images(int Size) {
  auto list = std::make_unique<gui::TImageList>();
  list->SetWidth(Size);
  list->SetHeight(Size);
  list->SetMasked(true);
  auto red = Canvas32(Size, Size, kRed);
  // Magenta is the mask colour. The red bitmap holds none of it and stays solid, while the second
  // bitmap is magenta outside the blue square, so those outer pixels let whatever lies beneath
  // show through.
  list->AddMasked(red.get(), 0xFF00FF);
  auto framed = Canvas32(Size, Size, 0xFF00FF);
  framed->Canvas()->Brush()->SetColor(kBlue);
  // Right and bottom are exclusive: for a Size of 16 the blue square covers 2 to 13 both ways, 12
  // x 12 pixels.
  framed->Canvas()->FillRect({2, 2, Size - 2, Size - 2});
  list->AddMasked(framed.get(), 0xFF00FF);
  return list;
}

// A painter whose record puts a check box at the cell's top-left corner and leaves the
// caption a band at the bottom, so that each part shows on its own.
class TPartsView : public TBriskViewItem {
  QUORVEX_CLASS(TPartsView, TBriskViewItem)

public:
  using TBriskViewItem::TBriskViewItem;
  // Runs the inherited layout first, because the parts are derived from the CellBounds it
  // computes. For the cell (24, 24, 96, 96) this gives the check box (24, 24, 37, 37), the image
  // (44, 24, 96, 76) and the caption (24, 76, 96, 96). Areas not assigned here, such as the label,
  // keep the inherited rectangle.
  void Layout(TBriskItem* Item, TBriskColumn* Column, TBriskRectArrayObject& Rects, const std::u16string& Caption,
              gui::TCanvas* Canvas) override {
    TBriskViewItem::Layout(Item, Column, Rects, Caption, Canvas);
    const gui::TRect c = Rects.CellBounds;
    Rects.CheckArea = {c.left, c.top, c.left + 13, c.top + 13};
    Rects.ImageArea = {c.left + 20, c.top, c.right, c.bottom - 20};
    Rects.CaptionArea = Rects.FullCaptionArea = {c.left, c.bottom - 20, c.right, c.bottom};
    // The selection reaches 2 pixels past the caption on all sides, so at the left, right and
    // bottom it leaves the cell: (22, 74, 98, 98) for the fixture's item.
    Rects.SelectionArea = {c.left - 2, c.bottom - 22, c.right + 2, c.bottom + 2};
    Rects.FullSelectionArea = Rects.SelectionArea;
  }
};

// The base of most tests here: one group with one captionless item in the control lv. Many
// expected coordinates below follow from the display rectangle set in the constructor, so changing
// it means recomputing them.
class ItemPainter : public ListviewTest {
protected:
  ItemPainter() {
    lv->SetBounds(0, 0, 200, 150);
    group = lv->AddGroup(u"g");
    item = lv->AddItem(group, u"");
    item->SetDisplayRect({20, 20, 100, 100});  // the cell is (24, 24, 96, 96)
    // Fill and frame have different colours for the focused and the unfocused state, so one pixel
    // shows both which part was painted and which state the painter assumed.
    TBriskSelectionManager* s = lv->Selection();
    s->FocusedFillColor = kRed;
    s->FocusedFrameColor = kNavy;
    s->UnfocusedFillColor = kGreen;
    s->UnfocusedFrameColor = kOlive;
    lv->PaintInfoItem()->FrameColor = kBlack;
  }
  // Paints into a new white bitmap on each call, so nothing from an earlier paint can satisfy a
  // later check. A null Column stands for an item painted without regard to columns, and Force is
  // passed on to make a later column paint what it would otherwise leave out.
  std::unique_ptr<gui::TBitmap> Painted(TBriskItem* Item, TBriskColumn* Column = nullptr, bool Force = false) {
    auto bitmap = Canvas32(200, 150);
    Item->Paint(Column, Force, {0, 0, 200, 150}, bitmap->Canvas());
    return bitmap;
  }
  std::unique_ptr<gui::TBitmap> Painted() { return Painted(item); }

  TTestGroup* group;
  TTestItem* item;
};

TEST_F(ItemPainter, TheDefaultLayoutPutsEveryAreaOnTheCell) {
  // Throws away what the fixture's set-up logged, so that the check below sees just the entry
  // caused by the layout.
  lv->TakeLog();
  TBriskRectArrayObject rects;
  // The item has not been initialized yet, and laying it out does that first, which is why the log
  // gains one ItemInitialize entry. The default layout also works with a null canvas, since it
  // measures no text.
  item->View()->Layout(item, nullptr, rects, u"", nullptr);
  EXPECT_TRUE(item->Initialized());
  EXPECT_EQ(lv->TakeLog(), (std::vector<std::string>{"ItemInitialize TTestItem"}));
  const gui::TRect cell{24, 24, 96, 96};
  for (const gui::TRect* area : {&rects.CellBounds, &rects.ImageArea, &rects.LabelArea, &rects.ClickArea,
                                 &rects.DragSelectArea, &rects.CaptionArea, &rects.SelectionArea, &rects.InvalidateArea})
    EXPECT_EQ(*area, cell);
  for (const gui::TRect* area : {&rects.CheckArea, &rects.FullCaptionArea, &rects.FullCaptionCopy,
                                 &rects.FullSelectionArea, &rects.StateImageArea, &rects.SortGlyphArea})
    EXPECT_EQ(*area, gui::TRect{});
  // A wider frame shrinks the cell further.
  lv->PaintInfoItem()->FrameWidth = 10;
  item->View()->Layout(item, nullptr, rects, u"", nullptr);
  EXPECT_EQ(rects.CellBounds, (gui::TRect{30, 30, 90, 90}));
}

// Asks for single rectangles by kind, with the parts view making them distinguishable. The label
// still equals the whole cell because that view leaves it as inherited, and the numbers 7, 12 and
// -1 yield an empty rectangle.
TEST_F(ItemPainter, ItemRectsByKind) {
  lv->ItemView = TPartsView::StaticClass();
  struct Case {
    int kind;
    gui::TRect expected;
  };
  for (const Case& c : {Case{erkCellBounds, {24, 24, 96, 96}}, Case{erkImage, {44, 24, 96, 76}},
                        Case{erkLabel, {24, 24, 96, 96}}, Case{erkCaption, {24, 76, 96, 96}},
                        Case{erkFullCaption, {24, 76, 96, 96}}, Case{7, {}}, Case{12, {}}, Case{-1, {}}})
    EXPECT_EQ(item->ItemRect(nullptr, c.kind), c.expected) << c.kind;
}

TEST_F(ItemPainter, AHiddenItemPaintsNothingAndAVisibleOneItsFrame) {
  item->SetVisible(false);
  auto bitmap = Painted();
  // All 30000 pixels must still be white, so not even the frame line may appear for a hidden item.
  EXPECT_EQ(Count(bitmap.get(), {0, 0, 200, 150}, kWhite), 200 * 150);
  item->SetVisible(true);
  bitmap = Painted();
  EXPECT_EQ(bitmap->Canvas()->Pixels(24, 50), kBlack);
  // The cell ends at 96 exclusive, so its frame line, one pixel wide, has its last corner at (95,
  // 95).
  EXPECT_EQ(bitmap->Canvas()->Pixels(95, 95), kBlack);
  EXPECT_EQ(bitmap->Canvas()->Pixels(50, 50), kWhite);
  // The canvas gets its pen, brush and font back.
  auto canvas = Canvas32(200, 150);
  canvas->Canvas()->Brush()->SetColor(kBlue);
  canvas->Canvas()->Font()->SetColor(kGreen);
  // Selecting the item makes the paint use the selection's colours too, which gives the canvas
  // more state that could leak out of the call.
  item->SetSelected(true);
  item->Paint(nullptr, false, {}, canvas->Canvas());
  EXPECT_EQ(canvas->Canvas()->Brush()->Color(), kBlue);
  EXPECT_EQ(canvas->Canvas()->Font()->Color(), kGreen);
}

// The ways a selection background can be drawn. The test turns each value into the blend, gradient
// and rounded options; kPlain sets none of them, while kGradientMix and kBlendedRounded set two at
// once.
enum TBackground { kPlain, kRounded, kGradient, kWash, kGradientMix, kBlendedRounded };

struct BackgroundCase {
  const char* name;
  TBackground kind;
  bool focused;
};

class SelectionBackgrounds : public ItemPainter, public ::testing::WithParamInterface<BackgroundCase> {};

// Colour washed halfway toward Fill, byte by byte.
gui::TColor HalfWashed(gui::TColor Fill, gui::TColor Colour = kWhite) {
  // The two weights of 128 add up to 256, so the shift by 8 keeps each result within a byte and no
  // channel carries into the next. Over white, a fill byte of 0 gives 255 * 128 >> 8 = 127 and a
  // fill byte of 255 gives 255.
  const auto byte = [&](int Shift) {
    return ((((Colour >> Shift) & 0xFF) * 128 + ((Fill >> Shift) & 0xFF) * 128) >> 8) << Shift;
  };
  return gui::TColor(byte(0) | byte(8) | byte(16));
}
// Takes one channel of a colour stored as 0x00BBGGRR: index 0 is red, 1 is green and 2 is blue.
int Byte(gui::TColor Colour, int Index) { return (Colour >> (8 * Index)) & 0xFF; }

TEST_P(SelectionBackgrounds, FillAndOutline) {
  const BackgroundCase& c = GetParam();
  TRecordingListview* control = lv;
  // The focused colours apply when the control has the input focus, which takes a real window and
  // handled messages. This control does not come from the fixture, so the colours checked below
  // have to be set on it again.
  if (c.focused) {
    control = MakeWindowedListview();
    control->SetFocus();
    session.PumpUntilIdle();
    ASSERT_TRUE(control->Focused());
    TBriskSelectionManager* s = control->Selection();
    s->FocusedFillColor = kRed;
    s->FocusedFrameColor = kNavy;
    control->PaintInfoItem()->FrameColor = kBlack;
  }
  TTestItem* a = control == lv ? item : control->AddItem(control->AddGroup(u"g"), u"");
  a->SetDisplayRect({20, 20, 100, 100});
  TBriskSelectionManager* s = control->Selection();
  s->MultiSelect = true;  // selecting leaves the focus alone: a focused item selects its full caption
  // Three independent options are derived from the kind, so a new kind has to be added to the
  // right conditions here as well as to the switch below.
  s->BlendSelection = c.kind == kWash || c.kind == kGradientMix || c.kind == kBlendedRounded;
  s->GradientSelection = c.kind == kGradient || c.kind == kGradientMix;
  s->RoundedSelection = c.kind == kRounded || c.kind == kBlendedRounded;
  // With both colours black a focused gradient is black from top to bottom, which gives exact
  // values to compare. The unfocused gradient does not end in black but runs toward the green
  // fill.
  s->GradientTopColor = s->GradientBottomColor = kBlack;
  s->CornerRadius = 8;
  control->SetColor(kBlack);  // the unfocused gradient starts at the background colour
  a->SetSelected(true);
  auto bitmap = Painted(a);
  gui::TCanvas* canvas = bitmap->Canvas();
  const gui::TColor fill = c.focused ? kRed : kGreen;
  const gui::TColor frame = c.focused ? kNavy : kOlive;
  // The selection covers the cell (24..96); the frame of PaintBefore lies under it.
  switch (c.kind) {
    case kPlain:
    case kRounded:
      EXPECT_EQ(canvas->Pixels(24, 60), frame);
      EXPECT_EQ(canvas->Pixels(60, 90), fill);
      EXPECT_EQ(canvas->Pixels(24, 24), c.kind == kRounded ? kBlack : frame);  // the frame shows at a round corner
      break;
    case kGradient:
      // From black (unfocused: the background colour) at the top toward the bottom colour.
      EXPECT_LT(Byte(canvas->Pixels(60, 25), 1), 8);
      // One comparison serves both states: unfocused, the green byte near the bottom must exceed
      // 200; focused, it must not, as that gradient stays black.
      EXPECT_EQ(Byte(canvas->Pixels(60, 94), 1) > 200, !c.focused);
      EXPECT_EQ(canvas->Pixels(24, 60), fill);  // framed in the fill colour
      break;
    case kWash:
      EXPECT_EQ(canvas->Pixels(60, 60), HalfWashed(fill));
      // Without rounding the outline keeps its full colour, unlike the blended rounded case below.
      EXPECT_EQ(canvas->Pixels(24, 60), frame);
      break;
    case kGradientMix:
      // 80 % of the gradient over 20 % white: black gives 51; unfocused it runs toward green.
      EXPECT_EQ(Byte(canvas->Pixels(60, 60), 0), 51);
      EXPECT_EQ(Byte(canvas->Pixels(60, 60), 2), 51);
      // Halfway down, the unfocused gradient has already gained some green, which adds to the 51
      // that the white beneath contributes.
      if (c.focused)
        EXPECT_EQ(Byte(canvas->Pixels(60, 60), 1), 51);
      else
        EXPECT_GT(Byte(canvas->Pixels(60, 60), 1), 51);
      break;
    case kBlendedRounded:
      EXPECT_EQ(canvas->Pixels(60, 60), HalfWashed(fill));
      EXPECT_EQ(canvas->Pixels(24, 60), HalfWashed(fill, frame));  // the outline is washed with the rest
      EXPECT_EQ(canvas->Pixels(24, 24), kBlack);  // outside the rounded corner the frame stays
      break;
  }
  // Outside the cell nothing changes.
  EXPECT_EQ(canvas->Pixels(10, 10), kWhite);
  // The cell ends at x = 96, so a fill that ran past its right edge would show here.
  EXPECT_EQ(canvas->Pixels(110, 60), kWhite);
}

// Runs each kind without and with focus. GoogleTest appends the names to the test name, so they
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SelectionBackgrounds,
    ::testing::Values(BackgroundCase{"Plain", kPlain, false}, BackgroundCase{"PlainFocused", kPlain, true},
                      BackgroundCase{"Rounded", kRounded, false}, BackgroundCase{"RoundedFocused", kRounded, true},
                      BackgroundCase{"Gradient", kGradient, false}, BackgroundCase{"GradientFocused", kGradient, true},
                      BackgroundCase{"Wash", kWash, false}, BackgroundCase{"WashFocused", kWash, true},
                      BackgroundCase{"GradientMix", kGradientMix, false},
                      BackgroundCase{"GradientMixFocused", kGradientMix, true},
                      BackgroundCase{"BlendedRounded", kBlendedRounded, false},
                      BackgroundCase{"BlendedRoundedFocused", kBlendedRounded, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemPainter, OnlyTheFirstColumnPaintsTheSelectionUnlessForced) {
  lv->SetView(elsReport);
  lv->AddColumn(u"c0");
  TTestColumn* second = lv->AddColumn(u"c1");
  item->SetSelected(true);
  // The three paints look at the same pixel and differ just in the column and the Force argument:
  // a later column leaves the background white, forcing brings the green fill back, and the first
  // column paints it unasked.
  EXPECT_EQ(Painted(item, second)->Canvas()->Pixels(60, 60), kWhite);
  EXPECT_EQ(Painted(item, second, true)->Canvas()->Pixels(60, 60), kGreen);
  EXPECT_EQ(Painted(item, lv->Header()->FirstColumn())->Canvas()->Pixels(60, 60), kGreen);
  // An unselected item paints no background.
  item->SetSelected(false);
  EXPECT_EQ(Painted()->Canvas()->Pixels(60, 60), kWhite);
}

TEST_F(ItemPainter, MergedSelectionsPaintTheRunFromItsFirstItem) {
  lv->SetView(elsReport);
  lv->Selection()->MultiSelect = true;
  lv->Selection()->MergeSelections = true;
  TTestItem* b = lv->AddItem(group, u"");
  // The two rows share the edge at y = 40 and have equal left and right sides, so together they
  // form one run from 20 to 60.
  item->SetDisplayRect({20, 20, 100, 40});
  b->SetDisplayRect({20, 40, 100, 60});
  group->VisibleItems() = {item, b};  // as a layout lists them
  item->SetSelected(true);
  b->SetSelected(true);
  // Selecting the items is not enough to merge them: the run that painting relies on is built by
  // this call, after both items are selected and listed as visible.
  lv->BuildSelectionGroups(true);
  // Checked for null first, because two items without any selection group would also compare
  // equal.
  ASSERT_NE(item->SelectionGroup(), nullptr);
  ASSERT_EQ(item->SelectionGroup(), b->SelectionGroup());
  // The second item paints nothing of the run; the first paints all of it.
  EXPECT_EQ(Painted(b)->Canvas()->Pixels(60, 50), kWhite);
  auto first = Painted(item);
  EXPECT_EQ(first->Canvas()->Pixels(60, 50), kGreen);
  // The run ends with the display rectangle of its last item, so its bottom line is at y = 59. The
  // cell of that item, 4 pixels smaller on each side, would already end at 56.
  EXPECT_EQ(first->Canvas()->Pixels(60, 59), kOlive);  // the run's bottom edge
}

// An image is never enlarged: it keeps its size where it fits, and otherwise the tighter side of
// the area sets the scale for both sides. In the 92 x 20 area the 48-pixel image becomes 20 x 20
// and is centred at 24 + (92 - 20) / 2 = 60.
TEST_F(ItemPainter, ImagesAreCentredOrScaledDownToTheArea) {
  struct Case {
    int size;
    gui::TRect display;  // the image area is this less the frame of 4
    gui::TRect image;    // where the red image lands
  };
  for (const Case& c : {Case{16, {20, 20, 52, 68}, {28, 36, 44, 52}},   // in 24 x 40: centred
                        Case{32, {20, 20, 52, 68}, {24, 32, 48, 56}},   // scaled to 24 x 24
                        Case{48, {20, 20, 52, 68}, {24, 32, 48, 56}},   // scaled to 24 x 24
                        Case{48, {20, 20, 120, 48}, {60, 24, 80, 44}},  // in 92 x 20: scaled to 20 x 20
                        Case{48, {20, 20, 76, 76}, {24, 24, 72, 72}}}) {  // as large: unscaled
    auto list = Images(c.size);
    lv->SetImages(isSmall, list.get());
    item->SetImageIndex(0);
    item->SetDisplayRect(c.display);
    auto bitmap = Painted();
    const int width = gui::RectWidth(c.image), height = gui::RectHeight(c.image);
    // The whole rectangle must be red, including where the image touches the cell's edge, so the
    // image has to be painted after the frame line.
    EXPECT_EQ(Count(bitmap.get(), c.image, kRed), width * height) << c.size;
    // Inside the frame line, red shows only where the image lies.
    const gui::TRect cell = {c.display.left + 5, c.display.top + 5, c.display.right - 5, c.display.bottom - 5};
    // The insets of 5 are the frame of 4 plus the frame line itself. Comparing the red in that
    // inner area with the red in its overlap with the image finds any pixel painted outside the
    // image without counting the frame.
    EXPECT_EQ(Count(bitmap.get(), cell, kRed),
              Count(bitmap.get(), {std::max(cell.left, c.image.left), std::max(cell.top, c.image.top),
                                   std::min(cell.right, c.image.right), std::min(cell.bottom, c.image.bottom)},
                    kRed))
        << c.size << ": red outside the image";
    // Takes the list off the control before this pass ends and the unique_ptr destroys it.
    lv->SetImages(isSmall, nullptr);
  }
}

TEST_F(ItemPainter, ImagesShowOnlyWhenTheControlShowsThem) {
  auto list = Images(16);
  lv->SetImages(isSmall, list.get());
  item->SetImageIndex(0);
  lv->SetShowImages(false);
  EXPECT_EQ(Painted()->Canvas()->Pixels(60, 60), kWhite);
  lv->SetShowImages(true);
  EXPECT_EQ(Painted()->Canvas()->Pixels(60, 60), kRed);
  // An index of -1 means no image, so the item paints as if the control showed none.
  item->SetImageIndex(-1);
  EXPECT_EQ(Painted()->Canvas()->Pixels(60, 60), kWhite);
}

// The image is neither plain red nor fully the ghost colour, so it is a mixture of the two. That
// mixture then serves as the reference for the cut state and for the control painted as disabled,
// with each state undone before the next is set so that they cannot add up.
TEST_F(ItemPainter, ADisabledItemIsPaintedBlendedTowardTheGhostColour) {
  auto list = Images(16);
  lv->SetImages(isSmall, list.get());
  lv->SetGhostColor(kWhite);
  item->SetImageIndex(0);
  const gui::TColor plain = Painted()->Canvas()->Pixels(60, 60);
  EXPECT_EQ(plain, kRed);
  item->SetEnabled(false);
  const gui::TColor ghosted = Painted()->Canvas()->Pixels(60, 60);
  EXPECT_NE(ghosted, kRed);
  EXPECT_NE(ghosted, kWhite);
  // Cut and ghosted items and a control painting as disabled look the same.
  item->SetEnabled(true);
  item->SetCut(true);
  EXPECT_EQ(Painted()->Canvas()->Pixels(60, 60), ghosted);
  item->SetCut(false);
  lv->SetPaintAsDisabled(true);
  EXPECT_EQ(Painted()->Canvas()->Pixels(60, 60), ghosted);
}

// Walks through the conditions in turn: unfocused, the image stays plain; shown as focused, it is
// blended; with BlendImages off it is plain again although the selection still shows as focused.
TEST_F(ItemPainter, SelectedImagesBlendOnlyWithTheFocusOrWhenShownUnfocused) {
  auto list = Images(16);
  lv->SetImages(isSmall, list.get());
  item->SetImageIndex(0);
  item->SetSelected(true);
  lv->Selection()->BlendSelection = true;  // a wash of the fill rather than a solid fill under the image
  EXPECT_EQ(Painted()->Canvas()->Pixels(60, 60), kRed);
  lv->Selection()->ShowWhenUnfocused = true;
  EXPECT_NE(Painted()->Canvas()->Pixels(60, 60), kRed);
  lv->Selection()->BlendImages = false;
  EXPECT_EQ(Painted()->Canvas()->Pixels(60, 60), kRed);
}

TEST_F(ItemPainter, AnOverlayIsDrawnOverTheImage) {
  auto list = Images(16);
  // Registers image 1, the framed blue square, as overlay 1. Overlay numbers of an image list
  // start at 1 while the item's overlay index starts at 0, so the item's index 0 below selects
  // this overlay.
  ASSERT_TRUE(win::ImageList_SetOverlayImage(list->Handle(), 1, 1));
  lv->SetImages(isSmall, list.get());
  item->SetImageIndex(0);
  item->SetImageOverlayIndex(0);
  auto bitmap = Painted();
  // The 16-pixel image is centred in the cell at 52 to 68, so the overlay's blue square covers 54
  // to 66, and (53, 53) falls in its transparent frame.
  EXPECT_EQ(bitmap->Canvas()->Pixels(60, 60), kBlue);  // the overlay's square
  EXPECT_EQ(bitmap->Canvas()->Pixels(53, 53), kRed);   // its transparent frame shows the image
}

struct CheckCase {
  const char* name;
  int kind;
  bool checked, enabled, hot, flat;
};

class CheckBoxes : public ItemPainter, public ::testing::WithParamInterface<CheckCase> {};

// Compares the painted check box pixel by pixel with one that PaintCheckGlyph draws directly, so
// the test proves that the item's state reaches the glyph unchanged, not what the glyph looks
// like.
TEST_P(CheckBoxes, DrawTheItemsCheckStateInTheCheckArea) {
  const CheckCase& c = GetParam();
  lv->ItemView = TPartsView::StaticClass();
  TBriskPaintInfoBasic* info = lv->PaintInfoItem();
  info->CheckKind = uint8_t(c.kind);
  info->FlatCheck = c.flat;
  item->SetChecked(c.checked);
  item->SetEnabled(c.enabled);
  if (c.hot) lv->HotTrack()->SetHotItem(item);
  auto painted = Painted();
  auto expected = Canvas32(200, 150);
  // The check area shares the cell's top-left corner with the black frame line, so the reference
  // needs the same line beneath its glyph, or those edge pixels could differ.
  expected->Canvas()->Brush()->SetColor(kBlack);
  expected->Canvas()->FrameRect({24, 24, 96, 96});
  PaintCheckGlyph(c.kind, expected->Canvas(), {24, 24, 37, 37}, c.enabled, c.checked, c.hot, c.flat, 12);
  // The assertion ends the test at the first wrong pixel instead of reporting up to 169 of them.
  for (int y = 24; y < 37; ++y)
    for (int x = 24; x < 37; ++x)
      ASSERT_EQ(painted->Canvas()->Pixels(x, y), expected->Canvas()->Pixels(x, y)) << x << "," << y;
  // The glyph was drawn at all.
  EXPECT_LT(Count(painted.get(), {25, 25, 36, 36}, kWhite), 11 * 11);
}

INSTANTIATE_TEST_SUITE_P(States, CheckBoxes,
                         ::testing::Values(CheckCase{"Unchecked", ectCheckBox, false, true, false, false},
                                           CheckCase{"Checked", ectCheckBox, true, true, false, false},
                                           CheckCase{"CheckedDisabled", ectCheckBox, true, false, false, false},
                                           CheckCase{"HotFlat", ectCheckBox, false, true, true, true},
                                           CheckCase{"Radio", ectRadioButton, false, true, false, false},
                                           CheckCase{"RadioChecked", ectRadioButton, true, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts white in the 11 x 11 pixels inside the check area's edge, which leaves out the frame
// line. Kinds 0, 1 and 4 draw nothing there, and neither does a real check box kind in the second
// column, while painting without a column draws it as the first column would.
TEST_F(ItemPainter, NoCheckBoxForOtherKindsOrLaterColumns) {
  lv->ItemView = TPartsView::StaticClass();
  lv->SetView(elsReport);
  lv->AddColumn(u"c0");
  TTestColumn* second = lv->AddColumn(u"c1");
  for (int kind : {0, 1, 4}) {
    lv->PaintInfoItem()->CheckKind = uint8_t(kind);
    EXPECT_EQ(Count(Painted().get(), {25, 25, 36, 36}, kWhite), 11 * 11) << kind;
  }
  lv->PaintInfoItem()->CheckKind = ectCheckBox;
  EXPECT_EQ(Count(Painted(item, second).get(), {25, 25, 36, 36}, kWhite), 11 * 11);
  EXPECT_LT(Count(Painted().get(), {25, 25, 36, 36}, kWhite), 11 * 11);
}

TEST_F(ItemPainter, CaptionsTakeTheSelectionsTextColour) {
  lv->ItemView = TPartsView::StaticClass();
  item->SetCaption(u"WWWW");
  TBriskSelectionManager* s = lv->Selection();
  s->UnfocusedTextColor = kBlue;
  s->FocusedTextColor = kRed;
  const gui::TRect band{24, 76, 96, 96};
  auto bitmap = Painted();
  EXPECT_GT(Count(bitmap.get(), band, gui::TColor(gui::ColorToRGB(gui::clWindowText))), 0);
  item->SetSelected(true);
  // A white fill keeps the selection's background from being mistaken for text when colours are
  // counted in the caption band.
  s->UnfocusedFillColor = kWhite;
  bitmap = Painted();
  EXPECT_GT(Count(bitmap.get(), band, kBlue), 0);
  // Makes a control without focus use the focused colours. The fixture's focused fill is the same
  // red as the text expected here, so the fill has to become white or the count of red would be
  // met by the background alone.
  s->ShowWhenUnfocused = true;
  s->FocusedFillColor = kWhite;
  bitmap = Painted();
  EXPECT_GT(Count(bitmap.get(), band, kRed), 0);
  EXPECT_EQ(Count(bitmap.get(), band, kBlue), 0);
  // While its caption is edited in place the item paints neither the selection nor the caption.
  s->FocusedFillColor = kGreen;
  // Setting the manager's item is enough for the painter to treat the caption as being edited; no
  // edit window is opened.
  lv->EditManager()->Item = item;
  bitmap = Painted();
  EXPECT_EQ(Count(bitmap.get(), band, kRed), 0);
  EXPECT_EQ(Count(bitmap.get(), band, kGreen), 0);
  lv->EditManager()->Item = nullptr;
}

struct FontCase {
  const char* name;
  bool selected, highlighted, unfocusedShown, disabled, hot, bold;
  gui::TColor colour;
  bool underline;
};

class PrepareFont : public ItemPainter, public ::testing::WithParamInterface<FontCase> {};

// The cases establish which state wins: a disabled control beats everything and gives grey text,
// then comes selected or highlighted, then hot, then the control's own font colour. Highlighted
// text takes the focused colour even without focus. The underline appears just when the hot colour
// does, whereas bold is kept in all states.
TEST_P(PrepareFont, ColourAndStyle) {
  const FontCase& c = GetParam();
  TBriskSelectionManager* s = lv->Selection();
  s->FocusedTextColor = kRed;
  s->UnfocusedTextColor = kBlue;
  s->ShowWhenUnfocused = c.unfocusedShown;
  lv->Font()->SetColor(kNavy);
  lv->SetPaintAsDisabled(c.disabled);
  TBriskHotTrackManager* hot = lv->HotTrack();
  hot->Enabled = true;
  hot->Color = kGreen;
  // The hot object is set directly, so no mouse has to move over the item.
  hot->HotObject = c.hot ? item : nullptr;
  item->SetControlFlag(esosHighlighted, c.highlighted);
  if (c.selected) item->SetSelected(true);
  item->SetBold(c.bold);
  auto bitmap = Canvas32(4, 4);
  // The last argument tells the painter to treat the item as selected, which has to hold for a
  // highlighted item as well.
  item->View()->PrepareFont(item, 0, bitmap->Canvas(), c.selected || c.highlighted);
  gui::TFont* font = bitmap->Canvas()->Font();
  EXPECT_EQ(font->Color(), c.colour);
  EXPECT_EQ(font->Style().Contains(gui::fsUnderline), c.underline);
  EXPECT_EQ(font->Style().Contains(gui::fsBold), c.bold);
  // A clear brush keeps text output from filling a box behind the letters, which would cover the
  // selection or image beneath.
  EXPECT_EQ(bitmap->Canvas()->Brush()->Style(), gui::bsClear);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrepareFont,
    ::testing::Values(FontCase{"Plain", false, false, false, false, false, false, kNavy, false},
                      FontCase{"SelectedUnfocused", true, false, false, false, false, false, kBlue, false},
                      FontCase{"SelectedShownUnfocused", true, false, true, false, false, false, kRed, false},
                      FontCase{"Highlighted", false, true, false, false, false, false, kRed, false},
                      FontCase{"Hot", false, false, false, false, true, false, kGreen, true},
                      FontCase{"HotButSelected", true, false, false, false, true, false, kBlue, false},
                      FontCase{"HotButHighlighted", false, true, false, false, true, false, kRed, false},
                      FontCase{"DisabledControl", true, false, true, true, true, true, gui::clGrayText, false},
                      FontCase{"Bold", false, false, false, false, false, true, kNavy, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A selection hit counts on the caption or the image but not elsewhere in the cell: (30, 30) lies
// on the check box and misses. A disabled item takes no hit at all.
TEST_F(ItemPainter, HitTests) {
  lv->ItemView = TPartsView::StaticClass();
  // The caption band is (24, 76, 96, 96), the image (44, 24, 96, 76).
  EXPECT_TRUE(item->CaptionHitTest({30, 80}));
  EXPECT_FALSE(item->CaptionHitTest({30, 60}));
  EXPECT_TRUE(item->SelectionHitPoint({30, 80}, false));
  EXPECT_TRUE(item->SelectionHitPoint({50, 30}, false));
  EXPECT_FALSE(item->SelectionHitPoint({30, 30}, false));
  // This rectangle shares exactly one pixel with the image, (44, 24). The next one ends at x = 44
  // and y = 76, which are exclusive, so it merely touches the image and the caption and does not
  // hit.
  EXPECT_TRUE(item->SelectionHitRect({0, 0, 45, 25}, false));
  EXPECT_FALSE(item->SelectionHitRect({0, 0, 44, 76}, false));
  item->SetEnabled(false);
  EXPECT_FALSE(item->CaptionHitTest({30, 80}));
  EXPECT_FALSE(item->SelectionHitPoint({30, 80}, false));
  EXPECT_FALSE(item->SelectionHitRect({0, 0, 200, 150}, false));
}

// The result is 1 for a point above or left of the item, -1 for one below or right, and 0 on it.
// The bounds are those of the display rectangle with its edges included, since (20, 20) and (100,
// 100) both give 0. Being above outweighs being to the right: (200, 19) gives 1.
TEST_F(ItemPainter, PointsCompareAgainstTheCell) {
  struct Case {
    gui::TPoint point;
    int expected;
  };
  for (const Case& c : {Case{{50, 10}, 1}, Case{{50, 110}, -1}, Case{{10, 50}, 1}, Case{{110, 50}, -1},
                        Case{{50, 50}, 0}, Case{{20, 20}, 0}, Case{{100, 100}, 0}, Case{{200, 19}, 1}})
    EXPECT_EQ(item->View()->ComparePoint(item, c.point), c.expected) << c.point.x << "," << c.point.y;
}

TEST_F(ItemPainter, RectangleArraysFollowTheColumns) {
  TBriskViewItem* view = item->View();
  // Without columns the array must come out with one element, and an empty one: the rectangle put
  // in here from a longer array may not survive.
  TBriskRectArrayObjectArray array(2);
  array[0].CellBounds = {1, 2, 3, 4};
  view->SizeRectArrays(array);
  ASSERT_EQ(array.size(), 1u);
  EXPECT_EQ(array[0].CellBounds, gui::TRect{});
  for (int i = 0; i < 3; ++i) lv->AddColumn(u"c");
  // With three columns the array grows from one element to three and keeps the rectangle it
  // already held, adding empty ones behind it. A longer array is cut back to the number of
  // columns.
  array.assign(1, {});
  array[0].CellBounds = {1, 2, 3, 4};
  view->SizeRectArrays(array);
  ASSERT_EQ(array.size(), 3u);
  EXPECT_EQ(array[0].CellBounds, (gui::TRect{1, 2, 3, 4}));
  EXPECT_EQ(array[2].CellBounds, gui::TRect{});
  array.resize(5);
  view->SizeRectArrays(array);
  EXPECT_EQ(array.size(), 3u);
}

TEST_F(ItemPainter, ImageExtentsFollowTheLists) {
  auto small = Images(16);
  // The state images are deliberately twice as large, so an extent taken from the wrong list would
  // show as 32 instead of 16.
  auto states = Images(32);
  lv->SetImages(isSmall, small.get());
  lv->SetImagesState(states.get());
  TBriskViewItem* view = item->View();
  // Both start at -1 so that a width of 0 must have been written by the call. Mind the order of
  // the arguments: height comes before width.
  int height = -1, width = -1;
  view->ImageExtent(item, nullptr, 0, height, width);
  EXPECT_EQ(width, 0);  // no image index
  item->SetImageIndex(1);
  view->ImageExtent(item, nullptr, 0, height, width);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 16);
  lv->SetShowImages(false);
  view->ImageExtent(item, nullptr, 0, height, width);
  EXPECT_EQ(width, 0);
}

}  // namespace
}  // namespace lv::testing

namespace lv::testing {
namespace {

// A report of ten rows painted by the control's window as a control would: the header strip
// kept clear, the content shifted by the scroll offsets.
class PaintedWindow : public ListviewTest {
protected:
  // Builds the control, places ten rows of 40 pixels by hand and installs a paint handler that
  // draws them. With a frame width of 0 each row's cell fills its whole display rectangle, so
  // neighbouring rows meet without a gap and the edges can be checked to the pixel.
  PaintedWindow() : control(MakeWindowedListview()) {
    control->SetView(elsReport);
    control->AddColumn(u"Name")->SetWidth(200);
    control->Selection()->FocusedFillColor = kRed;
    control->Selection()->MultiSelect = true;
    control->PaintInfoItem()->FrameWidth = 0;
    TTestGroup* group = control->AddGroup(u"g");
    group->SetDisplayRect({0, 0, 200, 400});
    for (int i = 0; i < 10; ++i) {
      TTestItem* item = control->AddItem(group, u"Row " + std::u16string(1, char16_t(u'0' + i)));
      item->SetDisplayRect({0, 40 * i, 200, 40 * i + 40});
      items.push_back(item);
    }
    control->RebuildGroups(true);
    control->OnPaint = [this](gui::TCanvas* Canvas) {
      Canvas->Brush()->SetColor(kWhite);
      Canvas->FillRect(control->ClientRect());
      // Clips the header strip while the canvas origin is still at 0, 0, as the header does not
      // scroll with the content.
      control->ClipHeader(Canvas, true);
      TBriskScrollManager* scroll = control->Scrollbars();
      // Moves the origin so that content y lands at y - OffsetY + header height in the window.
      // With the 20-pixel header, row 1 at content 40 appears at 60, and at 10 once scrolled by
      // 50, where its upper part falls under the clipped header.
      win::SetWindowOrgEx(Canvas->Handle(), scroll->OffsetX(), scroll->OffsetY() - control->Header()->RuntimeHeight(),
                          nullptr);
      for (TTestItem* item : items) item->Paint(nullptr, false, control->ViewportRect(), Canvas);
      // Puts the origin back so that whatever uses this canvas next draws in client coordinates
      // again.
      win::SetWindowOrgEx(Canvas->Handle(), 0, 0, nullptr);
    };
    // The selection is expected in the focused fill colour, red, so the window needs the focus. It
    // takes effect when the test pumps messages.
    control->SetFocus();
    items[1]->SetSelected(true);
  }
  // The window's pixel at (X, Y) of its client area, as 0x00BBGGRR.
  gui::TColor At(int X, int Y) {
    // The captured pixel has blue in its lowest byte and red in its third, the reverse of a
    // TColor, so the two are swapped and green stays: 0x00FF0000 becomes 0x000000FF, which is red.
    win::Surface shot = session.Capture(control->WindowHandle(), false);
    const uint32_t p = shot.Row(Y)[X];
    return gui::TColor(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
  }
  // Invalidates the whole window and pumps until idle, so the paint has finished before a pixel is
  // read. Call it after each change that the next capture should show.
  void Show() {
    win::InvalidateRect(control->WindowHandle(), nullptr, win::TRUE);
    session.PumpUntilIdle();
  }

  TRecordingListview* control;
  std::vector<TTestItem*> items;
};

TEST_F(PaintedWindow, TheSelectionFollowsTheScrollingBelowTheHeader) {
  ASSERT_TRUE(control->Focused());
  Show();
  SaveScreenshot(control->WindowHandle(), "listview_items_top.png");
  // Row 1 is content 40..80, below the 20-pixel header strip (its caption is far to the left).
  EXPECT_EQ(At(190, 59), kWhite);
  EXPECT_EQ(At(190, 61), kRed);
  EXPECT_EQ(At(190, 98), kRed);
  EXPECT_EQ(At(190, 101), kWhite);
  control->Scrollbars()->SetOffsetY(50);
  Show();
  SaveScreenshot(control->WindowHandle(), "listview_items_scrolled.png");
  // Now at 10..50 in the window: the part under the header stays unpainted.
  EXPECT_EQ(At(190, 15), kWhite);
  EXPECT_EQ(At(190, 25), kRed);
  EXPECT_EQ(At(190, 51), kWhite);
}

}  // namespace
}  // namespace lv::testing

namespace lv::testing {
namespace {

// An item that draws its own image (a red fill of the whole cell) and records the
// thumbnail it is asked for, leaving the default drawing on or off.
class TDrawnItem : public TTestItem {
  QUORVEX_CLASS(TDrawnItem, TTestItem)

public:
  using TTestItem::TTestItem;
  // Answering true makes the painter call ImageDraw for this item instead of drawing from an image
  // list.
  void ImageDrawIsCustom(int, bool& IsCustom) override { IsCustom = Custom; }
  // Fills the cell rather than the image area on purpose: whatever stays confined to the image
  // area then proves that the painter clipped it.
  void ImageDraw(int, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects, TBriskAlphaBlender*) override {
    Canvas->Brush()->SetColor(kRed);
    Canvas->FillRect(Rects.CellBounds);
  }
  // Records the rectangle and whether a blender came with it. DoDefault tells the painter whether
  // to go on with its usual image drawing after this call.
  void ThumbnailDraw(gui::TCanvas*, const gui::TRect& Rect, TBriskAlphaBlender* Blender, bool& DoDefault) override {
    Thumbnail = Rect;
    HadBlender = Blender != nullptr;
    DoDefault = ThumbnailDefault;
  }
  bool Custom = true;
  bool ThumbnailDefault = true;
  gui::TRect Thumbnail{-1, -1, -1, -1};
  bool HadBlender = false;
};

class DrawnItems : public ItemPainter {
protected:
  DrawnItems() {
    // The class has to be set before the item is added, because the group creates the item itself
    // and the cast on the next line relies on its type.
    group->Items()->SetItemClass(TDrawnItem::StaticClass());
    drawn = static_cast<TDrawnItem*>(lv->AddItem(group, u""));
    drawn->SetDisplayRect({20, 20, 100, 100});
    drawn->SetImageIndex(0);
    item->SetVisible(false);
  }
  TDrawnItem* drawn;
};

TEST_F(DrawnItems, ImagesPaintOnlyInsideTheirAreaAndTheClipComesBack) {
  lv->ItemView = TPartsView::StaticClass();
  lv->PaintInfoItem()->CheckKind = ectCheckBox;
  auto bitmap = Painted(drawn);
  // The fill of the whole cell shows only in the image area (44, 24, 96, 76)...
  EXPECT_EQ(bitmap->Canvas()->Pixels(50, 30), kRed);
  // (40, 30) lies in the cell, between the check box and the image area, so it turns red if the
  // clip is missing.
  EXPECT_EQ(bitmap->Canvas()->Pixels(40, 30), kWhite);
  EXPECT_EQ(bitmap->Canvas()->Pixels(50, 80), kWhite);
  // ...and the check box painted after it, outside that area, still shows.
  EXPECT_LT(Count(bitmap.get(), {25, 25, 36, 36}, kWhite), 11 * 11);
  // A clip the canvas had before stays in place afterwards.
  bitmap = Canvas32(200, 150);
  win::HDC dc = bitmap->Canvas()->Handle();
  // Narrows the canvas to x below 150 beforehand. Afterwards the blue fill must still stop there,
  // which shows that the painter restored the caller's clip rather than removing it.
  win::IntersectClipRect(dc, 0, 0, 150, 150);
  drawn->Paint(nullptr, false, {}, bitmap->Canvas());
  bitmap->Canvas()->Brush()->SetColor(kBlue);
  bitmap->Canvas()->FillRect({0, 0, 200, 150});
  // The clip is lifted before the pixels are read, because GDI does not return a pixel outside the
  // clip region and (150, 5) is outside it.
  win::SelectClipRgn(dc, nullptr);
  EXPECT_EQ(bitmap->Canvas()->Pixels(149, 5), kBlue);
  EXPECT_EQ(bitmap->Canvas()->Pixels(150, 5), kWhite);
}

TEST_F(DrawnItems, ThumbnailViewsAskTheItemFirst) {
  lv->SetView(elsThumbnail);
  // Hiding images does not keep the item from being asked for its thumbnail; it just stops the
  // default drawing that would follow.
  lv->SetShowImages(false);
  auto bitmap = Painted(drawn);
  // The image area less the frame of 4 on every side; with images hidden nothing more.
  EXPECT_EQ(drawn->Thumbnail, (gui::TRect{28, 28, 92, 92}));
  EXPECT_TRUE(drawn->HadBlender);
  EXPECT_EQ(bitmap->Canvas()->Pixels(60, 60), kWhite);
  lv->SetShowImages(true);
  // The item leaves DoDefault on, so the painter goes on to its image drawing, which for this item
  // is the red fill.
  EXPECT_EQ(Painted(drawn)->Canvas()->Pixels(60, 60), kRed);
  drawn->ThumbnailDefault = false;  // the item drew the thumbnail itself
  EXPECT_EQ(Painted(drawn)->Canvas()->Pixels(60, 60), kWhite);
  // Other views do not ask.
  lv->SetView(elsIcon);
  // Cleared so that an unchanged empty rectangle proves that no thumbnail was asked for.
  drawn->Thumbnail = {};
  Painted(drawn);
  EXPECT_EQ(drawn->Thumbnail, gui::TRect{});
}

// The three options of a case, with one point that the resulting selection must cover and one just
// outside it.
struct SelectionRectCase {
  const char* name;
  bool wholeCell, includesImage, focused;
  gui::TPoint inside, outside;
};

class SelectionRects : public ItemPainter, public ::testing::WithParamInterface<SelectionRectCase> {};

// With the parts view: selection (22, 74, 98, 98), image (44, 24, 96, 76), display (20, 20, 100, 100).
TEST_P(SelectionRects, CoverWhatTheOptionsSay) {
  const SelectionRectCase& c = GetParam();
  TRecordingListview* control = lv;
  if (c.focused) {
    control = MakeWindowedListview();
    control->SetFocus();
    session.PumpUntilIdle();
    // Both fills are green, so the check on the points does not depend on which colour pair is
    // used.
    control->Selection()->UnfocusedFillColor = kGreen;
    control->Selection()->FocusedFillColor = kGreen;
  }
  control->ItemView = TPartsView::StaticClass();
  TBriskSelectionManager* s = control->Selection();
  // With one selection at a time, selecting an item focuses it too; with multiple selection the
  // focus stays where it was. The option therefore decides whether the item is focused, which the
  // assertion below confirms.
  s->MultiSelect = !c.focused;
  s->WholeCellSelection = c.wholeCell;
  s->SelectionIncludesImage = c.includesImage;
  s->ShowFocusRect = false;
  TTestItem* a = control == lv ? item : control->AddItem(control->AddGroup(u"g"), u"");
  a->SetDisplayRect({20, 20, 100, 100});
  a->SetSelected(true);
  ASSERT_EQ(a->Focused(), c.focused);
  auto bitmap = Painted(a);
  EXPECT_EQ(bitmap->Canvas()->Pixels(c.inside.x, c.inside.y), kGreen);
  EXPECT_NE(bitmap->Canvas()->Pixels(c.outside.x, c.outside.y), kGreen);
}

// A caption selection starts at y = 74, so (60, 70) is outside. Including the image extends it up
// to y = 24, but not left of x = 22, so (21, 30) is still outside. Selecting the whole cell takes
// the display rectangle, which covers (21, 50) and begins just below (60, 19).
INSTANTIATE_TEST_SUITE_P(
    Options, SelectionRects,
    ::testing::Values(SelectionRectCase{"Caption", false, false, false, {60, 90}, {60, 70}},
                      SelectionRectCase{"WithImage", false, true, false, {60, 30}, {21, 30}},
                      SelectionRectCase{"WholeCell", true, false, false, {21, 50}, {60, 19}},
                      SelectionRectCase{"FocusedFullCaption", false, false, true, {60, 90}, {60, 70}},
                      SelectionRectCase{"FocusedWholeCell", true, false, true, {21, 50}, {60, 19}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemPainter, TheFocusedItemOfAFocusedControlGetsAFocusRectangle) {
  TRecordingListview* control = MakeWindowedListview();
  control->ItemView = TPartsView::StaticClass();
  TTestItem* a = control->AddItem(control->AddGroup(u"g"), u"");
  a->SetDisplayRect({20, 20, 100, 100});
  control->PaintInfoItem()->FrameWidth = 0;  // no frame where the focus rectangle goes
  // Focused but not selected, so no fill hides the strip that is counted.
  a->SetFocused(true);
  const gui::TRect edge{18, 78, 102, 79};  // top edge of the full selection (18, 78, 102, 102)
  EXPECT_EQ(Count(Painted(a).get(), edge, kWhite), 84);  // no input focus yet
  control->SetFocus();
  session.PumpUntilIdle();
  // A focus rectangle is dotted and leaves some of the 84 pixels white, so the count must drop but
  // need not reach 0.
  EXPECT_LT(Count(Painted(a).get(), edge, kWhite), 84);
  control->Selection()->ShowFocusRect = false;
  EXPECT_EQ(Count(Painted(a).get(), edge, kWhite), 84);
}

TEST_F(ItemPainter, TheFocusedItemsOutlineIsSilverWhileTheFocusRectangleShows) {
  TRecordingListview* control = MakeWindowedListview();
  control->SetFocus();
  session.PumpUntilIdle();
  control->Selection()->FocusedFrameColor = kNavy;
  control->Selection()->WholeCellSelection = true;  // the cell, not the (empty) full caption
  TTestItem* a = control->AddItem(control->AddGroup(u"g"), u"");
  a->SetDisplayRect({20, 20, 100, 100});
  a->SetSelected(true);  // and focused: one selection at a time
  ASSERT_TRUE(a->Focused());
  // The focus rectangle inverts every other pixel of the same edge.
  const gui::TRect edge{20, 20, 21, 100};
  // The edge is 80 pixels long, so inverting alternate ones leaves about 40 in silver; the bound
  // of 39 allows for one less.
  EXPECT_GE(Count(Painted(a).get(), edge, gui::TColor(0xC0C0C0)), 39);
  control->Selection()->ShowFocusRect = false;
  EXPECT_EQ(Count(Painted(a).get(), edge, kNavy), 80);
}

// A parts view whose caption alignment and line limit come from the test.
int gAlignment = 2, gLines = 2;
// The values come from globals because the control is given the class, not an instance the test
// could set up. They are read at each call, so a change applies to the next paint. For the
// alignment, 0 is left, 1 is right and 2 is centred.
class TAlignedView : public TPartsView {
  QUORVEX_CLASS(TAlignedView, TPartsView)

public:
  using TPartsView::TPartsView;
  int CaptionAlignment(TBriskItem*, TBriskColumn*) override { return gAlignment; }
  int CaptionLineLimit(TBriskItem*, TBriskColumn*) override { return gLines; }
};

TEST_F(ItemPainter, CaptionsFollowTheAlignmentAndLineLimit) {
  lv->ItemView = TAlignedView::StaticClass();
  // Without the frame the cell equals the display rectangle, and no frame line at its sides can be
  // mistaken for ink.
  lv->PaintInfoItem()->FrameWidth = 0;
  item->SetCaption(u"ab");
  // The band is (20, 80, 100, 100): where does ink start and end?
  const auto inkSpan = [&](gui::TBitmap* Bitmap) {
    int first = -1, last = -1;
    for (int x = 20; x < 100; ++x) {
      if (Count(Bitmap, {x, 80, x + 1, 100}, kWhite) == 20) continue;
      if (first < 0) first = x;
      last = x;
    }
    return std::pair{first, last};
  };
  gAlignment = 0;
  auto [leftFirst, leftLast] = inkSpan(Painted().get());
  gAlignment = 1;
  auto [rightFirst, rightLast] = inkSpan(Painted().get());
  gAlignment = 2;
  auto [centreFirst, centreLast] = inkSpan(Painted().get());
  EXPECT_LT(leftFirst, 25);
  EXPECT_GT(rightLast, 94);
  // The gap left of the ink and the gap right of it may differ by at most 2 pixels; column 99 is
  // the last one in the band.
  EXPECT_NEAR((centreFirst - 20) - (99 - centreLast), 0, 2);
  // A caption too long for one line ends in an ellipsis with a limit of one line, and wraps
  // onto a second line otherwise.
  item->SetCaption(u"aaaa bbbb cccc dddd eeee ffff");
  gLines = 1;
  auto one = Painted();
  gLines = 2;
  auto two = Painted();
  const int lineHeight = shell::TextExtentForFont(u"a", lv->Font()).cy;
  // The strip below the first line must have some height, or the two counts that follow would
  // compare nothing. A line height of 13, for example, leaves 7 rows of 80 pixels, 560 in all.
  ASSERT_LT(lineHeight, 20);
  EXPECT_EQ(Count(one.get(), {20, 80 + lineHeight, 100, 100}, kWhite), 80 * (20 - lineHeight));
  EXPECT_LT(Count(two.get(), {20, 80 + lineHeight, 100, 100}, kWhite), 80 * (20 - lineHeight));
}

}  // namespace
}  // namespace lv::testing

namespace lv::testing {
namespace {

// Giving an item the focus shows its full caption, which may need more room than its group has.
// The caption ends at y = 96: a group reaching to 200 holds it and is left alone, while one ending
// at 90 has to be rebuilt.
TEST_F(ItemPainter, AGroupGrowsWhenTheFocusedItemsFullCaptionReachesBelowIt) {
  lv->ItemView = TPartsView::StaticClass();
  lv->GroupGrid = TRecordingGrid::StaticClass();
  TTestItem* b = lv->AddItem(group, u"b");
  b->SetDisplayRect({20, 20, 100, 100});  // the full caption ends at 96
  group->SetDisplayRect({0, 0, 200, 200});
  item->SetFocused(true);
  // Reading the log also empties it, so the calls that ignore the result serve to discard earlier
  // entries before the step under test.
  const auto rebuilt = [&] {
    const std::vector<std::string> log = lv->TakeLog();
    return std::find(log.begin(), log.end(), "RebuildGrid g") != log.end();
  };
  rebuilt();
  b->SetFocused(true);
  EXPECT_FALSE(rebuilt());
  // Moves the focus away again, so that focusing b a second time is a real change.
  item->SetFocused(true);
  group->SetDisplayRect({0, 0, 200, 90});
  rebuilt();
  b->SetFocused(true);
  EXPECT_TRUE(rebuilt());
}

}  // namespace
}  // namespace lv::testing

namespace lv::testing {
namespace {

// An item with state image 1 of a list the test gives it.
class TStatefulItem : public TTestItem {
  QUORVEX_CLASS(TStatefulItem, TTestItem)

public:
  using TTestItem::TTestItem;
  int GetStateImageIndexes(int) const override { return 1; }
  // Hands out the list without owning it. It is null until the test sets States, and the list must
  // outlive the item's use of it.
  gui::TCustomImageList* GetStateImageList(int) const override { return States; }
  gui::TCustomImageList* States = nullptr;
};

// A parts view that shows state images at the cell's bottom-left corner.
class TStateView : public TPartsView {
  QUORVEX_CLASS(TStateView, TPartsView)

public:
  using TPartsView::TPartsView;
  bool ShowsStateImage() override { return Shows; }
  // Puts the state image 20 pixels below the top of the cell, which is clear of the 13-pixel check
  // box above and of the image area that begins 20 pixels to the right.
  void Layout(TBriskItem* Item, TBriskColumn* Column, TBriskRectArrayObject& Rects, const std::u16string& Caption,
              gui::TCanvas* Canvas) override {
    TPartsView::Layout(Item, Column, Rects, Caption, Canvas);
    Rects.StateImageArea = {Rects.CellBounds.left, Rects.CellBounds.top + 20, Rects.CellBounds.left + 16,
                            Rects.CellBounds.top + 36};
  }
  // Static because the test knows the view's class rather than its instance. The value outlasts a
  // test, so whoever turns it off has to turn it on again.
  static inline bool Shows = true;
};

TEST_F(ItemPainter, StateImagesShowWhereTheViewShowsThem) {
  auto states = Images(16);
  // Must come before the item is added, as in the other tests that cast the new item to their own
  // class.
  group->Items()->SetItemClass(TStatefulItem::StaticClass());
  auto* stateful = static_cast<TStatefulItem*>(lv->AddItem(group, u""));
  stateful->States = states.get();
  stateful->SetDisplayRect({20, 20, 100, 100});
  item->SetVisible(false);
  lv->ItemView = TStateView::StaticClass();
  // The state area is (24, 44, 40, 60): image 1 is a blue square on a transparent frame of 2.
  auto bitmap = Painted(stateful);
  EXPECT_EQ(bitmap->Canvas()->Pixels(30, 50), kBlue);
  // Inside the state area but in the image's transparent frame, so the white beneath shows. Column
  // 24 would not do, since the cell's black frame line runs there.
  EXPECT_EQ(bitmap->Canvas()->Pixels(25, 45), kWhite);
  TStateView::Shows = false;
  EXPECT_EQ(Painted(stateful)->Canvas()->Pixels(30, 50), kWhite);
  TStateView::Shows = true;
  // The state list's size is the extent of kind 1.
  int height = 0, width = 0;
  stateful->View()->ImageExtent(stateful, nullptr, 1, height, width);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(stateful->View()->StateImageListFor(stateful, nullptr), states.get());
}

}  // namespace
}  // namespace lv::testing
