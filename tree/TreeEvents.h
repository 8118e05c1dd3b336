#pragma once
// The event types of the tree. Sender is always the tree (the header for header events).
#include <string>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/rtl/Events.h"
#include "platform/win/Types.h"
#include "platform/win/com/ComPtr.h"
#include "tree/TreeTypes.h"

namespace gui {
class TCanvas;
class TCustomImageList;
class TPopupMenu;
class TStream;
class TStrings;
}  // namespace gui
namespace win {
struct IDataObject;
struct FORMATETC;
struct STGMEDIUM;
}  // namespace win

namespace vt {

class TBaseVirtualTree;
class TCustomVirtualStringTree;
class TVTHeader;
class TVirtualTreeColumn;
class TVTDragManager;
struct THeaderPaintInfo;
struct TVTHeaderHitInfo;
struct TVTPaintInfo;
struct IVTEditLink;

using gui::TObject;
using TRect = gui::TRect;
using TPoint = gui::TPoint;
QUORVEX_ENUM(TItemEraseAction, eaColor, eaDefault, eaNone)
QUORVEX_ENUM(TVTCellPaintMode, cpmPaint, cpmGetContentMargin)
using gui::TDragState;
using gui::dsDragEnter, gui::dsDragLeave, gui::dsDragMove;
QUORVEX_ENUM(TVTExportType, etRTF, etHTML, etText, etExcel, etWord, etCustom)
QUORVEX_ENUM(TVTHeaderColumnLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)
// Which nodes auto fitting measures: those in view, all visible ones, or as each column's coSmartResize says.
QUORVEX_ENUM(TSmartAutoFitType, smaAllColumns, smaNoColumn, smaUseColumnOption)
QUORVEX_ENUM(TVTLineType, ltNone, ltBottomRight, ltTopDown, ltTopDownRight, ltRight, ltTopRight, ltLeft,
             ltLeftBottom)
QUORVEX_ENUM(THeaderPaintElement, hpeBackground, hpeDropMark, hpeHeaderGlyph, hpeSortGlyph, hpeText)
using THeaderPaintElements = gui::TSet<THeaderPaintElement, 8>;
using TDragOperationsMask = TDragOperations;

using TVTChangeEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node)>;
using TVTChangingEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, bool& Allowed)>;
using TVTCheckChangingEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TCheckState& NewState, bool& Allowed)>;
using TVTFreeNodeEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node)>;
using TVTInitNodeEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode ParentNode, PVirtualNode Node, TVirtualNodeInitStates& InitialStates)>;
using TVTInitChildrenEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, uint32_t& ChildCount)>;
using TVTGetNodeDataSizeEvent = gui::TEvent<void(TBaseVirtualTree* Sender, int& NodeDataSize)>;
using TVTMeasureItemEvent = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, int& NodeHeight)>;
using TVTCompareEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column, int& Result)>;
using TVTStructureChangeEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TChangeReason Reason)>;
using TVTUpdatingEvent = gui::TEvent<void(TBaseVirtualTree* Sender, TVTUpdateState State)>;
using TVTStateChangeEvent = gui::TEvent<void(TBaseVirtualTree* Sender, TVirtualTreeStates Enter, TVirtualTreeStates Leave)>;
using TVTSaveNodeEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, gui::TStream& Stream)>;
using TVTNodeMovingEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, PVirtualNode Target, bool& Allowed)>;
using TVTNodeCopyingEvent = TVTNodeMovingEvent;
using TVTNodeMovedEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node)>;
using TVTNodeCopiedEvent = TVTNodeMovedEvent;

// Painting.
using TVTPaintEvent = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas)>;
using TVTBackgroundPaintEvent = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, TRect R, bool& Handled)>;
using TVTItemEraseEvent = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TRect ItemRect, gui::TColor& ItemColor, TItemEraseAction& EraseAction)>;
using TVTAfterItemEraseEvent = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TRect ItemRect)>;
using TVTBeforeItemPaintEvent = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TRect ItemRect, bool& CustomDraw)>;
using TVTAfterItemPaintEvent = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TRect ItemRect)>;
using TVTBeforeCellPaintEvent = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TColumnIndex Column, TVTCellPaintMode CellPaintMode, TRect CellRect, TRect& ContentRect)>;
using TVTAfterCellPaintEvent = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TColumnIndex Column, TRect CellRect)>;
using TVTGetImageEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column, bool& Ghosted, int& ImageIndex)>;
using TVTGetImageExEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column, bool& Ghosted, int& ImageIndex, gui::TCustomImageList*& ImageList)>;
using TVTGetImageTextEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column, std::u16string& ImageText)>;
using TVTGetLineStyleEvent = gui::TEvent<void(TBaseVirtualTree* Sender, void*& Bits)>;
using TVTGetCellIsEmptyEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, bool& IsEmpty)>;

