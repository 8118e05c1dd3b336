#pragma once
// The speed button: a button without a window (a graphic control) for tool bars, which can
// stay down and work in groups where one button at a time is down.
#include <memory>

#include "platform/gui/controls/ButtonFace.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Published.h"

namespace gui {

QUORVEX_ENUM(TButtonState, bsUp, bsDisabled, bsDown, bsExclusive)

class TSpeedButton : public TGraphicControl {
  QUORVEX_CLASS(TSpeedButton, TGraphicControl)

public:
  explicit TSpeedButton(TComponent* AOwner = nullptr);
  ~TSpeedButton() override;

  // Images side by side: up, disabled, down, stuck down; a missing one falls back to up
  // (disabled: the up image embossed). The bottom-left pixel's colour is transparent.
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  // A flat button shows its edge only while the mouse is over it or it is down.
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // Buttons of one parent with the same non-zero GroupIndex: at most one is down, and with
  // AllowAllUp false one always stays down once one was. GroupIndex 0 never stays down.
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);

  // What is drawn: up, disabled, pressed (bsDown) or stuck down (bsExclusive).
  TButtonState State() const { return FState; }
  // The mouse is over a flat button.
  bool MouseInControl() const { return FMouseInControl; }
  // Where glyph and caption go in the current state, in control coordinates.
  TButtonFace FaceLayout();

  QUORVEX_PUBLISHED_DECL

protected:
  void Paint() override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void GlyphChanged(TObject* Sender);
  // Puts up the other buttons of the group when this one went down.
  void UpdateExclusive();
  bool Inside(int X, int Y) const { return X >= 0 && Y >= 0 && X < Width() && Y < Height(); }

  std::unique_ptr<TBitmap> FGlyph;
  int FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1, FSpacing = 4;
  bool FFlat = false, FAllowAllUp = false, FDown = false;
  int FGroupIndex = 0;
  TButtonState FState = bsUp;
  bool FDragging = false, FMouseInControl = false;
};

}  // namespace gui
