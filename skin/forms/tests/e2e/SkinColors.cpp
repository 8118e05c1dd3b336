/*
 * Looks up sections and masks in the manager's current skin at each call, so an answer follows a
 * skin change or recolouring. Frame reads a pixel through MaskColor and falls back to Color; a
 * missing section or mask gives 0xFF00FF instead of failing.
 */
#include "skin/forms/tests/e2e/SkinColors.h"

#include <algorithm>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/MaskPaint.h"

namespace skin::e2e {

const TsGeneralData* TSkinColors::Section(std::string_view Name) const {
  const int index = SectionIndexOf(&FManager.Skin(), Name);
  return SectionIndexValid(&FManager.Skin(), index) ? &FManager.Skin().Sections[size_t(index)] : nullptr;
}

uint32_t TSkinColors::MaskColor(int Mask, int State) const {
  if (!MaskIndexValid(&FManager.Skin(), Mask)) return 0xFF00FF;
  const TsMaskData& m = FManager.Skin().Masks[size_t(Mask)];
  // A count of 0 is treated as 1, so a one-state mask gives frame 0 for State 1 too.
  State = std::min<int>(State, std::max<int>(m.StateCount, 1) - 1);
  // Frames lie side by side: with width 10, State 1 reads x = left + 11, halfway down.
  return win::GetPixel(MaskSourceBitmap(m)->Canvas()->Handle(), m.SourceRect.left + State * MaskImageWidth(m) + 1,
                       m.SourceRect.top + MaskImageHeight(m) / 2);
}

int TSkinColors::Mask(std::string_view Section, std::string_view Key) const {
  return MaskIndexOf(&FManager.Skin(), SectionIndexOf(&FManager.Skin(), Section), Section, Key);
}

uint32_t TSkinColors::Frame(std::string_view Name, bool Active) const {
  const TsGeneralData* section = Section(Name);
  if (!section) return 0xFF00FF;
  if (MaskIndexValid(&FManager.Skin(), section->BordersMaskIndex)) return MaskColor(section->BordersMaskIndex, Active);
  return Color(Name, Active);
}

uint32_t TSkinColors::Color(std::string_view Name, bool Active) const {
  const TsGeneralData* section = Section(Name);
  if (!section) return 0xFF00FF;
  // The hot colour needs a second state; the mask drops the high byte.
  return uint32_t(Active && section->StateCount > 1 ? section->HotColor : section->Color) & 0xFFFFFF;
}

}  // namespace skin::e2e
