// The group and column painters: the geometry of group margins and header cells, and what
// they paint on memory bitmaps; a screenshot of each view style.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "listview/CellSize.h"
#include "listview/Column.h"
#include "listview/ControlObjects.h"
#include "listview/Glyphs.h"
#include "listview/Header.h"
#include "listview/PaintInfo.h"
#include "listview/ScrollManager.h"
#include "listview/tests/ListviewTestKit.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "shell/drawing/TextDrawing.h"

namespace lv::testing {
namespace {

// Pixels in R that are not Background.
int Painted(gui::TBitmap* Bitmap, const gui::TRect& R, gui::TColor Background = kWhite) {
  // The result is the area of R less the pixels that still have the background colour. For the
  // footer strip of 276 x 30, 8280 pixels, a count of 8280 white ones gives 0. R has to be
  // upright, or the area no longer matches what Count walks over.
  return (R.right - R.left) * (R.bottom - R.top) - Count(Bitmap, R, Background);
}

// A single group of 300 x 150 with all four margins on. The header takes rows 0 to 30 and the
// footer rows 120 to 150, both between x = 12 and x = 288, and the side margins take the 12
// columns at either edge. The expected rectangles and pixel counts in the tests below follow from
// these sizes.
class GroupPainter : public ListviewTest {
protected:
  GroupPainter() : control(MakeWindowedListview()) {
    control->SetShowGroupMargins(true);
    info = control->PaintInfoGroup();
    info->HeaderMargin()->SetSize(30);
    info->FooterMargin()->SetVisible(true);
    info->FooterMargin()->SetSize(30);
    info->LeftMargin()->SetVisible(true);
    info->LeftMargin()->SetSize(12);
    info->RightMargin()->SetVisible(true);
    info->RightMargin()->SetSize(12);
    group = control->AddGroup(u"");
    // The rectangle is set by hand instead of by a grid rebuild. It starts at (0, 0) and is as
    // large as the bitmap Paint makes, so layout coordinates can be used directly as pixel
    // positions.
    group->SetDisplayRect({0, 0, 300, 150});
  }
  // Asks the same view that Paint uses, so the rectangles returned here can be held against the
  // pixels painted for the same kind and margin. Each call starts from a new record, and nothing
  // carries over from an earlier layout.
  TBriskRectArrayObject Layout(int Kind, const gui::TRect& Margin) {
    TBriskRectArrayObject rects;
    group->View()->Layout(group, Kind, rects, Margin);
    return rects;
  }
  // Every call paints on a new white bitmap, so a count sees only that one paint. The caller owns
  // the bitmap and can compare it with others painted under different settings.
  std::unique_ptr<gui::TBitmap> Paint(int Kind, const gui::TRect& Margin) {
    auto bitmap = Filled(300, 150, kWhite);
    group->View()->Paint(group, Kind, bitmap->Canvas(), Margin);
    return bitmap;
  }

