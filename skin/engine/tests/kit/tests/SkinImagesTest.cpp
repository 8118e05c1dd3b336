// Folder files and packed entries hold the same bytes, and every image decodes, with the
// platform's own BMP and JPEG readers and the PNG picture class, to the colours of its
// description: state frames, key-colour holes and transparency layer rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "graphics/PNGGraphic.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/JPEGImage.h"
#include "platform/gui/streams/Streams.h"
#include "platform/win/tests/TempDir.h"
#include "skin/engine/tests/kit/KitSkins.h"
#include "skin/engine/tests/kit/Writers.h"
#include "skin/engine/tests/kit/tests/PackWalk.h"

namespace skin::kit {
namespace {

// Gives an empty string when the file cannot be opened, so a missing file shows up as a failed
// comparison or decode in the caller.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// An image decoded by the reader its file kind calls for.
class TDecoded {
public:
  // The JPEG class is not a bitmap itself but hands one out, so it has to stay alive in FJpeg. The
  // PNG and BMP readers are both held as a TBitmap and are used directly.
  TDecoded(TFileKind kind, const std::string& bytes) {
    gui::TStringStream stream(bytes);
    if (kind == TFileKind::Jpeg) {
      FJpeg = std::make_unique<gui::TJPEGImage>();
      FJpeg->LoadFromStream(stream);
      FBitmap = FJpeg->Bitmap();
    } else {
      FOwned = kind == TFileKind::Png ? std::make_unique<graphics::TPNGGraphic>() : std::make_unique<gui::TBitmap>();
      FOwned->LoadFromStream(stream);
      FBitmap = FOwned.get();
    }
  }
  int Width() const { return FBitmap->Width(); }
  int Height() const { return FBitmap->Height(); }
  // Every format but pf32bit counts as 24 bits, and At steps through the scan line by this figure.
  int Bits() const { return FBitmap->PixelFormat() == gui::pf32bit ? 32 : 24; }
  // Pixels lie in memory as blue, green, red and, with 32 bits, alpha; 24-bit pixels are given
  // alpha 255. For x = 2 at 24 bits the pixel starts at byte 6. Coordinates are not checked here,
  // so callers must stay inside the image.
  TRgba At(int x, int y) const {
    const int bytes = Bits() / 8;
    const auto* p = static_cast<const uint8_t*>(FBitmap->ScanLine(y)) + x * bytes;
    return TRgba{p[2], p[1], p[0], bytes == 4 ? p[3] : uint8_t(255)};
  }

private:
  std::unique_ptr<gui::TJPEGImage> FJpeg;
  std::unique_ptr<gui::TBitmap> FOwned;
  // Borrowed from FJpeg or FOwned, whichever the constructor filled, and valid as long as this
  // object.
  gui::TBitmap* FBitmap = nullptr;
};

TEST(SkinImages, FolderFilesAndPackedEntriesHoldTheSameBytes) {
  gui::testing::TempDir dir;
  for (const TSkin& skin : KitSkins()) {
    SCOPED_TRACE(skin.Name);
    WriteFolder(skin, dir / skin.Name);
    const testing::TWalk walk = testing::WalkPack(PackSkin(skin).Bytes);
    ASSERT_EQ(walk.Error, "");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir / skin.Name))
      names.insert(entry.path().filename().string());
    // With the counts equal, finding each entry's name among the files below also rules out a
    // stray file in the folder, provided no name occurs twice in the pack.
    ASSERT_EQ(names.size(), walk.Entries.size());
    for (const testing::TWalkEntry& e : walk.Entries) {
      ASSERT_TRUE(names.count(e.NameText)) << e.NameText;
      EXPECT_TRUE(ReadFile(std::filesystem::path(dir / skin.Name) / e.NameText) == e.Data) << e.NameText;
    }
  }
}

