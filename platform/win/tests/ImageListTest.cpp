// Image lists at pixel level: masks from key colours, alpha, blending, overlays, icons,
// the list operations and refusal of bad handles and indexes.
#include <gtest/gtest.h>

#include <functional>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/tests/GdiTestSupport.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace win {
namespace {

using testing::Dib;

// Checks what an image list stores and draws by comparing single pixels. Tests build small bitmaps
// from a per-pixel function, put them into a list, then read the result from a small 32-bit target
// or from the bitmaps the list hands out. Two colour layouts meet here: these constants are pixel
// words with red in bits 16 to 23, while RGB() gives a COLORREF with red in the low byte, so red
// is 0x00FF0000 in one and 0x000000FF in the other. Drawn pixels are compared without their top
// byte, which holds no colour.
constexpr uint32_t kRed = 0x00FF0000, kGreen = 0x0000FF00, kBlue = 0x000000FF, kMagenta = 0x00FF00FF,
                   kGrey = 0x00808080;

// A 32-bit top-down bitmap whose pixel (x, y) is fill(x, y) (BGRA words).
HBITMAP Bitmap(int w, int h, const std::function<uint32_t(int, int)>& fill) {
  // The negative height makes row 0 the top one, and 32-bit rows have no padding, so y * w + x
  // finds the pixel: in a 4 x 2 bitmap, (1, 1) is word 5. The caller owns the returned handle and
  // deletes it once a list or icon has taken its copy.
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

// A test creates the list itself, because depth and mask are fixed at creation. The destructor
// frees it even when an ASSERT ends the test early; a list still null is merely refused by
// ImageList_Destroy.
struct ListFixture : ::testing::Test {
  HIMAGELIST list = nullptr;
  ~ListFixture() override { ImageList_Destroy(list); }

  // Adds a 4 x 2 image (left column key-coloured) through AddMasked.
  int AddKeyed(uint32_t color) {
    // Magenta has equal red and blue, so kMagenta and RGB(255, 0, 255) are the same number and the
    // key matches in either layout. The result is the new image's index, or -1 when the bitmap is
    // narrower than one image of the list.
    HBITMAP b = Bitmap(4, 2, [&](int x, int) { return x == 0 ? kMagenta : color; });
    const int i = ImageList_AddMasked(list, b, RGB(255, 0, 255));
    DeleteObject(b);
    return i;
  }
  // Draws image i onto a 4 x 2 target filled with `background`; answers pixel (x, 0).
  uint32_t DrawAt(int i, int x, UINT style, uint32_t background = kGrey, COLORREF bk = CLR_DEFAULT,
                  COLORREF fg = CLR_DEFAULT) {
    // A new target for each call keeps earlier drawings out of the result. The zero width and
    // height passed to ImageList_DrawEx ask for the image's full size. Failure is reported with
    // EXPECT because ASSERT cannot leave a function that returns a value.
    Dib target(4, -2, 32);
    for (int y = 0; y < 2; ++y)
      for (int k = 0; k < 4; ++k) std::memcpy(target.Row(y) + 4 * k, &background, 4);
    EXPECT_TRUE(ImageList_DrawEx(list, i, target.dc, 0, 0, 0, 0, bk, fg, style));
    return target.Pixel32(x, 0);
  }
};

// The strip reads magenta, red, magenta, blue, and at two pixels per image it splits into image 0
// (key, red) and image 1 (key, blue). AddMasked answers the index of the first image added, hence
// 0 although the count becomes 2.
TEST_F(ListFixture, AddMaskedMakesTheKeyTransparentAndBlackensIt) {
  list = ImageList_Create(2, 2, ILC_COLOR24 | ILC_MASK, 1, 1);
  HBITMAP strip = Bitmap(4, 2, [](int x, int) { return x % 2 == 0 ? kMagenta : (x < 2 ? kRed : kBlue); });
  ASSERT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
  DeleteObject(strip);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);

  IMAGEINFO info;
  ASSERT_TRUE(ImageList_GetImageInfo(list, 1, &info));
  // Images lie side by side in one shared bitmap, so image 1 covers x from 2 up to, but not
  // including, 4. The pixels below are read at those shared coordinates, not relative to the
  // image.
  EXPECT_EQ(info.rcImage.left, 2);
  EXPECT_EQ(info.rcImage.right, 4);
  ASSERT_NE(info.hbmMask, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, info.hbmImage);
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 0));  // the key colour is blackened
  EXPECT_EQ(GetPixel(dc, 3, 1), RGB(0, 0, 255));
  SelectObject(dc, info.hbmMask);
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(255, 255, 255));  // white mask = transparent
  EXPECT_EQ(GetPixel(dc, 3, 0), RGB(0, 0, 0));
  // Both bitmaps belong to the list, so they are deselected before the DC goes and are not deleted
  // here.
  SelectObject(dc, old);
  DeleteDC(dc);
}

