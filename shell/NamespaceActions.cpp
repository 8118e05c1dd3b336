// What a shell item does by itself: opening it with the shell (at once or in a thread),
// renaming it, and passing drags and drops on to its folder's drop target.
#include "platform/gui/controls/Controls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Sync.h"
#include "platform/win/shell/FileOperations.h"
#include "platform/win/shell/ShellApi.h"
#include "platform/win/user/WindowPos.h"
#include "shell/Namespace.h"
#include "shell/PathRoutines.h"
#include "shell/StandardFolders.h"
#include "shell/ThreadManager.h"
#include "shell/VirtualShellLink.h"

namespace shell {
using namespace win;

namespace {

// The screen's hourglass for a scope, put back also when the scope ends in an exception.
class THourglass {
public:
  // FSaved is filled in the initializer, before the body sets the hourglass; in the other order
  // the hourglass itself would be saved and put back. Without a Screen object nothing is changed.
  THourglass() : FSaved(gui::Screen ? gui::Screen->Cursor() : gui::crDefault) {
    if (gui::Screen) gui::Screen->SetCursor(gui::crHourGlass);
  }
  ~THourglass() {
    if (gui::Screen) gui::Screen->SetCursor(FSaved);
  }
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;

private:
  gui::TCursor FSaved;
};

}  // namespace

// Opens the item by its id list, not by its path. A folder with ExecuteFolder off, or a link to an
// existing directory with ExecuteFolderShortcut off, answers false without an attempt. With
// ExecuteInThread, true means only that the thread was started, not that the item opened.
bool TNamespace::ExecuteItem(const std::u16string& WorkingDir, const std::u16string& CmdLineArgument,
                             bool ExecuteInThread, bool ExecuteFolderShortcut, bool ExecuteFolder) {
  if (IsFolder() && !ExecuteFolder) return false;
  if (!ExecuteFolderShortcut && IsLink()) {
    TVirtualShellLink link;
    if (link.ReadLink(DisplayNameForParsingAddress()) && DirExistsW(link.TargetPath)) return false;
  }
  const std::u16string directory =
      DirExistsW(WorkingDir) ? WorkingDir : ExtractFileDirW(DisplayNameForParsingAddress());
  SHELLEXECUTEINFOW info;
  // SEE_MASK_NOCLOSEPROCESS hands back a process handle that has to be closed below. The thread
  // case adds DDEWAIT because a DDE conversation needs its thread alive until it is finished, and
  // a worker may end right after the call.
  info.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_NOCLOSEPROCESS | (ExecuteInThread ? SEE_MASK_FLAG_DDEWAIT : 0);
  info.hwnd = ShellOwnerWindow();
  info.lpIDList = FAbsolutePIDL;
  info.lpParameters = CmdLineArgument.c_str();
  info.lpDirectory = directory.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (ExecuteInThread) {
    // The thread keeps copies of everything: this item may be gone before it runs.
    auto* thread = new TCommonShellExecuteThread(info, FAbsolutePIDL);
    // A thread that could not be made is deleted here; a resumed one is not touched again.
    if (!thread->Made()) {
      delete thread;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return false;
    }
    thread->Resume();
    return true;
  }
  const bool opened = ShellExecuteExW(&info);
  if (info.hProcess) CloseHandle(info.hProcess);
  return opened;
}

bool TNamespace::RenameItem(const std::u16string& NewName) { return RenameItem(NewName, ShellOwnerWindow()); }

// Renames through the parent folder, then gives this object the new identity; true means both were
// done. With a null Owner a refused rename shows no message and only sets the last error.
bool TNamespace::RenameItem(const std::u16string& NewName, HWND Owner) {
  ComPtr<IShellFolder> folder = ParentShellFolderIntf();
  if (!folder) return false;
  if (!CanRename()) {
    // The answer kept may be stale, and a no has its reason: the entry is looked at again. One
    // gone, replaced or unreadable says so itself; one that is there may not be renamed.
    uint32_t attributes = 0;
    const HRESULT hr = QueryAttributes(SFGAO_CANRENAME, false, true, attributes);
    if (FAILED(hr) || !attributes) {
      const DWORD error = FAILED(hr) ? DWORD(FileErrorOfResult(hr)) : ERROR_ACCESS_DENIED;
      if (Owner) ShowFileOperationError(Owner, FileAction::Rename, WidePathToPosix(DisplayNameForParsing()), int(error));
      SetLastError(error);
      return false;
    }
  }
  THourglass hourglass;
  TCommonPIDLManager& pidls = *GlobalPIDLManager;
  // The shell works on a copy, because FRelativePIDL must go on naming the old item for the
  // IsValid check that follows.
  PItemIDList old = pidls.DuplicatePIDL(FRelativePIDL);
  PITEMID_CHILD renamed = nullptr;
  const HRESULT hr = folder->SetNameOf(Owner, old, NewName.c_str(), 0xE0, &renamed);
  pidls.FreePIDL(old);
  // A name the shell took for the same item leaves the identity as it was.
  if (FAILED(hr) || !renamed || IsValid()) {
    pidls.FreePIDL(renamed);
    return false;
  }
  TNamespace* parent = ParentNamespace();
  // SetNameOf returns just the child id, so the absolute list is built again from the parent's.
  // This comes before the old list is freed: on failure the object still has its old identity.
  PItemIDList renewed = pidls.AppendPIDL(parent ? parent->AbsolutePIDL() : nullptr, renamed);
  pidls.FreePIDL(renamed);
  if (!renewed) return false;
  // The old list is freed only if this object owned it. The child id is taken from inside the
  // absolute list, so both fields change together, and the new list, made here, is owned from now
  // on.
  if (FreePIDLOnDestroy()) pidls.FreePIDL(FAbsolutePIDL);
  FAbsolutePIDL = renewed;
  FRelativePIDL = pidls.LastItemID(renewed);
  SetFreePIDLOnDestroy(true);
  return true;
}

bool TNamespace::IsDropTarget() { return TestAttributes(SFGAO_DROPTARGET, false, false) || IsDesktop(); }

// A target once found stays in FDropTarget, so the calls of one drag reach the same object until
// ForwardDragLeave or ForwardDrop clears it. A null result is not remembered and the next call
// asks again.
ComPtr<IDropTarget> TNamespace::DropTargetIntf() {
  if (FDropTarget) return FDropTarget;
  PCUITEMID_CHILD items[] = {FRelativePIDL};
  if (ComPtr<IShellFolder> parent = ParentShellFolderIntf();
      parent && SUCCEEDED(parent->GetUIObjectOf(ShellOwnerWindow(), 1, items, IDropTarget::iid, nullptr,
                                                reinterpret_cast<void**>(FDropTarget.ReleaseAndGetAddressOf()))) &&
      FDropTarget)
    return FDropTarget;
  FDropTarget = nullptr;
  // The desktop takes drops through the folder behind it, when there is one.
  if (IsDesktop() && SpecialFolderDesktopDirectory && SpecialFolderDesktopDirectory != this)
    FDropTarget = SpecialFolderDesktopDirectory->DropTargetIntf();
  return FDropTarget;
}

namespace {
// Carries the effect in and out of one call on the item's target. An item that takes no drops
// answers S_OK with DROPEFFECT_NONE, a refusal and not an error.
template <class Call>
HRESULT Forward(TNamespace& ns, int& Effect, Call call) {
  ComPtr<IDropTarget> target = ns.IsDropTarget() ? ns.DropTargetIntf() : nullptr;
  if (!target) {
    Effect = int(DROPEFFECT_NONE);
    return S_OK;
  }
  DWORD effect = DWORD(Effect);
  const HRESULT hr = call(target.Get(), &effect);
  Effect = int(effect);
  return hr;
}
}  // namespace

HRESULT TNamespace::ForwardDragEnter(IDataObject* DataObject, int KeyState, POINT Pt, int& Effect) {
  return Forward(*this, Effect, [&](IDropTarget* target, DWORD* effect) {
    return target->DragEnter(DataObject, DWORD(KeyState), POINTL{Pt.x, Pt.y}, effect);
  });
}

HRESULT TNamespace::ForwardDragOver(int KeyState, POINT Pt, int& Effect) {
  return Forward(*this, Effect, [&](IDropTarget* target, DWORD* effect) {
    return target->DragOver(DWORD(KeyState), POINTL{Pt.x, Pt.y}, effect);
  });
}

HRESULT TNamespace::ForwardDragLeave() {
  int effect = 0;
  const HRESULT hr = Forward(*this, effect, [](IDropTarget* target, DWORD*) { return target->DragLeave(); });
  FDropTarget = nullptr;
  return hr;
}

HRESULT TNamespace::ForwardDrop(IDataObject* DataObject, int KeyState, POINT Pt, int& Effect) {
  const HRESULT hr = Forward(*this, Effect, [&](IDropTarget* target, DWORD* effect) {
    return target->Drop(DataObject, DWORD(KeyState), POINTL{Pt.x, Pt.y}, effect);
  });
  FDropTarget = nullptr;
  return hr;
}

// The keys ask for an effect and the item's attributes limit it. Shift alone asks for nothing and
// so goes to the fallback, which tries move, copy and link in that order. Control on an item that
// allows only move and link asks for a copy, is refused, and yields move.
int TNamespace::DropEffect(int KeyState) {
  const bool control = KeyState & MK_CONTROL, shift = KeyState & MK_SHIFT;
  const DWORD asked = control && shift ? DROPEFFECT_LINK
                      : control        ? DROPEFFECT_COPY
                      : shift          ? DROPEFFECT_NONE
                                       : DROPEFFECT_MOVE;
  const DWORD allowed = (CanMove() ? DROPEFFECT_MOVE : 0) | (CanCopy() ? DROPEFFECT_COPY : 0) |
                        (CanLink() ? DROPEFFECT_LINK : 0);
  if (asked & allowed) return int(asked);
  for (DWORD effect : {DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_LINK})
    if (allowed & effect) return int(effect);
  return int(DROPEFFECT_NONE);
}

}  // namespace shell
