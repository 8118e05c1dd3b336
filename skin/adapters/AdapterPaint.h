#pragma once
// Painting steps the window adapters share: the window's own font on the cache canvas, the
// look of a disabled window, and following the mouse in and out of a window.
#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"
#include "platform/win/user/Paint.h"

namespace gui {
class TBitmap;
class TCanvas;
}  // namespace gui

namespace skin {

class TsCommonData;

// R cut to the window's size on every side of a Width x Height window: nothing that can show
// is lost, and a rectangle a window answers with costs no more than the window.
inline gui::TRect WithinReach(const gui::TRect& R, int Width, int Height) {
  const auto cut = [](int V, int Low, int High) { return V < Low ? Low : V > High ? High : V; };
  return gui::Rect(cut(R.left, -Width, 2 * Width), cut(R.top, -Height, 2 * Height), cut(R.right, -Width, 2 * Width),
                   cut(R.bottom, -Height, 2 * Height));
}
// The pixels a paint may spend on a window's items: a few times the window's area. The items of
// a real control hardly overlap, so only a window answering nonsense runs out.
class TPaintBudget {
public:
  TPaintBudget(int Width, int Height) : FLeft(4LL * (Width > 0 ? Width : 1) * (Height > 0 ? Height : 1)) {}
  // Takes R's area; false once the budget is spent.
  bool Take(const gui::TRect& R) {
    const long long w = R.right - R.left, h = R.bottom - R.top;
    if (w > 0 && h > 0) FLeft -= w * h;
    return FLeft >= 0;
  }

private:
  long long FLeft;
};

// BeginPaint for the scope's life, and EndPaint however the scope ends: a paint whose cache
// cannot be made raises out of it.
class TPaintScope {
public:
  explicit TPaintScope(win::HWND Wnd) : FWnd(Wnd) { win::BeginPaint(Wnd, &FPaint); }
  ~TPaintScope() { win::EndPaint(FWnd, &FPaint); }
  TPaintScope(const TPaintScope&) = delete;
  TPaintScope& operator=(const TPaintScope&) = delete;

private:
  win::HWND FWnd;
  win::PAINTSTRUCT FPaint{};
};

// Gives the canvas a copy of the window's font (WM_GETFONT); the window keeps its own, and a
// window without one leaves the canvas font as it is.
void TakeWindowFont(gui::TCanvas* Canvas, win::HWND Wnd);
// The skin data's cache made ready at the size and whitened as a new bitmap is: the skin's
// border images blend into what the bitmap holds, so every rebuild starts from the same image.
gui::TBitmap* EmptyCache(TsCommonData& Data, int Width, int Height);
// The canvas's context with the canvas font selected, for measuring text with the platform's
// own calls.
win::HDC FontDC(gui::TCanvas* Canvas);
// One 32-bit glyph image drawn with its alpha, as a PNG picture is, its top-left at At.
void DrawAlphaGlyph(gui::TBitmap* Glyph, gui::TBitmap* Target, const gui::TPoint& At);
// A disabled window's image: with a ready background bitmap, the background under the window
// (at Position plus the background's offsets) blended in at 0.4, key pixels skipped; otherwise
// the image tinted with the background's colour at 0.4.
void PaintDisabledLook(gui::TBitmap* Cache, const graphics::TCacheInfo& Background, const gui::TPoint& Position);
// After a mouse move over an enabled window (with a default manager that is not designing):
// the window becomes the hovered control while the cursor is inside Bounds, and stops being it
// once the cursor is outside. Answers true when the cursor is inside and the window already
// was the hovered control.
bool FollowHover(win::HWND Wnd, const gui::TRect& Bounds);
// A WM_PAINT of a window painted on erase: the whole window invalidated with erase, then
// BeginPaint (which sends the erase) and EndPaint.
void PaintByErase(win::HWND Wnd);

}  // namespace skin