TEST_F(ListFixture, DrawStylesTreatTheMaskAsWindowsDoes) {
  list = ImageList_Create(4, 2, ILC_COLOR24 | ILC_MASK, 1, 1);
  ASSERT_EQ(AddKeyed(kRed), 0);
  // In each case hole is the expected colour of the keyed column and solid that of the column
  // beside it. A bk of CLR_DEFAULT falls back to the colour set on the list, whereas CLR_NONE
  // overrides that colour and lets the grey target show. ILD_IMAGE ignores the mask, so its hole
  // is the black that AddMasked stored in place of the key.
  struct Case {
    const char* name;
    UINT style;
    COLORREF listBk, bk;
    uint32_t hole, solid;
  };
  const Case cases[] = {
      {"transparent", ILD_TRANSPARENT, RGB(0, 255, 0), CLR_DEFAULT, kGrey, kRed},
      {"normal, no list colour", ILD_NORMAL, CLR_NONE, CLR_DEFAULT, kGrey, kRed},
      {"normal, list colour", ILD_NORMAL, RGB(0, 255, 0), CLR_DEFAULT, kGreen, kRed},
      {"normal, given colour", ILD_NORMAL, CLR_NONE, RGB(0, 0, 255), kBlue, kRed},
      {"normal, given none", ILD_NORMAL, RGB(0, 255, 0), CLR_NONE, kGrey, kRed},
      {"mask", ILD_MASK, CLR_NONE, CLR_DEFAULT, 0xFFFFFF, 0},
      {"image", ILD_IMAGE, CLR_NONE, CLR_DEFAULT, 0, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageList_SetBkColor(list, c.listBk);
    EXPECT_EQ(DrawAt(0, 0, c.style, kGrey, c.bk) & 0xFFFFFF, c.hole);
    EXPECT_EQ(DrawAt(0, 1, c.style, kGrey, c.bk) & 0xFFFFFF, c.solid);
  }
}

TEST_F(ListFixture, UnmaskedListDrawsTheWholeImage) {
  list = ImageList_Create(4, 2, ILC_COLOR24, 1, 1);
  ASSERT_EQ(AddKeyed(kRed), 0);
  EXPECT_EQ(DrawAt(0, 0, ILD_TRANSPARENT) & 0xFFFFFF, kMagenta);  // no mask: the key stays
  IMAGEINFO info;
  ASSERT_TRUE(ImageList_GetImageInfo(list, 0, &info));
  EXPECT_EQ(info.hbmMask, nullptr);
}

TEST_F(ListFixture, BlendMovesOpaquePixelsTowardsTheBlendColour) {
  list = ImageList_Create(4, 2, ILC_COLOR24 | ILC_MASK, 1, 1);
  ASSERT_EQ(AddKeyed(0x00000000), 0);  // black
  // The image is black, so the expected value is the blend colour's share alone. With weight 128
  // of 255 and rounding, white gives (255 * 128 + 127) / 255 = 128 = 0x80 per channel. With
  // CLR_NONE the target's grey is blended in: (128 * 128 + 127) / 255 = 64 = 0x40.
  struct Case {
    const char* name;
    UINT style;
    COLORREF fg;
    uint32_t expected;
  };
  const DWORD highlight = GetSysColor(COLOR_HIGHLIGHT);
  // GetSysColor answers a COLORREF, so the low byte is red and has to move up to bits 16 to 23 to
  // compare with a pixel word.
  const uint32_t highlightHalf = ((highlight & 0xFF) * 128 + 127) / 255 << 16 |
                                 (((highlight >> 8) & 0xFF) * 128 + 127) / 255 << 8 |
                                 (((highlight >> 16) & 0xFF) * 128 + 127) / 255;
  const Case cases[] = {
      {"50 % white", ILD_BLEND50, RGB(255, 255, 255), 0x00808080},
      {"25 % white", ILD_BLEND25, RGB(255, 255, 255), 0x00404040},
      {"selected = 50 %", ILD_SELECTED, RGB(255, 0, 0), 0x00800000},
      {"default: highlight", ILD_BLEND50, CLR_DEFAULT, highlightHalf},
      {"none: destination", ILD_BLEND50, CLR_NONE, 0x00404040},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DrawAt(0, 1, c.style | ILD_TRANSPARENT, kGrey, CLR_DEFAULT, c.fg) & 0xFFFFFF, c.expected);
    // The keyed column must stay grey, since blending applies to opaque pixels and must not tint
    // the hole.
    EXPECT_EQ(DrawAt(0, 0, c.style | ILD_TRANSPARENT, kGrey, CLR_DEFAULT, c.fg) & 0xFFFFFF, kGrey);
  }
}

