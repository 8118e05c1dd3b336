/*
 * Holds a stream's bytes in one block of memory, together with a size and a position. The base
 * class reads, seeks and saves over the block that SetPointer gave it and refuses writes.
 * TMemoryStream adds a heap block of its own, which SetCapacity alone resizes or frees while the
 * stream lives; SetSize and Write make sure of the capacity before they touch bytes past the old
 * end.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/streams/Streams.h"

namespace gui {

namespace {

constexpr int64_t MemoryDelta = 0x2000;  // capacity granularity; a power of 2
// Larger blocks than this are refused before asking the allocator.
constexpr int64_t MaxCapacity = (PTRDIFF_MAX / 2) & ~(MemoryDelta - 1);

[[noreturn]] void OutOfMemory() { throw EStreamError("Out of memory while expanding memory stream"); }

}  // namespace

void TCustomMemoryStream::SetPointer(const void* memory, int64_t size) {
  // Read-only streams never write through the pointer; TMemoryStream owns what it sets.
  FMemory = static_cast<uint8_t*>(const_cast<void*>(memory));
  FSize = size;
}

// Copies no more than what is left, so a short count, or 0 at the end, is an answer and not an
// error. A negative count gives 0 too.
int64_t TCustomMemoryStream::Read(void* buffer, int64_t count) {
  const int64_t n = std::min(count, Available());
  if (n <= 0) return 0;
  std::memcpy(buffer, FMemory + FPosition, size_t(n));
  FPosition += n;
  return n;
}

int64_t TCustomMemoryStream::Write(const void*, int64_t) {
  throw EStreamError("Can't write to a read-only resource stream");
}

// The origin picks the base from the table. An unknown origin or a sum that overflows answers -1
// and leaves the position alone. The result may lie beyond FSize: the block does not grow until
// something is written there.
int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t base[] = {0, FPosition, FSize};
  int64_t position;
  if (origin > soEnd || __builtin_add_overflow(base[origin], offset, &position)) return -1;
  FPosition = position;
  return position;
}

void TCustomMemoryStream::SaveToStream(TStream& stream) const { stream.WriteBuffer(FMemory, FSize); }

void TCustomMemoryStream::SaveToFile(const std::string& fileName) const {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(stream);
}

TMemoryStream::~TMemoryStream() { std::free(FMemory); }

void TMemoryStream::SetCapacity(int64_t newCapacity) {
  if (newCapacity < 0 || newCapacity > MaxCapacity) OutOfMemory();
  // Rounds up to whole steps of MemoryDelta: 1 becomes 0x2000, 0x2001 becomes 0x4000, and 0 stays
  // 0. MaxCapacity is itself a whole number of steps, so rounding cannot pass it.
  newCapacity = (newCapacity + MemoryDelta - 1) & ~(MemoryDelta - 1);
  if (newCapacity == FCapacity) return;
  if (newCapacity == 0) {
    std::free(FMemory);
    FMemory = nullptr;
  } else {
    void* memory = std::realloc(FMemory, size_t(newCapacity));
    // A failed realloc leaves the old block in place, so FMemory and FCapacity still agree after
    // the throw.
    if (!memory) OutOfMemory();
    FMemory = static_cast<uint8_t*>(memory);
  }
  FCapacity = newCapacity;
}

void TMemoryStream::SetSize(int64_t newSize) {
  if (newSize < 0) throw EStreamError("Invalid stream size %d", {newSize});
  // This comes before the other fields change, since it can throw. A smaller size also gives
  // memory back.
  SetCapacity(newSize);
  if (newSize > FSize) std::memset(FMemory + FSize, 0, size_t(newSize - FSize));
  FSize = newSize;
  if (FPosition > newSize) FPosition = newSize;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (FPosition < 0 || count <= 0) return 0;
  int64_t end;
  if (__builtin_add_overflow(FPosition, count, &end) || end > MaxCapacity) OutOfMemory();
  // Overwriting inside the current size skips all this. A full block of 0x10000 bytes that gets
  // one more asks for 0x14000.
  if (end > FSize) {
    // Growing by at least a quarter keeps a run of small appends linear overall.
    if (end > FCapacity) SetCapacity(std::max(end, std::min(FCapacity + FCapacity / 4, MaxCapacity)));
    // Bytes a seek beyond the end skipped over read as zeros, not as stale memory.
    if (FPosition > FSize) std::memset(FMemory + FSize, 0, size_t(FPosition - FSize));
    FSize = end;
  }
  std::memcpy(FMemory + FPosition, buffer, size_t(count));
  FPosition = end;
  return count;
}

void TMemoryStream::Clear() {
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  // The source is read whole, wherever it stood. This stream's own position is kept unless SetSize
  // has to pull it back to a shorter end.
  stream.SetPosition(0);
  const int64_t count = stream.Size();
  SetSize(count);
  stream.ReadBuffer(FMemory, count);
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

TStringStream::TStringStream(std::string_view data) {
  WriteString(data);
  FPosition = 0;
}

std::string TStringStream::ReadString(int64_t count) {
  // A negative count gives an empty string and one that is too large gives the rest, so Read fills
  // the result exactly.
  std::string result(size_t(std::clamp<int64_t>(count, 0, Available())), '\0');
  Read(result.data(), int64_t(result.size()));
  return result;
}

}  // namespace gui
