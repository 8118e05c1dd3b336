#pragma once
// A metafile's bitmap whose rows stay in its file, drawn as though it were held: the rows the
// destination's visible part samples are read, a block at a time, never the whole bitmap.
#include "platform/gui/graphics/MetafileSource.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/gdi/GdiTypes.h"

namespace gui::metafile {

// A DIB transfer as StretchDIBits takes it: the destination's corners in the context's
// logical coordinates, the source rectangle (y counted from the DIB's first row), the
// raster operation.
struct DibTransfer {
  TPoint a, b;
  int xSrc, ySrc, wSrc, hSrc;
  win::DWORD rop;
};

// Draws what StretchDIBits of the whole DIB draws. Each block of rows is drawn with the clip
// narrowed to the destination rows that sample it, from a DIB of those rows alone (`info`'s
// height is changed for that). A read that fails ends the drawing; `bits.reader` keeps it.
void StretchDibRows(win::HDC dc, const DibTransfer& transfer, win::BITMAPINFO& info, const DibBits& bits);

}  // namespace gui::metafile
