#pragma once
// zlib for the network-graphics codecs: a whole image stream inflated or deflated in one call.
#include <cstdint>

#include "platform/gui/Streams.h"

namespace imaging {

// Inflates the zlib stream into exactly `size` bytes at `target`. Raises EImagingError when
// the stream is damaged or ends before `size` bytes came out; data beyond them (and a
// missing or wrong checksum after them) are ignored, as other readers do.
void InflateImageStream(const uint8_t* data, int64_t length, uint8_t* target, int64_t size);

// Appends the zlib stream of the bytes, compressed at `level` (0-9), to the stream.
void DeflateImageStream(const uint8_t* data, int64_t size, int32_t level, gui::TMemoryStream& target);

}  // namespace imaging
