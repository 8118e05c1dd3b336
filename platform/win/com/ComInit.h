#pragma once
// Starting COM and OLE on a thread, counted per thread: the first call answers S_OK, each
// further one S_FALSE, and every successful call is undone by one uninitialise. Asking for
// the other threading model while initialised fails with RPC_E_CHANGED_MODE. The platform's
// COM calls work without it (nothing here is apartment-bound); the counts are kept so that
// callers see the answers they expect.
#include "platform/win/com/Unknown.h"

namespace win {

inline constexpr DWORD COINIT_MULTITHREADED = 0x0, COINIT_APARTMENTTHREADED = 0x2,
                       COINIT_DISABLE_OLE1DDE = 0x4, COINIT_SPEED_OVER_MEMORY = 0x8;

HRESULT CoInitializeEx(void* reserved, DWORD coinit);
// Apartment-threaded.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();

// CoInitialize plus the OLE services of the thread (clipboard, drag and drop).
HRESULT OleInitialize(void* reserved);
// The last call on a thread flushes the OLE clipboard when this thread's object is on it.
void OleUninitialize();

// The thread's COM and OLE counts, for tests and for checks of the OLE calls.
ULONG CoInitializeCount();
ULONG OleInitializeCount();

}  // namespace win
