// Folders named in Hebrew, Arabic, Korean and with emoji, as the finder's folder tree shows
// them: the tree reaches each by clicks and the window is saved for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/tests/FinderTestSupport.h"

namespace app::testing {

TEST_F(FinderTest, FolderTreeShowsNamesInEveryScript) {
  const char* const names[] = {
      "\xD7\xAA\xD7\x9E\xD7\x95\xD7\xA0\xD7\x95\xD7\xAA 2024",              // Hebrew "pictures", then digits
      "\xD8\xB5\xD9\x88\xD8\xB1 \xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD8\xA6\xD9\x84\xD8\xA9",  // Arabic "family pictures"
      "\xEC\x82\xAC\xEC\xA7\x84",                                           // Korean "photos"
      "\xF0\x9F\x93\xB7 Camera",                                            // emoji
  };
  for (const char* name : names) std::filesystem::create_directory(dir / name);
  for (const char* name : names) EXPECT_NO_THROW(driver->SelectFolder(dir / name)) << name;
  SaveScreenshot("finder-tree-scripts.png");
}

}  // namespace app::testing
