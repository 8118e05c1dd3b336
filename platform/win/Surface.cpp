#include <cstddef>  // Surface.h uses size_t

#include "platform/win/Surface.h"

#include <algorithm>
#include <cstring>

namespace win {

void Surface::Resize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == width && h == height) return;
  std::vector<uint32_t> resized(size_t(w) * size_t(h), 0);
  const int keepWidth = std::min(w, width), keepHeight = std::min(h, height);
  // An empty surface has no pixel buffer to copy from, even where rows are kept.
  for (int y = 0; keepWidth > 0 && y < keepHeight; ++y)
    std::memcpy(resized.data() + size_t(y) * size_t(w), pixels.data() + size_t(y) * size_t(width),
                size_t(keepWidth) * sizeof(uint32_t));
  pixels = std::move(resized);
  width = w;
  height = h;
}

}  // namespace win
