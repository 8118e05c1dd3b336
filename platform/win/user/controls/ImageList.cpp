// Image lists. Each list keeps its images side by side in one top-down 32-bit DIB section and
// a one-bit DIB section for the masks, so the bitmaps ImageList_GetImageInfo hands out are the
// images themselves. Drawing composes the pixels in memory and blits the result once.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/PixelFormats.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace win {
namespace {

// Largest list kept: as many pixels as GDI allows in one bitmap.
constexpr int64_t kMaxPixels = int64_t(1) << 28;

// Owns both bitmaps of one list. `capacity` sets the row length of the bitmaps, while `count` says
// how many of their cells are in use. Cells from `count` up to `capacity` hold leftover or unset
// pixels, so callers check `Valid` before they read an image. The mask bitmap is allocated even
// without ILC_MASK; `Masked` decides whether drawing looks at it.
struct ImageListRecord {
  int cx = 0, cy = 0;
  UINT flags = 0;
  int grow = 4;
  int count = 0, capacity = 0;
  HBITMAP image = nullptr;
  // Points into the memory of `image` and lives only as long as that bitmap, so it is replaced or
  // cleared together with it; the same holds for `maskBits` and `mask`.
  uint32_t* pixels = nullptr;  // row y of image i starts at pixels[y * RowPixels() + i * cx]
  HBITMAP mask = nullptr;
  uint8_t* maskBits = nullptr;  // one bit per pixel, most significant first, 1 = transparent
  COLORREF bk = CLR_NONE;
  // Entry n - 1 holds the image index for overlay n, or -1 for none. Removing images does not
  // renumber these entries, so an index is checked again when it is drawn.
  std::array<int, 15> overlays;

  ImageListRecord() { overlays.fill(-1); }
  ~ImageListRecord() { Release(); }
  // A copy would own the same two bitmaps and delete them a second time.
  ImageListRecord(const ImageListRecord&) = delete;
  ImageListRecord& operator=(const ImageListRecord&) = delete;

  // Also zeroes `count` and `capacity`, because without bitmaps no index may pass `Valid`.
  // Reserve, which wants to keep its images, has to save the count first.
  void Release() {
    for (HBITMAP b : {image, mask})
      if (b) DeleteObject(b);
    image = mask = nullptr;
    pixels = nullptr;
    maskBits = nullptr;
    capacity = count = 0;
  }
  bool Masked() const { return flags & ILC_MASK; }
  // ILC_MASK is bit 0, so masking with 0xFE leaves just the ILC_COLOR* value.
  int Depth() const { return int(flags & 0xFE); }
  // Rows span the capacity, not the count, so the start of a row moves whenever the list grows,
  // while an image's column, i * cx, stays put.
  size_t RowPixels() const { return size_t(cx) * size_t(capacity); }
  size_t MaskStride() const { return size_t(gdi::DibStride(int64_t(cx) * capacity, 1)); }
  bool Valid(int i) const { return i >= 0 && i < count; }

  uint32_t& Pixel(int i, int x, int y) const { return pixels[size_t(y) * RowPixels() + size_t(i) * cx + x]; }
  // Mask bits run on across image borders without padding between images. With cx = 16, pixel x =
  // 3 of image 1 is bit 19 of its row: byte 2, shifted right by 7 - 3 = 4, which is the bit 0x10.
  bool Hole(int i, int x, int y) const {
    const size_t bit = size_t(i) * cx + x;
    return (maskBits[size_t(y) * MaskStride() + bit / 8] >> (7 - bit % 8)) & 1;
  }
  // Const because it changes the bitmap's memory and not the record; ImageList_Copy relies on this
  // to write through a const source when swapping.
  void SetHole(int i, int x, int y, bool hole) const {
    const size_t bit = size_t(i) * cx + x;
    uint8_t& byte = maskBits[size_t(y) * MaskStride() + bit / 8];
    const uint8_t m = uint8_t(0x80 >> (bit % 8));
    byte = hole ? uint8_t(byte | m) : uint8_t(byte & ~m);
  }
  // A 32-bit list image with any non-zero alpha is drawn by its alpha, not by its mask.
  bool HasAlpha(int i) const {
    // Reduce clears the top byte at the other depths, so only 32-bit lists need the scan. The scan
    // covers the whole image even if just a part of it is drawn.
    if (Depth() != ILC_COLOR32) return false;
    for (int y = 0; y < cy; ++y)
      for (int x = 0; x < cx; ++x)
        if (Pixel(i, x, y) >> 24) return true;
    return false;
  }

