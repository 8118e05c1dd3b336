/*
 * Skins a scrolling, edit-like control by leaving its client area to the control and painting the
 * frame and bars around it. SkinWndProc sends messages to HandleSkinned, which answers them or
 * passes them on; AfterInherited then refreshes the bars or the frame unless the adapter was
 * detached meanwhile. InternalChange, FInUpdate and AnimationRunning hold painting back, and
 * FBgDirty tells WM_NCPAINT to renew the cache. SaveOwnParams has to run before ApplySkinParams,
 * because RestoreOwnParams writes back whatever was saved.
 */
#include "skin/adapters/EditWnd.h"

#include "graphics/DCFills.h"
#include "graphics/PropertyAccess.h"
#include "platform/gui/controls/ComCtrls.h"
#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/rtl/SystemVersion.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin {

namespace {

constexpr std::string_view kFocusColor = "FocusColor";

bool BeingDestroyed(const gui::TControl* Control) {
  return Control->ComponentState().Contains(gui::csDestroying);
}

}  // namespace

TacEditWnd::TacEditWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* AManager, std::string_view Section,
                       bool Repaint)
    : TacBaseWnd(Wnd, Data, AManager, Section, Repaint) {
  CommonData->SetSkinSection(Section.empty() ? std::string_view("EDIT") : Section);
}

// Called here while the object is still a TacEditWnd, so a virtual call made during detaching
// reaches this class's overrides; from the base destructor it no longer would.
TacEditWnd::~TacEditWnd() { DetachInDestructor(); }

void TacEditWnd::SaveOwnParams() {
  gui::TControl* control = CommonData ? CommonData->FControl : nullptr;
  if (!control) return;
  SavedColor = control->Color();
  SavedFontColor = control->Font()->Color();
  if (graphics::HasPublishedProp(control, kFocusColor))
    SavedFocusColor = gui::TColor(graphics::GetOrdPropByName(control, kFocusColor));
}

void TacEditWnd::RestoreOwnParams() {
  // SWP_FRAMECHANGED without a move or resize makes Windows work out the non-client area again. It
  // comes before the control checks, so a raw window without an owner control gets it too.
  if (win::IsWindowVisible(Handle))
    win::SetWindowPos(Handle, nullptr, 0, 0, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_FRAMECHANGED |
                          win::SWP_NOOWNERZORDER);
  gui::TControl* control = CommonData ? CommonData->FControl : nullptr;
  if (!control || BeingDestroyed(control)) return;
  control->SetColor(SavedColor);
  control->Font()->SetColor(SavedFontColor);
  if (graphics::HasPublishedProp(control, kFocusColor)) graphics::SetOrdPropByName(control, kFocusColor, SavedFocusColor);
}

void TacEditWnd::ApplySkinParams() {
  // InternalChange stops the property writes below from re-entering this method, and while it is
  // set the paint handlers hand their messages straight to the control.
  if (InternalChange || !CommonData) return;
  CommonData->SetUpdatingFlag(true);
  InternalChange = true;
  TacBaseWnd::ApplySkinParams();
  // Writing a colour may make the control recreate its window and detach the adapter; the
  // flags go down on every way out, or the control would never repaint.
  auto finish = [this] {
    InternalChange = false;
    CommonData->SetUpdatingFlag(false);
  };
  const TsGeneralData* section = CommonData->Section();
  if (gui::TControl* control = CommonData->FControl) {
    // The hover colours count only when the section has more than one state; with a StateCount of
    // 1, state 0 is used even under the mouse.
    const bool hot = CommonData->IsHot() && section && section->StateCount > 1;
    if (!CommonData->CustomColor()) {
      const gui::TColor color = CommonData->BgColorFor(hot ? 1 : 0, Handle);
      if (graphics::HasPublishedProp(control, kFocusColor)) {
        if (control->Color() != color) graphics::SetOrdPropByName(control, "Color", color);
        // Written even when Color already matches, since the two properties can differ.
        graphics::SetOrdPropByName(control, kFocusColor, color);
      } else if (control->Color() != color) {
        control->SetColor(color);
      }
      if (Detached) return finish();
    }
    if (!CommonData->CustomFont() && section) {
      const gui::TColor fontColor = section->Props[hot ? 1 : 0].TextColor;
      if (control->Font()->Color() != fontColor) control->Font()->SetColor(fontColor);
      if (Detached) return finish();
    }
  } else {
    // With no control to hold the colours, the adapter keeps them itself: the section's colour
    // outside a dialog, the system window colour inside one or without a section.
    PlainColor = !InDialog && section ? gui::TColor(section->Color) : gui::clWindow;
    PlainFrameColor = 0;
  }
  // The cached image may still show the old colours, so the next WM_NCPAINT has to renew it.
  CommonData->FBgDirty = true;
  finish();
}

