// Rebuilding the layout of a list view of 100,000 items in four groups, in the icon and the
// report view, against a bare loop that assigns the same cell rectangles to the same items
// in the same run. Counter "x_assign" is the rebuild's time over the loop's (goal: at most 3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "listview/Group.h"
#include "listview/Groups.h"
#include "listview/Header.h"
#include "listview/Item.h"
#include "listview/Listview.h"
#include "listview/StoredObjects.h"
#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "shell/ShellModules.h"

namespace {

using namespace lv;

// The item count has to divide evenly by the groups, 25,000 items each here, or the integer
// divisions below would create fewer items than stated.
constexpr int kItems = 100000, kGroups = 4;

// Fills a list view, lays it out once and records the resulting rectangles, so that Rebuild and
// Assign work on the same items and end with the same cells.
struct Laid {
  explicit Laid(display::HeadlessSession& Session, TBriskViewStyle Style) {
    form = new gui::TForm(nullptr);
    form->SetBounds(0, 0, 700, 500);
    control = new TCustomBriskListview(form);
    control->SetParent(form);
    control->SetBounds(0, 0, 640, 480);
    // The stored classes are set before the first Add, so that the columns and groups added below
    // are created with them.
    control->Groups()->SetItemClass(TBriskGroupStored::StaticClass());
    control->Header()->Columns()->SetItemClass(TBriskColumnStored::StaticClass());
    control->Header()->Columns()->Add();
    control->Header()->Rebuild(true);
    form->Show();
    Session.PumpUntilIdle();
    control->BeginUpdate();
    for (int g = 0; g < kGroups; ++g) {
      auto* group = static_cast<TBriskGroup*>(control->Groups()->Add());
      for (int i = 0; i < kItems / kGroups; ++i) group->Items()->Add();
    }
    control->SetView(Style);
    control->EndUpdate();
    // The rectangles read below are the results of this rebuild, so it must come after the view
    // style is set and the update has ended.
    control->RebuildGroups(true);
    for (int g = 0; g < kGroups; ++g)
      for (int i = 0; i < kItems / kGroups; ++i) {
        TBriskItem* item = control->Groups()->Groups(g)->Items()->Items(i);
        items.push_back(item);
        cells.push_back(item->DisplayRect());
      }
  }
  ~Laid() { delete form; }

  // The least a layout does: every item gets its cell.
  void Assign() {
    for (size_t i = 0; i < items.size(); ++i) items[i]->SetDisplayRect(cells[i]);
    benchmark::DoNotOptimize(items.back());
  }
  void Rebuild() { control->RebuildGroups(true); }

  gui::TForm* form;
  TCustomBriskListview* control;
  // Parallel to cells: items[i] belongs in cells[i]. The pointers are borrowed from the groups, so
  // no item may be removed while they are in use.
  std::vector<TBriskItem*> items;
  std::vector<gui::TRect> cells;
};

// Takes the fastest of five runs, since interruptions by other work can only make a run slower.
template <class F>
double BestSeconds(F&& Run) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    Run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// The member is constructed before the constructor's body runs, so the headless session already
// exists when the modules are initialised.
struct Session {
  Session() {
    const gui::TModule modules[] = {gui::FormsModule, shell::CommonUtilitiesModule, shell::CommonObjectsModule};
    gui::InitializeModules(modules);
  }
  display::HeadlessSession session;
};

void Layout(benchmark::State& State, TBriskViewStyle Style) {
  Session s;
  // Declared after the session so that it is destroyed first, while the display its form uses is
  // still there.
  Laid laid(s.session, Style);
  double ratio = 0;
  for (auto _ : State) {
    laid.Rebuild();
    State.PauseTiming();
    // Measured with the benchmark's clock paused, so the reported time covers the single rebuild
    // above. Each iteration overwrites the ratio and the last one is reported: 12 ms against 5 ms
    // gives 2.4.
    ratio = BestSeconds([&] { laid.Rebuild(); }) / BestSeconds([&] { laid.Assign(); });
    State.ResumeTiming();
  }
  State.counters["x_assign"] = ratio;
}

void IconView(benchmark::State& State) { Layout(State, elsIcon); }
void ReportView(benchmark::State& State) { Layout(State, elsReport); }

// The fixed count bounds the untimed work as well: three iterations make 3 x (1 + 5) = 18
// rebuilds, besides the one during setup.
BENCHMARK(IconView)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReportView)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
