// The picture-object bridge: registrations, loading through the picture object, drawing,
// conversions between image data and bitmaps, and saving through the per-format classes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imaging/raw/ImagingBitmap.h"
#include "imaging/core/ImagingClasses.h"
#include "imaging/ImagingComponents.h"
#include "imaging/core/ImagingMessages.h"
#include "imaging/ImagingOptions.h"
#include "imaging/tests/BitmapTestSupport.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/gui/rtl/StringList.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/TempDir.h"

using namespace imaging;
using namespace imaging::testing;
using gui::testing::ExpectRaises;
using F = TDataFormat;

namespace {

// Checks the bridge between image data and the GUI library's bitmaps, pictures and class
// registrations. SetUp starts the two modules; the tests then load files through pictures or
// graphics, convert image data to bitmaps and back, and save through a per-format class. Pixel
// results are compared with reference files or with the imaging library's own conversion, row by
// row where scan lines may be padded. Registrations and options are shared by the whole process,
// so later tests also check that saving restores the options and that shutting down removes both.
class PictureBridge : public ::testing::Test {
protected:
  void SetUp() override {
    // The shutdown test calls this a second time after finalizing, so the start-up has to work
    // repeatedly within one process.
    const gui::TModule modules[] = {ImagingModule, ImagingComponentsModule};
    gui::InitializeModules(modules);
  }
  gui::testing::TempDir dir;
};

std::string BitmapFile(const std::string& name) { return ReadFileBytes(DataPath("bmp/" + name)); }

// The 24-bit bitmap's rows as R, G, B bytes, top row first.
std::vector<uint8_t> RgbRows(gui::TBitmap& bitmap) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const auto* row = static_cast<const uint8_t*>(bitmap.ScanLine(y));
    // Pixels are stored as B, G, R, so offsets 2, 1, 0 put red first: pixel 2 is read from bytes
    // 8, 7, 6. Going pixel by pixel also leaves out row padding, such as the one byte after the
    // 111 that 37 pixels need.
    for (int x = 0; x < bitmap.Width(); ++x) rgb.insert(rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
  }
  return rgb;
}

std::vector<uint8_t> RgbOf(const std::string& rgba) {
  std::vector<uint8_t> rgb;
  // The reference holds four bytes per pixel and the fourth, alpha, is dropped, because a 24-bit
  // target has nowhere to keep it. The length has to be a multiple of 4.
  for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {uint8_t(rgba[i]), uint8_t(rgba[i + 1]), uint8_t(rgba[i + 2])});
  return rgb;
}

// Copies just the given number of bytes, so the caller decides where pixel data ends and padding
// is kept out of comparisons. The count must not exceed the scan line.
std::vector<uint8_t> Row(gui::TBitmap& bitmap, int y, size_t bytes) {
  const auto* row = static_cast<const uint8_t*>(bitmap.ScanLine(y));
  return {row, row + bytes};
}

}  // namespace

TEST_F(PictureBridge, RegistersEveryExtensionThenThePerFormatClasses) {
  // Expected, oldest first: every codec's extensions (last codec first) with the generic
  // class, then the per-format classes over their codecs' extensions.
  std::vector<std::string> expected;
  // Codecs are walked from the highest index down, while the extensions inside one codec keep
  // their own order.
  for (int32_t i = FileFormatCount() - 1; i >= 0; --i)
    for (int e = 0; e < FileFormatAt(i)->Extensions().Count(); ++e)
      expected.push_back(FileFormatAt(i)->Extensions().Strings(e) + " Imaging Graphic AllInOne TImagingGraphic");
  expected.push_back("tga Truevision Targa Image TImagingTarga");
  expected.push_back("dds DirectDraw Surface TImagingDDS");
  expected.push_back("jng JPEG Network Graphics TImagingJNG");
  expected.push_back("mng Multiple Network Graphics TImagingMNG");
  expected.push_back("gif Graphics Interchange Format TImagingGIF");
  expected.push_back("png Portable Network Graphics TImagingPNG");
  for (const char* e : {"jpg", "jpeg", "jfif", "jpe", "jif"}) expected.push_back(std::string(e) + " Joint Photographic Experts Group Image TImagingJpeg");
  expected.push_back("bmp Windows Bitmap Image TImagingBitmap");
  expected.push_back("dib Windows Bitmap Image TImagingBitmap");

  std::vector<std::string> registered;
  // Putting each entry at the front reverses the list, so C, B, A becomes A, B, C and matches the
  // oldest-first expectation. Graphic classes that do not derive from TImagingGraphic are passed
  // over, as they may be registered by others.
  for (const gui::TFileFormat& f : gui::GetFileFormats())
    if (f.GraphicClass->InheritsFrom(TImagingGraphic::StaticClass()))
      registered.insert(registered.begin(), f.Extension + " " + f.Description + " " + std::string(f.GraphicClass->ClassName()));
  EXPECT_EQ(registered, expected);
  EXPECT_EQ(gui::GetClass("TImagingGraphic"), TImagingGraphic::StaticClass());
  EXPECT_EQ(gui::GetClass("TImagingBitmap"), TImagingBitmap::StaticClass());
}

