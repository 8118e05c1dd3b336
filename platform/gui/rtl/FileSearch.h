#pragma once
// Directory search with the rules programs written for Windows rely on: wildcard masks
// where "*.*" matches every name, entries in case-insensitive name order with "." and ".."
// first, and attribute bits derived from the file system:
//   faDirectory  folders (also a symbolic link to a folder, together with faSymLink)
//   faReadOnly   the current user may not write it; for root, who may write anything,
//                when no write permission bit is set for anyone
//   faHidden     names starting with '.', except "." and ".."
//   faSysFile    FIFOs, sockets and devices
//   faArchive    regular files (and symbolic links to anything but a folder)
//   faSymLink    symbolic links, so that a folder walk can refuse to follow them
// An entry that is there but cannot be looked at (a failing disk, a lost mount) is listed
// with the bits its folder's listing gives it (folder, link, file or special), no size, no time.
#include <cstdint>
#include <memory>
#include <string>

namespace gui {

inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faSysFile = 0x04;
inline constexpr int faVolumeID = 0x08;
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;
inline constexpr int faSymLink = 0x400;
inline constexpr int faAnyFile = 0x3F;

struct TSearchState;

struct TSearchRec {
  int64_t Time = 0;  // last modification, Unix time
  int64_t Size = 0;  // of the file a symbolic link points to
  int Attr = 0;
  std::string Name;
  int ExcludeAttr = 0;
  int ReadError = 0;  // the system's errno when FindFirst could not list the folder (3, 4, 5, 30, 206)
  std::shared_ptr<TSearchState> FindHandle;
};

// Starts a search of the folder part of path for names matching its last part. Entries
// carrying faHidden, faSysFile, faVolumeID or faDirectory are returned only when attr asks
// for those bits; all others always. Answers 0 with the first entry in rec, or a Windows
// error code: 2 nothing matched, 3 the folder does not exist, 4 no file handle is left, 5
// access denied, 18 entries matched but none had the attributes asked for, 30 the folder
// could not be opened or read to its end for another reason (rec.ReadError says why; no
// entry is returned, as a part of a folder is not the folder), 53 a network path
// ("//server/...": there is no network here), 206 a path past the system's limit.
int FindFirst(const std::string& path, int attr, TSearchRec& rec);
// An open folder. Its entries are searched and opened relative to it, so a folder reached
// from its parent can be read however deep it lies and however long its path has grown.
// Copies share the open folder, which closes with the last of them.
class TFolder {
public:
  TFolder() = default;
  // Opens a folder by path, following symbolic links; not open when it cannot be.
  static TFolder Open(const std::string& path);
  // Opens the subfolder of that name; a symbolic link is not followed (the result is not open).
  TFolder Child(const std::string& name) const;
  bool IsOpen() const { return FHandle != nullptr; }
  // A name by which every file function of the program reaches the entry while this folder
  // stays open: its full path, or, when that would pass the system's limit, a short name
  // through the folder's descriptor.
  std::string EntryPath(const std::string& name) const;

private:
  struct THandle;
  TFolder(int descriptor, std::string path);
  std::shared_ptr<const THandle> FHandle;
  friend int FindFirst(const TFolder& folder, const std::string& mask, int attr, TSearchRec& rec);
};

// FindFirst over the entries of an open folder matching the mask; 6 when it is not open.
int FindFirst(const TFolder& folder, const std::string& mask, int attr, TSearchRec& rec);
// 0 with the next entry in rec, 18 when there is none left, 6 after FindClose.
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

}  // namespace gui
