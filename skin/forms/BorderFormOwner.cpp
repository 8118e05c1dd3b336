// What the border window asks of its owner. A form's provider and a dialog's adapter keep the
// same things under other names: the window, caption and menu-line heights, the icon, the
// flags, the hot caption element, the image and its client area.
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/user/Window.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/data/CommonData.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/DialogWnd.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

win::HWND TacBorderForm::OwnerWnd() const {
  if (Dialog) return Dialog->Handle;
  gui::TCustomForm* form = Provider->Form();
  return form && form->HandleAllocated() ? form->WindowHandle() : nullptr;
}

int TacBorderForm::OwnerCaptionHeight(bool Extended) const {
  return Dialog ? GetDlgCaptionHeight(*Dialog, Extended) : GetFormCaptionHeight(*Provider, Extended);
}

int TacBorderForm::OwnerMenuHeight() const { return Dialog ? 0 : Provider->MenuLineHeight(); }

gui::TRect TacBorderForm::OwnerIconRect() const { return Dialog ? Dialog->TitleIconRect() : Provider->GetIconRect(); }

uint32_t TacBorderForm::OwnerFlags() const { return Dialog ? Dialog->FFormFlags : Provider->FFormFlags; }

void TacBorderForm::SetOwnerHotButton(int HitCode) {
  if (Dialog)
    Dialog->SetHotButton(HitCode, true);
  else
    Provider->SetHotButton(HitCode, true);
}

void TacBorderForm::RepaintOwnerCache() {
  if (Dialog)
    PaintDialogCache(*Dialog);
  else
    PaintFormCache(*Provider);
}

void TacBorderForm::FreeOwnerAnimations() {
  if (Dialog)
    Dialog->FreeButtonFades();
  else
    Provider->FreeButtonAnimations();
}

void TacBorderForm::PaintOwnerContent() {
  if (Dialog)
    CaptureDialogImage(*Dialog, OwnerSkinData->Cache(), true);
  else if (FormSkinning.PaintFormWithControls)
    FormSkinning.PaintFormWithControls(Provider, OwnerSkinData->Cache());
}

gui::TRect TacBorderForm::OwnerClientRect(int NewWidth, int NewHeight) const {
  const win::HWND owner = OwnerWnd();
  if (Dialog) {
    const TacDialogWnd& d = *Dialog;
    int width = ClientWidthOf(owner), height = ClientHeightOf(owner);
    if (d.FFormFlags & dffBorderFromSize) {
      // The dialog is about to get its new size: the hole shows no more than it had.
      if (d.FPrevClientRect.right > 0 && d.FPrevClientRect.right < width) width = d.FPrevClientRect.right;
      if (d.FPrevClientRect.bottom > 0 && d.FPrevClientRect.bottom < height) height = d.FPrevClientRect.bottom;
      const int left = d.ClientOffsetLeft(), top = d.ClientOffsetTop();
      return {left, top, left + width, top + height};
    }
    const gui::TRect s = ShadowSizes();
    const gui::TBitmap* image = OwnerSkinData->Cache();
    const int border = GetExBorderWidth(this);
    const int left = s.left + border, bottom = (image ? image->Height() : 0) - border - s.bottom;
    return {left, bottom - height, left + width, bottom};
  }
  TsSkinProvider& p = *Provider;
  gui::TCustomForm* form = p.Form();
  // The client offsets lie past the form's BorderWidth, which is part of the client area here:
  // the hole starts where the client area does, or it reaches past the right and bottom frame.
  const int inset = form->BorderWidth();
  const int left = p.ClientOffsetLeft() - inset;
  int top = p.ClientOffsetTop() - inset;
  int width = ClientWidthOf(owner) + p.SkinnedBarSize(sbkVert);
  int height = ClientHeightOf(owner) + p.SkinnedBarSize(sbkHorz);
  if ((p.FFormFlags & ffBorderResizing) && !form->Showing()) {
    // The form is about to get the new size: the hole must not show what lies beyond it. A
    // previous size of 0 (none yet) is no size to keep.
    if (p.FPrevClientRect.right > 0 && p.FPrevClientRect.right < width)
      width = p.FPrevClientRect.right;
    else if (NewWidth > form->Constraints()->MinWidth())
      width += NewWidth - form->Width();
    if (p.FPrevClientRect.bottom > 0 && p.FPrevClientRect.bottom < height)
      height = p.FPrevClientRect.bottom;
    else if (NewHeight > form->Constraints()->MinHeight())
      height += NewHeight - form->Height();
  }
  const int bottom = top + height;
  top -= p.MenuLineCount() * p.MenuLineHeight();
  return {left, top, left + width, bottom};
}

}  // namespace skin
