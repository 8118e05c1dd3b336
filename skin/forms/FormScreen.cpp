// Copies of the form image to the screen: the frame strips onto the window's non-client area,
// the client background under the child controls.
#include <algorithm>

#include "graphics/DCFills.h"
#include "graphics/DwmBinding.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/CacheCopies.h"
#include "skin/engine/paint/PaintChildren.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

// Brings the form's cached image to the screen, painting that image first where it is out of date.
// PaintNonClient settles the window region, then copies the frame by one of three routes: the menu
// line alone with a border window, PaintFrameStrips for a skinned, iconic or frameless form, or
// four plain strips. WMPaint and PaintWithControls both reach the client area through
// PaintClientArea, which copies the background around the child controls and then lets the
// children update. The routes share the image and its FBgDirty flag, and AnimationRunning decides
// whether an ordinary paint message draws at all.
void Copy(win::HDC DC, int X, int Y, int Width, int Height, win::HDC Source, int SourceX, int SourceY) {
  win::BitBlt(DC, X, Y, Width, Height, Source, SourceX, SourceY, win::SRCCOPY);
}

// With a border window the form keeps its system frame, hidden by its region, and the border
// window shows frame and title; only the menu line lies inside the form's region, so only that
// comes from the image. The form's BorderWidth lies inside its client area on this platform.
void PaintExtendedMenuLine(TsSkinProvider& Provider, win::HDC DC) {
  if (Provider.SkinData()->FBgDirty) PaintFormCache(Provider);
  gui::TBitmap* image = Provider.SkinData()->Cache();
  if (!image || !Provider.HasMenuLine()) return;
  const win::HWND wnd = Provider.Form()->Handle();
  const gui::TRect s = Provider.GetShadowSizes();
  const int frame = GetWndFrameWidth(wnd, Provider.FExtBorder, false);
  const int lines = Provider.MenuLineCount() * Provider.MenuLineHeight() + 1;
  // With a frame of 8, a caption height of 30 and FSysTitleMin set this is 34, the same row at
  // which UpdateFormRgn starts the region of such a form.
  const int top = frame + GetFormCaptionHeight(Provider, false) - (Provider.FSysTitleMin ? 4 : 0);
  const int x = GetWndFrameWidth(wnd, Provider.FExtBorder, true) + s.left, width = image->Width() - s.left - s.right;
  Copy(DC, frame, top, width, lines, image->Canvas()->Handle(), x,
       Provider.ClientOffsetTop() - lines - Provider.Form()->BorderWidth());
  // Unless the skin draws the extended frame itself, the shadow's inner part (FORMOFFSET wide)
  // lies over the line's ends in the image: there the line's background kept from before the
  // shadow shows, as beside the client area the form's own client does.
  const TsSkinManager* manager = Provider.Manager();
  gui::TBitmap* line = Provider.FMenuLineImage.get();
  if (!manager || manager->Skin().Data.ExtBorderMode == 1 || !line || line->Empty()) return;
  const int offset = manager->Skin().Data.ExtFormOffset;
  // The image column that column 0 of the kept line stands for; subtracting it turns image columns
  // into columns of the kept line.
  const int lineX = Provider.ClientOffsetLeft() - Provider.Form()->BorderWidth();
  const win::HDC kept = line->Canvas()->Handle();
  // With s.left = 10, offset = 12 and x = 18, columns 18 to 21 of the image are replaced, so left
  // is 4. The minimum keeps the piece within the strip, and zero or less means there is nothing to
  // replace.
  const int left = std::min(s.left + offset, x + width) - x;
  if (left > 0) Copy(DC, frame, top, left, lines, kept, x - lineX, 0);
  const int right = std::max(image->Width() - s.right - offset, x);
  if (x + width > right) Copy(DC, frame + right - x, top, x + width - right, lines, kept, right - lineX, 0);
}

}  // namespace

