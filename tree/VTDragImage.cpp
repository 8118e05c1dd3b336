/*
 * Draws the picture of a drag directly on the screen DC, or hands a copy of it to the shell's
 * helper and then draws nothing itself. PrepareImage fills three 32-bit bitmaps of equal size:
 * FAlphaImage holds the picture, FBackground is for the screen pixels beneath it, FTarget for the
 * blend of both. Showing, moving and refreshing bring FBackground up to date before anything is
 * composed, and hiding copies it back. FFlags decides which calls act, and FScreenPos has to match
 * the place FBackground was taken from.
 */
#include "tree/VTDragImage.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/win/com/ClassTable.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/shell/DragImageHelper.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"
#include "tree/BaseVirtualTree.h"
#include "tree/core/AlphaBlend.h"
#include "tree/core/CellPaintInfo.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

HDC DCOf(TBitmap* Bitmap) { return Bitmap->Canvas()->Handle(); }

void Copy(HDC Target, TRect R, HDC Source, TPoint From) {
  BitBlt(Target, R.left, R.top, R.right - R.left, R.bottom - R.top, Source, From.x, From.y, SRCCOPY);
}

std::unique_ptr<TBitmap> NewImageBitmap(int Width, int Height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(Width, Height);
  return bitmap;
}

}  // namespace

TVTDragImage::TVTDragImage(TBaseVirtualTree* AOwner) : FOwner(AOwner) {}

TVTDragImage::~TVTDragImage() { ReleaseImage(); }

// SystemImage lies inside the mask, so an image the shell draws does not count as visible: InDrag
// | Prepared is 6, with SystemImage it is 14.
bool TVTDragImage::Visible() const { return (FFlags & 0xF) == (InDrag | Prepared); }

TRect TVTDragImage::ImageScreenRect() const {
  if (!Visible()) return {};
  return {FScreenPos.x, FScreenPos.y, FScreenPos.x + Width(), FScreenPos.y + Height()};
}

// Only the axes the lock leaves free count. With alHorizontal, a mouse going from (100, 50) to
// (100, 60) gives false.
bool TVTDragImage::WouldMove(TPoint P) const {
  if (!Visible()) return false;
  return (FAxisLock != alVertical && P.x != FLastMousePos.x) || (FAxisLock != alHorizontal && P.y != FLastMousePos.y);
}

void TVTDragImage::PrepareImage(TBitmap* Image, TPoint Position, IDataObject* DataObject, TPoint HotSpot) {
  FFlags &= ~SystemImage;
  const int width = Image->GetWidth(), height = Image->GetHeight();
  ComPtr<IDragSourceHelper> helper;
  if (DataObject && SUCCEEDED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_IDragSourceHelper, reinterpret_cast<void**>(&helper)))) {
    // The helper keeps the bitmap it accepts, so it gets a copy of its own: the caller frees
    // Image as soon as the drag has started.
    TBitmap copy;
    copy.Assign(Image);
    // ReleaseHandle takes the bitmap away from copy, whose destructor would otherwise free it;
    // after a refusal the handle is still ours to delete.
    SHDRAGIMAGE drag{{width, height}, {width / 2, height / 2}, copy.ReleaseHandle(), ColorToRGB(FKeyColor)};
    if (SUCCEEDED(helper->InitializeFromBitmap(&drag, DataObject))) FFlags |= SystemImage;
    else DeleteObject(drag.hbmpDragImage);
  }
  if (!ProcessorHasMMX() || SystemDrawsImage()) return;

  FLastMousePos = HotSpot;
  FAlphaImage = NewImageBitmap(width, height);
  FTarget = NewImageBitmap(width, height);
  FBackground = NewImageBitmap(width, height);
  // The target holds the image in 32 bits for a while: the bias and the key look at it.
  const TRect all{0, 0, width, height};
  Copy(DCOf(FTarget.get()), all, DCOf(Image), {0, 0});
  Copy(DCOf(FAlphaImage.get()), all, DCOf(FTarget.get()), {0, 0});
  if (FBiasBefore != 0) BlendBitmapRect(DCOf(FTarget.get()), DCOf(FAlphaImage.get()), all, FBiasBefore, 255, 0, {0, 0});
  // The key is looked for in FTarget, whose pixels carry no bias; a biased key colour would no
  // longer match. The alpha is written after the copy into FAlphaImage, which replaces whole
  // 32-bit pixels.
  MakeAlphaChannel(FTarget.get());
  FScreenPos = Position;
  FFlags = (FFlags & SystemImage) | Hidden | InDrag | Prepared;
}

