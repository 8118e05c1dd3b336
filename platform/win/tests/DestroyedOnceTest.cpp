// A window is destroyed once: whatever its procedures do inside WM_DESTROY and WM_NCDESTROY
// (destroy an ancestor, swallow the message), each window hears each of them once and what
// it holds is released once; windows a thread leaves behind go with the thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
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

// A table of cases, each with the message log cleared.
template <class Param>
class Recorded : public ::testing::TestWithParam<Param> {
protected:
  Recording recording;
};

using DestroyedOnce = Recorded<Case>;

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

// The parent destroyed while a control is being made, before or after the control's own
// procedure hears WM_NCCREATE or WM_CREATE: the creation fails, every window hears its end
// once and the control's state goes with it.
enum class Stage { BeforeNcCreate, AfterNcCreate, BeforeCreate, AfterCreate };

struct Making {
  const char16_t* cls;
  Stage stage;
};

struct MakingRun {
  Making m{};
  WNDPROC base = nullptr;
  HWND parent = nullptr, control = nullptr;
  int destroys = 0, ncDestroys = 0;
};
MakingRun* g_making = nullptr;

LRESULT KillingSuperclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MakingRun& r = *g_making;
  r.control = hwnd;
  r.destroys += message == WM_DESTROY;
  r.ncDestroys += message == WM_NCDESTROY;
  const Stage before = message == WM_NCCREATE ? Stage::BeforeNcCreate : Stage::BeforeCreate;
  const bool creating = message == WM_NCCREATE || message == WM_CREATE;
  if (creating && r.m.stage == before) DestroyWindow(r.parent);
  const LRESULT result = CallWindowProcW(r.base, hwnd, message, wParam, lParam);
  if (creating && r.m.stage == Stage(int(before) + 1)) DestroyWindow(r.parent);
  return result;
}

// A class like the control's whose procedure destroys the parent around the control's own.
const WCHAR* KillingClass(const char16_t* cls, WNDPROC* base) {
  std::u16string name = u"QKill";
  name += cls;
  static std::vector<std::u16string> names;
  WNDCLASSW wc{};
  EXPECT_TRUE(GetClassInfoW(nullptr, reinterpret_cast<const WCHAR*>(cls), &wc));
  *base = wc.lpfnWndProc;
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    names.push_back(name);
    wc.lpfnWndProc = KillingSuperclass;
    wc.lpszClassName = reinterpret_cast<const WCHAR*>(names.back().c_str());
    wc.hInstance = nullptr;
    EXPECT_TRUE(RegisterClassW(&wc));
  }
  return reinterpret_cast<const WCHAR*>(std::find(names.begin(), names.end(), name)->c_str());
}

std::vector<Making> AllMakings() {
  std::vector<Making> out;
  for (const char16_t* cls : kClasses)
    for (Stage s : {Stage::BeforeNcCreate, Stage::AfterNcCreate, Stage::BeforeCreate, Stage::AfterCreate})
      out.push_back({cls, s});
  return out;
}

std::string MakingName(const ::testing::TestParamInfo<Making>& info) {
  std::string name;
  for (const char16_t* c = info.param.cls; *c; ++c) name += char(*c);
  static const char* const stages[] = {"BeforeNcCreate", "AfterNcCreate", "BeforeCreate", "AfterCreate"};
  return name + stages[int(info.param.stage)];
}

using ParentDestroyedWhileMaking = Recorded<Making>;

TEST_P(ParentDestroyedWhileMaking, CreationFailsAndEveryWindowEndsOnce) {
  RegisterClasses();
  const long statesBefore = detail::LiveControlStates();
  MakingRun run;
  run.m = GetParam();
  g_making = &run;
  const WCHAR* cls = KillingClass(run.m.cls, &run.base);
  const HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 300, 200});
  run.parent = MakeWindow(WS_CHILD | WS_VISIBLE, {10, 10, 290, 190}, top);
  CLIENTCREATESTRUCT mdi{nullptr, 100};
  const HWND made =
      CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE, 5, 5, 200, 120, run.parent, nullptr, nullptr, &mdi);
  Pump();
  EXPECT_EQ(made, nullptr);
  EXPECT_FALSE(IsWindow(run.parent));
  EXPECT_FALSE(IsWindow(run.control));
  EXPECT_EQ(Count(run.parent, WM_DESTROY), 1);
  EXPECT_EQ(Count(run.parent, WM_NCDESTROY), 1);
  EXPECT_LE(run.destroys, 1);
  EXPECT_EQ(run.ncDestroys, 1);
  DestroyWindow(top);
  EXPECT_EQ(detail::LiveControlStates(), statesBefore) << "the control's state outlived it";
  g_making = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Controls, ParentDestroyedWhileMaking, ::testing::ValuesIn(AllMakings()), MakingName);

// Inside WM_DESTROY, a window being destroyed cannot leave for a live parent (it would stay
// half-destroyed, never destroyable), and no window joins one being destroyed, moved or made
// there after its children were told (it would hear WM_NCDESTROY without WM_DESTROY).
enum class Move { ChildOut, OutsiderIn, MadeIn };

