#pragma once
// The library's process-wide state: the shell items of the well-known folders, the PIDL
// manager every item uses, the default widths of shell detail columns, the shell functions
// bound at start-up and the explorer thread-reference object; the routines that turn
// special-folder ids and path tokens into items; and the library's start-up and shut-down.
//
// A special folder the system does not have is nil; every user treats nil as absent. Here the
// desktop, the folder behind it, documents, application data and (when the user has one)
// templates exist; games, drives, network, printers, control panel, recycle bin, history,
// favourites and programs do not.
#include <array>
#include <atomic>
#include <string>

#include "platform/win/com/Unknown.h"
#include "platform/win/kernel/Modules.h"
#include "shell/Namespace.h"

namespace shell {

extern TNamespace* SpecialFolderGames;
extern TNamespace* SpecialFolderDesktop;
extern TNamespace* SpecialFolderRecycleBin;
extern TNamespace* SpecialFolderDesktopDirectory;
extern TNamespace* SpecialFolderDrives;
extern TNamespace* SpecialFolderHistory;
extern TNamespace* SpecialFolderPrinters;
extern TNamespace* SpecialFolderControlPanel;
extern TNamespace* SpecialFolderNetwork;
extern TNamespace* SpecialFolderTemplates;
extern TNamespace* SpecialFolderPersonal;
extern TNamespace* SpecialFolderFavorites;
extern TNamespace* SpecialFolderAppData;
extern TNamespace* SpecialFolderPrograms;

extern TCommonPIDLManager* GlobalPIDLManager;

// Default pixel widths of shell detail columns 0 to 36 (wider indexes: 120).
inline constexpr int ShellColumnCount = 37;
extern std::array<int, ShellColumnCount> ShellColumnDefaultWidths;

// Shell functions looked up at start-up; nil when the module or the export is missing.
struct TShellFunctions {
  win::FARPROC AnimateWindow = nullptr;
  win::FARPROC ILIsEqual = nullptr;
  win::FARPROC ILIsParent = nullptr;
  win::FARPROC SHLimitInputEdit = nullptr;
  win::FARPROC SHSetInstanceExplorer = nullptr, SHGetInstanceExplorer = nullptr;
  win::FARPROC SHSetThreadRef = nullptr, SHGetThreadRef = nullptr, SHCreateThread = nullptr,
               SHCreateThreadRef = nullptr, SHReleaseThreadRef = nullptr;
  win::FARPROC WNetGetResourceInformationA = nullptr, WNetGetResourceInformationW = nullptr;
};
extern TShellFunctions ShellFunctions;
// Fills ShellFunctions; true when both ILIsEqual and ILIsParent were found.
bool BindShellFunctions();

// The explorer thread reference: counts its references and the most it had, and is freed
// only by the library's shut-down.
class TExplorerThreadInstance final : public win::IUnknown {
public:
  win::HRESULT QueryInterface(win::REFIID IID, void** Obj) override;
  win::ULONG AddRef() override;
  win::ULONG Release() override;
  win::LONG RefCount() const { return FRefCount; }
  win::LONG MaxRefCount() const { return FMaxRefCount; }

private:
  std::atomic<win::LONG> FRefCount{0}, FMaxRefCount{0};
};
extern TExplorerThreadInstance* ExplorerThreadInstance;

// A new item for a folder by CSIDL / known-folder id, its parent made ready; nil when the
// system has no such folder. The caller owns it.
TNamespace* NamespaceFromCSIDL(int CSIDL);
TNamespace* NamespaceFromKnownFolder(const win::GUID& FolderID);

// Every occurrence of Token in Source (any case) replaced by Value.
std::u16string ReplaceTokenW(const std::u16string& Source, const std::u16string& Token, const std::u16string& Value);
// Expands the path tokens ("%sysdir%", "%temp%", "%appdata%", "%favorites%", "%personal%",
// "%templates%", "%history%", "%desktopfolder%", in any case; a token whose folder is absent
// stays) and environment references; true when Path changed. A path with neither stays as it
// is, and bytes of names that are no UTF-8 are kept.
bool ExpandPathTokens(std::u16string& Path);
// An item for a special token ("%desktop%", "%network%", "%printer%", "%drives%",
// "%mycomputer%") or a path holding tokens, or one that is no existing folder but parses.
// An existing folder path without tokens gives none: callers resolve those themselves.
bool PathToNamespace(const std::u16string& Path, TNamespace*& NS);

// The library's start-up and shut-down (the unit ShellUtilities); the first start-up does the
// work and the matching last shut-down undoes it. Start-up ends the process with status 1 and
// a message on stderr when the shell cannot compare item lists.
void InitializeShellUtilities();
void FinalizeShellUtilities();

}  // namespace shell
