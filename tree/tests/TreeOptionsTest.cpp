// What the option setters do to the tree.
#include <gtest/gtest.h>

#include "tree/tests/TreeTestKit.h"

namespace vt::testing {
namespace {
using namespace gui;

using TreeOptionSetters = TreeTest;

// Every changed paint option takes effect, and filtered-out nodes are counted in or out
// whenever nodes exist, window or not.
TEST_F(TreeOptionSetters, ShowingHiddenNodesRecountsAlsoWithoutAWindowAndWithOtherChanges) {
  auto* tree = new TTestTree(Form());  // no window
  TStringTreeOptions* options = tree->TreeOptions();
  options->SetPaintOptions(options->PaintOptions() + TVTPaintOptions{toShowHiddenNodes});
  tree->SetRootNodeCount(4);
  PVirtualNode second = tree->RootNode()->FirstChild->NextSibling;
  second->Flags.Include(nfFilteredOut);  // shown as long as hidden nodes are
  ASSERT_EQ(tree->VisibleCount(), 4u);
  const uint32_t height = tree->RootNode()->TotalHeight;
  options->SetPaintOptions(options->PaintOptions() - TVTPaintOptions{toShowHiddenNodes});
  EXPECT_EQ(tree->VisibleCount(), 3u);
  EXPECT_EQ(tree->RootNode()->TotalHeight, height - second->NodeHeight);
  // With a window, a theme change in the same assignment does not hide the recount.
  tree->SetParent(Form());
  tree->HandleNeeded();
  options->SetPaintOptions((options->PaintOptions() + TVTPaintOptions{toShowHiddenNodes}) - TVTPaintOptions{toThemeAware});
  EXPECT_EQ(tree->VisibleCount(), 4u);
  EXPECT_EQ(tree->RootNode()->TotalHeight, height);
  EXPECT_FALSE(tree->TreeStates().Contains(tsUseThemes));
}

TEST_F(TreeOptionSetters, AnimationDurationSwitchesTheAnimatedToggle) {
  auto* tree = MakeTree();
  tree->SetAnimationDuration(0);
  EXPECT_FALSE(tree->TreeOptions()->AnimationOptions().Contains(toAnimatedToggle));
  tree->SetAnimationDuration(150);
  EXPECT_TRUE(tree->TreeOptions()->AnimationOptions().Contains(toAnimatedToggle));
}

TEST_F(TreeOptionSetters, ChangingFullRepaintOnResizeMakesTheWindowAgain) {
  auto* tree = MakeTree();
  const win::HWND before = tree->Handle();
  TStringTreeOptions* options = tree->TreeOptions();
  options->SetMiscOptions(options->MiscOptions() + TVTMiscOptions{toCheckSupport});
  EXPECT_EQ(tree->Handle(), before);
  options->SetMiscOptions(options->MiscOptions() - TVTMiscOptions{toFullRepaintOnResize});
  EXPECT_NE(tree->Handle(), before);
}

// Options made without a tree hold values to assign from; every setter only stores.
TEST_F(TreeOptionSetters, OptionsWithoutATreeStoreAndAssignToOne) {
  TStringTreeOptions loose(nullptr);
  loose.SetPaintOptions(DefaultPaintOptions + TVTPaintOptions{toShowHiddenNodes, toThemeAware});
  loose.SetAutoOptions(DefaultAutoOptions + TVTAutoOptions{toAutoSpanColumns});
  loose.SetSelectionOptions({toMultiSelect, toExtendedFocus});
  loose.SetMiscOptions(DefaultMiscOptions + TVTMiscOptions{toCheckSupport});
  loose.SetStringOptions({toShowStaticText});
  auto* tree = MakeTree();
  tree->TreeOptions()->Assign(&loose);
  EXPECT_EQ(tree->TreeOptions()->PaintOptions(), loose.PaintOptions());
  EXPECT_EQ(tree->TreeOptions()->SelectionOptions(), loose.SelectionOptions());
  EXPECT_EQ(tree->TreeOptions()->MiscOptions(), loose.MiscOptions());
  EXPECT_EQ(tree->TreeOptions()->StringOptions(), loose.StringOptions());
}

}  // namespace
}  // namespace vt::testing
