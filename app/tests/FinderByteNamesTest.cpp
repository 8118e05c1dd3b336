// Folders and pictures whose names are not UTF-8 (Latin-1 here), picked as a user picks them:
// the folder in the tree, the picture in the open dialog's lists, a result in the list; and
// named to the probes as arguments. Every road keeps the name's bytes.
#include <filesystem>
#include <sstream>

#include "app/tests/FinderTestSupport.h"
#include "app/tests/ProcessOutput.h"
#include "platform/gui/tests/BuildPaths.h"

namespace app::testing {
namespace {

// "café" and "réf.png" in Latin-1, and a byte copy of the reference beside it.
class ByteNamesTest : public FinderTest {
protected:
  ByteNamesTest() {
    std::filesystem::create_directory(cafe);
    WritePicture(dir / "start.bmp", Altered());
    WritePicture(reference, Pattern());
    std::filesystem::copy_file(reference, copy);
    WritePicture(cafe + "/other.bmp", Altered());
  }

  const std::string cafe = dir / "caf\xe9";
  const std::string reference = cafe + "/r\xe9" "f.png";
  const std::string copy = cafe + "/copie\xe9.png";
};

TEST_F(ByteNamesTest, PickedInTheDialogAndTheTreeSearchedAndShown) {
  // The dialog opens where the last reference lay; there the folder and then the picture are
  // double-clicked in its lists.
  driver->OpenReference(dir / "start.bmp");
  driver->PickReference({"caf\xe9", "r\xe9" "f.png"});
  EXPECT_EQ(form->Label2->Caption(), reference);
  EXPECT_EQ(form->OpenDialog1->FileName(), reference);
  EXPECT_EQ(form->Image1->Picture()->Width(), 200);

  driver->SelectFolder(cafe);
  EXPECT_EQ(form->Label1->Caption(), cafe);
  driver->Find();
  const std::vector<std::string> found{copy, reference};
  EXPECT_EQ(driver->Results(), found);
  EXPECT_EQ(form->Panel2->Caption(), "Find Complete");
  EXPECT_EQ(driver->LastCounter(), "3 images be compared");

  // A result opens by its caption.
  driver->ClickResult(0);
  EXPECT_EQ(form->Image2->Picture()->Width(), 200);
  EXPECT_EQ(form->Panel2->Caption(), "");

  // Walking in from the parent finds the same files.
  driver->SelectFolder(dir.Path());
  driver->SetSubfolders(true);
  driver->Find();
  EXPECT_EQ(driver->Results(), found);
  EXPECT_TRUE(form->UnlistedFolders().empty());
  EXPECT_TRUE(driver->Messages().empty()) << driver->Messages().front();
}

TEST_F(ByteNamesTest, ProbesTakeTheNamesAsArguments) {
  const std::string finder = Output(std::string(gui::testing::paths::FinderProbe) + " --reference '" + reference +
                                    "' --folder '" + cafe + "' 2>&1");
  EXPECT_EQ(finder, copy + "\n" + reference + "\nFind Complete\n3 images be compared\n");

  const std::string explorer = Output(std::string(gui::testing::paths::ExplorerProbe) + " browse '" + cafe + "' 2>&1");
  EXPECT_NE(explorer.find("\nselected: " + cafe + "\n"), std::string::npos) << explorer;
}

}  // namespace
}  // namespace app::testing
