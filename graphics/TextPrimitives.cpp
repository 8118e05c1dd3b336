#include "graphics/TextPrimitives.h"

#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Text.h"

namespace graphics {
namespace {

// The length of Text without its last character (a whole UTF-8 sequence).
size_t WithoutLastCharacter(std::string_view Text) {
  size_t n = Text.size();
  while (n > 0 && (static_cast<unsigned char>(Text[n - 1]) & 0xC0) == 0x80) --n;
  return n > 0 ? n - 1 : 0;
}

}  // namespace

void EllipsizeText(gui::TCanvas* Canvas, std::string_view Text, int MaxWidth, std::string& Result) {
  Result.clear();
  if (MaxWidth <= 0 || !Canvas) return;
  if (Canvas->TextWidth(Text) <= MaxWidth) {
    Result = Text;
    return;
  }
  std::string_view kept = Text;
  while (!kept.empty()) {
    kept = kept.substr(0, WithoutLastCharacter(kept));
    Result.assign(kept).append("...");
    if (Canvas->TextWidth(Result) <= MaxWidth) break;
  }
  if (kept.empty()) Result.clear();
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
