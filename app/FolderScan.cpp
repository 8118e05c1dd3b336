#include "app/FolderScan.h"

#include <algorithm>

#include "platform/gui/FileNames.h"
#include "platform/gui/StrUtils.h"
#include "platform/gui/StringList.h"

namespace app {

using namespace gui;

bool HasScannedExtension(std::string_view FileName) {
  const std::string ext = LowerCase(ExtractFileExt(FileName));
  return std::find(ScannedExtensions.begin(), ScannedExtensions.end(), ext) != ScannedExtensions.end();
}

void ListImageFiles(const TFolder& Folder, TStrings& List) {
  List.Clear();
  TSearchRec rec;
  if (FindFirst(Folder, "*.*", faAnyFile, rec) != 0) return;
  do {
    if (rec.Attr != faDirectory && HasScannedExtension(rec.Name)) List.Add(rec.Name);
  } while (FindNext(rec) == 0);
  FindClose(rec);
}

TSubFolderWalk::TSubFolderWalk(TFolder Root, std::string RootPath, TWalkStep Step) : FStep(std::move(Step)) {
  FStopped = !Enter(std::move(Root), std::move(RootPath));
}

bool TSubFolderWalk::Enter(TFolder Folder, std::string Path) {
  TLevel level{std::move(Folder), IncludeTrailingPathDelimiter(Path), {}};
  TSearchRec rec;
  if (FindFirst(level.Folder, "*", faDirectory, rec) == 0) {
    do {
      // A link to a folder could lead back up the tree: it is never entered.
      if ((rec.Attr & faDirectory) && !(rec.Attr & faSymLink) && rec.Name != "." && rec.Name != "..")
        level.Children.push_back(rec.Name);
      if (!FStep()) return false;
    } while (FindNext(rec) == 0);
  }
  FLevels.push_back(std::move(level));
  return true;
}

bool TSubFolderWalk::Next(std::string& Path, TFolder& Folder) {
  while (!FStopped && !FLevels.empty()) {
    TLevel& level = FLevels.back();
    if (level.Listed < level.Children.size()) {
      const std::string& name = level.Children[level.Listed++];
      Path = level.Path + name;
      Folder = level.Folder.Child(name);
      return true;
    }
    if (level.Entered < level.Children.size()) {
      const std::string& name = level.Children[level.Entered++];
      TFolder child = level.Folder.Child(name);
      // One that cannot be opened was handed out as such; it has nothing to enter.
      if (child.IsOpen()) FStopped = !Enter(std::move(child), level.Path + name);
      continue;
    }
    FLevels.pop_back();
  }
  return false;
}

}  // namespace app
