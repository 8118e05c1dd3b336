#include "platform/gui/graphics/MetafileDibRows.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/win/gdi/Gdi.h"

namespace gui::metafile {
using namespace win;

namespace {

// Bytes of rows read at a time (more only when one destination row averages more rows).
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr int64_t kBlockBytes = 256;  // small, for the fuzzer's small bitmaps to take several blocks
#else
constexpr int64_t kBlockBytes = int64_t(4) << 20;
#endif

bool UsesSource(DWORD rop) {
  const uint32_t code = (rop >> 16) & 0xFF;
  return ((code >> 2) ^ code) & 0x33;
}

// The source rows, top-down, that destination rows [from, to) of `dst` rows drawn from `src`
// rows starting at `srcTop` may read in any stretch mode: those under each destination row's
// box, which holds the row its centre picks; a row more on each side.
std::pair<int64_t, int64_t> SourceRows(int64_t from, int64_t to, int64_t dst, int64_t src, int64_t srcTop, bool mirror) {
  int64_t first = from * src / dst;
  int64_t last = std::max((to - 1) * src / dst + 1, (to * src + dst - 1) / dst);
  if (mirror) std::tie(first, last) = std::pair(src - last, src - first);
  return {first + srcTop - 1, last + srcTop + 1};
}

}  // namespace

void StretchDibRows(HDC dc, const DibTransfer& t, BITMAPINFO& info, const DibBits& bits) {
  BITMAPINFOHEADER& header = info.bmiHeader;
  const bool bottomUp = header.biHeight > 0;
  const int64_t height = std::abs(int64_t(header.biHeight));
  const int64_t stride = (int64_t(header.biWidth) * header.biBitCount + 31) / 32 * 4;
  const auto draw = [&](const std::vector<uint8_t>& rows, int64_t count, int64_t ySrc) {
    header.biHeight = LONG(bottomUp ? count : -count);
    StretchDIBits(dc, t.a.x, t.a.y, t.b.x - t.a.x, t.b.y - t.a.y, t.xSrc, int(ySrc), t.wSrc, t.hSrc, rows.data(), &info,
                  DIB_RGB_COLORS, t.rop);
  };
  if (!UsesSource(t.rop)) return draw(std::vector<uint8_t>(size_t(stride)), 1, t.ySrc);  // rows never looked at
  // The source's top row as the transfer counts it, and both extents made positive.
  const int64_t top = bottomUp ? height - t.ySrc - t.hSrc : t.ySrc;
  POINT corners[2] = {{t.a.x, t.a.y}, {t.b.x, t.b.y}};
  LPtoDP(dc, corners, 2);
  int64_t dstTop = corners[0].y, dstRows = int64_t(corners[1].y) - corners[0].y, srcTop = top, srcRows = t.hSrc;
  bool mirror = false;
  if (dstRows < 0) dstTop += dstRows, dstRows = -dstRows, mirror = true;
  if (srcRows < 0) srcTop += srcRows, srcRows = -srcRows, mirror = !mirror;
  // Kept to 31 bits, so that their products stay within 64 (the blit itself keeps far less).
  dstRows = std::min<int64_t>(dstRows, INT_MAX);
  srcRows = std::min<int64_t>(srcRows, INT_MAX);
  RECT box;
  if (dstRows == 0 || srcRows == 0 || GetClipBox(dc, &box) <= NULLREGION) return;
  // The destination rows that can show: the clip box's, a logical unit wider each way, as
  // the box comes rounded to logical units.
  POINT edges[3] = {{box.left, box.top}, {box.right, box.bottom}, {box.left + 1, box.top + 1}};
  LPtoDP(dc, edges, 3);
  const int64_t unit = std::abs(int64_t(edges[2].y) - edges[0].y) + 1;
  const int64_t from = std::max<int64_t>(0, std::min(edges[0].y, edges[1].y) - unit - dstTop);
  const int64_t to = std::min<int64_t>(dstRows, std::max(edges[0].y, edges[1].y) + unit - dstTop);
  const int64_t blockRows = std::max<int64_t>(1, kBlockBytes / stride);
  const int64_t step = std::max<int64_t>(1, (blockRows - 3) * dstRows / srcRows);
  const int left = std::min(corners[0].x, corners[1].x) - 1, right = std::max(corners[0].x, corners[1].x) + 1;
  const HRGN band = CreateRectRgn(0, 0, 0, 0);
  std::vector<uint8_t> rows;
  for (int64_t row = from; row < to; row += step) {
    const int64_t end = std::min(to, row + step);
    const auto [wanted, wantedEnd] = SourceRows(row, end, dstRows, srcRows, srcTop, mirror);
    const int64_t first = std::max<int64_t>(0, wanted), last = std::min(height, wantedEnd);
    if (first >= last) continue;  // the rows fall outside the bitmap: nothing is drawn there
    const int64_t count = last - first, ySrc = bottomUp ? count - t.hSrc - (top - first) : top - first;
    if (ySrc < INT_MIN || ySrc > INT_MAX) break;
    rows.resize(size_t(count * stride));
    if (!bits.reader.Read(bits.at + (bottomUp ? height - last : first) * stride, rows.data(), rows.size())) break;
    SetRectRgn(band, left, int(dstTop + row), right, int(dstTop + end));
    const int saved = SaveDC(dc);
    ExtSelectClipRgn(dc, band, RGN_AND);
    draw(rows, count, ySrc);
    RestoreDC(dc, saved);
  }
  DeleteObject(band);
}

}  // namespace gui::metafile
