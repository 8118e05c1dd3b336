#pragma once
// The finder's folder walk: which files of a folder are compared, and which subfolders the
// search visits after the root.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/FileSearch.h"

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
void ListImageFiles(const gui::TFolder& Folder, gui::TStrings& List);

// Called after every entry the walk reads; answering false ends the walk at once.
using TWalkStep = std::function<bool()>;

// The subfolders of a folder at every depth, in the order the search visits them: each
// folder's children as one block, then the subtree of each child in turn. Every folder is
// opened from its parent by name, so neither the depth nor the length of the path matters.
// Hidden folders and symbolic links to folders are not entered.
class TSubFolderWalk {
public:
  TSubFolderWalk(gui::TFolder Root, std::string RootPath, TWalkStep Step);

  // The next subfolder: its full path and the folder, opened (not open when it could not
  // be). False at the end, and once Step has stopped the walk.
  bool Next(std::string& Path, gui::TFolder& Folder);

private:
  // A folder whose children are being handed out, then entered one by one.
  struct TLevel {
    gui::TFolder Folder;
    std::string Path;
    std::vector<std::string> Children;
    size_t Listed = 0, Entered = 0;
  };
  // Reads the folder's children; false when Step stopped the walk.
  bool Enter(gui::TFolder Folder, std::string Path);

  std::vector<TLevel> FLevels;
  TWalkStep FStep;
  bool FStopped = false;
};

}  // namespace app