void TVTDragImage::MakeAlphaChannel(TBitmap* Source) {
  const int width = Width(), height = Height();
  const double extent = std::max(width, height);
  std::vector<double> columnTerms(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) columnTerms[size_t(x)] = std::pow((x - width / 2) / extent, 2);
  const bool keyed = FKeyColor != clNone;
  const COLORREF key = keyed ? ColorToRGB(FKeyColor) : 0;
  // A COLORREF keeps red in its low byte, a 32-bit bitmap pixel keeps blue there, so the two
  // change places: 0x0000FF becomes 0xFF0000.
  const uint32_t keyPixel = (GetRValue(key) << 16) | (GetGValue(key) << 8) | GetBValue(key);
  for (int y = 0; y < height; ++y) {
    const double rowTerm = std::pow((y - height / 2) / extent, 2);
    const auto* in = static_cast<const uint32_t*>(Source->ScanLine(y));
    auto* out = static_cast<uint8_t*>(FAlphaImage->ScanLine(y));
    for (int x = 0; x < width; ++x) {
      const bool transparent = keyed && (in[x] & 0xFFFFFF) == keyPixel;
      // Alpha falls exponentially with the distance from the centre, measured in units of the
      // longer side. In a 200 x 100 image the centre gets 255; pixel (150, 50) has the terms
      // 0.0625 and 0, so the root is 0.25 and 255 * exp(-2) rounds to 35.
      out[4 * x + 3] = transparent ? 0 : uint8_t(std::lround(255 * std::exp(-8 * std::sqrt(columnTerms[size_t(x)] + rowTerm))));
    }
  }
}

void TVTDragImage::ComposeOnScreen(HDC Screen) {
  const TRect all{0, 0, Width(), Height()};
  // Starting from the saved background each time keeps blends from piling up, and the screen
  // receives the finished result in one blit.
  Copy(DCOf(FTarget.get()), all, DCOf(FBackground.get()), {0, 0});
  const int mode = FFadeOut || FKeyColor != clNone ? 2 : 0;
  BlendBitmapRect(DCOf(FAlphaImage.get()), DCOf(FTarget.get()), all, FBiasAfter, FOpacity, mode, {0, 0});
  Copy(Screen, ImageScreenRect(), DCOf(FTarget.get()), {0, 0});
}

void TVTDragImage::ShowImage() {
  if ((FFlags & (Hidden | InDrag | Prepared)) != (Hidden | InDrag | Prepared)) return;
  // Hidden is cleared first because ComposeOnScreen uses ImageScreenRect, which is empty until
  // Visible holds. The background is read before composing, or the image would be saved as part of
  // it.
  FFlags &= ~Hidden;
  GdiFlush();
  const WindowDc screen(nullptr);
  Copy(DCOf(FBackground.get()), {0, 0, Width(), Height()}, screen, FScreenPos);
  ComposeOnScreen(screen);
}

void TVTDragImage::HideImage() {
  if (!Visible()) return;
  const WindowDc screen(nullptr);
  Copy(screen, ImageScreenRect(), DCOf(FBackground.get()), {0, 0});
  // Set last: once Hidden is set, ImageScreenRect is empty and the copy above would restore
  // nothing.
  FFlags |= Hidden;
}

void TVTDragImage::ReleaseImage() {
  HideImage();
  FFlags &= ~(InDrag | Prepared);
  FAlphaImage.reset();
  FTarget.reset();
  FBackground.reset();
}

bool TVTDragImage::MoveImageTo(TPoint P, bool ForceRepaint) {
  // Old minus new: a mouse going from (100, 100) to (110, 95) gives (-10, 5), and subtracting that
  // moves the image 10 right and 5 up.
  TPoint delta{FAxisLock == alVertical ? 0 : FLastMousePos.x - P.x, FAxisLock == alHorizontal ? 0 : FLastMousePos.y - P.y};
  const bool result = delta.x != 0 || delta.y != 0 || ForceRepaint;
  if (!result) return false;
  if (Visible()) {
    // From a full width or height on, the old and new places no longer overlap, so no saved pixel
    // can be reused and the whole background is put back and taken afresh.
    if (std::abs(delta.x) >= Width() || std::abs(delta.y) >= Height() || ForceRepaint) {
      // The screen is read only after the owner painted: a screen DC shows what was drawn
      // before it was taken.
      Copy(WindowDc(nullptr), ImageScreenRect(), DCOf(FBackground.get()), {0, 0});
      if (ForceRepaint && FOwner->HandleAllocated()) UpdateWindow(FOwner->Handle());
      FScreenPos = {FScreenPos.x - delta.x, FScreenPos.y - delta.y};
      const WindowDc screen(nullptr);
      Copy(DCOf(FBackground.get()), {0, 0, Width(), Height()}, screen, FScreenPos);
      ComposeOnScreen(screen);
    } else {
      const WindowDc screen(nullptr);
      ShiftBackground(screen, delta);
      ComposeOnScreen(screen);
    }
  }
  FLastMousePos = P;
  return true;
}

