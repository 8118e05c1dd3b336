/*
 * Hands out a metafile's bytes, from memory or from a file that is read as needed. RecordBytes
 * asks a Reader, which serves held bytes in place and file bytes out of its buffers; the Reader
 * fills those through Source::Read, which checks the range and passes file reads to Descriptors.
 * That table is shared by the whole process, keyed by the source's address and guarded by one
 * mutex. Failed reads travel back as false, and RecordBytes turns them into exceptions.
 */
#include "platform/gui/graphics/MetafileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/gui/rtl/Exceptions.h"

namespace gui::metafile {

// The descriptors of sources left in their files, least recently read first; reads go through
// them one at a time.
class Descriptors {
public:
  static void Share(const Source& source, int shared) {
    State& state = Shared();
    const std::lock_guard lock(state.Mutex);
    // The copy stays open when the caller closes its own. If no copy can be made, Descriptor opens
    // the file by its path at the first read.
    const int fd = Retried(state, [shared] { return fcntl(shared, F_DUPFD_CLOEXEC, 0); });
    if (fd >= 0) Keep(state, source, fd);
  }

  static void Forget(const Source& source) {
    State& state = Shared();
    const std::lock_guard lock(state.Mutex);
    // Entries are found by address, so one left behind could be taken for a later source placed at
    // the same address.
    const auto it = Find(state, source);
    if (it == state.Entries.end()) return;
    close(it->Fd);
    state.Entries.erase(it);
  }

  static bool Read(const Source& source, int64_t at, uint8_t* out, size_t count) {
    State& state = Shared();
    // Held for the whole read, since another thread could otherwise push the descriptor out and
    // close it midway.
    const std::lock_guard lock(state.Mutex);
    const int fd = Descriptor(state, source);
    if (fd < 0) return false;
    for (size_t done = 0; done < count;) {
      // pread leaves the file position alone, which the copy shares with the descriptor it was
      // made from. Short reads go on where they stopped; zero means the file ended early.
      const ssize_t n = pread(fd, out + done, std::min<size_t>(count - done, size_t(1) << 30),
                              source.FOffset + at + int64_t(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += size_t(n);
    }
    return true;
  }

private:
  struct Entry {
    const Source* Owner;
    int Fd;
  };
  struct State {
    std::mutex Mutex;
    std::vector<Entry> Entries;
  };

  // Never destroyed: a source may go after static destruction began.
  static State& Shared() {
    static State* state = new State;
    return *state;
  }

  static std::vector<Entry>::iterator Find(State& state, const Source& source) {
    return std::find_if(state.Entries.begin(), state.Entries.end(), [&](const Entry& e) { return e.Owner == &source; });
  }

  static void Keep(State& state, const Source& source, int fd) {
    if (state.Entries.size() >= kKeptDescriptors) {
      close(state.Entries.front().Fd);
      state.Entries.erase(state.Entries.begin());
    }
    state.Entries.push_back({&source, fd});
  }

  // Runs `get` for a descriptor; while the process has none left, gives up the least recently
  // read of ours first.
  template <class Get>
  static int Retried(State& state, const Get& get) {
    // Each round that runs out of descriptors closes one entry, so such retries end once the table
    // is empty. On a return of -1 errno is still the one `get` left, and Descriptor reads it.
    for (;;) {
      const int fd = get();
      if (fd >= 0) return fd;
      if (errno == EINTR) continue;
      if ((errno != EMFILE && errno != ENFILE) || state.Entries.empty()) return -1;
      close(state.Entries.front().Fd);
      state.Entries.erase(state.Entries.begin());
    }
  }

  // The source's descriptor, opened again by its path when it has none; -1 when the path no
  // longer leads to the file it loaded from.
  static int Descriptor(State& state, const Source& source) {
    if (const auto it = Find(state, source); it != state.Entries.end()) {
      const Entry entry = *it;
      state.Entries.erase(it);
      state.Entries.push_back(entry);
      return entry.Fd;
    }
    // Non-blocking: what the path names now may be a FIFO.
    const int fd = Retried(state, [&] { return open(source.FPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); });
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE) throw EOutOfResources("Too many open files");
      return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_dev) != source.FDevice ||
        uint64_t(st.st_ino) != source.FInode) {
      close(fd);
      return -1;
    }
    Keep(state, source, fd);
    return fd;
  }
};

