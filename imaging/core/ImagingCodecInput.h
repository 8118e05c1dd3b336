#pragma once
// Reading and writing through a codec's copy of the I/O table for the codecs that take their
// data piece by piece: exact reads that raise the codec's own message when the data end
// early, a read-ahead buffer for byte- and token-wise decoders that hands back what it did
// not use, exact writes, and the savable image a codec releases after writing.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "imaging/ImagingIO.h"
#include "imaging/ImagingTypes.h"
#include "platform/gui/rtl/Format.h"

namespace imaging {

// Raises EImagingError with the formatted message.
[[noreturn]] void RaiseCodecError(std::string_view message, std::initializer_list<gui::TVarRec> args = {});

// Refuses a picture declared larger than gui::MaxPicturePixels. Decoders call it on their
// header, before they make anything for the pixels.
void CheckDeclaredSize(int64_t width, int64_t height);
// Refuses also a picture whose `dataBytes` of data decode to at most `mostPixels` pixels,
// fewer than it declares.
void CheckDeclaredSize(int64_t width, int64_t height, int64_t dataBytes, int64_t mostPixels);

// Reads up to count bytes for a content test and moves back by what was read; answers the
// bytes read (0 without a handle).
int64_t PeekBytes(const TImagingIOTable& io, TImagingHandle handle, void* buffer, int64_t count);

class TCodecReader {
public:
  // `truncated` is the message raised when a read runs short.
  TCodecReader(const TImagingIOTable& io, TImagingHandle handle, std::string_view truncated);

  void Read(void* buffer, int64_t count);
  // As many as there are, up to count.
  int64_t ReadUpTo(void* buffer, int64_t count);
  // Moves by `offset` from the current position (back when negative); raises when the new
  // position lies outside the data.
  void Skip(int64_t offset);
  int64_t Position() const;
  int64_t Size() const { return FSize; }
  int64_t Remaining() const { return FSize - Position(); }
  [[noreturn]] void Truncated() const;

  const TImagingIOTable& IO() const { return FIO; }
  TImagingHandle Handle() const { return FHandle; }

private:
  const TImagingIOTable& FIO;
  TImagingHandle FHandle;
  std::string_view FTruncated;
  int64_t FSize;
};

// Reads ahead in blocks for decoders that consume a byte at a time. GiveBack moves the
// source back to just after the last byte consumed; it must run before anything else reads
// from the source.
class TReadAhead {
public:
  static constexpr int64_t BlockSize = 16384;

  explicit TReadAhead(TCodecReader& reader) : FReader(reader), FBuffer(size_t(BlockSize)) {}
  // Over no more than `limit` bytes from the reader's position: the data end there.
  TReadAhead(TCodecReader& reader, int64_t limit)
      : FReader(reader), FBuffer(size_t(BlockSize)), FUnread(std::min(limit, reader.Remaining())) {}

  bool AtEnd() { return FPos == FCount && !Refill(); }
  // The next byte without consuming it, or -1 at the end of the data.
  int Peek() { return AtEnd() ? -1 : FBuffer[FPos]; }
  // Raises the reader's truncation message at the end of the data.
  uint8_t Next() {
    if (AtEnd()) FReader.Truncated();
    return FBuffer[FPos++];
  }
  void Read(uint8_t* target, int64_t count);
  // The bytes not yet consumed, buffered or still in the source.
  int64_t Available() const { return int64_t(FCount - FPos) + (FUnread < 0 ? FReader.Remaining() : FUnread); }
  void GiveBack();

private:
  bool Refill();

  TCodecReader& FReader;
  std::vector<uint8_t> FBuffer;
  size_t FPos = 0;
  size_t FCount = 0;
  int64_t FUnread = -1;  // bytes of a limited source not yet read ahead; -1 without a limit
};

class TCodecWriter {
public:
  TCodecWriter(const TImagingIOTable& io, TImagingHandle handle, std::string_view failed)
      : FIO(io), FHandle(handle), FFailed(failed) {}

  void Write(const void* buffer, int64_t count);
  void Write(std::string_view text) { Write(text.data(), int64_t(text.size())); }

private:
  const TImagingIOTable& FIO;
  TImagingHandle FHandle;
  std::string_view FFailed;
};

// The image a codec writes, from TImageFileFormat::MakeSavable; released at the end of the
// scope when it owns its pixels.
struct TSavableImage {
  TImageData Image;
  bool MustBeFreed = false;

  TSavableImage() = default;
  TSavableImage(const TSavableImage&) = delete;
  TSavableImage& operator=(const TSavableImage&) = delete;
  ~TSavableImage();
};

}  // namespace imaging
