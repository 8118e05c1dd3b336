// How the tree answers changes of its appearance (colours, fonts, themes), the drag-image
// painting that leaves out unselected rows, grid lines in band mode, and the text drawing the
// header falls back on.
#include <gtest/gtest.h>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/win/Kernel.h"
#include "platform/win/gdi/Text.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "tree/TreeColumns.h"
#include "tree/TreeHeader.h"
#include "tree/core/TreeTextDrawing.h"
#include "tree/tests/TreePaintKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using namespace win;

class TAppearanceTree : public TPaintTestTree {
  QUORVEX_CLASS(TAppearanceTree, TPaintTestTree)

public:
  using TPaintTestTree::TPaintTestTree;
  using TBaseVirtualTree::DoStateChange;
};

class TreeAppearance : public TreePaintTest {
protected:
  TAppearanceTree* MakeAppearanceTree(int RootCount) {
    auto* tree = MakeTree<TAppearanceTree>();
    tree->SetRootNodeCount(uint32_t(RootCount));
    return tree;
  }
  // Whether the tree waits for a repaint; pumping first so only what follows counts.
  static bool WaitsForRepaint(TBaseVirtualTree* Tree) {
    RECT r{};
    return GetUpdateRect(Tree->Handle(), &r, FALSE);
  }
};

// The plus button of the first row as printed: its frame, fill and glyph pixels. Buttons are
// bitmaps made in advance, so each of the three inputs must rebuild them to show.
TEST_F(TreeAppearance, ButtonBitmapsFollowTheTreeColourTheFontAndTheLineColour) {
  auto* tree = MakeAppearanceTree(1);
  tree->TreeOptionsObject()->SetPaintOptions(DefaultPaintOptions - TVTPaintOptions{toShowTreeLines});
  tree->SetNodeChildCount(tree->GetFirstNode(), 1);
  const int left = 4, top = MulDiv(RowHeight - 9, 50, 100);
  struct Case {
    const char* Name;
    void (*Change)(TBaseVirtualTree*);
    int X, Y;  // in the button
    COLORREF Expected;
  };
  const Case cases[] = {
      {"fill", [](TBaseVirtualTree* t) { t->SetColor(clYellow); }, 2, 2, RGB(0xFF, 0xFF, 0)},
      {"glyph", [](TBaseVirtualTree* t) { t->Font()->SetColor(clRed); }, 4, 2, RGB(0xFF, 0, 0)},
      {"frame", [](TBaseVirtualTree* t) { t->Colors()->SetTreeLineColor(clBlue); }, 0, 0, RGB(0, 0, 0xFF)},
  };
  for (const Case& c : cases) {
    EXPECT_NE(Pixel(Print(tree).get(), left + c.X, top + c.Y), c.Expected) << c.Name;
    c.Change(tree);
    EXPECT_EQ(Pixel(Print(tree).get(), left + c.X, top + c.Y), c.Expected) << c.Name;
  }
}

TEST_F(TreeAppearance, ThemeChangeWithoutVisualStylesLeavesThemedDrawing) {
  auto* tree = MakeAppearanceTree(1);
  tree->TreeOptionsObject()->SetPaintOptions(DefaultPaintOptions + TVTPaintOptions{toThemeAware});
  tree->DoStateChange({tsUseThemes});
  Send(tree, WM_THEMECHANGED);
  EXPECT_FALSE(tree->TreeStates().Contains(tsUseThemes));
}

TEST_F(TreeAppearance, ColourChangesRepaintOnlyWhenSomethingChanged) {
  auto* tree = MakeAppearanceTree(2);
  TVTColors* colors = tree->Colors();
  session.PumpUntilIdle();
  colors->SetGridLineColor(colors->GridLineColor());
  EXPECT_FALSE(WaitsForRepaint(tree));
  colors->SetGridLineColor(clRed);
  EXPECT_TRUE(WaitsForRepaint(tree));
  session.PumpUntilIdle();

  // Assigning every colour at once repaints, but not inside an update bracket.
  TVTColors other(nullptr);
  other.SetHotColor(clLime);
  tree->BeginUpdate();
  colors->Assign(&other);
  EXPECT_FALSE(WaitsForRepaint(tree));
  EXPECT_EQ(colors->HotColor(), clLime);
  EXPECT_EQ(colors->GridLineColor(), clBtnFace);
  tree->EndUpdate();
  session.PumpUntilIdle();
  other.SetHotColor(clAqua);
  colors->Assign(&other);
  EXPECT_TRUE(WaitsForRepaint(tree));
}

