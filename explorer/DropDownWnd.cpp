/*
 * Rolls a pop-up list down against a control and keeps the caller inside a nested message loop
 * until the list closes. RollDown asks for permission, lets Place pick the side and size, shows
 * the window and then pumps messages; RollUp hides it, gives the focus back and reports whether
 * Enter chose something. The bits of FState tie the parts together: dsRolledDown keeps the loop
 * running, dsAbove and dsScrollBarLeft decide the layout and the grip's corner, and the scroll
 * bits steer the timer ticks. Exceptions raised while opening or inside the loop end in Fail,
 * which closes the window.
 */
#include "explorer/DropDownWnd.h"

#include <algorithm>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/gdi/SettingSwitches.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"

namespace vet {

using namespace gui;
using namespace win;

namespace {

// Divides both the height and the duration. With the default speed of 200 each step sleeps 200 /
// 16 = 12 ms, about 192 ms in all.
constexpr int AnimationSteps = 16;

// A failed query counts as animation off.
bool ComboAnimationOn() {
  BOOL on = FALSE;
  return SystemParametersInfoW(SPI_GETCOMBOBOXANIMATION, 0, &on, 0) && on;
}

}  // namespace

TDropDownWnd::TDropDownWnd(TComponent* AOwner) : TCustomControl(AOwner) {
  FScrollBar = new TOwnerDrawScrollbar(this);
  FScrollBar->SetParent(this);
  FGrabber = new TSizeGrabber(this);
  FGrabber->SetParent(this);
  const int size = GetSystemMetrics(SM_CYVSCROLL);
  FGrabber->SetBounds(0, 0, size, size);
  // Replaces the header's initial set; poEnabled is the addition that matters, since RollDown does
  // nothing without it.
  FOptions = {poEnabled, poRespectSysAnimationFlag, poThemeAware};
}

TDropDownWnd::~TDropDownWnd() {
  // The timer goes first, while the window handle may still exist; the targets are then released
  // so that they no longer notify a destroyed window.
  StopAutoScroll(true);
  SetScrollTarget(nullptr);
  SetFocusTarget(nullptr);
  if (FOwnerControl) FOwnerControl->RemoveFreeNotification(this);
}

void TDropDownWnd::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOPARENTNOTIFY;
  Params.WndParent = nullptr;
  // The side is recorded before the window exists, so that the layout made in CreateWnd already
  // uses it.
  if (UseRightToLeftAlignment()) FState |= dsScrollBarLeft;
}

void TDropDownWnd::CreateWnd() {
  inherited::CreateWnd();
  RealignChildren(Width(), Height());
}

void TDropDownWnd::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Separate tests rather than an else chain: one control may be scroll target, focus target and
  // owner at once, and each pointer to it has to be cleared.
  if (AComponent == FScrollTarget) FScrollTarget = nullptr;
  if (AComponent == FFocusTarget) FFocusTarget = nullptr;
  if (AComponent == FOwnerControl) FOwnerControl = nullptr;
  if (AComponent == FScrollBar) FScrollBar = nullptr;
  if (AComponent == FGrabber) FGrabber = nullptr;
}

// Targets are watched, so that a tree freed before the window is never reached.
void TDropDownWnd::SetScrollTarget(TWinControl* Value) {
  if (FScrollTarget == Value) return;
  // The notification stays while the same control is also the focus target; without it
  // FFocusTarget would dangle once that control is freed. SetFocusTarget mirrors this.
  if (FScrollTarget && FScrollTarget != FFocusTarget) FScrollTarget->RemoveFreeNotification(this);
  FScrollTarget = Value;
  if (Value) Value->FreeNotification(this);
}

void TDropDownWnd::SetFocusTarget(TWinControl* Value) {
  if (FFocusTarget == Value) return;
  if (FFocusTarget && FFocusTarget != FScrollTarget) FFocusTarget->RemoveFreeNotification(this);
  FFocusTarget = Value;
  if (Value) Value->FreeNotification(this);
}

void TDropDownWnd::SetDropDownCount(int Value) {
  // An open window keeps its height; the new count enters the height at the next Place.
  FDropDownCount = Value;
  if (HandleAllocated()) UpdateScrollBar();
}

// Never smaller than the grabber.
void TDropDownWnd::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FGrabber) {
    AWidth = std::max(AWidth, FGrabber->Width());
    AHeight = std::max(AHeight, FGrabber->Height());
  }
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

