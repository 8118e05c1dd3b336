/*
 * Defines an event wrapper that keeps a call of the tree open while a handler runs, and the
 * signatures of the tree's events built on it. Raising an event finds the tree from the sender,
 * enters a call on that tree, runs the handler through the gui event it extends, and leaves the
 * call on return or exception. An event without a handler skips the tree. Handlers answer through
 * reference parameters such as Allowed or Result, so the raiser has to give these a value
 * beforehand.
 */
#pragma once
// The event types of the tree. Sender is always the tree (the header for header events).
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/TypInfo.h"
#include "platform/win/Types.h"
#include "platform/win/com/ComPtr.h"
#include "tree/TreeTypes.h"

namespace gui {
// Names are enough here, because the signatures reach canvas, image list, menu and stream only
// through pointers and references. A handler that calls into one of them needs the full class.
class TCanvas;
class TCustomImageList;
class TPopupMenu;
class TStream;
class TStrings;
}  // namespace gui
namespace win {
// The medium is passed by reference, so a handler fills the raiser's own structure. The vector of
// FORMATETC is passed by reference too, which lets the type stay incomplete here; code that makes
// or grows such a vector needs the full definition.
struct IDataObject;
struct FORMATETC;
struct STGMEDIUM;
}  // namespace win

namespace vt {

class TBaseVirtualTree;
class TCustomVirtualStringTree;
// TVTHeader is only a name at this point, so no inline code here can ask it for its tree. That is
// why the header's TreeOfSender is just declared, while the tree's has its body in place.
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
// The erase event passes a value of this type by reference beside ItemColor, so a handler can
// change the action, the colour or both, and the changes reach the raiser.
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

// Every handler runs inside a call of its tree: a node it removes is unlinked at once, and its
// record stays until the tree's outermost call returns, so the code that raised the event
// never meets freed memory (TBaseVirtualTree::TCallScope).
void EnterTreeCall(TBaseVirtualTree* Tree);
// Undoes one EnterTreeCall. It runs from a destructor, which is noexcept by default, so an
// exception escaping from it would end the program. Like EnterTreeCall it must accept null, which
// is what an event without a handler passes.
void LeaveTreeCall(TBaseVirtualTree* Tree);
// The two overloads let the wrapper treat both kinds of sender alike: the static type of the first
// event parameter picks one. A new kind of sender needs its own overload, or raising its events
// does not compile.
TBaseVirtualTree* TreeOfSender(TVTHeader* Sender);
inline TBaseVirtualTree* TreeOfSender(TBaseVirtualTree* Sender) { return Sender; }

// Left without a definition, so only the specialisation below can be used. A type that is not a
// function signature, or a signature without a first parameter to act as sender, cannot be
// instantiated.
template <class Signature>
class TTreeEvent;
// Splits the signature into result, first parameter and the rest. TVTChangingEvent, for example,
// gives R = void, Sender = TBaseVirtualTree* and Args = PVirtualNode, bool&. The reference stays
// part of the type, which is what lets a handler write to the raiser's variable. The handler
// itself is held by the base, as this class adds no fields.
template <class R, class Sender, class... Args>
class TTreeEvent<R(Sender, Args...)> : public gui::TEvent<R(Sender, Args...)> {
  using Base = gui::TEvent<R(Sender, Args...)>;

public:
  // An event made this way holds no handler and tests as false, which operator() relies on to
  // leave the tree alone.
  TTreeEvent() = default;
  // Lets an event be cleared by assigning nullptr: the argument is ignored and the base stays
  // empty. The constructor is not explicit, so the assignment converts nullptr to an empty event
  // first.
  TTreeEvent(std::nullptr_t) {}
  // Takes over a plain gui event of the same signature and, being implicit, lets one be assigned
  // directly. Raised from here, its handler runs inside a tree call, which the plain event does
  // not open by itself.
  TTreeEvent(const Base& Other) : Base(Other) {}
  // Accepts what the base can be built from, such as a lambda. The first condition shuts out the
  // base and the types derived from it, this class included: for a non-const TTreeEvent the F&&
  // overload would otherwise fit better than the copy constructor and could wrap one event as the
  // handler of another. The second makes an unsuitable callable fail where it is assigned, not
  // deep inside the base.
  template <class F>
    requires(!std::is_base_of_v<Base, std::decay_t<F>> && std::is_constructible_v<Base, F &&>)
  TTreeEvent(F&& Handler) : Base(std::forward<F>(Handler)) {}

