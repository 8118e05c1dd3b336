#pragma once
// Copying, moving, linking and deleting one file-system entry, as the shell's file
// operations, paste and drop do it. Nothing is ever overwritten: a name taken in the target
// folder gets a free numbered variant (Trash.h's NumberedName). Links are copied and moved
// as links, never followed, also inside copied folders. Every change is reported with
// SHChangeNotify. Each answers 0 or the errno of what failed; a failed copy leaves nothing
// half-made behind, a failed move leaves the source where it was. Internal to the shell.
#include <string>

namespace win {

enum class Transfer { Copy, Move, Link };

// Puts `source` (an absolute path) into the folder `folder` under its own name, or under
// `name` when given; `made` receives the path created.
int TransferEntry(Transfer how, const std::string& source, const std::string& folder, std::string& made,
                  const std::string& name = {});

// rename(2) that refuses to replace: EEXIST when `to` exists.
int MoveWithoutReplacing(const std::string& from, const std::string& to);

// Deletes `path` (a folder with everything in it) for good.
int DeleteEntry(const std::string& path);

// Whether the shell must leave `path` alone: "/", the home folder, the desktop folder, and
// the folders that hold them.
bool IsProtectedPath(const std::string& path);

// Reports a change of one entry by path (SHCNE_CREATE or SHCNE_MKDIR, SHCNE_DELETE or
// SHCNE_RMDIR, SHCNE_RENAMEITEM or SHCNE_RENAMEFOLDER as `folder` says).
enum class Change { Created, Deleted, Renamed };
void ReportChange(Change change, bool folder, const std::string& path, const std::string& newPath = {});

}  // namespace win