Source::Source(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)), FSize(int64_t(FBytes.size())) {}

Source::Source(std::string path, uint64_t device, uint64_t inode, int64_t offset, int64_t size, int shared)
    : FPath(std::move(path)), FDevice(device), FInode(inode), FOffset(offset), FSize(size) {
  if (shared >= 0) Descriptors::Share(*this, shared);
}

Source::~Source() {
  if (InFile()) Descriptors::Forget(*this);
}

bool Source::Read(int64_t at, void* out, size_t count) const {
  // Written as a subtraction because at + count could overflow.
  if (at < 0 || at > FSize || uint64_t(FSize - at) < count) return false;
  if (InFile()) return Descriptors::Read(*this, at, static_cast<uint8_t*>(out), count);
  if (count) std::memcpy(out, FBytes.data() + at, count);
  return true;
}

bool Reader::Get(int64_t at, size_t count, std::span<const uint8_t>& out) {
  if (at < 0 || at > FSource.Size() || uint64_t(FSource.Size() - at) < count) return FFailed = true, false;
  if (!FSource.InFile()) {
    out = FSource.Held().subspan(size_t(at), count);
    return true;
  }
  const int64_t blockEnd = FBlockAt + int64_t(FBlock.size());
  if (at >= FBlockAt && at + int64_t(count) <= blockEnd) {
    out = std::span<const uint8_t>(FBlock).subspan(size_t(at - FBlockAt), count);
    return true;
  }
  if (count > BlockBytes) {
    FLarge.resize(count);
    if (!Read(at, FLarge.data(), count)) return false;
    out = FLarge;
    return true;
  }
  // The block starts at the piece asked for, so the records after it come out of the same read:
  // with 64 KiB read from 0, a 1000-byte piece at 65000 passes 65536, and the next block starts at
  // 65000.
  FBlock.resize(size_t(std::min<int64_t>(int64_t(BlockBytes), FSource.Size() - at)));
  FBlockAt = at;
  if (!Read(at, FBlock.data(), FBlock.size())) {
    // Emptied so that a later Get does not take half-read bytes for a good block.
    FBlock.clear();
    return false;
  }
  out = std::span<const uint8_t>(FBlock).first(count);
  return true;
}

bool Reader::Read(int64_t at, void* out, size_t count) {
  const bool read = FSource.Read(at, out, count);
  if (!read) FFailed = true;
  return read;
}

const ByteReader& RecordBytes::In() const {
  // Get's bytes are good until its next call, so a record's fields should be read before the next
  // record's are asked for.
  if (!FIn) {
    std::span<const uint8_t> bytes;
    if (!FReader.Get(FAt, FLoad, bytes)) throw EInvalidGraphic(kInvalidMetafile);
    FIn.emplace(bytes, kInvalidMetafile);
  }
  return *FIn;
}

DibBits RecordBytes::Bits(uint64_t offset, uint64_t count) const {
  if (offset > FSize || count > FSize - offset) throw EInvalidGraphic(kInvalidMetafile);
  return {FReader, FAt + int64_t(offset), count};
}

DibInfo RecordBytes::Info(uint64_t offset, uint64_t count) const {
  const DibBits piece = Bits(offset, count);
  DibInfo info;
  info.size = size_t(std::min<uint64_t>(count, kDibInfoBytes));
  // Read copies past the Reader's buffers, so bytes that In took from Get stay valid.
  if (!FReader.Read(piece.at, info.bytes.data(), info.size)) throw EInvalidGraphic(kInvalidMetafile);
  return info;
}

}  // namespace gui::metafile
