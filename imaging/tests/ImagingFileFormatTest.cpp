// The format list, its lookups, detection by name and content, and the load and save paths
// with their messages.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "imaging/raw/ImagingBitmap.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/core/ImagingMessages.h"
#include "imaging/ImagingOptions.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/win/tests/TempDir.h"

using namespace imaging;
using namespace imaging::testing;
using gui::testing::ExpectRaises;
using gui::testing::TempDir;

namespace {

// A codec of its own for the wrappers: "TST", an image count, then one width byte per
// image (images of width x 1). Not registered.
class TTestFormat : public TImageFileFormat {
  QUORVEX_CLASS(TTestFormat, TImageFileFormat)

public:
  // The images the save tests build are A8R8G8B8 already, the one format listed in FSaveFormats.
  // Loading and saving both start out enabled; SetAbilities withdraws them where a test needs it.
  TTestFormat() {
    FName = "Test Format";
    FCanLoad = FCanSave = true;
    FSaveFormats = {TDataFormat::A8R8G8B8};
    ParseMasks("*.tst");
  }
  // Changes the flags on a live object, so one class can stand for a codec that cannot load, one
  // that cannot save, or one that takes several images at once. EncodeImages reads FIsMultiImage
  // on each call.
  void SetAbilities(bool canLoad, bool canSave, bool multiImage) {
    FCanLoad = canLoad;
    FCanSave = canSave;
    FIsMultiImage = multiImage;
  }
  // Only looks ahead: it steps back by the number of bytes really read, so a stream with two bytes
  // left is moved back by two and ends where it began. DecodeImages relies on this, because it
  // reads the three letters again as part of its header.
  bool MatchesContent(TImagingHandle handle) override {
    GetCurrentIO(FIO);
    char magic[3];
    const int64_t n = FIO.ReadBytes(handle, magic, 3);
    FIO.SeekTo(handle, -n, SeekFromCurrent);
    // The count is compared first because after a short read the rest of magic was never written.
    return n == 3 && std::string(magic, 3) == "TST";
  }
  void ParseMasksForTest(std::string_view masks) { ParseMasks(masks); }
  // Each call appends one range and a blank, so the text shows both how often the encoder ran and
  // over which images: "0..0 1..1 " means two calls, "0..1 " a single one.
  std::string Encoded;  // ranges and indexes EncodeImages was asked for
  int ValidateCount = 0;
  void ValidateOptions() override { ++ValidateCount; }

protected:
  // The width bytes steer the outcome: 0 makes the decode return false, 0xFF makes it raise, and
  // other values add an image. Images added before a failure stay in the array, so it is up to the
  // caller whether they are kept. The percent sign in the message must come through the wrapping
  // of the error text unchanged.
  bool DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) override {
    GetCurrentIO(FIO);
    uint8_t head[4];
    FIO.ReadBytes(handle, head, 4);
    // With OnlyFirstImage the loop ends at i == 1 before the second width byte is read, so the
    // stream stays just behind the first image's byte.
    for (int i = 0; i < head[3] && !(OnlyFirstImage && i == 1); ++i) {
      uint8_t width = 0;
      FIO.ReadBytes(handle, &width, 1);
      if (width == 0) return false;
      if (width == 0xFF) throw EImagingError("bad width 100%");
      images.emplace_back();
      CreateImageData(width, 1, TDataFormat::A8R8G8B8, images.back());
    }
    return true;
  }
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override {
    GetCurrentIO(FIO);
    // A multi-image codec writes the whole range FFirstIndex to FLastIndex in one call and ignores
    // Index. A single-image codec writes the image at Index, which the loop below treats as a
    // range of one.
    const int32_t first = FIsMultiImage ? FFirstIndex : Index;
    const int32_t last = FIsMultiImage ? FLastIndex : Index;
    Encoded += std::to_string(first) + ".." + std::to_string(last) + " ";
    for (int32_t i = first; i <= last; ++i) {
      TImageData savable;
      bool mustBeFreed;
      // The result may be a separate image made for saving. In that case mustBeFreed is set and
      // the image has to be released here once its width is written; otherwise it must be left
      // alone.
      if (!MakeSavable(images[size_t(i)], savable, mustBeFreed)) return false;
      const uint8_t width = uint8_t(savable.Width);
      FIO.WriteBytes(handle, &width, 1);
      if (mustBeFreed) ReleaseImageData(savable);
    }
    return true;
  }
};