using ParentChangedWhileDestroying = Recorded<Move>;

TEST_P(ParentChangedWhileDestroying, IsRefusedAndEveryWindowEndsOnce) {
  RegisterClasses();
  const HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 300, 200});
  const HWND dying = MakeWindow(WS_CHILD | WS_VISIBLE, {0, 0, 200, 100}, top);
  const HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, dying);
  const HWND outsider = MakeWindow(WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, top);
  const Move move = GetParam();
  HWND made = nullptr;
  CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_DESTROY) return std::nullopt;
    if (hwnd == dying && move == Move::ChildOut) {
      EXPECT_EQ(SetParent(child, top), nullptr);
    }
    // The last child told: its parent's children were listed before.
    if (hwnd == child && move == Move::OutsiderIn) {
      EXPECT_EQ(SetParent(outsider, dying), nullptr);
    }
    if (hwnd == child && move == Move::MadeIn) made = MakeWindow(WS_CHILD, {0, 0, 10, 10}, dying);
    return std::nullopt;
  };
  EXPECT_TRUE(DestroyWindow(dying));
  CurrentHandler() = nullptr;
  EXPECT_EQ(made, nullptr);
  for (HWND h : {dying, child}) {
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(Count(h, WM_DESTROY), 1);
    EXPECT_EQ(Count(h, WM_NCDESTROY), 1);
  }
  EXPECT_TRUE(IsWindow(outsider));
  EXPECT_EQ(GetParent(outsider), top);
  EXPECT_TRUE(DestroyWindow(top));
  for (HWND h : {top, outsider}) {
    EXPECT_EQ(Count(h, WM_DESTROY), 1);
    EXPECT_EQ(Count(h, WM_NCDESTROY), 1);
  }
}

std::string MoveName(const ::testing::TestParamInfo<Move>& info) {
  static const char* const names[] = {"ChildOut", "OutsiderIn", "MadeIn"};
  return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Moves, ParentChangedWhileDestroying,
                         ::testing::Values(Move::ChildOut, Move::OutsiderIn, Move::MadeIn), MoveName);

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

// A control whose parent belongs to another thread, running a call when that thread ends:
// it goes with its parent, its state stays valid memory for the call that runs and is
// released once that call returns.
struct CrossThread {
  std::thread* owner = nullptr;
  DWORD ownerId = 0;
  WNDPROC next = nullptr;
};
CrossThread* g_cross = nullptr;

LRESULT EndParentThreadInside(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CrossThread& x = *g_cross;
  if (message != WM_APP) return CallWindowProcW(x.next, hwnd, message, wParam, lParam);
  PostThreadMessageW(x.ownerId, WM_QUIT, 0, 0);
  x.owner->join();
  EXPECT_FALSE(IsWindow(hwnd));
  // The control's own procedure, on the window gone meanwhile.
  for (UINT m : {UINT(WM_KEYDOWN), UINT(WM_CHAR), UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP), UINT(WM_PAINT)})
    CallWindowProcW(x.next, hwnd, m, m == WM_CHAR ? 'a' : VK_DOWN, MAKELPARAM(8, 8));
  return 0;
}

TEST(ThreadWindows, ChildOfAnEndingThreadsWindowGoesAfterItsCall) {
  RegisterClasses();
  for (const char16_t* cls : kClasses) {
    SCOPED_TRACE(::testing::Message() << "class " << std::string(cls, cls + std::char_traits<char16_t>::length(cls)));
    const long statesBefore = detail::LiveControlStates();
    CrossThread x;
    g_cross = &x;
    HWND top = nullptr;
    std::promise<void> made;
    std::thread owner([&] {
      x.ownerId = GetCurrentThreadId();
      top = CreateWindowExW(0, TestClass(), u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
      made.set_value();
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    });
    x.owner = &owner;
    made.get_future().wait();
    CLIENTCREATESTRUCT mdi{nullptr, 100};
    const HWND control = CreateWindowExW(WS_EX_NOPARENTNOTIFY, reinterpret_cast<const WCHAR*>(cls), u"",
                                         WS_CHILD | WS_VISIBLE, 0, 0, 150, 80, top, nullptr, nullptr, &mdi);
    ASSERT_TRUE(control);
    x.next = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(control, GWLP_WNDPROC, LONG_PTR(&EndParentThreadInside)));
    SendMessageW(control, WM_APP, 0, 0);
    if (owner.joinable()) owner.join();
    EXPECT_FALSE(IsWindow(control));
    EXPECT_EQ(detail::HeldWindowLong(control, detail::kControlDataSlot), 0) << "the record outlived the call";
    EXPECT_EQ(detail::LiveControlStates(), statesBefore) << "the control's state outlived the call";
    g_cross = nullptr;
  }
}

}  // namespace
}  // namespace win::test::destroyed_once
