// Icon objects: copies of their bitmaps, AND/XOR drawing, alpha drawing, flags and handles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"

namespace win {
namespace {

// A 32-bit DIB section of w x h whose pixel (x, y) (from the top) is fill(x, y).
template <class Fill>
HBITMAP Bitmap32(int w, int h, Fill fill) {
  BITMAPINFO info{};
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) static_cast<uint32_t*>(bits)[y * w + x] = fill(x, y);
  return b;
}

// A monochrome mask whose bit (x, y) is set(x, y).
template <class Set>
HBITMAP Mask(int w, int h, Set set) {
  HBITMAP m = CreateBitmap(w, h, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, m);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(dc, x, y, set(x, y) ? RGB(255, 255, 255) : 0);
  SelectObject(dc, old);
  DeleteDC(dc);
  return m;
}

// A 32-bit target filled with `background`, drawn on by `draw`, read back.
struct Target {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap;
  HGDIOBJ old;
  Target(int w, int h, uint32_t background) : bitmap(Bitmap32(w, h, [&](int, int) { return background; })) {
    old = SelectObject(dc, bitmap);
  }
  ~Target() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  COLORREF At(int x, int y) { return GetPixel(dc, x, y); }
};

TEST(Icons, MaskAndXorDraw) {
  // Left half opaque red; right half transparent, with a black and a white XOR pixel.
  HBITMAP color = Bitmap32(4, 2, [](int x, int) { return x < 2 ? 0x00FF0000u : x == 2 ? 0u : 0x00FFFFFFu; });
  HBITMAP mask = Mask(4, 2, [](int x, int) { return x >= 2; });
  ICONINFO info{TRUE, 2, 1, mask, color};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  DeleteObject(color);  // the icon keeps its own copies
  DeleteObject(mask);
  SIZE size;
  ASSERT_TRUE(GetIconSize(icon, &size));
  EXPECT_EQ(size, (SIZE{4, 2}));
  Target t(4, 2, 0x00204060);
  ASSERT_TRUE(DrawIconEx(t.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(t.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(t.At(2, 1), RGB(0x20, 0x40, 0x60));                 // transparent
  EXPECT_EQ(t.At(3, 0), RGB(0xFF - 0x20, 0xFF - 0x40, 0xFF - 0x60));  // inverted
  EXPECT_EQ(GetTextColor(t.dc), 0u);  // the target's colours are restored
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIconEx(t.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
}

TEST(Icons, FlagsDrawMaskOrImageAlone) {
  HBITMAP color = Bitmap32(2, 1, [](int x, int) { return x ? 0u : 0x000000FFu; });
  HBITMAP mask = Mask(2, 1, [](int x, int) { return x == 1; });
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  Target t(2, 1, 0x00808080);
  DrawIconEx(t.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_MASK);
  EXPECT_EQ(t.At(0, 0), 0u);
  EXPECT_EQ(t.At(1, 0), RGB(255, 255, 255));
  DrawIconEx(t.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_IMAGE);
  EXPECT_EQ(t.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(t.At(1, 0), 0u);
  DestroyIcon(icon);
  DeleteObject(color);
  DeleteObject(mask);
}

TEST(Icons, AlphaIconsBlendAndIgnoreTheMask) {
  HBITMAP color = Bitmap32(3, 1, [](int x, int) { return x == 0 ? 0xFF00FF00u : x == 1 ? 0x800000FFu : 0u; });
  HBITMAP mask = Mask(3, 1, [](int, int) { return false; });
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  Target t(3, 1, 0x00FFFFFF);
  DrawIconEx(t.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(t.At(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(t.At(1, 0), RGB(127, 127, 255));  // blue at half alpha over white
  EXPECT_EQ(t.At(2, 0), RGB(255, 255, 255));  // alpha 0 leaves the background though the mask is opaque
  // The icon hands out its colours as they were given, not premultiplied.
  ICONINFO back;
  ASSERT_TRUE(GetIconInfo(icon, &back));
  DIBSECTION ds;
  ASSERT_EQ(GetObject(back.hbmColor, sizeof ds, &ds), int(sizeof ds));
  uint32_t second;
  std::memcpy(&second, static_cast<uint8_t*>(ds.dsBm.bmBits) + 4, 4);
  EXPECT_EQ(second, 0x800000FFu);
  DeleteObject(back.hbmColor);
  DeleteObject(back.hbmMask);
  DestroyIcon(icon);
  DeleteObject(color);
  DeleteObject(mask);
}

TEST(Icons, StretchesAndCopies) {
  HBITMAP color = Bitmap32(2, 2, [](int x, int y) { return (x + y) % 2 ? 0x00FFFFFFu : 0x000000FFu; });
  HBITMAP mask = Mask(2, 2, [](int, int) { return false; });
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  HICON copy = CopyIcon(icon);
  DestroyIcon(icon);
  Target t(4, 4, 0);
  DrawIconEx(t.dc, 0, 0, copy, 4, 4, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(t.At(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(t.At(2, 1), RGB(255, 255, 255));
  EXPECT_EQ(t.At(3, 3), RGB(0, 0, 255));
  DestroyIcon(copy);
  DeleteObject(color);
  DeleteObject(mask);
}

TEST(Icons, MonochromeIconsKeepBothImagesInTheMask) {
  // 2 x 1: AND row on top, XOR row below.
  HBITMAP mask = Mask(2, 2, [](int x, int y) { return y == 0 ? x == 1 : x == 0; });
  ICONINFO info{TRUE, 0, 0, mask, nullptr};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  Target t(2, 1, 0x00101010);
  DrawIconEx(t.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(t.At(0, 0), RGB(255, 255, 255));     // opaque white
  EXPECT_EQ(t.At(1, 0), RGB(0x10, 0x10, 0x10));  // transparent
  ICONINFO back;
  ASSERT_TRUE(GetIconInfo(icon, &back));
  EXPECT_EQ(back.hbmColor, nullptr);
  BITMAP b;
  GetObject(back.hbmMask, sizeof b, &b);
  EXPECT_EQ(b.bmHeight, 2);
  SIZE size;
  ASSERT_TRUE(GetIconSize(icon, &size));
  EXPECT_EQ(size, (SIZE{2, 1}));  // the image's size: half the mask's height
  DeleteObject(back.hbmMask);
  DestroyIcon(icon);
  DeleteObject(mask);
}

// A w x h DIB section of `bits` per pixel filled with noise; `pixels` receives its bytes.
HBITMAP NoiseDib(int w, int h, int bits, uint32_t seed, uint8_t** pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biBitCount = WORD(bits);
  void* p = nullptr;
  HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
  *pixels = static_cast<uint8_t*>(p);
  const size_t bytes = size_t(((w * bits + 31) / 32) * 4) * size_t(h);
  for (size_t i = 0; i < bytes; ++i) (*pixels)[i] = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
  return b;
}

// An icon without alpha draws its mask (AND) and then its image (XOR) in one pass where the
// target allows: every byte must be what the two stretches one after the other give, over
// colour and monochrome icons, 24- and 32-bit targets, shrinking, growing, mirroring, the
// target's edges and a clip that is no rectangle. The mostly opaque icon has rows whose mask
// is clear (drawn as a plain copy of the image), rows with one transparent pixel at either
// end and rows of both kinds of pixel.
TEST(Icons, MaskAndImageInOnePassMatchTwoStretches) {
  constexpr int kW = 23, kH = 17;
  HBITMAP color = Bitmap32(kW, kH, [](int x, int y) { return (uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u)) & 0xFFFFFF; });
  HBITMAP mask = Mask(kW, kH, [](int x, int y) { return (x * 7 + y * 3) % 5 < 2; });
  HBITMAP monoMask = Mask(kW, 2 * kH, [](int x, int y) { return (x * 5 + y * 11) % 7 < 3; });
  HBITMAP opaqueMask = Mask(kW, kH, [](int x, int y) {
    switch (y % 4) {
      case 1: return x == kW - 1;
      case 2: return x == 0;
      case 3: return (x + y) % 3 == 0;
      default: return false;
    }
  });
  const ICONINFO colorInfo{TRUE, 0, 0, mask, color}, monoInfo{TRUE, 0, 0, monoMask, nullptr},
      opaqueInfo{TRUE, 0, 0, opaqueMask, color};
  const struct {
    int x, y, cx, cy;
    bool clipped;
  } draws[] = {{0, 0, kW, kH, false},     {5, 4, 15, 9, false},  {1, 2, 50, 41, false},  {-6, -3, 31, 19, false},
               {40, 30, 20, 20, false},   {2, 1, 47, 37, true},  {30, 2, -17, 20, false}};
  for (const ICONINFO* info : {&colorInfo, &monoInfo, &opaqueInfo})
    for (const int bits : {24, 32})
      for (const auto& d : draws) {
        SCOPED_TRACE(::testing::Message() << (info == &opaqueInfo ? "opaque" : info->hbmColor ? "colour" : "mono") << " " << bits << " bits at " << d.x << ","
                                        << d.y << " " << d.cx << "x" << d.cy << (d.clipped ? " clipped" : ""));
        HICON icon = CreateIconIndirect(info);
        ASSERT_NE(icon, nullptr);
        uint8_t* drawn = nullptr;
        uint8_t* stretched = nullptr;
        HBITMAP a = NoiseDib(50, 45, bits, 7, &drawn), b = NoiseDib(50, 45, bits, 7, &stretched);
        HDC da = CreateCompatibleDC(nullptr), db = CreateCompatibleDC(nullptr), mem = CreateCompatibleDC(nullptr);
        SelectObject(da, a);
        SelectObject(db, b);
        if (d.clipped) {
          HRGN ellipse = CreateEllipticRgn(3, 2, 44, 40);
          SelectClipRgn(da, ellipse);
          SelectClipRgn(db, ellipse);
          DeleteObject(ellipse);
        }
        ASSERT_TRUE(DrawIconEx(da, d.x, d.y, icon, d.cx, d.cy, 0, nullptr, DI_NORMAL));
        SetTextColor(db, 0);
        SetBkColor(db, 0xFFFFFF);
        SetStretchBltMode(db, COLORONCOLOR);
        HGDIOBJ old = SelectObject(mem, info->hbmMask);
        StretchBlt(db, d.x, d.y, d.cx, d.cy, mem, 0, 0, kW, kH, SRCAND);
        if (info->hbmColor) SelectObject(mem, info->hbmColor);
        StretchBlt(db, d.x, d.y, d.cx, d.cy, mem, 0, info->hbmColor ? 0 : kH, kW, kH, SRCINVERT);
        SelectObject(mem, old);
        const size_t bytes = size_t(((50 * bits + 31) / 32) * 4) * 45;
        EXPECT_EQ(std::memcmp(drawn, stretched, bytes), 0);
        for (HDC dc : {da, db, mem}) DeleteDC(dc);
        DeleteObject(a);
        DeleteObject(b);
        DestroyIcon(icon);
      }
  for (HBITMAP h : {color, mask, monoMask, opaqueMask}) DeleteObject(h);
}

TEST(Icons, RefusesWhatIsNotAnIcon) {
  ICONINFO empty{};
  EXPECT_EQ(CreateIconIndirect(&empty), nullptr);
  EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
  HBRUSH brush = CreateSolidBrush(0);
  EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(brush)));
  ICONINFO info;
  EXPECT_FALSE(GetIconInfo(reinterpret_cast<HICON>(brush), &info));
  SIZE size{7, 7};
  EXPECT_FALSE(GetIconSize(reinterpret_cast<HICON>(brush), &size));
  EXPECT_EQ(size, (SIZE{7, 7}));
  DeleteObject(brush);
}

TEST(Icons, OnlyDestroyIconDestroysAnIcon) {
  HBITMAP mask = Mask(4, 4, [](int, int) { return false; });
  HBITMAP color = Bitmap32(4, 4, [](int, int) { return 0x00FF0000u; });
  const ICONINFO info{TRUE, 2, 2, mask, color};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(DeleteObject(icon));
  ICONINFO copy;
  ASSERT_TRUE(GetIconInfo(icon, &copy));  // still there
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  for (HBITMAP b : {copy.hbmMask, copy.hbmColor, mask, color}) EXPECT_TRUE(DeleteObject(b));
}

// Statics made before the first GDI object are destroyed after the GDI's object table at
// exit; icons they destroy then, and icons still in the table (which delete their bitmaps as
// they go), must find the table closed, not destroyed.
[[noreturn]] void ExitWithIconsAlive() {
  static struct Holder {
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
    ~Holder() {
      if (DestroyIcon(icon) || DeleteObject(bitmap)) std::_Exit(3);
    }
  } holder;
  HBITMAP mask = Mask(4, 4, [](int x, int) { return x < 2; });
  HBITMAP color = Bitmap32(4, 4, [](int, int) { return 0x80FF0000u; });
  const ICONINFO info{TRUE, 2, 2, mask, color};
  holder.icon = CreateIconIndirect(&info);
  holder.bitmap = color;
  static HICON leftInTheTable = CreateIconIndirect(&info);
  if (!holder.icon || !leftInTheTable) std::_Exit(2);
  std::exit(0);
}

// In a fresh process, so that the holder really comes before the table.
TEST(IconsDeathTest, DestroyingIconsAfterTheGdiTableClosedDoesNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithIconsAlive(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace win
