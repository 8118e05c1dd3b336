#pragma once
// The free notification of a skin manager for holders that are no components themselves (a
// control's skin state, a window adapter): the holder is told when the manager it names is
// being freed, however that happens (deleted directly, or with its owner), so that it never
// keeps the pointer.
#include <functional>
#include <memory>

#include "platform/gui/rtl/Component.h"

namespace skin {

class TsSkinManager;

class TManagerWatch : public gui::TComponent {
public:
  // Gone runs as the watched manager is freed, before its own teardown begins: the manager is
  // whole then, and Gone forgets it.
  explicit TManagerWatch(std::function<void()> Gone) : FGone(std::move(Gone)) {}
  ~TManagerWatch() override;
  // Watches Manager (nil: nothing) instead of the one watched before.
  void Watch(TsSkinManager* Manager);

protected:
  void Notification(gui::TComponent* AComponent, gui::TOperation Operation) override;

private:
  gui::TComponent* FWatched = nullptr;
  std::function<void()> FGone;
};

// A watch that clears Holder when the manager it names now is freed; nil for none. Holder
// must live as long as the watch.
std::unique_ptr<TManagerWatch> WatchManager(TsSkinManager*& Holder);

}  // namespace skin
