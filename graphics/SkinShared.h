#pragma once
// What the drawing routines share with the skin engine above them: the background-cache
// record, the skin image record, gradient steps and the library-wide switches. They are
// declared here, below both, and the skin engine uses them from here.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"

namespace gui {
class TBitmap;
}

namespace graphics {

// The background under a control. Destination pixel (x, y) lies at (X + x, Y + y) in Bmp.
struct TCacheInfo {
  gui::TBitmap* Bmp = nullptr;  // nil for a plain colour
  int32_t X = 0;
  int32_t Y = 0;
  gui::TColor FillColor = 0;  // red in the low byte; the top byte is the alpha of a written pixel
  bool Ready = false;         // Bmp and the offsets are usable
};

// Passed where no background is known; set up at start-up and never changed.
inline TCacheInfo EmptyCacheInfo{nullptr, -99, -99, 0, false};

// The skins' transparent colour (a colour value: red in the low byte).
inline gui::TColor SkinKeyColor = 0xFF00FF;

// One gradient step; 20 bytes, as skins store them.
struct TsGradStep {
  int32_t Color1 = 0;  // colour values
  int32_t Color2 = 0;
  uint8_t Percent = 0;  // share of the painted extent, 0..100
  uint8_t Padding[3] = {};
  int32_t Mode = 0;  // of the first step: 0 rows, 1 columns, 2 four triangles
  int32_t Reserved = 0;
};
static_assert(sizeof(TsGradStep) == 20);
using TsGradArray = std::vector<TsGradStep>;

// The part of the skin manager the drawing routines read: the one bitmap of the loaded skin
// that holds every image without a bitmap of its own. The skin manager implements it.
class TsMasterBitmapOwner {
public:
  virtual gui::TBitmap* MasterBitmap() const = 0;

protected:
  ~TsMasterBitmapOwner() = default;
};

// One skin image: its own bitmap, or a rectangle of the manager's master bitmap.
struct TsMaskData {
  gui::TBitmap* Bitmap = nullptr;  // nil: the image lies in the master bitmap
  std::string SectionName;
  std::string PropertyName;
  gui::TRect SourceRect{};
  int16_t StateCount = 0;
  int16_t MaskMode = 0;  // -1 no height, 0 one row, 1 image above its mask, n: n + 1 rows
  int16_t CommonBorder = 0;
  int16_t Options = 0;
  uint8_t PaintMode = 0;
  TsMasterBitmapOwner* Manager = nullptr;
  int16_t BorderLeft = 0;
  int16_t BorderTop = 0;
  int16_t BorderRight = 0;
  int16_t BorderBottom = 0;
};

// While set, no glow is drawn (glow effects, caption text and caption buttons).
inline bool GlowDisabled = false;

// While set, graphic (non-windowed) child controls are left out of clip exclusion.
inline bool IgnoreGraphicChildren = false;

// Where the form skinning's dialog hook places the next message box; -1 asks for no place.
struct TMessageBoxPosition {
  int32_t X = -1;
  int32_t Y = -1;
};
inline TMessageBoxPosition MessageBoxPosition;

}  // namespace graphics
