#include "listview/AlphaBlender.h"

#include <algorithm>

#include "listview/ControlObjects.h"
#include "listview/Item.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "shell/drawing/AlphaBlending.h"

namespace lv {

namespace {

// Washes Area of the 32-bit bitmap selected into DC toward Color.
void Wash(win::HDC DC, const gui::TRect& Area, gui::TColor Color, uint8_t Alpha) {
  shell::AlphaBlendDC(DC, DC, Area, {0, 0}, shell::cbmConstantAlphaAndColor, Alpha, int(gui::ColorToRGB(Color)));
}

}  // namespace

void TBriskAlphaBlender::BlendColorRect(TCustomBriskListview* Listview, gui::TCanvas* Canvas, const gui::TRect& Rect,
                                        gui::TColor Color, uint8_t Alpha, bool InContent) {
  if (!Listview || !Canvas || win::IsRectEmpty(&Rect) || !shell::CpuHasMMX()) return;
  const win::HDC dc = Canvas->Handle();
  win::HGDIOBJ bitmap = win::GetCurrentObject(dc, win::OBJ_BITMAP);
  win::BITMAP info{};
  if (!bitmap || win::GetObjectA(bitmap, int(sizeof info), &info) != int(sizeof info)) return;
  gui::TRect area;
  if (InContent) {
    TBriskScrollManager* scroll = Listview->Scrollbars();
    const gui::TRect shown = scroll->MapWindowToContent(gui::TRect{0, 0, info.bmWidth, info.bmHeight}, true);
    area = scroll->MapContentToWindow(win::RectIntersection(shown, Rect), true);
  } else {
    area = win::RectIntersection(Rect, Listview->ClientRect());
  }
  if (win::IsRectEmpty(&area)) return;
  Wash(dc, area, Color, Alpha);
}

void TBriskAlphaBlender::BlendBitmapRect(TCustomBriskListview* Listview, TBriskItem* Item, gui::TCanvas* Canvas,
                                         const gui::TRect& Rect, gui::TBitmap* Bitmap) {
  if (win::IsRectEmpty(&Rect) || !Canvas || !Bitmap) return;
  const int width = Bitmap->GetWidth(), height = Bitmap->GetHeight();
  // Integer division truncates toward zero, so a bitmap wider than Rect sits off-centre by
  // the same rule as a narrower one.
  const int x = Rect.left + (Rect.right - Rect.left - width) / 2;
  const int y = Rect.top + (Rect.bottom - Rect.top - height) / 2;
  bool tinted = false;
  gui::TColor color = gui::clNone;
  uint8_t alpha = 0;
  if (Listview && Item) {
    const bool focused = Listview->Focused();
    TBriskSelectionManager* selection = Listview->Selection();
    if (focused && Item->Enabled()) {
      color = selection->FocusedFillColor;
      alpha = selection->ImageBlendLevel;
    } else {
      color = focused ? Listview->GhostColor() : selection->UnfocusedFillColor;
      alpha = uint8_t(Listview->DisabledBlendLevel());
    }
    tinted = Item->Selected() || Item->Highlighted() || (!Item->Enabled() && focused);
  }
  if (!tinted || !shell::CpuHasMMX() || Bitmap->GetEmpty()) {
    Canvas->Draw(x, y, Bitmap);
    return;
  }
  // A copy with the same pixels and transparent colour.
  gui::TBitmap copy;
  copy.Assign(Bitmap);
  copy.SetPixelFormat(gui::pf32bit);
  copy.SetTransparent(true);
  // The mask comes from the colours before the wash changes them.
  const win::HBITMAP mask = copy.MaskHandle();
  const win::HDC source = copy.Canvas()->Handle();
  Wash(source, {0, 0, width, height}, color, alpha);
  // Where the mask is set the canvas keeps its pixels; elsewhere the washed copy shows.
  win::MaskBlt(Canvas->Handle(), x, y, width, height, source, 0, 0, mask, 0, 0,
               win::MAKEROP4(0x00AA0029, win::SRCCOPY));
}

}  // namespace lv
