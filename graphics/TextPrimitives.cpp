/*
 * Measures, draws and shortens text by passing it on to a canvas or a device context. The device
 * context functions hand over an explicit length, because a string view need not end in a zero.
 */
#include "graphics/TextPrimitives.h"

#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Text.h"
#include "platform/win/gdi/TextShortening.h"

namespace graphics {

void EllipsizeText(gui::TCanvas* Canvas, std::string_view Text, int MaxWidth, std::string& Result) {
  // Result is emptied before Text is read, so Text must not be a view into it.
  Result.clear();
  if (MaxWidth <= 0 || !Canvas) return;
  if (Canvas->TextWidth(Text) <= MaxWidth) {
    Result = Text;
    return;
  }
  // The whole text is known not to fit, so the search starts one shorter. Each candidate is
  // measured together with its dots, which therefore count towards MaxWidth.
  const size_t kept = win::FittingStartLength(Text, Text.size() - 1, [&](size_t Length) {
    return Canvas->TextWidth(std::string(Text.substr(0, Length)).append("...")) <= MaxWidth;
  });
  if (kept > 0) Result.assign(Text.substr(0, kept)).append("...");
}

int DrawTextOnDC(win::HDC DC, std::string_view Text, gui::TRect& R, win::UINT Format) {
  return win::DrawTextA(DC, Text.data(), int(Text.size()), &R, Format);
}

int CanvasTextWidth(gui::TCanvas* Canvas, std::string_view Text) { return Canvas->TextExtent(Text).cx; }

void CanvasTextExtent(gui::TCanvas* Canvas, std::string_view Text, gui::TSize& Size) { Size = Canvas->TextExtent(Text); }

void CanvasTextRect(gui::TCanvas* Canvas, const gui::TRect& R, int X, int Y, std::string_view Text) {
  Canvas->TextRect(R, X, Y, Text);
}

void DCTextExtent(win::HDC DC, std::string_view Text, gui::TSize& Size) {
  win::GetTextExtentPoint32A(DC, Text.data(), int(Text.size()), &Size);
}

}  // namespace graphics
