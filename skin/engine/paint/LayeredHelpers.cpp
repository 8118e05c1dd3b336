/*
 * Wraps the system calls behind the skinning's own layered windows. UpdateLayeredBmp hands a whole
 * picture to the system, and MakeCoverForm builds on it: it copies a window's pixels and shape
 * into a new form, gives that form its picture and only then shows it. SetLayeredStyle uses the
 * other layered mode, one constant alpha for a window that goes on painting itself.
 */
#include "skin/engine/paint/LayeredHelpers.h"

#include <cstring>
#include <memory>

#include "graphics/DwmBinding.h"
#include "graphics/LayeredBinding.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/paint/MaskPixels.h"

namespace skin {
namespace {

// No colour key: the picture's alpha alone decides.
constexpr win::COLORREF kNoColorKey = 0x1FFFFFFF;
constexpr win::DWORD kTransitionsForceDisabled = 3;

// Writes the style only when a bit is missing, which spares the window needless style-change
// messages.
void AddExStyle(win::HWND Wnd, win::LONG Bits) {
  const win::LONG ex = win::GetWindowLongA(Wnd, win::GWL_EXSTYLE);
  if ((ex & Bits) != Bits) win::SetWindowLongA(Wnd, win::GWL_EXSTYLE, ex | Bits);
}

}  // namespace

void UpdateLayeredBmp(win::HWND Wnd, gui::TBitmap* Bitmap, uint8_t Alpha, const win::POINT* Position) {
  if (!graphics::UpdateLayeredWindowProc) return;
  std::unique_ptr<gui::TBitmap> empty;
  if (!Bitmap) {
    win::RECT r{};
    win::GetWindowRect(Wnd, &r);
    empty = graphics::MakeBitmap32(r.right - r.left, r.bottom - r.top);
    // A new bitmap is white with alpha 0, which adds white to a premultiplied picture: the
    // picture that shows nothing is transparent black.
    for (int y = 0; y < empty->Height(); ++y) std::memset(empty->ScanLine(y), 0, size_t(empty->Width()) * 4);
    // The unique_ptr lives until the function returns, so the borrowed pointer stays valid through
    // the update.
    Bitmap = empty.get();
  }
  win::BLENDFUNCTION blend{};
  blend.BlendOp = win::AC_SRC_OVER;
  blend.SourceConstantAlpha = Alpha;
  blend.AlphaFormat = win::AC_SRC_ALPHA;
  const win::SIZE size{Bitmap->Width(), Bitmap->Height()};
  const win::POINT origin{0, 0};
  const win::WindowDc screen(nullptr);
  // The system refuses a picture for a window that is not layered, so the style has to be set
  // before the update.
  AddExStyle(Wnd, win::WS_EX_LAYERED);
  graphics::UpdateLayeredWindowProc(Wnd, screen, Position, &size, Bitmap->Canvas()->Handle(), &origin, kNoColorKey,
                                    &blend, win::ULW_ALPHA);
}

bool SetLayeredStyle(win::HWND Wnd, bool On) {
  const win::LONG ex = win::GetWindowLongA(Wnd, win::GWL_EXSTYLE);
  if (!On || !graphics::LayeredApiAvailable() || !graphics::SetLayeredWindowAttributesProc) {
    // The visible bit goes before the layered one, so that a window held at alpha 1 does not turn
    // opaque on screen in between.
    win::SetWindowLongA(Wnd, win::GWL_STYLE, win::GetWindowLongA(Wnd, win::GWL_STYLE) & ~win::LONG(win::WS_VISIBLE));
    win::SetWindowLongA(Wnd, win::GWL_EXSTYLE, ex & ~win::LONG(win::WS_EX_LAYERED));
    return false;
  }
  // The window was layered already: its alpha stays as it is, and false tells the caller not to
  // remove the style.
  if (ex & win::WS_EX_LAYERED) return false;
  win::SetWindowLongA(Wnd, win::GWL_EXSTYLE, ex | win::WS_EX_LAYERED);
  // After this call the system rejects UpdateLayeredWindow for the window until the layered style
  // has been cleared and set again.
  graphics::SetLayeredWindowAttributesProc(Wnd, kNoColorKey, 1, win::LWA_ALPHA);
  return true;
}

gui::TForm* MakeCoverForm(win::HWND Wnd) {
  win::RECT r{};
  win::GetWindowRect(Wnd, &r);
  auto cover = std::make_unique<gui::TForm>(nullptr);
  cover->SetTag(OwnWindowTag);
  cover->SetVisible(false);
  cover->SetBorderStyle(gui::bsNone);
  cover->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  const win::HWND coverWnd = cover->Handle();
  AddExStyle(coverWnd, win::WS_EX_TOOLWINDOW | win::WS_EX_NOACTIVATE);

  std::unique_ptr<gui::TBitmap> image = graphics::MakeBitmap32(r.right - r.left, r.bottom - r.top);
  // The window DC includes title bar and borders, so its origin and size match the rectangle from
  // GetWindowRect.
  const win::HDC source = win::GetWindowDC(Wnd);
  win::BitBlt(image->Canvas()->Handle(), 0, 0, image->Width(), image->Height(), source, 0, 0, win::SRCCOPY);
  win::ReleaseDC(Wnd, source);
  // GDI copies do not supply a usable alpha. Without 255 everywhere the cover could come out
  // see-through, and at 255 the colours already count as premultiplied.
  SetAlphaChannel(image.get(), gui::TRect{0, 0, image->Width(), image->Height()}, 255, false);

  // GetWindowRgn fills an existing region and reports ERROR for a window without one, so an empty
  // region is made first and deleted only if it was not handed over.
  const win::HRGN region = win::CreateRectRgn(0, 0, 0, 0);
  if (win::GetWindowRgn(Wnd, region) != win::ERROR)
    win::SetWindowRgn(coverWnd, region, false);  // the cover owns the region from here
  else
    win::DeleteObject(region);

  UpdateLayeredBmp(coverWnd, image.get(), 255, nullptr);
  win::SetWindowPos(coverWnd, win::HWND_TOP, 0, 0, 0, 0,
                    win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOREDRAW | win::SWP_NOACTIVATE |
                        win::SWP_SHOWWINDOW | win::SWP_NOOWNERZORDER | win::SWP_NOSENDCHANGING);
  return cover.release();
}

void SetDwmTransitions(win::HWND Wnd, bool Disable) {
  if (!graphics::DwmCompositionOn()) return;
  const win::BOOL value = Disable ? win::TRUE : win::FALSE;
  graphics::DwmSetAttribute(Wnd, kTransitionsForceDisabled, &value, sizeof(value));
}

win::HWND FindTaskbarWindow() { return win::FindWindowA("Shell_TrayWnd", nullptr); }

}  // namespace skin
