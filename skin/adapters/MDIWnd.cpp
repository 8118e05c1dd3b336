/*
 * Paints the background and frame of an MDI client window from the main form's cached image, or in
 * the form's plain colour when no image is needed. SkinWndProc answers the skin commands and sends
 * other messages to SkinnedMessage once FormSkinData is set; without it the base adapter does the
 * work. The form's side is reached through Provider, which gives the image rectangle and colour
 * and is told about menu, background and arrangement changes. Painting is skipped while
 * AnimationRunning is set or a maximised child covers the client. AfterInherited brings the scroll
 * bars in line after the client has changed its styles.
 */
#include "skin/adapters/MDIWnd.h"

#include "graphics/DCFills.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Mdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "skin/adapters/ScrollTracking.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin {

namespace {

// Width of the client edge (WS_EX_CLIENTEDGE) the image leaves around the client.
constexpr int kClientEdge = 2;

int ClientEdgeOf(win::HWND Wnd) {
  return (win::GetWindowLongA(Wnd, win::GWL_EXSTYLE) & win::WS_EX_CLIENTEDGE) ? kClientEdge : 0;
}

// Decides with DependsOnParent whether the form's image is needed; without a manager the answer is
// no.
bool HasMDIArea(const TsCommonData& Data) {
  const TsSkinManager* manager = Data.SkinManager();
  return manager && SectionIndexOf(&manager->Skin(), "MDIAREA") >= 0;
}

// Restores the saved state of a DC also when painting throws.
class TSavedDC {
public:
  // RestoreDC gets the number of this very save, so states saved later and left on the stack are
  // dropped with it.
  explicit TSavedDC(win::HDC DC) : FDC(DC), FState(win::SaveDC(DC)) {}
  ~TSavedDC() { win::RestoreDC(FDC, FState); }
  // A copy would restore the same state a second time.
  TSavedDC(const TSavedDC&) = delete;
  TSavedDC& operator=(const TSavedDC&) = delete;

private:
  win::HDC FDC;
  int FState;
};

}  // namespace

// Neither object is owned, so the pointers are cleared and nothing is deleted.
TacMDIWnd::~TacMDIWnd() {
  FormSkinData = nullptr;
  Provider = nullptr;
}

bool TacMDIWnd::MaximisedChild() const {
  const gui::TForm* child = Form ? Form->ActiveMDIChild() : nullptr;
  return child && child->WindowState() == gui::wsMaximized;
}

bool TacMDIWnd::FormSkinned() const { return FormSkinData && FormSkinData->Skinned(); }

// Draws in the DC's own coordinates from 0, 0; src says where the client lies in the form's image.
void TacMDIWnd::PaintMDIArea(win::HDC DC, bool Printing) {
  if (!Provider || !FormSkinData || Provider->ShowAnimating()) return;
  const gui::TRect src = Provider->ClientImageRect();
  const int w = gui::RectWidth(src), h = gui::RectHeight(src);
  if (!FormSkinData->DependsOnParent() && !HasMDIArea(*FormSkinData)) {
    graphics::FillDCRect(DC, gui::Rect(0, 0, w, h), Provider->FormColor());
    return;
  }
  // The image is brought up to date first and fetched afterwards, because the update may be what
  // creates it.
  if (!FormSkinData->Cache() || FormSkinData->FBgDirty) Provider->UpdateFormImage();
  gui::TBitmap* image = FormSkinData->Cache();
  if (!image) return;
  // The client's DC starts inside the client edge, so the source moves in by 2: a src.left of 8
  // becomes 10. When printing the offset is left out.
  const int b = Printing ? 0 : ClientEdgeOf(Handle);
  win::BitBlt(DC, 0, 0, w, h, image->Canvas()->Handle(), src.left + b, src.top + b, win::SRCCOPY);
}

// Unlike PaintMDIArea this does not refresh the image; without a cached one it draws nothing.
void TacMDIWnd::PaintMDIFrame(win::HDC DC) {
  if (!Provider || !FormSkinData || !FormSkinData->Cache()) return;
  const gui::TRect src = Provider->ClientImageRect();
  const int w = gui::RectWidth(src), h = gui::RectHeight(src);
  if (FormSkinData->DependsOnParent() || HasMDIArea(*FormSkinData)) {
    graphics::CopyFrameStrips(DC, 0, 0, w, h, FormSkinData->Cache()->Canvas()->Handle(), src.left, src.top,
                              kClientEdge);
    return;
  }
  const int b = ClientEdgeOf(Handle);
  // Without a client edge b is 0 and the frame has no width.
  graphics::FillDCFrame(DC, gui::Rect(0, 0, w, h), b, b, b, b, Provider->FormColor());
}

void TacMDIWnd::SkinWndProc(gui::TMessage& Message) {
  if (Message.Msg == SM_ALPHACMD) {
    switch (SkinCmdOf(Message.WParam)) {
      case SMC_CHILDPAINTED:
        SendSkinCmdToControl(Form, SMC_CHILDPAINTED, 0);
        return;
      case SMC_BEFORESCROLL: {
        // The client scrolls itself for thumb drags (see ThumbScroll).
        const auto code = win::LOWORD(win::DWORD(Message.LParam));
        // For this command the scroll code travels in LParam. Codes other than the two thumb ones
        // leave Result as it came.
        if (code == win::SB_THUMBPOSITION || code == win::SB_THUMBTRACK) Message.Result = 1;
        return;
      }
      case SMC_AFTERSCROLL:
        UpdateBars(this, true);
        return;
      default:
        TacBaseWnd::SkinWndProc(Message);
        return AfterInherited(Message);
    }
  }
  if (!FormSkinData) {
    TacBaseWnd::SkinWndProc(Message);
    return AfterInherited(Message);
  }
  SkinnedMessage(Message);
}

