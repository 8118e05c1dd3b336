/*
 * Declares a panel with two bevels around its client area and a label that can size itself to its
 * text. Both keep their look in plain fields that the setters change and Paint draws from. The
 * published lists expose the same accessors by name, with defaults that equal the fields' initial
 * values.
 */
#pragma once
// Controls that draw themselves: the bevelled panel and the label.
#include <memory>
#include <string>

#include "platform/gui/Controls.h"
#include "platform/gui/Published.h"

namespace gui {

// Right comes before centre, so the order is not the visual one; inserting or moving a value would
// shift the numbers of those after it.
QUORVEX_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)
QUORVEX_ENUM(TTextLayout, tlTop, tlCenter, tlBottom)
QUORVEX_ENUM(TPanelBevel, bvNone, bvLowered, bvRaised, bvSpace)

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

  // The defaults for alignment and bevels repeat the initialisers of the private fields, so a
  // change to one has to be made in both places.
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Align).Default(alNone), QUORVEX_PROPERTY(Alignment).Default(taCenter),
                    QUORVEX_PROPERTY(BevelInner).Default(bvNone), QUORVEX_PROPERTY(BevelOuter).Default(bvRaised),
                    QUORVEX_PROPERTY(BevelWidth).Default(1), QUORVEX_PROPERTY(Caption),
                    QUORVEX_PROPERTY(Color), QUORVEX_PROPERTY(ParentColor), QUORVEX_PROPERTY(Font),
                    QUORVEX_PROPERTY(TabOrder), QUORVEX_PROPERTY(Visible).Default(true),
                    QUORVEX_PROPERTY(Enabled).Default(true))

protected:
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;
  void Dispatch(TMessage& Message) override;

private:
  int BorderInset() const;
  // A new panel has a single raised edge, one unit wide, and a centred caption.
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
  // Layout moves the text within the label's bounds and leaves their size alone, so a repaint is
  // enough.
  void SetLayout(TTextLayout Value) { FLayout = Value, Invalidate(); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool Transparent() const { return FTransparent; }
  // Affects only how the label is painted; the bounds stay as they are.
  void SetTransparent(bool Value) { FTransparent = Value, Invalidate(); }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

  // As with the panel, these defaults must agree with the initialisers below: left, top, no
  // wrapping, opaque and sized to the text.
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Align).Default(alNone), QUORVEX_PROPERTY(Alignment).Default(taLeftJustify),
                    QUORVEX_PROPERTY(AutoSize).Default(true), QUORVEX_PROPERTY(Caption), QUORVEX_PROPERTY(Color),
                    QUORVEX_PROPERTY(ParentColor), QUORVEX_PROPERTY(Font), QUORVEX_PROPERTY(Layout).Default(tlTop),
                    QUORVEX_PROPERTY(Transparent).Default(false), QUORVEX_PROPERTY(WordWrap).Default(false),
                    QUORVEX_PROPERTY(Visible).Default(true), QUORVEX_PROPERTY(Enabled).Default(true),
                    QUORVEX_EVENT(OnClick))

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
  // AutoSize starts on, so a label follows its text until SetAutoSize turns that off.
  bool FWordWrap = false, FTransparent = false, FAutoSize = true;
};

}  // namespace gui
