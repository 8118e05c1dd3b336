// The finder starts the list view library after the shell's objects and before the
// virtual resources, and stops it through the same module; the shell's thread manager and
// change notifier, and the explorer's auto-complete and scroll-bar units, start in their
// places among the shell's units.
#include <gtest/gtest.h>

#include <algorithm>

#include "listview/Startup.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "skin/engine/SkinShellFolder.h"
#include "skin/forms/FormSkinningModule.h"

namespace {

TEST(ModuleList, StartsTheListviewAfterTheShellObjects) {
  const auto modules = gui::ProgramModules();
  const auto at = [&](std::string_view name) {
    return std::find_if(modules.begin(), modules.end(), [&](const gui::TModule& m) { return m.Name == name; });
  };
  ASSERT_NE(at("BriskListview"), modules.end());
  EXPECT_LT(at("CommonObjects"), at("BriskListviewAccessible"));
  EXPECT_LT(at("BriskListviewAccessible"), at("BriskListview"));
  EXPECT_LT(at("BriskListview"), at("VirtualResources"));
  EXPECT_EQ(at("BriskListview")->Initialize, &lv::InitializeBriskListview);
  EXPECT_EQ(at("BriskListview")->Finalize, &lv::FinalizeBriskListview);
}

TEST(ModuleList, StartsTheShellsThreadsAndNotifierInTheirPlaces) {
  const auto modules = gui::ProgramModules();
  const auto at = [&](std::string_view name) {
    return std::find_if(modules.begin(), modules.end(), [&](const gui::TModule& m) { return m.Name == name; });
  };
  const char* order[] = {"CommonUtilities", "CommonDataObject", "ThreadManager",       "ShellUtilities",
                         "VirtualResources", "VirtualShellAutoComplete", "VirtualShellNotifier",
                         "VirtualScrollbars", "VirtualExplorerTree"};
  for (const char* name : order) ASSERT_NE(at(name), modules.end()) << name;
  for (size_t i = 1; i < std::size(order); ++i) EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i];
}

// The form skinning answers the skin engine once the manager's unit has started, and its
// shutdown (which frees the window manager's library) runs before that unit's.
TEST(ModuleList, StartsTheFormSkinningAfterTheSkinManager) {
  const auto modules = gui::ProgramModules();
  const auto at = [&](std::string_view name) {
    return std::find_if(modules.begin(), modules.end(), [&](const gui::TModule& m) { return m.Name == name; });
  };
  ASSERT_NE(at("FormSkinning"), modules.end());
  EXPECT_LT(at("SkinManager"), at("FormSkinning"));
  EXPECT_EQ(at("FormSkinning")->Initialize, skin::FormSkinningModule.Initialize);
}

// The skinning library's shell-folder unit starts after the texts taken from user32 and
// before the one taken from comctl32.
TEST(ModuleList, StartsTheSkinShellFolderUnitBetweenTheSystemTexts) {
  const auto modules = gui::ProgramModules();
  const auto at = [&](std::string_view name) {
    return std::find_if(modules.begin(), modules.end(), [&](const gui::TModule& m) { return m.Name == name; });
  };
  ASSERT_NE(at("ShellFolder"), modules.end());
  EXPECT_EQ(at("SkinUserTexts") + 1, at("ShellFolder"));
  EXPECT_EQ(at("ShellFolder") + 1, at("SkinComCtlText"));
  EXPECT_EQ(at("ShellFolder")->Initialize, skin::ShellFolderModule.Initialize);
  EXPECT_EQ(at("ShellFolder")->Finalize, skin::ShellFolderModule.Finalize);
}

}  // namespace
