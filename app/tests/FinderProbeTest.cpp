// finder_probe, run as its own process on a folder made for it, prints what the same steps
// show in the window here.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "app/tests/FinderTestSupport.h"
#include "app/tests/ProcessOutput.h"

namespace app::testing {
namespace {

TEST_F(FinderTest, ProbePrintsWhatTheWindowShows) {
  std::filesystem::create_directories(dir / "pics/sub");
  WritePicture(dir / "reference.bmp", Pattern());
  WritePicture(dir / "pics/b.png", Pattern());
  WritePicture(dir / "pics/a.bmp", ChangedBytes(20000));
  WritePicture(dir / "pics/sub/c.tga", Pattern(2, 2));
  WritePicture(dir / "pics/sub/d.jpg", Altered());

  driver->OpenReference(dir / "reference.bmp");
  driver->SelectFolder(dir / "pics");
  driver->SetLevel(1);
  driver->SetSubfolders(true);
  driver->Find();
  std::ostringstream shown;
  for (const std::string& path : driver->Results()) shown << path << "\n";
  shown << form->Panel2->Caption() << "\n" << driver->LastCounter() << "\n";
  EXPECT_EQ(shown.str(), dir / "pics/b.png\n" + dir / "pics/sub/c.tga\nFind Complete\n4 images be compared\n");

  const std::string printed = Output(std::string(FINDER_PROBE) + " --reference '" + dir / "reference.bmp" +
                                  "' --folder '" + dir / "pics" + "' --level 1 --subfolders 2>&1");
  EXPECT_EQ(printed, shown.str());
}

TEST(FinderProbe, BadArgumentsAreRefusedWithUsage) {
  for (const char* args : {"", "--reference", "--reference a --folder b --level 9", "--frobnicate"}) {
    const std::string printed = Output(std::string(FINDER_PROBE) + " " + args + " 2>&1; echo \"status $?\"");
    EXPECT_NE(printed.find("usage: finder_probe"), std::string::npos) << args;
    EXPECT_NE(printed.find("status 2"), std::string::npos) << args;
  }
}

}  // namespace
}  // namespace app::testing
