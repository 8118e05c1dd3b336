// TPicture: the registration table and its search order, loading by extension, failures,
// copying, stored data and events.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/graphics/JPEGImage.h"
#include "platform/gui/graphics/Metafile.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/PictureFixtures.h"
#include "platform/win/tests/TempDir.h"

namespace gui {

// Counts its instances; loading fails when asked to.
class TProbeBitmap : public TBitmap {
  QUORVEX_CLASS(TProbeBitmap, TBitmap)

public:
  // Shared by all instances and all tests, so a test that counts relies on earlier pictures having
  // freed their probes.
  static inline int Alive = 0;
  // Stays set until cleared, so a test that turns it on must turn it off again before any load
  // that should succeed.
  static inline bool Fail = false;
  TProbeBitmap() { ++Alive; }
  ~TProbeBitmap() override { --Alive; }
  void LoadFromStream(TStream& Stream) override {
    // Thrown before the inherited load reads anything, so the failure comes from a probe that is
    // fully constructed but still empty.
    if (Fail) throw EInvalidGraphic("probe failed");
    inherited::LoadFromStream(Stream);
  }
};

namespace {

using testing::DataPath;
using testing::ExpectRaises;
using testing::RgbOf;
using testing::TempDir;

// The start-up registrations of this library, undone afterwards.
class Picture : public ::testing::Test {
protected:
  void SetUp() override { InitializeModules(std::span(&JPEGImageModule, 1)); }
  void TearDown() override {
    FinalizeModules();
    // Runs after every test, including those that never registered the probe or already removed
    // it. It keeps a probe registration from leaking into the next test, as the table outlives the
    // fixture.
    TPicture::UnregisterGraphicClass(TProbeBitmap::StaticClass());
  }
  // Puts a fixture into the temporary directory under a name of the test's choosing, which lets
  // the test decide the extension and its case. Names must differ within one test, since copy_file
  // fails when the target exists.
  std::string Copy(const std::string& fixture, const std::string& name) {
    const std::string path = dir / name;
    std::filesystem::copy_file(DataPath(fixture), path);
    return path;
  }
  TempDir dir;
};

TEST_F(Picture, RegistrationTableInSearchOrder) {
  std::vector<std::string> rows;
  for (const TFileFormat& f : GetFileFormats()) {
    rows.push_back(f.Extension + " | " + f.Description + " | " + std::string(f.GraphicClass->ClassName()));
    std::cout << rows.back() << "\n";
  }
  // The JPEG rows come first because the newest registrations are searched first and SetUp adds
  // them on top of the other four.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "jpg | JPEG Image File | TJPEGImage", "jpeg | JPEG Image File | TJPEGImage",
                      "bmp | Bitmaps | TBitmap", "ico | Icons | TIcon", "emf | Enhanced Metafiles | TMetafile",
                      "wmf | Metafiles | TMetafile"}));
}

TEST_F(Picture, LoadsByExtensionIgnoringCase) {
  const struct {
    const char* fixture;
    const char* name;
    const char* className;
  } cases[] = {{"bmp/bmp24.bmp", "a.BMP", "TBitmap"},      {"ico/pal4.ico", "b.Ico", "TIcon"},
               {"jpeg/baseline.jpg", "c.JPG", "TJPEGImage"}, {"jpeg/grey.jpg", "d.jpeg", "TJPEGImage"}};
  for (const auto& c : cases) {
    TPicture picture;
    picture.LoadFromFile(Copy(c.fixture, c.name));
    ASSERT_NE(picture.Graphic(), nullptr);
    // The class is chosen by the extension alone here: "a.BMP" and "b.Ico" match the lower-case
    // rows of the table, and "d.jpeg" uses the second JPEG row.
    EXPECT_EQ(picture.Graphic()->ClassName(), c.className) << c.name;
    EXPECT_GT(picture.Width(), 0);
  }
}

