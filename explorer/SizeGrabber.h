#pragma once
// TSizeGrabber: the size grip in a drop-down window's corner. Dragging it resizes the
// drop-down (bottom and right edges below its control, top and right edges above it; the
// left edge instead of the right when the scroll bar is on the left). Transparent, it is
// not painted on its own window but drawn over the tree's content by the drop-down.
#include "platform/gui/controls/Controls.h"
#include "platform/win/user/Theme.h"

namespace vet {

class TDropDownWnd;

class TSizeGrabber : public gui::TCustomControl {
  QUORVEX_CLASS(TSizeGrabber, gui::TCustomControl)

public:
  // ADropDown owns the grabber and is the window it resizes.
  explicit TSizeGrabber(TDropDownWnd* ADropDown);
  ~TSizeGrabber() override;

  // Draws the grip, flipped for a drop-down above its control, over the grabber's size at
  // DC's origin; nothing for a grabber smaller than 1 x 1.
  void DrawGrip(win::HDC DC);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool Themed() const { return FThemed; }
  bool Dragging() const { return FDragging; }
  // The grip is in the drop-down's bottom-right or top-left corner (else bottom-left or
  // top-right).
  bool NWSE() const;

  void Dispatch(gui::TMessage& Message) override;

protected:
  void CreateParams(gui::TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;

private:
  void ThemeChanged();
  void DragTo(gui::TPoint Point);

  bool FDragging = false;
  gui::TPoint FDragStart{};
  TDropDownWnd* FDropDown;
  win::HTHEME FTheme = nullptr;
  bool FThemed = false;
  bool FTransparent = false;
};

}  // namespace vet
