#pragma once
// Paths and names as the shell namespace sees them: the folders behind its fixed items,
// resolved afresh from the environment on every call (so a changed $HOME or XDG variable
// counts at once), absolute paths reduced on the text alone, and the order of names.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// $HOME, else the account's home folder, else "/"; without trailing '/'.
std::string HomeDirectory();

// A user folder by its XDG key ("DESKTOP", "DOCUMENTS", "TEMPLATES", …): $XDG_<key>_DIR,
// else its line in user-dirs.dirs ($XDG_CONFIG_HOME, else ~/.config), with "$HOME" expanded.
// Nothing when neither names it, or when the folder it names does not exist.
std::optional<std::string> UserDirectory(std::string_view key);

// The folder behind the desktop: the desktop user folder, else ~/Desktop, else $HOME.
std::string DesktopDirectory();

// The components of an absolute path with "." and "..", repeated and trailing '/' resolved
// on the text (no link is followed); nothing for a relative path or a component that no
// item may name (longer than 255 bytes). "/" gives no components.
std::optional<std::vector<std::string>> SplitAbsolutePath(std::string_view path);

// Names ordered with ASCII letters folded, ties by their bytes: 0 only for equal names.
int CompareItemNames(std::string_view a, std::string_view b);

// `folder` and `name` joined with one '/'.
std::string JoinPath(std::string_view folder, std::string_view name);

// The last component of an absolute path ("/a/b" gives "b").
std::string NameOfPath(std::string_view path);

// The folder holding the item an absolute path names ("/a/b" gives "/a", "/a" gives "/").
std::string FolderOfPath(std::string_view path);

}  // namespace win
