// Loading the kit's "Full" skin from its packed file through a skin manager, against the
// least that load must do: inflating the entries and decoding the pictures with the picture
// classes alone. The goal is a ratio (counter x_decode) of at most 1.5. x_decode_cpu is the same
// ratio in the thread's processor time: on a loaded machine the wall clock also counts the
// time other processes run, more of it on the side that calls the system (opening the file).
// Loading a skin whose sections form one PARENTCLASS chain of 10,000 against one of 1,000:
// the load is linear in its text, so the ratio (counter x_chain; x_chain_cpu in processor
// time) is at most 15. The same with the chain above the sections of a shown form's controls,
// loaded and painted, so that every lookup of the controls walks it: the ratio (counter
// x_shown_chain; x_shown_chain_cpu) is at most 15 too.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include "graphics/PNGGraphic.h"
#include "graphics/LayeredBinding.h"
#include "platform/display/Headless.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/graphics/JPEGImage.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/gui/streams/Streams.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinManagerStartup.h"
#include "skin/engine/data/SkinConvertor.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/tests/SkinnedTestControls.h"
#include "skin/engine/tests/kit/Kit.h"

namespace {

namespace fs = std::filesystem;

std::string ChainName(int Sections) { return "Chain" + std::to_string(Sections); }
std::string ChainAboveName(int Sections) { return "ChainAbove" + std::to_string(Sections); }

// The packed skin and the chained ones in a folder of this process, removed when the
// benchmark ends.
const fs::path& SkinDir() {
  static const struct TFolder {
    fs::path Path = fs::temp_directory_path() / ("quorvex_bench_skin_load_" + std::to_string(getpid()));
    TFolder() {
      fs::create_directories(Path);
      skin::kit::WriteFile((Path / "Full.asz").string(), skin::kit::PackSkin(skin::kit::FullSkin()).Bytes);
      for (int sections : {1'000, 10'000}) {
        skin::kit::WriteFolder(skin::kit::ParentChain(sections).Skin, (Path / ChainName(sections)).string());
        skin::kit::WriteFolder(skin::kit::ParentChainAbove(sections).Skin, (Path / ChainAboveName(sections)).string());
      }
    }
    ~TFolder() {
      std::error_code ignored;
      fs::remove_all(Path, ignored);
    }
  } folder;
  return folder.Path;
}

// Inflates every entry and decodes every picture with its picture class, keeping nothing.
void DecodeAlone(const std::string& bytes) {
  skin::TsLoadBudget budget;
  skin::TacSkinConvertor reader;
  reader.ParsePack(bytes, budget);
  for (const skin::TacImageItem& item : reader.Images) {
    gui::TCustomMemoryStream stream(item.Data.data(), int64_t(item.Data.size()));
    std::unique_ptr<gui::TGraphic> picture;
    const std::string name = gui::UpperCase(item.Name);
    if (name.find(".JP") != std::string::npos) picture = std::make_unique<gui::TJPEGImage>();
    else if (name.ends_with(".PNG")) picture = std::make_unique<graphics::TPNGGraphic>();
    else picture = std::make_unique<gui::TBitmap>();
    picture->LoadFromStream(stream);
    benchmark::DoNotOptimize(picture->Width());
  }
}

double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The wall-clock seconds of the work; Cpu grows by the thread's processor seconds.
double Seconds(const std::function<void()>& work, double& Cpu) {
  const double cpu0 = ThreadSeconds();
  auto t0 = std::chrono::steady_clock::now();
  work();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  Cpu += ThreadSeconds() - cpu0;
  return wall;
}

void BM_LoadFullPacked(benchmark::State& state) {
  // The allocator otherwise moves its threshold for mapping large blocks as the pattern of
  // frees changes, and then the page faults of fresh bitmaps outweigh the work on both sides
  // (ratios near 1 or above 3 from one build to the next). Large blocks stay in the heap.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  display::HeadlessSession session;
  const std::string bytes = skin::kit::PackSkin(skin::kit::FullSkin()).Bytes;
  skin::TsSkinManager manager;
  manager.SetSkinDirectory(SkinDir().string());
  double load = 0, alone = 0, loadCpu = 0, aloneCpu = 0;
  manager.SetSkinName("Full");
  for (auto _ : state) {
    // The old skin is freed outside the timing; activating loads the named skin afresh.
    manager.SetActive(false);
    load += Seconds([&] { manager.SetActive(true); }, loadCpu);
    if (!manager.SkinData().Active) state.SkipWithError("the skin did not load");
    alone += Seconds([&] { DecodeAlone(bytes); }, aloneCpu);
  }
  state.counters["x_decode"] = load / alone;
  state.counters["x_decode_cpu"] = loadCpu / aloneCpu;
}
BENCHMARK(BM_LoadFullPacked)->Unit(benchmark::kMillisecond);

void BM_LoadParentChain(benchmark::State& state) {
  // As above: the page faults of fresh blocks (a skin of 10,000 sections is ten megabytes,
  // made while the previous one still stands) would outweigh the work.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  display::HeadlessSession session;
  skin::TsSkinManager manager;
  manager.SetSkinDirectory(SkinDir().string());
  double small = 0, large = 0, smallCpu = 0, largeCpu = 0;
  for (auto _ : state) {
    small += Seconds([&] { manager.SetSkinName(ChainName(1'000)); }, smallCpu);
    large += Seconds([&] { manager.SetSkinName(ChainName(10'000)); }, largeCpu);
    if (manager.Skin().Sections.size() < 10'000) state.SkipWithError("the chain did not load");
  }
  state.counters["x_chain"] = large / small;
  state.counters["x_chain_cpu"] = largeCpu / smallCpu;
}
BENCHMARK(BM_LoadParentChain)->Unit(benchmark::kMillisecond);

void BM_ShowParentChain(benchmark::State& state) {
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  display::HeadlessSession session;
  const gui::TModule modules[] = {gui::FormsModule, graphics::LayeredBindingModule, skin::SkinManagerModule,
                                  skin::SkinCommandModule};
  gui::InitializeModules(modules);
  delete gui::Application;
  gui::Application = new gui::TApplication();
  {
    skin::TsSkinManager manager;
    manager.SetSkinDirectory(SkinDir().string());
    manager.SetSkinName(ChainAboveName(1'000));
    // A form of the form's section holding controls of the others, each resolving its
    // section and textures through the chain on every skin it is given.
    using TPanel = skin::testing::TSkinnedPanel;
    auto* form = new skin::testing::TSkinnedForm(gui::Application, 0, "FORM");
    form->SetBounds(10, 10, 640, 480);
    for (int i = 0; i < 40; ++i) {
      auto* panel = new TPanel(form, 0, i % 2 ? "EDIT" : "BUTTON");
      panel->SetBounds(10 + (i % 8) * 75, 10 + (i / 8) * 60, 70, 50);
      panel->SetParent(form);
    }
    form->Show();
    session.PumpUntilIdle();
    double small = 0, large = 0, smallCpu = 0, largeCpu = 0;
    const auto show = [&](int sections) {
      manager.SetSkinName(ChainAboveName(sections));
      session.PumpUntilIdle();
    };
    for (auto _ : state) {
      small += Seconds([&] { show(1'000); }, smallCpu);
      large += Seconds([&] { show(10'000); }, largeCpu);
      if (manager.Skin().Sections.size() < 10'000) state.SkipWithError("the chain did not load");
    }
    state.counters["x_shown_chain"] = large / small;
    state.counters["x_shown_chain_cpu"] = largeCpu / smallCpu;
    delete form;
  }
  delete gui::Application;
  gui::Application = new gui::TApplication();
  gui::FinalizeModules();
}
BENCHMARK(BM_ShowParentChain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
