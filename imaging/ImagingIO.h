#pragma once
// The I/O tables through which codecs read and write: one codec serves files, streams and
// memory blocks alike, because it only ever calls the procedures of its copy of the table
// that was current when it started, on an opaque handle.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/streams/Streams.h"

namespace imaging {

// Only the table that produced a handle interprets it.
using TImagingHandle = void*;

// Seek origins of SeekTo.
inline constexpr int32_t SeekFromBeginning = 0;
inline constexpr int32_t SeekFromCurrent = 1;
inline constexpr int32_t SeekFromEnd = 2;

// The sources and targets: a zero-terminated file name for files, the gui::TStream for
// streams, the TMemoryIORec for memory.
struct TImagingIOTable {
  TImagingHandle (*OpenSource)(void* source);
  TImagingHandle (*OpenTarget)(void* target);
  void (*ReleaseHandle)(TImagingHandle handle);
  bool (*AtEnd)(TImagingHandle handle);
  // The new position (-1 when the handle cannot move there).
  int64_t (*SeekTo)(TImagingHandle handle, int64_t offset, int32_t origin);
  int64_t (*CurrentPosition)(TImagingHandle handle);
  // The bytes moved: fewer than asked at the end of the data, never negative.
  int64_t (*ReadBytes)(TImagingHandle handle, void* buffer, int64_t count);
  int64_t (*WriteBytes)(TImagingHandle handle, const void* buffer, int64_t count);
  // Up to `count` bytes from `offset` of the data, the position left as it was: for files one
  // positioned read of the descriptor, so that no seek of another reader comes between. The
  // bytes moved (fewer at the end of the data), or -errno when the read fails. Null in a
  // program's own table made without it: read through ReadBytesAt.
  int64_t (*ReadAt)(TImagingHandle handle, void* buffer, int64_t count, int64_t offset);
};

// A block of memory read or written through the memory table. Reads stop at Size, writes
// are cut at Size; the handle is the record itself, so its Position is where the codec
// stopped.
struct TMemoryIORec {
  uint8_t* Data = nullptr;
  int64_t Position = 0;
  int64_t Size = 0;
};

// The table that file operations use: a program may replace it to read and write files its
// own way; RestoreFileIO (run by the library's start-up) puts the buffered-file table back.
extern TImagingIOTable FileIO;
void RestoreFileIO();

// The calling thread's current table becomes a copy of the file table in use, of the stream
// table or of the memory table. Load, save and detection select one before they open.
void SelectFileIO();
void SelectStreamIO();
void SelectMemoryIO();
// Copies the current table into a codec's own.
void GetCurrentIO(TImagingIOTable& table);
// The table's ReadAt or, for a table without one, a seek there, a read and a seek back.
int64_t ReadBytesAt(const TImagingIOTable& table, TImagingHandle handle, void* buffer, int64_t count, int64_t offset);
// The size of the handle's data; the position is unchanged afterwards.
int64_t SourceSize(const TImagingIOTable& table, TImagingHandle handle);

// A file read and written in whole blocks of BlockSize bytes, so that codecs can move small
// pieces (headers, single rows, single bytes) without a system call each. Positions may lie
// beyond the end; writing there fills the gap with zeros. Failures of the file raise
// gui::Exception with "TBufferedStream.ReadBuffer: seek failed", "... read failed",
// "TBufferedStream.WriteBuffer: seek failed", "... write failed"; a bad origin
// "TBufferedStream.Seek: invalid origin".
class TBufferedStream {
public:
  static constexpr int64_t BlockSize = 16384;

  explicit TBufferedStream(gui::TStream& stream);  // the stream is not owned
  // Writes pending bytes and leaves the stream at the logical position.
  ~TBufferedStream();
  TBufferedStream(const TBufferedStream&) = delete;
  TBufferedStream& operator=(const TBufferedStream&) = delete;

  int64_t Read(void* buffer, int64_t count);
  int64_t Write(const void* buffer, int64_t count);
  int64_t Seek(int64_t offset, int32_t origin);
  int64_t Position() const { return FBlockStart + FBufferPos; }
  int64_t Size() const { return FSize; }
  void Flush();

private:
  void LoadBlock();
  void MoveToBlock(int64_t blockStart);

  std::unique_ptr<uint8_t[]> FBuffer;
  int64_t FBlockStart = 0;     // a multiple of BlockSize
  int64_t FBufferPos = 0;      // the logical position inside the block
  int64_t FBytesInBuffer = 0;  // valid bytes of the block; 0 = not loaded
  int64_t FSize = 0;           // logical size of the file
  bool FDirty = false;
  gui::TStream& FStream;
};

}  // namespace imaging
