/*
 * Delivers sent messages: directly when the calling thread owns the window, otherwise through a
 * shared SentMessage record put on the owner's queue. The owner moves the record from `sent` to
 * `serving`, runs the window procedure and writes the reply into the record, which wakes the
 * waiting sender. Queue lists and reply fields are touched only under the system lock, and that
 * lock is released while hooks and procedures run. The public A and W functions all lead into this
 * path, except CallWindowProc, which calls the given procedure at once.
 */
#include <algorithm>

#include "platform/win/kernel/ClockWait.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/Hooks.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/UserState.h"
#include "platform/win/user/Window.h"

namespace win {
namespace detail {
namespace {

// Calls the window's procedure on the calling thread, which owns the window, with the
// WH_CALLWNDPROC hooks before and the WH_CALLWNDPROCRET hooks after.
LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool unicode, bool fromOtherThread) {
  WNDPROC proc;
  bool procUnicode, hookBefore, hookAfter;
  {
    // What the call needs is copied under the lock, which is then released, because the procedure
    // and the hooks may send messages or destroy the window. Both hook checks are made beforehand,
    // so a first WH_CALLWNDPROCRET hook set by the procedure misses this message.
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w) return 0;
    proc = w->proc;
    procUnicode = w->unicode;
    const ThreadQueue& queue = CurrentQueue();
    hookBefore = HasHook(queue, WH_CALLWNDPROC);
    hookAfter = HasHook(queue, WH_CALLWNDPROCRET);
  }
  if (hookBefore) {
    CWPSTRUCT info{lParam, wParam, message, hwnd};
    CallHooks(WH_CALLWNDPROC, HC_ACTION, fromOtherThread, reinterpret_cast<LPARAM>(&info));
  }
  const LRESULT result = InvokeProc(proc, procUnicode, hwnd, message, wParam, lParam, unicode);
  if (hookAfter) {
    CWPRETSTRUCT info{result, lParam, wParam, message, hwnd};
    CallHooks(WH_CALLWNDPROCRET, HC_ACTION, fromOtherThread, reinterpret_cast<LPARAM>(&info));
  }
  return result;
}

// Serves the oldest message sent to the calling thread; false when there is none.
bool ServeOne() {
  std::shared_ptr<SentMessage> sent;
  {
    auto lock = LockSystem();
    ThreadQueue& queue = CurrentQueue();
    if (queue.sent.empty()) return false;
    // The shared pointer keeps the message alive if its sender times out while it is being served.
    sent = queue.sent.front();
    queue.sent.pop_front();
    queue.serving.push_back(sent);
  }
  // Replies even when the procedure throws: the sender then gets a failed 0.
  struct Reply {
    std::shared_ptr<SentMessage>& sent;
    LRESULT result = 0;
    bool served = false;
    ~Reply() {
      auto lock = LockSystem();
      auto& serving = CurrentQueue().serving;
      serving.erase(std::find(serving.begin(), serving.end(), sent));
      // ReplyMessage may already have answered; its result then stands and the procedure's return
      // value is dropped.
      if (!sent->replied) {
        sent->result = result;
        sent->served = served;
        sent->replied = true;
      }
      WakeMessageWaiters();
    }
  } reply{sent};
  reply.result = Deliver(sent->hwnd, sent->message, sent->wParam, sent->lParam, sent->unicode, true);
  // Reached only when the procedure returned. After an exception `served` stays false and
  // SendToThread reports failure.
  reply.served = true;
  return true;
}

// A message for another thread's queue; it owns a copy of a WM_COPYDATA block.
std::shared_ptr<SentMessage> MakeSent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool unicode,
                                      bool awaited) {
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = hwnd;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->unicode = unicode;
  sent->awaited = awaited;
  // The receiver may still read the block after a sender has timed out or SendNotify has returned,
  // so the bytes are copied. lParam then points into this record, which must therefore stay in
  // place: share it by pointer, don't copy it.
  if (message == WM_COPYDATA) {
    const auto& block = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const auto* bytes = static_cast<const uint8_t*>(block.lpData);
    if (block.cbData) sent->copyBytes.assign(bytes, bytes + block.cbData);
    sent->copyData = {block.dwData, block.cbData, sent->copyBytes.empty() ? nullptr : sent->copyBytes.data()};
    sent->lParam = reinterpret_cast<LPARAM>(&sent->copyData);
  }
  return sent;
}