TEST_F(PictureBridge, APictureLoadsABitmapFileAndDrawsItAt24Bits) {
  for (const char* name : {"rgb24-v3", "pal8-v3", "rle4-v3", "pbm1-core", "rgb24-topdown"}) {
    SCOPED_TRACE(name);
    gui::TPicture picture;
    picture.LoadFromFile(dir.Write("picture.bmp", BitmapFile(std::string(name) + ".bmp")));
    // The generic class is registered for bmp as well; the cast shows that the later, per-format
    // registration is the one a picture picks.
    ASSERT_NE(dynamic_cast<TImagingBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 37);
    EXPECT_EQ(picture.Height(), 23);

    gui::TBitmap target;
    // RgbRows steps three bytes per pixel, so the target must be 24 bits whatever depth the loaded
    // graphic has.
    target.SetPixelFormat(gui::pf24bit);
    target.SetSize(37, 23);
    target.Canvas()->Draw(0, 0, picture.Graphic());
    EXPECT_EQ(RgbRows(target), RgbOf(ReadFileBytes(DataPath(std::string("bmp/") + name + ".rgba"))));
  }
}

TEST_F(PictureBridge, LoadsByContentWhateverTheExtension) {
  gui::TPicture picture;
  picture.LoadFromFile(dir.Write("misnamed.dib", BitmapFile("rgb565-v3.bmp")));
  EXPECT_EQ(picture.Width(), 37);
  // The 5-6-5 file stays at 16 bits instead of being widened on loading.
  EXPECT_EQ(static_cast<gui::TBitmap*>(picture.Graphic())->PixelFormat(), gui::pf16bit);
}

TEST_F(PictureBridge, DataNoCodecRecognisesIsAnInvalidGraphic) {
  gui::TPicture picture;
  picture.LoadFromFile(dir.Write("good.bmp", BitmapFile("rgb24-v3.bmp")));
  // Remembering the pointer shows whether the failed load left the same graphic in place, not
  // merely some graphic.
  const gui::TGraphic* before = picture.Graphic();
  ExpectRaises<gui::EInvalidGraphic>([&] { picture.LoadFromFile(dir.Write("text.bmp", "just some text, no picture")); },
                                     "Image format is not supported");
  EXPECT_EQ(picture.Graphic(), before);  // the picture keeps what it had

  TImagingGraphic graphic;
  gui::TMemoryStream stream;
  // The stream has content, so this reaches the unknown-format error and not the empty-stream
  // error that the next test expects.
  Fill(stream, std::string(40, '\0'));
  EXPECT_THROW(graphic.LoadFromStream(stream), gui::EInvalidGraphic);
  EXPECT_TRUE(graphic.Empty());
}

TEST_F(PictureBridge, DamagedFilesRaiseTheLoadError) {
  gui::TPicture picture;
  // The full picture needs 23 rows of 112 bytes, 2576 in all. With 300 bytes the format is still
  // recognised but decoding runs out of data, which gives EImagingError instead of
  // EInvalidGraphic.
  const std::string damaged = BitmapFile("rgb24-v3.bmp").substr(0, 300);
  EXPECT_THROW(picture.LoadFromFile(dir.Write("damaged.bmp", damaged)), EImagingError);
  // The picture held nothing before, and the partly loaded graphic must not be left in it.
  EXPECT_EQ(picture.Graphic(), nullptr);
  TImagingGraphic graphic;
  gui::TMemoryStream empty;
  ExpectRaises<EImagingError>([&] { graphic.LoadFromStream(empty); }, "Input stream has no data. Check Position property.");
}

