/*
 * Asks GDI how large a region's data is, fetches it into a byte buffer and copies out the
 * rectangles behind the header.
 */
#include "platform/display/RegionRects.h"

#include <algorithm>
#include <cstdint>

#include "platform/win/gdi/Gdi.h"

namespace display {

std::vector<win::RECT> RegionRects(win::HRGN region) {
  const win::DWORD size = win::GetRegionData(region, 0, nullptr);
  if (size < sizeof(win::RGNDATAHEADER)) return {};
  std::vector<uint8_t> bytes(size);
  auto* data = reinterpret_cast<win::RGNDATA*>(bytes.data());
  if (win::GetRegionData(region, size, data) != size) return {};
  const auto* rects = reinterpret_cast<const win::RECT*>(data->Buffer);
  // The count is capped by the room behind the header: 64 bytes there hold at most 4 rectangles of
  // 16.
  const size_t count = std::min<size_t>(data->rdh.nCount, (size - sizeof(win::RGNDATAHEADER)) / sizeof(win::RECT));
  return {rects, rects + count};
}

}  // namespace display
