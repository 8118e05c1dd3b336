// Posting, retrieving and dispatching messages, and waiting for them.
#include <algorithm>

#include "platform/win/kernel/ClockWait.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/user/CopyData.h"
#include "platform/win/kernel/SyncWait.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/Hooks.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Timers.h"
#include "platform/win/user/Window.h"

namespace win {
namespace detail {
namespace {

// A queue holds at most this many posted messages, as on Windows.
constexpr size_t kPostQuota = 10000;
// A frame of the screen: a window whose content keeps changing is painted about 60 times a
// second by a loop that holds recent paints.
constexpr uint64_t kFrameUs = 1000000 / 60;
// As a filter this takes only messages without a window. It names no window itself, so it has to
// be tested for before any handle lookup.
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(intptr_t(-1));

struct Filter {
  HWND hwnd;
  UINT min, max;
  bool holdRecentPaints = false;  // PeekMessage: see ThreadQueue::dispatchDepth

  // Zero for both bounds lets everything through. With min 0x200 and max 0x100 the range is
  // inverted: 0x100 and 0x200 pass, 0x150 does not.
  bool TakesMessage(UINT message) const {
    if (min == 0 && max == 0) return true;
    if (min <= max) return message >= min && message <= max;
    return message >= min || message <= max;  // an inverted range excludes the gap
  }
  // A window filter also takes messages for the window's descendants. Once the filter window is
  // gone, only an exact handle match is left. Needs the system lock, because it looks windows up.
  bool TakesWindow(HWND target) const {
    if (!hwnd) return true;
    if (hwnd == kThreadMessagesOnly) return target == nullptr;
    if (target == hwnd) return true;
    const Window* w = Peek(hwnd);
    return w && target && IsDescendant(*w, target);
  }
  bool Takes(const MSG& msg) const { return TakesMessage(msg.message) && TakesWindow(msg.hwnd); }
};

POINT CursorNow() { return User().cursorPos; }

// Time and cursor position are those of this call: the moment of posting for posted messages, the
// moment of retrieval for the quit, paint and timer messages that Scan makes up.
MSG Stamp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return MSG{hwnd, message, wParam, lParam, GetTickCount(), CursorNow()};
}

// Lock held.
bool Post(ThreadQueue& queue, const MSG& msg, std::function<void()> release = {}) {
  // With 10000 messages waiting the next one is refused, and its release callback is destroyed
  // without being called.
  if (queue.posted.size() >= kPostQuota) return SetLastError(ERROR_NOT_ENOUGH_QUOTA), false;
  queue.posted.push_back({msg, std::move(release)});
  // Woken tests these bits; without them a waiting thread would wake and go straight back to
  // sleep.
  queue.newBits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  WakeMessageWaiters();
  return true;
}

}  // namespace

// Runs the release callbacks of the calling thread's posted messages whose window no longer
// exists. They are collected under the lock but called after it is dropped, so a callback may use
// functions that take the lock.
void DropPostedForGoneWindows() {
  std::vector<std::function<void()>> releases;
  {
    auto lock = LockSystem();
    releases = TakeReleases(CurrentQueue(), [](const MSG& m) { return !Peek(m.hwnd); });
  }
  for (const auto& release : releases) release();
}

namespace {

BOOL PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::function<void()> release = {}) {
  // Its block would be read after the sender went on: it can only be sent.
  if (message == WM_COPYDATA) return SetLastError(ERROR_MESSAGE_SYNC_ONLY), FALSE;
  // Done before locking, since the thread variant takes the lock itself. The release callback is
  // not passed on here or to a broadcast, which is why PostMessageWithRelease refuses both kinds
  // of handle.
  if (!hwnd) return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
  auto lock = LockSystem();
  if (hwnd == HWND_BROADCAST) {
    // Each top-level window that has a thread gets its own copy. A full queue loses just that
    // copy, and the broadcast still reports TRUE.
    for (HWND top : Peek(User().desktop)->children)
      if (Window* w = Peek(top); w && w->thread)
        if (ThreadQueue* queue = FindQueue(w->thread)) Post(*queue, Stamp(top, message, wParam, lParam));
    return TRUE;
  }
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  ThreadQueue* queue = w->thread ? FindQueue(w->thread) : nullptr;
  if (!queue) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  return Post(*queue, Stamp(hwnd, message, wParam, lParam), std::move(release)) ? TRUE : FALSE;
}

// Works out what is waiting right now from the queue's contents, whereas newBits records what
// arrived since the last scan. A message that was peeked at but left in place shows up here and no
// longer in newBits.
DWORD AvailableBits(const ThreadQueue& queue) {
  DWORD bits = 0;
  if (!queue.posted.empty()) bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  if (!queue.sent.empty()) bits |= QS_SENDMESSAGE;
  if (queue.paintPending > 0) bits |= QS_PAINT;
  if (NextTimerDue(queue, nullptr) <= clock::NowUs()) bits |= QS_TIMER;
  for (const MSG& msg : queue.input)
    bits |= msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST ? QS_KEY
            : msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE ? QS_MOUSEMOVE
                                                                             : QS_MOUSEBUTTON;
  for (const RawInput& raw : queue.raw)
    bits |= raw.kind >= RawInput::KeyDown ? QS_KEY : raw.kind == RawInput::MouseMove ? QS_MOUSEMOVE : QS_MOUSEBUTTON;
  return bits;
}

// Lock held. The first due timer the filter takes, or null.
Timer* DueTimer(ThreadQueue& queue, const Filter& filter) {
  const uint64_t now = clock::NowUs();
  Timer* best = nullptr;
  for (Timer& t : queue.timers) {
    if (t.dueUs > now) continue;
    // Timers with an action run internal code and produce no message, so the caller's filter
    // cannot hold them back.
    if (!t.action && (!filter.TakesMessage(WM_TIMER) || !filter.TakesWindow(t.hwnd))) continue;
    if (!best || t.dueUs < best->dueUs) best = &t;
  }
  return best;
}

enum class Found { Nothing, Message, Again };

// Lock held. One pass over the queue in Windows' order: posted messages, input, quit,
// paint, timers. `Again` means user code ran (lock released) and the pass must restart.
Found Scan(SystemGuard& lock, ThreadQueue& queue, MSG* out, const Filter& filter, bool remove) {
  // Messages sent by other threads go ahead of everything else. Retrieve serves them at the top of
  // its loop, without the lock, and then scans again.
  if (!queue.sent.empty()) return Found::Again;
  // Cleared before the queue is searched and with the lock held, so anything that arrives
  // afterwards sets its bit again and ends the next wait at once.
  queue.newBits = 0;
  auto take = [&](auto& from, bool isInput) {
    auto it = std::find_if(from.begin(), from.end(), [&](const MSG& m) { return filter.Takes(m); });
    if (it == from.end()) return false;
    *out = *it;
    if (remove) {
      // Must come before the erase, which invalidates the iterator. A peek without removal does
      // not count as taking the input.
      if (isInput) NoteInputMessage(queue, *it);
      from.erase(it);
    }
    return true;
  };
  if (take(queue.posted, false) || take(queue.input, true)) return Found::Message;
  if (!queue.raw.empty()) {
    const RawInput raw = queue.raw.front();
    // Copied and removed before the lock is released, because the queue may change while the input
    // is routed. Routing can add messages, hence the fresh pass.
    queue.raw.pop_front();
    lock.unlock();
    RouteRawInput(raw);
    lock.lock();
    return Found::Again;
  }
  // The quit request ignores the filter, but waits until no posted or input message that the
  // filter takes is left. Without PM_REMOVE it stays pending.
  if (queue.quitPosted) {
    *out = Stamp(nullptr, WM_QUIT, WPARAM(queue.quitCode), 0);
    if (remove) queue.quitPosted = false;
    return Found::Message;
  }
  if (queue.paintPending > 0 && filter.TakesMessage(WM_PAINT)) {
    // Only a PeekMessage made from inside a dispatched message holds paints back, and only until
    // ReleaseHeldPaints lets them go.
    const bool hold = filter.holdRecentPaints && queue.dispatchDepth > 0 && !queue.paintsReleased;
    // With now at 1000000 the bound below becomes 1000000 - 16666 + 1 = 983335. With now at 5000
    // the max makes it 1 instead of letting the unsigned subtraction wrap, so a paint time of 0
    // still lies below it.
    const uint64_t now = clock::NowUs();
    // Painted after this, within the last frame, is held (never painted: 0, never held).
    const uint64_t heldAfter = hold ? std::max(now, kFrameUs) - kFrameUs + 1 : 0;
    if (HWND hwnd = NextWindowToPaint(queue, filter.hwnd == kThreadMessagesOnly ? nullptr : filter.hwnd, heldAfter)) {
      if (filter.TakesWindow(hwnd)) {
        *out = Stamp(hwnd, WM_PAINT, 0, 0);
        // Taking WM_PAINT removes nothing from the queue: paintPending stays up, and the window is
        // offered again until it is validated.
        if (remove) Peek(hwnd)->paintedUs = now;
        return Found::Message;
      }
    }
  }
  // Reached when a pass has no paint to deliver, so one release covers a whole run of paints and
  // not just the first.
  queue.paintsReleased = false;
  if (Timer* timer = DueTimer(queue, filter)) {
    if (timer->action) {
      // Rearmed before the lock is released: the action may add or remove timers, after which this
      // pointer could dangle. The action is copied for the same reason.
      timer->dueUs = clock::NowUs() + uint64_t(timer->intervalMs) * 1000;
      auto action = timer->action;
      lock.unlock();
      action();
      lock.lock();
      return Found::Again;
    }
    *out = Stamp(timer->hwnd, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->proc));
    // The next due time counts from now, not from the missed one, so late ticks do not pile up: a
    // 10 ms timer due at 100 ms but taken at 135 ms is next due at 145 ms. A peek without removal
    // leaves it due.
    if (remove) timer->dueUs = clock::NowUs() + uint64_t(timer->intervalMs) * 1000;
    return Found::Message;
  }
  return Found::Nothing;
}

