#pragma once
// A recording stand-in of the window manager's library ("dwmapi.dll"), registered for a
// fixture's life: composition as the test switches it, and every picture and attribute it
// was handed, so that both sides of the composition switch run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "graphics/DwmBinding.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/HResult.h"
#include "platform/win/kernel/Modules.h"

namespace skin::testing {

// The window manager's stand-in: composition as the test switches it, and every picture and
// attribute it was handed.
struct FakeDwm {
  struct TCall {
    win::HWND Wnd;
    int Width, Height;
    std::vector<uint32_t> Pixels;  // BGRA rows top down, when the picture is a 32-bit DIB
    uint32_t At(int X, int Y) const { return Pixels.at(size_t(Y) * size_t(Width) + size_t(X)); }
  };
  static inline bool composition = false;
  static inline win::HRESULT answer = win::S_OK;
  static inline std::vector<TCall> thumbnails, previews;
  static inline std::vector<std::pair<win::DWORD, win::BOOL>> attributes;

  static void Reset() {
    composition = false;
    answer = win::S_OK;
    thumbnails.clear();
    previews.clear();
    attributes.clear();
  }
  static TCall Measure(win::HWND Wnd, win::HBITMAP Bitmap) {
    win::DIBSECTION dib{};
    const bool isDib = win::GetObjectA(Bitmap, sizeof(dib), &dib) == int(sizeof(dib));
    const win::BITMAP& info = dib.dsBm;
    TCall call{Wnd, int(info.bmWidth), int(std::abs(info.bmHeight)), {}};
    if (isDib && info.bmBits && info.bmBitsPixel == 32) {
      const auto* bits = static_cast<const uint8_t*>(info.bmBits);
      for (int y = 0; y < call.Height; ++y) {
        const int row = dib.dsBmih.biHeight > 0 ? call.Height - 1 - y : y;
        const auto* line = reinterpret_cast<const uint32_t*>(bits + size_t(row) * size_t(info.bmWidthBytes));
        call.Pixels.insert(call.Pixels.end(), line, line + call.Width);
      }
    }
    return call;
  }
  static win::HRESULT IsCompositionEnabled(win::BOOL* On) {
    *On = composition;
    return win::S_OK;
  }
  static win::HRESULT SetWindowAttribute(win::HWND, win::DWORD Attribute, const void* Data, win::DWORD Size) {
    EXPECT_EQ(Size, sizeof(win::BOOL));
    attributes.emplace_back(Attribute, *static_cast<const win::BOOL*>(Data));
    return win::S_OK;
  }
  static win::HRESULT SetIconicThumbnail(win::HWND Wnd, win::HBITMAP Bitmap, win::DWORD Flags) {
    EXPECT_EQ(Flags, 0u);
    thumbnails.push_back(Measure(Wnd, Bitmap));
    return answer;
  }
  static win::HRESULT SetIconicLivePreview(win::HWND Wnd, win::HBITMAP Bitmap, const win::POINT* Offset,
                                           win::DWORD Flags) {
    EXPECT_EQ(Offset->x, 0);
    EXPECT_EQ(Offset->y, 0);
    EXPECT_EQ(Flags, 1u);  // shown with the window frame
    previews.push_back(Measure(Wnd, Bitmap));
    return answer;
  }
};

// Registers the stand-in (reset) while it lives; the library is loaded afresh on first use.
struct TFakeDwmModule {
  TFakeDwmModule() {
    FakeDwm::Reset();
    graphics::ReleaseDwmLibrary();
    win::RegisterModule("dwmapi.dll",
                        {win::Export("DwmIsCompositionEnabled", &FakeDwm::IsCompositionEnabled),
                         win::Export("DwmSetWindowAttribute", &FakeDwm::SetWindowAttribute),
                         win::Export("DwmSetIconicThumbnail", &FakeDwm::SetIconicThumbnail),
                         win::Export("DwmSetIconicLivePreviewBitmap", &FakeDwm::SetIconicLivePreview)});
  }
  ~TFakeDwmModule() {
    graphics::IconicPreviews = false;
    graphics::ReleaseDwmLibrary();
    win::UnregisterModule("dwmapi");
  }
  TFakeDwmModule(const TFakeDwmModule&) = delete;
  TFakeDwmModule& operator=(const TFakeDwmModule&) = delete;
};

}  // namespace skin::testing
