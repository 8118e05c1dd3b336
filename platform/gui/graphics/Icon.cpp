#include "platform/gui/graphics/Icon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/DibReader.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/gui/streams/ByteReader.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/PixelFormats.h"
#include "platform/win/icons/Icons.h"

namespace gui {
using namespace win;

namespace {

constexpr const char* kInvalidIcon = "Icon image is not valid";
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

int64_t Stride(int64_t width, int bits) { return ((width * bits + 31) / 32) * 4; }

struct Candidate {
  std::span<const uint8_t> bytes;
  dib::Header header;
  POINT hotSpot{};  // cursors
};

// The bitmap images of the directory (entries that are PNG or malformed are left out), and
// the one to show: closest to 32 x 32, then the most bits per pixel, then the first.
// Cursor files (type 2) hold the same directory with each entry's hot spot where an icon
// entry has its planes and bit count.
constexpr size_t kIconHeaderBytes = 6;

// The number of images the header of a file of `fileBytes` lists, whose directory the file
// holds; raises EInvalidGraphic otherwise.
size_t DirectoryEntries(std::span<const uint8_t> file, uint64_t fileBytes, uint16_t type) {
  const ByteReader in(file, kInvalidIcon);
  if (in.U16(0) != 0 || in.U16(2) != type || in.U16(4) == 0) in.Fail();
  const size_t count = in.U16(4);
  if (kIconHeaderBytes + 16 * count > fileBytes) in.Fail();
  return count;
}

std::optional<Candidate> ChooseImage(std::span<const uint8_t> file, uint16_t type = 1) {
  const ByteReader in(file, kInvalidIcon);
  const size_t count = DirectoryEntries(file, file.size(), type);
  std::optional<Candidate> best;
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = 6 + 16 * i;
    const size_t size = in.U32(entry + 8), offset = in.U32(entry + 12);
    if (offset > file.size() || size > file.size() - offset || size < sizeof kPngSignature) continue;
    const auto bytes = file.subspan(offset, size);
    if (std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0) continue;
    Candidate c{bytes, {}, {LONG(in.U16(entry + 4)), LONG(in.U16(entry + 6))}};
    try {
      c.header = dib::ReadHeader(bytes, kInvalidIcon, true);
    } catch (const EInvalidGraphic&) {
      continue;
    }
    auto distance = [](const dib::Header& h) { return std::abs(h.width - 32) + std::abs(h.height - 32); };
    if (!best || distance(c.header) < distance(best->header) ||
        (distance(c.header) == distance(best->header) && c.header.bits > best->header.bits))
      best = c;
  }
  return best;
}

// Whether any of the 32-bit pixels of a row has a non-zero alpha byte.
bool AlphaIn(const uint8_t* row, int width) {
  for (int x = 0; x < width; ++x)
    if (row[4 * x + 3]) return true;
  return false;
}

// The stored colour pixels, which must hold every row of a plainly stored image (no bit
// fields), and row `row` of them counted from the top.
std::span<const uint8_t> StoredPixels(const Candidate& c) {
  const dib::Header& h = c.header;
  const auto pixels = c.bytes.subspan(std::min(h.pixelOffset, c.bytes.size()));
  const int64_t stride = Stride(h.width, h.bits), rowBytes = (int64_t(h.width) * h.bits + 7) / 8;
  if (int64_t(pixels.size()) < stride * (h.height - 1) + rowBytes) throw EInvalidGraphic(kInvalidIcon);
  return pixels;
}

const uint8_t* StoredRow(const Candidate& c, std::span<const uint8_t> pixels, int row) {
  const dib::Header& h = c.header;
  return pixels.data() + Stride(h.width, h.bits) * (h.topDown ? row : h.height - 1 - row);
}

// The AND mask stored after the colour rows (bottom-up, like the mask image's rows), or
// nullptr when the image stops before it.
const uint8_t* StoredMask(const Candidate& c) {
  const dib::Header& h = c.header;
  const size_t maskBytes = size_t(Stride(h.width, 1)) * size_t(h.height);
  const size_t maskAt = h.pixelOffset + size_t(Stride(h.width, h.bits) * h.height);
  return maskAt <= c.bytes.size() && maskBytes <= c.bytes.size() - maskAt ? c.bytes.data() + maskAt : nullptr;
}

// Whether any stored pixel of a 32-bit image has alpha.
bool AnyStoredAlpha(const Candidate& c) {
  const dib::Header& h = c.header;
  const uint8_t* stored = c.bytes.data() + h.pixelOffset;
  for (int y = 0; y < h.height; ++y)
    if (AlphaIn(stored + size_t(Stride(h.width, 32)) * size_t(y), h.width)) return true;
  return false;
}

// The colour image: whole, or (with Sampling) only the pixels a stretch to its size picks,
// where the image is stored plainly (no bit fields). A 24-bit image is sampled straight into
// the 32-bit pixels with a zero fourth byte that the OS icon turns it into.
TDibImage ColorImage(const Candidate& c, const TStretchSampling* sampling) {
  const dib::Header& h = c.header;
  if (!sampling) return dib::DecodePixels(h, c.bytes.subspan(std::min(h.pixelOffset, c.bytes.size())), kInvalidIcon);
  const auto pixels = StoredPixels(c);
  const int64_t rowBytes = (int64_t(h.width) * h.bits + 7) / 8;
  const bool widen = h.bits == 24;
  TDibImage image(sampling->Width(), sampling->Height(), widen ? pf32bit : h.format, h.colors);
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* in = StoredRow(c, pixels, sampling->Rows()[size_t(y)]);
    uint8_t* out = image.ScanLine(y);
    if (!widen) {
      sampling->Gather(in, out, h.bits);
      continue;
    }
    // Four bytes a pixel where the row holds them (the fourth, the next pixel's, is cleared).
    for (const int column : sampling->Columns()) {
      const size_t at = 3 * size_t(column);
      uint32_t pixel = 0;
      if (at + 4 <= size_t(rowBytes)) std::memcpy(&pixel, in + at, 4);
      else std::memcpy(&pixel, in + at, 3);
      pixel &= 0xFFFFFF;
      std::memcpy(out, &pixel, 4);
      out += 4;
    }
  }
  return image;
}

