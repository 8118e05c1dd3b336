#pragma once
// TCustomBriskListview: the control that owns the list view model. It holds what the model
// reads (view style, image lists, options, update count, state bits, the auxiliary objects)
// and offers every event the model raises as a virtual Do… operation.
//
// Implements: the settings with defaults and public setters, BeginUpdate/EndUpdate, the
// layout rebuild (each group grid's RebuildGrid in order, then the scroll manager's view
// rectangle), permission events that allow and notification events that do nothing.
// Not here (listview/README.md): a painting loop, input handling or a scrolling policy of its
// own. It works without a window; with one, invalidation and scrolling reach the window.
//
// The painters draw in the classic style only: the platform has no visual styles, so there
// is no themed drawing of header cells, drop-down buttons, expand buttons or check boxes.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/com/ComPtr.h"

namespace gui {
class TBitmap;
class TCanvas;
class TCustomImageList;
class TFont;
class TStream;
}  // namespace gui

namespace lv {

class TBriskCollectionItem;
class TBriskItem;
class TBriskGroup;
class TBriskColumn;
class TBriskGroups;
class TBriskHeader;
class TBriskPaintInfoBasic;
class TBriskPaintInfoBaseGroup;
class TBriskPaintInfoColumn;
class TBriskCheckManager;
class TBriskHotTrackManager;
class TBriskDragSelectManager;
class TBriskDragManager;
class TBriskEditManager;
class TBriskIncrementalSearch;
class TBriskSortManager;
class TBriskSelectionManager;
class TBriskScrollManager;
class TBriskAlphaBlender;
class TBriskCellSize;
class TBriskGlyphs;
struct TBriskRectArrayObject;

// The view styles, in the order the model's class tables use.
enum TBriskViewStyle : uint8_t {
  elsIcon, elsSmallIcon, elsList, elsReport, elsThumbnail, elsTile, elsReportThumb, elsFilmStrip, elsGrid
};
inline constexpr int BriskViewStyleCount = 9;
inline constexpr const char* BriskViewStyleNames[BriskViewStyleCount] = {
    "Icon", "Small Icon", "List", "Details", "Thumbnail", "Tile", "DetailThumbs", "FilmStrip", "Grid"};
// The sorting algorithms a control can be given, by name.
inline constexpr const char* BriskSortAlgorithmNames[] = {"QuickSort", "BubbleSort", "MergeSort"};

// Image sizes of the item image lists.
enum TBriskImageSize : uint8_t { isSmall, isLarge, isExtraLarge };

// Bits of the control's state word the model reads.
inline constexpr uint32_t ebcsItemStructureChangedInUpdate = 0x40000;
inline constexpr uint32_t ebcsHeaderCapture = 0x1000;
// Bit of the control's state byte: a group check box is pressed.
inline constexpr uint8_t ebcsGroupCheckPressed = 0x04;

// Hot-track states passed to the hot-track events.
enum TBriskHotTrackState : uint8_t { ehsEnable, ehsDisable };

class TCustomBriskListview : public gui::TCustomControl {
  QUORVEX_CLASS(TCustomBriskListview, gui::TCustomControl)

public:
  explicit TCustomBriskListview(gui::TComponent* AOwner = nullptr);
  ~TCustomBriskListview() override;

  // Update bracket. EndUpdate(Invalidate) at the last level rebuilds the layout when the item
  // structure changed inside the bracket, and repaints when asked.
  void BeginUpdate();
  void EndUpdate(bool Invalidate = true);
  int UpdateCount() const { return FUpdateCount; }

  uint32_t States() const { return FStates; }
  void SetStates(uint32_t Value) { FStates = Value; }
  uint8_t StateByte() const { return FStateByte; }
  void SetStateByte(uint8_t Value) { FStateByte = Value; }

  TBriskViewStyle View() const { return FView; }
  void SetView(TBriskViewStyle Value);

  gui::TCustomImageList* ImagesSmall() const { return FImages[isSmall]; }
  gui::TCustomImageList* ImagesLarge() const { return FImages[isLarge]; }
  gui::TCustomImageList* ImagesExLarge() const { return FImages[isExtraLarge]; }
  void SetImages(TBriskImageSize Size, gui::TCustomImageList* Value) { FImages[Size] = Value; }
  gui::TCustomImageList* ImagesGroup() const { return FImagesGroup; }
  void SetImagesGroup(gui::TCustomImageList* Value) { FImagesGroup = Value; }
  gui::TCustomImageList* ImagesState() const { return FImagesState; }
  void SetImagesState(gui::TCustomImageList* Value) { FImagesState = Value; }

