#include "imaging/ImagingResampling.h"

#include <cstring>

#include "imaging/ImagingFormats.h"
#include "platform/gui/Exceptions.h"

namespace imaging {

namespace {

// Steps are 64-bit: a 16.16 step of a source wider than 32767 pixels does not fit 32 bits.
template <int Bytes>
void NearestRows(const TImageData& src, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                 TImageData& dst, int32_t dstX, int32_t dstY, int32_t dstW, int32_t dstH,
                 int32_t bytes) {
  const int64_t xStep = (int64_t(srcW) << 16) / dstW;
  const int64_t yStep = (int64_t(srcH) << 16) / dstH;
  const size_t size = Bytes > 0 ? size_t(Bytes) : size_t(bytes);
  int64_t yAcc = 0;
  for (int32_t j = 0; j < dstH; ++j, yAcc += yStep) {
    const uint8_t* srcRow =
        src.Bits + (int64_t((yAcc >> 16) + srcY) * src.Width + srcX) * int64_t(size);
    uint8_t* out = dst.Bits + (int64_t(dstY + j) * dst.Width + dstX) * int64_t(size);
    int64_t xAcc = 0;
    for (int32_t i = 0; i < dstW; ++i, xAcc += xStep, out += size)
      std::memcpy(out, srcRow + (xAcc >> 16) * int64_t(size), size);
  }
}

}  // namespace

void ResampleNearest(const TImageData& src, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                     int32_t SrcHeight, TImageData& dst, int32_t DstX, int32_t DstY,
                     int32_t DstWidth, int32_t DstHeight) {
  const TDataFormatInfo* info = FindFormatInfo(src.Format);
  gui::Assert(info && info == FindFormatInfo(dst.Format) && !info->IsBlockCompressed);
  // Dedicated loops for the common sizes let the pixel copy compile to plain moves.
  switch (info->BytesPerPixel) {
#define QUORVEX_NEAREST(n) \
  case n: return NearestRows<n>(src, SrcX, SrcY, SrcWidth, SrcHeight, dst, DstX, DstY, DstWidth, DstHeight, n)
    QUORVEX_NEAREST(1);
    QUORVEX_NEAREST(2);
    QUORVEX_NEAREST(3);
    QUORVEX_NEAREST(4);
    QUORVEX_NEAREST(8);
#undef QUORVEX_NEAREST
    default:
      return NearestRows<0>(src, SrcX, SrcY, SrcWidth, SrcHeight, dst, DstX, DstY, DstWidth,
                            DstHeight, info->BytesPerPixel);
  }
}

// The filtered kernels are not built yet: every filter samples the nearest pixel.
void ResampleWithFilter(const TImageData& src, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                        int32_t SrcHeight, TImageData& dst, int32_t DstX, int32_t DstY,
                        int32_t DstWidth, int32_t DstHeight, int32_t) {
  ResampleNearest(src, SrcX, SrcY, SrcWidth, SrcHeight, dst, DstX, DstY, DstWidth, DstHeight);
}

}  // namespace imaging
