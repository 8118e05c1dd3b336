#pragma once
// Pictures that draw only through the device context's mapping (metafiles) rendered for the
// comparison a band at a time: each band is a bitmap of the rows (and, for very wide pictures,
// the columns) it holds, drawn with the context's viewport and brush origin moved to its
// corner, so every pixel comes out as in the picture drawn whole; of each band only the
// pixels the stretch picks are kept. Memory follows the band, not the picture.
namespace gui {
class TBitmap;
class TGraphic;
}  // namespace gui

namespace app {

// Whether the picture is drawn so: a metafile whose bitmap at its own size would take more
// than one band (a smaller one is drawn whole, which costs less than drawing it a band at a
// time).
bool DrawsInBands(const gui::TGraphic& Picture);

// Makes Bitmap a 24-bit bitmap of Width x Height holding the bytes of drawing the picture at
// its own size onto white and stretching that (nearest neighbour): the picture is drawn only
// in the bands that hold picked pixels. Raises EInvalidGraphic for a picture beyond the
// program's pixel cap.
void RenderInBands(gui::TGraphic& Picture, gui::TBitmap& Bitmap, int Width, int Height);

}  // namespace app