TEST_F(PictureBridge, ImageDataBecomesTheMatchingBitmap) {
  struct Case {
    F format;
    gui::TPixelFormat pixels;
  };
  // Formats without a bitmap counterpart go to a depth that suits their channels: greys to 8 bits,
  // X1R5G5B5 to 16, but A1R5G5B5 to 32, where its alpha has room.
  const Case cases[] = {
      {F::Index8, gui::pf8bit},   {F::R5G6B5, gui::pf16bit},        {F::R8G8B8, gui::pf24bit},
      {F::A8R8G8B8, gui::pf32bit}, {F::X8R8G8B8, gui::pf32bit},     {F::Gray8, gui::pf8bit},
      {F::A16R16G16B16, gui::pf32bit}, {F::R32F, gui::pf32bit},   {F::X1R5G5B5, gui::pf16bit},
      {F::A1R5G5B5, gui::pf32bit}, {F::R16G16B16, gui::pf24bit},   {F::Gray16, gui::pf8bit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DataFormatName(c.format));
    Image image;
    FillTestPattern(image.image, 5, 3, c.format);
    gui::TBitmap bitmap;
    ImageDataToBitmap(image.image, bitmap);
    EXPECT_EQ(bitmap.PixelFormat(), c.pixels);
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Height(), 3);
    // These four are held by a bitmap unchanged, so their bytes can be compared directly.
    // Converted formats are compared in the next test; X8R8G8B8 is checked for depth and size
    // only.
    if (c.format == F::Index8 || c.format == F::R5G6B5 || c.format == F::R8G8B8 || c.format == F::A8R8G8B8) {
      const size_t rowBytes = 5 * size_t(FindFormatInfo(c.format)->BytesPerPixel);
      // Image rows follow each other without padding, so row y starts at y * rowBytes. For R8G8B8
      // that is 5 * 3 = 15 bytes, while the bitmap pads its scan line to 16; one comparison over
      // the whole block would drift.
      for (int y = 0; y < 3; ++y)
        EXPECT_EQ(Row(bitmap, y, rowBytes), std::vector<uint8_t>(image.image.Bits + y * rowBytes, image.image.Bits + (y + 1) * rowBytes));
    }
  }
}

// A format no bitmap holds is converted straight into the bitmap's rows (block-compressed
// ones decompressed first): the rows and colour table are those of the image converted whole.
TEST_F(PictureBridge, ConvertedFormatsGiveTheBytesOfTheWholeConversion) {
  struct Case {
    F format, converted;
  };
  const Case cases[] = {
      {F::Gray8, F::Index8},           {F::Gray16, F::Index8},           {F::A8Gray8, F::A8R8G8B8},
      {F::A16Gray16, F::A8R8G8B8},     {F::X1R5G5B5, F::R5G6B5},         {F::A4R4G4B4, F::A8R8G8B8},
      {F::R16G16B16, F::R8G8B8},       {F::B16G16R16, F::R8G8B8},        {F::A16R16G16B16, F::A8R8G8B8},
      {F::A16B16G16R16, F::A8R8G8B8},  {F::R32F, F::A8R8G8B8},           {F::A32B32G32R32F, F::A8R8G8B8},
      {F::A16B16G16R16F, F::A8R8G8B8}, {F::DXT1, F::A8R8G8B8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DataFormatName(c.format));
    Image image;
    // 9 by 5 is deliberately no multiple of the 4 by 4 blocks of DXT1, which cover 12 by 8. That
    // is why the sizes below come from the converted image and not from these numbers.
    FillTestPattern(image.image, 9, 5, c.format);
    Image whole;
    // ChangeImageFormat works in place, so the reference is made on a clone and the original keeps
    // the format under test.
    ASSERT_TRUE(CloneImageData(image.image, whole.image));
    ASSERT_TRUE(ChangeImageFormat(whole.image, c.converted));
    gui::TBitmap bitmap;
    ImageDataToBitmap(image.image, bitmap);
    ASSERT_EQ(bitmap.Width(), whole.image.Width);  // blocks round the size up
    ASSERT_EQ(bitmap.Height(), whole.image.Height);
    const size_t rowBytes = size_t(whole.image.Width) * size_t(FindFormatInfo(c.converted)->BytesPerPixel);
    for (int y = 0; y < whole.image.Height; ++y)
      EXPECT_EQ(Row(bitmap, y, rowBytes), std::vector<uint8_t>(whole.image.Bits + y * rowBytes, whole.image.Bits + (y + 1) * rowBytes));
    // Only results with a colour table go on to the palette comparison.
    if (!whole.image.Palette) continue;
    win::PALETTEENTRY entries[256];
    ASSERT_EQ(win::GetPaletteEntries(bitmap.GetPalette(), 0, 256, entries), 256u);
    for (int i = 0; i < 256; ++i) {
      const TPixel32 expected = whole.image.Palette[i];
      // Only the three colours are compared, since a PALETTEENTRY has flags where TPixel32 has
      // alpha.
      EXPECT_EQ((std::vector<int>{entries[i].peRed, entries[i].peGreen, entries[i].peBlue}),
                (std::vector<int>{expected.R, expected.G, expected.B})) << "entry " << i;
    }
  }
}

