// The mouse over a skinned dialog's title: hit codes of the icon and the caption buttons, hot
// and pressed buttons, clicks, the system menu, and blend on moving while it is dragged.
#include <memory>

#include "graphics/LayeredBinding.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/animations/AnimEffects.h"
#include "skin/engine/paint/LayeredHelpers.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/DialogButtons.h"
#include "skin/forms/DialogSystemMenu.h"
#include "skin/forms/DialogWnd.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/MoveBlend.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

// RDW_UPDATENOW finishes the repaint before RedrawWindow returns, so StartBlendMove can drop its
// cover right afterwards.
constexpr win::UINT kRedrawAll = win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW;


// The coordinates are read as signed values: on a monitor left of or above the primary one they
// are negative, and an unsigned read would turn -10 into 65526.
gui::TPoint ScreenPoint(const gui::TMessage& Message) {
  return {win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
}

const TacBlendOnMoving* BlendOnMoving(const TsSkinManager* Manager) {
  return Manager ? Manager->AnimEffects()->BlendOnMoving() : nullptr;
}

void Command(const TacDialogWnd& D, win::WPARAM Command) { win::SendMessageA(D.Handle, win::WM_SYSCOMMAND, Command, 0); }

}  // namespace

namespace {

// The 1-based place, among the shown caption buttons (close, maximise, minimise, help), of the
// first one Holds accepts; 0 for none.
template <class THolds>
int ShownButtonOrdinal(const TacDialogWnd& D, THolds Holds) {
  // ButtonCode counts in this same order, close, maximise, minimise, help, so the two must change
  // together. Hidden buttons take no number: without a maximise box the minimise button is 2.
  const bool shown[] = {D.HasSysMenu(), D.HasMaxBox(), D.HasMinBox() || D.Minimized(), D.HasHelpButton()};
  const TacCaptionButton* buttons[] = {&D.FCloseButton, &D.FMaxButton, &D.FMinButton, &D.FHelpButton};
  int ordinal = 0;
  for (int i = 0; i < 4; ++i) {
    if (!shown[i]) continue;
    ++ordinal;
    if (Holds(buttons[i]->Rect)) return ordinal;
  }
  return 0;
}

}  // namespace

// Compares only the horizontal extent, so the caller must already know that the point lies in the
// title row, as HitTest does. The right edge is exclusive.
int TacDialogWnd::ButtonIndexAt(int X) const {
  return ShownButtonOrdinal(*this, [X](const gui::TRect& R) { return X >= R.left && X < R.right; });
}

// Turns an ordinal from ShownButtonOrdinal into a hit code. With only close and help shown, n is
// 2: ordinal 2 gives HTHELP and ordinal 3 gives HTCAPTION. A maximise button that can neither
// maximise nor restore also gives HTCAPTION, so it behaves like the bare title.
int TacDialogWnd::ButtonCode(int Ordinal) const {
  const bool iconic = Minimized(), max = HasMaxBox(), min = HasMinBox() || iconic, help = HasHelpButton();
  const int n = int(HasSysMenu()) + int(max) + int(min) + int(help);
  if (Ordinal == 0 || Ordinal > n) return win::HTCAPTION;
  switch (Ordinal) {
    case 1: return win::HTCLOSE;
    case 2:
      if (max) return MaxEnabled() || RestoreEnabled() ? win::HTMAXBUTTON : win::HTCAPTION;
      if (min) return MinEnabled() ? win::HTMINBUTTON : win::HTCAPTION;
      return win::HTHELP;
    case 3:
      // While minimised this button restores the dialog, so it stays live even where minimising is
      // disabled.
      if (min) return iconic || MinEnabled() ? win::HTMINBUTTON : win::HTCAPTION;
      return win::HTHELP;
    // Ordinal 4 passes the range check above only when all four buttons are shown.
    default: return help && max ? win::HTHELP : win::HTCAPTION;
  }
}

// Unlike ButtonIndexAt this tests both axes, so P must be in the coordinates of the button
// rectangles, those of the window image. A disabled maximise button answers 0, just like no button
// at all.
int TacDialogWnd::ButtonHitCodeAt(gui::TPoint P) const {
  const int code =
      ButtonCode(ShownButtonOrdinal(*this, [P](const gui::TRect& R) { return win::RectContainsPoint(R, P); }));
  return code == win::HTCAPTION ? 0 : code;
}

// Turns a screen point into window image coordinates. With a border window the image belongs to
// that window, so its corner is the origin and not the dialog's.
gui::TPoint TacDialogWnd::ImagePoint(gui::TPoint P) {
  if (!FExtBorder) return WindowPoint(P);
  win::RECT r{};
  win::GetWindowRect(FExtBorder->Wnd(), &r);
  return {P.x - r.left, P.y - r.top};
}