TEST_F(ListFixture, ThirtyTwoBitImagesWithAlphaBlendByAlpha) {
  list = ImageList_Create(4, 2, ILC_COLOR32 | ILC_MASK, 1, 1);
  // Opaque red, half red, transparent red, opaque blue.
  const uint32_t row[4] = {0xFFFF0000, 0x80FF0000, 0x00FF0000, 0xFF0000FF};
  HBITMAP b = Bitmap(4, 2, [&](int x, int) { return row[x]; });
  ASSERT_EQ(ImageList_Add(list, b, nullptr), 0);
  DeleteObject(b);
  // The source colours are not premultiplied: 0x80FF0000 over black gives 255 * 128 / 255 = 128,
  // which is 0x80 in red.
  EXPECT_EQ(DrawAt(0, 0, ILD_NORMAL, 0) & 0xFFFFFF, kRed);
  EXPECT_EQ(DrawAt(0, 1, ILD_NORMAL, 0) & 0xFFFFFF, 0x00800000u);
  EXPECT_EQ(DrawAt(0, 2, ILD_NORMAL, kGrey) & 0xFFFFFF, kGrey);  // no mask, yet transparent by alpha
  EXPECT_EQ(DrawAt(0, 3, ILD_NORMAL, 0) & 0xFFFFFF, kBlue);

  // Constant alpha on top of per-pixel alpha.
  Dib target(4, -2, 32);
  IMAGELISTDRAWPARAMS p;
  p.himl = list;
  p.hdcDst = target.dc;
  p.fState = ILS_ALPHA;
  // With ILS_ALPHA, Frame carries the constant alpha. It multiplies the pixel's own alpha, so the
  // opaque red at x = 0 comes out at half strength, 0x80, over a black target.
  p.Frame = 128;
  ASSERT_TRUE(ImageList_DrawIndirect(&p));
  EXPECT_EQ(target.Pixel32(0, 0) & 0xFFFFFF, 0x00800000u);

  // A 24-bit list drops alpha: the same bitmap draws opaque.
  HIMAGELIST plain = ImageList_Create(4, 2, ILC_COLOR24, 1, 1);
  HBITMAP again = Bitmap(4, 2, [&](int x, int) { return row[x]; });
  ASSERT_EQ(ImageList_Add(plain, again, nullptr), 0);
  DeleteObject(again);
  ASSERT_TRUE(ImageList_Draw(plain, 0, target.dc, 0, 0, ILD_NORMAL));
  // Pixel 2 had alpha 0 and vanished when drawn from the 32-bit list; here it shows as full red.
  EXPECT_EQ(target.Pixel32(2, 0) & 0xFFFFFF, kRed);
  ImageList_Destroy(plain);
}

