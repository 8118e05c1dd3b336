#pragma once
// A read-only stream over memory a storage medium lends (a locked global block of dropped or
// pasted node data): the memory stays the medium's, and writing raises EStreamError "Can't
// write to a read-only resource stream".
#include "platform/gui/streams/Streams.h"

namespace vt {

class TOLEMemoryStream : public gui::TCustomMemoryStream {
  QUORVEX_CLASS(TOLEMemoryStream, gui::TCustomMemoryStream)

public:
  TOLEMemoryStream(const void* Memory, int64_t Size) : TCustomMemoryStream(Memory, Size) {}
};

}  // namespace vt