// A WM_COPYDATA needs a block, with data wherever it says it has some.
bool ValidSend(UINT message, LPARAM lParam) {
  if (message != WM_COPYDATA) return true;
  const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  // An empty block may have a null pointer. This check has to come before MakeSent, which reads
  // the block unchecked.
  if (block && (block->cbData == 0 || block->lpData)) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// Sends to a window of another thread and waits for the reply, serving messages sent
// to this thread meanwhile (unless SMTO_BLOCK). False on failure or timeout.
bool SendToThread(DWORD thread, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool unicode, UINT flags,
                  DWORD timeoutMs, LRESULT* result) {
  auto sent = MakeSent(hwnd, message, wParam, lParam, unicode, true);
  auto lock = LockSystem();
  ThreadQueue* target = FindQueue(thread);
  if (!target) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), false;
  target->sent.push_back(sent);
  target->newBits |= QS_SENDMESSAGE;
  WakeMessageWaiters();

  ThreadQueue& self = CurrentQueue();
  const bool serveOwn = !(flags & SMTO_BLOCK);
  // Fixed once, so time spent serving other messages counts: of 500 ms, 300 ms of serving leaves
  // 200 ms to wait.
  const uint64_t deadline = DeadlineAfter(timeoutMs);
  while (!sent->replied) {
    // Without this, two threads sending to each other would wait for good. ServeOne takes the lock
    // itself and runs window procedures, so the lock is released around the call.
    if (serveOwn && !self.sent.empty()) {
      lock.unlock();
      ServeOne();
      lock.lock();
      continue;
    }
    const bool woke = WaitUntil(lock, deadline, WaitKind::Peer,
                                [&] { return sent->replied || (serveOwn && !self.sent.empty()); });
    if (!woke) {
      // Still unserved: withdraw it. Already being served: its reply just goes unread.
      if (ThreadQueue* still = FindQueue(thread)) {
        auto& queue = still->sent;
        queue.erase(std::remove(queue.begin(), queue.end(), sent), queue.end());
      }
      return SetLastError(ERROR_TIMEOUT), false;
    }
  }
  // Only the sending thread writes through `result`, so a reply that comes after a timeout cannot
  // touch the caller's variable.
  if (result) *result = sent->result;
  if (!sent->served) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return sent->served;
}

// The owning thread of a window (0 for the desktop), or false for a dead handle.
bool OwnerOf(HWND hwnd, DWORD* thread) {
  // The answer can be out of date once the lock is released, so Deliver and SendToThread look up
  // the window or queue again.
  auto lock = LockSystem();
  Window* w = Find(hwnd);
  if (!w) return false;
  *thread = w->thread;
  return true;
}

bool SendTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool unicode, UINT flags, DWORD timeoutMs,
                 LRESULT* result) {
  DWORD thread;
  if (!ValidSend(message, lParam) || !OwnerOf(hwnd, &thread)) return false;
  // On a direct call the flags and the timeout have no effect. The desktop's procedure runs on
  // whichever thread sends.
  if (thread == 0 || thread == GetCurrentThreadId()) {
    const LRESULT r = Deliver(hwnd, message, wParam, lParam, unicode, false);
    if (result) *result = r;
    return true;
  }
  return SendToThread(thread, hwnd, message, wParam, lParam, unicode, flags, timeoutMs, result);
}

bool SendNotify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool unicode) {
  DWORD thread;
  if (!ValidSend(message, lParam) || !OwnerOf(hwnd, &thread)) return false;
  if (thread == 0 || thread == GetCurrentThreadId()) {
    Deliver(hwnd, message, wParam, lParam, unicode, false);
    return true;
  }
  auto lock = LockSystem();
  ThreadQueue* target = FindQueue(thread);
  if (!target) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), false;
  // Marked as not awaited, so ReplyMessage refuses it and InSendMessageEx reports ISMEX_NOTIFY.
  target->sent.push_back(MakeSent(hwnd, message, wParam, lParam, unicode, false));
  target->newBits |= QS_SENDMESSAGE;
  WakeMessageWaiters();
  return true;
}

// Returns a copy, so procedures can create or destroy windows during a broadcast without upsetting
// the loop; a handle that has died by its turn fails in OwnerOf.
std::vector<HWND> TopLevelWindows() {
  auto lock = LockSystem();
  return Peek(User().desktop)->children;
}

template <class Fn>
void Broadcast(Fn fn) {
  for (HWND hwnd : TopLevelWindows()) fn(hwnd);
}

