/*
 * Prepares trees for painting tests and reads their pixels back as COLORREF, either from an
 * off-screen bitmap or from the headless screen. Image lists made here store the requests they
 * get, so a test compares arguments instead of pixels.
 */
#include "tree/tests/TreePaintKit.h"

#include "platform/win/user/Messages.h"

namespace vt::testing {
using namespace gui;
using namespace win;

TPaintTestTree::TPaintTestTree(TComponent* AOwner) : TCustomVirtualDrawTree(AOwner) {
  // Reads the member at each call, so a test can still change ContentWidth after construction.
  OnGetNodeWidth = [this](TBaseVirtualTree*, TCanvas*, PVirtualNode, TColumnIndex, int& Width) { Width = ContentWidth; };
}

TRecordingImageList::TRecordingImageList(int Count, int Size) {
  SetWidth(Size);
  SetHeight(Size);
  TBitmap image;
  image.SetSize(Size, Size);
  for (int i = 0; i < Count; ++i) AddMasked(&image, clFuchsia);
}

void TRecordingImageList::DoDraw(int Index, TCanvas*, int X, int Y, unsigned Style, bool Enabled) {
  Draws.push_back({Index, X, Y, Style, Enabled, BlendColor()});
}

TPaintTestTree* TreePaintTest::MakePaintTree(int RootCount) {
  auto* tree = MakeTree<TPaintTestTree>();
  tree->SetRootNodeCount(uint32_t(RootCount));
  return tree;
}

std::unique_ptr<TBitmap> TreePaintTest::Print(TBaseVirtualTree* Tree) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(Tree->ClientWidth(), Tree->ClientHeight());
  Send(Tree, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap->Canvas()->Handle()), PRF_CLIENT);
  return bitmap;
}

COLORREF TreePaintTest::Pixel(TBitmap* Bitmap, int X, int Y) {
  // Blue is the lowest byte here but the highest in a COLORREF: 0x00C06030 becomes RGB(0xC0, 0x60,
  // 0x30), which is 0x003060C0.
  const uint32_t bgra = static_cast<const uint32_t*>(Bitmap->ScanLine(Y))[X];
  return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
}

COLORREF TreePaintTest::ScreenPixel(TBaseVirtualTree* Tree, int X, int Y) {
  // Invalidating only marks the area; pumping lets the repaint happen before the pixel is read.
  Tree->Invalidate();
  session.PumpUntilIdle();
  return PixelAt(Tree, X, Y);
}

}  // namespace vt::testing
