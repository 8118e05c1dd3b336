// The painting pipeline seen from outside: pixels printed through WM_PRINTCLIENT into a DIB
// and read from the headless screen, at places computed from the layout rules (rows of 18
// pixels, content after the margin and one indent, buttons centred in the indent) and the
// platform's system colours.
#include <gtest/gtest.h>

#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/win/Kernel.h"
#include "platform/win/user/Messages.h"
#include "tree/TreeColumns.h"
#include "tree/tests/TreePaintKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using namespace win;

TEST_F(TreePaintTest, RowsAndTheFreeAreaTakeTheTreeColourAndErasingChangesNothing) {
  auto* tree = MakePaintTree(2);
  tree->SetColor(TColor(0x3060C0));
  const auto shot = Print(tree);
  for (int y : {1, RowHeight + 9, 2 * RowHeight + 1, tree->ClientHeight() - 1}) EXPECT_EQ(Pixel(shot.get(), 150, y), RGB(0xC0, 0x60, 0x30)) << y;
  EXPECT_EQ(ScreenPixel(tree, 150, 60), RGB(0xC0, 0x60, 0x30));

  // WM_ERASEBKGND answers 1 and leaves every pixel as it was.
  TBitmap marker;
  marker.SetPixelFormat(pf32bit);
  marker.SetSize(20, 20);
  marker.Canvas()->Brush()->SetColor(clLime);
  marker.Canvas()->FillRect({0, 0, 20, 20});
  EXPECT_EQ(Send(tree, WM_ERASEBKGND, reinterpret_cast<WPARAM>(marker.Canvas()->Handle())), 1);
  EXPECT_EQ(Pixel(&marker, 5, 5), RGB(0, 0xFF, 0));
}

TEST_F(TreePaintTest, AnEmptyTreeIsAllFreeArea) {
  auto* tree = MakePaintTree(0);
  tree->SetColor(clYellow);
  auto shot = Print(tree);
  for (int y : {0, 40, tree->ClientHeight() - 1}) EXPECT_EQ(Pixel(shot.get(), 100, y), RGB(0xFF, 0xFF, 0)) << y;
  // With columns the free area shows each column's colour, the rest the tree's.
  auto* columns = tree->Header()->Columns();
  for (TColor color : {clRed, clBlue}) {
    TVirtualTreeColumn* column = columns->AddColumn();
    column->SetWidth(60);
    column->SetColor(color);
  }
  shot = Print(tree);
  EXPECT_EQ(Pixel(shot.get(), 30, 50), RGB(0xFF, 0, 0));
  EXPECT_EQ(Pixel(shot.get(), 90, 50), RGB(0, 0, 0xFF));
  EXPECT_EQ(Pixel(shot.get(), 130, 50), RGB(0xFF, 0xFF, 0));
}

TEST_F(TreePaintTest, SelectionFollowsFocusAndTheHidingOptions) {
  struct Case {
    const char* Name;
    bool FullRow, Focused;
    TVTPaintOptions Extra;
    // Expected at the content (x 40) and right of it (x 150): 0 tree colour, 1 focused, 2 unfocused.
    int AtContent, RightOfContent;
  };
  const Case cases[] = {
      {"cell, focused", false, true, {}, 1, 0},
      {"cell, unfocused", false, false, {}, 2, 0},
      {"full row, focused", true, true, {}, 1, 1},
      {"full row, unfocused", true, false, {}, 2, 2},
      {"hide selection, unfocused", false, false, {toHideSelection}, 0, 0},
      {"hide selection, focused", true, true, {toHideSelection}, 1, 1},
      {"always hide, focused", true, true, {toAlwaysHideSelection}, 0, 0},
  };
  auto* sink = MakePaintTree(0);
  auto* tree = MakePaintTree(3);
  tree->SetColor(clWhite);
  tree->Colors()->SetUnfocusedSelectionColor(clOlive);
  tree->Colors()->SetUnfocusedSelectionBorderColor(clOlive);
  PVirtualNode second = tree->GetFirstNode()->NextSibling;
  second->Flags.Include(nfSelected);
  const COLORREF expected[] = {RGB(0xFF, 0xFF, 0xFF), Sys(COLOR_HIGHLIGHT), RGBOf(clOlive)};
  for (const Case& c : cases) {
    auto* options = tree->TreeOptionsObject();
    options->SetSelectionOptions(c.FullRow ? TVTSelectionOptions{toFullRowSelect} : TVTSelectionOptions{});
    options->SetPaintOptions(DefaultPaintOptions + c.Extra);
    (c.Focused ? static_cast<TWinControl*>(tree) : sink)->SetFocus();
    session.PumpUntilIdle();
    ASSERT_EQ(tree->Focused(), c.Focused) << c.Name;
    const int y = RowHeight + 9;
    EXPECT_EQ(ScreenPixel(tree, 40, y), expected[c.AtContent]) << c.Name;
    EXPECT_EQ(ScreenPixel(tree, 150, y), expected[c.RightOfContent]) << c.Name;
    // Rows without selection keep the tree colour.
    EXPECT_EQ(ScreenPixel(tree, 40, 9), expected[0]) << c.Name;
  }
}

