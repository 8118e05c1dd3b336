/*
 * Keeps a picture as a bottom-up DIB section and offers it for drawing, pixel access and exchange
 * of GDI handles. TDibImage owns the section and its colour table, while TBitmap adds a palette, a
 * mask, transparency and a canvas whose memory context has the section selected. A change of size
 * or format builds a second image, copies the pixels over and swaps it in through ReplaceImage.
 * The context must be released before the section is deleted or handed out, because GDI neither
 * deletes a selected bitmap nor selects it into a second context.
 */
#include "platform/gui/graphics/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"

namespace gui {
using namespace win;

// The canvas of a bitmap: a memory context holding the bitmap, made when drawing needs it and
// freed whenever the bitmap's GDI object changes or someone takes its handle.
class TBitmapCanvas : public TCanvas {
  QUORVEX_CLASS(TBitmapCanvas, TCanvas)

public:
  explicit TBitmapCanvas(TBitmap* bitmap) : FBitmap(bitmap) {}
  ~TBitmapCanvas() override { FreeContext(); }

  // The context without selecting the tools.
  HDC ContextHandle() {
    RequiredState({csHandleValid});
    return CurrentHandle();
  }

  void FreeContext() {
    HDC dc = CurrentHandle();
    if (!dc) return;
    // The canvas lets go of the context first. The earlier bitmap is then selected back, so that
    // the image is free again when the context is deleted.
    SetHandle(nullptr);
    if (FOldBitmap) SelectObject(dc, FOldBitmap);
    FOldBitmap = nullptr;
    DeleteDC(dc);
  }

protected:
  void CreateHandle() override {
    // The image has to be in place before its handle is read below.
    FBitmap->ImageNeeded();
    HDC dc = CreateCompatibleDC(nullptr);
    // An empty bitmap has no handle; the context then keeps the bitmap it was created with.
    if (FBitmap->FImage.Handle()) FOldBitmap = SelectObject(dc, FBitmap->FImage.Handle());
    SetHandle(dc);
  }

private:
  TBitmap* FBitmap;
  HGDIOBJ FOldBitmap = nullptr;
};

namespace {

bool IsPaletteFormat(TPixelFormat f) { return f == pf1bit || f == pf4bit || f == pf8bit; }

// The colours a palette format gets when nothing else is given: black and white, the sixteen
// standard colours, or a grey ramp (index = level).
std::vector<RGBQUAD> DefaultColors(int bits) {
  static constexpr uint8_t kSixteen[16][3] = {{0, 0, 0},     {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                                              {128, 0, 0},   {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                                              {128, 128, 128}, {0, 0, 255}, {0, 255, 0},   {0, 255, 255},
                                              {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};  // B, G, R
  std::vector<RGBQUAD> colors(size_t(1) << bits);
  for (size_t i = 0; i < colors.size(); ++i) {
    if (bits == 4) {
      colors[i] = {kSixteen[i][0], kSixteen[i][1], kSixteen[i][2], 0};
    } else {
      // With 1 bit the two levels are 0 and 255; with 8 bits the divisor is 255, so entry i gets
      // level i.
      const uint8_t level = uint8_t(i * 255 / (colors.size() - 1));
      colors[i] = {level, level, level, 0};
    }
  }
  return colors;
}

// A BITMAPINFO for a bottom-up DIB of the format, with its colour table or bit-field masks.
struct DibInfo {
  BITMAPINFOHEADER header;
  // Must follow the header directly, because Info hands both out as one BITMAPINFO. 256 entries
  // are enough for 8 bits, the largest palette format, so the colours passed in must not exceed
  // that.
  RGBQUAD table[256];

  DibInfo(int width, int height, TPixelFormat format, const std::vector<RGBQUAD>& colors) {
    header.biWidth = width;
    // A positive height makes the DIB bottom-up.
    header.biHeight = height;
    header.biBitCount = WORD(BitsPerPixel(format));
    if (format == pf16bit) {
      // Five bits of red, six of green and five of blue. With BI_BITFIELDS the masks stand where
      // the colour table would begin, so they are copied into the table.
      static constexpr DWORD kMasks[3] = {0xF800, 0x07E0, 0x001F};
      header.biCompression = BI_BITFIELDS;
      std::memcpy(table, kMasks, sizeof kMasks);
    }
    if (IsPaletteFormat(format)) {
      header.biClrUsed = DWORD(colors.size());
      std::copy(colors.begin(), colors.end(), table);
    }
  }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

// The caller owns the palette returned. LOGPALETTE already contains one entry, so the buffer is
// one entry larger than needed.
HPALETTE PaletteOf(std::span<const PALETTEENTRY> entries) {
  std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(buffer.data());
  log->palVersion = 0x300;
  log->palNumEntries = WORD(entries.size());
  std::copy(entries.begin(), entries.end(), log->palPalEntry);
  return CreatePalette(log);
}

}  // namespace

int BitsPerPixel(TPixelFormat Format) {
  // Indexed by the format's ordinal, so the numbers must stay in the order in which TPixelFormat
  // declares its values.
  static constexpr int kBits[] = {32, 1, 4, 8, 16, 16, 24, 32, 32};
  return kBits[Format];
}

// ---- TDibImage --------------------------------------------------------------------

TDibImage::TDibImage(int Width, int Height, TPixelFormat Format, std::span<const RGBQUAD> Colors)
    : FWidth(Width), FHeight(Height), FPixelFormat(Format) {
  if (IsPaletteFormat(Format)) {
    const size_t size = size_t(1) << BitsPerPixel(Format);
    FColors = Colors.empty() ? DefaultColors(BitsPerPixel(Format)) : std::vector<RGBQUAD>(Colors.begin(), Colors.end());
    // Forces the table to the full size of the format: 16 colours given for 8 bits leave entries
    // 16 to 255 black, and surplus colours are cut off.
    FColors.resize(size);
    for (RGBQUAD& c : FColors) c.rgbReserved = 0;
  }
  void* bits = nullptr;
  // Compared by division: the byte count of the largest sizes does not fit 64 bits.
  if (Width > 0 && Height > 0 && Stride() <= MaxImageBytes / Height) {
    const DibInfo info(Width, Height, Format, FColors);
    FHandle = CreateDIBSection(nullptr, info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  }
  // A width or height of zero ends here as well, so callers have to deal with empty sizes before
  // they construct an image.
  if (!FHandle) throw EOutOfResources("Out of system resources");
  FBits = static_cast<uint8_t*>(bits);
}

// The assignment begins with Reset, which reads FHandle, so this relies on the members having
// initial values in the class.
TDibImage::TDibImage(TDibImage&& other) noexcept { *this = std::move(other); }

TDibImage& TDibImage::operator=(TDibImage&& other) noexcept {
  if (this == &other) return *this;
  Reset();
  FHandle = std::exchange(other.FHandle, nullptr);
  FBits = std::exchange(other.FBits, nullptr);
  FWidth = std::exchange(other.FWidth, 0);
  FHeight = std::exchange(other.FHeight, 0);
  FPixelFormat = std::exchange(other.FPixelFormat, pfDevice);
  FColors = std::move(other.FColors);
  other.FColors.clear();
  return *this;
}

TDibImage::~TDibImage() { Reset(); }

// The section must not be selected into a context at this point, or DeleteObject fails; TBitmap
// frees its canvas context beforehand.
void TDibImage::Reset() noexcept {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  FBits = nullptr;
  FWidth = FHeight = 0;
  FColors.clear();
}

// Rows are padded to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 gives 3
// units, and the row takes 12 bytes. The width is widened first so that the product does not
// overflow an int.
ptrdiff_t TDibImage::Stride() const { return ((ptrdiff_t(FWidth) * BitsPerPixel(FPixelFormat) + 31) / 32) * 4; }

// ---- TBitmap ------------------------------------------------------------------------

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  if (FMaskHandle) DeleteObject(FMaskHandle);
  // Destroyed explicitly while FImage still exists, since the canvas context may have the image
  // selected.
  FCanvas.reset();
  DropPalette();
}

// Builds the mask anew and deletes the one from the previous call, so a handle is good until the
// next call. The bitmap keeps ownership. Pixels of the transparent colour become 1, and an empty
// bitmap gives null.
HBITMAP TBitmap::MaskHandle() {
  if (FMaskHandle) DeleteObject(FMaskHandle);
  FMaskHandle = nullptr;
  if (Empty()) return nullptr;
  const COLORREF transparent = ColorToRGB(TransparentColor());
  FMaskHandle = CreateBitmap(FWidth, FHeight, 1, 1, nullptr);
  HDC source = Canvas()->Handle();
  HDC mask = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mask, FMaskHandle);
  // A copy to monochrome turns the source's background colour into 1 and the rest into 0.
  const COLORREF back = SetBkColor(source, transparent);
  BitBlt(mask, 0, 0, FWidth, FHeight, source, 0, 0, SRCCOPY);
  // The context belongs to the canvas, so its background colour is put back.
  SetBkColor(source, back);
  SelectObject(mask, old);
  DeleteDC(mask);
  return FMaskHandle;
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TBitmapCanvas>(this);
    // Drawing on the canvas is reported as a change of the bitmap.
    FCanvas->OnChange = Bind(this, &TBitmap::Changed);
  }
  return FCanvas.get();
}

HDC TBitmap::ImageDc() {
  Canvas();
  return FCanvas->ContextHandle();
}

HBITMAP TBitmap::Handle() {
  ImageNeeded();
  // A bitmap can be selected into one context at a time, so the canvas lets go before the caller
  // gets the handle. A locked canvas is in use and keeps its context.
  if (FCanvas && FCanvas->LockCount() == 0) FCanvas->FreeContext();
  return FImage.Handle();
}

void TBitmap::DropImage() {
  if (FCanvas) FCanvas->FreeContext();
  FImage = TDibImage();
  FDormant.reset();
}

// Deletes a palette set from outside just like a derived one, since SetPalette takes ownership.
void TBitmap::DropPalette() {
  if (FPalette) DeleteObject(FPalette);
  FPalette = nullptr;
  FPaletteGiven = false;
}

void TBitmap::ReplaceImage(TDibImage&& image) {
  DropImage();
  FImage = std::move(image);
  FWidth = FImage.Width();
  FHeight = FImage.Height();
  FPixelFormat = FImage.PixelFormat();
  // A palette derived from the old colours no longer fits the new image and is dropped; one that
  // was given stays.
  if (!FPaletteGiven) DropPalette();
}

// For an image from outside: even a given palette goes, because the new image brings its own
// colours.
void TBitmap::AdoptImage(TDibImage&& Image) {
  DropPalette();
  ReplaceImage(std::move(Image));
}

HBITMAP TBitmap::ReleaseHandle() {
  ImageNeeded();
  if (FCanvas) FCanvas->FreeContext();
  HBITMAP handle = FImage.FHandle;
  // Cleared before Reset, which would otherwise delete the section the caller now owns.
  FImage.FHandle = nullptr;
  FImage.Reset();
  FWidth = FHeight = 0;
  FPixelFormat = pfDevice;
  DropPalette();
  return handle;
}

// Takes ownership of the handle. A bottom-up DIB section is adopted without copying its pixels;
// another bitmap is copied into a new section and deleted. Null or an unreadable handle leaves the
// bitmap empty.
void TBitmap::SetHandle(HBITMAP Value) {
  if (Value && Value == FImage.Handle()) return;
  DIBSECTION ds;
  // GetObject fills a whole DIBSECTION only for a DIB section. For a device bitmap it returns the
  // smaller size of a BITMAP, and that difference decides the branch below.
  const int size = Value ? GetObject(Value, sizeof ds, &ds) : 0;
  if (!Value || !size) {
    DropImage();
    DropPalette();
    FWidth = FHeight = 0;
    FPixelFormat = pfDevice;
    Changed(this);
    return;
  }
  TDibImage image;
  const BITMAPINFOHEADER& h = ds.dsBmih;
  const bool dib = size == int(sizeof ds) && h.biHeight > 0;
  TPixelFormat format = pfDevice;
  if (dib) {
    switch (h.biBitCount) {
      case 1: format = pf1bit; break;
      case 4: format = pf4bit; break;
      case 8: format = pf8bit; break;
      // A green mask of 0x07E0 covers six bits and marks the 5-6-5 layout; other 16-bit sections
      // count as 5-5-5.
      case 16: format = h.biCompression == BI_BITFIELDS && ds.dsBitfields[1] == 0x07E0 ? pf16bit : pf15bit; break;
      case 24: format = pf24bit; break;
      default: format = pf32bit; break;
    }
    image.FHandle = Value;
    image.FBits = static_cast<uint8_t*>(ds.dsBm.bmBits);
    image.FWidth = h.biWidth;
    image.FHeight = h.biHeight;
    image.FPixelFormat = format;
    if (IsPaletteFormat(format)) {
      // The defaults remain if the section cannot be selected, for instance while another context
      // holds it. The real table can be read only through a context that has it selected.
      image.FColors = DefaultColors(h.biBitCount);
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, Value);
      if (old) {
        GetDIBColorTable(dc, 0, UINT(image.FColors.size()), image.FColors.data());
        SelectObject(dc, old);
      }
      DeleteDC(dc);
    }
  } else {
    // A device bitmap (or a top-down DIB): copied into a bottom-up DIB section, then freed.
    if (ds.dsBm.bmBitsPixel == 1) format = pf1bit;
    image = TDibImage(ds.dsBm.bmWidth, ds.dsBm.bmHeight, format);
    const DibInfo info(image.Width(), image.Height(), format, image.FColors);
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, Value, 0, UINT(image.Height()), image.Bits(), const_cast<BITMAPINFO*>(info.Info()), DIB_RGB_COLORS);
    DeleteDC(dc);
    DeleteObject(Value);
  }
  AdoptImage(std::move(image));
  Changed(this);
}

void TBitmap::SetHandleType(TBitmapHandleType Value) {
  if (Value == HandleType()) return;
  if (Value == bmDDB) {
    SetPixelFormat(pfDevice);
  } else {
    FPixelFormat = pf32bit;  // the same 32-bit pixels, now described as a DIB
    Changed(this);
  }
}

// The colour table a palette format gets: the image's own while it fits (a 4-bit image made
// 8-bit keeps its sixteen colours), else the given palette's entries, else the defaults.
std::vector<RGBQUAD> TBitmap::TableFor(TPixelFormat format) const {
  if (!IsPaletteFormat(format)) return {};
  const TPixelFormat current = FImage.PixelFormat();
  if (FImage.Handle() && IsPaletteFormat(current) && BitsPerPixel(current) <= BitsPerPixel(format))
    return FImage.Colors();
  if (!FPaletteGiven) return DefaultColors(BitsPerPixel(format));
  std::vector<PALETTEENTRY> entries(size_t(1) << BitsPerPixel(format));
  const UINT n = GetPaletteEntries(FPalette, 0, UINT(entries.size()), entries.data());
  // At least one entry, even if the palette yields none: TDibImage takes an empty list as a
  // request for the default colours.
  std::vector<RGBQUAD> colors(std::max<UINT>(n, 1));
  for (UINT i = 0; i < n; ++i) colors[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  return colors;
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  if (Value == pfCustom) throw EInvalidGraphic("Invalid pixel format");
  ImageNeeded();
  // Two formats of 32 bits store their pixels alike, so a change between them only renames the
  // format.
  const bool sameLayout = BitsPerPixel(Value) == 32 && BitsPerPixel(FPixelFormat) == 32;
  if (Empty() || sameLayout) {
    FPixelFormat = Value;
    if (!FPaletteGiven) DropPalette();
    Changed(this);
    return;
  }
  // The old image stays until its pixels have been converted, and if the constructor throws, the
  // bitmap is unchanged.
  TDibImage image(FWidth, FHeight, Value, TableFor(Value));
  const DibInfo from(FWidth, FHeight, FImage.PixelFormat(), FImage.Colors());
  SetDIBits(nullptr, image.Handle(), 0, UINT(FHeight), FImage.Bits(), from.Info(), DIB_RGB_COLORS);
  ReplaceImage(std::move(image));
  Changed(this);
}

void TBitmap::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == FWidth && AHeight == FHeight) return;
  ImageNeeded();
  if (AWidth == 0 || AHeight == 0) {
    DropImage();
    // The sizes are kept although there is no image, so a bitmap of 0 by 50 still reports a height
    // of 50.
    FWidth = AWidth;
    FHeight = AHeight;
    Changed(this);
    return;
  }
  TDibImage image(AWidth, AHeight, FPixelFormat, TableFor(FPixelFormat));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, image.Handle());
  const RECT all{0, 0, AWidth, AHeight};
  // The brush colour, or white while there is no canvas, shows where the new size exceeds the old
  // one.
  win::FillRect(dc, &all, FCanvas ? FCanvas->Brush()->Handle() : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Copies the common part: going from 100 by 50 to 150 by 40 moves 100 by 40 pixels.
  if (FImage.Handle()) BitBlt(dc, 0, 0, std::min(AWidth, FWidth), std::min(AHeight, FHeight), ImageDc(), 0, 0, SRCCOPY);
  // The new image has to leave this context before the bitmap takes it over and selects it into
  // its own.
  SelectObject(dc, old);
  DeleteDC(dc);
  const TPixelFormat label = FPixelFormat;
  ReplaceImage(std::move(image));
  FPixelFormat = label;
  Changed(this);
}