void TacMDIWnd::SkinnedMessage(gui::TMessage& Message) {
  // WParam holds a DC only for WM_ERASEBKGND and WM_PRINT; the other cases must not use this value
  // as one.
  const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
  switch (Message.Msg) {
    case win::WM_NCPAINT: {
      if (!FormSkinned()) break;
      Message.Result = 1;
      if (MaximisedChild() || AnimationRunning) return;
      // The whole window's DC is needed because frame and bars lie outside the client area.
      const win::WindowDc windowDC = win::WindowDc::Whole(Handle);
      if (!windowDC) return;
      PaintMDIFrame(windowDC);
      // The bars come after the frame, so they stay on top where the two meet.
      PaintBars(windowDC);
      return;
    }
    case win::WM_PAINT:
      // Dropped without validating anything, so the area stays due for painting.
      if (AnimationRunning) return;
      break;
    case win::WM_ERASEBKGND: {
      if (!FormSkinned() || !dc) break;
      if (AnimationRunning) return;
      // Set before the check for a maximised child, so the system does not erase behind that child
      // either.
      Message.Result = 1;
      if (MaximisedChild()) return;
      TSavedDC saved(dc);
      PaintMDIArea(dc, false);
      return;
    }
    case win::WM_PRINT: {
      if (!FormSkinned() || !dc) break;
      Message.Result = 0;
      if ((Provider && Provider->HasExtBorder()) || MaximisedChild()) return;
      TSavedDC saved(dc);
      PaintMDIArea(dc, true);
      PaintBars(dc);
      return;
    }
    case win::WM_WINDOWPOSCHANGING:
      if (Provider) Provider->ParentBgChanged();
      break;
    case win::WM_STYLECHANGED:
      PassOn(Message);
      return;
    case win::WM_HSCROLL:
    case win::WM_VSCROLL: {
      const auto code = win::LOWORD(win::DWORD(Message.WParam));
      // Drag steps are swallowed here; the children move once, when the thumb is released.
      if (code == win::SB_THUMBTRACK) return;
      if (code == win::SB_THUMBPOSITION) return ThumbScroll(Message);
      break;
    }
    case win::WM_MDITILE:
    case win::WM_MDICASCADE:
      return ChildrenArranged(Message);
    case win::WM_MDISETMENU:
      PassOn(Message);
      if (Provider) Provider->MenuChanged();
      return;
    default:
      break;
  }
  TacBaseWnd::SkinWndProc(Message);
  AfterInherited(Message);
}

// The drag steps left the children where they were and set no position on the client; the
// released thumb's place goes to the client's own scrolling, which moves the children once
// and works its bars out again.
void TacMDIWnd::ThumbScroll(gui::TMessage& Message) {
  // The message carries the position in 16 bits: 300 arrives as 300, and -5 is packed as 65531,
  // which reads as -5 again when taken as signed.
  const win::WPARAM released =
      win::MAKEWPARAM(win::SB_THUMBPOSITION, win::WORD(int16_t(ScrollTrack.LastTrackPos)));
  win::LPARAM none = 0;
  Message.Result = CallPrevWndProc(Handle, Message.Msg, released, none);
}

void TacMDIWnd::ChildrenArranged(gui::TMessage& Message) {
  // The client arranges its children first; the steps below work on the result.
  PassOn(Message);
  if (gui::TForm* child = Form && Form->FormStyle() == gui::fsMDIForm ? Form->ActiveMDIChild() : nullptr;
      child && child->HandleAllocated()) {
    const win::HWND wnd = child->Handle();
    // Takes the system menu style off the active child and leaves its other style bits as they
    // are.
    win::SetWindowLongA(wnd, win::GWL_STYLE, win::GetWindowLongA(wnd, win::GWL_STYLE) & ~win::LONG(win::WS_SYSMENU));
  }
  if (Provider) Provider->ChildrenArranged();
  win::InvalidateRect(Handle, nullptr, true);
  // Includes the children and the frame, which the plain invalidation above does not reach.
  win::RedrawWindow(Handle, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ALLCHILDREN | win::RDW_FRAME);
  if (Provider) Provider->RefreshSysMenu();
}

void TacMDIWnd::AfterInherited(const gui::TMessage& Message) {
  if (Detached) return;
  switch (Message.Msg) {
    case win::WM_MDICALCCHILDSCROLL:
    case win::WM_PARENTNOTIFY: {
      // Read after the inherited call, when the client has already switched its scroll styles. The
      // bars' Visible flags must be set before UpdateBars works with them.
      const win::LONG style = win::GetWindowLongA(Handle, win::GWL_STYLE);
      if (VertBar) VertBar->Visible = style & win::WS_VSCROLL;
      if (HorzBar) HorzBar->Visible = style & win::WS_HSCROLL;
      UpdateBars(this, true);
      return;
    }
    case win::WM_MDIREFRESHMENU:
      if (Provider) Provider->RepaintFrameNow();
      return;
    default:
      return;
  }
}

}  // namespace skin