// A drag image paints only the selected rows and those below a selected node; the others
// leave the target as it was.
TEST_F(TreeAppearance, SelectedOnlyPaintingLeavesOtherRowsUntouched) {
  auto* tree = MakeAppearanceTree(3);
  tree->SetColor(clWhite);
  PVirtualNode a = tree->GetFirstNode(), b = a->NextSibling;
  for (PVirtualNode parent : {a, b}) {
    tree->SetNodeChildCount(parent, 1);
    tree->SetNodeExpanded(parent, true);
  }
  b->Flags.Include(nfSelected);
  // Rows: a, its child, b (selected), its child, c.
  const bool painted[] = {false, false, true, true, false};
  TBitmap target;
  target.SetPixelFormat(pf32bit);
  target.SetSize(tree->ClientWidth(), 5 * RowHeight);
  target.Canvas()->Brush()->SetColor(clLime);
  target.Canvas()->FillRect({0, 0, target.GetWidth(), target.GetHeight()});
  tree->PaintTreeArea(target.Canvas(), {0, 0, target.GetWidth(), target.GetHeight()}, {0, 0},
                      {cpoSelection, cpoSelectedOnly}, pf32bit);
  for (int row = 0; row < 5; ++row)
    EXPECT_EQ(Pixel(&target, 150, row * RowHeight + 9) != RGB(0, 0xFF, 0), painted[row]) << "row " << row;
}

// Band mode draws the bands in the grid colour and only with grid lines; the main column's
// horizontal grid line leaves the indentation out.
TEST_F(TreeAppearance, BandModeDrawsInTheGridColourAndSkipsTheIndent) {
  auto* tree = MakeAppearanceTree(3);
  tree->SetColor(clWhite);
  tree->Header()->Columns()->AddColumn()->SetWidth(150);
  tree->SetNodeChildCount(tree->GetFirstNode(), 2);
  tree->SetNodeExpanded(tree->GetFirstNode(), true);
  tree->Colors()->SetGridLineColor(clRed);
  tree->Colors()->SetTreeLineColor(clBlue);  // the buttons' frame too: no buttons here
  const TVTPaintOptions lines = DefaultPaintOptions - TVTPaintOptions{toShowButtons};
  tree->TreeOptionsObject()->SetPaintOptions(lines);
  const auto countIndentPixels = [&](TBitmap* shot, COLORREF Color) {
    int n = 0;
    for (int y = 0; y < 5 * RowHeight; ++y)
      for (int x = 0; x < 2 * 18; ++x) n += Pixel(shot, x, y) == Color;
    return n;
  };
  const COLORREF red = RGB(0xFF, 0, 0), blue = RGB(0, 0, 0xFF);
  auto shot = Print(tree);
  EXPECT_GT(countIndentPixels(shot.get(), blue), 0);
  EXPECT_EQ(countIndentPixels(shot.get(), red), 0);

  tree->SetLineMode(lmBands);
  tree->TreeOptionsObject()->SetPaintOptions(lines + TVTPaintOptions{toShowHorzGridLines});
  shot = Print(tree);
  EXPECT_EQ(countIndentPixels(shot.get(), blue), 0);
  EXPECT_GT(countIndentPixels(shot.get(), red), 0);
  // The expanded first node's grid line starts after its one level of indent, where only its
  // band (a vertical line at the left edge) is drawn.
  const int bottom = RowHeight - 1;
  int before = 0, after = 0;
  for (int x = 1; x < 140; ++x) (x < 18 ? before : after) += Pixel(shot.get(), x, bottom) == red;
  EXPECT_EQ(before, 0);
  EXPECT_GT(after, 50);

  // Without grid lines in the paint options (a drag image), bands draw nothing.
  TBitmap target;
  target.SetPixelFormat(pf32bit);
  target.SetSize(tree->ClientWidth(), 5 * RowHeight);
  tree->PaintTreeArea(target.Canvas(), {0, 0, target.GetWidth(), target.GetHeight()}, {0, 0},
                      {cpoBackground, cpoSelection}, pf32bit);
  EXPECT_EQ(countIndentPixels(&target, red), 0);
  EXPECT_EQ(countIndentPixels(&target, blue), 0);
}

