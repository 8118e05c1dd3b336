// Enter on a path typed into the explorer combo box's edit that names nothing: the combo box
// tries every way to resolve it, reports it and selects the part that does not exist. A typed
// path of 100,000 characters against one of 10,000 in the same run (components "a/" below a
// folder that exists). Counter "x_tenth" is the long path's best time over the short one's:
// work in proportion to the length gives about 10 (goal: at most 15); work growing with the
// square of the length gives 100.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "bench/ExplorerSession.h"
#include "explorer/ComboEdit.h"
#include "explorer/ExplorerCombobox.h"
#include "platform/win/kernel/Unicode.h"

namespace {

// A temporary home, so the desktop the combo box starts at is small and ours.
class Home {
public:
  Home() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ + "/home/Desktop");
    setenv("HOME", (root_ + "/home").c_str(), 1);
  }
  ~Home() { std::filesystem::remove_all(root_); }
  const std::string& Root() const { return root_; }

private:
  std::string root_;
};

// Seconds Enter takes on a typed path of `length` characters.
double Enter(vet::TCustomVirtualExplorerCombobox* Combo, const std::string& Folder, size_t Length, int& Reports) {
  std::string typed = Folder + "/";
  while (typed.size() < Length) typed += "a/";
  Combo->ComboEdit()->SetWideText(win::Utf8ToUtf16(typed));
  const int before = Reports;
  const auto t0 = std::chrono::steady_clock::now();
  Combo->ComboEdit()->ProcessEnteredPath();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return Reports == before + 1 ? seconds : -1;
}

void BM_ExplorerTypedPath(benchmark::State& state) {
  Home home;
  ExplorerSession session;
  auto* form = new gui::TForm(nullptr);
  form->SetBounds(0, 0, 400, 100);
  auto* combo = new vet::TCustomVirtualExplorerCombobox(form);
  combo->SetParent(form);
  combo->SetBounds(10, 10, 300, 23);
  int reports = 0;
  combo->OnInvalidPath = [&](gui::TObject*, const std::u16string&) { ++reports; };
  combo->SetActive(true);
  form->Show();
  session.session.PumpUntilIdle();
  Enter(combo, home.Root(), 10'000, reports);  // the first Enter loads what every one shares
  // Both sides count their best run: the machine's other work only ever adds time.
  double longer = 1e9, shorter = 1e9;
  for (auto _ : state) {
    const double l = Enter(combo, home.Root(), 100'000, reports), s = Enter(combo, home.Root(), 10'000, reports);
    if (l < 0 || s < 0) state.SkipWithError("the path was not reported as invalid");
    longer = std::min(longer, l);
    shorter = std::min(shorter, s);
  }
  state.counters["x_tenth"] = longer / shorter;
  state.counters["long_ms"] = longer * 1e3;
  delete form;
}
BENCHMARK(BM_ExplorerTypedPath)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