  TRecordingListview* control;  // with a window: captions are measured on its canvas
  TBriskPaintInfoBaseGroup* info;
  TTestGroup* group;
};

// A band of 3 with margins of 2: a partial band ends 2 above the margin's bottom; a full
// one's lines fill the last 3 rows.
TEST_F(GroupPainter, BandsSitAtTheBottomOfTheHeader) {
  const gui::TRect header = group->BoundsRectTopMargin();
  ASSERT_EQ(header, (gui::TRect{12, 0, 288, 30}));  // between the side margins
  info->BarBlended = false;
  info->BarColor = kRed;
  info->BarLength = 100;
  info->BarIndent = 5;
  // From the header (12, 0, 288, 30): left is 12 + 5, right is 17 + 100, and the bottom is 30 - 2.
  // The area is 5 rows high, while the red rows counted below are only the lower three, 25 to 27.
  // The expand glyph ends at 30 - 7 = 23, the row where this area begins.
  EXPECT_EQ(Layout(emkHeader, header).BarArea, (gui::TRect{17, 23, 117, 28}));
  EXPECT_EQ(Layout(emkHeader, header).ExpandGlyphArea.bottom, 30 - 7);
  auto partial = Paint(emkHeader, header);
  // The strip spans the whole bitmap width, so a band longer or shorter than 100 pixels changes
  // the count as much as a missing row does.
  EXPECT_EQ(Count(partial.get(), {0, 25, 300, 28}, kRed), 3 * 100);
  info->BarFullWidth = true;
  // BarLength is still 100 here but no longer counts: the area is as wide as the header, 276,
  // moved right by the indent of 5, which gives 17 to 293. The painted lines keep to the header's
  // 276 columns and lie in rows 27 to 29, one row below the area's bottom at the lowest.
  EXPECT_EQ(Layout(emkHeader, header).BarArea, (gui::TRect{17, 25, 293, 28}));
  auto full = Paint(emkHeader, header);
  EXPECT_EQ(Count(full.get(), {0, 27, 300, 30}, kRed), 3 * 276);
  EXPECT_EQ(Count(full.get(), {0, 0, 300, 27}, kRed), 0);
}

TEST_F(GroupPainter, BlendedBracketsTakeTheBandsTwoColours) {
  // BarBlended is left at its initial value, which this test needs to be on; it is switched off
  // only for the last check.
  info->BarColor = kRed;
  info->BarFadeColor = kBlue;
  info->BarThickness = 2;
  const gui::TRect left{0, 0, 12, 150}, right{288, 0, 300, 150};
  const TBriskRectArrayObject leftRects = Layout(emkLeft, left);
  // The bracket has to begin in the row where the header's band begins, or the two would not meet
  // at the corner.
  EXPECT_EQ(leftRects.BarArea.top, Layout(emkHeader, group->BoundsRectTopMargin()).BarArea.top);
  EXPECT_EQ(leftRects.BarArea.left, 5);  // (12 - 2) / 2 in
  auto leftShot = Paint(emkLeft, left);
  auto rightShot = Paint(emkRight, right);
  // The left side shows only the first colour and the right side only the fade colour, so each
  // bracket continues the end of the band it touches. Once blending is off, the right bracket
  // takes BarColor too.
  EXPECT_GT(Count(leftShot.get(), left, kRed), 0);
  EXPECT_EQ(Count(leftShot.get(), left, kBlue), 0);
  EXPECT_GT(Count(rightShot.get(), right, kBlue), 0);
  EXPECT_EQ(Count(rightShot.get(), right, kRed), 0);
  info->BarBlended = false;
  rightShot = Paint(emkRight, right);
  EXPECT_GT(Count(rightShot.get(), right, kRed), 0);
}

// The footer shows its caption and image only for a group that has its own.
TEST_F(GroupPainter, TheFooterShowsWhatTheGroupItselfHas) {
  // With the band off, a footer pixel that is not white can only come from the caption or the
  // image, which is what the counts below rely on.
  info->BarEnabled = false;
  auto list = std::make_unique<gui::TImageList>();
  list->SetWidth(16);
  list->SetHeight(16);
  auto green = Filled(16, 16, kGreen);
  list->Add(green.get(), nullptr);
  // The control gets a plain pointer and the test keeps ownership, so the list has to live through
  // both paints.
  control->SetImagesGroup(list.get());
  TBriskFooterMargin* footer = info->FooterMargin();
  // The margin gets its caption and image index first, while the group still has neither. The
  // first paint is expected to leave the strip blank, so the margin's own values are not enough to
  // show anything.
  footer->SetCaption(u"Footer text");
  footer->SetImageIndex(0);
  const gui::TRect bottom = group->BoundsRectBottomMargin();
  ASSERT_EQ(bottom, (gui::TRect{12, 120, 288, 150}));
  auto bare = Paint(emkFooter, bottom);
  EXPECT_EQ(Painted(bare.get(), bottom), 0);

  group->SetCaptions(0, u"Group");
  group->SetImageIndexes(0, 0);
  auto dressed = Paint(emkFooter, bottom);
  // The exact count of 256 shows that the image is drawn at its own size and that the text does
  // not cover it. Those 256 pixels are then taken off the total, so what remains must be text.
  EXPECT_EQ(Count(dressed.get(), bottom, kGreen), 16 * 16);
  EXPECT_GT(Painted(dressed.get(), bottom) - 16 * 16, 0);  // the caption's text
}

// Two columns of 120 and 80 under a header 24 high; together they are 200 wide and fit on the 300
// x 40 bitmaps the tests paint on.
class ColumnPainter : public ListviewTest {
protected:
  ColumnPainter() {
    column = lv->AddColumn(u"Name");
    column->SetWidth(120);
    other = lv->AddColumn(u"Size");
    other->SetWidth(80);
    lv->Header()->SetHeight(24);
    // The widths and the height are set before the rebuild, which places the columns, because the
    // tests read each DisplayRect as the rebuild left it.
    lv->Header()->Rebuild(true);
  }
  TBriskRectArrayObject Layout(TBriskColumn* Of) {
    TBriskRectArrayObject rects;
    Of->View()->Layout(Of, rects);
    return rects;
  }

