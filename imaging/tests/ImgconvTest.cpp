// The imgconv tool, run as a program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "imaging/Imaging.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/tests/BitmapTestSupport.h"
#include "imaging/tests/ImagingPngTestSupport.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/BuildPaths.h"
#include "platform/win/tests/TempDir.h"

using namespace imaging;
using namespace imaging::testing;

namespace {

struct ToolRun {
  int status;
  std::string output;  // stdout and stderr
};

// The tool run with the arguments, under the command `under` when one is given.
ToolRun Imgconv(const std::string& arguments, const std::string& under = "") {
  const std::string command = under + std::string(gui::testing::paths::Imgconv) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ToolRun run{-1, ""};
  if (!pipe) return run;
  char buffer[256];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class ImgconvTool : public ::testing::Test {
protected:
  void SetUp() override { InitializeImaging(); }
  gui::testing::TempDir dir;
};

}  // namespace

TEST_F(ImgconvTool, Info) {
  const ToolRun run = Imgconv("info " + DataPath("bmp/rle4-v3.bmp"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "format: bmp (Windows Bitmap Image)\nimages: 1\n0: 37 x 23 Index8\n");
}

namespace {

constexpr uint32_t kAnimationFrames = 40;

// A small animation of many one-pixel frames, on the diagonal of a grey canvas of that side:
// composed, every frame takes a canvas of its own.
std::string ManySmallFrames(uint32_t side) {
  std::string file = std::string(PngSignatureBytes) + Chunk("IHDR", IhdrData(side, side, 8, 0)) +
                     Chunk("acTL", Be32(kAnimationFrames) + Be32(0)) + FcTL(0, side, side, 0, 0) +
                     Chunk("IDAT", GrayRows(side, side, 0));
  for (uint32_t i = 1; i < kAnimationFrames; ++i)
    file += FcTL(2 * i - 1, 1, 1, i, i, 0, 1) + FdAT(2 * i, GrayRows(1, 1, char(i)));
  return file + Chunk("IEND");
}

// The tool run with the arguments under time(1), started afresh (a child of this process
// would count its pages too): its peak resident memory in KB.
int64_t PeakKBOf(const std::string& arguments, ToolRun& run, const gui::testing::TempDir& dir) {
  const std::string peak = dir / "peak";
  run = Imgconv(arguments, "/usr/bin/time -f %M -o " + peak + " ");
  return std::stoll(ReadFileBytes(peak));
}

// What the tool's peak grows by above its own start-up, measured in the same run on a picture
// of one pixel: a sanitizer's runtime alone takes some 80 MB.
int64_t GrowthKBOf(const std::string& arguments, ToolRun& run, const gui::testing::TempDir& dir) {
  ToolRun bare;
  const std::string pixel = dir.Write(
      "pixel.png", std::string(PngSignatureBytes) + Chunk("IHDR", IhdrData(1, 1, 8, 0)) +
                       Chunk("IDAT", GrayRows(1, 1, 0)) + Chunk("IEND"));
  const int64_t program = PeakKBOf("info " + pixel, bare, dir);
  EXPECT_EQ(bare.status, 0) << bare.output;
  return PeakKBOf(arguments, run, dir) - program;
}

}  // namespace

// Told without composing: only the frames' sizes are printed.
TEST_F(ImgconvTool, InfoOfAnAnimationTellsItsFramesWithoutComposingThem) {
  const std::string file = ManySmallFrames(4096);
  ASSERT_LT(file.size(), 64u << 10);
  ToolRun run;
  const int64_t growth = GrowthKBOf("info " + dir.Write("frames.png", file), run, dir);
  ASSERT_EQ(run.status, 0) << run.output;
  std::string expected = "format: png (Portable Network Graphics)\nimages: 40\n0: 4096 x 4096 Gray8\n";
  for (uint32_t i = 1; i < kAnimationFrames; ++i) expected += std::to_string(i) + ": 1 x 1 Gray8\n";
  EXPECT_EQ(run.output, expected);
  // The first frame (16 MB); the composed canvases would be 40 x 16 MB.
  EXPECT_LT(growth, 96 << 10);
}

// Converted to a format that holds one image a file, the animation is composed and written
// frame after frame: one canvas at a time, however many frames.
TEST_F(ImgconvTool, ConvertOfAnAnimationComposesAndWritesFrameAfterFrame) {
  constexpr uint32_t kAnimationCanvas = 2048;
  ToolRun run;
  const std::string out = dir / "frames.pgm";
  const int64_t growth =
      GrowthKBOf("convert " + dir.Write("frames.png", ManySmallFrames(kAnimationCanvas)) + " " + out, run, dir);
  ASSERT_EQ(run.status, 0) << run.output;
  // The first frame and the canvas (4 MB each); composed all at once, 40 x 4 MB and as much
  // again for the file.
  EXPECT_LT(growth, 64 << 10);
  // Forty grey images one after another, each its header and its pixels, read where the
  // frames lie.
  std::ifstream written(out, std::ios::binary);
  const uint64_t size = std::filesystem::file_size(out), pixels = uint64_t(kAnimationCanvas) * kAnimationCanvas;
  const uint64_t each = size / kAnimationFrames;
  ASSERT_EQ(each * kAnimationFrames, size);
  ASSERT_GT(each, pixels);
  const uint64_t header = each - pixels;
  const auto at = [&](uint64_t offset, size_t count) {
    std::string bytes(count, '\0');
    written.seekg(std::streamoff(offset));
    written.read(bytes.data(), std::streamsize(count));
    return bytes;
  };
  const std::string firstHeader = at(0, header);
  // Each image holds the frames up to its own, one pixel each on the diagonal.
  for (uint32_t i = 0; i < kAnimationFrames; ++i) {
    ASSERT_EQ(at(i * each, header), firstHeader) << i;
    for (uint32_t k = 1; k < kAnimationFrames; ++k)
      ASSERT_EQ(at(i * each + header + k * kAnimationCanvas + k, 1)[0], k <= i ? char(k) : 0) << i << ", " << k;
  }
}

// Every animation fixture converted to a format of one image a file and to an animated PNG:
// the file holds what saving the composed images all at once gives.
TEST_F(ImgconvTool, ConvertOfAnAnimationWritesTheComposedImages) {
  for (const char* name : {"full-frames.png", "dispose-blend.png", "default-image.png", "indexed.png", "rgb.png"})
    for (const char* extension : {"bmp", "png"}) {
      SCOPED_TRACE(std::string(name) + " to " + extension);
      const std::string out = dir / (std::string("out.") + extension);
      const ToolRun run = Imgconv("convert " + DataPath(std::string("apng/") + name) + " " + out);
      ASSERT_EQ(run.status, 0) << run.output;
      TDynImageDataArray images;
      ASSERT_TRUE(FileFormatForExtension("png")->LoadImagesFromFile(DataPath(std::string("apng/") + name), images, false));
      gui::TMemoryStream expected;
      EXPECT_TRUE(FileFormatForExtension(extension)->SaveImagesToStream(expected, images, false));
      FreeImageDataArray(images);
      EXPECT_EQ(ReadFileBytes(out), std::string(static_cast<const char*>(expected.Memory()), size_t(expected.Size())));
    }
}

TEST_F(ImgconvTool, ConvertSavesInTheFormatOfTheExtension) {
  const std::string out = dir / "out.dib";
  ToolRun run = Imgconv("convert " + DataPath("bmp/rgb24-v5.bmp") + " " + out + " --format r5g6b5");
  ASSERT_EQ(run.status, 0) << run.output;
  Image image;
  ASSERT_TRUE(DecodeBitmap(ReadFileBytes(out), image.image));
  EXPECT_EQ(image.image.Format, TDataFormat::R5G6B5);
  EXPECT_EQ(image.image.Width, 37);

  const std::string kept = dir.Write("kept.bmp", "old");
  run = Imgconv("convert " + DataPath("bmp/rgb24-v5.bmp") + " " + dir / "x.unknown");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("no image file format has the extension \"unknown\""), std::string::npos) << run.output;
  run = Imgconv("convert " + dir.Write("junk.bmp", "junk") + " " + kept);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(ReadFileBytes(kept), "old");
  // Bad usage ends with 1, as every probe's does; asked for, the usage goes to stdout and
  // ends with 0.
  run = Imgconv("convert only-one");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "imgconv: wrong arguments for convert; usage: imgconv convert IN OUT [--format NAME]; try imgconv --help\n");
  run = Imgconv("--help 2>/dev/null");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.rfind("usage: imgconv info FILE\n", 0), 0u) << run.output;
}

