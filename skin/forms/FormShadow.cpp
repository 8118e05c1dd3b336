#include "skin/forms/FormShadow.h"

#include <algorithm>
#include <cmath>

#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Bitmap.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/BorderSlices.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/SkinProvider.h"

namespace skin {
namespace {

// A 64-bit system running the program in its 32-bit layer without composition shows half
// transparent coloured pixels too pale: they are darkened and made more opaque.
void StrengthenTranslucentPixels(gui::TBitmap* Image) {
  for (int y = 0; y < Image->Height(); ++y) {
    auto* row = static_cast<uint8_t*>(Image->ScanLine(y));
    for (int x = 0; x < Image->Width(); ++x, row += 4) {
      const int b = row[0], g = row[1], r = row[2], a = row[3];
      if (a == 255) continue;
      const int d = std::max({std::abs(b - g), std::abs(r - g), std::abs(r - b)});
      if (d == 0) continue;
      for (int c = 0; c < 3; ++c) row[c] = uint8_t(row[c] - (row[c] >> 4));
      row[3] = uint8_t(std::min(255L, std::lround(a + 2.0 * (255 - a) / std::sqrt(255.0 / d))));
    }
  }
}

}  // namespace

void PaintShadowFrame(TsSkinManager& Manager, const TShadowFrame& F, const std::function<void()>& PaintTitle) {
  TsSkinManager* manager = &Manager;
  gui::TBitmap* image = F.Image;
  gui::TBitmap* shadow = F.Active ? manager->ActiveShadowTemplate() : manager->InactiveShadowTemplate();
  if (!shadow || shadow->Empty()) return;
  const TsSkinArrays& skin = manager->Skin();
  const int width = image->Width(), height = image->Height();
  const gui::TRect s = F.Shadow;
  const gui::TRect all{0, 0, width, height}, source{0, 0, shadow->Width(), shadow->Height()}, stretched{1, 1, 1, 1};
  const int extendedMask = skin.CommonIndexes.ExtBorderMask;
  if (skin.Data.ExtBorderMode == 1 && MaskIndexValid(&skin, extendedMask)) {
    const TsMaskData& mask = skin.Masks[size_t(extendedMask)];
    const int title = F.TitleHeight, full = F.FullBorder;
    const gui::TRect slices{mask.BorderLeft, std::min<int>(mask.BorderTop, title + (height - title) / 2), mask.BorderRight,
                            std::min<int>(mask.BorderBottom, (height - title) / 2)};
    const gui::TRect corners{full + s.left, s.top + title, full + s.right, full + s.bottom};
    CopyBorderParts(image, shadow, all, false, 0, stretched, corners, slices, source);
    PaintTitle();
    if (graphics::GlowDisabled) StrengthenTranslucentPixels(image);
    return;
  }
  // The template's inner part, as wide as the skin's content offset, is the window's extended
  // frame: it lies over the window's own frame on every side and at the corners alike, so the
  // frame shows whole and none of the window's own corners shows in or beside it.
  const int offset = skin.Data.ExtFormOffset;
  const gui::TRect slices{s.left + offset, s.top + offset, s.right + offset, s.bottom + offset};
  CopyBorderParts(image, shadow, all, false, 0, stretched, slices, slices, source);
}

void TsSkinProvider::PaintFormShadow() {
  TsSkinManager* manager = Manager();
  TShadowFrame frame;
  frame.Image = FSkinData->Cache();
  frame.Shadow = GetShadowSizes();
  frame.Active = FActive;
  frame.TitleHeight = GetFormCaptionHeight(*this, true);
  frame.FullBorder = FullBorderWidth(true);
  PaintShadowFrame(*manager, frame, [this] {
    PaintTitleBar();
    PaintCaptionText();
  });
}

}  // namespace skin
