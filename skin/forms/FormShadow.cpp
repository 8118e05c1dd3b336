#include "skin/forms/FormShadow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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

// The pixels of a rectangle of the image (cut to it), to be put back after painting over it.
class TKeptPixels {
public:
  TKeptPixels(gui::TBitmap* Image, gui::TRect R)
      : FImage(Image),
        FRect{std::max(R.left, 0), std::max(R.top, 0), std::min(R.right, Image->Width()),
              std::min(R.bottom, Image->Height())} {
    if (FRect.left >= FRect.right || FRect.top >= FRect.bottom) return;
    const size_t width = size_t(FRect.right - FRect.left);
    FPixels.resize(width * size_t(FRect.bottom - FRect.top));
    for (int y = FRect.top; y < FRect.bottom; ++y) {
      const auto* row = static_cast<const uint32_t*>(FImage->ScanLine(y)) + FRect.left;
      std::copy(row, row + width, FPixels.begin() + std::ptrdiff_t(width * size_t(y - FRect.top)));
    }
  }
  void PutBack() const {
    if (FPixels.empty()) return;
    const size_t width = size_t(FRect.right - FRect.left);
    for (int y = FRect.top; y < FRect.bottom; ++y) {
      auto from = FPixels.begin() + std::ptrdiff_t(width * size_t(y - FRect.top));
      std::copy(from, from + std::ptrdiff_t(width), static_cast<uint32_t*>(FImage->ScanLine(y)) + FRect.left);
    }
  }

private:
  gui::TBitmap* FImage;
  gui::TRect FRect;
  std::vector<uint32_t> FPixels;
};

}  // namespace

void PaintShadowFrame(TsSkinManager& Manager, const TacBorderForm& Border, const TShadowFrame& F,
                      const std::function<void()>& PaintTitle) {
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
  // An inner part wider than the window's own frame would cover the title's ends beside the
  // client area and the client area's edges, which a window that copies its client area from
  // the image (a dialog) shows too: below the template's top, the image keeps its own pixels
  // from the window's client area outwards to the inner part's edge.
  const int inset = GetExFrameWidth(&Border);
  std::vector<TKeptPixels> kept;
  if (inset >= 0 && inset < offset) {
    const int top = s.top + offset, bottom = height - s.bottom - inset;
    kept.emplace_back(image, gui::TRect{s.left + inset, top, s.left + offset, bottom});
    kept.emplace_back(image, gui::TRect{width - s.right - offset, top, width - s.right - inset, bottom});
    kept.emplace_back(image, gui::TRect{s.left + offset, height - s.bottom - offset, width - s.right - offset, bottom});
  }
  CopyBorderParts(image, shadow, all, false, 0, stretched, slices, slices, source);
  for (const TKeptPixels& pixels : kept) pixels.PutBack();
}

void TsSkinProvider::PaintFormShadow() {
  TsSkinManager* manager = Manager();
  TShadowFrame frame;
  frame.Image = FSkinData->Cache();
  frame.Shadow = GetShadowSizes();
  frame.Active = FActive;
  frame.TitleHeight = GetFormCaptionHeight(*this, true);
  frame.FullBorder = FullBorderWidth(true);
  PaintShadowFrame(*manager, *FExtBorder, frame, [this] {
    PaintTitleBar();
    PaintCaptionText();
  });
}

}  // namespace skin
