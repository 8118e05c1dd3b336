/*
 * Paints a control's skin section into a bitmap in layers: background, corner images, border
 * image, then colour shifts over the result. PaintControlItem runs the whole sequence and calls
 * PaintDataBackground for the first layer, which can also be used alone. Both give up when the
 * control has no section.
 */
#include "skin/engine/paint/ControlPaint.h"

#include "graphics/ColorAdjust.h"
#include "platform/gui/graphics/Bitmap.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/SectionPaint.h"

namespace skin {

void PaintDataBackground(TsCommonData& Data, const graphics::TCacheInfo& Background, int State, gui::TBitmap* Target,
                         const gui::TPoint& Position, const gui::TRect& R) {
  const TsGeneralData* section = Data.Section();
  if (!section) return;
  // SectionOwnColor is passed when the control has no colour of its own.
  const gui::TColor color = Data.CustomColor() ? gui::TColor(gui::ColorToRGB(Data.OwnColor())) : SectionOwnColor;
  PaintSectionBackground(Data.FSectionIndex, Data.SkinSection(), Background, color, Data.FHotTextureMask,
                         Data.FTextureMask, Data.SkinManager(), Target, Position, R, LimitSectionState(*section, State));
}

void PaintControlItem(TsCommonData& Data, const graphics::TCacheInfo& Background, bool CornerHoles,
                      gui::TBitmap* Target, const gui::TPoint& Position, const gui::TRect& R, int State) {
  const TsGeneralData* section = Data.Section();
  if (!section || !Target || R.left < 0 || R.top < 0 || R.right > Target->Width() || R.bottom > Target->Height() ||
      R.right <= R.left || R.bottom <= R.top)
    return;
  State = LimitSectionState(*section, State);
  PaintDataBackground(Data, Background, State, Target, Position, R);
  const TsSkinArrays& skin = Data.SkinManager()->Skin();
  DrawSectionCorners(skin, *section, Target, R, State);
  const graphics::TsMaskData* border = Data.BorderMaskData();
  const bool bordered = border && !(State == 0 && (border->Options & 2));
  if (bordered) {
    // Position is where R's corner lies over the background, while the mask is drawn in target
    // coordinates. With Position.x 40 and R.left 10, X grows by 30, so target column 10 meets
    // background column 40.
    graphics::TCacheInfo bg = Background;
    bg.X += Position.x - R.left;
    bg.Y += Position.y - R.top;
    DrawSkinMask(Target, R, bg, *border, State, CornerHoles);
  }
  // The shifts come last so that they reach the layers drawn above; an offset of 0 skips its pass.
  if (bordered || section->Props[State > 0 ? 1 : 0].Transparency == 0) {
    if (Data.FHueOffset != 0) graphics::ShiftBitmapHue(Target, Data.FHueOffset);
    if (Data.FSaturation != 0) graphics::ChangeBitmapSaturation(Target, Data.FSaturation);
  }
}

}  // namespace skin
