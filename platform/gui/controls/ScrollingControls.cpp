// TScrollingWinControl and its two TControlScrollBar: the window's own scroll bars over a
// content extent, scrolling by moving the children.
#include "platform/gui/controls/ScrollingControls.h"

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Windows.h"

namespace gui {

using namespace win;

namespace {

// The extent a control gives the content along one axis, or 0 when it follows the far edge
// (aligned there, stretched or anchored to it) and so never lies beyond it.
int ContentEdge(TControl* Control, TScrollBarKind Kind) {
  if (!Control->Visible()) return 0;
  const TAnchors anchors = Control->Anchors();
  if (Kind == sbHorizontal) {
    const bool counts = Control->Align() == alLeft || (Control->Align() == alNone && !anchors.Contains(akRight));
    return counts ? Control->Left() + Control->Width() : 0;
  }
  const bool counts = Control->Align() == alTop || (Control->Align() == alNone && !anchors.Contains(akBottom));
  return counts ? Control->Top() + Control->Height() : 0;
}

}  // namespace

void TControlScrollBar::SetRange(int Value) {
  Value = std::max(Value, 0);
  if (FRange == Value) return;
  FRange = Value;
  FControl->UpdateScrollBars();
}

void TControlScrollBar::SetPosition(int Value) {
  // Not shown (or no window yet): only the stored value, applied when the bar appears.
  if (!IsScrollBarVisible()) {
    FPosition = std::max(Value, 0);
    return;
  }
  Value = std::clamp(Value, 0, std::max(FRange - PageSize(), 0));
  if (Value == FPosition) return;
  const int delta = FPosition - Value;
  FPosition = Value;
  if (FKind == sbHorizontal) FControl->ScrollBy(delta, 0);
  else FControl->ScrollBy(0, delta);
  SetScrollPos(FControl->WindowHandle(), Bar(), FPosition, TRUE);
}

void TControlScrollBar::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  FControl->UpdateScrollBars();
}

bool TControlScrollBar::IsScrollBarVisible() const {
  const HWND window = FControl->WindowHandle();
  return window && (GetWindowLongPtrW(window, GWL_STYLE) & (FKind == sbHorizontal ? WS_HSCROLL : WS_VSCROLL));
}

bool TControlScrollBar::IsRangeStored() const { return !FControl->AutoScroll(); }

void TControlScrollBar::Assign(const TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TControlScrollBar*>(Source)) {
    FIncrement = source->FIncrement;
    FVisible = source->FVisible;
    SetRange(source->FRange);
    SetPosition(source->FPosition);
    return;
  }
  inherited::Assign(Source);
}

const TPersistent* TControlScrollBar::GetOwner() const { return FControl; }

int TControlScrollBar::Bar() const { return FKind == sbHorizontal ? SB_HORZ : SB_VERT; }

int TControlScrollBar::PageSize() const {
  const TRect client = FControl->ClientRect();
  return FKind == sbHorizontal ? client.right : client.bottom;
}

void TControlScrollBar::ScrollMessage(TMessage& Message) {
  const int page = PageSize();
  int position = FPosition;
  switch (LOWORD(Message.WParam)) {
    case SB_LINEUP: position -= FIncrement; break;
    case SB_LINEDOWN: position += FIncrement; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The 16 bits of the message are not enough for a long content; the bar has all 32.
      position = HIWORD(Message.WParam);
      SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      if (FRange > 0xFFFF && GetScrollInfo(FControl->WindowHandle(), Bar(), &info)) position = info.nTrackPos;
      break;
    }
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = FRange; break;
    default: return;
  }
  SetPosition(position);
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      FHorzScrollBar(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, sbVertical)) {}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::SetAutoScroll(bool Value) {
  if (FAutoScroll == Value) return;
  FAutoScroll = Value;
  if (Value) {
    CalcAutoRange();
  } else {
    FHorzScrollBar->FRange = FVertScrollBar->FRange = 0;
    UpdateScrollBars();
  }
}

void TScrollingWinControl::Dispatch(TMessage& Message) {
  // The window's own bars (a scroll bar control names itself in lParam and is reflected).
  if ((Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL) && Message.LParam == 0) {
    (Message.Msg == WM_HSCROLL ? FHorzScrollBar : FVertScrollBar)->ScrollMessage(Message);
    Message.Result = 0;
    return;
  }
  inherited::Dispatch(Message);
}

