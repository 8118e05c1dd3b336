#pragma once
// The main window's previews: a picture loaded for an image control at no more than the size
// the control shows it at. Where its class can hand out rows the picture is never decoded
// whole, so a large reference or result costs what the control shows, not what it holds.
#include <string>

#include "platform/gui/graphics/StretchSampling.h"

namespace gui {
class TImage;
class TPicture;
}

namespace app {

// How many times the shown size, each way, a larger picture is sampled at before it is
// averaged down to that size: a shown pixel is the mean of up to 16 of the picture's (a JPEG,
// shrunk by its decoder first, of its whole blocks).
inline constexpr int PreviewOversampling = 4;

// Loads the file into Preview as Image is to show it: a 24-bit bitmap of the picture drawn as
// Image draws it onto the colour under it. A picture that fits Image's client area is drawn
// at its own size; a larger one is sampled at PreviewOversampling times the size Image shows
// it at, drawn there and averaged down to that size. An empty picture stays as it loads.
// Raises what loading raises, its message naming the file; Preview is unchanged then.
void LoadPreview(const std::string& Path, gui::TImage& Image, gui::TPicture& Preview);

// The sampling that loads a reference once for both its preview in Image and its comparison:
// a grid of CompareSize times an odd number of pixels each way (the most within
// PreviewOversampling times Image's client area, at least one). Stretched to CompareSize the
// plain way, such a grid picks the very pixels that stretching the whole picture picks, so the
// loaded picture compares as the picture loaded at the comparison size; and it is fine enough
// to average the preview from.
gui::TStretchSampling PreviewAndCompareSampling(gui::TImage& Image);

// Makes Preview from Loaded as LoadPreview does, for a picture of SourceWidth x SourceHeight
// that Loaded holds whole or sampled with PreviewAndCompareSampling: one that fits Image's
// client area at its own size, a larger one drawn as loaded (within the oversampled size) and
// averaged down to the size Image shows it at. An empty picture is taken as it is.
void DrawPreview(gui::TPicture& Loaded, int SourceWidth, int SourceHeight, gui::TImage& Image, gui::TPicture& Preview);

}  // namespace app
