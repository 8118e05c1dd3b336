#pragma once
// TVTHeader: the header band of a tree, drawn in the tree window's non-client area above the
// client area. It owns the column collection, the header font and images, the sort column and
// direction, the main column (the one showing the tree structure), the auto-size column, the
// height with its limits and percentages, the fixed-area constraints and the header states,
// and the operations that change several column widths at once. It reports what happens
// through dispatchers that fire the tree's header events with the header as Sender.
//
// Coordinates: the header lies above the client area, so in client coordinates a header point
// has Y from -Height to -1; columns are looked up with Y counted from the band's top.
#include <memory>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/rtl/Set.h"
#include "tree/TreeColumns.h"
#include "tree/TreeTypes.h"

namespace gui {
class TComponent;
class TCustomImageList;
class TPopupMenu;
}  // namespace gui

namespace vt {

class TBaseVirtualTree;
class TVTDragImage;

QUORVEX_ENUM(TVTHeaderOption, hoAutoResize, hoColumnResize, hoDblClickResize, hoDrag, hoHotTrack, hoOwnerDraw,
             hoRestrictDrag, hoShowHint, hoShowImages, hoShowSortGlyphs, hoVisible, hoAutoSpring,
             hoFullRepaintOnResize, hoDisableAnimatedResize, hoHeightResize, hoHeightDblClickResize)
using TVTHeaderOptions = gui::TSet<TVTHeaderOption, 16>;
inline constexpr TVTHeaderOptions DefaultHeaderOptions{hoColumnResize, hoDrag, hoShowSortGlyphs};
QUORVEX_ENUM(TVTHeaderStyle, hsThickButtons, hsFlatButtons, hsPlates, hsXPStyle)
QUORVEX_ENUM(TSortDirection, sdAscending, sdDescending)

// Header states; value n is bit n of the 16-bit set (bit 0 is not used).
enum THeaderState : uint8_t {
  hstDragging = 1, hstDragPending = 2, hstLoading = 3, hstColumnTracking = 4, hstColumnTrackPending = 5,
  hstHeightTracking = 6, hstHeightTrackPending = 7, hstResizing = 8, hstScaling = 9, hstNeedScaling = 10
};
using THeaderStates = gui::TSet<THeaderState, 16>;
inline constexpr THeaderStates HeaderTrackingStates{hstDragging, hstDragPending, hstColumnTracking,
                                                    hstColumnTrackPending, hstHeightTracking, hstHeightTrackPending};

QUORVEX_ENUM(TVTHeaderHitPosition, hhpNowhere, hhpOnColumn, hhpOnImage, hhpOnCheckBox)
using TVTHeaderHitPositions = gui::TSet<TVTHeaderHitPosition, 8>;

// What a header click hit, as OnHeaderClick and OnHeaderDblClick get it.
struct TVTHeaderHitInfo {
  int X = 0, Y = 0;  // Y counted from the top of the header band
  gui::TMouseButton Button = gui::mbLeft;
  gui::TShiftState Shift;
  TColumnIndex Column = NoColumn;
  TVTHeaderHitPositions HitPosition;
};

// Percentage limits (0 = none) of the header height, of the tree's total height, and of the
// width of the visible fixed columns, of the client width.
class TVTFixedAreaConstraints : public gui::TPersistent {
  QUORVEX_CLASS(TVTFixedAreaConstraints, gui::TPersistent)

public:
  using TCreateArg = TVTHeader*;
  explicit TVTFixedAreaConstraints(TVTHeader* AOwner) : FHeader(AOwner) {}

  uint8_t MaxHeightPercent() const { return FPercent[0]; }
  void SetMaxHeightPercent(uint8_t Value) { SetPercent(0, Value); }
  uint8_t MaxWidthPercent() const { return FPercent[1]; }
  void SetMaxWidthPercent(uint8_t Value) { SetPercent(1, Value); }
  uint8_t MinHeightPercent() const { return FPercent[2]; }
  void SetMinHeightPercent(uint8_t Value) { SetPercent(2, Value); }
  uint8_t MinWidthPercent() const { return FPercent[3]; }
  void SetMinWidthPercent(uint8_t Value) { SetPercent(3, Value); }
  // Index 0 .. 3 in the order above. A maximum below its minimum lowers the minimum, a minimum
  // above a set maximum raises the maximum; values above 100 become 100.
  void SetPercent(int Index, uint8_t Value);
  void Assign(const gui::TPersistent* Source) override;