  bool ShowGroupMargins() const { return FShowGroupMargins; }
  void SetShowGroupMargins(bool Value);
  bool PreserveChecksOnHide() const { return FPreserveChecksOnHide; }
  void SetPreserveChecksOnHide(bool Value) { FPreserveChecksOnHide = Value; }
  bool ShowImages() const { return FShowImages; }
  void SetShowImages(bool Value) { FShowImages = Value; }
  bool PaintAsDisabled() const { return FPaintAsDisabled; }
  void SetPaintAsDisabled(bool Value) { FPaintAsDisabled = Value; }
  gui::TColor GhostColor() const { return FGhostColor; }
  void SetGhostColor(gui::TColor Value) { FGhostColor = Value; }
  int DisabledBlendLevel() const { return FDisabledBlendLevel; }
  void SetDisabledBlendLevel(int Value) { FDisabledBlendLevel = Value; }

  TBriskGroups* Groups() const { return FGroups.get(); }
  TBriskHeader* Header() const { return FHeader.get(); }
  TBriskPaintInfoBasic* PaintInfoItem() const { return FPaintInfoItem.get(); }
  TBriskPaintInfoBaseGroup* PaintInfoGroup() const { return FPaintInfoGroup.get(); }
  TBriskPaintInfoColumn* PaintInfoColumn() const { return FPaintInfoColumn.get(); }
  TBriskCheckManager* CheckManager() const { return FCheckManager.get(); }
  TBriskHotTrackManager* HotTrack() const { return FHotTrack.get(); }
  TBriskDragSelectManager* DragSelect() const { return FDragSelect.get(); }
  TBriskDragManager* DragManager() const { return FDragManager.get(); }
  TBriskEditManager* EditManager() const { return FEditManager.get(); }
  TBriskIncrementalSearch* IncrementalSearch() const { return FIncrementalSearch.get(); }
  TBriskSortManager* Sort() const { return FSort.get(); }
  TBriskSelectionManager* Selection() const { return FSelection.get(); }
  TBriskScrollManager* Scrollbars() const { return FScrollbars.get(); }

  // The canvas while the window exists, else nil.
  gui::TCanvas* ViewCanvas() const;
  // The visible part of the content: the client rectangle below the header, in content
  // coordinates.
  gui::TRect ViewportRect();
  // Whether the view style shows the header; in the other styles the header's
  // show-in-all-views flag, which then also makes the header visible.
  bool HeaderInView() const;
  // Every style but the list and the film strip lays its items out row by row.
  bool VerticalFlowView() const { return FView != elsList && FView != elsFilmStrip; }
  // The styles that show thumbnails: thumbnail, report with thumbnails, film strip.
  bool ThumbnailView() const { return FView == elsThumbnail || FView == elsReportThumb || FView == elsFilmStrip; }
  // Whether the packed client point Pos (low word X, high word Y, both signed) is the
  // header's: inside a shown header, or while the header holds the mouse or has a hot
  // column. Unless Force, never while a drag, drag-select or column drag is under way.
  bool IsHeaderPoint(uint32_t Pos, bool Force);
  // Keeps painting off the header strip: excludes it from Canvas's clipping (after removing
  // any clipping first when ResetClip).
  void ClipHeader(gui::TCanvas* Canvas, bool ResetClip);
  // Whether a caption is being edited in place.
  bool EditActive() const;
  // Forgets where a keyboard range selection starts.
  void ResetDragSelectMarker();
  // The cell size of a view style.
  TBriskCellSize* CellSize(TBriskViewStyle Style) const { return FCellSizes[Style].get(); }
  // The application's expand buttons of groups (empty: the built-in ones).
  gui::TBitmap* GroupExpandedBitmap() const { return FGroupExpandedBitmap.get(); }
  gui::TBitmap* GroupCollapsedBitmap() const { return FGroupCollapsedBitmap.get(); }
  TBriskGlyphs* Glyphs() const { return FGlyphs.get(); }
  // The font of group captions.
  gui::TFont* GroupFont() const { return FGroupFont.get(); }
  bool Designing() const;
  // The control's accessibility object; while there is one (and the control is not being
  // designed) groups, items and columns make theirs.
  win::IUnknown* Accessible() const { return FAccessible.Get(); }
  // Value describes this control; the header makes its object with it (not while designing).
  void SetAccessible(win::IUnknown* Value);
  // The control's own accessibility object (and its header's): groups, items and columns made
  // from then on make theirs.
  void CreateAccessible();
  bool WantsAccessible() const { return FAccessible && !Designing(); }

