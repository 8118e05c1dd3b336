#pragma once
// Kernel objects a thread can wait for: events here; other waitable objects plug in
// through KernelObject. Handles are table ids; a closed or unknown handle fails the
// call with ERROR_INVALID_HANDLE.
#include <memory>

#include "platform/win/Types.h"
#include "platform/win/kernel/Clock.h"

namespace win {

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t(-1));

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED_0 = 0x80;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

struct SECURITY_ATTRIBUTES;

// Names are not shared between calls: every event is a new, unnamed one.
HANDLE CreateEventA(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, const char* name);
HANDLE CreateEventW(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, const WCHAR* name);
inline HANDLE CreateEvent(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, const char* name) {
  return CreateEventA(attributes, manualReset, initialState, name);
}
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds);
BOOL CloseHandle(HANDLE object);

namespace detail {

// A waitable object. All members are called with the system lock held.
class KernelObject {
public:
  virtual ~KernelObject() = default;
  virtual bool Signaled(DWORD threadId) const = 0;
  // A wait that this object satisfied has been granted to `threadId` (auto-reset events
  // reset here, owned objects change owner).
  virtual void Acquire(DWORD threadId) { (void)threadId; }
};

// Lock held. Registers an object and returns its handle.
HANDLE InsertKernelObject(std::unique_ptr<KernelObject> object);
KernelObject* FindKernelObject(HANDLE handle);

}  // namespace detail
}  // namespace win