// The AND mask stored after the colour rows, of the pixels Color holds (all of them, or those
// Sampling picks); a 32-bit image without a mask takes it from alpha.
TDibImage MaskImage(const Candidate& c, const TDibImage& color, const TStretchSampling* sampling) {
  const dib::Header& h = c.header;
  TDibImage mask(color.Width(), color.Height(), pf1bit);
  const size_t stride = size_t(Stride(h.width, 1));
  if (const uint8_t* stored = StoredMask(c)) {
    if (!sampling) std::memcpy(mask.Bits(), stored, stride * size_t(h.height));
    for (int y = 0; sampling && y < mask.Height(); ++y)
      sampling->Gather(stored + stride * size_t(h.height - 1 - sampling->Rows()[size_t(y)]), mask.ScanLine(y), 1);
  } else if (h.bits == 32) {
    for (int y = 0; y < mask.Height(); ++y)
      for (int x = 0; x < mask.Width(); ++x)
        if (color.ScanLine(y)[4 * x + 3] == 0) mask.ScanLine(y)[x / 8] |= uint8_t(0x80 >> (x % 8));
  } else {
    throw EInvalidGraphic(kInvalidIcon);
  }
  return mask;
}

// The OS icon of one image's colour pixels (all of them, or those Sampling picked) and the
// AND mask after them. A 32-bit image without a mask takes it from alpha.
HICON IconOf(const Candidate& c, const TDibImage& color, const TStretchSampling* sampling, bool cursor) {
  const TDibImage mask = MaskImage(c, color, sampling);
  const ICONINFO info = cursor ? ICONINFO{FALSE, DWORD(c.hotSpot.x), DWORD(c.hotSpot.y), mask.Handle(), color.Handle()}
                               : ICONINFO{TRUE, DWORD(color.Width() / 2), DWORD(color.Height() / 2), mask.Handle(),
                                          color.Handle()};
  HICON icon = CreateIconIndirect(&info);
  if (!icon) throw EInvalidGraphic(kInvalidIcon);
  return icon;
}

HICON MakeIcon(const Candidate& c, bool cursor = false) { return IconOf(c, ColorImage(c, nullptr), nullptr, cursor); }