TEST(SkinImages, MaskPicturesDecodeToTheirDescription) {
  gui::testing::TempDir dir;
  for (const TSkin& skin : KitSkins()) {
    WriteFolder(skin, dir / skin.Name);
    for (const TMaskArt& mask : skin.Masks) {
      SCOPED_TRACE(skin.Name + " " + mask.Section + "." + mask.Key + " in " + mask.Image);
      const TImage& image = *skin.FindImage(mask.Image);
      const TDecoded decoded(image.Kind, ReadFile(std::filesystem::path(dir / skin.Name) / image.Name));
      // The sizes must match before any pixel is read, as At does not check its coordinates.
      ASSERT_EQ(decoded.Width(), image.Width);
      ASSERT_EQ(decoded.Height(), image.Height);
      EXPECT_EQ(decoded.Bits(), image.Bits);
      const TStrip& s = mask.Strip;
      for (int frame = 0; frame < s.StateCount(); ++frame) {
        // Frames stand side by side. With X = 10 and FrameWidth = 8, frame 1 covers columns 18 to
        // 25 and is sampled at column 22.
        const int left = s.X + frame * s.FrameWidth, right = left + s.FrameWidth - 1;
        const int midX = left + s.FrameWidth / 2, midY = s.Y + s.FrameHeight / 2;
        EXPECT_EQ(decoded.At(midX, midY), s.Frames[size_t(frame)]) << "frame " << frame;
        if (s.Holes > 0) {
          EXPECT_EQ(decoded.At(left, s.Y), KeyColor) << "top-left hole of frame " << frame;
          EXPECT_EQ(decoded.At(right, s.Y + s.FrameHeight - 1), KeyColor) << "bottom-right hole of frame " << frame;
          // Just inside the cut the frame's colour begins.
          EXPECT_EQ(decoded.At(left + s.Holes, s.Y), s.Frames[size_t(frame)]);
        }
        // Layer rows lie below the colour row, each one frame height further down. With Y = 0 and
        // FrameHeight = 20 the colour is sampled at row 10, layer 0 at row 30 and layer 1 at row
        // 50. A layer has one grey for all frames, and a mask mode of 0 skips the loop.
        for (int layer = 0; layer < s.MaskMode(); ++layer) {
          EXPECT_EQ(decoded.At(midX, midY + (layer + 1) * s.FrameHeight), LayerGrey(s.Layers[size_t(layer)]))
              << "layer " << layer << " of frame " << frame;
        }
      }
    }
  }
}

TEST(SkinImages, JpegTexturesHaveTheirExactSizesAndColours) {
  const TSkin skin = TexturesSkin();
  struct TCase {
    const char* Name;
    int Width;
  };
  for (const TCase& c : {TCase{"BIG.JPG", 1000}, TCase{"Small.jpg", 999}}) {
    SCOPED_TRACE(c.Name);
    const TImage& image = *skin.FindImage(c.Name);
    const TDecoded decoded(TFileKind::Jpeg, EncodeImage(image));
    ASSERT_EQ(decoded.Width(), c.Width);
    ASSERT_EQ(decoded.Height(), 900);
    // JPEG is lossy, so each colour channel may be off by up to 3. Alpha is not compared.
    auto near = [](TRgba a, TRgba b) {
      return std::abs(a.R - b.R) <= 3 && std::abs(a.G - b.G) <= 3 && std::abs(a.B - b.B) <= 3;
    };
    const TStrip& s = image.Strips.front();
    for (int frame = 0; frame < s.StateCount(); ++frame) {
      // Samples the centre of each block, halfway down the 900 rows and away from the block edges,
      // where JPEG blends neighbouring colours.
      const TRgba got = decoded.At(s.X + frame * s.FrameWidth + s.FrameWidth / 2, 450);
      EXPECT_TRUE(near(got, s.Frames[size_t(frame)])) << "block " << frame;
    }
    // Column 998 of the wide picture and 997 of the narrow one must lie to the right of the last
    // block, where the background shows.
    EXPECT_TRUE(near(decoded.At(c.Width - 2, 450), image.Background));
  }
}

TEST(SkinImages, DescriptionsNoFileCanHoldAreRefused) {
  // Two frames of 8 by 8 make a strip 16 wide and 8 high, which just fills the one good image
  // below.
  TStrip strip;
  strip.FrameWidth = strip.FrameHeight = 8;
  strip.Frames = {FrameColor(0), FrameColor(1)};
  // The strip is copied into the image and only the copy is moved to x, so the captured strip
  // stays as it is for the Place calls at the end.
  auto image = [&](int width, int height, int bits, int x) {
    TImage i;
    i.Name = "BAD.BMP";
    i.Width = width;
    i.Height = height;
    i.Bits = bits;
    i.Strips = {strip};
    i.Strips[0].X = x;
    return i;
  };
  EXPECT_NO_THROW(EncodeImage(image(16, 8, 24, 0)));
  // Each description breaks one rule: no width, no height, 16 bits per pixel, a strip ending at
  // column 17 of 16, a strip starting at -1, and a strip 8 high in 7 rows.
  for (const TImage& bad : {image(0, 8, 24, 0), image(16, 0, 24, 0), image(16, 8, 16, 0), image(16, 8, 24, 1),
                            image(16, 8, 32, -1), image(16, 7, 32, 0)})
    EXPECT_THROW(EncodeImage(bad), std::invalid_argument) << bad.Width << "x" << bad.Height << "x" << bad.Bits;

  TSkin skin;
  skin.Images.push_back(image(12, 0, 24, 0));
  // Removes the strip that the helper put in, so the one being placed is the only one. It needs 16
  // columns and the image has 12.
  skin.Images.back().Strips.clear();
  EXPECT_THROW(skin.Place("BAD.BMP", strip), std::invalid_argument) << "wider than the image";
  // An unknown image name is told apart from a bad position by its exception type.
  EXPECT_THROW(skin.Place("NONE.BMP", strip), std::out_of_range);
}

}  // namespace
}  // namespace skin::kit
