#pragma once
// Captions in the colours of a skin section: the font colour of the normal or hot state, a
// one-pixel contour in up to four colours (left, top, right, bottom; -1 draws none on that
// side) and a dimmed colour for disabled text. Formats are DrawText flags; empty text writes
// nothing. A nil manager means the default manager.
#include <string_view>

#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TBitmap;
class TCanvas;
}  // namespace gui

namespace skin {

class TsCommonData;
class TsSkinManager;

// A control's caption in its skin data's section, clipped to R: the section of the state
// (a check box, radio button, group box or a graphic control with its parent's font, when
// transparent in the state, takes the section whose font its parents give), the section's
// text glow drawn into the control's cache first, then contours and text, every colour shifted
// by the control's hue and saturation. Disabled text is drawn once in 0.4 x FONTCOLOR + 0.6 x
// the skin's global colour. Unskinned data or a custom font draws with the canvas font as it is.
void SkinTextOut(gui::TCanvas* Canvas, std::string_view Text, bool Enabled, bool Hot, TsCommonData& Data,
                 win::UINT Format, const gui::TRect& R);
inline void WriteTextForData(gui::TCanvas* Canvas, std::string_view Text, bool Enabled, bool Hot, TsCommonData& Data,
                             win::UINT Format, const gui::TRect& R) {
  SkinTextOut(Canvas, Text, Enabled, Hot, Data, Format, R);
}

// Enabled: the state's contour colours as they are stored, then the text in the state's font
// colour. Disabled: the text once in 0.4 x the normal FONTCOLOR + 0.6 x the section's COLOR,
// which stays the canvas font's colour. Nothing without a valid section.
void WriteTextForSection(gui::TCanvas* Canvas, std::string_view Text, bool Enabled, TsSkinManager* Manager, bool Hot,
                         int SectionIndex, win::UINT Format, const gui::TRect& R);

// Text into a 32-bit bitmap that keeps its alpha meaningful: the pixels the text touches come
// out opaque, every other pixel is left. With Contour the state's contour colours are written
// first. Without a valid section the text is written in the canvas font's colour.
void WriteSkinText(gui::TBitmap* Bitmap, std::string_view Text, bool Contour, TsSkinManager* Manager, bool Hot,
                   int SectionIndex, win::UINT Format, const gui::TRect& R);

}  // namespace skin
