// The standard icons, painted in code: a shape with smooth edges and a sign on it.
#include "platform/win/user/StandardIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/user/Messages.h"

namespace win {
namespace {

constexpr int kSize = 32;
using Shape = std::function<bool(double x, double y)>;

struct Canvas {
  std::array<uint32_t, kSize * kSize> pixels{};  // B, G, R, A; straight alpha

  // Paints the shape over what is there, each pixel covered by the share of its 4 x 4
  // sample points that fall inside.
  void Fill(const Shape& inside, COLORREF color) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
        if (hits) Over(pixels[size_t(y * kSize + x)], color, hits / 16.0);
      }
  }

  static void Over(uint32_t& pixel, COLORREF color, double alpha) {
    const double below = (pixel >> 24) / 255.0 * (1 - alpha);
    const double out = alpha + below;
    auto channel = [&](int shift, BYTE top) {
      const double under = (pixel >> shift) & 0xFF;
      return uint32_t(std::lround((top * alpha + under * below) / out)) << shift;
    };
    pixel = channel(16, GetRValue(color)) | channel(8, GetGValue(color)) | channel(0, GetBValue(color)) |
            (uint32_t(std::lround(out * 255)) << 24);
  }
};

Shape Circle(double cx, double cy, double r) {
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
Shape Box(double l, double t, double r, double b) {
  return [=](double x, double y) { return x >= l && x < r && y >= t && y < b; };
}
// Within `half` of the segment from (x1, y1) to (x2, y2).
Shape Stroke(double x1, double y1, double x2, double y2, double half) {
  return [=](double x, double y) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double t = std::clamp(((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double px = x1 + t * dx - x, py = y1 + t * dy - y;
    return px * px + py * py <= half * half;
  };
}
Shape Triangle(double inset) {
  return [=](double x, double y) {
    const double top = 2 + inset * 1.8, bottom = 29 - inset;
    if (y < top || y > bottom) return false;
    const double half = (y - top) * 0.54;
    return std::abs(x - 16) <= half;
  };
}

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kBlue = RGB(0, 0, 192);

// A sign drawn as text (the question mark), in the middle of the icon.
void Glyph(Canvas& canvas, const char16_t* text, COLORREF color) {
  BITMAPINFO info{};
  info.bmiHeader.biWidth = kSize;
  info.bmiHeader.biHeight = -kSize;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return DeleteDC(dc), void();
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HFONT font = CreateFontW(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kWhite);
  RECT r{0, 1, kSize, kSize};
  DrawTextW(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The text was drawn white on black: its brightness is its coverage.
  const auto* drawn = static_cast<const uint32_t*>(bits);
  for (size_t i = 0; i < canvas.pixels.size(); ++i)
    if (const uint32_t cover = drawn[i] & 0xFF) Canvas::Over(canvas.pixels[i], color, cover / 255.0);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(font);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

Canvas Paint(int id) {
  Canvas c;
  switch (id) {
    case 32513:  // stop: a red disc with a white cross
      c.Fill(Circle(16, 16, 14.5), RGB(128, 0, 0));
      c.Fill(Circle(16, 16, 13.5), RGB(224, 0, 0));
      c.Fill(Stroke(10.5, 10.5, 21.5, 21.5, 2.2), kWhite);
      c.Fill(Stroke(21.5, 10.5, 10.5, 21.5, 2.2), kWhite);
      break;
    case 32514:  // question: a white disc with a blue question mark
      c.Fill(Circle(16, 16, 14.5), RGB(96, 96, 96));
      c.Fill(Circle(16, 16, 13.5), kWhite);
      Glyph(c, u"?", kBlue);
      break;
    case 32515:  // warning: a yellow triangle with a black exclamation mark
      c.Fill(Triangle(0), kBlack);
      c.Fill(Triangle(1.4), RGB(255, 224, 0));
      c.Fill(Stroke(16, 11, 16, 20, 1.6), kBlack);
      c.Fill(Circle(16, 24.5, 1.8), kBlack);
      break;
    case 32516:  // information: a white disc with a blue i
      c.Fill(Circle(16, 16, 14.5), RGB(96, 96, 96));
      c.Fill(Circle(16, 16, 13.5), kWhite);
      c.Fill(Circle(16, 9, 2.2), kBlue);
      c.Fill(Box(13.5, 13, 18.5, 25), kBlue);
      break;
    default:  // application: a window with a title bar
      c.Fill(Box(2, 4, 30, 28), kBlack);
      c.Fill(Box(3, 5, 29, 27), kWhite);
      c.Fill(Box(3, 5, 29, 10), RGB(0, 0, 128));
      break;
  }
  return c;
}

HICON MakeIcon(int id) {
  const Canvas canvas = Paint(id);
  BITMAPINFO info{};
  info.bmiHeader.biWidth = kSize;
  info.bmiHeader.biHeight = -kSize;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HBITMAP mask = CreateBitmap(kSize, kSize, 1, 1, nullptr);
  HICON icon = nullptr;
  if (color && mask) {
    std::copy(canvas.pixels.begin(), canvas.pixels.end(), static_cast<uint32_t*>(bits));
    ICONINFO ii;
    ii.hbmColor = color;
    ii.hbmMask = mask;
    icon = CreateIconIndirect(&ii);
  }
  DeleteObject(color);
  DeleteObject(mask);
  return icon;
}

constexpr int kFirst = 32512, kLast = 32517;
std::mutex iconsMutex;
std::array<HICON, kLast - kFirst + 1> icons{};

// The shared icons go before the GDI's object table does at exit (registered after the
// table was made, this runs before the table is destroyed).
void FreeIcons() {
  std::lock_guard lock(iconsMutex);
  for (HICON& icon : icons)
    if (icon) DestroyIcon(std::exchange(icon, nullptr));
}

HICON Standard(uintptr_t id) {
  if (id < kFirst || id > kLast) return nullptr;
  std::lock_guard lock(iconsMutex);
  HICON& icon = icons[id - kFirst];
  if (!icon) {
    icon = MakeIcon(id == 32517 ? 32512 : int(id));
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(FreeIcons); });
  }
  return icon;
}

}  // namespace

HICON LoadIconA(HINSTANCE instance, const char* name) {
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  return Standard(reinterpret_cast<uintptr_t>(name));
}

HICON LoadIconW(HINSTANCE instance, const WCHAR* name) {
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  return Standard(reinterpret_cast<uintptr_t>(name));
}

}  // namespace win