class FileFormats : public ::testing::Test {
protected:
  void SetUp() override { InitializeImaging(); }
  std::string Bmp() const { return ReadFileBytes(DataPath("bmp/rgb24-v3.bmp")); }
};

// The wrapped messages contain the address of the stream, which changes from run to run, so the
// expected text has to be put together while the test runs.
std::string PointerText(const void* p) { return gui::Format("%p", {p}); }

// One file per registered format, named by its primary extension; every codec adds its own.
const std::map<std::string, std::string> ContentSamples = {
    {"bmp", "bmp/rgb24-v3.bmp"},
    {"xpm", "xpm/nb-16.xpm"},     {"pcx", "pcx/nb-8bit.pcx"},  {"pbm", "pnm/raw.pbm"},
    {"pgm", "pnm/raw.pgm"},       {"ppm", "pnm/raw.ppm"},      {"pam", "pnm/rgba.pam"},
    {"pfm", "pnm/little.pfm"},    {"tga", "tga/im-rgb.tga"},   {"dds", "dds/rgb24.dds"},
    {"gif", "gif/interlaced.gif"},
    {"jpg", "jpeg/baseline.jpg"},
    {"psd", "psd/rgb-rle.psd"},   {"tif", "tiff/rgb-lzw.tif"}, {"jp2", "jp2/rgb-lossless.jp2"},
    {"png", "png/rgb8.png"},
    {"mng", "mng/two-png.mng"},
    {"jng", "mng/gray.jng"},
};

}  // namespace

TEST_F(FileFormats, ParseMasksDerivesTheExtensions) {
  struct Case {
    const char* masks;
    const char* extensions;  // comma text
    const char* maskText;    // ';' delimited
  };
  // Masks are kept as given, apart from the blank after a comma, but not each one yields an
  // extension: "*.*" and "README" add none, and "*.tar.gz" gives only "gz". Quotes let a mask
  // contain a blank, and the extension "a b" is then quoted again in the comma text.
  const Case cases[] = {
      {"*.jpg,*.jpeg,*.jfif,*.jpe,*.jif", "jpg,jpeg,jfif,jpe,jif", "*.jpg;*.jpeg;*.jfif;*.jpe;*.jif"},
      {"*.bmp, *.dib", "bmp,dib", "*.bmp;*.dib"},
      {"*.*,README,*.x", "x", "*.*;README;*.x"},
      {"\"my file.a b\",*.tar.gz", "\"a b\",gz", "\"my file.a b\";*.tar.gz"},
  };
  for (const Case& c : cases) {
    TTestFormat format;
    format.ParseMasksForTest(c.masks);
    EXPECT_EQ(format.Extensions().CommaText(), c.extensions) << c.masks;
    EXPECT_EQ(format.Masks().DelimitedText(), c.maskText) << c.masks;
  }
}

// Case is ignored, so PIC.ABC fits "*.ab?" and xray.Q fits "x*.q". The directory does not count:
// in /x.dir/ray.q only "ray.q" is compared, and that does not begin with x.
TEST_F(FileFormats, MatchesFileNameUsesTheMasksOnTheNameAlone) {
  TTestFormat format;
  format.ParseMasksForTest("*.ab?,x*.q");
  EXPECT_TRUE(format.MatchesFileName("/some.dir/PIC.ABC"));
  EXPECT_TRUE(format.MatchesFileName("xray.Q"));
  EXPECT_FALSE(format.MatchesFileName("/x.dir/ray.q"));
  EXPECT_FALSE(format.MatchesFileName("pic.ac"));
}

