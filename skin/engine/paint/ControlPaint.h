#pragma once
// A control's own section painted from its skin data: the section, textures, border image,
// colour and hue of its TsCommonData, over the background beneath the control. Positions and
// states as for the section painters (SectionPaint.h).
#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Rect.h"

namespace gui {
class TBitmap;
}

namespace skin {

class TsCommonData;

// The section's background over R; a control keeping its own colour paints that colour opaque.
void PaintDataBackground(TsCommonData& Data, const graphics::TCacheInfo& Background, int State, gui::TBitmap* Target,
                         const gui::TPoint& Position, const gui::TRect& R);

// Background, corner images and border image (not in state 0 when the image hides it there);
// with CornerHoles the border's corner holes show the background. When the border was drawn or
// the section is opaque in the state, the whole target is shifted by the control's hue and
// saturation offsets. Nothing unless R lies inside the target.
void PaintControlItem(TsCommonData& Data, const graphics::TCacheInfo& Background, bool CornerHoles,
                      gui::TBitmap* Target, const gui::TPoint& Position, const gui::TRect& R, int State);

}  // namespace skin
