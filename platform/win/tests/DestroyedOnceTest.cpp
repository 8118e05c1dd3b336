// A window is destroyed once: whatever its procedures do inside WM_DESTROY and WM_NCDESTROY
// (destroy an ancestor, swallow the message), each window hears each of them once and what
// it holds is released once; windows a thread leaves behind go with the thread.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Mdi.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/WindowHold.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ControlState.h"
#include "platform/win/user/controls/StdControls.h"

namespace win::test::destroyed_once {
namespace {

// Every class whose windows keep state of their own, and the plain recording class.
const char16_t* const kClasses[] = {u"QTest",           u"Edit",           u"ListBox",
                                    u"ComboBox",        u"SysTreeView32",  u"SysListView32",
                                    u"SysTabControl32", u"ToolbarWindow32", u"msctls_statusbar32",
                                    u"msctls_progress32", u"msctls_trackbar32", u"msctls_updown32",
                                    u"SysHeader32",     u"SysLink",        u"MDIClient"};

void RegisterClasses() {
  static const bool done = [] {
    TestClass();
    RegisterSystemControlClasses();
    RegisterCommonControlClasses();
    return true;
  }();
  (void)done;
}

enum class Inside { Destroy, NcDestroy };
enum class Act { DestroyParent, DestroyTopLevel, DestroyBoth, Swallow };

struct Case {
  const char16_t* cls;
  Inside inside;
  Act act;
};

std::string NameOf(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char16_t* c = info.param.cls; *c; ++c) name += char(*c);
  name += info.param.inside == Inside::Destroy ? "InDestroy" : "InNcDestroy";
  static const char* const acts[] = {"Parent", "TopLevel", "Both", "Swallowed"};
  return name + acts[int(info.param.act)];
}

std::vector<Case> AllCases() {
  std::vector<Case> out;
  for (const char16_t* cls : kClasses)
    for (Inside inside : {Inside::Destroy, Inside::NcDestroy})
      for (Act act : {Act::DestroyParent, Act::DestroyTopLevel, Act::DestroyBoth, Act::Swallow})
        out.push_back({cls, inside, act});
  return out;
}

struct Watch {
  Case c{};
  HWND top = nullptr, parent = nullptr, control = nullptr;
  WNDPROC next = nullptr;
  int destroys = 0, ncDestroys = 0;
};
Watch* g_watch = nullptr;

// Above the control's own procedure: counts its end and acts inside it.
LRESULT Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Watch& w = *g_watch;
  const WNDPROC next = w.next;
  const UINT inside = w.c.inside == Inside::Destroy ? WM_DESTROY : WM_NCDESTROY;
  if (message == WM_DESTROY) ++w.destroys;
  if (message == WM_NCDESTROY) ++w.ncDestroys;
  if (message == inside) {
    switch (w.c.act) {
      case Act::DestroyParent: DestroyWindow(w.parent); break;
      case Act::DestroyTopLevel: DestroyWindow(w.top); break;
      case Act::DestroyBoth:
        DestroyWindow(w.parent);
        DestroyWindow(w.top);
        break;
      case Act::Swallow: return 0;  // the control's own procedure never hears of it
    }
  }
  return CallWindowProcW(next, hwnd, message, wParam, lParam);
}

class DestroyedOnce : public ::testing::TestWithParam<Case> {
protected:
  Recording recording;
};

TEST_P(DestroyedOnce, EachWindowHearsItsEndOnceAndReleasesOnce) {
  RegisterClasses();
  const long statesBefore = detail::LiveControlStates();
  Watch watch;
  watch.c = GetParam();
  g_watch = &watch;
  watch.top = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 300, 200});
  watch.parent = MakeWindow(WS_CHILD | WS_VISIBLE, {10, 10, 290, 190}, watch.top);
  CLIENTCREATESTRUCT mdi{nullptr, 100};
  watch.control = CreateWindowExW(0, reinterpret_cast<const WCHAR*>(watch.c.cls), u"", WS_CHILD | WS_VISIBLE, 5, 5,
                                  200, 120, watch.parent, nullptr, nullptr, &mdi);
  ASSERT_TRUE(IsWindow(watch.control));
  // A child of the control too: it goes with whichever destruction reaches it first.
  const HWND inner = MakeWindow(WS_CHILD, {0, 0, 10, 10}, watch.control);
  const HWND windows[] = {watch.top, watch.parent, watch.control, inner};
  int releases[4] = {};
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(detail::ReleaseWithWindow(windows[i], [&releases, i] { ++releases[i]; }));
  watch.next = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(watch.control, GWLP_WNDPROC, LONG_PTR(&Subclass)));

  EXPECT_TRUE(DestroyWindow(watch.control));
  if (IsWindow(watch.top)) DestroyWindow(watch.top);
  Pump();

  EXPECT_EQ(watch.destroys, 1);
  EXPECT_EQ(watch.ncDestroys, 1);
  for (HWND h : {watch.top, watch.parent, inner}) {
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(Count(h, WM_DESTROY), 1);
    EXPECT_EQ(Count(h, WM_NCDESTROY), 1);
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(releases[i], 1) << "window " << i;
  EXPECT_EQ(detail::LiveControlStates(), statesBefore) << "the control's state outlived it";
  EXPECT_EQ(detail::HeldWindowLong(watch.control, detail::kControlDataSlot), 0) << "the control's record outlived it";
  g_watch = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Controls, DestroyedOnce, ::testing::ValuesIn(AllCases()), NameOf);

// Threads that end with their windows alive, a hundred of them: every window's record and the
// state of every control go with the thread; nothing of theirs is left.
TEST(ThreadWindows, GoWithTheirThreadStateAndAll) {
  RegisterClasses();
  constexpr int kThreads = 100;
  const long statesBefore = detail::LiveControlStates();
  std::atomic<int> made{0}, released{0};
  std::vector<HWND> all(size_t(kThreads) * std::size(kClasses));
  std::vector<DWORD> ids(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    std::thread([&, t] {
      ids[size_t(t)] = GetCurrentThreadId();
      const HWND top = CreateWindowExW(0, TestClass(), u"", WS_POPUP, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
      CLIENTCREATESTRUCT mdi{nullptr, 100};
      for (size_t i = 0; i < std::size(kClasses); ++i) {
        const HWND h = i == 0 ? top
                              : CreateWindowExW(0, reinterpret_cast<const WCHAR*>(kClasses[i]), u"", WS_CHILD, 0, 0,
                                                60, 40, top, nullptr, nullptr, &mdi);
        all[size_t(t) * std::size(kClasses) + i] = h;
        if (h && detail::ReleaseWithWindow(h, [&released] { ++released; })) ++made;
      }
      // Ends here without destroying anything.
    }).join();
  }
  EXPECT_EQ(made.load(), kThreads * int(std::size(kClasses)));
  EXPECT_EQ(released.load(), made.load()) << "records left by threads that ended";
  EXPECT_EQ(detail::LiveControlStates(), statesBefore) << "control states left by threads that ended";
  for (HWND h : all) {
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(detail::HeldWindowLong(h, detail::kControlDataSlot), 0);
  }
  for (DWORD id : ids)
    EnumThreadWindows(
        id,
        [](HWND, LPARAM) -> BOOL {
          ADD_FAILURE() << "a window outlived its thread";
          return FALSE;
        },
        0);
}

}  // namespace
}  // namespace win::test::destroyed_once
