/*
 * Builds test pictures in memory and writes them in the format the file name asks for. Pattern
 * makes the pixels, Altered and ChangedBytes start from its result, and WritePicture picks an
 * encoder by extension: the class library, hand-built bytes or the imaging library. Metafiles are
 * assembled record by record in a TBytes, and their size fields are filled in once the last record
 * is known. The noise icon goes through the same icon writer as ordinary pictures. Two further
 * functions read and restart the process's peak memory count through /proc.
 */
#include "app/tests/FinderFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <tuple>

#include "imaging/Imaging.h"
#include "imaging/ImagingFileFormat.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/FileNames.h"
#include "platform/gui/graphics/JPEGImage.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/rtl/StrUtils.h"

namespace app::testing {
namespace {

using namespace gui;

// A growing byte buffer for file formats that store the low byte first: U32(0x00A05020) appends 20
// 50 A0 00. SetU32 overwrites four bytes that must already be there, and copies them in the
// machine's own order, which agrees with U32 on a little-endian machine.
class TBytes {
public:
  void U8(uint32_t v) { FData.push_back(uint8_t(v)); }
  void U16(uint32_t v) { U8(v), U8(v >> 8); }
  void U32(uint32_t v) { U16(v), U16(v >> 16); }
  void Raw(const uint8_t* p, size_t n) { FData.insert(FData.end(), p, p + n); }
  void SetU32(size_t at, uint32_t v) { std::memcpy(&FData[at], &v, 4); }
  size_t Size() const { return FData.size(); }
  const std::vector<uint8_t>& Data() const { return FData; }

private:
  std::vector<uint8_t> FData;
};

void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// TPixels rows are packed at Width * 3 bytes, while the bitmap lays out its rows in its own way,
// so each row is copied to the address ScanLine gives for it.
void ToBitmap(const TPixels& pixels, TBitmap& bitmap) {
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(pixels.Width, pixels.Height);
  for (int y = 0; y < pixels.Height; ++y)
    std::memcpy(bitmap.ScanLine(y), &pixels.Bytes[size_t(y) * size_t(pixels.Width) * 3], size_t(pixels.Width) * 3);
}

// An icon file of one image of Bits per pixel. Rows run from the top, each packed without
// padding: Pixels of (Width * Bits + 7) / 8 bytes, Mask of (Width + 7) / 8 bytes.
std::vector<uint8_t> IconFile(int Width, int Height, int Bits, const std::vector<uint32_t>& Palette,
                              const uint8_t* Pixels, const uint8_t* Mask) {
  // File rows are padded to a multiple of 4 bytes, the caller's are not. A 24-bit image 200 wide
  // has 600 pixel bytes and stride 600, but 25 mask bytes and stride 28; with 200 rows and no
  // palette imageBytes is 40 + 628 * 200 = 125640.
  const size_t pixelBytes = (size_t(Width) * size_t(Bits) + 7) / 8, maskBytes = (size_t(Width) + 7) / 8;
  const size_t pixelStride = (pixelBytes + 3) & ~size_t(3), maskStride = (maskBytes + 3) & ~size_t(3);
  const size_t imageBytes = 40 + Palette.size() * 4 + (pixelStride + maskStride) * size_t(Height);
  TBytes b;
  b.U16(0), b.U16(1), b.U16(1);
  // Width, height and palette size get one byte each here, so 256 is stored as 0. For the sides
  // the format reads 0 as 256; the full values follow in the image's own header.
  b.U8(uint32_t(Width)), b.U8(uint32_t(Height)), b.U8(uint32_t(Palette.size())), b.U8(0), b.U16(1), b.U16(uint32_t(Bits));
  // The image starts at offset 22, after the 6-byte file header and its single 16-byte directory
  // entry.
  b.U32(uint32_t(imageBytes)), b.U32(22);
  // The height is doubled because the format counts the colour rows and the mask rows together.
  b.U32(40), b.U32(uint32_t(Width)), b.U32(uint32_t(Height) * 2), b.U16(1), b.U16(uint32_t(Bits));
  b.U32(0), b.U32(0), b.U32(0), b.U32(0), b.U32(uint32_t(Palette.size())), b.U32(0);
  for (uint32_t c : Palette) b.U32(c);
  const uint8_t pad[4] = {};
  // The format stores the bottom row first, so both loops walk the caller's top-down rows
  // backwards.
  for (int y = Height - 1; y >= 0; --y) {
    b.Raw(Pixels + size_t(y) * pixelBytes, pixelBytes);
    b.Raw(pad, pixelStride - pixelBytes);
  }
  for (int y = Height - 1; y >= 0; --y) {
    if (Mask) b.Raw(Mask + size_t(y) * maskBytes, maskBytes);
    else b.Raw(std::vector<uint8_t>(maskBytes).data(), maskBytes);
    b.Raw(pad, maskStride - maskBytes);
  }
  return b.Data();
}

// One 24-bit image, opaque (its mask all zero).
std::vector<uint8_t> IconFile(const TPixels& p) { return IconFile(p.Width, p.Height, 24, {}, p.Bytes.data(), nullptr); }

// Black where the blue byte is dark, white elsewhere.
std::vector<uint8_t> PortableBitMap(const TPixels& p) {
  const std::string header = "P4\n" + std::to_string(p.Width) + " " + std::to_string(p.Height) + "\n";
  std::vector<uint8_t> out(header.begin(), header.end());
  for (int y = 0; y < p.Height; ++y)
    for (int x = 0; x < p.Width; x += 8) {
      // The leftmost pixel takes the highest bit and a set bit is black. Each row starts on a new
      // byte: a width of 10 gives two bytes, the second with its six low bits left at zero.
      uint8_t bits = 0;
      for (int i = 0; i < 8 && x + i < p.Width; ++i)
        if (p.Bytes[(size_t(y) * size_t(p.Width) + size_t(x + i)) * 3] < 128) bits |= uint8_t(0x80 >> i);
      out.push_back(bits);
    }
  return out;
}

// 24 bits as three planes of run-length coded rows (the imaging library only reads PCX).
std::vector<uint8_t> Paintbrush(const TPixels& p) {
  TBytes b;
  b.U8(10), b.U8(5), b.U8(1), b.U8(8);
  // The corners are inclusive, so a 200-pixel side is stored as 199.
  b.U16(0), b.U16(0), b.U16(uint32_t(p.Width - 1)), b.U16(uint32_t(p.Height - 1)), b.U16(96), b.U16(96);
  for (int i = 0; i < 48; ++i) b.U8(0);
  b.U8(0), b.U8(3), b.U16(uint32_t(p.Width)), b.U16(1);
  while (b.Size() < 128) b.U8(0);
  for (int y = 0; y < p.Height; ++y)
    for (int plane = 2; plane >= 0; --plane)  // red, green, blue
      for (int x = 0; x < p.Width;) {
        const uint8_t v = p.Bytes[(size_t(y) * size_t(p.Width) + size_t(x)) * 3 + size_t(plane)];
        // Runs are looked for within one plane of one row, so none crosses a row's end. The count
        // has six bits of its byte, hence the limit of 63.
        int run = 1;
        while (x + run < p.Width && run < 63 &&
               p.Bytes[(size_t(y) * size_t(p.Width) + size_t(x + run)) * 3 + size_t(plane)] == v)
          ++run;
        // A byte of 0xC0 or more would be read as a count, so such a value gets a count even when
        // it stands alone: a single 220 becomes C1 DC. A lone 40 is written as it is, and 25 of
        // them become D9 28.
        if (run > 1 || v >= 0xC0) b.U8(0xC0u | uint32_t(run));
        b.U8(v);
        x += run;
      }
  return b.Data();
}

// Expects the extension without its dot. The pixels are copied in one block, which relies on the
// image having the same packed B G R rows as TPixels.
void WriteImagingFormat(const std::string& path, const TPixels& p, const std::string& ext) {
  imaging::TImageData image;
  ASSERT_TRUE(imaging::CreateImageData(p.Width, p.Height, imaging::TDataFormat::R8G8B8, image));
  std::memcpy(image.Bits, p.Bytes.data(), p.Bytes.size());
  TMemoryStream stream;
  // The outcome is kept until the image has been released, because a failed ASSERT_TRUE returns
  // from the function at once.
  const bool written = imaging::WriteImageStream(ext, stream, image);
  imaging::ReleaseImageData(image);
  ASSERT_TRUE(written) << ext;
  stream.SaveToFile(path);
}

}  // namespace

TPixels Pattern(int XFactor, int YFactor) {
  TPixels p{200 * XFactor, 200 * YFactor, {}};
  p.Bytes.resize(size_t(p.Width) * size_t(p.Height) * 3);
  for (int y = 0; y < p.Height; ++y)
    for (int x = 0; x < p.Width; ++x) {
      // Integer division gives XFactor neighbouring columns the same px: at factor 2, columns 0
      // and 1 both take the value of column 0.
      const int px = x / XFactor, py = y / YFactor;
      uint8_t* b = p.At(x, y);
      // Blue and green wrap modulo 256, so px + py = 300 gives 44. Red is a chequerboard of
      // 25-pixel squares, alternating between 40 and 220.
      b[0] = uint8_t(px + py);
      b[1] = uint8_t(px * 3 - py);
      b[2] = uint8_t((px / 25 + py / 25) % 2 ? 220 : 40);
    }
  return p;
}

TPixels Altered() {
  TPixels p = Pattern();
  for (int y = 50; y < 150; ++y)
    for (int x = 50; x < 150; ++x)
      for (int c = 0; c < 3; ++c) p.At(x, y)[c] ^= 0xFF;
  return p;
}

// Each touched byte moves by exactly one. Count must not exceed the pattern's 120000 bytes; 20000
// is about 16.7 percent of them, 33 full rows and 200 bytes of the next.
TPixels ChangedBytes(int Count) {
  TPixels p = Pattern();
  for (int i = 0; i < Count; ++i) p.Bytes[size_t(i)] ^= 0x01;
  return p;
}

// The path must have an extension: with an empty one, substr(1) at the end throws. Metafiles have
// no branch here and are made by WriteMetafile.
void WritePicture(const std::string& Path, const TPixels& Pixels) {
  const std::string ext = LowerCase(ExtractFileExt(Path));
  if (ext == ".bmp" || ext == ".jpg") {
    TBitmap bitmap;
    ToBitmap(Pixels, bitmap);
    if (ext == ".bmp") return bitmap.SaveToFile(Path);
    TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    return jpeg.SaveToFile(Path);
  }
  if (ext == ".ico") return Save(Path, IconFile(Pixels));
  if (ext == ".pbm") return Save(Path, PortableBitMap(Pixels));
  if (ext == ".pcx") return Save(Path, Paintbrush(Pixels));
  WriteImagingFormat(Path, Pixels, ext.substr(1));
}

namespace {

// A record's size is counted in 16-bit words and includes its own three-word head, so five
// parameters give 8. Callers list the parameters in the file's order, the reverse of the drawing
// call's: a rectangle is bottom, right, top, left.
void WmfRecord(TBytes& b, uint16_t function, std::initializer_list<uint16_t> params) {
  b.U32(uint32_t(3 + params.size())), b.U16(function);
  for (uint16_t p : params) b.U16(p);
}

// A placeable metafile's headers, Side x Side units at 96 units per inch, and its window over
// them; the header's offset, whose size in words is set once the records are written.
size_t StartPlaceable(TBytes& b, uint16_t side, uint16_t objects, uint32_t largestRecord) {
  b.U32(0x9AC6CDD7), b.U16(0), b.U16(0), b.U16(0), b.U16(side), b.U16(side), b.U16(96), b.U32(0);
  uint16_t sum = 0;
  // The checksum is the exclusive or of the ten words written so far, so it has to be computed
  // before anything else is appended.
  for (size_t i = 0; i < 20; i += 2) sum ^= uint16_t(b.Data()[i] | b.Data()[i + 1] << 8);
  b.U16(sum);
  const size_t header = b.Size();
  b.U16(1), b.U16(9), b.U16(0x300), b.U32(0), b.U16(objects), b.U32(largestRecord), b.U16(0);
  WmfRecord(b, 0x020B, {0, 0});        // window origin
  WmfRecord(b, 0x020C, {side, side});  // window extent
  return header;
}

}  // namespace

void WriteMetafile(const std::string& Path, uint8_t Shade, uint32_t FrameSide, uint32_t FrameHeight) {
  // Colours hold red in the lowest byte, so the outer one is red 0x20, green 0x50, blue 0xA0.
  // Multiplying by 0x00010101 repeats Shade in the three channels: 0x80 gives 0x808080.
  const uint32_t outer = 0x00A05020, inner = 0x00010101u * Shade;
  TBytes b;
  if (LowerCase(ExtractFileExt(Path)) == ".emf") {
    // A FrameHeight of 0 asks for a square frame. The rectangles below keep their fixed
    // coordinates whatever the frame, so a larger one has an undrawn part.
    const uint32_t height = FrameHeight ? FrameHeight : FrameSide;
    // 0.01 mm at 96 dpi: 5292 for 200 pixels
    const uint32_t frame = (FrameSide * 2540 + 95) / 96, frameHeight = (height * 2540 + 95) / 96;
    b.U32(1), b.U32(88);
    b.U32(0), b.U32(0), b.U32(FrameSide - 1), b.U32(height - 1);  // bounds, pixels
    b.U32(0), b.U32(0), b.U32(frame), b.U32(frameHeight);
    b.U32(0x464D4520), b.U32(0x10000), b.U32(0), b.U32(0);  // size and record count set below
    b.U16(3), b.U16(0), b.U32(0), b.U32(0), b.U32(0);
    b.U32(0), b.U32(0), b.U32(0), b.U32(0);  // no reference device: 96 dpi
    // Starts at 1 because the header counts as a record; the steps below add their own. The
    // finished file has 10 records in 268 bytes.
    uint32_t records = 1;
    b.U32(38), b.U32(28), b.U32(1), b.U32(5), b.U32(0), b.U32(0), b.U32(0), ++records;  // null pen
    b.U32(37), b.U32(12), b.U32(1), ++records;
    for (const auto& [index, colour, l, t, r, bt] :
         {std::tuple{2u, outer, 0u, 0u, 200u, 200u}, std::tuple{2u, inner, 40u, 60u, 160u, 140u}}) {
      b.U32(39), b.U32(24), b.U32(index), b.U32(0), b.U32(colour), b.U32(0), ++records;
      b.U32(37), b.U32(12), b.U32(index), ++records;
      b.U32(43), b.U32(24), b.U32(l), b.U32(t), b.U32(r), b.U32(bt), ++records;
    }
    b.U32(14), b.U32(20), b.U32(0), b.U32(16), b.U32(20), ++records;
    b.SetU32(48, uint32_t(b.Size()));
    b.SetU32(52, records);
    return Save(Path, b.Data());
  }
  // The wmf form is 200 units square whatever frame was asked for. Its largest record is the
  // pen's, 8 words.
  const size_t header = StartPlaceable(b, 200, 3, 8);
  const auto record = [&](uint16_t function, std::initializer_list<uint16_t> params) { WmfRecord(b, function, params); };
  record(0x02FA, {5, 0, 0, 0, 0});  // null pen, object 0
  record(0x012D, {0});
  for (const auto& [colour, l, t, r, bt] : {std::tuple{outer, 0, 0, 200, 200}, std::tuple{inner, 40, 60, 160, 140}}) {
    record(0x02FC, {0, uint16_t(colour), uint16_t(colour >> 16), 0});  // solid brush, object 1
    record(0x012D, {1});
    record(0x041B, {uint16_t(bt), uint16_t(r), uint16_t(t), uint16_t(l)});
    // Deleting the brush frees its slot. A new object takes the lowest free one, so the second
    // brush is object 1 again and the same select record fits both passes.
    record(0x01F0, {1});
  }
  record(0x0000, {});
  // The size is in words and leaves out the 22-byte placeable header in front: here (178 - 22) / 2
  // = 78.
  b.SetU32(header + 6, uint32_t((b.Size() - header) / 2));
  return Save(Path, b.Data());
}

// Side is limited because the rectangles reach to 2 * Side, which a wmf stores in a signed 16-bit
// word: 16383 gives 32766, which still fits.
void WriteFullFrameMetafile(const std::string& Path, uint16_t Side, int Count) {
  constexpr uint32_t kGrey = 0x005A5A5A;
  TBytes b;
  if (LowerCase(ExtractFileExt(Path)) == ".emf") {
    const uint32_t frame = (Side * 2540u + 95) / 96;
    b.U32(1), b.U32(88), b.U32(0), b.U32(0), b.U32(Side - 1u), b.U32(Side - 1u), b.U32(0), b.U32(0), b.U32(frame),
        b.U32(frame);
    b.U32(0x464D4520), b.U32(0x10000), b.U32(0), b.U32(0);  // size and record count set below
    b.U16(3), b.U16(0), b.U32(0), b.U32(0), b.U32(0), b.U32(0), b.U32(0), b.U32(0), b.U32(0);
    b.U32(39), b.U32(24), b.U32(1), b.U32(0), b.U32(kGrey), b.U32(0);  // solid brush
    b.U32(37), b.U32(12), b.U32(1);
    b.U32(38), b.U32(28), b.U32(2), b.U32(5), b.U32(0), b.U32(0), b.U32(0);  // null pen
    b.U32(37), b.U32(12), b.U32(2);
    // Without an outline a rectangle leaves its right and bottom pixels out, at whatever
    // scale it is played: it reaches well past the picture, which clips it.
    for (int i = 0; i < Count; ++i) b.U32(43), b.U32(24), b.U32(0), b.U32(0), b.U32(2u * Side), b.U32(2u * Side);
    b.U32(14), b.U32(20), b.U32(0), b.U32(16), b.U32(20);
    b.SetU32(48, uint32_t(b.Size()));
    // The six records besides the rectangles are the header, two creations, two selections and the
    // end record.
    b.SetU32(52, uint32_t(Count + 6));
    return Save(Path, b.Data());
  }
  const size_t header = StartPlaceable(b, Side, 2, 8);
  const auto record = [&](uint16_t function, std::initializer_list<uint16_t> params) { WmfRecord(b, function, params); };
  record(0x02FC, {0, uint16_t(kGrey), uint16_t(kGrey >> 16), 0});  // solid brush, object 0
  record(0x012D, {0});
  record(0x02FA, {5, 0, 0, 0, 0});  // null pen, object 1
  record(0x012D, {1});
  for (int i = 0; i < Count; ++i) record(0x041B, {uint16_t(2 * Side), uint16_t(2 * Side), 0, 0});
  record(0x0000, {});
  b.SetU32(header + 6, uint32_t((b.Size() - header) / 2));
  return Save(Path, b.Data());
}

void WriteNoiseIcon(const std::string& Path, int Width, int Height, int Bits) {
  // The seed depends on the arguments alone, so the same size and depth give the same file on each
  // run. The order of the noise calls matters too, since they share this state.
  uint32_t state = uint32_t(Width * 131 + Height * 7 + Bits);
  const auto noise = [&state](size_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint8_t& v : bytes) v = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    return bytes;
  };
  std::vector<uint8_t> pixels = noise((size_t(Width) * size_t(Bits) + 7) / 8 * size_t(Height));
  if (Bits == 32)  // alpha: a third clear, a third opaque, the rest in between
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = pixels[i] < 85 ? 0 : pixels[i] < 170 ? 255 : pixels[i];
  std::vector<uint32_t> palette;
  if (Bits <= 8) {
    const std::vector<uint8_t> colours = noise(size_t(4) << Bits);
    // Four noise bytes are drawn per colour and the fourth is dropped, which leaves the entry's
    // top byte zero.
    for (size_t i = 0; i < colours.size(); i += 4) palette.push_back((uint32_t(colours[i]) | colours[i + 1] << 8 | colours[i + 2] << 16));
    if (Bits == 1) palette = {0x000000, 0xFFFFFF};  // a monochrome icon
  }
  const std::vector<uint8_t> mask = noise((size_t(Width) + 7) / 8 * size_t(Height));
  Save(Path, IconFile(Width, Height, Bits, palette, pixels.data(), mask.data()));
}

