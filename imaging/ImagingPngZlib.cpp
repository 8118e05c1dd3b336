/*
 * Inflates a zlib stream into a buffer of known size and appends deflated data to a memory stream,
 * each in one pass over whole buffers. Both directions share one loop: top up zlib's input and
 * output counters, call zlib, and go on while it makes progress or another piece can be handed
 * over. Failures end as EImagingError.
 */
#include "imaging/ImagingPngZlib.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "imaging/ImagingNetworkGraphicsMessages.h"
#include "imaging/ImagingTypes.h"
#include "platform/gui/Format.h"

namespace imaging {

namespace {

constexpr int64_t MaxChunk = std::numeric_limits<uInt>::max();

[[noreturn]] void Fail(std::string_view message, const z_stream& z) {
  throw EImagingError(gui::Format(message, {z.msg ? z.msg : "unknown error"}));
}

// zlib counts in uInt: larger buffers are handed over in pieces.
void Refill(uInt& avail, int64_t& left) {
  // Only the counter is renewed, since zlib advances its own pointers through the contiguous
  // buffer. 5368709120 bytes go over as 4294967295, then 1073741825.
  if (avail == 0 && left > 0) {
    avail = uInt(std::min(left, MaxChunk));
    left -= avail;
  }
}

// A call that could not go on may go on once the next piece is handed over.
bool CanRefill(const z_stream& z, int64_t inLeft, int64_t outLeft) {
  return (z.avail_in == 0 && inLeft > 0) || (z.avail_out == 0 && outLeft > 0);
}

}  // namespace

void InflateImageStream(const uint8_t* data, int64_t length, uint8_t* target, int64_t size) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) Fail(SPngDataCorrupted, z);
  z.next_in = const_cast<Bytef*>(data);
  z.next_out = target;
  int64_t inLeft = length, outLeft = size;
  int result = Z_OK;
  for (;;) {
    Refill(z.avail_in, inLeft);
    Refill(z.avail_out, outLeft);
    if (z.avail_out == 0) break;
    result = inflate(&z, inLeft == 0 && outLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
    if (result != Z_OK && !(result == Z_BUF_ERROR && CanRefill(z, inLeft, outLeft))) break;
  }
  // Success means a full target, whatever zlib returned last, so a bad checksum after the final
  // byte does not reject the image.
  const bool complete = z.avail_out == 0 && outLeft == 0;
  inflateEnd(&z);
  if (complete) return;
  // Other results mean the stream ended or ran out of input before the target was full.
  if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_MEM_ERROR) Fail(SPngDataCorrupted, z);
  throw EImagingError(std::string(SPngDataTruncated));
}

void DeflateImageStream(const uint8_t* data, int64_t size, int32_t level, gui::TMemoryStream& target) {
  z_stream z{};
  if (deflateInit(&z, level) != Z_OK) Fail(SPngCompressFailed, z);
  const int64_t start = target.Size();
  // Room for the worst case at once, so one call of deflate does the work.
  const int64_t bound = int64_t(deflateBound(&z, uLong(size)));
  target.SetSize(start + bound);
  z.next_in = const_cast<Bytef*>(data);
  // Taken after SetSize, which may move the memory.
  z.next_out = static_cast<Bytef*>(target.Memory()) + start;
  int64_t inLeft = size, outLeft = bound;
  int result = Z_OK;
  for (;;) {
    Refill(z.avail_in, inLeft);
    Refill(z.avail_out, outLeft);
    result = deflate(&z, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
    if (result != Z_OK && !(result == Z_BUF_ERROR && CanRefill(z, inLeft, outLeft))) break;
  }
  const int64_t written = int64_t(z.total_out);
  deflateEnd(&z);
  if (result != Z_STREAM_END) Fail(SPngCompressFailed, z);
  // Cuts the unused part of the worst-case room, keeping what stood before start.
  target.SetSize(start + written);
  target.Seek(0, gui::soEnd);
}

}  // namespace imaging
