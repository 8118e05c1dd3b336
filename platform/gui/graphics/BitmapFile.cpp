// TBitmap's BMP files: reading through the DIB reader, writing with a 40-byte header, the
// byte-counted form of stored descriptions, and the dormant state that keeps BMP bytes.
#include <cstring>
#include <limits>
#include <vector>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/DibReader.h"
#include "platform/gui/rtl/Resources.h"

namespace gui {
using namespace win;

namespace {

// Handed to the DIB reader as well, so a bad file header, info header or pixel block raises the
// same text.
constexpr const char* kInvalidBitmap = "Bitmap image is not valid";
constexpr size_t kFileHeaderSize = 14;

// Offsets in the parsed header count from the byte after the file header, while the file's own
// offset counts from its first byte; the 14 added or subtracted below converts between the two.
TDibImage DecodeBmp(std::span<const uint8_t> data) {
  if (data.size() < kFileHeaderSize || data[0] != 'B' || data[1] != 'M') throw EInvalidGraphic(kInvalidBitmap);
  const auto info = data.subspan(kFileHeaderSize);
  const dib::Header header = dib::ReadHeader(info, kInvalidBitmap);
  uint32_t offBits;
  // Copied bytewise because the field sits at byte 10, which is not 4-byte aligned; the size check
  // above guarantees it is there.
  std::memcpy(&offBits, data.data() + 10, 4);
  // The file says where its pixels are; a value pointing into the header is not believed.
  size_t start = header.pixelOffset;
  // With headerEnd 40, an offset of 54 gives start 40, but 50 is ignored and the header's own
  // pixelOffset stands.
  if (offBits >= kFileHeaderSize + header.headerEnd && offBits <= data.size()) start = offBits - kFileHeaderSize;
  // A truncated file can end before pixelOffset, and subspan must not start beyond the end.
  if (start > info.size()) throw EInvalidGraphic(kInvalidBitmap);
  return dib::DecodePixels(header, info.subspan(start), kInvalidBitmap);
}

// The rest of the stream, or `count` bytes of it; raises when the bytes are not there.
std::vector<uint8_t> ReadBytes(TStream& stream, int64_t count) {
  // The bound comes before the allocation, so an absurd count costs no memory.
  if (count < 0 || count > MaxImageBytes * 2) throw EInvalidGraphic(kInvalidBitmap);
  std::vector<uint8_t> bytes(size_t(count), 0);
  stream.ReadBuffer(bytes.data(), count);
  return bytes;
}

}  // namespace

// Everything from the current position to the end is taken as the image. Decoding finishes before
// AdoptImage is called, so a malformed file raises while the old image is still in place.
void TBitmap::LoadFromStream(TStream& Stream) {
  const int64_t count = Stream.Size() - Stream.Position();
  // Bytes already in memory are decoded where they lie.
  if (auto* memory = dynamic_cast<TCustomMemoryStream*>(&Stream)) {
    // A position past the end gives a negative count, which the cast to size_t would turn into a
    // huge length.
    if (count < 0) throw EInvalidGraphic(kInvalidBitmap);
    const auto* first = static_cast<const uint8_t*>(memory->Memory()) + Stream.Position();
    AdoptImage(DecodeBmp({first, size_t(count)}));
    // Decoding in place does not move the position, so it is put where reading the bytes would
    // have left it.
    Stream.Seek(0, soEnd);
  } else {
    AdoptImage(DecodeBmp(ReadBytes(Stream, count)));
  }
  Changed(this);
}

// Without a file header, only the parsed header tells where the pixels start. Clamping to the
// data's size keeps subspan valid; a truncated DIB then hands the decoder an empty span.
void TBitmap::LoadFromDIB(std::span<const uint8_t> Data) {
  const dib::Header header = dib::ReadHeader(Data, kInvalidBitmap);
  AdoptImage(dib::DecodePixels(header, Data.subspan(std::min(header.pixelOffset, Data.size())), kInvalidBitmap));
  Changed(this);
}

void TBitmap::LoadFromResourceName(win::HINSTANCE Instance, std::string_view ResName) {
  TResourceStream stream(Instance, ResName, RT_BITMAP);
  const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(stream.Memory()), size_t(stream.Size()));
  // A bare DIB begins with its header size (40 is 28 00 in hex), so it cannot be mistaken for the
  // letters BM.
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    AdoptImage(DecodeBmp(bytes));
    Changed(this);
  } else {
    LoadFromDIB(bytes);
  }
}