void* TBitmap::ScanLine(int Row) {
  ImageNeeded();
  if (Row < 0 || Row >= FHeight || !FImage.Bits()) throw EInvalidGraphicOperation("Scan line index out of range");
  return FImage.ScanLine(Row);
}

HPALETTE TBitmap::GetPalette() {
  ImageNeeded();
  if (FPalette || !IsPaletteFormat(FPixelFormat) || FImage.Colors().empty()) return FPalette;
  std::vector<PALETTEENTRY> entries;
  for (const RGBQUAD& c : FImage.Colors()) entries.push_back({c.rgbRed, c.rgbGreen, c.rgbBlue, 0});
  // Kept for later calls, while FPaletteGiven stays false, so the next change of image discards
  // it.
  FPalette = PaletteOf(entries);
  return FPalette;
}

// The bitmap owns the palette from here on and deletes it when it is replaced.
void TBitmap::SetPalette(HPALETTE Value) {
  if (Value == FPalette) return;
  ImageNeeded();
  DropPalette();
  FPalette = Value;
  FPaletteGiven = Value != nullptr;
  if (Value && FImage.Handle() && IsPaletteFormat(FImage.PixelFormat())) {
    std::vector<PALETTEENTRY> entries(FImage.FColors.size());
    const UINT n = GetPaletteEntries(Value, 0, UINT(entries.size()), entries.data());
    // Entries beyond the palette's own count keep their colours.
    for (UINT i = 0; i < n; ++i) FImage.FColors[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    // GDI changes the table of the section selected into the context, hence the canvas context;
    // FColors is kept equal to it.
    SetDIBColorTable(ImageDc(), 0, n, FImage.FColors.data());
  }
  Changed(this);
}

TColor TBitmap::TransparentColor() {
  if (FTransparentColor != clDefault) return FTransparentColor;
  if (Empty()) return clDefault;
  // Without a fixed colour the bottom-left pixel decides.
  return Canvas()->Pixels(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  FTransparentColor = Value;
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  // Switching to fixed pins the colour in effect now, so later drawing on the corner pixel does
  // not change it.
  SetTransparentColor(Value == tmAuto ? clDefault : TransparentColor());
}

void TBitmap::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TBitmap*>(Source);
  if (Source && !source) return inherited::Assign(Source);
  if (source == this) return;
  DropImage();
  DropPalette();
  if (!source) {
    FWidth = FHeight = 0;
    FPixelFormat = pfDevice;
    Changed(this);
    return;
  }
  if (source->FDormant) {
    // A source held as a stream is copied as a stream, with no image built for either side.
    FDormant = std::make_unique<TMemoryStream>();
    FDormant->Write(source->FDormant->Memory(), source->FDormant->Size());
  } else if (source->FImage.Handle()) {
    TDibImage image(source->FWidth, source->FHeight, source->FImage.PixelFormat(), source->FImage.Colors());
    // Width and format are the same on both sides, so the rows have equal strides and one copy
    // takes them whole.
    std::memcpy(image.Bits(), source->FImage.Bits(), size_t(image.Stride() * image.Height()));
    ReplaceImage(std::move(image));
  }
  // Set after ReplaceImage, which writes the image's own format; the source's format may be
  // another name for the same 32-bit pixels.
  FWidth = source->FWidth;
  FHeight = source->FHeight;
  FPixelFormat = source->FPixelFormat;
  if (source->FPaletteGiven) {
    std::vector<PALETTEENTRY> entries(256);
    entries.resize(GetPaletteEntries(source->FPalette, 0, 256, entries.data()));
    // A copy is needed because both bitmaps delete their palette.
    FPalette = PaletteOf(entries);
    FPaletteGiven = FPalette != nullptr;
  }
  FTransparentColor = source->FTransparentColor;
  FTransparentMode = source->FTransparentMode;
  FTransparent = source->FTransparent;
  Changed(this);
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  HDC dst = ACanvas->Handle();
  HDC src = ImageDc();
  const int w = RectWidth(Rect), h = RectHeight(Rect);
  if (Transparent()) {
    // The top byte is cleared to leave a plain RGB value. The canvas's copy mode applies only to
    // the opaque branch.
    TransparentBlt(dst, Rect.left, Rect.top, w, h, src, 0, 0, FWidth, FHeight, ColorToRGB(TransparentColor()) & 0xFFFFFF);
  } else {
    // Shrinking then leaves rows and columns out instead of combining their bits, which would
    // distort the colours.
    SetStretchBltMode(dst, COLORONCOLOR);
    StretchBlt(dst, Rect.left, Rect.top, w, h, src, 0, 0, FWidth, FHeight, DWORD(ACanvas->CopyMode()));
  }
}

}  // namespace gui
