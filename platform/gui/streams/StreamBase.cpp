/*
 * Builds the general TStream operations from the virtual Read, Write and Seek, so a descendant
 * gets them for free and may override the virtual ones.
 */
#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/streams/Streams.h"

namespace gui {

int64_t TStream::Size() {
  const int64_t position = Seek(0, soCurrent);
  const int64_t size = Seek(0, soEnd);
  // Measuring moved the position to the end, so it is put back.
  Seek(position, soBeginning);
  return size;
}

void TStream::SetSize(int64_t) {}

int64_t TStream::ReadAt(void* buffer, int64_t count, int64_t offset) {
  const int64_t was = Position();
  if (offset < 0 || Seek(offset, soBeginning) != offset) return -EINVAL;
  const int64_t n = Read(buffer, count);
  Seek(was, soBeginning);
  return n;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

// Copies in blocks of at most 61440 bytes: 100000 go as 61440 and 38560. If source runs short,
// ReadBuffer throws, and blocks already written stay written.
int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  constexpr int64_t MaxBufSize = 0xF000;
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  if (count < 0) throw EReadError("Stream read error");
  std::vector<uint8_t> buffer(size_t(std::min(count, MaxBufSize)));
  for (int64_t left = count; left > 0;) {
    const int64_t n = std::min(left, MaxBufSize);
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return count;
}

}  // namespace gui