bool Retrieve(MSG* out, const Filter& filter, UINT flags) {
  const bool remove = flags & PM_REMOVE;
  for (;;) {
    // Called without the lock, because serving runs window procedures. It is repeated on every
    // round, as Scan gives up whenever sent messages are waiting.
    ServeSentMessages();
    auto lock = LockSystem();
    ThreadQueue& queue = CurrentQueue();
    const Found found = Scan(lock, queue, out, filter, remove);
    if (found == Found::Again) continue;
    if (found == Found::Nothing) return false;
    queue.messageTime = out->time;
    queue.messagePos = out->pt;
    const bool hooked = HasHook(queue, WH_GETMESSAGE);
    lock.unlock();
    // Hooks run after the lock is dropped and get the caller's own MSG, so a change they make is
    // what the caller sees. They run for peeks too, with PM_NOREMOVE.
    if (hooked) CallHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(out));
    return true;
  }
}

bool ValidFilterWindow(HWND hwnd) {
  if (!hwnd || hwnd == kThreadMessagesOnly) return true;
  auto lock = LockSystem();
  return Find(hwnd) != nullptr;
}

// Lock held. Something arrived since the queue was last scanned, or a timer the filter
// takes fell due.
bool Woken(ThreadQueue& queue, const Filter& filter, DWORD mask) {
  // New arrivals count here, not the queue's contents: a key message that a paint-only filter
  // skipped had its bit cleared by Scan, so it does not keep waking the thread.
  if (queue.newBits & mask) return true;
  if (!queue.sent.empty()) return true;
  return (mask & QS_TIMER) && DueTimer(queue, filter) != nullptr;
}

