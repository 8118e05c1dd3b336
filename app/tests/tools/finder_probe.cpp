// Drives the finder from the outside on the headless display, as a user would; `finder_probe
// --help` says how.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "app/Program.h"
#include "app/Unit1.h"
#include "app/tests/FinderDriver.h"
#include "platform/display/Headless.h"
#include "platform/display/ProbeInput.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/FileNames.h"
#include "platform/gui/rtl/ModuleInit.h"

namespace {

constexpr display::ProbeCommand Commands[] = {{"", "--reference FILE --folder DIR [--level 0-5] [--subfolders]"}};
const display::ProbeTool Tool{"finder_probe", Commands,
                              "Starts the finder, opens FILE through the open dialog, picks DIR in the folder tree, sets the\n"
                              "level (default 0) and \"Find in SubFolders\", presses \"Find\" and prints what the window shows:\n"
                              "the matching paths, one a line, then the status text and the last counter text; texts\n"
                              "with a backslash doubled and bytes below 0x20 (tab, newline) and 0x7F as \\xHH.\n"
                              "Each folder the search could not list, which added nothing, is named on stderr with the\n"
                              "system's reason, one line each: \"finder_probe: cannot list DIR: reason\".\n"
                              "Refused: a FILE that is no regular file, is larger than 256 MiB or cannot be loaded as a\n"
                              "picture, a DIR the folder tree does not lead to (nothing on stdout).\n"};

struct Options {
  std::string reference, folder;
  int level = 0;
  bool subfolders = false;
};

[[noreturn]] void Usage(const std::string& why) { std::exit(display::ReportUsage(Tool, why)); }

// The largest reference the probe hands the finder.
constexpr uintmax_t kMaxReferenceBytes = uintmax_t(256) << 20;

[[noreturn]] void Refuse(const std::string& Path, const std::string& Why) {
  std::exit(display::ReportRefused(Tool.Name, Path, Why));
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
  if (display::AnswersHelp(Tool, argc, argv)) return display::FinishOutput(Tool.Name, display::ProbeDone);
  const Options options = Parse(argc, argv);
  CheckReference(options.reference);
  display::HeadlessSession session;
  int status = 0;
  try {
    app::StartProgram();
    app::SimilarForm->Show();
    session.PumpUntilIdle();
    app::testing::TFinderDriver driver(session, *app::SimilarForm);
    driver.OpenReference(options.reference);
    // A reference that did not load leaves the last one, none here: no search without it. The
    // caption names the file as the open dialog does (absolute, reduced), whatever the argument's
    // spelling.
    const std::string loaded = app::SimilarForm->Label2->Caption();
    const std::string chosen = app::SimilarForm->OpenDialog1->FileName();
    if (loaded.empty() || loaded != chosen) {
      std::string why = driver.Messages().empty() ? "cannot be loaded as a picture" : driver.Messages().back();
      // The window's message names the file as the dialog does; the refusal names it as given.
      if (why.starts_with(chosen + ": ")) why.erase(0, chosen.size() + 2);
      display::RefuseInput(options.reference, why);
    }
    try {
      // The tree holds absolute folders: a relative one starts at the current directory.
      driver.SelectFolder(gui::ExcludeTrailingPathDelimiter(gui::ExpandFileName(options.folder)));
    } catch (const gui::Exception& e) {
      display::RefuseInput(options.folder, e.Message());
    }
    driver.SetLevel(options.level);
    driver.SetSubfolders(options.subfolders);
    driver.Find();
    for (const std::string& path : driver.Results()) std::cout << display::Escaped(path) << "\n";
    std::cout << display::Escaped(app::SimilarForm->Panel2->Caption()) << "\n"
              << display::Escaped(driver.LastCounter()) << "\n";
    for (const auto& [folder, error] : app::SimilarForm->UnlistedFolders())
      std::cerr << Tool.Name << ": cannot list " << display::Escaped(folder) << ": " << std::strerror(error) << "\n";
  } catch (const std::exception& e) {
    status = display::ReportRefused(Tool.Name, e.what());
  }
  status = display::FinishOutput(Tool.Name, status);
  delete gui::Application;
  gui::Application = nullptr;
  gui::FinalizeModules();
  return status;
}