// Header and columns.
using TVTHeaderClickEvent = gui::TEvent<void(TVTHeader* Sender, TVTHeaderHitInfo& HitInfo)>;
using TVTHeaderNotifyEvent = gui::TEvent<void(TVTHeader* Sender, TColumnIndex Column)>;
using TVTHeaderDraggedEvent = gui::TEvent<void(TVTHeader* Sender, TColumnIndex Column, int OldPosition)>;
using TVTHeaderDraggedOutEvent = gui::TEvent<void(TVTHeader* Sender, TColumnIndex Column, TPoint DropPosition)>;
using TVTHeaderDraggingEvent = gui::TEvent<void(TVTHeader* Sender, TColumnIndex Column, bool& Allowed)>;
using TVTHeaderPaintEvent = gui::TEvent<void(TVTHeader* Sender, gui::TCanvas* HeaderCanvas, TVirtualTreeColumn* Column, TRect R, bool Hover, bool Pressed, TVTDropMarkMode DropMark)>;
using TVTHeaderPaintQueryElementsEvent = gui::TEvent<void(TVTHeader* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements)>;
using TVTAdvancedHeaderPaintEvent = gui::TEvent<void(TVTHeader* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements)>;
using TVTHeaderHeightTrackingEvent = gui::TEvent<void(TVTHeader* Sender, TPoint& P, gui::TShiftState Shift, bool& Allowed)>;
using TVTHeaderHeightDblClickResizeEvent = gui::TEvent<void(TVTHeader* Sender, TPoint& P, gui::TShiftState Shift, bool& Allowed)>;
using TVTHeaderNotifyEventPlain = gui::TEvent<void(TVTHeader* Sender)>;
using TVTBeforeColumnWidthTrackingEvent = gui::TEvent<void(TVTHeader* Sender, TColumnIndex Column, gui::TShiftState Shift)>;
using TVTBeforeHeaderHeightTrackingEvent = gui::TEvent<void(TVTHeader* Sender, gui::TShiftState Shift)>;
using TVTHeaderMouseEvent = gui::TEvent<void(TVTHeader* Sender, gui::TMouseButton Button, gui::TShiftState Shift, int X, int Y)>;
using TVTHeaderMouseMoveEvent = gui::TEvent<void(TVTHeader* Sender, gui::TShiftState Shift, int X, int Y)>;
using TVTColumnClickEvent = gui::TEvent<void(TBaseVirtualTree* Sender, TColumnIndex Column, gui::TShiftState Shift)>;
using TVTColumnDblClickEvent = TVTColumnClickEvent;
using TVTColumnWidthDblClickResizeEvent = gui::TEvent<void(TVTHeader* Sender, TColumnIndex Column, gui::TShiftState Shift, TPoint P, bool& Allowed)>;
using TVTColumnWidthTrackingEvent = gui::TEvent<void(TVTHeader* Sender, TColumnIndex Column, gui::TShiftState Shift, TPoint& TrackPoint, TPoint P, bool& Allowed)>;
using TVTBeforeAutoFitColumnsEvent = gui::TEvent<void(TVTHeader* Sender, TSmartAutoFitType& SmartAutoFitType)>;
using TVTBeforeAutoFitColumnEvent = gui::TEvent<void(TVTHeader* Sender, TColumnIndex Column, TSmartAutoFitType& SmartAutoFitType, bool& Allowed)>;
using TVTAfterAutoFitColumnEvent = gui::TEvent<void(TVTHeader* Sender, TColumnIndex Column)>;
using TVTAfterAutoFitColumnsEvent = gui::TEvent<void(TVTHeader* Sender)>;
using TVTBeforeGetMaxColumnWidthEvent = gui::TEvent<void(TVTHeader* Sender, TColumnIndex Column, bool& UseSmartColumnWidth)>;
using TVTAfterGetMaxColumnWidthEvent = gui::TEvent<void(TVTHeader* Sender, TColumnIndex Column, int& MaxWidth)>;
using TVTCanSplitterResizeColumnEvent = gui::TEvent<void(TVTHeader* Sender, TPoint P, TColumnIndex Column, bool& Allowed)>;
using TVTGetHeaderCursorEvent = gui::TEvent<void(TVTHeader* Sender, win::HCURSOR& Cursor)>;