TEST_F(TreePaintTest, TheFocusRectangleFramesTheContentUnlessHidden) {
  auto* tree = MakePaintTree(2);
  tree->SetColor(clWhite);
  tree->SetFocusedNode(tree->GetFirstNode());
  tree->SetFocus();
  session.PumpUntilIdle();
  const auto changedOnTopEdge = [&] {
    const auto shot = Print(tree);
    int changed = 0;
    for (int x = ContentLeft; x < ContentLeft + tree->ContentWidth; ++x)
      changed += Pixel(shot.get(), x, 0) != RGB(0xFF, 0xFF, 0xFF);
    return changed;
  };
  EXPECT_GT(changedOnTopEdge(), tree->ContentWidth / 3);
  tree->TreeOptionsObject()->SetPaintOptions(DefaultPaintOptions + TVTPaintOptions{toHideFocusRect});
  EXPECT_EQ(changedOnTopEdge(), 0);
}

// The dotted brush draws every other pixel, and its phase follows the tree's coordinates, so
// a vertical line has no seam where one row meets the next.
TEST_F(TreePaintTest, DottedTreeLinesRunOnAcrossRows) {
  auto* tree = MakePaintTree(3);
  tree->SetColor(clWhite);
  const auto shot = Print(tree);
  const COLORREF line = RGBOf(tree->Colors()->TreeLineColor()), white = RGB(0xFF, 0xFF, 0xFF);
  const int x = 18 / 2;  // the middle of the root level's indent
  for (int y = 12; y < 2 * RowHeight + 6; ++y) {
    const COLORREF a = Pixel(shot.get(), x, y), b = Pixel(shot.get(), x, y + 1);
    EXPECT_TRUE((a == line && b == white) || (a == white && b == line)) << "y " << y;
  }
}

TEST_F(TreePaintTest, GridLinesAreDottedAndShortenTheCell) {
  auto* tree = MakePaintTree(2);
  tree->SetColor(clWhite);
  auto* columns = tree->Header()->Columns();
  for (int width : {100, 80}) columns->AddColumn()->SetWidth(width);
  tree->TreeOptionsObject()->SetPaintOptions(DefaultPaintOptions +
                                             TVTPaintOptions{toShowHorzGridLines, toShowVertGridLines});
  tree->TreeOptionsObject()->SetSelectionOptions({toFullRowSelect});
  tree->GetFirstNode()->Flags.Include(nfSelected);
  tree->SetFocus();
  session.PumpUntilIdle();
  const auto shot = Print(tree);
  const COLORREF grid = Sys(COLOR_BTNFACE), white = RGB(0xFF, 0xFF, 0xFF), selected = Sys(COLOR_HIGHLIGHT);
  // The bottom row of every cell is the horizontal line, alternating grid and tree colour;
  // the selection stops one row above it.
  const int bottom = RowHeight - 1;
  for (int x = 120; x < 130; ++x) {
    const COLORREF a = Pixel(shot.get(), x, bottom), b = Pixel(shot.get(), x + 1, bottom);
    EXPECT_TRUE((a == grid && b == white) || (a == white && b == grid)) << x;
  }
  EXPECT_EQ(Pixel(shot.get(), 150, bottom - 1), selected);
  // The vertical line is the last column of the first cell, in the second row too.
  for (int y = RowHeight + 2; y < RowHeight + 8; ++y) {
    const COLORREF a = Pixel(shot.get(), 99, y), b = Pixel(shot.get(), 99, y + 1);
    EXPECT_TRUE((a == grid && b == white) || (a == white && b == grid)) << y;
  }
  EXPECT_EQ(Pixel(shot.get(), 98, 5), selected);
}

