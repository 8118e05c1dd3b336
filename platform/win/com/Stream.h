#pragma once
// Byte streams behind an interface (IStream), and the stream over a global memory block
// that data transfer hands around: it grows its block as it is written, and its size and
// position stay below 4 GiB.
#include <cstdint>

#include "platform/win/com/Unknown.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/kernel/FindData.h"
#include "platform/win/kernel/GlobalMemory.h"
#include "platform/win/kernel/LargeInteger.h"

namespace win {

inline constexpr DWORD STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2;
inline constexpr DWORD STGTY_STORAGE = 1, STGTY_STREAM = 2;
inline constexpr DWORD STATFLAG_DEFAULT = 0, STATFLAG_NONAME = 1;
inline constexpr DWORD STGM_READ = 0x0, STGM_WRITE = 0x1, STGM_READWRITE = 0x2;
inline constexpr DWORD STGC_DEFAULT = 0;

struct STATSTG {
  LPOLESTR pwcsName = nullptr;  // task memory, freed by the caller
  DWORD type = 0;
  ULARGE_INTEGER cbSize{};
  FILETIME mtime, ctime, atime;
  DWORD grfMode = 0;
  DWORD grfLocksSupported = 0;
  CLSID clsid;
  DWORD grfStateBits = 0;
  DWORD reserved = 0;
};

struct ISequentialStream : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("0c733a30-2a1c-11ce-ade5-00aa0044773d");
  // S_OK also when fewer bytes were there; `read` (optional) tells how many.
  virtual HRESULT Read(void* buffer, ULONG bytes, ULONG* read) = 0;
  virtual HRESULT Write(const void* buffer, ULONG bytes, ULONG* written) = 0;
};

struct IStream : ISequentialStream {
  using Base = ISequentialStream;
  static constexpr IID iid = GUIDOf("0000000c-0000-0000-C000-000000000046");
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER newSize) = 0;
  virtual HRESULT CopyTo(IStream* target, ULARGE_INTEGER bytes, ULARGE_INTEGER* read, ULARGE_INTEGER* written) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER bytes, DWORD lockType) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER bytes, DWORD lockType) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
  virtual HRESULT Clone(IStream** clone) = 0;
};
using LPSTREAM = IStream*;
inline constexpr IID IID_ISequentialStream = ISequentialStream::iid;
inline constexpr IID IID_IStream = IStream::iid;

// A stream over `block` (its size is the stream's size), or over a new empty block when
// `block` is null. Clones share the block; with deleteOnRelease the block is freed when the
// last stream over it goes. Seeking before the start or to 4 GiB and past fails
// (STG_E_INVALIDFUNCTION) and leaves the position; writing past the end grows the block,
// and E_OUTOFMEMORY (nothing written) when it cannot.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream);
// The block under a stream made by CreateStreamOnHGlobal; E_INVALIDARG for other streams.
HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block);

}  // namespace win
