/*
 * Computes where a button's glyph and caption go and draws one image of a glyph strip.
 * LayoutButtonFace solves the axis along which the two parts sit with Place and centres each part
 * on the other axis. DrawButtonGlyph copies a cell with its transparent colour left out, or for a
 * negative index builds the embossed look from two silhouettes.
 */
#include "platform/gui/controls/ButtonFace.h"
#include "platform/win/gdi/ScopedGdi.h"

#include <cstdint>

#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/win/user/Windows.h"

namespace gui {

using namespace win;

namespace {

// Where glyph and caption go along one axis of the button.
struct Placement {
  int glyph, text;
};

// With room 100, glyph 16, text 40 and both settings -1, the 44 spare pixels split in three:
// margin 14, text at 14 + 16 + 14 = 44. With one part missing they split in two, which centres the
// other. Margin 4 with spacing -1 gives (100 - 4 - 16 - 40) / 2 = 20.
Placement Place(int room, int glyph, int text, int margin, int spacing, bool glyphFirst) {
  if (glyph == 0 || text == 0) spacing = 0;
  if (margin == -1) {
    if (spacing == -1) {
      const int parts = glyph && text ? 3 : 2;
      margin = spacing = (room - glyph - text) / parts;
      if (!glyph || !text) spacing = 0;
    } else {
      margin = (room - glyph - spacing - text) / 2;
    }
  } else if (spacing == -1) {
    spacing = (room - margin - glyph - text) / 2;
  }
  if (glyphFirst) return {margin, margin + glyph + spacing};
  // Mirrored, with the margin counted from the far edge: room 100, margin 4, glyph 16, spacing 4
  // and text 40 put the glyph at 80 and the text at 36.
  const int glyphAt = room - margin - glyph;
  return {glyphAt, glyphAt - spacing - text};
}

// The glyph cell drawn as a silhouette: its dark pixels in `color`, everything else left out.
void DrawSilhouette(HDC dc, int x, int y, HDC glyph, int sx, int w, int h, COLORREF transparent, COLORREF color) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  // A negative height stores the rows top-down, and 32 bits per pixel leave no row padding, so the
  // loop below can walk w * h pixels straight through.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const GdiObject<HBITMAP> image(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!image || !bits) return;
  // Declaration order matters: destructors run in reverse, so the selection ends before the DC and
  // the bitmap go.
  const MemoryDc mem(nullptr);
  const SelectedObject selected(mem, image);
  BitBlt(mem, 0, 0, w, h, glyph, sx, 0, SRCCOPY);
  // The key marks pixels to leave out and must differ from the silhouette's own colour.
  const COLORREF key = color == RGB(255, 0, 255) ? RGB(0, 255, 0) : RGB(255, 0, 255);
  auto* px = static_cast<uint32_t*>(bits);
  const uint32_t clear = ColorRefToPixel(transparent);
  for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
    const uint32_t p = px[i] & 0xFFFFFF;
    // The sum of the channels decides: 0xC0C0C0 gives 576 and is left out, 0x808080 gives 384 and
    // is drawn.
    const int light = int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
    px[i] = (p == clear || light >= 3 * 0xC0) ? ColorRefToPixel(key) : ColorRefToPixel(color);
  }
  TransparentBlt(dc, x, y, w, h, mem, 0, 0, w, h, key);
}
}  // namespace

TButtonFace LayoutButtonFace(const TRect& Face, TPoint GlyphSize, TPoint CaptionSize, TButtonLayout Layout,
                             int Margin, int Spacing) {
  const int roomW = Face.right - Face.left, roomH = Face.bottom - Face.top;
  const int gw = GlyphSize.x, gh = GlyphSize.y, tw = CaptionSize.x, th = CaptionSize.y;
  const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  const bool glyphFirst = Layout == blGlyphLeft || Layout == blGlyphTop;
  const Placement along = horizontal ? Place(roomW, gw, tw, Margin, Spacing, glyphFirst)
                                     : Place(roomH, gh, th, Margin, Spacing, glyphFirst);
  const TPoint glyphAt = horizontal ? TPoint{Face.left + along.glyph, Face.top + (roomH - gh) / 2}
                                    : TPoint{Face.left + (roomW - gw) / 2, Face.top + along.glyph};
  const TPoint textAt = horizontal ? TPoint{Face.left + along.text, Face.top + (roomH - th) / 2}
                                   : TPoint{Face.left + (roomW - tw) / 2, Face.top + along.text};
  return {Bounds(glyphAt.x, glyphAt.y, gw, gh), Bounds(textAt.x, textAt.y, tw, th)};
}

void DrawButtonGlyph(HDC DC, TBitmap* Glyph, int NumGlyphs, int Index, TPoint At) {
  const int w = Glyph->Width() / NumGlyphs, h = Glyph->Height();
  if (w <= 0 || h <= 0) return;
  HDC glyph = Glyph->Canvas()->Handle();
  const COLORREF transparent = ColorToRGB(Glyph->TransparentColor());
  if (Index >= 0) {
    TransparentBlt(DC, At.x, At.y, w, h, glyph, Index * w, 0, w, h, transparent);
  } else {
    // The highlight goes first, one pixel down and right, so the shadow covers all but its rim.
    DrawSilhouette(DC, At.x + 1, At.y + 1, glyph, 0, w, h, transparent, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawSilhouette(DC, At.x, At.y, glyph, 0, w, h, transparent, GetSysColor(COLOR_BTNSHADOW));
  }
}

int GlyphCountOf(int Width, int Height) {
  // 48 by 16 gives 3; 80 by 16 would be 5 and gives 0, as does 16 by 32.
  return Height > 0 && Width % Height == 0 && Width / Height >= 1 && Width / Height <= 4 ? Width / Height : 0;
}

}  // namespace gui
