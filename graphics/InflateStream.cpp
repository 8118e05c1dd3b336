/*
 * Inflates zlib data on demand from a source stream that other code may also move. ReadInflated
 * refills FBuffer from the source, and seeking is built on it: forward moves read and discard, and
 * a rewind resets zlib and returns to FStartPosition. FSourcePosition must follow each source read
 * or seek made here, because the next read restores the source to it.
 */
#include "graphics/InflateStream.h"

#include <algorithm>
#include <array>
#include <limits>

namespace graphics {

const char* ZLibErrorText(int Code) {
  static constexpr const char* kTexts[] = {"need dictionary", "stream end",          "ok",
                                           "file error",      "stream error",        "data error",
                                           "insufficient memory", "buffer error",    "incompatible version"};
  // The table runs downwards from Z_NEED_DICT (2) to Z_VERSION_ERROR (-6), so Z_DATA_ERROR (-3)
  // gives index 2 + 3 = 5, "data error".
  return Code <= Z_NEED_DICT && Code >= Z_VERSION_ERROR ? kTexts[Z_NEED_DICT - Code] : "";
}

EZLibError::EZLibError(int Code) : gui::Exception(ZLibErrorText(Code)), FErrorCode(Code) {}

int CheckInflateResult(int Result) {
  if (Result < 0) throw EZDecompressionError(Result);
  return Result;
}

TCustomZStream::TCustomZStream(gui::TStream& Source)
    : FSource(Source), FSourcePosition(Source.Position()), FStartPosition(FSourcePosition) {}

void TCustomZStream::NotifyProgress() {
  if (OnProgress) OnProgress(this);
}

TZDecompressionStream::TZDecompressionStream(gui::TStream& Source) : TCustomZStream(Source) {
  FZStream.next_in = FBuffer.data();
  FZStream.avail_in = 0;
  CheckInflateResult(inflateInit(&FZStream));
}

TZDecompressionStream::~TZDecompressionStream() { inflateEnd(&FZStream); }

int64_t TZDecompressionStream::ReadInflated(void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  auto* out = static_cast<uint8_t*>(Buffer);
  int64_t room = Count;
  // Someone may have moved the source since the last read.
  if (FSource.Position() != FSourcePosition) FSource.SetPosition(FSourcePosition);
  // Each call starts from Z_OK, even after the data have ended. inflate then answers Z_STREAM_END
  // again without using input, the refilled bytes are given back below and the result is 0.
  int result = Z_OK;
  while (room > 0 && result != Z_STREAM_END) {
    if (FZStream.avail_in == 0) {
      const int64_t got = FSource.Read(FBuffer.data(), InputBufferSize);
      if (got <= 0) return Count - room;
      FZStream.next_in = FBuffer.data();
      FZStream.avail_in = uInt(got);
      FSourcePosition = FSource.Position();
      NotifyProgress();
    }
    // zlib counts output room in a uInt, so a larger request is served in several passes.
    const uInt chunk = uInt(std::min<int64_t>(room, std::numeric_limits<uInt>::max()));
    FZStream.next_out = out;
    FZStream.avail_out = chunk;
    result = CheckInflateResult(inflate(&FZStream, Z_NO_FLUSH));
    // Without the dictionary inflate would answer the same forever.
    if (result == Z_NEED_DICT) throw EZDecompressionError(result);
    out += chunk - FZStream.avail_out;
    room -= chunk - FZStream.avail_out;
  }
  if (result == Z_STREAM_END && FZStream.avail_in > 0) {
    // Give back what follows the compressed data.
    FSourcePosition = FSource.Seek(-int64_t(FZStream.avail_in), gui::soCurrent);
    FZStream.avail_in = 0;
  }
  return Count - room;
}

int64_t TZDecompressionStream::WriteRejected(const void*, int64_t) { throw EZDecompressionError(sZInvalidOperation); }

int64_t TZDecompressionStream::SeekInflated(int64_t Offset, gui::TSeekOrigin Origin) {
  const int64_t total = int64_t(FZStream.total_out);
  if (Offset == 0 && Origin == gui::soBeginning) {
    // Back to where the compressed data begin, which need not be the source's start.
    CheckInflateResult(inflateReset(&FZStream));
    FZStream.next_in = FBuffer.data();
    // Input still buffered belongs to the old position and must not be fed to the reset stream.
    FZStream.avail_in = 0;
    FSource.SetPosition(FStartPosition);
    FSourcePosition = FStartPosition;
  } else if (Origin == gui::soCurrent && Offset >= 0) {
    // An offset of 0 skips nothing, which makes this the way to ask for the position.
    Skip(Offset);
  } else if (Origin == gui::soBeginning && Offset > total) {
    Skip(Offset - total);
  } else if (Origin == gui::soEnd && Offset == 0) {
    std::array<uint8_t, 8192> scratch;
    while (ReadInflated(scratch.data(), int64_t(scratch.size())) != 0) {
    }
  } else {
    throw EZDecompressionError(sZInvalidOperation);
  }
  return int64_t(FZStream.total_out);
}

void TZDecompressionStream::Skip(int64_t Count) {
  std::array<uint8_t, 8192> scratch;
  // The last step may take Count below zero, which ends the loop: 10000 reads 8192, then 1808.
  for (; Count > 0; Count -= int64_t(scratch.size()))
    ReadBuffer(scratch.data(), std::min<int64_t>(Count, int64_t(scratch.size())));
}

}  // namespace graphics