void TVTDragImage::ShiftBackground(HDC Screen, TPoint Delta) {
  const int width = Width(), height = Height();
  const HDC background = DCOf(FBackground.get());
  // The image moves by (dx, dy); each axis gives one strip it leaves and one it enters.
  const int dx = -Delta.x, dy = -Delta.y;
  // Strips are in image coordinates. With dx = 10 on a 100 x 50 image, columns 0 to 9 are left and
  // columns 90 to 99 entered.
  const TRect leftX = dx > 0 ? TRect{0, 0, dx, height} : TRect{width + dx, 0, width, height};
  const TRect leftY = dy > 0 ? TRect{0, 0, width, dy} : TRect{0, height + dy, width, height};
  const TRect enteredX = dx > 0 ? TRect{width - dx, 0, width, height} : TRect{0, 0, -dx, height};
  const TRect enteredY = dy > 0 ? TRect{0, height - dy, width, height} : TRect{0, 0, width, -dy};
  if (dx != 0) Copy(Screen, RectOffset(leftX, FScreenPos.x, FScreenPos.y), background, {leftX.left, leftX.top});
  if (dy != 0) Copy(Screen, RectOffset(leftY, FScreenPos.x, FScreenPos.y), background, {leftY.left, leftY.top});
  // The strips left behind must be on the screen again by now, since scrolling overwrites them
  // here. The entered strips are sampled after FScreenPos has moved, because they are relative to
  // the new place.
  ScrollDC(background, Delta.x, Delta.y, nullptr, nullptr, nullptr, nullptr);
  FScreenPos = {FScreenPos.x + dx, FScreenPos.y + dy};
  if (dx != 0) Copy(background, enteredX, Screen, {FScreenPos.x + enteredX.left, FScreenPos.y + enteredX.top});
  if (dy != 0) Copy(background, enteredY, Screen, {FScreenPos.x + enteredY.left, FScreenPos.y + enteredY.top});
}

void TVTDragImage::RefreshSavedBackground(TBaseVirtualTree* Tree, TRect R, bool ReshowImage, bool CaptureNonClient,
                                          HRGN VisibleRegion) {
  if (!Visible()) return;
  const TRect image = ImageScreenRect();
  const TPoint origin = Tree->ClientToScreen({0, 0});
  TRect screenR{R.left + origin.x, R.top + origin.y, R.right + origin.x, R.bottom + origin.y};
  IntersectRect(&screenR, &screenR, &image);
  HRGN visible = CreateRectRgn(0, 0, 0, 0);
  // The shift into image coordinates is done on a copy, which leaves the caller's VisibleRegion as
  // it was.
  CombineRgn(visible, VisibleRegion, nullptr, RGN_COPY);
  OffsetRgn(visible, -FScreenPos.x, -FScreenPos.y);
  const HDC background = DCOf(FBackground.get());
  if (!IsRectEmpty(&screenR)) {
    // With the client origin at (250, 150), R {0, 0, 100, 100} and a 100 x 40 image at (230, 180),
    // screenR is {250, 180, 330, 220}, target (20, 0) and client {0, 30, 80, 70}.
    const TPoint target{screenR.left - FScreenPos.x, screenR.top - FScreenPos.y};
    HRGN clip = CreateRectRgn(target.x, target.y, target.x + RectWidth(screenR), target.y + RectHeight(screenR));
    CombineRgn(clip, clip, visible, RGN_AND);
    SelectClipRgn(background, clip);
    // SelectClipRgn works with a copy of the region, so the handle can go at once.
    DeleteObject(clip);
    const TRect client = RectOffset(screenR, -origin.x, -origin.y);
    Tree->PaintTreeArea(FBackground->Canvas(), RectOffset(client, Tree->EffectiveOffsetX(), -Tree->OffsetY()),
                        target, WindowPaintOptions);
  }
  if (CaptureNonClient) {
    SelectClipRgn(background, visible);
    RECT window;
    GetWindowRect(Tree->Handle(), &window);
    // Puts the window's top-left at its place relative to the image: a window at (240, 120) under
    // an image at (230, 180) gives the origin (-10, 60), so logical (0, 0) lands on (10, -60).
    SetWindowOrgEx(background, FScreenPos.x - window.left, FScreenPos.y - window.top, nullptr);
    SendMessageW(Tree->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(background), PRF_NONCLIENT);
    SetWindowOrgEx(background, 0, 0, nullptr);
  }
  DeleteObject(visible);
  SelectClipRgn(background, nullptr);
  if (ReshowImage) {
    GdiFlush();
    const WindowDc screen(nullptr);
    ComposeOnScreen(screen);
  }
}

}  // namespace vt
