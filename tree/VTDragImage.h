#pragma once
// TVTDragImage: the picture of dragged rows (or of a dragged header column) under the mouse.
// With the shell's drag-image object the system draws it; otherwise the image draws itself
// straight onto the screen, blended over what it saves of the screen underneath, and moves
// by reusing that saved background. A tree repainted under the image paints into the saved
// background (RefreshSavedBackground), so the image neither flickers nor leaves stale pixels.
#include <cstdint>
#include <memory>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/gui/rtl/Object.h"
#include "platform/win/com/DataObject.h"
#include "tree/TreeTypes.h"

namespace vt {

class TBaseVirtualTree;
using TRect = gui::TRect;
using TPoint = gui::TPoint;

// Which way the image may follow the mouse.
QUORVEX_ENUM(TVTDragImageAxisLock, alFree, alHorizontal, alVertical)

class TVTDragImage : public gui::TObject {
  QUORVEX_CLASS(TVTDragImage, gui::TObject)

public:
  explicit TVTDragImage(TBaseVirtualTree* AOwner);
  ~TVTDragImage() override;  // ends a drag still going on

  TBaseVirtualTree* Owner() const { return FOwner; }
  // The constant alpha of the blend.
  uint8_t Opacity() const { return FOpacity; }
  void SetOpacity(uint8_t Value) { FOpacity = Value; }
  // Added to every channel when the image is prepared, and when it is blended.
  int8_t BiasBefore() const { return FBiasBefore; }
  void SetBiasBefore(int8_t Value) { FBiasBefore = Value; }
  int8_t BiasAfter() const { return FBiasAfter; }
  void SetBiasAfter(int8_t Value) { FBiasAfter = Value; }
  // Blend through the image's radial alpha (opaque centre, fading edges).
  bool FadeOut() const { return FFadeOut; }
  void SetFadeOut(bool Value) { FFadeOut = Value; }
  // Pixels of this colour are transparent; clNone for none.
  gui::TColor KeyColor() const { return FKeyColor; }
  void SetKeyColor(gui::TColor Value) { FKeyColor = Value; }
  TVTDragImageAxisLock AxisLock() const { return FAxisLock; }
  void SetAxisLock(TVTDragImageAxisLock Value) { FAxisLock = Value; }

  // Takes Image for a drag: Position is the image's top-left and HotSpot the mouse, both on
  // the screen. With a DataObject the shell's drag-image object is asked to draw it; when
  // there is none (or it refuses) and the processor can blend, the image is kept here,
  // prepared and hidden. Otherwise no image shows.
  void PrepareImage(gui::TBitmap* Image, TPoint Position, win::IDataObject* DataObject, TPoint HotSpot);
  void ShowImage();
  void HideImage();
  // Hides the image and frees it: the drag is over.
  void ReleaseImage();
  // Follows the mouse at screen point P; true when the image moved (or ForceRepaint asked
  // for a fresh background from the screen after updating the owner's window).
  bool MoveImageTo(TPoint P, bool ForceRepaint);
  bool WouldMove(TPoint P) const;
  bool Visible() const;
  // Whether the shell's drag-image object draws the image of this drag.
  bool SystemDrawsImage() const { return FFlags & SystemImage; }
  TRect ImageScreenRect() const;
  TPoint ScreenPos() const { return FScreenPos; }
  TPoint LastMousePos() const { return FLastMousePos; }
  // The image as blended, with its alpha channel (empty when none is kept here).
  const gui::TBitmap* AlphaImage() const { return FAlphaImage.get(); }
  // Paints R (Tree's client coordinates) of Tree, as Tree now looks, into the saved
  // background where it lies under the image and within VisibleRegion (screen coordinates,
  // Tree's visible part); with CaptureNonClient Tree's frame too. ReshowImage composes the
  // image over the new background on the screen.
  void RefreshSavedBackground(TBaseVirtualTree* Tree, TRect R, bool ReshowImage, bool CaptureNonClient,
                              win::HRGN VisibleRegion);

private:
  enum Flag : uint8_t { Hidden = 1, InDrag = 2, Prepared = 4, SystemImage = 8 };
  // Source: the image before the bias, 32-bit (the key colour is looked for there).
  void MakeAlphaChannel(gui::TBitmap* Source);
  // Blends the image over the saved background and puts the result on the screen.
  void ComposeOnScreen(win::HDC Screen);
  // Moves by Delta (the old mouse position minus the new one) within the image's size:
  // what the image leaves is restored, the saved background scrolled, what it newly covers
  // sampled from the screen.
  void ShiftBackground(win::HDC Screen, TPoint Delta);
  int Width() const { return FAlphaImage->GetWidth(); }
  int Height() const { return FAlphaImage->GetHeight(); }

  TBaseVirtualTree* FOwner;
  uint8_t FOpacity = 128;
  int8_t FBiasBefore = 0, FBiasAfter = 0;
  bool FFadeOut = false;
  gui::TColor FKeyColor = gui::clNone;
  TVTDragImageAxisLock FAxisLock = alFree;
  uint8_t FFlags = 0;
  TPoint FScreenPos{}, FLastMousePos{};
  std::unique_ptr<gui::TBitmap> FAlphaImage, FTarget, FBackground;
};

}  // namespace vt
