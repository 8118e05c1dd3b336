// Browsing an explorer tree rooted at the desktop down to a folder 500 levels deep, against
// browsing to one 250 levels deep in the same run (the folders of one-letter names, one below
// the other). Counter "x_half_depth" is the deep browse's best time over the shallow one's:
// work in proportion to the depth gives about 2 (goal: at most 3); work growing with the
// square of the depth gives 4, with its cube 8.
// Expanding all of a tree rooted at the top of such a chain 2,000 levels deep (the "*" key),
// against one 200 levels deep. Counter "x_tenfold_depth": about 10 for work in proportion to
// the depth, 100 for its square. A shell folder holds no descriptor between calls, so each
// call looks its folder up by its whole path again: the system's walk of a path grows with
// its depth, and the figure lies between the two (a figure bought by keeping a descriptor in
// every folder shown is not taken: descriptors run out and mounts stay busy).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>

#include "bench/ExplorerSession.h"
#include "explorer/ExplorerTree.h"
#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "shell/ShellModules.h"
#include "shell/StandardFolders.h"
#include "shell/WideStrings.h"
#include "tree/TreeGlobals.h"

namespace {

constexpr int kDepth = 500;

// A temporary home beside chains of folders "name/d/d/...".
class Chains {
public:
  Chains() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ + "/home");
    setenv("HOME", (root_ + "/home").c_str(), 1);
  }
  ~Chains() { std::filesystem::remove_all(root_); }
  // The top of a new chain `depth` folders deep.
  std::string Make(const std::string& name, int depth) {
    const std::string top = root_ + "/" + name;
    // One level at a time: creating the whole path at once fails near the path limit.
    for (int level = 0; level <= depth; ++level) std::filesystem::create_directory(Level(top, level));
    return top;
  }
  // The folder `level` folders below a chain's top.
  static std::string Level(std::string top, int level) {
    for (int i = 0; i < level; ++i) top += "/d";
    return top;
  }

private:
  std::string root_;
};

// A new tree on the form, shown.
vet::TCustomVirtualExplorerTree* NewTree(gui::TForm* Form) {
  auto* tree = new vet::TCustomVirtualExplorerTree(Form);
  tree->SetParent(Form);
  tree->SetBounds(0, 0, 300, 300);
  return tree;
}

double SecondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A fresh desktop tree browsed to the folder; its seconds.
double Browse(gui::TForm* Form, const std::string& Path) {
  vet::TCustomVirtualExplorerTree* tree = NewTree(Form);
  tree->SetActive(true);
  shell::PItemIDList pidl = shell::ParsePathToPIDL(shell::PosixPathToWide(Path), nullptr, false);
  const auto t0 = std::chrono::steady_clock::now();
  const bool reached = pidl && tree->BrowseToPath(pidl, true, true, false, true, true);
  const double seconds = SecondsSince(t0);
  shell::GlobalPIDLManager->FreePIDL(pidl);
  delete tree;
  return reached ? seconds : -1;
}

// A fresh tree rooted at the chain's top, all of it expanded; its seconds, or -1 when the
// expansion did not reach `levels` folders below the top.
double ExpandAll(gui::TForm* Form, const std::string& Top, int levels) {
  vet::TCustomVirtualExplorerTree* tree = NewTree(Form);
  tree->SetRootFolderCustomPath(shell::PosixPathToWide(Top));
  tree->SetActive(true);
  const auto t0 = std::chrono::steady_clock::now();
  tree->FullExpand(tree->GetFirstNode());
  const double seconds = SecondsSince(t0);
  const bool reached = tree->GetFirstNode() && tree->GetFirstNode()->TotalCount == uint32_t(levels) + 1;
  delete tree;
  return reached ? seconds : -1;
}

// Runs the large and the small case on a shown form in each iteration; the counter is the
// large case's best time over the small one's (the machine's other work only ever adds time).
template <class Large, class Small>
void Compare(benchmark::State& state, const char* counter, Large large, Small small) {
  ExplorerSession session;
  auto* form = new gui::TForm(nullptr);
  form->SetBounds(0, 0, 400, 400);
  form->Show();
  session.session.PumpUntilIdle();
  small(form);  // the first tree loads what every tree shares (images, fonts)
  double largeBest = 1e9, smallBest = 1e9;
  for (auto _ : state) {
    const double l = large(form), s = small(form);
    if (l < 0 || s < 0) state.SkipWithError("the folder was not reached");
    largeBest = std::min(largeBest, l);
    smallBest = std::min(smallBest, s);
  }
  state.counters[counter] = largeBest / smallBest;
  form->BeforeDestruction();
  delete form;
}

void BM_ExplorerBrowseDeep(benchmark::State& state) {
  Chains chains;
  const std::string top = chains.Make("chain", kDepth);
  const std::string full = Chains::Level(top, kDepth), half = Chains::Level(top, kDepth / 2);
  Compare(
      state, "x_half_depth", [&](gui::TForm* form) { return Browse(form, full); },
      [&](gui::TForm* form) { return Browse(form, half); });
  state.SetItemsProcessed(int64_t(state.iterations()) * kDepth);
}
BENCHMARK(BM_ExplorerBrowseDeep)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExplorerExpandDeep(benchmark::State& state) {
  constexpr int kShallow = 200, kDeep = 2000;
  Chains chains;
  const std::string shallow = chains.Make("short", kShallow), deep = chains.Make("long", kDeep);
  Compare(
      state, "x_tenfold_depth", [&](gui::TForm* form) { return ExpandAll(form, deep, kDeep); },
      [&](gui::TForm* form) { return ExpandAll(form, shallow, kShallow); });
  state.SetItemsProcessed(int64_t(state.iterations()) * kDeep);
}
BENCHMARK(BM_ExplorerExpandDeep)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