// The OS icon of only the pixels Sampling picks. Each pixel of an icon is drawn from its
// mask and colour alone, so drawn at its size it gives what the whole icon drawn and
// stretched there gives. nullptr where it cannot be made so: an image with bit fields, or a
// 32-bit one whose alpha (which makes the whole icon blend) lies only in pixels not picked.
HICON MakeSampledIcon(const Candidate& c, TStretchSampling& sampling) {
  const dib::Header& h = c.header;
  if (h.compression != BI_RGB || h.convert) return nullptr;
  sampling.SetSource(h.width, h.height);
  const TDibImage color = ColorImage(c, &sampling);
  if (h.bits == 32) {
    bool sampledAlpha = false;
    for (int y = 0; y < color.Height() && !sampledAlpha; ++y) sampledAlpha = AlphaIn(color.ScanLine(y), color.Width());
    if (!sampledAlpha && AnyStoredAlpha(c)) return nullptr;
  }
  return IconOf(c, color, &sampling, false);
}

// The colour of the pixel at Column of a stored row as the OS icon holds it: B, G, R and
// alpha (0 but at 32 bits); palette pixels through Palette.
template <int Bits>
uint32_t StoredColor(const uint8_t* row, int column, const uint32_t* palette) {
  if constexpr (Bits == 32) {
    uint32_t pixel;
    std::memcpy(&pixel, row + 4 * size_t(column), 4);
    return pixel;
  } else if constexpr (Bits == 24) {
    const uint8_t* p = row + 3 * size_t(column);
    return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  } else {
    constexpr int perByte = 8 / Bits;
    const int shift = 8 - Bits * (column % perByte + 1);
    return palette[(row[column / perByte] >> shift) & ((1 << Bits) - 1)];
  }
}

// Draws the picked pixels of a plainly stored image onto white, as its sampled icon drawn on
// white does: each through its mask bit (clear shows the colour, set inverts the white under
// it; a 32-bit image without a mask has every bit set) or, when Blend, by its alpha alone.
template <int Bits>
void DrawPickedOnWhite(const Candidate& c, const TStretchSampling& sampling, bool blend, TBitmap& target) {
  const dib::Header& h = c.header;
  const auto pixels = StoredPixels(c);
  const uint8_t* mask = StoredMask(c);
  const size_t maskStride = size_t(Stride(h.width, 1));
  uint32_t palette[256] = {};
  for (size_t i = 0; Bits <= 8 && i < h.colors.size() && i < 256; ++i) palette[i] = gdi::QuadToBgra(h.colors[i]);
  const std::vector<int>& columns = sampling.Columns();
  for (int y = 0; y < sampling.Height(); ++y) {
    const int row = sampling.Rows()[size_t(y)];
    const uint8_t* in = StoredRow(c, pixels, row);
    const uint8_t* maskRow = mask ? mask + maskStride * size_t(h.height - 1 - row) : nullptr;
    auto* out = static_cast<uint8_t*>(target.ScanLine(y));
    // A row whose picked mask bits are all clear (the bytes holding them, whole) shows its
    // colours as they are: at 24 bits, a plain copy of the picked pixels.
    const bool clear = !blend && maskRow &&
                       std::all_of(maskRow + (columns.front() >> 3), maskRow + (columns.back() >> 3) + 1,
                                   [](uint8_t bits) { return bits == 0; });
    if (Bits == 24 && clear) {
      sampling.Gather(in, out, 24);
      continue;
    }
    for (const int column : columns) {
      uint32_t color = StoredColor<Bits>(in, column, palette);
      if (blend) {
        // Premultiplied by its alpha and laid over white.
        const uint32_t alpha = color >> 24, under = gdi::Mul255(0xFF, 255 - alpha);
        for (int shift = 0; shift < 24; shift += 8)
          out[shift / 8] = uint8_t(std::min<uint32_t>(255, gdi::Mul255((color >> shift) & 0xFF, alpha) + under));
      } else {
        if (!clear && (!maskRow || (maskRow[column >> 3] >> (~column & 7)) & 1)) color = ~color;
        out[0] = uint8_t(color), out[1] = uint8_t(color >> 8), out[2] = uint8_t(color >> 16);
      }
      out += 3;
    }
  }
}

