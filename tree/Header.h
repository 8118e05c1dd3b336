#pragma once
// TVTHeader: the header band of a tree, drawn in the tree window's non-client area above the
// client area. Here: its settings, states and the message handler the tree's window procedure
// hands messages to; columns, painting and the message handling itself build on this.
#include <memory>

#include "platform/gui/ControlMessages.h"
#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Persistent.h"
#include "platform/gui/Published.h"
#include "platform/gui/Set.h"
#include "tree/TreeTypes.h"

namespace gui {
class TComponent;
class TCustomImageList;
class TPopupMenu;
}  // namespace gui

namespace vt {

class TBaseVirtualTree;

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

  int AutoSizeIndex() const { return FAutoSizeIndex; }
  void SetAutoSizeIndex(int Value) { FAutoSizeIndex = Value; }
  gui::TColor Background() const { return FBackground; }
  void SetBackground(gui::TColor Value) { FBackground = Value; }
  int DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(int Value);
  gui::TFont* Font() const { return FFont.get(); }
  void SetFont(const gui::TFont* Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  gui::TCustomImageList* Images() const { return FImages; }
  void SetImages(gui::TCustomImageList* Value) { FImages = Value; }
  TColumnIndex MainColumn() const { return FMainColumn; }
  void SetMainColumn(TColumnIndex Value) { FMainColumn = Value; }
  int MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(int Value) { FMaxHeight = Value; }
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value) { FMinHeight = Value; }
  TVTHeaderOptions Options() const { return FOptions; }
  void SetOptions(TVTHeaderOptions Value) { FOptions = Value; }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value) { FParentFont = Value; }
  gui::TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(gui::TPopupMenu* Value) { FPopupMenu = Value; }
  TColumnIndex SortColumn() const { return FSortColumn; }
  void SetSortColumn(TColumnIndex Value) { FSortColumn = Value; }
  TSortDirection SortDirection() const { return FSortDirection; }
  void SetSortDirection(TSortDirection Value) { FSortDirection = Value; }
  TVTHeaderStyle Style() const { return FStyle; }
  void SetStyle(TVTHeaderStyle Value) { FStyle = Value; }

  // The tree window's messages, handed here by the tree's window procedure; true when the
  // header handled the message (its result is then in Message.Result).
  virtual bool HandleHeaderMessage(gui::TMessage& Message);
  // A component the header uses is being freed.
  void ForgetComponent(gui::TComponent* AComponent);
  // Form loading has ended: settle the columns and metrics.
  virtual void Loaded() {}
  // The tree's window exists: take the metrics that depend on it.
  virtual void UpdateMetrics() {}
  // Scales heights and the font by M / D with the form.
  virtual void ChangeScale(int M, int D);
  // With hoAutoResize, the auto-size column takes the width the others leave.
  virtual void AdjustAutoSize(bool Force) { (void)Force; }
  void Assign(const gui::TPersistent* Source) override;

  bool IsFontStored() const { return !FParentFont; }
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(AutoSizeIndex), QUORVEX_PROPERTY(Background).Type(gui::ColorTypeInfo()).Default(gui::clBtnFace),
                    QUORVEX_PROPERTY(DefaultHeight), QUORVEX_PROPERTY(Font).Stored(QUORVEX_STORED(IsFontStored)),
                    QUORVEX_PROPERTY(Height).Default(17), QUORVEX_PROPERTY(Images),
                    QUORVEX_PROPERTY(MainColumn).Default(0), QUORVEX_PROPERTY(MaxHeight).Default(10000),
                    QUORVEX_PROPERTY(MinHeight).Default(10), QUORVEX_PROPERTY(Options).Default(DefaultHeaderOptions),
                    QUORVEX_PROPERTY(ParentFont).Default(false), QUORVEX_PROPERTY(PopupMenu),
                    QUORVEX_PROPERTY(SortColumn).Default(-1), QUORVEX_PROPERTY(SortDirection).Default(sdAscending),
                    QUORVEX_PROPERTY(Style).Default(hsThickButtons))

protected:
  const gui::TPersistent* GetOwner() const override;

private:
  TBaseVirtualTree* FOwner;
  int FHeight = 17;
  std::unique_ptr<gui::TFont> FFont;
  bool FParentFont = false;
  TVTHeaderOptions FOptions = DefaultHeaderOptions;
  THeaderStates FStates;
  TVTHeaderStyle FStyle = hsThickButtons;
  gui::TColor FBackground = gui::clBtnFace;
  int FAutoSizeIndex = 0;
  gui::TPopupMenu* FPopupMenu = nullptr;
  TColumnIndex FMainColumn = 0;
  int FMaxHeight = 10000, FMinHeight = 10, FDefaultHeight = 17;
  gui::TCustomImageList* FImages = nullptr;
  TColumnIndex FSortColumn = NoColumn;
  TSortDirection FSortDirection = sdAscending;
};

using TVTHeaderClass = gui::TClass;

}  // namespace vt
