// The caption buttons of the form image: laid out right to left from the title's right end,
// drawn in their state, and their hot and pressed states.
#include <algorithm>

#include "graphics/Blending.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/EdgeDrawing.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/PictureBounds.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/SBAnimation.h"
#include "skin/forms/SkinProvider.h"
#include "skin/forms/SystemCaptionButton.h"

namespace skin {

namespace {

// The rows of the title kept by SaveButtonsArea, so that restoring puts back only those.
int SavedRows(const gui::TBitmap* Back, int Rows) { return std::min(Back->Height(), Rows); }

}  // namespace

// Needs a clean title strip saved by SaveButtonsArea; it is put back first, so that new button
// states aren't drawn over old ones. The buttons are then placed leftwards, and each Rect set here
// is what PaintCaptionButton later redraws.
void TsSkinProvider::PaintCaptionButtons() {
  TsSkinManager* manager = Manager();
  gui::TBitmap* image = FSkinData->Cache();
  if (!HasBorder() || !manager || !image) return;
  const TsSkinArrays& skin = manager->Skin();
  const win::HWND wnd = FOwnerForm->Handle();
  RestoreButtonsArea();
  const gui::TRect s = GetShadowSizes();
  // x is the right edge of the next button. An image 500 wide with margin 4, shadow 10 and frame 8
  // starts at 478; a close button 28 wide takes 450 to 478, and with spacing 2 the next one ends
  // at 448.
  int x = image->Width() - skin.Data.TitleButtonRightMargin - s.right - GetWndFrameWidth(wnd, FExtBorder, true);
  const int spacing = HasStdBorderStyle() ? skin.Data.TitleButtonSpacing : 0;
  const int global = skin.CommonIndexes.GlobalInfoSection;
  auto globalMask = [&](const char* Name) { return MaskIndexOf(&skin, global, "GLOBALINFO", Name); };
  // BICONNORM of GLOBALINFO, else of the form's section.
  auto normalImage = [&] {
    const int index = globalMask("BICONNORM");
    return MaskIndexValid(&skin, index) ? index
                                        : MaskIndexOf(&skin, FSkinData->FSectionIndex, FSkinData->SkinSection(),
                                                      "BICONNORM");
  };
  int count = 0;
  // Sets the right edge, lets PlaceCaptionButton work out the rest, then moves x past the button.
  // The order of the calls is therefore the order on screen, from right to left.
  auto place = [&](TacCaptionButton& Button, int ImageIndex, TsTitleButton* Title, bool Enabled) {
    Button.Rect.right = x;
    PlaceCaptionButton(Button, count, ImageIndex, Title, Enabled);
    x = Button.Rect.left - spacing;
  };
  // The close button decides for the whole group: without it, neither maximise, minimise nor help
  // is placed.
  if (FSysMenu && FSysMenu->VisibleClose()) {
    // A skin without the buttons' images gets the system's buttons: the form keeps them.
    place(FCloseButton, FCloseButton.ImageIndex, nullptr, true);
    if (FSysMenu->VisibleMax()) {
      // On a maximised form this button restores, so it takes the normal-size image and is enabled
      // by EnabledRestore.
      if (win::IsZoomed(wnd))
        place(FMaxButton, normalImage(), nullptr, FSysMenu->EnabledRestore());
      else
        place(FMaxButton, globalMask("BICONMAX"), nullptr, FSysMenu->EnabledMax());
    }
    if (FSysMenu->VisibleMin()) {
      if (win::IsIconic(wnd))
        place(FMinButton, normalImage(), nullptr, FSysMenu->EnabledRestore());
      else
        place(FMinButton, FMinButton.ImageIndex, nullptr, FSysMenu->EnabledMin());
    }
    if (FOwnerForm->BorderIcons().Contains(gui::biHelp)) place(FHelpButton, FHelpButton.ImageIndex, nullptr, true);
  }
  if (FTitleButtons->Count() > 0) {
    // An extra gap of 8 pixels sets the user's buttons apart from the system's.
    x -= 8;
    for (int i = 0; i < FTitleButtons->Count(); ++i) {
      TsTitleButton* title = FTitleButtons->Items(i);
      if (!title->Visible()) continue;
      TacCaptionButton& button = title->BtnData;
      // The code uses the index in the whole list, hidden buttons included, so that ButtonOf can
      // get back to the item by subtracting HitUserButton.
      button.HitCode = HitUserButton + i;
      // Index -1 makes DrawCaptionButtonFace draw nothing for a title button, which leaves the
      // glyph below as its whole picture.
      place(button, title->UseSkinData() && MaskIndexValid(&skin, FUserButtonMask) ? FUserButtonMask : -1, title,
            title->Enabled());
      gui::TBitmap* glyph = title->Glyph();
      if (glyph->Empty()) continue;
      // Centres the glyph: 16 pixels in a button 24 wide start 4 from its left edge.
      DrawTitleGlyph(image, glyph, button.Rect.left + (gui::RectWidth(button.Rect) - glyph->Width()) / 2,
                     button.Rect.top + (gui::RectHeight(button.Rect) - glyph->Height()) / 2);
    }
  }
  if (ChildButtonsShown()) {
    const int w = ChildButtonWidth(), h = ChildButtonHeight();
    const int frame = GetWndFrameWidth(wnd, FExtBorder, true);
    const int y = GetOwnFrameWidth(wnd, FExtBorder, true) + GetFormCaptionHeight(*this, true) + s.top +
                  (MenuLineHeight() - h) / 2 + (MenuLineCount() - 1) * MenuLineHeight();
    const TsSystemMenu* childMenu = ActiveMDIChildProvider->FSysMenu.get();
    // The right edges leave one pixel between neighbours. For an image 500 wide, frame 8, shadow
    // 10 and w 16, close spans 465 to 481, maximise 448 to 464 and minimise 431 to 447.
    struct TChild {
      TacCaptionButton& Button;
      int Right;
      bool Normal;
    } children[] = {
        {FChildMinButton, image->Width() - frame - 2 * w - s.right - 3, FActive && childMenu && childMenu->EnabledMin()},
        {FChildMaxButton, image->Width() - frame - w - s.right - 2, FActive && childMenu && childMenu->EnabledRestore()},
        {FChildCloseButton, image->Width() - frame - s.right - 1, FActive},
    };
    for (TChild& c : children) {
      // The rectangle is set even when the skin has no image for the button; in that case nothing
      // is drawn here.
      c.Button.Rect = {c.Right - w, y, c.Right, y + h};
      if (MaskIndexValid(&skin, c.Button.ImageIndex))
        DrawMaskState(image, {c.Button.Rect.left, c.Button.Rect.top}, c.Button.State, ImageCacheInfo(),
                      skin.Masks[size_t(c.Button.ImageIndex)], c.Normal ? 1 : 2);
    }
  }
}

// The caller sets Rect.right and has checked that there is a manager; left, top and bottom are
// worked out here. The vertical place depends on the skin's alignment, the extended border and
// whether the form is maximised.
void TsSkinProvider::PlaceCaptionButton(TacCaptionButton& Button, int& Count, int ImageIndex,
                                        TsTitleButton* TitleButton, bool Enabled) {
  TsSkinManager* manager = Manager();
  const TsSkinData& data = manager->Skin().Data;
  const win::HWND wnd = FOwnerForm->Handle();
  const gui::TRect s = GetShadowSizes();
  const bool zoomed = win::IsZoomed(wnd);
  const int plainFrame = GetWndFrameWidth(wnd, FExtBorder, false);
  // Kept in the button because PaintCaptionButton later redraws from this index without choosing
  // an image again.
  Button.ImageIndex = ImageIndex;
  Button.Rect.left = Button.Rect.right - (TitleButton ? TitleButtonWidth(TitleButton) : CaptionButtonWidth(Button));
  const int height = CaptionButtonHeight();
  int top;
  // Aligned to the top: the button hangs from the title's upper edge. The other branch centres it
  // between the top of the frame and the bottom of the caption.
  if (Button.UseVAlign && data.TitleButtonVAlign == 1) {
    if (FExtBorder && zoomed)
      top = data.TitleButtonTopMargin != 0 ? plainFrame + s.top : s.top;
    else if (FExtBorder)
      top = FExtBorder->TitleTop() + data.TitleButtonTopMargin;
    else
      top = s.top;
    if (zoomed) {
      // A maximised window normally reaches past the screen edge by its frame, so the button moves
      // down: a plain frame of 8 adds 7. A form with a maximum size is left out of this.
      if (!FOwnerForm->Constraints()->MaxHeight() && !FOwnerForm->Constraints()->MaxWidth()) top += plainFrame - 1;
      if (FExtBorder) {
        if (data.ExtTitleHeight != data.ExtMaxTitleHeight) top += data.ExtTitleHeight - data.ExtMaxTitleHeight;
        top += data.ExtCenterOffset;
      }
    }
  } else {
    // With frame 8, caption 24, button height 18 and shadow 10, the top is (8 + 24 - 18) / 2 + 10
    // = 17.
    top = (GetOwnFrameWidth(wnd, FExtBorder, true) + GetFormCaptionHeight(*this, true) - height) / 2 + s.top;
    if (FExtBorder) top += data.ExtCenterOffset;
    if (zoomed) {
      if (FExtBorder) {
        top -= 2;
        if (data.ExtTitleHeight != data.ExtMaxTitleHeight)
          top += (data.ExtTitleHeight - data.ExtMaxTitleHeight - data.ExtCenterOffset) / 2 - 2;
      }
    }
    if (FExtBorder && FOwnerForm->WindowState() == gui::wsMaximized) top += plainFrame / 2;
    if (HasStdBorderStyle() && height < 16) top += 2;
  }
  Button.Rect.top = top;
  Button.Rect.bottom = top + height;
  // While a fade runs, the image gets the button's normal state, as the fade window shows the
  // changing one above it. A State of -1 is also drawn as 0.
  const bool animated = Button.Animation != nullptr;
  DrawCaptionButtonFace(Button, animated ? 0 : std::max(Button.State, 0), Enabled,
                        (!FActive || !Enabled) && (Button.State == 0 || animated));
  ++Count;
}

// Uses the skin's mask if there is one, otherwise the system's button. The system kind is found by
// comparing addresses, so Button must be the provider's own member; a copy would match none of
// them and draw nothing.
void TsSkinProvider::DrawCaptionButtonFace(const TacCaptionButton& Button, int State, bool Enabled, bool Faded) {
  TsSkinManager* manager = Manager();
  gui::TBitmap* image = FSkinData->Cache();
  if (!manager || !image) return;
  const gui::TRect& r = Button.Rect;
  if (MaskIndexValid(&manager->Skin(), Button.ImageIndex)) {
    DrawMaskState(image, {r.left, r.top}, State, ImageCacheInfo(), manager->Skin().Masks[size_t(Button.ImageIndex)],
                  Faded ? 2 : 1);
    return;
  }
  const win::HWND wnd = FOwnerForm->Handle();
  win::UINT kind;
  if (&Button == &FCloseButton || &Button == &FChildCloseButton) kind = win::DFCS_CAPTIONCLOSE;
  else if (&Button == &FMaxButton) kind = win::IsZoomed(wnd) ? win::DFCS_CAPTIONRESTORE : win::DFCS_CAPTIONMAX;
  else if (&Button == &FChildMaxButton) kind = win::DFCS_CAPTIONRESTORE;
  else if (&Button == &FMinButton) kind = win::IsIconic(wnd) ? win::DFCS_CAPTIONRESTORE : win::DFCS_CAPTIONMIN;
  else if (&Button == &FChildMinButton) kind = win::DFCS_CAPTIONMIN;
  else if (&Button == &FHelpButton) kind = win::DFCS_CAPTIONHELP;
  else return;  // a user's title button shows its glyph alone
  // The system's button, as high as the caption leaves room for, centred on the title band
  // (on its own rectangle in the menu line).
  const bool inTitle = &Button != &FChildCloseButton && &Button != &FChildMaxButton && &Button != &FChildMinButton;
  // In the title, the height limit and centre come from the caption band; in the menu line both
  // come from the button's own rectangle.
  const int caption = GetFormCaptionHeight(*this, true);
  DrawSystemCaptionButton(image->Canvas()->Handle(), r, kind, inTitle ? caption : gui::RectHeight(r),
                          inTitle ? GetShadowSizes().top + GetOwnFrameWidth(wnd, FExtBorder, true) + caption / 2
                                  : (r.top + r.bottom) / 2,
                          State, !Enabled || Faded);
}

// Keeps the right end of the title as it is now in the image. Call it when the title is painted
// but the buttons aren't, or their old states would come back with each restore. The strip fits
// just the image size it was taken from.
void TsSkinProvider::SaveButtonsArea(bool FullHeight) {
  gui::TBitmap* image = FSkinData->Cache();
  if (!image || !FTitleBackBmp) return;
  const win::HWND wnd = FOwnerForm->Handle();
  const int own = GetOwnFrameWidth(wnd, FExtBorder, true), caption = GetFormCaptionHeight(*this, true);
  FTitleBackBmp->SetPixelFormat(image->PixelFormat());
  // Frame, buttons, shadow and menu line are the skin's sizes: the area saved lies within the image.
  const gui::TRect area = BoundedPictureRect(
      0, 0, int64_t(GetWndFrameWidth(wnd, FExtBorder, true)) + ButtonsAreaWidth() + GetShadowSizes().right + 10,
      int64_t(own) + caption + GetWndFrameWidth(wnd, FExtBorder, false) + MenuLineHeight() + GetShadowSizes().top,
      gui::Rect(0, 0, image->Width(), image->Height()));
  // An empty area gives an empty bitmap, which RestoreButtonsArea and PaintCaptionButton both
  // skip.
  FTitleBackBmp->SetSize(std::max(gui::RectWidth(area), 0), std::max(gui::RectHeight(area), 0));
  // The bitmap may be higher than the part in use: with frame 8 and caption 24, 32 rows are saved
  // and restored unless FullHeight is set.
  FSavedButtonRows = FullHeight ? FTitleBackBmp->Height() : own + caption;
  // The strip ends one column before the image's right edge. For an image 500 wide and a strip of
  // 150, it covers columns 349 to 498; the restoring code must use the same offset.
  win::BitBlt(FTitleBackBmp->Canvas()->Handle(), 0, 0, FTitleBackBmp->Width(), SavedRows(FTitleBackBmp.get(), FSavedButtonRows),
              image->Canvas()->Handle(), image->Width() - FTitleBackBmp->Width() - 1, 0, win::SRCCOPY);
}

// Does nothing until SaveButtonsArea has stored a strip, so painting buttons before that is
// allowed.
void TsSkinProvider::RestoreButtonsArea() {
  gui::TBitmap* image = FSkinData->Cache();
  if (!image || !FTitleBackBmp || FTitleBackBmp->Empty() || FSavedButtonRows <= 0) return;
  win::BitBlt(image->Canvas()->Handle(), image->Width() - FTitleBackBmp->Width() - 1, 0, FTitleBackBmp->Width(),
              SavedRows(FTitleBackBmp.get(), FSavedButtonRows), FTitleBackBmp->Canvas()->Handle(), 0, 0, win::SRCCOPY);
}

// The plain numbers are the system's HTMINBUTTON, HTMAXBUTTON, HTCLOSE and HTHELP. The result
// points into the provider or a title button's item, and is null for codes without a button, so
// callers must test it.
TacCaptionButton* TsSkinProvider::ButtonOf(int HitCode) {
  switch (HitCode) {
    case 8: return &FMinButton;
    case 9: return &FMaxButton;
    case 20: return &FCloseButton;
    case 21: return &FHelpButton;
    case HitChildClose: return &FChildCloseButton;
    case HitChildMax: return &FChildMaxButton;
    case HitChildMin: return &FChildMinButton;
    default: break;
  }
  // HitUserButton + 2, that is 1002, gives item 2. HTCAPTION, 2, gives -998 and falls through to
  // null.
  const int index = HitCode - HitUserButton;
  if (index >= 0 && index < FTitleButtons->Count()) return &FTitleButtons->Items(index)->BtnData;
  return nullptr;
}

// Shows one button's present State, so the caller sets State first. Depending on skin and form,
// this starts a fade or redraws the button in the image and copies it to the window.
void TsSkinProvider::PaintCaptionButton(int HitCode) {
  TacCaptionButton* button = ButtonOf(HitCode);
  gui::TBitmap* image = FSkinData->Cache();
  TsSkinManager* manager = Manager();
  // Fading: the change shows in the button's fade window, not in the form.
  const bool childButton = HitCode >= HitChildClose && HitCode <= HitChildMin;
  // The buttons of a child that is no longer maximised are no longer on the menu line.
  if (childButton && !ChildButtonsShown()) return;
  // Any flag in FFormFlags rules the fade out and leads to direct drawing. This path returns even
  // when no button was found or it isn't shown.
  if (!childButton && manager && (manager->Effects()->GetAllowGlowing() || FExtBorder) && FFormFlags == 0) {
    if (button && button->State != -1)
      StartBtnAnimation(*button, button->State, button->State == 2 ? 1 : 10, button->State != 0, this);
    return;
  }
  if (!button || !image || !manager || !FOwnerForm->HandleAllocated()) return;
  // A user's button without the skin's image has nothing of the state to show.
  if (HitCode >= HitUserButton && !MaskIndexValid(&manager->Skin(), button->ImageIndex)) return;
  const gui::TRect& r = button->Rect;
  // The clean title under the button first, then the button in its state.
  if (FTitleBackBmp && !FTitleBackBmp->Empty() && HitCode < HitChildClose) {
    // The strip's left edge in the image, as in SaveButtonsArea. With 349, a button at x 450 is
    // restored from column 101 of the strip.
    const int left = image->Width() - FTitleBackBmp->Width() - 1;
    win::BitBlt(image->Canvas()->Handle(), r.left, r.top, gui::RectWidth(r), gui::RectHeight(r),
                FTitleBackBmp->Canvas()->Handle(), r.left - left, r.top, win::SRCCOPY);
  }
  // Stays true for close, help and the child buttons, which have no test here.
  bool enabled = true;
  if (HitCode == 9 && FSysMenu)
    enabled = win::IsZoomed(FOwnerForm->Handle()) ? FSysMenu->EnabledRestore() : FSysMenu->EnabledMax();
  else if (HitCode == 8 && FSysMenu)
    enabled = FSysMenu->EnabledMin();
  else if (HitCode >= HitUserButton)
    enabled = FTitleButtons->Items(HitCode - HitUserButton)->Enabled();
  DrawCaptionButtonFace(*button, std::max(button->State, 0), enabled, (!FActive || !enabled) && button->State == 0);
  const win::HWND wnd = FOwnerForm->Handle();
  // The image and the whole-window device context share coordinates here, so the button's
  // rectangle serves for both, and nothing outside it is copied.
  const win::WindowDc dc = win::WindowDc::Whole(wnd);
  win::BitBlt(dc, r.left, r.top, gui::RectWidth(r), gui::RectHeight(r), image->Canvas()->Handle(), r.left, r.top,
              win::SRCCOPY);
}

// Moves the hot state from one element to the next; 0 means none. An unchanged code returns at
// once, so repeated mouse moves over a button neither repaint it nor undo its pressed state.
void TsSkinProvider::SetHotButton(int HitCode, bool Repaint) {
  if (!FDrawNonClientArea || HitCode == FHotHitCode || (FHotHitCode == -1 && HitCode == 0)) return;
  if (FHotHitCode > 0)
    if (TacCaptionButton* previous = ButtonOf(FHotHitCode)) {
      previous->State = 0;
      // The index is in range, as ButtonOf has just found an item for the same code.
      if (FHotHitCode >= HitUserButton) FTitleButtons->Items(FHotHitCode - HitUserButton)->HideHint();
      if (Repaint) PaintCaptionButton(FHotHitCode);
    }
  // Codes without a button, such as HTCAPTION, are kept too, so that the next change is noticed;
  // they have no State to set.
  FHotHitCode = HitCode;
  if (TacCaptionButton* button = ButtonOf(HitCode)) {
    button->State = 1;
    if (HitCode >= HitUserButton) FTitleButtons->Items(HitCode - HitUserButton)->ShowHint();
  }
  // Reached when the pointer comes to a different element, which ends a press begun on the
  // previous one.
  CaptionButtonDown = false;
  if (Repaint && HitCode > 0) PaintCaptionButton(HitCode);
}

// Unlike SetHotButton, it goes on when the code is already the hot one, since a press usually
// follows hovering. A refused press leaves no hot element and doesn't set CaptionButtonDown.
void TsSkinProvider::SetPressedButton(int HitCode) {
  if (HitCode != FHotHitCode && FHotHitCode > 0)
    if (TacCaptionButton* previous = ButtonOf(FHotHitCode)) {
      previous->State = 0;
      PaintCaptionButton(FHotHitCode);
    }
  // The maximise button takes the press if maximising is enabled, or if the form is maximised and
  // restoring is. Without a system menu it is refused.
  if (HitCode == 9) {
    const bool zoomed = FOwnerForm->HandleAllocated() && win::IsZoomed(FOwnerForm->Handle());
    if (!FSysMenu || !(FSysMenu->EnabledMax() || (zoomed && FSysMenu->EnabledRestore()))) {
      FHotHitCode = 0;
      return;
    }
  }
  if (HitCode == HitChildMax && !(FSysMenu && FSysMenu->EnabledMax())) {
    FHotHitCode = 0;
    return;
  }
  FHotHitCode = HitCode;
  // State must be 2 before PaintCaptionButton runs, because the painting reads it from the button.
  if (TacCaptionButton* button = ButtonOf(HitCode)) button->State = 2;
  CaptionButtonDown = true;
  PaintCaptionButton(HitCode);
}

}  // namespace skin
