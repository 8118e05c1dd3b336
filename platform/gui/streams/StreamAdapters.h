#pragma once
// Streams across the interface boundary: TStreamAdapter offers a class library stream as an
// IStream (what data transfer hands to other components), TOleStream reads and writes an
// IStream as a class library stream.
#include "platform/gui/streams/Streams.h"
#include "platform/win/com/ComObject.h"
#include "platform/win/com/Stream.h"

namespace gui {

enum TStreamOwnership : uint8_t { soReference, soOwned };

// Reads and writes go to the stream at its own position. Failures of the stream (a read-only
// stream refusing to write, a short write) come back as storage error codes, never as
// exceptions. Clone is not offered (E_NOTIMPL).
class TStreamAdapter : public win::ComObject<win::IStream> {
public:
  // With soOwned the adapter frees the stream when it goes.
  explicit TStreamAdapter(TStream* Stream, TStreamOwnership Ownership = soReference);
  ~TStreamAdapter() override;

  TStream* Stream() const { return FStream; }

  win::HRESULT Read(void* buffer, win::ULONG bytes, win::ULONG* read) override;
  win::HRESULT Write(const void* buffer, win::ULONG bytes, win::ULONG* written) override;
  win::HRESULT Seek(win::LARGE_INTEGER move, win::DWORD origin, win::ULARGE_INTEGER* newPosition) override;
  win::HRESULT SetSize(win::ULARGE_INTEGER newSize) override;
  win::HRESULT CopyTo(win::IStream* target, win::ULARGE_INTEGER bytes, win::ULARGE_INTEGER* read,
                      win::ULARGE_INTEGER* written) override;
  win::HRESULT Commit(win::DWORD flags) override;
  win::HRESULT Revert() override;
  win::HRESULT LockRegion(win::ULARGE_INTEGER offset, win::ULARGE_INTEGER bytes, win::DWORD lockType) override;
  win::HRESULT UnlockRegion(win::ULARGE_INTEGER offset, win::ULARGE_INTEGER bytes, win::DWORD lockType) override;
  win::HRESULT Stat(win::STATSTG* stat, win::DWORD flags) override;
  win::HRESULT Clone(win::IStream** clone) override;

private:
  TStream* FStream;
  TStreamOwnership FOwnership;
};

// A stream over an interface it holds a reference to. A failing Read or Write moves what it
// could (possibly nothing); a failing Seek answers -1; a size the interface refuses raises
// EWriteError "Stream write error".
class TOleStream : public TStream {
  QUORVEX_CLASS(TOleStream, TStream)

public:
  explicit TOleStream(win::IStream* Stream) : FStream(Stream) {}

  win::IStream* GetIStream() const { return FStream.Get(); }
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;

private:
  win::ComPtr<win::IStream> FStream;
};

}  // namespace gui
