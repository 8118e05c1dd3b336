// Stock objects, pens, brushes and palettes; GetObject, DeleteObject.
#include <algorithm>
#include <cstring>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Objects.h"

namespace win {
using namespace gdi;

namespace {

std::shared_ptr<Brush> MakeBrush(UINT style, COLORREF color, int hatch = 0) {
  // The object has no handle yet: each maker in this group returns an unregistered object, and the
  // caller finishes it before passing it to Insert. The hatch means something only with
  // BS_HATCHED.
  auto b = std::make_shared<Brush>();
  b->style = style;
  b->color = color;
  b->hatch = hatch;
  return b;
}

std::shared_ptr<Pen> MakePen(UINT style, int width, COLORREF color) {
  auto p = std::make_shared<Pen>();
  p->style = style;
  // Zero and negative widths are raised to 1, so a pen created with width 0 reads back through
  // GetObject with width 1.
  p->width = std::max(width, 1);
  p->color = color;
  return p;
}

std::shared_ptr<Font> MakeFont(const char* face, LONG height, LONG weight) {
  auto f = std::make_shared<Font>();
  f->log.lfHeight = height;
  f->log.lfWeight = weight;
  // Copying stops after LF_FACESIZE - 1 = 31 characters, so the last element keeps its initial
  // zero and the name stays terminated. The plain widening cast suits ASCII names only.
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) f->log.lfFaceName[i] = char16_t(face[i]);
  return f;
}

std::shared_ptr<Palette> DefaultPalette() {
  static constexpr uint8_t kStatic[20][3] = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0}, {0, 0, 128},   {128, 0, 128},   {0, 128, 128},
      {192, 192, 192}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164}, {128, 128, 128},
      {255, 0, 0},     {0, 255, 0},     {255, 255, 0},   {0, 0, 255},   {255, 0, 255}, {0, 255, 255},   {255, 255, 255}};
  auto p = std::make_shared<Palette>();
  // Each triple is red, green, blue, the order in which PALETTEENTRY declares its fields; the
  // flags are 0.
  for (auto& c : kStatic) p->entries.push_back({c[0], c[1], c[2], 0});
  return p;
}

struct StockTable {
  HGDIOBJ objects[DC_PEN + 1] = {};
  StockTable() {
    // Position is meaning here: each element must sit at the index its stock constant names, from
    // WHITE_BRUSH at 0 to DC_PEN at 19. The nullptr fills 9, the gap between NULL_PEN (8) and
    // OEM_FIXED_FONT (10); without it each later object would answer to the wrong constant.
    // Positive font heights are cell heights, and -11 is a character height.
    std::shared_ptr<Object> made[DC_PEN + 1] = {
        MakeBrush(BS_SOLID, 0xFFFFFF), MakeBrush(BS_SOLID, 0xC0C0C0), MakeBrush(BS_SOLID, 0x808080),
        MakeBrush(BS_SOLID, 0x404040), MakeBrush(BS_SOLID, 0), MakeBrush(BS_NULL, 0),
        MakePen(PS_SOLID, 1, 0xFFFFFF), MakePen(PS_SOLID, 1, 0), MakePen(PS_NULL, 1, 0), nullptr,
        MakeFont("Terminal", 12, FW_NORMAL), MakeFont("Courier", 13, FW_NORMAL),
        MakeFont("MS Sans Serif", 13, FW_NORMAL), MakeFont("System", 16, FW_BOLD), MakeFont("System", 16, FW_BOLD),
        DefaultPalette(), MakeFont("Fixedsys", 15, FW_NORMAL), MakeFont("MS Shell Dlg", -11, FW_NORMAL),
        MakeBrush(BS_SOLID, 0xFFFFFF), MakePen(PS_SOLID, 1, 0)};
    // The static casts rely on the order above: a brush at 18 and a pen at 19. The mark is what
    // tells these two from the ordinary white brush and black pen.
    std::static_pointer_cast<Brush>(made[DC_BRUSH])->dcColor = true;
    std::static_pointer_cast<Pen>(made[DC_PEN])->dcColor = true;
    for (int i = 0; i <= DC_PEN; ++i) {
      if (!made[i]) continue;
      // Marked before Insert hands out a handle, because DeleteObject and SetPaletteEntries look
      // at this flag to leave stock objects unchanged.
      made[i]->stock = true;
      objects[i] = Insert(made[i]);
    }
  }
};

