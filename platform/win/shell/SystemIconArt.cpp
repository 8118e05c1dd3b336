#include "platform/win/shell/SystemIconArt.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/win/gdi/Gdi.h"

namespace win {

namespace {

// Colours are 0xAARRGGBB, as a 32-bit DIB holds them.
constexpr uint32_t Outline = 0xFF606060, Paper = 0xFFFFFFFF, Fold = 0xFFD0D0D0,
                   FolderBack = 0xFFD8A830, FolderFront = 0xFFF0C850, FolderLight = 0xFFF8DC80;

enum class Shape { Page, Folder, FolderOpen, Monitor, House, Drive, Window };

struct Art {
  Shape shape;
  uint32_t accent;  // the band (or lines) of a page, the screen, the light…
  bool lines;       // lines of text on a page instead of a band
};

// Indexed by SystemIcon.
constexpr Art Arts[SystemIconCount] = {
    {Shape::Page, 0, false},                // document
    {Shape::Page, 0xFF808080, true},        // text
    {Shape::Page, 0xFF30A040, false},       // image
    {Shape::Window, 0xFF2050C0, false},     // executable
    {Shape::Folder, 0, false},              // folder
    {Shape::FolderOpen, 0, false},          // open folder
    {Shape::Monitor, 0xFF3070D0, false},    // desktop
    {Shape::House, 0xFFB04030, false},      // home
    {Shape::Drive, 0xFF30C030, false},      // root
    {Shape::Page, 0xFF9040C0, false},       // audio
    {Shape::Page, 0xFF203080, false},       // video
    {Shape::Page, 0xFFA07030, false},       // archive
    {Shape::Page, 0xFFD02020, true},        // PDF
    {Shape::Page, 0xFF2090D0, true},        // web
    {Shape::Page, 0xFF208080, true},        // source
    {Shape::Page, 0xFF20A060, false},       // spreadsheet
    {Shape::Page, 0xFFE07020, false},       // presentation
    {Shape::Page, 0xFF3060C0, true},        // word processing
    {Shape::Page, 0xFF404040, false},       // font
    {Shape::Drive, 0xFF8080FF, false},      // disk image
    {Shape::Page, 0xFF606000, true},        // script
    {Shape::Page, 0xFF707090, false},       // library
    {Shape::Page, 0xFFC0A000, false},       // database
    {Shape::Page, 0xFFE0C040, true},        // mail
    {Shape::Page, 0xFFC08040, false},       // certificate
    {Shape::Page, 0xFF909090, false},       // settings
    {Shape::Page, 0xFF806040, false},       // package
    {Shape::Page, 0xFFD040A0, false},       // vector drawing
    {Shape::Page, 0xFF4080FF, true},        // help
    {Shape::Page, 0xFF303030, false},       // system file
    {Shape::Page, 0xFF20A0F0, false},       // shortcut
};

// A square canvas addressed in units of a 16-unit design; edges are one pixel at any size.
class Canvas {
public:
  explicit Canvas(int size) : size_(size), scale_(size / 16.0), px_(size_t(size) * size, 0) {}

  // Fills the unit rectangle [x0, x1) × [y0, y1).
  void Fill(double x0, double y0, double x1, double y1, uint32_t color) {
    for (int y = Pixel(y0); y < Pixel(y1); ++y)
      for (int x = Pixel(x0); x < Pixel(x1); ++x) Set(x, y, color);
  }
  // Fills the rectangle and draws its one-pixel outline.
  void Box(double x0, double y0, double x1, double y1, uint32_t fill, uint32_t edge = Outline) {
    Fill(x0, y0, x1, y1, fill);
    const int l = Pixel(x0), t = Pixel(y0), r = Pixel(x1) - 1, b = Pixel(y1) - 1;
    for (int x = l; x <= r; ++x) Set(x, t, edge), Set(x, b, edge);
    for (int y = t; y <= b; ++y) Set(l, y, edge), Set(r, y, edge);
  }
  // A triangle standing on [x0, x1) at y1 with its apex at the middle of y0.
  void Roof(double x0, double y0, double x1, double y1, uint32_t color) {
    const int top = Pixel(y0), bottom = Pixel(y1), left = Pixel(x0), right = Pixel(x1);
    const double middle = (left + right) / 2.0;
    for (int y = top; y < bottom; ++y) {
      const double half = (right - left) / 2.0 * (y - top + 1) / std::max(1, bottom - top);
      for (int x = int(middle - half); x < int(middle + half + 0.5); ++x) Set(x, y, color);
    }
  }
  // A parallelogram leaning right by `lean` units from its bottom to its top.
  void Slant(double x0, double y0, double x1, double y1, double lean, uint32_t color) {
    const int top = Pixel(y0), bottom = Pixel(y1);
    for (int y = top; y < bottom; ++y) {
      const double shift = lean * scale_ * (bottom - 1 - y) / std::max(1, bottom - 1 - top);
      for (int x = Pixel(x0) + int(shift); x < Pixel(x1) + int(shift); ++x) Set(x, y, color);
    }
  }

