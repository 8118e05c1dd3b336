#include "graphics/PNGGraphic.h"

#include "platform/gui/Canvas.h"

namespace graphics {

// The reader's view of the picture's bitmap.
class TPNGGraphic::TBitmapTarget : public TPNGTarget {
public:
  explicit TBitmapTarget(TPNGGraphic& owner) : FOwner(owner) {}

  void SetPixelFormat(int) override { FOwner.SetPixelFormat(FOwner.FColorManager->TargetPixelFormat(1)); }

  void SetImage(int width, int height, const std::vector<TPaletteColor>& palette, uint32_t background,
                uint32_t transparent) override {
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

  uint8_t* ScanLine(int y) override { return static_cast<uint8_t*>(FOwner.ScanLine(y)); }

  void Progress(gui::TProgressStage stage, uint8_t percent, bool redraw, const win::RECT& rect,
                const std::string& message) override {
    FOwner.Progress(&FOwner, stage, percent, redraw, rect, message);
  }

private:
  TPNGGraphic& FOwner;
};

TPNGGraphic::TPNGGraphic() : FColorManager(std::make_unique<TColorManager>()) {}

TPNGGraphic::~TPNGGraphic() = default;

void TPNGGraphic::Assign(const gui::TPersistent* Source) {
  if (const auto* png = dynamic_cast<const TPNGGraphic*>(Source)) FImageProperties = png->FImageProperties;
  inherited::Assign(Source);
}

void TPNGGraphic::DecodeStream(gui::TStream& Stream) {
  // Nothing of the previous picture stays: image, palette, format and transparency.
  inherited::Assign(nullptr);
  SetTransparent(false);
  SetTransparentColor(gui::clDefault);
  FBackgroundColor = 0xFFFFFF;
  TBitmapTarget target(*this);
  TPNGReader(Stream, *FColorManager, FImageProperties).Decode(target);
}

bool TPNGGraphic::ReadHeaderInfo(gui::TStream& Stream) {
  return TPNGReader(Stream, *FColorManager, FImageProperties).ReadHeaderInfo();
}

}  // namespace graphics
