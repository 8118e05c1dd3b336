#pragma once
// The size of one cell of a view's grid, one object per view style held by the control.
// A size either is stored (Width, Height) or, with AutoSizeCaption, follows the widest
// caption (AutoWidth, AutoHeight, set by the grid layouts).
#include "listview/ModelPersistent.h"
#include "platform/gui/rtl/Published.h"
#include "platform/win/gdi/Geometry.h"

namespace lv {

// The largest cell side (and group margin): the platform's coordinate range, so that a cell's
// edges stay coordinates.
inline constexpr int MaxCellSize = win::gdi::kCoordLimit;

class TBriskCellSize : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskCellSize, TBriskOwnedPersistent)

public:
  // 75 x 75 pixels at 96 dots per inch, scaled to the desktop's resolution.
  explicit TBriskCellSize(TCustomBriskListview* AOwner = nullptr);

  // The size in use: the automatic one with AutoSizeCaption, else the stored one. Never
  // below 1 in either mode, so that layouts and scrolling may divide by it.
  int Width() const;
  int Height() const;
  // Values are clamped to 0..MaxCellSize. Stores into the automatic size with AutoSizeCaption,
  // else into the stored one, and rebuilds the control's layout.
  void SetSize(int AWidth, int AHeight);
  void SetWidth(int Value) { SetSize(Value, Height()); }
  void SetHeight(int Value) { SetSize(Width(), Value); }
  bool AutoSizeCaption() const { return FAutoSizeCaption; }
  // Turning it off carries the stored size into the automatic one; rebuilds the layout.
  void SetAutoSizeCaption(bool Value);
  int AutoWidth() const { return FAutoWidth; }
  int AutoHeight() const { return FAutoHeight; }
  // Sets the automatic size alone, as the grid layouts do after measuring captions (clamped
  // as SetSize does).
  void SetAutoSize(int AWidth, int AHeight);
  // Takes the size in use of another cell size as the stored one, without a rebuild; any
  // other source is ignored.
  void Assign(const gui::TPersistent* Source) override;
  // The constructor's size, through SetSize.
  void RestoreDefaults();

  QUORVEX_PUBLISHED_DECL

protected:
  // The default size at 96 dots per inch.
  virtual int DefaultHeight96() const { return 75; }
  // Width and height of the default size at the desktop's resolution.
  int DefaultWidth() const;
  int DefaultHeight() const;
  void InitSize();

private:
  bool FAutoSizeCaption = false;
  int FAutoHeight = 0;
  int FAutoWidth = 0;
  int FHeight = 0;
  int FWidth = 0;
};

// The report views' cells: one text line high (17 pixels at 96 dots per inch).
class TBriskCellSizeReport : public TBriskCellSize {
  QUORVEX_CLASS(TBriskCellSizeReport, TBriskCellSize)

public:
  explicit TBriskCellSizeReport(TCustomBriskListview* AOwner = nullptr) : TBriskCellSize(AOwner) { InitSize(); }

  QUORVEX_PUBLISHED_DECL

protected:
  int DefaultHeight96() const override { return 17; }
};

class TBriskCellGrid : public TBriskCellSizeReport {
  QUORVEX_CLASS(TBriskCellGrid, TBriskCellSizeReport)

public:
  using TBriskCellSizeReport::TBriskCellSizeReport;
};

}  // namespace lv
