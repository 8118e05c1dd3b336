#pragma once
// Critical sections: recursive locks of one process. A section must be initialised before
// use and deleted once nobody holds or waits for it.
#include "platform/win/Types.h"

namespace win {

struct CRITICAL_SECTION {
  void* Lock;  // made by InitializeCriticalSection, freed by DeleteCriticalSection
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
// The owner may enter again; each entry needs its leave.
void EnterCriticalSection(CRITICAL_SECTION* section);
// FALSE when another thread holds the section.
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

}  // namespace win
