#pragma once
// GDI objects and the handle table. A handle's value is an index into the table plus a
// generation count, so a deleted or foreign handle is looked up and refused.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <cstddef>  // Surface.h uses size_t

#include "platform/win/Surface.h"
#include "platform/win/gdi/GdiTypes.h"
#include "platform/win/gdi/PixelFormats.h"
#include "platform/win/gdi/Region.h"

namespace win::gdi {

enum class Kind : uint8_t { Dc, Bitmap, Pen, Brush, Font, Region, Palette, Icon };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  const Kind kind;
  bool stock = false;  // never deleted
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  ~Bitmap() override;
  int width = 0, height = 0;
  Format format = Format::B32;
  bool dib = false;       // a DIB section (GetObject reports DIBSECTION, bits are the caller's)
  bool bottomUp = false;  // memory holds the bottom row first
  bool mono = false;      // a monochrome device bitmap (colours come from the DCs)
  uint8_t* bits = nullptr;
  int64_t rowBytes = 0;
  std::vector<RGBQUAD> colors;
  DWORD masks[3] = {0, 0, 0};
  DWORD compression = BI_RGB;
  uint32_t selectedIn = 0;  // the DC holding it, 0 when free

  Pixmap View() const;
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  UINT style = PS_SOLID;  // with end cap, join and type bits
  int width = 1;
  COLORREF color = 0;
  bool extended = false;
  bool dcColor = false;  // DC_PEN: draws in the DC's pen colour
  std::vector<DWORD> userStyle;
  UINT Style() const { return style & PS_STYLE_MASK; }
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  bool dcColor = false;  // DC_BRUSH: paints in the DC's brush colour
  int hatch = 0;
  uintptr_t patternHandle = 0;       // what GetObject reports for pattern brushes
  int patWidth = 0, patHeight = 0;   // pattern: a copy of the bitmap
  bool patMono = false;              // 0 bits take the text colour, 1 bits the bk colour
  std::vector<uint32_t> pattern;     // BGRA, or 0/1 for mono
};

struct FontFace;
struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONTW log;
  bool ofPlay = false;  // made while a metafile's play was open: realised as that play's (Fonts.h)
  mutable std::once_flag realized;  // fonts are shared between threads (stock fonts above all)
  mutable std::shared_ptr<const FontFace> face;  // resolved on first use
};

struct RegionObject : Object {
  RegionObject() : Object(Kind::Region) {}
  Region region;
};

struct Palette : Object {
  Palette() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

// What SaveDC keeps.
struct DcState {
  HGDIOBJ hPen = nullptr, hBrush = nullptr, hFont = nullptr, hPalette = nullptr, hBitmap = nullptr;
  std::shared_ptr<Pen> pen;
  std::shared_ptr<Brush> brush;
  std::shared_ptr<Font> font;
  std::shared_ptr<Palette> palette;
  std::shared_ptr<Bitmap> bitmap;
  COLORREF textColor = 0, bkColor = 0xFFFFFF, dcBrushColor = 0xFFFFFF, dcPenColor = 0;
  int bkMode = OPAQUE, rop2 = R2_COPYPEN, stretchMode = BLACKONWHITE, polyFillMode = ALTERNATE, mapMode = MM_TEXT;
  UINT textAlign = 0;
  int charExtra = 0;
  POINT viewportOrg, windowOrg, brushOrg, position;
  SIZE viewportExt{1, 1}, windowExt{1, 1};
  // Device coordinates. Never changed once set, so that a saved state shares it.
  std::shared_ptr<const Region> clip;
};

struct Dc : Object {
  Dc() : Object(Kind::Dc) {}
  uint32_t id = 0;  // the handle's table index, stamped into selected bitmaps
  DcState s;
  std::vector<DcState> saved;
  Surface* surface = nullptr;  // a surface DC, else a memory DC drawing into s.bitmap
  std::atomic<bool> retired = false;  // its window is gone: no call on it succeeds but DeleteDC
  POINT origin;                // device (0, 0) on the surface
  std::optional<Region> visible;  // surface coordinates

  Pixmap Target() const;  // what drawing writes into (empty for a bitmap-less DC)
};

// ---- the table -----------------------------------------------------------------
void* Insert(std::shared_ptr<Object> object);
std::shared_ptr<Object> Find(const void* handle);
bool Remove(const void* handle);  // false for stock objects and unknown handles
uint32_t IndexOf(const void* handle);
std::mutex& TableMutex();  // held while objects shared between DCs change hands

template <typename T>
std::shared_ptr<T> Get(const void* handle, Kind kind) {
  auto o = Find(handle);
  return o && o->kind == kind ? std::static_pointer_cast<T>(o) : nullptr;
}
inline std::shared_ptr<Dc> GetDc(HDC h) {
  auto dc = Get<Dc>(h, Kind::Dc);
  return dc && !dc->retired ? dc : nullptr;
}
inline std::shared_ptr<Bitmap> GetBitmap(const void* h) { return Get<Bitmap>(h, Kind::Bitmap); }
inline std::shared_ptr<RegionObject> GetRegion(HRGN h) { return Get<RegionObject>(h, Kind::Region); }
inline std::shared_ptr<Brush> GetBrush(const void* h) { return Get<Brush>(h, Kind::Brush); }
inline std::shared_ptr<Palette> GetPalette(const void* h) { return Get<Palette>(h, Kind::Palette); }
inline std::shared_ptr<Font> GetFont(const void* h) { return Get<Font>(h, Kind::Font); }

// The 1x1 monochrome bitmap every new memory DC starts with.
HBITMAP StockBitmap();
// Allocates zeroed storage for a bitmap after checking the size against the cap.
std::shared_ptr<Bitmap> NewBitmap(int width, int height, Format format, bool bottomUp);

}  // namespace win::gdi