// Runs in a fixed order: menus, region, image, copy, border window. The region comes first because
// setting it can end this call early and leave the drawing to a later paint.
void TsSkinProvider::PaintNonClient() {
  if (ZoomedChildOnCreate || !FDrawNonClientArea || !FOwnerForm->HandleAllocated()) return;
  if (FResizeMode == rmBorder && graphics::DwmCompositionOn()) FResizeMode = rmStandard;
  // An MDI child gets its frame painted here only while it is the active child and maximised.
  if (FOwnerForm->FormStyle() == gui::fsMDIChild &&
      !(ActiveMDIChildProvider == this && FOwnerForm->WindowState() == gui::wsMaximized))
    return;
  // The flag is set only when RefreshMainMenu succeeds, so the attempt is repeated at each paint
  // until it does.
  if (!FMenusHooked && RefreshMainMenu()) FMenusHooked = true;
  const win::HWND wnd = FOwnerForm->Handle();
  const bool iconic = win::IsIconic(wnd);
  if (!FRegionSetting && FRegionDirty) {
    if (HasBorder() || HasThickFrame(wnd) || iconic) {
      // MakeFormRgn reads the list filled here, so this must come before UpdateFormRgn. The dirty
      // flag is also cleared before that call, because UpdateFormRgn sets it again when it builds
      // a region.
      FillOuterRects();
      FRegionDirty = false;
      // A showing, unmaximised form with a chosen position gets its region without a redraw and is
      // painted below in the same call. Otherwise the region call is asked to redraw, unless an
      // animation runs, and this call stops there.
      if (FOwnerForm->Showing() && FOwnerForm->Position() != gui::poDefault && !win::IsZoomed(wnd)) {
        UpdateFormRgn(false);
      } else {
        UpdateFormRgn(!AnimationRunning);
        return;
      }
    } else {
      win::SetWindowRgn(wnd, nullptr, false);
    }
  }
  FSkinData->SetUpdatingFlag(false);
  if (!FSkinData->Cache() || FSkinData->Cache()->Width() == 0) FSkinData->FBgDirty = true;
  // The window DC has its origin at the window's top left corner, frame included, so positions in
  // it match those in the form image.
  const win::HDC dc = win::GetWindowDC(wnd);
  const int saved = win::SaveDC(dc);
  if (FExtBorder) {
    PaintExtendedMenuLine(*this, dc);
  } else if (HasBorder() || !HasThickFrame(wnd) || iconic) {
    PaintFrameStrips(dc);
  } else {
    if (FSkinData->FBgDirty) PaintFormCache(*this);
    gui::TBitmap* image = FSkinData->Cache();
    const win::HDC source = image->Canvas()->Handle();
    // With a full border of 5 the strips are 8 pixels thick; the bottom one starts at height - 8.
    const int b = FullBorderWidth(true) + 3, width = FOwnerForm->Width(), height = FOwnerForm->Height();
    Copy(dc, 0, 0, width, b, source, 0, 0);
    Copy(dc, 0, b, b, image->Height(), source, 0, b);
    Copy(dc, b, height - b, width - b, b, source, b, height - b);
    Copy(dc, image->Width() - b, b, b, image->Height(), source, image->Width() - b, b);
  }
  win::RestoreDC(dc, saved);
  win::ReleaseDC(wnd, dc);
  // The border window is updated from here only while it does not exist yet or is not visible.
  if (FExtBorder && BorderFormSlots.Update && BorderFormSlots.Wnd) {
    const win::HWND border = BorderFormSlots.Wnd(FExtBorder);
    if (!border || !win::IsWindowVisible(border)) BorderFormSlots.Update(FExtBorder, true, 255);
  }
  FRegionSetting = false;
}

void TsSkinProvider::PaintFrameStrips(win::HDC DC) {
  TsCommonData& data = *FSkinData;
  const win::HWND wnd = FOwnerForm->Handle();
  // A clean image is reused only when DependsOnParent() holds; in the other cases it is painted
  // anew at each call.
  if (data.FBgDirty || !data.DependsOnParent() || !data.Cache()) {
    const gui::TBitmap* image = data.Cache();
    // The old image is examined before PaintFormCache runs. The children are marked dirty here
    // only as long as the first paint is not done.
    if (FMenuLineDirty || MaskIsSingle(data.FBorderMask, Manager()) || !image || image->Width() != ImageWidth() ||
        image->Height() != FOwnerForm->Height() || !HasBorder())
      FChildrenDirty = !FFirstPaintDone;
    PaintFormCache(*this);
    data.FBgDirty = false;
    data.SetUpdatingFlag(false);
  }
  // Fetched again because there may have been no image before PaintFormCache ran.
  gui::TBitmap* image = data.Cache();
  if (!image) return;
  const win::HDC source = image->Canvas()->Handle();
  // WS_CAPTION consists of two style bits, one of them WS_BORDER, so the whole mask is compared; a
  // plain border alone must not count as a caption.
  const bool caption = (win::DWORD(win::GetWindowLongA(wnd, win::GWL_STYLE)) & win::WS_CAPTION) == win::WS_CAPTION;
  const int top = caption ? HeaderHeight() : OwnBorderWidth(true);
  const int full = FullBorderWidth(true), own = OwnBorderWidth(true);
  const int menu = HasMenuLine() && HasVisibleMenuItems() ? MenuLineCount() * MenuLineHeight() + 1 : 0;
  // The image row from which the side strips are read. An own frame of 8, a caption of 30, one
  // menu line of 20 plus its extra row and no BorderWidth give 8 + 30 + 21 = 59.
  const int sides = (win::IsIconic(wnd) ? 1 : 0) + GetOwnFrameWidth(wnd, FExtBorder, false) +
                    GetFormCaptionHeight(*this, true) + menu + FOwnerForm->BorderWidth();
  const int width = image->Width(), height = image->Height(), formHeight = FOwnerForm->Height();
  Copy(DC, 0, 0, width, top, source, 0, 0);
  Copy(DC, 0, top, full, height - top, source, 0, sides);
  Copy(DC, full, formHeight - own, width - full, own, source, GetWndFrameWidth(wnd, FExtBorder, true) +
       FOwnerForm->BorderWidth(), formHeight - own);
  Copy(DC, width - full, top, own, height - own, source, width - full, sides);
}

