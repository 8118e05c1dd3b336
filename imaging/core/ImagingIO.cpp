/*
 * Puts files, caller-owned streams and memory blocks behind one kind of function table, so that a
 * codec can read and write through an opaque handle. A Select function copies a table into the
 * thread's current one, and GetCurrentIO copies it out for use. The file table works through a
 * cache of one block: a block is loaded when its bytes are first needed, and a changed one is
 * written back before the cache moves on or the handle is released. Positioned reads use the
 * table's ReadAt, or a seek, read and seek back when it has none.
 */
#include "imaging/ImagingIO.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/gui/rtl/Exceptions.h"

namespace imaging {

// ---- TBufferedStream ---------------------------------------------------------------------

TBufferedStream::TBufferedStream(gui::TStream& stream)
    : FBuffer(new uint8_t[BlockSize]), FSize(stream.Size()), FStream(stream) {}

TBufferedStream::~TBufferedStream() {
  try {
    Flush();
  } catch (...) {
    // Whoever needs to know flushes first (the file table's ReleaseHandle does).
  }
  // Block transfers move the underlying stream by whole blocks, so it is put back where the user
  // of the buffer believes it stands.
  FStream.Seek(Position(), gui::soBeginning);
}

// Writes only the FBytesInBuffer valid bytes, so a partly filled last block does not lengthen the
// file to a full block. FDirty is cleared only after a complete write: a flush that throws leaves
// the block pending, and the next one tries it again.
void TBufferedStream::Flush() {
  if (!FDirty) return;
  if (FStream.Seek(FBlockStart, gui::soBeginning) != FBlockStart)
    throw gui::Exception("TBufferedStream.WriteBuffer: seek failed");
  if (FStream.Write(FBuffer.get(), FBytesInBuffer) != FBytesInBuffer)
    throw gui::Exception("TBufferedStream.WriteBuffer: write failed");
  FDirty = false;
}

// Accepts a short read, which is normal for the last block, but throws when nothing comes at all.
// Callers therefore check first that the block starts inside the data. FBytesInBuffer == 0
// afterwards means "not loaded".
void TBufferedStream::LoadBlock() {
  if (FStream.Seek(FBlockStart, gui::soBeginning) != FBlockStart)
    throw gui::Exception("TBufferedStream.ReadBuffer: seek failed");
  FBytesInBuffer = FStream.Read(FBuffer.get(), BlockSize);
  if (FBytesInBuffer <= 0) {
    FBytesInBuffer = 0;
    throw gui::Exception("TBufferedStream.ReadBuffer: read failed");
  }
}

// Changes block without reading: the buffer is only marked as not loaded, so several seeks in a
// row cost no reads. Flush has to run before FBlockStart changes, because it writes to that
// address. Staying in the same block keeps the loaded bytes.
void TBufferedStream::MoveToBlock(int64_t blockStart) {
  if (blockStart == FBlockStart) return;
  Flush();
  FBlockStart = blockStart;
  FBytesInBuffer = 0;
}

int64_t TBufferedStream::Seek(int64_t offset, int32_t origin) {
  int64_t position;
  switch (origin) {
    case SeekFromBeginning: position = offset; break;
    case SeekFromCurrent: position = Position() + offset; break;
    case SeekFromEnd: position = FSize + offset; break;
    default: throw gui::Exception("TBufferedStream.Seek: invalid origin");
  }
  // Only positions before the start are refused. One past the end is accepted: Read gives 0 there,
  // and Write zeroes the gap within its block.
  if (position < 0) return -1;
  // The position is split into a block start and an offset: with blocks of 1000 bytes, 2500 would
  // become 2000 and 500.
  MoveToBlock(position - position % BlockSize);
  FBufferPos = position - FBlockStart;
  return position;
}

int64_t TBufferedStream::Read(void* buffer, int64_t count) {
  // FSize includes bytes not yet flushed. Past the end the difference is negative, so the next
  // line returns 0 before LoadBlock could throw.
  count = std::min(count, FSize - Position());
  if (count <= 0) return 0;
  auto* target = static_cast<uint8_t*>(buffer);
  int64_t copied = 0;
  while (copied < count) {
    if (FBytesInBuffer == 0) LoadBlock();
    const int64_t n = std::min(FBytesInBuffer - FBufferPos, count - copied);
    if (n <= 0) break;  // the file is shorter than it was: nothing more to give
    std::memcpy(target + copied, FBuffer.get() + FBufferPos, size_t(n));
    copied += n;
    FBufferPos += n;
    // A used-up block is left at once, so FBufferPos stays below BlockSize and the next pass has
    // bytes to copy. MoveToBlock does not touch FBufferPos, hence the reset.
    if (FBufferPos == BlockSize) {
      MoveToBlock(FBlockStart + BlockSize);
      FBufferPos = 0;
    }
  }
  return copied;
}

int64_t TBufferedStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  const auto* source = static_cast<const uint8_t*>(buffer);
  int64_t copied = 0;
  while (copied < count) {
    // A partial block keeps the bytes it already had; bytes between them and the position
    // (a seek past the end) become zeros rather than whatever the buffer last held.
    if (FBytesInBuffer == 0 && FBlockStart < FSize) LoadBlock();
    if (FBufferPos > FBytesInBuffer) std::memset(FBuffer.get() + FBytesInBuffer, 0, size_t(FBufferPos - FBytesInBuffer));
    const int64_t n = std::min(BlockSize - FBufferPos, count - copied);
    std::memcpy(FBuffer.get() + FBufferPos, source + copied, size_t(n));
    FDirty = true;
    copied += n;
    FBufferPos += n;
    // Overwriting inside the loaded bytes changes neither count; only writing beyond them extends
    // the block, and the file size with it when the block is the last.
    FBytesInBuffer = std::max(FBytesInBuffer, FBufferPos);
    FSize = std::max(FSize, FBlockStart + FBytesInBuffer);
    if (FBufferPos == BlockSize) {
      // This is where a full block reaches the stream, through the Flush in MoveToBlock. A failure
      // there throws, so a normal return means that all count bytes were taken.
      MoveToBlock(FBlockStart + BlockSize);
      FBufferPos = 0;
    }
  }
  return count;
}

