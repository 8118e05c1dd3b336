#pragma once
// The unsigned 64-bit value that volume and stream calls pass in two halves, reachable both
// directly and through `u`, as callers of either family write it.
#include <cstdint>

#include "platform/win/Types.h"

namespace win {

union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  };
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  uint64_t QuadPart;
};

}  // namespace win