  QUORVEX_PUBLISHED_DECL

protected:
  const gui::TPersistent* GetOwner() const override;

private:
  friend class TVTHeader;  // the header stream stores the percentages directly
  TVTHeader* FHeader;
  uint8_t FPercent[4] = {};
};

class TVTHeader : public gui::TPersistent {
  QUORVEX_CLASS(TVTHeader, gui::TPersistent)

public:
  // AOwner is the tree.
  using TCreateArg = gui::TComponent*;
  explicit TVTHeader(gui::TComponent* AOwner);
  ~TVTHeader() override;

  TBaseVirtualTree* Treeview() const { return FOwner; }
  THeaderStates States() const { return FStates; }
  THeaderStates& StatesField() { return FStates; }
  // Made on first use through ColumnsClass, so a descendant's class answers.
  TVirtualTreeColumns* Columns() const;
  void SetColumns(const TVirtualTreeColumns* Value);
  TVTFixedAreaConstraints* FixedAreaConstraints() const { return FFixedAreaConstraints.get(); }

  int AutoSizeIndex() const { return FAutoSizeIndex; }
  void SetAutoSizeIndex(int Value);
  gui::TColor Background() const { return FBackground; }
  void SetBackground(gui::TColor Value);
  int DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(int Value);
  gui::TFont* Font() const { return FFont.get(); }
  void SetFont(const gui::TFont* Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  gui::TCustomImageList* Images() const { return FImages; }
  void SetImages(gui::TCustomImageList* Value);
  // The stored main column; GetMainColumn is the one to use (-1 without columns).
  TColumnIndex MainColumn() const { return GetMainColumn(); }
  void SetMainColumn(TColumnIndex Value);
  int MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(int Value);
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value);
  TVTHeaderOptions Options() const { return FOptions; }
  void SetOptions(TVTHeaderOptions Value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  gui::TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(gui::TPopupMenu* Value) { FPopupMenu = Value; }
  TColumnIndex SortColumn() const { return FSortColumn; }
  void SetSortColumn(TColumnIndex Value);
  TSortDirection SortDirection() const { return FSortDirection; }
  void SetSortDirection(TSortDirection Value);
  TVTHeaderStyle Style() const { return FStyle; }
  void SetStyle(TVTHeaderStyle Value);

  TColumnIndex GetMainColumn() const;
  bool HasColumns() const { return Columns()->Count() > 0; }
  bool ColumnAllowsFocus(TColumnIndex Column) const;
  // After loading: the main column into 0 .. Count-1 (-1 without columns).
  void ClampMainColumn();
  // Shift, Ctrl and Alt as the keyboard is now.
  static gui::TShiftState KeyShiftState();
  // Repaints a column's header cell, scrolled unless fixed; the whole header without a column.
  void RepaintHeader(TColumnIndex Column = NoColumn, bool ExpandToBorder = false);
  // The header rectangle anew, and the window frame recomputed around it.
  virtual void RefreshHeaderFrame();
  // The header band in client coordinates (above client y 0); empty without a window.
  TRect ClientHeaderRect() const;
  // P in client coordinates.
  bool PointInHeader(TPoint P) const;
  bool PointOnHeightSplitter(TPoint P) const;
  virtual bool ShouldStoreColumns() const { return true; }
  virtual gui::TClass ColumnsClass() const { return TVirtualTreeColumns::StaticClass(); }

  // --- Widths of several columns at once ---
  // Height back within its limits, and the visible fixed columns within the width percentages.
  void ApplyFixedAreaConstraints();
  // Spreads ChangeBy over the columns RangeStartCol .. RangeEndCol (collection indexes) whose
  // options contain all of Options, within their limits; the odd pixels go to the columns in
  // turn over successive calls. Answers the change applied.
  int DistributeWidthChange(int ChangeBy, TColumnIndex RangeStartCol, TColumnIndex RangeEndCol,
                            TVTColumnOptions Options);
  // Shares the change of the band width since the last call among the coAutoSpring columns.
  void DistributeSpring();
  // Fits the columns at the display positions RangeStartPos .. RangeEndPos (a negative end: the
  // last) to their content.
  void FitColumnsToContent(bool Animated = true, TSmartAutoFitType SmartAutoFitType = smaUseColumnOption,
                           int RangeStartPos = 0, int RangeEndPos = -1);
  // Every visible, resizable column back to its last width.
  void RevertColumnWidths();

  // --- Dispatchers: each fires the tree's event, when assigned, with the header as Sender ---
  virtual void DoAfterAutoFitColumn(TColumnIndex Column);
  virtual void DoAfterColumnWidthTracking(TColumnIndex Column);
  virtual void DoAfterHeaderHeightTracking();
  virtual bool DoBeforeAutoFitColumn(TColumnIndex Column, TSmartAutoFitType SmartAutoFitType);
  virtual void DoBeforeColumnWidthTracking(TColumnIndex Column, gui::TShiftState Shift);
  virtual void DoBeforeHeaderHeightTracking(gui::TShiftState Shift);
  virtual bool DoColumnWidthDblClickResize(TColumnIndex Column, TPoint P, gui::TShiftState Shift);
  virtual bool DoColumnWidthTracking(TColumnIndex Column, gui::TShiftState Shift, TPoint& TrackPoint, TPoint P);
  virtual gui::TPopupMenu* DoGetPopupMenu(TColumnIndex Column, TPoint P);
  virtual bool DoHeaderHeightTracking(TPoint& P, gui::TShiftState Shift);
  virtual bool DoHeaderHeightDblClickResize(TPoint& P, gui::TShiftState Shift);
  virtual void DoSetSortColumn(TColumnIndex Value);
  bool DoSplitterResizeQuery(TPoint P, TColumnIndex Column, bool Allowed);

  // The tree window's messages, handed here by the tree's window procedure; true when the
  // header handled the message (its result is then in Message.Result).
  virtual bool HandleHeaderMessage(gui::TMessage& Message);
  // The column whose resize edge lies under P (client coordinates); sets the collection's
  // TrackIndex and TrackPoint.
  virtual bool FindSplitterColumn(TPoint P);
  // Where width tracking measures from: the tracked column's edge opposite its splitter.
  TPoint TrackPoint() const { return FTrackPoint; }
  // The picture of a dragged column.
  TVTDragImage* DragImage() const { return FDragImage.get(); }
  // A component the header uses is being freed.
  void ForgetComponent(gui::TComponent* AComponent);
  // Form loading has ended: positions from the loaded ones, the main column clamped, and with
  // toAutoBidiColumnOrdering the columns ordered for the reading direction.
  virtual void Loaded();
  // The tree's window exists: the limits that depend on its size apply now.
  virtual void UpdateMetrics() { ApplyFixedAreaConstraints(); }
  // Scales heights and the font by M / D with the form.
  virtual void ChangeScale(int M, int D);
  // With hoAutoResize, the auto-size column takes the width the others leave.
  virtual void AdjustAutoSize(bool Force) { Columns()->FitAutoSizeColumn(Force); }
  void Assign(const gui::TPersistent* Source) override;

  // --- Streams (HeaderStream.cpp) ---
  // The columns, display order, settings and font, as format version 6.
  virtual void SaveHeaderToStream(gui::TStream& Stream);
  // Any layout down to streams without version. All or nothing: a stream that ends early, or
  // holds a negative count or length or one the rest cannot hold, raises EReadError; a display
  // position naming no column raises EListError; either leaves the header as it was. Limits
  // that contradict each other are put in order, percentages above 100 lowered to 100.
  virtual void LoadHeaderFromStream(gui::TStream& Stream);
  // The tree's "Columns" value of form descriptions.
  void ReadColumnsProperty(gui::TReader* Reader);
  void WriteColumnsProperty(gui::TWriter* Writer);

  bool IsFontStored() const { return !FParentFont; }
  // The main column means something only with columns; without any it reads -1.
  QUORVEX_PUBLISHED_DECL

protected:
  const gui::TPersistent* GetOwner() const override;
  // Height and limits changed: add hstNeedScaling and apply the constraints when there is a window.
  void ConstraintsChanged();
  // WM_MOUSEMOVE while the header holds the mouse: tracking, the start of a drag and the drag;
  // true when the header handled it.
  bool HeaderMouseMoved(gui::TMessage& Message);
  // The column drag; P and Start are screen points.
  void BeginColumnDrag(TPoint P, TPoint Start);
  bool TrackColumnDrag(TPoint P);

private:
  friend class TVTFixedAreaConstraints;
  friend class TVirtualTreeColumns;
  friend class TVirtualTreeColumn;

  bool TreeLoading() const;
  // The end of LoadHeaderFromStream: the indexes held elsewhere follow the loaded columns.
  void FollowLoadedColumns();
  bool OnHeightSplitter(TPoint P) const;
  // A column splitter that may be dragged under P, in the header or, for the last fixed
  // column, at the fixed area's edge in the tree area.
  bool OnColumnSplitter(TPoint P);
  // HandleHeaderMessage's handlers, one per message family; those that return bool return
  // true when the header handled the message.
  void HeaderResized();
  bool HeaderSetCursor(gui::TMessage& Message);
  void HeaderNonClientMouseMoved(gui::TMessage& Message);
  bool HeaderLeftButtonDown(gui::TMessage& Message);
  bool HeaderLeftButtonUp(gui::TMessage& Message);
  void HeaderOtherButtonDown(gui::TMessage& Message);  // right or middle, non-client
  bool HeaderRightButtonUp(gui::TMessage& Message);    // the popup menu
  void HeaderMiddleButtonUp(gui::TMessage& Message);
  bool HeaderDoubleClick(gui::TMessage& Message);
  bool HeaderHoverTimer(gui::TMessage& Message);
  // Escape or focus loss: a column drag, or a running width or height track, ends; true when
  // one did.
  bool CancelMouseTracking();
  // The button went up during a column drag at ClientPoint: the column moves or is reported
  // dragged out.
  void FinishColumnDrag(TPoint ClientPoint);
  void HeaderImagesChanged(gui::TObject* Sender);

  TBaseVirtualTree* FOwner;
  mutable std::unique_ptr<TVirtualTreeColumns> FColumns;
  int FHeight = 17;
  std::unique_ptr<gui::TFont> FFont;
  bool FParentFont = false;
  TVTHeaderOptions FOptions = DefaultHeaderOptions;
  THeaderStates FStates;
  TVTHeaderStyle FStyle = hsThickButtons;
  gui::TColor FBackground = gui::clBtnFace;
  int FAutoSizeIndex = 0;
  gui::TPopupMenu* FPopupMenu = nullptr;
  TColumnIndex FMainColumn = NoColumn;
  int FMaxHeight = 10000, FMinHeight = 10, FDefaultHeight = 17;
  std::unique_ptr<TVTFixedAreaConstraints> FFixedAreaConstraints;
  gui::TCustomImageList* FImages = nullptr;
  gui::TChangeLink FImageChangeLink;
  TColumnIndex FSortColumn = NoColumn;
  TSortDirection FSortDirection = sdAscending;
  int FLastBandWidth = 0;  // the band width at the last spring distribution
  TPoint FTrackPoint{};   // see TrackPoint
  TPoint FTrackStart{};   // where a width or height track began (client coordinates)
  TPoint FDragStart{};    // screen point of the left press in the header
  std::unique_ptr<TVTDragImage> FDragImage;
};

using TVTHeaderClass = gui::TClass;

}  // namespace vt