// Besides finding the code, this makes the icon or button under the mouse hot. The title row is as
// high as the close button and centred: with a caption of 30, a button of 20 and a frame of 4, top
// is (30 - 20 + 4) / 2 = 7 and the row covers 7 to 26.
int TacDialogWnd::HitTest(gui::TMessage& Message) {
  const gui::TPoint p = WindowPoint(ScreenPoint(Message));
  const int closeHeight = TitleButtonHeight(FCloseButton);
  const int top = (GetDlgCaptionHeight(*this, true) - closeHeight + OwnFrameWidth()) / 2;
  if (p.y >= top && p.y < top + closeHeight) {
    const int frame = FrameWidth(true);
    if (p.x >= frame && p.x < frame + win::GetSystemMetrics(win::SM_CXSMICON)) {
      SetHotButton(win::HTSYSMENU, true);
      return win::HTSYSMENU;
    }
    const int code = ButtonCode(ButtonIndexAt(p.x));
    if (code != win::HTCAPTION) SetHotButton(code, true);
    return code;
  }
  // Along the outermost two pixels of a maximised dialog nothing is hot, and the answer is -1,
  // which as a WM_NCHITTEST result means HTTRANSPARENT.
  if (Maximized() && !win::RectContainsPoint({2, 2, FDlgWidth - 2, FDlgHeight - 2}, p)) {
    SetHotButton(0, true);
    return -1;
  }
  // Outside the title row the hit code stays what the message already holds (a mouse
  // message's wParam: the frame edges keep sizing the dialog).
  return Message.Msg == win::WM_NCHITTEST ? int(Message.Result) : int(Message.WParam);
}

// Button and icon codes are final here. The bare title and 0 go on to the previous window
// procedure, whose answer replaces ours, and the hot button is cleared.
void TacDialogWnd::WMNCHitTest(gui::TMessage& Message) {
  Message.Result = HitTest(Message);
  if (Message.Result == 0 || Message.Result == win::HTCAPTION) {
    Message.Result = CallPrevWndProc(Handle, Message.Msg, Message.WParam, Message.LParam);
    SetHotButton(0, true);
  }
}

// States are -1 for a button that is not shown, 0 normal, 1 hot and 2 pressed. The early return
// matters: mouse moves within a pressed button bring the same code and must leave the press alone,
// while a change of code cancels it through DialogButtonPressed. The state is set before each
// repaint, because RepaintTitleButton draws from it.
void TacDialogWnd::SetHotButton(int HitCode, bool Repaint) {
  if (HitCode == FHotHitCode) return;
  if (TacCaptionButton* old = DialogButtonOf(*this, FHotHitCode)) {
    if (old->State != -1) old->State = 0;
    if (Repaint) RepaintTitleButton(FHotHitCode);
  }
  FHotHitCode = HitCode;
  TacCaptionButton* button = DialogButtonOf(*this, HitCode);
  if (button && button->State != -1) button->State = 1;
  DialogButtonPressed = false;
  if (Repaint) RepaintTitleButton(HitCode);
}

// Does its own switch of the hot button instead of calling SetHotButton, which would clear
// DialogButtonPressed. WMNCLButtonUp acts on a release only while that flag is still set.
void TacDialogWnd::PressButton(int HitCode) {
  if (HitCode != FHotHitCode && FHotHitCode != 0)
    if (TacCaptionButton* old = DialogButtonOf(*this, FHotHitCode)) {
      if (old->State != -1) old->State = 0;
      RepaintTitleButton(FHotHitCode);
    }
  FHotHitCode = HitCode;
  TacCaptionButton* button = DialogButtonOf(*this, HitCode);
  // While maximised this button restores, so being able to restore is enough to let it look
  // pressed.
  const bool pressable = HitCode != win::HTMAXBUTTON || MaxEnabled() || (Maximized() && RestoreEnabled());
  if (button && button->State != -1 && pressable) button->State = 2;
  DialogButtonPressed = true;
  RepaintTitleButton(HitCode);
}