bool TDropDownWnd::OwnsWindow(HWND) { return false; }

void TDropDownWnd::DoRollDown(bool& Allow) {
  if (OnRollDown) OnRollDown(this, Allow);
}

void TDropDownWnd::PrepareRollDown() {
  if (OnPrepareRollDown) OnPrepareRollDown(this, FOwnerControl);
}

void TDropDownWnd::DoRollUp(bool Selected) {
  // Runs before the event, so a handler finds auto-scroll stopped and its direction and speed bits
  // cleared.
  StopAutoScroll(true);
  if (OnRollUp) OnRollUp(this, Selected);
}

void TDropDownWnd::HandleDropDownKey(UINT, WPARAM, LPARAM, bool&) {}

// --- Rolling down and up ---

void TDropDownWnd::RollDown(TWinControl* OwnerControl, TControl* PositionControl) {
  if (!OwnerControl || RolledDown() || !FOptions.Contains(poEnabled)) return;
  // The veto comes before any state changes, so a refused opening leaves the earlier owner and
  // flags as they were.
  bool allow = true;
  DoRollDown(allow);
  if (!allow) return;
  if (FOwnerControl != OwnerControl) {
    if (FOwnerControl) FOwnerControl->RemoveFreeNotification(this);
    FOwnerControl = OwnerControl;
    FOwnerControl->FreeNotification(this);
  }
  FState |= dsRolledDown;
  FSelected = false;
  // At design time only the state changes: nothing is placed or shown and no loop runs.
  if (ComponentState().Contains(csDesigning)) return;
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  try {
    Place(PositionControl ? PositionControl : OwnerControl);
    Show();
    // Marks that the window has had a real size, which Place keeps on later openings under
    // poPersistentSizing.
    FState |= dsSized;
    Screen->SetCursor(cursor);
  } catch (...) {
    Screen->SetCursor(cursor);
    Fail();
    return;
  }
  // Returns only when the list has closed. The hourglass is already gone by then, as it covers
  // just the filling and showing.
  RunMessageLoop();
}

// Called from catch blocks. RollUp may itself throw before or after clearing dsRolledDown, so the
// bits are cleared again here; dropping dsSized also makes the next opening compute a fresh size.
void TDropDownWnd::Fail() {
  try {
    RollUp(false);
  } catch (...) {
    // the first failure is the one reported
  }
  FState &= ~(dsRolledDown | dsAbove | dsBelow | dsSized);
  Application->HandleException(this);
}

// Prefers below, then above, then the larger side with a reduced height. On a screen 1080 high, a
// control 20 high with its bottom at 1000 and a list of 140: 1140 does not fit, 980 above does, so
// top is 840. With the bottom at 600 and a list of 700, neither 480 below nor 580 above is enough;
// above is larger, so height becomes 580 and top 0.
void TDropDownWnd::Place(TControl* Against) {
  FState &= ~(dsAbove | dsBelow);
  int width = Width(), height = Height();
  if (!(FOptions.Contains(poPersistentSizing) && (FState & dsSized))) {
    width = Against->Width();
    height = GetSystemMetrics(SM_CYFRAME) + ItemHeight() * FDropDownCount;
  }
  // The control's bottom-left corner on the screen. Without a parent, its own coordinates are
  // taken as screen coordinates.
  const TPoint corner = Against->Parent() ? Against->Parent()->ClientToScreen({Against->Left(), Against->Top() + Against->Height()})
                                          : TPoint{Against->Left(), Against->Top() + Against->Height()};
  const int screen = Screen->Height(), above = corner.y - Against->Height(), below = screen - corner.y;
  int top;
  if (corner.y + height <= screen) {
    top = corner.y;
    FState |= dsBelow;
  } else if (above >= height) {
    top = above - height;
    FState |= dsAbove;
  } else if (above > below) {
    height = above;
    top = 0;
    FState |= dsAbove;
  } else {
    height = below;
    top = corner.y;
    FState |= dsBelow;
  }
  // Shown once off screen, so that the derived classes can fill and measure their trees.
  SetBounds(corner.x, screen, width, height);
  const HWND window = Handle();
  // Needed even when the size is unchanged, because the window may have moved to the other side of
  // the control and the grabber's corner follows dsAbove.
  RealignChildren(Width(), Height());
  UpdateScrollBar();
  ShowWindow(window, SW_SHOWNA);
  PrepareRollDown();
  ShowWindow(window, SW_HIDE);
  // Applies the computed size again, so a size set on the window during PrepareRollDown does not
  // last.
  SetBounds(corner.x, top, width, height);
}

