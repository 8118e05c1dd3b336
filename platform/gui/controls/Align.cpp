// Laying out a windowed control's children: aligned ones take the edges of the client area
// in the order top, bottom, left, right, then the rest for alClient; anchored ones keep
// their distance to the edges they are anchored to.
#include <algorithm>

#include "platform/gui/controls/Controls.h"
#include "platform/win/Kernel.h"

namespace gui {

namespace {

// Where a control goes among those aligned to the same edge: by its current position.
bool InsertBefore(TControl* C1, TControl* C2, TAlign Align) {
  // The list runs from the outer edge inwards. Top and left compare the near edge and keep ties in
  // arrival order; bottom and right compare the far edge, and a tie puts C1 ahead. The default
  // never inserts before, so the caller appends and the remaining alignments keep child order.
  switch (Align) {
    case alTop: return C1->Top() < C2->Top();
    case alBottom: return C1->Top() + C1->Height() >= C2->Top() + C2->Height();
    case alLeft: return C1->Left() < C2->Left();
    case alRight: return C1->Left() + C1->Width() >= C2->Left() + C2->Width();
    default: return false;
  }
}

}  // namespace

void TWinControl::AdjustClientRect(TRect& Rect) {
  // A border wider than half the area yields right < left; AlignControls tests for that negative
  // room before using it as a size.
  Rect = {Rect.left + FBorderWidth, Rect.top + FBorderWidth, Rect.right - FBorderWidth, Rect.bottom - FBorderWidth};
}

void TWinControl::AlignControl(TControl* AControl) {
  if (!FHandle || ComponentState().Contains(csDestroying)) return;
  // While alignment is held off, the request is only recorded in csAlignmentNeeded, so a child
  // moved during a pass cannot start a second pass inside it.
  if (FAlignLevel != 0) {
    FControlState.Include(csAlignmentNeeded);
    return;
  }
  DisableAlign();
  TRect rect = GetClientRect();
  try {
    AlignControls(AControl, rect);
  } catch (...) {
    // Requests recorded by this pass's own moves are dropped before alignment is enabled again.
    // The failure path must do the same as the normal one, or the disable count would stay raised.
    FControlState.Exclude(csAlignmentNeeded);
    EnableAlign();
    throw;
  }
  FControlState.Exclude(csAlignmentNeeded);
  EnableAlign();
}

void TWinControl::ScrollBy(int DeltaX, int DeltaY) {
  if (!DeltaX && !DeltaY) return;
  DisableAlign();
  const auto move = [&](TControl* control) {
    control->FAnchorMove = true;
    control->SetBounds(control->Left() + DeltaX, control->Top() + DeltaY, control->Width(), control->Height());
    control->FAnchorMove = false;
  };
  // The loops run over copies, so a change to the child lists during SetBounds cannot invalidate
  // the iteration.
  for (TControl* control : std::vector<TControl*>(FControls)) move(control);
  for (TWinControl* control : std::vector<TWinControl*>(FWinControls)) move(control);
  EnableAlign();
  Invalidate();
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  // Children that are all unaligned with plain left and top anchors need no layout, and Rect is
  // then returned without the border taken off.
  const bool work = std::ranges::any_of(FControls, [](TControl* c) { return c->Align() != alNone || c->Anchors() != TAnchors{akLeft, akTop}; }) ||
                    std::ranges::any_of(FWinControls, [](TControl* c) { return c->Align() != alNone || c->Anchors() != TAnchors{akLeft, akTop}; });
  if (!work) return;
  AdjustClientRect(Rect);

  const auto position = [&](TControl* control, TAlign align) {
    // Unaligned controls come through here, and so do aligned ones whose anchors differ from the
    // usual set for their alignment.
    if (align == alNone || control->Anchors() != AnchorAlign[align]) {
      // Anchored: the sides it is tied to keep their distance from the parent's edges.
      if (control->FOriginalParentSize.x != 0 && control->FOriginalParentSize.y != 0) {
        // Without a recorded parent size there is no distance or ratio to work from, so the
        // control keeps its bounds.
        int left = control->Left(), top = control->Top(), width = control->Width(), height = control->Height();
        // Anchors measure against the whole client area, not against what the aligned controls
        // have left in Rect.
        const TRect client = GetClientRect();
        const TPoint size{client.right, client.bottom};
        const TPoint original = control->FOriginalParentSize, rules = control->FAnchorRules;
        const TAnchors anchors = control->Anchors();
        // rules.x is the width when both sides are anchored, the left position when only the right
        // is, and the centre when neither is. With original.x 200, size.x 260 and rules.x 150, the
        // first two give 260 - (200 - 150) = 210. A centre of 100 moves to 130, so a control 40
        // wide starts at 110.
        if (anchors.Contains(akRight)) {
          if (anchors.Contains(akLeft)) width = size.x - (original.x - rules.x);
          else left = size.x - (original.x - rules.x);
        } else if (!anchors.Contains(akLeft)) {
          left = win::MulDiv(rules.x, size.x, original.x) - width / 2;
        }
        if (anchors.Contains(akBottom)) {
          if (anchors.Contains(akTop)) height = size.y - (original.y - rules.y);
          else top = size.y - (original.y - rules.y);
        } else if (!anchors.Contains(akTop)) {
          top = win::MulDiv(rules.y, size.y, original.y) - height / 2;
        }
        control->FAnchorMove = true;
        control->SetBounds(left, top, width, height);
        control->FAnchorMove = false;
      }
      if (align == alNone) return;
    }
    // The size is read after the anchor step, so an aligned control goes on with the width or
    // height its anchors have just given it.
    int width = Rect.right - Rect.left;
    if (width < 0 || align == alLeft || align == alRight || align == alCustom) width = control->Width();
    int height = Rect.bottom - Rect.top;
    if (height < 0 || align == alTop || align == alBottom || align == alCustom) height = control->Height();
    int left = Rect.left, top = Rect.top;
    // Each edge control cuts its strip off Rect for those that follow: with Rect from 0 to 100, a
    // top control 20 high leaves 20 to 100, then a bottom one 10 high sits at 90. alClient and
    // alCustom cut nothing off.
    switch (align) {
      case alTop: Rect.top += height; break;
      case alBottom:
        Rect.bottom -= height;
        top = Rect.bottom;
        break;
      case alLeft: Rect.left += width; break;
      case alRight:
        Rect.right -= width;
        left = Rect.right;
        break;
      default: break;
    }
    control->FAnchorMove = true;
    control->SetBounds(left, top, width, height);
    control->FAnchorMove = false;
    // A control that did not take the size it was given leaves the difference to the rest.
    const int dw = width - control->Width(), dh = height - control->Height();
    if (dw || dh) {
      switch (align) {
        case alTop: Rect.top -= dh; break;
        case alBottom: Rect.bottom += dh; break;
        case alLeft: Rect.left -= dw; break;
        case alRight: Rect.right += dw; break;
        case alClient:
          Rect.right += dw;
          Rect.bottom += dh;
          break;
        default: break;
      }
    }
  };

  std::vector<TControl*> list;
  const auto doAlign = [&](TAlign align) {
    list.clear();
    // The control that asked for the alignment enters first, so it wins ties at the top and left.
    // Hidden controls give up their place, except under alNone, where anchors still apply to them.
    if (AControl && AControl->Align() == align && (align == alNone || AControl->Visible())) list.push_back(AControl);
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (c == AControl || c->Align() != align || (align != alNone && !c->Visible())) continue;
      size_t j = 0;
      while (j < list.size() && !InsertBefore(c, list[j], align)) ++j;
      list.insert(list.begin() + ptrdiff_t(j), c);
    }
    for (TControl* c : list) position(c, align);
  };
  // Rect is shared by reference, so each group sees what the earlier ones left; alNone comes last
  // and does not use it.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient, alCustom, alNone}) doAlign(align);
}

}  // namespace gui
