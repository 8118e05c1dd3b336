#pragma once
// The finder's folder walk: which files of a folder are compared, and which subfolders the
// search visits after the root.
#include <array>
#include <functional>
#include <string>
#include <string_view>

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

// Refills List with the bare names of Folder's entries that have a scanned extension, in
// directory order. Only entries that are a folder and nothing else (attributes exactly
// faDirectory) are left out, so a read-only or hidden folder named like an image is listed.
void ListImageFiles(const std::string& Folder, gui::TStrings& List);

// Called after every entry the walk reads; answering false ends the walk at once.
using TWalkStep = std::function<bool()>;

// Appends the full paths of Folder's subfolders at every depth: each folder's children as
// one block, then the subtree of each child in turn. Hidden folders and symbolic links to
// folders are not entered. Answers false when Step stopped the walk.
bool CollectSubFolders(const std::string& Folder, gui::TStrings& List, const TWalkStep& Step);

}  // namespace app