TEST_F(PictureBridge, PalettesReachTheBitmap) {
  Image indexed;
  FillTestPattern(indexed.image, 4, 2, F::Index8);
  gui::TBitmap bitmap;
  ImageDataToBitmap(indexed.image, bitmap);
  win::PALETTEENTRY entries[256];
  ASSERT_EQ(win::GetPaletteEntries(bitmap.GetPalette(), 0, 256, entries), 256u);
  EXPECT_EQ(entries[10].peRed, indexed.image.Palette[10].R);
  EXPECT_EQ(entries[10].peGreen, indexed.image.Palette[10].G);
  EXPECT_EQ(entries[10].peBlue, indexed.image.Palette[10].B);

  Image gray(3, 1, F::Gray8);  // a grey ramp
  gray.image.Bits[0] = 0, gray.image.Bits[1] = 77, gray.image.Bits[2] = 255;
  // The same bitmap is used again, so the earlier size, pixels and colour table must all be
  // replaced.
  ImageDataToBitmap(gray.image, bitmap);
  ASSERT_EQ(win::GetPaletteEntries(bitmap.GetPalette(), 0, 256, entries), 256u);
  const auto* row = static_cast<const uint8_t*>(bitmap.ScanLine(0));
  for (int x = 0; x < 3; ++x) {
    // The grey is looked up through the colour table, so the test does not depend on which index a
    // level gets: 77 has to come out as 77, 77, 77.
    const win::PALETTEENTRY e = entries[row[x]];
    EXPECT_EQ(e.peRed, gray.image.Bits[x]);
    EXPECT_EQ(e.peGreen, gray.image.Bits[x]);
    EXPECT_EQ(e.peBlue, gray.image.Bits[x]);
  }
  Image invalid;
  EXPECT_THROW(ImageDataToBitmap(invalid.image, bitmap), EImagingError);
}

