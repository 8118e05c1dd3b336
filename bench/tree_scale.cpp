// How the tree's costs grow with its size: a two-level string tree of 1,000,000 nodes (1,000
// top nodes with 999 children each) against one of 1,024 (32 with 31) in the same run.
// Building (through RootNodeCount with OnInitChildren, and through AddChildNode), FullExpand
// and validating the position cache (the large tree then has tsUseCache; counter "cached")
// should cost the same per node at both sizes; painting one 400 x 600 screen at the end of
// the tree (WM_PRINTCLIENT) and finding the node at a y position in it should not grow at
// all. Each benchmark's counter "ratio" is the large tree's per-node cost (painting, hit
// testing: its time) over the small one's; goal: at most 3 (a cost tied to the tree's size
// would show about 1,000 for painting and hit testing). Adding 1,000,000 top-level nodes one
// by one to the shown tree without BeginUpdate is compared with the same inside BeginUpdate
// and EndUpdate (including the bracket's end); goal: at most 3. RemoveAllNodes is measured as
// the builds are, with the memory given back to the system once a removal has freed enough
// records. Node records are heap blocks given back when freed, so every large build takes its
// memory fresh from the system as the first one does ("first"). Run first of all: the resident
// memory a freed tree of 1,000,000 nodes leaves in the process (counter "kept_MB"; goal: at
// most 4 MB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <unistd.h>

#include "bench/TimesReporter.h"
#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Windows.h"
#include "tree/StringTree.h"
#include "tree/TreeGlobals.h"
#include "tree/WorkerThread.h"

