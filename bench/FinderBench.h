#pragma once
// What the finder benchmarks share: the finder started as the program starts it, searching
// a folder through its real main window, timed in turns with decoding the same files alone.
// Times are this thread's processor time, so that other work on the machine weighs little.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "app/Unit1.h"
#include "app/tests/FinderFixtures.h"
#include "platform/display/Headless.h"
#include "platform/gui/forms/OpenDialog.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Input.h"

namespace bench {

// Set by bench/smoke, which runs each program once to see that it works: the programs whose
// every row writes pictures of 12 megapixels by the dozen make fewer or smaller ones.
inline bool SmokeRun() { return std::getenv("QUORVEX_BENCH_SMOKE") != nullptr; }

// A folder of pictures, made on first use and removed at exit.
struct Folder {
  std::filesystem::path Path;
  std::vector<std::string> Files;
};

// `count` pictures in a new folder at `root`, file i named by the printf pattern with i and
// written by write(path, i).
inline Folder MakeFolder(const std::filesystem::path& root, int count, const char* pattern,
                         void (*write)(const std::string& path, int index)) {
  Folder made{root, {}};
  std::filesystem::create_directories(root);
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, i);
    made.Files.push_back((root / name).string());
    write(made.Files.back(), i);
  }
  return made;
}

// Gradients with some texture, different from picture to picture.
inline app::testing::TPixels PhotoLike(int width, int height, int seed) {
  app::testing::TPixels p{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned texture = (unsigned(x * 7 + y * 13 + seed * 31) * 2654435761u) >> 28;
      uint8_t* bgr = p.At(x, y);
      bgr[0] = uint8_t((x + y) * 255 / (width + height) + texture * 3);
      bgr[1] = uint8_t(y * 255 / height + seed * 3);
      bgr[2] = uint8_t(x * 255 / width + texture + seed);
    }
  return p;
}

// The kernel's count of this process's peak resident memory (VmHWM), in MB; writing 5 to
// clear_refs starts it anew from what is resident now.
inline double PeakResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

inline void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<uint8_t> bytes(size_t(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  return bytes;
}

// The finder started as the program starts it, its folder set as the picker sets it.
class Finder {
public:
  Finder() {
    app::StartProgram();
    app::SimilarForm->Show();
    session.PumpUntilIdle();
  }
  ~Finder() {
    delete gui::Application;
    gui::Application = new gui::TApplication();
  }
  // Opens the file as the reference, as a user picks it in the open dialog.
  void OpenReference(const std::string& path) {
    win::SetDialogResponder([path](win::HWND window, const win::DialogInfo& info) -> std::optional<intptr_t> {
      if (info.Kind != "OpenDialog") return std::nullopt;
      win::SetWindowTextA(win::GetDlgItem(window, gui::kOpenDialogFileNameId), path.c_str());
      return win::IDOK;
    });
    Click(app::SimilarForm->BitBtn1);
    win::SetDialogResponder(nullptr);
    if (app::SimilarForm->Label2->Caption() != path) Fail(path + " was not opened as the reference");
  }
  // A search ran to its end (which clears the counter text) and listed at most the files it
  // draws; one that ends early, shows a message or lists too much aborts the benchmark.
  void Search(const Folder& folder, int drawn) {
    app::SimilarForm->Label1->SetCaption(folder.Path.string());
    app::SimilarForm->Label8->SetCaption("not searched");
    // The search itself runs on the real clock, so that its window repaints as often as on
    // a screen (about 60 times a second), not only at its start and end.
    win::clock::SetVirtual(false);
    Click(app::SimilarForm->BitBtn2);
    win::clock::SetVirtual(true);
    if (app::SimilarForm->Label8->Caption() != "") Fail("the search of " + folder.Path.string() + " did not end");
    if (app::SimilarForm->ListView1->Items()->Count() > drawn)
      Fail("the search of " + folder.Path.string() + " listed more files than it draws");
  }

private:
  [[noreturn]] static void Fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::abort();
  }

  void Click(gui::TControl* button) {
    // The clock is virtual: without a pause this click would make a double click with the last.
    session.AdvanceTime(win::GetDoubleClickTime() + 1);
    const gui::TPoint p = button->ClientToScreen({10, 10});
    session.Click({p.x, p.y});
  }

  display::HeadlessSession session;
};

inline Finder* TheFinder = nullptr;

// Processor time of this thread: what the work costs, whatever else runs on the machine.
inline double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Both roads taken in turns, so that both meet the same machine; "ratio" is search / alone.
inline void SearchOverAlone(benchmark::State& state, const Folder& folder, int drawn,
                            void (*decodeAlone)(const std::string&)) {
  double alone = 0, search = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    for (const std::string& file : folder.Files) decodeAlone(file);
    const double middle = ThreadSeconds();
    TheFinder->Search(folder, drawn);
    alone += middle - start;
    search += ThreadSeconds() - middle;
  }
  const double files = double(folder.Files.size() * state.iterations());
  state.counters["search_files/s"] = files / search;
  state.counters["alone_files/s"] = files / alone;
  state.counters["ratio"] = search / alone;
}

// Runs the benchmarks with the finder started as the program starts it and a reference
// opened, as a user opens one before "Find": a photo-like picture written beside Root, so
// that every search compares real bytes. Root and the reference are removed before and after.
inline int RunFinderBenchmarks(int argc, char** argv, const std::filesystem::path& Root) {
  benchmark::Initialize(&argc, argv);
  const std::filesystem::path reference = Root.string() + "-reference.bmp";
  {
    std::filesystem::remove_all(Root);
    Finder finder;
    app::testing::WritePicture(reference.string(), PhotoLike(800, 600, 0));
    finder.OpenReference(reference.string());
    TheFinder = &finder;
    benchmark::RunSpecifiedBenchmarks();
    TheFinder = nullptr;
  }
  std::filesystem::remove_all(Root);
  std::filesystem::remove(reference);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
