#include "platform/gui/graphics/MetafileSource.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/gui/rtl/Exceptions.h"

namespace gui::metafile {

Source::Source(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)), FSize(int64_t(FBytes.size())) {}

Source::Source(int fd, int64_t offset, int64_t size) : FFd(fd), FOffset(offset), FSize(size) {}

Source::~Source() {
  if (FFd >= 0) close(FFd);
}

bool Source::Read(int64_t at, void* out, size_t count) const {
  if (at < 0 || at > FSize || uint64_t(FSize - at) < count) return false;
  if (FFd < 0) {
    if (count) std::memcpy(out, FBytes.data() + at, count);
    return true;
  }
  auto* bytes = static_cast<uint8_t*>(out);
  for (size_t done = 0; done < count;) {
    const ssize_t n = pread(FFd, bytes + done, std::min<size_t>(count - done, size_t(1) << 30), FOffset + at + int64_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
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
  FBlock.resize(size_t(std::min<int64_t>(int64_t(BlockBytes), FSource.Size() - at)));
  FBlockAt = at;
  if (!Read(at, FBlock.data(), FBlock.size())) {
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
  if (!FReader.Read(piece.at, info.bytes.data(), info.size)) throw EInvalidGraphic(kInvalidMetafile);
  return info;
}

}  // namespace gui::metafile