// Draws the image's sampled icon straight onto white into Target, made a 24-bit bitmap of
// the sampling's size, without making the icon. False, Target unchanged, where no sampled
// icon would be made (bit fields, alpha only in pixels not picked) or for 16 bits a pixel.
bool DrawSampledOnWhite(const Candidate& c, TStretchSampling& sampling, TBitmap& target) {
  const dib::Header& h = c.header;
  const bool drawnBits = h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 24 || h.bits == 32;
  if (h.compression != BI_RGB || h.convert || !drawnBits) return false;
  sampling.SetSource(h.width, h.height);
  const auto pixels = StoredPixels(c);
  if (!StoredMask(c) && h.bits != 32) throw EInvalidGraphic(kInvalidIcon);
  // Any alpha in the picked pixels makes the whole icon blend; alpha only in the others
  // would make the whole icon, loaded whole, blend.
  bool blend = false;
  for (int y = 0; h.bits == 32 && y < sampling.Height() && !blend; ++y) {
    const uint8_t* in = StoredRow(c, pixels, sampling.Rows()[size_t(y)]);
    for (const int column : sampling.Columns()) blend = blend || in[4 * size_t(column) + 3];
  }
  if (h.bits == 32 && !blend && AnyStoredAlpha(c)) return false;
  if (target.PixelFormat() != pf24bit || target.Width() != sampling.Width() || target.Height() != sampling.Height())
    target.AdoptImage(TDibImage(sampling.Width(), sampling.Height(), pf24bit));
  switch (h.bits) {
    case 1: DrawPickedOnWhite<1>(c, sampling, false, target); break;
    case 4: DrawPickedOnWhite<4>(c, sampling, false, target); break;
    case 8: DrawPickedOnWhite<8>(c, sampling, false, target); break;
    case 24: DrawPickedOnWhite<24>(c, sampling, false, target); break;
    default: DrawPickedOnWhite<32>(c, sampling, blend, target); break;
  }
  target.SetModified(true);
  return true;
}

void Put16(std::vector<uint8_t>& out, uint16_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// An icon file with the one image of `icon`: 32-bit colour, or the monochrome XOR image.
std::vector<uint8_t> IconFile(HICON icon, int width, int height) {
  ICONINFO info;
  if (!GetIconInfo(icon, &info)) return {};
  const int bits = info.hbmColor ? 32 : 1;
  const size_t xorBytes = size_t(Stride(width, bits) * height), andBytes = size_t(Stride(width, 1) * height);
  const size_t table = bits == 1 ? 8 : 0, imageBytes = 40 + table + xorBytes + andBytes;
  std::vector<uint8_t> out;
  for (uint16_t v : {0, 1, 1}) Put16(out, v);
  out.insert(out.end(), {uint8_t(width), uint8_t(height), 0, 0});
  Put16(out, 1);
  Put16(out, uint16_t(bits));
  Put32(out, uint32_t(imageBytes));
  Put32(out, 22);
  for (uint32_t v : {40u, uint32_t(width), uint32_t(2 * height)}) Put32(out, v);
  Put16(out, 1);
  Put16(out, uint16_t(bits));
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  if (bits == 1) out.insert(out.end(), {0, 0, 0, 0, 255, 255, 255, 0});
  const size_t pixels = out.size();
  out.resize(pixels + xorBytes + andBytes);
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } dib{};
  dib.header.biSize = 40;
  dib.header.biWidth = width;
  dib.header.biHeight = height;
  dib.header.biPlanes = 1;
  HDC dc = CreateCompatibleDC(nullptr);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(&dib);
  uint8_t* xorBits = out.data() + pixels;
  dib.header.biBitCount = 1;
  if (info.hbmColor) {
    GetDIBits(dc, info.hbmMask, 0, UINT(height), xorBits + xorBytes, bmi, DIB_RGB_COLORS);
    dib.header.biBitCount = 32;
    GetDIBits(dc, info.hbmColor, 0, UINT(height), xorBits, bmi, DIB_RGB_COLORS);
  } else {
    // A monochrome icon's mask holds the AND image above the XOR image: bottom-up, XOR comes first.
    dib.header.biHeight = 2 * height;
    GetDIBits(dc, info.hbmMask, 0, UINT(2 * height), xorBits, bmi, DIB_RGB_COLORS);
  }
  DeleteDC(dc);
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return out;
}

}  // namespace

TIcon::~TIcon() {
  if (FHandle) DestroyIcon(FHandle);
}

