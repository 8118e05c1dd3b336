#include "platform/win/user/MessageQueue.h"

#include <unordered_map>

#include "platform/win/kernel/SystemLock.h"
#include "platform/win/kernel/Thread.h"

namespace win::detail {
namespace {

// Never destroyed: a thread that ends while the process ends still takes its queue out.
std::unordered_map<DWORD, ThreadQueue*>& Registry() {
  static auto* const registry = new std::unordered_map<DWORD, ThreadQueue*>;
  return *registry;
}

void (*threadEndHandler)(ThreadQueue&) = nullptr;


// Owns the calling thread's queue; its destructor runs when the thread ends.
struct QueueOwner {
  std::unique_ptr<ThreadQueue> queue;
  ~QueueOwner() {
    if (!queue) return;
    if (threadEndHandler) threadEndHandler(*queue);
    std::vector<std::function<void()>> releases;
    {
      auto lock = LockSystem();
      releases = TakeReleases(*queue, [](const MSG&) { return true; });
    }
    for (const auto& release : releases) release();
    auto lock = LockSystem();
    Registry().erase(queue->threadId);
    // Senders still waiting for this thread get a failed, zero result.
    for (auto& sent : queue->sent) sent->replied = true;
    queue->sent.clear();
    WakeMessageWaiters();
  }
};

thread_local QueueOwner owner;

}  // namespace

ThreadQueue& CurrentQueue() {
  if (!owner.queue) {
    owner.queue = std::make_unique<ThreadQueue>();
    owner.queue->threadId = GetCurrentThreadId();
    Registry()[owner.queue->threadId] = owner.queue.get();
  }
  return *owner.queue;
}

ThreadQueue* FindQueue(DWORD threadId) {
  auto it = Registry().find(threadId);
  return it == Registry().end() ? nullptr : it->second;
}

void ForEachQueue(const std::function<void(ThreadQueue&)>& fn) {
  for (auto& [id, queue] : Registry()) fn(*queue);
}

std::vector<std::function<void()>> TakeReleases(ThreadQueue& queue, const std::function<bool(const MSG&)>& drop) {
  std::vector<std::function<void()>> releases;
  std::erase_if(queue.posted, [&](PostedMessage& m) {
    if (!m.release || !drop(m)) return false;
    releases.push_back(std::move(m.release));
    return true;
  });
  return releases;
}

void SetThreadEndHandler(void (*handler)(ThreadQueue&)) { threadEndHandler = handler; }

}  // namespace win::detail
