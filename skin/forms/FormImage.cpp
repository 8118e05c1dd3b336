// The form image: one picture of the whole window (frame, title bar, caption buttons, menu
// line, client background) in the cache of the provider's skin data, rebuilt only when the
// skin data says the look changed. An image that cannot be made leaves the frame to the platform.
#include "graphics/DCFills.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "skin/engine/messages/Broadcasts.h"
#include "skin/engine/paint/ControlBorder.h"
#include "skin/engine/ControlHelpers.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/paint/SectionPaint.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/SkinManager.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

bool MaximisedChildShowing(const gui::TCustomForm* Form) {
  if (Form->FormStyle() != gui::fsMDIForm) return false;
  const gui::TForm* child = Form->ActiveMDIChild();
  return child && child->WindowState() == gui::wsMaximized && child->Visible();
}

// "MDIAREA" where an MDI parent's client window shows: inside the frame, below the title and
// menu line, beside the aligned children. Each pixel lies over the image's own pixel there.
void PaintMDIAreaSection(TsSkinProvider& Provider, int Width, int Height) {
  gui::TCustomForm* form = Provider.Form();
  gui::TBitmap* image = Provider.SkinData()->Cache();
  const gui::TRect s = Provider.GetShadowSizes();
  const int full = Provider.FullBorderWidth(true);
  const int y0 = GetOwnFrameWidth(form->WindowHandle(), Provider.FExtBorder, true) +
                 GetFormCaptionHeight(Provider, true) + s.top;
  int menu = Provider.HasMenuLine() ? 1 : 0;
  if (Provider.HasMenuLine() && Provider.HasVisibleMenuItems())
    menu += Provider.MenuLineCount() * Provider.MenuLineHeight();
  const gui::TRect r{AlignedChildrenExtent(form, gui::alLeft, false) + full + s.left,
                     AlignedChildrenExtent(form, gui::alTop, false) + menu + y0 + form->BorderWidth(),
                     Width - full - AlignedChildrenExtent(form, gui::alRight, false) - s.right,
                     Height - full - AlignedChildrenExtent(form, gui::alBottom, false) - s.bottom};
  if (win::IsRectEmpty(&r)) return;
  const graphics::TCacheInfo self{image, 0, 0, 0, true};
  TsSkinManager* manager = Provider.Manager();
  PaintSectionToDC(SectionIndexOf(&manager->Skin(), "MDIAREA"), "MDIAREA", self, manager, image->Canvas()->Handle(),
                   {r.left, r.top}, r, 0);
}

}  // namespace

graphics::TCacheInfo TsSkinProvider::ImageCacheInfo() const {
  return {FSkinData->Cache(), ClientOffsetLeft(), ClientOffsetTop(), 0, true};
}

bool TsSkinProvider::ImageRefused() const { return FRefusedImage.Refused(ImageWidth(), ImageHeight()); }

void PaintFormCache(TsSkinProvider& Provider) {
  gui::TCustomForm* form = Provider.Form();
  TsCommonData& data = *Provider.SkinData();
  TsSkinManager* manager = Provider.Manager();
  if (form->ControlState().Contains(gui::csCreating) || (Provider.FFormFlags & ffBlendOnMoving) || !manager ||
      !data.Section() || !form->HandleAllocated() || Provider.ImageRefused())
    return;
  const int width = Provider.ImageWidth(), height = Provider.ImageHeight();
  try {
    if (!data.Cache()) {
      data.FCache = graphics::MakeBitmap32(width, height);
      data.UpdateOpaqueState(false);
      if (!form->ComponentState().Contains(gui::csLoading)) {
        gui::TMessage message{SM_ALPHACMD, MakeSkinCmdWParam(SMC_OPAQUESTATE), 1, 0};
        BroadcastToControls(form, message);
      }
    }
    // A maximised child's menu line is still changing while the image is being updated: the
    // update's end paints it. Outside an update the dirty menu line is built with the image
    // (waiting for it there would keep the image old for as long as the child stays maximised).
    if (MaximisedChildShowing(form) && Provider.FMenuLineDirty && data.FInUpdate) {
      data.SetUpdatingFlag(false);
      return;
    }
    if (data.FBgDirty) Provider.PaintFormCacheNow();
  } catch (const gui::EOutOfResources&) {
    // Raising from here would reach the message loop from inside painting, and the error box,
    // activating and repainting the form, would raise again.
    Provider.FRefusedImage.Refuse(data, form->HandleAllocated() ? form->WindowHandle() : nullptr, width, height);
    return;
  }
  Provider.FRefusedImage.Made();
  Provider.FMenuLineDirty = false;
  data.FBgDirty = false;
  if (form->OnPaint && data.DependsOnParent()) {
    gui::TCanvas* canvas = form->Canvas();
    const win::HDC own = canvas->Handle();
    const win::HDC image = data.Cache()->Canvas()->Handle();
    const int saved = win::SaveDC(image);
    win::SetWindowOrgEx(image, -Provider.ClientOffsetLeft(), -Provider.ClientOffsetTop(), nullptr);
    canvas->Lock();
    canvas->SetHandle(image);
    form->OnPaint(form);
    canvas->SetHandle(own);
    canvas->Unlock();
    win::RestoreDC(image, saved);
  }
  Provider.FFirstPaintDone = true;
  data.FBgDirty = false;
  data.SetUpdatingFlag(false);
}