  std::pair<HBITMAP, HBITMAP> Bitmaps() const {
    HBITMAP image = Dib(), mask = Dib();
    Write(image, [](uint32_t p) { return p; });
    Write(mask, [](uint32_t p) { return p >> 24 ? 0u : 0x00FFFFFFu; });
    return {image, mask};
  }

private:
  int Pixel(double units) const { return std::clamp(int(units * scale_ + 0.5), 0, size_); }
  void Set(int x, int y, uint32_t color) {
    if (x >= 0 && y >= 0 && x < size_ && y < size_) px_[size_t(y) * size_ + x] = color;
  }
  HBITMAP Dib() const {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = size_;
    info.bmiHeader.biHeight = -size_;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  }
  template <class Map>
  void Write(HBITMAP bitmap, Map map) const {
    DIBSECTION section;
    GetObject(bitmap, sizeof section, &section);
    auto* out = static_cast<uint32_t*>(section.dsBm.bmBits);
    for (size_t i = 0; i < px_.size(); ++i) out[i] = map(px_[i]);
  }

  int size_;
  double scale_;
  std::vector<uint32_t> px_;
};

void DrawPage(Canvas& c, const Art& art) {
  c.Box(3, 1, 13, 15, Paper);
  c.Fill(10, 1, 13, 4, 0);  // the folded corner
  c.Box(10, 1, 13, 4, Fold);
  if (art.lines)
    for (double y : {5.0, 7.0, 9.0}) c.Fill(5, y, 11, y + 1, art.accent);
  if (art.accent && !art.lines) c.Box(4.5, 9, 11.5, 13.5, art.accent, art.accent);
}

void DrawFolder(Canvas& c, bool open) {
  c.Box(1, 2.5, 7, 5, FolderBack);
  c.Box(1, 4, 15, 14, FolderBack);
  if (open) {
    c.Box(4, 6, 15, 7, Paper);
    c.Slant(1.5, 7.5, 13, 14, 2, FolderLight);
  } else {
    c.Box(1, 6, 15, 14, FolderFront);
  }
}

void Draw(Canvas& c, const Art& art) {
  switch (art.shape) {
    case Shape::Page: DrawPage(c, art); break;
    case Shape::Folder: DrawFolder(c, false); break;
    case Shape::FolderOpen: DrawFolder(c, true); break;
    case Shape::Monitor:
      c.Box(1, 2, 15, 12, 0xFF404040);
      c.Fill(2, 3, 14, 11, art.accent);
      c.Fill(6, 12, 10, 13, 0xFF404040);
      c.Box(4, 13, 12, 15, 0xFF808080);
      break;
    case Shape::House:
      c.Roof(1, 1, 15, 8, art.accent);
      c.Box(3, 8, 13, 15, 0xFFF0E0C0);
      c.Fill(7, 10, 9, 15, 0xFF805020);
      break;
    case Shape::Drive:
      c.Box(1, 5, 15, 12, 0xFFC0C0C0);
      c.Fill(2, 10, 14, 11, 0xFF909090);
      c.Fill(11.5, 7, 13, 8.5, art.accent);
      break;
    case Shape::Window:
      c.Box(1, 2, 15, 14, Paper);
      c.Box(1, 2, 15, 5, art.accent);
      break;
  }
}

}  // namespace

std::pair<HBITMAP, HBITMAP> DrawSystemIcon(SystemIcon icon, int size) {
  Canvas canvas(size);
  Draw(canvas, Arts[icon]);
  return canvas.Bitmaps();
}

}  // namespace win
