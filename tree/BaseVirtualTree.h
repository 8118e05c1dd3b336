#pragma once
// TBaseVirtualTree: a windowed tree and grid control whose nodes carry no data of their own
// beyond the node record; everything else comes on demand through events or virtual
// operations. This header holds the class: its virtual operations in the order descendants
// know them, the published properties and events, and the state the areas share.
//
// Implemented: nodes on demand, header and columns, painting, selection, sorting, incremental
// search, in-place editing, hints, drag and drop, clipboard, exports and node streams. Not
// here (tree/README.md): a themed look (the platform has no visual styles), an accessible
// object of its own, drags to or from other programs, and clipboard format names the
// registry lacks for the tree's class (left out of ClipboardFormats without an error).
//
// The operations are implemented by area, one source file each (paths below tree/):
//   frame: construction, window, states, loading, copying  core/TreeFrame.cpp
//   window messages and timers                             core/TreeMessages.cpp
//   properties                                             core/TreeProperties.cpp
//   nodes, check states, sorting, moving nodes             core/TreeNodes.cpp, core/CheckStates.cpp,
//                                                          core/TreeSort.cpp, core/NodeMoves.cpp
//   update brackets and change reports                     core/TreeChanges.cpp
//   navigation, expanding and collapsing                   core/TreeNavigation.cpp, core/TreeExpansion.cpp
//   totals and the position cache                          core/PositionCache.cpp
//   header and columns                                     header/TreeHeaderEvents.cpp
//   painting, cell images, background                      core/TreePaint.cpp, core/TreeImages.cpp,
//                                                          core/TreeBackground.cpp
//   geometry and hit testing                               core/TreeHitTest.cpp
//   selection, focus, hot node, rubber band                core/TreeSelection.cpp, core/TreeFocus.cpp,
//                                                          core/TreeHotTracking.cpp, core/TreeRubberBand.cpp
//   scrolling, auto-scroll, wheel panning, animation       core/TreeScrolling.cpp, core/AutoScroll.cpp,
//                                                          core/PanningWindow.cpp, core/TreeAnimation.cpp
//   mouse                                                  core/TreeMouse.cpp, core/TreeMouseButtons.cpp
//   keys and incremental search                            core/TreeKeyboard.cpp, core/TreeKeyNavigation.cpp,
//                                                          core/TreeKeyCommands.cpp, core/IncrementalSearch.cpp
//   hints and popup menus                                  core/TreeHints.cpp, core/TreePopupMenu.cpp
//   system tree view queries                               core/TreeViewQueries.cpp
//   in-place editing                                       edit/TreeEditing.cpp
//   drag and drop, drag image, drop mark                   dragdrop/TreeDragDrop.cpp, dragdrop/DropTarget.cpp,
//                                                          dragdrop/TreeDragImage.cpp, dragdrop/DropMark.cpp
//   clipboard                                              dragdrop/TreeClipboard.cpp
//   node streams                                           streams/TreeStreams.cpp, streams/NodeStreamReader.cpp
// Overrides of the class library's operations keep its names (CreateParams, CreateWnd,
// Paint, Loaded, Notification, Assign, DefineProperties, MouseMove).
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/win/com/Accessible.h"
#include "platform/win/com/ComPtr.h"
#include "tree/DragManager.h"
#include "tree/EditLink.h"
#include "tree/Node.h"
#include "tree/ScrollBarOptions.h"
#include "tree/TreeColors.h"
#include "tree/TreeEvents.h"
#include "tree/TreeHeader.h"
#include "tree/TreeOptions.h"
#include "tree/TreeTypes.h"
#include "tree/core/CellPaintInfo.h"
#include "tree/core/VirtualTreeHintWindow.h"
#include "tree/dragdrop/TreeClipboardFormats.h"

namespace gui {
class TFiler;
class TReader;
class TWriter;
}  // namespace gui

namespace vt {

class TVTDragImage;
class TVirtualTreeColumns;
struct TToggleAnimation;

// WM_APP + 32: the worker thread's request to enter (WParam) and leave (LParam) states, each
// a mask with bit 0 tsStopValidation, 1 tsUseCache, 2 tsValidating, 3 tsValidationNeeded.
inline constexpr win::UINT WM_CHANGESTATE = 0x8000 + 32;
TVirtualTreeStates DecodeWorkerStates(win::WPARAM Mask);
// WM_APP + 33: frees the nodes removed since the last one (the tree's clean-up window).
inline constexpr win::UINT WM_FREENODES = 0x8000 + 33;

// The tree's window timers.
inline constexpr uintptr_t ExpandTimer = 1, EditTimer = 2, HeaderTimer = 3, ScrollTimer = 4,
                               ChangeTimer = 5, StructureChangeTimer = 6, SearchTimer = 7;

// One step of Animate: Step is the progress so far (0 on the first call), StepSize how far
// this step goes; false ends the animation. The final frame comes as (0, 0).
using TVTAnimationCallback = std::function<bool(int Step, int StepSize, void* Data)>;

class TBaseVirtualTree : public gui::TCustomControl {
  QUORVEX_CLASS(TBaseVirtualTree, gui::TCustomControl)

public:
  explicit TBaseVirtualTree(gui::TComponent* AOwner = nullptr);
  ~TBaseVirtualTree() override;

  // The tree that owns a node: the parent link of the hidden root above it.
  static TBaseVirtualTree* OwnerTreeOfNode(PVirtualNode Node);
  [[noreturn]] static void RaiseTreeError(std::string_view Message, int HelpContext);

  // A node held across calls that may free it (application events, message loops): reads
  // nil once the node is freed. Made and ended on the tree's thread, in nested order.
  class TNodeWatch {
  public:
    TNodeWatch(TBaseVirtualTree& Tree, PVirtualNode Node) : FTree(Tree), FNode(Node) {
      FTree.FWatchedNodes.push_back(&FNode);
    }
    ~TNodeWatch() { FTree.FWatchedNodes.pop_back(); }
    TNodeWatch(const TNodeWatch&) = delete;
    TNodeWatch& operator=(const TNodeWatch&) = delete;
    PVirtualNode Node() const { return FNode; }

  private:
    TBaseVirtualTree& FTree;
    PVirtualNode FNode;
  };

  // A call into the tree (its window procedure, an event it raises, a walk of its nodes). Nodes
  // removed while any runs are unlinked at once; their records wait for the tree's clean-up
  // message, which a message loop delivers where no code of the tree is on the stack. Made
  // and ended on the tree's thread, in nested order.
  class TCallScope {
  public:
    explicit TCallScope(TBaseVirtualTree& Tree) : FTree(Tree), FAlive(Tree.FAlive) { FTree.EnterCall(); }
    // A tree deleted inside its own message has freed its nodes already.
    ~TCallScope() {
      if (*FAlive) FTree.LeaveCall();
    }
    TCallScope(const TCallScope&) = delete;
    TCallScope& operator=(const TCallScope&) = delete;

  private:
    TBaseVirtualTree& FTree;
    const std::shared_ptr<const bool> FAlive;
  };
  // Removed from the tree; the record lasts until the outermost call returns.
  static bool IsRemoved(PVirtualNode Node) { return Node->Flags.Contains(nfRemoved); }
  // The sibling after Node as the tree is now: a handler may have removed Node, whose own link
  // then names what followed it at its removal, or that follower.
  static PVirtualNode NextLiveSibling(PVirtualNode Node) {
    do Node = Node->NextSibling;
    while (Node && IsRemoved(Node));
    return Node;
  }
  void EnterCall();
  // Never frees: code of the tree outside any call (a walk that initialises) may still hold
  // removed nodes. The last call to end posts the clean-up.
  void LeaveCall();

  TVirtualTreeStates TreeStates() const { return FStates; }
  // The direct bit changes the areas make where no event is due.
  TVirtualTreeStates& TreeStatesField() { return FStates; }
  PVirtualNode RootNode() const { return FRoot; }
  uint32_t TotalInternalDataSize() const { return FTotalInternalDataSize; }
  uint32_t VisibleCount() const { return FVisibleCount; }
  uint32_t& VisibleCountField() { return FVisibleCount; }
  int UpdateCount() const { return FUpdateCount; }
  TColumnIndex FocusedColumn() const { return FFocusedColumn; }
  // Asks OnFocusChanging, repaints both column strips and reports the change.
  void SetFocusedColumn(TColumnIndex Column);
  gui::TCustomImageList* CheckImages() const { return FCheckImages; }
  gui::TBitmap* ButtonBitmap(int Index) const { return FButtons[size_t(Index)].get(); }
  TVTDragImage* DragImage() const { return FDragImage.get(); }
  bool CanFocus() override;
  gui::TAlignment GetControlsAlignment() const { return FAlignment; }
  // The tree reacts to no action of its own; both defer to the class library.
  bool ExecuteAction(gui::TObject*) { return false; }
  bool UpdateAction(gui::TObject*) { return false; }