TEST_F(ListFixture, ColourDepthsReduceTheStoredColours) {
  // in is the pixel added and out the word expected in the list's bitmap, which is read as 32-bit
  // words at all four depths. At 16 bits each channel keeps five bits and is widened again by
  // repeating its top bits: 0x34 >> 3 = 6, then 6 << 3 | 6 >> 2 = 0x31. At 4 bits the colour snaps
  // to a palette entry, so 0xF01010 becomes pure red.
  struct Case {
    UINT depth;
    uint32_t in, out;
  };
  const Case cases[] = {
      {ILC_COLOR32, 0x00123456, 0x00123456},
      {ILC_COLOR24, 0x7F123456, 0x00123456},
      {ILC_COLOR16, 0x00123456, 0x00103152},
      {ILC_COLOR4, 0x00F01010, 0x00FF0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    HIMAGELIST l = ImageList_Create(1, 1, c.depth, 1, 1);
    HBITMAP b = Bitmap(1, 1, [&](int, int) { return c.in; });
    ASSERT_EQ(ImageList_Add(l, b, nullptr), 0);
    IMAGEINFO info;
    ASSERT_TRUE(ImageList_GetImageInfo(l, 0, &info));
    BITMAP bm;
    ASSERT_TRUE(GetObject(info.hbmImage, sizeof bm, &bm));
    EXPECT_EQ(static_cast<uint32_t*>(bm.bmBits)[0], c.out);
    DeleteObject(b);
    ImageList_Destroy(l);
  }
}

TEST_F(ListFixture, OverlayIsDrawnTransparentlyOnTop) {
  list = ImageList_Create(4, 2, ILC_COLOR24 | ILC_MASK, 2, 2);
  ASSERT_EQ(AddKeyed(kRed), 0);
  // Blue in the last column and key elsewhere, so the overlay should change x = 3 and leave the
  // base image visible at x = 1.
  HBITMAP b = Bitmap(4, 2, [](int x, int) { return x == 3 ? kBlue : kMagenta; });
  ASSERT_EQ(ImageList_AddMasked(list, b, RGB(255, 0, 255)), 1);
  DeleteObject(b);
  ASSERT_TRUE(ImageList_SetOverlayImage(list, 1, 1));
  // Overlay number 16 is out of range, and image 5 does not exist in a list of two. The second
  // refusal leaves overlay 2 unset, which the last draw relies on.
  EXPECT_FALSE(ImageList_SetOverlayImage(list, 1, 16));
  EXPECT_FALSE(ImageList_SetOverlayImage(list, 5, 2));
  const UINT style = ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1);
  EXPECT_EQ(DrawAt(0, 0, style) & 0xFFFFFF, kGrey);
  EXPECT_EQ(DrawAt(0, 1, style) & 0xFFFFFF, kRed);
  EXPECT_EQ(DrawAt(0, 3, style) & 0xFFFFFF, kBlue);
  EXPECT_EQ(DrawAt(0, 3, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(2)) & 0xFFFFFF, kRed);  // unset overlay
}

TEST_F(ListFixture, IconsGoInStretchedAndComeOutWhole) {
  list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 1);
  // A 2 x 2 icon: left column red, right column transparent.
  HBITMAP color = Bitmap(2, 2, [](int x, int) { return x ? 0u : kRed; });
  HBITMAP mask = Bitmap(2, 2, [](int x, int) { return x ? 0x00FFFFFFu : 0u; });
  ICONINFO ii{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(color);
  DeleteObject(mask);
  ASSERT_EQ(ImageList_AddIcon(list, icon), 0);
  ASSERT_EQ(ImageList_ReplaceIcon(list, 0, icon), 0);
  EXPECT_EQ(ImageList_ReplaceIcon(list, 3, icon), -1);
  DestroyIcon(icon);

  HICON out = ImageList_GetIcon(list, 0, ILD_TRANSPARENT);
  ASSERT_NE(out, nullptr);
  Dib target(4, -4, 32);
  target.Fill(RGB(0, 0, 255));
  ASSERT_TRUE(DrawIconEx(target.dc, 0, 0, out, 0, 0, 0, nullptr, DI_NORMAL));
  // Stretching from 2 x 2 to 4 x 4 doubles each pixel: red fills columns 0 and 1, while columns 2
  // and 3 stay transparent and show the blue target.
  EXPECT_EQ(target.Pixel32(1, 3) & 0xFFFFFF, kRed);
  EXPECT_EQ(target.Pixel32(2, 0) & 0xFFFFFF, kBlue);
  DestroyIcon(out);
}

TEST_F(ListFixture, RemoveCopyAndCountsKeepImagesInOrder) {
  list = ImageList_Create(4, 2, ILC_COLOR24 | ILC_MASK, 0, 1);
  const uint32_t colors[] = {kRed, kGreen, kBlue};
  for (uint32_t c : colors) AddKeyed(c);
  ASSERT_EQ(ImageList_GetImageCount(list), 3);
  // The contents go from red, green, blue to blue, green, red with the swap. ILCF_MOVE then copies
  // image 1 over image 2 and leaves the source in place: blue, green, green. Removing image 0
  // leaves green, green.
  ASSERT_TRUE(ImageList_Copy(list, 0, list, 2, ILCF_SWAP));
  EXPECT_EQ(DrawAt(0, 1, ILD_NORMAL) & 0xFFFFFF, kBlue);
  EXPECT_EQ(DrawAt(2, 1, ILD_NORMAL) & 0xFFFFFF, kRed);
  ASSERT_TRUE(ImageList_Copy(list, 2, list, 1, ILCF_MOVE));
  EXPECT_EQ(DrawAt(2, 1, ILD_NORMAL) & 0xFFFFFF, kGreen);
  ASSERT_TRUE(ImageList_Remove(list, 0));
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  EXPECT_EQ(DrawAt(0, 1, ILD_NORMAL) & 0xFFFFFF, kGreen);
  EXPECT_EQ(DrawAt(0, 0, ILD_NORMAL) & 0xFFFFFF, kGrey);  // masks moved along

  ASSERT_TRUE(ImageList_SetImageCount(list, 40));
  EXPECT_EQ(ImageList_GetImageCount(list), 40);
  EXPECT_EQ(DrawAt(39, 1, ILD_NORMAL) & 0xFFFFFF, kGrey);  // new images are transparent
  ASSERT_TRUE(ImageList_SetImageCount(list, 1));
  EXPECT_EQ(DrawAt(0, 1, ILD_NORMAL) & 0xFFFFFF, kGreen);

  // A new image size empties the list, since the stored images no longer fit it.
  ASSERT_TRUE(ImageList_SetIconSize(list, 8, 8));
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 8);
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_EQ(AddKeyed(kRed), -1);  // a 4-wide bitmap holds no 8-wide image
  ASSERT_TRUE(ImageList_RemoveAll(list));
}

