#include "skin/engine/paint/SkinRecolor.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/ColorAdjust.h"
#include "platform/gui/graphics/Bitmap.h"
#include "skin/engine/data/OptionsReader.h"
#include "skin/engine/data/SkinLookups.h"

namespace skin {

namespace {

// Every colour of the skin's data and sections through Change; -1 means "no colour" and stays.
template <class TChange>
void RecolorValues(TsSkinArrays& Skin, TsLoadBudget& Budget, TChange Change) {
  auto color = [&](int32_t& c) {
    if (c != -1) c = int32_t(Change(uint32_t(c)));
  };
  color(Skin.Data.Shadow1Color);
  color(Skin.Data.BorderColor);
  // Sections share gradients: each is recoloured once, into a new one they all take. The old
  // one is held as its key until all have, so that its address names no other.
  std::map<TsSharedGradient, TsSharedGradient> recolored;
  for (TsGeneralData& s : Skin.Sections) {
    for (int32_t* c : {&s.Color, &s.HotColor, &s.TextGlowColor, &s.HotTextGlowColor, &s.TextColor, &s.ContourLeft,
                       &s.ContourTop, &s.ContourRight, &s.ContourBottom, &s.HotTextColor, &s.HotContourLeft,
                       &s.HotContourTop, &s.HotContourRight, &s.HotContourBottom})
      color(*c);
    for (TsSharedGradient* steps : {&s.Gradient, &s.HotGradient}) {
      if (!*steps) continue;
      TsSharedGradient& done = recolored[*steps];
      if (!done) {
        // The recoloured steps beside the old ones, and the map's node.
        Budget.Charge(int64_t((*steps)->size() * sizeof(graphics::TsGradStep)) + 128);
        auto changed = std::make_shared<graphics::TsGradArray>(**steps);
        for (graphics::TsGradStep& step : *changed) {
          color(step.Color1);
          color(step.Color2);
        }
        done = std::move(changed);
      }
      *steps = done;
    }
    FillStates(s);  // the states copy the section's colours
  }
}

// The title-button images that keep their colours.
std::vector<std::string> KeptButtons(const TsSkinArrays& Skin) {
  const int keep = Skin.Data.TitleButtonKeepHue;
  if (keep == 0) return {};
  std::vector<std::string> keys = {"BICONCLOSE", "SICONCLOSE"};
  if (keep == 1)
    for (const char* key : {"BICONMAX", "BICONMIN", "BICONNORM", "BICONHELP", "SICONMAX", "SICONMIN", "SICONNORM"})
      keys.push_back(key);
  return keys;
}

// The pixels of a rectangle of a 32-bit bitmap, to put back later, charged before they are
// copied.
struct TSavedPixels {
  gui::TRect Rect;  // within the bitmap
  TsLoadVector<uint32_t> Pixels;

  TSavedPixels(gui::TBitmap& Bmp, const gui::TRect& R, TsLoadBudget& Budget)
      : Rect(R), Pixels(TsLoadAllocator<uint32_t>(Budget)) {
    Pixels.reserve(size_t(Rect.right - Rect.left) * size_t(Rect.bottom - Rect.top));
    for (int y = Rect.top; y < Rect.bottom; ++y) {
      const auto* row = static_cast<const uint32_t*>(Bmp.ScanLine(y));
      Pixels.insert(Pixels.end(), row + Rect.left, row + Rect.right);
    }
  }
  // Puts back the part of the saved rectangle that Part covers.
  void Restore(gui::TBitmap& Bmp, const gui::TRect& Part) const {
    const size_t width = size_t(Rect.right - Rect.left);
    const int left = std::max(Part.left, Rect.left), right = std::min(Part.right, Rect.right);
    for (int y = std::max(Part.top, Rect.top); y < std::min(Part.bottom, Rect.bottom) && left < right; ++y)
      std::copy_n(Pixels.begin() + ptrdiff_t(size_t(y - Rect.top) * width + size_t(left - Rect.left)),
                  right - left, static_cast<uint32_t*>(Bmp.ScanLine(y)) + left);
  }
};

// The rectangle clipped to the bitmap; empty when nothing of it lies there.
gui::TRect ClippedTo(const gui::TBitmap& Bmp, const gui::TRect& R) {
  const gui::TRect c{std::max(R.left, 0), std::max(R.top, 0), std::min(R.right, Bmp.Width()),
                     std::min(R.bottom, Bmp.Height())};
  return c.left < c.right && c.top < c.bottom ? c : gui::TRect{};
}

}  // namespace

void ShiftSkinHue(TsSkinArrays& Skin, int Degrees, TsLoadBudget& Budget) {
  if (Degrees == 0) return;
  std::set<const gui::TBitmap*> untouched;
  std::vector<gui::TRect> kept;  // of the master bitmap, each once
  gui::TBitmap* master = Skin.MasterBitmap.get();
  const bool master32 = master && master->PixelFormat() == gui::pf32bit;
  for (const std::string& key : KeptButtons(Skin)) {
    const int index = MaskIndexNoInherit(&Skin, "GLOBALINFO", key);
    if (index >= 0) {
      const TsMaskData& m = Skin.Masks[size_t(index)];
      if (m.Bitmap) {
        untouched.insert(m.Bitmap);
      } else if (master32) {
        const gui::TRect r = ClippedTo(*master, m.SourceRect);
        if (r.right > r.left && std::find(kept.begin(), kept.end(), r) == kept.end()) kept.push_back(r);
      }
    }
    const int glow = MaskIndexNoInherit(&Skin, "GLOBALINFO", key + "GLOW0");
    if (glow >= 0 && Skin.Masks[size_t(glow)].Bitmap) untouched.insert(Skin.Masks[size_t(glow)].Bitmap);
  }
  // The kept rectangles are saved one by one, or, when they cover more pixels than the
  // master bitmap holds (overlapping, as large as it), as one unshifted copy of it.
  int64_t area = 0;
  for (const gui::TRect& r : kept) area += int64_t(r.right - r.left) * (r.bottom - r.top);
  std::vector<TSavedPixels> saved;
  if (!kept.empty() && area > int64_t(master->Width()) * master->Height())
    saved.emplace_back(*master, gui::TRect{0, 0, master->Width(), master->Height()}, Budget);
  else
    for (const gui::TRect& r : kept) saved.emplace_back(*master, r, Budget);
  graphics::ShiftBitmapHue(master, Degrees);
  for (size_t i = 0; i < kept.size(); ++i) saved[saved.size() == kept.size() ? i : 0].Restore(*master, kept[i]);
  // Each picture once, however many masks share it.
  for (const std::unique_ptr<gui::TBitmap>& b : Skin.Bitmaps)
    if (!untouched.count(b.get())) graphics::ShiftBitmapHue(b.get(), Degrees);
  RecolorValues(Skin, Budget, [&](uint32_t c) { return uint32_t(graphics::AdjustHue(Degrees, gui::TColor(c))); });
}

void ChangeSkinSaturation(TsSkinArrays& Skin, int Amount, TsLoadBudget& Budget) {
  Amount %= 101;
  if (Amount == 0) return;
  graphics::ChangeBitmapSaturation(Skin.MasterBitmap.get(), Amount);
  for (const std::unique_ptr<gui::TBitmap>& b : Skin.Bitmaps) graphics::ChangeBitmapSaturation(b.get(), Amount);
  RecolorValues(Skin, Budget, [&](uint32_t c) { return graphics::AdjustSaturation(c, Amount); });
}

}  // namespace skin
