#pragma once
// Holding change lists back from receivers that cannot take them now (a tree editing a node,
// dragging or showing a menu must not rebuild under the user). Receivers register, ask
// whether all of them are ready, and hand in a list they cannot process; a window-less
// 103 ms timer then delivers the held lists to every receiver once all are ready.
//
// Protocol of a receiver for a list arriving as WM_SHELLNOTIFY: when AllControlsReady it
// processes the list and releases its reference; otherwise it passes the list with its
// reference to QueueEventList. Every receiver gets the one shared list, so several hand the
// same list in: the stamp test keeps one reference and releases the others, and the timer
// gives every registered receiver a reference again.
#include <cstdint>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/rtl/Lists.h"
#include "platform/win/com/Unknown.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Timers.h"
#include "shell/ShellChangeEvents.h"

namespace gui {
class TWinControl;
}

namespace shell {

// What a receiving control implements (found on the control as one of its bases).
struct IShellNotifyClient : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("86888DA6-8429-4A7F-AC9C-9A9EB1F08E1A");
  // True when the receiver can process a change list now.
  virtual bool ReadyForShellNotify() = 0;
  // Processes the list in Message (as WM_SHELLNOTIFY) and releases one reference of it.
  virtual void DeliverShellChangeList(gui::TMessage& Message) = 0;
};

// The receiver interface of a control; nil when it has none.
IShellNotifyClient* ShellNotifyClientOf(gui::TWinControl* Control);

class TShellNotifyManager : public gui::TObject {
  QUORVEX_CLASS(TShellNotifyManager, gui::TObject)

public:
  TShellNotifyManager();
  // Stops a running timer and releases every held list.
  ~TShellNotifyManager() override;

  // Each control at most once.
  void RegisterControl(gui::TWinControl* Control);
  void UnregisterControl(gui::TWinControl* Control);
  // False with no control registered; a control without IShellNotifyClient is never ready.
  bool AllControlsReady();
  // Takes one reference of List: held (and the timer started), or released at once when a
  // held list has its Stamp.
  void QueueEventList(TVirtualShellEventList* List);
  // Releases every held list, newest first.
  void ReleaseQueuedLists();

  // The running timer's id; 0 when none runs.
  uintptr_t TimerID() const { return FTimerID; }
  static constexpr win::UINT TimerInterval = 103;
  int QueuedCount();

private:
  static void TimerProc(void* Self, win::HWND, win::UINT, uintptr_t, win::DWORD);
  void ShellNotifyTimerProc();
  void StartTimer();
  void StopTimer();

  gui::TThreadList FQueued;    // held lists, oldest first; one reference each
  gui::TThreadList FControls;  // receivers in registration order
  win::TIMERPROC FTimerStub = nullptr;
  uintptr_t FTimerID = 0;
};

// Made by the notifier unit's start-up and freed by its shut-down; nil outside.
TShellNotifyManager* GlobalShellNotifyManager();
void CreateGlobalShellNotifyManager();
void FreeGlobalShellNotifyManager();

}  // namespace shell