  R operator()(Sender S, Args... args) const {
    // The tree is looked up only when there is a handler, so an empty event never touches its
    // sender. The object must have a name: an unnamed temporary would be destroyed at the end of
    // this statement, and the handler would run outside the call.
    const TCall call(*this ? TreeOfSender(S) : nullptr);
    // The base is called even when empty and then decides the result itself. std::forward keeps
    // the kind of each argument: bool& Allowed still refers to the raiser's variable, while a
    // by-value string such as NewText can be moved on instead of copied again. The return value is
    // formed before the scope object is destroyed, so the tree call is still open while the bool
    // of a TVTNodeExportEvent is produced.
    return Base::operator()(S, std::forward<Args>(args)...);
  }

private:
  // Ties entering and leaving to a C++ scope, so an exception thrown by a handler still closes the
  // tree call. Otherwise the outermost call would never count as returned, and the records of
  // removed nodes would stay allocated.
  struct TCall {
    // Remembered rather than looked up again at the end, when the handler may have destroyed the
    // header that was the sender.
    TBaseVirtualTree* Tree;
    // If EnterTreeCall throws, this object was never completed and its destructor does not run, so
    // a failed enter must leave nothing open.
    explicit TCall(TBaseVirtualTree* T) : Tree(T) { EnterTreeCall(T); }
    ~TCall() { LeaveTreeCall(Tree); }
    // A copy would run the destructor a second time: one enter, two leaves, and an event raised
    // inside another would close the outer call too early.
    TCall(const TCall&) = delete;
    TCall& operator=(const TCall&) = delete;
  };
};

}  // namespace vt

// Tree events publish as the events they extend: forms name their handlers the same way.
template <class R, class... Args>
struct gui::typinfo_detail::EventTraits<vt::TTreeEvent<R(Args...)>> : EventTraits<gui::TEvent<R(Args...)>> {};

namespace vt {

using TVTChangeEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node)>;
using TVTChangingEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, bool& Allowed)>;
using TVTCheckChangingEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TCheckState& NewState, bool& Allowed)>;
using TVTFreeNodeEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node)>;
using TVTInitNodeEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode ParentNode, PVirtualNode Node, TVirtualNodeInitStates& InitialStates)>;
using TVTInitChildrenEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, uint32_t& ChildCount)>;
using TVTGetNodeDataSizeEvent = TTreeEvent<void(TBaseVirtualTree* Sender, int& NodeDataSize)>;
using TVTMeasureItemEvent = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, int& NodeHeight)>;
using TVTCompareEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column, int& Result)>;
using TVTStructureChangeEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TChangeReason Reason)>;
using TVTUpdatingEvent = TTreeEvent<void(TBaseVirtualTree* Sender, TVTUpdateState State)>;
using TVTStateChangeEvent = TTreeEvent<void(TBaseVirtualTree* Sender, TVirtualTreeStates Enter, TVirtualTreeStates Leave)>;
using TVTSaveNodeEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, gui::TStream& Stream)>;
using TVTNodeMovingEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, PVirtualNode Target, bool& Allowed)>;
using TVTNodeCopyingEvent = TVTNodeMovingEvent;
using TVTNodeMovedEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node)>;
using TVTNodeCopiedEvent = TVTNodeMovedEvent;

// Painting.
using TVTPaintEvent = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas)>;
using TVTBackgroundPaintEvent = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, TRect R, bool& Handled)>;
using TVTItemEraseEvent = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TRect ItemRect, gui::TColor& ItemColor, TItemEraseAction& EraseAction)>;
using TVTAfterItemEraseEvent = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TRect ItemRect)>;
using TVTBeforeItemPaintEvent = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TRect ItemRect, bool& CustomDraw)>;
using TVTAfterItemPaintEvent = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TRect ItemRect)>;
using TVTBeforeCellPaintEvent = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TColumnIndex Column, TVTCellPaintMode CellPaintMode, TRect CellRect, TRect& ContentRect)>;
using TVTAfterCellPaintEvent = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TColumnIndex Column, TRect CellRect)>;
using TVTGetImageEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column, bool& Ghosted, int& ImageIndex)>;
using TVTGetImageExEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column, bool& Ghosted, int& ImageIndex, gui::TCustomImageList*& ImageList)>;
using TVTGetImageTextEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column, std::u16string& ImageText)>;
using TVTGetLineStyleEvent = TTreeEvent<void(TBaseVirtualTree* Sender, void*& Bits)>;
using TVTGetCellIsEmptyEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, bool& IsEmpty)>;

