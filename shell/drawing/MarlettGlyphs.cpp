/*
 * Composes check boxes and radio buttons by writing several symbol characters at one position,
 * each in its own colour, and measures such a character for layout. The drawing routines resize
 * the shared MarlettFont and select it into the canvas, so that font must exist before they run,
 * and they leave the canvas's font and brush style changed.
 */
#include "shell/drawing/MarlettGlyphs.h"

#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/Kernel.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Paint.h"

namespace shell {
using namespace gui;
using namespace win;

TFont* MarlettFont = nullptr;

namespace {

struct Layer {
  const char* Char;
  TColor Color;
};

// Layers are written in list order, so a later one covers an earlier one where they overlap.
void Stack(TCanvas* Canvas, const POINT& Pos, std::initializer_list<Layer> layers) {
  for (const Layer& layer : layers) {
    Canvas->Font()->SetColor(layer.Color);
    Canvas->TextOut(Pos.x, Pos.y, layer.Char);
  }
}

void UseMarlett(TCanvas* Canvas, int FontSize) {
  MarlettFont->SetSize(FontSize);
  Canvas->SetFont(MarlettFont);
}

TColor DotColor(bool Enabled) { return Enabled ? clBlack : clBtnShadow; }

}  // namespace

RECT CheckGlyphBounds(int FontSize, char16_t Char) {
  const WindowDc screen(nullptr);
  LOGFONTW log{};
  // A negative height asks for the character height without internal leading. At the fixed 96 dots
  // per inch, 9 points give -12.
  log.lfHeight = -MulDiv(FontSize, 96, 72);
  const std::u16string_view face = u"Marlett";
  // Copies no terminator; the zero-initialised structure already supplies it.
  std::copy(face.begin(), face.end(), log.lfFaceName);
  const GdiObject<HFONT> font(CreateFontIndirectW(&log));
  // Locals are destroyed in reverse order, so the selection goes before the font and the DC it
  // refers to.
  const SelectedObject selected(screen, font);
  SIZE size{};
  GetTextExtentPoint32W(screen, &Char, 1, &size);
  return {0, 0, size.cx, size.cy};
}

void DrawRadioButtonGlyph(TCanvas* Canvas, const POINT& Pos, int FontSize, TColor BackColor, TColor AltBackColor,
                          TColor Edge1, TColor Edge2, TColor Edge3, TColor Edge4, bool Checked, bool Enabled,
                          bool UseAltBack) {
  UseMarlett(Canvas, FontSize);
  Canvas->Brush()->SetStyle(bsClear);
  Stack(Canvas, Pos, {{"n", UseAltBack ? AltBackColor : BackColor}, {"j", Edge1}, {"k", Edge2}, {"l", Edge3},
                      {"m", Edge4}});
  if (Checked) Stack(Canvas, Pos, {{"i", DotColor(Enabled)}});
}

void DrawCheckBoxGlyph(TCanvas* Canvas, const POINT& Pos, int FontSize, TColor BackColor, TColor AltBackColor,
                       TColor Edge1, TColor Edge2, TColor Edge3, TColor Edge4, bool Checked, bool Enabled,
                       bool UseAltBack) {
  UseMarlett(Canvas, FontSize);
  // The solid brush serves the box face alone; the edges and the tick switch to a clear one so
  // that their backgrounds do not paint over it.
  Canvas->Brush()->SetStyle(bsSolid);
  Stack(Canvas, Pos, {{"g", UseAltBack ? AltBackColor : BackColor}});
  Canvas->Brush()->SetStyle(bsClear);
  Stack(Canvas, Pos, {{"c", Edge1}, {"d", Edge2}, {"e", Edge3}, {"f", Edge4}});
  if (Checked) Stack(Canvas, Pos, {{"b", DotColor(Enabled)}});
}

}  // namespace shell
