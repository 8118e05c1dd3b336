#include "platform/win/gdi/Objects.h"

#include <cstdlib>

namespace win::gdi {
namespace {

constexpr uint32_t kIndexBits = 20, kIndexMask = (1u << kIndexBits) - 1, kGenMask = 0x7FF;
// Pixels beyond this are refused before any allocation is tried.
constexpr int64_t kMaxBitmapBytes = int64_t(1) << 30;

struct Slot {
  std::shared_ptr<Object> object;
  uint32_t generation = 1;
};

struct Table {
  std::mutex mutex;
  std::vector<Slot> slots;
  std::vector<uint32_t> free;
  bool closed = false;  // after exit began: nothing is made, found or deleted any more
};

// At exit the objects go, but the table itself stays: statics destroyed later (an icon
// object deleting its bitmaps, a picture freeing its handle) find it closed instead of
// destroyed, and their deletions do nothing.
void Close(Table& t) {
  std::vector<Slot> doomed;  // destroyed outside the lock: their destructors call back in
  {
    std::lock_guard lock(t.mutex);
    t.closed = true;
    doomed.swap(t.slots);
    t.free.clear();
  }
}

Table& TheTable() {
  static Table* const table = new Table;
  // Made right after the table, so destroyed where a static table would have been.
  static const struct Closer {
    ~Closer() { Close(*table); }
  } closer;
  return *table;
}

bool Decode(const void* handle, uint32_t& index, uint32_t& generation) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(handle);
  if (v == 0 || v > 0x7FFFFFFF || (v & kIndexMask) == 0) return false;
  index = uint32_t(v & kIndexMask) - 1;
  generation = uint32_t(v >> kIndexBits);
  return true;
}

}  // namespace

std::mutex& TableMutex() {
  static std::mutex* const m = new std::mutex;  // outlives every static that draws at exit
  return *m;
}

void* Insert(std::shared_ptr<Object> object) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  if (t.closed) return nullptr;
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    if (t.slots.size() >= kIndexMask) return nullptr;
    index = uint32_t(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& slot = t.slots[index];
  slot.object = std::move(object);
  if (slot.object->kind == Kind::Dc) static_cast<Dc*>(slot.object.get())->id = index + 1;
  return reinterpret_cast<void*>(uintptr_t(slot.generation) << kIndexBits | (index + 1));
}

std::shared_ptr<Object> Find(const void* handle) {
  uint32_t index, generation;
  if (!Decode(handle, index, generation)) return nullptr;
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  if (index >= t.slots.size() || t.slots[index].generation != generation) return nullptr;
  return t.slots[index].object;
}

bool Remove(const void* handle) {
  uint32_t index, generation;
  if (!Decode(handle, index, generation)) return false;
  std::shared_ptr<Object> doomed;  // destroyed outside the lock
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  if (index >= t.slots.size()) return false;
  Slot& slot = t.slots[index];
  if (slot.generation != generation || !slot.object || slot.object->stock) return false;
  doomed = std::move(slot.object);
  slot.generation = (slot.generation % kGenMask) + 1;
  t.free.push_back(index);
  return true;
}

uint32_t IndexOf(const void* handle) {
  uint32_t index, generation;
  return Decode(handle, index, generation) ? index + 1 : 0;
}

Bitmap::~Bitmap() { std::free(bits); }

Pixmap Bitmap::View() const {
  Pixmap p;
  p.width = width;
  p.height = height;
  p.format = format;
  p.stride = bottomUp ? -rowBytes : rowBytes;
  p.top = bottomUp ? bits + (height - 1) * rowBytes : bits;
  p.colors = colors.data();
  p.numColors = int(colors.size());
  p.mono = mono;
  return p;
}

Pixmap Dc::Target() const {
  if (surface) {
    Pixmap p;
    p.width = surface->width;
    p.height = surface->height;
    p.stride = ptrdiff_t(surface->width) * 4;
    p.top = reinterpret_cast<uint8_t*>(surface->pixels.data());
    if (surface->pixels.size() < size_t(surface->width) * size_t(surface->height)) p.width = p.height = 0;
    return p;
  }
  return s.bitmap ? s.bitmap->View() : Pixmap{};
}

std::shared_ptr<Bitmap> NewBitmap(int width, int height, Format format, bool bottomUp) {
  if (width <= 0 || height <= 0) return nullptr;
  const int64_t row = DibStride(width, BitsOf(format));
  if (row > kMaxBitmapBytes || row * height > kMaxBitmapBytes) return nullptr;
  auto b = std::make_shared<Bitmap>();
  b->bits = static_cast<uint8_t*>(std::calloc(size_t(row * height), 1));
  if (!b->bits) return nullptr;
  b->width = width;
  b->height = height;
  b->format = format;
  b->bottomUp = bottomUp;
  b->rowBytes = row;
  if (IsPaletted(format)) b->colors = DefaultColorTable(BitsOf(format));
  return b;
}

HBITMAP StockBitmap() {
  static HBITMAP stock = [] {
    auto b = NewBitmap(1, 1, Format::P1, false);
    b->mono = true;
    b->stock = true;
    return static_cast<HBITMAP>(Insert(b));
  }();
  return stock;
}

}  // namespace win::gdi