// A null DC does not count as empty: in WM_PAINT it means that the control opens its own paint.
// The print DC is let through whatever its clip box, and so is a DC for which GetClipBox fails,
// because an error is not NULLREGION.
bool TacEditWnd::EmptyDC(win::HDC DC) const {
  if (!DC || DC == CommonData->FPrintDC) return false;
  win::RECT box{};
  return win::GetClipBox(DC, &box) == win::NULLREGION;
}

int TacEditWnd::CacheState() const {
  return (CommonData->FHasFocus || CommonData->FMouseOver) && HasMultipleStates(CommonData) ? 1 : 0;
}

void TacEditWnd::CopyFrame(win::HDC DC) {
  gui::TBitmap* cache = CommonData->Cache();
  if (!cache || cache->Width() == 0) return;
  graphics::CopyFrameStrips(DC, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, EdgeLeft);
}

// Shifting the window origin by a negative amount makes logical (0, 0) land just inside the frame.
// With a 100 x 60 cache, an EdgeLeft of 2 and only a vertical bar of 17, the clip is 100 - 4 - 17
// = 79 wide and 60 - 4 = 56 high. EdgeLeft serves all four sides.
void TacEditWnd::EnterClientArea(win::HDC DC) {
  gui::TBitmap* cache = CommonData->Cache();
  const int w = cache ? cache->Width() : WindowWidth, h = cache ? cache->Height() : WindowHeight;
  const int vert = VertBar && VertBar->Visible ? GetScrollBarMetric(*VertBar, true, false) : 0;
  const int horz = HorzBar && HorzBar->Visible ? GetScrollBarMetric(*HorzBar, true, false) : 0;
  win::OffsetWindowOrgEx(DC, -EdgeLeft, -EdgeLeft, nullptr);
  win::IntersectClipRect(DC, 0, 0, w - 2 * EdgeLeft - vert, h - 2 * EdgeLeft - horz);
}

void TacEditWnd::Inherited(gui::TMessage& Message) {
  TacBaseWnd::SkinWndProc(Message);
  // The inherited call can detach the adapter, after which AfterInherited must not touch the bars
  // or CommonData.
  if (!Detached) AfterInherited(Message);
}

void TacEditWnd::SkinWndProc(gui::TMessage& Message) {
  if (Detached || !CommonData || !CommonData->Skinned()) return TacBaseWnd::SkinWndProc(Message);
  HandleSkinned(Message);
}

