#include "platform/win/kernel/SystemLock.h"

namespace win::detail {

std::mutex& SystemMutex() {
  static std::mutex mutex;
  return mutex;
}

std::condition_variable& SystemSignal() {
  static std::condition_variable signal;
  return signal;
}

std::condition_variable& ObjectSignal() {
  static std::condition_variable signal;
  return signal;
}

}  // namespace win::detail
