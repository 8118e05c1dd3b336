// The tree's side of the drag image: rendering the dragged rows and repainting under an image.
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"
#include "tree/BaseVirtualTree.h"
#include "tree/VTDragImage.h"
#include "tree/core/CellPaintInfo.h"

namespace vt {
using namespace gui;
using namespace win;

bool TBaseVirtualTree::CanShowDragImage() { return FDragImageKind != diNoImage; }

// HotSpot is in client coordinates; the two offsets turn it into tree coordinates, and the drag
// area is centred there. With FEffectiveOffsetX 100 and FOffsetY -200, a hot spot of (50, 40)
// gives the centre (150, 240), and a drag size of 200 by 100 then gives the area (50, 190) to
// (250, 290).
void TBaseVirtualTree::PrepareDragImage(TPoint HotSpot, IDataObject* DataObject) {
  if (!CanShowDragImage()) return;
  const TPoint center{HotSpot.x + FEffectiveOffsetX, HotSpot.y - FOffsetY};
  const TRect area{center.x - FDragWidth / 2, center.y - FDragHeight / 2, center.x + FDragWidth / 2,
                   center.y + FDragHeight / 2};
  if (IsRectEmpty(&area)) return;  // a drag size below 2 leaves nothing to show
  // What lies left of or above the virtual area keeps the tree's colour, which is transparent.
  const TRect painted{std::max(area.left, 0), std::max(area.top, 0), area.right, area.bottom};
  TBitmap image;
  image.SetPixelFormat(pf32bit);
  image.SetSize(RectWidth(area), RectHeight(area));
  image.Canvas()->Brush()->SetColor(Color());
  image.Canvas()->FillRect({0, 0, RectWidth(area), RectHeight(area)});
  const TVTCellPaintOptions options = FDragImageKind == diMainColumnOnly
                                          ? TVTCellPaintOptions{cpoSelection, cpoMainColumnOnly, cpoSelectedOnly}
                                          : TVTCellPaintOptions{cpoSelection, cpoSelectedOnly};
  // The target point makes up for what was cut off: an area starting at x = -30 is painted from 0
  // and lands at x = 30 in the image. An area wholly left of or above the tree leaves just the
  // fill.
  if (!IsRectEmpty(&painted))
    PaintTreeArea(image.Canvas(), painted, {painted.left - area.left, painted.top - area.top}, options);
  // Undoes the offsets applied to the centre, so the corner is a client position again before it
  // becomes a screen position.
  const TPoint position = ClientToScreen({area.left - FEffectiveOffsetX, area.top + FOffsetY});
  FDragImage->SetKeyColor(Color());
  FDragImage->PrepareImage(&image, position, DataObject, ClientToScreen(HotSpot));
}

void TBaseVirtualTree::RepaintWithDragImage(TBaseVirtualTree* SourceTree, TRect R, bool ReshowImage,
                                            bool UpdateNonClient) {
  const TRect client = ClientRect();
  if (!IntersectRect(&R, &R, &client)) return;
  HRGN visible = CreateRectRgn(0, 0, 0, 0);
  // A window DC covers the frame too, so the region read from it also serves the non-client
  // refresh.
  const HDC dc = GetDCEx(Handle(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPCHILDREN | DCX_CLIPSIBLINGS);
  GetRandomRgn(dc, visible, SYSRGN);
  ReleaseDC(Handle(), dc);
  TVTDragImage* image = SourceTree->DragImage();
  image->RefreshSavedBackground(this, R, ReshowImage, UpdateNonClient, visible);
  DeleteObject(visible);

  const TRect screenImage = image->ImageScreenRect();
  const TPoint origin = ClientToScreen({0, 0});
  // The image rectangle is in screen coordinates, but RedrawWindow takes regions in client
  // coordinates. With the client origin at x = 250, an image from 300 to 500 becomes 50 to 250.
  // Both redraws below leave this region out, so the tree does not paint over the image.
  HRGN underImage = CreateRectRgnIndirect(&static_cast<const RECT&>(RectOffset(screenImage, -origin.x, -origin.y)));
  constexpr UINT now = RDW_INVALIDATE | RDW_VALIDATE | RDW_NOERASE | RDW_NOCHILDREN | RDW_UPDATENOW;
  if (UpdateNonClient) {
    RECT window;
    GetWindowRect(Handle(), &window);
    HRGN frame = CreateRectRgnIndirect(&static_cast<const RECT&>(RectOffset(window, -origin.x, -origin.y)));
    HRGN inside = CreateRectRgnIndirect(&client);
    CombineRgn(frame, frame, inside, RGN_DIFF);
    CombineRgn(frame, frame, underImage, RGN_DIFF);
    RedrawWindow(Handle(), nullptr, frame, now | RDW_FRAME);
    DeleteObject(inside);
    DeleteObject(frame);
  }
  HRGN area = CreateRectRgnIndirect(&R);
  CombineRgn(area, area, underImage, RGN_DIFF);
  RedrawWindow(Handle(), nullptr, area, now);
  DeleteObject(area);
  DeleteObject(underImage);
}

}  // namespace vt
