#pragma once
// The one process-wide object through which controls subscribe to changes of the shell
// namespace and of the file system. A control registers for shell notifications (the
// shell's own change reports, handled by the shell thread) and/or kernel watches (change
// handles of folders, waited on by the kernel thread). Both hand their changes to the
// dispatch thread, which batches them (ChangeNotifierThreads.h); each batch arrives on the
// notifier's hidden window on the GUI thread and goes, as one shared TVirtualShellEventList,
// to the window of every registered control as WM_SHELLNOTIFY. Each receiver releases it
// once (ReleaseEventList); a list whose control's window goes before taking it is released
// by the message queue.
//
// Threads exist only while registrations need them: the first registration starts its
// thread (after the dispatch thread), the last unregistration stops it. A stop always
// finishes, since every wait of the threads is woken; a thread that still does not end in
// time is left to end and free itself, never freed under itself.
#include <cstdint>
#include <string>

#include "platform/gui/rtl/Lists.h"
#include "platform/gui/rtl/InterfacedObject.h"
#include "platform/gui/rtl/Set.h"
#include "platform/win/user/Messages.h"
#include "shell/ShellChangeEvents.h"

namespace gui {
class TWinControl;
}

namespace shell {

class TVirtualKernelChangeThread;
class TVirtualShellChangeThread;
class TVirtualChangeDispatchThread;

// What a kernel watch reports; KernelNotifyFilter gives the change handle's filter.
enum TKernelChangeFilter : uint8_t {
  kfFileName,
  kfDirName,
  kfAttributes,
  kfSize,
  kfLastWrite,
  kfLastAccess,
  kfCreation,
  kfSecurity,
};
using TKernelChangeFilters = gui::TSet<TKernelChangeFilter, 8>;
inline constexpr TKernelChangeFilters AllKernelChangeFilters = {
    kfFileName, kfDirName, kfAttributes, kfSize, kfLastWrite, kfLastAccess, kfCreation, kfSecurity};
win::DWORD KernelNotifyFilter(TKernelChangeFilters Filter);

// One registered control.
class TVirtualChangeControl : public gui::TObject {
  QUORVEX_CLASS(TVirtualChangeControl, gui::TObject)

public:
  explicit TVirtualChangeControl(gui::TWinControl* Control) : Control(Control) {}

  bool ShellRegistered = false;
  bool KernelRegistered = false;
  gui::TWinControl* Control;  // its window receives the lists
  TKernelChangeFilters KernelFilter;

  // The folder watched for this control; empty: none.
  const std::u16string& WatchFolder() const { return FWatchFolder; }
  // Asserts "Attempting to change WatchFolder with out registering a Kernel notifier in
  // TVirtualChangeNotifier class" unless kernel-registered.
  void SetWatchFolder(const std::u16string& Value);
  bool IsRegistered() const { return ShellRegistered || KernelRegistered; }

private:
  std::u16string FWatchFolder;
};

struct IVirtualChangeNotifier : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("7F1E9F93-87C2-49E1-8AD5-F5A2E057122C");

  // Hands a change to the dispatch thread; the lists stay the caller's.
  virtual void QueueChangeEvent(TShellChangeKind Kind, PItemIDList PIDL1, PItemIDList PIDL2,
                                TCommonPIDLManager* PIDLManager) = 0;
  virtual bool GetFilterEvents() = 0;
  virtual bool GetMapPersonalFolder() = 0;
  // The records (TVirtualChangeControl), locked until UnlockControlList.
  virtual gui::TList* LockControlList() = 0;
  // False for a control without a record; otherwise stores a new path and rebuilds the
  // kernel watches.
  virtual bool ChangeWatchFolder(gui::TWinControl* Control, const std::u16string& Path) = 0;
  // Reports a shell event (one SHCNE_* bit) through the shell thread, as if the shell had.
  virtual void PostShellChangeEvent(win::LONG EventBits, PItemIDList PIDL1, PItemIDList PIDL2) = 0;
  // Both answer false, keeping nothing, while the thread they need cannot be made.
  virtual bool RegisterKernelChangeNotify(gui::TWinControl* Control, TKernelChangeFilters Filter) = 0;
  // Watches a special folder (CSIDL) for every kernel registration.
  virtual void RegisterKernelSpecialFolder(int CSIDL) = 0;
  virtual bool RegisterShellChangeNotify(gui::TWinControl* Control) = 0;
  virtual void SetFilterEvents(bool Value) = 0;
  virtual void SetMapPersonalFolder(bool Value) = 0;
  // Drops every event whose item equals or lies below another's (kinds are not compared).
  virtual void StripRedundantEvents(gui::TList* List) = 0;
  virtual void UnlockControlList() = 0;
  virtual bool UnregisterKernelChangeNotify(gui::TWinControl* Control) = 0;
  virtual bool UnregisterShellChangeNotify(gui::TWinControl* Control) = 0;
  // Kernel first, then shell; answers the shell result.
  virtual bool UnregisterChangeNotify(gui::TWinControl* Control) = 0;
  virtual void UnregisterAll() = 0;
};

