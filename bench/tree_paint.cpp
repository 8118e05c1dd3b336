// Painting a string tree of 1,000,000 nodes against one of 1,000 in the same run: the view
// half way down the tree (and, for the small tree, at its end) is painted into a DIB through
// PaintTreeArea. Counter "x_small" is the large tree's time over the small one's (goal: about
// 1, since only the rows in view are visited and the first is found through the position
// cache).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "tree/StringTree.h"
#include "tree/TreeGlobals.h"
#include "tree/WorkerThread.h"

namespace {

using namespace vt;

struct PaintedTree {
  explicit PaintedTree(display::HeadlessSession& Session, uint32_t Nodes) {
    form = new gui::TForm(nullptr);
    form->SetBounds(0, 0, 500, 400);
    tree = new TVirtualStringTree(form);
    tree->SetParent(form);
    tree->SetBounds(0, 0, 400, 300);
    tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType, std::u16string& Text) {
      Text = Node->Index % 2 ? u"An odd node" : u"An even node";
    };
    form->Show();
    Session.PumpUntilIdle();
    tree->SetRootNodeCount(Nodes);
    // The worker builds the position cache; painting finds its first row through it.
    WaitForValidation(tree);
    Session.PumpUntilIdle();
    target.SetPixelFormat(gui::pf32bit);
    target.SetSize(400, 300);
    top = int(Nodes / 2) * int(tree->DefaultNodeHeight());
  }
  ~PaintedTree() {
    form->BeforeDestruction();
    delete form;
  }
  void Paint() {
    tree->PaintTreeArea(target.Canvas(), {0, top, 400, top + 300}, {0, 0}, WindowPaintOptions);
  }
  // Seconds of one paint, best of a few.
  double BestSeconds() {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      Paint();
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
  }

  gui::TForm* form;
  TVirtualStringTree* tree;
  gui::TBitmap target;
  int top;
};

struct Session {
  Session() {
    const gui::TModule modules[] = {gui::FormsModule, TreeControlModule};
    gui::InitializeModules(modules);
  }
  display::HeadlessSession session;
};

void BM_PaintTree(benchmark::State& state) {
  Session s;
  PaintedTree small(s.session, 1000);
  PaintedTree tree(s.session, uint32_t(state.range(0)));
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    tree.Paint();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["x_small"] = seconds / double(state.iterations()) / small.BestSeconds();
  state.counters["cached"] = tree.tree->TreeStates().Contains(tsUseCache) ? 1 : 0;
}
BENCHMARK(BM_PaintTree)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
