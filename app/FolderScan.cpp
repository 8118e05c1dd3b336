#include "app/FolderScan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/gui/rtl/FileNames.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/gui/rtl/StringList.h"

namespace app {

using namespace gui;

namespace {

// Why a folder just asked for did not open; a name no folder can have sets no errno.
int OpenFailure() { return errno != 0 ? errno : ENOENT; }

}  // namespace

bool HasScannedExtension(std::string_view FileName) {
  const std::string ext = LowerCase(ExtractFileExt(FileName));
  return std::find(ScannedExtensions.begin(), ScannedExtensions.end(), ext) != ScannedExtensions.end();
}

int ListImageFiles(const TFolder& Folder, TStrings& List) {
  List.Clear();
  TSearchRec rec;
  if (FindFirst(Folder, "*.*", faAnyFile, rec) != 0) return rec.ReadError;
  do {
    if (rec.Attr != faDirectory && HasScannedExtension(rec.Name)) List.Add(rec.Name);
  } while (FindNext(rec) == 0);
  FindClose(rec);
  return 0;
}

bool IsRegularFile(const TFolder& Folder, const std::string& Name) {
  struct stat st;
  return stat(Folder.EntryPath(Name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TSubFolderWalk::TSubFolderWalk(TFolder Root, std::string RootPath, TWalkStep Step)
    : FPath(IncludeTrailingPathDelimiter(RootPath)), FStep(std::move(Step)) {
  FStopped = !Enter(std::move(Root));
}

bool TSubFolderWalk::Enter(TFolder Folder) {
  TLevel level{std::move(Folder), FPath.size(), {}};
  TSearchRec rec;
  if (FindFirst(level.Folder, "*", faDirectory, rec) == 0) {
    do {
      // A link to a folder could lead back up the tree: it is never entered.
      if ((rec.Attr & faDirectory) && !(rec.Attr & faSymLink) && rec.Name != "." && rec.Name != "..")
        level.Children.push_back({rec.Name});
      if (!FStep()) return false;
    } while (FindNext(rec) == 0);
  } else if (rec.ReadError != 0) {
    FUnlistedError = rec.ReadError;
    FUnlistedPath = ExcludeTrailingPathDelimiter(FPath);
  }
  FLevels.push_back(std::move(level));
  CloseSpareLevels();
  return true;
}

const TFolder& TSubFolderWalk::Opened(size_t Index) {
  if (!FLevels[Index].Folder.IsOpen()) {
    size_t open = Index;
    while (open > 0 && !FLevels[open].Folder.IsOpen()) --open;  // the root is always open
    for (size_t i = open + 1; i <= Index; ++i) {
      const TLevel& parent = FLevels[i - 1];
      FLevels[i].Folder = parent.Folder.Child(parent.Children[parent.Entered - 1].Name);
    }
    CloseSpareLevels();
  }
  return FLevels[Index].Folder;
}

void TSubFolderWalk::CloseSpareLevels() {
  size_t open = 0;
  for (const TLevel& level : FLevels) open += level.Folder.IsOpen();
  // The root stays: it was given, and cannot be opened again by name.
  for (size_t i = 1; open > MaxOpenLevels && i + 1 < FLevels.size(); ++i)
    if (FLevels[i].Folder.IsOpen()) {
      FLevels[i].Folder = {};
      --open;
    }
}

bool TSubFolderWalk::Next(std::string& Path, TFolder& Folder) {
  while (!FStopped && !FLevels.empty()) {
    if (FUnlistedError != 0) {
      Path = std::move(FUnlistedPath);
      Folder = {};
      FError = std::exchange(FUnlistedError, 0);
      return true;
    }
    const size_t top = FLevels.size() - 1;
    TLevel& level = FLevels.back();
    FPath.resize(level.PathLength);  // back from a level below
    if (level.Listed < level.Children.size()) {
      TChild& child = level.Children[level.Listed++];
      Path.assign(FPath).append(child.Name);
      const TFolder& parent = Opened(top);
      errno = 0;
      TFolder folder = parent.Child(child.Name);
      FError = folder.IsOpen() ? 0 : OpenFailure();
      child.Unopened = !folder.IsOpen();
      Folder = std::move(folder);
      return true;
    }
    if (level.Entered < level.Children.size()) {
      const TChild& child = level.Children[level.Entered++];
      const TFolder& parent = Opened(top);
      errno = 0;
      TFolder folder = parent.Child(child.Name);
      const int error = folder.IsOpen() ? 0 : OpenFailure();
      // A finished folder is needed no more (a chain of single folders keeps one open), but
      // the root stays: it cannot be opened again by name.
      if (top > 0 && level.Entered == level.Children.size()) level.Folder = {};
      if (folder.IsOpen()) {
        FPath.append(child.Name) += PathDelim;
        FStopped = !Enter(std::move(folder));
      } else if (!child.Unopened) {
        Path.assign(FPath).append(child.Name);
        Folder = {};
        FError = error;
        return true;
      }
      continue;
    }
    FLevels.pop_back();
  }
  return false;
}

}  // namespace app
