// The vertical extra line at the left of pop-up menus: what the program says it shows, and
// its strip in a level's background.
#include "graphics/SystemRoutines.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/menus/MenuItems.h"
#include "skin/engine/menus/MenuSupport.h"
#include "skin/engine/menus/SkinnableMenus.h"
#include "skin/engine/paint/SectionPaint.h"

namespace skin {

// Sets the defaults, then lets the program's handler change them. The result stays in FExtraLine,
// where ExtraLineShown and PaintExtraLine read it, so it describes the level asked about last.
void TsSkinableMenus::QueryExtraLine(gui::TMenuItem* FirstItem) {
  // A handler that causes another level to be built would come back here and replace the glyph and
  // texts it is still filling in.
  if (FExtraLine.Asking) return;
  // The skin-selection menu of the system menu never has one.
  if (FirstItem && FirstItem->Name() == "SkinSelectItem") {
    FExtraLine.Visible = false;
    return;
  }
  // The guard refers to the flag itself and clears it on every way out, also when the handler
  // throws.
  struct Guard {
    bool& Flag;
    ~Guard() { Flag = false; }
  } guard{FExtraLine.Asking = true};
  FExtraLine.Section = "EXTRALINE";
  FExtraLine.Glyph = std::make_unique<gui::TBitmap>();
  FExtraLine.Caption = "Use OnGetExtraLineData event";
  FExtraLine.Visible = true;
  if (FOwner->OnGetMenuExtraLineData)
    FOwner->OnGetMenuExtraLineData(FirstItem, FExtraLine.Section, FExtraLine.Caption, FExtraLine.Glyph.get(),
                                   FExtraLine.Visible);
  FExtraLine.Caption = WithoutAmpersands(FExtraLine.Caption);
  // PaintExtraLine releases the glyph after use, but does not run for a hidden line, so it is
  // released here.
  if (!FExtraLine.Visible) FExtraLine.Glyph.reset();
}

bool TsSkinableMenus::ExtraLineShown() const {
  return FOwner->MenuSupport()->UseExtraLine() && FExtraLine.Visible &&
         SectionIndexValid(&FOwner->Skin(), SectionIndexOf(&FOwner->Skin(), FExtraLine.Section));
}

// A cached record is preferred because FExtraLine may already describe another level. The zero
// width keeps this search from building a background, so the method can serve for measuring.
int TsSkinableMenus::ExtraLineWidthFor(gui::TMenuItem* Item) {
  bool shown;
  if (const TMenuBgRecord* record = FindMenuBg(Item, 0, nullptr, 0)) shown = record->ExtraLine;
  else shown = ExtraLineShown() && FirstItemOfLevel(Item)->Name() != "SkinSelectItem";
  return shown ? FOwner->MenuSupport()->ExtraLineWidth() : 0;
}

// Call it only after ExtraLineShown has answered true: the section index is used below without
// another check.
void TsSkinableMenus::PaintExtraLine(gui::TBitmap* Target, int Height) {
  const int border = GetSkinBorderWidth();
  const TacMenuSupport& support = *FOwner->MenuSupport();
  const int section = SectionIndexOf(&FOwner->Skin(), FExtraLine.Section);
  gui::TBitmap strip;
  strip.SetPixelFormat(gui::pf32bit);
  strip.SetSize(support.ExtraLineWidth(), std::max(Height - 2 * border, 0));
  const int width = strip.Width(), bottom = strip.Height();
  PaintSectionItem(section, FExtraLine.Section, graphics::MakeCacheInfo(Target), -1, -1, FOwner, &strip,
                   {border, border}, {0, 0, width, bottom}, 0);
  gui::TBitmap* glyph = FExtraLine.Glyph && !FExtraLine.Glyph->Empty() ? FExtraLine.Glyph.get() : nullptr;
  // The glyph is centred across the strip and ends 12 pixels above its bottom.
  if (glyph) strip.Canvas()->Draw((width - glyph->Width()) / 2, bottom - 12 - glyph->Height(), glyph);
  // The caption reads upwards from near the strip's bottom.
  const gui::TFont* font = support.ExtraLineFont();
  win::LOGFONTA lf{};
  lf.lfHeight = font->Size();
  lf.lfWeight = 400;
  // Angles are in tenths of a degree, counted anticlockwise, so -2700 is the same as a quarter
  // turn to the left and the text runs upwards.
  lf.lfEscapement = lf.lfOrientation = -2700;
  lf.lfCharSet = win::BYTE(font->Charset());
  lf.lfItalic = font->Style().Contains(gui::fsItalic);
  lf.lfUnderline = font->Style().Contains(gui::fsUnderline);
  lf.lfStrikeOut = font->Style().Contains(gui::fsStrikeOut);
  // One character is left free for the closing zero, which is already there because the structure
  // starts zeroed.
  const std::string face = font->Name().substr(0, sizeof lf.lfFaceName - 1);
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  gui::TCanvas* canvas = strip.Canvas();
  canvas->Font()->SetHandle(win::CreateFontIndirectA(&lf));
  canvas->Font()->SetColor(FOwner->Skin().Sections[size_t(section)].TextColor);
  canvas->Brush()->SetStyle(gui::bsClear);
  // The caption starts here and runs up. In a strip 200 high, a glyph of 32 covers rows 156 to 188
  // and the text starts at 148; without a glyph it starts at 188.
  const int y = glyph ? bottom - (glyph->Height() + 20) : bottom - 12;
  // The text is turned on its side, so its height is what has to be centred in the strip's width.
  canvas->TextRect({0, 0, width, bottom}, (width - canvas->TextHeight(FExtraLine.Caption)) / 2, y, FExtraLine.Caption);
  win::BitBlt(Target->Canvas()->Handle(), border, border, width, bottom, canvas->Handle(), 0, 0, win::SRCCOPY);
  FExtraLine.Glyph.reset();
}

}  // namespace skin
