#pragma once
// Copying, moving, linking and deleting one file-system entry, as the shell's file
// operations, paste and drop do it. Nothing is ever overwritten: a name taken in the target
// folder gets a free numbered variant (Trash.h's NumberedName). The target folder and the
// entry's own folder (its path with links resolved: EntryPath) are held open from the checks
// to the act, so the guards check what is acted on; the entry itself is never followed
// (".../lnk/" names the link). Folders are walked through descriptors opened relative to
// their parent without following links, so a link is copied, moved or removed as a link at
// any depth, even one swapped in after a look. Every change is reported with SHChangeNotify.
// Each answers 0 or the errno of what failed; a failed copy leaves nothing half-made behind,
// a failed move leaves the source where it was. Internal to the shell.
#include <string>

namespace win {

enum class Transfer { Copy, Move, Link };

// The failure of a folder that would go into itself (FileErrorOf gives DE_DESTSUBTREE).
inline constexpr int kIntoItself = -1;

// The folder entries are put into: opened once as named (a folder named through a link is
// where the link leads) and held, so every check made for an entry put there, and the act,
// are about this folder, whatever another program swaps into its path meanwhile.
class TargetFolder {
public:
  explicit TargetFolder(const std::string& path);
  TargetFolder(const TargetFolder&) = delete;
  TargetFolder& operator=(const TargetFolder&) = delete;
  ~TargetFolder();
  // 0, or the errno of opening it.
  int Error() const { return error_; }
  int Fd() const { return fd_; }
  // The path it was opened at, links resolved: what reports name.
  const std::string& Path() const { return path_; }

private:
  int fd_ = -1;
  int error_ = 0;
  std::string path_;
};

// Puts `source` (an absolute path) into `folder` under its own name, or under `name` when
// given; `made` receives the path created, or on failure the source's path (the entry's path
// whose name was taken, for a name taken inside a copied folder). Only a taken name for the
// entry itself tries the next number.
int TransferEntry(Transfer how, const std::string& source, const TargetFolder& folder, std::string& made,
                  const std::string& name = {});

// rename(2) of the entry `name` in the open folder `folder` (its path `path`) to the path
// `to`, refusing to replace: EEXIST when `to` exists.
int MoveWithoutReplacing(int folder, const std::string& name, const std::string& path, const std::string& to);

// Deletes the entry `path` names (".../lnk/" names the link) into its trash, or for good; its
// folder is held from the checks to the act. EPERM for a folder the shell must leave alone
// (IsProtectedPath). A delete for good stays on its file system: a folder holding a mount
// anywhere in it is left whole (EBUSY).
int DeleteEntry(const std::string& path, bool toTrash);

// Renames the entry at `path` to `name` in its folder, held from the checks to the act:
// EEXIST when the name is taken, EPERM for a folder the shell must leave alone.
int RenameEntry(const std::string& path, const std::string& name);

// The name of the entry `path` names, as the shell tells it: its last name, trailing slashes
// aside; for a folder named by "." or ".." the folder's own name.
std::string EntryName(const std::string& path);

// Whether the shell must leave `path` alone: "/", the home folder, the desktop folder, and
// the folders that hold them, compared by their text and by device and inode through links.
bool IsProtectedPath(const std::string& path);

// Reports a change of one entry by path (SHCNE_CREATE or SHCNE_MKDIR, SHCNE_DELETE or
// SHCNE_RMDIR, SHCNE_RENAMEITEM or SHCNE_RENAMEFOLDER as `folder` says).
enum class Change { Created, Deleted, Renamed };
void ReportChange(Change change, bool folder, const std::string& path, const std::string& newPath = {});

}  // namespace win
