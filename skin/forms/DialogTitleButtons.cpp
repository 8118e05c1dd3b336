// The caption buttons of a skinned dialog: laid out right to left in the window image, drawn
// in their state, and one button repainted when its state changes (at once, or faded).
#include <algorithm>

#include "graphics/SystemRoutines.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/EdgeDrawing.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/DialogButtons.h"
#include "skin/forms/DialogWnd.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/SBAnimation.h"
#include "skin/forms/SystemCaptionButton.h"

namespace skin {

namespace {

// The skin may lack the image, so test the index with MaskIndexValid before using it to reach a
// mask.
int GlobalMask(const TsSkinArrays& Skin, const char* Name) {
  return MaskIndexOf(&Skin, Skin.CommonIndexes.GlobalInfoSection, "GLOBALINFO", Name);
}

// BICONNORM of GLOBALINFO, else of the dialog's section.
int NormalImage(const TacDialogWnd& D) {
  const TsSkinArrays& skin = D.Manager->Skin();
  const int global = GlobalMask(skin, "BICONNORM");
  return MaskIndexValid(&skin, global) ? global
                                       : MaskIndexOf(&skin, D.CommonData->FSectionIndex, D.CommonData->SkinSection(), "BICONNORM");
}

// The skin's spacing counts only for big button frames or when the close button uses the global
// image; otherwise the buttons touch.
int ButtonSpacing(const TacDialogWnd& D) {
  const TsSkinArrays& skin = D.Manager->Skin();
  return D.IsBigButtonFrame() || D.FCloseButton.ImageIndex == GlobalMask(skin, "BICONCLOSE") ? skin.Data.TitleButtonSpacing : 0;
}

// Where the row of buttons ends on the right.
int ButtonsRight(const TacDialogWnd& D) {
  // With an image 400 wide, a margin of 5, a shadow of 10 and a frame of 4 the row ends at 381.
  // Without an image the result is of no use, so both callers check for one.
  const gui::TBitmap* image = D.CommonData->Cache();
  gui::TRect s;
  D.GetShadowSizes(s);
  return (image ? image->Width() : 0) - D.Manager->Skin().Data.TitleButtonRightMargin - s.right - D.FrameWidth(true);
}

// The button in its state drawn into the window image: its skin image, else the system's button
// so that a skin without the image still leaves the dialog its buttons.
void DrawButtonFace(TacDialogWnd& D, const TacCaptionButton& Button, int ImageIndex, int State, bool Faded) {
  const TsSkinArrays& skin = D.Manager->Skin();
  gui::TBitmap* image = D.CommonData->Cache();
  const gui::TRect& r = Button.Rect;
  if (MaskIndexValid(&skin, ImageIndex)) {
    DrawMaskState(image, {r.left, r.top}, State, graphics::MakeCacheInfo(image), skin.Masks[size_t(ImageIndex)],
                  Faded ? 2 : 1);
    return;
  }
  // The kind is found by comparing addresses, so Button must be the dialog's own member. A copy
  // would be drawn as a close button.
  win::UINT kind = win::DFCS_CAPTIONCLOSE;
  if (&Button == &D.FMaxButton) kind = D.Maximized() ? win::DFCS_CAPTIONRESTORE : win::DFCS_CAPTIONMAX;
  else if (&Button == &D.FMinButton) kind = D.Minimized() ? win::DFCS_CAPTIONRESTORE : win::DFCS_CAPTIONMIN;
  else if (&Button == &D.FHelpButton) kind = win::DFCS_CAPTIONHELP;
  // Centred on the button's place, which the layout already centres on the title band.
  DrawSystemCaptionButton(image->Canvas()->Handle(), r, kind, GetDlgCaptionHeight(D, true), (r.top + r.bottom) / 2,
                          State, Faded);
}

// The caller sets Rect.right beforehand; the left edge follows from the width, and top and bottom
// from the skin's alignment. Enabled affects only how the face is drawn.
void PlaceTitleButton(TacDialogWnd& D, TacCaptionButton& Button, int ImageIndex, bool Enabled) {
  const TsSkinArrays& skin = D.Manager->Skin();
  const TsSkinData& data = skin.Data;
  gui::TRect s;
  D.GetShadowSizes(s);
  const bool zoomed = D.Maximized();
  // Measured by the image drawn now, which is a restore image while minimised or maximised.
  TacCaptionButton drawn = Button;
  drawn.ImageIndex = ImageIndex;
  const int height = D.TitleButtonHeight(drawn);
  Button.Rect.left = Button.Rect.right - D.TitleButtonWidth(drawn);
  int top;
  // Either the skin aligns the button to the top, or it is centred in the caption. The help button
  // is always centred. With a caption of 30, a frame of 4, a height of 20 and a top shadow of 10,
  // centring gives (30 + 4 - 20) / 2 + 10 = 17, before the additions for a border window.
  if (Button.UseVAlign && data.TitleButtonVAlign == 1 && &Button != &D.FHelpButton) {
    top = D.FExtBorder ? (zoomed ? s.top : D.FExtBorder->TitleTop()) + data.TitleButtonTopMargin : s.top;
    if (D.FExtBorder && zoomed) top += 3;
  } else {
    top = (GetDlgCaptionHeight(D, true) + D.OwnFrameWidth() - height) / 2 + s.top;
    if (D.FExtBorder && zoomed) top += D.FrameWidth(false) / 2;
    if (D.FExtBorder && data.ExtBorderMode == 1) top += data.ExtCenterOffset;
  }
  Button.Rect.top = top;
  Button.Rect.bottom = top + height;
  // PaintTitleButtons has set -1 for not shown; being placed makes the button a shown one in its
  // normal state.
  if (Button.State < 0) Button.State = 0;
  DrawButtonFace(D, Button, ImageIndex, Button.Animation ? 0 : Button.State, !D.FActive || !Enabled);
}

}  // namespace

// Lists the buttons from right to left, the order in which PaintTitleButtons places them. Without
// WS_SYSMENU in the saved style there are none, whatever the other styles say. The image and the
// enabled flag are those of the present action: a maximised dialog's maximise button gets the
// normal image and is enabled if restoring is.
std::vector<TShownButton> ShownButtons(TacDialogWnd& D) {
  std::vector<TShownButton> shown;
  if (!D.Manager || !(D.FSavedStyle & win::WS_SYSMENU)) return shown;
  shown.push_back({&D.FCloseButton, D.FCloseButton.ImageIndex, D.CloseEnabled()});
  if (D.FSavedStyle & win::WS_MAXIMIZEBOX) {
    if (D.Maximized())
      shown.push_back({&D.FMaxButton, NormalImage(D), D.RestoreEnabled()});
    else
      shown.push_back({&D.FMaxButton, D.FMaxButton.ImageIndex, D.MaxEnabled()});
  }
  if (D.FSavedStyle & win::WS_MINIMIZEBOX) {
    if (D.Minimized())
      shown.push_back({&D.FMinButton, NormalImage(D), D.RestoreEnabled()});
    else
      shown.push_back({&D.FMinButton, D.FMinButton.ImageIndex, D.MinEnabled()});
  }
  if (D.FSavedExStyle & win::WS_EX_CONTEXTHELP) shown.push_back({&D.FHelpButton, D.FHelpButton.ImageIndex, true});
  return shown;
}

// Codes without a caption button, such as 0 or HTSYSMENU, give null, so callers must test the
// result. The pointer leads into the dialog itself.
TacCaptionButton* DialogButtonOf(TacDialogWnd& D, int HitCode) {
  switch (HitCode) {
    case win::HTMINBUTTON: return &D.FMinButton;
    case win::HTMAXBUTTON: return &D.FMaxButton;
    case win::HTCLOSE: return &D.FCloseButton;
    case win::HTHELP: return &D.FHelpButton;
    default: return nullptr;
  }
}

// With a border window the whole window is updated and R is ignored. Otherwise only R is copied,
// at equal coordinates, because image and window share their top left corner.
void ShowDialogImagePart(TacDialogWnd& D, const gui::TRect& R) {
  if (D.FExtBorder) {
    D.FExtBorder->UpdateBorderWnd(true, 255);
    return;
  }
  gui::TBitmap* image = D.CommonData->Cache();
  const win::WindowDc dc = win::WindowDc::Whole(D.Handle);
  win::BitBlt(dc, R.left, R.top, gui::RectWidth(R), gui::RectHeight(R), image->Canvas()->Handle(), R.left, R.top,
              win::SRCCOPY);
}

// The space the row takes from the right edge of the image, with one spacing for each button.
// Three buttons of 20 with a spacing of 2 make 66; if the row ends at 381 in an image 400 wide, 19
// more give 85. The const_cast serves ShownButtons only: the buttons are copied, not changed.
int TacDialogWnd::TitleButtonsWidth() const {
  if (!Manager) return 0;
  int width = 0;
  for (const TShownButton& b : ShownButtons(const_cast<TacDialogWnd&>(*this))) {
    TacCaptionButton drawn = *b.Button;
    drawn.ImageIndex = b.ImageIndex;
    width += TitleButtonWidth(drawn) + ButtonSpacing(*this);
  }
  const gui::TBitmap* image = CommonData->Cache();
  return width + (image ? image->Width() - ButtonsRight(*this) : 0);
}

void TacDialogWnd::PaintTitleButtons() {
  // All four are reset first, so a button that is no longer shown keeps -1 and an empty rectangle,
  // and neither hit tests nor repaints find it.
  for (TacCaptionButton* b : {&FCloseButton, &FMaxButton, &FMinButton, &FHelpButton}) {
    b->State = -1;
    b->Rect = {};
  }
  if (!Manager || !CommonData->Cache()) return;
  int x = ButtonsRight(*this);
  const int spacing = ButtonSpacing(*this);
  for (const TShownButton& b : ShownButtons(*this)) {
    b.Button->Rect.right = x;
    PlaceTitleButton(*this, *b.Button, b.ImageIndex, b.Enabled);
    // If the close button spans 361 to 381 and the spacing is 2, the next one ends at 359.
    x = b.Button->Rect.left - spacing;
  }
}

// Draws the state the button already has, so set State before calling. It goes through the window
// image first and then to the screen.
void TacDialogWnd::RepaintTitleButton(int HitCode) {
  TacCaptionButton* button = DialogButtonOf(*this, HitCode);
  gui::TBitmap* image = CommonData->Cache();
  if (!button || !Manager || !image) return;
  const TsSkinArrays& skin = Manager->Skin();
  const bool shown = button->State != -1;
  // When glowing is allowed the animation takes over the change, and nothing is drawn directly.
  if (Manager->Effects()->GetAllowGlowing() && shown) {
    const TBtnFadeOwner owner{Handle, CommonData, FExtBorder.get(), nullptr};
    StartBtnAnimation(*button, button->State, button->State == 2 ? 1 : 10, button->State != 0, owner);
    return;
  }
  const gui::TRect& r = button->Rect;
  // In a narrow dialog the row can reach the icon on the left; a button that would start there is
  // not drawn.
  if (!shown || r.left <= FrameWidth(true) + win::GetSystemMetrics(win::SM_CXSMICON)) return;
  if (FTitleBackBmp) {
    // Restores the title behind the button, so that the new face does not mix with the old one.
    // The saved strip lines up with the image on the right: for an image of 400, a strip of 300
    // and a button at 361, the source is 300 - (400 - 361) = 261.
    const int sourceX = FTitleBackBmp->Width() - (image->Width() - r.left);
    win::BitBlt(image->Canvas()->Handle(), r.left, r.top, gui::RectWidth(r), gui::RectHeight(r),
                FTitleBackBmp->Canvas()->Handle(), sourceX, r.top, win::SRCCOPY);
  }
  // This choice has to agree with ShownButtons, or a button would change its image between a full
  // paint and a single repaint.
  int mask = button->ImageIndex;
  bool enabled = true;
  switch (HitCode) {
    case win::HTMAXBUTTON:
      if (Maximized()) {
        mask = NormalImage(*this);
        enabled = RestoreEnabled();
      } else {
        if (Minimized()) {
          const int global = GlobalMask(skin, "BICONMAX");
          if (MaskIndexValid(&skin, global)) mask = global;
        }
        enabled = MaxEnabled();
      }
      break;
    case win::HTMINBUTTON:
      if (Minimized()) {
        mask = NormalImage(*this);
        enabled = RestoreEnabled();
      } else {
        enabled = MinEnabled();
      }
      break;
    case win::HTCLOSE: enabled = CloseEnabled(); break;
    default: break;
  }
  // In an inactive dialog only the normal state is faded; a hot or pressed button that is enabled
  // shows in full.
  DrawButtonFace(*this, *button, mask, std::max(button->State, 0), !enabled || (button->State == 0 && !FActive));
  ShowDialogImagePart(*this, r);
}

}  // namespace skin