void TacEditWnd::HandleSkinned(gui::TMessage& Message) {
  if (Message.Msg == SM_ALPHACMD) {
    const bool ours = Message.LParam == win::LPARAM(CommonData->SkinManager());
    switch (SkinCmdOf(Message.WParam)) {
      case SMC_REFRESH:
        // A refresh for another manager is only passed on; the colours are applied again just for
        // this adapter's own manager.
        if (!ours) break;
        TacBaseWnd::SkinWndProc(Message);
        if (!Detached) ApplySkinParams();
        return;
      case SMC_PARENTUPDATED:
        if (CommonData->FInUpdate) {
          // The flag is lowered before IsUpdating is asked afresh and then takes its answer. Only
          // when the update is over does the window repaint at once, children and frame included,
          // to make up for the paints dropped meanwhile.
          CommonData->FInUpdate = false;
          CommonData->FInUpdate = CommonData->IsUpdating();
          if (!CommonData->FInUpdate)
            win::RedrawWindow(Handle, nullptr, nullptr,
                              win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW |
                                  win::RDW_FRAME);
        }
        break;
      case SMC_ISSKINNED:
        Message.Result = 1;
        return;
      case SMC_UPDATEBGCACHE:
        GetWndGeometry(*this);
        UpdateBGCache(CommonData, Handle, InDialog);
        FillMaskCorners(CommonData, CacheState(), *this);
        return;
      case SMC_GETSECTIONINFO:
        if (Message.LParam) reinterpret_cast<TacSectionInfo*>(Message.LParam)->SkinIndex = CommonData->FSectionIndex;
        return;
      case SMC_GETAPPLICATION:
        Message.Result = reinterpret_cast<win::LRESULT>(gui::Application);
        return;
      default:
        break;
    }
    return Inherited(Message);
  }
  switch (Message.Msg) {
    case win::WM_PAINT:
      return WMPaint(Message);
    case win::WM_ERASEBKGND:
      return WMEraseBkgnd(Message);
    case win::WM_NCPAINT:
      return WMNCPaint(Message);
    case win::WM_PRINT:
      return WMPrint(Message);
    case gui::CM_FONTCHANGED:
      if (!CommonData->FInUpdate)
        win::RedrawWindow(Handle, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME);
      break;
    default:
      break;
  }
  Inherited(Message);
}

void TacEditWnd::WMPaint(gui::TMessage& Message) {
  if (!win::IsWindowVisible(Handle) || InternalChange) return Inherited(Message);
  const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
  if (EmptyDC(dc)) return;
  CommonData->FInUpdate = CommonData->IsUpdating();
  if (CommonData->FInUpdate || (AnimationRunning && !CommonData->FPrintDC)) {
    // Windows keeps sending WM_PAINT until the update region is validated, so a paint that is held
    // back still opens a paint scope, with nothing drawn in it.
    const TPaintScope paint(Handle);
    return;
  }
  PaintBars(dc);
  // The colours must be in the control before it paints its client area with them.
  if (!ParamsApplied) ApplySkinParams();
  Inherited(Message);
}

void TacEditWnd::WMEraseBkgnd(gui::TMessage& Message) {
  if (!win::IsWindowVisible(Handle) || InternalChange) return Inherited(Message);
  const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
  // An erase dropped during an update is made up for later: the repaint on SMC_PARENTUPDATED asks
  // for erasing again.
  if (EmptyDC(dc) || CommonData->FInUpdate) return;
  if (!ParamsApplied) ApplySkinParams();
  // A show or hide animation paints the window's image itself.
  if (gui::Win32MajorVersion() >= 6 && AnimationRunning && dc != CommonData->FPrintDC) {
    Message.Result = 1;
    return;
  }
  Inherited(Message);
}

void TacEditWnd::WMNCPaint(gui::TMessage& Message) {
  if (!win::IsWindowVisible(Handle) || InternalChange) return Inherited(Message);
  if (AnimationRunning || CommonData->FInUpdate) return;
  // The frame and the bars lie outside the client area, so a client DC would not reach them.
  const win::WindowDc dc = win::WindowDc::Whole(Handle);
  if (EmptyDC(dc)) return;
  GetWndGeometry(*this);
  // A cache that is not dirty is copied as it stands. Otherwise the parameters go first, so that
  // the new image is made with the colours they set.
  if (CommonData->FBgDirty) {
    if (!ParamsApplied) ApplySkinParams();
    UpdateBGCache(CommonData, Handle, InDialog);
  }
  const int saved = win::SaveDC(dc);
  PaintBars(dc);
  CopyFrame(dc);
  win::RestoreDC(dc, saved);
}

