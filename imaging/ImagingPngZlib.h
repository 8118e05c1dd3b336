#pragma once
// zlib for the network-graphics codecs: image streams inflated a row at a time, so that
// only the rows in work are held besides the image; deflated in one call.
#include <cstddef>
#include <cstdint>

#include <zlib.h>

#include "platform/gui/streams/Streams.h"

namespace imaging {

class TInflateStream {
public:
  // The zlib stream of `length` bytes at `data`, which must stay there while it is read.
  TInflateStream(const uint8_t* data, int64_t length);
  ~TInflateStream();
  TInflateStream(const TInflateStream&) = delete;
  TInflateStream& operator=(const TInflateStream&) = delete;

  // The next `count` bytes. Raises EImagingError when the stream is damaged or ends
  // before. Data beyond the last bytes read, and the checksum, are never looked at, as
  // other readers do.
  void Read(uint8_t* target, size_t count);

private:
  z_stream FStream{};
  int64_t FInputLeft;  // not yet handed to zlib
  bool FEnded = false;
};

// Appends the zlib stream of the bytes, compressed at `level` (0-9), to the stream.
void DeflateImageStream(const uint8_t* data, int64_t size, int32_t level, gui::TMemoryStream& target);

}  // namespace imaging