  // The layout rebuild the model asks for: every group's grid in order, with the previous
  // group and a running visible counter, the visible groups listed in the group collection's
  // visible list, then the groups' extent to the scroll manager.
  // Held back (and done at the last EndUpdate) inside an update unless forced.
  void RebuildGroups(bool Force);
  bool Rebuilding() const { return FRebuilding; }
  // With merged selections in the report views, each run of consecutive selected rows of a
  // group shares one selection group spanning the run; otherwise no item keeps one.
  virtual void BuildSelectionGroups(bool Force);

  // Events the model raises. Permission events come with Allow set; they leave it.
  virtual void DoScroll(int /*DeltaX*/, int /*DeltaY*/) {}
  virtual void DoItemStructureChange() {}
  virtual void DoItemSelectionsChanged() {}
  virtual void DoItemNavigationFilter(TBriskItem*, int& /*Reserved*/, bool& /*Allow*/) {}

  virtual void DoItemCheckChanging(TBriskItem*, bool& /*Allow*/) {}
  virtual void DoItemEnableChanging(TBriskItem*, bool& /*Allow*/) {}
  virtual void DoItemFocusChanging(TBriskItem*, bool& /*Allow*/) {}
  virtual void DoItemSelectionChanging(TBriskItem*, bool& /*Allow*/) {}
  virtual void DoItemVisibilityChanging(TBriskItem*, bool& /*Allow*/) {}
  virtual void DoItemCheckChanged(TBriskItem*) {}
  virtual void DoItemEnableChanged(TBriskItem*) {}
  virtual void DoItemFocusChanged(TBriskItem*) {}
  virtual void DoItemSelectionChanged(TBriskItem*) {}
  virtual void DoItemVisibilityChanged(TBriskItem*) {}
  virtual void DoItemInitialize(TBriskItem*) {}
  virtual void DoItemFreeing(TBriskItem*) {}
  virtual void DoItemHotTrack(TBriskItem*, TBriskHotTrackState, gui::TPoint /*MousePos*/) {}
  virtual void DoItemPaintText(TBriskItem*, int /*Column*/, gui::TCanvas*) {}
  // The painter class of an item for a view style; nil keeps the default.
  virtual void DoItemCustomView(TBriskItem*, TBriskViewStyle, gui::TClass& /*ViewClass*/) {}

  virtual void DoGroupSelectionChanging(TBriskGroup*, bool& /*Allow*/) {}
  virtual void DoGroupVisibilityChanging(TBriskGroup*, bool& /*Allow*/) {}
  virtual void DoGroupSelectionChanged(TBriskGroup*) {}
  virtual void DoGroupVisibilityChanged(TBriskGroup*) {}
  virtual void DoGroupInitialize(TBriskGroup*) {}
  virtual void DoGroupFreeing(TBriskGroup*) {}
  virtual void DoGroupHotTrack(TBriskGroup*, TBriskHotTrackState, gui::TPoint /*MousePos*/) {}
  virtual void DoGroupExpand(TBriskGroup*) {}
  virtual void DoGroupCollapse(TBriskGroup*) {}
  virtual void DoGroupCustomView(TBriskGroup*, TBriskViewStyle, gui::TClass& /*ViewClass*/) {}
  virtual void DoGroupPaintText(TBriskGroup*, gui::TCanvas*) {}
  virtual void DoColumnPaintText(TBriskColumn*, gui::TCanvas*) {}
  virtual void DoGroupCustomGrid(TBriskGroup*, TBriskViewStyle, gui::TClass& /*GridClass*/) {}

