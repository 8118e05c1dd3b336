// Node captions in scripts the tree's face lacks (CJK, emoji) and with combining accents, as
// the headless screen shows them: drawn with a face that has them, never as boxes, and
// measured with that face, so the text rectangle fits what is drawn.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/ScriptSamples.h"
#include "tree/tests/TreePaintKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using namespace win;
using win::testing::InkIn;

using TreeScripts = TreePaintTest;

TEST_F(TreeScripts, CaptionsInOtherScriptsAreDrawnWithAFaceThatHasThem) {
  std::vector<std::u16string> captions{win::testing::kNoFace};
  std::vector<const char*> names{"box"};
  for (const auto& sample : win::testing::ScriptSamples())
    if (win::testing::InstalledFacesCover(sample.text)) {
      captions.push_back(sample.text);
      names.push_back(sample.name);
    } else {
      std::printf("no installed face has the %s sample: not checked\n", sample.name);
    }
  if (captions.size() == 1) GTEST_SKIP() << "no installed face has any of the scripts";
  auto* tree = MakeTree();
  tree->SetBounds(10, 10, 300, 160);
  tree->SetColor(clWhite);
  tree->OnGetText = [&](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType, std::u16string& Text) {
    Text = captions[Node->Index];
  };
  tree->SetRootNodeCount(unsigned(captions.size()));
  tree->Invalidate();
  session.PumpUntilIdle();
  const Surface shot = session.Capture(tree->Handle());
  SaveScreenshot(tree->Handle(), "tree_scripts.png");

  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, tree->Font()->Handle());
  win::testing::Ink box;
  for (PVirtualNode node = tree->GetFirstNode(); node; node = tree->GetNextNode(node)) {
    const std::u16string& text = captions[node->Index];
    const char* what = names[node->Index];
    const TRect r = tree->GetNodeDisplayRect(node, NoColumn, true);
    const win::testing::Ink ink = InkIn(shot, r);
    if (node->Index == 0) {
      box = ink;
      ASSERT_GT(box.Width(), 0) << "the box is drawn";
      continue;
    }
    EXPECT_FALSE(win::testing::Contains(ink, box)) << what << " is drawn with a box";
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.data(), int(text.size()), &extent);
    // The rectangle is as wide as the text measures plus the margins, and the ink fills it.
    EXPECT_GE((r.right - r.left), extent.cx) << what;
    EXPECT_LE((r.right - r.left), extent.cx + 2 * tree->TextMargin() + 1) << what;
    EXPECT_GT(ink.Width(), extent.cx * 2 / 3) << what;
    EXPECT_LE(ink.bounds.right, r.right) << what;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
}

}  // namespace
}  // namespace vt::testing
