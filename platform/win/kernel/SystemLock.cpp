#include "platform/win/kernel/SystemLock.h"

namespace win::detail {

// Never destroyed: threads still running while the process ends may wait on them (destroying
// a condition with a waiter blocks the exit for good) or take the lock.
std::mutex& SystemMutex() {
  static std::mutex* const mutex = new std::mutex;
  return *mutex;
}

std::condition_variable& SystemSignal() {
  static std::condition_variable* const signal = new std::condition_variable;
  return *signal;
}

std::condition_variable& ObjectSignal() {
  static std::condition_variable* const signal = new std::condition_variable;
  return *signal;
}

}  // namespace win::detail
