// The stream over a global memory block. Clones share one record of the block, its size
// and whether it is freed with the last stream; each stream keeps its own position.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/win/com/ComObject.h"
#include "platform/win/com/Stream.h"
#include "platform/win/com/TaskMemory.h"

namespace win {
namespace {

// Positions and sizes stay below 4 GiB, as the block's size is carried in a ULONG.
constexpr uint64_t kLimit = 0xFFFFFFFFu;

// Answers which streams are ours, so that GetHGlobalFromStream can reach the block.
struct IHGlobalStream : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("{8D0B6C62-94B1-4CF0-9B0E-6A38E5D21F11}");
  virtual HGLOBAL Block() = 0;
};

// Held by a stream and its clones through shared_ptr, so the destructor runs once, when the last
// of them goes. Without deleteOnRelease the block outlives the streams and its handle is the
// caller's to free.
struct SharedBlock {
  HGLOBAL block;
  bool deleteOnRelease;
  ~SharedBlock() {
    if (deleteOnRelease) GlobalFree(block);
  }
};

class HGlobalStream final : public ComObject<IStream, IHGlobalStream> {
public:
  HGlobalStream(std::shared_ptr<SharedBlock> shared, uint64_t position)
      : shared_(std::move(shared)), position_(position) {}

  HRESULT Read(void* buffer, ULONG bytes, ULONG* read) override {
    if (!buffer) return STG_E_INVALIDPOINTER;
    const uint64_t size = Size();
    // The first test keeps the unsigned subtraction from wrapping when the position is past the
    // end, as after a seek or a clone's SetSize. With size 100 and position 90, a request for 64
    // bytes gets 10; at position 120 it gets 0, still with S_OK.
    const ULONG n = position_ >= size ? 0 : ULONG(std::min<uint64_t>(bytes, size - position_));
    if (n > 0) {
      std::memcpy(buffer, static_cast<const std::byte*>(GlobalLock(shared_->block)) + position_, n);
      GlobalUnlock(shared_->block);
      position_ += n;
    }
    if (read) *read = n;
    return S_OK;
  }

  HRESULT Write(const void* buffer, ULONG bytes, ULONG* written) override {
    if (written) *written = 0;
    if (!buffer) return STG_E_INVALIDPOINTER;
    if (bytes == 0) return S_OK;
    // Summed in 64 bits, so it cannot wrap before the limit check. Writing 5 bytes at position 8
    // of a 10-byte block gives 13 and grows it; at position 2 the end is 7 and the size stays.
    const uint64_t end = position_ + bytes;
    if (end > kLimit) return STG_E_MEDIUMFULL;
    if (end > Size() && !Resize(end)) return E_OUTOFMEMORY;
    // Locked only after the resize, which may move the block; a pointer taken earlier could
    // dangle.
    std::memcpy(static_cast<std::byte*>(GlobalLock(shared_->block)) + position_, buffer, bytes);
    GlobalUnlock(shared_->block);
    position_ = end;
    if (written) *written = bytes;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    int64_t base;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = int64_t(position_); break;
      case STREAM_SEEK_END: base = int64_t(Size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    // Both terms lie within ±2^63 only when the move is small enough; anything else ends far
    // outside the stream's range anyway.
    const int64_t offset = move.QuadPart;
    if (offset < -int64_t(kLimit) - 1 || offset > int64_t(kLimit)) return STG_E_INVALIDFUNCTION;
    const int64_t target = base + offset;
    // Past the end is allowed up to the limit; the block grows only on a later write. From
    // position 100 a move of -100 lands on 0, and -101 fails with the position unchanged.
    if (target < 0 || target > int64_t(kLimit)) return STG_E_INVALIDFUNCTION;
    position_ = uint64_t(target);
    if (newPosition) newPosition->QuadPart = position_;
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER newSize) override {
    if (newSize.QuadPart > kLimit) return STG_E_INVALIDFUNCTION;
    // The position is not touched, so after shrinking it can lie past the end, where Read returns
    // no bytes.
    if (newSize.QuadPart != Size() && !Resize(newSize.QuadPart)) return E_OUTOFMEMORY;
    return S_OK;
  }

  HRESULT CopyTo(IStream* target, ULARGE_INTEGER bytes, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override {
    if (!target) return STG_E_INVALIDPOINTER;
    const uint64_t size = Size();
    const uint64_t n = position_ >= size ? 0 : std::min<uint64_t>(bytes.QuadPart, size - position_);
    ULONG done = 0;
    HRESULT hr = S_OK;
    if (n > 0) {
      // Copied out first: the target may be a clone over the same block, which it may grow.
      std::unique_ptr<std::byte[]> copy(new std::byte[n]);
      std::memcpy(copy.get(), static_cast<const std::byte*>(GlobalLock(shared_->block)) + position_, n);
      GlobalUnlock(shared_->block);
      hr = target->Write(copy.get(), ULONG(n), &done);
      position_ += n;
    }
    // The two counts can differ: this one is what was taken from here, the other what the target
    // reported writing.
    if (read) read->QuadPart = n;
    if (written) written->QuadPart = done;
    return hr;
  }

  // Writes go straight to the block, so nothing is buffered to commit, and Revert undoes nothing.
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG();
    // The name stays null whatever the flags ask, so the caller has none to free.
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = Size();
    stat->grfMode = STGM_READWRITE;
    return S_OK;
  }

  HRESULT Clone(IStream** clone) override {
    if (!clone) return STG_E_INVALIDPOINTER;
    *clone = new HGlobalStream(shared_, position_);
    (*clone)->AddRef();
    return S_OK;
  }

  HGLOBAL Block() override { return shared_->block; }

private:
  // Asked of the block each time, as a clone may have resized it.
  uint64_t Size() const { return GlobalSize(shared_->block); }
  bool Resize(uint64_t size) { return GlobalReAlloc(shared_->block, size_t(size), GMEM_MOVEABLE) != nullptr; }

  std::shared_ptr<SharedBlock> shared_;
  uint64_t position_;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream) {
  if (!stream) return E_INVALIDARG;
  *stream = nullptr;
  if (block) {
    // A trial lock: a handle that cannot be locked is refused and stays the caller's.
    if (!GlobalLock(block)) return E_INVALIDARG;
    GlobalUnlock(block);
  } else if (!(block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 0))) {
    return E_OUTOFMEMORY;
  }
  *stream = new HGlobalStream(std::shared_ptr<SharedBlock>(new SharedBlock{block, deleteOnRelease != FALSE}), 0);
  (*stream)->AddRef();
  return S_OK;
}

// The handle is lent, not copied: with deleteOnRelease it is freed with the last stream.
HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block) {
  if (!block) return E_INVALIDARG;
  *block = nullptr;
  ComPtr<IHGlobalStream> ours;
  if (!stream || FAILED(stream->QueryInterface(IID_PPV_ARGS(ours.ReleaseAndGetAddressOf())))) return E_INVALIDARG;
  *block = ours->Block();
  return S_OK;
}

}  // namespace win
