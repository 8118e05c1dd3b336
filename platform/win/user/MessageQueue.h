#pragma once
// Per-thread message queues. A thread gets its queue the first time it needs one; the
// queue lives until the thread ends. Everything here is guarded by the system lock.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/win/Types.h"
#include "platform/win/user/CopyData.h"
#include "platform/win/user/Messages.h"

namespace win::detail {

// A SendMessage from one thread to a window of another, waiting to be served.
struct SentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool unicode;
  bool awaited;          // false for SendNotifyMessage: nobody waits for the result
  LRESULT result = 0;
  bool replied = false;  // result is final (also when the receiver could not serve it)
  bool served = false;   // the receiver served it (false: failed)
  // WM_COPYDATA: the sender's block, copied, which lParam then points at. The receiver
  // reads its own copy, also after a sender that stopped waiting has freed the original.
  COPYDATASTRUCT copyData{};
  std::vector<uint8_t> copyBytes;
};

// A device event not yet turned into a window message. Mouse points are in screen
// coordinates.
struct RawInput {
  enum Kind : uint8_t { MouseMove, ButtonDown, ButtonUp, Wheel, HWheel, KeyDown, KeyUp } kind;
  uint8_t button = 0;  // 0 left, 1 right, 2 middle
  POINT pt;
  int delta = 0;
  UINT vk = 0;
  UINT scan = 0;
  bool extended = false;
  bool repeat = false;  // the key was already down
  bool alt = false, ctrl = false;  // modifiers as they were when the key event happened
  WPARAM keys = 0;      // MK_* state when the event happened
  DWORD time = 0;
};

using TIMERPROC = void (*)(HWND, UINT, uintptr_t, DWORD);

struct Timer {
  HWND hwnd;
  uintptr_t id;
  UINT intervalMs;
  uint64_t dueUs;
  TIMERPROC proc;
  std::function<void()> action;  // set for the window manager's own timers (caret, hover)
};

// A posted message, and what frees what it carries should it be dropped undelivered (its
// window destroyed, or its thread ended before taking it).
struct PostedMessage : MSG {
  std::function<void()> release;
};

inline constexpr int kHookTypes = 16;  // hook ids -1 .. 14 map to slots 0 .. 15

struct ThreadQueue {
  DWORD threadId = 0;
  std::deque<PostedMessage> posted;
  std::deque<MSG> input;  // routed input messages, oldest first
  std::deque<RawInput> raw;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::vector<std::shared_ptr<SentMessage>> serving;  // cross-thread sends being served, innermost last
  std::vector<Timer> timers;
  std::array<std::vector<HHOOK>, kHookTypes> hooks;  // newest first
  bool quitPosted = false;
  int quitCode = 0;
  DWORD newBits = 0;  // QS_* of what arrived since the queue was last looked at
  int paintPending = 0;  // windows of this thread that need WM_PAINT
  // A loop peeking from inside a message handler (a long task that lets the queue run) gets
  // no WM_PAINT for a window painted less than a frame ago: its text may change many times
  // a frame, and it is painted once a frame. Waiting for messages (the thread idle) releases
  // what was held until the queue has been emptied once.
  int dispatchDepth = 0;
  bool paintsHeld = false, paintsReleased = false;
  DWORD messageTime = 0;
  POINT messagePos;
  std::array<uint8_t, 256> keyState{};  // as of the last input message retrieved
  UINT lastKeyDown = 0;  // the last key pressed (retrieved); 0 after a mouse button press
  int sendDepth = 0;
};

inline bool HasHook(const ThreadQueue& queue, int hookType) { return !queue.hooks[hookType + 1].empty(); }

// Lock held. The calling thread's queue, created on first use.
ThreadQueue& CurrentQueue();
// Lock held. The queue of `threadId`, or null when that thread has none.
ThreadQueue* FindQueue(DWORD threadId);
// Lock held. Calls fn(queue) for every live queue.
void ForEachQueue(const std::function<void(ThreadQueue&)>& fn);

// Lock held. Takes the posted messages that carry a release function and that `drop` picks
// out of `queue`, answering their release functions (to be run once the lock is released).
std::vector<std::function<void()>> TakeReleases(ThreadQueue& queue, const std::function<bool(const MSG&)>& drop);

// Called (lock not held) when a thread with a queue ends, before the queue goes away:
// the window manager drops the thread's windows, hooks and timers.
void SetThreadEndHandler(void (*handler)(ThreadQueue&));

}  // namespace win::detail
