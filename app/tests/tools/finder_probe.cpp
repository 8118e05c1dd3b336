// Drives the finder from the outside: starts it on the headless display, opens the
// reference, picks the folder in the folder tree, sets the level and "Find in SubFolders",
// presses "Find" and prints what the window shows: the result list (one path a line), the
// status text, and the last counter text.
//
//   finder_probe --reference FILE --folder DIR [--level N] [--subfolders]
//
// Exit status: 0 done; 1 bad usage (the reason and the usage on stderr); 2 input refused: a
// reference that is no regular file, is larger than 256 MiB or cannot be loaded as a picture,
// a folder the folder tree does not lead to (one line on stderr naming it, nothing on stdout).
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "app/About.h"
#include "app/Unit1.h"
#include "app/tests/FinderDriver.h"
#include "platform/display/Headless.h"
#include "platform/display/ProbeInput.h"
#include "platform/gui/rtl/ModuleInit.h"

namespace {

struct Options {
  std::string reference, folder;
  int level = 0;
  bool subfolders = false;
};

[[noreturn]] void Usage(const std::string& why) {
  std::cerr << "finder_probe: " << why << "\n"
            << "usage: finder_probe --reference FILE --folder DIR [--level 0-5] [--subfolders]\n";
  std::exit(display::ProbeUsage);
}

// The largest reference the probe hands the finder.
constexpr uintmax_t kMaxReferenceBytes = uintmax_t(256) << 20;

[[noreturn]] void Refuse(const std::string& Path, const std::string& Why) {
  std::cerr << "finder_probe: " << display::OneLine(Path + ": " + Why) << "\n";
  std::exit(display::ProbeRefused);
}

// The open dialog would browse into a folder and wait there, and a FIFO or a device would
// block or never end the picture's loading: only a regular file is handed over.
void CheckReference(const std::string& Path) {
  struct stat st {};
  if (stat(Path.c_str(), &st) != 0) Refuse(Path, std::string("cannot open (") + std::strerror(errno) + ")");
  if (!S_ISREG(st.st_mode)) Refuse(Path, S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
  if (uintmax_t(st.st_size) > kMaxReferenceBytes)
    Refuse(Path, "larger than " + std::to_string(kMaxReferenceBytes) + " bytes");
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(std::string(arg) + " needs a value");
      return argv[++i];
    };
    if (arg == "--reference") {
      o.reference = value();
    } else if (arg == "--folder") {
      o.folder = value();
    } else if (arg == "--level") {
      const std::string text = value();
      if (text.size() != 1 || text[0] < '0' || text[0] > '5') Usage("--level takes a number from 0 to 5");
      o.level = text[0] - '0';
    } else if (arg == "--subfolders") {
      o.subfolders = true;
    } else {
      Usage("unknown argument " + std::string(arg));
    }
  }
  if (o.reference.empty() || o.folder.empty()) Usage("--reference and --folder are required");
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  CheckReference(options.reference);
  display::HeadlessSession session;
  gui::InitializeModules();
  int status = 0;
  try {
    gui::Application->SetTitle("Quorvex");
    gui::Application->CreateForm(app::SimilarForm);
    gui::Application->CreateForm(app::AboutBox);
    app::SimilarForm->Show();
    session.PumpUntilIdle();
    app::testing::TFinderDriver driver(session, *app::SimilarForm);
    driver.OpenReference(options.reference);
    // A reference that did not load leaves the last one, none here: no search without it.
    if (app::SimilarForm->Label2->Caption() != options.reference)
      throw std::runtime_error(options.reference + ": " +
                               (driver.Messages().empty() ? "cannot be loaded as a picture" : driver.Messages().back()));
    driver.SelectFolder(options.folder);
    driver.SetLevel(options.level);
    driver.SetSubfolders(options.subfolders);
    driver.Find();
    for (const std::string& path : driver.Results()) std::cout << path << "\n";
    std::cout << app::SimilarForm->Panel2->Caption() << "\n" << driver.LastCounter() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "finder_probe: " << display::OneLine(e.what()) << "\n";
    status = display::ProbeRefused;
  }
  delete gui::Application;
  gui::Application = nullptr;
  gui::FinalizeModules();
  return status;
}
