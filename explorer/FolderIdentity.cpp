#include "explorer/FolderIdentity.h"

#include <sys/stat.h>

#include "platform/win/kernel/PathText.h"
#include "shell/Namespace.h"

namespace vet {

std::u16string FolderIdentity(shell::TNamespace* Folder) {
  const std::u16string name = Folder->DisplayNameForParsing();
  struct stat st {};
  if (!Folder->IsFileSystem() || stat(win::WidePathToPosix(name).c_str(), &st) != 0) return name;
  // No parsing name starts with a control character.
  return u"\x1" + win::PosixPathToWide(std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino));
}

}  // namespace vet
