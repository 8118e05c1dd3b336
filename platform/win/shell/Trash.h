#pragma once
// The desktop's trash (the XDG trash layout): an entry moved there keeps its bytes in
// "files/" and a ".trashinfo" record in "info/" naming where it came from and when, so the
// desktop's file manager can put it back. Entries on the file system of the user's data
// folder go to $XDG_DATA_HOME/Trash (else ~/.local/share/Trash); entries elsewhere to
// ".Trash-<uid>" at the top of their own file system. An entry no trash can take stays
// where it is: nothing here ever deletes instead. Internal to the shell.
#include <string>

namespace win {

// Moves the entry `name` in the open folder `folder`, at the absolute `path` (links are moved,
// never followed), into its trash. 0, or the errno of what failed (the entry is then
// untouched).
int MoveToTrash(int folder, const std::string& name, const std::string& path);

// The trash used for entries on the data folder's file system.
std::string HomeTrashDirectory();

// `name` with " (n)" before its extension ("a (2).txt", ".profile (2)", "folder (3)").
std::string NumberedName(const std::string& name, int number);

// How many numbered names are tried for a free one before giving up.
inline constexpr int kNumberedNameAttempts = 10000;

}  // namespace win
