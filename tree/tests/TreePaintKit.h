#pragma once
// What the painting tests share: an owner-drawn tree whose content width the test decides
// (so selection rectangles are known without text), printing into a 32-bit DIB, an image
// list that records what it is asked to draw, and the system colours the expectations use.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls/ImgList.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "tree/DrawTree.h"
#include "tree/tests/TreeTestKit.h"

namespace vt::testing {

// Every protected step painting uses, open to the tests.
class TPaintTestTree : public TCustomVirtualDrawTree {
  QUORVEX_CLASS(TPaintTestTree, TCustomVirtualDrawTree)

public:
  explicit TPaintTestTree(gui::TComponent* AOwner = nullptr);
  using TBaseVirtualTree::GetCheckImage;
  using TBaseVirtualTree::SetNodeChildCount;
  void SetHot(PVirtualNode Node, bool ButtonHit = false) {
    FHotNode = Node;
    FHotNodeButtonHit = ButtonHit;
  }
  void SetDropTarget(PVirtualNode Node, TDropMode Mode) {
    FDropTargetNode = Node;
    FLastDropMode = Mode;
  }
  // The width every cell's content claims (selection and hit tests measure against it).
  int ContentWidth = 40;
};

// A list that draws nothing and writes down each request.
class TRecordingImageList : public gui::TCustomImageList {
  QUORVEX_CLASS(TRecordingImageList, gui::TCustomImageList)

public:
  struct Draw {
    int Index, X, Y;
    unsigned Style;
    bool Enabled;
    gui::TColor Blend;
  };
  // Count images of Size x Size, so that every index is valid.
  explicit TRecordingImageList(int Count = 25, int Size = 16);
  std::vector<Draw> Draws;

protected:
  void DoDraw(int Index, gui::TCanvas* Canvas, int X, int Y, unsigned Style, bool Enabled) override;
};

class TreePaintTest : public TreeTest {
protected:
  TPaintTestTree* MakePaintTree(int RootCount = 0);
  // The client area printed through WM_PRINTCLIENT into a 32-bit DIB.
  std::unique_ptr<gui::TBitmap> Print(TBaseVirtualTree* Tree);
  static win::COLORREF Pixel(gui::TBitmap* Bitmap, int X, int Y);
  // A pixel of the tree as the headless screen shows it after a full repaint.
  win::COLORREF ScreenPixel(TBaseVirtualTree* Tree, int X, int Y);
  static win::COLORREF Sys(int Index) { return win::GetSysColor(Index); }
  static win::COLORREF RGBOf(gui::TColor Color) { return gui::ColorToRGB(Color); }
};

}  // namespace vt::testing