  // --- Properties the descendants publish ---
  const std::string& AccessibleName() const { return FAccessibleName; }
  void SetAccessibleName(std::string_view Value) { FAccessibleName = Value; }
  // The accessible objects providers made for the tree and its focused item; they live as long
  // as the tree (Accessibility.cpp).
  const win::ComPtr<win::IAccessible>& Accessible() const { return FAccessible; }
  const win::ComPtr<win::IAccessible>& ItemAccessible() const { return FItemAccessible; }
  gui::TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(gui::TAlignment Value);
  uint32_t AnimationDuration() const { return FAnimationDuration; }
  void SetAnimationDuration(uint32_t Value);
  uint32_t AutoExpandDelay() const { return FAutoExpandDelay; }
  void SetAutoExpandDelay(uint32_t Value) { FAutoExpandDelay = Value; }
  uint32_t AutoScrollDelay() const { return FAutoScrollDelay; }
  void SetAutoScrollDelay(uint32_t Value) { FAutoScrollDelay = Value; }
  TAutoScrollInterval AutoScrollInterval() const { return FAutoScrollInterval; }
  void SetAutoScrollInterval(TAutoScrollInterval Value) { FAutoScrollInterval = Value; }
  gui::TPicture* Background() const { return FBackground.get(); }
  void SetBackground(const gui::TPicture* Value);
  int BackgroundOffsetX() const { return FBackgroundOffsetX; }
  void SetBackgroundOffsetX(int Value) { SetBackgroundOffset(0, Value); }
  int BackgroundOffsetY() const { return FBackgroundOffsetY; }
  void SetBackgroundOffsetY(int Value) { SetBackgroundOffset(1, Value); }
  void SetBackgroundOffset(int Index, int Value);
  gui::TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(gui::TBorderStyle Value);
  uint32_t BottomSpace() const { return FBottomSpace; }
  void SetBottomSpace(uint32_t Value);
  TVTButtonFillMode ButtonFillMode() const { return FButtonFillMode; }
  void SetButtonFillMode(TVTButtonFillMode Value);
  TVTButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TVTButtonStyle Value);
  uint32_t ChangeDelay() const { return FChangeDelay; }
  void SetChangeDelay(uint32_t Value) { FChangeDelay = Value; }
  TCheckImageKind CheckImageKind() const { return FCheckImageKind; }
  void SetCheckImageKind(TCheckImageKind Value);
  TClipboardFormats* ClipboardFormats() const { return FClipboardFormats.get(); }
  void SetClipboardFormats(const TClipboardFormats* Value);
  TVTColors* Colors() const { return FColors.get(); }
  void SetColors(const TVTColors* Value);
  gui::TCustomImageList* CustomCheckImages() const { return FCustomCheckImages; }
  void SetCustomCheckImages(gui::TCustomImageList* Value);
  uint32_t DefaultNodeHeight() const { return FDefaultNodeHeight; }
  void SetDefaultNodeHeight(uint32_t Value);
  TVTNodeAttachMode DefaultPasteMode() const { return FDefaultPasteMode; }
  void SetDefaultPasteMode(TVTNodeAttachMode Value) { FDefaultPasteMode = Value; }
  int DragHeight() const { return FDragHeight; }
  void SetDragHeight(int Value) { FDragHeight = Value; }
  TVTDragImageKind DragImageKind() const { return FDragImageKind; }
  void SetDragImageKind(TVTDragImageKind Value) { FDragImageKind = Value; }
  TDragOperations DragOperations() const { return FDragOperations; }
  void SetDragOperations(TDragOperations Value) { FDragOperations = Value; }
  TVTDragType DragType() const { return FDragType; }
  void SetDragType(TVTDragType Value) { FDragType = Value; }
  int DragWidth() const { return FDragWidth; }
  void SetDragWidth(int Value) { FDragWidth = Value; }
  TVTDrawSelectionMode DrawSelectionMode() const { return FDrawSelectionMode; }
  void SetDrawSelectionMode(TVTDrawSelectionMode Value) { FDrawSelectionMode = Value; }
  uint32_t EditDelay() const { return FEditDelay; }
  void SetEditDelay(uint32_t Value) { FEditDelay = Value; }
  // The editor of the running in-place edit (nil while none runs) and the column it edits.
  IVTEditLink* EditLink() const { return FEditLink.Get(); }
  TColumnIndex EditColumn() const { return FEditColumn; }
  bool IsEditingNode() const { return FStates.Contains(tsEditing); }
  // End (accepting) or cancel what is pending or running; true when nothing was.
  bool EndEditNode();
  bool CancelEditNode();
  // Made on first use through GetHeaderClass, so a descendant's class answers.
  TVTHeader* Header() const;
  void SetHeader(const TVTHeader* Value);
  THintAnimationType HintAnimation() const { return FHintAnimation; }
  void SetHintAnimation(THintAnimationType Value) { FHintAnimation = Value; }
  TVTHintMode HintMode() const { return FHintMode; }
  void SetHintMode(TVTHintMode Value) { FHintMode = Value; }
  // Where the mouse may move (client coordinates) without a new hint; leaving the control
  // empties it.
  TRect LastHintRect() const { return FLastHintRect; }
  void ResetLastHintRect() { FLastHintRect = {}; }
  gui::TCursor HotCursor() const { return FHotCursor; }
  void SetHotCursor(gui::TCursor Value) { FHotCursor = Value; }
  gui::TCustomImageList* Images() const { return FImages; }
  void SetImages(gui::TCustomImageList* Value);
  TVTIncrementalSearch IncrementalSearch() const { return FIncrementalSearch; }
  void SetIncrementalSearch(TVTIncrementalSearch Value);
  TVTSearchDirection IncrementalSearchDirection() const { return FSearchDirection; }
  void SetIncrementalSearchDirection(TVTSearchDirection Value) { FSearchDirection = Value; }
  TVTSearchStart IncrementalSearchStart() const { return FSearchStart; }
  void SetIncrementalSearchStart(TVTSearchStart Value) { FSearchStart = Value; }
  uint32_t IncrementalSearchTimeout() const { return FSearchTimeout; }
  void SetIncrementalSearchTimeout(uint32_t Value) { FSearchTimeout = Value; }
  uint32_t Indent() const { return FIndent; }
  void SetIndent(uint32_t Value);
  TVTLineMode LineMode() const { return FLineMode; }
  void SetLineMode(TVTLineMode Value);
  TVTLineStyle LineStyle() const { return FLineStyle; }
  void SetLineStyle(TVTLineStyle Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  TVTNodeAlignment NodeAlignment() const { return FNodeAlignment; }
  void SetNodeAlignment(TVTNodeAlignment Value);
  int NodeDataSize() const { return FNodeDataSize; }
  void SetNodeDataSize(int Value);
  bool OperationCanceled() const { return FOperationCount > 0 && FOperationCanceled; }
  uint32_t RootNodeCount() const { return FRoot ? FRoot->ChildCount : 0; }
  void SetRootNodeCount(uint32_t Value);
  TScrollBarOptions* ScrollBarOptions() const { return FScrollBarOptions.get(); }
  void SetScrollBarOptions(const TScrollBarOptions* Value);
  uint8_t SelectionBlendFactor() const { return FSelectionBlendFactor; }
  void SetSelectionBlendFactor(uint8_t Value) { FSelectionBlendFactor = Value; }
  uint32_t SelectionCurveRadius() const { return FSelectionCurveRadius; }
  void SetSelectionCurveRadius(uint32_t Value);
  gui::TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(gui::TCustomImageList* Value);
  int TextMargin() const { return FTextMargin; }
  void SetTextMargin(int Value);
  // The options object (made on first use through GetOptionsClass), typed by each class's
  // TreeOptions accessor; the tree never replaces it.
  TCustomVirtualTreeOptions* TreeOptionsObject() const;
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }

  // --- Header geometry and the horizontal range the columns give ---
  // The header band in window coordinates (UpdateHeaderRect).
  TRect HeaderRect() const { return FHeaderRect; }
  int OffsetX() const { return FOffsetX; }
  // The horizontal scroll position as the columns see it (mirrored for right-to-left).
  int EffectiveOffsetX() const { return FEffectiveOffsetX; }
  int RangeX() const { return FRangeX; }
  // RangeX from the columns (or the widest node without any), then the horizontal bar and the
  // offset to match.
  void RefreshHorizontalScrollBar(bool DoRepaint);
  // The width the widest visible cell of Column needs; with UseSmartColumnWidth only the nodes
  // in view are measured.
  int ComputeMaxColumnWidth(TColumnIndex Column, bool UseSmartColumnWidth);

  // --- Painting, geometry and hit testing ---
  // Paints the part Window of the virtual area (x in virtual-area pixels, y from the top of
  // the first node) so that its top-left lands at Target, row by row through one row bitmap.
  void PaintTreeArea(gui::TCanvas* TargetCanvas, TRect Window, TPoint Target, TVTCellPaintOptions PaintOptions,
                     gui::TPixelFormat PixelFormat = gui::pfDevice);
  // Paints the update rectangle of the current WM_PAINT (fixed columns never scroll).
  void PaintClientArea(gui::TCanvas* Canvas);
  // The node row at a height (Relative: client coordinates) with its top; nil below the last.
  PVirtualNode NodeAtPointWithTop(int X, int Y, bool Relative, int& NodeTop);
  PVirtualNode NodeAtPoint(int X, int Y);
  PVirtualNode GetTopNode();
  // The node's cell (or its text) in client coordinates; empty for a node not in view order.
  TRect GetNodeDisplayRect(PVirtualNode Node, TColumnIndex Column, bool TextOnly, bool Unclipped = false,
                           bool ApplyCellContentMargin = false);
  TRect GetTreeArea();
  // The vertical scroll position (0 or negative) and the height of everything scrollable.
  int OffsetY() const { return FOffsetY; }
  int RangeY() const;
  // The offsets through DoSetOffsetXY with every update (clamped; OnScroll when they change).
  void SetOffsetX(int Value);
  void SetOffsetY(int Value);
  void RefreshVerticalScrollBar(bool DoRepaint);
  // Expands the node's collapsed ancestors and scrolls its row (and with Horizontally the
  // focused column) into view; true when anything scrolled.
  bool ScrollNodeIntoView(PVirtualNode Node, bool Center, bool Horizontally = false);
  bool ScrollColumnIntoView(TColumnIndex Column, bool Center);
  // Scrolls so that the node's row is the first one, expanding its ancestors.
  void SetTopNode(PVirtualNode Node);
  // The panning anchor window while wheel panning runs.
  win::HWND PanAnchorWindow() const { return FPanAnchorWindow; }
  // The nodes painting marks; the focus, hot-tracking and drag areas move them.
  PVirtualNode FocusedNode() const { return FFocusedNode; }
  // Asks OnFocusChanging, moves the focus (scrolling it into view) and reports the change.
  void SetFocusedNode(PVirtualNode Node);
  // Repaints the client strip of a column (nothing while updating or for no column).
  void InvalidateColumn(TColumnIndex Column);
  PVirtualNode HotNode() const { return FHotNode; }
  TColumnIndex HotColumn() const { return FHotColumn; }
  // Redraws the node's row at once (nothing for nil or the root).
  void RepaintNode(PVirtualNode Node);
  // A rubber band is pending or being drawn.
  bool IsDrawSelectionActive() const;

  // --- Selection: the nfSelected flags and an array of the same nodes sorted by address ---
  int SelectedCount() const { return FSelectionCount; }
  // While set, the public selection operations do nothing.
  bool SelectionLocked() const { return FSelectionLocked; }
  void SetSelectionLocked(bool Value) { FSelectionLocked = Value; }
  // The fixed end of Shift ranges.
  PVirtualNode RangeAnchor() const { return FRangeAnchor; }
  bool GetNodeSelected(PVirtualNode Node) const;
  void SetNodeSelected(PVirtualNode Node, bool Value);
  void SelectAllNodes(bool VisibleOnly);
  void InvertSelection(bool VisibleOnly);
  // The text typed so far and the node it found.
  const std::u16string& IncrementalSearchText() const { return FSearchBuffer; }
  PVirtualNode IncrementalSearchHit() const { return FLastSearchNode; }
  PVirtualNode DropTargetNode() const { return FDropTargetNode; }
  // The line type of each indentation level of Node; answers how many ancestors are selected.
  int BuildLineImage(PVirtualNode Node, TLineImage& LineImage);
  void PaintStaticBackground(gui::TPicture* Picture, gui::TCanvas* Canvas, TRect R, TPoint Origin);
  void TileBackground(gui::TPicture* Picture, gui::TCanvas* Canvas, TRect R, TPoint Origin);

