#include "explorer/ShellAutoComplete.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <unordered_set>
#include <utility>

#include "explorer/FolderIdentity.h"
#include "explorer/ListingFailures.h"
#include "platform/gui/streams/Filer.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "shell/PIDLManager.h"
#include "shell/PathRoutines.h"
#include "shell/StandardFolders.h"

namespace vet {

using namespace gui;
using shell::PItemIDList;
using shell::TNamespace;

const TModule VirtualShellAutoCompleteModule{"VirtualShellAutoComplete", nullptr, nullptr};

// One collector's walk: it enters each folder once, however links lead back up or tie folders
// together, so that recursion neither loops nor runs away.
struct TCustomVirtualShellAutoComplete::TCollector {
  TCustomVirtualShellAutoComplete* Owner;
  std::unordered_set<std::u16string> Entered;  // FolderIdentity of each folder entered
  int Depth = 0;
  // The first folder that could not be listed, and why (ERROR_SUCCESS: none).
  std::u16string FailedFolder;
  win::DWORD Error = win::ERROR_SUCCESS;

  // Reads Folder's children unless the walk is deep enough or has been in Folder before.
  void Enter(TNamespace* Folder) {
    if (Depth > MaxAutoCompleteDepth || !Entered.insert(FolderIdentity(Folder)).second) return;
    const TAutoCompleteContents contents = Owner->FContents;
    ++Depth;
    Folder->EnumerateChildren(nullptr, contents.Contains(accFileSysDirs), contents.Contains(accFileSysFiles),
                              contents.Contains(accHidden),
                              [this](win::HWND, PItemIDList APIDL, TNamespace* AParent, void*, bool& Terminate) {
                                AddItem(APIDL, AParent, Terminate);
                                return true;
                              },
                              nullptr);
    // A folder not listed is no folder without candidates: the first such failure is told.
    if (const win::DWORD error = win::GetLastError(); error != win::ERROR_SUCCESS && Error == win::ERROR_SUCCESS) {
      Error = error;
      FailedFolder = Folder->DisplayNameForParsing();
    }
    --Depth;
  }

