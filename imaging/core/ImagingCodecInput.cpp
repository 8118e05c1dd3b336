/*
 * Wraps a codec's I/O table so that short reads and writes become exceptions and decoders need no
 * result checks of their own. TReadAhead draws its blocks through a TCodecReader, so both move the
 * same source position, which can lie beyond what the decoder has used until GiveBack moves it
 * back. The free functions serve the steps before decoding: peeking at the content and refusing
 * impossible sizes.
 */
#include "imaging/core/ImagingCodecInput.h"

#include <algorithm>
#include <cstring>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingMessages.h"
#include "platform/gui/graphics/Graphic.h"

namespace imaging {

void RaiseCodecError(std::string_view message, std::initializer_list<gui::TVarRec> args) {
  throw EImagingError(gui::Format(message, args));
}

void CheckDeclaredSize(int64_t width, int64_t height) {
  if (!gui::WithinPixelCap(width, height)) RaiseCodecError(SImageTooManyPixels, {width, height, gui::MaxPicturePixels});
}

void CheckDeclaredSize(int64_t width, int64_t height, int64_t dataBytes, int64_t mostPixels) {
  CheckDeclaredSize(width, height);
  if (width * height > mostPixels) RaiseCodecError(SImageDataTooShort, {dataBytes, width, height});
}

int64_t PeekBytes(const TImagingIOTable& io, TImagingHandle handle, void* buffer, int64_t count) {
  if (!handle) return 0;
  const int64_t n = io.ReadBytes(handle, buffer, count);
  io.SeekTo(handle, -n, SeekFromCurrent);
  return n;
}

// ---- TCodecReader ------------------------------------------------------------------------

TCodecReader::TCodecReader(const TImagingIOTable& io, TImagingHandle handle, std::string_view truncated)
    : FIO(io), FHandle(handle), FTruncated(truncated), FSize(SourceSize(io, handle)) {}

void TCodecReader::Read(void* buffer, int64_t count) {
  if (count > 0 && FIO.ReadBytes(FHandle, buffer, count) != count) Truncated();
}

int64_t TCodecReader::ReadUpTo(void* buffer, int64_t count) {
  return count > 0 ? FIO.ReadBytes(FHandle, buffer, count) : 0;
}

void TCodecReader::Skip(int64_t offset) {
  const int64_t target = Position() + offset;
  // A target equal to FSize is allowed, so skipping exactly to the end succeeds and only a later
  // read fails.
  if (target < 0 || target > FSize || FIO.SeekTo(FHandle, target, SeekFromBeginning) != target) Truncated();
}

int64_t TCodecReader::Position() const { return FIO.CurrentPosition(FHandle); }

void TCodecReader::Truncated() const { RaiseCodecError(FTruncated); }

// ---- TReadAhead --------------------------------------------------------------------------

bool TReadAhead::Refill() {
  FPos = 0;
  FCount = size_t(FReader.ReadUpTo(FBuffer.data(), FUnread < 0 ? BlockSize : std::min(BlockSize, FUnread)));
  // With a limit of 20000 the first block takes 16384 bytes and the second 3616. A read that
  // yields nothing sets the rest to 0, so Available counts no bytes that the source cannot
  // deliver.
  if (FUnread >= 0) FUnread = FCount > 0 ? FUnread - int64_t(FCount) : 0;
  return FCount > 0;
}

void TReadAhead::Read(uint8_t* target, int64_t count) {
  while (count > 0) {
    // AtEnd refills an empty buffer, so one call can span several blocks. When the data end early,
    // the bytes copied so far stay in the target.
    if (AtEnd()) FReader.Truncated();
    const size_t n = std::min(size_t(count), FCount - FPos);
    std::memcpy(target, &FBuffer[FPos], n);
    FPos += n;
    target += n;
    count -= int64_t(n);
  }
}

void TReadAhead::GiveBack() {
  // After a block of 16384 bytes with 100 consumed, this skips by -16284.
  FReader.Skip(-int64_t(FCount - FPos));
  FPos = FCount = 0;
}

// ---- TCodecWriter ------------------------------------------------------------------------

void TCodecWriter::Write(const void* buffer, int64_t count) {
  if (count > 0 && FIO.WriteBytes(FHandle, buffer, count) != count) RaiseCodecError(FFailed);
}

TSavableImage::~TSavableImage() {
  if (MustBeFreed) ReleaseImageData(Image);
}

}  // namespace imaging