  bool Reserve(int needed);
  // Walks this list's cx and cy in both lists, so the two must have equal image sizes, and `to`
  // must lie within the capacity.
  void CopyImage(int to, const ImageListRecord& from, int i) const {
    for (int y = 0; y < cy; ++y)
      for (int x = 0; x < cx; ++x) {
        Pixel(to, x, y) = from.Pixel(i, x, y);
        SetHole(to, x, y, from.Hole(i, x, y));
      }
  }
};

// Makes a top-down DIB section, which the caller must delete; `out` receives its pixel memory,
// which goes away with the bitmap.
HBITMAP NewDib(int w, int h, int bits, void** out) {
  struct {
    BITMAPINFOHEADER header;
    // BITMAPINFO itself has room for one colour, but a one-bit DIB needs two. Index 0 stays black
    // and index 1 becomes white, so a set mask bit reads back as white.
    RGBQUAD colors[2];
  } info{};
  info.header.biWidth = w;
  // A negative height puts row 0 first in memory, which the y * row-length arithmetic of Pixel and
  // Hole depends on.
  info.header.biHeight = -h;
  info.header.biBitCount = WORD(bits);
  info.colors[1] = {255, 255, 255, 0};
  return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, out, nullptr, 0);
}

// Makes room for `needed` images and keeps those present. Both new bitmaps are created before the
// old ones are touched, so a failure leaves the list as it was. Growth replaces the bitmaps, so
// handles from ImageList_GetImageInfo and pointers into the pixels do not outlast it.
bool ImageListRecord::Reserve(int needed) {
  if (needed <= capacity) return true;
  // Takes the largest of the request, one `grow` step and one and a half times the capacity, so
  // that repeated adding seldom reallocates. With grow = 4, capacity 4 and needed 5 this gives
  // max(5, 8, 6) = 8; with capacity 20 and needed 21 it gives max(21, 24, 30) = 30.
  const int64_t want = std::max<int64_t>({needed, int64_t(capacity) + grow, int64_t(capacity) * 3 / 2});
  // The row width is checked first: it must fit the int passed to NewDib, and that bound also
  // keeps the product with cy within 64 bits.
  if (want * cx > INT32_MAX || want * cx * cy > kMaxPixels) return false;
  const int newCapacity = int(want);
  void *colorBits = nullptr, *maskOut = nullptr;
  HBITMAP newImage = NewDib(cx * newCapacity, cy, 32, &colorBits);
  HBITMAP newMask = newImage ? NewDib(cx * newCapacity, cy, 1, &maskOut) : nullptr;
  if (!newMask) {
    if (newImage) DeleteObject(newImage);
    return false;
  }
  auto* newPixels = static_cast<uint32_t*>(colorBits);
  auto* newMaskBits = static_cast<uint8_t*>(maskOut);
  const size_t newRow = size_t(cx) * newCapacity, newMaskStride = size_t(gdi::DibStride(int64_t(newRow), 1));
  // Copies row by row because the new rows are longer. Images keep their columns, so the old row
  // goes unchanged to the start of the new one. A list without bitmaps has null `pixels` and skips
  // the loop.
  for (int y = 0; y < cy && pixels; ++y) {
    std::memcpy(newPixels + y * newRow, pixels + y * RowPixels(), RowPixels() * 4);
    std::memcpy(newMaskBits + y * newMaskStride, maskBits + y * MaskStride(), MaskStride());
  }
  // Release resets the count, so it is carried across.
  const int kept = count;
  Release();
  image = newImage;
  mask = newMask;
  pixels = newPixels;
  maskBits = newMaskBits;
  capacity = newCapacity;
  count = kept;
  return true;
}

