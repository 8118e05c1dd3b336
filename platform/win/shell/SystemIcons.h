#pragma once
// The system image list: the icons of shell items, one list of 16-pixel and one of 32-pixel
// images with the same fixed indexes in both. The lists belong to the system: they are made
// on first use, shared by every caller and never destroyed.
#include <string_view>

#include "platform/win/Types.h"

namespace win {

// Fixed indexes of the system image lists.
enum SystemIcon : int {
  IconDocument,  // a file of a kind without an icon of its own
  IconText,
  IconImage,
  IconExecutable,
  IconFolder,
  IconFolderOpen,
  IconDesktop,
  IconHome,
  IconRoot,
  IconAudio,
  IconVideo,
  IconArchive,
  IconPdf,
  IconWeb,
  IconSource,
  IconSpreadsheet,
  IconPresentation,
  IconWordProcessing,
  IconFont,
  IconDiskImage,
  IconScript,
  IconLibrary,
  IconDatabase,
  IconMail,
  IconCertificate,
  IconSettings,
  IconPackage,
  IconVector,
  IconHelp,
  IconSystemFile,  // FIFOs, sockets, devices
  IconShortcut,
  SystemIconCount
};

// The icon of an entry called `name` with these FILE_ATTRIBUTE_* bits: folders (open or
// closed), system files, then the kind its extension names (ASCII letters folded).
int SystemIconIndex(std::string_view name, DWORD fileAttributes, bool open);

// The shared list of 16-pixel (small) or 32-pixel images.
HIMAGELIST SystemImageList(bool small);

}  // namespace win