// Follows GetObject's convention: a null buffer asks for the full size, whatever `size` says;
// otherwise the leading bytes that fit are copied and their number returned. A 92-byte LOGFONTW
// asked for with size 60 gives its first 60 bytes and returns 60.
template <typename T>
int CopyOut(const T& value, int size, void* out) {
  if (!out) return int(sizeof(T));
  if (size <= 0) return 0;
  const int n = std::min(size, int(sizeof(T)));
  std::memcpy(out, &value, size_t(n));
  return n;
}

// Unlike CopyOut, this never copies part of a record. A DIB section fills a DIBSECTION if the
// buffer has room for one, else just the BITMAP at its start; a buffer smaller than BITMAP gets 0.
int GetBitmapObject(const Bitmap& b, int size, void* out) {
  DIBSECTION ds;
  ds.dsBm.bmWidth = b.width;
  ds.dsBm.bmHeight = b.height;
  ds.dsBm.bmWidthBytes = LONG(b.rowBytes);
  ds.dsBm.bmBitsPixel = WORD(BitsOf(b.format));
  // Only a DIB section shows its pixel address; for other bitmaps the field is null.
  ds.dsBm.bmBits = b.dib ? b.bits : nullptr;
  if (!out) return b.dib ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
  if (b.dib && size >= int(sizeof(DIBSECTION))) {
    ds.dsBmih.biWidth = b.width;
    // The sign carries the row order, while bmHeight above is copied without one: a top-down
    // section 10 rows high reports bmHeight 10 and biHeight -10.
    ds.dsBmih.biHeight = b.bottomUp ? b.height : -b.height;
    ds.dsBmih.biBitCount = WORD(BitsOf(b.format));
    ds.dsBmih.biCompression = b.compression;
    ds.dsBmih.biSizeImage = DWORD(b.rowBytes * b.height);
    ds.dsBmih.biClrUsed = DWORD(b.colors.size());
    std::copy(std::begin(b.masks), std::end(b.masks), ds.dsBitfields);
    std::memcpy(out, &ds, sizeof ds);
    return int(sizeof ds);
  }
  if (size < int(sizeof(BITMAP))) return 0;
  std::memcpy(out, &ds.dsBm, sizeof(BITMAP));
  return int(sizeof(BITMAP));
}

template <typename Char>
int GetObjectT(HGDIOBJ h, int size, void* out) {
  auto o = Find(h);
  if (!o || size < 0) return 0;
  switch (o->kind) {
    case Kind::Pen: {
      const Pen& p = static_cast<const Pen&>(*o);
      return CopyOut(LOGPEN{p.style, {p.width, 0}, p.color}, size, out);
    }
    case Kind::Brush: {
      const Brush& b = static_cast<const Brush&>(*o);
      // lbHatch has two meanings: the hatch index for a hatched brush, else the stored handle
      // value of the pattern's bitmap, which CreateBrushIndirect accepts back in the same field.
      return CopyOut(LOGBRUSH{b.style, b.color, b.style == BS_HATCHED ? uintptr_t(b.hatch) : b.patternHandle}, size,
                     out);
    }
    case Kind::Font: {
      const LOGFONTW& w = static_cast<const Font&>(*o).log;
      if constexpr (sizeof(Char) == 2) {
        return CopyOut(w, size, out);
      } else {
        LOGFONTA a;
        // Both LOGFONT forms are identical up to the face name, at offset 28 (five 4-byte LONGs
        // and eight bytes), so one copy carries those fields over. The name has to be narrowed
        // unit by unit.
        std::memcpy(static_cast<void*>(&a), &w, offsetof(LOGFONTA, lfFaceName));
        // Units from 0x80 up become '?', one for each UTF-16 unit; the terminating zero passes
        // through unchanged.
        for (int i = 0; i < LF_FACESIZE; ++i) a.lfFaceName[i] = char(w.lfFaceName[i] < 0x80 ? w.lfFaceName[i] : '?');
        return CopyOut(a, size, out);
      }
    }
    case Kind::Bitmap: return GetBitmapObject(static_cast<const Bitmap&>(*o), size, out);
    // A palette reports just its entry count, as a 2-byte WORD; the colours come from
    // GetPaletteEntries.
    case Kind::Palette: return CopyOut(WORD(static_cast<const Palette&>(*o).entries.size()), size, out);
    default: return 0;
  }
}

}  // namespace