// ---- the handle table -------------------------------------------------------------------

struct HandleSlot {
  uint32_t generation = 0;
  std::unique_ptr<ImageListRecord> list;
};

// The table lives as long as the process: image lists held by objects that are destroyed
// at exit must still find it (or find their handle gone), whatever the order of destruction.
std::mutex& TableMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::vector<HandleSlot>& Table() {
  static auto* slots = new std::vector<HandleSlot>;
  return *slots;
}

constexpr unsigned kIndexBits = 20;

// The slot number (1-based) a handle names, 0 for none.
size_t SlotOf(HIMAGELIST h) { return reinterpret_cast<uintptr_t>(h) & ((uintptr_t(1) << kIndexBits) - 1); }

// Takes the first free slot or appends one. The handle holds the 1-based slot number in its low 20
// bits and a 12-bit generation above it. The first list in slot 1 gets 0x00100001; once that is
// destroyed, the next list there gets 0x00200001, and the old handle no longer matches.
HIMAGELIST Insert(std::unique_ptr<ImageListRecord> list) {
  std::lock_guard lock(TableMutex());
  auto& slots = Table();
  size_t index = 0;
  while (index < slots.size() && slots[index].list) ++index;
  if (index == slots.size()) slots.emplace_back();
  // The slot number must fit in kIndexBits, or it would spill into the generation. On refusal the
  // list is destroyed along with the parameter.
  if (index + 1 >= (size_t(1) << kIndexBits)) return nullptr;
  HandleSlot& slot = slots[index];
  // The generation wraps to 0 after 0xFFF. The handle is still not null then, because slot numbers
  // start at 1.
  slot.generation = (slot.generation + 1) & 0xFFF;
  slot.list = std::move(list);
  return reinterpret_cast<HIMAGELIST>((uintptr_t(slot.generation) << kIndexBits) | (index + 1));
}

// Turns a handle into its record, or null if the slot is empty or its generation has moved on. The
// record is a heap object of its own, so the pointer stays good when the table's vector
// reallocates; it ends when the list is destroyed.
ImageListRecord* Lookup(HIMAGELIST h) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(h);
  const size_t index = SlotOf(h);
  std::lock_guard lock(TableMutex());
  auto& slots = Table();
  // The last test refuses values with bits above the 12 generation bits, which Insert does not
  // produce.
  if (index == 0 || index > slots.size() || value >> (kIndexBits + 12)) return nullptr;
  const HandleSlot& slot = slots[index - 1];
  return slot.list && slot.generation == (value >> kIndexBits) ? slot.list.get() : nullptr;
}

// ---- reading bitmaps --------------------------------------------------------------------

// A bitmap's pixels as top-down BGRA words.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> bgra;
  uint32_t At(int x, int y) const { return bgra[size_t(y) * width + x]; }
};

