#pragma once
// The finder's folder walk: which files of a folder are compared, and which subfolders the
// search visits after the root.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/rtl/FileSearch.h"

namespace gui {
class TStrings;
}

namespace app {

// The extensions the search compares, in the order they are tested (".dib" and ".tiff"
// are not among them).
inline constexpr std::array<std::string_view, 23> ScannedExtensions = {
    ".jpg", ".jpeg", ".jng", ".jp2", ".bmp", ".png", ".apng", ".gif", ".tga", ".dds", ".mng", ".tif",
    ".pgm", ".ppm", ".pfm", ".pam", ".xpm", ".pcx", ".pbm", ".wmf", ".emf", ".ico", ".psd"};

// Whether the name's extension, ASCII letters lower-cased, is a scanned one.
bool HasScannedExtension(std::string_view FileName);

// Refills List with the bare names of the folder's entries that have a scanned extension, in
// directory order. Only entries that are a folder and nothing else (attributes exactly
// faDirectory) are left out, so a read-only or hidden folder named like an image is listed.
// Answers 0, or the system's errno when the folder could not be listed to its end: the list is
// then empty, as the names read before the failure are not the folder's.
int ListImageFiles(const gui::TFolder& Folder, gui::TStrings& List);

// Whether the folder's entry, a symbolic link followed, is a regular file. Only those are
// read as candidates: a read from a FIFO or a device could wait for good, or act on the
// device. Asked without opening the entry.
bool IsRegularFile(const gui::TFolder& Folder, const std::string& Name);

// Called after every entry the walk reads; answering false ends the walk at once.
using TWalkStep = std::function<bool()>;

// The subfolders of a folder at every depth, in the order the search visits them: each
// folder's children as one block, then the subtree of each child in turn. Every folder is
// opened from its parent by name, so neither the depth nor the length of the path matters,
// and at most MaxOpenLevels folders of the path stay open (a closed one is opened again
// from the nearest open one above it when its turn comes), so no depth runs out of file
// handles. The path of the folder being read is one buffer, extended on entering a folder
// and cut on leaving it, so the memory the walk holds grows with the depth, not with its
// square. Hidden folders and symbolic links to folders are not entered.
class TSubFolderWalk {
public:
  static constexpr size_t MaxOpenLevels = 16;

  TSubFolderWalk(gui::TFolder Root, std::string RootPath, TWalkStep Step);

  // The next subfolder: its full path and the folder, opened (not open when it could not
  // be). A folder that opened when it was handed out but cannot be opened to be entered, or
  // whose subfolders cannot be listed to the end (the root too), is handed out once more, not
  // open: its subtree is skipped, never silently. False at the end, and once Step has stopped
  // the walk.
  bool Next(std::string& Path, gui::TFolder& Folder);
  // Why the folder Next handed out last is not open: the system's errno (0 when it is open).
  int Error() const { return FError; }

private:
  struct TChild {
    std::string Name;
    bool Unopened = false;  // it could not be opened when it was handed out
  };
  // A folder whose children are being handed out, then entered one by one. Below the root,
  // its name is the child of the level above that was entered last.
  struct TLevel {
    gui::TFolder Folder;  // not open while closed to spare handles
    size_t PathLength = 0;  // of its path in FPath, the trailing delimiter included
    std::vector<TChild> Children;
    size_t Listed = 0, Entered = 0;
  };
  // Reads the children of the folder whose path FPath holds; false when Step stopped the walk.
  bool Enter(gui::TFolder Folder);
  // The folder of the level, opened again from the nearest open level above when closed.
  const gui::TFolder& Opened(size_t Index);
  // Closes the highest open levels below the root until at most MaxOpenLevels are open.
  void CloseSpareLevels();

  std::vector<TLevel> FLevels;
  std::string FPath;  // the deepest level's path, with a trailing delimiter
  TWalkStep FStep;
  bool FStopped = false;
  int FError = 0;
  int FUnlistedError = 0;  // of the folder entered last, whose subfolders could not be listed
  std::string FUnlistedPath;
};

}  // namespace app
