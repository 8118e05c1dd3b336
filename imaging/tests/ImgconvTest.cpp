// The imgconv tool, run as a program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "imaging/tests/BitmapTestSupport.h"
#include "imaging/tests/ImagingPngTestSupport.h"
#include "imaging/tests/ImagingTestSupport.h"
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

// A small animation of many one-pixel frames on a 4096 x 4096 canvas: composed, every frame
// would take a canvas of its own (40 x 16 MB) only for its size to be printed.
TEST_F(ImgconvTool, InfoOfAnAnimationTellsItsFramesWithoutComposingThem) {
  constexpr uint32_t kCanvas = 4096, kFrames = 40;
  std::string file = std::string(PngSignatureBytes) + Chunk("IHDR", IhdrData(kCanvas, kCanvas, 8, 0)) +
                     Chunk("acTL", Be32(kFrames) + Be32(0)) + FcTL(0, kCanvas, kCanvas, 0, 0) +
                     Chunk("IDAT", GrayRows(kCanvas, kCanvas, 0));
  for (uint32_t i = 1; i < kFrames; ++i)
    file += FcTL(2 * i - 1, 1, 1, i, i, 0, 1) + FdAT(2 * i, GrayRows(1, 1, char(i)));
  file += Chunk("IEND");
  ASSERT_LT(file.size(), 64u << 10);

  // Measured by time(1), started afresh: a child of this process would count its pages too.
  const std::string peak = dir / "peak";
  const ToolRun run = Imgconv("info " + dir.Write("frames.png", file), "/usr/bin/time -f %M -o " + peak + " ");
  ASSERT_EQ(run.status, 0) << run.output;
  std::string expected = "format: png (Portable Network Graphics)\nimages: 40\n0: 4096 x 4096 Gray8\n";
  for (uint32_t i = 1; i < kFrames; ++i) expected += std::to_string(i) + ": 1 x 1 Gray8\n";
  EXPECT_EQ(run.output, expected);
  // The first frame (16 MB) and the program; the composed canvases would be 640 MB.
  EXPECT_LT(std::stoll(ReadFileBytes(peak)), 160 << 10);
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
  EXPECT_EQ(run.output.rfind("imgconv: wrong arguments for convert; usage: imgconv info FILE | ", 0), 0u) << run.output;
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
    EXPECT_EQ(run.output, "imgconv: Cannot open file \"" + missing + "\". No such file or directory\n") << arguments;
  }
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