void TsSkinProvider::FallBackToPlatformFrame() {
  if (ImageRefused()) {
    UpdateExBorders(false);
    UpdateSysMenuStyle(false);
    win::SetWindowRgn(FOwnerForm->Handle(), nullptr, false);
    FOuterRects.clear();
    FRegionDirty = true;
    win::RedrawWindow(FOwnerForm->Handle(), nullptr, nullptr,
                      win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN);
  }
  FRefusedImage.Report(FOwnerForm);
}

void TsSkinProvider::RetryImage() {
  if (!FRefusedImage.Retry()) return;
  FSkinData->FBgDirty = true;
  FRegionDirty = true;
  UpdateSysMenuStyle(true);
  win::RedrawWindow(FOwnerForm->Handle(), nullptr, nullptr,
                    win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN);
}

void TsSkinProvider::PaintFormCacheNow() {
  TsCommonData& data = *FSkinData;
  TsSkinManager* manager = Manager();
  gui::TBitmap* image = data.Cache();
  const int width = ImageWidth(), height = ImageHeight();
  const gui::TRect s = GetShadowSizes();
  const gui::TRect area{s.left, s.top, width - s.right, height - s.bottom};
  const int state = StateIndexFor(data.FSectionIndex);
  const bool extendedDraw = FExtBorder && manager->Skin().Data.ExtBorderMode == 1;

  FRegionDirty = true;
  image->SetSize(width, height);
  graphics::TCacheInfo parent = graphics::EmptyCacheInfo;
  if (FOwnerForm->Parent()) {
    TacBgInfo info;
    QueryControlBg(info, FOwnerForm->Parent(), false);
    parent = BgInfoToCacheInfo(info);
  }
  const int full = FullBorderWidth(true);
  if (data.FStateFlags & sfOpaque) {
    if (!FExtBorder) {
      const int menuBand = MenuLineCount() * MenuLineHeight() + 1;
      graphics::FillDCRect(image->Canvas()->Handle(),
                           {0, 0, image->Width(), GetFormCaptionHeight(*this, true) + full + menuBand}, GetFormColor());
    } else {
      graphics::FillDCRect(image->Canvas()->Handle(), area, GetFormColor());
    }
    if (!extendedDraw) {
      gui::TRect inner = area;
      PaintBorderToCache(image->Canvas()->Handle(), area, full, inner, state, data);
    }
  } else if (HasBorder() || (FOwnerForm->Parent() && !extendedDraw)) {
    PaintControlItem(data, parent, true, image, {FOwnerForm->Left(), FOwnerForm->Top()}, area, state);
  } else {
    PaintSectionBackground(data.FSectionIndex, data.SkinSection(), parent, SectionOwnColor, -1, -1, manager, image,
                           {0, 0}, area, state);
  }
  if (GripVisible() && data.DependsOnParent()) {
    data.FBgDirty = false;
    PaintSizeGrip(image->Canvas()->Handle());
  }
  if (!extendedDraw) PaintTitleBar();
  if (HasMenuLine() && HasVisibleMenuItems() && MenuLineHeight() > 0 && FDrawNonClientArea && manager->SkinnedPopups())
    PaintMenuLine();
  if (FExtBorder && !extendedDraw) PaintCaptionText();
  if (FMDIHelper) PaintMDIAreaSection(*this, width, height);
  if (FExtBorder) PaintFormShadow();
  if (!FExtBorder) PaintCaptionText();
  if (GetFormCaptionHeight(*this, true) > 0 && FDrawNonClientArea) {
    SaveButtonsArea(false);
    PaintCaptionButtons();
  }
}

}  // namespace skin