  virtual void DoColumnCheckChanging(TBriskColumn*, bool& /*Allow*/) {}
  virtual void DoColumnEnableChanging(TBriskColumn*, bool& /*Allow*/) {}
  virtual void DoColumnFocusChanging(TBriskColumn*, bool& /*Allow*/) {}
  virtual void DoColumnSelectionChanging(TBriskColumn*, bool& /*Allow*/) {}
  virtual void DoColumnVisibilityChanging(TBriskColumn*, bool& /*Allow*/) {}
  virtual void DoColumnCheckChanged(TBriskColumn*) {}
  virtual void DoColumnEnableChanged(TBriskColumn*) {}
  virtual void DoColumnFocusChanged(TBriskColumn*) {}
  virtual void DoColumnSelectionChanged(TBriskColumn*) {}
  virtual void DoColumnVisibilityChanged(TBriskColumn*) {}
  virtual void DoColumnInitialize(TBriskColumn*) {}
  virtual void DoColumnFreeing(TBriskColumn*) {}
  virtual void DoColumnCustomView(TBriskColumn*, gui::TClass& /*ViewClass*/) {}

  // The data of virtual items (and the custom image drawing of stored ones). Kind: 0 image,
  // 1 overlay, 2 state image. Getters come with the variant's default in the var argument.
  virtual void DoItemGetCaption(TBriskItem*, int /*Column*/, std::u16string& /*Caption*/) {}
  virtual void DoItemSetCaption(TBriskItem*, int /*Column*/, const std::u16string& /*Caption*/) {}
  virtual void DoItemGetImageIndex(TBriskItem*, int /*Column*/, int /*Kind*/, int& /*Index*/) {}
  virtual void DoItemSetImageIndex(TBriskItem*, int /*Column*/, int /*Kind*/, int /*Index*/) {}
  virtual void DoItemGetImageList(TBriskItem*, int /*Column*/, gui::TCustomImageList*& /*List*/) {}
  virtual void DoItemGetStateImageList(TBriskItem*, int /*Column*/, gui::TCustomImageList*& /*List*/) {}
  virtual void DoItemGetTileDetailCount(TBriskItem*, int& /*Count*/) {}
  virtual void DoItemSetTileDetailCount(TBriskItem*, int /*Count*/) {}
  virtual void DoItemGetTileDetail(TBriskItem*, int /*Line*/, int& /*Column*/) {}
  virtual void DoItemSetTileDetail(TBriskItem*, int /*Line*/, int /*Column*/) {}
  virtual void DoItemGetColumnKey(TBriskItem*, int /*Column*/, int& /*Key*/) {}
  virtual void DoItemSetColumnKey(TBriskItem*, int /*Column*/, int /*Key*/) {}
  // The only event that takes the column before the item.
  virtual void DoItemImageIsCustom(int /*Column*/, TBriskItem*, bool& /*IsCustom*/) {}
  virtual void DoItemImageDraw(TBriskItem*, int /*Column*/, gui::TCanvas*, const TBriskRectArrayObject&,
                               TBriskAlphaBlender*) {}
  virtual void DoItemImageGetSize(TBriskItem*, int /*Column*/, int& /*Width*/, int& /*Height*/) {}
  virtual void DoItemThumbnailDraw(TBriskItem*, gui::TCanvas*, const gui::TRect&, TBriskAlphaBlender*,
                                   bool& /*DoDefault*/) {}

  // The data of virtual groups and columns (and the custom image drawing of stored ones).
  // Only the caption event of a column is told the column index. Kind: 0 image, 1 overlay.
  virtual void DoGroupGetCaption(TBriskGroup*, std::u16string& /*Caption*/) {}
  virtual void DoGroupSetCaption(TBriskGroup*, const std::u16string& /*Caption*/) {}
  virtual void DoGroupGetImageIndex(TBriskGroup*, int /*Kind*/, int& /*Index*/) {}
  virtual void DoGroupSetImageIndex(TBriskGroup*, int /*Kind*/, int /*Index*/) {}
  virtual void DoGroupGetImageList(TBriskGroup*, gui::TCustomImageList*& /*List*/) {}
  virtual void DoGroupGetDetailCount(TBriskGroup*, int& /*Count*/) {}
  virtual void DoGroupSetDetailCount(TBriskGroup*, int /*Count*/) {}
  virtual void DoGroupGetDetail(TBriskGroup*, int /*Line*/, int& /*Detail*/) {}
  virtual void DoGroupSetDetail(TBriskGroup*, int /*Line*/, int /*Detail*/) {}
  virtual void DoGroupImageIsCustom(TBriskGroup*, bool& /*IsCustom*/) {}
  virtual void DoGroupImageDraw(TBriskGroup*, gui::TCanvas*, const TBriskRectArrayObject&, TBriskAlphaBlender*) {}
  virtual void DoGroupImageGetSize(TBriskGroup*, int& /*Width*/, int& /*Height*/) {}
  virtual void DoColumnGetCaption(TBriskColumn*, int /*Column*/, std::u16string& /*Caption*/) {}
  virtual void DoColumnSetCaption(TBriskColumn*, const std::u16string& /*Caption*/) {}
  virtual void DoColumnGetImageIndex(TBriskColumn*, int /*Kind*/, int& /*Index*/) {}
  virtual void DoColumnSetImageIndex(TBriskColumn*, int /*Kind*/, int /*Index*/) {}
  virtual void DoColumnGetImageList(TBriskColumn*, gui::TCustomImageList*& /*List*/) {}
  virtual void DoColumnGetDetailCount(TBriskColumn*, int& /*Count*/) {}
  virtual void DoColumnSetDetailCount(TBriskColumn*, int /*Count*/) {}
  virtual void DoColumnGetDetail(TBriskColumn*, int /*Line*/, int& /*Detail*/) {}
  virtual void DoColumnSetDetail(TBriskColumn*, int /*Line*/, int /*Detail*/) {}
  virtual void DoColumnImageIsCustom(TBriskColumn*, bool& /*IsCustom*/) {}
  virtual void DoColumnImageDraw(TBriskColumn*, gui::TCanvas*, const TBriskRectArrayObject&, TBriskAlphaBlender*) {}
  virtual void DoColumnImageGetSize(TBriskColumn*, int& /*Width*/, int& /*Height*/) {}

