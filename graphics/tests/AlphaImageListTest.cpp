/*
 * Checks how an alpha image list turns encoded PNG and ICO bytes into images, draws them, copies
 * them and streams them, and how DrawStateGlyph and the shared glyph list use such a list. Most
 * tests generate a picture, encode it, add it with AddItem and call GenerateIcons, since the
 * images are built from the items' bytes at that point. Results are read back either as stored,
 * through ImageOf, or as drawn over a plain colour, through Drawn, and compared with BlendOver's
 * arithmetic or with a second list. Assigning and streaming are expected to rebuild the images
 * without a call to GenerateIcons.
 */
#include <gtest/gtest.h>

#include <random>

#include "graphics/AlphaImageList.h"
#include "graphics/GlyphList.h"
#include "graphics/PNGGraphic.h"
#include "graphics/PNGDraw.h"
#include "graphics/Resample.h"
#include "graphics/tests/DrawTestSupport.h"
#include "graphics/tests/ImageFiles.h"
#include "graphics/tests/PNGTestSupport.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/gui/streams/Streams.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/kernel/SystemInfo.h"
#include "platform/win/user/controls/CommCtrl.h"

// Declared at global scope because the same line inside namespace graphics would name a different
// object.
extern const gui::TResourceModule QuorvexGraphicsResources;

