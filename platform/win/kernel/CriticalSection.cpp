/*
 * Keeps a heap-allocated std::recursive_mutex behind the section's untyped Lock pointer and passes
 * enter, try and leave straight on to it.
 */
#include "platform/win/kernel/CriticalSection.h"

#include <mutex>

namespace win {
namespace {

std::recursive_mutex& LockOf(CRITICAL_SECTION* section) { return *static_cast<std::recursive_mutex*>(section->Lock); }

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* section) { section->Lock = new std::recursive_mutex; }

void DeleteCriticalSection(CRITICAL_SECTION* section) {
  delete static_cast<std::recursive_mutex*>(section->Lock);
  // With Lock null a second delete does nothing, but entering needs a new
  // InitializeCriticalSection first.
  section->Lock = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* section) { LockOf(section).lock(); }
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) { return LockOf(section).try_lock() ? TRUE : FALSE; }
void LeaveCriticalSection(CRITICAL_SECTION* section) { LockOf(section).unlock(); }

}  // namespace win
