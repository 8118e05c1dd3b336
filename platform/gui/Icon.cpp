/*
 * Turns icon and cursor files into system handles and icons back into files. Loading runs through
 * ChooseImage, which picks one directory entry, and MakeIcon, which decodes it into a colour and a
 * mask bitmap; IconFile goes the other way, from handle to bytes. TIcon keeps a handle beside the
 * file bytes it came from, and Replace swaps the two together, refreshes the size and reports the
 * change. A handle set from outside has no bytes until SaveToStream builds them.
 */
#include "platform/gui/Icon.h"

#include <cstring>
#include <cstdlib>
#include <optional>

#include "platform/gui/Bitmap.h"
#include "platform/gui/ByteReader.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/DibReader.h"
#include "platform/gui/Resources.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"

namespace gui {
using namespace win;

namespace {

constexpr const char* kInvalidIcon = "Icon image is not valid";
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Bytes per row, padded to a multiple of 4 as in every DIB: 17 pixels at 1 bit take 4 bytes, 33
// pixels take 8.
int64_t Stride(int64_t width, int bits) { return ((width * bits + 31) / 32) * 4; }

struct Candidate {
  // A view into the caller's file buffer, which must outlive the candidate.
  std::span<const uint8_t> bytes;
  dib::Header header;
  POINT hotSpot{};  // cursors
};

// The bitmap images of the directory (entries that are PNG or malformed are left out), and
// the one to show: closest to 32 x 32, then the most bits per pixel, then the first.
// Cursor files (type 2) hold the same directory with each entry's hot spot where an icon
// entry has its planes and bit count.
std::optional<Candidate> ChooseImage(std::span<const uint8_t> file, uint16_t type = 1) {
  const ByteReader in(file, kInvalidIcon);
  if (in.U16(0) != 0 || in.U16(2) != type || in.U16(4) == 0) in.Fail();
  const size_t count = in.U16(4);
  in.Need(6, 16 * count);
  std::optional<Candidate> best;
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = 6 + 16 * i;
    const size_t size = in.U32(entry + 8), offset = in.U32(entry + 12);
    // The offset is tested first, since the subtraction would wrap for an offset past the end.
    // Comparing size with the remainder also avoids a sum that could overflow. Entries shorter
    // than the signature must go before memcmp reads 8 bytes.
    if (offset > file.size() || size > file.size() - offset || size < sizeof kPngSignature) continue;
    const auto bytes = file.subspan(offset, size);
    if (std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0) continue;
    // For an icon these two fields are the planes and bit count; MakeIcon uses the hot spot for
    // cursors only.
    Candidate c{bytes, {}, {LONG(in.U16(entry + 4)), LONG(in.U16(entry + 6))}};
    try {
      c.header = dib::ReadHeader(bytes, kInvalidIcon, true);
    } catch (const EInvalidGraphic&) {
      continue;
    }
    auto distance = [](const dib::Header& h) { return std::abs(h.width - 32) + std::abs(h.height - 32); };
    // Strict comparisons keep the first of equals. 16 x 16 and 48 x 48 are both at distance 32, so
    // there the bit count decides.
    if (!best || distance(c.header) < distance(best->header) ||
        (distance(c.header) == distance(best->header) && c.header.bits > best->header.bits))
      best = c;
  }
  return best;
}

// The OS icon for one image: its colour pixels and the AND mask after them. A 32-bit image
// without a mask takes it from alpha.
HICON MakeIcon(const Candidate& c, bool cursor = false) {
  const dib::Header& h = c.header;
  const ByteReader in(c.bytes, kInvalidIcon);
  // The clamp keeps subspan within its precondition when the header puts the pixels past the end;
  // DecodePixels then gets an empty span.
  TDibImage color = dib::DecodePixels(h, c.bytes.subspan(std::min(h.pixelOffset, c.bytes.size())), kInvalidIcon);
  TDibImage mask(h.width, h.height, pf1bit);
  const size_t maskBytes = size_t(Stride(h.width, 1) * h.height);
  // For 32 x 32 at 32 bits the colour rows take 128 * 32 = 4096 bytes, and the mask after them 4 *
  // 32 = 128.
  const size_t maskAt = h.pixelOffset + size_t(Stride(h.width, h.bits) * h.height);
  if (maskAt <= c.bytes.size() && maskBytes <= c.bytes.size() - maskAt) {
    std::memcpy(mask.Bits(), c.bytes.data() + maskAt, maskBytes);
  } else if (h.bits == 32) {
    // Alpha is the fourth byte of a pixel, and a set mask bit lets the background through. The
    // leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
    for (int y = 0; y < h.height; ++y)
      for (int x = 0; x < h.width; ++x)
        if (color.ScanLine(y)[4 * x + 3] == 0) mask.ScanLine(y)[x / 8] |= uint8_t(0x80 >> (x % 8));
  } else {
    in.Fail();
  }
  // CreateIconIndirect copies both bitmaps, so color and mask may be destroyed on return. An icon
  // gets its centre as hot spot.
  const ICONINFO info = cursor ? ICONINFO{FALSE, DWORD(c.hotSpot.x), DWORD(c.hotSpot.y), mask.Handle(), color.Handle()}
                               : ICONINFO{TRUE, DWORD(h.width / 2), DWORD(h.height / 2), mask.Handle(), color.Handle()};
  HICON icon = CreateIconIndirect(&info);
  if (!icon) in.Fail();
  return icon;
}

// Low byte first on any host: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& out, uint16_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// An icon file with the one image of `icon`: 32-bit colour, or the monochrome XOR image.
std::vector<uint8_t> IconFile(HICON icon, int width, int height) {
  ICONINFO info;
  if (!GetIconInfo(icon, &info)) return {};
  // A monochrome icon has no colour bitmap. At 32 x 32 it then takes 40 + 8 + 128 + 128 = 304
  // image bytes.
  const int bits = info.hbmColor ? 32 : 1;
  const size_t xorBytes = size_t(Stride(width, bits) * height), andBytes = size_t(Stride(width, 1) * height);
  const size_t table = bits == 1 ? 8 : 0, imageBytes = 40 + table + xorBytes + andBytes;
  std::vector<uint8_t> out;
  for (uint16_t v : {0, 1, 1}) Put16(out, v);
  // Each dimension has one byte, so 256 is stored as 0, which the format reads as 256.
  out.insert(out.end(), {uint8_t(width), uint8_t(height), 0, 0});
  Put16(out, 1);
  Put16(out, uint16_t(bits));
  Put32(out, uint32_t(imageBytes));
  // The image starts right after the 6-byte header and its one 16-byte entry.
  Put32(out, 22);
  // The height counts the XOR and AND images together, hence the doubling.
  for (uint32_t v : {40u, uint32_t(width), uint32_t(2 * height)}) Put32(out, v);
  Put16(out, 1);
  Put16(out, uint16_t(bits));
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  if (bits == 1) out.insert(out.end(), {0, 0, 0, 0, 255, 255, 255, 0});
  const size_t pixels = out.size();
  out.resize(pixels + xorBytes + andBytes);
  // For 1-bit images GetDIBits also writes a colour table, so two entries must follow the header.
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
  // Taken after the last resize; growing out from here on would leave it dangling.
  uint8_t* xorBits = out.data() + pixels;
  dib.header.biBitCount = 1;
  if (info.hbmColor) {
    // The mask is fetched while the header still says 1 bit; the same header then serves for the
    // colour.
    GetDIBits(dc, info.hbmMask, 0, UINT(height), xorBits + xorBytes, bmi, DIB_RGB_COLORS);
    dib.header.biBitCount = 32;
    GetDIBits(dc, info.hbmColor, 0, UINT(height), xorBits, bmi, DIB_RGB_COLORS);
  } else {
    // A monochrome icon's mask holds the AND image above the XOR image: bottom-up, XOR comes first.
    dib.header.biHeight = 2 * height;
    GetDIBits(dc, info.hbmMask, 0, UINT(2 * height), xorBits, bmi, DIB_RGB_COLORS);
  }
  DeleteDC(dc);
  // GetIconInfo creates these bitmaps for the caller, who has to delete them.
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return out;
}

}  // namespace

