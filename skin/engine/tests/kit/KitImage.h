#pragma once
// Skin images described in code: a canvas in one background colour with strips of state
// frames on it. Every pixel follows from the description, so tests can name the colour they
// expect anywhere; the files are made with the project's own writers.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/graphics/Rect.h"

namespace skin::kit {

struct TRgba {
  uint8_t R = 0, G = 0, B = 0, A = 255;
  friend bool operator==(const TRgba&, const TRgba&) = default;
};

// Holes in every skin image; painters never draw it.
inline constexpr TRgba KeyColor{255, 0, 255, 255};

// A transparency layer value v (0 opaque ... 255 transparent) is drawn as the grey v, v, v.
constexpr TRgba LayerGrey(uint8_t v) { return TRgba{v, v, v, 255}; }

// The colour of state frame `index` of a skin: no two indexes below 2^24 share a colour, and
// none below 1024 gives the key colour.
TRgba FrameColor(int index);

// One mask's picture: its state frames side by side, with one row per transparency layer
// below them (the mask mode). Frames may lose their corners to key-colour holes: a corner
// pixel at distances dx, dy from the frame's corner is a hole when dx + dy < Holes, so the
// corner pixel itself is a hole whenever Holes > 0. Layer rows are cut the same way, with
// the cut drawn as the fully transparent layer value 255.
struct TStrip {
  int X = 0, Y = 0;                      // top-left corner in the image
  int FrameWidth = 0, FrameHeight = 0;   // one state frame of one row
  std::vector<TRgba> Frames;             // one colour per state frame, left to right
  std::vector<uint8_t> Layers;           // one value per layer row, top to bottom
  int Holes = 0;

  int StateCount() const { return int(Frames.size()); }
  int MaskMode() const { return int(Layers.size()); }
  int Width() const { return FrameWidth * StateCount(); }
  int Height() const { return FrameHeight * (1 + MaskMode()); }
  gui::TRect Rect() const { return gui::Bounds(X, Y, Width(), Height()); }
};

enum class TFileKind : uint8_t { Bmp, Png, Jpeg };

struct TImage {
  std::string Name;  // the file name as the options text writes it
  TFileKind Kind = TFileKind::Bmp;
  int Bits = 24;     // 24 or 32 for BMP and PNG; a JPEG is always 24
  int Width = 0, Height = 0;
  TRgba Background = KeyColor;
  std::vector<TStrip> Strips;  // drawn in order over the background
  int JpegQuality = 95;
  std::string Bytes = {};  // when not empty, the file as it stands (a picture too large to draw here)
};

// The pixels of the description, rows top-down; a 24-bit image keeps alpha 255.
std::vector<TRgba> Render(const TImage& image);
// The image as the bytes of its file (its Bytes when it has them). Raises std::invalid_argument for a description that
// no file can hold (no pixels, a strip outside the canvas, an unsupported depth).
std::string EncodeImage(const TImage& image);

}  // namespace skin::kit
