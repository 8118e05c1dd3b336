// The shell library listing a folder of 20,000 entries the way `shell_probe list` does (the
// enumeration, then each child's names, attributes, sizes, type and folder flag), against
// readdir + lstat of the same folder in the same run. Counter "x_readdir" is the listing's
// time over the baseline's (goal: at most 8).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/display/Headless.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "shell/Namespace.h"
#include "shell/ShellModules.h"
#include "shell/WideStrings.h"

namespace {

// A generated folder is listed through the shell library, and the mean time is set against the
// best of a few plain directory scans. Folder builds the entries and points HOME at its own root,
// so it has to exist before the shell modules start. Both listings return a running sum of what
// they read, which is passed to DoNotOptimize so that the work is kept.
constexpr int kEntries = 20000;

// A temporary home holding the folder: files of a few kinds and sizes, and some folders.
class Folder {
public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, hence the modifiable string.
    root_ = mkdtemp(pattern.data());
    path_ = root_ + "/entries";
    std::filesystem::create_directories(path_);
    static constexpr std::array<const char*, 5> kinds = {".txt", ".png", ".jpg", "", ".tar.gz"};
    for (int i = 0; i < kEntries; ++i) {
      const std::string name = path_ + "/entry" + std::to_string(i) + kinds[size_t(i) % kinds.size()];
      // Every twentieth entry is a folder, 1,000 in all. As 20 is a multiple of the five kinds,
      // their names all end in .txt, as in entry40.txt, so the extension does not tell a folder
      // from a file.
      if (i % 20 == 0)
        std::filesystem::create_directory(name);
      else
        std::ofstream(name) << std::string(size_t(i % 3000), 'x');
    }
    // The process keeps this HOME from here on, so code that reads it later finds the temporary
    // root.
    setenv("HOME", root_.c_str(), 1);
  }
  ~Folder() { std::filesystem::remove_all(root_); }
  const std::string& Path() const { return path_; }

private:
  std::string root_, path_;
};

size_t ReaddirLstat(const std::string& path) {
  size_t seen = 0;
  DIR* dir = opendir(path.c_str());
  while (dirent* entry = readdir(dir)) {
    struct stat st {};
    // The added 1 makes empty files count too. The "." and ".." entries are included, and lstat
    // reports a link itself rather than its target.
    if (lstat((path + "/" + entry->d_name).c_str(), &st) == 0) seen += size_t(st.st_size) + 1;
  }
  closedir(dir);
  return seen;
}

using TText = std::u16string (shell::TNamespace::*)();
// Member pointers let ShellList ask each child for all seven texts in one loop; adding a text here
// makes the listing do more work and raises x_readdir.
constexpr std::array<TText, 7> kTexts = {
    &shell::TNamespace::DisplayNameNormal, &shell::TNamespace::DisplayNameInFolder,
    &shell::TNamespace::DisplayNameForParsing, &shell::TNamespace::AttributesText, &shell::TNamespace::SizeText,
    &shell::TNamespace::FileTypeText, &shell::TNamespace::SizeKBText};

size_t ShellList(const std::string& path) {
  size_t bytes = 0;
  std::unique_ptr<shell::TNamespace> folder(shell::TNamespace::CreateFromFileName(shell::PosixPathToWide(path)));
  folder->EnumerateChildrenEx(nullptr, {shell::foFolders, shell::foNonFolders, shell::foHidden},
                              [&](win::HWND, shell::PItemIDList child, shell::TNamespace* parent, void*, bool&) {
                                shell::TNamespace item(child, parent);
                                // The conversion from wide text is part of the measured work, once
                                // per text: seven for each child.
                                for (TText text : kTexts) bytes += shell::WideToPosixPath((item.*text)()).size();
                                bytes += item.IsFolder();
                                return true;
                              },
                              nullptr);
  return bytes;
}

// Runs the work three times and keeps the shortest. The work must return a value, since its result
// goes to DoNotOptimize.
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

void BM_ShellList(benchmark::State& state) {
  // Declared first, so it is destroyed last: the files stay until the session has gone.
  Folder folder;
  display::HeadlessSession session;
  const std::array modules = {shell::CommonResourcesModule, shell::ShellTypesModule, shell::CommonUtilitiesModule,
                              shell::ShellUtilitiesModule, shell::CommonObjectsModule, shell::ThreadManagerModule, shell::VirtualResourcesModule};
  // The modules start before the clock does and are finalized after the last listing, so neither
  // step enters the ratio.
  gui::InitializeModules(modules);
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ShellList(folder.Path()));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  // The baseline scans the same folder once the timed loop is over: a mean listing of 400 ms
  // against a best scan of 50 ms gives 8.
  state.counters["x_readdir"] =
      seconds / double(state.iterations()) / BestSeconds([&] { return ReaddirLstat(folder.Path()); });
  state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
  gui::FinalizeModules();
}
// The count is fixed at three iterations instead of being chosen by the library from the time
// taken.
BENCHMARK(BM_ShellList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReaddirLstat(benchmark::State& state) {
  Folder folder;
  for (auto _ : state) benchmark::DoNotOptimize(ReaddirLstat(folder.Path()));
  state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
}
BENCHMARK(BM_ReaddirLstat)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
