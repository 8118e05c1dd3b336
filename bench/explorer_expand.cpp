// Expanding a folder of 10,000 sub-folders in an explorer tree (the enumeration, a node and
// item per child, the sort in the folder's order, each child's expand button), against
// listing the same folder through the shell folder's own enumerator in the same run.
// Counter "x_enumerator" is the expansion's best time over the enumerator's (goal: at most 3).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/ExplorerSession.h"
#include "explorer/ExplorerTree.h"
#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/shell/ShellFolder.h"
#include "shell/ShellModules.h"
#include "shell/StandardFolders.h"
#include "shell/WideStrings.h"
#include "tree/TreeGlobals.h"

namespace {

constexpr int kFolders = 10000;

// A temporary home holding "big" with the sub-folders.
class Folder {
public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    path_ = root_ + "/big";
    for (int i = 0; i < kFolders; ++i) std::filesystem::create_directories(path_ + "/folder" + std::to_string(i));
    setenv("HOME", root_.c_str(), 1);
  }
  ~Folder() { std::filesystem::remove_all(root_); }
  const std::string& Path() const { return path_; }

private:
  std::string root_, path_;
};

// The children of the folder as its own enumerator lists them.
size_t EnumeratorAlone(const std::string& Path) {
  std::unique_ptr<shell::TNamespace> folder(shell::TNamespace::CreateFromFileName(shell::PosixPathToWide(Path)));
  win::ComPtr<win::IShellFolder> shellFolder = folder->ShellFolderIntf();
  win::ComPtr<win::IEnumIDList> items;
  shellFolder->EnumObjects(nullptr, win::SHCONTF_FOLDERS, items.ReleaseAndGetAddressOf());
  size_t count = 0;
  shell::PItemIDList pidl = nullptr;
  win::ULONG fetched = 0;
  while (items->Next(1, &pidl, &fetched) == win::S_OK) {
    shell::GlobalPIDLManager->FreePIDL(pidl);
    ++count;
  }
  return count;
}

// An explorer tree rooted at the folder, the root node expanded and its children ready to
// be drawn (each initialised: its expand button decided).
size_t Expand(gui::TForm* Form, const std::string& Path) {
  auto* tree = new vet::TCustomVirtualExplorerTree(Form);
  tree->SetParent(Form);
  tree->SetBounds(0, 0, 300, 300);
  tree->SetRootFolderCustomPath(shell::PosixPathToWide(Path));
  tree->SetActive(true);
  const size_t count = tree->GetFirstNode()->ChildCount;
  delete tree;
  return count;
}

template <class Work>
double BestSeconds(Work work) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(work());
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

void BM_ExplorerExpand(benchmark::State& state) {
  Folder folder;
  ExplorerSession session;
  auto* form = new gui::TForm(nullptr);
  form->SetBounds(0, 0, 400, 400);
  form->Show();
  session.session.PumpUntilIdle();
  Expand(form, folder.Path());  // the first tree loads what every tree shares (images, fonts)
  // Both sides count their best run: the machine's other work only ever adds time.
  double best = 1e9;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (Expand(form, folder.Path()) != size_t(kFolders)) state.SkipWithError("not every folder was listed");
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["x_enumerator"] = best / BestSeconds([&] { return EnumeratorAlone(folder.Path()); });
  state.SetItemsProcessed(int64_t(state.iterations()) * kFolders);
  form->BeforeDestruction();
  delete form;
}
BENCHMARK(BM_ExplorerExpand)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
