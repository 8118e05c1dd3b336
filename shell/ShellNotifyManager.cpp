/*
 * Keeps change lists in a queue while some registered control is busy, and a timer retries until
 * all can take them. QueueEventList fills the queue and starts the timer; ShellNotifyTimerProc
 * empties it and hands each list to every client. The timer has no window, so it ticks only while
 * the thread that started it dispatches messages, and that thread must also stop it.
 */
#include "shell/ShellNotifyManager.h"

#include <memory>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "shell/CallbackStubs.h"
#include "shell/LockedList.h"

namespace shell {
using namespace win;

namespace {

std::unique_ptr<TShellNotifyManager> TheManager;


}  // namespace

IShellNotifyClient* ShellNotifyClientOf(gui::TWinControl* Control) { return dynamic_cast<IShellNotifyClient*>(Control); }

TShellNotifyManager::TShellNotifyManager() { FTimerStub = CreateObjectCallbackStub(this, &TShellNotifyManager::TimerProc); }

TShellNotifyManager::~TShellNotifyManager() {
  // The timer calls through the stub, so it has to stop before the stub is freed.
  StopTimer();
  ReleaseQueuedLists();
  FreeObjectCallbackStub(FTimerStub);
}

void TShellNotifyManager::RegisterControl(gui::TWinControl* Control) {
  TLockedList<gui::TWinControl> controls(FControls);
  // A control entered twice would be sent each list twice.
  if (Control && controls->IndexOf(Control) < 0) controls->Add(Control);
}

void TShellNotifyManager::UnregisterControl(gui::TWinControl* Control) {
  TLockedList<gui::TWinControl> controls(FControls);
  controls->Remove(Control);
}

bool TShellNotifyManager::AllControlsReady() {
  TLockedList<gui::TWinControl> controls(FControls);
  // With nobody to deliver to, held lists stay queued and the timer goes on until a control
  // registers.
  if (controls->Count() == 0) return false;
  for (int i = 0; i < controls->Count(); ++i) {
    IShellNotifyClient* client = ShellNotifyClientOf(controls.At(i));
    if (!client || !client->ReadyForShellNotify()) return false;
  }
  return true;
}

void TShellNotifyManager::QueueEventList(TVirtualShellEventList* List) {
  if (!List) return;
  StartTimer();
  TLockedList<TVirtualShellEventList> queued(FQueued);
  // If two receivers hand in one list holding two references, the first call keeps its reference
  // and the second gives its own back, leaving one.
  for (int i = 0; i < queued->Count(); ++i)
    if (queued.At(i)->Stamp == List->Stamp) {
      ReleaseEventList(List);  // another receiver's hand-in of the same list
      return;
    }
  queued->Add(List);
}

void TShellNotifyManager::ReleaseQueuedLists() {
  TLockedList<TVirtualShellEventList> queued(FQueued);
  // Runs backwards so that deleting an entry does not shift those still to be visited.
  for (int i = queued->Count() - 1; i >= 0; --i) {
    auto* list = queued.At(i);
    queued->Delete(i);
    ReleaseEventList(list);
  }
}

int TShellNotifyManager::QueuedCount() {
  TLockedList<TVirtualShellEventList> queued(FQueued);
  return queued->Count();
}

void TShellNotifyManager::StartTimer() {
  // Without a window SetTimer ignores the 100 and returns an id of its own, which KillTimer needs.
  // If it fails, the id stays 0 and the next queued list tries again.
  if (FTimerID == 0) FTimerID = SetTimer(nullptr, 100, TimerInterval, FTimerStub);
}

void TShellNotifyManager::StopTimer() {
  if (FTimerID == 0) return;
  KillTimer(nullptr, FTimerID);
  FTimerID = 0;
}

void TShellNotifyManager::TimerProc(void* Self, HWND, UINT, uintptr_t, DWORD) {
  static_cast<TShellNotifyManager*>(Self)->ShellNotifyTimerProc();
}

void TShellNotifyManager::ShellNotifyTimerProc() {
  if (!AllControlsReady()) return;  // the timer keeps running
  // Stopped before delivery, so a receiver that queues a list again starts a new timer for it.
  StopTimer();
  TLockedList<gui::TWinControl> controls(FControls);
  TLockedList<TVirtualShellEventList> queued(FQueued);
  std::vector<IShellNotifyClient*> clients;
  for (int i = 0; i < controls->Count(); ++i)
    if (IShellNotifyClient* client = ShellNotifyClientOf(controls.At(i))) clients.push_back(client);
  // Newest first, as receivers have always had them. A list leaves the queue before it goes
  // out, so a receiver that hands it in again while handling it holds it anew.
  for (int i = queued->Count() - 1; i >= 0; --i) {
    auto* list = queued.At(i);
    queued->Delete(i);
    // Replaces the single held reference with one for each delivery: three clients make it 3, and
    // each releases once.
    list->RefCount = LONG(clients.size());
    for (IShellNotifyClient* client : clients) {
      gui::TMessage message;
      message.Msg = WM_SHELLNOTIFY;
      message.WParam = reinterpret_cast<WPARAM>(list);
      client->DeliverShellChangeList(message);
    }
    // Receivers may change the queue meanwhile. If it was emptied while i was 4, i becomes 0 and
    // the loop ends. A list handed in again lands at i or above, so it waits for a later tick.
    if (i > queued->Count()) i = queued->Count();
  }
}

TShellNotifyManager* GlobalShellNotifyManager() { return TheManager.get(); }

void CreateGlobalShellNotifyManager() {
  if (!TheManager) TheManager = std::make_unique<TShellNotifyManager>();
}

void FreeGlobalShellNotifyManager() { TheManager.reset(); }

}  // namespace shell