  void AddItem(PItemIDList APIDL, TNamespace* AParent, bool& Terminate) {
    // The candidate stands on its own absolute list: the folder being read is freed before
    // the candidates are.
    const PItemIDList absolute = shell::PIDLMgr->AppendPIDL(AParent->AbsolutePIDL(), APIDL);
    shell::PIDLMgr->FreePIDL(APIDL);
    if (!absolute) return;
    auto item = std::make_unique<TNamespace>(absolute, nullptr);
    const TAutoCompleteContents contents = Owner->FContents;
    if ((item->IsHiddenFile() && !contents.Contains(accHidden)) ||
        (!item->IsFileSystem() && contents.Contains(accFileSysOnly)))
      return;
    if (contents.Contains(accRecursive) && item->IsFolder()) Enter(item.get());
    bool allow = true;
    if (Owner->OnAutoCompleteAddItem) Owner->OnAutoCompleteAddItem(Owner, item.get(), allow, Terminate);
    if (allow) Owner->FNamespaceList->AddNamespace(item.release());
  }
};

TCustomVirtualShellAutoComplete::TCustomVirtualShellAutoComplete(TComponent* AOwner)
    : TComponent(AOwner),
      FStrings(std::make_unique<TStringList>()),
      FNamespaceList(std::make_unique<shell::TVirtualNameSpaceList>()) {}

TCustomVirtualShellAutoComplete::~TCustomVirtualShellAutoComplete() = default;

void TCustomVirtualShellAutoComplete::Collect(TNamespace* Folder, TCollector& Collector) {
  Collector.Entered.clear();
  Collector.Enter(Folder);
}

namespace {

// The folder at the path: its device, inode and last changes; or the errno that kept it from
// being looked at.
void AppendFolderState(std::string& State, const std::u16string& Path) {
  const std::string path = win::WidePathToPosix(Path);
  State += path;
  struct stat st;
  if (path.starts_with('/') && stat(path.c_str(), &st) == 0) {
    for (const long long value : {(long long)st.st_dev, (long long)st.st_ino, (long long)st.st_mtim.tv_sec,
                                  (long long)st.st_mtim.tv_nsec, (long long)st.st_ctim.tv_sec, (long long)st.st_ctim.tv_nsec})
      State += ':' + std::to_string(value);
  } else {
    State += "!" + std::to_string(errno);
  }
  State += '\n';
}

}  // namespace

std::string TCustomVirtualShellAutoComplete::CollectionState() const {
  if (FContents.Contains(accRecursive)) return {};
  std::string state;
  for (const TAutoCompleteContent content : FContents) state += std::to_string(int(content)) + ',';
  state += '\n';
  if (FContents.Contains(accCurrentDir)) AppendFolderState(state, FCurrentDir);
  for (const auto& [content, folder] : {std::pair{accDesktop, shell::SpecialFolderDesktop},
                                        std::pair{accFavorites, shell::SpecialFolderFavorites},
                                        std::pair{accMyComputer, shell::SpecialFolderDrives}})
    if (FContents.Contains(content) && folder) AppendFolderState(state, folder->DisplayNameForParsing());
  return state;
}

void TCustomVirtualShellAutoComplete::Refresh() {
  if (!FDirty) return;
  // A path typed key by key names the same folder again and again: it is read once. A
  // collection that failed is made again (the failure may pass), but told only once.
  std::string state = CollectionState();
  if (!state.empty() && state == FCollectedState && FCollectedError == win::ERROR_SUCCESS) return win::SetLastError(0);
  FNamespaceList->Clear();
  TCollector collector{this, {}, 0, {}, win::ERROR_SUCCESS};
  if (FContents.Contains(accCurrentDir) && shell::DirExistsW(FCurrentDir)) {
    try {
      std::unique_ptr<TNamespace> folder(TNamespace::CreateFromFileName(FCurrentDir));
      Collect(folder.get(), collector);
    } catch (const Exception&) {
      // A folder gone offers nothing; one that cannot be looked at now is a failure to tell.
      // The other collectors still run.
      const win::DWORD error = win::GetLastError();
      if (error != win::ERROR_FILE_NOT_FOUND && error != win::ERROR_PATH_NOT_FOUND &&
          error != win::ERROR_INVALID_PARAMETER && error != win::ERROR_SUCCESS) {
        collector.Error = error;
        collector.FailedFolder = FCurrentDir;
      }
    }
  }
  if (FContents.Contains(accDesktop) && shell::SpecialFolderDesktop) Collect(shell::SpecialFolderDesktop, collector);
  if (FContents.Contains(accFavorites) && shell::SpecialFolderFavorites)
    Collect(shell::SpecialFolderFavorites, collector);
  if (FContents.Contains(accMyComputer) && shell::SpecialFolderDrives) Collect(shell::SpecialFolderDrives, collector);
  // What could be read is offered; a folder that could not be is told, as the tree tells it.
  const bool told = !state.empty() && state == FCollectedState && collector.Error == FCollectedError;
  if (collector.Error != win::ERROR_SUCCESS && !told) ReportListingFailure(this, collector.FailedFolder, collector.Error);
  FCollectedState = std::move(state);
  FCollectedError = collector.Error;
  win::SetLastError(collector.Error);
}

TStringList* TCustomVirtualShellAutoComplete::GetStrings() {
  FStrings->Clear();
  for (int i = 0; i < FNamespaceList->Count(); ++i)
    FStrings->Add(win::WidePathToPosix(FNamespaceList->GetNamespace(i)->DisplayNameForParsingAddress()));
  if (FContents.Contains(accSortList)) FStrings->Sort();
  return FStrings.get();
}

void TCustomVirtualShellAutoComplete::DefineProperties(TFiler* Filer) {
  Filer->DefineProperty("CurrentDir", TReaderProc::Bind(this, &TCustomVirtualShellAutoComplete::ReadCurrentDir),
                        TWriterProc::Bind(this, &TCustomVirtualShellAutoComplete::WriteCurrentDir), true);
  inherited::DefineProperties(Filer);
}

void TCustomVirtualShellAutoComplete::ReadCurrentDir(TReader* Reader) {
  const TValueType next = Reader->NextValue();
  FCurrentDir = next == vaString || next == vaLString ? win::PosixPathToWide(Reader->ReadString()) : Reader->ReadWideString();
}

void TCustomVirtualShellAutoComplete::WriteCurrentDir(TWriter* Writer) { Writer->WriteWideString(FCurrentDir); }

void TVirtualShellAutoComplete::SetCurrentDir(const std::u16string& Value) {
  if (Value == FCurrentDir || !shell::DirExistsW(Value)) return;
  FCurrentDir = Value;
  FDirty = true;
}

QUORVEX_PUBLISHED_DEF(TVirtualShellAutoComplete,
    QUORVEX_PROPERTY(Contents).Default(DefaultAutoCompleteContents), QUORVEX_PROPERTY(CurrentDir),
    QUORVEX_EVENT(OnAutoCompleteAddItem))

}  // namespace vet
