/*
 * Tests window messaging from the caller's side: the posted queue and its filters, sends within
 * and between threads, waits, character translation, subclass chains and window procedure thunks.
 * A test typically sets CurrentHandler() to a lambda that answers the messages it cares about and
 * returns nullopt for the rest, then sends or posts to a window and checks what comes back. In the
 * cross-thread tests a second thread creates its own window and the handler runs there, so the
 * results it stores are atomic or locked. The subclass tests share the Link::previous slots, which
 * must be filled before a message reaches a procedure that reads them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/CopyData.h"

namespace win::test {
namespace {

class MessageTest : public ::testing::Test {
protected:
  // Declared before w, so it is built before the window is made and is still there when TearDown
  // destroys the window.
  Recording recording;
  HWND w = MakeWindow(WS_POPUP, {0, 0, 10, 10});
  // Earlier tests in this process may have left posted messages behind (a dialog's wake-up).
  void SetUp() override { Pump(); }
  void TearDown() override {
    // A test may have destroyed w itself, as WindowMayDestroyItselfInItsOwnHandler does.
    if (IsWindow(w)) DestroyWindow(w);
    Pump();
  }
};

TEST_F(MessageTest, PostedMessagesKeepOrderAndHonourFilters) {
  HWND other = MakeWindow(WS_POPUP, {0, 0, 10, 10});
  PostMessageW(w, WM_USER + 1, 1, 0);
  PostMessageW(other, WM_USER + 2, 2, 0);
  PostMessageW(w, WM_USER + 3, 3, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 4, 4, 0);
  MSG msg;
  // The range filter skips messages 1 and 2 and finds 3, the oldest that fits. PM_NOREMOVE leaves
  // it queued, which is why 3 turns up again in the final drain.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 3, WM_USER + 4, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, 3u);
  ASSERT_TRUE(PeekMessageW(&msg, other, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  // A window filter of -1 picks out messages posted to the thread rather than to a window, so it
  // passes over 1 and 3, which are older, and takes 4.
  ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(intptr_t(-1)), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 4u);
  std::vector<WPARAM> rest;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) rest.push_back(msg.wParam);
  EXPECT_EQ(rest, (std::vector<WPARAM>{1, 3}));
  DestroyWindow(other);
}

TEST_F(MessageTest, QuitEndsGetMessage) {
  PostMessageW(w, WM_USER, 0, 0);
  PostQuitMessage(7);
  MSG msg;
  EXPECT_TRUE(GetMessageW(&msg, nullptr, 0, 0));  // posted messages come first
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  // The false return still fills msg: a message loop reads its exit code from wParam after
  // GetMessageW has ended it.
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  // A filter naming no window gives -1, which is neither the 0 of WM_QUIT nor a message. A loop
  // that tests just for non-zero would take it for a message.
  EXPECT_EQ(GetMessageW(&msg, reinterpret_cast<HWND>(intptr_t(0x12345)), 0, 0), -1);
}

TEST_F(MessageTest, RegisteredMessagesShareOneIdPerName) {
  const UINT a = RegisterWindowMessageA("SM_ALPHACMD");
  // Registered ids lie in 0xC000 to 0xFFFF, above the WM_USER and WM_APP ranges. The narrow and
  // wide calls share one table that ignores case, so both spellings below give the same id.
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageW(u"sm_alphacmd"), a);
  EXPECT_NE(RegisterWindowMessageA("Another"), a);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

TEST_F(MessageTest, DestroyedWindowsRefuseMessages) {
  HWND dead = MakeWindow(WS_POPUP, {0, 0, 10, 10});
  DestroyWindow(dead);
  EXPECT_EQ(SendMessageW(dead, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessageW(dead, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // Built by hand, because posting to the dead window is refused and no such message could come
  // out of the queue.
  MSG msg{dead, WM_USER, 0, 0, 0, {}};
  EXPECT_EQ(DispatchMessageW(&msg), 0);
  EXPECT_FALSE(DestroyWindow(dead));
  EXPECT_FALSE(SetWindowTextA(dead, "x"));
  EXPECT_EQ(GetWindowLongPtrW(dead, GWL_STYLE), 0);
  EXPECT_FALSE(SetWindowPos(dead, nullptr, 0, 0, 1, 1, 0));
  // A message posted before the window died is dropped at dispatch.
  HWND soon = MakeWindow(WS_POPUP, {0, 0, 10, 10});
  PostMessageW(soon, WM_USER + 9, 0, 0);
  DestroyWindow(soon);
  Pump();
  EXPECT_EQ(Count(soon, WM_USER + 9), 0);
}

TEST_F(MessageTest, WindowMayDestroyItselfInItsOwnHandler) {
  // The handler is still running when its window goes, and its 5 must reach the sender all the
  // same. The counts of one WM_NCDESTROY and one WM_USER + 1 show that the second DestroyWindow
  // did not run the destruction sequence again.
  CurrentHandler() = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) {
      DestroyWindow(h);
      DestroyWindow(h);  // a second request during destruction is refused
      return 5;
    }
    if (m == WM_DESTROY) SendMessageW(h, WM_USER + 1, 0, 0);  // still reachable while dying
    return std::nullopt;
  };
  EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 5);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(Count(w, WM_NCDESTROY), 1);
  EXPECT_EQ(Count(w, WM_USER + 1), 1);
}

TEST_F(MessageTest, ReentrantSendsNest) {
  int depth = 0, deepest = 0;
  // Each level sends wp - 1 to the same window before it returns. From 50 down to 0 that makes 51
  // nested calls, each adding 1, so both the result and the greatest depth are 51.
  CurrentHandler() = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_USER) return std::nullopt;
    deepest = std::max(deepest, ++depth);
    const LRESULT r = wp == 0 ? 1 : 1 + SendMessageW(h, WM_USER, wp - 1, 0);
    --depth;
    return r;
  };
  EXPECT_EQ(SendMessageW(w, WM_USER, 50, 0), 51);
  EXPECT_EQ(deepest, 51);
}

TEST_F(MessageTest, ThrowingProcedurePropagatesAndLeavesWindowUsable) {
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) throw std::runtime_error("handler failed");
    return std::nullopt;
  };
  // The exception passes through SendMessageW here and through DispatchMessageW below. The calls
  // after them check that neither path leaves the window or the thread's sending state broken.
  EXPECT_THROW(SendMessageW(w, WM_USER, 0, 0), std::runtime_error);
  PostMessageW(w, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_THROW(DispatchMessageW(&msg), std::runtime_error);
  EXPECT_TRUE(IsWindow(w));
  EXPECT_EQ(SendMessageW(w, WM_USER + 1, 0, 0), 0);
  EXPECT_TRUE(SetWindowTextA(w, "still fine"));

  // A procedure throwing while the window is created takes the window down with it.
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CREATE) throw std::runtime_error("no");
    return std::nullopt;
  };
  // MakeWindow throws before it can return a handle, so IsWindow has nothing to ask about. An
  // unchanged top of the window order shows instead that the half-made window is gone.
  HWND before = GetTopWindow(nullptr);
  EXPECT_THROW(MakeWindow(WS_POPUP, {0, 0, 1, 1}), std::runtime_error);
  EXPECT_EQ(GetTopWindow(nullptr), before);
}

// A thread that owns a window and serves it by pumping: `wait` selects how it waits.
enum class Wait { Peek, Get, MsgWait };

// The constructor returns once ready is set, so hwnd and threadId can be read straight away. A
// handler the server's window needs should be in place before messages are sent to it, since it
// runs on this object's thread.
struct Server {
  explicit Server(Wait wait) : thread([this, wait] { Run(wait); }) {
    while (!ready) std::this_thread::yield();
  }
  // The message comes first because a thread blocked in GetMessageW or MsgWaitForMultipleObjects
  // wakes for a message and not for the flag. The join keeps the members alive until Run has
  // finished with them.
  ~Server() {
    PostThreadMessageW(threadId, WM_QUIT, 0, 0);
    stop = true;
    thread.join();
  }
  void Run(Wait wait) {
    // The window has to be made on this thread: messages for a window are served by the thread
    // that created it, and that thread alone may destroy it.
    hwnd = MakeWindow(WS_POPUP, {0, 0, 1, 1});
    threadId = GetCurrentThreadId();
    // Set last, since the constructor takes it as the sign that hwnd and threadId are filled in.
    ready = true;
    MSG msg;
    for (;;) {
      if (wait == Wait::Get) {
        // GetMessageW serves sends from other threads while it blocks, so a send needs no posted
        // message to get through. It returns 0 for the WM_QUIT posted by the destructor.
        if (!GetMessageW(&msg, nullptr, 0, 0)) break;
        DispatchMessageW(&msg);
        continue;
      }
      // The mask names posted messages alone, yet a send from another thread must be answered in
      // this mode too. The destructor's WM_QUIT is a posted message and so ends the wait.
      if (wait == Wait::MsgWait) MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_POSTMESSAGE);
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) break;
        DispatchMessageW(&msg);
      } else if (stop) {
        break;
      }
    }
    DestroyWindow(hwnd);
  }
  // The flags and handles stand before thread because members are initialised in the order
  // declared: Run starts as soon as thread is constructed and writes to them at once.
  std::atomic<bool> ready{false}, stop{false};
  std::atomic<HWND> hwnd{nullptr};
  std::atomic<DWORD> threadId{0};
  std::thread thread;
};

TEST_F(MessageTest, CrossThreadSendIsServedWhileReceiverPumpsOrWaits) {
  for (Wait wait : {Wait::Peek, Wait::Get, Wait::MsgWait}) {
    std::atomic<DWORD> servedOn{0};
    CurrentHandler() = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_USER) return std::nullopt;
      servedOn = GetCurrentThreadId();
      // InSendMessage is true while a message sent by another thread is being handled. The sender
      // checks for false after its own call has returned.
      EXPECT_TRUE(InSendMessage());
      return LRESULT(wp * 2);
    };
    Server server(wait);
    // The handler doubles wParam, so 21 comes back as 42, which shows that the reply crossed the
    // threads and is not a default 0.
    EXPECT_EQ(SendMessageW(server.hwnd, WM_USER, 21, 0), 42);
    EXPECT_EQ(servedOn.load(), server.threadId.load());
    EXPECT_FALSE(InSendMessage());
    CurrentHandler() = nullptr;
  }
}

// WM_COPYDATA: the receiver reads the block during the send, its own thread's block as
// given, another thread's as a copy that outlives the sender's; blocks that cannot be
// read are refused, and posting the message fails.
TEST_F(MessageTest, CopyDataReachesWindowsOfThisAndOtherThreads) {
  struct Received {
    HWND from;
    uintptr_t tag;
    std::string bytes;
    // Kept for comparing addresses and not to be read through: a copy made for another thread need
    // not outlive the handler. The bytes are copied out while the message is being handled.
    const void* block;
  };
  // The handler runs on the test's thread for the window made here and on the server's thread for
  // the other.
  std::mutex lock;
  std::vector<Received> received;
  CurrentHandler() = [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (m != WM_COPYDATA) return std::nullopt;
    const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    std::lock_guard guard(lock);
    received.push_back({reinterpret_cast<HWND>(wp), block->dwData,
                        std::string(static_cast<const char*>(block->lpData), block->cbData), block});
    return TRUE;
  };
  // Hands over what has arrived and leaves the list empty, so each step below counts its own
  // deliveries.
  const auto take = [&] {
    std::lock_guard guard(lock);
    return std::exchange(received, {});
  };

  std::string text = "hello, other window";
  COPYDATASTRUCT block{7, DWORD(text.size()), text.data()};
  HWND same = MakeWindow(WS_POPUP, {0, 0, 10, 10});
  EXPECT_EQ(SendMessageW(same, WM_COPYDATA, reinterpret_cast<WPARAM>(w), reinterpret_cast<LPARAM>(&block)), TRUE);
  auto got = take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].from, w);
  EXPECT_EQ(got[0].tag, 7u);
  EXPECT_EQ(got[0].bytes, text);
  EXPECT_EQ(got[0].block, &block);  // the same thread reads the sender's own block

  Server server(Wait::Get);
  EXPECT_EQ(SendMessageW(server.hwnd, WM_COPYDATA, reinterpret_cast<WPARAM>(w), reinterpret_cast<LPARAM>(&block)),
            TRUE);
  got = take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes, text);
  EXPECT_NE(got[0].block, &block);  // a copy

  // Not waited for: the sender frees its block at once; the receiver still reads it whole.
  auto* freed = new std::string("sent and forgotten");
  COPYDATASTRUCT notify{9, DWORD(freed->size()), freed->data()};
  EXPECT_TRUE(SendNotifyMessageW(server.hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&notify)));
  // Overwritten before it is freed, so that a receiver still reading the sender's memory would
  // show x's and not, by luck, the right text.
  freed->assign(freed->size(), 'x');
  delete freed;
  notify = {};
  // This send blocks until it has been answered, which makes it a wait for the notification before
  // it. The handler records nothing for WM_USER + 5.
  SendMessageW(server.hwnd, WM_USER + 5, 0, 0);  // served after the notification
  got = take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].tag, 9u);
  EXPECT_EQ(got[0].bytes, "sent and forgotten");

  // An empty block goes as it is.
  COPYDATASTRUCT empty{1, 0, nullptr};
  // The same-thread window comes first, so got[1] below is the block that crossed to the server.
  for (HWND target : {same, server.hwnd.load()})
    EXPECT_EQ(SendMessageW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&empty)), TRUE);
  got = take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].bytes, "");

  // No block, or bytes claimed without data: refused before any window sees it.
  COPYDATASTRUCT hollow{1, 64, nullptr};
  for (HWND target : {same, server.hwnd.load()}) {
    for (LPARAM bad : {LPARAM(0), reinterpret_cast<LPARAM>(&hollow)}) {
      SetLastError(0);
      EXPECT_EQ(SendMessageW(target, WM_COPYDATA, 0, bad), 0);
      EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
      EXPECT_FALSE(SendNotifyMessageW(target, WM_COPYDATA, 0, bad));
    }
    SetLastError(0);
    // The block is a good one here: it is the posting that is refused, because a posted message
    // returns before the receiver has read the sender's memory.
    EXPECT_FALSE(PostMessageW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block)));
    EXPECT_EQ(GetLastError(), ERROR_MESSAGE_SYNC_ONLY);
  }
  EXPECT_FALSE(PostThreadMessageW(GetCurrentThreadId(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block)));
  // Eleven calls were refused, five for each window and one to the thread, and the handler
  // recorded none of them.
  EXPECT_TRUE(take().empty());
  DestroyWindow(same);
  CurrentHandler() = nullptr;
}

TEST_F(MessageTest, CrossThreadSendsServeEachOtherWithoutDeadlock) {
  // The server, while handling our message, sends back to our window: we serve that
  // while we wait for its reply.
  HWND mine = w;
  // The server's window answers WM_USER with 10 plus whatever the test's window returns for
  // WM_USER + 1, which is 5, so the first sender gets 15. If waiting for a reply did not serve
  // incoming sends, each thread would wait for the other for ever.
  CurrentHandler() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER && h != mine) return 10 + SendMessageW(mine, WM_USER + 1, 0, 0);
    if (m == WM_USER + 1) return 5;
    return std::nullopt;
  };
  Server server(Wait::Get);
  EXPECT_EQ(SendMessageW(server.hwnd, WM_USER, 0, 0), 15);
}

TEST_F(MessageTest, CrossThreadSendWhoseHandlerThrowsReturnsZero) {
  std::atomic<int> caught{0};
  CurrentHandler() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) throw std::runtime_error("remote failure");
    return std::nullopt;
  };
  HWND remote = nullptr;
  std::atomic<bool> ready{false}, done{false};
  std::thread thread([&] {
    remote = MakeWindow(WS_POPUP, {0, 0, 1, 1});
    ready = true;
    MSG msg;
    while (!done) {
      // Sent messages are served inside PeekMessageW, so the handler's exception comes out of that
      // call. It has to be caught here, because an exception leaving a thread's function ends the
      // process.
      try {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      } catch (const std::runtime_error&) {
        ++caught;  // the exception goes on in the thread that served the message
      }
      std::this_thread::yield();
    }
    CurrentHandler() = nullptr;
    DestroyWindow(remote);
  });
  while (!ready) std::this_thread::yield();
  SetLastError(0);
  ULONG_PTR result = 99;
  // The long limit gives the other thread ample time to serve the message, so the failure comes
  // from the throw and not from the clock.
  EXPECT_FALSE(SendMessageTimeoutW(remote, WM_USER, 0, 0, SMTO_NORMAL, 5000, &result));
  EXPECT_EQ(SendMessageW(remote, WM_USER, 0, 0), 0);
  done = true;
  thread.join();
  // One for each of the two sends. It is read after the join, when the serving thread has
  // certainly passed its last catch.
  EXPECT_EQ(caught.load(), 2);
}

TEST_F(MessageTest, SendTimeoutToAThreadThatDoesNotPump) {
  HWND remote = nullptr;
  // Manual reset, and signalled only after the timed send has given up, so the other thread cannot
  // reach a call that would serve messages before then.
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> ready{false};
  std::thread thread([&] {
    remote = MakeWindow(WS_POPUP, {0, 0, 1, 1});
    ready = true;
    WaitForSingleObject(release, INFINITE);  // not a message wait: sends stay unserved
    DestroyWindow(remote);
  });
  while (!ready) std::this_thread::yield();
  ULONG_PTR result = 0;
  EXPECT_FALSE(SendMessageTimeoutW(remote, WM_USER, 0, 0, SMTO_NORMAL, 30, &result));
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  SetEvent(release);
  thread.join();
  CloseHandle(release);
  EXPECT_EQ(SendMessageW(remote, WM_USER, 0, 0), 0);  // the thread ended: its window is gone
  EXPECT_FALSE(IsWindow(remote));
}

TEST_F(MessageTest, MsgWaitReturnsForEventsAndInput) {
  // Auto-reset: the first wait uses up the signal. The second wait can therefore return only for
  // the posted message, and the zero-time wait after Pump() finds nothing.
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::thread setter([&] { SetEvent(event); });
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
  setter.join();
  PostMessageW(w, WM_USER, 0, 0);
  // With one handle, the value just past the handle indexes, WAIT_OBJECT_0 + 1, means that a
  // message woke the wait.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_POSTMESSAGE), WAIT_OBJECT_0 + 1);
  // The high word tells what is in the queue now; the low word tells what has been added since the
  // last look.
  EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE) >> 16, QS_POSTMESSAGE);
  Pump();
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_FALSE(CloseHandle(event));
}

TEST_F(MessageTest, TranslateMessageMakesCharacters) {
  BYTE state[256] = {};
  // The high bit marks a key as down. With Shift held the A key makes 'A'; without it the
  // character would be 'a'.
  state[VK_SHIFT] = 0x80;
  SetKeyboardState(state);
  MSG key{w, WM_KEYDOWN, 'A', 0x001E0001, 0, {}};
  EXPECT_TRUE(TranslateMessage(&key));
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_CHAR);
  EXPECT_EQ(msg.wParam, WPARAM('A'));
  key.wParam = VK_LEFT;
  EXPECT_FALSE(TranslateMessage(&key));
  // The keyboard state belongs to the thread, and later tests run on this same thread, so Shift
  // must not stay down.
  state[VK_SHIFT] = 0;
  SetKeyboardState(state);
}

// Window procedures for the subclass chain: each tags the result and passes on to the
// procedure it replaced.
struct Link {
  // Slot i holds the procedure that kSubs[i] replaced. It is static because a plain WNDPROC has no
  // object to keep it in; NarrowProc uses slot 0 as well, so a test must fill the slots it needs.
  static inline WNDPROC previous[3];
};
template <int I>
LRESULT Sub(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // The inner procedure runs first and this one appends its digit. Over a base answer of 9, Sub<0>
  // makes 91, Sub<1> 912 and Sub<2> 9123, so the number spells the chain from the inside out.
  const LRESULT inner = CallWindowProcW(Link::previous[I], h, m, wp, lp);
  return m == WM_USER ? inner * 10 + (I + 1) : inner;
}
constexpr WNDPROC kSubs[3] = {Sub<0>, Sub<1>, Sub<2>};

TEST_F(MessageTest, SubclassChainsUnwindInAnyOrder) {
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) return 9;
    return std::nullopt;
  };
  // Each removal order of three subclass procedures; removing one from the middle of
  // the chain relinks its neighbours, as subclassing libraries do.
  int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (auto& order : orders) {
    const WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w, GWLP_WNDPROC));
    // Setting a procedure returns the one it replaces, so the slots become original, Sub<0> and
    // Sub<1>, with Sub<2> outermost on the window.
    for (int i = 0; i < 3; ++i)
      Link::previous[i] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, LONG_PTR(kSubs[i])));
    EXPECT_EQ(Link::previous[0], original);
    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 9123);
    std::vector<int> present{0, 1, 2};
    for (int k : order) {
      const WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w, GWLP_WNDPROC));
      // The outermost procedure is removed by pointing the window at what lies beneath it. For one
      // further in, the window stays as it is and the slot of its outer neighbour is changed:
      // taking out 1 first sets previous[2] to Sub<0>.
      if (current == kSubs[k]) {
        SetWindowLongPtrW(w, GWLP_WNDPROC, LONG_PTR(Link::previous[k]));
      } else {
        for (int j : present)
          if (Link::previous[j] == kSubs[k]) Link::previous[j] = Link::previous[k];
      }
      present.erase(std::find(present.begin(), present.end(), k));
      // Builds the number the remaining chain should give. With 1 removed, 0 and 2 are left: 9,
      // then 91, then 913.
      LRESULT expected = 9;
      for (int j : present) expected = expected * 10 + (j + 1);
      EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), expected) << order[0] << order[1] << order[2];
    }
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w, GWLP_WNDPROC)), original);
  }
}

// The literal is the UTF-8 form of the text the test sets in UTF-16, so the check holds only if
// the text was converted on its way in. CallWindowProcA says that the text passed on is narrow, so
// that it can be widened again for the procedure beneath.
LRESULT NarrowProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_SETTEXT) {
    EXPECT_STREQ(reinterpret_cast<const char*>(lp), "\xC3\xA9t\xC3\xA9");
  }
  return CallWindowProcA(Link::previous[0], h, m, wp, lp);
}

TEST_F(MessageTest, MixedTextFormsTranslateAlongTheChain) {
  // An ANSI subclass over a Unicode window: each procedure sees text in its own form.
  Link::previous[0] = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, LONG_PTR(NarrowProc)));
  // The window takes its form from the outermost procedure, here one set through the narrow call.
  EXPECT_FALSE(IsWindowUnicode(w));
  EXPECT_TRUE(SetWindowTextW(w, u"été"));
  WCHAR text[8];
  GetWindowTextW(w, text, 8);
  EXPECT_EQ(std::u16string(text), u"été");
  SetWindowLongPtrW(w, GWLP_WNDPROC, LONG_PTR(Link::previous[0]));
}

TEST_F(MessageTest, AUnicodeProcedurePutBackThroughTheNarrowCallStaysUnicode) {
  const WNDPROC original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(w, GWLP_WNDPROC, LONG_PTR(NarrowProc)));
  Link::previous[0] = original;
  // The value that the narrow call returned for a wide procedure must still tell its form, or
  // putting it back this way would leave the window ANSI.
  SetWindowLongPtrA(w, GWLP_WNDPROC, LONG_PTR(original));
  EXPECT_TRUE(IsWindowUnicode(w));
  // A narrow caller's buffer gets narrow text, within its size.
  SetWindowTextW(w, u"abcdef");
  // Filled with x's and no terminator, so the comparison below also shows that one was written.
  // Four bytes hold three characters and the terminator, and the returned length leaves the
  // terminator out.
  char text[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(GetWindowTextA(w, text, 4), 3);
  EXPECT_STREQ(text, "abc");
}

// Answers with the number behind data, so a result tells which thunk was called. Data is not
// touched for other messages.
LRESULT ThunkTarget(void* data, HWND, UINT m, WPARAM, LPARAM) {
  return m == WM_USER ? *static_cast<int*>(data) : 0;
}

TEST_F(MessageTest, ThunksAreDistinctCallableProcedures) {
  int a = 1, b = 2;
  WNDPROC ta = CreateWndProcThunk(ThunkTarget, &a);
  WNDPROC tb = CreateWndProcThunk(ThunkTarget, &b);
  ASSERT_NE(ta, nullptr);
  EXPECT_NE(ta, tb);
  EXPECT_EQ(ta(w, WM_USER, 0, 0), 1);
  SetWindowLongPtrW(w, GWLP_WNDPROC, LONG_PTR(tb));
  EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 2);
  // The window must stop calling tb before tb is freed, as TearDown still sends it the messages of
  // its destruction.
  SetWindowLongPtrW(w, GWLP_WNDPROC, LONG_PTR(RecordingProc));
  FreeWndProcThunk(ta);
  FreeWndProcThunk(tb);
}

// The thunks left to hand out (taken and given back).
size_t FreeThunks() {
  // Takes thunks until the pool answers null, so it relies on the pool having an end. The null
  // data does no harm because none of these thunks is called.
  std::vector<WNDPROC> taken;
  while (WNDPROC thunk = CreateWndProcThunk(ThunkTarget, nullptr)) taken.push_back(thunk);
  for (WNDPROC thunk : taken) FreeWndProcThunk(thunk);
  return taken.size();
}

// A thunk whose owner goes while a window still calls it forwards to the procedure given and
// returns to the pool after the window's WM_NCDESTROY; at once when the window is gone.
TEST_F(MessageTest, AForwardingThunkReturnsToThePoolWithItsWindow) {
  const size_t whole = FreeThunks();
  int data = 1;
  const HWND x = MakeWindow(WS_POPUP, {0, 0, 10, 10});
  WNDPROC thunk = CreateWndProcThunk(ThunkTarget, &data);
  SetWindowLongPtrW(x, GWLP_WNDPROC, LONG_PTR(thunk));
  ForwardWndProcThunk(thunk, x, RecordingProc);
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) return 5;
    return std::nullopt;
  };
  // 5 comes from the handler behind RecordingProc. Had the thunk still called ThunkTarget, the
  // answer would be 1, the value of data.
  EXPECT_EQ(SendMessageW(x, WM_USER, 0, 0), 5);
  EXPECT_EQ(FreeThunks(), whole - 1);
  FreeWndProcThunk(thunk);  // no longer its owner's to free
  EXPECT_EQ(FreeThunks(), whole - 1);
  // Drops what has been recorded so far, so that anything found in the log afterwards comes from
  // the destruction.
  Log().clear();
  DestroyWindow(x);
  EXPECT_FALSE(Log().empty()) << "the destruction's messages reach the procedure forwarded to";
  EXPECT_EQ(FreeThunks(), whole);
  thunk = CreateWndProcThunk(ThunkTarget, &data);
  // The window is already gone and there will be no last message to wait for, so the thunk goes
  // back within this call.
  ForwardWndProcThunk(thunk, x, nullptr);
  EXPECT_EQ(FreeThunks(), whole);
  CurrentHandler() = nullptr;
}

// A procedure set over a forwarding thunk that keeps WM_NCDESTROY to itself.
WNDPROC beneath = nullptr;
LRESULT KeepsNcDestroy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Stops here without calling beneath, so a thunk below does not see the window's last message.
  if (message == WM_NCDESTROY) return 0;
  return CallWindowProcW(beneath, hwnd, message, wParam, lParam);
}

// The forwarding thunk goes back when its window goes, whether or not the window's
// WM_NCDESTROY passes through it, and not before: a WM_NCDESTROY sent by hand to a live
// window leaves it forwarding.
TEST_F(MessageTest, AForwardingThunkGoesBackWithItsWindowWhateverTheChainDoes) {
  const size_t whole = FreeThunks();
  int data = 1;
  const struct {
    const char* Name;
    // A plain function pointer, so the lambdas cannot capture; the first case passes the thunk to
    // KeepsNcDestroy through beneath.
    void (*Chain)(HWND x, WNDPROC thunk);
  } cases[] = {
      {"a procedure over it keeps WM_NCDESTROY",
       [](HWND x, WNDPROC thunk) {
         beneath = thunk;
         SetWindowLongPtrW(x, GWLP_WNDPROC, LONG_PTR(&KeepsNcDestroy));
       }},
      {"taken out of the chain", [](HWND x, WNDPROC) { SetWindowLongPtrW(x, GWLP_WNDPROC, LONG_PTR(&RecordingProc)); }},
      {"WM_NCDESTROY sent by hand", [](HWND x, WNDPROC) { SendMessageW(x, WM_NCDESTROY, 0, 0); }},
  };
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) return 5;
    return std::nullopt;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const HWND x = MakeWindow(WS_POPUP, {0, 0, 10, 10});
    const WNDPROC thunk = CreateWndProcThunk(ThunkTarget, &data);
    SetWindowLongPtrW(x, GWLP_WNDPROC, LONG_PTR(thunk));
    ForwardWndProcThunk(thunk, x, RecordingProc);
    c.Chain(x, thunk);
    EXPECT_EQ(FreeThunks(), whole - 1) << "taken while the window lives";
    // The handler's 5 is reached by a different road in each case: through KeepsNcDestroy and the
    // thunk, through RecordingProc directly, and through a thunk that has already seen a
    // WM_NCDESTROY.
    EXPECT_EQ(SendMessageW(x, WM_USER, 0, 0), 5);
    DestroyWindow(x);
    EXPECT_EQ(FreeThunks(), whole);
  }
  CurrentHandler() = nullptr;
}

}  // namespace
}  // namespace win::test