TEST_F(FileFormats, Lookups) {
  TImageFileFormat* bitmap = FileFormatForClass(TBitmapFileFormat::StaticClass());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Name(), "Windows Bitmap Image");
  EXPECT_EQ(FileFormatForExtension("BMP"), bitmap);
  EXPECT_EQ(FileFormatForExtension("dib"), bitmap);
  EXPECT_EQ(FileFormatForExtension("apng"), nullptr);
  EXPECT_EQ(FileFormatForExtension(""), nullptr);
  // A lookup by class accepts descendants and takes the first hit in list order. Asked for the
  // base class it therefore returns entry 0, while the class of an unregistered codec finds
  // nothing.
  EXPECT_EQ(FileFormatForClass(TImageFileFormat::StaticClass()), FileFormatAt(0));
  EXPECT_EQ(FileFormatForClass(TTestFormat::StaticClass()), nullptr);
  // This depends on the order of registration: a codec registered after the bitmap one makes this
  // line fail.
  EXPECT_EQ(FileFormatAt(FileFormatCount() - 1), bitmap);  // the last codec registered
  // Indexes just outside the list, on either side, give null and do not raise.
  EXPECT_EQ(FileFormatAt(-1), nullptr);
  EXPECT_EQ(FileFormatAt(FileFormatCount()), nullptr);
  EXPECT_EQ(TImageFileFormat().Name(), "Unknown and unsupported format");
}

TEST_F(FileFormats, EveryRegisteredFormatIsDetectedByContentWhateverItsName) {
  TempDir dir;
  for (int32_t i = 0; i < FileFormatCount(); ++i) {
    // The first extension is the one detection reports and the key into ContentSamples, so
    // changing the order of a codec's masks changes both.
    const std::string extension = FileFormatAt(i)->Extensions().Strings(0);
    const auto sample = ContentSamples.find(extension);
    if (sample == ContentSamples.end()) {
      // A newly registered codec without a sample fails here, but the loop goes on, so one run
      // reports all the gaps.
      ADD_FAILURE() << "no content sample for \"" << extension << "\"";
      continue;
    }
    const std::string bytes = ReadFileBytes(DataPath(sample->second));
    // The same bytes are written under each name. If the extension had a say, at least some of
    // these names would lead to the wrong format.
    for (const char* name : {"misleading.png", "misleading.jpg", "misleading.bmp", "no-extension", "x.tga"}) {
      EXPECT_EQ(DetectFileFormat(dir.Write(name, bytes)), extension) << name;
    }
    // From a stream's position on, which is kept.
    gui::TMemoryStream stream;
    // The prefix is six bytes long, hence position 6 below. Detection that began at the start of
    // the stream would see the letters of "prefix" instead of the format's signature.
    Fill(stream, "prefix" + bytes);
    stream.SetPosition(6);
    EXPECT_EQ(DetectStreamFormat(stream), extension);
    EXPECT_EQ(stream.Position(), 6);
  }
}

TEST_F(FileFormats, DetectionNeverRaises) {
  TempDir dir;
  // This text has the bitmap signature but is only eight bytes long, too short for the headers
  // that must follow. It and the empty file, the path without a file, the directory and the empty
  // stream all give an empty string.
  EXPECT_EQ(DetectFileFormat(dir.Write("x.bmp", "BM short")), "");
  EXPECT_EQ(DetectFileFormat(dir.Write("empty.bmp", "")), "");
  EXPECT_EQ(DetectFileFormat(dir / "missing.bmp"), "");
  EXPECT_EQ(DetectFileFormat(dir.Path()), "");
  gui::TMemoryStream stream;
  EXPECT_EQ(DetectStreamFormat(stream), "");
}

