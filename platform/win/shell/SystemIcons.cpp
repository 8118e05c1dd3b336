/*
 * Chooses an icon index for an entry from its attributes and name, and builds the two image lists
 * those indexes point into. SystemIconIndex weighs attribute bits before it consults the extension
 * table. MakeList adds the pictures in enum order, so a SystemIcon value is also a position in
 * either list. The list handles are the only state that changes, and they are set once, on the
 * first call to SystemImageList.
 */
#include "platform/win/shell/SystemIcons.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/FindData.h"
#include "platform/win/shell/SystemIconArt.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace win {

namespace {

// `extension` is written in lower case without the dot, because it is compared byte for byte with
// what FoldedExtension returns.
struct ExtensionIcon {
  std::string_view extension;
  SystemIcon icon;
};

// The search runs from the front and stops at the first match, so a repeated extension would be
// hidden by its earlier row. An upper-case entry could never match. Only the part after the last
// dot is looked up: "a.tar.gz" is found as "gz".
constexpr ExtensionIcon ExtensionIcons[] = {
    {"txt", IconText},          {"log", IconText},          {"md", IconText},            {"nfo", IconText},
    {"png", IconImage},         {"jpg", IconImage},         {"jpeg", IconImage},         {"jpe", IconImage},
    {"bmp", IconImage},         {"gif", IconImage},         {"tif", IconImage},          {"tiff", IconImage},
    {"ico", IconImage},         {"jp2", IconImage},         {"j2k", IconImage},          {"webp", IconImage},
    {"pcx", IconImage},         {"tga", IconImage},         {"ppm", IconImage},          {"xpm", IconImage},
    {"exe", IconExecutable},    {"com", IconExecutable},    {"appimage", IconExecutable}, {"run", IconExecutable},
    {"mp3", IconAudio},         {"wav", IconAudio},         {"ogg", IconAudio},          {"flac", IconAudio},
    {"mp4", IconVideo},         {"mkv", IconVideo},         {"avi", IconVideo},          {"webm", IconVideo},
    {"zip", IconArchive},       {"gz", IconArchive},        {"tar", IconArchive},        {"xz", IconArchive},
    {"bz2", IconArchive},       {"7z", IconArchive},        {"rar", IconArchive},        {"pdf", IconPdf},
    {"htm", IconWeb},           {"html", IconWeb},          {"css", IconWeb},            {"xml", IconWeb},
    {"c", IconSource},          {"cpp", IconSource},        {"h", IconSource},           {"hpp", IconSource},
    {"pas", IconSource},        {"py", IconSource},         {"js", IconSource},          {"rs", IconSource},
    {"xls", IconSpreadsheet},   {"xlsx", IconSpreadsheet},  {"ods", IconSpreadsheet},    {"csv", IconSpreadsheet},
    {"ppt", IconPresentation},  {"pptx", IconPresentation}, {"odp", IconPresentation},   {"doc", IconWordProcessing},
    {"docx", IconWordProcessing}, {"odt", IconWordProcessing}, {"rtf", IconWordProcessing}, {"ttf", IconFont},
    {"otf", IconFont},          {"pfb", IconFont},          {"woff", IconFont},          {"iso", IconDiskImage},
    {"img", IconDiskImage},     {"sh", IconScript},         {"bat", IconScript},         {"cmd", IconScript},
    {"pl", IconScript},         {"so", IconLibrary},        {"dll", IconLibrary},        {"a", IconLibrary},
    {"db", IconDatabase},       {"sqlite", IconDatabase},   {"mdb", IconDatabase},       {"eml", IconMail},
    {"mbox", IconMail},         {"msg", IconMail},          {"pem", IconCertificate},    {"crt", IconCertificate},
    {"cer", IconCertificate},   {"key", IconCertificate},   {"ini", IconSettings},       {"conf", IconSettings},
    {"cfg", IconSettings},      {"json", IconSettings},     {"yaml", IconSettings},      {"toml", IconSettings},
    {"deb", IconPackage},       {"rpm", IconPackage},       {"msi", IconPackage},        {"svg", IconVector},
    {"eps", IconVector},        {"ps", IconVector},         {"wmf", IconVector},         {"emf", IconVector},
    {"chm", IconHelp},          {"hlp", IconHelp},          {"info", IconHelp},          {"lnk", IconShortcut},
    {"desktop", IconShortcut},
};

// Takes what follows the last dot and lowers its ASCII letters, so "Photo.JPG" gives "jpg"; other
// bytes stay as they are.
std::string FoldedExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  // A name whose only dot comes first, such as ".txt", is a hidden file without an extension. It
  // gives an empty string, as "a." does, and that matches no row of the table.
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string extension(name.substr(dot + 1));
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return extension;
}

HIMAGELIST MakeList(int size) {
  // Room for all icons is reserved at once, and ILC_MASK is there because each picture is added
  // together with its mask.
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, SystemIconCount, 0);
  // The loop must follow the enum without gaps: each addition takes the next position, so a
  // skipped icon would shift all later indexes.
  for (int i = 0; i < SystemIconCount; ++i) {
    auto [image, mask] = DrawSystemIcon(SystemIcon(i), size);
    ImageList_Add(list, image, mask);
    // The image list keeps its own copy of the pixels, while DrawSystemIcon leaves both bitmaps to
    // its caller, so they are deleted on each round.
    DeleteObject(image);
    DeleteObject(mask);
  }
  return list;
}

}  // namespace

// The desktop, home and root icons are in the lists but are never returned here, since neither the
// attribute tests nor the table leads to them.
int SystemIconIndex(std::string_view name, DWORD fileAttributes, bool open) {
  // The directory bit goes first, so a folder called "old.zip" keeps its folder icon. `open`
  // matters only in this case.
  if (fileAttributes & FILE_ATTRIBUTE_DIRECTORY) return open ? IconFolderOpen : IconFolder;
  // Tested before the name, so a system entry called "x.txt" does not pass for a text file.
  if (fileAttributes & FILE_ATTRIBUTE_SYSTEM) return IconSystemFile;
  const std::string extension = FoldedExtension(name);
  const auto found = std::find_if(std::begin(ExtensionIcons), std::end(ExtensionIcons),
                                  [&](const ExtensionIcon& e) { return e.extension == extension; });
  return found == std::end(ExtensionIcons) ? IconDocument : found->icon;
}

HIMAGELIST SystemImageList(bool small) {
  static std::once_flag made;
  static HIMAGELIST lists[2];
  // Whichever size is asked for first, both lists are made. Threads that arrive meanwhile wait in
  // call_once, so none of them sees an unfilled handle.
  std::call_once(made, [] {
    lists[0] = MakeList(16);
    lists[1] = MakeList(32);
  });
  return lists[small ? 0 : 1];
}

}  // namespace win
