#pragma once
// How the probe finds and loads a skin named on its command line: a skin folder, a packed
// ".asz" file, or a form description of a manager with stored skins.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "platform/gui/Exceptions.h"
#include "platform/gui/Streams.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/MessageBox.h"
#include "skin/engine/SkinManager.h"

namespace skin::probe {

namespace fs = std::filesystem;

// A failure: "skin_probe: " and the message on stderr, exit code 2.
inline int Fail(const std::string& message) {
  std::cerr << "skin_probe: " << message << "\n";
  return 2;
}

struct TSkinPath {
  std::string Directory, Name, Source;
  std::string Description;  // a stored-skin file
};

inline std::optional<TSkinPath> SkinPath(const std::string& argument) {
  fs::path path = fs::absolute(argument).lexically_normal();
  if (!path.has_filename()) path = path.parent_path();
  if (fs::is_directory(path)) return TSkinPath{path.parent_path().string(), path.filename().string(), "folder", {}};
  if (path.extension() == ".asz") return TSkinPath{path.parent_path().string(), path.stem().string(), "packed", {}};
  if (fs::is_regular_file(path)) return TSkinPath{{}, {}, "stored", path.string()};
  return std::nullopt;
}

inline std::string LoadError;

// How the probe answers the message boxes shown while it works: an error box is a load
// failure (its text kept as LoadError), others are notices, written to stderr.
inline std::optional<intptr_t> AnswerDialog(win::HWND, const win::DialogInfo& Info) {
  if (Info.Style & win::MB_ICONSTOP)
    LoadError = Info.Text;
  else
    std::cerr << "notice: " << Info.Text << "\n";
  return 1;
}

// A folder with nothing in it, so that a stored skin is found only among the stored skins.
struct TEmptyFolder {
  fs::path Path = fs::temp_directory_path() / ("skin_probe-empty-" + std::to_string(getpid()));
  TEmptyFolder() { fs::create_directories(Path); }
  ~TEmptyFolder() { fs::remove_all(Path); }
};

// Takes the stored skins and the skin name of the manager the description holds; the
// description's manager loads nothing itself.
inline void TakeStoredSkins(skin::TsSkinManager& manager, TSkinPath& skin) {
  skin::TsSkinManager described;
  described.SetActive(false);
  gui::TFileStream file(skin.Description, gui::fmOpenRead);
  file.ReadComponent(&described);
  manager.InternalSkins()->Clear();
  for (int i = 0; i < described.InternalSkins()->Count(); ++i)
    manager.InternalSkins()->Add()->Assign(described.InternalSkins()->Items(i));
  skin.Name = described.SkinName();
}

// Loads the skin; false (with LoadError set) when the load failed or found nothing.
inline bool Load(skin::TsSkinManager& manager, TSkinPath& skin, const TEmptyFolder& empty) {
  LoadError.clear();
  if (!skin.Description.empty()) {
    try {
      TakeStoredSkins(manager, skin);
    } catch (const gui::Exception& e) {
      LoadError = skin.Description + ": " + e.what();
      return false;
    }
    skin.Directory = empty.Path.string();
  }
  manager.SetSkinDirectory(skin.Directory);
  manager.SetSkinName(skin.Name);
  if (!LoadError.empty()) return false;
  if (!manager.SkinData().Active) {
    LoadError = "no skin named " + skin.Name + " in " + skin.Directory;
    return false;
  }
  return true;
}

}  // namespace skin::probe