// GetDIBits converts a bitmap of whatever depth to 32 bits, so the code that stores images handles
// one format only. Fails for a null handle, an empty bitmap or a partial read.
bool Read(HBITMAP bitmap, Pixels& out) {
  BITMAP b;
  if (!bitmap || !GetObject(bitmap, sizeof b, &b) || b.bmWidth <= 0 || b.bmHeight <= 0) return false;
  out.width = b.bmWidth;
  out.height = b.bmHeight;
  out.bgra.assign(size_t(b.bmWidth) * size_t(b.bmHeight), 0);
  BITMAPINFO info{};
  info.bmiHeader.biWidth = b.bmWidth;
  info.bmiHeader.biHeight = -b.bmHeight;
  info.bmiHeader.biBitCount = 32;
  HDC dc = CreateCompatibleDC(nullptr);
  const int rows = GetDIBits(dc, bitmap, 0, UINT(b.bmHeight), out.bgra.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  return rows == b.bmHeight;
}

// The colour a list of this depth can hold (only 32-bit lists keep alpha).
uint32_t Reduce(const ImageListRecord& list, uint32_t bgra) {
  switch (list.Depth()) {
    case ILC_COLOR32: return bgra;
    case ILC_COLOR16: {
      uint32_t out = 0;
      for (int shift : {0, 8, 16}) {
        // Keeps the top five bits of a channel and repeats their upper three below them, so white
        // stays white: 0xFF becomes 0xF8 | 0x07 = 0xFF, and 0x80 becomes 0x84.
        const uint32_t v = (bgra >> shift) & 0xF8;
        out |= (v | v >> 5) << shift;
      }
      return out;
    }
    case ILC_COLOR24:
    case ILC_COLORDDB: return bgra & 0xFFFFFF;
    // Palette depths: 8 bits uses the 256-colour table, and whatever is left, plain ILC_COLOR
    // included, the 16-colour one. The pixel is stored as the nearest table entry's colour, not as
    // an index, since the list's bitmap is 32-bit at all depths.
    default: {
      static const std::vector<RGBQUAD> vga = gdi::DefaultColorTable(4), full = gdi::DefaultColorTable(8);
      const auto& table = list.Depth() == ILC_COLOR8 ? full : vga;
      return gdi::QuadToBgra(table[size_t(gdi::NearestIndex(table.data(), int(table.size()), bgra))]);
    }
  }
}

// Where the pixels of one stored image come from: a cell of `color` (and of `mask`, whose
// non-black pixels are transparent), or pixels of the key colour.
struct Source {
  const Pixels* color;
  const Pixels* mask = nullptr;
  int left = 0;         // first column of the cell
  bool stretch = false;  // scale the whole bitmap to the list's size
  bool keyed = false;
  uint32_t key = 0;     // BGR of the key colour
};

// Fills cell i from the source. It does not check i against `count`, so AddCells can fill cells
// before it counts them, but the cell must lie within the capacity.
void Store(const ImageListRecord& list, int i, const Source& s) {
  for (int y = 0; y < list.cy; ++y)
    for (int x = 0; x < list.cx; ++x) {
      int sx = s.left + x, sy = y;
      if (s.stretch) {
        // Samples at the centre of the target pixel. Scaling 32 columns to 16, x = 0 gives 1 * 32
        // / 32 = 1 and x = 15 gives 31 * 32 / 32 = 31, so the result stays below the source width.
        // The 64-bit product avoids overflow.
        sx = int((int64_t(2) * x + 1) * s.color->width / (2 * int64_t(list.cx)));
        sy = int((int64_t(2) * y + 1) * s.color->height / (2 * int64_t(list.cy)));
      }
      // A source smaller than the cell leaves the rest black; beyond the edge of the mask, pixels
      // count as opaque.
      const bool inside = sx < s.color->width && sy < s.color->height;
      uint32_t p = inside ? s.color->At(sx, sy) : 0;
      bool hole = false;
      // Compares the pixel as read, before Reduce could shift it away from the key, and leaves
      // alpha out of the comparison.
      if (s.keyed) hole = (p & 0xFFFFFF) == s.key;
      else if (s.mask) hole = sx < s.mask->width && sy < s.mask->height && (s.mask->At(sx, sy) & 0xFFFFFF);
      if (hole && s.keyed) p = 0;
      list.Pixel(i, x, y) = Reduce(list, p);
      list.SetHole(i, x, y, hole && list.Masked());
    }
}

// Adds the cells of a bitmap; answers the index of the first or -1.
int AddCells(ImageListRecord& list, const Source& proto) {
  // Columns left over are ignored: a bitmap 50 wide with cx = 16 gives 3 images and drops the last
  // 2 columns.
  const int cells = proto.color->width / list.cx;
  if (cells <= 0 || !list.Reserve(list.count + cells)) return -1;
  const int first = list.count;
  for (int c = 0; c < cells; ++c) {
    Source s = proto;
    s.left = c * list.cx;
    Store(list, first + c, s);
  }
  // Counted only once the cells are filled; a failed Reserve has already returned with the list
  // unchanged.
  list.count += cells;
  return first;
}

// An icon's colour image and mask as pixels (a monochrome icon's colour is its XOR half).
bool ReadIcon(HICON icon, Pixels& color, Pixels& mask) {
  ICONINFO info;
  if (!GetIconInfo(icon, &info)) return false;
  bool ok = Read(info.hbmMask, mask);
  if (ok && info.hbmColor) {
    ok = Read(info.hbmColor, color);
  } else if (ok) {
    // A monochrome icon has one bitmap of double height, with the AND mask above the XOR half. For
    // a height of 64, rows 32 to 63 become the colour and rows 0 to 31 remain as the mask. The
    // colour must be taken before the mask is cut short.
    const int h = mask.height / 2;
    color.width = mask.width;
    color.height = h;
    color.bgra.assign(mask.bgra.begin() + ptrdiff_t(size_t(h) * mask.width), mask.bgra.end());
    mask.height = h;
    mask.bgra.resize(size_t(h) * mask.width);
  }
  // GetIconInfo hands over new bitmaps, so they are deleted here even when reading them failed.
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return ok;
}

// ---- drawing ----------------------------------------------------------------------------

inline uint32_t Mix(uint32_t from, uint32_t to, uint32_t weight) {  // weight of `to`, 0..255
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const uint32_t a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
    // Adding 127 rounds to the nearest value. Weights 0 and 255 return `from` and `to` exactly; a
    // = 0, b = 255 with weight 128 gives (32640 + 127) / 255 = 128. The top byte of the result is
    // 0.
    out |= ((a * (255 - weight) + b * weight + 127) / 255) << shift;
  }
  return out;
}

