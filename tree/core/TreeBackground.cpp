// The background picture (tiled or static, transparent through its mask) and the reaction
// to colour, font, system-colour and theme changes.
#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Themes.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Messages.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeGlobals.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

// Paints the tree's picture into a rectangle of a canvas and refreshes cached drawing state when
// colours, font or theme change. Both painters take R in canvas coordinates, and adding Origin to
// it gives the position the picture is measured against. The static one clips a single copy
// against R, while the tiled one walks R in bands. The message handlers first let the inherited or
// default handling run, then rebuild what depends on the new setting and repaint.
int NonNegativeMod(int Value, int Divisor) { return ((Value % Divisor) + Divisor) % Divisor; }

}  // namespace

// The fill comes first, so whatever the picture does not cover shows the tree's colour, and a
// graphic that is not a bitmap leaves just that fill.
void TBaseVirtualTree::PaintStaticBackground(TPicture* Picture, TCanvas* Canvas, TRect R, TPoint Origin) {
  SolidBrush(Canvas, Color());
  Canvas->FillRect(R);
  auto* bitmap = dynamic_cast<TBitmap*>(Picture->Graphic());
  if (!bitmap || bitmap->GetEmpty()) return;
  const TRect picture{FBackgroundOffsetX, FBackgroundOffsetY, FBackgroundOffsetX + bitmap->GetWidth(),
                      FBackgroundOffsetY + bitmap->GetHeight()};
  // With R (0,0,100,50), Origin (0,30), offsets 20 and 40 and a 64x64 bitmap, picture is
  // (20,40,84,104) and clip becomes (20,40,84,80). The source then starts at (0,0) and the target
  // is (20,10,84,50).
  TRect clip = RectOffset(R, Origin.x, Origin.y);
  if (!IntersectRect(&clip, &picture, &clip)) return;
  const int sourceX = clip.left - picture.left, sourceY = clip.top - picture.top;
  const TRect target = RectOffset(clip, -Origin.x, -Origin.y);
  HDC source = bitmap->Canvas()->Handle(), dc = Canvas->Handle();
  if (bitmap->Transparent())
    // Keeps the destination where the mask marks transparent pixels, copies the rest.
    MaskBlt(dc, target.left, target.top, RectWidth(clip), RectHeight(clip), source, sourceX, sourceY,
            bitmap->MaskHandle(), sourceX, sourceY, MAKEROP4(0x00AA0029, SRCCOPY));
  else
    BitBlt(dc, target.left, target.top, RectWidth(clip), RectHeight(clip), source, sourceX, sourceY, SRCCOPY);
}

void TBaseVirtualTree::TileBackground(TPicture* Picture, TCanvas* Canvas, TRect R, TPoint Origin) {
  auto* bitmap = dynamic_cast<TBitmap*>(Picture->Graphic());
  if (!bitmap || bitmap->GetEmpty()) return;
  const int width = bitmap->GetWidth(), height = bitmap->GetHeight();
  HDC source = bitmap->Canvas()->Handle(), dc = Canvas->Handle();
  // The sum may be negative, where a plain % would give a negative source row. With -10 and a
  // height of 64 the result is 54, so the first band is the bitmap's last 10 rows and the next
  // starts at row 0.
  int y0 = NonNegativeMod(R.top + Origin.y + FBackgroundOffsetY, height);
  for (int top = R.top; top < R.bottom;) {
    int x0 = NonNegativeMod(R.left + Origin.x + FBackgroundOffsetX, width);
    const int bandHeight = std::min(int(R.bottom) - top, height - y0);
    for (int x = R.left; x < R.right;) {
      BitBlt(dc, x, top, std::min(int(R.right) - x, width - x0), bandHeight, source, x0, y0, SRCCOPY);
      // Only the first tile of a band may start inside the bitmap; x0 is 0 after it, and the next
      // band computes it afresh.
      x += width - x0;
      x0 = 0;
    }
    top += height - y0;
    y0 = 0;
  }
}

void TBaseVirtualTree::CMColorChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  if (IsLoading()) return;
  PrepareBitmaps(true, false);
  // The bitmaps are rebuilt even without a window, but a repaint needs one.
  if (HandleAllocated()) Invalidate();
}

void TBaseVirtualTree::CMFontChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  if (!IsLoading()) {
    PrepareBitmaps(true, false);
    if (HandleAllocated()) Invalidate();
  }
  // A header that follows the tree's font takes it now.
  TMessage parentFont{CM_PARENTFONTCHANGED, 0, 0, 0};
  Header()->HandleHeaderMessage(parentFont);
}

void TBaseVirtualTree::CMSysColorChange(TMessage& Message) {
  inherited::Dispatch(Message);
  ReloadMappedImageStrips();
  // The notice goes on under the Windows message number with the same parameters, after the image
  // strips have been reloaded.
  TMessage sysColor{WM_SYSCOLORCHANGE, Message.WParam, Message.LParam, 0};
  DefaultHandler(sysColor);
}

void TBaseVirtualTree::WMThemeChanged(TMessage& Message) {
  DefaultHandler(Message);
  // Both the system's themes and the tree's own option must be on. The state is settled in either
  // direction before the redraw, which covers the frame too.
  if (ThemeServices()->ThemesEnabled() && TreeOptionsObject()->PaintOptions().Contains(toThemeAware))
    DoStateChange({tsUseThemes});
  else
    DoStateChange({}, {tsUseThemes});
  RedrawWithFrame();
}

}  // namespace vt
