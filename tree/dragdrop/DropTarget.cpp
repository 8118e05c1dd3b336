// Drag and drop, the target side: following a drag over the nodes (drop target and mode),
// scrolling near the edges, expanding collapsed targets after a delay, asking OnDragOver,
// handing the drop to OnDragDrop, and class-library drags (CM_DRAG) on the same path.
#include <algorithm>

#include "platform/gui/controls/DragObjects.h"
#include "platform/win/com/DragDrop.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Timers.h"
#include "tree/BaseVirtualTree.h"
#include "tree/ScrollBarOptions.h"
#include "tree/VTDragImage.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

// The class library's silent abort: the application's exception handling shows nothing.
[[noreturn]] void Abort() { throw EAbort(std::string("Operation aborted")); }

// The shift state of a drag: the drag's keys, and the buttons the tree saw go down.
TShiftState DragShift(uint32_t KeyState, TVirtualTreeStates States) {
  TShiftState shift = KeysToShiftState(KeyState);
  if (KeyState & MK_ALT) shift.Include(ssAlt);
  if (States.Contains(tsLeftButtonDown)) shift.Include(ssLeft);
  if (States.Contains(tsMiddleButtonDown)) shift.Include(ssMiddle);
  if (States.Contains(tsRightButtonDown)) shift.Include(ssRight);
  return shift;
}

// A new drop target with children expands after the delay while it stays hovered.
void StartDragExpandTimer(TBaseVirtualTree* Tree, PVirtualNode Node) {
  // A null node, when the pointer is over no row, arms nothing. Whether the node is already
  // expanded is left to DoDragExpand, which looks when the timer fires.
  if (Node && Tree->TreeOptionsObject()->AutoOptions().Contains(toAutoDropExpand) && Node->Flags.Contains(nfHasChildren))
    SetTimer(Tree->Handle(), ExpandTimer, Tree->AutoExpandDelay(), nullptr);
}

uint32_t KeyStateOf(TShiftState Shift) {
  // Turns a class-library shift state into the key flags HandleOleDragOver takes; DragShift adds
  // the mouse buttons again from the tree's states.
  return (Shift.Contains(ssShift) ? MK_SHIFT : 0u) | (Shift.Contains(ssCtrl) ? MK_CONTROL : 0u);
}

}  // namespace

TBaseVirtualTree* TBaseVirtualTree::DragImageSource() {
  // Null means there is no drag image that the tree must handle itself: no drag manager, a drop
  // target helper drawing it, or a source that is not a tree. Callers then repaint the ordinary
  // way.
  if (!FDragManager || FDragManager->UsesDropTargetHelper()) return nullptr;
  return FDragManager->DragSourceTree();
}

void TBaseVirtualTree::RepaintDropArea(TBaseVirtualTree* ImageTree, TRect R, bool ImageMoves, bool Scrolled) {
  if (!ImageTree) {
    InvalidateRect(Handle(), &R, FALSE);
    return;
  }
  // After scrolling the whole client area is stale, not just R, because under a drag image the
  // pixels were not moved.
  if (Scrolled) RepaintWithDragImage(ImageTree, ClientRect(), !ImageMoves, true);
  else RepaintWithDragImage(ImageTree, R, !ImageMoves, false);
}

void TBaseVirtualTree::ClearDropTarget() {
  // Invalidated while the pointer is still known, so the highlight disappears with the next paint.
  // FLastDropMode is left alone, and CMDrag still passes it on after clearing.
  if (FDropTargetNode && HandleAllocated()) InvalidateNode(FDropTargetNode);
  FDropTargetNode = nullptr;
}

