#include "platform/display/Headless.h"

#include "platform/display/RegionRects.h"
#include "platform/win/gdi/Gdi.h"

#include <algorithm>
#include <vector>

namespace display {
namespace {

constexpr uint32_t kDesktopColor = 0xFF3A6EA5;  // the classic desktop blue, as BGRA

uint8_t Channel(uint32_t pixel, int shift) { return uint8_t(pixel >> shift); }

// Source over destination with premultiplied source alpha, scaled by constant alpha.
uint32_t Blend(uint32_t dst, uint32_t src, uint32_t constant, bool perPixel) {
  const uint32_t srcAlpha = perPixel ? Channel(src, 24) * constant / 255 : constant;
  uint32_t out = 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t s = Channel(src, shift) * constant / 255;
    const uint32_t d = Channel(dst, shift) * (255 - srcAlpha) / 255;
    out |= std::min<uint32_t>(255, s + d) << shift;
  }
  return out;
}

// What a window shows of itself, in window coordinates: its region, read once a composition as
// its rectangles (banded, as regions keep them: top to bottom, never overlapping), not looked
// up once a pixel. No region: all of it.
class Shape {
public:
  explicit Shape(win::HRGN region) : whole_(!region) {
    if (region) rects_ = RegionRects(region);
  }

  // Calls fn(x0, x1) for each part [x0, x1) of row y between left and right that it covers.
  template <class Fn>
  void Row(int y, int left, int right, Fn&& fn) const {
    if (whole_) {
      if (left < right) fn(left, right);
      return;
    }
    auto it = std::partition_point(rects_.begin(), rects_.end(), [y](const win::RECT& r) { return r.bottom <= y; });
    for (; it != rects_.end() && it->top <= y; ++it) {
      const int x0 = std::max<int>(left, it->left), x1 = std::min<int>(right, it->right);
      if (x0 < x1) fn(x0, x1);
    }
  }
  bool Covers(int x, int y) const {
    bool in = false;
    Row(y, x, x + 1, [&](int, int) { in = true; });
    return in;
  }

private:
  bool whole_;
  std::vector<win::RECT> rects_;
};

bool KeyMatches(uint32_t pixel, win::COLORREF key) {
  return Channel(pixel, 16) == win::GetRValue(key) && Channel(pixel, 8) == win::GetGValue(key) &&
         Channel(pixel, 0) == win::GetBValue(key);
}

// The drop shadow: the window's shape moved right and down, darkest next to the window and
// fading out over its width towards its own edges.
constexpr int kShadowOffset = 4;
constexpr uint32_t kShadowDarkest = 96;

void DrawDropShadow(win::Surface& desktop, const win::RECT& area, const WindowInfo& info, const Shape& shape) {
  const win::RECT s{info.rect.left + kShadowOffset, info.rect.top + kShadowOffset, info.rect.right + kShadowOffset,
                    info.rect.bottom + kShadowOffset};
  const int left = std::max<int>(area.left, s.left), right = std::min<int>(area.right, s.right);
  const int top = std::max<int>(area.top, s.top), bottom = std::min<int>(area.bottom, s.bottom);
  for (int y = top; y < bottom; ++y) {
    uint32_t* out = desktop.Row(y);
    const int dy = std::min<int>(y - s.top, s.bottom - 1 - y);
    for (int x = left; x < right; ++x) {
      // Under the window itself the window covers it, unless its region leaves a hole there.
      if (x < info.rect.right && y < info.rect.bottom && shape.Covers(x - info.rect.left, y - info.rect.top)) continue;
      if (!shape.Covers(x - s.left, y - s.top)) continue;
      const int depth = std::min({dy, int(x - s.left), int(s.right - 1 - x), kShadowOffset - 1}) + 1;
      const uint32_t keep = 255 - kShadowDarkest * uint32_t(depth) / kShadowOffset;
      uint32_t pixel = 0xFF000000;
      for (int shift = 0; shift < 24; shift += 8) pixel |= (Channel(out[x], shift) * keep / 255) << shift;
      out[x] = pixel;
    }
  }
}

}  // namespace

Headless::Headless(win::SIZE screen) : screen_(screen) {}

void Headless::WindowCreated(win::HWND hwnd) { windows_[hwnd] = WindowInfo{}; }

void Headless::WindowDestroyed(win::HWND hwnd) {
  windows_.erase(hwnd);
  titles_.erase(hwnd);
  stack_.erase(std::remove(stack_.begin(), stack_.end(), hwnd), stack_.end());
  dirty_ = true;
}

void Headless::WindowChanged(win::HWND hwnd, const WindowInfo& info) {
  windows_[hwnd] = info;
  if (std::find(stack_.begin(), stack_.end(), hwnd) == stack_.end()) stack_.insert(stack_.begin(), hwnd);
  dirty_ = true;
}

void Headless::Restack(const std::vector<win::HWND>& topToBottom) {
  stack_ = topToBottom;
  dirty_ = true;
}

void Headless::SetTitle(win::HWND hwnd, const std::string& utf8) { titles_[hwnd] = utf8; }

void Headless::Present(win::HWND, const win::RECT&) { dirty_ = true; }

const WindowInfo* Headless::Info(win::HWND hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

std::string Headless::Title(win::HWND hwnd) const {
  auto it = titles_.find(hwnd);
  return it == titles_.end() ? std::string() : it->second;
}

const win::Surface& Headless::Screen() {
  win::Surface& desktop = win::DesktopSurface();
  if (desktop.width != screen_.cx || desktop.height != screen_.cy) {
    desktop.Resize(screen_.cx, screen_.cy);
    dirty_ = true;
  }
  if (dirty_) Compose({0, 0, screen_.cx, screen_.cy});
  dirty_ = false;
  return desktop;
}

void Headless::Compose(const win::RECT& area) {
  win::Surface& desktop = win::DesktopSurface();
  for (int y = area.top; y < area.bottom; ++y) std::fill_n(desktop.Row(y) + area.left, area.right - area.left, kDesktopColor);
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    auto found = windows_.find(*it);
    if (found == windows_.end()) continue;
    const WindowInfo& info = found->second;
    if (!info.visible || !info.pixels) continue;
    const Shape shape(info.region);
    if (info.dropShadow) DrawDropShadow(desktop, area, info, shape);
    const win::Surface& src = *info.pixels;
    // In window coordinates, within the window's pixels.
    const int left = std::max<int>(area.left, info.rect.left) - info.rect.left;
    const int right = std::min<int>({area.right, info.rect.right, info.rect.left + src.width}) - info.rect.left;
    const int top = std::max<int>(area.top, info.rect.top) - info.rect.top;
    const int bottom = std::min<int>({area.bottom, info.rect.bottom, info.rect.top + src.height}) - info.rect.top;
    for (int sy = top; sy < bottom; ++sy) {
      uint32_t* out = desktop.Row(sy + info.rect.top);
      const int dx = info.rect.left;
      const uint32_t* in = src.pixels.data() + size_t(sy) * size_t(src.width);
      shape.Row(sy, left, right, [&](int x0, int x1) {
        for (int sx = x0; sx < x1; ++sx) {
          const uint32_t pixel = in[sx];
          if (!info.layered) {
            out[sx + dx] = pixel | 0xFF000000;
          } else if (!(info.colorKeyed && KeyMatches(pixel, info.colorKey))) {
            out[sx + dx] = Blend(out[sx + dx], pixel, info.alpha, info.perPixelAlpha);
          }
        }
      });
    }
  }
}

}  // namespace display
