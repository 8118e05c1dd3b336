// skin_probe: loads a skin with a skin manager and prints what it holds or shows; `skin_probe
// --help` says how.
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/streams/Streams.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/tests/tools/ProbeSkins.h"
#include "skin/engine/tests/tools/SkinInfo.h"
#include "skin/forms/tests/tools/ShotCommand.h"

namespace fs = std::filesystem;

namespace {

using namespace skin::probe;

constexpr display::ProbeCommand Commands[] = {{"info", "SKIN [--over SKIN2]"}, {"list", "DIR"}, ShotCommand};
// Built during static initialisation, so ShotHelp must already hold its text by then, as a
// constant-initialised string_view does.
const std::string Details =
    "SKIN is a skin folder, a packed \".asz\" file or a form description of a manager with stored\n"
    "skins (the manager's skin name picks one, else the first); files are read up to 64 MiB.\n"
    "info: prints what the loaded skin holds: name, source (folder, packed or stored), version,\n"
    "author and the numbers of sections, masks and patterns, one \"KEY VALUE\" a line, then a\n"
    "section, mask or pattern line for each, in array order. With --over, SKIN2 is loaded first,\n"
    "and when SKIN then fails what the manager still holds is printed.\n"
    "list: the skin names of DIR, folders and packed files, one a line.\n" +
    std::string(ShotHelp) +
    "Messages shown while loading go to stderr after \"notice: \".\n";
// Has to stay below Details: objects in one source file are initialised in order of definition,
// and this one is built from that string.
const display::ProbeTool Tool{"skin_probe", Commands, Details};

// The argument count includes the program and command names, so SKIN alone makes 3 and SKIN --over
// SKIN2 makes 5. With --over both skins go into the same manager, SKIN2 first; if SKIN2 fails,
// SKIN is not tried. A failed SKIN still ends in Fail, even when the held skin has been printed.
int Info(int argc, char** argv) {
  if (!(argc == 3 || (argc == 5 && std::string(argv[3]) == "--over")))
    return display::ReportUsage(Tool, "info takes SKIN and, after --over, SKIN2", "info");
  std::string why;
  std::optional<TSkinPath> skin = SkinPath(argv[2], why), over;
  if (!skin) return Fail(why);
  const TEmptyFolder empty;
  skin::TsSkinManager manager;
  std::string heldSource;
  if (argc == 5) {
    over = SkinPath(argv[4], why);
    if (!over) return Fail(why);
    if (!Load(manager, *over, empty)) return Fail(LoadError);
    // Kept for the case where SKIN fails: the text printed then describes the manager's earlier
    // skin and must name that skin's source.
    heldSource = over->Source;
  }
  if (Load(manager, *skin, empty)) {
    std::cout << skin::probe::SkinInfoText(manager, skin->Source);
    return 0;
  }
  // Copied before the held skin is printed, so the message reported is the one this load left.
  const std::string error = LoadError;
  if (over) std::cout << skin::probe::SkinInfoText(manager, heldSource);
  return Fail(error);
}

int List(int argc, char** argv) {
  if (argc != 3) return display::ReportUsage(Tool, "list takes DIR", "list");
  const std::string named = (*argv[2] ? std::string(argv[2]) : std::string("\"\"")) + ": ";
  std::error_code error;
  // An empty DIR stays an empty path, which is not found, so it ends as "not a folder" with the
  // name shown as a pair of quotes.
  const fs::path dir = *argv[2] ? fs::absolute(argv[2], error) : fs::path();
  const fs::file_status status = error ? fs::file_status() : fs::status(dir, error);
  // A missing path may come back as an error too. That one code is let through so that it gets the
  // plainer "not a folder" below; others, such as denied access, keep the system's message.
  if (error && error != std::errc::no_such_file_or_directory) return Fail(named + error.message());
  if (!fs::is_directory(status)) return Fail(named + "not a folder");
  // A folder that cannot be read lists nothing, whatever it holds.
  [[maybe_unused]] const fs::directory_iterator entries(dir, error);
  if (error) return Fail(named + error.message());
  skin::TsSkinManager manager;
  manager.SetSkinDirectory(dir.string());
  gui::TStringList names;
  std::string first;
  manager.ListSkinNames(&names, 2, first);
  for (int i = 0; i < names.Count(); ++i) std::cout << names.Strings(i) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (display::AnswersHelp(Tool, argc, argv)) return display::FinishOutput(Tool.Name, display::ProbeDone);
  const std::string command = argc > 1 ? argv[1] : "";
  if (command != "info" && command != "list" && command != "shot")
    return display::ReportBadCommand(Tool, argc, argv);
  // Created only after help and bad commands have been answered, and ahead of the forms module. As
  // a local of main it lives until the output is finished.
  display::HeadlessSession session;
  const gui::TModule modules[] = {gui::FormsModule};
  gui::InitializeModules(modules);
  // Set before a command runs, so that a message box shown while a skin loads is answered without
  // a user.
  win::SetDialogResponder(AnswerDialog);
  int status;
  try {
    // The check above let three names through, so the last branch can only be list.
    status = command == "shot" ? Shot(Tool, argc, argv, session)
             : command == "info" ? Info(argc, argv)
                                 : List(argc, argv);
  } catch (const std::exception& e) {
    status = Fail(e.what());
  }
  return display::FinishOutput(Tool.Name, status);
}
