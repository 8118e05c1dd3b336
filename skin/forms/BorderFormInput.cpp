// The border window and the mouse: hit codes of the extended title, frame, caption buttons
// and grip; clicks handed to the form; the shadow and a disabled form left to the window below;
// stretching by a double click on an edge.
#include "graphics/DwmBinding.h"
#include "graphics/LayeredBinding.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/paint/LayeredHelpers.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/DialogWnd.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/SkinProvider.h"

namespace skin {
namespace {

// A non-client code without a meaning of its own: every mouse message over the border window
// comes here as a non-client one, and the real code is asked again (GetHitCode).
constexpr win::LRESULT kNonClientHit = 19;

// Both ends count as inside, so two bands that meet at a value both claim it and the caller's
// first test wins.
bool Between(int Value, int Low, int High) { return Value >= Low && Value <= High; }
// The message range stops before WM_MOUSEWHEEL. Messages inside it carry coordinates relative to
// the window, while non-client messages and WM_NCHITTEST carry screen coordinates; MouseOnShadow
// relies on that difference.
bool ClientMouseMessage(win::UINT Msg) { return Msg >= win::WM_MOUSEMOVE && Msg <= win::WM_MBUTTONDBLCLK; }

}  // namespace

// P is in image coordinates. HTCLIENT from the provider becomes 0, because GetHitCode takes a
// nonzero answer as a button and stops there.
int TacBorderForm::ButtonHitCode(gui::TPoint P) const {
  if (Dialog) return Dialog->ButtonHitCodeAt(P);
  const int ordinal = Provider->ButtonOrdinalAt(P);
  const int code = ordinal ? Provider->CaptionHitCode(ordinal) : 0;
  return code == win::HTCLIENT ? 0 : code;
}

// The first match wins: the form's own handler, a disabled owner, buttons, sizing frame, title,
// menu line, grip. Message must carry screen coordinates. Apart from the first two exits, each
// path also updates the owner's hot element, so even a plain query has that side effect.
int TacBorderForm::GetHitCode(const gui::TMessage& Message) {
  const win::RECT r = WindowRectOf(Wnd());
  const gui::TPoint P{Message.XPos() - r.left, Message.YPos() - r.top};
  // The handler gets a copy with Result 0, so a nonzero Result is surely its own answer. It
  // overrides everything below, even the test for a disabled owner.
  if (Provider && Provider->OnExtHitTest) {
    gui::TMessage asked = Message;
    asked.Result = 0;
    Provider->OnExtHitTest(asked);
    if (asked.Result) return int(asked.Result);
  }
  const win::HWND owner = OwnerWnd();
  if (!win::IsWindowEnabled(owner)) return win::HTTRANSPARENT;
  // Buttons are tested before the frame, so a button that reaches into the top sizing band still
  // answers as a button.
  if (const int code = ButtonHitCode(P)) {
    SetOwnerHotButton(code);
    return code;
  }
  const gui::TRect s = ShadowSizes();
  const int width = r.right - r.left, height = r.bottom - r.top;
  // The bands lie inside the shadow margins. With s.top 10, s.bottom 10, f 8 and height 300, rows
  // 10 to 18 are the top band and rows 282 to 290 the bottom one.
  if (!win::IsZoomed(owner) && HasThickFrame(owner)) {
    const int f = GetWndFrameWidth(owner, this, false);
    int code = 0;
    if (Between(P.y, s.top, s.top + f))
      code = win::HTTOP;
    else if (Between(P.y, height - f - s.bottom, height - s.bottom))
      code = win::HTBOTTOM;
    // The column test refines the row's result: a point in both the top and left bands becomes
    // HTTOPLEFT, one in the left band alone HTLEFT.
    if (Between(P.x, s.left, s.left + f))
      code = code == win::HTTOP ? win::HTTOPLEFT : code == win::HTBOTTOM ? win::HTBOTTOMLEFT : win::HTLEFT;
    else if (Between(P.x, width - f - s.right, width - s.right))
      code = code == win::HTTOP ? win::HTTOPRIGHT : code == win::HTBOTTOM ? win::HTBOTTOMRIGHT : win::HTRIGHT;
    if (code) {
      SetOwnerHotButton(0);
      return code;
    }
  }
  int code = win::HTTRANSPARENT;
  const int caption = OwnerCaptionHeight(true);
  // The title range starts at row 0 and so takes in the shadow rows above it. Callers that must
  // tell the two apart ask MouseOnShadow first.
  if (Between(P.y, 0, caption + s.top)) {
    code = win::RectContainsPoint(OwnerIconRect(), P) ? win::HTSYSMENU : win::HTCAPTION;
  } else if (P.y <= caption + OwnerMenuHeight()) {
    code = win::HTMENU;
  } else if (TsSkinManager* manager = OwnerSkinData->SkinManager(); manager && Provider) {
    TsSkinProvider& p = *Provider;
    bool gripArea = p.GripVisible();
    // Without a visible grip, the square where two skinned scroll bars meet can serve as one. With
    // the client area ending at 418, 350 and both bars 17 wide, it spans 418, 350 to 435, 367.
    if (!gripArea && p.SkinnedBarSize(sbkHorz) && p.SkinnedBarSize(sbkVert)) {
      const int right = p.ClientOffsetLeft() + ClientWidthOf(owner), bottom = p.ClientOffsetTop() + ClientHeightOf(owner);
      gripArea = win::RectContainsPoint(
          {right, bottom, right + p.SkinnedBarSize(sbkVert), bottom + p.SkinnedBarSize(sbkHorz)}, P);
    }
    const int grip = MaskIndexOf(&manager->Skin(), manager->Skin().CommonIndexes.GlobalInfoSection, "GLOBALINFO",
                                 "GRIPIMAGE");
    if (gripArea && grip >= 0) {
      // Everything right of and below the grip's top-left corner sizes the form, not just the
      // picture's own pixels.
      const gui::TPoint at = p.GetGripPos(grip);
      if (P.x >= at.x && P.y >= at.y) code = win::HTBOTTOMRIGHT;
    }
  }
  // HTTRANSPARENT is -1, so it is turned into 0, the code for no hot element.
  SetOwnerHotButton(code == win::HTTRANSPARENT ? 0 : code);
  return code;
}

// Tells shadow from form by the margins alone, without asking for a hit code. A maximised owner or
// an inactive skin counts as having no shadow. A true result also clears the hot element, since
// GetHitCode is then usually not asked.
bool TacBorderForm::MouseOnShadow(const gui::TMessage& Message) {
  if (!BorderWnd || !gui::Application || gui::Application->ComponentState().Contains(gui::csDestroying)) return false;
  const TsSkinManager* manager = OwnerSkinData->SkinManager();
  if (!manager || !manager->Skin().Data.Active || win::IsZoomed(OwnerWnd())) return false;
  const win::RECT r = WindowRectOf(Wnd());
  gui::TPoint P{Message.XPos(), Message.YPos()};
  // Client mouse messages are already relative to the window; others are brought there. With the
  // window at x 100, a hit test at screen x 105 and a WM_MOUSEMOVE at x 5 both give 5.
  if (!ClientMouseMessage(Message.Msg)) P = {P.x - r.left, P.y - r.top};
  const gui::TRect s = ShadowSizes();
  if (win::RectContainsPoint({s.left, s.top, r.right - r.left - s.right, r.bottom - r.top - s.bottom}, P)) return false;
  SetOwnerHotButton(0);
  return true;
}

// WM_SETCURSOR carries no point, and its hit code is just the kNonClientHit answered to
// WM_NCHITTEST. The cursor's position is therefore wrapped in a hit-test message, which
// MouseOnShadow and GetHitCode both read as screen coordinates.
void TacBorderForm::SetBorderCursor(gui::TMessage& Message) {
  win::POINT at{};
  win::GetCursorPos(&at);
  gui::TMessage probe{win::WM_NCHITTEST, 0, win::MAKELPARAM(at.x, at.y), 0};
  if (MouseOnShadow(probe)) return SavedProc(Message);
  const char* cursor = nullptr;
  switch (GetHitCode(probe)) {
    case win::HTCAPTION:
    case win::HTMENU: cursor = win::IDC_ARROW; break;
    case win::HTLEFT:
    case win::HTRIGHT: cursor = win::IDC_SIZEWE; break;
    case win::HTTOP:
    case win::HTBOTTOM: cursor = win::IDC_SIZENS; break;
    case win::HTTOPLEFT:
    case win::HTBOTTOMRIGHT: cursor = win::IDC_SIZENWSE; break;
    case win::HTTOPRIGHT:
    case win::HTBOTTOMLEFT: cursor = win::IDC_SIZENESW; break;
    default: return SavedProc(Message);
  }
  win::SetCursor(win::LoadCursorA(nullptr, cursor));
  // A nonzero result tells the system the cursor is set; the saved procedure is skipped so that it
  // can't choose another one.
  Message.Result = 1;
}

// Expects window coordinates. With the border window at 100, 50 and the target's client origin at
// 80, 40, a point 5, 5 becomes 105, 55 on the screen and 25, 15 for the target.
void TacBorderForm::ForwardToWindowBelow(const gui::TMessage& Message) {
  const win::RECT r = WindowRectOf(Wnd());
  const win::POINT screen{r.left + Message.XPos(), r.top + Message.YPos()};
  const win::HWND target = win::WindowFromPoint(screen);
  // A message sent to the border window itself would come straight back here and recurse. With no
  // target, or with the owner as target, the message is dropped.
  if (!target || target == Wnd() || target == OwnerWnd()) return;
  win::POINT client = screen;
  win::ScreenToClient(target, &client);
  // SendMessage returns after the target has handled the message, so the flag is set for exactly
  // that time.
  ForwardingMouse = true;
  win::SendMessageA(target, Message.Msg, Message.WParam, win::MAKELPARAM(client.x, client.y));
  ForwardingMouse = false;
}

// Works as a toggle on ffStretchedH. FRestoreBounds.right holds the old width, not a right edge,
// and top and bottom stay free for StretchVertically, so both directions can be stretched and
// restored independently.
void TacBorderForm::StretchHorizontally() {
  TsSkinProvider& p = *Provider;
  gui::TCustomForm* form = p.Form();
  if (p.FFormFlags & ffStretchedH) {
    p.FFormFlags &= ~ffStretchedH;
    form->SetBounds(p.FRestoreBounds.left, form->Top(), p.FRestoreBounds.right, form->Height());
    return;
  }
  gui::TRect area{};
  FormWorkArea(form, area);
  // The delta stays free on both sides: a work area from 0 to 1920 with delta 6 gives left 6 and
  // width 1908, ending at 1914.
  const int delta = GetExBorderDelta(this);
  p.FRestoreBounds.left = form->Left();
  p.FRestoreBounds.right = form->Width();
  form->SetBounds(area.left + delta, form->Top(), gui::RectWidth(area) - 2 * delta, form->Height());
  p.FFormFlags |= ffStretchedH;
}

// The vertical twin of StretchHorizontally, with the old height in FRestoreBounds.bottom. The
// margins differ: for an area from 0 to 1040, a title delta of 12 and a border delta of 6 give top
// 12 and height 1022, ending at 1034.
void TacBorderForm::StretchVertically() {
  TsSkinProvider& p = *Provider;
  gui::TCustomForm* form = p.Form();
  if (p.FFormFlags & ffStretchedV) {
    p.FFormFlags &= ~ffStretchedV;
    form->SetBounds(form->Left(), p.FRestoreBounds.top, form->Width(), p.FRestoreBounds.bottom);
    return;
  }
  gui::TRect area{};
  FormWorkArea(form, area);
  const int title = GetExTitleDelta(this);
  p.FRestoreBounds.top = form->Top();
  p.FRestoreBounds.bottom = form->Height();
  form->SetBounds(form->Left(), area.top + title, form->Width(), gui::RectHeight(area) - title - GetExBorderDelta(this));
  p.FFormFlags |= ffStretchedV;
}

void TacBorderForm::NonClientDoubleClick(gui::TMessage& Message) {
  if (Dialog) {
    // The dialog's own double-click handling (maximise from the title, close from the icon).
    win::SendMessageA(OwnerWnd(), Message.Msg, win::WPARAM(GetHitCode(Message)), Message.LParam);
    return;
  }
  TsSkinProvider& p = *Provider;
  // A drag still running is finished and its capture released before the commands below change the
  // form's size or state.
  if (BorderDragActive) {
    p.EndBorderDrag(Message.XPos(), Message.YPos());
    win::ReleaseCapture();
  }
  const win::HWND owner = OwnerWnd();
  gui::TCustomForm* form = p.Form();
  // The message's own WParam holds just kNonClientHit, so the real code is worked out again from
  // the point.
  switch (GetHitCode(Message)) {
    case win::HTCAPTION: {
      const bool iconic = win::IsIconic(owner);
      const TsSystemMenu* menu = p.FSysMenu.get();
      if ((menu && menu->VisibleClose() && (menu->EnabledMax() || menu->EnabledRestore())) ||
          (form->BorderStyle() == gui::bsNone && iconic)) {
        // A minimised or maximised form is restored, any other maximised. FSysMenu is read again
        // after the command, because handling it can run the form's own code.
        const bool restore = iconic || win::IsZoomed(owner);
        win::SendMessageA(owner, win::WM_SYSCOMMAND, restore ? win::SC_RESTORE : win::SC_MAXIMIZE, 0);
        if (p.FSysMenu) p.FSysMenu->RefreshItems(false);
      } else if (iconic) {
        // A minimised form that may not be maximised can still be brought back by a double click.
        win::SendMessageA(owner, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
      }
      break;
    }
    case win::HTSYSMENU: win::SendMessageA(owner, win::WM_SYSCOMMAND, win::SC_CLOSE, 0); break;
    case win::HTLEFT:
    case win::HTRIGHT:
      if (form->BorderStyle() == gui::bsSizeable) StretchHorizontally();
      break;
    case win::HTTOP:
    case win::HTBOTTOM:
      if (form->BorderStyle() == gui::bsSizeable) StretchVertically();
      break;
    default: break;
  }
}

// Acts on WM_SHOWWINDOW when the window is being hidden (WParam 0) by a ShowWindow call or a
// closing parent (LParam 0 or 1). Other cases go to the saved procedure, except while minimising
// or once the image is taken.
void TacBorderForm::HideImageForClosing(gui::TMessage& Message) {
  TsSkinProvider& p = *Provider;
  TsSkinManager* manager = OwnerSkinData->SkinManager();
  if (!manager || !graphics::LayeredApiAvailable() || AnimationRunning || !p.DrawNonClientArea() || Message.WParam ||
      Message.LParam >= 2)
    return SavedProc(Message);
  if (p.FFormFlags & ffMinimizing) {
    Message.Result = 0;
    return;
  }
  // A second hide message must not paint over the image already taken, so it ends here.
  if (p.FFormFlags & ffHideImageTaken) return;
  const TacFormAnimation* hide = manager->AnimEffects()->FormHide();
  if (!hide->Active() || hide->Time() == 0 || manager->SysCommandState() == 2) return SavedProc(Message);
  // The form goes: its last look stays in this window for the hide animation.
  p.FFormFlags |= ffHideImageTaken;
  gui::TBitmap* image = OwnerSkinData->Cache();
  if (FormSkinning.PaintFormWithControls) FormSkinning.PaintFormWithControls(&p, image);
  // Still set when this method returns; a left press on the border window clears it.
  Updating = true;
  gui::TCustomForm* form = p.Form();
  const win::HWND wnd = Wnd();
  UpdateLayeredBmp(wnd, image, uint8_t(form->AlphaBlend() ? form->AlphaBlendValue() : 255), nullptr);
  // The system owns the region after SetWindowRgn, so it must not be deleted here.
  win::SetWindowRgn(wnd, MakeBorderRgn(), false);
  // Shows the window without moving, sizing or activating it. As SWP_NOZORDER is absent, the null
  // handle, which is HWND_TOP, also raises it. SWP_NOSENDCHANGING keeps SnapWhileBlending out of
  // this call.
  win::SetWindowPos(wnd, nullptr, 0, 0, 0, 0,
                    win::SWP_SHOWWINDOW | win::SWP_NOACTIVATE | win::SWP_NOREDRAW | win::SWP_NOMOVE | win::SWP_NOSIZE |
                        win::SWP_NOOWNERZORDER | win::SWP_NOSENDCHANGING);
}

// Changes the proposed position inside the WINDOWPOS, which the system reads back after the
// message. A position of 0, 0 is left alone.
void TacBorderForm::SnapWhileBlending(gui::TMessage& Message) {
  TsSkinProvider& p = *Provider;
  auto* pos = reinterpret_cast<win::WINDOWPOS*>(Message.LParam);
  if (!(p.FFormFlags & ffBlendOnMoving) || !p.ScreenSnap() || win::IsZoomed(OwnerWnd()) || !pos || (!pos->x && !pos->y))
    return;
  gui::TRect area{};
  FormWorkArea(p.Form(), area);
  const gui::TRect s = ShadowSizes();
  const TsSkinManager* manager = OwnerSkinData->SkinManager();
  const int a = manager ? manager->Skin().Data.ExtAlignOffset : 0;
  const win::RECT r = WindowRectOf(Wnd());
  // With SWP_NOSIZE the message's cx and cy don't count, so the window's present size is used.
  const int width = (pos->flags & win::SWP_NOSIZE) ? r.right - r.left : pos->cx;
  const int height = (pos->flags & win::SWP_NOSIZE) ? r.bottom - r.top : pos->cy;
  const int buffer = p.SnapBuffer();
  // The offsets make the visible frame meet the work area, not the shadow. With width 420, s.right
  // 10 and a 0, the frame ends 410 past x and touches a right edge of 1920 at x 1510.
  SnapCoordinate(pos->x, area.right, buffer, width - s.right + a);
  SnapCoordinate(pos->y, area.bottom, buffer, height - s.bottom + a);
  SnapCoordinate(pos->x, area.left, buffer, s.left - a);
  SnapCoordinate(pos->y, area.top, buffer, s.top - a);
}

// Stands in front of SavedProc. Once the provider or its form is going, everything is passed on,
// because the handlers below would reach into the owner.
void TacBorderForm::BorderWndProc(gui::TMessage& Message) {
  if (Provider && (Going(Provider) || Going(Provider->Form()))) return SavedProc(Message);
  const win::HWND owner = OwnerWnd();
  switch (Message.Msg) {
    case win::WM_ERASEBKGND:
    case win::WM_NCPAINT: return;
    case win::WM_SHOWWINDOW: return Provider ? HideImageForClosing(Message) : SavedProc(Message);
    case win::WM_SETCURSOR: return SetBorderCursor(Message);
    // The border window refuses activation and brings its owner forward instead, unless that is a
    // disabled form.
    case win::WM_MOUSEACTIVATE:
      Message.Result = win::MA_NOACTIVATE;
      if (owner && (Dialog || Provider->Form()->Enabled())) win::SetForegroundWindow(owner);
      return;
    case win::WM_WINDOWPOSCHANGING:
      if (Provider) SnapWhileBlending(Message);
      return SavedProc(Message);
    case win::WM_WINDOWPOSCHANGED:
      // The button fades were placed for the old position, so they are dropped before the change
      // is passed on.
      FreeOwnerAnimations();
      return SavedProc(Message);
    // Answering kNonClientHit makes later mouse messages arrive as WM_NC ones. The shadow is
    // tested first because GetHitCode would call the rows above the title HTCAPTION.
    case win::WM_NCHITTEST:
      // The shadow and a disabled form let the mouse through to the window below.
      Message.Result = MouseOnShadow(Message) || GetHitCode(Message) == win::HTTRANSPARENT ? win::HTTRANSPARENT
                                                                                          : kNonClientHit;
      return;
    case win::WM_NCLBUTTONDOWN: {
      if (MouseOnShadow(Message)) return;
      Updating = false;
      const int code = GetHitCode(Message);
      TsSkinManager* manager = OwnerSkinData->SkinManager();
      const TacBlendOnMoving* blend = manager ? manager->AnimEffects()->BlendOnMoving() : nullptr;
      const bool blending = code == win::HTCAPTION && blend && blend->Active();
      if (blending && Dialog) {
        Dialog->StartBlendMove();
        return;
      }
      // With desktop composition on, a blend value of 255 or a provider that disallows it leads to
      // the ordinary move. Once the blended move is started, the owner doesn't get the press.
      if (blending && !win::IsZoomed(owner) && !win::IsIconic(owner) &&
          (!graphics::DwmCompositionOn() || (blend->BlendValue() < 255 && Provider->AllowBlendOnMoving())) &&
          FormAnimationSlots.BlendOnMoving) {
        FormAnimationSlots.BlendOnMoving(*Provider);
        return;
      }
      // WParam -1 replaces the hit code. LParam keeps the screen point, from which the code can be
      // worked out again.
      win::SendMessageA(owner, Message.Msg, win::WPARAM(-1), Message.LParam);
      return;
    }
    case win::WM_NCLBUTTONUP:
    case win::WM_NCRBUTTONUP:
      if (!MouseOnShadow(Message)) win::SendMessageA(owner, Message.Msg, win::WPARAM(-1), Message.LParam);
      return;
    case win::WM_NCRBUTTONDOWN:
      if (!MouseOnShadow(Message)) win::SendMessageA(owner, Message.Msg, win::WPARAM(GetHitCode(Message)), Message.LParam);
      return;
    case win::WM_NCLBUTTONDBLCLK: return NonClientDoubleClick(Message);
    default:
      // A mouse message over the shadow (the border window holds the capture) belongs to the
      // window below, in that window's coordinates.
      if (ClientMouseMessage(Message.Msg) && MouseOnShadow(Message)) return ForwardToWindowBelow(Message);
      return SavedProc(Message);
  }
}

}  // namespace skin
