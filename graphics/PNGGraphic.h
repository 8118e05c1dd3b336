#pragma once
// TPNGGraphic: the picture class for .png files. The decoded image lives in the inherited
// bitmap (32-bit images keep straight alpha in the fourth byte); loading goes through the
// PNG reader, which the picture feeds with its own colour manager.
#include <cstdint>
#include <memory>

#include "graphics/ColorManager.h"
#include "graphics/PNGReader.h"
#include "platform/gui/graphics/Bitmap.h"

namespace graphics {

class TPNGGraphic : public gui::TBitmap {
  QUORVEX_CLASS(TPNGGraphic, gui::TBitmap)

public:
  TPNGGraphic();
  ~TPNGGraphic() override;

  // Copies a PNG picture's header properties along with the bitmap.
  void Assign(const gui::TPersistent* Source) override;
  void LoadFromStream(gui::TStream& Stream) override { DecodeStream(Stream); }
  // Replaces the picture by the PNG at the stream's position; raises EInvalidGraphic with the
  // reason when the data are not a PNG it can read (the picture keeps what was decoded by then).
  void DecodeStream(gui::TStream& Stream);
  // Keeps only the picked pixels of an opaque, non-interlaced picture; others load whole.
  bool LoadSampled(gui::TStream& Stream, gui::TStretchSampling& Sampling) override;
  // Fills the image properties from the header without decoding; false when the data are
  // not a PNG with a valid IHDR first.
  bool ReadHeaderInfo(gui::TStream& Stream);

  const TPNGImageProperties& ImageProperties() const { return FImageProperties; }
  TColorManager& ColorManager() { return *FColorManager; }
  // From bKGD; 0xFFFFFF when the file has none.
  uint32_t BackgroundColor() const { return FBackgroundColor; }

  // 32-bit pictures blend into the canvas by their alpha, scaled to Rect; others draw as a
  // plain bitmap.
  void DrawBlended(gui::TCanvas* ACanvas, const gui::TRect& Rect);
  // An icon with a one-bit mask: with Force, or for a picture that is not 32-bit, pixels
  // equal to the top-left one are transparent; otherwise the mask is opaque (the alpha
  // decides). The caller destroys the icon.
  win::HICON MakeMaskIcon(bool Force);

protected:
  void Draw(gui::TCanvas* ACanvas, const gui::TRect& Rect) override { DrawBlended(ACanvas, Rect); }

private:
  class TBitmapTarget;
  bool Decode(gui::TStream& Stream, gui::TStretchSampling* Sampling);

  std::unique_ptr<TColorManager> FColorManager;
  TPNGImageProperties FImageProperties;
  uint32_t FBackgroundColor = 0xFFFFFF;
};

}  // namespace graphics
