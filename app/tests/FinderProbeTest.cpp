// finder_probe, run as its own process on a folder made for it, prints what the same steps
// show in the window here.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <memory>
#include <sstream>

#include "app/tests/FinderTestSupport.h"
#include "app/tests/ProcessOutput.h"
#include "platform/gui/tests/BuildPaths.h"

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

  // The reference and the folder however they are spelt, relative to the current folder too:
  // the picture the open dialog names and the folder the tree leads to are the same.
  const std::string pics = "'" + dir / "pics'";
  const std::pair<std::string, std::string> spellings[] = {
      {"'" + dir / "reference.bmp'", pics},
      {"reference.bmp", pics},
      {"'" + dir.Path() + "//pics/../reference.bmp'", pics},
      {"reference.bmp", "pics"},
      {"./reference.bmp", "./pics/"},
      {"pics/../reference.bmp", "pics/sub/.."},
  };
  for (const auto& [reference, folder] : spellings) {
    SCOPED_TRACE(reference + " " + folder);
    const std::string printed = Output("cd '" + dir.Path() + "' && " + gui::testing::paths::FinderProbe +
                                       " --reference " + reference + " --folder " + folder +
                                       " --level 1 --subfolders 2>&1");
    EXPECT_EQ(printed, shown.str());
  }
}

TEST(FinderProbe, BadArgumentsAreRefusedWithUsage) {
  for (const char* args : {"", "--reference", "--reference a --folder b --level 9", "--frobnicate"}) {
    const std::string printed = Output(std::string(gui::testing::paths::FinderProbe) + " " + args +
        " 2>&1; echo \"status $?\"");
    EXPECT_NE(printed.find("usage: finder_probe"), std::string::npos) << args;
    EXPECT_NE(printed.find("status 1"), std::string::npos) << args;
  }
}

// References no search can start from: a folder (the open dialog would browse into it), a
// FIFO nobody writes to, an endless device, a file that is no picture. Each ends the probe
// with one line naming it and status 2, and no result is printed.
TEST_F(FinderTest, ProbeRefusesAReferenceThatIsNoLoadablePictureFile) {
  std::filesystem::create_directories(dir / "pics");
  WritePicture(dir / "pics/b.png", Pattern());
  {
    std::ofstream text(dir / "notes.bmp", std::ios::binary);
    text << "not a picture at all";
  }
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const std::string& reference :
       {dir / "pics", dir / "fifo", std::string("/dev/zero"), dir / "notes.bmp", dir / "missing.bmp"}) {
    SCOPED_TRACE(reference);
    const std::string printed = Output(std::string(gui::testing::paths::FinderProbe) + " --reference '" + reference +
        "' --folder '" +
                                       dir / "pics" + "' 2>&1; echo \"status $?\"");
    EXPECT_EQ(printed.rfind("finder_probe: " + reference + ": ", 0), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << printed;
    EXPECT_NE(printed.find("status 2"), std::string::npos) << printed;
  }
}

}  // namespace
}  // namespace app::testing