// Presses on buttons are not passed to the previous window procedure; the command follows from
// WMNCLButtonUp. The remaining cases are tried in order: minimised, maximised, blended drag, and
// last the previous procedure.
void TacDialogWnd::WMNCLButtonDown(gui::TMessage& Message) {
  const int code = int(Message.WParam);
  switch (code) {
    case win::HTSYSMENU:
      SetHotButton(0, true);
      DropSysMenu(FDlgBounds.left + FrameWidth(true), FDlgBounds.top + OwnFrameWidth() + win::GetSystemMetrics(win::SM_CYSMICON));
      return;
    case win::HTMINBUTTON:
    case win::HTMAXBUTTON:
    case win::HTCLOSE:
    case win::HTHELP:
    case HitChildClose:
    case HitChildMax:
    case HitChildMin: PressButton(code); return;
    default: break;
  }
  if (Minimized()) {
    Command(*this, SC_DRAGMOVE);
    return;
  }
  SetHotButton(0, true);
  // A press on the title of a maximised dialog only brings the focus and starts no drag.
  if (Maximized() && WindowPoint(ScreenPoint(Message)).y <= GetDlgCaptionHeight(*this, true) + OwnFrameWidth()) {
    if (win::GetActiveWindow() != Handle) win::SetFocus(Handle);
    return;
  }
  const TacBlendOnMoving* blend = BlendOnMoving(Manager);
  // A blend value of 255 is fully opaque, so there would be nothing to fade and the ordinary drag
  // is used.
  if (code == win::HTCAPTION && blend && blend->Active() && blend->BlendValue() != 255) {
    StartBlendMove();
    return;
  }
  Message.Result = CallPrevWndProc(Handle, Message.Msg, Message.WParam, Message.LParam);
}

void TacDialogWnd::WMNCLButtonUp(gui::TMessage& Message) {
  const int code = int(Message.WParam);
  switch (code) {
    case win::HTMINBUTTON:
      if (!DialogButtonPressed) {
        SetHotButton(0, true);
      } else if (win::RectContainsPoint(FMinButton.Rect, ImagePoint(ScreenPoint(Message)))) {
        SetHotButton(0, true);
        Command(*this, Minimized() ? win::SC_RESTORE : win::SC_MINIMIZE);
      } else {
        Message.Result = CallPrevWndProc(Handle, Message.Msg, Message.WParam, Message.LParam);
      }
      break;
    case win::HTMAXBUTTON:
      if (!Minimized() || MaxEnabled()) {
        // Copied first, because SetHotButton clears DialogButtonPressed.
        const bool pressed = DialogButtonPressed;
        SetHotButton(0, true);
        if (pressed) {
          Command(*this, Maximized() ? win::SC_RESTORE : win::SC_MAXIMIZE);
          // The command changed the window state, on which the visible and enabled items depend.
          if (SysMenu()) SysMenu()->RefreshItems();
        }
      }
      break;
    case win::HTCLOSE:
      if (DialogButtonPressed) {
        FCloseButton.State = 0;
        // The button is reset before the command is sent, since SC_CLOSE may take the dialog away
        // before SendMessage returns.
        SetHotButton(0, true);
        Command(*this, win::SC_CLOSE);
      }
      break;
    case win::HTHELP:
      if (DialogButtonPressed) {
        Command(*this, win::SC_CONTEXTHELP);
        SetHotButton(0, true);
        if (SysMenu()) SysMenu()->RefreshItems();
        win::SendMessageA(Handle, win::WM_NCPAINT, 0, 0);
      } else {
        SetHotButton(0, true);
      }
      break;
    default: Message.Result = CallPrevWndProc(Handle, Message.Msg, Message.WParam, Message.LParam); break;
  }
  // The message is passed by reference, so the caller finds hit code 0 in it afterwards.
  Message.WParam = 0;
}

void TacDialogWnd::DropSysMenu(int X, int Y) {
  TacSystemMenu* menu = SysMenu();
  if (!menu) return;
  // The menu is shown as things are now, whatever changed the window since it was refreshed.
  menu->RefreshItems();
  menu->SetWindowHandle(Handle);
  menu->Popup(X, Y);
}

