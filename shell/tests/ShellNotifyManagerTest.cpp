// The notify manager holding change lists back from busy receivers and delivering them on
// its timer, with fake receivers on the virtual clock of the headless session.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/gui/controls/Controls.h"
#include "shell/ShellNotifyManager.h"
#include "shell/tests/ShellLibTestSupport.h"

namespace shell {
namespace {

using namespace win;

// A receiver that follows the protocol: processes a list when everyone is ready, hands it
// to the manager otherwise. It records the stamps of the lists it processed.
class TFakeReceiver : public gui::TWinControl, public IShellNotifyClient {
  QUORVEX_CLASS(TFakeReceiver, gui::TWinControl)

public:
  explicit TFakeReceiver(TShellNotifyManager& Manager) : TWinControl(nullptr), FManager(Manager) {
    FManager.RegisterControl(this);
  }
  ~TFakeReceiver() override { FManager.UnregisterControl(this); }

  bool Ready = true;
  std::vector<int32_t> Processed;

  // What the notifier's WM_SHELLNOTIFY brings.
  void Receive(TVirtualShellEventList* List) {
    if (FManager.AllControlsReady()) {
      Processed.push_back(List->Stamp);
      ReleaseEventList(List);
    } else {
      FManager.QueueEventList(List);
    }
  }

  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  bool ReadyForShellNotify() override { return Ready; }
  void DeliverShellChangeList(gui::TMessage& Message) override {
    EXPECT_EQ(Message.Msg, WM_SHELLNOTIFY);
    EXPECT_EQ(Message.LParam, 0);
    auto* list = reinterpret_cast<TVirtualShellEventList*>(Message.WParam);
    Processed.push_back(list->Stamp);
    ReleaseEventList(list);
  }

private:
  TShellNotifyManager& FManager;
};

class ShellNotifyManagerTest : public testing::ShellTest {
protected:
  void TearDown() override {
    manager.reset();
    EXPECT_EQ(TVirtualShellEventList::LiveCount(), lists) << "every list freed";
  }
  // A list as the notifier hands it to `receivers` controls.
  static TVirtualShellEventList* List(int32_t Stamp, LONG Receivers) {
    auto* list = new TVirtualShellEventList;
    list->Stamp = Stamp;
    list->RefCount = Receivers;
    return list;
  }

  display::HeadlessSession session;
  int lists = TVirtualShellEventList::LiveCount();
  std::unique_ptr<TShellNotifyManager> manager = std::make_unique<TShellNotifyManager>();
};

TEST_F(ShellNotifyManagerTest, ReadinessNeedsReceiversThatAreAllReady) {
  EXPECT_FALSE(manager->AllControlsReady()) << "nobody registered";
  TFakeReceiver a(*manager), b(*manager);
  manager->RegisterControl(&a);  // once only
  EXPECT_TRUE(manager->AllControlsReady());
  b.Ready = false;
  EXPECT_FALSE(manager->AllControlsReady());
  b.Ready = true;
  gui::TWinControl plain(nullptr);  // no receiver interface: never ready
  manager->RegisterControl(&plain);
  EXPECT_FALSE(manager->AllControlsReady());
  manager->UnregisterControl(&plain);
  EXPECT_TRUE(manager->AllControlsReady());
  manager->UnregisterControl(&a);
  manager->UnregisterControl(&a);  // a second time changes nothing
  EXPECT_TRUE(manager->AllControlsReady());
}

TEST_F(ShellNotifyManagerTest, ABusyReceiverHoldsTheListOnceUntilTheNextTickAfterItIsReady) {
  TFakeReceiver editing(*manager), idle(*manager);
  editing.Ready = false;
  const int before = TVirtualShellEventList::LiveCount();
  TVirtualShellEventList* list = List(7, 2);
  editing.Receive(list);
  idle.Receive(list);  // the same list handed in again: its reference goes at once
  EXPECT_EQ(manager->QueuedCount(), 1);
  EXPECT_EQ(list->RefCount, 1);
  const uintptr_t timer = manager->TimerID();
  EXPECT_NE(timer, 0u);

  session.AdvanceTime(3 * TShellNotifyManager::TimerInterval);  // ticks while still busy
  EXPECT_EQ(manager->QueuedCount(), 1);
  EXPECT_EQ(manager->TimerID(), timer);
  EXPECT_TRUE(editing.Processed.empty());

  editing.Ready = true;
  session.AdvanceTime(TShellNotifyManager::TimerInterval);
  EXPECT_EQ(editing.Processed, std::vector<int32_t>{7});
  EXPECT_EQ(idle.Processed, std::vector<int32_t>{7});
  EXPECT_EQ(manager->QueuedCount(), 0);
  EXPECT_EQ(manager->TimerID(), 0u);
  EXPECT_EQ(TVirtualShellEventList::LiveCount(), before) << "freed after both released it";
}

TEST_F(ShellNotifyManagerTest, HeldListsGoOutNewestFirstAndTheTimerStops) {
  TFakeReceiver busy(*manager), other(*manager);
  busy.Ready = false;
  for (int32_t stamp : {1, 2, 3}) busy.Receive(List(stamp, 1));
  EXPECT_EQ(manager->QueuedCount(), 3);
  busy.Ready = true;
  session.AdvanceTime(TShellNotifyManager::TimerInterval);
  EXPECT_EQ(busy.Processed, (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(other.Processed, (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(manager->TimerID(), 0u);
}

TEST_F(ShellNotifyManagerTest, QueuingWhileTheTimerRunsKeepsTheSameTimer) {
  TFakeReceiver busy(*manager);
  busy.Ready = false;
  busy.Receive(List(1, 1));
  const uintptr_t timer = manager->TimerID();
  session.AdvanceTime(50);
  busy.Receive(List(2, 1));
  EXPECT_EQ(manager->TimerID(), timer);
  // Held lists go with the manager.
}

TEST_F(ShellNotifyManagerTest, AReceiverThatHandsTheListInAgainWhileHandlingItHoldsItAnew) {
  // A receiver that turns busy while handling a delivery hands the list back.
  class TFickle : public TFakeReceiver {
  public:
    using TFakeReceiver::TFakeReceiver;
    TShellNotifyManager* Manager = nullptr;
    void DeliverShellChangeList(gui::TMessage& Message) override {
      Ready = false;
      Manager->QueueEventList(reinterpret_cast<TVirtualShellEventList*>(Message.WParam));
    }
  } fickle(*manager);
  fickle.Manager = manager.get();
  fickle.Ready = false;
  fickle.Receive(List(5, 1));
  fickle.Ready = true;
  session.AdvanceTime(TShellNotifyManager::TimerInterval);
  EXPECT_EQ(manager->QueuedCount(), 1);
  EXPECT_NE(manager->TimerID(), 0u);
}

}  // namespace
}  // namespace shell
