#pragma once
// Locking rules the compiler checks: clang's thread-safety analysis on a mutex that says it
// is a capability. Other compilers see plain std::mutex code.
#include <mutex>

#if defined(__clang__)
#define QV_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define QV_THREAD_ANNOTATION(x)
#endif

#define QV_CAPABILITY(name) QV_THREAD_ANNOTATION(capability(name))
#define QV_SCOPED_CAPABILITY QV_THREAD_ANNOTATION(scoped_lockable)
#define QV_GUARDED_BY(m) QV_THREAD_ANNOTATION(guarded_by(m))
#define QV_PT_GUARDED_BY(m) QV_THREAD_ANNOTATION(pt_guarded_by(m))
#define QV_REQUIRES(...) QV_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define QV_EXCLUDES(...) QV_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define QV_ACQUIRE(...) QV_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define QV_RELEASE(...) QV_THREAD_ANNOTATION(release_capability(__VA_ARGS__))

namespace win {

class QV_CAPABILITY("mutex") Mutex {
public:
  void Lock() QV_ACQUIRE() { mutex_.lock(); }
  void Unlock() QV_RELEASE() { mutex_.unlock(); }

private:
  std::mutex mutex_;
};

class QV_SCOPED_CAPABILITY MutexLock {
public:
  explicit MutexLock(Mutex& mutex) QV_ACQUIRE(mutex) : mutex_(mutex) { mutex_.Lock(); }
  ~MutexLock() QV_RELEASE() { mutex_.Unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

private:
  Mutex& mutex_;
};

}  // namespace win