  TTestColumn* column;
  TTestColumn* other;
};

TEST_F(ColumnPainter, TheSortGlyphSitsAtAnEdgeOrAfterTheCaption) {
  column->SetSortDirection(esdAscending);
  TBriskPaintInfoColumn* info = lv->PaintInfoColumn();
  // The result is a copy of the layout made under alignment 0, so the later changes of
  // SortGlyphAlign do not touch it and its glyph width can serve for the other cases.
  const TBriskRectArrayObject plain = [&] {
    info->SortGlyphAlign = 0;
    return Layout(column);
  }();
  const gui::TRect d = column->DisplayRect();
  const int glyph = plain.SortGlyphArea.right - plain.SortGlyphArea.left;
  ASSERT_GT(glyph, 0);
  EXPECT_EQ(plain.SortGlyphArea.left, d.left + 2 + column->CaptionIndent() - column->CaptionIndent());
  // At the left edge the glyph pushes the start of the label right by its own width and indent. At
  // the right edge, below, the same amount comes off the label's end instead.
  EXPECT_EQ(plain.LabelArea.left, plain.SortGlyphArea.left + info->SortGlyphIndent + glyph);
  info->SortGlyphAlign = 1;
  const TBriskRectArrayObject right = Layout(column);
  EXPECT_EQ(right.SortGlyphArea.right, d.right - 2);
  EXPECT_EQ(right.LabelArea.right, d.right - 2 - info->SortGlyphIndent - glyph);
  info->SortGlyphAlign = 2;
  const TBriskRectArrayObject after = Layout(column);
  // Here the glyph follows the measured caption and not the label, so it moves with the length of
  // the text.
  EXPECT_EQ(after.SortGlyphArea.left, after.CaptionArea.right);
}

// The button needs a label wider than the cell is high plus 10.
TEST_F(ColumnPainter, ADropDownButtonOnlyWhereTheLabelLeavesRoom) {
  TBriskColumnDropDownButton* button = column->DropDownButton();
  button->SetVisible(true);
  button->SetAlwaysShow(true);
  // The cell's 24 less an inset of 2 above and below gives 20. The button is a square of that
  // size, so the same number serves as its expected width.
  const int height = 24 - 4;
  struct Case {
    int Width;
    // The 4 in the widths is the inset on both sides. A column of 34 leaves a label of 30, which
    // is not more than 20 + 10, so there is no button; a column of 35 leaves 31 and gets the full
    // 20. The button is never squeezed to a width in between.
    int Button;
  } cases[] = {{120, height}, {height + 10 + 4, 0}, {height + 11 + 4, height}};
  for (const Case& c : cases) {
    column->SetWidth(c.Width);
    lv->Header()->Rebuild(true);
    const TBriskRectArrayObject r = Layout(column);
    EXPECT_EQ(r.DropDownArea.right - r.DropDownArea.left, c.Button) << c.Width;
  }
  button->SetAlwaysShow(false);
  column->SetWidth(120);
  EXPECT_EQ(Layout(column).DropDownArea.right - Layout(column).DropDownArea.left, 0);  // not hot
}

TEST_F(ColumnPainter, PaintingAColumnLeavesLaterCellsPaintable) {
  auto bitmap = Filled(300, 40, kWhite);
  // All the painting in this test goes through this one canvas, because a clip region belongs to
  // the device context: one left behind by the first cell would still be in force for the second.
  gui::TCanvas* canvas = bitmap->Canvas();
  column->SetControlFlag(esosDropMarked, true);
  column->View()->Paint(column, canvas, 0);
  const gui::TRect d = column->DisplayRect();
  // The drop mark: two blue columns of pixels on the left edge.
  EXPECT_EQ(Count(bitmap.get(), {d.left, d.top, d.left + 2, d.bottom}, kBlue), 2 * (d.bottom - d.top));
  EXPECT_EQ(Count(bitmap.get(), {d.left + 2, d.top, d.left + 3, d.bottom}, kBlue), 0);
  // The next cell paints where the first one's clip would have hidden it.
  other->View()->Paint(other, canvas, 0);
  const gui::TRect o = other->DisplayRect();
  // Background, edges and text together must change more than half of the cell. A few stray pixels
  // at its border would not pass.
  EXPECT_GT(Painted(bitmap.get(), o), (o.right - o.left) * (o.bottom - o.top) / 2);
  canvas->Brush()->SetColor(kGreen);
  // This square lies below the 24 rows of the header, outside both cells, so it comes out whole
  // only if no cell's clip is left on the canvas.
  canvas->FillRect({250, 30, 260, 40});
  EXPECT_EQ(Count(bitmap.get(), {250, 30, 260, 40}, kGreen), 100);
}

// Raised edges are light at the top left, sunken ones dark.
TEST_F(ColumnPainter, ClassicEdgesFollowTheHeaderStyleAndState) {
  TBriskPaintInfoColumn* info = lv->PaintInfoColumn();
  struct Case {
    uint8_t Style;
    bool Clicking;
    bool Light;
  } cases[] = {{1, false, true}, {1, true, false}, {2, false, true}, {2, true, false}, {0, false, true}};
  for (const Case& c : cases) {
    info->HeaderStyle = c.Style;
    // The flag is written in each pass, both on and off, because all cases share one column and a
    // pressed state would otherwise last into the next case.
    column->SetControlFlag(esosClicking, c.Clicking);
    // The red ground keeps a corner nobody painted from passing as light: one full channel sums to
    // 255, far below the limit of 3 * 192 = 576.
    auto bitmap = Filled(300, 40, kRed);
    column->View()->Paint(column, bitmap->Canvas(), 0);
    const gui::TColor corner = bitmap->Canvas()->Pixels(column->DisplayRect().left, column->DisplayRect().top);
    const int brightness = int(corner & 0xFF) + int((corner >> 8) & 0xFF) + int((corner >> 16) & 0xFF);
    EXPECT_EQ(brightness > 3 * 0xC0, c.Light) << int(c.Style) << c.Clicking << std::hex << corner;
  }
}

// The table index of a virtual operation. In the Itanium C++ ABI, which this project's
// compilers follow, a pointer to a virtual member holds the byte offset in the table plus one.
template <class M>
std::ptrdiff_t Slot(M Method) {
  // A member pointer in this ABI is two words, the function word and an adjustment of the object
  // pointer. With any other size the copy below would read the wrong bytes, so the build stops
  // instead.
  static_assert(sizeof(M) == 2 * sizeof(std::ptrdiff_t));
  std::ptrdiff_t words[2];
  // Copying the bytes is the defined way to look inside a member pointer; reading it through a
  // cast pointer would break the aliasing rules.
  std::memcpy(words, &Method, sizeof words);
  // An odd first word marks a virtual member. With 8-byte pointers the fourth slot has the offset
  // 24 and is held as 25, and (25 - 1) / 8 gives 3. A member that is not virtual holds its even
  // code address and gives -1.
  return words[0] & 1 ? (words[0] - 1) / std::ptrdiff_t(sizeof(void*)) : -1;
}

struct NamedSlot {
  const char* Name;
  std::ptrdiff_t Index;
};

// Each operation sits in the slot right after the one before it.
void ExpectConsecutive(const std::vector<NamedSlot>& Slots) {
  // Only neighbours are compared, not the number of the first slot, so virtual members declared
  // ahead of the list may come and go. A -1 after the first entry always fails, since no index
  // before it can be -2. Lists of fewer than two entries check nothing.
  for (size_t i = 1; i < Slots.size(); ++i)
    EXPECT_EQ(Slots[i].Index, Slots[i - 1].Index + 1) << Slots[i - 1].Name << " then " << Slots[i].Name;
}

TEST(PainterSlots, GroupAndColumnPaintersKeepTheirOperationsInSlotOrder) {
  using G = TBriskViewGroup;
  // The lists follow the order in the virtual table. An operation added between two listed ones
  // moves all later ones by a slot, and the failure names the pair around the gap. No painter is
  // created, as the member pointers alone carry the positions.
  ExpectConsecutive({{"DefaultHook", Slot(&G::DefaultHook)},
                     {"ExpandGlyphExtent", Slot(&G::ExpandGlyphExtent)},
                     {"ImageExtent", Slot(&G::ImageExtent)},
                     {"Layout", Slot(&G::Layout)},
                     {"PrepareFont", Slot(&G::PrepareFont)},
                     {"Paint", Slot(&G::Paint)},
                     {"PaintAfter", Slot(&G::PaintAfter)},
                     {"PaintBefore", Slot(&G::PaintBefore)},
                     {"PaintBar", Slot(&G::PaintBar)},
                     {"PaintBackground", Slot(&G::PaintBackground)},
                     {"PaintCheckBox", Slot(&G::PaintCheckBox)},
                     {"PaintExpandButton", Slot(&G::PaintExpandButton)},
                     {"PaintFocusRect", Slot(&G::PaintFocusRect)},
                     {"PaintImage", Slot(&G::PaintImage)},
                     {"PaintSelection", Slot(&G::PaintSelection)},
                     {"PaintCaption", Slot(&G::PaintCaption)},
                     {"QueryHookA", Slot(&G::QueryHookA)},
                     {"QueryHookB", Slot(&G::QueryHookB)}});
  using C = TBriskViewColumn;
  ExpectConsecutive({{"DefaultHook", Slot(&C::DefaultHook)},
                     {"MeasureCaption", Slot(&C::MeasureCaption)},
                     {"ItemRect", Slot(&C::ItemRect)},
                     {"Layout", Slot(&C::Layout)},
                     {"PrepareFont", Slot(&C::PrepareFont)},
                     {"Paint", Slot(&C::Paint)},
                     {"PaintAfter", Slot(&C::PaintAfter)},
                     {"PaintBefore", Slot(&C::PaintBefore)},
                     {"PaintBackground", Slot(&C::PaintBackground)},
                     {"PaintCheckBox", Slot(&C::PaintCheckBox)},
                     {"PaintDropDownButton", Slot(&C::PaintDropDownButton)},
                     {"PaintDropMark", Slot(&C::PaintDropMark)},
                     {"PaintHook", Slot(&C::PaintHook)},
                     {"PaintImage", Slot(&C::PaintImage)},
                     {"ViewImageSize", Slot(&C::ViewImageSize)},
                     {"PaintSortGlyph", Slot(&C::PaintSortGlyph)},
                     {"PaintCaption", Slot(&C::PaintCaption)},
                     {"SizeRectArrays", Slot(&C::SizeRectArrays)},
                     {"QueryHookA", Slot(&C::QueryHookA)},
                     {"QueryHookB", Slot(&C::QueryHookB)}});
}

// A column painter that logs the steps of Paint, and the image size PaintImage is given.
class TLoggingColumnView : public TBriskViewColumn {
public:
  using TBriskViewColumn::TBriskViewColumn;
  std::vector<std::string> Log;
  // This differs from the isSmall that the plain painter returns, so the "Image 2" in the log
  // shows that Paint asks the override for the size and passes the answer on.
  int ViewImageSize() override { return isExtraLarge; }

private:
  using R = const TBriskRectArrayObject&;
  // Paint reaches these private overrides through the base class's virtual calls, where access is
  // checked against the base declaration. None of them calls the inherited step, so the log is
  // their only effect.
  void PaintBefore(TBriskColumn*, gui::TCanvas*, R) override { Log.push_back("Before"); }
  void PaintBackground(TBriskColumn*, gui::TCanvas*, R) override { Log.push_back("Background"); }
  void PaintImage(TBriskColumn*, gui::TCanvas*, R, int Size) override { Log.push_back("Image " + std::to_string(Size)); }
  void PaintCaption(TBriskColumn*, gui::TCanvas*, R, int Lines) override {
    Log.push_back("Caption " + std::to_string(Lines));
  }
  void PaintSortGlyph(TBriskColumn*, gui::TCanvas*, R) override { Log.push_back("SortGlyph"); }
  void PaintHook(TBriskColumn*, gui::TCanvas*, R) override { Log.push_back("Hook"); }
  void PaintCheckBox(TBriskColumn*, gui::TCanvas*, R) override { Log.push_back("CheckBox"); }
  void PaintDropMark(TBriskColumn*, gui::TCanvas*, R) override { Log.push_back("DropMark"); }
  void PaintDropDownButton(TBriskColumn*, gui::TCanvas*, R) override { Log.push_back("DropDownButton"); }
  void PaintAfter(TBriskColumn*, gui::TCanvas*, R) override { Log.push_back("After"); }
};

TEST_F(ColumnPainter, PaintRunsItsStepsInOrderWithTheHookAfterTheSortGlyph) {
  lv->PaintInfoColumn()->CaptionLines = 2;
  // The logging view is not installed in the column; Paint is handed the column as an argument, so
  // the column's own view stays as it was.
  TLoggingColumnView view(lv);
  auto bitmap = Filled(300, 40, kWhite);
  view.Paint(column, bitmap->Canvas(), 0);
  // Nothing in this test gives the column a sort direction, a drop mark or a drop-down button, yet
  // their steps are in the log. Paint runs the full sequence, and whether there is anything to
  // draw is left to the step itself.
  EXPECT_EQ(view.Log, (std::vector<std::string>{"Before", "Background", "Image 2", "Caption 2", "SortGlyph", "Hook",
                                                "CheckBox", "DropMark", "DropDownButton", "After"}));
  TBriskViewColumn plain(lv);
  EXPECT_EQ(plain.ViewImageSize(), isSmall);
  EXPECT_EQ(plain.DefaultHook(), 0);
  EXPECT_EQ(plain.QueryHookA(), 0);
  EXPECT_EQ(plain.QueryHookB(), 0);
  // Starting with five records shows that the call also shrinks the array. The painter without an
  // owner then has no columns to count and leaves a single record.
  TBriskRectArrayObjectArray records(5);
  plain.SizeRectArrays(records);
  EXPECT_EQ(records.size(), 2u);  // one per column
  TBriskViewColumn orphan(nullptr);
  orphan.SizeRectArrays(records);
  EXPECT_EQ(records.size(), 1u);
}

// Text extents in the header font, as the screen measures them.
class HeaderText {
public:
  // The font is selected once and stays selected for the object's life, so both measurements use
  // it; the TFont must not give up its handle in that time.
  explicit HeaderText(gui::TFont* Font) : dc(win::GetDC(nullptr)), previous(win::SelectObject(dc, Font->Handle())) {
    win::GetTextMetricsW(dc, &metrics);
  }
  ~HeaderText() {
    // The earlier font goes back before the context is released, because the selected one belongs
    // to the TFont and must not stay in a context returned to the system.
    win::SelectObject(dc, previous);
    win::ReleaseDC(nullptr, dc);
  }
  int Width(std::u16string_view Text) const { return shell::TextExtentW(dc, Text).cx; }
  int LineHeight() const { return metrics.tmHeight; }

private:
  // Members are initialised in the order they are declared, and the selection of the font already
  // needs the context, so dc has to stay ahead of previous.
  win::HDC dc;
  win::HGDIOBJ previous;
  win::TEXTMETRICW metrics{};
};

// Measured into (10, 4, 210, 64): a caption narrower than that where its alignment puts it,
// one or more lines high; wrapped at spaces up to the line limit, the last line taking the
// rest; a caption wider than the rectangle from its left at its own width, whatever the
// alignment. Images and sort glyphs are the layout's business, not the measurement's.
TEST_F(ColumnPainter, MeasureCaptionFollowsAlignmentLinesAndWidth) {
  const HeaderText text(lv->Header()->Font());
  const int h = text.LineHeight(), name = text.Width(u"Name");
  // Words until the next would pass 200 pixels make the first line, the rest the second.
  const std::vector<std::u16string> words = {u"alpha", u"beta",   u"gamma", u"delta", u"epsilon", u"zeta",
                                             u"eta",   u"theta",  u"iota",  u"kappa", u"lambda",  u"omicron",
                                             u"sigma", u"upsilon", u"omega", u"aleph", u"beth",    u"gimel",
                                             u"daleth", u"he",     u"vav",   u"zayin", u"heth",    u"teth"};
  std::u16string firstLine = words[0], restLine, longCaption = words[0];
  for (size_t i = 1; i < words.size(); ++i) {
    longCaption += u" " + words[i];
    // Once the second line has begun, every later word goes there, even a short one that would
    // still fit on the first line. Without the test for an empty restLine such a word would jump
    // back and the expected text would be out of order.
    if (restLine.empty() && text.Width(firstLine + u" " + words[i]) <= 200)
      firstLine += u" " + words[i];
    else
      restLine += (restLine.empty() ? u"" : u" ") + words[i];
  }
  const int whole = text.Width(longCaption), first = text.Width(firstLine), rest = text.Width(restLine);
  // The caption has to be wider than two lines of 200 pixels together, so that the wrapped cases
  // meet the line limit and the single-line cases overflow the rectangle.
  ASSERT_GT(whole, 400);  // two lines hold it only in part
  gui::TImageList images;
  lv->Header()->SetImages(&images);
  struct Case {
    const char* Name;
    std::u16string Caption;
    gui::TAlignment Alignment;
    TCommonVAlignment VAlignment;
    int Lines;
    bool ImageAndArrow;
    gui::TRect Expected;
  } cases[] = {
      {"Left", u"Name", gui::taLeftJustify, cvaTop, 1, false, {10, 4, 10 + name, 4 + h}},
      {"Right", u"Name", gui::taRightJustify, cvaTop, 1, false, {210 - name, 4, 210, 4 + h}},
      {"Centre", u"Name", gui::taCenter, cvaTop, 1, false, {10 + (200 - name) / 2, 4, 10 + (200 - name) / 2 + name, 4 + h}},
      {"Bottom", u"Name", gui::taLeftJustify, cvaBottom, 1, false, {10, 64 - h, 10 + name, 64}},
      {"Middle", u"Name", gui::taLeftJustify, cvaCenter, 1, false, {10, 4 + (60 - h) / 2, 10 + name, 4 + (60 - h) / 2 + h}},
      {"WithImageAndArrow", u"Name", gui::taLeftJustify, cvaTop, 1, true, {10, 4, 10 + name, 4 + h}},
      {"Wrapped", longCaption, gui::taLeftJustify, cvaTop, 2, false, {10, 4, 10 + std::max(first, rest), 4 + 2 * h}},
      {"WrappedBottom", longCaption, gui::taLeftJustify, cvaBottom, 2, false,
       {10, 64 - 2 * h, 10 + std::max(first, rest), 64}},
      {"TooWideKeepsItsWidth", longCaption, gui::taLeftJustify, cvaTop, 1, false, {10, 4, 10 + whole, 4 + h}},
      {"TooWideRightAlignedStartsAtTheLeft", longCaption, gui::taRightJustify, cvaTop, 1, false,
       {10, 4, 10 + whole, 4 + h}},
  };
  // Each pass sets every property, including the image index back to -1 and the sort direction
  // back to none, since the cases share one column and one paint info.
  for (const Case& c : cases) {
    column->SetCaption(c.Caption);
    column->SetAlignment(c.Alignment);
    lv->PaintInfoColumn()->VAlignment = c.VAlignment;
    lv->PaintInfoColumn()->CaptionLines = c.Lines;
    column->SetImageIndex(c.ImageAndArrow ? 0 : -1);
    column->SetSortDirection(c.ImageAndArrow ? esdAscending : esdNone);
    // The rectangle goes in as the room available and comes out as the bounds of the caption. It
    // is therefore made anew for each measurement; a second call on the result would measure into
    // the narrowed rectangle.
    gui::TRect r{10, 4, 210, 64};
    column->View()->MeasureCaption(column, nullptr, r);
    EXPECT_EQ(r, c.Expected) << c.Name;
    // The same on a canvas given.
    auto bitmap = Filled(8, 8, kWhite);
    // The bitmap behind this canvas is only 8 x 8, much smaller than the caption, so the result
    // must depend on the font and the rectangle and not on the size of the drawing surface.
    gui::TRect onCanvas{10, 4, 210, 64};
    column->View()->MeasureCaption(column, bitmap->Canvas(), onCanvas);
    EXPECT_EQ(onCanvas, c.Expected) << c.Name;
  }
}

// Measured into the label the layout leaves: the label starts after the cell's inset of 2,
// the image with its indents on both sides and the sort glyph with its indent.
TEST_F(ColumnPainter, MeasureCaptionIntoTheLabelStartsAfterImageAndSortGlyph) {
  const HeaderText text(lv->Header()->Font());
  gui::TImageList images;
  lv->Header()->SetImages(&images);
  column->SetImageIndex(0);
  column->SetSortDirection(esdAscending);
  TBriskPaintInfoColumn* info = lv->PaintInfoColumn();
  info->SortGlyphAlign = 0;
  // With the caption at the top, the measured rectangle keeps the label's top of 2, and only its
  // right and bottom edges move in to fit the text.
  info->VAlignment = cvaTop;
  const int arrow = lv->Glyphs()->SortArrowUp()->GetWidth();
  ASSERT_GT(arrow, 0);
  gui::TRect label = Layout(column).LabelArea;
  const int left = column->DisplayRect().left + 2 + column->ImageIndent() + images.Width() + column->CaptionIndent() +
                   info->SortGlyphIndent + arrow;
  // This stops the test if the label starts elsewhere, as the measurement below is built on the
  // same left edge and would only repeat the failure.
  ASSERT_EQ(label.left, left);
  column->View()->MeasureCaption(column, nullptr, label);
  EXPECT_EQ(label, (gui::TRect{left, 2, left + text.Width(u"Name"), 2 + text.LineHeight()}));
}

}  // namespace
}  // namespace lv::testing

