// libFuzzer target of the text routines over any UTF-8 text (a file name, a caption): right-to-
// left runs, direction controls, marks and unpaired brackets laid out in display order give
// every character one cell within the line, extents that add up, and drawing that stays in
// the surface.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/win/gdi/BidiLine.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/Unicode.h"

using namespace win;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) return 0;  // a caption's worth: longer lines only repeat the same paths
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static HDC dc = [] {
    BITMAPINFOHEADER header{};
    header.biWidth = 120;
    header.biHeight = 30;
    header.biBitCount = 32;
    void* bits = nullptr;
    HDC made = CreateCompatibleDC(nullptr);
    SelectObject(made, CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                        nullptr, 0));
    SelectObject(made, CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma"));
    return made;
  }();
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++characters) NextUtf8(text, i);
  SIZE extent{};
  if (!GetTextExtentPoint32A(dc, text.data(), int(text.size()), &extent)) std::abort();
  std::vector<int> dx(characters + 1);
  int fit = 0;
  SIZE again{};
  GetTextExtentExPointA(dc, text.data(), int(text.size()), 0, &fit, dx.data(), &again);
  if (again.cx != extent.cx || (characters && dx[characters - 1] != extent.cx)) std::abort();
  const std::vector<gdi::CharCell> cells = gdi::BidiCells(dc, text);
  if (!cells.empty() && cells.size() != characters) std::abort();
  for (const gdi::CharCell& c : cells)
    if (c.left > c.right || c.left < 0 || c.right > extent.cx) std::abort();
  ExtTextOutA(dc, 2, 2, ETO_RTLREADING, nullptr, text.data(), UINT(text.size()), nullptr);
  RECT r{0, 0, 120, 30};
  DrawTextA(dc, text.data(), int(text.size()), &r, DT_WORDBREAK | DT_END_ELLIPSIS | DT_RTLREADING | DT_EXPANDTABS);
  return 0;
}