void TDropDownWnd::Show() {
  const bool allowed = !FOptions.Contains(poRespectSysAnimationFlag) || ComboAnimationOn();
  if (FOptions.Contains(poAnimated) && allowed && FAnimationSpeed > 0) Animate();
  // SWP_NOACTIVATE leaves the owner's form active while the list appears.
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// The platform has no window animation: the window prints itself into a bitmap, which is
// copied onto the screen in growing slices, sliding out of the control's edge.
void TDropDownWnd::Animate() {
  const int width = Width(), height = Height();
  TBitmap image;
  image.SetSize(width, height);
  // The background has to be painted here, since this window's WM_ERASEBKGND draws nothing and its
  // WM_PRINT prints only the children.
  image.Canvas()->Brush()->SetColor(clWindow);
  image.Canvas()->FillRect({0, 0, width, height});
  const HDC dc = image.Canvas()->Handle();
  SendMessageW(Handle(), WM_PRINT, WPARAM(dc), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  // The remainder is not animated: a height of 150 gives slices of 9, the last step shows 144
  // rows, and the other 6 appear when Show displays the window itself.
  const int slice = height / AnimationSteps;
  for (int step = 1; step <= AnimationSteps; ++step) {
    {  // a screen DC per slice: the display shows what was drawn on it when it is released
      const WindowDc screen(nullptr);
      const int shown = slice * step;
      // Above, the image's top rows rise from the bottom edge; below, its bottom rows come first
      // at the top edge. With height 160, step 1 copies rows 0 to 9 to Top() + 150, or rows 150 to
      // 159 to Top().
      if (FState & dsAbove) BitBlt(screen, Left(), Top() + height - shown, width, shown, dc, 0, 0, SRCCOPY);
      else BitBlt(screen, Left(), Top(), width, shown, dc, 0, height - shown, SRCCOPY);
    }
    Sleep(DWORD(FAnimationSpeed / AnimationSteps));
  }
}

void TDropDownWnd::RollUp(bool Selected) {
  if (!RolledDown()) return;
  // A capture held by the window or one of its children would otherwise keep drawing mouse input
  // to a hidden window.
  if (const HWND capture = GetCapture(); capture && HandleAllocated() &&
                                          (capture == WindowHandle() || IsChild(WindowHandle(), capture)))
    ReleaseCapture();
  // Cleared before hiding and moving the focus: both can send messages that call RollUp again, and
  // the second call then returns at once.
  FState &= ~dsRolledDown;
  if (HandleAllocated()) ShowWindow(WindowHandle(), SW_HIDE);
  if (FOwnerControl) {
    if (TCustomForm* form = GetParentForm(FOwnerControl)) {
      // Repaints what the list covered before the roll-up handlers run, which may take long.
      form->Update();
      if (FOwnerControl->CanFocus()) {
        form->SetActiveControl(FOwnerControl);
        FOwnerControl->SetFocus();
      }
    }
  }
  DoRollUp(Selected);
  // Catches a timer started again during DoRollUp, or left running by an override that does not
  // call the base.
  StopAutoScroll(false);
}

// --- The loop while open ---

void TDropDownWnd::RunMessageLoop() {
  // A hidden list's target cannot take the focus, which then stays where the user types (the
  // combo box's edit); the loop hands the keys to the list.
  if (GetParentForm(this) && FFocusTarget && FFocusTarget->CanFocus()) FFocusTarget->SetFocus();
  MSG msg;
  // Tested after each message, so a RollUp from any handler reached by dispatch ends the loop too.
  while (RolledDown()) {
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
      // The program is quitting: close, and leave the request for the program's own loop.
      const int exitCode = int(msg.wParam);
      try {
        RollUp(false);
      } catch (...) {
        // Handling the failure here lets the quit request still be posted again.
        Fail();
      }
      PostQuitMessage(exitCode);
      return;
    }
    try {
      bool close = false;
      switch (msg.message) {
        case WM_CANCELMODE:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONDBLCLK:
        // These close the list but are still dispatched, unlike a click outside the client area.
        // FSelected is false here, because Enter sets it and closes in the same pass.
        case WM_SYSKEYDOWN: RollUp(FSelected); break;
        case WM_KEYDOWN:
        case WM_CHAR: {
          bool handled = false;
          // The list sees Enter and Escape too, but they close the window whatever it answers.
          // Both virtual key codes equal their character codes, so the test below holds for
          // WM_KEYDOWN and WM_CHAR alike.
          HandleDropDownKey(msg.message, msg.wParam, msg.lParam, handled);
          if (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE) {
            FSelected = msg.wParam == VK_RETURN;
            close = true;
          }
          if (handled || close) {
            if (close) RollUp(FSelected);
            // Also skips TranslateMessage, so a handled WM_KEYDOWN produces no WM_CHAR.
            continue;
          }
          break;
        }
        // The second press of a double click is a press too: on the combo box's button it
        // must close the list like the first, not reach the button.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK: {
          POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
          // The point is relative to the window that got the message, perhaps a child or another
          // form, so both sides are compared in screen coordinates.
          win::ClientToScreen(msg.hwnd, &p);
          RECT client;
          win::GetClientRect(Handle(), &client);
          POINT origin{0, 0};
          win::ClientToScreen(Handle(), &origin);
          const bool inside = p.x >= origin.x + client.left && p.x < origin.x + client.right &&
                              p.y >= origin.y + client.top && p.y < origin.y + client.bottom;
          if (!inside) {
            RollUp(FSelected);
            continue;  // the click never reaches what lies under it
          }
          break;
        }
        case WM_MOUSEWHEEL: UpdateScrollBar(); break;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    } catch (...) {
      Fail();
      return;
    }
  }
}

// --- Auto-scroll ---

void TDropDownWnd::SetAutoScrollDirection(bool Up) {
  FState = uint16_t((FState & ~(dsScrollUp | dsScrollDown)) | (Up ? dsScrollUp : dsScrollDown));
}

void TDropDownWnd::StartAutoScroll(bool Fast) {
  FState = uint16_t((FState & ~(dsFastScroll | dsSlowScroll)) | (Fast ? dsFastScroll : dsSlowScroll));
  // Passing false keeps the speed bit just set and the direction. The old timer must go first, as
  // only one id is remembered. Ticks scroll nothing until SetAutoScrollDirection has set a
  // direction.
  StopAutoScroll(false);
  const uintptr_t id = Fast ? AutoScrollFastTimerID : AutoScrollSlowTimerID;
  if (SetTimer(Handle(), id, Fast ? FAutoScrollTimeFast : FAutoScrollTimeSlow, nullptr)) FAutoScrollTimer = id;
}

void TDropDownWnd::StopAutoScroll(bool ClearFlags) {
  if (FAutoScrollTimer && HandleAllocated()) KillTimer(WindowHandle(), FAutoScrollTimer);
  FAutoScrollTimer = 0;
  if (ClearFlags) FState &= ~(dsScrollUp | dsScrollDown | dsFastScroll | dsSlowScroll);
}

// --- Layout and messages ---

void TDropDownWnd::RealignChildren(int AWidth, int AHeight) {
  if (!FScrollBar || !FGrabber) return;
  const int column = GetSystemMetrics(SM_CXVSCROLL);
  // AWidth and AHeight are outer sizes, and the 2 takes off the one-pixel border on both sides.
  // For 200 by 150 with 17-pixel metrics, x is 181; below, the grabber spans 131 to 148 and the
  // scroll bar 0 to 131.
  const int x = FState & dsScrollBarLeft ? 0 : AWidth - column - 2;
  const int grabber = FOptions.Contains(poSizeable) ? GetSystemMetrics(SM_CYVSCROLL) : 0;
  if (FState & dsAbove) {
    FGrabber->SetBounds(x, -1, column, grabber);
    FScrollBar->SetBounds(x, grabber - 1, column, AHeight - grabber - 1);
  } else {
    FGrabber->SetBounds(x, AHeight - grabber - 2, column, grabber);
    FScrollBar->SetBounds(x, 0, column, AHeight - grabber - 2);
  }
}

void TDropDownWnd::PrintChildren(HDC DC, LPARAM Flags) {
  for (int i = 0; i < ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(Controls(i));
    if (!child || !child->HandleAllocated() || !child->Visible()) continue;
    const int saved = SaveDC(DC);
    // A child's position is relative to the client area, while the image starts at the outer edge;
    // the 1 steps over the border.
    OffsetViewportOrgEx(DC, child->Left() + 1, child->Top() + 1, nullptr);
    SendMessageW(child->WindowHandle(), WM_PRINT, WPARAM(DC), Flags);
    RestoreDC(DC, saved);
  }
}

void TDropDownWnd::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_WINDOWPOSCHANGING: {
      inherited::Dispatch(Message);
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
      if (pos && !(pos->flags & SWP_NOSIZE)) {
        // Runs after the inherited handler, which may still alter the size, and uses the coming
        // size because the window does not have it yet.
        RealignChildren(pos->cx, pos->cy);
        UpdateScrollBar();
      }
      return;
    }
    case WM_ACTIVATE:
      inherited::Dispatch(Message);
      // The window that lost activation to the list keeps its title drawn active.
      if (LOWORD(Message.WParam) != WA_INACTIVE && Message.LParam)
        SendMessageW(HWND(Message.LParam), WM_NCACTIVATE, TRUE, 0);
      return;
    case WM_ACTIVATEAPP:
      inherited::Dispatch(Message);
      if (!Message.WParam) RollUp(false);
      return;
    case WM_ERASEBKGND: Message.Result = 1; return;
    // A click in the list does not activate it, so the owner's form stays active.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    case WM_PRINT:
      if (Message.LParam & PRF_CHILDREN) PrintChildren(HDC(Message.WParam), Message.LParam);
      return;
    case WM_TIMER:
      // A tick still queued from a stopped or replaced timer does not match and scrolls nothing.
      if (Message.WParam != FAutoScrollTimer || !FAutoScrollTimer) break;
      if (FScrollTarget && (FState & (dsScrollUp | dsScrollDown)))
        SendMessageW(FScrollTarget->Handle(), WM_VSCROLL, FState & dsScrollUp ? SB_LINEUP : SB_LINEDOWN, 0);
      UpdateScrollBar();
      return;
    case WM_DROPDOWN_TREECHANGED: UpdateScrollBar(); return;
  }
  inherited::Dispatch(Message);
}