struct Compose {
  bool maskOnly = false, imageOnly = false, transparent = false;
  uint32_t bk = 0;
  uint32_t blend = 0;  // weight of the blend colour
  bool blendWithDestination = false;
  uint32_t fg = 0;
  uint32_t opacity = 255;
};

// Composes image i's area (xb, yb, w, h) onto `out`, which holds the destination when needed.
void ComposeImage(const ImageListRecord& list, int i, int xb, int yb, int w, int h, const Compose& c, uint32_t* out) {
  // A plain mask or image draw shows the stored data, so alpha plays no part in it.
  const bool alpha = !c.maskOnly && !c.imageOnly && list.HasAlpha(i);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t& d = out[size_t(y) * w + x];
      const uint32_t src = list.Pixel(i, xb + x, yb + y);
      const bool hole = list.Masked() && list.Hole(i, xb + x, yb + y);
      if (c.maskOnly) {
        d = hole ? 0xFFFFFF : 0;
        continue;
      }
      if (c.imageOnly) {
        d = src;
        continue;
      }
      if (!alpha && hole) {
        // In a transparent draw the pixel is left alone, so `out` must already hold the
        // destination there.
        if (!c.transparent) d = c.bk;
        continue;
      }
      uint32_t color = src & 0xFFFFFF;
      if (c.blend) color = Mix(color, c.blendWithDestination ? d & 0xFFFFFF : c.fg, c.blend);
      // Multiplies the image's alpha by the overall opacity: 128 and 128 give 16384 / 255 = 64.
      const uint32_t a = (alpha ? src >> 24 : 255) * c.opacity / 255;
      if (a == 255) {
        d = color | (src & 0xFF000000);
        continue;
      }
      const uint32_t da = d >> 24;
      // Colours are not premultiplied, so they are mixed by weight `a`. For alpha images the
      // coverage adds up, as in 64 + 255 * 191 / 255 = 255; otherwise the destination's alpha byte
      // is kept.
      d = Mix(d & 0xFFFFFF, color, a) | ((alpha ? a + da * (255 - a) / 255 : da) << 24);
    }
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
  if (cx <= 0 || cy <= 0 || int64_t(cx) * cy > kMaxPixels) return nullptr;
  auto list = std::make_unique<ImageListRecord>();
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  list->grow = std::max(1, cGrow);
  // With no initial count the bitmaps are left to the first Reserve that needs them.
  if (cInitial > 0 && !list->Reserve(cInitial)) return nullptr;
  return Insert(std::move(list));
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
  if (!Lookup(himl)) return FALSE;
  // Declared outside the locked block so that the record, and with it the bitmaps, is destroyed
  // after the table's mutex is released.
  std::unique_ptr<ImageListRecord> gone;
  {
    std::lock_guard lock(TableMutex());
    gone = std::move(Table()[SlotOf(himl) - 1].list);
  }
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST himl) {
  const ImageListRecord* list = Lookup(himl);
  return list ? list->count : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT count) {
  ImageListRecord* list = Lookup(himl);
  // The count is checked before the cast, which would otherwise turn large values negative. When
  // shrinking, Reserve returns at once and the loop below does not run; the capacity stays.
  if (!list || count > UINT(INT32_MAX) || !list->Reserve(int(count))) return FALSE;
  for (int i = list->count; i < int(count); ++i)
    for (int y = 0; y < list->cy; ++y)
      for (int x = 0; x < list->cx; ++x) {
        list->Pixel(i, x, y) = 0;
        list->SetHole(i, x, y, true);
      }
  list->count = int(count);
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  const ImageListRecord* list = Lookup(himl);
  if (!list || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy) {
  ImageListRecord* list = Lookup(himl);
  if (!list || cx <= 0 || cy <= 0 || int64_t(cx) * cy > kMaxPixels) return FALSE;
  // The bitmaps are laid out for the old cx and cy, so they go before the size changes; the next
  // Reserve allocates new ones.
  list->Release();
  list->cx = cx;
  list->cy = cy;
  return TRUE;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP image, HBITMAP mask) {
  ImageListRecord* list = Lookup(himl);
  Pixels color, bits;
  if (!list || !Read(image, color)) return -1;
  // A mask that cannot be read counts as none, and the images are then stored opaque.
  const bool withMask = mask && Read(mask, bits);
  return AddCells(*list, Source{&color, withMask ? &bits : nullptr});
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF key) {
  ImageListRecord* list = Lookup(himl);
  Pixels color;
  if (!list || !Read(image, color)) return -1;
  Source s{&color};
  // Without ILC_MASK there is nowhere to record holes, so pixels of the key colour are stored like
  // the others.
  s.keyed = list->Masked();
  s.key = gdi::ColorrefToBgra(key & 0xFFFFFF);
  return AddCells(*list, s);
}

BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP image, HBITMAP mask) {
  ImageListRecord* list = Lookup(himl);
  Pixels color, bits;
  if (!list || !list->Valid(i) || !Read(image, color)) return FALSE;
  const bool withMask = mask && Read(mask, bits);
  Store(*list, i, Source{&color, withMask ? &bits : nullptr});
  return TRUE;
}

