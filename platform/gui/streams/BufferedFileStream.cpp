/*
 * Serves file reads from a block held in memory, so that small reads need few system calls.
 * FPosition is where the caller stands, FFilePosition where the handle stands, and FBufferStart
 * with FBufferLength the stretch of the file held in FBuffer. Seek moves FPosition alone; Read
 * brings the handle into line when it has to fetch.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/gui/streams/Streams.h"

namespace gui {

TBufferedFileStream::TBufferedFileStream(std::string fileName, int64_t bufferSize)
    : TFileStream(std::move(fileName), fmOpenRead | fmShareDenyWrite),
      FBufferSize(std::max<int64_t>(bufferSize, 1)), FBuffer(new uint8_t[size_t(FBufferSize)]) {}

int64_t TBufferedFileStream::Read(void* buffer, int64_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const int64_t offset = FPosition - FBufferStart;
    // With 4096 bytes held from 4096 on and FPosition at 5000, offset is 904 and up to 3192 bytes
    // are copied.
    if (offset >= 0 && offset < FBufferLength) {
      const int64_t n = std::min(FBufferLength - offset, count - done);
      std::memcpy(out + done, FBuffer.get() + offset, size_t(n));
      done += n;
      FPosition += n;
      continue;
    }
    if (FFilePosition != FPosition) {
      if (THandleStream::Seek(FPosition, soBeginning) < 0) break;
      FFilePosition = FPosition;
    }
    const int64_t left = count - done;
    // A request at least as large as the buffer goes straight to the caller's memory; the block
    // already held stays valid for its own range.
    if (left >= FBufferSize) {
      const int64_t n = THandleStream::Read(out + done, left);
      done += n;
      FPosition += n;
      FFilePosition += n;
      break;
    }
    const int64_t n = THandleStream::Read(FBuffer.get(), FBufferSize);
    FBufferStart = FPosition;
    FBufferLength = n;
    FFilePosition += n;
    if (n == 0) break;
  }
  return done;
}

int64_t TBufferedFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t target;
  switch (origin) {
    case soBeginning:
      target = offset;
      break;
    case soCurrent:
      if (__builtin_add_overflow(FPosition, offset, &target)) return -1;
      break;
    case soEnd: {
      const int64_t size = Size();
      if (size < 0 || __builtin_add_overflow(size, offset, &target)) return -1;
      break;
    }
    default:
      return -1;
  }
  if (target < 0) return -1;
  FPosition = target;
  return target;
}

int64_t TBufferedFileStream::Size() {
  struct stat st;
  // A negative FSize means not known yet, so a failed fstat is tried again on the next call.
  if (FSize < 0 && fstat(FHandle, &st) == 0) FSize = st.st_size;
  return FSize;
}

}  // namespace gui