void TIcon::Replace(HICON handle, std::vector<uint8_t> data) {
  if (FHandle && FHandle != handle) DestroyIcon(FHandle);
  FHandle = handle;
  FData = std::move(data);
  SIZE size{0, 0};
  if (handle) GetIconSize(handle, &size);
  FWidth = size.cx;
  FHeight = size.cy;
  Changed(this);
}

HCURSOR CreateCursorFromFile(std::span<const uint8_t> File) {
  try {
    const auto image = ChooseImage(File, 2);
    return image ? MakeIcon(*image, true) : nullptr;
  } catch (const EInvalidGraphic&) {
    return nullptr;
  }
}

HCURSOR LoadCursorResource(HINSTANCE Instance, const char* Name) {
  HRSRC resource = FindResource(Instance, Name, RT_CURSOR);
  if (!resource) return nullptr;
  const auto* bytes = static_cast<const uint8_t*>(LoadResource(Instance, resource));
  return bytes ? CreateCursorFromFile({bytes, SizeofResource(Instance, resource)}) : nullptr;
}

TLoadedAs TIcon::Load(TStream& Stream, TStretchSampling* Sampling, TBitmap* OnWhite) {
  const int64_t count = Stream.Size() - Stream.Position();
  if (count < 6 || count > MaxImageBytes) throw EInvalidGraphic(kInvalidIcon);
  // The header is judged before the rest is read: what is no icon costs its first bytes.
  std::vector<uint8_t> data(kIconHeaderBytes);
  Stream.ReadBuffer(data.data(), int64_t(kIconHeaderBytes));
  DirectoryEntries(data, uint64_t(count), 1);
  data.resize(size_t(count));
  Stream.ReadBuffer(data.data() + kIconHeaderBytes, count - int64_t(kIconHeaderBytes));
  const auto image = ChooseImage(data);
  if (!image) throw EInvalidGraphic(kInvalidIcon);
  if (OnWhite && DrawSampledOnWhite(*image, *Sampling, *OnWhite)) return TLoadedAs::DrawnOnWhite;
  HICON icon = Sampling ? MakeSampledIcon(*image, *Sampling) : nullptr;
  const bool sampled = icon != nullptr;
  if (!icon) icon = MakeIcon(*image);
  // Only an icon loaded whole keeps its bytes; nothing of a sampled one outlives the load.
  Replace(icon, sampled ? std::vector<uint8_t>() : std::move(data));
  return sampled ? TLoadedAs::Sampled : TLoadedAs::Whole;
}

void TIcon::LoadFromStream(TStream& Stream) { Load(Stream, nullptr, nullptr); }

bool TIcon::LoadSampled(TStream& Stream, TStretchSampling& Sampling) {
  return Load(Stream, &Sampling, nullptr) == TLoadedAs::Sampled;
}

TLoadedAs TIcon::LoadSampledOnWhite(TStream& Stream, TStretchSampling& Sampling, TBitmap& Target) {
  return Load(Stream, &Sampling, &Target);
}

void TIcon::SaveToStream(TStream& Stream) {
  if (FData.empty() && FHandle) FData = IconFile(FHandle, FWidth, FHeight);
  Stream.WriteBuffer(FData.data(), int64_t(FData.size()));
}

void TIcon::SetHandle(HICON Value) {
  if (Value != FHandle) Replace(Value, {});
}

HICON TIcon::ReleaseHandle() {
  HICON handle = FHandle;
  FHandle = nullptr;
  Replace(nullptr, {});
  return handle;
}

void TIcon::Assign(const TPersistent* Source) {
  const auto* icon = dynamic_cast<const TIcon*>(Source);
  if (Source && !icon) return inherited::Assign(Source);
  if (icon == this) return;
  Replace(icon && icon->FHandle ? CopyIcon(icon->FHandle) : nullptr, icon ? icon->FData : std::vector<uint8_t>());
}

void TIcon::SetWidth(int Value) {
  if (Value != FWidth) throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

void TIcon::SetHeight(int Value) {
  if (Value != FHeight) throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (FHandle) DrawIconEx(ACanvas->Handle(), Rect.left, Rect.top, FHandle, RectWidth(Rect), RectHeight(Rect), 0, nullptr, DI_NORMAL);
}

}  // namespace gui
