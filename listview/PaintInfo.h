#pragma once
// Paint settings shared by the objects of one kind (the control's defaults) or owned by one
// object.
#include <cstdint>
#include <memory>

#include "listview/Persistent.h"
#include "platform/gui/Colors.h"
#include "platform/gui/ExtCtrls.h"

namespace lv {

enum TCommonVAlignment : uint8_t { cvaTop, cvaBottom, cvaCenter };

class TBriskPaintInfoBasic : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskPaintInfoBasic, TBriskOwnedPersistent)

public:
  using TBriskOwnedPersistent::TBriskOwnedPersistent;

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
  TCommonVAlignment VAlignment = cvaCenter;
};

class TBriskMargin;

class TBriskPaintInfoBaseGroup : public TBriskPaintInfoBasic {
  QUORVEX_CLASS(TBriskPaintInfoBaseGroup, TBriskPaintInfoBasic)

public:
  explicit TBriskPaintInfoBaseGroup(TCustomBriskListview* AOwner = nullptr);
  ~TBriskPaintInfoBaseGroup() override;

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

  TBriskMargin* FooterMargin() const { return FFooterMargin.get(); }
  TBriskMargin* LeftMargin() const { return FLeftMargin.get(); }
  TBriskMargin* RightMargin() const { return FRightMargin.get(); }
  TBriskMargin* HeaderMargin() const { return FHeaderMargin.get(); }

private:
  std::unique_ptr<TBriskMargin> FFooterMargin, FLeftMargin, FRightMargin, FHeaderMargin;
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