// Interaction.
using TVTFocusChangingEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode OldNode, PVirtualNode NewNode, TColumnIndex OldColumn, TColumnIndex NewColumn, bool& Allowed)>;
using TVTFocusChangeEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column)>;
using TVTHotNodeChangeEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode OldNode, PVirtualNode NewNode)>;
using TVTIncrementalSearchEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, const std::u16string& SearchText, int& Result)>;
using TVTKeyActionEvent = gui::TEvent<void(TBaseVirtualTree* Sender, win::WORD& CharCode, gui::TShiftState& Shift, bool& DoDefault)>;
using TVTGetCursorEvent = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCursor& Cursor)>;
using TVTPopupEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TPoint P, bool& AskParent, gui::TPopupMenu*& PopupMenu)>;
using TVTHelpContextEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, int& HelpContext)>;
using TVTScrollEvent = gui::TEvent<void(TBaseVirtualTree* Sender, int DeltaX, int DeltaY)>;
using TVTScrollbarShowEvent = gui::TEvent<void(TBaseVirtualTree* Sender, int Bar, bool Show)>;
using TVTNodeHeightTrackingEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, gui::TShiftState Shift, TPoint& TrackPoint, TPoint P, bool& Allowed)>;
using TVTNodeHeightDblClickResizeEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, gui::TShiftState Shift, TPoint P, bool& Allowed)>;
using TVTCreateEditorEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, win::ComPtr<IVTEditLink>& EditLink)>;
using TVTEditChangingEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, bool& Allowed)>;
using TVTEditChangeEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column)>;
using TVTEditCancelEvent = gui::TEvent<void(TBaseVirtualTree* Sender, TColumnIndex Column)>;

// Data transfer.
using TVTCreateDataObjectEvent = gui::TEvent<void(TBaseVirtualTree* Sender, win::IDataObject*& IDataObject)>;
using TVTCreateDragManagerEvent = gui::TEvent<void(TBaseVirtualTree* Sender, TVTDragManager*& DragManager)>;
using TVTDragAllowedEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, bool& Allowed)>;
using TVTDragOverEvent = gui::TEvent<void(TBaseVirtualTree* Sender, TObject* Source, gui::TShiftState Shift, TDragState State, TPoint Pt, TDropMode Mode, uint32_t& Effect, bool& Accept)>;
using TVTDragDropEvent = gui::TEvent<void(TBaseVirtualTree* Sender, TObject* Source, win::IDataObject* DataObject, const std::vector<win::WORD>& Formats, gui::TShiftState Shift, TPoint Pt, uint32_t& Effect, TDropMode Mode)>;
using TVTRenderOLEDataEvent = gui::TEvent<void(TBaseVirtualTree* Sender, const win::FORMATETC& FormatEtcIn, win::STGMEDIUM& Medium, bool ForClipboard, win::HRESULT& Result)>;
using TVTGetUserClipboardFormatsEvent = gui::TEvent<void(TBaseVirtualTree* Sender, std::vector<win::FORMATETC>& Formats)>;

// String tree.
using TVSTGetTextEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType, std::u16string& CellText)>;
using TVSTGetHintEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TVTTooltipLineBreakStyle& LineBreakStyle, std::u16string& HintText)>;
using TVTPaintText = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType)>;
using TVSTNewTextEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, std::u16string NewText)>;
using TVSTShortenStringEvent = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TColumnIndex Column, const std::u16string& S, int TextSpace, std::u16string& Result, bool& Done)>;
using TVTMeasureTextEvent = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TColumnIndex Column, const std::u16string& Text, int& Extent)>;
using TVTDrawTextEvent = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TColumnIndex Column, const std::u16string& Text, const TRect& CellRect, bool& DefaultDraw)>;
using TVTTreeExportEvent = gui::TEvent<void(TBaseVirtualTree* Sender, TVTExportType aExportType)>;
using TVTColumnExportEvent = gui::TEvent<void(TBaseVirtualTree* Sender, TVTExportType aExportType, TVirtualTreeColumn* Column)>;
using TVTNodeExportEvent = gui::TEvent<bool(TBaseVirtualTree* Sender, TVTExportType aExportType, PVirtualNode Node)>;
// The draw tree's hint size.
using TVTGetHintSizeEvent = gui::TEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TRect& R)>;
using TVTDrawNodeEvent = gui::TEvent<void(TBaseVirtualTree* Sender, const TVTPaintInfo& PaintInfo)>;
using TVTGetNodeWidthEvent = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* HintCanvas, PVirtualNode Node, TColumnIndex Column, int& NodeWidth)>;
using TVTGetCellContentMarginEvent = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* HintCanvas, PVirtualNode Node, TColumnIndex Column, int CellContentMarginType, TPoint& CellContentMargin)>;
using TVTDrawHintEvent = gui::TEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* HintCanvas, PVirtualNode Node, TRect R, TColumnIndex Column)>;

// Inherited control events kept published.
using TContextPopupEvent = gui::TContextPopupEvent;
using TMouseWheelEvent = gui::TMouseWheelEvent;
using TStartDragEvent = gui::TStartDragEvent;
using TEndDragEvent = gui::TEndDragEvent;
using TStartDockEvent = gui::TStartDockEvent;
using TEndDockEvent = gui::TEndDockEvent;

}  // namespace vt
