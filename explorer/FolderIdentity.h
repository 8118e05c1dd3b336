#pragma once
// What makes two folders the same, so that walks down the folders neither loop nor run away
// over links that lead back up.
#include <string>

namespace shell {
class TNamespace;
}

namespace vet {

// A file-system folder's device and inode (a link and its target agree); for any other
// folder, or one that cannot be read, its parsing name.
std::u16string FolderIdentity(shell::TNamespace* Folder);

}  // namespace vet