TEST_F(TreePaintTest, ColumnColoursOnScreenButNotWhenPrinted) {
  auto* tree = MakePaintTree(2);
  tree->SetColor(clWhite);
  auto* columns = tree->Header()->Columns();
  const TColor colors[] = {clAqua, clYellow};
  for (TColor color : colors) {
    TVirtualTreeColumn* column = columns->AddColumn();
    column->SetWidth(80);
    column->SetColor(color);
  }
  // A column following the tree's colour takes no colour of its own.
  TVirtualTreeColumn* parent = columns->AddColumn();
  parent->SetWidth(20);
  parent->SetOptions(parent->Options() + TVTColumnOptions{coParentColor});
  EXPECT_EQ(ScreenPixel(tree, 70, 5), RGBOf(clAqua));
  EXPECT_EQ(ScreenPixel(tree, 120, 5), RGBOf(clYellow));
  EXPECT_EQ(ScreenPixel(tree, 170, 5), RGB(0xFF, 0xFF, 0xFF));
  // The free area shows the columns, right of the last one the tree colour.
  EXPECT_EQ(ScreenPixel(tree, 120, 70), RGBOf(clYellow));
  EXPECT_EQ(ScreenPixel(tree, tree->ClientWidth() - 1, 70), RGB(0xFF, 0xFF, 0xFF));
  const auto shot = Print(tree);
  EXPECT_EQ(Pixel(shot.get(), 70, 5), RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(Pixel(shot.get(), 120, 5), RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(Pixel(shot.get(), 120, 70), RGBOf(clYellow));
}

// An 8 x 8 picture whose every pixel is told apart by its position.
std::unique_ptr<TBitmap> PositionPicture() {
  auto picture = std::make_unique<TBitmap>();
  picture->SetPixelFormat(pf24bit);
  picture->SetSize(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) picture->Canvas()->SetPixels(x, y, TColor(RGB(x * 30, y * 30, 0x80)));
  return picture;
}

TEST_F(TreePaintTest, TiledBackgroundFollowsNegativeOffsetsInRowsAndFreeArea) {
  auto* tree = MakePaintTree(2);
  tree->TreeOptionsObject()->SetPaintOptions(DefaultPaintOptions - TVTPaintOptions{toShowTreeLines} +
                                             TVTPaintOptions{toShowBackground});
  const auto picture = PositionPicture();
  TPicture holder;
  holder.SetGraphic(picture.get());
  tree->SetBackground(&holder);
  tree->SetBackgroundOffsetX(-3);
  tree->SetBackgroundOffsetY(-13);
  const auto shot = Print(tree);
  const auto mod8 = [](int v) { return ((v % 8) + 8) % 8; };
  for (auto [x, y] : {std::pair{60, 3}, {61, 20}, {170, 35}, {100, 70}, {5, tree->ClientHeight() - 1}})
    EXPECT_EQ(Pixel(shot.get(), x, y), RGB(mod8(x - 3) * 30, mod8(y - 13) * 30, 0x80)) << x << "," << y;
}

TEST_F(TreePaintTest, StaticBackgroundStandsOnceAndShowsTheColourThroughTransparentPixels) {
  auto* tree = MakePaintTree(2);
  tree->SetColor(clWhite);
  tree->TreeOptionsObject()->SetPaintOptions(DefaultPaintOptions - TVTPaintOptions{toShowTreeLines} +
                                             TVTPaintOptions{toShowBackground, toStaticBackground});
  auto picture = PositionPicture();
  TPicture holder;
  holder.SetGraphic(picture.get());
  tree->SetBackground(&holder);
  tree->SetBackgroundOffsetX(100);
  tree->SetBackgroundOffsetY(14);  // across the first two rows
  auto shot = Print(tree);
  for (auto [px, py] : {std::pair{0, 0}, {7, 3}, {2, 7}})
    EXPECT_EQ(Pixel(shot.get(), 100 + px, 14 + py), RGB(px * 30, py * 30, 0x80)) << px << "," << py;
  EXPECT_EQ(Pixel(shot.get(), 99, 15), RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(Pixel(shot.get(), 108, 15), RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(Pixel(shot.get(), 150, 70), RGB(0xFF, 0xFF, 0xFF));

  // Pixels of the transparent colour let the tree's colour through.
  TBitmap* shown = holder.Bitmap();
  shown->SetTransparentColor(TColor(RGB(2 * 30, 3 * 30, 0x80)));
  shown->SetTransparent(true);
  tree->SetBackground(&holder);
  shot = Print(tree);
  EXPECT_EQ(Pixel(shot.get(), 102, 17), RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(Pixel(shot.get(), 103, 17), RGB(3 * 30, 3 * 30, 0x80));
}

TEST_F(TreePaintTest, ButtonsSitCentredInTheIndentWithPlusAndMinus) {
  auto* tree = MakePaintTree(2);
  tree->SetColor(clWhite);
  tree->TreeOptionsObject()->SetPaintOptions(DefaultPaintOptions - TVTPaintOptions{toShowTreeLines});
  PVirtualNode first = tree->GetFirstNode(), second = first->NextSibling;
  for (PVirtualNode node : {first, second}) tree->SetNodeChildCount(node, 1);
  tree->SetNodeExpanded(second, true);
  const auto shot = Print(tree);
  // (Indent 18 - button 9) / 2 = 4.5 rounds to 4; the button's top is the node's vertical
  // middle less half the button.
  const int left = 4, size = 9;
  const int top = MulDiv(RowHeight - size, 50, 100) + size / 2 - size / 2;
  const COLORREF frame = Sys(COLOR_BTNSHADOW), glyph = RGBOf(tree->Font()->Color()), fill = RGB(0xFF, 0xFF, 0xFF);
  for (int row : {0, 1}) {
    const int y = row * RowHeight + top;
    EXPECT_EQ(Pixel(shot.get(), left, y), frame);
    EXPECT_EQ(Pixel(shot.get(), left + size - 1, y + size - 1), frame);
    EXPECT_EQ(Pixel(shot.get(), left - 1, y + 4), fill);
    EXPECT_EQ(Pixel(shot.get(), left + 4, y + 4), glyph);  // the bar of both
    EXPECT_EQ(Pixel(shot.get(), left + 2, y + 2), fill);
    // Only the plus (collapsed, first row) has the upright bar.
    EXPECT_EQ(Pixel(shot.get(), left + 4, y + 2), row == 0 ? glyph : fill) << row;
  }
}

TEST_F(TreePaintTest, LineTypesOfTopLevelNodes) {
  auto* tree = MakePaintTree(3);
  PVirtualNode first = tree->GetFirstNode(), middle = first->NextSibling, last = middle->NextSibling;
  tree->SetNodeChildCount(last, 1);
  tree->SetNodeExpanded(last, true);
  PVirtualNode child = last->FirstChild;
  struct Case {
    PVirtualNode Node;
    TLineImage Expected;
  };
  const Case cases[] = {
      {first, {ltBottomRight}}, {middle, {ltTopDownRight}}, {last, {ltTopRight}}, {child, {ltNone, ltTopRight}}};
  for (const Case& c : cases) {
    TLineImage image;
    tree->BuildLineImage(c.Node, image);
    EXPECT_EQ(image, c.Expected);
  }
  auto* single = MakePaintTree(1);
  TLineImage image;
  single->BuildLineImage(single->GetFirstNode(), image);
  EXPECT_EQ(image, TLineImage{ltRight});
  // Without the root level, top-level nodes have no lines at all.
  single->TreeOptionsObject()->SetPaintOptions(DefaultPaintOptions - TVTPaintOptions{toShowRoot});
  single->BuildLineImage(single->GetFirstNode(), image);
  EXPECT_TRUE(image.empty());
}

}  // namespace
}  // namespace vt::testing

namespace vt::testing {
namespace {

// A look at the whole: columns, check boxes, images, a selection and the focus, saved as
// tree_paint.png in the build folder.
TEST_F(TreePaintTest, ScreenshotOfATreeWithColumnsChecksImagesAndASelection) {
  auto* tree = MakeTree();
  tree->SetBounds(10, 10, 380, 220);
  auto* columns = tree->Header()->Columns();
  const char16_t* captions[] = {u"Name", u"Size", u"Kind"};
  for (int i = 0; i < 3; ++i) {
    TVirtualTreeColumn* column = columns->AddColumn();
    column->SetText(captions[i]);
    column->SetWidth(i == 0 ? 170 : 90);
  }
  columns->ItemAt(1)->SetColor(TColor(0xF0F8FF));
  tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoVisible});
  TImageList images;
  for (TColor color : {clRed, clGreen, clBlue}) {
    TBitmap square;
    square.SetSize(16, 16);
    square.Canvas()->Brush()->SetColor(clFuchsia);
    square.Canvas()->FillRect({0, 0, 16, 16});
    square.Canvas()->Brush()->SetColor(color);
    square.Canvas()->Ellipse(2, 2, 14, 14);
    images.AddMasked(&square, clFuchsia);
  }
  tree->SetImages(&images);
  auto* options = tree->TreeOptions();
  options->SetMiscOptions(options->MiscOptions() + TVTMiscOptions{toCheckSupport});
  options->SetSelectionOptions({toFullRowSelect});
  options->SetPaintOptions(options->PaintOptions() + TVTPaintOptions{toShowHorzGridLines, toShowVertGridLines});
  tree->OnInitNode = [](TBaseVirtualTree*, PVirtualNode Parent, PVirtualNode Node, TVirtualNodeInitStates& States) {
    Node->CheckType = ctCheckBox;
    Node->CheckState = Node->Index % 2 ? csCheckedNormal : csUncheckedNormal;
    if (!Parent && Node->Index == 0) States.Include(ivsHasChildren);
  };
  tree->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) { Count = 3; };
  tree->OnGetImageIndex = [](TBaseVirtualTree*, PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column, bool&,
                             int& Index) {
    if (Column == 0 && (Kind == ikNormal || Kind == ikSelected)) Index = int(Node->Index % 3);
  };
  tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType, std::u16string& Text) {
    const std::u16string index = Utf8ToWide(IntToStr(Node->Index));
    Text = Column == 0 ? u"Item " + index : Column == 1 ? index + u"0 KB" : u"A rather long description " + index;
  };
  tree->SetRootNodeCount(6);
  tree->SetNodeExpanded(tree->GetFirstNode(), true);
  tree->GetFirstNode()->NextSibling->Flags.Include(nfSelected);
  tree->SetFocusedNode(tree->GetFirstNode()->NextSibling);
  tree->SetFocus();
  tree->Invalidate();
  session.PumpUntilIdle();
  SaveScreenshot(tree->Handle(), "tree_paint.png");
  // The selected row (the first root, its three children, then this one) is highlighted.
  EXPECT_EQ(PixelAt(tree, 150, 4 * 18 + 9), Sys(COLOR_HIGHLIGHT));
}

}  // namespace
}  // namespace vt::testing
