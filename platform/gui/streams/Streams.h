#pragma once
// The class library's streams: an abstract byte stream with 64-bit positions, streams over
// file descriptors and named files, and streams over memory and strings.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/rtl/Object.h"

namespace gui {

class TComponent;

enum TSeekOrigin : uint8_t { soBeginning = 0, soCurrent = 1, soEnd = 2 };

// The older spelling of the three origins, with the same values.
inline constexpr TSeekOrigin soFromBeginning = soBeginning;
inline constexpr TSeekOrigin soFromCurrent = soCurrent;
inline constexpr TSeekOrigin soFromEnd = soEnd;

class TStream : public TObject {
  QUORVEX_CLASS(TStream, TObject)

public:

  // Transfer up to count bytes and answer how many moved (0 on failure, never negative).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // The new position, or -1 when the origin is not one of the three or the stream
  // cannot move there.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  // Up to count bytes from offset, the position left as it was: the bytes moved (fewer at the
  // end of the data), or -errno when the read fails. A stream over a descriptor reads with one
  // positioned read of it, whatever class wraps it; any other stream moves there, reads and
  // moves back.
  virtual int64_t ReadAt(void* buffer, int64_t count, int64_t offset);

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t position) { Seek(position, soBeginning); }
  virtual int64_t Size();
  // Streams that cannot change their size ignore this.
  virtual void SetSize(int64_t newSize);

  // All or nothing: EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes from source's current position; count 0 copies all of source
  // from its start. Answers the number of bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count);

  // Object streaming in the text form (Filer.h): reads one object description from the
  // position into Instance, or into a new component of the stored class when Instance is nil;
  // writes Instance's description at the position.
  TComponent* ReadComponent(TComponent* Instance);
  void WriteComponent(TComponent* Instance);
};

// A stream over a POSIX file descriptor that someone else owns.
class THandleStream : public TStream {
  QUORVEX_CLASS(THandleStream, TStream)

public:
  explicit THandleStream(int handle) : FHandle(handle) {}

  int Handle() const { return FHandle; }
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  // Positioned reads of the descriptor: no seek, so no other reader of it comes between.
  int64_t ReadAt(void* buffer, int64_t count, int64_t offset) override;
  // Truncates or extends the file; EOSError when the system refuses.
  void SetSize(int64_t newSize) override;

protected:
  int FHandle;
};

// Open modes: one access mode, optionally or-ed with one share mode, or fmCreate.
inline constexpr uint16_t fmCreate = 0xFFFF;
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
// Share modes are accepted for compatibility; POSIX files are not locked.
inline constexpr uint16_t fmShareCompat = 0x0000;
inline constexpr uint16_t fmShareExclusive = 0x0010;
inline constexpr uint16_t fmShareDenyWrite = 0x0020;
inline constexpr uint16_t fmShareDenyRead = 0x0030;
inline constexpr uint16_t fmShareDenyNone = 0x0040;

// A named file. fmCreate creates or truncates it (EFCreateError 'Cannot create file "%s". %s'),
// any other mode opens an existing file (EFOpenError 'Cannot open file "%s". %s'); the
// second placeholder is the system's text for the failure. A directory is not a file, and
// a mode that reads opens regular files only (a FIFO, socket or device fails with ENXIO's
// text), so that no read waits for a writer.
class TFileStream : public THandleStream {
  QUORVEX_CLASS(TFileStream, THandleStream)

public:
  TFileStream(std::string fileName, uint16_t mode);
  ~TFileStream() override;

  const std::string& FileName() const { return FFileName; }

private:
  std::string FFileName;
};

// A named file opened for reading (fmOpenRead | fmShareDenyWrite, failing as TFileStream
// does), read through a buffer: decoders that read a few bytes at a time cost one system
// call per buffer, not one per read. Reads as large as the buffer go straight to the file.
class TBufferedFileStream : public TFileStream {
  QUORVEX_CLASS(TBufferedFileStream, TFileStream)

public:
  static constexpr int64_t DefaultBufferSize = 32768;

  explicit TBufferedFileStream(std::string fileName, int64_t bufferSize = DefaultBufferSize);

  int64_t Read(void* buffer, int64_t count) override;
  // Moves only the position, never the descriptor: the next read needs no seek back.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  // The file's size when first asked: a picture is read as it was when its reading began,
  // and asking again would cost a system call each time a decoder wants to know.
  int64_t Size() override;

private:
  int64_t FBufferSize;
  std::unique_ptr<uint8_t[]> FBuffer;  // left uninitialised: only bytes read are used
  int64_t FSize = -1;         // as first asked
  int64_t FBufferStart = 0;   // file offset of FBuffer[0]
  int64_t FBufferLength = 0;  // bytes of FBuffer read from the file
  int64_t FPosition = 0;      // the stream's position
  int64_t FFilePosition = 0;  // the descriptor's
};

// A stream over a block of memory it does not own, read-only: writing raises EStreamError.
// Descendants set the block with SetPointer; the position may lie beyond the end, where
// reads answer 0.
class TCustomMemoryStream : public TStream {
  QUORVEX_CLASS(TCustomMemoryStream, TStream)

public:
  TCustomMemoryStream() = default;
  TCustomMemoryStream(const void* memory, int64_t size) { SetPointer(memory, size); }

  void* Memory() const { return FMemory; }
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return FSize; }
  void SaveToStream(TStream& stream) const;
  void SaveToFile(const std::string& fileName) const;

protected:
  void SetPointer(const void* memory, int64_t size);
  // Bytes between the position and the end; 0 when the position lies outside.
  int64_t Available() const { return FPosition < 0 || FPosition >= FSize ? 0 : FSize - FPosition; }

  uint8_t* FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

// A growable stream in memory it owns. Capacity grows in 8 KB steps; bytes between the old
// end and a write beyond it read as zeros. Running out of memory raises EStreamError
// "Out of memory while expanding memory stream".
class TMemoryStream : public TCustomMemoryStream {
  QUORVEX_CLASS(TMemoryStream, TCustomMemoryStream)

public:
  TMemoryStream() = default;
  ~TMemoryStream() override;

  int64_t Write(const void* buffer, int64_t count) override;
  void SetSize(int64_t newSize) override;
  int64_t Capacity() const { return FCapacity; }
  void Clear();
  // Replace the content with all of stream (read from its start) or of the named file.
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);

private:
  void SetCapacity(int64_t newCapacity);

  int64_t FCapacity = 0;
};

// A memory stream whose bytes are seen as one 8-bit string.
class TStringStream : public TMemoryStream {
  QUORVEX_CLASS(TStringStream, TMemoryStream)

public:
  explicit TStringStream(std::string_view data = {});

  std::string DataString() const { return std::string(reinterpret_cast<const char*>(FMemory), size_t(FSize)); }
  // Up to count bytes from the position on.
  std::string ReadString(int64_t count);
  void WriteString(std::string_view text) { Write(text.data(), int64_t(text.size())); }
};

}  // namespace gui