namespace {

// ---- Buffered files ----------------------------------------------------------------------

struct TBufferedFile {
  // The order of these members matters. Buffer asks File for its size while being constructed, and
  // is destroyed first, when it can still flush to and seek in the open file.
  gui::TFileStream File;
  TBufferedStream Buffer{File};
  TBufferedFile(const char* fileName, uint16_t mode) : File(fileName, mode) {}
};

TBufferedStream& BufferOf(TImagingHandle handle) { return static_cast<TBufferedFile*>(handle)->Buffer; }

TImagingHandle FileOpenSource(void* source) {
  return new TBufferedFile(static_cast<const char*>(source), gui::fmOpenRead | gui::fmShareDenyWrite);
}
TImagingHandle FileOpenTarget(void* target) {
  return new TBufferedFile(static_cast<const char*>(target), gui::fmCreate);
}
void FileRelease(TImagingHandle handle) {
  // Ownership is taken before the flush, so the file is closed and the record freed even when
  // Flush throws. A null handle is ignored.
  const std::unique_ptr<TBufferedFile> file(static_cast<TBufferedFile*>(handle));
  if (file) file->Buffer.Flush();  // a failure to write the last block must be heard
}
bool FileAtEnd(TImagingHandle handle) { return BufferOf(handle).Position() == BufferOf(handle).Size(); }
int64_t FileSeek(TImagingHandle handle, int64_t offset, int32_t origin) { return BufferOf(handle).Seek(offset, origin); }
int64_t FilePosition(TImagingHandle handle) { return BufferOf(handle).Position(); }
int64_t FileRead(TImagingHandle handle, void* buffer, int64_t count) { return BufferOf(handle).Read(buffer, count); }
int64_t FileWrite(TImagingHandle handle, const void* buffer, int64_t count) { return BufferOf(handle).Write(buffer, count); }

// A positioned read through a handle that has none: a move there, a read, and a move back.
int64_t ReadThereAndBack(int64_t (*seek)(TImagingHandle, int64_t, int32_t), int64_t (*position)(TImagingHandle),
                         int64_t (*read)(TImagingHandle, void*, int64_t), TImagingHandle handle, void* buffer,
                         int64_t count, int64_t offset) {
  // Kept so that the caller's sequential reading can go on from the same place after the read. A
  // seek that lands elsewhere gives -EINVAL, as MemoryReadAt does for a negative offset.
  const int64_t was = position(handle);
  if (seek(handle, offset, SeekFromBeginning) != offset) return -EINVAL;
  const int64_t n = read(handle, buffer, count);
  seek(handle, was, SeekFromBeginning);
  return n;
}

// Bytes written and not yet flushed are not in the file: a file read this way is a source.
int64_t FileReadAt(TImagingHandle handle, void* buffer, int64_t count, int64_t offset) {
  // Goes to the file itself, so the cached block and the buffered position take no part.
  return static_cast<TBufferedFile*>(handle)->File.ReadAt(buffer, count, offset);
}

// ---- Streams -----------------------------------------------------------------------------

gui::TStream& StreamOf(TImagingHandle handle) { return *static_cast<gui::TStream*>(handle); }

// The caller's pointer is the handle itself, so nothing is allocated and StreamRelease has nothing
// to free. The memory table shares both functions, with a TMemoryIORec as the pointer.
TImagingHandle StreamOpen(void* stream) { return stream; }
void StreamRelease(TImagingHandle) {}
bool StreamAtEnd(TImagingHandle handle) { return StreamOf(handle).Position() == StreamOf(handle).Size(); }
int64_t StreamSeek(TImagingHandle handle, int64_t offset, int32_t origin) {
  // The cast below needs both origin enumerations to use the same numbers. An unknown origin gives
  // -1 here, where the buffered stream throws.
  if (origin < SeekFromBeginning || origin > SeekFromEnd) return -1;
  return StreamOf(handle).Seek(offset, gui::TSeekOrigin(origin));
}
int64_t StreamPosition(TImagingHandle handle) { return StreamOf(handle).Position(); }
int64_t StreamRead(TImagingHandle handle, void* buffer, int64_t count) { return StreamOf(handle).Read(buffer, count); }
int64_t StreamWrite(TImagingHandle handle, const void* buffer, int64_t count) { return StreamOf(handle).Write(buffer, count); }
// The stream's own positioned read: one of the descriptor for every stream over a file.
int64_t StreamReadAt(TImagingHandle handle, void* buffer, int64_t count, int64_t offset) {
  return StreamOf(handle).ReadAt(buffer, count, offset);
}

// ---- Memory ------------------------------------------------------------------------------

TMemoryIORec& MemoryOf(TImagingHandle handle) { return *static_cast<TMemoryIORec*>(handle); }

// A seek may leave Position beyond Size; the answer is then 0 rather than a negative count, which
// keeps the clamps in MemoryRead and MemoryWrite valid.
int64_t MemoryAvailable(const TMemoryIORec& rec) {
  return rec.Position < 0 || rec.Position >= rec.Size ? 0 : rec.Size - rec.Position;
}
bool MemoryAtEnd(TImagingHandle handle) { return MemoryOf(handle).Position == MemoryOf(handle).Size; }
int64_t MemorySeek(TImagingHandle handle, int64_t offset, int32_t origin) {
  TMemoryIORec& rec = MemoryOf(handle);
  int64_t position;
  switch (origin) {
    case SeekFromBeginning: position = offset; break;
    case SeekFromCurrent: position = rec.Position + offset; break;
    case SeekFromEnd: position = rec.Size + offset; break;
    default: return -1;
  }
  if (position < 0) return -1;
  return rec.Position = position;
}
int64_t MemoryPosition(TImagingHandle handle) { return MemoryOf(handle).Position; }
int64_t MemoryRead(TImagingHandle handle, void* buffer, int64_t count) {
  TMemoryIORec& rec = MemoryOf(handle);
  // With Size 10 and Position 7, a request for 5 bytes copies 3 and the next one gives 0. A
  // negative count also copies nothing.
  const int64_t n = std::clamp<int64_t>(count, 0, MemoryAvailable(rec));
  if (n > 0) std::memcpy(buffer, rec.Data + rec.Position, size_t(n));
  rec.Position += n;
  return n;
}
int64_t MemoryReadAt(TImagingHandle handle, void* buffer, int64_t count, int64_t offset) {
  const TMemoryIORec& rec = MemoryOf(handle);
  if (offset < 0) return -EINVAL;
  // The offset is compared first because std::clamp needs an upper bound not below the lower one.
  // Position is neither used nor moved.
  const int64_t n = offset >= rec.Size ? 0 : std::clamp<int64_t>(count, 0, rec.Size - offset);
  if (n > 0) std::memcpy(buffer, rec.Data + offset, size_t(n));
  return n;
}
int64_t MemoryWrite(TImagingHandle handle, const void* buffer, int64_t count) {
  TMemoryIORec& rec = MemoryOf(handle);
  // The block does not grow: what does not fit is dropped, and the smaller result tells the
  // caller.
  const int64_t n = std::clamp<int64_t>(count, 0, MemoryAvailable(rec));
  if (n > 0) std::memcpy(rec.Data + rec.Position, buffer, size_t(n));
  rec.Position += n;
  return n;
}

// The entries are matched by position, so their order must follow the members of TImagingIOTable
// in all three tables.
constexpr TImagingIOTable BufferedFileIO{FileOpenSource, FileOpenTarget, FileRelease, FileAtEnd, FileSeek,
                                         FilePosition,   FileRead,       FileWrite,   FileReadAt};
constexpr TImagingIOTable StreamIO{StreamOpen,     StreamOpen, StreamRelease, StreamAtEnd, StreamSeek,
                                   StreamPosition, StreamRead, StreamWrite,   StreamReadAt};
constexpr TImagingIOTable MemoryIO{StreamOpen,     StreamOpen, StreamRelease, MemoryAtEnd, MemorySeek,
                                   MemoryPosition, MemoryRead, MemoryWrite,   MemoryReadAt};

// Constant-initialised: the tables exist before any code runs. Each thread's own, as a load
// selects its table and its codec copies it on the thread that loads.
thread_local TImagingIOTable CurrentIO = BufferedFileIO;

}  // namespace

