/*
 * Shared painting steps that work on a skin data's cache bitmap or on a window handle. Fonts and
 * sizes are set up on the cache first, glyphs are drawn into it, and the disabled look goes over
 * the finished image. Hover tracking keeps no state of its own: it compares the cursor with the
 * default manager's hovered window.
 */
#include "skin/adapters/AdapterPaint.h"

#include "graphics/Blending.h"
#include "graphics/Fast32.h"
#include "graphics/PNGGraphic.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/Text.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"

namespace skin {

void TakeWindowFont(gui::TCanvas* Canvas, win::HWND Wnd) {
  const auto font = reinterpret_cast<win::HFONT>(win::SendMessageA(Wnd, win::WM_GETFONT, 0, 0));
  win::LOGFONTA log{};
  // WM_GETFONT answers 0 for a window using the system font, and GetObject returns another size
  // when the handle is not a font; both leave the canvas alone.
  if (!Canvas || !font || win::GetObjectA(font, sizeof log, &log) != int(sizeof log)) return;
  // The canvas font frees its handle, so it gets a font of its own made from the same description.
  Canvas->Font()->SetHandle(win::CreateFontIndirectA(&log));
}

gui::TBitmap* EmptyCache(TsCommonData& Data, int Width, int Height) {
  Data.PrepareCache();
  gui::TBitmap* cache = Data.Cache();
  cache->SetSize(Width, Height);
  // White, as a new bitmap starts.
  const win::RECT all{0, 0, Width, Height};
  // A stock brush, so there is nothing to delete.
  win::FillRect(cache->Canvas()->Handle(), &all, static_cast<win::HBRUSH>(win::GetStockObject(win::WHITE_BRUSH)));
  return cache;
}

win::HDC FontDC(gui::TCanvas* Canvas) {
  // Measuring makes the canvas select its font (and its other tools) into the context.
  Canvas->TextExtent(" ");
  return Canvas->Handle();
}

void DrawAlphaGlyph(gui::TBitmap* Glyph, gui::TBitmap* Target, const gui::TPoint& At) {
  graphics::TPNGGraphic picture;
  picture.SetPixelFormat(gui::pf32bit);
  picture.SetSize(Glyph->Width(), Glyph->Height());
  // Copied into a 32-bit picture of the same size first, because the alpha blending is the
  // picture's own drawing.
  win::BitBlt(picture.Canvas()->Handle(), 0, 0, Glyph->Width(), Glyph->Height(), Glyph->Canvas()->Handle(), 0, 0,
              win::SRCCOPY);
  picture.DrawBlended(Target->Canvas(), gui::Rect(At.x, At.y, At.x + Glyph->Width(), At.y + Glyph->Height()));
}

void PaintDisabledLook(gui::TBitmap* Cache, const graphics::TCacheInfo& Background, const gui::TPoint& Position) {
  if (!Cache || Cache->Empty()) return;
  if (Background.Ready && Background.Bmp) {
    // The right and bottom edges passed below are the last pixels, not one past them. An 80 x 24
    // cache at (10, 5) with offsets (2, 3) takes the background from (12, 8) to (91, 31).
    const int x = Position.x + Background.X, y = Position.y + Background.Y;
    graphics::BlendTransparentRect(Cache, 0, 0, Background.Bmp,
                                   gui::Rect(x, y, x + Cache->Width() - 1, y + Cache->Height() - 1), 0.4,
                                   graphics::KeyPixel);
  } else {
    graphics::TintBitmap(Cache, Background.FillColor, 0.4);
  }
}

// Bounds must be in screen coordinates, as GetCursorPos answers in them.
bool FollowHover(win::HWND Wnd, const gui::TRect& Bounds) {
  if (!DefaultManager || DefaultManager->ComponentState().Contains(gui::csDesigning) || !win::IsWindowEnabled(Wnd))
    return false;
  win::POINT p{};
  win::GetCursorPos(&p);
  const bool inside = win::RectContainsPoint(Bounds, p);
  // Read before the manager is changed, so the first move into the window answers false and the
  // next one true.
  const bool hovered = DefaultManager->HoveredWindow() == Wnd;
  if (inside && !hovered) DefaultManager->SetHoveredControl(Wnd);
  // Cleared only when this window holds the hover, so another window's hover is not lost.
  if (!inside && hovered) DefaultManager->SetHoveredControl(nullptr);
  return inside && hovered;
}

void PaintByErase(win::HWND Wnd) {
  win::InvalidateRect(Wnd, nullptr, true);
  const TPaintScope paint(Wnd);
}

}  // namespace skin