// Prints in layers: frame and bars from the adapter, then the client area from the control. The
// inherited handling runs first, and a result of 2 or a detached adapter ends the work there.
void TacEditWnd::WMPrint(gui::TMessage& Message) {
  PassOn(Message);
  if (Message.Result == 2 || Detached) return;
  const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
  GetWndGeometry(*this);
  // While this flag is up, WMEraseBkgnd would drop the erase sent below. The cache is marked dirty
  // as well, so the print does not rely on an older image.
  CommonData->FInUpdate = false;
  CommonData->FBgDirty = true;
  if (!ParamsApplied) ApplySkinParams();
  UpdateBGCache(CommonData, Handle, InDialog);
  if (!InDialog) FillMaskCorners(CommonData, CacheState(), *this);
  CopyFrame(dc);
  PaintBars(dc);
  const int saved = win::SaveDC(dc);
  EnterClientArea(dc);
  // These messages come back through the adapter's own handlers with the print DC in WParam. They
  // draw in client coordinates, which is why the origin and clip were moved first and are restored
  // afterwards.
  win::SendMessageA(Handle, win::WM_ERASEBKGND, Message.WParam, 0);
  win::SendMessageA(Handle, win::WM_PAINT, Message.WParam, 0);
  win::SendMessageA(Handle, win::WM_PRINTCLIENT, Message.WParam, win::PRF_CLIENT | win::PRF_OWNED);
  win::RestoreDC(dc, saved);
  // Not passed on a second time: the control would print its standard frame and bars over
  // the skinned ones.
}

void TacEditWnd::AfterInherited(const gui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_SIZE:
      if (win::IsWindowVisible(Handle)) win::SendMessageA(Handle, win::WM_NCPAINT, 0, 0);
      break;
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS: {
      auto* control = dynamic_cast<gui::TWinControl*>(CommonData->FControl);
      // The frame changes with focus only if the look has a second state and the control is a tab
      // stop that can take focus. WM_NCPAINT then redraws it from a renewed cache.
      if (HasMultipleStates(CommonData) && control && control->CanFocus() && control->TabStop()) {
        CommonData->FBgDirty = true;
        CommonData->FHasFocus = Message.Msg == win::WM_SETFOCUS;
        win::SendMessageA(control->Handle(), win::WM_NCPAINT, 0, 0);
      }
      break;
    }
    case win::WM_SETFONT:
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
    case win::WM_LBUTTONDOWN:
    case gui::CN_KEYDOWN:
    case gui::CN_KEYUP:
      // Typing, clicking or a new font can scroll the content without a scroll message. During a
      // scroll in progress this refresh is left out.
      if (!Scrolling) UpdateBars(this, true);
      break;
    case win::EM_REPLACESEL:
    case win::LB_ADDSTRING:
    case win::LB_INSERTSTRING:
    case win::LB_SETCURSEL:
    case win::LB_SETTOPINDEX:
      // Changes of content or selection refresh the bars even while Scrolling is set, unlike the
      // group above.
      UpdateBars(this, true);
      break;
    case win::WM_MOUSEMOVE:
      if (DefaultManager && !DefaultManager->ComponentState().Contains(gui::csDesigning) &&
          win::IsWindowEnabled(Handle)) {
        if (DefaultManager->HoveredWindow() != Handle) DefaultManager->SetHoveredControl(Handle);
        // A captured mouse can mean a drag that scrolls the content, for instance while selecting
        // text, so each move brings the bars up to date.
        if (!CommonData->FInUpdate && win::GetCapture()) UpdateBars(this, true);
      }
      break;
    default:
      break;
  }
}

}  // namespace skin
