// Check and node images as painting asks for them: recorded by the image lists, with the
// index table of the check images, hot and disabled variants, ghosting and overlays.
#include <gtest/gtest.h>

#include "platform/win/user/controls/ImageList.h"
#include "tree/tests/TreePaintKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using namespace win;

using TreeImages = TreePaintTest;

TEST_F(TreeImages, CheckImagesFollowTheIndexTable) {
  auto* tree = MakePaintTree(1);
  TRecordingImageList checks;
  tree->SetCustomCheckImages(&checks);
  tree->SetCheckImageKind(ckCustom);
  tree->TreeOptionsObject()->SetMiscOptions(tree->TreeOptionsObject()->MiscOptions() + TVTMiscOptions{toCheckSupport});
  PVirtualNode node = tree->GetFirstNode();
  struct Case {
    TCheckType Type;
    TCheckState State;
    bool Disabled, Hot;
    int Expected;
  };
  const Case cases[] = {
      {ctCheckBox, csUncheckedNormal, false, false, 9},     {ctCheckBox, csUncheckedNormal, false, true, 10},
      {ctCheckBox, csUncheckedPressed, false, true, 11},    {ctCheckBox, csCheckedNormal, false, false, 13},
      {ctCheckBox, csCheckedNormal, true, true, 16},        {ctTriStateCheckBox, csMixedNormal, false, false, 17},
      {ctTriStateCheckBox, csMixedNormal, false, true, 18}, {ctTriStateCheckBox, csMixedPressed, true, false, 20},
      {ctRadioButton, csUncheckedNormal, false, false, 1},  {ctRadioButton, csCheckedNormal, false, true, 6},
      {ctRadioButton, csCheckedPressed, true, false, 8},    {ctButton, csCheckedNormal, false, false, 21},
      {ctButton, csUncheckedPressed, false, false, 23},     {ctButton, csCheckedNormal, true, true, 24},
  };
  for (const Case& c : cases) {
    node->CheckType = c.Type;
    node->CheckState = c.State;
    if (c.Disabled) node->Flags.Include(nfDisabled);
    else node->Flags.Exclude(nfDisabled);
    tree->SetHot(c.Hot ? node : nullptr);
    checks.Draws.clear();
    Print(tree);
    ASSERT_EQ(checks.Draws.size(), 1u);
    EXPECT_EQ(checks.Draws[0].Index, c.Expected) << c.Type << " " << c.State << " " << c.Disabled << c.Hot;
    EXPECT_EQ(checks.Draws[0].X, ContentLeft);
    EXPECT_EQ(checks.Draws[0].Style, ILD_TRANSPARENT);
  }
  // A disabled tree shows the disabled variant, never the hot one; no check type, no image.
  node->Flags.Exclude(nfDisabled);
  node->CheckType = ctCheckBox;
  node->CheckState = csCheckedNormal;
  tree->SetEnabled(false);
  checks.Draws.clear();
  Print(tree);
  ASSERT_EQ(checks.Draws.size(), 1u);
  EXPECT_EQ(checks.Draws[0].Index, 16);
  node->CheckType = ctNone;
  checks.Draws.clear();
  Print(tree);
  EXPECT_TRUE(checks.Draws.empty());
  // Without a node the table answers for the type and state given.
  EXPECT_EQ(tree->GetCheckImage(nullptr, ctRadioButton, csCheckedPressed, true), 7);
  EXPECT_EQ(tree->GetCheckImage(nullptr, ctCheckBox, csMixedNormal, false), 20);
}