  // --- Events ---
  TVTAdvancedHeaderPaintEvent OnAdvancedHeaderDraw;
  TVTAfterAutoFitColumnEvent OnAfterAutoFitColumn;
  TVTAfterAutoFitColumnsEvent OnAfterAutoFitColumns;
  TVTAfterCellPaintEvent OnAfterCellPaint;
  TVTHeaderNotifyEvent OnAfterColumnWidthTracking;
  TVTAfterGetMaxColumnWidthEvent OnAfterGetMaxColumnWidth;
  TVTHeaderNotifyEventPlain OnAfterHeaderHeightTracking;
  TVTAfterItemEraseEvent OnAfterItemErase;
  TVTAfterItemPaintEvent OnAfterItemPaint;
  TVTPaintEvent OnAfterPaint;
  TVTBeforeAutoFitColumnEvent OnBeforeAutoFitColumn;
  TVTBeforeAutoFitColumnsEvent OnBeforeAutoFitColumns;
  TVTBeforeCellPaintEvent OnBeforeCellPaint;
  TVTBeforeColumnWidthTrackingEvent OnBeforeColumnWidthTracking;
  TVTBeforeGetMaxColumnWidthEvent OnBeforeGetMaxColumnWidth;
  TVTBeforeHeaderHeightTrackingEvent OnBeforeHeaderHeightTracking;
  TVTItemEraseEvent OnBeforeItemErase;
  TVTBeforeItemPaintEvent OnBeforeItemPaint;
  TVTPaintEvent OnBeforePaint;
  TVTCanSplitterResizeColumnEvent OnCanSplitterResizeColumn;
  TVTChangeEvent OnChange;
  TVTChangeEvent OnChecked;
  TVTCheckChangingEvent OnChecking;
  TVTChangeEvent OnCollapsed;
  TVTChangingEvent OnCollapsing;
  TVTColumnClickEvent OnColumnClick;
  TVTColumnDblClickEvent OnColumnDblClick;
  TVTHeaderNotifyEvent OnColumnResize;
  TVTColumnWidthDblClickResizeEvent OnColumnWidthDblClickResize;
  TVTColumnWidthTrackingEvent OnColumnWidthTracking;
  TVTCompareEvent OnCompareNodes;
  TVTCreateDataObjectEvent OnCreateDataObject;
  TVTCreateDragManagerEvent OnCreateDragManager;
  TVTCreateEditorEvent OnCreateEditor;
  TVTDragAllowedEvent OnDragAllowed;
  TVTDragOverEvent OnDragOver;
  TVTDragDropEvent OnDragDrop;
  TVTEditCancelEvent OnEditCancelled;
  TVTEditChangingEvent OnEditing;
  TVTEditChangeEvent OnEdited;
  TVTChangeEvent OnExpanded;
  TVTChangingEvent OnExpanding;
  TVTFocusChangeEvent OnFocusChanged;
  TVTFocusChangingEvent OnFocusChanging;
  TVTFreeNodeEvent OnFreeNode;
  TVTGetCellIsEmptyEvent OnGetCellIsEmpty;
  TVTGetCursorEvent OnGetCursor;
  TVTGetHeaderCursorEvent OnGetHeaderCursor;
  TVTHelpContextEvent OnGetHelpContext;
  TVTGetImageEvent OnGetImageIndex;
  TVTGetImageExEvent OnGetImageIndexEx;
  TVTGetImageTextEvent OnGetImageText;
  TVTGetLineStyleEvent OnGetLineStyle;
  TVTGetNodeDataSizeEvent OnGetNodeDataSize;
  TVTPopupEvent OnGetPopupMenu;
  TVTGetUserClipboardFormatsEvent OnGetUserClipboardFormats;
  TVTHeaderClickEvent OnHeaderClick;
  TVTHeaderClickEvent OnHeaderDblClick;
  TVTHeaderDraggedEvent OnHeaderDragged;
  TVTHeaderDraggedOutEvent OnHeaderDraggedOut;
  TVTHeaderDraggingEvent OnHeaderDragging;
  TVTHeaderPaintEvent OnHeaderDraw;
  TVTHeaderPaintQueryElementsEvent OnHeaderDrawQueryElements;
  TVTHeaderHeightDblClickResizeEvent OnHeaderHeightDblClickResize;
  TVTHeaderHeightTrackingEvent OnHeaderHeightTracking;
  TVTHeaderMouseEvent OnHeaderMouseDown;
  TVTHeaderMouseMoveEvent OnHeaderMouseMove;
  TVTHeaderMouseEvent OnHeaderMouseUp;
  TVTHotNodeChangeEvent OnHotChange;
  TVTIncrementalSearchEvent OnIncrementalSearch;
  TVTInitChildrenEvent OnInitChildren;
  TVTInitNodeEvent OnInitNode;
  TVTKeyActionEvent OnKeyAction;
  TVTSaveNodeEvent OnLoadNode;
  TVTMeasureItemEvent OnMeasureItem;
  TVTNodeCopiedEvent OnNodeCopied;
  TVTNodeCopyingEvent OnNodeCopying;
  TVTNodeHeightDblClickResizeEvent OnNodeHeightDblClickResize;
  TVTNodeHeightTrackingEvent OnNodeHeightTracking;
  TVTNodeMovedEvent OnNodeMoved;
  TVTNodeMovingEvent OnNodeMoving;
  TVTBackgroundPaintEvent OnPaintBackground;
  TVTRenderOLEDataEvent OnRenderOLEData;
  TVTChangeEvent OnResetNode;
  TVTSaveNodeEvent OnSaveNode;
  TVTScrollEvent OnScroll;
  TVTScrollbarShowEvent OnShowScrollbar;
  TVTStateChangeEvent OnStateChange;
  TVTStructureChangeEvent OnStructureChange;
  TVTUpdatingEvent OnUpdating;

