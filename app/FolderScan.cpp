#include "app/FolderScan.h"

#include <algorithm>
#include <vector>

#include "platform/gui/FileNames.h"
#include "platform/gui/FileSearch.h"
#include "platform/gui/StrUtils.h"
#include "platform/gui/StringList.h"

namespace app {

using namespace gui;

bool HasScannedExtension(std::string_view FileName) {
  const std::string ext = LowerCase(ExtractFileExt(FileName));
  return std::find(ScannedExtensions.begin(), ScannedExtensions.end(), ext) != ScannedExtensions.end();
}

void ListImageFiles(const std::string& Folder, TStrings& List) {
  List.Clear();
  TSearchRec rec;
  if (FindFirst(Folder + PathDelim + "*.*", faAnyFile, rec) != 0) return;
  do {
    if (rec.Attr != faDirectory && HasScannedExtension(rec.Name)) List.Add(rec.Name);
  } while (FindNext(rec) == 0);
  FindClose(rec);
}

bool CollectSubFolders(const std::string& Folder, TStrings& List, const TWalkStep& Step) {
  const std::string base = IncludeTrailingPathDelimiter(Folder);
  std::vector<std::string> children;
  TSearchRec rec;
  if (FindFirst(base + "*", faDirectory, rec) == 0) {
    do {
      // A link to a folder could lead back up the tree: it is never entered.
      if ((rec.Attr & faDirectory) && !(rec.Attr & faSymLink) && rec.Name != "." && rec.Name != "..") {
        List.Add(base + rec.Name);
        children.push_back(base + rec.Name);
      }
      if (!Step()) {
        FindClose(rec);
        return false;
      }
    } while (FindNext(rec) == 0);
    FindClose(rec);
  }
  for (const std::string& child : children)
    if (!CollectSubFolders(child, List, Step)) return false;
  return true;
}

}  // namespace app
