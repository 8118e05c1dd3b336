#pragma once
// How the probe finds and loads a skin named on its command line: a skin folder, a packed
// ".asz" file, or a form description of a manager with stored skins.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>
#include <string>

#include "platform/display/ProbeInput.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/streams/Streams.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/MessageBox.h"
#include "skin/engine/SkinManager.h"

namespace skin::probe {

namespace fs = std::filesystem;

// Input refused (a skin that cannot be found or loaded, a picture that cannot be written):
// "skin_probe: " and the message, which names what was refused, on stderr; exit code 2.
inline int Fail(const std::string& message) { return display::ReportRefused("skin_probe", message); }

// The largest packed skin or stored-skin file the probe reads.
inline constexpr uintmax_t MaxSkinFileBytes = uintmax_t(64) << 20;

struct TSkinPath {
  std::string Directory, Name, Source;
  std::string Description;  // a stored-skin file
  std::string Argument;     // as named on the command line
  int HueOffset = 0;        // the description's: the skin's hue changed to it once loaded
};

// The skin the argument names; nothing, with the reason naming the argument in Why, when it
// names no folder and no regular file of at most MaxSkinFileBytes, or cannot be looked at
// (an empty name, a link loop, a path over the system's limit, an unsearchable folder).
inline std::optional<TSkinPath> SkinPath(const std::string& argument, std::string& Why) {
  const std::string named = (argument.empty() ? std::string("\"\"") : argument) + ": ";
  std::error_code error;
  fs::path path = argument.empty() ? fs::path() : fs::absolute(argument, error).lexically_normal();
  if (argument.empty() || error) {
    Why = named + (error ? error.message() : "no such skin folder or file");
    return std::nullopt;
  }
  if (!path.has_filename()) path = path.parent_path();
  const fs::file_status status = fs::status(path, error);
  if (error && error != std::errc::no_such_file_or_directory) {
    Why = named + error.message();
    return std::nullopt;
  }
  if (fs::is_directory(status))
    return TSkinPath{path.parent_path().string(), path.filename().string(), "folder", {}, argument};
  if (!fs::is_regular_file(status)) {
    Why = named + (fs::exists(status) ? "not a skin folder or regular file" : "no such skin folder or file");
    return std::nullopt;
  }
  if (fs::file_size(path, error) > MaxSkinFileBytes || error) {
    Why = named + (error ? error.message() : "larger than " + std::to_string(MaxSkinFileBytes) + " bytes");
    return std::nullopt;
  }
  if (path.extension() == ".asz")
    return TSkinPath{path.parent_path().string(), path.stem().string(), "packed", {}, argument};
  return TSkinPath{{}, {}, "stored", path.string(), argument};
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
  gui::TStringStream file(display::ReadProbeInput(skin.Description, MaxSkinFileBytes));
  file.ReadComponent(&described);
  manager.InternalSkins()->Clear();
  for (int i = 0; i < described.InternalSkins()->Count(); ++i)
    manager.InternalSkins()->Add()->Assign(described.InternalSkins()->Items(i));
  skin.Name = described.SkinName();
  skin.HueOffset = described.HueOffset();
}

// Loads the skin; false when the load failed or found nothing, with LoadError naming the skin.
inline bool Load(skin::TsSkinManager& manager, TSkinPath& skin, const TEmptyFolder& empty) {
  LoadError.clear();
  if (!skin.Description.empty()) {
    try {
      TakeStoredSkins(manager, skin);
    } catch (const display::EInputRefused& e) {
      LoadError = e.what();
      return false;
    } catch (const gui::Exception& e) {
      LoadError = skin.Description + ": " + e.what();
      return false;
    }
    skin.Directory = empty.Path.string();
  }
  manager.SetSkinDirectory(skin.Directory);
  manager.SetSkinName(skin.Name);
  // A hue change loads the skin again, recoloured.
  if (LoadError.empty() && manager.SkinData().Active) manager.SetHueOffset(skin.HueOffset);
  if (LoadError.empty() && !manager.SkinData().Active)
    LoadError = "no skin named " + skin.Name + " in " + skin.Directory;
  if (LoadError.empty()) return true;
  LoadError = skin.Argument + ": " + LoadError;
  return false;
}

}  // namespace skin::probe