int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON icon) {
  ImageListRecord* list = Lookup(himl);
  Pixels color, mask;
  // The icon is read before the list grows, so a bad icon does not leave an extra image behind.
  if (!list || (i != -1 && !list->Valid(i)) || !ReadIcon(icon, color, mask)) return -1;
  if (i == -1) {
    if (!list->Reserve(list->count + 1)) return -1;
    i = list->count++;
  }
  Source s{&color, &mask};
  s.stretch = true;
  Store(*list, i, s);
  return i;
}

BOOL ImageList_Remove(HIMAGELIST himl, int i) {
  ImageListRecord* list = Lookup(himl);
  if (!list) return FALSE;
  if (i == -1) {
    list->count = 0;
    return TRUE;
  }
  if (!list->Valid(i)) return FALSE;
  // Moves the later images down one cell in ascending order, so a cell is read before it is
  // overwritten. Removing 2 of 5 copies 3 to 2, then 4 to 3.
  for (int k = i; k + 1 < list->count; ++k) list->CopyImage(k, *list, k + 1);
  --list->count;
  return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT) {
  const ImageListRecord* list = Lookup(himl);
  if (!list || !list->Valid(i)) return nullptr;
  void *colorBits = nullptr, *maskOut = nullptr;
  HBITMAP color = NewDib(list->cx, list->cy, 32, &colorBits);
  HBITMAP mask = NewDib(list->cx, list->cy, 1, &maskOut);
  HICON icon = nullptr;
  if (color && mask) {
    auto* px = static_cast<uint32_t*>(colorBits);
    auto* mb = static_cast<uint8_t*>(maskOut);
    const size_t stride = size_t(gdi::DibStride(list->cx, 1));
    for (int y = 0; y < list->cy; ++y)
      for (int x = 0; x < list->cx; ++x) {
        px[size_t(y) * list->cx + x] = list->Pixel(i, x, y);
        // Only sets bits, relying on the new mask starting out as zeros.
        if (list->Hole(i, x, y)) mb[y * stride + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
      }
    ICONINFO info{TRUE, 0, 0, mask, color};
    icon = CreateIconIndirect(&info);
  }
  // CreateIconIndirect makes its own copies, so both bitmaps are deleted whether or not the icon
  // was made.
  for (HBITMAP b : {color, mask})
    if (b) DeleteObject(b);
  return icon;
}

BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* info) {
  const ImageListRecord* list = Lookup(himl);
  if (!list || !list->Valid(i) || !info) return FALSE;
  *info = IMAGEINFO{list->image, list->Masked() ? list->mask : nullptr, 0, 0,
                    RECT{i * list->cx, 0, (i + 1) * list->cx, list->cy}};
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF color) {
  ImageListRecord* list = Lookup(himl);
  if (!list) return CLR_NONE;
  const COLORREF old = list->bk;
  list->bk = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) {
  const ImageListRecord* list = Lookup(himl);
  return list ? list->bk : CLR_NONE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST himl, int i, int overlay) {
  ImageListRecord* list = Lookup(himl);
  if (!list || overlay < 1 || overlay > 15 || (i != -1 && !list->Valid(i))) return FALSE;
  list->overlays[size_t(overlay - 1)] = i;
  return TRUE;
}

