#pragma once
// Paint settings shared by the objects of one kind (the control's defaults) or owned by one
// object.
#include <cstdint>
#include <memory>
#include <string>

#include "listview/ModelPersistent.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/graphics/Colors.h"

namespace lv {

enum TCommonVAlignment : uint8_t { cvaTop, cvaBottom, cvaCenter };

class TBriskPaintInfoBasic : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskPaintInfoBasic, TBriskOwnedPersistent)

public:
  using TBriskOwnedPersistent::TBriskOwnedPersistent;

  // Copies the settings but ImageFrame from another paint info, without repainting; any other
  // source is ignored.
  void Assign(const gui::TPersistent* Source) override;
  // Repaints the whole control, at once when asked.
  virtual void Invalidate(bool Update);
  // A change repaints; the same value does nothing.
  void SetAlignment(gui::TAlignment Value) { Change(Alignment, Value); }
  void SetCaptionIndent(int Value) { Change(CaptionIndent, Value); }
  void SetCaptionLines(int Value) { Change(CaptionLines, Value); }
  void SetImageIndent(int Value) { Change(ImageIndent, Value); }
  void SetVAlignment(TCommonVAlignment Value) { Change(VAlignment, Value); }

  gui::TAlignment Alignment = gui::taLeftJustify;
  int FrameWidth = 4;
  gui::TColor FrameColor = gui::clHighlight;
  int CaptionIndent = 4;
  int CaptionLines = 1;
  bool FlatCheck = false;
  int CheckSpacing = 2;
  int CheckExtent = 12;
  uint8_t CheckKind = 0;  // 0 and 1 none, 2 check box, 3 radio button
  int ImageIndent = 2;
  bool ImageFrame = true;
  // Thumbnail views show the image alone, without captions.
  bool HideCaption = false;
  TCommonVAlignment VAlignment = cvaCenter;

private:
  template <class T>
  void Change(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate(false);
  }
};

// The margin below a group's items, with a caption and an image. Its caption settings live in
// a paint info: its own when it has one, else the one shared by the control's footers.
class TCustomBriskFooterMargin : public TBriskMargin {
  QUORVEX_CLASS(TCustomBriskFooterMargin, TBriskMargin)

public:
  using TBriskMargin::TBriskMargin;
  ~TCustomBriskFooterMargin() override;

  TBriskPaintInfoBasic* OwnPaintInfo() const { return FOwnPaintInfo.get(); }
  // Takes ownership.
  void SetOwnPaintInfo(TBriskPaintInfoBasic* Value) { FOwnPaintInfo.reset(Value); }
  // The own paint info, else the shared one of the control's group paint info; the shared
  // one is made with the defaults on first use, so the footer settings always read.
  TBriskPaintInfoBasic* FooterPaintInfo();

  gui::TAlignment Alignment() { return FooterPaintInfo()->Alignment; }
  int CaptionIndent() { return FooterPaintInfo()->CaptionIndent; }
  int CaptionLines() { return FooterPaintInfo()->CaptionLines; }
  int ImageIndent() { return FooterPaintInfo()->ImageIndent; }
  TCommonVAlignment VAlignment() { return FooterPaintInfo()->VAlignment; }
  const std::u16string& Caption() const { return FCaption; }
  int ImageIndex() const { return FImageIndex; }
  int ImageOverlayIndex() const { return FImageOverlayIndex; }
  // The alignment and caption change the layout and rebuild the groups; the others repaint.
  // The same value does nothing.
  void SetAlignment(gui::TAlignment Value);
  void SetCaption(const std::u16string& Value);
  void SetCaptionIndent(int Value);
  void SetCaptionLines(int Value);
  void SetImageIndent(int Value);
  void SetVAlignment(TCommonVAlignment Value);
  void SetImageIndex(int Value);
  void SetImageOverlayIndex(int Value);
  // Size and Visible, and the caption from another footer margin; image indexes stay.
  void Assign(const gui::TPersistent* Source) override;

private:
  void InvalidateOwner();
  // Stores Value through the footer paint info (which repaints) and repaints the control.
  template <class T>
  void ChangeShown(T TBriskPaintInfoBasic::*Field, T Value);

  std::unique_ptr<TBriskPaintInfoBasic> FOwnPaintInfo;
  std::u16string FCaption;
  int FImageIndex = -1;
  int FImageOverlayIndex = -1;
};

class TBriskFooterMargin : public TCustomBriskFooterMargin {
  QUORVEX_CLASS(TBriskFooterMargin, TCustomBriskFooterMargin)

public:
  using TCustomBriskFooterMargin::TCustomBriskFooterMargin;
};

class TBriskPaintInfoBaseGroup : public TBriskPaintInfoBasic {
  QUORVEX_CLASS(TBriskPaintInfoBaseGroup, TBriskPaintInfoBasic)

public:
  explicit TBriskPaintInfoBaseGroup(TCustomBriskListview* AOwner = nullptr);
  ~TBriskPaintInfoBaseGroup() override;
  // The basic settings, then the band, expand and margin settings of another group paint
  // info; StartExpanded stays.
  void Assign(const gui::TPersistent* Source) override;

  bool BarBlended = true;
  gui::TColor BarColor = 0xFF0000;
  gui::TColor BarFadeColor = gui::clWindow;
  bool BarEnabled = true;
  bool BarFullWidth = false;
  int BarIndent = 0;
  int BarLength = 300;
  int BarMargin = 2;
  uint8_t BarRadius = 4;
  int BarThickness = 3;
  bool CanExpand = true;
  bool StartExpanded = true;
  int ExpandGlyphIndent = 4;

  TBriskFooterMargin* FooterMargin() const { return FFooterMargin.get(); }
  TBriskMargin* LeftMargin() const { return FLeftMargin.get(); }
  TBriskMargin* RightMargin() const { return FRightMargin.get(); }
  TBriskMargin* HeaderMargin() const { return FHeaderMargin.get(); }

private:
  std::unique_ptr<TBriskFooterMargin> FFooterMargin;
  std::unique_ptr<TBriskMargin> FLeftMargin, FRightMargin, FHeaderMargin;
};

class TBriskPaintInfoColumn : public TBriskPaintInfoBasic {
  QUORVEX_CLASS(TBriskPaintInfoColumn, TBriskPaintInfoBasic)

public:
  using TBriskPaintInfoBasic::TBriskPaintInfoBasic;

  gui::TColor Color() const { return FColor; }
  // Stores the columns' background colour; a change repaints the header.
  void SetColor(gui::TColor Value);

  uint8_t ImagePosition = 0;
  uint8_t SortGlyphAlign = 0;
  int SortGlyphIndent = 2;
  uint8_t HeaderStyle = 0;

private:
  gui::TColor FColor = gui::clBtnFace;
};

}  // namespace lv
