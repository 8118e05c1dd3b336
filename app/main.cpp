// Quorvex: finds the images in a folder that look like a reference image.
#include <cstdio>
#include <exception>
#include <string>

#include "app/Program.h"
#include "platform/display/Display.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/rtl/ModuleInit.h"

namespace {

constexpr const char* kUsage = "usage: quorvex [--help | --version]\n";
constexpr const char* kHelp =
    "Finds the images in a folder that look like a reference image: pick the reference, the\n"
    "folder and the level of likeness in the window, then Find.\n"
    "The window opens on the X display in $DISPLAY (QUORVEX_DISPLAY=headless: the in-memory\n"
    "display, nothing shown).\n"
    "--help     prints this and ends\n"
    "--version  prints the program's version and ends\n"
    "Exit status: 0 done; 1 bad usage, no display to open the window on, or a failure it names\n"
    "on stderr.\n";

// The window takes no arguments and the options stand alone: anything else is bad usage.
int BadUsage(const std::string& why) {
  std::fprintf(stderr, "quorvex: %s\n%s", why.c_str(), kUsage);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before any display is looked for, so they work anywhere.
  if (argc > 2) return BadUsage("too many arguments");
  if (argc == 2) {
    const std::string argument = argv[1];
    if (argument == "--help" || argument == "-h")
      return std::fputs(kUsage, stdout) < 0 || std::fputs(kHelp, stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
    if (argument == "--version")
      return std::printf("quorvex %s\n", QUORVEX_VERSION) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
    return BadUsage((argument.starts_with('-') ? "unknown option \"" : "unexpected argument \"") + argument + "\"");
  }
  gui::SetCommandLine(argc, argv);
  // X11 when $DISPLAY names a server that answers, the in-memory display when
  // QUORVEX_DISPLAY=headless asks for it; otherwise one line on stderr says why, and the
  // program ends instead of running where nothing can be seen or closed.
  if (!display::Initialize()) return 1;
  int status = 0;
  try {
    app::StartProgram();
    gui::Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvex: %s\n", e.what());
    status = 1;
  }
  // Windows closed because the X server went away: not the end the user asked for.
  if (display::Lost()) status = 1;
  gui::FinalizeModules();
  display::Finalize();
  return status;
}