TEST_F(PictureBridge, BitmapsBecomeTheMatchingImageData) {
  struct Case {
    gui::TPixelFormat pixels;
    F format;
  };
  // This is not the reverse of the other table: a 15-bit bitmap becomes A1R5G5B5, yet A1R5G5B5
  // data becomes a 32-bit bitmap. Bitmaps of 1 and 4 bits are widened to one index byte per pixel.
  const Case cases[] = {
      {gui::pf1bit, F::Index8},   {gui::pf4bit, F::Index8},   {gui::pf8bit, F::Index8},
      {gui::pf15bit, F::A1R5G5B5}, {gui::pf16bit, F::R5G6B5}, {gui::pf24bit, F::R8G8B8},
      {gui::pf32bit, F::A8R8G8B8}, {gui::pfDevice, F::X8R8G8B8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.pixels));
    gui::TBitmap bitmap;
    bitmap.SetPixelFormat(c.pixels);
    bitmap.SetSize(6, 2);
    // Red where the format has colours; the default tables of palette formats are greys.
    const bool colours = c.format != F::Index8;
    // TColor keeps red in its lowest byte, so 0x0000FF is pure red. If the conversion exchanged
    // red and blue, drawn.R would be 0.
    bitmap.Canvas()->SetPixels(1, 1, gui::TColor(colours ? 0x0000FF : 0));
    Image image;
    BitmapToImageData(bitmap, image.image);
    ASSERT_TRUE(IsImageDataValid(image.image));
    EXPECT_EQ(image.image.Format, c.format);
    // Pixel 0, 0 is never drawn on, so it shows the white that a new bitmap is filled with.
    const TPixel32 drawn = ReadPixel32(image.image, 1, 1), white = ReadPixel32(image.image, 0, 0);
    EXPECT_EQ(drawn.R, colours ? 255 : 0);
    EXPECT_EQ(drawn.G, 0);
    EXPECT_EQ(white.R, 255);
    EXPECT_EQ(white.B, 255);
    // The bitmap's colour table carries no alpha, so the conversion has to supply an opaque value.
    if (image.image.Palette) {
      EXPECT_EQ(image.image.Palette[0].A, 255);
    }
  }
  // 32 bits keep their fourth bytes as alpha.
  gui::TBitmap bitmap;
  bitmap.SetPixelFormat(gui::pf32bit);
  bitmap.SetSize(2, 1);
  // Byte 7 is the fourth byte of pixel 1: 1 * 4 + 3.
  static_cast<uint8_t*>(bitmap.ScanLine(0))[7] = 0x80;
  Image image;
  BitmapToImageData(bitmap, image.image);
  EXPECT_EQ(image.image.Bits[7], 0x80);
  // Nothing in, nothing out.
  gui::TBitmap empty;
  // The image still holds the previous result, so this also shows that an empty bitmap clears old
  // data.
  BitmapToImageData(empty, image.image);
  EXPECT_FALSE(IsImageDataValid(image.image));
}

TEST_F(PictureBridge, AssignmentWithImageObjects) {
  TSingleImage image;
  image.RecreateImageData(7, 4, F::R8G8B8);
  image.ImageDataRef()->Bits[0] = 0x42;
  TImagingGraphic graphic;
  // A new graphic already has 24 bits, so the width and the first byte below are what prove the
  // copy.
  EXPECT_EQ(graphic.PixelFormat(), gui::pf24bit);
  graphic.Assign(&image);
  EXPECT_EQ(graphic.Width(), 7);
  EXPECT_EQ(graphic.PixelFormat(), gui::pf24bit);
  EXPECT_EQ(static_cast<const uint8_t*>(graphic.ScanLine(0))[0], 0x42);

  TSingleImage back;
  int changes = 0;
  back.OnDataChanged = [&](gui::TObject*) { ++changes; };
  // The source is no TSingleImage, so this takes the other route through Assign, and the whole
  // transfer must still notify just once.
  back.Assign(&graphic);
  EXPECT_EQ(back.ImageDataRef()->Width, 7);
  EXPECT_EQ(back.ImageDataRef()->Format, F::R8G8B8);
  EXPECT_EQ(back.ImageDataRef()->Bits[0], 0x42);
  EXPECT_EQ(changes, 1);

  // A TSingleImage would go back to its 16 by 16 default for such a source; the graphic keeps its
  // 7-wide content.
  ReleaseImageData(*image.ImageDataRef());
  graphic.Assign(&image);  // an invalid image changes nothing
  EXPECT_EQ(graphic.Width(), 7);

  gui::TStringList list;
  EXPECT_THROW(graphic.Assign(&list), gui::EConvertError);
  TImagingGraphic copy;
  copy.Assign(&graphic);  // bitmaps copy as bitmaps
  EXPECT_EQ(copy.Width(), 7);
}

TEST_F(PictureBridge, SavingUsesTheClassesOptionsAndRestoresThem) {
  TImagingBitmap bitmap;
  EXPECT_EQ(bitmap.DefaultExtension(), "bmp");
  EXPECT_TRUE(bitmap.UseRLE());
  bitmap.SetPixelFormat(gui::pf8bit);
  bitmap.SetSize(20, 3);
  // This changes the setting of the one object. The global option keeps its value of 1, as checked
  // after the save.
  bitmap.SetUseRLE(false);
  gui::TMemoryStream stream;
  bitmap.SaveToStream(stream);
  const std::string file = Contents(stream);
  EXPECT_EQ(file.substr(0, 2), "BM");
  // Byte 30 is the low byte of the compression field: 14 bytes of file header plus offset 16 in
  // the info header. 0 stands for plain rows, 1 for 8-bit run-length coding.
  EXPECT_EQ(uint8_t(file[30]), 0);  // not compressed
  EXPECT_EQ(GetImagingOption(BitmapUseRLEOption), 1);
  Image back;
  ASSERT_TRUE(DecodeBitmap(file, back.image));
  EXPECT_EQ(back.image.Format, F::Index8);

  // The save format overrides the bitmap's own depth, so the 8-bit bitmap is written as 5-6-5.
  bitmap.SetSaveFormat(F::R5G6B5);
  gui::TMemoryStream converted;
  bitmap.SaveToStream(converted);
  ASSERT_TRUE(DecodeBitmap(Contents(converted), back.image));
  EXPECT_EQ(back.image.Format, F::R5G6B5);
}

