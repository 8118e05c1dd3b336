/*
 * Registers for the free notification of one manager at a time and runs the callback when it is
 * freed; the destructor withdraws the registration.
 */
#include "skin/engine/messages/ManagerWatch.h"

#include "skin/engine/SkinManager.h"

namespace skin {

TManagerWatch::~TManagerWatch() { Watch(nullptr); }

void TManagerWatch::Watch(TsSkinManager* Manager) {
  gui::TComponent* manager = Manager;
  if (manager == FWatched) return;
  if (FWatched) RemoveFreeNotification(FWatched);
  FWatched = manager;
  if (FWatched) FreeNotification(FWatched);
}

void TManagerWatch::Notification(gui::TComponent* AComponent, gui::TOperation Operation) {
  gui::TComponent::Notification(AComponent, Operation);
  if (Operation != gui::opRemove || !AComponent || AComponent != FWatched) return;
  // Cleared before the callback, so that a callback that calls Watch does not try to withdraw from
  // the manager being freed.
  FWatched = nullptr;
  FGone();
}

std::unique_ptr<TManagerWatch> WatchManager(TsSkinManager*& Holder) {
  if (!Holder) return nullptr;
  auto watch = std::make_unique<TManagerWatch>([&Holder] { Holder = nullptr; });
  watch->Watch(Holder);
  return watch;
}

}  // namespace skin
