// Folder names in scripts the tree's face lacks (CJK, emoji) and with combining accents, as
// the explorer tree shows them on the headless display: drawn with a face that has them,
// never as boxes. The screenshot is explorer_scripts.png.
#include <gtest/gtest.h>

#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/tests/ScriptSamples.h"

namespace vet::testing {
namespace {

using ExplorerScripts = ExplorerFoldersTest;

TEST_F(ExplorerScripts, FolderNamesInOtherScriptsAreDrawnWithAFaceThatHasThem) {
  const std::string box = win::Utf16ToUtf8(win::testing::kNoFace);
  std::vector<std::string> names;
  for (const auto& sample : win::testing::ScriptSamples())
    if (win::testing::InstalledFacesCover(sample.text)) names.push_back(win::Utf16ToUtf8(sample.text));
    else std::printf("no installed face has the %s sample: not checked\n", sample.name);
  if (names.empty()) GTEST_SKIP() << "no installed face has any of the scripts";
  Make({"root/" + box + "/"});
  for (const std::string& name : names) Make({"root/" + name + "/"});
  TTestExplorerTree* tree = TreeAt("root");
  tree->SetBounds(10, 10, 300, 200);
  session.PumpUntilIdle();
  SaveScreenshot(tree->Handle(), "explorer_scripts.png");
  const win::Surface shot = session.Capture(tree->Handle());

  const auto inkOf = [&](vt::PVirtualNode node) {
    const gui::TRect r = tree->GetNodeDisplayRect(node, vt::NoColumn, true);
    return win::testing::InkIn(shot, r);
  };
  vt::PVirtualNode top = tree->GetFirstNode();
  ASSERT_NE(top, nullptr);
  vt::PVirtualNode boxNode = Child(tree, top, box);
  ASSERT_NE(boxNode, nullptr);
  const win::testing::Ink boxInk = inkOf(boxNode);
  ASSERT_GT(boxInk.Width(), 0);
  for (const std::string& name : names) {
    vt::PVirtualNode node = Child(tree, top, name);
    ASSERT_NE(node, nullptr) << name;
    const win::testing::Ink ink = inkOf(node);
    EXPECT_GT(ink.Width(), 0) << name;
    EXPECT_FALSE(win::testing::Contains(ink, boxInk)) << name << " is drawn with a box";
  }
}

}  // namespace
}  // namespace vet::testing