HGDIOBJ GetStockObject(int which) {
  // Built on the first call, and C++ makes concurrent first callers wait for it. Index 9 and
  // indexes out of range both give null.
  static StockTable table;
  return which >= 0 && which <= DC_PEN ? table.objects[which] : nullptr;
}

int GetObjectA(HGDIOBJ h, int size, void* out) { return GetObjectT<char>(h, size, out); }
int GetObjectW(HGDIOBJ h, int size, void* out) { return GetObjectT<char16_t>(h, size, out); }

DWORD GetObjectType(HGDIOBJ h) {
  auto o = Find(h);
  if (!o) return 0;
  switch (o->kind) {
    // Holding a surface is what separates a window's DC from a memory DC.
    case Kind::Dc: return static_cast<const Dc&>(*o).surface ? OBJ_DC : OBJ_MEMDC;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Pen: return static_cast<const Pen&>(*o).extended ? OBJ_EXTPEN : OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Region: return OBJ_REGION;
    case Kind::Palette: return OBJ_PAL;
    default: return 0;
  }
}

BOOL DeleteObject(HGDIOBJ h) {
  auto o = Find(h);
  // Device contexts go with DeleteDC, icons with DestroyIcon.
  if (!o || o->kind == Kind::Dc || o->kind == Kind::Icon) return FALSE;
  if (o->stock) return TRUE;
  if (o->kind == Kind::Bitmap) {
    // The selection mark is read under the table mutex. Only bitmaps are tested for it: other
    // kinds go on to Remove whether selected or not.
    std::lock_guard lock(TableMutex());
    if (static_cast<const Bitmap&>(*o).selectedIn) return FALSE;  // Windows refuses while selected
  }
  return Remove(h) ? TRUE : FALSE;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // Accepts styles 0 to 6. Cap, join and geometric bits push the value past PS_INSIDEFRAME and are
  // refused here; ExtCreatePen takes them.
  if (style < 0 || UINT(style) > PS_INSIDEFRAME) return nullptr;
  // Styled lines exist only for one-pixel pens; wider ones draw solid.
  const UINT s = width > 1 && UINT(style) >= PS_DASH && UINT(style) <= PS_DASHDOTDOT ? PS_SOLID : UINT(style);
  return static_cast<HPEN>(Insert(MakePen(s, width, color)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  // Only x of the width is used. A style too large for int turns negative in the cast, which
  // CreatePen refuses.
  return pen ? CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
  // The width limit also keeps the cast to int below from going negative.
  if (!brush || brush->lbStyle != BS_SOLID || width > 0x10000) return nullptr;
  // Only this style reads the caller's array, which must then hold 1 to 16 entries; with others
  // styleCount and styles are ignored.
  const bool user = (style & PS_STYLE_MASK) == 7;
  if (user && (styleCount == 0 || styleCount > 16 || !styles)) return nullptr;
  // The whole style word is stored, caps and joins included, so a reader must mask it with
  // PS_STYLE_MASK before comparing it with PS_ values.
  auto p = MakePen(style, int(width), brush->lbColor);
  p->extended = true;
  if (user) p->userStyle.assign(styles, styles + styleCount);
  return static_cast<HPEN>(Insert(p));
}

HBRUSH CreateSolidBrush(COLORREF color) { return static_cast<HBRUSH>(Insert(MakeBrush(BS_SOLID, color))); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  return static_cast<HBRUSH>(Insert(MakeBrush(BS_HATCHED, color, hatch)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto bmp = GetBitmap(bitmap);
  if (!bmp) return nullptr;
  auto b = MakeBrush(BS_PATTERN, 0);
  // Kept as a number for GetObject to report; the brush paints from its own pixel copy, so it does
  // not need the bitmap afterwards.
  b->patternHandle = reinterpret_cast<uintptr_t>(bitmap);
  b->patWidth = bmp->width;
  b->patHeight = bmp->height;
  b->patMono = bmp->mono;
  const Pixmap p = bmp->View();
  // One 32-bit value per pixel, rows packed without padding. Widening the width first keeps the
  // product out of 32-bit arithmetic.
  b->pattern.resize(size_t(p.width) * p.height);
  for (int y = 0; y < p.height; ++y) {
    uint32_t* row = b->pattern.data() + size_t(y) * p.width;
    ReadNatives(p, y, 0, p.width, row);
    // Colour rows are converted once, here. Monochrome rows keep their raw 0 and 1, because their
    // colours depend on the DC being painted.
    if (!p.mono) NativesToBgra(p, row, p.width);
  }
  return static_cast<HBRUSH>(Insert(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    // Returns the shared stock brush instead of a new object; a caller may still pass it to
    // DeleteObject, which answers TRUE and keeps it.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(int(brush->lbHatch), brush->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default: return nullptr;
  }
}

HPALETTE CreatePalette(const LOGPALETTE* log) {
  if (!log || log->palVersion != 0x300 || log->palNumEntries == 0 || log->palNumEntries > 1024) return nullptr;
  auto p = std::make_shared<Palette>();
  // The array is declared with one element but palNumEntries of them follow in the caller's
  // memory, which must really be that long.
  const PALETTEENTRY* entries = log->palPalEntry;
  p->entries.assign(entries, entries + log->palNumEntries);
  return static_cast<HPALETTE>(Insert(p));
}

UINT GetPaletteEntries(HPALETTE h, UINT start, UINT count, PALETTEENTRY* out) {
  auto p = GetPalette(h);
  if (!p) return 0;
  const UINT size = UINT(p->entries.size());
  // The count query comes before the range check, so it works with any start.
  if (!out) return size;
  if (start >= size) return 0;
  // The subtraction cannot wrap, as start < size by now. With 20 entries, start 18 and count 5,
  // two are copied and 2 is returned.
  const UINT n = std::min(count, size - start);
  std::copy_n(p->entries.begin() + start, n, out);
  return n;
}

UINT SetPaletteEntries(HPALETTE h, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto p = GetPalette(h);
  // Stock palettes are shared by the whole process, so writing to one is refused.
  if (!p || p->stock || !entries || start >= p->entries.size()) return 0;
  const UINT n = std::min(count, UINT(p->entries.size()) - start);
  std::copy_n(entries, n, p->entries.begin() + start);
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE h, COLORREF color) {
  auto p = GetPalette(h);
  if (!p) return UINT(CLR_INVALID);
  std::vector<RGBQUAD> quads;
  // PALETTEENTRY begins with red and RGBQUAD with blue, so the fields are reordered by name; a raw
  // copy would swap red and blue.
  for (const PALETTEENTRY& e : p->entries) quads.push_back({e.peBlue, e.peGreen, e.peRed, 0});
  return UINT(NearestIndex(quads.data(), int(quads.size()), ColorrefToBgra(color)));
}

}  // namespace win