// Shared by all threads, unlike CurrentIO. A change to it, or RestoreFileIO, reaches a thread only
// at its next SelectFileIO.
TImagingIOTable FileIO = BufferedFileIO;

void RestoreFileIO() { FileIO = BufferedFileIO; }
void SelectFileIO() { CurrentIO = FileIO; }
void SelectStreamIO() { CurrentIO = StreamIO; }
void SelectMemoryIO() { CurrentIO = MemoryIO; }
// Hands out a copy, so a later Select call on this thread does not change the table a codec
// already holds.
void GetCurrentIO(TImagingIOTable& table) { table = CurrentIO; }

int64_t ReadBytesAt(const TImagingIOTable& table, TImagingHandle handle, void* buffer, int64_t count, int64_t offset) {
  if (table.ReadAt) return table.ReadAt(handle, buffer, count, offset);
  return ReadThereAndBack(table.SeekTo, table.CurrentPosition, table.ReadBytes, handle, buffer, count, offset);
}

int64_t SourceSize(const TImagingIOTable& table, TImagingHandle handle) {
  // The table has no size function, so the size is the position after a seek to the end; the old
  // position is then restored.
  const int64_t position = table.CurrentPosition(handle);
  table.SeekTo(handle, 0, SeekFromEnd);
  const int64_t size = table.CurrentPosition(handle);
  table.SeekTo(handle, position, SeekFromBeginning);
  return size;
}

}  // namespace imaging