// --- Grabber helpers ---

HRGN TDropDownWnd::GrabberRegion(TSizeGrabber* AGrabber) {
  const int w = AGrabber->Width(), h = AGrabber->Height();
  const bool left = FState & dsScrollBarLeft, above = FState & dsAbove;
  // The other two points mirror this corner along each axis. A 17 by 17 grabber at the lower right
  // gives (17,17), (0,17) and (17,0).
  const POINT corner = above ? POINT{left ? 0 : w, 0} : POINT{left ? 0 : w, h};
  const POINT points[3] = {corner, {w - corner.x, corner.y}, {corner.x, h - corner.y}};
  return CreatePolygonRgn(points, 3, WINDING);
}

TPoint TDropDownWnd::GrabberPlaceInTree(TWinControl* Tree) {
  const TRect client = Tree->ClientRect();
  const bool left = FState & dsScrollBarLeft;
  const int w = FGrabber ? FGrabber->Width() : 0, h = FGrabber ? FGrabber->Height() : 0;
  return {left ? 0 : client.right - w, FState & dsAbove ? (left ? 0 : -1) : client.bottom - h};
}

void TDropDownWnd::PaintGrabberOverTree(TCanvas* Canvas, TWinControl* Tree, TColor Background) {
  if (!FGrabber || FGrabber->Width() < 1 || FGrabber->Height() < 1) return;
  const int w = FGrabber->Width(), h = FGrabber->Height();
  const auto [x, y] = GrabberPlaceInTree(Tree);
  TBitmap image;
  image.SetSize(w, h);
  image.Canvas()->Brush()->SetColor(Background);
  image.Canvas()->FillRect({0, 0, w, h});
  const HDC dc = image.Canvas()->Handle();
  const int saved = SaveDC(dc);
  // Shifts the tree's drawing so that the patch under the grip lands at the bitmap's origin; the
  // shift is undone before DrawGrip, and a single copy then avoids flicker.
  SetViewportOrgEx(dc, -x, -y, nullptr);
  SendMessageW(Tree->Handle(), WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT);
  RestoreDC(dc, saved);
  FGrabber->DrawGrip(dc);
  BitBlt(Canvas->Handle(), x, y, w, h, dc, 0, 0, SRCCOPY);
}

}  // namespace vet
