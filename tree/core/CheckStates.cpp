// Check states of nodes: setting states and types, applying a state with its propagation to
// children and parents (tri-state tracking), and the next state of a click.
#include "tree/BaseVirtualTree.h"
#include "tree/TreeErrors.h"

namespace vt {
using namespace gui;

namespace {

bool IsCheckBox(TCheckType Type) { return Type == ctTriStateCheckBox || Type == ctCheckBox; }
bool IsChecked(TCheckState State) { return State == csCheckedNormal || State == csCheckedPressed; }

}  // namespace

// A click on a mixed or pressed box gives checked, since only csCheckedNormal turns into
// unchecked. A radio button cannot be switched off by clicking it.
TCheckState TBaseVirtualTree::ComputeNextCheckState(TCheckType CheckType, TCheckState CheckState) {
  switch (CheckType) {
    case ctTriStateCheckBox:
    case ctCheckBox: return CheckState == csCheckedNormal ? csUncheckedNormal : csCheckedNormal;
    case ctRadioButton: return csCheckedNormal;
    case ctButton: return csUncheckedNormal;
    default: return csMixedNormal;
  }
}

// Callers go on with NewCheckState as it stands after the event, not with the value they passed
// in.
bool TBaseVirtualTree::DoChecking(PVirtualNode Node, TCheckState& NewCheckState) {
  if (TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return false;
  bool allowed = true;
  OnChecking(this, Node, NewCheckState, allowed);
  return allowed;
}

void TBaseVirtualTree::DoChecked(PVirtualNode Node) {
  OnChecked(this, Node);
  NotifyAccessible(win::EVENT_OBJECT_STATECHANGE);
}

void TBaseVirtualTree::DoCheckClick(PVirtualNode Node, TCheckState NewCheckState) {
  // OnChecking's and OnInitNode's handlers may remove the node: a removed one is not reported.
  if (ApplyCheckState(Node, NewCheckState) && !IsRemoved(Node)) DoChecked(Node);
}

void TBaseVirtualTree::SetNodeCheckState(PVirtualNode Node, TCheckState Value) {
  TCallScope call(*this);
  if (Node->CheckState == Value || Node->Flags.Contains(nfDisabled)) return;
  if (DoChecking(Node, Value) && !IsRemoved(Node)) DoCheckClick(Node, Value);
}

// A new type discards the old state. Under automatic tracking a check box then takes over the
// state of a tri-state parent, unless that parent is mixed, which says nothing about a single
// child.
void TBaseVirtualTree::SetNodeCheckType(PVirtualNode Node, TCheckType Value) {
  if (Node->CheckType == Value || TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return;
  Node->CheckType = Value;
  // Must precede the call of SetNodeCheckState below, which returns early when the state it finds
  // already equals the new one.
  Node->CheckState = csUncheckedNormal;
  if (TreeOptionsObject()->AutoOptions().Contains(toAutoTristateTracking) && IsCheckBox(Value)) {
    PVirtualNode parent = Node->Parent;
    if (parent != FRoot) {
      Initialized(parent);
      if (parent->CheckType == ctTriStateCheckBox &&
          (parent->CheckState == csUncheckedNormal || parent->CheckState == csCheckedNormal))
        SetNodeCheckState(Node, parent->CheckState);
    }
  }
  InvalidateNode(Node);
}

bool TBaseVirtualTree::ApplyCheckState(PVirtualNode Node, TCheckState Value) {
  // The flag marks nodes whose change is in progress. It stops the recursion between parent and
  // child: a node applying its state to its children is not asked by them to recompute it.
  if (Node->Flags.Contains(nfCheckUpdating)) return false;
  Node->Flags.Include(nfCheckUpdating);
  Initialized(Node);
  // The calls nest, so the counter lets only the outermost one set and clear tsCheckPropagation.
  if (FCheckPropagationCount++ == 0) DoStateChange({tsCheckPropagation});
  try {
    const bool tracking = TreeOptionsObject()->AutoOptions().Contains(toAutoTristateTracking);
    if (Node->CheckType == ctTriStateCheckBox && tracking && (Value == csCheckedNormal || Value == csUncheckedNormal) &&
        Node->FirstChild) {
      // The children are examined after they were changed, because one may end up in another state
      // than Value. If two end checked and one unchecked, the node itself becomes mixed. Children
      // get the state without OnChecking and even when disabled.
      bool anyChecked = false, anyUnchecked = false, anyMixed = false;
      for (PVirtualNode child = Node->FirstChild; child; child = NextLiveSibling(child)) {
        if (!IsCheckBox(child->CheckType)) continue;
        ApplyCheckState(child, Value);
        if (child->CheckState == csMixedNormal) anyMixed = true;
        else if (IsChecked(child->CheckState)) anyChecked = true;
        else anyUnchecked = true;
      }
      if (anyMixed || (anyChecked && anyUnchecked)) Value = csMixedNormal;
    }
    if (Node->CheckType == ctRadioButton && Value == csCheckedNormal) {
      // Siblings are switched off directly, without events, and none is invalidated singly, hence
      // the repaint of the whole window.
      for (PVirtualNode sibling = Node->Parent->FirstChild; sibling; sibling = sibling->NextSibling)
        if (sibling != Node && sibling->CheckType == ctRadioButton) sibling->CheckState = csUncheckedNormal;
      if (HandleAllocated()) Invalidate();
    }
    // Has to be stored before the parent is handled. Applying a state to the parent visits this
    // node again, finds it flagged and skips it, but still counts its CheckState; an old value
    // there could make the parent mixed.
    Node->CheckState = Value;
    PVirtualNode parent = Node->Parent;
    if (parent != FRoot) Initialized(parent);
    if (tracking && parent != FRoot && !parent->Flags.Contains(nfCheckUpdating) && !parent->Flags.Contains(nfDisabled) &&
        parent->CheckType == ctTriStateCheckBox && IsCheckBox(Node->CheckType))
      PropagateCheckToParent(Node, Value);
  } catch (...) {
    // Same clean-up as at the normal end. A flag left behind would make the node refuse every
    // later change.
    Node->Flags.Exclude(nfCheckUpdating);
    if (--FCheckPropagationCount == 0) DoStateChange({}, {tsCheckPropagation});
    throw;
  }
  InvalidateNode(Node);
  Node->Flags.Exclude(nfCheckUpdating);
  if (--FCheckPropagationCount == 0) DoStateChange({}, {tsCheckPropagation});
  return true;
}

// Derives the parent's state from all its check box children and applies it as a click would, with
// both events. If OnChecking refuses, the parent keeps its state and nothing goes further up.
void TBaseVirtualTree::PropagateCheckToParent(PVirtualNode Node, TCheckState NewState) {
  PVirtualNode parent = Node->Parent;
  uint32_t counted = 0, checked = 0;
  bool mixed = false;
  for (PVirtualNode child = parent->FirstChild; child; child = child->NextSibling) {
    if (!IsCheckBox(child->CheckType)) continue;
    const TCheckState state = child == Node ? NewState : child->CheckState;
    ++counted;
    checked += IsChecked(state);
    mixed |= state == csMixedNormal;
  }
  // With three boxes, one checked gives 1 < 3 and so mixed, three give checked. A mixed child
  // counts but is not checked, so it keeps the parent mixed even when all others are checked.
  TCheckState state = checked == 0 && !mixed ? csUncheckedNormal : checked < counted ? csMixedNormal : csCheckedNormal;
  // Applying the state propagates further up by itself.
  if (DoChecking(parent, state) && !IsRemoved(parent)) DoCheckClick(parent, state);
}

}  // namespace vt