void TBitmap::LoadMappedResource(win::HINSTANCE Instance, std::string_view ResName) {
  LoadFromResourceName(Instance, ResName);
  // The loop below steps three bytes per pixel and relies on this format.
  SetPixelFormat(pf24bit);
  struct Mapping {
    win::COLORREF From;
    TColor To;
  };
  const Mapping map[] = {{RGB(255, 255, 255), clWindow}, {RGB(192, 192, 192), clBtnFace}, {RGB(128, 128, 128), clBtnShadow}};
  for (int y = 0; y < FHeight; ++y) {
    auto* p = static_cast<uint8_t*>(ScanLine(y));
    for (int x = 0; x < FWidth; ++x, p += 3) {
      // Compared as read, before any write, so a white pixel that becomes silver is not mapped a
      // second time.
      const win::COLORREF pixel = RGB(p[2], p[1], p[0]);
      for (const Mapping& m : map)
        if (pixel == m.From) {
          const win::COLORREF to = ColorToRGB(m.To);
          p[0] = GetBValue(to), p[1] = GetGValue(to), p[2] = GetRValue(to);
          break;
        }
    }
  }
  Changed(this);
}

// A dormant bitmap already holds a finished BMP file and is written without rebuilding the DIB.
// With no image at all, nothing is written.
void TBitmap::SaveToStream(TStream& Stream) {
  if (FDormant) {
    Stream.WriteBuffer(FDormant->Memory(), FDormant->Size());
    return;
  }
  if (!FImage.Handle()) return;
  const TPixelFormat format = FImage.PixelFormat();
  const auto& colors = FImage.Colors();
  // For 256 colours the table takes 1024 bytes, so the pixels start at 14 + 40 + 1024 = 1078. The
  // 12 bytes are the three colour masks.
  const uint32_t tableBytes = format == pf16bit ? 12 : uint32_t(colors.size() * sizeof(RGBQUAD));
  const uint32_t imageBytes = uint32_t(FImage.Stride() * FHeight);
  const uint32_t offBits = uint32_t(kFileHeaderSize + sizeof(BITMAPINFOHEADER) + tableBytes);

  uint8_t file[kFileHeaderSize] = {'B', 'M'};
  const uint32_t fileSize = offBits + imageBytes;
  std::memcpy(file + 2, &fileSize, 4);
  std::memcpy(file + 10, &offBits, 4);
  BITMAPINFOHEADER header;
  header.biWidth = FWidth;
  // A positive height means bottom-up rows, the order Bits() already has, so the pixels go out in
  // one write.
  header.biHeight = FHeight;
  header.biBitCount = WORD(BitsPerPixel(format));
  // Under BI_RGB, 16-bit pixels are read as 5-5-5; the 5-6-5 layout needs its masks spelled out.
  header.biCompression = format == pf16bit ? BI_BITFIELDS : BI_RGB;
  header.biSizeImage = imageBytes;
  header.biClrUsed = DWORD(colors.size());
  Stream.WriteBuffer(file, sizeof file);
  Stream.WriteBuffer(&header, sizeof header);
  if (format == pf16bit) {
    static constexpr DWORD kMasks[3] = {0xF800, 0x07E0, 0x001F};
    Stream.WriteBuffer(kMasks, sizeof kMasks);
  } else {
    Stream.WriteBuffer(colors.data(), tableBytes);
  }
  Stream.WriteBuffer(FImage.Bits(), imageBytes);
}

// Reads exactly the counted bytes, so the stream ends up at whatever follows the image. A count of
// 0 is how WriteData stores an empty bitmap.
void TBitmap::ReadData(TStream& Stream) {
  int32_t size = 0;
  Stream.ReadBuffer(&size, sizeof size);
  if (size == 0) return Assign(nullptr);
  // A count beyond the bytes present is refused before anything is allocated for it.
  if (size < 0 || size > Stream.Size() - Stream.Position()) throw EReadError("Stream read error");
  const auto bytes = ReadBytes(Stream, size);
  AdoptImage(DecodeBmp(bytes));
  Changed(this);
}

// The file is built in memory first because its length has to precede it.
void TBitmap::WriteData(TStream& Stream) {
  TMemoryStream bytes;
  if (!Empty()) SaveToStream(bytes);
  const int32_t size = int32_t(bytes.Size());
  Stream.WriteBuffer(&size, sizeof size);
  Stream.WriteBuffer(bytes.Memory(), size);
}

void TBitmap::Dormant() {
  if (!FImage.Handle()) return;
  auto bytes = std::make_unique<TMemoryStream>();
  SaveToStream(*bytes);
  // Must come before FDormant is set, since DropImage also discards a dormant copy.
  DropImage();
  FDormant = std::move(bytes);
}

// Rebuilds the DIB from the dormant bytes. The file records only the real pixel layout, so the
// format label is carried over: a pfDevice bitmap would otherwise come back as a 32-bit one.
void TBitmap::ImageNeeded() {
  if (!FDormant) return;
  const auto bytes = std::move(FDormant);
  const TPixelFormat label = FPixelFormat;
  ReplaceImage(DecodeBmp({static_cast<const uint8_t*>(bytes->Memory()), size_t(bytes->Size())}));
  FPixelFormat = label;
}

}  // namespace gui
