/*
 * Wraps zlib for reading an image stream in portions and for writing one in a single call.
 * TInflateStream keeps its zlib state between Read calls, so successive calls continue where the
 * last one stopped, asking the input function for a piece only when the previous one is used up.
 * DeflateImageStream holds no state beyond the call and appends to its target.
 */
#include "imaging/png/ImagingPngZlib.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "imaging/png/ImagingNetworkGraphicsMessages.h"
#include "imaging/ImagingTypes.h"
#include "platform/gui/rtl/Format.h"

namespace imaging {

namespace {

constexpr int64_t MaxChunk = std::numeric_limits<uInt>::max();

[[noreturn]] void Fail(std::string_view message, const z_stream& z) {
  throw EImagingError(gui::Format(message, {z.msg ? z.msg : "unknown error"}));
}

// zlib counts in uInt: larger buffers are handed over in pieces.
void Refill(uInt& avail, int64_t& left) {
  // Only the count is renewed: zlib has advanced its own pointer, and the next piece follows
  // directly in the same buffer.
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

// The lambda keeps its own position and remaining length; once the length is down to 0 it answers
// 0, which Read takes as the end of input.
TInflateStream::TInflateStream(const uint8_t* data, int64_t length)
    : TInflateStream([data, length](const uint8_t*& piece) mutable {
        const int64_t count = std::min(length, MaxChunk);
        piece = data;
        data += count;
        length -= count;
        return size_t(count);
      }) {}

TInflateStream::TInflateStream(TInflateInput input) : FInput(std::move(input)) {
  if (inflateInit(&FStream) != Z_OK) Fail(SPngDataCorrupted, FStream);
}

TInflateStream::~TInflateStream() { inflateEnd(&FStream); }

void TInflateStream::Read(uint8_t* target, size_t count) {
  FStream.next_out = target;
  int64_t outLeft = int64_t(count);
  FStream.avail_out = 0;
  while (!FEnded) {
    if (FStream.avail_in == 0 && !FInputEnded) {
      const uint8_t* piece = nullptr;
      const size_t bytes = FInput(piece);
      FInputEnded = bytes == 0;
      FStream.next_in = const_cast<Bytef*>(piece);
      FStream.avail_in = uInt(bytes);
    }
    Refill(FStream.avail_out, outLeft);
    // Nothing is left to fill, so the request is met; unused input stays in FStream for the next
    // call.
    if (FStream.avail_out == 0) return;
    const int result = inflate(&FStream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) FEnded = true;
    else if (result == Z_BUF_ERROR && !CanRefill(FStream, FInputEnded ? 0 : 1, outLeft)) break;
    else if (result != Z_OK && result != Z_BUF_ERROR) Fail(SPngDataCorrupted, FStream);
  }
  // The stream may end exactly on the last byte asked for, which is a full read.
  if (FStream.avail_out == 0 && outLeft == 0) return;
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
  // Memory() is taken after SetSize, as resizing may move the buffer.
  z.next_out = static_cast<Bytef*>(target.Memory()) + start;
  int64_t inLeft = size, outLeft = bound;
  int result = Z_OK;
  for (;;) {
    Refill(z.avail_in, inLeft);
    Refill(z.avail_out, outLeft);
    // Z_FINISH must wait until the last piece is handed over. An empty input gets it on the first
    // call and yields a valid empty stream.
    result = deflate(&z, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
    if (result != Z_OK && !(result == Z_BUF_ERROR && CanRefill(z, inLeft, outLeft))) break;
  }
  const int64_t written = int64_t(z.total_out);
  deflateEnd(&z);
  if (result != Z_STREAM_END) Fail(SPngCompressFailed, z);
  // Cuts off the unused part of the worst-case room.
  target.SetSize(start + written);
  target.Seek(0, gui::soEnd);
}

}  // namespace imaging