// Lock held. A thread about to wait is idle: the paints held back are due now. True when
// there were any, so that the caller looks at the queue again instead of waiting.
bool ReleaseHeldPaints(ThreadQueue& queue) {
  if (!queue.paintsHeld) return false;
  queue.paintsHeld = false;
  queue.paintsReleased = true;
  return true;
}

// Blocks until the queue has something new for `filter` (serving sent messages).
void WaitForQueue(const Filter& filter) {
  auto lock = LockSystem();
  ThreadQueue& queue = CurrentQueue();
  // Returning without a wait makes the caller scan again, now with the held paints allowed.
  if (ReleaseHeldPaints(queue)) return;
  WaitUntil(lock, NextTimerDue(queue, filter.hwnd == kThreadMessagesOnly ? nullptr : filter.hwnd),
            WaitKind::SelfTimed, [&] { return Woken(queue, filter, QS_ALLINPUT); });
}

// The result has three values: -1 for a bad argument, 0 for WM_QUIT and 1 otherwise. A loop that
// tests only for nonzero keeps running on -1.
BOOL Get(MSG* msg, HWND hwnd, UINT min, UINT max) {
  if (!msg) return SetLastError(ERROR_INVALID_PARAMETER), -1;
  if (!ValidFilterWindow(hwnd)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), -1;
  const Filter filter{hwnd, min, max};
  while (!Retrieve(msg, filter, PM_REMOVE)) WaitForQueue(filter);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekImpl(MSG* msg, HWND hwnd, UINT min, UINT max, UINT flags) {
  if (!msg) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  if (!ValidFilterWindow(hwnd)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  return Retrieve(msg, Filter{hwnd, min, max, true}, flags) ? TRUE : FALSE;
}

// A WM_TIMER carrying a procedure calls it only when that procedure belongs to a live
// timer of this thread, so a forged message cannot run arbitrary code.
bool CallTimerProc(const MSG& msg) {
  TIMERPROC proc = reinterpret_cast<TIMERPROC>(msg.lParam);
  {
    auto lock = LockSystem();
    auto& timers = CurrentQueue().timers;
    const bool live = std::any_of(timers.begin(), timers.end(), [&](const Timer& t) {
      return t.hwnd == msg.hwnd && t.id == msg.wParam && t.proc == proc && !t.action;
    });
    if (!live) return false;
  }
  // Called after the lock is released, since the procedure may call back into the window manager.
  // A message left over from a timer that has since been removed matches nothing above and is
  // dropped.
  proc(msg.hwnd, WM_TIMER, msg.wParam, GetTickCount());
  return true;
}

LRESULT Dispatch(const MSG* msg, bool unicode) {
  if (!msg) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  // Such a message does not reach the window's own procedure, whether or not its timer is still
  // live.
  if (msg->message == WM_TIMER && msg->lParam) {
    CallTimerProc(*msg);
    return 0;
  }
  if (!msg->hwnd) return 0;
  WNDPROC proc;
  bool procUnicode;
  {
    auto lock = LockSystem();
    Window* w = Find(msg->hwnd);
    if (!w) return 0;
    if (w->thread != GetCurrentThreadId() && w->thread != 0) return SetLastError(ERROR_WINDOW_OF_OTHER_THREAD), 0;
    proc = w->proc;
    procUnicode = w->unicode;
    // Cleared before the procedure runs and checked after it. DefaultPaint sets it again, which
    // tells a handled WM_PAINT from an ignored one.
    if (msg->message == WM_PAINT) w->painted = false;
  }
  // Counts the procedures running on this thread, nested ones included, so that Scan can tell a
  // PeekMessage made inside one. The destructor lowers the count even when the procedure throws.
  struct Depth {
    Depth() { ++Queue().dispatchDepth; }
    ~Depth() { --Queue().dispatchDepth; }
    static ThreadQueue& Queue() {
      auto lock = LockSystem();
      return CurrentQueue();
    }
  };
  const LRESULT result = [&] {
    Depth depth;
    return InvokeProc(proc, procUnicode, msg->hwnd, msg->message, msg->wParam, msg->lParam, unicode);
  }();
  if (msg->message == WM_PAINT) {
    // A procedure that ignored WM_PAINT would be asked again forever: validate for it.
    auto lock = LockSystem();
    // Looked up again by handle, because the procedure may have destroyed the window and left the
    // earlier pointer dangling.
    if (Window* w = Peek(msg->hwnd); w && !w->painted) ValidateWholeWindow(*w);
  }
  return result;
}

DWORD MsgWait(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds, DWORD mask, DWORD flags) {
  // One result is kept for the queue itself: with 3 handles, WAIT_OBJECT_0 + 3 means a message
  // arrived. That leaves room for 63 handles.
  if (count > MAXIMUM_WAIT_OBJECTS - 1 || (count && !handles)) return SetLastError(ERROR_INVALID_PARAMETER), WAIT_FAILED;
  const uint64_t deadline = DeadlineAfter(milliseconds);
  const Filter all{nullptr, 0, 0};
  for (;;) {
    // A caller that did not ask for sent messages still has to answer them, or the sending thread
    // would stay blocked during this wait.
    if (!(mask & QS_SENDMESSAGE)) ServeSentMessages();
    auto lock = LockSystem();
    ThreadQueue& queue = CurrentQueue();
    const bool inputAvailable = (flags & MWMO_INPUTAVAILABLE) && (AvailableBits(queue) & mask);
    if (inputAvailable || ((mask & QS_PAINT) && ReleaseHeldPaints(queue))) return WAIT_OBJECT_0 + count;
    uint64_t wakeAt = deadline;
    // The wait must end by the next timer even when the caller's deadline is later, since a timer
    // falling due signals nothing.
    if (mask & QS_TIMER) wakeAt = std::min(wakeAt, NextTimerDue(queue, nullptr));
    const DWORD result = WaitForObjects(lock, count, handles, waitAll, wakeAt,
                                        count ? WaitKind::Peer : WaitKind::SelfTimed, SystemSignal(),
                                        [&] { return Woken(queue, all, mask | QS_SENDMESSAGE); });
    if (result == WAIT_OBJECT_0 + count) {
      // The wait above wakes for sent messages whatever the mask. When the caller did not ask for
      // them, the loop serves them and waits on with the same deadline.
      if (!queue.sent.empty() && !(mask & QS_SENDMESSAGE)) continue;  // served above, then wait on
      return result;
    }
    if (result == WAIT_TIMEOUT && wakeAt < deadline) continue;  // woke for a timer check
    return result;
  }
}

}  // namespace
}  // namespace detail

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return detail::PostToWindow(hwnd, message, wParam, lParam);
}
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return detail::PostToWindow(hwnd, message, wParam, lParam);
}

