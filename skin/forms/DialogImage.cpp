// The window image of a skinned dialog: background and frame of its section, the title with
// icon and caption text, the caption buttons, and with a border window the shadow around it.
#include <memory>
#include <string>

#include "graphics/GlowText.h"
#include "graphics/PNGDraw.h"
#include "graphics/SkinShared.h"
#include "graphics/SystemRoutines.h"
#include "graphics/TextPrimitives.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/gdi/Text.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/user/StandardIcons.h"
#include "platform/win/user/Window.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/paint/SectionPaint.h"
#include "skin/engine/paint/PictureBounds.h"
#include "skin/forms/DialogWnd.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/FormShadow.h"
#include "skin/forms/TitleIcon.h"

namespace skin {

namespace {

// DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS, and the same with DT_CALCRECT.
constexpr win::UINT kCaptionFormat = 0x8824, kMeasureFormat = 0x8C24;

// Where the parts of the image lie.
struct TImageFrame {
  gui::TRect Shadow;  // shadow margins
  gui::TRect Window;  // the dialog window in the image
  int TitleBottom;
  bool ExDraw;  // the border window draws the frame and the title over the shadow
};

void PaintDlgTitle(TacDialogWnd& Dialog, const TImageFrame& F) {
  const int caption = GetDlgCaptionHeight(Dialog, true);
  TsSkinManager* manager = Dialog.Manager;
  gui::TBitmap* image = Dialog.CommonData->Cache();
  if (caption == 0 || !manager || !image) return;
  const TsSkinArrays& skin = manager->Skin();
  const bool iconic = Dialog.Minimized();
  const int state = Dialog.FActive ? 1 : 0;
  const int title = SectionIndexOf(&skin, "FORMTITLE");
  if (!F.ExDraw) {
    const gui::TRect r{F.Window.left, F.Window.top, F.Window.right, iconic ? F.Window.bottom : F.TitleBottom};
    PaintSectionItem(title, "FORMTITLE", graphics::MakeCacheInfo(image), -1, -1, manager, image, {0, 0}, r, state);
  }
  // Over the border window's title too.
  Dialog.PaintTitleIcon();

  gui::TCanvas* canvas = image->Canvas();
  canvas->Font()->SetHandle(graphics::CreateCaptionFont());
  canvas->Font()->SetHeight(graphics::GetCaptionFontHeight());
  if (gui::Application && gui::Application->MainForm())
    canvas->Font()->SetCharset(gui::Application->MainForm()->Font()->Charset());

  // The icon is always drawn (the application's when the dialog has none), so the text
  // always starts right of it.
  gui::TRect r{};
  r.left = Dialog.FrameWidth(true) + win::GetSystemMetrics(win::SM_CXSMICON) + 4 +
           skin.Data.TitleButtonLeftMargin + F.Shadow.left;
  r.top = F.Shadow.top + 2;
  r.right = image->Width() - Dialog.TitleButtonsWidth() - 6 - F.Shadow.right;
  r.bottom = F.TitleBottom;
  if (F.ExDraw) {
    r.top += skin.Data.ExtCenterOffset;
    r.bottom += skin.Data.ExtCenterOffset;
  }
  if (win::IsRectEmpty(&r)) return;
  const std::string& text = Dialog.WindowText;
  gui::TSize size{};
  graphics::DCTextExtent(canvas->Handle(), text, size);
  r.top += (r.bottom - r.top - size.cy) / 2;
  r.bottom = r.top + size.cy;

  // Without a title section the text takes the dialog's own section's colours.
  int section = SectionIndexValid(&skin, title) ? title : Dialog.CommonData->FSectionIndex;
  canvas->Brush()->SetStyle(gui::bsClear);
  if (SectionIndexValid(&skin, Dialog.FCaptionSection)) {
    win::RECT measured = r;
    win::DrawTextA(canvas->Handle(), text.c_str(), int(text.size()), &measured, kMeasureFormat);
    const gui::TRect back{measured.left - 4, measured.top - 2, measured.right + 4, measured.bottom + 2};
    // The title strip under the text is the caption's background.
    gui::TRect stripRect = gui::Rect(0, 0, image->Width(), F.TitleBottom);
    std::unique_ptr<gui::TBitmap> strip = MakeBoundedPicture(stripRect, gui::Rect(0, 0, image->Width(), image->Height()));
    if (!strip) strip = graphics::MakeBitmap32(0, 0);
    win::BitBlt(strip->Canvas()->Handle(), 0, 0, strip->Width(), strip->Height(), canvas->Handle(), 0, 0, win::SRCCOPY);
    PaintSectionItem(Dialog.FCaptionSection, "CAPTION", graphics::MakeCacheInfo(strip.get()), -1, -1, manager, image,
                     {back.left, back.top}, back, state);
    section = Dialog.FCaptionSection;
  }
  if (!graphics::GlowDisabled && section >= 0) {
    const TsGeneralData& s = skin.Sections[size_t(section)];
    const int glow = Dialog.FActive ? s.HotTextGlowSize : s.TextGlowSize;
    std::unique_ptr<gui::TBitmap> mask;
    if (glow > 0)
      graphics::DrawGlowText(image, text, r, kCaptionFormat, 15, glow, Dialog.FActive ? s.HotTextGlowColor : s.TextGlowColor,
                             mask);
  }
  if (Dialog.FExtBorder)
    WriteSkinText(image, text, true, manager, Dialog.FActive, section, kCaptionFormat, r);
  else
    WriteTextForSection(canvas, text, true, manager, Dialog.FActive, section, kCaptionFormat, r);
}

}  // namespace

void TacDialogWnd::PaintTitleIcon() {
  gui::TBitmap* image = CommonData->Cache();
  if (!image) return;
  win::HICON icon = FIconHandle ? FIconHandle : win::LoadIconA(nullptr, win::IDI_APPLICATION);
  const gui::TRect r = TitleIconRect();
  DrawTitleIcon(image, r, icon, gui::RectWidth(r), gui::RectHeight(r));
}

void TacDialogWnd::SaveTitleBG() {
  gui::TBitmap* image = CommonData->Cache();
  if (!image) return;
  gui::TRect s;
  GetShadowSizes(s);
  const int height = std::min(image->Height(), TitleAreaHeight() + s.top);
  if (!FTitleBackBmp) FTitleBackBmp = graphics::MakeBitmap32(image->Width(), height);
  FTitleBackBmp->SetSize(image->Width(), height);
  win::BitBlt(FTitleBackBmp->Canvas()->Handle(), 0, 0, image->Width(), height, image->Canvas()->Handle(), 0, 0,
              win::SRCCOPY);
}

gui::TSize DialogImageSize(TacDialogWnd& Dialog) {
  Dialog.GetWndGeometry();
  int height = Dialog.FDlgHeight, width = Dialog.FDlgWidth;
  if (const TacBorderForm* border = Dialog.FExtBorder.get()) {
    gui::TRect shadow;
    Dialog.GetShadowSizes(shadow);
    height += GetExTitleDelta(border) + GetExBorderDelta(border) + shadow.top + shadow.bottom;
    if (!Dialog.Minimized()) width += 2 * GetExBorderDelta(border) + shadow.left + shadow.right;
  }
  return {width, height};
}

bool TacDialogWnd::ImageRefused() const {
  return FRefusedImage.Any() && FRefusedImage.Refused(WindowWidthOf(Handle), WindowHeightOf(Handle));
}

void PaintDialogCache(TacDialogWnd& Dialog) {
  if ((Dialog.FFormFlags & dffBlendOnMoving) || Dialog.ImageRefused()) return;
  TsCommonData& data = *Dialog.CommonData;
  TsSkinManager* manager = Dialog.Manager;
  if (!manager) return;
  const TsSkinArrays& skin = manager->Skin();
  const bool iconic = Dialog.Minimized();
  const TacBorderForm* border = Dialog.FExtBorder.get();

  TImageFrame f{};
  Dialog.GetShadowSizes(f.Shadow);
  const auto [width, height] = DialogImageSize(Dialog);
  try {
    if (!data.FCache || data.FCache->PixelFormat() != gui::pf32bit)
      data.FCache = graphics::MakeBitmap32(width, height);
    else
      data.FCache->SetSize(width, height);
    gui::TBitmap* image = data.Cache();

    f.TitleBottom = Dialog.OwnFrameWidth() + GetDlgCaptionHeight(Dialog, true) + f.Shadow.top;
    f.Window = {f.Shadow.left, f.Shadow.top, width - f.Shadow.right, height - f.Shadow.bottom};
    if (iconic) f.Window.bottom = f.TitleBottom + 1 - f.Shadow.bottom;
    f.ExDraw = border && skin.Data.ExtBorderMode == 1;

    if (data.FBgDirty) {
      Dialog.FRegionDirty = true;
      Dialog.FChildBrushes.Clear();
      if (SectionIndexValid(&skin, data.FSectionIndex)) {
        const int state = Dialog.FActive ? 1 : 0;
        if (f.ExDraw)
          PaintSectionBackground(data.FSectionIndex, data.SkinSection(), graphics::EmptyCacheInfo, SectionOwnColor, -1,
                                 -1, manager, image, {0, 0}, f.Window, state);
        else
          PaintControlItem(data, graphics::EmptyCacheInfo, true, image, {0, 0}, f.Window, state);
        if (!f.ExDraw) PaintDlgTitle(Dialog, f);
        if (border) {
          const TShadowFrame shadow{image, f.Shadow, Dialog.FActive, GetDlgCaptionHeight(Dialog, true),
                                    Dialog.FrameWidth(true)};
          PaintShadowFrame(*manager, *border, shadow, [&] { PaintDlgTitle(Dialog, f); });
        }
        // Saved on every rebuild: a button repainted later must get the title as it is now
        // (active or not, this skin), not as it was when the image first had this width.
        if (MaskIndexValid(&skin, data.FBorderMask)) Dialog.SaveTitleBG();
        if (GetDlgCaptionHeight(Dialog, true) != 0) Dialog.PaintTitleButtons();
      }
    }
  } catch (const gui::EOutOfResources&) {
    // Raising from here would reach the message loop from inside painting, and the error box,
    // activating and repainting the dialog, would raise again.
    Dialog.FRefusedImage.Refuse(data, Dialog.Handle, WindowWidthOf(Dialog.Handle), WindowHeightOf(Dialog.Handle));
    return;
  }
  Dialog.FRefusedImage.Made();
  data.FBgDirty = false;
}

}  // namespace skin