TIcon::~TIcon() {
  if (FHandle) DestroyIcon(FHandle);
}

// Takes ownership of handle. Passing the current handle again does not destroy it, and a null
// handle leaves the size at 0 x 0.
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

// The resource is read as a complete cursor file, directory included. Memory from LoadResource
// needs no release.
HCURSOR LoadCursorResource(HINSTANCE Instance, const char* Name) {
  HRSRC resource = FindResource(Instance, Name, RT_CURSOR);
  if (!resource) return nullptr;
  const auto* bytes = static_cast<const uint8_t*>(LoadResource(Instance, resource));
  return bytes ? CreateCursorFromFile({bytes, SizeofResource(Instance, resource)}) : nullptr;
}

void TIcon::LoadFromStream(TStream& Stream) {
  const int64_t count = Stream.Size() - Stream.Position();
  // Fewer than 6 bytes cannot hold the file header; the upper limit is enforced before the buffer
  // is allocated.
  if (count < 6 || count > MaxImageBytes) throw EInvalidGraphic(kInvalidIcon);
  std::vector<uint8_t> data(static_cast<size_t>(count));
  Stream.ReadBuffer(data.data(), count);
  const auto image = ChooseImage(data);
  if (!image) throw EInvalidGraphic(kInvalidIcon);
  // If MakeIcon throws, Replace is not entered and the old icon stays. Moving a vector keeps its
  // buffer, so the views in image hold whichever argument is built first.
  Replace(MakeIcon(*image), std::move(data));
}

void TIcon::SaveToStream(TStream& Stream) {
  // The built bytes are kept, so later saves write the same data again.
  if (FData.empty() && FHandle) FData = IconFile(FHandle, FWidth, FHeight);
  Stream.WriteBuffer(FData.data(), int64_t(FData.size()));
}

void TIcon::SetHandle(HICON Value) {
  if (Value != FHandle) Replace(Value, {});
}

HICON TIcon::ReleaseHandle() {
  HICON handle = FHandle;
  // Cleared first so that Replace does not destroy the handle, which now belongs to the caller.
  FHandle = nullptr;
  Replace(nullptr, {});
  return handle;
}

void TIcon::Assign(const TPersistent* Source) {
  const auto* icon = dynamic_cast<const TIcon*>(Source);
  if (Source && !icon) return inherited::Assign(Source);
  if (icon == this) return;
  // CopyIcon gives this object a handle of its own, since each destructor destroys one. A null
  // Source empties the icon.
  Replace(icon && icon->FHandle ? CopyIcon(icon->FHandle) : nullptr, icon ? icon->FData : std::vector<uint8_t>());
}

// The current value is accepted, so SetSize with unchanged dimensions passes.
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
