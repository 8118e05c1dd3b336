#include "skin/forms/FormShadow.h"

#include <algorithm>
#include <cmath>

#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Bitmap.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/BorderSlices.h"
#include "skin/engine/paint/MaskPixels.h"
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
  const int offset = skin.Data.ExtFormOffset;
  const gui::TRect slices{s.left + offset, s.top + offset, s.right + offset, s.bottom + offset};
  CopyBorderParts(image, shadow, all, false, 0, stretched, s, slices, source);
  // The frame's corners keep the border image's shape: the shadow shows through its holes.
  const int ownMask = F.OwnMask;
  const bool wholeCorners = MaskIndexValid(&skin, F.TopCornersMask);
  if (wholeCorners || MaskIndexValid(&skin, ownMask)) {
    const int maskIndex = wholeCorners ? F.TopCornersMask : ownMask;
    const TsMaskData& mask = skin.Masks[size_t(maskIndex)];
    const int limit = wholeCorners ? 0x7FFF : 8;
    const int w = std::min<int>(mask.BorderLeft, limit), h = std::min<int>(mask.BorderTop, limit);
    const int rw = std::min<int>(mask.BorderRight, limit);
    CopyTransparentCorner(image, shadow, {s.left, s.top, s.left + w, s.top + h}, 13, manager, maskIndex,
                          {s.left, s.top, s.left + w, s.top + h});
    const int right = width - s.right - rw;
    CopyTransparentCorner(image, shadow, {right, s.top, right + rw, s.top + h}, 14, manager, maskIndex,
                          {right, s.top, right + rw, s.top + h});
  }
  if (MaskIndexValid(&skin, ownMask)) {
    const TsMaskData& mask = skin.Masks[size_t(ownMask)];
    const int bottom = height - s.bottom - mask.BorderBottom;
    const int sourceTop = std::max(0, shadow->Height() - s.bottom - mask.BorderBottom);
    CopyTransparentCorner(image, shadow, {s.left, bottom, s.left + mask.BorderLeft, bottom + mask.BorderBottom}, 16,
                          manager, ownMask, {s.left, sourceTop, s.left + mask.BorderLeft, sourceTop + mask.BorderBottom});
    const int right = width - s.right - mask.BorderRight;
    CopyTransparentCorner(image, shadow, {right, bottom, right + mask.BorderRight, bottom + mask.BorderBottom}, 17,
                          manager, ownMask,
                          {shadow->Width() - s.right - mask.BorderRight, sourceTop, shadow->Width() - s.right,
                           sourceTop + mask.BorderBottom});
  }
}

void TsSkinProvider::PaintFormShadow() {
  TsSkinManager* manager = Manager();
  const TsSkinArrays& skin = manager->Skin();
  TShadowFrame frame;
  frame.Image = FSkinData->Cache();
  frame.Shadow = GetShadowSizes();
  frame.Active = FActive;
  frame.TitleHeight = GetFormCaptionHeight(*this, true);
  frame.FullBorder = FullBorderWidth(true);
  frame.OwnMask = FSkinData->FBorderMask;
  if (FSkinData->FSectionIndex >= 0 && size_t(FSkinData->FSectionIndex) < skin.Sections.size())
    frame.TopCornersMask = skin.Sections[size_t(FSkinData->FSectionIndex)].BordersMaskIndex;
  PaintShadowFrame(*manager, frame, [this] {
    PaintTitleBar();
    PaintCaptionText();
  });
}

}  // namespace skin