// Header and columns.
using TVTHeaderClickEvent = TTreeEvent<void(TVTHeader* Sender, TVTHeaderHitInfo& HitInfo)>;
using TVTHeaderNotifyEvent = TTreeEvent<void(TVTHeader* Sender, TColumnIndex Column)>;
using TVTHeaderDraggedEvent = TTreeEvent<void(TVTHeader* Sender, TColumnIndex Column, int OldPosition)>;
using TVTHeaderDraggedOutEvent = TTreeEvent<void(TVTHeader* Sender, TColumnIndex Column, TPoint DropPosition)>;
using TVTHeaderDraggingEvent = TTreeEvent<void(TVTHeader* Sender, TColumnIndex Column, bool& Allowed)>;
using TVTHeaderPaintEvent = TTreeEvent<void(TVTHeader* Sender, gui::TCanvas* HeaderCanvas, TVirtualTreeColumn* Column, TRect R, bool Hover, bool Pressed, TVTDropMarkMode DropMark)>;
using TVTHeaderPaintQueryElementsEvent = TTreeEvent<void(TVTHeader* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements)>;
using TVTAdvancedHeaderPaintEvent = TTreeEvent<void(TVTHeader* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements)>;
using TVTHeaderHeightTrackingEvent = TTreeEvent<void(TVTHeader* Sender, TPoint& P, gui::TShiftState Shift, bool& Allowed)>;
using TVTHeaderHeightDblClickResizeEvent = TTreeEvent<void(TVTHeader* Sender, TPoint& P, gui::TShiftState Shift, bool& Allowed)>;
using TVTHeaderNotifyEventPlain = TTreeEvent<void(TVTHeader* Sender)>;
using TVTBeforeColumnWidthTrackingEvent = TTreeEvent<void(TVTHeader* Sender, TColumnIndex Column, gui::TShiftState Shift)>;
using TVTBeforeHeaderHeightTrackingEvent = TTreeEvent<void(TVTHeader* Sender, gui::TShiftState Shift)>;
using TVTHeaderMouseEvent = TTreeEvent<void(TVTHeader* Sender, gui::TMouseButton Button, gui::TShiftState Shift, int X, int Y)>;
using TVTHeaderMouseMoveEvent = TTreeEvent<void(TVTHeader* Sender, gui::TShiftState Shift, int X, int Y)>;
using TVTColumnClickEvent = TTreeEvent<void(TBaseVirtualTree* Sender, TColumnIndex Column, gui::TShiftState Shift)>;
using TVTColumnDblClickEvent = TVTColumnClickEvent;
using TVTColumnWidthDblClickResizeEvent = TTreeEvent<void(TVTHeader* Sender, TColumnIndex Column, gui::TShiftState Shift, TPoint P, bool& Allowed)>;
using TVTColumnWidthTrackingEvent = TTreeEvent<void(TVTHeader* Sender, TColumnIndex Column, gui::TShiftState Shift, TPoint& TrackPoint, TPoint P, bool& Allowed)>;
using TVTBeforeAutoFitColumnsEvent = TTreeEvent<void(TVTHeader* Sender, TSmartAutoFitType& SmartAutoFitType)>;
using TVTBeforeAutoFitColumnEvent = TTreeEvent<void(TVTHeader* Sender, TColumnIndex Column, TSmartAutoFitType& SmartAutoFitType, bool& Allowed)>;
using TVTAfterAutoFitColumnEvent = TTreeEvent<void(TVTHeader* Sender, TColumnIndex Column)>;
using TVTAfterAutoFitColumnsEvent = TTreeEvent<void(TVTHeader* Sender)>;
using TVTBeforeGetMaxColumnWidthEvent = TTreeEvent<void(TVTHeader* Sender, TColumnIndex Column, bool& UseSmartColumnWidth)>;
using TVTAfterGetMaxColumnWidthEvent = TTreeEvent<void(TVTHeader* Sender, TColumnIndex Column, int& MaxWidth)>;
using TVTCanSplitterResizeColumnEvent = TTreeEvent<void(TVTHeader* Sender, TPoint P, TColumnIndex Column, bool& Allowed)>;
using TVTGetHeaderCursorEvent = TTreeEvent<void(TVTHeader* Sender, win::HCURSOR& Cursor)>;