TEST_F(Picture, MetafilesOfBothKindsLoad) {
  // The smallest of each: a Windows metafile with only its end record, and an enhanced one.
  const std::vector<uint8_t> wmf = {1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
  // The twelve header words fill the first 48 of these 88 bytes and the other 40 stay zero.
  // Appending the 20-byte end record brings the data to 108 bytes.
  std::vector<uint8_t> emf(88, 0);
  const uint32_t header[] = {1, 88, 0, 0, 9, 9, 0, 0, 264, 264, 0x464D4520, 0x10000};
  std::memcpy(emf.data(), header, sizeof header);
  const uint32_t eof[] = {14, 20, 0, 0, 20};
  emf.insert(emf.end(), reinterpret_cast<const uint8_t*>(eof), reinterpret_cast<const uint8_t*>(eof) + sizeof eof);
  // Both go through real files, since it is LoadFromFile that maps the extension to a class. The
  // upper-case "x.WMF" checks again that case does not matter.
  for (const auto& [bytes, name] : {std::pair(wmf, "x.WMF"), std::pair(emf, "y.emf")}) {
    const std::string path = dir.Write(name, std::string(bytes.begin(), bytes.end()));
    TPicture picture;
    picture.LoadFromFile(path);
    EXPECT_EQ(picture.Graphic()->ClassName(), "TMetafile") << name;
  }
}

TEST_F(Picture, UnknownExtensionsRaiseWithTheExtensionAsWritten) {
  TPicture picture;
  // The file is created first because a missing one would raise a different error. The message
  // keeps the case of the name, and a name without an extension is reported as a lone dot.
  ExpectRaises<EInvalidGraphic>([&] { picture.LoadFromFile(dir.Write("photo.ApNg", "x")); },
                                "Unknown picture file extension (.ApNg)");
  ExpectRaises<EInvalidGraphic>([&] { picture.LoadFromFile(dir.Write("noext", "x")); },
                                "Unknown picture file extension (.)");
  // A name that leads to no file is not found, with or without an extension.
  for (const char* name : {"gone", "gone.xyz", "gone.bmp"}) {
    const std::string path = dir / name;
    // "gone.xyz" has an unregistered extension and still gets the file error, so existence is
    // settled before the extension is looked up.
    ExpectRaises<EFOpenError>([&] { picture.LoadFromFile(path); },
                              "Cannot open file \"" + path + "\". No such file or directory");
  }
}

TEST_F(Picture, NewestRegistrationWinsAndCanBeRemoved) {
  const std::string path = Copy("bmp/bmp24.bmp", "p.bmp");
  // Registered in upper case on purpose: the file "p.bmp" still matches, while GraphicExtension
  // returns "BMP" just as it was given.
  TPicture::RegisterFileFormat("BMP", "Probe", TProbeBitmap::StaticClass());
  TPicture picture;
  picture.LoadFromFile(path);
  EXPECT_EQ(picture.Graphic()->ClassName(), "TProbeBitmap");
  EXPECT_EQ(GraphicExtension(TProbeBitmap::StaticClass()), "BMP");
  TPicture::UnregisterGraphicClass(TProbeBitmap::StaticClass());
  // The probe only hid the older bmp row and did not overwrite it, so removing the probe brings
  // TBitmap back.
  picture.LoadFromFile(path);
  EXPECT_EQ(picture.Graphic()->ClassName(), "TBitmap");
  // Unregistering a class takes its descendants along.
  TPicture::RegisterFileFormat("bmp", "Probe", TProbeBitmap::StaticClass());
  TPicture::UnregisterGraphicClass(TBitmap::StaticClass());
  EXPECT_EQ(GraphicFileMask(TGraphic::StaticClass()), "*.jpg;*.jpeg;*.ico;*.emf;*.wmf");
  // Restores the row for later tests. Being the newest, it lands ahead of ico, emf and wmf, which
  // is the order the other tests expect.
  TPicture::RegisterFileFormat("bmp", "Bitmaps", TBitmap::StaticClass());
}

TEST_F(Picture, FailedLoadKeepsTheOldGraphicAndFreesTheNew) {
  TPicture::RegisterFileFormat("bmp", "Probe", TProbeBitmap::StaticClass());
  TPicture picture;
  picture.LoadFromFile(Copy("bmp/bmp8.bmp", "good.bmp"));
  TGraphic* old = picture.Graphic();
  const auto pixels = RgbOf(*picture.Bitmap());
  // The picture's own graphic is the only probe. The check after the failed load compares against
  // this count, so a wrong start would make it meaningless.
  ASSERT_EQ(TProbeBitmap::Alive, 1);
  TProbeBitmap::Fail = true;
  ExpectRaises<EInvalidGraphic>([&] { picture.LoadFromFile(Copy("bmp/bmp24.bmp", "bad.bmp")); }, "probe failed");
  TProbeBitmap::Fail = false;
  // The failed load made a second probe, and the count is back to 1 only if that one was destroyed
  // while the old one survived.
  EXPECT_EQ(TProbeBitmap::Alive, 1);
  EXPECT_EQ(picture.Graphic(), old);
  // With Fail off, the error now comes from the real bitmap loader meeting an empty file.
  ExpectRaises<EInvalidGraphic>([&] { picture.LoadFromFile(dir.Write("empty.bmp", "")); }, "Bitmap image is not valid");
  EXPECT_THROW(picture.LoadFromFile(dir / "missing.bmp"), EFOpenError);
  // Covers all three failures at once: a loader that throws, an empty file and a missing one.
  EXPECT_EQ(RgbOf(*picture.Bitmap()), pixels);
}

TEST_F(Picture, AssignCopiesAndNullClears) {
  TPicture a, b;
  a.LoadFromFile(Copy("ico/pal8.ico", "i.ico"));
  b.Assign(&a);
  // The copy must have a graphic of its own. Two pictures sharing one would be affected by each
  // other's changes.
  ASSERT_NE(b.Graphic(), a.Graphic());
  EXPECT_EQ(b.Graphic()->ClassName(), "TIcon");
  EXPECT_EQ(b.Width(), 32);
  TBitmap bitmap;
  bitmap.SetSize(7, 3);
  b.Assign(&bitmap);
  EXPECT_EQ(b.Graphic()->ClassName(), "TBitmap");
  EXPECT_EQ(b.Width(), 7);
  // A picture hands its graphic to a graphic of the same kind.
  TBitmap out;
  out.Assign(&b);
  EXPECT_EQ(out.Width(), 7);
  // Picture a still holds an icon, which a bitmap cannot take. This has to come before a.Bitmap()
  // is called below, because that call discards the icon.
  EXPECT_THROW(out.Assign(&a), EConvertError);
  b.Assign(nullptr);
  EXPECT_EQ(b.Graphic(), nullptr);
  EXPECT_EQ(b.Width(), 0);
  // Asking for the bitmap of an icon picture replaces the icon by an empty bitmap.
  EXPECT_TRUE(a.Bitmap()->Empty());
  EXPECT_EQ(a.Graphic()->ClassName(), "TBitmap");
}

TEST_F(Picture, StoredDataNamesTheClass) {
  TPicture a, b;
  a.LoadFromFile(Copy("bmp/bmp4.bmp", "s.bmp"));
  TMemoryStream data;
  a.WriteData(data);
  EXPECT_EQ(static_cast<const char*>(data.Memory())[0], 7);
  EXPECT_EQ(std::string(static_cast<const char*>(data.Memory()) + 1, 7), "TBitmap");
  // Reading starts at the current position, which WriteData left at the end.
  data.SetPosition(0);
  b.ReadData(data);
  EXPECT_EQ(RgbOf(*b.Bitmap()), RgbOf(*a.Bitmap()));
  // A class nobody registered is an error, not a silently empty picture.
  TStringStream unknown(std::string("\x05TNone", 6));
  ExpectRaises<EClassNotFound>([&] { b.ReadData(unknown); }, "Class TNone not found");
  // The unknown class was refused without dropping the bitmap loaded before.
  EXPECT_NE(b.Graphic(), nullptr);
  // The explicit length keeps the zero byte, which would otherwise end the string and leave the
  // stream empty. A name length of zero means no graphic, so reading it clears the picture without
  // an error.
  TStringStream none(std::string("\x00", 1));
  b.ReadData(none);
  EXPECT_EQ(b.Graphic(), nullptr);
}

TEST_F(Picture, FiltersListTheRegistrationsNewestFirst) {
  EXPECT_EQ(GraphicFilter(TBitmap::StaticClass()), "Bitmaps (*.bmp)|*.bmp");
  // A class with several extensions gets a combined "All" entry in front, while the single bmp row
  // above gets none.
  EXPECT_EQ(GraphicFilter(TMetafile::StaticClass()),
            "All (*.emf;*.wmf)|*.emf;*.wmf|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
  EXPECT_EQ(GraphicFileMask(TGraphic::StaticClass()), "*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf");
  // Two rows belong to this class, and the first in search order supplies the extension.
  EXPECT_EQ(GraphicExtension(TJPEGImage::StaticClass()), "jpg");
  EXPECT_EQ(GraphicExtension(TIcon::StaticClass()), "ico");
}

TEST_F(Picture, ReportsChangesAndProgress) {
  TPicture picture;
  int changes = 0;
  std::vector<TProgressStage> stages;
  picture.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &picture);
    ++changes;
  };
  picture.OnProgress = [&](TObject*, TProgressStage stage, uint8_t, bool, const TRect&, const std::string&) {
    stages.push_back(stage);
  };
  picture.LoadFromFile(Copy("jpeg/baseline.jpg", "p.jpg"));
  EXPECT_EQ(stages, (std::vector<TProgressStage>{psStarting, psEnding}));
  // The number of notifications for one load is not fixed, so the later check is relative to this
  // value.
  const int afterLoad = changes;
  EXPECT_GE(afterLoad, 1);
  // Fetching the bitmap of a JPEG picture and painting on it happen together, so the check shows
  // only that the pair reports a change.
  picture.Bitmap()->Canvas()->FillRect(Rect(0, 0, 2, 2));
  EXPECT_GT(changes, afterLoad);
}

TEST_F(Picture, SaveToFileWritesTheGraphicsFormat) {
  TPicture picture, back;
  picture.LoadFromFile(Copy("bmp/bmp16_565.bmp", "in.bmp"));
  picture.SaveToFile(dir / "out.bmp");
  back.LoadFromFile(dir / "out.bmp");
  // Compared as 24-bit colours, so the test proves that the pixels survive, not that the file
  // keeps its 16-bit format.
  EXPECT_EQ(RgbOf(*back.Bitmap()), RgbOf(*picture.Bitmap()));
}

}  // namespace
}  // namespace gui