TEST_F(TreeImages, NodeImagesWithStateImagesGhostingAndOverlays) {
  auto* tree = MakePaintTree(1);
  TRecordingImageList images(20), states(20);
  tree->SetImages(&images);
  tree->SetStateImages(&states);
  PVirtualNode node = tree->GetFirstNode();
  bool ghosted = false;
  int overlay = -1;
  tree->OnGetImageIndex = [&](TBaseVirtualTree*, PVirtualNode, TVTImageKind Kind, TColumnIndex, bool& Ghosted,
                              int& Index) {
    switch (Kind) {
      case ikNormal: Index = 3; Ghosted = ghosted; break;
      case ikSelected: Index = 4; break;
      case ikState: Index = 7; break;
      case ikOverlay: Index = overlay; break;
    }
  };
  const auto paint = [&] {
    images.Draws.clear();
    states.Draws.clear();
    Print(tree);
  };
  tree->SetColor(clWhite);
  paint();
  ASSERT_EQ(states.Draws.size(), 1u);
  ASSERT_EQ(images.Draws.size(), 1u);
  // Packed towards the content: state image first, the normal one 2 pixels after it.
  EXPECT_EQ(states.Draws[0].X, ContentLeft);
  EXPECT_EQ(states.Draws[0].Index, 7);
  EXPECT_EQ(images.Draws[0].X, ContentLeft + 16 + 2);
  EXPECT_EQ(images.Draws[0].Index, 3);
  EXPECT_EQ(images.Draws[0].Style, ILD_TRANSPARENT);
  EXPECT_EQ(images.Draws[0].Blend, clWhite);
  EXPECT_TRUE(images.Draws[0].Enabled);

  // Overlays 0-14 ride on the style; 15 and above are drawn as images of their own.
  overlay = 2;
  paint();
  ASSERT_EQ(images.Draws.size(), 1u);
  EXPECT_EQ(images.Draws[0].Style, ILD_TRANSPARENT | (3u << 8));
  overlay = 15;
  paint();
  ASSERT_EQ(images.Draws.size(), 2u);
  EXPECT_EQ(images.Draws[1].Index, 15);
  EXPECT_EQ(images.Draws[1].X, images.Draws[0].X);
  overlay = -1;

  // Ghosted images blend while the tree is focused (or with toGhostedIfUnfocused).
  ghosted = true;
  paint();
  EXPECT_EQ(images.Draws[0].Style & ILD_BLEND50, 0u);
  tree->TreeOptionsObject()->SetPaintOptions(DefaultPaintOptions + TVTPaintOptions{toGhostedIfUnfocused});
  paint();
  EXPECT_EQ(images.Draws[0].Style & ILD_BLEND50, ILD_BLEND50);
  ghosted = false;

  // A selected node asks for its selected image, drawn blended against the system highlight.
  node->Flags.Include(nfSelected);
  paint();
  EXPECT_EQ(images.Draws[0].Index, 4);
  EXPECT_EQ(images.Draws[0].Style & ILD_BLEND50, ILD_BLEND50);
  EXPECT_EQ(images.Draws[0].Blend, clDefault);
  node->Flags.Exclude(nfSelected);

  node->Flags.Include(nfDisabled);
  paint();
  EXPECT_FALSE(images.Draws[0].Enabled);
  node->Flags.Exclude(nfDisabled);

  // OnGetImageIndexEx wins: OnGetImageIndex is not asked, and its list draws.
  TRecordingImageList other(20);
  int plainAsked = 0;
  tree->OnGetImageIndex = [&](TBaseVirtualTree*, PVirtualNode, TVTImageKind, TColumnIndex, bool&, int&) { ++plainAsked; };
  tree->OnGetImageIndexEx = [&](TBaseVirtualTree*, PVirtualNode, TVTImageKind Kind, TColumnIndex, bool&, int& Index,
                                TCustomImageList*& List) {
    if (Kind == ikNormal) {
      Index = 5;
      List = &other;
    }
  };
  paint();
  EXPECT_EQ(plainAsked, 0);
  EXPECT_TRUE(images.Draws.empty());
  ASSERT_EQ(other.Draws.size(), 1u);
  EXPECT_EQ(other.Draws[0].Index, 5);
  EXPECT_EQ(other.Draws[0].X, ContentLeft);  // no state image now
}

}  // namespace
}  // namespace vt::testing
