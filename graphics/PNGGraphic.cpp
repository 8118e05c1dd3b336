#include "graphics/PNGGraphic.h"

#include <cstring>

#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/StretchSampling.h"

namespace graphics {

// The reader's view of the picture's bitmap. With a sampling, rows are decoded into a
// scratch row and only the picked pixels of the picked rows are kept, in a bitmap of the
// sampling's size; unless the picture is interlaced (its passes write each row in parts) or
// transparent (drawn onto what lies under it), which load whole.
class TPNGGraphic::TBitmapTarget : public TPNGTarget {
public:
  TBitmapTarget(TPNGGraphic& owner, gui::TStretchSampling* sampling) : FOwner(owner), FSampling(sampling) {}

  void SetPixelFormat(int bitsPerPixel) override {
    FBitsPerPixel = bitsPerPixel;
    FOwner.SetPixelFormat(FOwner.FColorManager->TargetPixelFormat(1));
  }

  void SetImage(int width, int height, const std::vector<TPaletteColor>& palette, uint32_t background,
                uint32_t transparent) override {
    if (FSampling && (FOwner.FImageProperties.Interlaced || transparent != PNGNoColor || FBitsPerPixel == 32))
      FSampling = nullptr;
    if (FSampling) {
      FSampling->SetSource(width, height);
      FRow = FSampling->Scratch((size_t(width) * size_t(FBitsPerPixel) + 7) / 8);
      width = FSampling->Width();
      height = FSampling->Height();
    }
    if (!palette.empty()) FOwner.SetPalette(CreateLogPalette(palette));
    // A new bitmap is filled with the canvas brush: set to the background, sizing fills it.
    gui::TCanvas* canvas = FOwner.Canvas();
    canvas->Lock();
    try {
      canvas->Brush()->SetColor(gui::TColor(background));
      FOwner.SetSize(width, height);
    } catch (...) {
      canvas->Unlock();
      throw;
    }
    canvas->Unlock();
    FOwner.FBackgroundColor = background;
    if (transparent != PNGNoColor) {
      FOwner.SetTransparentColor(gui::TColor(transparent));
      FOwner.SetTransparent(true);
    }
  }

  uint8_t* ScanLine(int y) override {
    if (!FSampling) return static_cast<uint8_t*>(FOwner.ScanLine(y));
    KeepPicked();
    FPending = y;
    return FRow;
  }

  void Progress(gui::TProgressStage stage, uint8_t percent, bool redraw, const win::RECT& rect,
                const std::string& message) override {
    FOwner.Progress(&FOwner, stage, percent, redraw, rect, message);
  }

  // Keeps the picked pixels of the row last handed out, for every target row that picks it.
  void KeepPicked() {
    if (!FSampling || FPending < 0) return;
    const std::vector<int>& picks = FSampling->Rows();
    const size_t bytes = (size_t(FSampling->Width()) * size_t(FBitsPerPixel) + 7) / 8;
    for (; FNext < picks.size() && picks[FNext] <= FPending; ++FNext) {
      if (picks[FNext] < FPending) continue;  // a row the data never gave keeps the background
      auto* target = static_cast<uint8_t*>(FOwner.ScanLine(int(FNext)));
      if (FNext > 0 && picks[FNext - 1] == FPending) std::memcpy(target, FOwner.ScanLine(int(FNext - 1)), bytes);
      else FSampling->Gather(FRow, target, FBitsPerPixel);
    }
    FPending = -1;
  }

  bool Sampled() const { return FSampling; }

private:
  TPNGGraphic& FOwner;
  gui::TStretchSampling* FSampling;
  int FBitsPerPixel = 0;
  uint8_t* FRow = nullptr;
  int FPending = -1;  // the row in FRow, not yet kept
  size_t FNext = 0;   // the first target row not yet filled
};

TPNGGraphic::TPNGGraphic() : FColorManager(std::make_unique<TColorManager>()) {}

TPNGGraphic::~TPNGGraphic() = default;

void TPNGGraphic::Assign(const gui::TPersistent* Source) {
  if (const auto* png = dynamic_cast<const TPNGGraphic*>(Source)) FImageProperties = png->FImageProperties;
  inherited::Assign(Source);
}

void TPNGGraphic::DecodeStream(gui::TStream& Stream) { Decode(Stream, nullptr); }

bool TPNGGraphic::LoadSampled(gui::TStream& Stream, gui::TStretchSampling& Sampling) {
  return Decode(Stream, &Sampling);
}

bool TPNGGraphic::Decode(gui::TStream& Stream, gui::TStretchSampling* Sampling) {
  // Nothing of the previous picture stays: image, palette, format and transparency.
  inherited::Assign(nullptr);
  SetTransparent(false);
  SetTransparentColor(gui::clDefault);
  FBackgroundColor = 0xFFFFFF;
  TBitmapTarget target(*this, Sampling);
  TPNGReader(Stream, *FColorManager, FImageProperties).Decode(target);
  target.KeepPicked();
  return target.Sampled();
}

bool TPNGGraphic::ReadHeaderInfo(gui::TStream& Stream) {
  return TPNGReader(Stream, *FColorManager, FImageProperties).ReadHeaderInfo();
}

}  // namespace graphics