int64_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The line gives the figure in kB; stoll skips the blanks before it and stops at the unit, so
  // 2048 kB returns 2097152. Without such a line the result is 0.
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  return 0;
}

int64_t ResetPeakResident() {
  // The temporary stream is closed at the end of this statement, so the reset has reached the
  // kernel before the count is read.
  std::ofstream("/proc/self/clear_refs") << "5";
  return PeakResidentBytes();
}

std::string PaletteJp2(const std::string& CodeStream, uint32_t Width, uint32_t Height) {
  const auto big = [](uint64_t value, int bytes) {
    std::string b;
    for (int i = bytes - 1; i >= 0; --i) b += char(value >> (8 * i));
    return b;
  };
  // A box's length includes its own 8 bytes of length and type, so 12 bytes of contents are
  // announced as 20.
  const auto box = [&](const char* type, const std::string& contents) {
    return big(contents.size() + 8, 4) + type + contents;
  };
  std::string palette = big(256, 2) + char(3) + std::string(3, char(7));  // 256 entries of 3 8-bit columns
  // The third column wraps modulo 256: entry 40 is 40, 215, 24. Depths are stored less one, hence
  // the 7 for 8 bits above.
  for (int i = 0; i < 256; ++i) palette += {char(i), char(255 - i), char(i * 7)};
  std::string mapping;
  // Each entry sends component 0 through one palette column, so a single index yields three
  // channels.
  for (int column = 0; column < 3; ++column) mapping += big(0, 2) + char(1) + char(column);
  const std::string header = box("ihdr", big(Height, 4) + big(Width, 4) + big(1, 2) + char(7) + char(7) + char(0) + char(0)) +
                             box("colr", std::string{char(1), 0, 0} + big(16, 4)) + box("pclr", palette) +
                             box("cmap", mapping);
  return box("jP  ", big(0x0D0A870A, 4)) + box("ftyp", std::string("jp2 ") + big(0, 4) + "jp2 ") +
         box("jp2h", header) + box("jp2c", CodeStream);
}

}  // namespace app::testing