// Interaction.
using TVTFocusChangingEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode OldNode, PVirtualNode NewNode, TColumnIndex OldColumn, TColumnIndex NewColumn, bool& Allowed)>;
using TVTFocusChangeEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column)>;
using TVTHotNodeChangeEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode OldNode, PVirtualNode NewNode)>;
using TVTIncrementalSearchEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, const std::u16string& SearchText, int& Result)>;
using TVTKeyActionEvent = TTreeEvent<void(TBaseVirtualTree* Sender, win::WORD& CharCode, gui::TShiftState& Shift, bool& DoDefault)>;
using TVTGetCursorEvent = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCursor& Cursor)>;
using TVTPopupEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TPoint P, bool& AskParent, gui::TPopupMenu*& PopupMenu)>;
using TVTHelpContextEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, int& HelpContext)>;
using TVTScrollEvent = TTreeEvent<void(TBaseVirtualTree* Sender, int DeltaX, int DeltaY)>;
using TVTScrollbarShowEvent = TTreeEvent<void(TBaseVirtualTree* Sender, int Bar, bool Show)>;
using TVTNodeHeightTrackingEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, gui::TShiftState Shift, TPoint& TrackPoint, TPoint P, bool& Allowed)>;
using TVTNodeHeightDblClickResizeEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, gui::TShiftState Shift, TPoint P, bool& Allowed)>;
using TVTCreateEditorEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, win::ComPtr<IVTEditLink>& EditLink)>;
using TVTEditChangingEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, bool& Allowed)>;
using TVTEditChangeEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column)>;
using TVTEditCancelEvent = TTreeEvent<void(TBaseVirtualTree* Sender, TColumnIndex Column)>;

// Data transfer.
using TVTCreateDataObjectEvent = TTreeEvent<void(TBaseVirtualTree* Sender, win::IDataObject*& IDataObject)>;
using TVTCreateDragManagerEvent = TTreeEvent<void(TBaseVirtualTree* Sender, TVTDragManager*& DragManager)>;
using TVTDragAllowedEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, bool& Allowed)>;
using TVTDragOverEvent = TTreeEvent<void(TBaseVirtualTree* Sender, TObject* Source, gui::TShiftState Shift, TDragState State, TPoint Pt, TDropMode Mode, uint32_t& Effect, bool& Accept)>;
using TVTDragDropEvent = TTreeEvent<void(TBaseVirtualTree* Sender, TObject* Source, win::IDataObject* DataObject, const std::vector<win::WORD>& Formats, gui::TShiftState Shift, TPoint Pt, uint32_t& Effect, TDropMode Mode)>;
using TVTRenderOLEDataEvent = TTreeEvent<void(TBaseVirtualTree* Sender, const win::FORMATETC& FormatEtcIn, win::STGMEDIUM& Medium, bool ForClipboard, win::HRESULT& Result)>;
using TVTGetUserClipboardFormatsEvent = TTreeEvent<void(TBaseVirtualTree* Sender, std::vector<win::FORMATETC>& Formats)>;

// String tree.
using TVSTGetTextEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType, std::u16string& CellText)>;
using TVSTGetHintEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TVTTooltipLineBreakStyle& LineBreakStyle, std::u16string& HintText)>;
using TVTPaintText = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType)>;
using TVSTNewTextEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, std::u16string NewText)>;
using TVSTShortenStringEvent = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TColumnIndex Column, const std::u16string& S, int TextSpace, std::u16string& Result, bool& Done)>;
using TVTMeasureTextEvent = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TColumnIndex Column, const std::u16string& Text, int& Extent)>;
using TVTDrawTextEvent = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* TargetCanvas, PVirtualNode Node, TColumnIndex Column, const std::u16string& Text, const TRect& CellRect, bool& DefaultDraw)>;
using TVTTreeExportEvent = TTreeEvent<void(TBaseVirtualTree* Sender, TVTExportType aExportType)>;
using TVTColumnExportEvent = TTreeEvent<void(TBaseVirtualTree* Sender, TVTExportType aExportType, TVirtualTreeColumn* Column)>;
using TVTNodeExportEvent = TTreeEvent<bool(TBaseVirtualTree* Sender, TVTExportType aExportType, PVirtualNode Node)>;
// The draw tree's hint size.
using TVTGetHintSizeEvent = TTreeEvent<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TRect& R)>;
using TVTDrawNodeEvent = TTreeEvent<void(TBaseVirtualTree* Sender, const TVTPaintInfo& PaintInfo)>;
using TVTGetNodeWidthEvent = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* HintCanvas, PVirtualNode Node, TColumnIndex Column, int& NodeWidth)>;
using TVTGetCellContentMarginEvent = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* HintCanvas, PVirtualNode Node, TColumnIndex Column, int CellContentMarginType, TPoint& CellContentMargin)>;
using TVTDrawHintEvent = TTreeEvent<void(TBaseVirtualTree* Sender, gui::TCanvas* HintCanvas, PVirtualNode Node, TRect R, TColumnIndex Column)>;

// Inherited control events kept published.
using TContextPopupEvent = gui::TContextPopupEvent;
using TMouseWheelEvent = gui::TMouseWheelEvent;
using TStartDragEvent = gui::TStartDragEvent;
using TEndDragEvent = gui::TEndDragEvent;
using TStartDockEvent = gui::TStartDockEvent;
using TEndDockEvent = gui::TEndDockEvent;

}  // namespace vt
