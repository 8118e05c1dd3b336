// In-place editing: the tree asks for an edit link, binds it to the focused cell, places and
// starts it, and later has it accept or discard the edit. The link's editor does the rest.
#include "platform/gui/forms/Forms.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeColumns.h"
#include "tree/TreeErrors.h"

namespace vt {
using namespace gui;

win::ComPtr<IVTEditLink> TBaseVirtualTree::DoCreateEditor(PVirtualNode Node, TColumnIndex Column) {
  win::ComPtr<IVTEditLink> link;
  if (OnCreateEditor) {
    OnCreateEditor(this, Node, Column, link);
    if (!link) vt::RaiseTreeError(hcTFEditLinkIsNil);
  }
  return link;
}

void TBaseVirtualTree::DoEditing(PVirtualNode Node, TColumnIndex Column, bool& Allowed) {
  OnEditing(this, Node, Column, Allowed);
}

bool TBaseVirtualTree::CanEditNode(PVirtualNode Node, TColumnIndex Column) {
  const TVTMiscOptions misc = TreeOptionsObject()->MiscOptions();
  bool allowed = misc.Contains(toEditable) && Enabled() && !misc.Contains(toReadOnly);
  DoEditing(Node, Column, allowed);
  return allowed;
}

bool TBaseVirtualTree::EditNode(PVirtualNode Node, TColumnIndex Column) {
  TCallScope call(*this);
  TreeAssert(Node != nullptr, "Node must not be nil.");
  TreeAssert(Column >= NoColumn && Column < Header()->Columns()->Count(),
             "Column must be a valid column index (-1 if no header is shown).");
  if (FStates.Contains(tsEditing) || TreeOptionsObject()->MiscOptions().Contains(toReadOnly))
    return FStates.Contains(tsEditing);
  SetFocusedNode(Node);
  if (FFocusedNode != Node || !CanEditNode(FFocusedNode, Column)) return false;
  FEditColumn = Column;
  if (!Node->Flags.Contains(nfInitialized)) InitNode(Node);
  if (IsRemoved(Node)) return false;
  DoEdit();
  return FStates.Contains(tsEditing);
}

void TBaseVirtualTree::DoEdit() {
  Application->CancelHint();
  StopTimer(ScrollTimer);
  StopTimer(EditTimer);
  DoStateChange({}, {tsEditPending});
  if (!FFocusedNode || FFocusedNode->Flags.Contains(nfDisabled) ||
      TreeOptionsObject()->MiscOptions().Contains(toReadOnly) || FEditLink)
    return;
  FEditLink = DoCreateEditor(FFocusedNode, FEditColumn);
  if (!FEditLink) return;
  DoStateChange({tsEditing}, {tsToggleFocusedSelection, tsClearPending, tsDrawSelPending, tsDrawSelecting,
                              tsMouseCheckPending, tsOLEDragging, tsOLEDragPending, tsScrolling, tsScrollPending});
  // The handlers of both may have removed the node: its removal took the focus.
  if (!FFocusedNode) {
    DoStateChange({}, {tsEditing});
    FEditLink = nullptr;
    return;
  }
  ScrollNodeIntoView(FFocusedNode, TreeOptionsObject()->SelectionOptions().Contains(toCenterScrollIntoView),
                     !TreeOptionsObject()->AutoOptions().Contains(toDisableAutoscrollOnEdit));
  // The link may end the edit from inside these calls (a refusing StartEditing cancels).
  const win::ComPtr<IVTEditLink> link = FEditLink;
  FEditNode = FFocusedNode;
  if (link->BindToCell(this, FFocusedNode, FEditColumn)) {
    UpdateEditBounds();
    // Measuring may have removed the node, which ended the edit.
    if (FStates.Contains(tsEditing)) {
      InvalidateNode(FFocusedNode);
      if (!link->StartEditing()) DoStateChange({}, {tsEditing});
    }
  } else {
    DoStateChange({}, {tsEditing});
  }
  if (!FStates.Contains(tsEditing)) FEditLink = nullptr;
}

bool TBaseVirtualTree::DoEndEdit() {
  StopTimer(EditTimer);
  const win::ComPtr<IVTEditLink> link = FEditLink;
  const bool result = FStates.Contains(tsEditing) && link && link->FinishEditing();
  if (result) {
    DoStateChange({}, {tsEditing});
    FEditLink = nullptr;
    OnEdited(this, FFocusedNode, FEditColumn);
  }
  DoStateChange({}, {tsEditPending});
  return result;
}

bool TBaseVirtualTree::DoCancelEdit() {
  StopTimer(EditTimer);
  DoStateChange({}, {tsEditPending});
  const win::ComPtr<IVTEditLink> link = FEditLink;
  const bool result = FStates.Contains(tsEditing) && link && link->CancelEditing();
  if (result) {
    DoStateChange({}, {tsEditing});
    OnEditCancelled(this, FEditColumn);
    // The destructor lets go of the link itself, after the editor's window is gone.
    if (!IsDestroying()) FEditLink = nullptr;
  }
  return result;
}

// The link would go on writing into a node that is freed once the current call returns: a
// link that refuses to cancel is let go of all the same.
void TBaseVirtualTree::EndEditOfRemovedNode() {
  if (DoCancelEdit() || !FStates.Contains(tsEditing)) return;
  DoStateChange({}, {tsEditing});
  OnEditCancelled(this, FEditColumn);
  FEditLink = nullptr;
}

bool TBaseVirtualTree::EndEditNode() {
  if (FStates.Contains(tsEditing) || FStates.Contains(tsEditPending)) return DoEndEdit();
  return true;
}

bool TBaseVirtualTree::CancelEditNode() {
  if (HandleAllocated() && (FStates.Contains(tsEditing) || FStates.Contains(tsEditPending))) return DoCancelEdit();
  return true;
}

void TBaseVirtualTree::UpdateEditBounds() {
  if (!FStates.Contains(tsEditing) || !FEditLink || !FFocusedNode) return;
  TRect r = GetNodeDisplayRect(FFocusedNode, FEditColumn, true, !FFocusedNode->Flags.Contains(nfMultiline));
  // Measuring asks for the text: a handler removing the node there ended the edit.
  if (!FStates.Contains(tsEditing) || !FEditLink) return;
  if (TreeOptionsObject()->MiscOptions().Contains(toGridExtensions)) {
    // The editor reaches the cell's edge on the side the text does not start from.
    TVirtualTreeColumns* columns = Header()->Columns();
    const bool hasColumn = columns->ColumnIndexValid(FEditColumn);
    TAlignment alignment = hasColumn ? columns->ItemAt(FEditColumn)->Alignment() : FAlignment;
    const TBiDiMode bidi = hasColumn ? columns->ItemAt(FEditColumn)->BiDiMode() : BiDiMode();
    if (bidi != bdLeftToRight && alignment != taCenter)
      alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    int left, right;
    columns->ColumnExtent(FEditColumn, left, right);
    if (alignment == taLeftJustify) r.right = right;
    else r.left = left;
  }
  if (TreeOptionsObject()->PaintOptions().Contains(toShowHorzGridLines)) --r.bottom;
  FEditLink->SetEditorBounds(r);
}

}  // namespace vt
