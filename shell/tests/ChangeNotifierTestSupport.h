#pragma once
// What the change-notifier tests share: controls that receive the notifier's lists on real
// windows of the headless session, and a fixture with a notifier of its own over a user's
// temporary tree, on the session's virtual clock.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/gui/controls/Controls.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/kernel/Sync.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "shell/ChangeNotifier.h"
#include "shell/ChangeNotifierThreads.h"
#include "shell/LockedList.h"
#include "shell/ShellModules.h"
#include "shell/ShellNames.h"
#include "shell/WideStrings.h"
#include "shell/tests/ShellItemsTestSupport.h"

namespace shell::testing {

// One event as a test compares it: kind and the paths of its items (values for the kinds
// that carry them).
struct SeenEvent {
  TShellChangeKind Kind;
  std::string First, Second;
  bool operator==(const SeenEvent&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const SeenEvent& e) {
  return out << "{" << std::string(ShellChangeKindNames[e.Kind].begin(), ShellChangeKindNames[e.Kind].end()) << " "
             << e.First << " " << e.Second << "}";
}

inline std::string PathText(PItemIDList PIDL) { return PIDL ? WideToPosixPath(PIDLToParsingPath(PIDL)) : ""; }

inline std::vector<SeenEvent> EventsOf(TVirtualShellEventList* List) {
  std::vector<SeenEvent> events;
  TLockedList<TVirtualShellEvent> list(*List);
  for (int i = 0; i < list->Count(); ++i) {
    const TVirtualShellEvent* e = list.At(i);
    if (CarriesValues(e->Kind))
      events.push_back({e->Kind, std::to_string(e->Param1), std::to_string(e->Param2)});
    else
      events.push_back({e->Kind, PathText(e->PIDL1), PathText(e->PIDL2)});
  }
  return events;
}

// A control on a window that keeps what each list it received held, with the virtual time it
// arrived at; it releases each list at once, or keeps it for the test with Keep.
class TListReceiver : public gui::TWinControl {
  QUORVEX_CLASS(TListReceiver, gui::TWinControl)

public:
  explicit TListReceiver(win::HWND Host) : TWinControl(nullptr) {
    SetParentWindow(Host);
    HandleNeeded();
  }
  ~TListReceiver() override {
    for (TVirtualShellEventList* list : Kept) ReleaseEventList(list);
  }
  using TWinControl::DestroyHandle;

  struct Arrival {
    std::vector<SeenEvent> Events;
    uint64_t AtUs;
  };
  std::vector<Arrival> Lists;
  bool Keep = false;
  std::vector<TVirtualShellEventList*> Kept;

  void Dispatch(gui::TMessage& Message) override {
    if (Message.Msg != WM_SHELLNOTIFY) return inherited::Dispatch(Message);
    auto* list = reinterpret_cast<TVirtualShellEventList*>(Message.WParam);
    Lists.push_back({EventsOf(list), win::clock::NowUs()});
    if (Keep)
      Kept.push_back(list);
    else
      ReleaseEventList(list);
  }
};

// A notifier of the test's own (not the global one) and two receivers, over a user's tree.
class ChangeNotifierTest : public ShellUserTest {
protected:
  static void SetUpTestSuite() {
    ShellUserTest::SetUpTestSuite();
    const std::array modules = {VirtualShellNotifierModule};
    gui::InitializeModules(modules);
  }
  void SetUp() override {
    ShellUserTest::SetUp();
    lists = TVirtualShellEventList::LiveCount();
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = win::DefWindowProcA;
    wc.lpszClassName = "ChangeNotifierTestHost";
    win::RegisterClassA(&wc);
    host = win::CreateWindowExA(0, "ChangeNotifierTestHost", "", win::WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
    first = std::make_unique<TListReceiver>(host);
    second = std::make_unique<TListReceiver>(host);
  }
  void TearDown() override {
    if (notifier) notifier->UnregisterAll();
    notifier = nullptr;
    first.reset();
    second.reset();
    session.PumpUntilIdle();
    win::DestroyWindow(host);
    win::UnregisterClassA("ChangeNotifierTestHost", nullptr);
    win::CloseHandle(never);
    EXPECT_EQ(TVirtualShellEventList::LiveCount(), lists) << "every list freed";
    ShellUserTest::TearDown();
  }
  TVirtualChangeNotifier* Notifier() { return static_cast<TVirtualChangeNotifier*>(notifier.Get()); }

  // Pumps until `done` holds, waiting on the clock in between (bounded, so a fault fails
  // instead of hanging).
  template <class Done>
  bool PumpUntil(Done done, int rounds = 2000) {
    for (int i = 0; i < rounds && !done(); ++i) {
      session.PumpUntilIdle();
      if (done()) break;
      win::MsgWaitForMultipleObjects(1, &never, win::FALSE, 100, win::QS_ALLINPUT);
    }
    return done();
  }
  // Pumps until `done` holds, waiting for posted messages only: the test does not move the
  // clock meanwhile, so the threads' own waits alone decide when a batch leaves. Gives up
  // after a while of real time, so a fault fails instead of hanging.
  template <class Done>
  bool PumpUntilPosted(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const win::DWORD me = win::GetCurrentThreadId();
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
      while (!finished && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      win::PostThreadMessageA(me, win::WM_NULL, 0, 0);
    });
    for (;;) {
      session.PumpUntilIdle();
      if (done() || std::chrono::steady_clock::now() >= deadline) break;
      win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, win::INFINITE, win::QS_POSTMESSAGE | win::QS_SENDMESSAGE);
    }
    finished = true;
    watchdog.join();
    session.PumpUntilIdle();
    return done();
  }
  // Pumps while `ms` of the clock pass.
  void PumpFor(uint64_t ms) {
    const uint64_t until = win::clock::NowUs() + ms * 1000;
    PumpUntil([&] { return win::clock::NowUs() >= until; });
  }
  // Lists a folder through the namespace, as a tree showing it does.
  void Enumerate(const std::string& path) {
    std::unique_ptr<TNamespace> folder(Item(path));
    folder->EnumerateChildrenEx(nullptr, {foFolders, foNonFolders, foHidden}, nullptr, nullptr);
  }

  display::HeadlessSession session;
  int lists = 0;
  win::HWND host = nullptr;
  win::HANDLE never = win::CreateEventA(nullptr, win::TRUE, win::FALSE, nullptr);
  std::unique_ptr<TListReceiver> first, second;
  win::ComPtr<IVirtualChangeNotifier> notifier{new TVirtualChangeNotifier};
};

}  // namespace shell::testing
