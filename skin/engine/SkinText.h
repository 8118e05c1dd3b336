#pragma once
// Captions in the colours of a skin section: the font colour of the normal or hot state, a
// one-pixel contour in up to four colours (left, top, right, bottom; -1 draws none on that
// side) and a dimmed colour for disabled text. Formats are DrawText flags; empty text writes
// nothing. A nil manager means the default manager.
#include <string_view>

#include "platform/gui/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TBitmap;
class TCanvas;
}  // namespace gui

namespace skin {

class TsSkinManager;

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