  // --- Class-library operations the tree overrides ---
  void Assign(const gui::TPersistent* Source) override;
  void WndProc(gui::TMessage& Message) override;
  void Dispatch(gui::TMessage& Message) override;
  void ChangeScale(int M, int D) override;

protected:
  void DefineProperties(gui::TFiler* Filer) override;
  void Loaded() override;
  void Notification(gui::TComponent* AComponent, gui::TOperation Operation) override;
  void CreateParams(gui::TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void MouseMove(gui::TShiftState Shift, int X, int Y) override;
  void DoStartDrag(gui::TDragObject*& DragObject) override;
  void DragCanceled() override;
  // The end of a class-library drag (and of an OLE drag from the tree): DragFinished.
  void AfterDragEnd(TObject* Target, int X, int Y) override;

  // --- Operations introduced by TBaseVirtualTree, in slot order ---
  virtual void AddNodeToSelection(PVirtualNode Node);
  // Merges the first NewLength nodes of NewItems, which it reorders and packs.
  virtual void AddNodesToSelection(std::vector<PVirtualNode>& NewItems, int NewLength, bool ForceInsert = false);
  virtual void AdjustPaintCellRect(TVTPaintInfo& PaintInfo, TColumnIndex& NextNonEmpty);
  virtual void AdjustPanningCursor(int X, int Y);
  virtual void DeferChangeEvent(PVirtualNode Node, TChangeReason Reason);
  // Reserves Size bytes (rounded up to 4) in every node before any node exists; answers the
  // area's offset from the start of a node record.
  virtual uint32_t AllocateInternalDataArea(uint32_t Size);
  // Runs Callback over Duration milliseconds in steps that cover Steps units; nothing while
  // an animation runs or for Duration 0. A step may free the tree: the loop then just ends.
  virtual void Animate(uint32_t Steps, uint32_t Duration, const TVTAnimationCallback& Callback, void* Data);
  // Moves the band's second corner to the client point; true when the band changed.
  virtual bool UpdateDrawSelectionRect(int X, int Y);
  // The band ordered (absolute coordinates), as painting shows it.
  TRect DrawSelectionRect() const;
  virtual bool CanAutoScroll();
  virtual bool CanShowDragImage();
  virtual void ReportChange(PVirtualNode Node);
  virtual void PropagateCheckToParent(PVirtualNode Node, TCheckState NewState);
  virtual void ClearTempNodeCache();
  virtual bool ColumnIsEmpty(PVirtualNode Node, TColumnIndex Column);
  virtual int ComputeRTLOffset(bool ExcludeScrollBar = false);
  virtual int CountLevelDifference(PVirtualNode Node1, PVirtualNode Node2);
  virtual uint32_t CountVisibleChildren(PVirtualNode Node);
  virtual void DetermineHiddenChildrenFlag(PVirtualNode Node);
  virtual void DetermineHiddenChildrenFlagAllNodes();
  virtual void DetermineHitPositionLTR(TNodeHitInfo& HitInfo, int Offset, int Right, gui::TAlignment Alignment);
  virtual void DetermineHitPositionRTL(TNodeHitInfo& HitInfo, int Offset, int Right, gui::TAlignment Alignment);
  virtual TCheckState ComputeNextCheckState(TCheckType CheckType, TCheckState CheckState);
  virtual uint32_t DetermineScrollDirections(int X, int Y);
  virtual void DoAdvancedHeaderDraw(THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements);
  virtual void DoAfterCellPaint(gui::TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column, TRect CellRect);
  virtual void DoAfterItemErase(gui::TCanvas* Canvas, PVirtualNode Node, TRect ItemRect);
  virtual void DoAfterItemPaint(gui::TCanvas* Canvas, PVirtualNode Node, TRect ItemRect);
  virtual void DoAfterPaint(gui::TCanvas* Canvas);
  virtual void DoAutoScroll(int X, int Y);
  virtual bool DoDragAllowed(PVirtualNode Node, TColumnIndex Column);
  virtual void DoBeforeCellPaint(gui::TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column, TVTCellPaintMode CellPaintMode, TRect CellRect, TRect& ContentRect);
  virtual void DoBeforeItemErase(gui::TCanvas* Canvas, PVirtualNode Node, TRect ItemRect, gui::TColor& Color, TItemEraseAction& EraseAction);
  virtual bool DoBeforeItemPaint(gui::TCanvas* Canvas, PVirtualNode Node, TRect ItemRect);
  virtual void DoBeforePaint(gui::TCanvas* Canvas);
  virtual bool DoCancelEdit();
  virtual void DoEditing(PVirtualNode Node, TColumnIndex Column, bool& Allowed);
  virtual void DoChangeEvent(PVirtualNode Node);
  virtual void DoCheckClick(PVirtualNode Node, TCheckState NewCheckState);
  virtual void DoChecked(PVirtualNode Node);
  virtual bool DoChecking(PVirtualNode Node, TCheckState& NewCheckState);
  virtual void DoCollapsed(PVirtualNode Node);
  virtual bool DoCollapsing(PVirtualNode Node);
  virtual void DoColumnClick(TColumnIndex Column, gui::TShiftState Shift);
  virtual void DoColumnDblClick(TColumnIndex Column, gui::TShiftState Shift);
  virtual void DoColumnResize(TColumnIndex Column);
  virtual int DoCompareNodes(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column);
  // The application's data object, if OnCreateDataObject gives one (the tree takes its own reference).
  virtual win::ComPtr<win::IDataObject> DoCreateDataObject();
  virtual TVTDragManager* DoCreateDragManager();
  // The link from OnCreateEditor; EVirtualTreeError when a handler supplies none.
  virtual win::ComPtr<IVTEditLink> DoCreateEditor(PVirtualNode Node, TColumnIndex Column);
  // Runs a whole OLE drag of the selected nodes from StartPoint (client coordinates).
  virtual void BeginOleDrag(TPoint StartPoint);
  virtual void DoDragExpand();
  virtual bool DoDragOverEvent(TObject* Source, gui::TShiftState Shift, TDragState State, TPoint Pt, TDropMode Mode, uint32_t& Effect);
  virtual void DoDragDropEvent(TObject* Source, win::IDataObject* DataObject, const std::vector<win::WORD>& Formats, gui::TShiftState Shift, TPoint Pt, uint32_t& Effect, TDropMode Mode);
  virtual void DoEdit();
  virtual bool DoEndEdit();
  virtual void DoExpanded(PVirtualNode Node);
  virtual bool DoExpanding(PVirtualNode Node);
  virtual void DoFocusChange(PVirtualNode Node, TColumnIndex Column);
  virtual bool DoFocusChanging(PVirtualNode OldNode, PVirtualNode NewNode, TColumnIndex OldColumn, TColumnIndex NewColumn);
  virtual void DoFocusNode(PVirtualNode Node, bool Ask);
  virtual void DoFreeNode(PVirtualNode Node);
  // The removed node's record is about to be freed, where no code of the tree is on the stack:
  // OnFreeNode. What a walk may still read of a removed node is let go of here, not at removal.
  virtual void DoReleaseNode(PVirtualNode Node);
  virtual THintAnimationType EffectiveHintAnimation();
  virtual TPoint DoGetCellContentMargin(PVirtualNode Node, TColumnIndex Column, TCellMarginSide Side = cmsAll, gui::TCanvas* Canvas = nullptr);
  virtual void DoGetCursor(gui::TCursor& Cursor);
  virtual void DoGetHeaderCursor(win::HCURSOR& Cursor);
  virtual gui::TCustomImageList* DoGetImageIndex(PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column, bool& Ghosted, int& Index);
  virtual void DoGetImageText(PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column, std::u16string& ImageText);
  virtual void DoGetLineStyle(void*& Bits);
  virtual std::u16string DoGetNodeHint(PVirtualNode Node, TColumnIndex Column, TVTTooltipLineBreakStyle& LineBreakStyle);
  virtual std::u16string DoGetNodeTooltip(PVirtualNode Node, TColumnIndex Column, TVTTooltipLineBreakStyle& LineBreakStyle);
  virtual int DoGetNodeWidth(PVirtualNode Node, TColumnIndex Column, gui::TCanvas* Canvas = nullptr);
  virtual gui::TPopupMenu* DoGetPopupMenu(PVirtualNode Node, TColumnIndex Column, TPoint Position);
  virtual void DoGetUserClipboardFormats(std::vector<win::FORMATETC>& Formats);
  virtual void DoHeaderClick(const TVTHeaderHitInfo& HitInfo);
  virtual void DoHeaderDblClick(const TVTHeaderHitInfo& HitInfo);
  virtual void DoHeaderDragged(TColumnIndex Column, int OldPosition);
  virtual void DoHeaderDraggedOut(TColumnIndex Column, TPoint DropPosition);
  virtual bool DoHeaderDragging(TColumnIndex Column);
  virtual void DoHeaderDraw(gui::TCanvas* Canvas, TVirtualTreeColumn* Column, TRect R, bool Hover, bool Pressed, TVTDropMarkMode DropMark);
  virtual void DoHeaderDrawQueryElements(THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements);
  virtual void DoHeaderMouseDown(gui::TMouseButton Button, gui::TShiftState Shift, int X, int Y);
  virtual void DoHeaderMouseMove(gui::TShiftState Shift, int X, int Y);
  virtual void DoHeaderMouseUp(gui::TMouseButton Button, gui::TShiftState Shift, int X, int Y);
  virtual void DoHotChange(PVirtualNode Old, PVirtualNode New);
  virtual int DoIncrementalSearch(PVirtualNode Node, const std::u16string& Text);
  virtual bool DoInitChildren(PVirtualNode Node, uint32_t& ChildCount);
  virtual void DoInitNode(PVirtualNode Parent, PVirtualNode Node, TVirtualNodeInitStates& InitStates);
  virtual bool DoKeyAction(win::WORD& CharCode, gui::TShiftState& Shift);
  virtual void DoLoadNode(PVirtualNode Node, gui::TStream& Stream);
  virtual void DoMeasureItem(gui::TCanvas* TargetCanvas, PVirtualNode Node, int& NodeHeight);
  virtual void DoNodeCopied(PVirtualNode Node);
  virtual bool DoNodeCopying(PVirtualNode Node, PVirtualNode NewParent);
  virtual bool DoNodeHeightDblClickResize(PVirtualNode Node, TColumnIndex Column, gui::TShiftState Shift, TPoint P);
  virtual bool DoNodeHeightTracking(PVirtualNode Node, TColumnIndex Column, gui::TShiftState Shift, TPoint& TrackPoint, TPoint P);
  virtual void DoNodeMoved(PVirtualNode Node);
  virtual bool DoNodeMoving(PVirtualNode Node, PVirtualNode NewParent);
  virtual bool DoPaintBackground(gui::TCanvas* Canvas, TRect R);
  virtual void PaintDropMark(gui::TCanvas* Canvas, TRect R);
  virtual void DoPaintNode(TVTPaintInfo& PaintInfo);
  virtual void DoPopupMenu(PVirtualNode Node, TColumnIndex Column, TPoint Position);
  virtual win::HRESULT DoRenderOLEData(const win::FORMATETC& FormatEtcIn, win::STGMEDIUM& Medium, bool ForClipboard);
  virtual void DoResetNode(PVirtualNode Node);
  virtual void DoSaveNode(PVirtualNode Node, gui::TStream& Stream);
  virtual void DoScroll(int DeltaX, int DeltaY);
  virtual bool DoSetOffsetXY(TPoint Value, uint32_t Options, const TRect* ClipRect = nullptr);
  virtual void DoShowScrollbar(int Bar, bool Show);
  // The only way to change the state set, apart from the few direct bit changes.
  virtual void DoStateChange(TVirtualTreeStates Enter, TVirtualTreeStates Leave = {});
  virtual void DoStructureChange(PVirtualNode Node, TChangeReason Reason);
  virtual void DoTimerScroll();
  virtual void DoUpdating(TVTUpdateState State);
  virtual bool DoValidateCache();
  virtual win::HRESULT RunOleDragLoop(win::IDataObject* DataObject, uint32_t AllowedEffects, uint32_t& Effect);
  virtual win::HRESULT HandleOleDrop(win::IDataObject* DataObject, uint32_t KeyState, TPoint Pt, uint32_t& Effect);
  virtual win::HRESULT HandleOleDragEnter(win::IDataObject* DataObject, uint32_t KeyState, TPoint Pt, uint32_t& Effect);
  virtual void DragFinished();
  virtual void HandleOleDragLeave();
  virtual win::HRESULT HandleOleDragOver(TObject* Source, uint32_t KeyState, TPoint Pt, TDragState State, uint32_t& Effect);
  virtual void DrawDottedHLine(const TVTPaintInfo& PaintInfo, int Left, int Right, int Top);
  virtual void DrawDottedVLine(const TVTPaintInfo& PaintInfo, int Top, int Bottom, int Left);
  virtual bool FindNodeInSelection(PVirtualNode P, int& Index, int LowBound, int HighBound);
  virtual void CompleteChunkHeader(int64_t StartPos, gui::TStream& Stream);
  virtual void CanvasFontChanged(TObject* Sender);
  virtual TPoint GetBorderDimensions();
  // With a node, its own check image; without, the table entry of the type and state given.
  virtual int GetCheckImage(PVirtualNode Node, TCheckType ImgCheckType = ctCheckBox,
                            TCheckState ImgCheckState = csUncheckedNormal, bool ImgEnabled = true);
  // The shared image list for a kind of check images; none for ckCustom.
  virtual gui::TCustomImageList* GetCheckImageListFor(TCheckImageKind Kind);
  virtual gui::TClass GetColumnClass();
  virtual gui::TClass GetHeaderClass();
  virtual gui::TClass GetHintWindowClass();
  virtual void FillImageInfo(TVTPaintInfo& PaintInfo, TVTImageKind Kind, gui::TCustomImageList* DefaultImages, int SlotIndex);
  virtual int MaxRightExtent();
  virtual void CollectNativeClipboardFormats(std::vector<win::FORMATETC>& Formats);
  // The two halves of ProcessDroppedData: nodes rebuilt from the data, or moved from Source.
  bool InsertDroppedNodes(TBaseVirtualTree* Source, win::IDataObject* DataObject, TVTNodeAttachMode Mode,
                          PVirtualNode TargetNode);
  void MoveDroppedNodes(TBaseVirtualTree* Source, TVTNodeAttachMode Mode, PVirtualNode TargetNode);
  virtual gui::TClass GetOptionsClass();
  virtual TBaseVirtualTree* TreeFromDataObject(win::IDataObject* DataObject);
  virtual void HandleHotTrack(int X, int Y);
  virtual void HandleIncrementalSearch(win::WORD CharCode);
  virtual void HandleMouseDblClick(gui::TMessage& Message, const TNodeHitInfo& HitInfo);
  virtual void HandleMouseDown(gui::TMessage& Message, TNodeHitInfo& HitInfo);
  virtual void HandleMouseUp(gui::TMessage& Message, const TNodeHitInfo& HitInfo);
  virtual bool HasImage(PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column);
  virtual bool HasPopupMenu(PVirtualNode Node, TColumnIndex Column, TPoint Pos);
  virtual void InitChildren(PVirtualNode Node);
  virtual void InitNode(PVirtualNode Node);
  virtual void InternalAddFromStream(gui::TStream& Stream, int Version, PVirtualNode Node);
  virtual void InternalCacheNode(PVirtualNode Node);
  virtual void InternalClearSelection();
  virtual void InternalConnectNode(PVirtualNode Node, PVirtualNode Destination, TBaseVirtualTree* Target, TVTNodeAttachMode Mode);
  virtual void InternalDisconnectNode(PVirtualNode Node, bool KeepFocus, bool Reindex = true);
  virtual void InternalRemoveFromSelection(PVirtualNode Node);
  virtual void MainColumnChanged();
  virtual void MarkCutCopyNodes();
  virtual void PaintTreeBorder(win::HDC DC);
  virtual void PaintCheckImage(const TVTPaintInfo& PaintInfo);
  virtual void PaintImage(TVTPaintInfo& PaintInfo, int SlotIndex, bool DoOverlay);
  virtual void PaintNodeButton(gui::TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column, const TRect& R, int ButtonX, int ButtonY, gui::TBiDiMode BidiMode);
  virtual void PaintTreeLines(const TVTPaintInfo& PaintInfo, int VAlignment, int IndentSize, const std::vector<TVTLineType>& LineImage);
  virtual void PaintSelectionRectangle(gui::TCanvas* Target, int WindowOrgX, const TRect& SelectionRect, TRect TargetRect);
  virtual win::LRESULT PanningWindowProc(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  virtual void PaintCellSelection(TVTPaintInfo& PaintInfo, int WindowOrgX, int MaxWidth);
  virtual bool ReadChunk(gui::TStream& Stream, int Version, PVirtualNode Node, int ChunkType, int ChunkSize);
  virtual void ReadNode(gui::TStream& Stream, int Version, PVirtualNode Node);
  virtual void HookCanvasFontChange(gui::TCanvas* Canvas);
  virtual void RemoveNodeFromSelection(PVirtualNode Node);
  virtual win::HRESULT RenderOLEData(const win::FORMATETC& FormatEtcIn, win::STGMEDIUM& Medium, bool ForClipboard);
  virtual void ResetRangeAnchor();
  virtual void UnhookCanvasFontChange(gui::TCanvas* Canvas);
  virtual void SelectNodeRange(PVirtualNode StartNode, PVirtualNode EndNode, bool AddOnly = true);
  virtual void SetFocusedNodeAndColumn(PVirtualNode Node, TColumnIndex Column);
  virtual void SkipNode(gui::TStream& Stream);
  virtual void StartWheelPanning(TPoint Position);
  virtual void StopWheelPanning();
  virtual void ReportStructureChange(PVirtualNode Node, TChangeReason Reason);
  // The effect a drag over the tree gets from the keys: a move within the tree, a copy from
  // elsewhere; Ctrl copies, Shift moves, both or Alt link, each only when allowed.
  virtual uint32_t ProposeDropEffect(TObject* Source, gui::TShiftState Shift, TPoint Pt, uint32_t AllowedEffects);
  virtual void ToggleSelectionRange(PVirtualNode StartNode, PVirtualNode EndNode);
  virtual void UnselectNodeRange(PVirtualNode StartNode, PVirtualNode EndNode);
  // Tells the form designer the form was modified; there is no designer here.
  virtual void NotifyDesignerModified();
  virtual void UpdateEditBounds();
  virtual void UpdateHeaderRect();
  // Repaints R (client coordinates) at once while SourceTree's drag image lies over this
  // tree: under the image only into its saved background, so the image does not flicker.
  virtual void RepaintWithDragImage(TBaseVirtualTree* SourceTree, TRect R, bool ReshowImage, bool UpdateNonClient);
  virtual void ScheduleCacheValidation();
  virtual void DoGetNodeDataSize(int& Size);
  virtual void WriteChunks(gui::TStream& Stream, PVirtualNode Node);
  virtual void WriteNode(gui::TStream& Stream, PVirtualNode Node);

public:
  virtual PVirtualNode AddChildNode(PVirtualNode Parent, void* UserData = nullptr);
  // Nested update brackets; the last end applies what waited.
  virtual void BeginTreeUpdate();
  virtual bool CanEditNode(PVirtualNode Node, TColumnIndex Column);
  virtual void RemoveAllNodes();
  virtual void CancelCutCopyMarks();
  virtual void CopyToClipboard();
  virtual void CutToClipboard();
  virtual void DeleteCutNodes();
  virtual void DeleteSelectedNodes();
  virtual bool EditNode(PVirtualNode Node, TColumnIndex Column);
  virtual void EndTreeUpdate();
  virtual void FullCollapse(PVirtualNode Node = nullptr);
  virtual void FullExpand(PVirtualNode Node = nullptr);
  virtual void GetHitTestInfoAt(int X, int Y, bool Relative, TNodeHitInfo& HitInfo);
  // The cell's font goes into CellFont (when given), its text rectangle into R.
  virtual void QueryTextInfo(PVirtualNode Node, TColumnIndex Column, gui::TFont* CellFont, TRect& R, std::u16string& Text);
  virtual TRect InvalidateNode(PVirtualNode Node);
  virtual void LoadTreeFromFile(const std::string& FileName);
  virtual void LoadFromStream(gui::TStream& Stream);
  virtual bool PasteFromClipboard();
  // Inserts the "Virtual Tree Data" of DataObject at TargetNode (the root when nil): moved from
  // Source when MoveNodes (Source is then a tree of this process), else rebuilt from the
  // node stream, all records or none. False when the data has no such format.
  virtual bool ProcessDroppedData(TBaseVirtualTree* Source, win::IDataObject* DataObject, bool MoveNodes,
                                  TVTNodeAttachMode Mode, PVirtualNode TargetNode);
  virtual void ReinitChildren(PVirtualNode Node, bool Recursive);
  virtual void ReinitNode(PVirtualNode Node, bool Recursive);
  virtual void ResetNode(PVirtualNode Node);
  virtual void SaveToStream(gui::TStream& Stream, PVirtualNode Node = nullptr);
  virtual void SortChildren(PVirtualNode Node, TColumnIndex Column, TSortDirection Direction, bool DoInit = true);
  virtual void SortTree(TColumnIndex Column, TSortDirection Direction, bool DoInit = true);
  virtual void RefreshScrollBars(bool Repaint);

  // --- Nodes: access, structure, initialisation, check states ---
  // The caller's data of a node (nil for nil and the root); asserts without a data size.
  void* GetNodeUserData(PVirtualNode Node) const;
  uint32_t GetNodeChildCount(PVirtualNode Node) const;
  bool GetChildrenInitialized(PVirtualNode Node) const;
  bool GetNodeExpanded(PVirtualNode Node) const;
  void SetNodeExpanded(PVirtualNode Node, bool Value);
  TCheckState GetNodeCheckState(PVirtualNode Node) const;
  void SetNodeCheckState(PVirtualNode Node, TCheckState Value);
  TCheckType GetNodeCheckType(PVirtualNode Node) const;
  void SetNodeCheckType(PVirtualNode Node, TCheckType Value);
  // 0 for nil and the root; measures a variable height first.
  uint32_t GetNodeHeight(PVirtualNode Node);
  void SetNodeHeight(PVirtualNode Node, uint32_t Value);
  void SetNodeHasChildren(PVirtualNode Node, bool Value);
  bool IsEffectivelyVisible(PVirtualNode Node) const;
  bool IsFilteredOut(PVirtualNode Node) const;
  // The node's own visible flag, the node initialised first; nil means the root.
  bool IsNodeVisible(PVirtualNode Node);
  bool IsFullyVisible(PVirtualNode Node) const;
  bool IsVisiblePath(PVirtualNode Node) const;
  void RemoveNode(PVirtualNode Node, bool Reindex = true);
  void RemoveChildren(PVirtualNode Node, bool ResetHasChildren = false);
  void EnsureNodeInitialized(PVirtualNode Node, bool Recursive = false);
  void EnsureChildrenInitialized(PVirtualNode Node, bool Recursive = false);
  void MeasureNodeHeight(gui::TCanvas* Canvas, PVirtualNode Node);
  void InvalidateToBottom(PVirtualNode Node);
  // Expands a collapsed node (creating its children) or collapses an expanded one.
  void ToggleNodeExpansion(PVirtualNode Node);
  // Expands the node's ancestors and scrolls so that its row ends at the bottom of the view.
  void ScrollNodeToBottom(PVirtualNode Node);
  // The update bracket under the names the class library's controls use.
  void BeginUpdate() { BeginTreeUpdate(); }
  void EndUpdate() { EndTreeUpdate(); }
  void BeginOperation();
  void EndOperation();

  // --- Navigation: plain walks initialise what they return, NoInit walks read links only ---
  PVirtualNode GetFirstNode(bool ConsiderChildrenAbove = true);
  PVirtualNode GetFirstNodeNoInit(bool ConsiderChildrenAbove = true) const;
  PVirtualNode GetFirstChildNode(PVirtualNode Node);
  PVirtualNode GetLastChildNode(PVirtualNode Node);
  PVirtualNode GetLastChildNodeNoInit(PVirtualNode Node) const;
  PVirtualNode GetLastNode(PVirtualNode Node = nullptr, bool ConsiderChildrenAbove = true);
  PVirtualNode GetLastNodeNoInit(PVirtualNode Node = nullptr, bool ConsiderChildrenAbove = true) const;
  PVirtualNode GetNextNode(PVirtualNode Node, bool ConsiderChildrenAbove = false);
  PVirtualNode GetNextNodeNoInit(PVirtualNode Node, bool ConsiderChildrenAbove = false) const;
  PVirtualNode GetPreviousNode(PVirtualNode Node, bool ConsiderChildrenAbove = false);
  PVirtualNode GetPreviousNodeNoInit(PVirtualNode Node, bool ConsiderChildrenAbove = false) const;
  PVirtualNode GetNextSiblingNode(PVirtualNode Node);
  PVirtualNode GetPreviousSiblingNode(PVirtualNode Node);
  PVirtualNode GetFirstInitializedNode(bool ConsiderChildrenAbove = false) const;
  PVirtualNode GetNextInitializedNode(PVirtualNode Node, bool ConsiderChildrenAbove = false) const;
  PVirtualNode GetFirstSelectedNode(bool ConsiderChildrenAbove = false);
  PVirtualNode GetNextSelectedNode(PVirtualNode Node, bool ConsiderChildrenAbove = false);
  PVirtualNode GetFirstCutCopyNode(bool ConsiderChildrenAbove = false);
  PVirtualNode GetNextCutCopyNode(PVirtualNode Node, bool ConsiderChildrenAbove = false);
  PVirtualNode GetFirstVisibleNode(PVirtualNode Node = nullptr, bool ConsiderChildrenAbove = true, bool IncludeFiltered = false);
  PVirtualNode GetFirstVisibleNodeNoInit(PVirtualNode Node = nullptr, bool ConsiderChildrenAbove = true, bool IncludeFiltered = false) const;
  PVirtualNode GetNextVisibleNode(PVirtualNode Node, bool ConsiderChildrenAbove = true, bool IncludeFiltered = false);
  PVirtualNode GetNextVisibleNodeNoInit(PVirtualNode Node, bool ConsiderChildrenAbove = true, bool IncludeFiltered = false) const;
  PVirtualNode GetPreviousVisibleNode(PVirtualNode Node, bool ConsiderChildrenAbove = true, bool IncludeFiltered = false);
  PVirtualNode GetPreviousVisibleNodeNoInit(PVirtualNode Node, bool ConsiderChildrenAbove = true, bool IncludeFiltered = false) const;
  PVirtualNode GetFirstVisibleChildNode(PVirtualNode Node, bool IncludeFiltered = false);
  PVirtualNode GetLastVisibleChildNode(PVirtualNode Node, bool IncludeFiltered = false);
  PVirtualNode GetLastVisibleChildNodeNoInit(PVirtualNode Node, bool IncludeFiltered = false) const;
  PVirtualNode GetNextVisibleSiblingNode(PVirtualNode Node, bool IncludeFiltered = false);
  PVirtualNode GetPreviousVisibleSiblingNode(PVirtualNode Node, bool IncludeFiltered = false);
  PVirtualNode GetPreviousVisibleSiblingNodeNoInit(PVirtualNode Node, bool IncludeFiltered = false) const;
  PVirtualNode GetLastVisibleNode(PVirtualNode Node = nullptr, bool ConsiderChildrenAbove = true, bool IncludeFiltered = false);
  PVirtualNode GetLastVisibleNodeNoInit(PVirtualNode Node = nullptr, bool ConsiderChildrenAbove = true, bool IncludeFiltered = false) const;
  PVirtualNode GetVisibleParent(PVirtualNode Node, bool IncludeFiltered = false) const;
  uint32_t GetNodeLevel(PVirtualNode Node) const;
  bool NodeHasAncestor(PVirtualNode Node, PVirtualNode Ancestor) const;
  int CompareNodePositions(PVirtualNode Node1, PVirtualNode Node2, bool ConsiderChildrenAbove = false) const;
  std::vector<PVirtualNode> GetSortedSelection(bool TopLevelOnly);

  // --- Drag and drop ---
  // An OLE drag from the tree is pending or running, or a class-library drag of it runs.
  bool IsDragging() const;
  // The tree's drag manager, made on first use and kept for the tree's lifetime.
  IVTDragManager* GetDragManager();
  // The nodes a running OLE drag carries: the selected ones in tree order, descendants of
  // selected nodes left out. A drop that moves them takes them, so that the source deletes
  // nothing the drop already moved; a freed node leaves the list.
  const std::vector<PVirtualNode>& DragSelection() const { return FDragSelection; }
  std::vector<PVirtualNode> TakeDragSelection() { return std::exchange(FDragSelection, {}); }
  std::vector<PVirtualNode> GetSortedCutCopySet(bool TopLevelOnly);

  // --- Moving nodes ---
  // Moves Source (with ChildrenOnly its children) to the place Mode gives relative to Target,
  // a node of this or another tree (nil: this tree's root). Within a tree the records are
  // relinked; to another tree they travel as a node stream and are freed here afterwards.
  // EVirtualTreeError 2001 when Target lies inside the moved subtree.
  void MoveNodeTo(PVirtualNode Source, PVirtualNode Target, TVTNodeAttachMode Mode, bool ChildrenOnly);

  // --- Totals and the position cache ---
  // The last cache entry at or before the node (in tree order) or the position, with its
  // top; nil and 0 without one, and always while the cache is not usable.
  PVirtualNode FindInPositionCacheByNode(PVirtualNode Node, uint32_t& Top) const;
  PVirtualNode FindInPositionCacheByPosition(uint32_t Position, uint32_t& Top) const;
  size_t PositionCacheSize() const { return FPositionCache.size(); }

protected:
  // --- Message handlers the explorer tree calls as inherited ---
  virtual void WMTimer(gui::TMessage& Message);
  virtual void WMKeyDown(gui::TMessage& Message);
  void WMKeyUp(gui::TMessage& Message);
  void WMGetDlgCode(gui::TMessage& Message);
  virtual void WMSetFocus(gui::TMessage& Message);
  virtual void WMKillFocus(gui::TMessage& Message);
  void WMChar(gui::TMessage& Message);
  virtual void WMLButtonDown(gui::TMessage& Message);
  virtual void WMLButtonUp(gui::TMessage& Message);
  virtual void WMLButtonDblClk(gui::TMessage& Message);
  virtual void WMRButtonDown(gui::TMessage& Message);
  virtual void WMRButtonUp(gui::TMessage& Message);
  virtual void WMContextMenu(gui::TMessage& Message);
  virtual void WMRButtonDblClk(gui::TMessage& Message);
  virtual void WMMButtonDown(gui::TMessage& Message);
  virtual void WMMButtonUp(gui::TMessage& Message);
  virtual void WMMButtonDblClk(gui::TMessage& Message);
  virtual void WMSetCursor(gui::TMessage& Message);
  virtual void CMMouseLeave(gui::TMessage& Message);
  virtual void WMNCDestroy(gui::TMessage& Message);
  void WMNCCalcSize(gui::TMessage& Message);
  void WMNCHitTest(gui::TMessage& Message);
  void WMCancelMode(gui::TMessage& Message);
  void WMEnable(gui::TMessage& Message);
  void CMEnabledChanged(gui::TMessage& Message);
  void CMCtl3DChanged(gui::TMessage& Message);
  // The system tree-view queries: item handles are node pointers, answered only for nodes of
  // this tree.
  void TVMGetNextItem(gui::TMessage& Message);
  void TVMGetItemRect(gui::TMessage& Message);
  void TVMGetItemA(gui::TMessage& Message);
  // Whether Node is a node record of this tree (the hidden root excluded), found without
  // reading through Node.
  bool OwnsNode(PVirtualNode Node) const;
  void WMVScroll(gui::TMessage& Message);
  void WMHScroll(gui::TMessage& Message);
  void WMSize(gui::TMessage& Message);
  void CMMouseWheel(gui::TMessage& Message);
  void CMBiDiModeChanged(gui::TMessage& Message);
  // Timer 4: automatic scrolling and panning.
  void ScrollTimerTick();
  void WMChangeState(gui::TMessage& Message);

  // Renders the selected rows around HotSpot (client coordinates), DragWidth x DragHeight, into
  // the drag image at the start of a drag.
  void PrepareDragImage(TPoint HotSpot, win::IDataObject* DataObject);

  // --- Node streams ---
  // Links a node read by TLoadedNodes at Destination with Mode; its subtree's stored selection
  // joins the selection with toMultiSelect and is dropped without.
  void ConnectLoadedNode(PVirtualNode Node, PVirtualNode Destination, TVTNodeAttachMode Mode);
  void AdoptLoadedSelection(PVirtualNode Node);

  // --- Selection array (no notification) ---
  bool InternalAddToSelection(PVirtualNode Node, bool ForceInsert);
  bool InternalAddNodesToSelection(std::vector<PVirtualNode>& NewItems, int NewLength, bool ForceInsert);
  // Moves the entries without a removal mark to the front; their number, -1 for no entries.
  static int PackNodeArray(std::vector<PVirtualNode>& Nodes, int Count);
  // Packs the selection array and shrinks it to what is left.
  void PackSelection();
  // Timer 7 ran out: the search text and hit are forgotten.
  void EndIncrementalSearch();

  // --- Mouse: click selection, the rubber band, height tracking ---
  // A click with Shift or Ctrl in a multi-selection tree; DragPending defers a Ctrl toggle to
  // the release.
  void HandleClickSelection(PVirtualNode LastFocused, PVirtualNode NewNode, gui::TShiftState Shift, bool DragPending);
  // Selects (or with Ctrl toggles) the nodes the band crossed since its last step; true when
  // the selection changed.
  bool HandleDrawSelection(int X, int Y);
  // The band's node walk for left-to-right and right-to-left main columns: NodeLeft and
  // NodeRight bound the main column in absolute coordinates; rectangles are ordered.
  bool CollectSelectedNodesLTR(TColumnIndex MainColumn, int NodeLeft, int NodeRight, gui::TAlignment Alignment,
                               const TRect& OldRect, const TRect& NewRect);
  bool CollectSelectedNodesRTL(TColumnIndex MainColumn, int NodeLeft, int NodeRight, gui::TAlignment Alignment,
                               const TRect& OldRect, const TRect& NewRect);
  bool CollectBandNodes(TColumnIndex MainColumn, int NodeLeft, int NodeRight, gui::TAlignment Alignment,
                        const TRect& OldRect, const TRect& NewRect, bool RightToLeft);
  // Whether the hit lies on a row edge in a coFixed column; Node is then the node whose lower
  // edge it is (nil above the first node): what height tracking, its cursor and the edge
  // double click act on.
  bool OnFixedColumnEdge(const TNodeHitInfo& HitInfo, PVirtualNode& Node);
  // Starts a check click on the node (pressed look until the release); false when refused.
  bool StartCheckClick(PVirtualNode Node);
  // Starts a drag from the mouse handling: the OLE drag waits for the threshold; Threshold -1
  // takes the mouse's.
  void BeginNodeDrag(bool Immediate, int Threshold);

  // --- Nodes, totals, check states and change reports (internal) ---
  void AdjustTotalCount(PVirtualNode Node, int64_t Value, bool Relative = false);
  void AdjustTotalHeight(PVirtualNode Node, int64_t Value, bool Relative = false);
  void ComputeTotalCounts(PVirtualNode Node);
  void ComputeTotalHeights(PVirtualNode Node);
  // Every total height and the visible count from scratch, without initialising.
  void RecomputeHeightsAndVisibleCount();
  // Applies a check state with its propagation; false when the node was already updating.
  bool ApplyCheckState(PVirtualNode Node, TCheckState Value);
  void SuspendRedraw(bool Suspend);
  // Records a pending structure change (DeferChangeEvent records a pending change).
  void DeferStructureChange(PVirtualNode Node, TChangeReason Reason);
  // The WM_TIMER handling of the change timers; false for any other timer.
  bool HandleChangeTimer(uintptr_t ID);
  // Whether the node takes part in the visible walk: effectively visible, below effectively
  // visible, expanded ancestors (what the visible count counts).
  bool InVisibleWalk(PVirtualNode Node) const;

  // --- Frame helpers ---
  bool IsLoading() const { return ComponentState().Contains(gui::csLoading); }
  bool IsDestroying() const { return ComponentState().Contains(gui::csDestroying); }
  bool IsDesigning() const { return ComponentState().Contains(gui::csDesigning); }
  // Not loading and with a window: where option changes take effect at once.
  bool IsReady() const { return !IsLoading() && HandleAllocated(); }
  // A fresh node record with the current internal and user data sizes, zero-filled.
  PVirtualNode MakeNewNode();
  // The record's size: header, internal areas and (except for the root) user data.
  size_t NodeRecordSize(bool Root) const;
  void FreeNodeRecord(PVirtualNode Node);
  // After a removal that freed many records, has the C library return its free memory to the
  // system: freed small blocks otherwise stay in its free lists, and a freed tree's memory in
  // the process, until some later allocation happens to merge them.
  void GiveBackFreedRecords();
  // Creates the hidden root, or makes it again after a new internal area was reserved.
  void InitRootNode(uint32_t OldSize = 0);
  // Recounts visible nodes and heights when filtered-out nodes start or stop counting.
  void AdjustForHiddenNodes(bool Shown);
  // Button bitmaps and the dotted-line pattern, made again when their looks change.
  void PrepareBitmaps(bool NeedButtons, bool NeedLines);
  // The "explorer" window theme on systems with styles, when the options ask for it.
  void ApplyExplorerTheme();
  void InterruptValidation();
  // The window as OLE drop target (toAcceptOLEDrop).
  void RegisterDropTarget();
  void RevokeDropTarget();
  void StopTimer(uintptr_t ID);
  void InvalidateCache();
  void ScrollIntoViewFocused();
  void UnselectAll();
  void SetNodeChildCount(PVirtualNode Node, uint32_t NewChildCount);
  // Frees the children of Node (and theirs) without events beyond OnFreeNode.
  void DeleteChildRecords(PVirtualNode Node);
  // Clears every pointer the tree keeps to Node (focus, anchor, hot and drop nodes, ...).
  void ForgetNode(PVirtualNode Node);
  // The edit of a node being removed ends with it, even when the link refuses to cancel.
  void EndEditOfRemovedNode();
  // OnFreeNode, then the record with any children a handler gave it there.
  void ReleaseNode(PVirtualNode Node);
  void FreeDeferredNodes();
  // Frees every removed node now: for destructors, which may run inside a call.
  void FreeRemovedNodes();
  // The clean-up message on the tree's own hidden window: it frees only at call depth 0.
  void PostNodeCleanUp();
  void CleanUpWndProc(gui::TMessage& Message);
  class TRemovalScope;
  struct TPendingRemoval {
    PVirtualNode Node;  // nothing is left to do once it is removed; nil for the whole tree
    std::function<void()> Run;
  };
  // Queues the removal when another runs; false if it is to run now.
  bool DeferRemoval(PVirtualNode Node, std::function<void()> Removal);
  static std::vector<PVirtualNode> ChildrenOf(PVirtualNode Parent);
  void RemoveNamedChildren(PVirtualNode Parent, const std::vector<PVirtualNode>& Named);
  std::function<void()> NamedChildrenRemoval(PVirtualNode Parent, std::function<void()> Whole);
  void RunPendingRemovals();
  // The removal itself, inside a removal scope; the public calls check, wait or open one.
  void RemoveNodeNow(PVirtualNode Node, bool Reindex);
  void RemoveChildrenNow(PVirtualNode Node, bool ResetHasChildren);
  void AssertNotReading() const;
  // Redraws the window with its frame (theme changes).
  void RedrawWithFrame();
  void OptionsChanged(TVTMiscOptions Old, TVTMiscOptions New);
  void ReadOldOptions(gui::TReader* Reader);
  void ReadColumns(gui::TReader* Reader);
  void WriteColumns(gui::TWriter* Writer);
  bool ColumnsStored(const gui::TFiler* Filer) const;
  // WM_GETOBJECT: the accessible objects asked for, OBJID_CLIENT answered with the tree's.
  void WMGetObject(gui::TMessage& Message);
  // Tells accessibility clients of a change of the tree, when it has an accessible object.
  void NotifyAccessible(win::DWORD Event);
  void ImageListChange(TObject* Sender);

  // --- Painting steps and their messages ---
  // Erases one row; Relative: R is in target coordinates and becomes row-relative.
  void EraseNodeBackground(TVTPaintInfo& PaintInfo, bool UseBackground, TRect R, bool Relative);
  // The node's vertical alignment (tree lines, images) and its button's top.
  void ComputeVerticalAlignment(PVirtualNode Node, bool HasImages, bool HasStateImages, int& VAlign, int& ButtonTop);
  void PaintCell(TVTPaintInfo& PaintInfo, const TLineImage& LineImage, int Level, int VAlign, int ButtonTop,
                 int ButtonLeft, TRect Window, int RowBitmapWidth);
  void PaintFreeArea(gui::TCanvas* TargetCanvas, TRect Window, TPoint Target, int TargetTop, int TargetBottom,
                     TVTCellPaintOptions PaintOptions, bool UseBackground, TColumnIndex FirstPaintedColumn);
  // One line shape of one indentation level.
  void DrawLineSegment(const TVTPaintInfo& PaintInfo, int X, bool Reverse, TVTLineType LineType, int VAlign,
                       int Height, int Top);
  void WMPaint(gui::TMessage& Message);
  void WMPrint(gui::TMessage& Message);
  void WMPrintClient(gui::TMessage& Message);
  void WMNCPaint(gui::TMessage& Message);
  void CMColorChanged(gui::TMessage& Message);
  void CMFontChanged(gui::TMessage& Message);
  void CMSysColorChange(gui::TMessage& Message);
  void WMThemeChanged(gui::TMessage& Message);
  // Hints: what to show where the mouse rests, and whether to show it at once.
  void CMHintShow(gui::TMessage& Message);
  void CMHintShowPause(gui::TMessage& Message);
  // CM_HINTSHOW's decision: true shows. Show: in the tree's hint window, with Hit's cell.
  bool DecideHint(gui::THintInfo& Info, TNodeHitInfo& Hit, bool& Show);
  // Whether the system's tree-view look of newer systems applies (never without visual styles).
  bool ExplorerThemeActive() const;
  bool FontChangedFlag() const { return FFontChanged; }
  void SetFontChangedFlag(bool Value) { FFontChanged = Value; }
  // What the focus, hot-tracking, drag and editing areas set and painting shows.
  PVirtualNode FFocusedNode = nullptr, FHotNode = nullptr, FDropTargetNode = nullptr;
  TDropMode FLastDropMode = dmNowhere;
  bool FHotNodeButtonHit = false;
  TColumnIndex FEditColumn = NoColumn;
  // Where the last button went down (client coordinates); also where wheel panning started.
  TPoint FLastClickPos{};
  // A check click (mouse button or Space) waiting for the release, and the state it sets.
  PVirtualNode FCheckNode = nullptr;
  TCheckState FPendingCheckState = csUncheckedNormal;

  // The mouse: the hot cell's column and how far a pending drag must move to start.
  TColumnIndex FHotColumn = NoColumn;
  int FDragThreshold = 5;

  // --- Drag and drop (internal) ---
  // The class library's CM_DRAG, mapped onto the OLE target operations.
  void CMDrag(gui::TMessage& Message);
  // The source tree's own drag image over this tree (without the shell's service): the tree
  // of this process being dragged, else null.
  TBaseVirtualTree* DragImageSource();
  // Repaints R (client coordinates) while a drag is over the tree, under the source tree's
  // drag image when there is one.
  void RepaintDropArea(TBaseVirtualTree* ImageTree, TRect R, bool ImageMoves, bool Scrolled);
  // Repaints and forgets the drop target.
  void ClearDropTarget();
  // A hint showing the node's cell goes with the node.
  void ForgetHintNode(PVirtualNode Node);

private:
  friend class TCustomVirtualTreeOptions;
  friend class TCustomStringTreeOptions;
  friend class TVTColors;
  friend class TScrollBarOptions;
  friend class TVTHeader;
  friend class TVirtualTreeColumns;
  friend class TVirtualTreeColumn;
  friend class TVirtualTreeHintWindow;
  friend class TKeyNavigation;
  friend class TKeyCommands;
  friend class TVTDataObject;
  friend class TVTEdit;  // the editor ends or cancels the edit from its own keys
  friend class TVTDragManager;
  void DragManagerDestroyed(TVTDragManager* Manager);
  friend class TLoadedNodes;  // reads node records apart from the tree
  // Columns were removed or moved: the indexes the tree keeps follow (NoColumn: gone). An edit
  // of a column that moves or goes is cancelled; a focused column that goes gives way to the main column.
  void RemapColumnIndexes(const std::function<TColumnIndex(TColumnIndex)>& Map);
  // The same for the cell column of the hint, the tree's and the one shown.
  void RemapHintColumn(const std::function<TColumnIndex(TColumnIndex)>& Map);
  // The cache validation and the scroll bars after a change, done at the next paint.
  void DeferRangeRefresh();
  void ApplyDeferredRangeRefresh();
  bool FRangeRefreshPending = false;

  // PaintTreeArea's steps (TreePaint.cpp): the pass's state and one row's layout.
  struct TTreeAreaPaint;
  struct TRowLayout;
  // Blended selections need a 32-bit row bitmap.
  gui::TPixelFormat RowBitmapFormat(TVTPaintOptions Paint, gui::TPixelFormat Requested) const;
  void PrepareTreeAreaPaint(TTreeAreaPaint& Area);
  PVirtualNode FirstNodeInArea(TTreeAreaPaint& Area);
  // false once the rows fill the target.
  bool PaintAreaRow(TTreeAreaPaint& Area, PVirtualNode Node);
  TRowLayout LayoutAreaRow(TTreeAreaPaint& Area, PVirtualNode Node);
  void PaintRowBitmap(TTreeAreaPaint& Area, PVirtualNode Node, TRowLayout& Row);
  void PaintRowItem(TTreeAreaPaint& Area, PVirtualNode Node, const TRowLayout& Row);
  void PaintRowCells(TTreeAreaPaint& Area, PVirtualNode Node, const TRowLayout& Row);
  void PlaceRowCell(TTreeAreaPaint& Area, TColumnIndex Column, const TVirtualTreeColumn* Item, int Height);
  void ChooseRowCellOptions(TTreeAreaPaint& Area, PVirtualNode Node, TColumnIndex Column,
                            const TVirtualTreeColumn* Item);
  TColumnIndex PaintRowCell(TTreeAreaPaint& Area, TColumnIndex Column, const TVirtualTreeColumn* Item,
                            const TRowLayout& Row);

  // HandleMouseDown's steps (TreeMouseButtons.cpp).
  struct TMouseDownClick;
  // false when a running edit refused to end.
  bool EndEditForMouseDown();
  TMouseDownClick ClassifyMouseDown(const gui::TMessage& Message, const TNodeHitInfo& HitInfo);
  bool StartHeightTrackingAt(const TMouseDownClick& Click, const TNodeHitInfo& HitInfo);
  void ClearSelectionForClick(const TMouseDownClick& Click);
  void PendEditForClick(const TMouseDownClick& Click);
  bool StartDrawSelectionForClick(const TMouseDownClick& Click);
  void FocusClickedCell(const TMouseDownClick& Click);

  // While a node stream is read: where its data ends, where the chunk being read ends, and
  // how deep the node being read lies (top-level records are at depth 1).
  struct TChunkBounds {
    int64_t DataEnd = 0, ChunkEnd = 0;
    int Depth = 0;
  };
  TChunkBounds FReadBounds;

  TVirtualTreeStates FStates;
  TVirtualTreeStates FReportedEnter, FReportedLeave;  // the changes OnStateChange is hearing of
  PVirtualNode FRoot = nullptr;
  uint32_t FTotalInternalDataSize = 0;
  size_t FFreedRecordBytes = 0;  // since memory was last given back
  int FNodeDataSize = -1;
  uint32_t FVisibleCount = 0;
  int FUpdateCount = 0;
  TColumnIndex FFocusedColumn = NoColumn;
  TColumnIndex FLastSelectionLevel = -1;
  std::vector<PVirtualNode> FSelection;
  int FSelectionCount = 0;
  bool FSelectionLocked = false;
  PVirtualNode FRangeAnchor = nullptr;
  bool FOperationCanceled = false;
  TRect FHeaderRect{};
  int FOffsetX = 0, FEffectiveOffsetX = 0, FRangeX = 0;

  // Nodes, change notifications and the position cache.
  struct TCacheEntry {
    PVirtualNode Node;
    uint32_t AbsoluteTop;
  };
  friend class TWorkerThread;
  friend class TNodeWalk;
  // Node, initialised when it is not yet.
  PVirtualNode Initialized(PVirtualNode Node);
  // The toggle once it is under way, and its band animation.
  void ToggleNode(PVirtualNode Node);
  void RunToggleAnimation(TToggleAnimation& Animation);
  // Builds the cache on the worker thread from links and known heights only.
  bool BuildPositionCache(bool ChildrenAbove, bool ShowHidden, uint32_t VisibleCount);
  void ResolveNodeDataSize();
  PVirtualNode FLastChangedNode = nullptr;
  PVirtualNode FLastStructureChangeNode = nullptr;
  TChangeReason FLastStructureChangeReason = crIgnore;
  std::vector<PVirtualNode> FTempNodeCache;
  uint32_t FTempNodeCount = 0;
  std::vector<TCacheEntry> FPositionCache;
  uint32_t FStartIndex = 0;  // cache entries still valid
  std::atomic<bool> FStopValidation{false};
  bool FMeasuringForCache = false;
  int FCheckPropagationCount = 0;
  int FOperationCount = 0;
  // Dies with the tree; loops that pump messages hold a weak reference to notice that.
  std::shared_ptr<int> FLifeToken = std::make_shared<int>();

  mutable std::unique_ptr<TVTHeader> FHeader;
  mutable std::unique_ptr<TCustomVirtualTreeOptions> FOptions;
  std::unique_ptr<TVTColors> FColors;
  std::unique_ptr<TScrollBarOptions> FScrollBarOptions;
  std::unique_ptr<TClipboardFormats> FClipboardFormats;
  std::unique_ptr<TVTDragImage> FDragImage;
  std::unique_ptr<gui::TPicture> FBackground;
  std::array<std::unique_ptr<gui::TBitmap>, 4> FButtons;  // plus, minus, hot plus, hot minus
  gui::TChangeLink FImageChangeLink, FStateChangeLink, FCustomCheckChangeLink;
  std::vector<PVirtualNode> FSingletonNodeArray;
  win::HBRUSH FDottedBrush = nullptr;
  // Painting and geometry state.
  TRect FUpdateRect{};
  // The rubber band in absolute coordinates: the first corner is where it started, the second
  // follows the mouse (not ordered); the old one is the band of the step before.
  TRect FNewDrawSelRect{}, FOldDrawSelRect{};
  gui::TShiftState FDrawSelShiftState;
  // Node height tracking: the node, its column and the top-left of its cell (client).
  PVirtualNode FHeightTrackNode = nullptr;
  TColumnIndex FHeightTrackColumn = NoColumn;
  TPoint FHeightTrackPoint{};
  int FOffsetY = 0;
  // Repaints the whole window when the scroll offsets moved away from Offsets; answers whether.
  bool RepaintIfScrolled(TPoint Offsets);
  // Moves the shown pixels (and child windows) by the deltas of an offset change.
  void MoveClientArea(int DeltaX, int DeltaY, const TRect* ClipRect);
  // Automatic scrolling and wheel panning.
  uint32_t FAutoScrollDirections = 0;
  std::optional<uint32_t> FAutoScrollStartTime;  // since when the mouse is in a scroll zone
  // Drag and drop: the manager, the nodes of a running drag, and the drop node and effect a
  // class-library drag last had.
  win::ComPtr<TVTDragManager> FDragManager;
  std::vector<PVirtualNode> FDragSelection;
  PVirtualNode FLastLibDragTarget = nullptr;
  uint32_t FLibDragEffect = 0;
  win::HWND FPanAnchorWindow = nullptr;
  std::unique_ptr<gui::TBitmap> FPanAnchorImage;
  win::HCURSOR FPanCursor = nullptr;
  win::WNDPROC FPanningProc = nullptr;  // the anchor window's procedure: PanningWindowProc
  static win::LRESULT PanningThunk(void* Data, win::HWND, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  bool FFontChanged = false;
  gui::TNotifyEvent FOldFontChange;
  bool FFontHooked = false;

  std::string FAccessibleName;
  win::ComPtr<win::IAccessible> FAccessible, FItemAccessible;
  gui::TAlignment FAlignment = gui::taLeftJustify;
  uint32_t FAnimationDuration = 200;
  uint32_t FAutoExpandDelay = 1000;
  uint32_t FAutoScrollDelay = 1000;
  TAutoScrollInterval FAutoScrollInterval = 1;
  int FBackgroundOffsetX = 0, FBackgroundOffsetY = 0;
  gui::TBorderStyle FBorderStyle = gui::bsSingle;
  uint32_t FBottomSpace = 0;
  TVTButtonFillMode FButtonFillMode = fmTreeColor;
  TVTButtonStyle FButtonStyle = bsRectangle;
  uint32_t FChangeDelay = 0;
  TCheckImageKind FCheckImageKind = ckSystemDefault;
  gui::TCustomImageList* FCheckImages = nullptr;  // the list in use
  gui::TCustomImageList* FCustomCheckImages = nullptr;
  uint32_t FDefaultNodeHeight = 18;
  TVTNodeAttachMode FDefaultPasteMode = amAddChildLast;
  int FDragHeight = 350, FDragWidth = 200;
  TVTDragImageKind FDragImageKind = diComplete;
  TDragOperations FDragOperations{doCopy, doMove};
  TVTDragType FDragType = dtOLE;
  TVTDrawSelectionMode FDrawSelectionMode = smDottedRectangle;
  uint32_t FEditDelay = 1000;
  win::ComPtr<IVTEditLink> FEditLink;
  PVirtualNode FEditNode = nullptr;  // the node FEditLink was bound to (while tsEditing)
  THintAnimationType FHintAnimation = hatSystemDefault;
  TVTHintMode FHintMode = hmDefault;
  TVTHintData FHintData;
  TRect FLastHintRect{};
  gui::TCursor FHotCursor = gui::crDefault;
  gui::TCustomImageList* FImages = nullptr;
  gui::TCustomImageList* FStateImages = nullptr;
  TVTIncrementalSearch FIncrementalSearch = isNone;
  TVTSearchDirection FSearchDirection = sdForward;
  TVTSearchStart FSearchStart = ssFocusedNode;
  uint32_t FSearchTimeout = 1000;
  std::u16string FSearchBuffer;
  PVirtualNode FLastSearchNode = nullptr;
  std::vector<PVirtualNode*> FWatchedNodes;  // the live TNodeWatch objects' nodes
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);  // false once destroyed
  int FCallDepth = 0;                        // the calls of TCallScope and the events running
  std::vector<PVirtualNode> FDeferredFrees;  // removed, freed by the clean-up, in removal order
  win::HWND FCleanUpWindow = nullptr;        // made at the first removal
  bool FCleanUpPosted = false;
  int FRemovalDepth = 0;                       // removals running
  std::vector<TPendingRemoval> FPendingRemovals;  // asked for while one ran
  uint32_t FIndent = 18;
  TVTLineMode FLineMode = lmNormal;
  TVTLineStyle FLineStyle = lsDotted;
  int FMargin = 4;
  TVTNodeAlignment FNodeAlignment = naProportional;
  uint8_t FSelectionBlendFactor = 128;
  uint32_t FSelectionCurveRadius = 0;
  int FTextMargin = 4;
  bool FWantTabs = false;
};

}  // namespace vt
