#pragma once
// zlib for the network-graphics codecs: image streams inflated a row at a time, so that
// only the rows in work are held besides the image; deflated in one call.
#include <cstddef>
#include <cstdint>
#include <functional>

#include <zlib.h>

#include "platform/gui/streams/Streams.h"

namespace imaging {

// The pieces of a zlib stream in turn: sets `data` to the next piece and answers its bytes (at
// most 4 GB - 1), 0 once there are no more. A piece stays where it is until the next is asked.
using TInflateInput = std::function<size_t(const uint8_t*& data)>;

class TInflateStream {
public:
  // The zlib stream of `length` bytes at `data`, which must stay there while it is read.
  TInflateStream(const uint8_t* data, int64_t length);
  // The zlib stream as `input` hands it over.
  explicit TInflateStream(TInflateInput input);
  ~TInflateStream();
  TInflateStream(const TInflateStream&) = delete;
  TInflateStream& operator=(const TInflateStream&) = delete;

  // The next `count` bytes. Raises EImagingError when the stream is damaged or ends
  // before. Data beyond the last bytes read, and the checksum, are never looked at, as
  // other readers do.
  void Read(uint8_t* target, size_t count);

private:
  z_stream FStream{};
  TInflateInput FInput;
  bool FInputEnded = false;  // every piece handed to zlib
  bool FEnded = false;
};

// Appends the zlib stream of the bytes, compressed at `level` (0-9), to the stream.
void DeflateImageStream(const uint8_t* data, int64_t size, int32_t level, gui::TMemoryStream& target);

}  // namespace imaging
