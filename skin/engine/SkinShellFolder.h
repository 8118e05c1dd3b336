#pragma once
// The skinning library's shell folder object and the process-wide shell resources its
// module makes at start-up: the desktop folder object, the system small-icon list wrapped in
// an alpha image list, and a critical section; the start-up also initialises OLE. They stand
// apart from the shell namespace library and nothing else in the program uses them.
#include <memory>

#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/rtl/Object.h"
#include "platform/win/com/ComPtr.h"
#include "platform/win/kernel/CriticalSection.h"
#include "platform/win/shell/ShellFolder.h"

namespace gui {
class TStringList;
}
namespace graphics {
class TsAlphaImageList;
}

namespace skin {

class TacShellFolder : public gui::TObject {
  QUORVEX_CLASS(TacShellFolder, gui::TObject)

public:
  // Keeps a copy of RelativeIdList and its own reference to Folder. A folder without Parent
  // hangs below DesktopFolderObject (none while the desktop object itself is made). The
  // absolute list is the parent's joined with the relative one.
  TacShellFolder(TacShellFolder* Parent, win::IShellFolder* Folder, win::LPCITEMIDLIST RelativeIdList);
  // Frees the lists and the string list; the parent is not this folder's to free.
  ~TacShellFolder() override;

  win::LPCITEMIDLIST RelativeIdList() const { return FRelativeIdList; }
  win::LPCITEMIDLIST AbsoluteIdList() const { return FAbsoluteIdList; }
  TacShellFolder* Parent() const { return FParent; }
  win::IShellFolder* ShellFolder() const { return FShellFolder.Get(); }
  // How many folders stand above the parent given at creation (0 without one, or for a
  // folder directly below the desktop object).
  int Level() const { return FLevel; }
  gui::TStringList* Strings() const { return FStrings.get(); }

private:
  win::LPITEMIDLIST FRelativeIdList;
  win::LPITEMIDLIST FAbsoluteIdList;
  TacShellFolder* FParent;
  win::ComPtr<win::IShellFolder> FShellFolder;
  int FLevel = 0;
  std::unique_ptr<gui::TStringList> FStrings;
};

// Made at start-up, freed at shutdown; nil outside (and each stays nil when what it needs
// is missing).
extern TacShellFolder* DesktopFolderObject;
extern graphics::TsAlphaImageList* SystemSmallImages;
extern win::HIMAGELIST SystemSmallImageList;
extern win::CRITICAL_SECTION ShellFolderLock;

// The desktop's IShellFolder with a new reference; a failure raises EOleSysError.
win::ComPtr<win::IShellFolder> GetDesktopShellFolder();
// The desktop's own (empty) item list, owned by the caller; a failure raises EOleSysError.
win::LPITEMIDLIST GetDesktopIdList();
// DesktopFolderObject, unless the desktop's list cannot be had.
void MakeDesktopFolderObject();
// SystemSmallImages over the system's 16-pixel list, once: it shares the system's images
// and never destroys them. Nothing when the system hands out no list.
void LoadSystemSmallIcons();

extern const gui::TModule ShellFolderModule;

}  // namespace skin
