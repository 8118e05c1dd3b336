#include "platform/gui/rtl/Threads.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <system_error>

#include "platform/gui/rtl/Exceptions.h"

namespace gui {

namespace {

// A method handed to the main thread.
struct TSyncRequest {
  TSyncRequest(TThreadMethod method, TThread* thread, bool queued)
      : Method(std::move(method)), Thread(thread), Queued(queued) {}

  TThreadMethod Method;
  TThread* Thread;
  bool Queued;  // nobody waits for it
  bool Done = false;
  std::exception_ptr Error;
};

// One lock and one condition for everything the main thread and waiting threads exchange:
// pending requests, finished requests and ended threads.
struct TSyncState {
  std::mutex Mutex;
  std::condition_variable Condition;
  std::deque<std::shared_ptr<TSyncRequest>> Queue;
  std::function<void()> WakeMainThread;
};

// Built on first use, so that no start-up order matters.
TSyncState& Sync() {
  static TSyncState state;
  return state;
}

// This thread's id and the process's, asked of the system once: the message loop asks
// after every message whether it runs on the main thread. A child made by fork is another
// process whose only thread is the one that forked: it asks again.
thread_local TThreadID tThreadID = 0;
std::atomic<TThreadID> gProcessID{0};

void ForgetIDs() {
  tThreadID = 0;
  gProcessID.store(0, std::memory_order_relaxed);
}

[[maybe_unused]] const bool gForgetOnFork = pthread_atfork(nullptr, nullptr, ForgetIDs) == 0;

TThreadID ProcessID() {
  TThreadID id = gProcessID.load(std::memory_order_relaxed);
  if (id == 0) gProcessID.store(id = TThreadID(getpid()), std::memory_order_relaxed);
  return id;
}

TThreadID CurrentThreadID() {
  if (tThreadID == 0) tThreadID = TThreadID(syscall(SYS_gettid));
  return tThreadID;
}

// The TThread whose Execute runs on this thread, for the wait points that park it.
thread_local TThread* tCurrentThread = nullptr;

void Post(std::shared_ptr<TSyncRequest> request) {
  TSyncState& sync = Sync();
  std::function<void()> wake;
  {
    std::lock_guard lock(sync.Mutex);
    sync.Queue.push_back(std::move(request));
    wake = sync.WakeMainThread;
  }
  sync.Condition.notify_all();
  if (wake) wake();
}

void RemoveQueuedEvents(TThread* thread) {
  TSyncState& sync = Sync();
  std::lock_guard lock(sync.Mutex);
  std::erase_if(sync.Queue, [thread](const auto& request) { return request->Queued && request->Thread == thread; });
}

}  // namespace

// On Linux the first thread's id is the process id.
TThreadID MainThreadID() { return ProcessID(); }

bool IsMainThread() { return CurrentThreadID() == MainThreadID(); }

void SetWakeMainThread(std::function<void()> wake) {
  TSyncState& sync = Sync();
  std::lock_guard lock(sync.Mutex);
  sync.WakeMainThread = std::move(wake);
}

bool CheckSynchronize(uint32_t timeout) {
  if (!IsMainThread())
    throw EThread("CheckSynchronize called from thread $%x, which is NOT the main thread", {CurrentThreadID()});
  TSyncState& sync = Sync();
  std::unique_lock lock(sync.Mutex);
  if (timeout > 0) sync.Condition.wait_for(lock, std::chrono::milliseconds(timeout), [&] { return !sync.Queue.empty(); });
  // Only what is pending now, so that a busy thread cannot keep the main thread here.
  size_t pending = sync.Queue.size();
  if (pending == 0) return false;
  for (; pending > 0 && !sync.Queue.empty(); --pending) {
    const std::shared_ptr<TSyncRequest> request = std::move(sync.Queue.front());
    sync.Queue.pop_front();
    lock.unlock();
    if (request->Queued) {
      request->Method();
    } else {
      try {
        request->Method();
      } catch (...) {
        request->Error = std::current_exception();
      }
    }
    lock.lock();
    request->Done = true;
    sync.Condition.notify_all();
  }
  return true;
}

TThread::TThread(bool CreateSuspended) : FCreateSuspended(CreateSuspended) {}

TThread::~TThread() {
  if (FThread.joinable()) {
    if (FThreadID == CurrentThreadID()) {
      FThread.detach();  // deleted from its own Execute
    } else {
      // A parked thread is let go so that it can see Terminated and end.
      Terminate();
      Resume();
      WaitUntilDone();
      FThread.join();
    }
  }
  RemoveQueuedEvents(this);
}

void TThread::AfterConstruction() {
  if (!FCreateSuspended) Start();
}

void TThread::Start() {
  std::unique_lock lock(FMutex);
  if (FStarted) throw EThread("Cannot call Start on a running or suspended thread");
  try {
    FThread = std::thread([this] { Run(); });
  } catch (const std::system_error& e) {
    throw EThread("Thread creation error: %s", {e.what()});
  }
  FStarted = true;
  FStarting.wait(lock, [this] { return FThreadID != 0; });
  FStartReturned = true;
  FStarting.notify_all();
}

void TThread::Resume() {
  if (!FStarted) {
    Start();
    return;
  }
  std::lock_guard lock(FSuspendMutex);
  FSuspendRequested = false;
  FResumed.notify_all();
}

void TThread::Suspend() {
  if (!FStarted || FFinished) return;
  FSuspendRequested = true;
  if (tCurrentThread == this) ParkWhileSuspended();
}

void TThread::ParkWhileSuspended() {
  std::unique_lock lock(FSuspendMutex);
  FResumed.wait(lock, [this] { return !FSuspendRequested; });
}

void TThread::CheckSuspended() {
  if (tCurrentThread && tCurrentThread->FSuspendRequested) tCurrentThread->ParkWhileSuspended();
}

void TThread::Run() {
  {
    std::lock_guard lock(FMutex);
    FThreadID = CurrentThreadID();
    FStarting.notify_all();
  }
  tCurrentThread = this;
  if (!FTerminated) {
    try {
      Execute();
    } catch (...) {
      FFatalException = std::current_exception();
    }
  }
  const bool freeThread = FFreeOnTerminate;
  FFinished = true;
  try {
    DoTerminate();
  } catch (...) {
    if (!FFatalException) FFatalException = std::current_exception();
  }
  {
    std::lock_guard lock(Sync().Mutex);
    FDone = true;
    Sync().Condition.notify_all();
  }
  if (freeThread) {
    {
      // Start gives the lock up while it waits for the thread to run, so a thread that ends
      // at once must also wait until Start has woken and no longer touches the object.
      std::unique_lock lock(FMutex);
      FStarting.wait(lock, [this] { return FStartReturned; });
      FThread.detach();
    }
    delete this;
  }
}

void TThread::DoTerminate() {
  if (FOnTerminate) Synchronize([this] { FOnTerminate(this); });
}

void TThread::WaitUntilDone() {
  TSyncState& sync = Sync();
  std::unique_lock lock(sync.Mutex);
  while (!FDone) {
    if (IsMainThread() && !sync.Queue.empty()) {
      lock.unlock();
      CheckSynchronize();
      lock.lock();
    } else {
      sync.Condition.wait(lock);
    }
  }
}

int TThread::WaitFor() {
  if (FFreeOnTerminate) throw EThread("Cannot call WaitFor on a thread that frees itself");
  if (!FStarted) throw EThread("Cannot call WaitFor on a thread that was not started");
  if (FSuspendRequested) throw EThread("Cannot call WaitFor on a suspended thread");
  if (FThreadID == CurrentThreadID()) throw EThread("A thread cannot wait for itself");
  WaitUntilDone();
  std::lock_guard lock(FMutex);
  if (FThread.joinable()) FThread.join();
  return FReturnValue;
}

void TThread::Synchronize(TThread* thread, TThreadMethod method) {
  if (IsMainThread()) {
    method();
    return;
  }
  auto request = std::make_shared<TSyncRequest>(std::move(method), thread, false);
  Post(request);
  std::unique_lock lock(Sync().Mutex);
  Sync().Condition.wait(lock, [&] { return request->Done; });
  lock.unlock();
  // A Suspend asked for while the method ran takes effect now, before the caller goes on.
  CheckSuspended();
  if (request->Error) std::rethrow_exception(request->Error);
}

void TThread::Queue(TThread* thread, TThreadMethod method) {
  if (IsMainThread())
    method();
  else
    Post(std::make_shared<TSyncRequest>(std::move(method), thread, true));
}

void TSimpleEvent::SetEvent() {
  std::lock_guard lock(FMutex);  // notified under the lock: a woken waiter may free the event
  FSignaled = true;
  FCondition.notify_all();
}

void TSimpleEvent::ResetEvent() {
  std::lock_guard lock(FMutex);
  FSignaled = false;
}

TWaitResult TSimpleEvent::WaitFor(uint32_t timeout) {
  // Waits are where a suspended thread parks: before waiting and once the wait is over.
  TThread::CheckSuspended();
  const TWaitResult result = WaitForSignal(timeout);
  TThread::CheckSuspended();
  return result;
}

TWaitResult TSimpleEvent::WaitForSignal(uint32_t timeout) {
  std::unique_lock lock(FMutex);
  const auto signaled = [this] { return FSignaled; };
  if (timeout == 0xFFFFFFFF)
    FCondition.wait(lock, signaled);
  else if (!FCondition.wait_for(lock, std::chrono::milliseconds(timeout), signaled))
    return wrTimeout;
  if (!FManualReset) FSignaled = false;
  return wrSignaled;
}

}  // namespace gui