void TsSkinProvider::PaintClientArea(win::HDC DC, bool EndUpdates) {
  TsCommonData& data = *FSkinData;
  const gui::TRect client = FOwnerForm->ClientRect();
  const bool mdiParent = FOwnerForm->FormStyle() == gui::fsMDIForm;
  if (!(data.FStateFlags & sfOpaque)) {
    // With FUrgent set the image is taken as it stands, without painting it first.
    if (!data.FUrgent) PaintFormCache(*this);
    if (!mdiParent && data.Cache()) {
      const int left = ClientOffsetLeft(), top = ClientOffsetTop();
      // The client area sits inside the form image at the client offsets: a 300 by 200 client at
      // offset 8, 50 is read from 8, 50, 308, 250 and lands at 0, 0.
      CopyCacheExceptChildren(FOwnerForm, data, {left, top, left + client.right, top + client.bottom}, client, DC,
                              false, 0, 0);
      PaintChildrenToDC(DC, FOwnerForm, true, {0, 0});
    }
    // The children are released, and the adapter told that the parent is updated, only after the
    // background has been painted.
    if (EndUpdates) {
      EndChildUpdates(FOwnerForm);
      if (FCtrlAdapter) {
        gui::TMessage message{SM_ALPHACMD, MakeSkinCmdWParam(SMC_PARENTUPDATED), 0, 0};
        FCtrlAdapter->HandleMessage(message);
      }
    }
  } else if (!mdiParent) {
    graphics::FillDCRect(DC, client, GetFormColor());
  }
  FChildrenDirty = false;
}

void TsSkinProvider::WMPaint(gui::TMessage& Message) {
  const win::HWND wnd = FOwnerForm->Handle();
  if (FShowAnimating || (AnimationRunning && !Message.WParam) ||
      FOwnerForm->ComponentState().Contains(gui::csDestroying)) {
    // The empty BeginPaint and EndPaint pair validates the update region; without it Windows would
    // keep sending WM_PAINT.
    win::PAINTSTRUCT ps{};
    win::BeginPaint(wnd, &ps);
    win::EndPaint(wnd, &ps);
    return;
  }
  win::PAINTSTRUCT ps{};
  // During an animation this point is reached only with a nonzero WParam, and then the canvas is
  // drawn on without BeginPaint.
  const bool ownPaint = !AnimationRunning;
  if (ownPaint) win::BeginPaint(wnd, &ps);
  gui::TCanvas* canvas = FOwnerForm->Canvas();
  const int saved = win::SaveDC(canvas->Handle());
  canvas->Lock();
  FSkinData->SetUpdatingFlag(FOwnerForm->Parent() ? FSkinData->IsUpdating() : false);
  const bool hiddenChild = FOwnerForm->FormStyle() == gui::fsMDIChild && !(ActiveMDIChildProvider == this &&
                                                                          FOwnerForm->WindowState() == gui::wsMaximized);
  if (!hiddenChild) PaintClientArea(canvas->Handle(), true);
  canvas->Unlock();
  win::RestoreDC(canvas->Handle(), saved);
  if (ownPaint) win::EndPaint(wnd, &ps);
}

void TsSkinProvider::PaintWithControls(win::HDC DC) {
  const win::HWND wnd = FOwnerForm->Handle();
  // The caller's DC is used only if it is the one stored in FPrintDC; otherwise the form's own
  // client DC is fetched and must be released at the end.
  const bool own = DC && DC == FSkinData->FPrintDC;
  const win::HDC dc = own ? DC : win::GetDC(wnd);
  FSkinData->SetUpdatingFlag(false);
  // Unlike in WMPaint, an MDI child is skipped only when a different child is active and
  // maximised.
  const bool hiddenChild = FOwnerForm->FormStyle() == gui::fsMDIChild && ActiveMDIChildProvider &&
                           ActiveMDIChildProvider != this &&
                           ActiveMDIChildProvider->Form()->WindowState() == gui::wsMaximized;
  if (!FShowAnimating && !FOwnerForm->ComponentState().Contains(gui::csDestroying) && !hiddenChild) {
    const int saved = win::SaveDC(dc);
    // Graphic children are clipped out while the background is drawn; RestoreDC lifts that
    // clipping, and PaintChildrenToDC then draws the children.
    graphics::ExcludeGraphicChildren(dc, FOwnerForm, 0, 0, 0);
    PaintClientArea(dc, true);
    if (GripVisible()) {
      // Shifts the origin so that the grip can be painted in whole-window coordinates: the point
      // at the client offsets falls on client position 0, 0.
      win::SetWindowOrgEx(dc, ClientOffsetLeft(), ClientOffsetTop(), nullptr);
      PaintSizeGrip(dc);
    }
    win::RestoreDC(dc, saved);
    PaintChildrenToDC(dc, FOwnerForm, true, {0, 0});
  }
  if (!own) win::ReleaseDC(wnd, dc);
}

}  // namespace skin