BOOL PostMessageWithRelease(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::function<void()> release) {
  if (!hwnd || hwnd == HWND_BROADCAST) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  return detail::PostToWindow(hwnd, message, wParam, lParam, std::move(release));
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) return SetLastError(ERROR_MESSAGE_SYNC_ONLY), FALSE;
  auto lock = detail::LockSystem();
  // The calling thread uses CurrentQueue, so posting to oneself cannot fail with
  // ERROR_INVALID_THREAD_ID.
  detail::ThreadQueue* queue =
      threadId == GetCurrentThreadId() ? &detail::CurrentQueue() : detail::FindQueue(threadId);
  if (!queue) return SetLastError(ERROR_INVALID_THREAD_ID), FALSE;
  return detail::Post(*queue, detail::Stamp(nullptr, message, wParam, lParam)) ? TRUE : FALSE;
}
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostThreadMessageA(threadId, message, wParam, lParam);
}

// Sets a flag instead of queueing a message, so posted messages and input already waiting are
// delivered first. A second call before delivery replaces the exit code.
void PostQuitMessage(int exitCode) {
  auto lock = detail::LockSystem();
  auto& queue = detail::CurrentQueue();
  queue.quitPosted = true;
  queue.quitCode = exitCode;
  queue.newBits |= QS_POSTMESSAGE;
  detail::WakeMessageWaiters();
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT min, UINT max, UINT flags) {
  return detail::PeekImpl(msg, hwnd, min, max, flags);
}
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT min, UINT max, UINT flags) {
  return detail::PeekImpl(msg, hwnd, min, max, flags);
}
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT min, UINT max) { return detail::Get(msg, hwnd, min, max); }
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT min, UINT max) { return detail::Get(msg, hwnd, min, max); }
LRESULT DispatchMessageA(const MSG* msg) { return detail::Dispatch(msg, false); }
LRESULT DispatchMessageW(const MSG* msg) { return detail::Dispatch(msg, true); }

