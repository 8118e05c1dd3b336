// Browsing an explorer tree rooted at the desktop down to a folder 500 levels deep, against
// browsing to one 250 levels deep in the same run (the folders of one-letter names, one below
// the other). Counter "x_half_depth" is the deep browse's best time over the shallow one's:
// work in proportion to the depth gives about 2 (goal: at most 3); work growing with the
// square of the depth gives 4, with its cube 8.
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

// A temporary home holding the chain "chain/d/d/...".
class Chain {
public:
  Chain() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ + "/home");
    std::string path = root_ + "/chain";
    for (int i = 0; i < kDepth; ++i) {
      path += "/d";
      if (i + 1 == kDepth / 2) half_ = path;
    }
    std::filesystem::create_directories(path);
    full_ = path;
    setenv("HOME", (root_ + "/home").c_str(), 1);
  }
  ~Chain() { std::filesystem::remove_all(root_); }
  const std::string& Half() const { return half_; }
  const std::string& Full() const { return full_; }

private:
  std::string root_, half_, full_;
};

// A fresh desktop tree browsed to the folder; its seconds.
double Browse(gui::TForm* Form, const std::string& Path) {
  auto* tree = new vet::TCustomVirtualExplorerTree(Form);
  tree->SetParent(Form);
  tree->SetBounds(0, 0, 300, 300);
  tree->SetActive(true);
  shell::PItemIDList pidl = shell::ParsePathToPIDL(shell::PosixPathToWide(Path), nullptr, false);
  const auto t0 = std::chrono::steady_clock::now();
  const bool reached = pidl && tree->BrowseToPath(pidl, true, true, false, true, true);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  shell::GlobalPIDLManager->FreePIDL(pidl);
  delete tree;
  return reached ? seconds : -1;
}

void BM_ExplorerBrowseDeep(benchmark::State& state) {
  Chain chain;
  ExplorerSession session;
  auto* form = new gui::TForm(nullptr);
  form->SetBounds(0, 0, 400, 400);
  form->Show();
  session.session.PumpUntilIdle();
  Browse(form, chain.Half());  // the first tree loads what every tree shares (images, fonts)
  // Both sides count their best run: the machine's other work only ever adds time.
  double full = 1e9, half = 1e9;
  for (auto _ : state) {
    const double f = Browse(form, chain.Full()), h = Browse(form, chain.Half());
    if (f < 0 || h < 0) state.SkipWithError("the folder was not reached");
    full = std::min(full, f);
    half = std::min(half, h);
  }
  state.counters["x_half_depth"] = full / half;
  state.SetItemsProcessed(int64_t(state.iterations()) * kDepth);
  form->BeforeDestruction();
  delete form;
}
BENCHMARK(BM_ExplorerBrowseDeep)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