TEST_F(PictureBridge, AFailedSaveStillRestoresTheOptions) {
  TImagingBitmap bitmap;
  bitmap.SetSize(4, 4);
  bitmap.SetUseRLE(false);
  const std::string bytes(10, '\0');
  // A stream that cannot be written to makes the save fail after the class has been given its own
  // options, which is when they could be left in force.
  gui::TCustomMemoryStream readOnly(bytes.data(), int64_t(bytes.size()));
  EXPECT_THROW(bitmap.SaveToStream(readOnly), EImagingError);
  EXPECT_EQ(GetImagingOption(BitmapUseRLEOption), 1);
  // No level was left behind: all eight are free.
  int pushed = 0;
  while (PushImagingOptions()) ++pushed;
  // Exactly as many levels are popped as were pushed, so the shared stack ends as it began.
  for (int i = 0; i < pushed; ++i) PopImagingOptions();
  EXPECT_EQ(pushed, 8);
}

TEST_F(PictureBridge, SavingAnEmptyGraphicIsAnError) {
  TImagingBitmap bitmap;
  gui::TMemoryStream stream;
  EXPECT_THROW(bitmap.SaveToStream(stream), EImagingError);
  // The error has to come before the first byte is written.
  EXPECT_EQ(stream.Size(), 0);
}

TEST_F(PictureBridge, APictureSavesThroughTheImagingClass) {
  gui::TPicture picture;
  picture.LoadFromFile(dir.Write("in.bmp", BitmapFile("argb32-v5.bmp")));
  const std::string out = dir / "out.bmp";
  picture.SaveToFile(out);
  Image saved, original;
  ASSERT_TRUE(DecodeBitmap(ReadFileBytes(out), saved.image));
  ASSERT_TRUE(DecodeBitmap(BitmapFile("argb32-v5.bmp"), original.image));
  EXPECT_EQ(saved.image.Format, F::A8R8G8B8);
  // Decoded pixels are compared instead of the files, because the headers may differ although the
  // picture is the same. Alpha is part of the comparison.
  EXPECT_EQ(saved.Bytes(), original.Bytes());
}

TEST_F(PictureBridge, ShutDownUndoesTheStartUp) {
  gui::FinalizeModules();
  // Other graphic classes may stay registered; only those derived from TImagingGraphic have to be
  // gone.
  for (const gui::TFileFormat& f : gui::GetFileFormats())
    EXPECT_FALSE(f.GraphicClass->InheritsFrom(TImagingGraphic::StaticClass())) << f.Extension;
  EXPECT_EQ(gui::GetClass("TImagingGraphic"), nullptr);
  EXPECT_EQ(gui::GetClass("TImagingBitmap"), nullptr);
  EXPECT_EQ(FileFormatCount(), 0);
  EXPECT_EQ(GetImagingOption(BitmapUseRLEOption), InvalidOptionValue);
  // With the options shut down there is no level to pop, so the call reports false.
  EXPECT_FALSE(PopImagingOptions());

  SetUp();  // and a second start-up gives the same state again
  EXPECT_EQ(FileFormatForExtension("bmp")->Name(), "Windows Bitmap Image");
  EXPECT_EQ(GetImagingOption(BitmapUseRLEOption), 1);
  gui::TPicture picture;
  // Loading a file needs the class registration and the codec together, so it proves more than the
  // two lookups above.
  picture.LoadFromFile(dir.Write("again.dib", BitmapFile("rgb24-v3.bmp")));
  EXPECT_NE(dynamic_cast<TImagingBitmap*>(picture.Graphic()), nullptr);
}
