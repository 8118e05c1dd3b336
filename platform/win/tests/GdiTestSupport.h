/*
 * Builds bitmap headers in memory and wraps a DIB section with the DC it is drawn through, so that
 * a test can draw with GDI calls and then look at the bytes directly. Dib takes its header from
 * MakeInfo and keeps the bitmap, the DC and the pixel pointer together for its lifetime. Row hides
 * the memory order, and Pixel32 reads through it.
 */
#pragma once
// Small helpers for the GDI tests: DIB sections selected into memory DCs.
#include <cstring>
#include <vector>

#include "platform/win/gdi/Gdi.h"

namespace win::testing {

inline std::vector<uint8_t> MakeInfo(int w, int h, int bits, const std::vector<RGBQUAD>& colors = {},
                                     const DWORD* masks = nullptr) {
  // The 12 bytes leave room for three colour masks, and the last 4 keep the buffer at least as
  // large as a BITMAPINFO when there are no colours. The colour table follows the masks if they
  // are given, else the header directly.
  std::vector<uint8_t> buf(sizeof(BITMAPINFOHEADER) + 12 + colors.size() * 4 + 4);
  BITMAPINFOHEADER hdr;
  hdr.biWidth = w;
  hdr.biHeight = h;
  hdr.biBitCount = WORD(bits);
  hdr.biCompression = masks ? BI_BITFIELDS : BI_RGB;
  hdr.biClrUsed = DWORD(colors.size());
  std::memcpy(buf.data(), &hdr, sizeof hdr);
  size_t at = sizeof hdr;
  if (masks) {
    std::memcpy(buf.data() + at, masks, 12);
    at += 12;
  }
  if (!colors.empty()) std::memcpy(buf.data() + at, colors.data(), colors.size() * 4);
  return buf;
}

// A DIB section selected into its own memory DC; h > 0 is bottom-up.
struct Dib {
  Dib(int w, int h, int bits, const std::vector<RGBQUAD>& colors = {}, const DWORD* masks = nullptr)
      : width(w), height(h < 0 ? -h : h) {
    const auto info = MakeInfo(w, h, bits, colors, masks);
    bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits_, nullptr, 0);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, which round up to 3 words, or
    // 12 bytes.
    stride = ((w * bits + 31) / 32) * 4;
    bottomUp = h > 0;
  }
  ~Dib() {
    // The bitmap must leave the DC before it is deleted, as GDI doesn't delete a bitmap that is
    // still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;

  // Row y counted from the top, whatever the memory order.
  uint8_t* Row(int y) const { return static_cast<uint8_t*>(bits_) + size_t(bottomUp ? height - 1 - y : y) * stride; }
  // Meant for 32-bit sections only, since it steps 4 bytes a pixel. Neither x nor y is checked.
  uint32_t Pixel32(int x, int y) const {
    uint32_t v;
    std::memcpy(&v, Row(y) + 4 * x, 4);
    return v;
  }
  void Fill(COLORREF c) const {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, width, height};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }

  int width, height, stride = 0;
  bool bottomUp = true;
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
  void* bits_ = nullptr;
};

}  // namespace win::testing
