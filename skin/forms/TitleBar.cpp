// The title bar of the form image: the title section, the TITLEBAR decoration behind the
// buttons and the caption text with its glow and the added title.
#include <algorithm>
#include <string>

#include "graphics/Blending.h"
#include "graphics/GlowText.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/Text.h"
#include "platform/win/user/Window.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/SectionPaint.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

// DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS, and the same with DT_CALCRECT.
constexpr win::UINT kCaptionFormat = 0x8824, kMeasureFormat = 0x8C24;
// The whole text's size: DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, without the ellipsis, which
// would shorten any text to "..." in the empty rectangle measured from.
constexpr win::UINT kSizeFormat = 0xC20;

bool IsMainForm(const gui::TCustomForm* Form) { return gui::Application && gui::Application->MainForm() == Form; }

gui::TSize TextSize(gui::TCanvas* Canvas, const std::string& Text) {
  // Empty text skips the measuring and counts as zero wide and zero high in the layout.
  if (Text.empty()) return {0, 0};
  win::RECT r{0, 0, 0, 0};
  win::DrawTextA(Canvas->Handle(), Text.c_str(), int(Text.size()), &r, kSizeFormat);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

// Picks mask indexes from the skin's GLOBALINFO section for the caption buttons. Without a manager
// or that section it returns early and the buttons keep the indexes they had. Look-ups that find
// nothing are stored too, so an index needs a MaskIndexValid test before it is used on Masks.
void TsSkinProvider::FindTitleButtons() {
  TsSkinManager* manager = Manager();
  if (!manager) return;
  const TsSkinArrays& skin = manager->Skin();
  const int global = skin.CommonIndexes.GlobalInfoSection;
  if (!SectionIndexValid(&skin, global)) return;
  auto look = [&](const char* Name) { return MaskIndexOf(&skin, global, "GLOBALINFO", Name); };
  auto valid = [&](int Index) { return MaskIndexValid(&skin, Index); };
  auto set = [](TacCaptionButton& Button, int Index, bool VAlign) {
    Button.ImageIndex = Index;
    Button.UseVAlign = VAlign;
  };
  FMinButton.HitCode = 8;
  FMaxButton.HitCode = 9;
  FCloseButton.HitCode = 20;
  if (HasStdBorderStyle()) {
    set(FMinButton, look("BICONMIN"), true);
    set(FMaxButton, look("BICONMAX"), true);
    int close = -1;
    // A close button with neither maximise nor minimise beside it prefers the BICLOSEALONE image
    // and falls back to BICONCLOSE when the skin lacks it. Without FSysMenu it counts as standing
    // alone.
    if (FSysMenu && (FSysMenu->VisibleMax() || FSysMenu->VisibleMin())) {
      close = look("BICONCLOSE");
    } else {
      close = look("BICLOSEALONE");
      if (!valid(close)) close = look("BICONCLOSE");
    }
    set(FCloseButton, close, true);
    set(FHelpButton, look("BICONHELP"), false);
  } else {
    set(FCloseButton, look("SICONCLOSE"), false);
    set(FMinButton, look("SICONMIN"), false);
    set(FMaxButton, look("SICONMAX"), false);
    const int help = look("SICONHELP");
    set(FHelpButton, valid(help) ? help : look("BICONHELP"), false);
  }
  const bool mdiParent = FOwnerForm->FormStyle() == gui::fsMDIForm;
  // The close image decides for the whole set: if it is not valid, all four buttons change to the
  // BICON images together, even where the skin has another SICON image.
  if (!valid(FCloseButton.ImageIndex)) {
    set(FCloseButton, look("BICONCLOSE"), true);
    set(FMinButton, look("BICONMIN"), true);
    set(FMaxButton, look("BICONMAX"), true);
    set(FHelpButton, look("BICONHELP"), true);
    if (mdiParent && !manager->ComponentState().Contains(gui::csDesigning)) {
      set(FChildMinButton, look("BICONMIN"), true);
      set(FChildMaxButton, look("BICONMAX"), true);
      set(FChildCloseButton, look("BICONCLOSE"), true);
    }
  } else if (mdiParent) {
    set(FChildMinButton, look("SICONMIN"), false);
    set(FChildMaxButton, look("SICONMAX"), false);
    set(FChildCloseButton, look("SICONCLOSE"), false);
    // Here the minimise image decides for all three child buttons, which then share the form's own
    // images.
    if (!valid(FChildMinButton.ImageIndex)) {
      set(FChildMinButton, FMinButton.ImageIndex, true);
      set(FChildMaxButton, FMaxButton.ImageIndex, true);
      set(FChildCloseButton, FCloseButton.ImageIndex, true);
    }
  }
  FUserButtonMask = look("TITLEBUTTON");
}

// Paints back to front into the cached form image: the title section, then the icon, then the
// TITLEBAR mask, which therefore lies over both at the right end.
void TsSkinProvider::PaintTitleBar() {
  const int caption = GetFormCaptionHeight(*this, true);
  TsSkinManager* manager = Manager();
  gui::TBitmap* image = FSkinData->Cache();
  if (caption <= 0 || !FDrawNonClientArea || !manager || !image) return;
  const TsSkinArrays& skin = manager->Skin();
  const win::HWND wnd = FOwnerForm->Handle();
  const gui::TRect s = GetShadowSizes();
  const int own = GetOwnFrameWidth(wnd, FExtBorder, true);
  const gui::TRect area{s.left, s.top, image->Width() - s.right, image->Height() - s.bottom};
  const int title = TitleSkinIndex();
  const bool extendedDraw = FExtBorder && skin.Data.ExtBorderMode == 1;
  if (SectionIndexValid(&skin, title) && !extendedDraw) {
    gui::TRect r = area;
    // The title normally ends below the caption: with own = 4, caption = 26 and a top shadow of
    // 10, bottom is 40. A minimised form other than the main form keeps the whole area inside the
    // shadow.
    if (!(win::IsIconic(wnd) && !IsMainForm(FOwnerForm))) r.bottom = own + caption + s.top;
    PaintSectionItem(title, TitleSkinName(), ImageCacheInfo(), -1, -1, manager, image, {0, 0}, r,
                     StateIndexFor(title));
  }
  PaintTitleIcon();
  if (SysButtonCount() > 0) {
    // The mask is looked up in the form's section, not in the title section painted above, so it
    // can be drawn even when that one is missing.
    const int mask = MaskIndexOf(&skin, FSkinData->FSectionIndex, FSkinData->SkinSection(), "TITLEBAR");
    if (MaskIndexValid(&skin, mask))
      DrawSkinMask(image, {ImageWidth() - TitleMaskSpan(mask), 0, image->Width(), own + caption},
                   graphics::EmptyCacheInfo, skin.Masks[size_t(mask)], StateIndexFor(FSkinData->FSectionIndex), true);
  }
}

// Lays out and draws the main caption and the added title as one line. The rectangle r is narrowed
// in steps: the room between icon and buttons, the text height, the alignment, then what follows
// the main text. Both texts are measured before either is drawn, because the alignment needs their
// total width.
void TsSkinProvider::PaintCaptionText() {
  const int caption = GetFormCaptionHeight(*this, true);
  TsSkinManager* manager = Manager();
  gui::TBitmap* image = FSkinData->Cache();
  if (caption <= 0 || !FDrawNonClientArea || !manager || !image) return;
  const TsSkinArrays& skin = manager->Skin();
  const TsSkinData& data = skin.Data;
  const win::HWND wnd = FOwnerForm->Handle();
  const gui::TRect s = GetShadowSizes();
  const int frame = GetWndFrameWidth(wnd, FExtBorder, true);
  const bool hasCaptionSection = SectionIndexValid(&skin, FCaptionSection);
  gui::TRect r{};
  // With a frame of 4, an icon of 20, no left margin, a shadow of 10 and a caption section, the
  // text starts at 4 + 20 + 4 + 0 + 10 + 2 = 40.
  r.left = frame + (IconVisible() ? TitleIconWidth() : 0) + 4 + data.TitleButtonLeftMargin + s.left +
           (hasCaptionSection ? 2 : 0);
  r.right = image->Width() - s.right - ButtonsAreaWidth() - 12 - s.right;
  r.bottom = GetOwnFrameWidth(wnd, FExtBorder, true) + caption + s.top;
  r.top = win::IsZoomed(wnd) ? GetWndFrameWidth(wnd, FExtBorder, false) / 2 + s.top + 1 : s.top + 2;
  if (FExtBorder) {
    // When maximised, half the difference of the title heights is added: 30 against 24 adds 3 - 2
    // = 1 to dy. Top and bottom move alike, so the text shifts without changing its room.
    int dy = data.ExtCenterOffset;
    if (win::IsZoomed(wnd) && data.ExtTitleHeight != data.ExtMaxTitleHeight)
      dy += (data.ExtTitleHeight - data.ExtMaxTitleHeight) / 2 - 2;
    r.top += dy;
    r.bottom += dy;
  }
  // Buttons and margins can use up the width of a narrow window; then not even the caption section
  // is painted.
  if (win::IsRectEmpty(&r)) return;

  gui::TCanvas* canvas = image->Canvas();
  const std::string mainText = FOwnerForm->Caption();
  const std::string& addedText = FAddedTitle->Text();
  // The two texts use different fonts on one canvas. The added text is measured first, so that the
  // caption font set next is still selected when the main text is drawn.
  canvas->Font()->Assign(FAddedTitle->Font());
  const gui::TSize added = TextSize(canvas, addedText);
  canvas->Font()->SetHandle(graphics::CreateCaptionFont());
  canvas->Font()->SetHeight(graphics::GetCaptionFontHeight());
  canvas->Font()->SetCharset(FOwnerForm->Font()->Charset());
  const bool showMain = FAddedTitle->ShowMainCaption();
  const gui::TSize main = showMain ? TextSize(canvas, mainText) : gui::TSize{0, 0};
  const int textHeight = std::max(main.cy, added.cy);
  // Centres the taller text: top 12, bottom 40 and a text height of 16 give 18 to 34.
  r.top += (r.bottom - r.top - textHeight) / 2;
  r.bottom = r.top + textHeight;
  const int total = main.cx + added.cx + 4;
  switch (FCaptionAlignment) {
    case gui::taRightJustify:
      // Text too long for the room keeps its left edge, so the ellipsis shortens its end instead
      // of its start running under the icon.
      if (total < r.right - r.left) r.left = r.right - total;
      break;
    case gui::taCenter:
      // Centred text never starts left of where left-aligned text would.
      r.left = std::max(r.left, r.left + (r.right - r.left - total) / 2);
      // In a room from 100 to 400, a main text of 120 and an added one of 76 give total = 200, so
      // the main text runs from 150 to 270 and the added title follows it.
      r.right = std::min(r.left + main.cx, r.right);
      break;
    default: break;
  }

  const int title = TitleSkinIndex();
  // Without a title section the caption takes the form section's text colours.
  int section = SectionIndexValid(&skin, title) ? title : FSkinData->FSectionIndex;
  canvas->Brush()->SetStyle(gui::bsClear);
  if (showMain) {
    // DT_CALCRECT changes the rectangle it is given, so a copy is measured and r stays the drawing
    // area.
    win::RECT measured = r;
    win::DrawTextA(canvas->Handle(), mainText.c_str(), int(mainText.size()), &measured, kMeasureFormat);
    if (hasCaptionSection) {
      gui::TRect back = measured;
      back.left -= 4;
      back.right += 4;
      back.top -= 2;
      back.bottom += 2;
      PaintSectionItem(FCaptionSection, "CAPTION", ImageCacheInfo(), -1, -1, manager, image, {back.left, back.top},
                       back, StateIndexFor(FCaptionSection));
      // From here on the glow and the main text take their settings from the caption section,
      // since that is what lies behind them.
      section = FCaptionSection;
    }
    // The glow goes in before the text so that the letters lie on top of it. A negative section
    // would index outside Sections.
    if (!graphics::GlowDisabled && section >= 0) {
      const TsGeneralData& glow = skin.Sections[size_t(section)];
      const int size = FActive ? glow.HotTextGlowSize : glow.TextGlowSize;
      if (size > 0)
        graphics::DrawGlowText(image, mainText, r, kCaptionFormat, 15, size,
                               FActive ? glow.HotTextGlowColor : glow.TextGlowColor,
                               FActive ? FActiveCaptionGlow : FInactiveCaptionGlow);
    }
    if (FExtBorder)
      WriteSkinText(image, mainText, true, manager, FActive, section, kCaptionFormat, r);
    else
      WriteTextForSection(canvas, mainText, FOwnerForm->Enabled(), manager, FActive, section, kCaptionFormat, r);
    // The added title continues where the main text ends. With the main caption hidden, r.left
    // stays at the aligned start instead.
    r.left = measured.right;
  }
  if (addedText.empty()) return;
  r.left += 4;
  r.right = r.left + added.cx + 4;
  if (added.cx <= 4) return;
  canvas->Font()->Assign(FAddedTitle->Font());
  gui::TColor color = FAddedTitle->Font()->Color();
  // The title section comes first here, even if the main text used the caption section. A font
  // colour of clNone or clWindowText counts as no choice and gives way to the section's colour.
  // Any other colour is used as it is while the form is active, and mixed at 0.5 with the
  // section's TextColor while it is not.
  if (section >= 0 || SectionIndexValid(&skin, title)) {
    const TsGeneralData& t = skin.Sections[size_t(SectionIndexValid(&skin, title) ? title : section)];
    if (color == gui::clNone || color == gui::clWindowText)
      color = FActive ? t.HotTextColor : t.TextColor;
    else if (!FActive)
      color = graphics::MixColors(t.TextColor, gui::ColorToRGB(color), 0.5);
  }
  canvas->Font()->SetColor(color);
  if (FExtBorder) {
    WriteSkinText(image, addedText, false, manager, FActive, -1, kCaptionFormat, r);
  } else {
    win::RECT tr = r;
    win::DrawTextA(canvas->Handle(), addedText.c_str(), int(addedText.size()), &tr, kCaptionFormat);
  }
}

}  // namespace skin