class TVirtualChangeNotifier : public gui::Implements<gui::TInterfacedObject, IVirtualChangeNotifier> {
  QUORVEX_CLASS(TVirtualChangeNotifier, gui::TInterfacedObject)

public:
  // On the GUI thread: the notifier's window belongs to the thread that makes it.
  TVirtualChangeNotifier();
  // Unregisters what is left (stopping the threads), then frees the window.
  ~TVirtualChangeNotifier() override;

  void QueueChangeEvent(TShellChangeKind Kind, PItemIDList PIDL1, PItemIDList PIDL2,
                        TCommonPIDLManager* PIDLManager) override;
  bool GetFilterEvents() override;
  bool GetMapPersonalFolder() override;
  gui::TList* LockControlList() override { return FControlList.LockList(); }
  bool ChangeWatchFolder(gui::TWinControl* Control, const std::u16string& Path) override;
  void PostShellChangeEvent(win::LONG EventBits, PItemIDList PIDL1, PItemIDList PIDL2) override;
  bool RegisterKernelChangeNotify(gui::TWinControl* Control, TKernelChangeFilters Filter) override;
  void RegisterKernelSpecialFolder(int CSIDL) override;
  bool RegisterShellChangeNotify(gui::TWinControl* Control) override;
  void SetFilterEvents(bool Value) override;
  void SetMapPersonalFolder(bool Value) override;
  void StripRedundantEvents(gui::TList* List) override;
  void UnlockControlList() override { FControlList.UnlockList(); }
  bool UnregisterKernelChangeNotify(gui::TWinControl* Control) override;
  bool UnregisterShellChangeNotify(gui::TWinControl* Control) override;
  bool UnregisterChangeNotify(gui::TWinControl* Control) override;
  void UnregisterAll() override;

  // The threads as they are (nil when not running); the getters below start them, and answer
  // nil while no thread can be made (a registration then answers false and is not kept).
  TVirtualKernelChangeThread* ExistingKernelThread() const { return FKernelThread; }
  TVirtualShellChangeThread* ExistingShellThread() const { return FShellThread; }
  TVirtualChangeDispatchThread* ExistingDispatchThread() const { return FDispatchThread; }
  TVirtualKernelChangeThread* KernelThread();
  TVirtualShellChangeThread* ShellThread();
  TVirtualChangeDispatchThread* DispatchThread();

  win::HWND NotifyWindow() const { return FNotifyWindow; }
  // The raised assertion when a thread still has registrations (checked before the last
  // reference goes).
  void AssertNoRegistrations();

protected:
  // The threads' makers (made held; the notifier resumes them).
  virtual TVirtualKernelChangeThread* NewKernelThread();
  virtual TVirtualShellChangeThread* NewShellThread();
  virtual TVirtualChangeDispatchThread* NewDispatchThread();

private:
  static win::LRESULT NotifyWndProc(void* Self, win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  void ForwardList(TVirtualShellEventList* List);
  TVirtualChangeControl* FindControl(gui::TList* Records, gui::TWinControl* Control);
  void RemoveIfUnregistered(gui::TList* Records, TVirtualChangeControl* Record);
  void ReleaseIdleThreads();
  void StopKernelThread();
  void StopShellThread();
  void StopDispatchThread();
  void WakeKernelThread();
  int32_t NextStamp() { return FStamp++; }

  gui::TThreadList FControlList;
  TVirtualKernelChangeThread* FKernelThread = nullptr;
  TVirtualShellChangeThread* FShellThread = nullptr;
  TVirtualChangeDispatchThread* FDispatchThread = nullptr;
  std::string FWindowClass;
  win::WNDPROC FWndProcStub = nullptr;
  win::HWND FNotifyWindow = nullptr;
  TCommonPIDLManager FPIDLManager;
  int32_t FStamp = 0;
};

// The process-wide notifier, made on the first call (on the GUI thread).
IVirtualChangeNotifier* GlobalChangeNotifier();
// The unit's shut-down: drops the global reference. A control still registered raises the
// assertion of AssertNoRegistrations, after everything was stopped and freed.
void ReleaseGlobalChangeNotifier();

}  // namespace shell
