/*
 * Asks Linux for the caller's thread id once per thread, then reuses it.
 */
#include "platform/win/kernel/Thread.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace win {

DWORD GetCurrentThreadId() {
  thread_local const DWORD id = DWORD(::syscall(SYS_gettid));
  return id;
}

DWORD GetCurrentProcessId() { return DWORD(::getpid()); }

}  // namespace win
