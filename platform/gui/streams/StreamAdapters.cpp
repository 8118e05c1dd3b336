/*
 * Translates between two stream conventions, one adapter for each direction. TStreamAdapter
 * forwards interface calls to a TStream and turns its exceptions and short counts into result
 * codes; TOleStream forwards to an IStream and turns failed codes into short counts, -1 or
 * EWriteError. Neither keeps a position of its own, so other users of the wrapped stream move it
 * too.
 */
#include "platform/gui/streams/StreamAdapters.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/gui/rtl/Exceptions.h"

namespace gui {

using namespace win;

namespace {
// One interface call moves at most this much; larger transfers loop.
constexpr int64_t MaxPerCall = 0x7FFFF000;
}  // namespace

TStreamAdapter::TStreamAdapter(TStream* Stream, TStreamOwnership Ownership) : FStream(Stream), FOwnership(Ownership) {}

// With soReference the stream must outlive the adapter, which uses FStream without testing it.
TStreamAdapter::~TStreamAdapter() {
  if (FOwnership == soOwned) delete FStream;
}

HRESULT TStreamAdapter::Read(void* buffer, ULONG bytes, ULONG* read) {
  if (read) *read = 0;
  if (!buffer) return STG_E_INVALIDPOINTER;
  try {
    const int64_t n = FStream->Read(buffer, bytes);
    if (read) *read = ULONG(n);
    // The end of the data is not an error: fewer bytes, or none, still answer S_OK, so callers
    // must look at the count.
    return S_OK;
  } catch (const std::exception&) {
    return S_FALSE;
  }
}

HRESULT TStreamAdapter::Write(const void* buffer, ULONG bytes, ULONG* written) {
  if (written) *written = 0;
  if (!buffer) return STG_E_INVALIDPOINTER;
  try {
    const int64_t n = FStream->Write(buffer, bytes);
    if (written) *written = ULONG(n);
    return n == int64_t(bytes) ? S_OK : STG_E_MEDIUMFULL;
  } catch (const std::exception&) {
    return STG_E_ACCESSDENIED;
  }
}

HRESULT TStreamAdapter::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
  // Tested before the cast, because TSeekOrigin has 8 bits and an origin of 256 would become 0,
  // the beginning. The values 0 to 2 mean the same on both sides.
  if (origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
  try {
    const int64_t position = FStream->Seek(move.QuadPart, TSeekOrigin(origin));
    if (position < 0) return STG_E_INVALIDFUNCTION;
    if (newPosition) newPosition->QuadPart = uint64_t(position);
    return S_OK;
  } catch (const std::exception&) {
    return STG_E_INVALIDFUNCTION;
  }
}

HRESULT TStreamAdapter::SetSize(ULARGE_INTEGER newSize) {
  // A larger value would turn negative in the signed cast below.
  if (newSize.QuadPart > uint64_t(INT64_MAX)) return STG_E_INVALIDFUNCTION;
  try {
    const int64_t size = int64_t(newSize.QuadPart);
    FStream->SetSize(size);
    // TStream::SetSize silently ignores the request by default, so only comparing the size shows
    // whether it took effect.
    return FStream->Size() == size ? S_OK : E_FAIL;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

// Copies up to bytes bytes from the current position in 64 KB blocks, ending early without error
// when the data runs out: 150000 bytes go as 65536, 65536 and 18928. The totals are reported even
// after a failure, and read may exceed written, since a block counts as read before the target
// takes it.
HRESULT TStreamAdapter::CopyTo(IStream* target, ULARGE_INTEGER bytes, ULARGE_INTEGER* read, ULARGE_INTEGER* written) {
  if (read) read->QuadPart = 0;
  if (written) written->QuadPart = 0;
  if (!target) return STG_E_INVALIDPOINTER;
  constexpr uint64_t BufferSize = 0x10000;
  std::vector<uint8_t> buffer(BufferSize);
  uint64_t left = bytes.QuadPart, totalRead = 0, totalWritten = 0;
  HRESULT result = S_OK;
  try {
    while (left > 0) {
      const int64_t n = FStream->Read(buffer.data(), int64_t(std::min(left, BufferSize)));
      if (n <= 0) break;
      totalRead += uint64_t(n);
      left -= uint64_t(n);
      ULONG done = 0;
      result = target->Write(buffer.data(), ULONG(n), &done);
      totalWritten += done;
      if (FAILED(result) || done != ULONG(n)) {
        // A short write that claims success must still be reported as a failure.
        if (SUCCEEDED(result)) result = STG_E_MEDIUMFULL;
        break;
      }
    }
  } catch (const std::exception&) {
    result = S_FALSE;
  }
  if (read) read->QuadPart = totalRead;
  if (written) written->QuadPart = totalWritten;
  return result;
}

HRESULT TStreamAdapter::Commit(DWORD) { return S_OK; }
// Writes go through at once: there is nothing to take back.
HRESULT TStreamAdapter::Revert() { return STG_E_INVALIDFUNCTION; }
HRESULT TStreamAdapter::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT TStreamAdapter::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT TStreamAdapter::Stat(STATSTG* stat, DWORD) {
  if (!stat) return STG_E_INVALIDPOINTER;
  *stat = STATSTG();
  stat->type = STGTY_STREAM;
  try {
    // Size may answer -1 when the stream cannot seek; unclamped, that would become a huge unsigned
    // size.
    stat->cbSize.QuadPart = uint64_t(std::max<int64_t>(0, FStream->Size()));
  } catch (const std::exception&) {
    return E_FAIL;
  }
  stat->grfMode = STGM_READWRITE;
  return S_OK;
}

HRESULT TStreamAdapter::Clone(IStream** clone) {
  if (clone) *clone = nullptr;
  return E_NOTIMPL;
}

// ULONG holds 32 bits, so a large count is split: 5000000000 bytes take two calls of MaxPerCall
// and one of 705040896. A short read does not end the loop; only a failure or zero bytes does.
int64_t TOleStream::Read(void* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    ULONG n = 0;
    if (FAILED(FStream->Read(static_cast<uint8_t*>(buffer) + done, ULONG(std::min(count - done, MaxPerCall)), &n)) || n == 0)
      break;
    done += n;
  }
  return done;
}

int64_t TOleStream::Write(const void* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    ULONG n = 0;
    if (FAILED(FStream->Write(static_cast<const uint8_t*>(buffer) + done, ULONG(std::min(count - done, MaxPerCall)), &n)) ||
        n == 0)
      break;
    done += n;
  }
  return done;
}

int64_t TOleStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (origin > soEnd) return -1;
  LARGE_INTEGER move;
  move.QuadPart = offset;
  ULARGE_INTEGER position{};
  if (FAILED(FStream->Seek(move, DWORD(origin), &position))) return -1;
  return int64_t(position.QuadPart);
}

void TOleStream::SetSize(int64_t newSize) {
  ULARGE_INTEGER size;
  size.QuadPart = uint64_t(newSize);
  // The sign is tested first, so the interface never sees a negative size as a huge unsigned one.
  if (newSize < 0 || FAILED(FStream->SetSize(size))) throw EWriteError("Stream write error");
}

}  // namespace gui
