// The settings controls keep beside their bounds: reading order, the 3-D look and bevels,
// size constraints, drag settings and scaling; and the mouse object.
#include <algorithm>

#include "platform/gui/controls/Controls.h"
#include "platform/win/Kernel.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/Windows.h"

namespace gui {
using namespace win;

// Stores control settings and passes each change on to whatever depends on it. A change of reading
// order or 3-D look is announced by a message, which windowed controls relay to their children so
// that those following the parent copy the new value. A changed size limit makes the owning
// control apply its bounds again. A changed bevel makes an existing window recalculate its frame,
// where the measuring and painting handlers must agree on the room the bevels take.
TMouse* Mouse = nullptr;

int TMouse::WheelScrollLines() const {
  // A setting of one page per notch arrives as the largest UINT and so comes back as -1.
  UINT lines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return int(lines);
}

TPoint TMouse::CursorPos() const {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

// The win:: qualifier is needed because the plain name would find this member instead of the
// system call.
void TMouse::SetCursorPos(const TPoint& Value) { win::SetCursorPos(Value.x, Value.y); }

void TSizeConstraints::Assign(const TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TSizeConstraints*>(Source)) {
    // The limits are copied directly, since a pair taken from another object is already in order,
    // and the control is then notified once instead of up to four times.
    FMaxHeight = source->FMaxHeight;
    FMaxWidth = source->FMaxWidth;
    FMinHeight = source->FMinHeight;
    FMinWidth = source->FMinWidth;
    return Changed();
  }
  inherited::Assign(Source);
}

// With Min 50 and Max 100, setting Max to 30 also makes Min 30, while setting Min to 120 also
// makes Max 120. A Max of 0 is no limit, so it neither lowers Min nor is raised by it.
void TSizeConstraints::SetLimit(int& Min, int& Max, int Value, bool IsMax) {
  Value = std::max(Value, 0);
  if (IsMax) {
    if (Max == Value) return;
    Max = Value;
    if (Max > 0 && Min > Max) Min = Max;
  } else {
    if (Min == Value) return;
    Min = Value;
    if (Max > 0 && Max < Min) Max = Min;
  }
  Changed();
}

void TSizeConstraints::Constrain(int& Width, int& Height) const {
  if (FMaxWidth > 0) Width = std::min(Width, FMaxWidth);
  if (FMaxHeight > 0) Height = std::min(Height, FMaxHeight);
  // The minimum comes last and would win over a smaller maximum; at 0 it still lifts a negative
  // size to 0.
  Width = std::max(Width, FMinWidth);
  Height = std::max(Height, FMinHeight);
}

void TSizeConstraints::Changed() {
  if (FControl) FControl->ConstraintsChanged();
}

const TPersistent* TSizeConstraints::GetOwner() const { return FControl; }

void TControl::SetBiDiMode(TBiDiMode Value) {
  // Cleared before the comparison, so that setting the value the control already has still
  // detaches it from its parent.
  FParentBiDiMode = false;
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  Perform(CM_PARENTBIDIMODECHANGED);
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (!FParentBiDiMode || !FParent) return;
  SetBiDiMode(FParent->BiDiMode());
  // SetBiDiMode has just cleared the flag; without this line the control would follow its parent
  // only once.
  FParentBiDiMode = true;
}

void TControl::DoStartDrag(TDragObject*& DragObject) { OnStartDrag(this, DragObject); }

void TControl::ChangeScale(int M, int D) {
  if (M == D) return;
  // Each value is rounded separately: at 120 / 96 a left of 10 becomes 13 and a width of 100
  // becomes 125.
  SetBounds(MulDiv(FLeft, M, D), MulDiv(FTop, M, D), MulDiv(FWidth, M, D), MulDiv(FHeight, M, D));
  if (!FParentFont) {
    const bool parentFont = FParentFont;
    FFont->SetSize(MulDiv(FFont->Size(), M, D));
    FParentFont = parentFont;
  }
}

void TWinControl::ChangeScale(int M, int D) {
  if (M == D) return;
  // Holds layout back until the children and this control are all scaled, so that no pass mixes
  // old and new bounds.
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(M, D);
  inherited::ChangeScale(M, D);
  EnableAlign();
}

void TWinControl::CMBiDiModeChangedWin(TMessage&) { NotifyControls(CM_PARENTBIDIMODECHANGED); }

void TWinControl::SetCtl3D(bool Value) {
  FParentCtl3D = false;
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  Perform(CM_CTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool Value) {
  if (FParentCtl3D == Value) return;
  FParentCtl3D = Value;
  Perform(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMCtl3DChanged(TMessage&) { NotifyControls(CM_PARENTCTL3DCHANGED); }

void TWinControl::CMParentCtl3DChanged(TMessage&) {
  if (!FParentCtl3D || !FParent) return;
  SetCtl3D(FParent->Ctl3D());
  FParentCtl3D = true;
}

void TWinControl::SetBevelEdges(TBevelEdges Value) {
  if (FBevelEdges == Value) return;
  FBevelEdges = Value;
  BevelsChanged();
}

void TWinControl::SetBevelInner(TBevelCut Value) {
  if (FBevelInner == Value) return;
  FBevelInner = Value;
  BevelsChanged();
}

void TWinControl::SetBevelOuter(TBevelCut Value) {
  if (FBevelOuter == Value) return;
  FBevelOuter = Value;
  BevelsChanged();
}

void TWinControl::SetBevelKind(TBevelKind Value) {
  if (FBevelKind == Value) return;
  FBevelKind = Value;
  BevelsChanged();
}

void TWinControl::SetBevelWidth(int Value) {
  if (Value < 1) Value = 1;
  if (FBevelWidth == Value) return;
  FBevelWidth = Value;
  BevelsChanged();
}

// The frame changed: the window measures its client area again and repaints its frame.
void TWinControl::BevelsChanged() {
  // Without a window there is nothing to refresh; SWP_FRAMECHANGED makes an existing one receive
  // WM_NCCALCSIZE even though its size stays the same.
  if (FHandle)
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

// How far the bevels reach in from each edge.
TRect TWinControl::BevelSizes() const {
  if (FBevelKind == bkNone) return {};
  int size = 0;
  // A bvSpace cut counts like a drawn one: width 2 with both cuts gives 4 on each chosen edge and
  // 0 on the others.
  if (FBevelInner != bvNone) size += FBevelWidth;
  if (FBevelOuter != bvNone) size += FBevelWidth;
  return {FBevelEdges.Contains(beLeft) ? size : 0, FBevelEdges.Contains(beTop) ? size : 0,
          FBevelEdges.Contains(beRight) ? size : 0, FBevelEdges.Contains(beBottom) ? size : 0};
}

void TWinControl::WMNCCalcSize(TMessage& Message) {
  // The default handling must run first, as it turns the proposed window rectangle into the client
  // rectangle that the bevels are then cut from.
  DefaultHandler(Message);
  if (FBevelKind == bkNone || !Message.LParam) return;
  const TRect bevel = BevelSizes();
  // When WParam is 0, LParam points to a single RECT; rgrc[0] lies at the start of the structure,
  // so the same access serves both forms.
  RECT& client = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0];
  client.left += bevel.left;
  client.top += bevel.top;
  client.right -= bevel.right;
  client.bottom -= bevel.bottom;
  // A client area too small for its bevels becomes empty, not inverted: 0 to 3 with 4 taken from
  // each side gives 4 to -1, then 4 to 4.
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
}

void TWinControl::WMNCPaint(TMessage& Message) {
  DefaultHandler(Message);
  if (FBevelKind == bkNone || !FHandle) return;
  // Both tables are indexed by TBevelCut, so their order must match the enumeration; 0 marks the
  // cuts that draw no line.
  constexpr UINT kInner[] = {0, BDR_SUNKENINNER, BDR_RAISEDINNER, 0};
  constexpr UINT kOuter[] = {0, BDR_SUNKENOUTER, BDR_RAISEDOUTER, 0};
  UINT flags = 0;
  if (FBevelEdges.Contains(beLeft)) flags |= BF_LEFT;
  if (FBevelEdges.Contains(beTop)) flags |= BF_TOP;
  if (FBevelEdges.Contains(beRight)) flags |= BF_RIGHT;
  if (FBevelEdges.Contains(beBottom)) flags |= BF_BOTTOM;
  if (FBevelKind == bkSoft) flags |= BF_SOFT;
  if (FBevelKind == bkFlat) flags |= BF_FLAT;
  RECT window{};
  GetWindowRect(FHandle, &window);
  // A whole-window device context has its origin at the window's corner, so the screen position is
  // dropped.
  RECT r{0, 0, window.right - window.left, window.bottom - window.top};
  // Inside whatever border the window class drew.
  const LONG_PTR exStyle = GetWindowLongA(FHandle, GWL_EXSTYLE);
  const int border = (exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE)
                     : (GetWindowLongA(FHandle, GWL_STYLE) & WS_BORDER) ? 1
                                                                         : 0;
  r = {r.left + border, r.top + border, r.right - border, r.bottom - border};
  const WindowDc dc = WindowDc::Whole(FHandle);
  const auto drawCut = [&](TBevelCut cut, const UINT (&edges)[4]) {
    for (int step = 0; step < FBevelWidth && cut != bvNone; ++step) {
      if (edges[cut]) {
        // BF_ADJUST shrinks r past the line just drawn, so the next step lands one pixel further
        // in.
        DrawEdge(dc, &r, edges[cut], flags | BF_ADJUST);
      } else {  // a space takes its room without a line
        if (flags & BF_LEFT) ++r.left;
        if (flags & BF_TOP) ++r.top;
        if (flags & BF_RIGHT) --r.right;
        if (flags & BF_BOTTOM) --r.bottom;
      }
    }
  };
  // Both calls share r, so the outer cut must go first and the inner one starts where it ended.
  drawCut(FBevelOuter, kOuter);
  drawCut(FBevelInner, kInner);
}

}  // namespace gui