// The text drawing used where the system's own is not at hand: line breaks at CR, LF, CR LF
// and U+2028, measuring, alignment and clipping at the rectangle's bottom.
class TextEmulation : public ::testing::Test {
protected:
  TextEmulation() {
    Bitmap.SetPixelFormat(pf32bit);
    Bitmap.SetSize(300, 120);
    Clear();
    TEXTMETRICW metrics{};
    GetTextMetricsW(DC(), &metrics);
    LineHeight = metrics.tmHeight;
  }
  HDC DC() { return Bitmap.Canvas()->Handle(); }
  void Clear() {
    Bitmap.Canvas()->Brush()->SetColor(clWhite);
    Bitmap.Canvas()->FillRect({0, 0, 300, 120});
  }
  int Width(std::u16string_view Text) {
    SIZE size{};
    GetTextExtentPoint32W(DC(), Text.data(), int(Text.size()), &size);
    return size.cx;
  }
  // The columns (or, Rows, the rows) that hold any ink.
  std::pair<int, int> InkSpan(bool Rows) {
    int first = -1, last = -1;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 300; ++x)
        if ((static_cast<const uint32_t*>(Bitmap.ScanLine(y))[x] & 0xFFFFFF) != 0xFFFFFF) {
          const int at = Rows ? y : x;
          if (first < 0 || at < first) first = at;
          last = std::max(last, at);
        }
    return {first, last};
  }
  TBitmap Bitmap;
  int LineHeight = 0;
};

TEST_F(TextEmulation, MeasuresLinesAtEveryBreak) {
  struct Case {
    const char16_t* Text;
    UINT Format;
    int Lines;
    const char16_t* Widest;
  };
  const Case cases[] = {
      {u"one line", DT_SINGLELINE, 1, u"one line"},
      {u"ab\ncd\r\na longer line\u2028x", 0, 4, u"a longer line"},
      {u"ab\r\rcd", 0, 3, u"ab"},
      {u"broken\nbut single", DT_SINGLELINE, 1, u"broken\nbut single"},
      {u"", 0, 1, u""},
  };
  for (const Case& c : cases) {
    TRect r{10, 20, 15, 25};
    const int height = DrawTextWEmulation(DC(), c.Text, true, c.Format | DT_CALCRECT, r);
    EXPECT_EQ(height, c.Lines * LineHeight) << WideToUtf8(c.Text);
    EXPECT_EQ(r, (TRect{10, 20, 10 + Width(c.Widest), 20 + c.Lines * LineHeight})) << WideToUtf8(c.Text);
    // Measuring without CalcOnly keeps the width the caller gave.
    TRect kept{10, 20, 15, 25};
    DrawTextWEmulation(DC(), c.Text, false, c.Format | DT_CALCRECT, kept);
    EXPECT_EQ(kept.right, 15);
  }
  EXPECT_EQ(InkSpan(false).first, -1);  // measuring draws nothing
}

TEST_F(TextEmulation, AlignsStopsAtTheBottomAndRestoresTheAlignment) {
  SetTextAlign(DC(), TA_LEFT | TA_BASELINE);
  const int width = Width(u"WWW");
  struct Case {
    UINT Format;
    int Left;
  };
  const Case cases[] = {{DT_LEFT, 20}, {DT_CENTER, 150 - width / 2}, {DT_RIGHT, 280 - width}};
  for (const Case& c : cases) {
    Clear();
    TRect r{20, 10, 280, 100};
    DrawTextWEmulation(DC(), u"WWW", false, c.Format | DT_SINGLELINE, r);
    const auto [first, last] = InkSpan(false);
    EXPECT_NEAR(first, c.Left, 2) << c.Format;
    EXPECT_LE(last, c.Left + width) << c.Format;
    EXPECT_EQ(GetTextAlign(DC()), UINT(TA_LEFT | TA_BASELINE)) << c.Format;
  }
  // Lines start while above the bottom: the third of three lines in two lines' height is left out.
  Clear();
  TRect r{0, 0, 300, 2 * LineHeight};
  DrawTextWEmulation(DC(), u"W\nW\nW", false, DT_NOCLIP, r);
  const auto [top, bottom] = InkSpan(true);
  EXPECT_GE(top, 0);
  EXPECT_LT(bottom, 2 * LineHeight);
  EXPECT_GE(bottom, LineHeight);
}

}  // namespace
}  // namespace vt::testing