namespace {

using namespace vt;

struct TShape {
  uint32_t Top, Children;
  double Nodes() const { return double(Top) + double(Top) * double(Children); }
};
constexpr TShape kSmall{32, 31}, kLarge{1000, 999};

// What the summary prints: per operation, the ratio and what it compares.
std::map<std::string, std::pair<double, std::string>> ratios;
// Resident memory a freed large tree left behind, and what it held while built (MB).
std::pair<double, double> kept;

double Seconds(const std::function<void()>& Work) {
  const auto t0 = std::chrono::steady_clock::now();
  Work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Session {
  Session() {
    const gui::TModule modules[] = {gui::FormsModule, TreeControlModule};
    gui::InitializeModules(modules);
  }
  display::HeadlessSession session;
};

// A string tree of one client screen (400 x 600) in a shown form.
struct ScaledTree {
  ScaledTree(display::HeadlessSession& Session, TShape Shape) : session(Session), shape(Shape) {
    form = new gui::TForm(nullptr);
    form->SetBounds(0, 0, 500, 700);
    tree = new TVirtualStringTree(form);
    tree->SetParent(form);
    tree->SetBorderStyle(gui::bsNone);
    tree->ScrollBarOptions()->SetScrollBars(ssNone);
    tree->SetBounds(0, 0, 400, 600);
    tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType, std::u16string& Text) {
      Text = Node->Index % 2 ? u"An odd node" : u"An even node";
    };
    const uint32_t children = Shape.Children;
    tree->OnInitNode = [](TBaseVirtualTree* Tree, PVirtualNode, PVirtualNode Node, TVirtualNodeInitStates& States) {
      if (Tree->GetNodeLevel(Node) == 0) States.Include(ivsHasChildren);
    };
    tree->OnInitChildren = [children](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) { Count = children; };
    form->Show();
    session.PumpUntilIdle();
  }
  ~ScaledTree() {
    form->BeforeDestruction();
    delete form;
  }
  void BuildByCount() {
    tree->BeginUpdate();
    tree->SetRootNodeCount(shape.Top);
    tree->EnsureChildrenInitialized(nullptr, true);
    tree->EndUpdate();
  }
  void BuildByAdding() {
    tree->OnInitNode = nullptr;
    tree->BeginUpdate();
    for (uint32_t i = 0; i < shape.Top; ++i) {
      const PVirtualNode parent = tree->AddChildNode(nullptr);
      for (uint32_t j = 0; j < shape.Children; ++j) tree->AddChildNode(parent);
    }
    tree->EndUpdate();
  }
  // Ends an update bracket and waits until the worker has validated the position cache and
  // the tree has taken the news (a tree of fewer than 2,000 rows keeps no cache).
  void ValidateCache() {
    tree->EndUpdate();
    WaitForValidation(tree);
    gui::Application->ProcessMessages();
  }
  // Built, fully expanded, the cache valid and the view at the end of the tree.
  void PrepareLastScreen() {
    BuildByCount();
    tree->BeginUpdate();
    tree->FullExpand();
    ValidateCache();
    tree->SetOffsetY(-tree->RangeY());
    session.PumpUntilIdle();
  }

  display::HeadlessSession& session;
  TShape shape;
  gui::TForm* form;
  TVirtualStringTree* tree;
};

// The best of a few runs of an operation on a fresh tree; Prepare is not timed.
double BestFresh(display::HeadlessSession& Session, TShape Shape, const std::function<void(ScaledTree&)>& Prepare,
                 const std::function<void(ScaledTree&)>& Work, int Runs) {
  double best = 1e9;
  for (int i = 0; i < Runs; ++i) {
    ScaledTree t(Session, Shape);
    Prepare(t);
    best = std::min(best, Seconds([&] { Work(t); }));
  }
  return best;
}

// An operation that grows with the tree: the large tree's seconds per node over the small
// one's. The first large run may take memory fresh from the system, whose first touch costs
// a page fault per 4 KB (on a virtual machine often more than the work itself); counter
// "first" shows that run's ratio, "ratio" the best run's.
void GrowingBenchmark(benchmark::State& State, const char* What, const std::function<void(ScaledTree&)>& Prepare,
                      const std::function<void(ScaledTree&)>& Work) {
  Session s;
  double best = 1e9, first = 0;
  for (auto _ : State) {
    const double seconds = BestFresh(s.session, kLarge, Prepare, Work, 1);
    State.SetIterationTime(seconds);
    best = std::min(best, seconds);
    if (first == 0) first = seconds;
  }
  const double small = BestFresh(s.session, kSmall, Prepare, Work, 5) / kSmall.Nodes();
  const double ratio = best / kLarge.Nodes() / small;
  State.counters["ratio"] = ratio;
  State.counters["first"] = first / kLarge.Nodes() / small;
  ratios[What] = {ratio, "per-node cost at 1,000,000 nodes over that at 1,024"};
}


void BM_BuildByCount(benchmark::State& State) {
  GrowingBenchmark(State, "building through RootNodeCount and OnInitChildren", [](ScaledTree&) {},
                   [](ScaledTree& T) { T.BuildByCount(); });
}
void BM_BuildByAdding(benchmark::State& State) {
  GrowingBenchmark(State, "building through AddChildNode", [](ScaledTree&) {}, [](ScaledTree& T) { T.BuildByAdding(); });
}
void BM_FullExpand(benchmark::State& State) {
  GrowingBenchmark(State, "FullExpand", [](ScaledTree& T) { T.BuildByCount(); },
                   [](ScaledTree& T) { T.tree->FullExpand(); });
}
void BM_RemoveAllNodes(benchmark::State& State) {
  GrowingBenchmark(State, "RemoveAllNodes, the memory given back", [](ScaledTree& T) { T.BuildByCount(); },
                   [](ScaledTree& T) { T.tree->RemoveAllNodes(); });
}
void BM_PositionCache(benchmark::State& State) {
  GrowingBenchmark(
      State, "the position cache until tsUseCache",
      [](ScaledTree& T) {
        T.BuildByCount();
        T.tree->BeginUpdate();
        T.tree->FullExpand();
      },
      [](ScaledTree& T) { T.ValidateCache(); });
}

// Resident memory of the process, from /proc/self/statm.
double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / double(1 << 20);
}

// Resident memory before the large tree is built, with it built and fully expanded, and after
// it is freed; run first, so that no earlier tree's memory is counted as kept.
void BM_MemoryGivenBack(benchmark::State& State) {
  Session s;
  double before = 0, built = 0, after = 0;
  for (auto _ : State) {
    before = ResidentMB();
    const double seconds = Seconds([&] {
      ScaledTree t(s.session, kLarge);
      t.BuildByCount();
      t.tree->FullExpand();
      built = ResidentMB();
    });
    after = ResidentMB();
    State.SetIterationTime(seconds);
  }
  State.counters["before_MB"] = before;
  State.counters["built_MB"] = built;
  State.counters["kept_MB"] = after - before;
  kept = {after - before, built - before};
}

