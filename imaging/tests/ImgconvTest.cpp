// The imgconv tool, run as a program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "imaging/tests/BitmapTestSupport.h"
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

ToolRun Imgconv(const std::string& arguments) {
  const std::string command = std::string(gui::testing::paths::Imgconv) + " " + arguments + " 2>&1";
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
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("no image file format has the extension \"unknown\""), std::string::npos) << run.output;
  run = Imgconv("convert " + dir.Write("junk.bmp", "junk") + " " + kept);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadFileBytes(kept), "old");
  EXPECT_EQ(Imgconv("convert only-one").status, 2);
  // Asked for, the usage goes to stdout and ends with 0.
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
    EXPECT_EQ(run.status, 1) << arguments;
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
