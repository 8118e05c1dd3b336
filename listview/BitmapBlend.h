#pragma once
// Weighted blending of one 32-bit bitmap onto another, used for the gradient selection.
namespace gui {
class TBitmap;
}

namespace lv {

// Dest := (Source * SourceWeight + Dest * DestWeight) / (SourceWeight + DestWeight) per colour
// byte, the fourth byte kept. Smooth first softens each inner Dest pixel with its eight
// neighbours (the ones above and to the left already rewritten). Nothing unless both are
// 32-bit bitmaps of one size with at least one row, and the weights add up to more than 0.
void BlendBitmaps(gui::TBitmap* Source, gui::TBitmap* Dest, int SourceWeight, int DestWeight, bool Smooth);

}  // namespace lv
