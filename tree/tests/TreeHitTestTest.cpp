// Hit testing as one table of points with the node, column and flags expected there, and
// the geometry around it: display rectangles and the right-to-left offset.
#include <gtest/gtest.h>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "tree/TreeColumns.h"
#include "tree/tests/TreePaintKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using namespace win;

class HitTest : public TreePaintTest {
protected:
  // Rows: 0 "Node" with one expanded child (row 1), then two more top-level nodes. Every
  // node has a check box, a state image and an image, each 16 wide, in the main column.
  void SetUp() override {
    tree = MakeTree();
    tree->SetCustomCheckImages(&checks);
    tree->SetCheckImageKind(ckCustom);
    tree->SetImages(&images);
    tree->SetStateImages(&states);
    auto* options = tree->TreeOptionsObject();
    options->SetMiscOptions(options->MiscOptions() + TVTMiscOptions{toCheckSupport});
    tree->OnInitNode = [](TBaseVirtualTree*, PVirtualNode, PVirtualNode Node, TVirtualNodeInitStates&) {
      Node->CheckType = ctCheckBox;
    };
    tree->OnGetImageIndex = [this](TBaseVirtualTree*, PVirtualNode, TVTImageKind Kind, TColumnIndex Column, bool&,
                                   int& Index) {
      if (Column == tree->Header()->GetMainColumn()) Index = Kind == ikState ? 1 : 0;
    };
    tree->OnGetText = [this](TBaseVirtualTree*, PVirtualNode, TColumnIndex Column, TVSTTextType, std::u16string& Text) {
      Text = Column <= 0 ? u"Node" : secondColumnText;
    };
    tree->SetRootNodeCount(3);
    PVirtualNode first = tree->GetFirstNode();
    tree->SetNodeChildCount(first, 1);
    tree->SetNodeExpanded(first, true);
    SIZE size{};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, tree->Font()->Handle());
    GetTextExtentPoint32W(dc, u"Node", 4, &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    labelWidth = size.cx + 2 * tree->TextMargin();
  }

  TTestTree* tree = nullptr;
  TRecordingImageList checks, images{2}, states{2};
  std::u16string secondColumnText = u"x";
  int labelWidth = 0;
};

struct Point {
  const char* Name;
  int X, Y;
  int Row;  // -1: no node
  TColumnIndex Column;
  TNodeHitPositions Flags;
};

void ExpectHits(TTestTree* Tree, std::initializer_list<Point> Points) {
  for (const Point& p : Points) {
    TNodeHitInfo info;
    Tree->GetHitTestInfoAt(p.X, p.Y, true, info);
    PVirtualNode expected = nullptr;
    if (p.Row >= 0) {
      expected = Tree->GetFirstVisibleNode();
      for (int i = 0; i < p.Row; ++i) expected = Tree->GetNextVisibleNode(expected);
    }
    EXPECT_EQ(info.HitNode, expected) << p.Name;
    EXPECT_EQ(info.HitColumn, p.Column) << p.Name;
    EXPECT_EQ(info.HitPositions, p.Flags) << p.Name;
  }
}

TEST_F(HitTest, PointsWithoutColumns) {
  // Indent 18 per level (the root level included), margin 4, then check, state image and
  // image of 16 + 2 each, then the label.
  const int label = 18 + 4 + 3 * 18;
  ExpectHits(tree, {
                       {"button area", 3, 9, 0, NoColumn, {hpOnItem, hpOnButton}},
                       {"on the button", 12, 9, 0, NoColumn, {hpOnItem, hpOnButton, hpOnButtonExact}},
                       {"indentation without button", 27, 18 + 9, 1, NoColumn, {hpOnItem}},
                       {"check box", 18 + 4 + 2, 9, 0, NoColumn, {hpOnItem, hpOnCheckBox}},
                       {"state image", 18 + 4 + 18 + 3, 9, 0, NoColumn, {hpOnItem, hpOnStateImage}},
                       {"image", 18 + 4 + 36 + 3, 9, 0, NoColumn, {hpOnItem, hpOnImage}},
                       {"label", label + 2, 2 * 18 + 9, 2, NoColumn, {hpOnItem, hpOnLabel}},
                       {"right of label", label + labelWidth + 3, 3 * 18 + 9, 3, NoColumn, {hpOnItem, hpRightOfLabel}},
                       {"left of the client area", -1, 9, -1, NoColumn, {hpToLeft}},
                       {"below the last node", 40, 4 * 18 + 2, -1, NoColumn, {hpNowhere}},
                   });
}

TEST_F(HitTest, PointsWithColumns) {
  auto* columns = tree->Header()->Columns();
  for (int width : {120, 50}) columns->AddColumn()->SetWidth(width);
  ExpectHits(tree, {
                       {"label in the second column", 120 + 4 + 2, 9, 0, 1, {hpOnItem, hpOnLabel}},
                       {"right of the last column", 175, 9, 0, InvalidColumn, {hpNowhere}},
                   });
  // In report mode a column other than the main one tells only that a row is hit.
  tree->TreeOptionsObject()->SetMiscOptions(tree->TreeOptionsObject()->MiscOptions() + TVTMiscOptions{toReportMode});
  ExpectHits(tree, {{"report mode", 120 + 4 + 2, 9, 0, 1, {hpOnItem}}});
  // An empty cell belongs to the text at its left, measured against the widened cell.
  secondColumnText.clear();
  tree->TreeOptionsObject()->SetAutoOptions(tree->TreeOptionsObject()->AutoOptions() + TVTAutoOptions{toAutoSpanColumns});
  ExpectHits(tree, {{"spanned", 130, 9, 0, 0, {hpOnItem, hpRightOfLabel}}});
}

TEST_F(HitTest, DisplayRectanglesOfHiddenNodesAreEmpty) {
  PVirtualNode first = tree->GetFirstNode(), child = first->FirstChild;
  EXPECT_EQ(tree->GetNodeDisplayRect(child, NoColumn, false).top, 18);
  tree->SetNodeExpanded(first, false);
  const TRect hidden = tree->GetNodeDisplayRect(child, NoColumn, false);
  EXPECT_TRUE(win::IsRectEmpty(&hidden));
  EXPECT_EQ(hidden.top, 0);
  EXPECT_EQ(hidden.bottom, 0);
  // The text rectangle starts after indentation, margin and images and is the label wide.
  const TRect text = tree->GetNodeDisplayRect(first->NextSibling, NoColumn, true);
  EXPECT_EQ(text.left, 18 + 4 + 3 * 18);
  EXPECT_EQ(RectWidth(text), labelWidth);
  EXPECT_EQ(tree->NodeAtPoint(5, 18 + 3), first->NextSibling);
}

TEST_F(HitTest, RightToLeftOffsetLeavesOutTheVerticalScrollBar) {
  EXPECT_EQ(tree->ComputeRTLOffset(false), tree->ComputeRTLOffset(true));
  tree->SetRootNodeCount(20);  // taller than the client area
  ASSERT_LT(tree->ClientHeight(), tree->RangeY());
  EXPECT_EQ(tree->ComputeRTLOffset(false) - tree->ComputeRTLOffset(true), GetSystemMetrics(SM_CXVSCROLL));
}

}  // namespace
}  // namespace vt::testing
