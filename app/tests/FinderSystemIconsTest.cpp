// The finder starts, shows its folder tree and searches when the system's small-icon list has
// no images: the skinning library wraps the empty list at start-up and nothing draws from it.
#include <optional>

#include "app/tests/FinderTestSupport.h"
#include "graphics/AlphaImageList.h"
#include "skin/engine/SkinShellFolder.h"
#include "skin/engine/tests/EmptiedSystemIcons.h"

namespace app::testing {
namespace {

std::optional<skin::testing::TEmptiedSystemIcons> Emptied;

class FinderWithoutSystemIcons : public FinderTest {
protected:
  // The modules of earlier tests stop first, so that every one starts on the empty list.
  FinderWithoutSystemIcons() : FinderTest([] {
    gui::FinalizeModules();
    Emptied.emplace();
  }) {}
  // The modules stay started, as after every finder test; the wrapped list gets its images back.
  ~FinderWithoutSystemIcons() override { Emptied.reset(); }
};

TEST_F(FinderWithoutSystemIcons, StartsShowsItsTreeAndSearches) {
  ASSERT_NE(skin::SystemSmallImages, nullptr);
  EXPECT_EQ(skin::SystemSmallImages->Count(), 0);
  EXPECT_NE(skin::DesktopFolderObject, nullptr);
  EXPECT_TRUE(form->Showing());
  EXPECT_EQ(form->Tree1->RootNodeCount(), 1u);

  std::filesystem::create_directories(dir / "pics");
  WritePicture(dir / "reference.bmp", Pattern());
  WritePicture(dir / "pics/same.bmp", Pattern());
  driver->OpenReference(dir / "reference.bmp");
  driver->SelectFolder(dir / "pics");
  driver->Find();
  EXPECT_EQ(form->Panel2->Caption(), "Find Complete");
  EXPECT_EQ(driver->Results(), Paths({"pics/same.bmp"}));
  SaveScreenshot("finder-without-system-icons.png");
}

}  // namespace
}  // namespace app::testing