void TScrollingWinControl::CreateWnd() {
  inherited::CreateWnd();
  // Positions stored with the description are applied once the bars can show.
  const int x = std::exchange(FHorzScrollBar->FPosition, 0), y = std::exchange(FVertScrollBar->FPosition, 0);
  FAutoScroll ? CalcAutoRange() : UpdateScrollBars();
  FHorzScrollBar->SetPosition(x);
  FVertScrollBar->SetPosition(y);
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  inherited::AlignControls(AControl, Rect);
  if (FAutoScroll) CalcAutoRange();
  else UpdateScrollBars();
}

void TScrollingWinControl::AdjustClientRect(TRect& Rect) {
  Rect = Bounds(-FHorzScrollBar->FPosition, -FVertScrollBar->FPosition,
                std::max(FHorzScrollBar->FRange, RectWidth(Rect)), std::max(FVertScrollBar->FRange, RectHeight(Rect)));
  inherited::AdjustClientRect(Rect);
}

void TScrollingWinControl::CalcAutoRange() {
  if (!FAutoScroll || ComponentState().Contains(csLoading)) return;
  int right = 0, bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    right = std::max(right, ContentEdge(Controls(i), sbHorizontal));
    bottom = std::max(bottom, ContentEdge(Controls(i), sbVertical));
  }
  // Children sit where the content is scrolled to; the range is measured from its origin.
  FHorzScrollBar->FRange = right > 0 ? right + FHorzScrollBar->FPosition : 0;
  FVertScrollBar->FRange = bottom > 0 ? bottom + FVertScrollBar->FPosition : 0;
  UpdateScrollBars();
}

void TScrollingWinControl::UpdateScrollBars() {
  const HWND window = WindowHandle();
  if (!window || FUpdatingScrollBars || ComponentState().Contains(csDestroying)) return;
  FUpdatingScrollBars = true;
  // The client area with neither bar, and which bars the ranges need within it.
  RECT client{};
  win::GetClientRect(window, &client);
  const auto style = DWORD(GetWindowLongPtrW(window, GWL_STYLE));
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  const int width = client.right + (style & WS_VSCROLL ? cx : 0);
  const int height = client.bottom + (style & WS_HSCROLL ? cy : 0);
  TControlScrollBar& h = *FHorzScrollBar;
  TControlScrollBar& v = *FVertScrollBar;
  bool needH = false, needV = false;
  for (int pass = 0; pass < 2; ++pass) {  // one bar taking room can make the other needed
    needH = h.FVisible && h.FRange > width - (needV ? cx : 0);
    needV = v.FVisible && v.FRange > height - (needH ? cy : 0);
  }
  const struct {
    TControlScrollBar& bar;
    bool need;
    int page;
  } bars[] = {{h, needH, width - (needV ? cx : 0)}, {v, needV, height - (needH ? cy : 0)}};
  for (const auto& b : bars) {
    const int position = b.need ? std::clamp(b.bar.FPosition, 0, std::max(b.bar.FRange - b.page, 0)) : 0;
    if (position != b.bar.FPosition) {
      const int delta = b.bar.FPosition - position;
      b.bar.FPosition = position;
      if (b.bar.FKind == sbHorizontal) ScrollBy(delta, 0);
      else ScrollBy(0, delta);
    }
    if (b.need) {
      const SCROLLINFO info{sizeof info, SIF_ALL, 0, b.bar.FRange - 1, UINT(b.page), position, 0};
      SetScrollInfo(window, b.bar.Bar(), &info, TRUE);
    } else {
      ShowScrollBar(window, b.bar.Bar(), FALSE);
    }
  }
  FUpdatingScrollBars = false;
}

QUORVEX_PUBLISHED_DEF(TControlScrollBar, QUORVEX_PROPERTY(Increment).Default(8), QUORVEX_PROPERTY(Position).Default(0),
                                         QUORVEX_PROPERTY(Range).Default(0).Stored(QUORVEX_STORED(IsRangeStored)),
                                         QUORVEX_PROPERTY(Visible).Default(true))

}  // namespace gui
