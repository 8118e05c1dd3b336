// Keeping the explorer tree in step with the shell: registration with the change notifier,
// the change lists that arrive as WM_SHELLNOTIFY (each event acted on by its kind), the
// readiness the notify manager asks about, the end of an edit, and the window messages of
// the tree's life (device changes, the end of the session, the window going).
#include <memory>

#include "explorer/ExplorerTree.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/kernel/Volumes.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "shell/ChangeNotifier.h"
#include "shell/LockedList.h"
#include "shell/PathRoutines.h"
#include "shell/StandardFolders.h"
#include "shell/ThreadManager.h"
#include "shell/SysImages.h"

namespace vet {
using namespace gui;
using shell::TVirtualShellEvent;
using vt::PVirtualNode;

namespace {
// A device (a medium, a drive) arrived or went.
constexpr win::UINT WM_DEVICECHANGE = 0x0219;
}  // namespace

// --- Registration ---

void TCustomVirtualExplorerTree::UpdateChangeNotifier(bool Value) {
  if (IsLoading() || IsDesigning() || ControlState().Contains(csCreating)) return;
  StopBackgroundEnum();
  if (Value == FChangeNotifierRegistered) return;
  if (!Value) {
    // Lists already posted are the last this tree takes; a window on its way out only gives
    // them back.
    TakePostedChangeLists(!IsDestroying() && !ControlState().Contains(csDestroyingHandle));
    shell::GlobalChangeNotifier()->UnregisterShellChangeNotify(this);
    FChangeNotifierRegistered = false;
  } else if (TreeOptions()->VETMiscOptions().Contains(toChangeNotifierThread)) {
    // Refused while no thread can be made: the tree goes without changes until asked again.
    FChangeNotifierRegistered = shell::GlobalChangeNotifier()->RegisterShellChangeNotify(this);
  }
}

void TCustomVirtualExplorerTree::TakePostedChangeLists(bool Process) {
  if (!HandleAllocated()) return;
  win::MSG msg{};
  bool quit = false;
  int quitCode = 0;
  while (win::PeekMessageA(&msg, Handle(), shell::WM_SHELLNOTIFY, shell::WM_SHELLNOTIFY, win::PM_REMOVE)) {
    if (msg.message == win::WM_QUIT) {
      quit = true;
      quitCode = int(msg.wParam);
      continue;
    }
    if (Process) {
      TMessage message{shell::WM_SHELLNOTIFY, msg.wParam, 0};
      WMShellChangeList(message);
    } else {
      shell::ReleaseEventList(reinterpret_cast<shell::TVirtualShellEventList*>(msg.wParam));
    }
    // A list may have changed the window's state; it is looked at afresh each round.
    if (!HandleAllocated()) break;
  }
  if (quit) win::PostQuitMessage(quitCode);
}

// --- The notify manager's questions ---

bool TCustomVirtualExplorerTree::ReadyForShellNotify() {
  return !IsEditingNode() && (TreeStates() * vt::TVirtualTreeStates{vt::tsOLEDragPending, vt::tsOLEDragging}).Empty() &&
         !FContextMenuManager->MenuShowing();
}

void TCustomVirtualExplorerTree::DeliverShellChangeList(TMessage& Message) {
  if (HandleAllocated())
    WMShellChangeList(Message);
  else  // nobody to process it: the reference still goes
    shell::ReleaseEventList(reinterpret_cast<shell::TVirtualShellEventList*>(Message.WParam));
}

// --- Change lists ---

void TCustomVirtualExplorerTree::WMShellChangeList(TMessage& Message) {
  auto* list = reinterpret_cast<shell::TVirtualShellEventList*>(Message.WParam);
  if (!list) return;
  if (!ValidateRootNamespace()) {
    shell::ReleaseEventList(list);
    return;
  }
  if (!AllControlsReady()) {
    if (shell::TShellNotifyManager* manager = shell::GlobalShellNotifyManager()) {
      manager->QueueEventList(list);
      return;
    }
  }
  struct TRelease {
    shell::TVirtualShellEventList* List;
    ~TRelease() { shell::ReleaseEventList(List); }
  } release{list};
  const shell::TLockedList<TVirtualShellEvent> events(*list);
  for (int i = 0; i < events->Count(); ++i) {
    try {
      if (!HandleShellEvent(events.At(i))) break;
    } catch (...) {
      // The other events still apply: the tree would otherwise fall out of step.
      if (Application) Application->HandleException(this);
    }
  }
}

bool TCustomVirtualExplorerTree::HandleShellEvent(TVirtualShellEvent* Event) {
  // The list is shared by every receiver: another tree's handler does not decide for this one.
  Event->Handled = false;
  DoShellNotify(Event);
  bool skip = false;
  if (!Event->Handled && !ReloadMappedDriveFolder(Event, skip)) DefaultShellNotifyAction(Event);
  DoAfterShellNotify(Event);
  return !skip;
}

bool TCustomVirtualExplorerTree::ReloadMappedDriveFolder(TVirtualShellEvent* Event, bool& Skip) {
  if (!TreeOptions()->VETMiscOptions().Contains(toTrackChangesInMappedDrives) || Event->Kind != shell::ckUpdateDirectory ||
      !Event->PIDL1)
    return false;
  shell::TNamespace folder(Event->PIDL1, nullptr);
  folder.SetFreePIDLOnDestroy(false);
  if (!folder.IsFolder()) return false;
  Skip = !folder.IsValid();
  if (Skip) return false;
  const std::u16string drive = shell::ExtractFileDriveW(folder.DisplayNameForParsing());
  if (!shell::IsDriveRootW(drive) && !shell::IsDriveRootW(drive + u"\\")) return false;
  if (win::GetDriveTypeW(shell::AddTrailingBackslashW(drive).c_str()) != win::DRIVE_REMOTE) return false;
  ReloadNode(FindNodeByPIDL(Event->PIDL1));
  return true;
}

void TCustomVirtualExplorerTree::DefaultShellNotifyAction(TVirtualShellEvent* Event) {
  // Only nodes that exist are touched: a change in a branch never opened enumerates nothing.
  const bool sort = !FFileObjects.Contains(shell::foNonFolders);
  switch (Event->Kind) {
    case shell::ckAssociationChanged: RebuildSystemIcons(); break;
    case shell::ckAttributes: InvalidateChildNamespaces(FindLoadedNodeByPIDL(Event->ParentPIDL1), false); break;
    case shell::ckDriveAdd:
    case shell::ckDriveAddGUI:
    case shell::ckDriveRemoved:
    case shell::ckFolderRename:
    case shell::ckItemRename: RefreshNode(FindLoadedNodeByPIDL(Event->ParentPIDL1), sort); break;
    case shell::ckFreeSpace:
      if (shell::SpecialFolderDrives)
        InvalidateChildNamespaces(FindLoadedNodeByPIDL(shell::SpecialFolderDrives->AbsolutePIDL()), false);
      break;
    case shell::ckMediaInserted:
    case shell::ckMediaRemoved: {
      if (!Event->PIDL1) break;
      shell::TNamespace medium(Event->PIDL1, nullptr);
      medium.SetFreePIDLOnDestroy(false);
      // The shell looks at the medium again.
      if (win::ComPtr<win::IShellFolder> parent = medium.ParentShellFolderIntf()) {
        shell::PItemIDList relative = medium.RelativePIDL();
        win::ULONG attributes = win::SFGAO_VALIDATE;
        parent->GetAttributesOf(1, &relative, &attributes);
      }
      if (PVirtualNode node = FindLoadedNodeByPIDL(Event->PIDL1)) {
        ReloadNode(node);
      } else if (FRootNamespace) {
        // Paths without drives (POSIX) share none: a medium outside the tree's nodes changes
        // nothing shown.
        const std::u16string drive = shell::ExtractFileDriveW(medium.DisplayNameForParsing());
        if (!drive.empty() && drive == shell::ExtractFileDriveW(FRootNamespace->DisplayNameForParsing()))
          RefreshTree(TreeOptions()->VETMiscOptions().Contains(toRestoreTopNodeOnRefresh));
      }
      break;
    }
    case shell::ckNetworkShare:
    case shell::ckNetworkUnshare:
    case shell::ckServerDisconnect:
    case shell::ckUpdateItem:
      if (PVirtualNode node = FindLoadedNodeByPIDL(Event->PIDL1))
        if (shell::TNamespace* ns = NodeNamespace(node)) {
          const TUpdateScope update(this);
          ns->InvalidateRelativePIDL(FFileObjects);
          InvalidateNode(node);
        }
      break;
    case shell::ckUpdateDirectory:
      if (Event->PIDL1)
        RefreshNode(FindLoadedNodeByPIDL(Event->InvalidItem ? Event->ParentPIDL1 : Event->PIDL1), sort);
      break;
    case shell::ckUpdateImage:
      shell::RefreshSystemImageLists();
      RefreshIconsByIndex(Event->Param1);
      break;
    case shell::ckItemCreate:
    case shell::ckItemDelete:
    case shell::ckMakeDirectory:
    case shell::ckRemoveDirectory: break;  // only the events fire: folder updates follow them
  }
}

// --- Editing ---

bool TCustomVirtualExplorerTree::DoEndEdit() {
  if (shell::TNamespace* ns = NodeNamespace(FocusedNode())) ns->InvalidateNamespace(true);
  // While the edit lasts the tree is not ready, so these lists go to the notify manager,
  // which hands them back once the edit has ended: nothing is taken from under the editor.
  TakePostedChangeLists(true);
  // The focused node is looked up again by the edit's end: a list may have moved it.
  return inherited::DoEndEdit();
}

// --- Window messages ---

void TCustomVirtualExplorerTree::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case shell::WM_SHELLNOTIFY: return WMShellChangeList(Message);
    case shell::WM_COMMONTHREADCALLBACK: return WMThreadRequestDone(Message);
    case WM_VETREEDITNODE: return WMReEditNode(Message);
    case WM_VETLISTINGFAILED: return WMListingFailed(Message);
    case WM_DEVICECHANGE:
      inherited::Dispatch(Message);
      // A root on a removed medium is reported.
      ValidateRootNamespace();
      return;
    case win::WM_QUERYENDSESSION:
      // Only a question: the session may still go on, so the tree keeps listening.
      Message.Result = 1;
      return;
    case win::WM_ENDSESSION:
      if (Message.WParam) UpdateChangeNotifier(false);
      return inherited::Dispatch(Message);
    case win::WM_DRAWITEM:
    case win::WM_MEASUREITEM:
    case win::WM_INITMENUPOPUP:
    case win::WM_MENUCHAR:
    case win::WM_MENUSELECT: return WMMenuMessage(Message);
    case win::WM_SYSKEYDOWN: return WMSysKeyDown(Message);
    case win::WM_SYSKEYUP: return WMSysKeyUp(Message);
    case win::WM_SYSCHAR: return WMSysChar(Message);
  }
  inherited::Dispatch(Message);
}

void TCustomVirtualExplorerTree::WMNCDestroy(TMessage& Message) {
  StopBackgroundEnum();
  SetThreadedImages(false);
  // Lists still posted are not acted on by a window on its way out.
  TakePostedChangeLists(false);
  UpdateChangeNotifier(false);
  SetThreadedExpandMark(false);
  inherited::WMNCDestroy(Message);
}

}  // namespace vet
