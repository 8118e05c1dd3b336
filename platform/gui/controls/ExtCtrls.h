#pragma once
// Controls that draw themselves: the bevelled panel, the label and the image.
#include <memory>
#include <string>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/gui/rtl/Published.h"

namespace gui {

QUORVEX_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)
QUORVEX_ENUM(TTextLayout, tlTop, tlCenter, tlBottom)
using TPanelBevel = TBevelCut;

class TPanel : public TCustomControl {
  QUORVEX_CLASS(TPanel, TCustomControl)

public:
  explicit TPanel(TComponent* AOwner = nullptr);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel Value);
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel Value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

  QUORVEX_PUBLISHED_DECL

protected:
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;
  void Dispatch(TMessage& Message) override;

private:
  int BorderInset() const;
  TPanelBevel FBevelInner = bvNone, FBevelOuter = bvRaised;
  int FBevelWidth = 1;
  TAlignment FAlignment = taCenter;
};

class TLabel : public TGraphicControl {
  QUORVEX_CLASS(TLabel, TGraphicControl)

public:
  explicit TLabel(TComponent* AOwner = nullptr);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value) { FLayout = Value, Invalidate(); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value, Invalidate(); }
  void SetAutoSize(bool Value) override;

  QUORVEX_PUBLISHED_DECL

protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void Loaded() override;

private:
  win::UINT TextFlags() const;
  // With AutoSize the label takes its text's size; a right-justified label keeps its right edge.
  void AdjustBounds();
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false, FTransparent = false;
};

// Shows a picture: at its own size from the top-left corner, centred, stretched to the client
// area, or scaled with its aspect ratio kept (Proportional shrinks a picture that does not
// fit and enlarges one only together with Stretch).
class TImage : public TGraphicControl {
  QUORVEX_CLASS(TImage, TGraphicControl)

public:
  explicit TImage(TComponent* AOwner = nullptr);
  ~TImage() override;

  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(const TPicture* Value) { FPicture->Assign(Value); }
  bool Center() const { return FCenter; }
  void SetCenter(bool Value) { SetOption(FCenter, Value); }
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value) { SetOption(FProportional, Value); }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value) { SetOption(FStretch, Value); }
  // Passed on to the graphic, except to icons and metafiles, which are always drawn through
  // their masks or records.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { SetOption(FTransparent, Value); }
  // The control takes the picture's size whenever the picture changes.
  void SetAutoSize(bool Value) override;
  // Accepted for stored descriptions; pictures are always shown once loaded.
  bool IncrementalDisplay() const { return FIncrementalDisplay; }
  void SetIncrementalDisplay(bool Value) { FIncrementalDisplay = Value; }
  // Where the picture is drawn in the client area.
  TRect DestRect();

  QUORVEX_PUBLISHED_DECL

protected:
  void Paint() override;

private:
  void SetOption(bool& option, bool value);
  void PictureChanged(TObject* Sender);

  std::unique_ptr<TPicture> FPicture;
  bool FCenter = false, FProportional = false, FStretch = false, FTransparent = false;
  bool FIncrementalDisplay = false;
  bool FDrawing = false;
};

}  // namespace gui