// An operation on the last screen that should not grow: the large tree's time over the small
// one's, each the best of many runs.
void ScreenBenchmark(benchmark::State& State, const char* What, const std::function<void(ScaledTree&)>& Work) {
  Session s;
  ScaledTree small(s.session, kSmall), large(s.session, kLarge);
  small.PrepareLastScreen();
  large.PrepareLastScreen();
  const auto best = [&](ScaledTree& T) {
    double seconds = 1e9;
    for (int i = 0; i < 20; ++i) seconds = std::min(seconds, Seconds([&] { Work(T); }));
    return seconds;
  };
  double largeBest = 1e9;
  for (auto _ : State) {
    const double seconds = Seconds([&] { Work(large); });
    State.SetIterationTime(seconds);
    largeBest = std::min(largeBest, seconds);
  }
  const double ratio = std::min(largeBest, best(large)) / best(small);
  State.counters["ratio"] = ratio;
  // The large tree finds its first row through the position cache.
  State.counters["cached"] = large.tree->TreeStates().Contains(tsUseCache) ? 1 : 0;
  ratios[What] = {ratio, "time at 1,000,000 nodes over that at 1,024"};
}

// One client screen into a 32-bit DIB of its size.
struct ScreenTarget {
  ScreenTarget() {
    bitmap.SetPixelFormat(gui::pf32bit);
    bitmap.SetSize(400, 600);
  }
  gui::TBitmap bitmap;
};

void BM_PaintLastScreen(benchmark::State& State) {
  ScreenTarget target;
  ScreenBenchmark(State, "painting the last 400 x 600 screen through WM_PRINTCLIENT", [&](ScaledTree& T) {
    win::SendMessageW(T.tree->Handle(), win::WM_PRINTCLIENT, win::WPARAM(target.bitmap.Canvas()->Handle()),
                      win::PRF_CLIENT);
  });
}
void BM_NodeAtY(benchmark::State& State) {
  ScreenBenchmark(State, "the node at a y position of the last screen", [](ScaledTree& T) {
    for (int y = 0; y < 600; y += 6) benchmark::DoNotOptimize(T.tree->NodeAtPoint(10, y));
  });
}

// A million AddChildNode calls on the shown tree, each followed by nothing (the way a program
// fills a list as it reads it) against the same inside one update bracket.
void BM_AddingToShownTree(benchmark::State& State) {
  Session s;
  constexpr uint32_t kCount = 1000000;
  const auto add = [&](bool Bracket) {
    ScaledTree t(s.session, kLarge);
    t.tree->OnInitNode = nullptr;
    return Seconds([&] {
      if (Bracket) t.tree->BeginUpdate();
      for (uint32_t i = 0; i < kCount; ++i) t.tree->AddChildNode(nullptr);
      if (Bracket) t.tree->EndUpdate();
      gui::Application->ProcessMessages();
    });
  };
  double bare = 1e9, bracketed = 1e9;
  for (auto _ : State) {
    const double seconds = add(false);
    State.SetIterationTime(seconds);
    bare = std::min(bare, seconds);
    bracketed = std::min(bracketed, add(true));
  }
  const double ratio = bare / bracketed;
  State.counters["ratio"] = ratio;
  State.counters["ns_per_node"] = bare / kCount * 1e9;
  ratios["adding to a shown tree one by one"] = {ratio, "without BeginUpdate over inside it, 1,000,000 nodes"};
}

BENCHMARK(BM_MemoryGivenBack)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildByCount)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildByAdding)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullExpand)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveAllNodes)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositionCache)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintLastScreen)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeAtY)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddingToShownTree)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv, [](const TBenchTimes&) {
    for (const auto& [name, entry] : ratios)
      std::printf("%s: %s: %.2f (goal: at most 3)\n", name.c_str(), entry.second.c_str(), entry.first);
    std::printf("resident memory kept after freeing a tree of 1,000,000 nodes that held %.1f MB: %.1f MB (goal: at most 4)\n",
                kept.second, kept.first);
  });
}