BOOL ImageList_Copy(HIMAGELIST dst, int iDst, HIMAGELIST src, int iSrc, UINT flags) {
  ImageListRecord* to = Lookup(dst);
  const ImageListRecord* from = Lookup(src);
  if (!to || !from || !to->Valid(iDst) || !from->Valid(iSrc) || to->cx != from->cx || to->cy != from->cy)
    return FALSE;
  // Swaps pixel by pixel through references, which needs no temporary image and also works within
  // one list.
  if (flags & ILCF_SWAP) {
    for (int y = 0; y < to->cy; ++y)
      for (int x = 0; x < to->cx; ++x) {
        std::swap(to->Pixel(iDst, x, y), from->Pixel(iSrc, x, y));
        const bool hole = to->Hole(iDst, x, y);
        to->SetHole(iDst, x, y, from->Hole(iSrc, x, y));
        from->SetHole(iSrc, x, y, hole);
      }
  } else if (to != from || iDst != iSrc) {
    to->CopyImage(iDst, *from, iSrc);
  }
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC dc, int x, int y, UINT style) {
  return ImageList_DrawEx(himl, i, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
                      UINT style) {
  IMAGELISTDRAWPARAMS p;
  p.himl = himl;
  p.i = i;
  p.hdcDst = dc;
  p.x = x;
  p.y = y;
  p.cx = dx;
  p.cy = dy;
  p.rgbBk = bk;
  p.rgbFg = fg;
  p.fStyle = style;
  return ImageList_DrawIndirect(&p);
}

BOOL ImageList_DrawIndirect(const IMAGELISTDRAWPARAMS* p) {
  const ImageListRecord* list = p ? Lookup(p->himl) : nullptr;
  // Negative offsets are refused here because Pixel and Hole do no bounds checks.
  if (!list || !list->Valid(p->i) || !p->hdcDst || p->xBitmap < 0 || p->yBitmap < 0) return FALSE;
  // Clips the area to what remains of the image past the offset: with a 16-wide image, cx = 0 and
  // xBitmap = 4, w = min(16, 12) = 12. An offset past the edge gives w <= 0 and the draw fails.
  const int w = std::min(p->cx > 0 ? p->cx : list->cx, list->cx - p->xBitmap);
  const int h = std::min(p->cy > 0 ? p->cy : list->cy, list->cy - p->yBitmap);
  if (w <= 0 || h <= 0) return FALSE;

  const UINT style = p->fStyle;
  const COLORREF bk = p->rgbBk == CLR_DEFAULT ? list->bk : p->rgbBk;
  Compose c;
  c.maskOnly = style & ILD_MASK;
  c.imageOnly = !c.maskOnly && (style & ILD_IMAGE);
  // A list starts with CLR_NONE as its background, so until a colour is set, even ILD_NORMAL draws
  // with CLR_DEFAULT leave the holes transparent.
  c.transparent = (style & ILD_TRANSPARENT) || bk == CLR_NONE;
  c.bk = gdi::ColorrefToBgra(bk & 0xFFFFFF);
  // Weights out of 255, so about a half and a quarter; ILD_BLEND50 wins if both are given.
  c.blend = style & ILD_BLEND50 ? 128 : style & ILD_BLEND25 ? 64 : 0;
  c.blendWithDestination = p->rgbFg == CLR_NONE;
  c.fg = gdi::ColorrefToBgra(p->rgbFg == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : p->rgbFg & 0xFFFFFF);
  c.opacity = p->fState & ILS_ALPHA ? std::min<DWORD>(p->Frame, 255) : 255;

  const int overlayNumber = int((style & ILD_OVERLAYMASK) >> 8);
  const int overlay = overlayNumber ? list->overlays[size_t(overlayNumber - 1)] : -1;
  const bool plain = c.maskOnly || c.imageOnly;
  // The destination is fetched only if some pixel may be left as it is or mixed with it: holes in
  // a transparent draw, alpha, reduced opacity, or a blend towards the destination. Otherwise
  // ComposeImage overwrites the whole area.
  const bool needDestination = !plain && ((list->Masked() && c.transparent) || list->HasAlpha(p->i) ||
                                          c.opacity < 255 || (c.blend && c.blendWithDestination));

  void* bits = nullptr;
  HBITMAP temp = NewDib(w, h, 32, &bits);
  if (!temp) return FALSE;
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, temp);
  if (needDestination) BitBlt(mem, 0, 0, w, h, p->hdcDst, p->x, p->y, SRCCOPY);
  auto* out = static_cast<uint32_t*>(bits);
  ComposeImage(*list, p->i, p->xBitmap, p->yBitmap, w, h, c, out);
  // The overlay goes over the composed image in the same buffer, so the screen gets one blit. It
  // shares the opacity but not the blend, and an index that is -1 or no longer in the list is
  // skipped.
  if (!plain && list->Valid(overlay)) {
    Compose over;
    over.transparent = true;
    over.opacity = c.opacity;
    ComposeImage(*list, overlay, p->xBitmap, p->yBitmap, w, h, over, out);
  }
  const BOOL ok = BitBlt(p->hdcDst, p->x, p->y, w, h, mem, 0, 0, SRCCOPY);
  // The bitmap must be out of the DC before it can be deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(temp);
  return ok;
}

}  // namespace win