  // What the application adds to an object's stream record after the model's own fields.
  virtual void DoItemLoadFromStream(TBriskItem*, gui::TStream&, int /*Version*/) {}
  virtual void DoItemSaveToStream(TBriskItem*, gui::TStream&, int /*Version*/) {}
  virtual void DoGroupLoadFromStream(TBriskGroup*, gui::TStream&, int /*Version*/) {}
  virtual void DoGroupSaveToStream(TBriskGroup*, gui::TStream&, int /*Version*/) {}
  virtual void DoColumnLoadFromStream(TBriskColumn*, gui::TStream&, int /*Version*/) {}
  virtual void DoColumnSaveToStream(TBriskColumn*, gui::TStream&, int /*Version*/) {}

private:
  int FUpdateCount = 0;
  uint32_t FStates = 0;
  uint8_t FStateByte = 0;
  TBriskViewStyle FView = elsIcon;
  gui::TCustomImageList* FImages[3] = {};
  gui::TCustomImageList* FImagesGroup = nullptr;
  gui::TCustomImageList* FImagesState = nullptr;
  bool FShowGroupMargins = false;
  bool FPreserveChecksOnHide = false;
  bool FShowImages = true;
  bool FPaintAsDisabled = false;
  bool FRebuilding = false;
  bool FRebuildPending = false;
  gui::TColor FGhostColor;
  win::ComPtr<win::IUnknown> FAccessible;
  int FDisabledBlendLevel = 128;
  std::unique_ptr<TBriskCellSize> FCellSizes[BriskViewStyleCount];
  std::unique_ptr<gui::TBitmap> FGroupExpandedBitmap;
  std::unique_ptr<gui::TBitmap> FGroupCollapsedBitmap;
  std::unique_ptr<TBriskGlyphs> FGlyphs;
  std::unique_ptr<gui::TFont> FGroupFont;

  // Made first and freed last: the groups and columns read them while they are freed.
  std::unique_ptr<TBriskPaintInfoBasic> FPaintInfoItem;
  std::unique_ptr<TBriskPaintInfoBaseGroup> FPaintInfoGroup;
  std::unique_ptr<TBriskPaintInfoColumn> FPaintInfoColumn;
  std::unique_ptr<TBriskCheckManager> FCheckManager;
  std::unique_ptr<TBriskHotTrackManager> FHotTrack;
  std::unique_ptr<TBriskDragSelectManager> FDragSelect;
  std::unique_ptr<TBriskDragManager> FDragManager;
  std::unique_ptr<TBriskEditManager> FEditManager;
  std::unique_ptr<TBriskIncrementalSearch> FIncrementalSearch;
  std::unique_ptr<TBriskSortManager> FSort;
  std::unique_ptr<TBriskSelectionManager> FSelection;
  std::unique_ptr<TBriskScrollManager> FScrollbars;
  std::unique_ptr<TBriskHeader> FHeader;
  std::unique_ptr<TBriskGroups> FGroups;
};

}  // namespace lv
