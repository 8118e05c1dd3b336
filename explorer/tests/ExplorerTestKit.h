#pragma once
// The explorer tree's test kit: the shell library and the explorer's unit started as the
// program starts them, a descendant that publishes what the finder's form stores and records
// the virtual operations other areas will fill, and a form to host trees on the headless
// display.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "explorer/ExplorerTree.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "shell/ShellModules.h"
#include "tree/TreeGlobals.h"

namespace vet::testing {

// An explorer tree published as the finder's form stores it; the operations other areas
// give their work are recorded, in order, as their names with the switch value.
class TTestExplorerTree : public TCustomVirtualExplorerTree {
  QUORVEX_CLASS(TTestExplorerTree, TCustomVirtualExplorerTree)

public:
  using TCustomVirtualExplorerTree::TCustomVirtualExplorerTree;
  using TCustomVirtualExplorerTree::AssignTo;
  using TCustomVirtualExplorerTree::DoGetImageIndex;
  using TCustomVirtualExplorerTree::DoGetNodeHint;
  using TCustomVirtualExplorerTree::DoHeaderClick;
  using TCustomVirtualExplorerTree::DoStateChange;

  std::vector<std::string> Calls;
  int Rebuilds = 0;     // rebuilds that ran (OnRootRebuild would say the same)
  bool Ready = true;    // what AllControlsReady answers

  void RebuildFromRoot() override {
    const int before = RootRebuilds;
    TCustomVirtualExplorerTree::RebuildFromRoot();
    if (RootRebuilds != before) ++Rebuilds;
  }
  void DoRootRebuild() override {
    ++RootRebuilds;
    Calls.push_back("RootRebuild");
    TCustomVirtualExplorerTree::DoRootRebuild();
  }
  void SetThreadedImages(bool Value) override {
    Record("ThreadedImages", Value);
    TCustomVirtualExplorerTree::SetThreadedImages(Value);
  }
  void SetThreadedExpandMark(bool Value) override {
    Record("ThreadedExpandMark", Value);
    TCustomVirtualExplorerTree::SetThreadedExpandMark(Value);
  }
  void UpdateChangeNotifier(bool Value) override { Record("ChangeNotifier", Value); }
  void SetContextMenusEnabled(bool Value) override {
    Record("ContextMenus", Value);
    TCustomVirtualExplorerTree::SetContextMenusEnabled(Value);
  }
  bool RefreshTree(bool RestoreTopNode) override {
    Record("RefreshTree", RestoreTopNode);
    return true;
  }
  void RebuildHeader(shell::TNamespace* Namespace) override {
    Calls.push_back("RebuildHeader");
    TCustomVirtualExplorerTree::RebuildHeader(Namespace);
  }
  bool AllControlsReady() override { return Ready; }

  int NodesAtLoaded = -1;             // top nodes when loading ended
  std::function<void()> WhileLoading;  // runs as loading ends, before the tree's own Loaded
  void Loaded() override {
    NodesAtLoaded = int(RootNodeCount());
    if (WhileLoading) WhileLoading();
    TCustomVirtualExplorerTree::Loaded();
  }

#define VET_P QUORVEX_PROPERTY
  QUORVEX_PUBLISHED(VET_P(Align).Default(gui::alNone), VET_P(Enabled).Default(true), VET_P(Visible).Default(true),
                    VET_P(Active), VET_P(BackGndMenu), VET_P(ColumnDetails), VET_P(ColumnMenuItemCount),
                    VET_P(DefaultNodeHeight).Default(18), VET_P(DragHeight).Default(350),
                    VET_P(DragWidth).Default(200), VET_P(ExplorerComboBox), VET_P(FileObjects).Default(DefaultFileObjects),
                    VET_P(FileSizeFormat), VET_P(FileSort), VET_P(Header), VET_P(HintMode).Default(vt::hmDefault),
                    VET_P(NodeDataSize).Default(-1), VET_P(RootFolder), VET_P(RootFolderCustomPath),
                    VET_P(ShellContextSubMenu), VET_P(ShellContextSubMenuCaption), VET_P(TabOrder),
                    VET_P(TabStop), VET_P(TreeOptions), VET_P(VirtualExplorerTree),
                    QUORVEX_EVENT(OnChange), QUORVEX_EVENT(OnRootChange), QUORVEX_EVENT(OnRootChanging),
                    QUORVEX_EVENT(OnRootRebuild))
#undef VET_P

private:
  void Record(const char* Name, bool Value) { Calls.push_back(std::string(Name) + (Value ? "(1)" : "(0)")); }
  int RootRebuilds = 0;
};

inline void StartExplorerUnits() {
  static const std::array modules = {shell::CommonResourcesModule, shell::ShellTypesModule,
                                     shell::CommonUtilitiesModule, shell::ShellUtilitiesModule,
                                     shell::CommonObjectsModule,   shell::VirtualResourcesModule,
                                     shell::VirtualShellNotifierModule, ExplorerTreeModule,
                                     vt::TreeControlModule};
  gui::InitializeModules(modules);
}

class ExplorerTest : public gui::testing::HeadlessAppTest {
protected:
  ExplorerTest() { StartExplorerUnits(); }
  ~ExplorerTest() override {
    if (FForm) {
      FForm->BeforeDestruction();
      delete FForm;
    }
  }

  gui::TForm* Form() {
    if (!FForm) {
      FForm = new gui::TForm(nullptr);
      FForm->SetBounds(50, 50, 420, 340);
      FForm->Show();
      session.PumpUntilIdle();
    }
    return FForm;
  }
  // A tree owned by the form; with a window when Shown.
  TTestExplorerTree* MakeTree(bool Shown = false) {
    auto* tree = new TTestExplorerTree(Form());
    if (Shown) {
      tree->SetParent(Form());
      tree->SetBounds(10, 10, 300, 200);
      tree->HandleNeeded();
      session.PumpUntilIdle();
    }
    return tree;
  }
  // Frees the form's explorer trees, letting them unregister, and pumps what they posted.
  void DeleteTrees() {
    gui::TForm* form = Form();
    for (int i = form->ComponentCount() - 1; i >= 0; --i)
      if (auto* tree = dynamic_cast<TCustomVirtualExplorerTree*>(form->Components(i))) delete tree;
    session.PumpUntilIdle();
  }
  static std::string Write(gui::TComponent* Component) {
    gui::TStringStream stream;
    stream.WriteComponent(Component);
    return stream.DataString();
  }

private:
  gui::TForm* FForm = nullptr;
};

}  // namespace vet::testing
