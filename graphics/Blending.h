#pragma once
// Blending and keyed copies between 32-bit bitmaps, with which the skinning library composes
// its controls. Pixels are blue, green, red, alpha in memory; the skins' transparent key is
// KeyPixel (magenta, alpha 0) unless a routine takes a key. Every routine stays inside both
// bitmaps, does nothing when a bitmap is missing or not 32-bit (PasteSkippingKey also reads
// other sources) and raises nothing.
#include <cstdint>

#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"

namespace gui {
class TBitmap;
}

namespace graphics {

// SrcRect (right and bottom included, cut to Src) onto Dst at (X, Y), each source pixel
// keeping its offset from (X, Y): blue, green and red become round(s - (s - d) * Factor),
// so 0 copies the source and 1 keeps the destination. Source pixels equal to Key (a pixel)
// are skipped; alpha is kept.
void BlendTransparentRect(gui::TBitmap* Dst, int X, int Y, gui::TBitmap* Src, const gui::TRect& SrcRect, double Factor,
                          uint32_t Key);

// Every pixel but KeyPixel: round(Factor * (p - c) + c) per colour channel; alpha kept.
void TintBitmap(gui::TBitmap* Bitmap, gui::TColor Color, double Factor);

// SrcRect of Src onto Dst at DstPoint, all four bytes: (d * KeepWeight + s * (255 - KeepWeight)
// + 127) div 256. Nothing when either bitmap is smaller than 2 x 2.
void BlendRectAt(gui::TBitmap* Dst, gui::TBitmap* Src, uint8_t KeepWeight, const gui::TRect& SrcRect,
                 const gui::TPoint& DstPoint);

// SrcRect of Src onto DstRect of Dst by the source's alpha, accumulating the destination's
// alpha. With a ready cache record, KeyPixel source pixels are not blended: with UseCache they
// take the background's colour and alpha 255, else they are left.
void CopyTransparentRect(const gui::TRect& DstRect, const gui::TRect& SrcRect, gui::TBitmap* Dst, gui::TBitmap* Src,
                         const TCacheInfo& CI, bool UseCache);

// A skin image blended through its first transparency layer, one image height below it (Mask's
// SourceRect holds the image and MaskMode layers, at least one): each colour channel becomes
// (d * m + s * (256 - m)) div 256, m the layer's channel (255 keeps the destination). Key pixels
// are filled from the cache record or left, as the record and UseCache say.
void CopyMaskPart(const gui::TRect& DstRect, const gui::TRect& SrcRect, gui::TBitmap* Dst, gui::TBitmap* Src,
                  const TCacheInfo& CI, bool UseCache, const TsMaskData& Mask);

// The whole source onto Dst at (X, Y) with alpha 255, skipping pixels of the key colour (a
// colour value). A source other than 32-bit is compared by blue, green and red.
void PasteSkippingKey(gui::TBitmap* Dst, gui::TBitmap* Src, int X, int Y, gui::TColor KeyColor);

// SrcRect (right and bottom included, cut to Src) onto Dst at (X, Y). Key (a pixel) marks the
// holes: they take the background (UseCache, ready record with a bitmap), are left (ready
// record) or take the record's fill colour (record not ready).
void CopyRectWithBackground(gui::TBitmap* Dst, gui::TBitmap* Src, int X, int Y, const gui::TRect& SrcRect,
                            uint32_t Key, const TCacheInfo& CI, bool UseCache);

// SrcRect (right and bottom included, cut to Src) onto Dst at (X, Y): every pixel that differs
// from the key colour (a colour value, compared with alpha 0) is copied whole.
void CopyRectExceptKey(gui::TBitmap* Dst, gui::TBitmap* Src, int X, int Y, const gui::TRect& SrcRect,
                       gui::TColor KeyColor, const TCacheInfo& CI);

// Dst = B + (A - B) * weight / 256 per colour channel: (a * weight + b * (256 - weight)) div 256,
// the weight from the matching channel of Weights when given, else Weight (0..256). Nothing
// when A and B differ in size; over the part Dst (and Weights) share with them. Alpha kept.
void MixBitmaps(gui::TBitmap* Dst, gui::TBitmap* A, gui::TBitmap* B, gui::TBitmap* Weights, int Weight);

// round(K * first + (1 - K) * second) per channel (halves to even); the first colour's top byte.
gui::TColor MixColors(gui::TColor Color1, gui::TColor Color2, double K);

}  // namespace graphics
