#pragma once
// Where a metafile's bytes are while it plays: held in memory, or, for a large file, left in
// the file and read a piece at a time. No mapping: a file cut short under a mapping kills the
// program when the lost pages are touched, while a read just comes back short.
//
// Sources left in their files share a few descriptors (kKeptDescriptors, the most recently
// read), so that any number of loaded metafiles leaves the process its descriptors: a source
// whose descriptor went is opened again by its path when next read, and read only while that
// is still the file it loaded from.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gui/streams/ByteReader.h"

namespace gui::metafile {

inline constexpr const char* kInvalidMetafile = "Metafile is not valid";

inline constexpr size_t kKeptDescriptors = 8;

class Source {
public:
  explicit Source(std::vector<uint8_t> bytes);
  // Bytes [offset, offset + size) of the regular file at `path` (absolute), device `device` and
  // file number `inode`. `shared`, when not negative, is a descriptor open on that file, of which
  // the source keeps a copy as its first descriptor.
  Source(std::string path, uint64_t device, uint64_t inode, int64_t offset, int64_t size, int shared);
  ~Source();
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  int64_t Size() const { return FSize; }
  bool InFile() const { return !FPath.empty(); }
  // The bytes, when held; empty for a file.
  std::span<const uint8_t> Held() const { return FBytes; }
  // The `count` bytes at `at` into `out`; false when they lie outside the metafile or the file
  // no longer holds them (it was cut, replaced, removed or could not be read). Raises
  // EOutOfResources when the file cannot be opened again for want of descriptors.
  bool Read(int64_t at, void* out, size_t count) const;

private:
  std::vector<uint8_t> FBytes;
  std::string FPath;
  uint64_t FDevice = 0, FInode = 0;
  int64_t FOffset = 0, FSize = 0;

  friend class Descriptors;
};

// Reading a source piece by piece for one pass over its records. Held bytes are handed out as
// they are; a file is read a block at a time, and a piece larger than a block on its own.
// The first read that fails is remembered: the file changed, and the pass stops there.
class Reader {
public:
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  static constexpr size_t BlockBytes = 64;  // small, for the fuzzer's small inputs to cross blocks
#else
  static constexpr size_t BlockBytes = 64 * 1024;
#endif

  explicit Reader(const Source& source) : FSource(source) {}

  const Source& Data() const { return FSource; }
  bool Failed() const { return FFailed; }
  // The `count` bytes at `at`, good until the next call; false when they cannot be read.
  bool Get(int64_t at, size_t count, std::span<const uint8_t>& out);
  // Source::Read, remembering a failure.
  bool Read(int64_t at, void* out, size_t count);

private:
  const Source& FSource;
  std::vector<uint8_t> FBlock, FLarge;
  int64_t FBlockAt = 0;
  bool FFailed = false;
};

// Where the rows of a DIB in a record lie in the metafile's bytes.
struct DibBits {
  Reader& reader;
  int64_t at = 0;
  uint64_t size = 0;
};

// The most of a DIB's header, masks and colour table that playing looks at.
inline constexpr size_t kDibInfoBytes = 124 + 16 + 1024;

// A DIB's header with its masks and colour table, as far as playing looks at them.
struct DibInfo {
  std::array<uint8_t, kDibInfoBytes> bytes;
  size_t size = 0;
  std::span<const uint8_t> View() const { return std::span(bytes).first(size); }
};

// One record's bytes, read when the player first asks for them, so that records of kinds it
// does not play cost no read. At most `load` bytes from its start are read that way: a
// bitmap's record reads its fields, and reaches its DIB through Info and Bits.
class RecordBytes {
public:
  RecordBytes(Reader& reader, int64_t at, size_t size, size_t load)
      : FReader(reader), FAt(at), FSize(size), FLoad(std::min(load, size)) {}

  size_t Size() const { return FSize; }
  // Raises EInvalidGraphic "Metafile is not valid" when they cannot be read.
  const ByteReader& In() const;
  // The record's bytes [offset, offset + count), which must lie inside it (raising
  // otherwise): their first kDibInfoBytes, and where they lie.
  DibInfo Info(uint64_t offset, uint64_t count) const;
  DibBits Bits(uint64_t offset, uint64_t count) const;

private:
  Reader& FReader;
  int64_t FAt;
  size_t FSize, FLoad;
  mutable std::optional<ByteReader> FIn;
};

}  // namespace gui::metafile