// Runs a whole blended drag: it sets up the fade, sends the move command, which returns only when
// the drag is over, and then calls EndBlendMove. The flag in FFormFlags is set first, so a call
// arriving during the drag does nothing.
void TacDialogWnd::StartBlendMove() {
  const TacBlendOnMoving* blend = BlendOnMoving(Manager);
  if ((FFormFlags & dffBlendOnMoving) || !blend || !blend->Active()) return;
  FFormFlags |= dffBlendOnMoving;
  FBlendTimer.reset();
  FBlendTimer = std::make_unique<TacMoveTimer>(gui::Application);
  TacMoveTimer& timer = *FBlendTimer;
  timer.CurrentAlpha = 255;
  timer.BorderForm = FExtBorder.get();
  timer.Wnd = Handle;
  timer.TargetAlpha = blend->BlendValue();
  // The division is whole: a blend value of 165 gives (255 - 165) / 30 = 3, and 30 such steps
  // cover the distance of 90.
  timer.AlphaStep = uint8_t((255 - blend->BlendValue()) / 30);
  timer.SetInterval(12);
  if (FExtBorder) {
    // The border window is dragged and fades; the dialog waits behind it, invisible.
    TacBorderForm& border = *FExtBorder;
    border.UpdateBorderWnd(true, 255);
    const win::HWND borderWnd = border.Wnd();
    win::SetWindowPos(Handle, borderWnd, 0, 0, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOREDRAW | win::SWP_NOOWNERZORDER |
                          win::SWP_NOSENDCHANGING);
    UpdateLayeredBmp(Handle, nullptr, 0, nullptr);
    timer.SetEnabled(true);
    // The command goes to the border window, so only that one moves. The dialog stays at its old
    // place until EndBlendMove brings it along.
    win::SendMessageA(borderWnd, win::WM_SYSCOMMAND, SC_DRAGMOVE, 0);
  } else {
    // The dialog turns layered under a cover, so the switch never shows.
    std::unique_ptr<gui::TForm> cover(MakeCoverForm(Handle));
    const win::LONG ex = win::GetWindowLongA(Handle, win::GWL_EXSTYLE);
    if (!(ex & win::WS_EX_LAYERED)) win::SetWindowLongA(Handle, win::GWL_EXSTYLE, ex | win::WS_EX_LAYERED);
    // A window that has just become layered is not displayed until its attributes are set. Alpha
    // 255 keeps it looking as before.
    if (graphics::SetLayeredWindowAttributesProc)
      graphics::SetLayeredWindowAttributesProc(Handle, gui::clNone, 255, win::LWA_ALPHA);
    // The dialog must be fully painted before the cover goes, or the unpainted window would show.
    win::RedrawWindow(Handle, nullptr, nullptr, kRedrawAll);
    cover.reset();
    timer.SetEnabled(true);
    Command(*this, SC_DRAGMOVE);
  }
  EndBlendMove();
}

// Undoes StartBlendMove. Without the flag it returns at once, so a second call changes nothing.
void TacDialogWnd::EndBlendMove() {
  if (!(FFormFlags & dffBlendOnMoving)) return;
  const win::HWND wnd = Handle;
  if (FExtBorder) {
    TacBorderForm& border = *FExtBorder;
    // Stopped before the picture is made opaque, so that no later tick can fade it again.
    if (FBlendTimer) FBlendTimer->SetEnabled(false);
    // The picture taken when the drag began, opaque again: the dialog itself shows nothing yet.
    UpdateLayeredBmp(border.Wnd(), CommonData->Cache(), 255, nullptr);
    win::RECT r{};
    win::GetWindowRect(border.Wnd(), &r);
    // The dialog goes to where the border window was dropped: a border at 300, 200 with offsets 8
    // and 30 puts it at 308, 230. This comes before the layered style is removed, so the dialog
    // does not appear at its old place. The next call puts the border window behind it.
    win::SetWindowPos(wnd, border.Wnd(), r.left + border.OwnerOffsetLeft(), r.top + border.OwnerOffsetTop(), 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOACTIVATE | win::SWP_NOOWNERZORDER);
    win::SetWindowPos(border.Wnd(), wnd, 0, 0, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOACTIVATE | win::SWP_NOOWNERZORDER);
    win::SetWindowLongA(wnd, win::GWL_EXSTYLE, win::GetWindowLongA(wnd, win::GWL_EXSTYLE) & ~win::LONG(win::WS_EX_LAYERED));
    win::SetFocus(wnd);
    win::RedrawWindow(wnd, nullptr, nullptr, kRedrawAll | win::RDW_FRAME);
  } else if (win::IsWindow(wnd)) {
    // Hides the change of style and the repaint; it is released at the end of this branch, after
    // the redraw.
    std::unique_ptr<gui::TForm> cover(MakeCoverForm(wnd));
    win::SetWindowLongA(wnd, win::GWL_EXSTYLE, win::GetWindowLongA(wnd, win::GWL_EXSTYLE) & ~win::LONG(win::WS_EX_LAYERED));
    win::UpdateWindow(wnd);
    if (FBlendTimer) FBlendTimer->SetEnabled(false);
    win::SetFocus(wnd);
    win::RedrawWindow(wnd, nullptr, nullptr, kRedrawAll | win::RDW_FRAME);
  }
  FFormFlags &= ~dffBlendOnMoving;
  if (FBlendTimer) FBlendTimer->CurrentAlpha = 255;
  FBlendTimer.reset();
  // The border window shows the frame around the live dialog again.
  RefreshBorderWnd(true);
}

}  // namespace skin
