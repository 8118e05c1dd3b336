// The picture's blended drawing, its bitmap helpers and PNG pictures as icons.
#include "graphics/PNGDraw.h"

#include <algorithm>
#include <cstring>

#include "graphics/Fast32.h"
#include "graphics/PNGGraphic.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"

namespace graphics {

using gui::TBitmap;

std::unique_ptr<TBitmap> MakeBitmap32(int Width, int Height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(gui::pf32bit);
  bitmap->SetHandleType(gui::bmDIB);
  bitmap->SetSize(Width, Height);
  return bitmap;
}

std::unique_ptr<TBitmap> CloneBitmapShape(TBitmap* Bitmap) {
  auto bitmap = std::make_unique<TBitmap>();
  // A null source gives an empty bitmap, never a null pointer.
  if (!Bitmap) return bitmap;
  bitmap->SetPixelFormat(Bitmap->PixelFormat());
  bitmap->SetSize(Bitmap->Width(), Bitmap->Height());
  return bitmap;
}

void CopyChannelPlane(TBitmap* Bitmap32, TBitmap* Plane, int Channel, bool ToPlane) {
  TPixelRows pixels;
  if (Channel < 0 || Channel > 3 || !Plane || Plane->PixelFormat() != gui::pf8bit || !pixels.Bind(Bitmap32)) return;
  const int width = std::min(pixels.Width, Plane->Width()), height = std::min(pixels.Height, Plane->Height());
  const int shift = 8 * Channel;
  // Masks out just the byte being replaced: channel 3 gives shift 24 and keep 0x00FFFFFF, so the
  // colour bytes survive.
  const uint32_t keep = ~(uint32_t(0xFF) << shift);
  for (int y = 0; y < height; ++y) {
    uint32_t* p = pixels.Row(y);
    auto* bytes = static_cast<uint8_t*>(Plane->ScanLine(y));
    if (ToPlane) {
      for (int x = 0; x < width; ++x) bytes[x] = uint8_t(p[x] >> shift);
    } else {
      for (int x = 0; x < width; ++x) p[x] = (p[x] & keep) | uint32_t(bytes[x]) << shift;
    }
  }
}

void TPNGGraphic::DrawBlended(gui::TCanvas* ACanvas, const gui::TRect& Rect) {
  if (!ACanvas || Empty()) return;
  // The call must name the inherited Draw, because this class's own Draw comes straight back here
  // and would recurse without end.
  if (PixelFormat() != gui::pf32bit) return inherited::Draw(ACanvas, Rect);
  const int w = gui::RectWidth(Rect), h = gui::RectHeight(Rect);
  if (w <= 0 || h <= 0) return;

  // What lies under the picture, blended over, and put back.
  const std::unique_ptr<TBitmap> work = MakeBitmap32(w, h);
  win::HDC target = ACanvas->Handle();
  // The blend reads and writes 32-bit bitmap rows, which a canvas does not offer, so the
  // background under Rect is first copied into a work bitmap.
  win::BitBlt(work->Canvas()->Handle(), 0, 0, w, h, target, Rect.left, Rect.top, win::SRCCOPY);
  const gui::TRect all = gui::Rect(0, 0, w, h);
  if (w == Width() && h == Height()) {
    CopyRectAlpha(all, all, work.get(), this, EmptyCacheInfo, false, gui::clNone, 0, false);
  } else {
    // Colour by nearest neighbour, alpha smoothed through an 8-bit plane.
    TBitmap colour;
    colour.SetSize(w, h);
    win::HDC colourDc = colour.Canvas()->Handle();
    win::SetStretchBltMode(colourDc, win::COLORONCOLOR);
    win::StretchBlt(colourDc, 0, 0, w, h, Canvas()->Handle(), 0, 0, Width(), Height(), win::SRCCOPY);
    // CopyChannelPlane writes into 32-bit pixels, so the stretched colours are converted before
    // the alpha is put in.
    colour.SetPixelFormat(gui::pf32bit);

    const std::unique_ptr<TBitmap> plane = CloneBitmapShape(this);
    plane->SetPixelFormat(gui::pf8bit);
    CopyChannelPlane(this, plane.get(), 3, true);
    // The alpha values are extracted while the plane has 8 bits, the one plane format
    // CopyChannelPlane accepts. The plane then changes to the device format for the HALFTONE
    // stretch, and the result returns to 8 bits for copying back.
    plane->SetPixelFormat(gui::pfDevice);
    TBitmap alpha;
    alpha.SetSize(w, h);
    win::HDC alphaDc = alpha.Canvas()->Handle();
    win::SetStretchBltMode(alphaDc, win::HALFTONE);
    win::StretchBlt(alphaDc, 0, 0, w, h, plane->Canvas()->Handle(), 0, 0, Width(), Height(), win::SRCCOPY);
    alpha.SetPixelFormat(gui::pf8bit);
    // Replaces whatever the stretch and conversion left in the fourth byte with the smoothed
    // alpha, which the blend below uses as its weight.
    CopyChannelPlane(&colour, &alpha, 3, false);

    CopyRectAlpha(all, all, work.get(), &colour, EmptyCacheInfo, false, gui::clNone, 0, false);
  }
  win::BitBlt(target, Rect.left, Rect.top, w, h, work->Canvas()->Handle(), 0, 0, win::SRCCOPY);
}

namespace {

// The picture's pixels as 32 bits: the picture itself, or a converted copy held in `copy`, so
// that the caller's picture keeps its format.
TBitmap* As32Bit(TBitmap* picture, TBitmap& copy) {
  // The result may point at copy, so the caller must keep copy alive as long as it uses the
  // returned bitmap.
  if (picture->PixelFormat() == gui::pf32bit) return picture;
  copy.Assign(picture);
  copy.SetPixelFormat(gui::pf32bit);
  return &copy;
}

// A one-bit icon mask: white (transparent) where a pixel of `pixels` equals `key`, black
// elsewhere; all black without pixels.
void MakeIconMask(TBitmap& mask, int width, int height, const TPixelRows* pixels, uint32_t key) {
  mask.SetPixelFormat(gui::pf1bit);
  mask.SetSize(width, height);
  // One bit per pixel, rounded up to whole bytes: a width of 9 needs 2.
  const size_t rowBytes = (size_t(width) + 7) / 8;
  for (int y = 0; y < height; ++y) {
    auto* bits = static_cast<uint8_t*>(mask.ScanLine(y));
    // The loop below only sets bits, so the row has to start out black.
    std::memset(bits, 0, rowBytes);
    if (!pixels) continue;
    const uint32_t* p = pixels->Row(y);
    // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
    for (int x = 0; x < width; ++x)
      if (p[x] == key) bits[x >> 3] |= uint8_t(0x80 >> (x & 7));
  }
}

// CreateIconIndirect copies both bitmaps, so the callers may free theirs afterwards. The hotspot
// fields stay unset because they are ignored for icons.
win::HICON MakeIcon(TBitmap& colour, TBitmap& mask) {
  win::ICONINFO info;
  info.fIcon = win::TRUE;
  info.hbmMask = mask.Handle();
  info.hbmColor = colour.Handle();
  return win::CreateIconIndirect(&info);
}

}  // namespace

win::HICON PngToAlphaIcon(TPNGGraphic* Picture, gui::TColor BackgroundColor) {
  if (!Picture || Picture->Empty()) return nullptr;
  const int w = Picture->Width(), h = Picture->Height();
  const std::unique_ptr<TBitmap> colour = MakeBitmap32(w, h);
  colour->Canvas()->Brush()->SetColor(BackgroundColor);
  colour->Canvas()->FillRect(gui::Rect(0, 0, w, h));
  Picture->DrawBlended(colour->Canvas(), gui::Rect(0, 0, w, h));

  TBitmap copy;
  TacFast32 source, target;
  const bool whole = source.Attach(As32Bit(Picture, copy)) && target.Attach(colour.get());
  // Overwrites the blended drawing with the picture's raw pixels, so that their alpha reaches the
  // icon. If either attach failed, the blended drawing stays and the mask gets no key.
  for (int y = 0; whole && y < h; ++y) std::memcpy(target.Rows().Row(y), source.Rows().Row(y), size_t(w) * 4);
  TBitmap mask;
  MakeIconMask(mask, w, h, whole ? &source.Rows() : nullptr, KeyPixel);
  return MakeIcon(*colour, mask);
}

win::HICON TPNGGraphic::MakeMaskIcon(bool Force) {
  if (Empty()) return nullptr;
  TBitmap copy;
  TBitmap* picture = this;
  TacFast32 pixels;
  bool keyed = false;
  // An unforced 32-bit picture skips this and goes to the icon as it is. Otherwise a 32-bit view
  // is needed, since the mask compares whole 32-bit values; if attaching fails, the mask stays
  // opaque.
  if (Force || PixelFormat() != gui::pf32bit) {
    picture = As32Bit(this, copy);
    keyed = pixels.Attach(picture);
  }
  TBitmap mask;
  // The key includes the fourth byte, so a pixel of the same colour but different alpha does not
  // match. Row 0 is read only after a successful attach.
  MakeIconMask(mask, Width(), Height(), keyed ? &pixels.Rows() : nullptr, keyed ? pixels.Rows().Row(0)[0] : 0);
  return MakeIcon(*picture, mask);
}

void ZeroTransparentWhite(TBitmap* Bitmap) {
  TacFast32 fast;
  if (!fast.Attach(Bitmap)) return;
  const TPixelRows& rows = fast.Rows();
  // The comparison covers the alpha byte too, so opaque white, 0xFFFFFFFF, is left alone.
  for (int y = 0; y < rows.Height; ++y) std::replace(rows.Row(y), rows.Row(y) + rows.Width, 0x00FFFFFFu, 0u);
}

}  // namespace graphics
