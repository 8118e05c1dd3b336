#pragma once
// TZDecompressionStream: a read-only, forward-only stream that inflates zlib data (RFC 1950)
// taken from another stream, starting at that stream's position when it is created. When
// the compressed data end, the source is left on the first byte after them, so that what
// follows can be read next.
#include <cstdint>
#include <vector>

#include <zlib.h>

#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/streams/Streams.h"

namespace graphics {

// A zlib failure: zlib's text for the code, and the code.
class EZLibError : public gui::Exception {
public:
  explicit EZLibError(int Code);
  explicit EZLibError(std::string Message) : gui::Exception(std::move(Message)) {}

  int ErrorCode() const { return FErrorCode; }

private:
  int FErrorCode = 0;
};
QUORVEX_EXCEPTION(EZDecompressionError, EZLibError);

inline constexpr const char* sZInvalidOperation = "Invalid ZStream operation!";

// zlib's text for a result code ("ok", "data error", ...); empty for unknown codes.
const char* ZLibErrorText(int Code);
// A negative zlib result raises EZDecompressionError for it; others pass through.
int CheckInflateResult(int Result);

class TCustomZStream : public gui::TStream {
  QUORVEX_CLASS(TCustomZStream, gui::TStream)

public:
  explicit TCustomZStream(gui::TStream& Source);

  // Called after every refill of the input buffer.
  gui::TNotifyEvent OnProgress;

protected:
  void NotifyProgress();

  static constexpr int InputBufferSize = 65536;

  gui::TStream& FSource;
  int64_t FSourcePosition;  // where the data consumed so far end in the source
  const int64_t FStartPosition;  // where the compressed data begin in the source
  z_stream FZStream{};
  std::vector<uint8_t> FBuffer = std::vector<uint8_t>(InputBufferSize);
};

class TZDecompressionStream : public TCustomZStream {
  QUORVEX_CLASS(TZDecompressionStream, TCustomZStream)

public:
  // Raises EZDecompressionError when zlib cannot start.
  explicit TZDecompressionStream(gui::TStream& Source);
  ~TZDecompressionStream() override;

  int64_t Read(void* Buffer, int64_t Count) override { return ReadInflated(Buffer, Count); }
  int64_t Write(const void* Buffer, int64_t Count) override { return WriteRejected(Buffer, Count); }
  int64_t Seek(int64_t Offset, gui::TSeekOrigin Origin) override { return SeekInflated(Offset, Origin); }

  // Up to Count inflated bytes; fewer only when the source runs dry or the data end.
  // Corrupt data raise EZDecompressionError with zlib's text ("data error").
  int64_t ReadInflated(void* Buffer, int64_t Count);
  // Always raises EZDecompressionError "Invalid ZStream operation!".
  [[noreturn]] int64_t WriteRejected(const void* Buffer, int64_t Count);
  // Forward only: offset 0 from the beginning starts the data again, forward moves inflate
  // and discard (EReadError when the data end first), offset 0 from the end reads to the end.
  // Anything else raises "Invalid ZStream operation!". Answers the inflated position.
  int64_t SeekInflated(int64_t Offset, gui::TSeekOrigin Origin);

private:
  void Skip(int64_t Count);
};

}  // namespace graphics
