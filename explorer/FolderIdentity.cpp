#include "explorer/FolderIdentity.h"

#include <string>

#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/FileInfo.h"
#include "shell/Namespace.h"

namespace vet {

std::u16string FolderIdentity(shell::TNamespace* Folder) {
  uint64_t device = 0, inode = 0;
  // The folder bound for its children answers: what its path names now.
  if (!Folder->IsFileSystem() || !Folder->IsFolder() ||
      !win::GetFolderFileId(Folder->ShellFolderIntf().Get(), device, inode))
    return Folder->DisplayNameForParsing();
  // No parsing name starts with a control character.
  return u"\x1" + win::PosixPathToWide(std::to_string(device) + ":" + std::to_string(inode));
}

}  // namespace vet