TEST(ImageListHandles, BadHandlesAndIndexesFailLikeWindows) {
  HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR24 | ILC_MASK, 1, 1);
  HBITMAP b = Bitmap(2, 2, [](int, int) { return kRed; });
  ASSERT_EQ(ImageList_Add(list, b, nullptr), 0);
  // Destroying this list leaves a handle value that was once valid, to be tried beside null and an
  // arbitrary number.
  HIMAGELIST gone = ImageList_Create(2, 2, ILC_COLOR24, 1, 1);
  ASSERT_TRUE(ImageList_Destroy(gone));
  Dib target(2, -2, 32);
  IMAGEINFO info;
  for (HIMAGELIST bad : {HIMAGELIST(nullptr), gone, reinterpret_cast<HIMAGELIST>(uintptr_t(0xDEADBEEF))}) {
    EXPECT_FALSE(ImageList_Destroy(bad));
    EXPECT_EQ(ImageList_GetImageCount(bad), 0);
    EXPECT_EQ(ImageList_Add(bad, b, nullptr), -1);
    EXPECT_EQ(ImageList_AddMasked(bad, b, 0), -1);
    EXPECT_FALSE(ImageList_Draw(bad, 0, target.dc, 0, 0, ILD_NORMAL));
    EXPECT_EQ(ImageList_GetIcon(bad, 0, 0), nullptr);
    EXPECT_FALSE(ImageList_GetImageInfo(bad, 0, &info));
    EXPECT_EQ(ImageList_GetBkColor(bad), CLR_NONE);
    EXPECT_EQ(ImageList_SetBkColor(bad, 0), CLR_NONE);
    EXPECT_FALSE(ImageList_Remove(bad, -1));
    EXPECT_FALSE(ImageList_SetImageCount(bad, 1));
  }
  // The list holds one image, so index 1 is the first past the end. In these calls -1 is refused
  // like other bad indexes; ImageList_Remove is left out of the loop because there -1 means all
  // images.
  for (int index : {-2, -1, 1, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(ImageList_Draw(list, index, target.dc, 0, 0, ILD_NORMAL));
    EXPECT_EQ(ImageList_GetIcon(list, index, 0), nullptr);
    EXPECT_FALSE(ImageList_GetImageInfo(list, index, &info));
    EXPECT_FALSE(ImageList_Replace(list, index, b, nullptr));
    EXPECT_FALSE(ImageList_Copy(list, index, list, 0, ILCF_SWAP));
  }
  EXPECT_FALSE(ImageList_Remove(list, 1));
  EXPECT_FALSE(ImageList_Draw(list, 0, nullptr, 0, 0, ILD_NORMAL));
  EXPECT_EQ(ImageList_Add(list, nullptr, nullptr), -1);
  EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR32, 1, 1), nullptr);
  // The sides multiply to 2^32 pixels, which would wrap to 0 in 32-bit arithmetic, so the size has
  // to be refused before such a product is used.
  EXPECT_EQ(ImageList_Create(1 << 16, 1 << 16, ILC_COLOR32, 1, 1), nullptr);
  EXPECT_FALSE(ImageList_SetImageCount(list, 0x7FFFFFFF));  // too big: refused, list unchanged
  EXPECT_EQ(ImageList_GetImageCount(list), 1);
  DeleteObject(b);
  EXPECT_TRUE(ImageList_Destroy(list));
}

}  // namespace
}  // namespace win
