#pragma once
// WM_COPYDATA: a block of bytes handed to another window. It goes only by SendMessage (and
// SendMessageTimeout, SendNotifyMessage); posting it fails with ERROR_MESSAGE_SYNC_ONLY.
// The block is valid for the duration of the send: a window of the same thread reads the
// sender's own, a window of another thread a copy that lives as long as it serves the
// message, so the sender may free its block as soon as the send returns. A send without a
// block, or claiming bytes without data, fails with ERROR_INVALID_PARAMETER.
#include <cstdint>

#include "platform/win/Types.h"

namespace win {

inline constexpr DWORD ERROR_MESSAGE_SYNC_ONLY = 1159;

struct COPYDATASTRUCT {
  uintptr_t dwData;  // ULONG_PTR
  DWORD cbData;
  void* lpData;
};

}  // namespace win