namespace lv::testing {
namespace {

// One control with three groups painted in every view style, as its owner would paint it:
// group margins, then the visible items (every column in the report views), then the header.
class ViewStyles : public ListviewTest {
protected:
  ViewStyles() : control(MakeWindowedListview()) {
    control->ItemView = control->GroupGrid = nullptr;
    control->SetShowGroupMargins(true);
    TBriskPaintInfoBaseGroup* info = control->PaintInfoGroup();
    info->HeaderMargin()->SetSize(24);
    info->FooterMargin()->SetVisible(true);
    info->FooterMargin()->SetSize(8);
    info->BarColor = kBlue;
    images = std::make_unique<gui::TImageList>();
    images->SetWidth(16);
    images->SetHeight(16);
    auto face = Filled(16, 16, kGreen);
    images->Add(face.get(), nullptr);
    large = std::make_unique<gui::TImageList>();
    large->SetWidth(32);
    large->SetHeight(32);
    auto bigFace = Filled(32, 32, kRed);
    large->Add(bigFace.get(), nullptr);
    control->SetImages(isSmall, images.get());
    control->SetImages(isLarge, large.get());
    control->SetImages(isExtraLarge, large.get());
    // The grid view gives items a place only under columns. Without these two, its groups would
    // have no visible items and the check for four in each group would fail in that style.
    control->AddColumn(u"Name")->SetWidth(150);
    control->AddColumn(u"Kind")->SetWidth(100);
    control->BeginUpdate();
    for (const char16_t* name : {u"Pictures", u"Documents", u"Music"}) {
      TTestGroup* group = control->AddGroup(name);
      for (int i = 0; i < 4; ++i) {
        // The items are named after the first three letters of their group, "Pic 1" to "Pic 4" for
        // the first. The sum u'1' + i is an int and has to be turned back into a character before
        // it can be appended.
        TTestItem* item = control->AddItem(group, std::u16string(name).substr(0, 3) + u" " + char16_t(u'1' + i));
        item->SetCaptions(1, u"file");
        item->SetImageIndexes(0, 0);
        item->Details = {0, 1};
      }
    }
    control->EndUpdate();
    // The callback holds a pointer to the fixture and runs whenever the control paints, here while
    // the test pumps messages.
    control->OnPaint = [this](gui::TCanvas* Canvas) { PaintAll(Canvas); };
  }
  void PaintAll(gui::TCanvas* Canvas) {
    Canvas->Brush()->SetColor(kWhite);
    // The ground is filled before the origin moves, because ClientRect is in client coordinates
    // and would otherwise be shifted by the scroll offset and the header.
    Canvas->FillRect(control->ClientRect());
    TBriskScrollManager* scroll = control->Scrollbars();
    const int header = control->Header()->RuntimeHeight();
    // From here on everything is drawn in layout coordinates, and the origin turns them into
    // client ones. With a header of 24 and a vertical offset of 50 the origin is 26, so an item at
    // y = 60 lands at 34. Unscrolled, y = 0 lands at 24, right under the header.
    win::SetWindowOrgEx(Canvas->Handle(), scroll->OffsetX(), scroll->OffsetY() - header, nullptr);
    const bool report = control->View() == elsReport || control->View() == elsReportThumb;
    for (int g = 0; g < control->Groups()->Count(); ++g) {
      TBriskGroup* group = control->Groups()->Groups(g);
      group->View()->Paint(group, emkHeader, Canvas, group->BoundsRectTopMargin());
      group->View()->Paint(group, emkFooter, Canvas, group->BoundsRectBottomMargin());
      // A collapsed group has no visible items, so it shows just the two margins painted above.
      for (TBriskItem* item : group->VisibleItems()) {
        if (!report) {
          // Outside the report views an item is painted once, with no column given. In the report
          // views the loop below paints it once for each positioned column.
          item->Paint(nullptr, false, control->ViewportRect(), Canvas);
          continue;
        }
        for (TBriskColumn* column : control->Header()->Positions())
          item->Paint(column, false, control->ViewportRect(), Canvas);
      }
    }
    // The items kept their paint off the header strip; the header paints there now.
    win::SelectClipRgn(Canvas->Handle(), nullptr);
    // The header scrolls sideways with the columns but not up and down, so only the horizontal
    // offset stays in the origin.
    win::SetWindowOrgEx(Canvas->Handle(), scroll->OffsetX(), 0, nullptr);
    if (header > 0)
      for (TBriskColumn* column : control->Header()->Positions()) column->View()->Paint(column, Canvas, 0);
    // The origin goes back to zero so that whoever uses the canvas after this callback draws in
    // client coordinates again.
    win::SetWindowOrgEx(Canvas->Handle(), 0, 0, nullptr);
  }

  TRecordingListview* control;
  std::unique_ptr<gui::TImageList> images, large;
};

TEST_F(ViewStyles, EachStyleLaysOutAndPaintsTheThreeGroups) {
  for (int style = 0; style < BriskViewStyleCount; ++style) {
    control->SetView(TBriskViewStyle(style));
    // The order matters: the rebuild places the items for the new style, the invalidation asks for
    // a paint, and the pump lets it happen. A screenshot taken before the pump could still show
    // the previous style.
    control->Groups()->Rebuild(true);
    control->Invalidate();
    session.PumpUntilIdle();
    std::string name = BriskViewStyleNames[style];
    // The name becomes part of a file name, so a style called "Small Icon" would give
    // "small_icon". The loop works on a copy and leaves the shared name table as it is.
    for (char& c : name) c = c == ' ' ? '_' : char(std::tolower(c));
    SaveScreenshot(control->WindowHandle(), "listview_view_" + name + ".png");
    // Every group got a place, and every item of the expanded groups a cell of its own.
    for (int g = 0; g < control->Groups()->Count(); ++g)
      EXPECT_EQ(control->Groups()->Groups(g)->VisibleCount(), 4) << name;
  }
}

}  // namespace
}  // namespace lv::testing
