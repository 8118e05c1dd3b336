#pragma once
// The finder's comparison: both pictures are stretched to 200 x 200 at 24 bits, and a
// candidate matches when fewer of its colour bytes than the level's threshold differ from
// the reference's.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/gui/graphics/Graphic.h"
#include "platform/gui/graphics/StretchSampling.h"

namespace gui {
class TBitmap;
class TGraphic;
}

namespace app {

inline constexpr int CompareSize = 200;

// Differing bytes allowed, by item of the level combo box ("Dif.< 5 %" ... "Dif. <50%").
inline constexpr std::array<int64_t, 6> LevelThresholds = {8000, 16000, 32000, 48000, 64000, 80000};

// Pictures with more pixels are refused: the program's one cap.
inline constexpr int64_t MaxComparePixels = gui::MaxPicturePixels;

// A picture that must be drawn at its own size before the stretch (one loaded whole and drawn
// blended onto white, which its class could not sample) is refused beyond this many pixels,
// 48 MB at 24 bits: the search's memory stays within its budget. Metafiles are played at the
// comparison size and have no such limit.
inline constexpr int64_t MaxDrawnWholePixels = int64_t(1) << 24;

// Makes Bitmap the picture as compared: cleared to white at the picture's own size (so a
// transparent picture never shows what Bitmap held before), the picture drawn at (0, 0),
// then stretched to CompareSize x CompareSize; a metafile is played onto white straight at
// CompareSize x CompareSize, so its records cost that area each whatever its size. Raises EInvalidGraphic for a picture larger than MaxComparePixels, or than
// MaxDrawnWholePixels when it must be drawn whole at its own size; Bitmap is unchanged then.
// With Ground, the bitmap at the picture's own size is Ground's image when that has the size
// (cleared to white all the same), and Ground keeps the one drawn into for the next picture
// unless it is larger than the heap keeps blocks for reuse.
void RenderForCompare(gui::TGraphic& Picture, gui::TBitmap& Bitmap, gui::TBitmap* Ground = nullptr);

// The sampling of a search: pictures loaded straight at the comparison size. Its buffers
// stay for the next file, and so does the bitmap the last picture drawn at its own size
// was drawn into.
class TCompareSampling : public gui::TStretchSampling {
public:
  TCompareSampling();
  ~TCompareSampling();
  gui::TBitmap& Ground() { return *FGround; }

private:
  std::unique_ptr<gui::TBitmap> FGround;
};

// Makes Bitmap the picture of the file as compared: loaded by the picture object, sampled
// when its class can hand out rows, and rendered as RenderForCompare does; the bytes are
// those of loading the picture whole and rendering that. Sampled plain pixels are taken
// over rather than drawn (Bitmap then holds the picture's own image), and a picture whose
// class draws it onto white as it loads (icons) is drawn straight into Bitmap. False, Bitmap
// unchanged, for a file that loads empty; raises what loading raises, its message naming
// the file.
bool RenderFileForCompare(const std::string& Path, TCompareSampling& Sampling, gui::TBitmap& Bitmap);

// Stretches Bitmap in place to Width x Height at 24 bits (nearest neighbour, aspect not
// kept). False when anything inside failed; Bitmap may then hold anything.
bool ScaleBitmap(gui::TBitmap& Bitmap, int Width, int Height);

// The number of colour bytes (B, G, R of every pixel) in which Candidate differs from
// Reference. Both must be 24-bit bitmaps of the same size; anything else, an empty
// reference (none opened yet) above all, has no count and so matches at no level. Counting
// may stop once the count reaches Enough, where no level it is checked against can tell
// more: a count of Enough or more is then some count from Enough to the whole one.
std::optional<int64_t> CountDifferentBytes(gui::TBitmap& Reference, gui::TBitmap& Candidate,
                                           int64_t Enough = INT64_MAX);

// The count of differing bytes that a level's matches stay below (0 for an item index
// outside the table, which allows nothing).
int64_t LevelThreshold(int Level);

// Whether a count is within the level.
bool WithinLevel(int64_t Count, int Level);

}  // namespace app
