#pragma once
// The check box and radio button every painter of items, groups and columns draws, in the
// classic colours: white inside (button face when disabled or for the hot check), with a
// sunken edge or, flat, a black (disabled: shadow) one.
#include "platform/gui/graphics/Rect.h"

namespace gui {
class TCanvas;
}

namespace lv {

// The kinds of check a paint info asks for; any other draws nothing.
enum : int { ectCheckBox = 2, ectRadioButton = 3 };

// The glyph's size at Size points, as the shared check-bounds cache measures it (Size x Size
// before the cache exists).
gui::TSize CheckGlyphSize(int Size);

// Draws at Rect's top-left corner, at font size Size. IsHotCheck paints the inside in the
// alternative (button face) colour.
void PaintCheckGlyph(int Kind, gui::TCanvas* Canvas, const gui::TRect& Rect,
                     bool Enabled, bool Checked, bool IsHotCheck, bool Flat, int Size);

}  // namespace lv