namespace graphics {
namespace {

using testing::Channel;
using testing::ItemBytes;
using testing::TImage32;

// Stores the bytes as they are. Nothing is decoded here: a test below adds text that is no
// picture, and the exception comes only from GenerateIcons.
void AddItem(TsAlphaImageList& list, const std::string& bytes, TsImageFormat format = ifPNG) {
  TsImgListItem* item = list.Items()->Add();
  item->SetImageFormat(format);
  item->ImgData().WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

// Random colours with alpha 0, 128 or 255 and never the skin key.
TImage32 Picture(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  TImage32 image = testing::RandomImage(w, h, rng, 0);
  const uint32_t alphas[] = {0, 0x80, 0xFF};
  // The alpha goes by pixel index, so a test can tell which one a pixel has: in a picture 16 wide,
  // (3, 5) is index 83, 83 % 3 = 2, and its alpha is 0xFF.
  for (size_t i = 0; i < image.Pixels.size(); ++i)
    image.Pixels[i] = (image.Pixels[i] & 0xFFFFFF) | alphas[i % 3] << 24;
  return image;
}

// What drawing a picture with straight alpha over the background gives, per colour channel.
uint32_t BlendOver(uint32_t source, uint32_t background) {
  // The weights add up to 256 while alpha ends at 255, so an opaque pixel still lets 1/256 of the
  // background in: 0xC0 over black gives 192 * 255 >> 8 = 191. Alpha 0 returns the background
  // exactly.
  const uint32_t a = source >> 24;
  uint32_t out = 0;
  for (int shift : {0, 8, 16})
    out |= ((Channel(source, shift) * a + Channel(background, shift) * (256 - a)) >> 8) << shift;
  return out;
}

// The check is an EXPECT because ASSERT can't be used in a function that returns a value; after a
// failure the bitmap is still read and returned.
TImage32 ImageOf(TsAlphaImageList& list, int index) {
  auto bitmap = MakeBitmap32(list.Width(), list.Height());
  EXPECT_TRUE(list.ImageToBitmap(index, bitmap.get()));
  return testing::ReadImage(*bitmap);
}

// Draws image `index` over a plain background and answers the colours (alpha dropped).
TImage32 Drawn(TsAlphaImageList& list, int index, uint32_t background) {
  // The canvas leaves a border of two pixels on every side, so picture pixel (x, y) is found at (x
  // + 2, y + 2) and drawing past the image's edges would show.
  auto canvas = testing::MakeBitmap(TImage32(list.Width() + 4, list.Height() + 4, background));
  list.Draw(canvas->Canvas(), 2, 2, index);
  TImage32 out = testing::ReadImage(*canvas);
  for (uint32_t& p : out.Pixels) p &= 0xFFFFFF;
  return out;
}

TEST(TsAlphaImageList, DrawsPngItemsBlendedByTheirAlpha) {
  TsAlphaImageList list;
  const TImage32 a = Picture(16, 16, 1), b = Picture(16, 16, 2);
  AddItem(list, testing::EncodePNG(a));
  AddItem(list, testing::EncodePNG(b));
  list.GenerateIcons();
  EXPECT_TRUE(list.Generated());
  ASSERT_EQ(list.Count(), 2);

  for (auto [index, picture] : {std::pair{0, &a}, {1, &b}}) {
    const TImage32 drawn = Drawn(list, index, 0xFF204060);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        // The list has its default size of 16 by 16, so the image covers 2 to 17 in both
        // directions of the 20 by 20 canvas. Everything else must still be the background.
        const bool inside = x >= 2 && x < 18 && y >= 2 && y < 18;
        ASSERT_EQ(drawn.At(x, y), inside ? BlendOver(picture->At(x - 2, y - 2), 0x204060) : 0x204060u)
            << "image " << index << " at " << x << "," << y;
      }
  }

  // Replacing an item's bytes and deleting another rebuild the images from what is left.
  const TImage32 c = Picture(16, 16, 3);
  // c is appended as the third item, and deleting the emptied item 1 moves it down to index 1, so
  // the rebuilt list holds a and c.
  list.Items()->Items(1)->ImgData().Clear();
  AddItem(list, testing::EncodePNG(c));
  list.Items()->Delete(1);
  list.GenerateIcons();
  ASSERT_EQ(list.Count(), 2);
  // Canvas pixel (5, 7) is picture pixel (3, 5), which is opaque, so a leftover image of b would
  // show here.
  EXPECT_EQ(Drawn(list, 1, 0).At(5, 7), BlendOver(c.At(3, 5), 0));
}

TEST(TsAlphaImageList, IcoItemsAndImagesWithoutItemsDrawAsIcons) {
  TsAlphaImageList list;
  TImage32 icon(16, 16, 0xFF0000FF);  // blue, with a transparent corner
  icon.At(0, 0) = 0;
  AddItem(list, testing::EncodeICO(icon), ifICO);
  list.GenerateIcons();
  ASSERT_EQ(list.Count(), 1);
  // With the border of two, canvas pixel (2, 2) is the icon's transparent corner and (9, 9) is its
  // blue pixel (7, 7).
  const TImage32 drawn = Drawn(list, 0, 0x00FFFFFF);
  EXPECT_EQ(drawn.At(2, 2), 0xFFFFFFu);
  EXPECT_EQ(drawn.At(9, 9), 0x0000FFu);
}

TEST(TsAlphaImageList, ResamplesPngItemsOfAnotherSize) {
  TsAlphaImageList list;
  const TImage32 big = Picture(32, 24, 4);
  AddItem(list, testing::EncodePNG(big));
  list.GenerateIcons();
  // The expected image comes from decoding the same bytes and calling ResampleBitmap directly.
  // This checks that the list resamples in the same way, not what the filter itself produces.
  TPNGGraphic png;
  gui::TStringStream stream(testing::EncodePNG(big));
  png.LoadFromStream(stream);
  gui::TBitmap expected;
  ResampleBitmap(&png, &expected, 16, 16, 6);
  EXPECT_EQ(testing::FirstDifference(testing::ReadImage(expected), ImageOf(list, 0)), "");

  // A picture too small to filter is stretched as it is.
  AddItem(list, testing::EncodePNG(TImage32(1, 1, 0x80102030)));
  list.GenerateIcons();
  // All 256 pixels must carry the single source pixel unchanged, its alpha of 0x80 included.
  EXPECT_EQ(ImageOf(list, 1), TImage32(16, 16, 0x80102030));
}

// A picture without alpha: the bottom-left colour (white) becomes transparent, the rest opaque.
TEST(TsAlphaImageList, PicturesWithoutAlphaTakeTheCornerColourAsTransparent) {
  TImage32 picture(16, 16, 0xFFFFFFFF);
  // A black cross from 3 to 12 in row 8 and column 8. It stays off the edges, so the corner that
  // chooses the transparent colour is white.
  for (int i = 3; i < 13; ++i) picture.At(i, 8) = picture.At(8, i) = 0xFF000000;
  TsAlphaImageList list;
  AddItem(list, testing::EncodePNG(picture, false));
  list.GenerateIcons();
  const TImage32 image = ImageOf(list, 0);
  EXPECT_EQ(image.At(0, 0) >> 24, 0u);
  EXPECT_EQ(image.At(8, 8) >> 24, 255u);
  const TImage32 drawn = Drawn(list, 0, 0x000000FF);
  EXPECT_EQ(drawn.At(2, 2), 0x0000FFu);
  // Centre of the cross, opaque black. The blue background adds only 255 * 1 >> 8 = 0, so the
  // result is exactly 0.
  EXPECT_EQ(drawn.At(10, 10), 0u);
}

TEST(TsAlphaImageList, WithoutKeptDataTheIconsServe) {
  TsAlphaImageList list;
  list.SetKeepData(false);
  const TImage32 picture = Picture(16, 16, 5);
  AddItem(list, testing::EncodePNG(picture));
  list.GenerateIcons();
  // Once the icons are made the items are dropped, so everything below has to come from the icons
  // alone.
  EXPECT_EQ(list.Items()->Count(), 0);
  ASSERT_EQ(list.Count(), 1);
  const TImage32 image = ImageOf(list, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (picture.At(x, y) >> 24 == 0xFF) {
        ASSERT_EQ(image.At(x, y), picture.At(x, y)) << x << "," << y;
      }
  // Index 1 equals Count and is therefore out of range. A bad index and a null bitmap are both
  // answered with false, not with an exception.
  EXPECT_FALSE(list.ImageToBitmap(1, MakeBitmap32(16, 16).get()));
  EXPECT_FALSE(list.ImageToBitmap(0, nullptr));
}

// Before alpha icons (Windows 2000) a PNG becomes an icon with a one-bit mask, its top-left
// colour marking the transparent pixels; the others draw as they are.
TEST(TsAlphaImageList, OlderSystemsGetMaskIcons) {
  TImage32 picture(16, 16, 0xFF00FF00);
  picture.At(7, 7) = 0xFF0000FF;
  // The reported version is not tied to one list, so it is put back straight after GenerateIcons
  // and before the first ASSERT, which would leave the test early and let later tests run with the
  // old version.
  win::SetReportedVersion(5, 0);
  TsAlphaImageList list;
  list.SetKeepData(false);
  AddItem(list, testing::EncodePNG(picture, false));
  list.GenerateIcons();
  win::SetReportedVersion(win::kSystemMajorVersion, win::kSystemMinorVersion);
  ASSERT_EQ(list.Count(), 1);
  // The colour must arrive exactly. Blending at weight 255 over this grey would give (255 * 255 +
  // 128) >> 8 = 254 in blue, so this also tells an icon drawn through a mask from an alpha blend.
  EXPECT_EQ(Drawn(list, 0, 0x00808080).At(9, 9), 0x0000FFu);
  auto bitmap = std::make_unique<gui::TBitmap>();
  ASSERT_TRUE(list.ImageToBitmap(0, bitmap.get()));
  EXPECT_EQ(testing::ReadImage(*bitmap).At(7, 7) & 0xFFFFFF, 0x0000FFu);
}

// An icon added directly, whose colours carry no alpha, is made opaque except on the skin key.
TEST(TsAlphaImageList, IconsAddedWithoutAlphaKeepTheKeyTransparent) {
  TsAlphaImageList list;
  list.SetKeepData(false);
  AddItem(list, testing::EncodePNG(Picture(16, 16, 6)));
  list.GenerateIcons();

  // Every pixel has alpha 0, and row 4 has the key colour. The list has to supply the alpha
  // itself.
  TImage32 colours(16, 16, 0x00336699);
  for (int x = 0; x < 16; ++x) colours.At(x, 4) = 0x00FF00FF;
  auto colour = testing::MakeBitmap(colours);
  gui::TBitmap mask;
  mask.SetPixelFormat(gui::pf1bit);
  mask.SetSize(16, 16);
  // Black in an icon's mask means that the colour bitmap is drawn, so this mask makes no pixel
  // transparent. Transparency in row 4 can then come only from the key colour.
  mask.Canvas()->Brush()->SetColor(gui::clBlack);
  mask.Canvas()->FillRect(gui::Rect(0, 0, 16, 16));
  const win::ICONINFO info{win::TRUE, 0, 0, mask.Handle(), colour->Handle()};
  gui::TIcon icon;
  // CreateIconIndirect copies both bitmaps, so mask and colour remain owned by this test.
  icon.SetHandle(win::CreateIconIndirect(&info));
  list.AddIcon(&icon);
  ASSERT_EQ(list.Count(), 2);
  const TImage32 image = ImageOf(list, 1);
  EXPECT_EQ(image.At(3, 4) >> 24, 0u);
  EXPECT_EQ(image.At(3, 5), 0xFF336699u);
}

TEST(DrawStateGlyph, DrawsOneStateOfTheImage) {
  TsAlphaImageList list;
  list.SetWidth(48);
  list.SetHeight(16);
  // Three states of 16 columns side by side, each with its own blue, so the colour read back tells
  // which state was drawn.
  TImage32 strip(48, 16);
  for (int x = 0; x < 48; ++x)
    for (int y = 0; y < 16; ++y) strip.At(x, y) = 0xFF000000u | uint32_t(x / 16 + 1) * 0x40;  // states 0x40, 0x80, 0xC0
  AddItem(list, testing::EncodePNG(strip));
  list.GenerateIcons();

  // A state outside the range is clamped: 5 of 3 draws the last and -2 the first. A count of 0
  // draws the whole image, 48 wide. With a count of 2 each state is 24 wide, so state 1 covers
  // columns 24 to 47, starting in the 0x80 part and ending in the 0xC0 part.
  struct Case {
    int state, count;
    uint32_t firstBlue, lastBlue;  // of the state's first and last column
    int width;
  } cases[] = {{5, 3, 0xC0, 0xC0, 16}, {1, 3, 0x80, 0x80, 16}, {-2, 3, 0x40, 0x40, 16}, {0, 0, 0x40, 0xC0, 48},
               {1, 2, 0x80, 0xC0, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "state " << c.state << " of " << c.count);
    auto target = testing::MakeBitmap(TImage32(60, 20, 0xFF000000));
    gui::TSize size{};
    DrawStateGlyph(&list, target.get(), 2, 3, 0, 0, 0x1FFFFFFF, c.state, c.count, false, size);
    EXPECT_EQ(size.cx, c.width);
    EXPECT_EQ(size.cy, 16);
    const TImage32 out = testing::ReadImage(*target);
    // Opaque pixels blend as 255/256 of their colour over black.
    EXPECT_EQ(out.At(2, 3) & 0xFFFFFF, BlendOver(0xFF000000u | c.firstBlue, 0));
    // The glyph starts at (2, 3), so its last column is 1 + width and its last row is 3 + 15 = 18.
    // The next check reads the first column past it, which must still be black.
    EXPECT_EQ(out.At(1 + c.width, 18) & 0xFFFFFF, BlendOver(0xFF000000u | c.lastBlue, 0));
    EXPECT_EQ(out.At(2 + c.width, 3) & 0xFFFFFF, 0u);
  }

  // An empty destination leaves the size as the caller set it.
  gui::TSize size{7, 7};
  auto empty = std::make_unique<gui::TBitmap>();
  DrawStateGlyph(&list, empty.get(), 0, 0, 0, 0, 0x1FFFFFFF, 0, 3, false, size);
  EXPECT_EQ(size.cx, 7);
}

// Another kind of list draws the whole image over the destination and copies the state back.
TEST(DrawStateGlyph, OtherListsDrawOverACopyOfTheDestination) {
  gui::TImageList list;
  list.SetWidth(32);
  list.SetHeight(8);
  TImage32 strip(32, 8, 0xFF0000FF);
  for (int y = 0; y < 8; ++y)
    for (int x = 16; x < 32; ++x) strip.At(x, y) = x < 24 ? 0xFF00FF00 : 0;
  auto image = testing::MakeBitmap(strip);
  list.Add(image.get(), nullptr);
  // Each column has its own red value, so a copy that is one column off changes what the checks
  // beside the glyph read.
  TImage32 background(40, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 40; ++x) background.At(x, y) = 0xFF000000u | uint32_t(x) << 16;
  auto target = testing::MakeBitmap(background);
  gui::TSize size{};
  DrawStateGlyph(&list, target.get(), 5, 2, 0, 0, 0x1FFFFFFF, 1, 2, false, size);
  const TImage32 out = testing::ReadImage(*target);
  // State 1 is drawn at columns 5 to 20. Column 6 shows strip column 17, which is green; 4 and 21
  // lie just outside and must be untouched.
  EXPECT_EQ(out.At(6, 3) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(out.At(4, 3), background.At(4, 3));
  EXPECT_EQ(out.At(21, 3), background.At(21, 3));
}

TEST(TsAlphaImageList, AssignCopiesTheBytesAndRebuildsTheIcons) {
  TsAlphaImageList a;
  // The size and the colour are set explicitly so that the checks on b show them being copied
  // along with the items.
  a.SetWidth(20);
  a.SetHeight(10);
  a.SetBkColor(gui::clYellow);
  const TImage32 picture = Picture(20, 10, 7);
  AddItem(a, testing::EncodePNG(picture));
  a.GenerateIcons();
  TsAlphaImageList b;
  b.Assign(&a);
  EXPECT_EQ(b.Width(), 20);
  EXPECT_EQ(b.Height(), 10);
  EXPECT_EQ(b.BkColor(), gui::clYellow);
  ASSERT_EQ(b.Items()->Count(), 1);
  EXPECT_EQ(ItemBytes(*b.Items()->Items(0)), ItemBytes(*a.Items()->Items(0)));
  ASSERT_EQ(b.Count(), 1);
  EXPECT_EQ(ImageOf(b, 0), ImageOf(a, 0));

  // Without kept data the destination takes the images alone.
  TsAlphaImageList c;
  // Set before Assign, because it decides whether the items are copied with the images.
  c.SetKeepData(false);
  c.Assign(&a);
  EXPECT_EQ(c.Items()->Count(), 0);
  EXPECT_EQ(c.Count(), 1);
}

std::string WriteText(gui::TComponent* root) {
  gui::TStringStream stream;
  stream.WriteComponent(root);
  return stream.DataString();
}

class StoredAlphaList : public ::testing::Test {
protected:
  // Runs before each test of the fixture, so the class is registered more than once.
  void SetUp() override { gui::RegisterClasses({TsAlphaImageList::StaticClass()}); }
};

TEST_F(StoredAlphaList, RoundTripsItsBytesAndRegeneratesItsIcons) {
  TsAlphaImageList list;
  list.SetName("Glyphs");
  list.SetWidth(12);
  list.SetHeight(12);
  AddItem(list, testing::EncodePNG(Picture(12, 12, 8)));
  AddItem(list, testing::EncodeICO(TImage32(12, 12, 0xFF808000)), ifICO);
  // 24 by 6 in a 12 by 12 list, so both the written and the read list have to resample this item
  // to the same image.
  AddItem(list, testing::EncodePNG(Picture(24, 6, 9)));
  list.Items()->Items(2)->SetPixelFormat(gui::pf24bit);
  list.GenerateIcons();
  const std::string text = WriteText(&list);
  EXPECT_NE(text.find("ImgData = {"), std::string::npos) << text;

  TsAlphaImageList read;
  gui::TStringStream stream(text);
  stream.ReadComponent(&read);
  EXPECT_EQ(read.Name(), "Glyphs");
  EXPECT_EQ(read.Width(), 12);
  ASSERT_EQ(read.Items()->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ItemBytes(*read.Items()->Items(i)), ItemBytes(*list.Items()->Items(i))) << i;
    EXPECT_EQ(read.Items()->Items(i)->ImageFormat(), list.Items()->Items(i)->ImageFormat()) << i;
    EXPECT_EQ(read.Items()->Items(i)->PixelFormat(), list.Items()->Items(i)->PixelFormat()) << i;
  }
  // Reading alone must have rebuilt the images; GenerateIcons is not called on this list.
  EXPECT_TRUE(read.Generated());
  ASSERT_EQ(read.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Drawn(read, i, 0x123456), Drawn(list, i, 0x123456)) << i;
  // Writing the read list again must give the same text, which covers stored properties that are
  // not compared one by one above.
  EXPECT_EQ(WriteText(&read), text);
}

TEST_F(StoredAlphaList, HostileDataIsRefusedCleanly) {
  const std::string good = testing::EncodePNG(Picture(16, 16, 10));
  std::string truncated = good.substr(0, good.size() / 2), badIco = testing::EncodeICO(TImage32(16, 16));
  // Byte 6 is the width in the first directory entry, and bytes 14 to 17 are its little-endian
  // data size. Setting the low three makes it at least 16,777,215, far more than the file holds.
  badIco[6] = char(0xFF);  // width 255 and a huge data size
  badIco[14] = char(0xFF);
  badIco[15] = char(0xFF);
  badIco[16] = char(0xFF);
  const struct {
    const char* name;
    std::string bytes;
    TsImageFormat format;
  } cases[] = {{"not a picture", "hello, world", ifPNG}, {"truncated PNG", truncated, ifPNG},
               {"ICO entry past the end", badIco, ifICO}, {"PNG bytes read as ICO", good, ifICO}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TsAlphaImageList list;
    // A good item comes first, so the failure happens at the second one, with the list partly
    // processed.
    AddItem(list, good);
    AddItem(list, c.bytes, c.format);
    const std::string text = WriteText(&list);
    TsAlphaImageList read;
    gui::TStringStream stream(text);
    // The exception comes out of the read itself, because reading rebuilds the images from the
    // items.
    EXPECT_THROW(stream.ReadComponent(&read), gui::Exception);
    // The list stays usable: a rebuild after mending the item works.
    read.Items()->Items(1)->Assign(list.Items()->Items(0));
    // Both items outlived the failed read, so replacing the bad one's contents is enough for a
    // full rebuild.
    read.GenerateIcons();
    EXPECT_EQ(read.Count(), 2);
  }
}

// Pictures whose pixels name colours past a short palette: either refused or drawn, never read
// past the palette (the address sanitizer watches).
TEST(TsAlphaImageList, ShortPalettesAreNotReadPast) {
  // Each row is a filter byte of 0 and the palette indices 0, 1, 200 and 255. The palette below
  // has two entries, so the last two indices lie past it.
  std::string raw;
  for (int y = 0; y < 4; ++y) raw += std::string{'\0', '\0', '\1', char(200), char(255)};
  const std::string png = testing::Signature() + testing::Chunk("IHDR", testing::IHDRData(4, 4, 8, 3)) +
                          testing::Chunk("PLTE", std::string("\xFF\0\0\0\xFF\0", 6)) +
                          testing::Chunk("IDAT", testing::Deflate(raw)) + testing::Chunk("IEND", "");
  // A bitmap header for 4 by 8 at 8 bits per pixel: in an icon the height counts the colour rows
  // and the mask rows together, 4 + 4.
  std::string dib = {40, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0, 1, 0, 8, 0};
  dib += std::string(16, '\0');
  dib += {2, 0, 0, 0, 0, 0, 0, 0};                       // two colours used
  dib += std::string("\0\0\xFF\0\xFF\0\0\0", 8);  // red, blue
  // Sixteen pixels of index 200, then the mask: 4 rows of one bit per pixel, each padded to 4
  // bytes.
  dib += std::string(16, char(200)) + std::string(16, '\0');
  std::string ico = {0, 0, 1, 0, 1, 0, 4, 4, 2, 0, 1, 0, 8, 0};
  // The data size is 40 + 8 + 32 = 80 bytes, and the data starts at 22, after the 6-byte header
  // and one 16-byte entry.
  ico += {char(dib.size()), 0, 0, 0, 22, 0, 0, 0};
  ico += dib;
  for (auto [bytes, format] : {std::pair{png, ifPNG}, {ico, ifICO}}) {
    TsAlphaImageList list;
    AddItem(list, bytes, format);
    // Only gui::Exception counts as a refusal; any other exception fails the test. The drawn
    // result is ignored, since drawing is what makes the pixels be looked up.
    try {
      list.GenerateIcons();
      Drawn(list, 0, 0);
    } catch (const gui::Exception&) {
    }
  }
}

// A rebuild that fails on a bad item does not leave change handling switched off: once the item
// is mended, the next change rebuilds the images from the items.
TEST(TsAlphaImageList, AFailedRebuildKeepsChangeHandling) {
  TsAlphaImageList list;
  const std::string good = testing::EncodePNG(Picture(16, 16, 11));
  AddItem(list, good);
  list.GenerateIcons();
  AddItem(list, "not a picture");
  EXPECT_THROW(list.GenerateIcons(), gui::Exception);
  // The failed rebuild leaves only the image of the good item.
  EXPECT_EQ(list.Count(), 1);
  list.Items()->Items(1)->ImgData().Clear();
  list.Items()->Items(1)->ImgData().WriteBuffer(good.data(), int64_t(good.size()));
  // Any change that triggers a rebuild would do. The count reaches 2 without GenerateIcons only if
  // the list still reacts to changes after the exception.
  list.SetBkColor(gui::clRed);
  EXPECT_EQ(list.Count(), 2);
}

TEST(GlyphList, IsBuiltFromTheFiveResources) {
  InitializeGlyphList();
  TsAlphaImageList* list = GlyphList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Width(), 48);
  EXPECT_EQ(list->Height(), 16);
  ASSERT_EQ(list->Count(), 5);
  const win::HINSTANCE module = gui::RegisterResourceModule(QuorvexGraphicsResources);
  for (int i = 0; i < 5; ++i) {
    // Each item must hold as many bytes as its resource, and its image must equal the PNG decoded
    // directly, which also means the picture needed no resampling to 48 by 16.
    gui::TResourceStream stream(module, GlyphResourceNames[i], gui::RT_RCDATA);
    TPNGGraphic png;
    png.LoadFromStream(stream);
    EXPECT_EQ(ItemBytes(*list->Items()->Items(i)).size(), size_t(stream.Size()));
    EXPECT_EQ(ImageOf(*list, i), testing::ReadImage(png)) << GlyphResourceNames[i];
  }
  // The list exists only between InitializeGlyphList and this call, so the pointer in list must
  // not be used afterwards.
  FinalizeGlyphList();
  EXPECT_EQ(GlyphList(), nullptr);
}

}  // namespace
}  // namespace graphics
