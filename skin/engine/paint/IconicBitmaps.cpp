/*
 * Chooses whether the window manager is handed a window's preview images, trying a second
 * attribute when the first call fails.
 */
#include "skin/engine/paint/IconicBitmaps.h"

#include "graphics/DwmBinding.h"
#include "platform/win/kernel/HResult.h"

namespace skin {
namespace {

constexpr win::DWORD DWMWA_FORCE_ICONIC_REPRESENTATION = 7;
constexpr win::DWORD DWMWA_HAS_ICONIC_BITMAP = 10;

}  // namespace

void SetIconicBitmaps(win::HWND Wnd, bool Flag) {
  if (!graphics::IconicPreviews) return;
  // The attribute is a four-byte BOOL, so the address of Flag would not do.
  const win::BOOL value = Flag ? win::TRUE : win::FALSE;
  if (win::FAILED(graphics::DwmSetAttribute(Wnd, DWMWA_HAS_ICONIC_BITMAP, &value, sizeof value)))
    graphics::DwmSetAttribute(Wnd, DWMWA_FORCE_ICONIC_REPRESENTATION, &value, sizeof value);
  graphics::DwmInvalidateIconics(Wnd);
}

}  // namespace skin
