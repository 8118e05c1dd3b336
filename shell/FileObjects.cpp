/*
 * Builds the shell's enumeration flags by adding one bit for each member of the set, so an empty
 * set gives 0.
 */
#include "shell/FileObjects.h"

#include "shell/PlatformFunctions.h"

namespace shell {
using namespace win;

SHCONTF FileObjectsToEnumFlags(TFileObjects FileObjects) {
  SHCONTF flags = 0;
  if (FileObjects.Contains(foFolders)) flags |= SHCONTF_FOLDERS;
  if (FileObjects.Contains(foNonFolders)) flags |= SHCONTF_NONFOLDERS;
  if (FileObjects.Contains(foHidden)) flags |= SHCONTF_INCLUDEHIDDEN;
  // On other systems these two members are left out silently.
  if (IsUnicodePlatform() && !IsWinNT4()) {
    if (FileObjects.Contains(foShareable)) flags |= SHCONTF_SHAREABLE;
    if (FileObjects.Contains(foNetworkPrinters)) flags |= SHCONTF_NETPRINTERSRCH;
  }
  return flags;
}

}  // namespace shell