// By default a drag within the tree moves and one from elsewhere copies; modifier keys override
// that if the source allows their effect. With copy and move allowed, a foreign source gets copy,
// and move while Shift is held.
uint32_t TBaseVirtualTree::ProposeDropEffect(TObject* Source, TShiftState Shift, TPoint, uint32_t AllowedEffects) {
  const auto allowed = [&](uint32_t Effect) { return (AllowedEffects & Effect) != 0; };
  // When the preferred effect is not allowed, the full set of allowed effects stays as the
  // proposal.
  uint32_t proposal = AllowedEffects;
  if (Source == this && allowed(DROPEFFECT_MOVE)) proposal = DROPEFFECT_MOVE;
  else if (Source != this && allowed(DROPEFFECT_COPY)) proposal = DROPEFFECT_COPY;
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  // Both keys together are tested first, since either single test below would also match. A key
  // whose effect is not allowed falls back to the proposal.
  if (ctrl && shift) return allowed(DROPEFFECT_LINK) ? DROPEFFECT_LINK : proposal;
  if (ctrl) return allowed(DROPEFFECT_COPY) ? DROPEFFECT_COPY : proposal;
  if (shift) return allowed(DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : proposal;
  if (Shift.Contains(ssAlt) && allowed(DROPEFFECT_LINK)) return DROPEFFECT_LINK;
  return proposal;
}

bool TBaseVirtualTree::DoDragOverEvent(TObject* Source, TShiftState Shift, TDragState State, TPoint Pt,
                                       TDropMode Mode, uint32_t& Effect) {
  // Refused unless a handler of OnDragOver says otherwise.
  bool accept = false;
  OnDragOver(this, Source, Shift, State, Pt, Mode, Effect, accept);
  return accept;
}

void TBaseVirtualTree::DoDragDropEvent(TObject* Source, IDataObject* DataObject, const std::vector<WORD>& Formats,
                                       TShiftState Shift, TPoint Pt, uint32_t& Effect, TDropMode Mode) {
  OnDragDrop(this, Source, DataObject, Formats, Shift, Pt, Effect, Mode);
}

HRESULT TBaseVirtualTree::HandleOleDragEnter(IDataObject*, uint32_t KeyState, TPoint Pt, uint32_t& Effect) {
  try {
    FAutoScrollStartTime.reset();
    const TShiftState shift = DragShift(KeyState, FStates);
    const TPoint p = ScreenToClient(Pt);
    TBaseVirtualTree* source = FDragManager ? FDragManager->DragSourceTree() : nullptr;
    // The proposal is made before the event, so the handler sees it and can change it.
    Effect = ProposeDropEffect(source, shift, p, Effect);
    if (DoDragOverEvent(source, shift, dsDragEnter, p, FLastDropMode, Effect)) {
      TNodeHitInfo hit;
      GetHitTestInfoAt(p.x, p.y, true, hit);
      if (hit.HitNode) {
        FDropTargetNode = hit.HitNode;
        const TRect r = GetNodeDisplayRect(hit.HitNode, Header()->MainColumn(), false);
        // Off the label, the halves of the row decide: for a row from 40 to 60, y 49 is above and
        // y 50 below.
        FLastDropMode = hit.HitPositions.Contains(hpOnLabel) ? dmOnNode
                        : p.y < (r.top + r.bottom) / 2       ? dmAbove
                                                             : dmBelow;
        // Shown and armed now: the drag-over that follows sees no new target to act on.
        InvalidateNode(hit.HitNode);
        UpdateWindow(Handle());
        StartDragExpandTimer(this, hit.HitNode);
      } else {
        FLastDropMode = dmNowhere;
      }
    } else {
      Effect = DROPEFFECT_NONE;
    }
    // Shown last, over a row that UpdateWindow has already painted.
    if (TBaseVirtualTree* tree = DragImageSource()) tree->DragImage()->ShowImage();
    return S_OK;
  } catch (...) {
    // The caller is OLE, so no exception may leave here; it becomes an error code.
    return E_UNEXPECTED;
  }
}

// Serves OLE drags, the last look before a drop, and class-library drags. It scrolls, finds the
// target and mode, repaints, moves the image and then asks the handler. Effect brings the allowed
// effects in and takes the chosen one out, with DROPEFFECT_SCROLL added if the tree scrolled.
HRESULT TBaseVirtualTree::HandleOleDragOver(TObject* Source, uint32_t KeyState, TPoint Pt, TDragState State,
                                            uint32_t& Effect) {
  try {
    TBaseVirtualTree* imageTree = DragImageSource();
    // Under a drag image of the tree's own the client pixels are not moved: the repaint below
    // puts the scrolled content under the image.
    const uint32_t scrollOptions = imageTree ? sufUpdateFrame : sufAll;
    const TPoint p = ScreenToClient(Pt);
    FAutoScrollDirections = DetermineScrollDirections(p.x, p.y);
    int deltaX = 0, deltaY = 0;
    bool scrolled = false;
    if (FAutoScrollDirections) {
      const TRect client = ClientRect();
      // At most one client height per step, so no rows are skipped unseen.
      const int vertical = std::min(int(FScrollBarOptions->VerticalIncrement()), RectHeight(client));
      const int horizontal = FScrollBarOptions->HorizontalIncrement();
      if (FAutoScrollDirections & sdUp) {
        deltaY = vertical;
        // The direction is dropped once the edge is reached. FOffsetY runs from 0 downwards: with
        // a client height of 200 and a range of 1000, the bottom is at -800, where 200 + 800
        // equals the range.
        if (FOffsetY == 0) FAutoScrollDirections &= ~sdUp;
      }
      if (FAutoScrollDirections & sdDown) {
        deltaY = -vertical;
        if (RectHeight(client) - FOffsetY == RangeY()) FAutoScrollDirections &= ~sdDown;
      }
      if (FAutoScrollDirections & sdLeft) {
        deltaX = horizontal;
        // The effective horizontal offset counts upwards instead: 0 is the left end, and a client
        // width of 300 with an offset of 200 is the right end of a range of 500.
        if (FEffectiveOffsetX == 0) FAutoScrollDirections &= ~sdLeft;
      }
      if (FAutoScrollDirections & sdRight) {
        deltaX = -horizontal;
        if (RectWidth(client) + FEffectiveOffsetX == FRangeX) FAutoScrollDirections &= ~sdRight;
      }
      scrolled = DoSetOffsetXY({FOffsetX + deltaX, FOffsetY + deltaY}, scrollOptions);
    }

    const TShiftState shift = DragShift(KeyState, FStates);
    TNodeHitInfo hit;
    // Done after scrolling, because another row may now lie under the pointer.
    GetHitTestInfoAt(p.x, p.y, true, hit);
    const bool onLabel = hit.HitPositions.Contains(hpOnLabel);
    const bool onImage = hit.HitPositions.Contains(hpOnImage) || hit.HitPositions.Contains(hpOnStateImage);
    PVirtualNode node = hit.HitNode;
    // In report mode just the label and images of the main column count as a target; elsewhere in
    // the row the mode stays dmNowhere.
    if (node && TreeOptionsObject()->MiscOptions().Contains(toReportMode) &&
        !((onLabel || onImage) && hit.HitColumn == Header()->MainColumn()))
      node = nullptr;
    TDropMode mode = dmNowhere;
    TRect r{};
    if (node) {
      r = GetNodeDisplayRect(node, NoColumn, false);
      // Without the drop mark there is no above or below, and the whole row means the node itself.
      if (onLabel || onImage || !TreeOptionsObject()->PaintOptions().Contains(toShowDropmark)) mode = dmOnNode;
      else mode = p.y < (r.top + r.bottom) / 2 ? dmAbove : dmBelow;
    }
    // Worked out before the repaint, which is told whether the image will move afterwards.
    const bool imageMoves = imageTree && imageTree->DragImage()->WouldMove(Pt);

    if (node != FDropTargetNode || mode != FLastDropMode) {
      FLastDropMode = mode;
      TRect dirty = r;
      if (node == FDropTargetNode) {
        // Same node with another mode: its row is enough, and a running expand timer goes on.
        if (node) RepaintDropArea(imageTree, dirty, imageMoves, scrolled);
      } else {
        // The timer belongs to the former target, which must not expand once the pointer has left
        // it.
        StopTimer(ExpandTimer);
        const PVirtualNode old = FDropTargetNode;
        FDropTargetNode = node;
        if (FFocusedColumn < 0) FFocusedColumn = Header()->MainColumn();
        if (old) {
          const TRect oldRect = GetNodeDisplayRect(old, NoColumn, false);
          // One repaint covers both rows: an old row from 40 to 60 and a new one from 100 to 120
          // give 40 to 120.
          dirty = node ? RectUnion(oldRect, r) : oldRect;
        }
        if (old || node) RepaintDropArea(imageTree, dirty, imageMoves, scrolled);
        StartDragExpandTimer(this, node);
      }
    } else if (imageTree && (deltaX != 0 || deltaY != 0)) {
      // The target is the same but the content may have scrolled, and with a drag image nothing
      // has moved the pixels yet.
      RepaintWithDragImage(imageTree, ClientRect(), !imageMoves, scrolled);
    }
    // Paints at once, so the image is not moved over stale rows.
    UpdateWindow(Handle());
    if (imageTree && imageMoves) imageTree->DragImage()->MoveImageTo(Pt, false);

    Effect = ProposeDropEffect(Source, shift, p, Effect);
    if (!DoDragOverEvent(Source, shift, State, p, FLastDropMode, Effect)) Effect = DROPEFFECT_NONE;
    // Added even to a refused drag, so callers have to mask this bit before testing for
    // DROPEFFECT_NONE.
    if (scrolled) Effect |= DROPEFFECT_SCROLL;
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

void TBaseVirtualTree::HandleOleDragLeave() {
  StopTimer(ExpandTimer);
  // The image goes first, before the row beneath it is repainted.
  if (TBaseVirtualTree* tree = DragImageSource()) tree->DragImage()->HideImage();
  ClearDropTarget();
  UpdateWindow(Handle());
  uint32_t effect = DROPEFFECT_NONE;
  // The handler learns of the leave with no source; its answer is not used.
  DoDragOverEvent(nullptr, {}, dsDragLeave, {0, 0}, FLastDropMode, effect);
}

HRESULT TBaseVirtualTree::HandleOleDrop(IDataObject* DataObject, uint32_t KeyState, TPoint Pt, uint32_t& Effect) {
  struct TForget {
    TBaseVirtualTree* Tree;
    // Runs on every way out, early returns included, but after OnDragDrop, so the handler can
    // still read the drop target.
    ~TForget() { Tree->ClearDropTarget(); }
  } forget{this};
  StopTimer(ExpandTimer);
  StopTimer(ScrollTimer);
  DoStateChange({}, {tsScrolling, tsScrollPending});
  TBaseVirtualTree* source = FDragManager ? FDragManager->DragSourceTree() : nullptr;
  // A last drag-over at the drop point brings target, mode and effect up to date and lets the
  // handler refuse.
  HRESULT result = HandleOleDragOver(source, KeyState, Pt, dsDragMove, Effect);
  // Scrolling alone is no acceptance: an effect of just DROPEFFECT_SCROLL masks to none and fails
  // the drop.
  if (result != S_OK || (Effect & ~DROPEFFECT_SCROLL) == DROPEFFECT_NONE) return E_FAIL;
  try {
    const TShiftState shift = DragShift(KeyState, FStates);
    const TPoint p = ScreenToClient(Pt);
    std::vector<WORD> formats;
    IEnumFORMATETC* raw = nullptr;
    if (!DataObject || FAILED(DataObject->EnumFormatEtc(DATADIR_GET, &raw)) || !raw) Abort();
    ComPtr<IEnumFORMATETC> enumerator;
    // Takes over the reference EnumFormatEtc returned without adding one, and releases it on the
    // way out.
    enumerator.Attach(raw);
    if (FAILED(enumerator->Reset())) Abort();
    FORMATETC format{};
    while (enumerator->Next(1, &format, nullptr) == S_OK) formats.push_back(WORD(format.cfFormat));
    DoDragDropEvent(source, DataObject, formats, shift, p, Effect, FLastDropMode);
  } catch (const Exception&) {
    // An exception from the handler is reported through the application here, since it must not
    // pass into OLE.
    if (Application) Application->HandleException(this);
    result = E_UNEXPECTED;
  } catch (...) {
    result = E_UNEXPECTED;
  }
  return result;
}

void TBaseVirtualTree::DoDragExpand() {
  // A window timer repeats until it is stopped, and the expansion is wanted once.
  StopTimer(ExpandTimer);
  PVirtualNode node = FDropTargetNode;
  // Looked at again, since the target may have changed or been expanded while the timer ran.
  if (!node || !node->Flags.Contains(nfHasChildren) || node->Flags.Contains(nfExpanded)) return;
  TBaseVirtualTree* tree = DragImageSource();
  // Hidden until the expanded rows are painted, so the image neither smears nor is painted over.
  if (tree) tree->DragImage()->HideImage();
  ToggleNodeExpansion(node);
  UpdateWindow(Handle());
  if (tree) tree->DragImage()->ShowImage();
}

void TBaseVirtualTree::CMDrag(TMessage& Message) {
  auto* rec = reinterpret_cast<TDragRec*>(Message.LParam);
  if (!rec) return;
  if (Message.WParam == dmFindTarget) {
    TControl* found = ControlAtPos(ScreenToClient(rec->Pos), false);
    // A child control under the pointer is the target, otherwise the tree itself.
    Message.Result = reinterpret_cast<LRESULT>(found ? found : this);
    // The pending drag becomes a real one, which calls off a waiting edit or clearing of the
    // selection.
    if (FStates.Contains(tsLibDragPending))
      DoStateChange({tsLibDragging}, {tsLibDragPending, tsEditPending, tsClearPending});
    return;
  }
  TObject* source = rec->Source;
  if (!FStates.Contains(tsUserDragObject))
    if (auto* control = dynamic_cast<TBaseDragControlObject*>(rec->Source)) source = control->Control();
  const TPoint client = ScreenToClient(rec->Pos);
  const TShiftState keys = KeyDataToShiftState(0);
  switch (Message.WParam) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
      if (Message.WParam == dmDragEnter) DoStateChange({tsLibDragging});
      else if (Message.WParam == dmDragLeave) DoStateChange({}, {tsLibDragging});
      else DoAutoScroll(client.x, client.y);
      // Class-library drags name no allowed effects, so copy and move are offered; Ctrl with Shift
      // then falls back to the default, not a link.
      uint32_t effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
      // The cast relies on the drag messages and TDragState being numbered alike.
      HandleOleDragOver(source, KeyStateOf(keys), rec->Pos, TDragState(Message.WParam), effect);
      Message.Result = LRESULT(effect);
      // Saved before a leave clears the target, so a drop that follows the leave can restore it.
      FLastLibDragTarget = FDropTargetNode;
      FLibDragEffect = effect;
      if (Message.WParam == dmDragLeave) ClearDropTarget();
      return;
    }
    case dmDragDrop: {
      // The drag ends here as it does when it leaves.
      DoStateChange({}, {tsLibDragging});
      ClearDropTarget();
      // Put back after clearing, so the handler finds the node the drag last pointed at.
      FDropTargetNode = FLastLibDragTarget;
      uint32_t effect = FLibDragEffect;
      // There is no data object in such a drag, so the handler gets null and an empty format list.
      DoDragDropEvent(source, nullptr, {}, keys, client, effect, FLastDropMode);
      ClearDropTarget();
      return;
    }
  }
}

}  // namespace vt
