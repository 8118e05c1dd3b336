// The library's start-up and shut-down, with the state only they write.
#include <cstdio>
#include <cstdlib>

#include "platform/win/com/ComInit.h"
#include "platform/win/shell/FolderLocations.h"
#include "platform/win/user/Cursor.h"
#include "shell/CountedLibraries.h"
#include "shell/PlatformFunctions.h"
#include "shell/StandardFolders.h"

namespace shell {
using namespace win;

TCommonPIDLManager* GlobalPIDLManager = nullptr;
std::array<int, ShellColumnCount> ShellColumnDefaultWidths{};
TShellFunctions ShellFunctions;
TExplorerThreadInstance* ExplorerThreadInstance = nullptr;

namespace {

// Indexed by shell column number: column 0 is 180 wide, column 4 is 60. A row left out here would
// still compile and give the last columns a width of 0.
constexpr std::array<int, ShellColumnCount> kColumnWidths = {
    180, 96,  120, 120, 60,  180, 120, 120, 120, 120, 120, 120, 120, 60,  120, 120, 120, 120, 120,
    120, 72,  90,  102, 30,  30,  108, 60,  48,  180, 180, 180, 180, 180, 180, 180, 180, 180};

// One name for both the counted load in BindShellFunctions and the counted free at shut-down, so
// the two cannot drift apart.
constexpr char kMpr[] = "Mpr.dll";
constexpr GUID FOLDERID_Games = GUIDOf("CAC52C1A-B53D-4EDC-92D7-6B2E8AC19434");

// Start-ups not yet matched by a shut-down. Only the change from 0 to 1 builds the shared state,
// and only the change from 1 to 0 tears it down.
int StartCount = 0;

// Created in this order at start-up.
struct TSpecialFolderEntry {
  // Address of the global variable, not its value, so start-up can store the new item in it. A
  // folder added to kCreated also needs an entry in kFreed, or shut-down leaves it allocated.
  TNamespace** Folder;
  int CSIDL;
};
const TSpecialFolderEntry kCreated[] = {
    {&SpecialFolderDesktop, CSIDL_DESKTOP},
    {&SpecialFolderRecycleBin, CSIDL_BITBUCKET},
    {&SpecialFolderDesktopDirectory, CSIDL_DESKTOPDIRECTORY},
    {&SpecialFolderDrives, CSIDL_DRIVES},
    {&SpecialFolderPrinters, CSIDL_PRINTERS},
    {&SpecialFolderHistory, CSIDL_HISTORY},
    {&SpecialFolderControlPanel, CSIDL_CONTROLS},
    {&SpecialFolderNetwork, CSIDL_NETWORK},
    {&SpecialFolderTemplates, CSIDL_TEMPLATES},
    {&SpecialFolderPersonal, CSIDL_PERSONAL},
    {&SpecialFolderFavorites, CSIDL_FAVORITES},
    {&SpecialFolderAppData, CSIDL_APPDATA},
    {&SpecialFolderPrograms, CSIDL_PROGRAMS},
};
// Freed in this order at shut-down.
TNamespace** const kFreed[] = {&SpecialFolderGames,      &SpecialFolderDesktop,       &SpecialFolderRecycleBin,
                               &SpecialFolderDesktopDirectory, &SpecialFolderDrives,  &SpecialFolderHistory,
                               &SpecialFolderPrinters,   &SpecialFolderControlPanel,  &SpecialFolderNetwork,
                               &SpecialFolderTemplates,  &SpecialFolderPersonal,      &SpecialFolderFavorites,
                               &SpecialFolderAppData,    &SpecialFolderPrograms};

// A module that is not there gives null, like a missing export, so callers need no check of their
// own.
FARPROC Lookup(HMODULE module, const char* name) { return module ? GetProcAddress(module, name) : nullptr; }

}  // namespace

bool BindShellFunctions() {
  TShellFunctions& f = ShellFunctions;
  // Cleared first, so an entry that is not found this time is null and not left over from an
  // earlier call.
  f = {};
  bool found = false;
  // GetModuleHandleA neither loads a module nor holds it, so these entries are bound only if the
  // module is already in the process.
  if (const HMODULE shell32 = GetModuleHandleA("shell32.dll")) {
    f.AnimateWindow = Lookup(GetModuleHandleA("user32"), "AnimateWindow");
    // MAKEINTRESOURCEA passes the export's ordinal in place of a name.
    f.ILIsEqual = Lookup(shell32, MAKEINTRESOURCEA(21));
    f.ILIsParent = Lookup(shell32, MAKEINTRESOURCEA(23));
    f.SHLimitInputEdit = Lookup(shell32, MAKEINTRESOURCEA(747));
    f.SHSetInstanceExplorer = Lookup(shell32, "SHSetInstanceExplorer");
    f.SHGetInstanceExplorer = Lookup(shell32, "SHGetInstanceExplorer");
    // Only these two decide the result. The other entries may stay null even after success, so
    // test each one before calling it.
    found = f.ILIsEqual && f.ILIsParent;
  }
  if (const HMODULE shlwapi = GetModuleHandleA("shlwapi.dll")) {
    f.SHSetThreadRef = Lookup(shlwapi, "SHSetThreadRef");
    f.SHGetThreadRef = Lookup(shlwapi, "SHGetThreadRef");
    f.SHCreateThread = Lookup(shlwapi, "SHCreateThread");
    f.SHCreateThreadRef = Lookup(shlwapi, "SHCreateThreadRef");
    f.SHReleaseThreadRef = Lookup(shlwapi, "SHReleaseThreadRef");
  }
  // This one is really loaded, and the reference is held until FinalizeShellUtilities gives it
  // back.
  if (const HMODULE mpr = LoadLibraryCounted(kMpr)) {
    f.WNetGetResourceInformationA = Lookup(mpr, "WNetGetResourceInformationA");
    f.WNetGetResourceInformationW = Lookup(mpr, "WNetGetResourceInformationW");
  }
  return found;
}

// IUnknown is the one interface offered. For another id the caller's pointer is set to null, and
// the count goes up only on success.
HRESULT TExplorerThreadInstance::QueryInterface(REFIID IID, void** Obj) {
  if (!Obj) return E_POINTER;
  *Obj = IID == IID_IUnknown ? static_cast<IUnknown*>(this) : nullptr;
  if (!*Obj) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

// Raises the recorded maximum without a lock. A failed exchange reloads most: with count 5 and
// most 3, if another thread stores 6 first, most becomes 6, the test 5 > 6 fails and the larger
// value stays.
ULONG TExplorerThreadInstance::AddRef() {
  const LONG count = ++FRefCount;
  for (LONG most = FMaxRefCount; count > most && !FMaxRefCount.compare_exchange_weak(most, count);) {
  }
  return ULONG(count);
}

// Only the library's shut-down frees the object.
ULONG TExplorerThreadInstance::Release() { return ULONG(--FRefCount); }

void InitializeShellUtilities() {
  // The old count is tested: the first call sees 0 and goes on, a second sees 1 and returns,
  // having only added to the count.
  if (StartCount++ > 0) return;
  // COM is started before the folder items are made and stopped after they are freed.
  CoInitialize(nullptr);
  ShellColumnDefaultWidths = kColumnWidths;
  if (IsUnicodePlatform())
    if (const HMODULE shell32 = GetModuleHandleA("shell32.dll"))
      if (auto fileIconInit = reinterpret_cast<BOOL (*)(BOOL)>(GetProcAddress(shell32, MAKEINTRESOURCEA(660))))
        fileIconInit(TRUE);
  // Every comparison of items needs these two: without them nothing of the library can work.
  if (!BindShellFunctions()) {
    std::fputs("The shell does not export ILIsEqual and ILIsParent (ordinals 21 and 23): cannot start.\n", stderr);
    // _Exit runs no destructors or exit handlers and need not flush streams, so the message is
    // pushed out by hand.
    std::fflush(stderr);
    std::_Exit(1);
  }
  // Made before the first folder item, and freed only after the last one is gone.
  GlobalPIDLManager = new TCommonPIDLManager;
  SpecialFolderGames = NamespaceFromKnownFolder(FOLDERID_Games);
  // A folder the system does not have stores null here, and start-up carries on.
  for (const TSpecialFolderEntry& entry : kCreated) *entry.Folder = NamespaceFromCSIDL(entry.CSIDL);
  ExplorerThreadInstance = new TExplorerThreadInstance;
}

void FinalizeShellUtilities() {
  // A call without a matching start-up returns before the decrement, so the count cannot go below
  // 0. With two start-ups open, the first shut-down only lowers it to 1.
  if (StartCount == 0 || --StartCount > 0) return;
  for (TNamespace** folder : kFreed) {
    // Deleting a null entry does nothing, so absent folders need no test.
    delete *folder;
    *folder = nullptr;
  }
  delete GlobalPIDLManager;
  GlobalPIDLManager = nullptr;
  // The delete does not look at the reference count, so whoever holds a reference must have
  // dropped it by now.
  delete ExplorerThreadInstance;
  ExplorerThreadInstance = nullptr;
  FreeLibraryCounted(kMpr);
  CoUninitialize();
}

}  // namespace shell
