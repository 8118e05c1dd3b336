// skin_probe: loads a skin with a skin manager and prints what it holds.
//   skin_probe info SKIN [--over SKIN2]   SKIN is a skin folder, a packed ".asz" file or a
//                                         form description of a manager with stored skins
//   skin_probe list DIR                   the skin names of DIR, folders and packed files
//   skin_probe shot SKIN OUT.png [--form demo|dialog|menu] [--state active|inactive] [--extended]
//                                         a skinned form as the screen shows it (ShotCommand.h)
// Messages shown while loading go to stderr after "notice: "; bad usage prints "skin_probe: "
// and the usage on stderr and exits with 1; a skin or folder that cannot be found, looked at
// or loaded prints "skin_probe: " and one line naming it, and exits with 2.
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

int Info(int argc, char** argv) {
  if (!(argc == 3 || (argc == 5 && std::string(argv[3]) == "--over")))
    return Misused("usage: skin_probe info SKIN [--over SKIN2]");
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
    heldSource = over->Source;
  }
  if (Load(manager, *skin, empty)) {
    std::cout << skin::probe::SkinInfoText(manager, skin->Source);
    return 0;
  }
  const std::string error = LoadError;
  if (over) std::cout << skin::probe::SkinInfoText(manager, heldSource);
  return Fail(error);
}

int List(int argc, char** argv) {
  if (argc != 3) return Misused("usage: skin_probe list DIR");
  const std::string named = (*argv[2] ? std::string(argv[2]) : std::string("\"\"")) + ": ";
  std::error_code error;
  const fs::path dir = *argv[2] ? fs::absolute(argv[2], error) : fs::path();
  const fs::file_status status = error ? fs::file_status() : fs::status(dir, error);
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
  const std::string command = argc > 1 ? argv[1] : "";
  if (command != "info" && command != "list" && command != "shot")
    return Misused("usage: skin_probe info SKIN [--over SKIN2] | list DIR | shot SKIN OUT.png [options]");
  display::HeadlessSession session;
  const gui::TModule modules[] = {gui::FormsModule};
  gui::InitializeModules(modules);
  win::SetDialogResponder(AnswerDialog);
  try {
    if (command == "shot") return Shot(argc, argv, session);
    return command == "info" ? Info(argc, argv) : List(argc, argv);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
