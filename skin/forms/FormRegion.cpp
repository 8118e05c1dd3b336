// The window region of a skinned form: its rectangle with the skin's transparent corners cut
// out, a plain inset rectangle while maximised, and nothing where another component owns it.
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/MaskPixels.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/SkinProvider.h"
#include "skin/forms/WindowRegion.h"

namespace skin {

// Builds the window region in two steps that share FOuterRects. FillOuterRects gathers the
// rectangles to cut away from the border mask, at the top and bottom of the form, and from the
// title's own mask. MakeFormRgn subtracts that list from the form's rectangle, and UpdateFormRgn
// chooses between this shape and an inset rectangle. UpdateFormRgn does not refill the list, so
// FillOuterRects has to run first whenever the skin or the size has changed, as PaintNonClient
// does.
void TsSkinProvider::FillOuterRects() {
  FOuterRects.clear();
  TsSkinManager* manager = Manager();
  if (!manager) return;
  const TsSkinArrays& skin = manager->Skin();
  if (MaskIndexValid(&skin, FSkinData->FBorderMask)) {
    const TsMaskData& mask = skin.Masks[size_t(FSkinData->FBorderMask)];
    MaskOuterRects(FOuterRects, ImageWidth(), mask, false, 0);
    MaskOuterRects(FOuterRects, ImageWidth(), mask, true, FOwnerForm->Height() - MaskBottomWidth(mask));
  }
  const int title = TitleSkinIndex();
  if (SectionIndexValid(&skin, title)) {
    const int mask = MaskIndexOf(&skin, title, TitleSkinName(), "BORDERSMASK");
    if (MaskIndexValid(&skin, mask)) MaskOuterRects(FOuterRects, ImageWidth(), skin.Masks[size_t(mask)], false, 0);
  }
}

win::HRGN TsSkinProvider::MakeFormRgn(int X, int Y) const {
  return RectRgnWithout(gui::TRect{X, Y, X + ImageWidth(), Y + FOwnerForm->Height()}, FOuterRects, X, Y);
}

void TsSkinProvider::UpdateFormRgn(bool Redraw) {
  if (!FDrawNonClientArea || FInMenuLoop || !FOwnerForm->HandleAllocated()) return;
  const win::HWND wnd = FOwnerForm->Handle();
  if (!HasBorder() && !win::IsIconic(wnd) && !HasThickFrame(wnd)) return;
  // Until the first paint is done the form is asked whether its region belongs to someone else;
  // getting RegionOwnedAnswer back leaves the region alone.
  if (!FFirstPaintDone && FOwnerForm->Perform(WM_REGIONQUERY, RegionOwnedAnswer, 0) == win::LRESULT(RegionOwnedAnswer))
    return;
  if (FOwnerForm->Parent() && FOwnerForm->DragKind() == gui::dkDock) {
    win::SetWindowRgn(wnd, nullptr, false);
    return;
  }
  // Stays set while the region is applied: a non-client paint arriving meanwhile skips its region
  // step and does not come back here.
  FRegionSetting = true;
  win::HRGN region;
  const int width = FOwnerForm->Width(), height = FOwnerForm->Height();
  if (FExtBorder) {
    const int a = GetWndFrameWidth(wnd, FExtBorder, false);
    // With a frame of 8, a caption height of 30 and FSysTitleMin set, the region starts at row 8 +
    // 30 - 4 = 34.
    const int b = FSysTitleMin ? a + GetFormCaptionHeight(*this, false) - 4
                               : GetOwnFrameWidth(wnd, FExtBorder, false) + GetFormCaptionHeight(*this, false) + a;
    region = win::CreateRectRgn(a, b, width - a, height - a);
  } else if (win::IsZoomed(wnd) && !FOwnerForm->Constraints()->MaxWidth() && !FOwnerForm->Constraints()->MaxHeight() &&
             FOwnerForm->FormStyle() != gui::fsMDIChild) {
    // With dx = 8 and a width of 1936 the region spans columns 8 to 1928, dropping the frame on
    // both sides.
    const int dx = GetWndFrameWidth(wnd, nullptr, false), dy = GetOwnFrameWidth(wnd, nullptr, false);
    region = win::CreateRectRgn(dx, dy, width - dx, height - dy);
  } else {
    region = MakeFormRgn(0, 0);
  }
  FRegionDirty = true;
  // The region is built again at every non-client paint.
  SetRegionWhenChanged(wnd, region, Redraw);
  FRegionSetting = false;
}

}  // namespace skin
