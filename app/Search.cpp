// The search behind "Find": the root folder's images, then (when asked) those of every
// subfolder, each compared with the reference. It runs on the GUI thread and lets the
// message loop run after every file and every folder entry, which is where "Break" and
// close requests arrive.
#include <cerrno>
#include <exception>
#include <set>
#include <string>

#include "app/BitmapCompare.h"
#include "app/FolderScan.h"
#include "app/Unit1.h"
#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/FileSearch.h"
#include "platform/gui/rtl/FileNames.h"
#include "platform/gui/rtl/Files.h"
#include "platform/gui/forms/Dialogs.h"

namespace app {

using namespace gui;

namespace {

// What the user is told when folders could not be read: how many, and the first one's name
// and reason. The status line's texts speak only of what was read.
std::string UnreadFoldersMessage(const std::vector<TSimilarForm::TUnlistedFolder>& Folders) {
  const TSimilarForm::TUnlistedFolder& first = Folders.front();
  const std::string named = first.Path + ": " + SysErrorMessage(first.Error);
  if (Folders.size() == 1) return "1 folder could not be read and was not searched: " + named;
  return std::to_string(Folders.size()) + " folders could not be read and were not searched; the first: " + named;
}

}  // namespace

class TSimilarForm::TSearch {
public:
  explicit TSearch(TSimilarForm& Form) : F(Form) {}

  void Run(const std::string& Root) {
    errno = 0;
    const TFolder root = TFolder::Open(Root);
    if (!root.IsOpen()) return Unlisted(Root, errno);
    if (!ScanFolder(Root, root) || !F.CheckBox1->Checked()) return;
    TSubFolderWalk walk(root, Root, [this] {
      Application->ProcessMessages();
      return !Stopped();
    });
    std::string path;
    TFolder folder;
    while (walk.Next(path, folder)) {
      if (!folder.IsOpen()) Unlisted(path, walk.Error());
      else if (!ScanFolder(IncludeTrailingPathDelimiter(path), folder)) return;
    }
  }

private:
  // False once the search must end. Only regular files are candidates: an entry that is none
  // (a FIFO, a device) is neither opened nor counted. Files are loaded by a name relative to
  // their open folder, which reaches them however long their full path is.
  bool ScanFolder(const std::string& Path, const TFolder& Folder) {
    TStringList& names = F.FState->ScanFileList;
    if (const int error = ListImageFiles(Folder, names)) {
      Unlisted(Path, error);
      return true;
    }
    for (int i = 0; i < names.Count(); ++i) {
      const std::string& name = names.Strings(i);
      if (!IsRegularFile(Folder, name)) continue;
      Tally(Path + name, Render(Folder.EntryPath(name), F.FState->CandidateBitmap));
      if (Stopped()) return false;
    }
    return true;
  }

  // A folder that cannot be listed, wholly or to its end, is no folder of fewer pictures: it
  // adds nothing, and is noted once, however many of its listings failed.
  void Unlisted(const std::string& Path, int Error) {
    std::string folder = ExcludeTrailingPathDelimiter(Path);
    if (FUnlisted.insert(folder).second) F.FUnlistedFolders.push_back({std::move(folder), Error ? Error : ENOENT});
  }

  // One file of the search: counted, shown, compared when it could be drawn, listed when it
  // matches.
  void Tally(const std::string& Path, bool Rendered) {
    ++FCount;
    F.Label6->SetCaption(Path);
    if (Rendered) {
      F.CompareBitmaps(F.FState->ReferenceBitmap, F.FState->CandidateBitmap);
    } else {
      // A file that could not be drawn is skipped, but counted, and the window still gets its
      // turn.
      F.ImageMatched = 0;
      Application->ProcessMessages();
    }
    F.Label8->SetCaption(IntToStr(FCount) + " images be compared");
    // Listed with its caption at once (a new item's image index is already -1), so the
    // sorted list puts it in its place with one insert.
    if (F.ImageMatched == 1) F.ListView1->Items()->Add(Path);
  }

  // A file the picture object cannot load, that loads empty or that cannot be drawn is no
  // candidate.
  bool Render(const std::string& FileName, TBitmap& Candidate) {
    try {
      return RenderFileForCompare(FileName, FSampling, Candidate);
    } catch (const std::exception&) {
      return false;
    }
  }

  bool Stopped() const { return F.BreakRequested || F.FCloseRequested || Application->Terminated(); }

  TSimilarForm& F;
  int64_t FCount = 0;
  TCompareSampling FSampling;
  std::set<std::string> FUnlisted;
};

void TSimilarForm::BitBtn2Click(TObject*) {
  if (!FState || FSearching) return;
  // Without a reference every candidate would match, having no byte to differ in: nothing
  // is searched and the list stays as it was.
  if (FState->ReferenceBitmap.Empty()) throw Exception(NoReferenceMessage);
  Panel2->SetCaption("Find...");
  FSearching = true;
  BreakRequested = 0;
  FCloseRequested = false;
  SetSearchingLook(true);
  Image2->Picture()->Assign(nullptr);
  ListView1->Items()->Clear();
  ListView1->SetViewStyle(vsReport);
  FUnlistedFolders.clear();
  const std::string root = IncludeTrailingPathDelimiter(Label1->Caption());

  std::exception_ptr failure;
  try {
    TSearch(*this).Run(root);
  } catch (...) {
    failure = std::current_exception();
  }

  SetSearchingLook(false);
  Label6->SetCaption("");
  Label8->SetCaption("");
  Panel2->SetCaption(ListView1->Items()->Count() > 0 ? "Find Complete" : "No Duplicate Image in this Directory");
  FSearching = false;
  BreakRequested = 0;
  if (!FUnlistedFolders.empty() && !failure && !FCloseRequested) ShowMessage(UnreadFoldersMessage(FUnlistedFolders));
  // The state is used no more: a close refused during the search can now free it.
  if (std::exchange(FCloseRequested, false)) Close();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace app