TEST_F(FileFormats, ReadImageFileAndStreamFindTheFormatByContent) {
  TempDir dir;
  Image image;
  ASSERT_TRUE(ReadImageFile(dir.Write("really-a-bitmap.png", Bmp()), image.image));
  EXPECT_EQ(image.image.Width, 37);
  EXPECT_EQ(image.image.Format, TDataFormat::R8G8B8);

  Image fromStream;
  gui::TMemoryStream stream;
  Fill(stream, Bmp());
  ASSERT_TRUE(ReadImageStream(stream, fromStream.image));
  EXPECT_EQ(fromStream.Bytes(), image.Bytes());
  // The bitmap is the only thing in the stream, so a full load has to end exactly at its end.
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST_F(FileFormats, UnrecognisedContentLeavesTheImageAlone) {
  TempDir dir;
  Image image(2, 2, TDataFormat::Gray8);
  const uint8_t* bits = image.image.Bits;
  EXPECT_FALSE(ReadImageFile(dir.Write("x.bmp", std::string(100, 'x')), image.image));
  gui::TMemoryStream stream;
  Fill(stream, std::string(100, 'x'));
  EXPECT_FALSE(ReadImageStream(stream, image.image));
  // Comparing the pointer and not just the pixels shows that the image kept its own buffer.
  EXPECT_EQ(image.image.Bits, bits);
  EXPECT_EQ(stream.Position(), 0);
}

// A stream with nothing left to read raises, unlike unrecognised content, for which
// ReadImageStream returns false. In both cases the caller's image has to stay usable.
TEST_F(FileFormats, AStreamAtItsEndHasNoData) {
  Image image(2, 2, TDataFormat::Gray8);
  gui::TMemoryStream stream;
  Fill(stream, Bmp());
  stream.Seek(0, gui::soEnd);
  ExpectRaises<EImagingError>([&] { ReadImageStream(stream, image.image); },
                              "Input stream has no data. Check Position property.");
  EXPECT_TRUE(IsImageDataValid(image.image));
}

TEST_F(FileFormats, LoadFailuresAreWrappedAndLeaveTheStreamWhereItWas) {
  TTestFormat format;
  Images images;
  gui::TMemoryStream stream;
  // Read from position 2, this is the signature, a count of 2, an image of width 5 and then 0xFF,
  // which makes the decoder raise after one image is already in the list. Starting at 2 tells a
  // restored position apart from a plain rewind to 0.
  Fill(stream, std::string("??TST\x02\x05\xFF", 8));
  stream.SetPosition(2);
  const std::string streamText = PointerText(&stream);
  ExpectRaises<EImagingError>([&] { format.LoadImagesFromStream(stream, images.list, false); },
                              "Error while loading images from stream " + streamText +
                                  " (file format: tst). Exception Message: bad width 100%");
  EXPECT_EQ(stream.Position(), 2);
  EXPECT_TRUE(images.list.empty());  // the image decoded before the failure is released

  stream.SetPosition(0);
  ExpectRaises<EImagingError>([&] { format.LoadImagesFromStream(stream, images.list, false); },
                              "Error while loading images from stream " + streamText +
                                  " (file format: tst). Exception Message: Stream " + streamText +
                                  " does not contain valid image in \"Test Format\" format.");
  EXPECT_EQ(stream.Position(), 0);

  TempDir dir;
  const std::string missing = dir / "missing.tst";
  try {
    format.LoadImagesFromFile(missing, images.list, false);
    ADD_FAILURE() << "no error";
  } catch (const EImagingError& e) {
    // Searching backwards from position 0 can only match at the very start, so this compares a
    // prefix. What follows "Cannot open file" is left open.
    EXPECT_EQ(e.Message().rfind("Error while loading images from file \"" + missing +
                                    "\" (file format: tst). Exception Message: Cannot open file",
                                0),
              0u)
        << e.Message();
  }
  const std::string wrong = dir.Write("wrong.tst", "nothing of the kind");
  ExpectRaises<EImagingError>([&] { format.LoadImagesFromFile(wrong, images.list, false); },
                              "Error while loading images from file \"" + wrong +
                                  "\" (file format: tst). Exception Message: File \"" + wrong +
                                  "\" is not valid image in \"Test Format\" format.");
}

TEST_F(FileFormats, LoadResults) {
  TTestFormat format;
  Images images;
  gui::TMemoryStream stream;
  // The header of four bytes and three width bytes give images 5, 6 and 7 pixels wide, and the
  // stream ends at 4 + 3 = 7.
  Fill(stream, std::string("TST\x03\x05\x06\x07", 7));
  EXPECT_TRUE(format.LoadImagesFromStream(stream, images.list, false));
  ASSERT_EQ(images.list.size(), 3u);
  EXPECT_EQ(images.list[2].Width, 7);
  EXPECT_EQ(stream.Position(), 7);  // where the codec stopped

  stream.SetPosition(0);
  // The list still holds three images from the load before. A size of 1 afterwards shows that it
  // is emptied first and not appended to.
  EXPECT_TRUE(format.LoadImagesFromStream(stream, images.list, true));
  EXPECT_EQ(images.list.size(), 1u);

  // A decode that fails without raising: false, the array as the codec left it.
  gui::TMemoryStream failing;
  // The length must be given because the last byte is zero and would otherwise end the string. The
  // first image, of width 5, is decoded; the zero width then makes the codec return false.
  Fill(failing, std::string("TST\x02\x05\x00", 6));
  EXPECT_FALSE(format.LoadImagesFromStream(failing, images.list, false));
  EXPECT_EQ(images.list.size(), 1u);

  // Without the ability to load, the result is false and the stream is not advanced, even though
  // its content is valid.
  format.SetAbilities(false, true, false);
  stream.SetPosition(0);
  EXPECT_FALSE(format.LoadImagesFromStream(stream, images.list, false));
  EXPECT_EQ(stream.Position(), 0);
}

TEST_F(FileFormats, LoadFormatOptionConvertsEveryLoadedImage) {
  ASSERT_TRUE(PushImagingOptions());
  SetImagingOption(LoadFormatOption, int32_t(TDataFormat::Gray8));
  TTestFormat format;
  Images images;
  gui::TMemoryStream stream;
  Fill(stream, std::string("TST\x02\x05\x06", 6));
  const bool loaded = format.LoadImagesFromStream(stream, images.list, false);
  // Options are shared by the whole process, so they are restored before the first assertion that
  // could leave the test. The codec itself creates A8R8G8B8 images, so Gray8 below can only come
  // from a conversion after decoding.
  EXPECT_TRUE(PopImagingOptions());
  ASSERT_TRUE(loaded);
  for (const TImageData& image : images.list) EXPECT_EQ(image.Format, TDataFormat::Gray8);
}

TEST_F(FileFormats, SavingChoosesImagesByCodecKind) {
  Image a(3, 1, TDataFormat::A8R8G8B8), b(4, 1, TDataFormat::A8R8G8B8), c(5, 1, TDataFormat::A8R8G8B8);
  TDynImageDataArray images{a.image, b.image, c.image};
  struct Case {
    bool multi, onlyFirst;
    const char* encoded;
    std::string bytes;
  };
  const Case cases[] = {
      {false, true, "0..0 ", "\x03"},
      // A single-image codec asked for all writes them one after another.
      {false, false, "0..0 1..1 2..2 ", "\x03\x04\x05"},
      {true, true, "0..0 ", "\x03"},
      {true, false, "0..2 ", "\x03\x04\x05"},
  };
  for (const Case& c : cases) {
    TTestFormat format;
    format.SetAbilities(true, true, c.multi);
    gui::TMemoryStream stream;
    EXPECT_TRUE(format.SaveImagesToStream(stream, images, c.onlyFirst));
    EXPECT_EQ(format.Encoded, c.encoded);
    EXPECT_EQ(Contents(stream), c.bytes);
    // The number of calls is left open; what matters is that the options are checked at least once
    // for a save.
    EXPECT_GE(format.ValidateCount, 1);
  }
}

TEST_F(FileFormats, NothingIsSavedFromInvalidImagesOrByACodecThatCannotSave) {
  Image a(3, 1, TDataFormat::A8R8G8B8);
  TImageData broken = a.image;
  // An A8R8G8B8 image of 3 x 1 takes 12 bytes, so a Size of 5 contradicts its dimensions. In
  // withBroken the bad image comes second and only the first is to be saved, yet the save is
  // refused: the whole array is checked.
  broken.Size = 5;
  TTestFormat format;
  gui::TMemoryStream stream;
  TDynImageDataArray empty, withBroken{a.image, broken}, good{a.image};
  EXPECT_FALSE(format.SaveImagesToStream(stream, empty, true));
  EXPECT_FALSE(format.SaveImagesToStream(stream, withBroken, true));
  format.SetAbilities(true, false, false);
  EXPECT_FALSE(format.SaveImagesToStream(stream, good, true));
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(format.Encoded, "");
}

TEST_F(FileFormats, SaveFailuresAreWrappedAndRestoreThePosition) {
  Image a(3, 1, TDataFormat::A8R8G8B8);
  TDynImageDataArray images{a.image};
  const std::string bytes(10, 'z');
  // The stream lies over constant memory and raises on writing. It starts at 4, so that going back
  // there differs from rewinding to 0.
  gui::TCustomMemoryStream readOnly(bytes.data(), 10);
  readOnly.SetPosition(4);
  TImageFileFormat* bitmap = FileFormatForExtension("bmp");
  ExpectRaises<EImagingError>([&] { bitmap->SaveImagesToStream(readOnly, images, true); },
                              "Error while saving images to stream " + PointerText(&readOnly) +
                                  " (file format: bmp). Exception Message: Can't write to a read-only resource stream");
  EXPECT_EQ(readOnly.Position(), 4);

  // The base class neither loads nor saves.
  class TMute : public TTestFormat {
  protected:
    bool EncodeImages(TImagingHandle h, TDynImageDataArray& i, int32_t n) override {
      return TImageFileFormat::EncodeImages(h, i, n);
    }
  } mute;
  gui::TMemoryStream stream;
  ExpectRaises<EImagingError>([&] { mute.SaveImagesToStream(stream, images, true); },
                              "Error while saving images to stream " + PointerText(&stream) +
                                  " (file format: tst). Exception Message: Image Format \"Test Format\" "
                                  "does not support saving images.");
}

TEST_F(FileFormats, SaveFormatOptionDecidesWhatIsWritten) {
  Image image(2, 2, TDataFormat::A8R8G8B8);
  ASSERT_TRUE(PushImagingOptions());
  SetImagingOption(SaveFormatOption, int32_t(TDataFormat::R5G6B5));
  gui::TMemoryStream stream;
  const bool saved = WriteImageStream("bmp", stream, image.image);
  // The options are restored before the result is asserted, so a failed save cannot leave R5G6B5
  // set for later tests.
  EXPECT_TRUE(PopImagingOptions());
  ASSERT_TRUE(saved);
  EXPECT_EQ(image.image.Format, TDataFormat::A8R8G8B8);  // the caller's image is untouched
  stream.SetPosition(0);
  Image back;
  ASSERT_TRUE(ReadImageStream(stream, back.image));
  EXPECT_EQ(back.image.Format, TDataFormat::R5G6B5);
}

TEST_F(FileFormats, WriteImageStreamNeedsAKnownExtension) {
  Image image(2, 2, TDataFormat::A8R8G8B8);
  gui::TMemoryStream stream;
  EXPECT_FALSE(WriteImageStream("apng", stream, image.image));
  EXPECT_EQ(stream.Size(), 0);
  // "DIB" is a secondary extension of the bitmap codec in the other case; the signature shows that
  // this codec did the writing.
  EXPECT_TRUE(WriteImageStream("DIB", stream, image.image));
  EXPECT_EQ(Contents(stream).substr(0, 2), "BM");
}