// A broadcast waits for each window in turn, without a time limit, and drops the replies.
LRESULT SendAny(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool unicode) {
  if (hwnd == HWND_BROADCAST) {
    Broadcast([&](HWND target) { SendAs(target, message, wParam, lParam, unicode); });
    return 0;
  }
  return SendAs(hwnd, message, wParam, lParam, unicode);
}

LRESULT SendTimeoutAny(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool unicode, UINT flags,
                       UINT timeoutMs, ULONG_PTR* result) {
  if (hwnd == HWND_BROADCAST) {
    // The timeout applies to each window separately: with 1000 ms, three windows hanging in other
    // threads can hold the caller for about 3 seconds.
    Broadcast([&](HWND target) { SendTimeout(target, message, wParam, lParam, unicode, flags, timeoutMs, nullptr); });
    return TRUE;
  }
  LRESULT r = 0;
  const bool ok = SendTimeout(hwnd, message, wParam, lParam, unicode, flags, timeoutMs, &r);
  // Holds 0 after a failure; only the return value tells that apart from a reply of 0.
  if (result) *result = ULONG_PTR(r);
  return ok ? TRUE : FALSE;
}

BOOL SendNotifyAny(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool unicode) {
  if (hwnd == HWND_BROADCAST) {
    Broadcast([&](HWND target) { SendNotify(target, message, wParam, lParam, unicode); });
    return TRUE;
  }
  return SendNotify(hwnd, message, wParam, lParam, unicode) ? TRUE : FALSE;
}

// Runs the procedure on the calling thread, whichever thread owns the window, and without the
// WH_CALLWNDPROC hooks.
LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool unicode) {
  if (!proc) return 0;
  return InvokeProc(proc, ProcIsUnicode(proc, unicode), hwnd, message, wParam, lParam, unicode);
}

}  // namespace

LRESULT SendAs(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool unicode) {
  LRESULT result = 0;
  SendTimeout(hwnd, message, wParam, lParam, unicode, SMTO_NORMAL, INFINITE, &result);
  return result;
}

// Goes on until the queue is empty, including messages that arrive while others are being served.
bool ServeSentMessages() {
  bool any = false;
  while (ServeOne()) any = true;
  return any;
}

}  // namespace detail

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return detail::SendAny(hwnd, message, wParam, lParam, false);
}
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return detail::SendAny(hwnd, message, wParam, lParam, true);
}
LRESULT SendMessageTimeoutA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                            ULONG_PTR* result) {
  return detail::SendTimeoutAny(hwnd, message, wParam, lParam, false, flags, timeoutMs, result);
}
LRESULT SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                            ULONG_PTR* result) {
  return detail::SendTimeoutAny(hwnd, message, wParam, lParam, true, flags, timeoutMs, result);
}
BOOL SendNotifyMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return detail::SendNotifyAny(hwnd, message, wParam, lParam, false);
}
BOOL SendNotifyMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return detail::SendNotifyAny(hwnd, message, wParam, lParam, true);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return detail::CallProc(proc, hwnd, message, wParam, lParam, false);
}
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return detail::CallProc(proc, hwnd, message, wParam, lParam, true);
}

DWORD InSendMessageEx(void*) {
  auto lock = detail::LockSystem();
  const auto& serving = detail::CurrentQueue().serving;
  if (serving.empty()) return ISMEX_NOSEND;
  // The last entry is the innermost message, since serving one can lead to serving another.
  // Messages a thread sends to its own windows do not enter `serving`.
  const auto& sent = *serving.back();
  return (sent.awaited ? ISMEX_SEND : ISMEX_NOTIFY) | (sent.awaited && sent.replied ? ISMEX_REPLIED : 0);
}

BOOL InSendMessage() { return (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY)) ? TRUE : FALSE; }

// Lets the waiting sender go on while the procedure is still running. Refused when no message from
// another thread is being served, when it was already answered, or when its sender does not wait.
BOOL ReplyMessage(LRESULT result) {
  auto lock = detail::LockSystem();
  auto& serving = detail::CurrentQueue().serving;
  if (serving.empty() || serving.back()->replied || !serving.back()->awaited) return FALSE;
  auto& sent = *serving.back();
  sent.result = result;
  sent.served = true;
  sent.replied = true;
  detail::WakeMessageWaiters();
  return TRUE;
}

}  // namespace win
