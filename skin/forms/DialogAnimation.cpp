// The show and hide animations of a skinned dialog, around the steps and the hide timer the
// forms use: the picture is the dialog's window image with its children painted in.
#include <memory>

#include "graphics/PNGDraw.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/Blit.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/ControlHelpers.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/animations/FormAnimations.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/paint/GlowEffect.h"
#include "skin/engine/paint/LayeredHelpers.h"
#include "skin/engine/paint/MaskPixels.h"
#include "skin/forms/AcProvider.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/DialogWnd.h"
#include "skin/forms/FormShowHide.h"

namespace skin {

namespace {

// A copy of the window image that the animations own.
std::unique_ptr<gui::TBitmap> CopyOfImage(gui::TBitmap& Image) {
  auto copy = graphics::MakeBitmap32(Image.Width(), Image.Height());
  win::BitBlt(copy->Canvas()->Handle(), 0, 0, Image.Width(), Image.Height(), Image.Canvas()->Handle(), 0, 0,
              win::SRCCOPY);
  return copy;
}

// Every way out of the show: the dialog paints again and is redrawn whole.
void EndShow(win::HWND Wnd) {
  win::SendMessageA(Wnd, win::WM_SETREDRAW, 1, 0);
  AnimationRunning = false;
  win::RedrawWindow(Wnd, nullptr, nullptr,
                    win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW | win::RDW_FRAME);
}

}  // namespace

void CaptureDialogImage(TacDialogWnd& Dialog, gui::TBitmap* Bitmap, bool FromScreen) {
  if (!Bitmap || Bitmap->Empty()) return;
  const win::HWND wnd = Dialog.Handle;
  win::RECT client{};
  ClientRectInWindow(wnd, client);
  const int left = Dialog.ClientOffsetLeft(), top = Dialog.ClientOffsetTop();
  const int width = client.right - client.left, height = client.bottom - client.top;
  const win::HDC target = Bitmap->Canvas()->Handle();
  if (FromScreen) {
    const win::HDC dc = win::GetWindowDC(wnd);
    const int saved = win::SaveDC(dc);
    win::BitBlt(target, left, top, width, height, dc, client.left, client.top, win::SRCCOPY);
    win::RestoreDC(dc, saved);
    win::ReleaseDC(wnd, dc);
    SetAlphaChannel(Bitmap, {left, top, left + width, top + height}, 255, false);
    return;
  }
  const int saved = win::SaveDC(target);
  win::SetWindowOrgEx(target, -left, -top, nullptr);
  win::IntersectClipRect(target, 0, 0, width, height);
  TacProvider::PrintChildWindows(wnd, target);
  win::RestoreDC(target, saved);
  // Around a dialog with a border window lies its shadow, which keeps its own alpha.
  const gui::TRect opaque = Dialog.FExtBorder ? gui::TRect{left, top, left + width, top + height}
                                              : gui::TRect{0, 0, Bitmap->Width(), Bitmap->Height()};
  SetAlphaChannel(Bitmap, opaque, 255, false);
}

void AnimateDialogShow(TacDialogWnd& Dialog, int Time, uint8_t FinalAlpha, TacAnimType Mode) {
  const win::HWND wnd = Dialog.Handle;
  // As with forms, a dialog with a border window shows at once.
  if (Dialog.FExtBorder) return;
  AnimationRunning = true;
  Dialog.CommonData->FBgDirty = true;
  PaintDialogCache(Dialog);
  gui::TBitmap* cache = Dialog.CommonData->Cache();
  if (!cache || cache->Empty()) return EndShow(wnd);
  const std::unique_ptr<gui::TBitmap> image = CopyOfImage(*cache);
  CaptureDialogImage(Dialog, image.get(), false);

  ShowPictureAbove(wnd, *image, Time, FinalAlpha, Mode, true, [&] { EndShow(wnd); });
}

void AnimateDialogHide(TacDialogWnd& Dialog) {
  AnimationRunning = true;
  FreeAllGlowEffects();
  gui::TBitmap* cache = Dialog.CommonData->Cache();
  std::unique_ptr<gui::TForm> cover = std::move(Dialog.FHideCover);
  if (!cache || cache->Empty() || !Dialog.Manager) {
    AnimationRunning = false;
    return;
  }
  std::unique_ptr<gui::TBitmap> image = CopyOfImage(*cache);
  if (Dialog.FExtBorder) {
    // The border window, as large as the image with its shadow, fades the picture away. Its
    // client area is the one taken when the dialog was asked to close, else painted now.
    if (!Dialog.FExtBorder->Updating) CaptureDialogImage(Dialog, image.get(), false);
    cover.reset(Dialog.FExtBorder->ReleaseBorderWnd());
    Dialog.FExtBorder.reset();
  } else {
    if (!cover) cover.reset(MakeCoverForm(Dialog.Handle));
    SetAlphaChannel(image.get(), {0, 0, image->Width(), image->Height()}, 255, false);
  }
  const TacFormHide* hide = Dialog.Manager->AnimEffects()->DialogHide();
  StartHideAnimation(cover.release(), std::move(image), hide->Time(), hide->Mode(), 255);
  AnimationRunning = false;
}

}  // namespace skin