BOOL WaitMessage() {
  detail::ServeSentMessages();
  detail::WaitForQueue(detail::Filter{nullptr, 0, 0});
  return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD mask) {
  return detail::MsgWait(count, handles, waitAll, milliseconds, mask, 0);
}
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD mask, DWORD flags) {
  return detail::MsgWait(count, handles, flags & MWMO_WAITALL, milliseconds, mask, flags);
}

DWORD GetQueueStatus(UINT flags) {
  auto lock = detail::LockSystem();
  auto& queue = detail::CurrentQueue();
  const DWORD now = detail::AvailableBits(queue) & flags;
  const DWORD fresh = queue.newBits & flags;
  // Only the bits asked about are cleared. Asked for QS_POSTMESSAGE (0x8) after a post, the first
  // call returns 0x00080008 and a second one 0x00080000 while the message still waits.
  queue.newBits &= ~flags;
  return (now << 16) | fresh;
}

BOOL GetInputState() {
  auto lock = detail::LockSystem();
  return (detail::AvailableBits(detail::CurrentQueue()) & (QS_KEY | QS_MOUSEBUTTON)) ? TRUE : FALSE;
}

DWORD GetMessagePos() {
  auto lock = detail::LockSystem();
  const POINT pt = detail::CurrentQueue().messagePos;
  // Each coordinate is cut to 16 bits, x in the low word: (-5, 10) gives 0x000AFFFB. Callers must
  // read the halves as signed to get negative positions back.
  return DWORD(MAKELONG(WORD(pt.x), WORD(pt.y)));
}

LONG GetMessageTime() {
  auto lock = detail::LockSystem();
  return LONG(detail::CurrentQueue().messageTime);
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  BYTE state[256];
  if (!GetKeyboardState(state)) return FALSE;
  WCHAR chars[4];
  // Bits 16 to 23 of lParam hold the scan code. Zero or a negative count, as for a dead key, posts
  // no character.
  const int n = ToUnicode(UINT(msg->wParam), (UINT(msg->lParam) >> 16) & 0xFF, state, chars, 4, 0);
  if (n <= 0) return FALSE;
  const UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // Each UTF-16 unit becomes a message of its own, so a surrogate pair arrives as two. Scan takes
  // posted messages before input, which puts the characters ahead of the next key.
  for (int i = 0; i < n; ++i) PostMessageW(msg->hwnd, charMessage, chars[i], msg->lParam);
  return TRUE;
}

}  // namespace win
