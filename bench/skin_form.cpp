// A skinned form of 1000 x 800 in the kit's "Full" skin: rebuilding its image from the skin,
// and repainting its frame from an image that is up to date, each against copying the same
// pixels with BitBlt in the same run (counter x_blit). Every paint but a rebuild is a copy,
// so the goal for the repaint is at most 1.5.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "graphics/LayeredBinding.h"
#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinManagerStartup.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/tests/kit/Kit.h"
#include "skin/forms/FormSkinningModule.h"
#include "skin/forms/SkinProvider.h"

namespace {

namespace fs = std::filesystem;

double Seconds(const std::function<void()>& work) {
  const auto t0 = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A shown 1000 x 800 sizeable form with a provider over a loaded "Full" skin.
struct SkinnedForm {
  SkinnedForm() {
    const gui::TModule modules[] = {gui::FormsModule, graphics::LayeredBindingModule, skin::SkinManagerModule,
                                    skin::SkinCommandModule, skin::FormSkinningModule};
    gui::InitializeModules(modules);
    delete gui::Application;
    gui::Application = new gui::TApplication();
    fs::remove_all(dir);
    skin::kit::WriteFolder(skin::kit::FullSkin(), (dir / "Full").string());
    manager = std::make_unique<skin::TsSkinManager>();
    manager->SetSkinDirectory(dir.string());
    manager->SetSkinName("Full");
    form = new gui::TForm(gui::Application);
    form->SetBounds(10, 10, 1000, 800);
    form->HandleNeeded();
    provider = new skin::TsSkinProvider(form);
    provider->PrepareForm();
    form->Show();
    session.PumpUntilIdle();
    provider->SkinData()->FBgDirty = true;
    skin::PaintFormCache(*provider);
  }
  ~SkinnedForm() {
    delete gui::Application;
    gui::Application = new gui::TApplication();
    manager.reset();
    gui::FinalizeModules();
    fs::remove_all(dir);
  }
  gui::TBitmap* Image() const { return provider->SkinData()->Cache(); }

  display::HeadlessSession session;
  fs::path dir = fs::temp_directory_path() / ("quorvex_bench_skin_form_" + std::to_string(getpid()));
  std::unique_ptr<skin::TsSkinManager> manager;
  gui::TForm* form = nullptr;
  skin::TsSkinProvider* provider = nullptr;
};

void BM_RebuildImage(benchmark::State& state) {
  SkinnedForm s;
  gui::TBitmap* image = s.Image();
  gui::TBitmap copy;
  copy.SetPixelFormat(gui::pf32bit);
  copy.SetSize(image->Width(), image->Height());
  double rebuild = 0, blit = 0;
  for (auto _ : state) {
    rebuild += Seconds([&] {
      s.provider->SkinData()->FBgDirty = true;
      skin::PaintFormCache(*s.provider);
    });
    blit += Seconds([&] {
      win::BitBlt(copy.Canvas()->Handle(), 0, 0, image->Width(), image->Height(), image->Canvas()->Handle(), 0, 0,
                  win::SRCCOPY);
    });
  }
  state.counters["x_blit"] = rebuild / blit;
}
BENCHMARK(BM_RebuildImage)->Unit(benchmark::kMicrosecond);

void BM_RepaintFrame(benchmark::State& state) {
  SkinnedForm s;
  const win::HWND wnd = s.form->Handle();
  const win::HDC dc = win::GetWindowDC(wnd);
  const win::HDC source = s.Image()->Canvas()->Handle();
  const int width = s.Image()->Width(), height = s.Image()->Height();
  const int top = s.provider->HeaderHeight(), side = s.provider->FullBorderWidth(true);
  double repaint = 0, blit = 0;
  for (auto _ : state) {
    repaint += Seconds([&] { s.provider->PaintFrameStrips(dc); });
    // The same four strips copied straight from the image.
    blit += Seconds([&] {
      win::BitBlt(dc, 0, 0, width, top, source, 0, 0, win::SRCCOPY);
      win::BitBlt(dc, 0, top, side, height - top, source, 0, top, win::SRCCOPY);
      win::BitBlt(dc, side, height - side, width - side, side, source, side, height - side, win::SRCCOPY);
      win::BitBlt(dc, width - side, top, side, height - side, source, width - side, top, win::SRCCOPY);
    });
  }
  win::ReleaseDC(wnd, dc);
  state.counters["x_blit"] = repaint / blit;
}
BENCHMARK(BM_RepaintFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