// A file that is not there is reported as not found by every command that reads one, not
// as a file in no known format.
TEST_F(ImgconvTool, AMissingFileIsReportedAsNotFound) {
  const std::string missing = dir / "missing.png";
  for (const std::string& arguments : {"info " + missing, "convert " + missing + " " + dir / "out.bmp",
                                       "pam " + missing + " " + dir / "out.pam"}) {
    const ToolRun run = Imgconv(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.output, "imgconv: " + missing + ": Cannot open file \"" + missing + "\". No such file or directory\n")
        << arguments;
  }
}

// Every refusal is one line that names the file it concerns first: the output the user gave
// (not the file written first beside it), a name holding a tab or a newline escaped as the
// probes print names, and a write that fails said as such.
TEST_F(ImgconvTool, ARefusalIsOneLineNamingTheFile) {
  const std::string picture = DataPath("bmp/rgb24-v5.bmp");
  const std::string odd = dir.Write("a\tb\nc\\d.bmp", "junk"), oddShown = dir / "a\\x09b\\x0Ac\\\\d.bmp";
  const std::string unmade = dir / "no-folder/out.bmp";
  const struct {
    std::string Arguments, Says;
  } cases[] = {
      {"info '" + odd + "'", oddShown + ": not an image in any known format"},
      {"convert '" + odd + "' " + dir / "out.bmp", oddShown + ": not an image in any known format"},
      {"convert " + picture + " " + unmade, unmade + ": Cannot create file \"" + unmade + "\". No such file or directory"},
      {"convert " + picture + " " + dir / "out.bmp --format bogus", "--format bogus: unknown data format"},
      {"pam " + picture + " /dev/full", "/dev/full: cannot write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const ToolRun run = Imgconv(c.Arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "imgconv: " + c.Says + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "out.bmp"));
}

TEST_F(ImgconvTool, PamHoldsTheFirstImageAsRGBA) {
  const std::string out = dir / "out.pam";
  const ToolRun run = Imgconv("pam " + DataPath("bmp/argb32-v5.bmp") + " " + out);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string pam = ReadFileBytes(out);
  const std::string header = "P7\nWIDTH 13\nHEIGHT 7\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  ASSERT_EQ(pam.substr(0, header.size()), header);
  EXPECT_EQ(pam.substr(header.size()), ReadFileBytes(DataPath("bmp/argb32-v5.rgba")));
}
