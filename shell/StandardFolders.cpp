#include "shell/StandardFolders.h"

#include "platform/win/shell/FolderLocations.h"
#include "shell/PathRoutines.h"
#include "shell/WideStrings.h"

namespace shell {
using namespace win;

TNamespace *SpecialFolderGames = nullptr, *SpecialFolderDesktop = nullptr, *SpecialFolderRecycleBin = nullptr,
           *SpecialFolderDesktopDirectory = nullptr, *SpecialFolderDrives = nullptr, *SpecialFolderHistory = nullptr,
           *SpecialFolderPrinters = nullptr, *SpecialFolderControlPanel = nullptr, *SpecialFolderNetwork = nullptr,
           *SpecialFolderTemplates = nullptr, *SpecialFolderPersonal = nullptr, *SpecialFolderFavorites = nullptr,
           *SpecialFolderAppData = nullptr, *SpecialFolderPrograms = nullptr;

namespace {

// A new item owning PIDL, with its parent item and parent folder made before first use.
TNamespace* ReadyNamespace(PItemIDList PIDL) {
  if (!PIDL) return nullptr;
  auto* ns = new TNamespace(PIDL, nullptr);
  ns->ParentShellFolderIntf();
  return ns;
}

// Path tokens and the folders they stand for, in the order they are replaced.
struct TPathToken {
  std::u16string_view Token;
  std::u16string (*Value)(bool& Present);
};

std::u16string ParsingNameOf(TNamespace* folder, bool& present) {
  present = folder != nullptr;
  return folder ? folder->DisplayNameForParsing() : std::u16string();
}

template <TNamespace** Folder>
std::u16string FolderValue(bool& present) {
  return ParsingNameOf(*Folder, present);
}

const TPathToken kPathTokens[] = {
    {u"%sysdir%", [](bool& present) { return present = true, SystemDirectoryW(); }},
    {u"%temp%", [](bool& present) { return present = true, TempPathW(); }},
    {u"%appdata%", FolderValue<&SpecialFolderAppData>},
    {u"%favorites%", FolderValue<&SpecialFolderFavorites>},
    {u"%personal%", FolderValue<&SpecialFolderPersonal>},
    {u"%templates%", FolderValue<&SpecialFolderTemplates>},
    {u"%history%", FolderValue<&SpecialFolderHistory>},
    {u"%desktopfolder%", FolderValue<&SpecialFolderDesktopDirectory>},
};

struct TSpecialToken {
  std::u16string_view Token;
  TNamespace** Folder;
};

const TSpecialToken kSpecialTokens[] = {
    {u"%desktop%", &SpecialFolderDesktop}, {u"%network%", &SpecialFolderNetwork},
    {u"%printer%", &SpecialFolderPrinters}, {u"%drives%", &SpecialFolderDrives},
    {u"%mycomputer%", &SpecialFolderDrives},
};

}  // namespace

TNamespace* NamespaceFromCSIDL(int CSIDL) {
  PItemIDList pidl = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL, &pidl))) return nullptr;
  return ReadyNamespace(pidl);
}

// The system offers no known-folder lookup, so no folder is known by that kind of id.
TNamespace* NamespaceFromKnownFolder(const GUID&) { return nullptr; }

std::u16string ReplaceTokenW(const std::u16string& Source, const std::u16string& Token, const std::u16string& Value) {
  return StringReplaceW(Source, Token, Value);
}

bool ExpandPathTokens(std::u16string& Path) {
  std::u16string path = Path;
  bool expanded = false;
  for (const TPathToken& token : kPathTokens) {
    if (!StrPosW(LowerCaseW(path).c_str(), std::u16string(token.Token).c_str())) continue;
    bool present = false;
    const std::u16string value = token.Value(present);
    // A folder the system does not have leaves its token for the caller to see.
    if (!present) continue;
    // The value goes in as the file system spells it: paths are case-sensitive here.
    path = ReplaceTokenW(path, std::u16string(token.Token), StripTrailingBackslashW(value));
    expanded = true;
  }
  for (std::u16string (*expand)(std::u16string_view) : {&ExpandEnvStringsForUserW, &ExpandEnvStringsW}) {
    std::u16string next = expand(path);
    expanded = expanded || next != path;
    path = StripTrailingBackslashW(next);
  }
  // A path without a token or a reference stays as it was, trailing separator included.
  if (!expanded || path == Path) return false;
  Path = path;
  return true;
}

bool PathToNamespace(const std::u16string& Path, TNamespace*& NS) {
  NS = nullptr;
  PItemIDList pidl = nullptr;
  const std::u16string lower = LowerCaseW(Path);
  std::u16string path = Path;
  bool special = false;
  for (const TSpecialToken& token : kSpecialTokens)
    if (lower == token.Token) {
      special = true;
      if (TNamespace* folder = *token.Folder) pidl = GlobalPIDLManager->DuplicatePIDL(folder->AbsolutePIDL());
      break;
    }
  if (!special && ExpandPathTokens(path) && DirExistsW(path)) pidl = ParsePathToPIDL(path, nullptr, false);
  if (!pidl && !special && !DirExistsW(path)) pidl = ParsePathToPIDL(path, nullptr, false);
  if (pidl) NS = new TNamespace(pidl, nullptr);
  return NS != nullptr;
}

}  // namespace shell
