// Enhanced metafiles: 32-bit records, each with its type and byte size first.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gui/graphics/MetafilePlayer.h"
#include "platform/gui/streams/ByteReader.h"
#include "platform/win/gdi/Gdi.h"

namespace gui::metafile {
using namespace win;

namespace {

constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
// Just covers the fields ReadEmfHeader takes, the last being four bytes at offset 84.
constexpr size_t kHeaderSize = 88;

enum : uint32_t {
  EMR_HEADER = 1, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYLINETO = 6, EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9, EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12,
  EMR_EOF = 14, EMR_SETPIXELV = 15, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20, EMR_SETSTRETCHBLTMODE = 21, EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27, EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT = 30, EMR_SAVEDC = 33, EMR_RESTOREDC = 34,
  EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40,
  EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_ARC = 45, EMR_CHORD = 46, EMR_PIE = 47,
  EMR_LINETO = 54, EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT = 76, EMR_STRETCHBLT = 77, EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTA = 83, EMR_EXTTEXTOUTW = 84, EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87, EMR_POLYLINETO16 = 89, EMR_POLYPOLYLINE16 = 90, EMR_POLYPOLYGON16 = 91,
};
constexpr uint32_t kStockObject = 0x80000000;
// The bitmap transfers' fields, before their DIB: all of them that is read as a record.
constexpr size_t kBlitFields = 108;

// Logical coordinates are 32-bit; sums of them are kept where GDI's arithmetic stays safe.
int Clamp(int64_t v) { return int(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30)); }
// Takes 64-bit edges so that a sum such as x + w cannot wrap before it is clamped: 2147483647 +
// 100 ends up as 1073741824.
TRect RectOf(int64_t l, int64_t t, int64_t r, int64_t b) { return {Clamp(l), Clamp(t), Clamp(r), Clamp(b)}; }

// Typed reads at byte offsets from the start of the record, so a record's own fields begin at 8,
// after type and size. A read outside the record raises EInvalidGraphic, which PlayEmf catches. It
// holds only a reference, so the RecordBytes must outlive it.
struct Record {
  const RecordBytes& bytes;
  const ByteReader& In() const { return bytes.In(); }
  int32_t I(size_t at) const { return In().I32(at); }
  uint32_t U(size_t at) const { return In().U32(at); }
  TRect Box(size_t at) const { return {I(at), I(at + 4), I(at + 8), I(at + 12)}; }
  TPoint Pt(size_t at) const { return {I(at), I(at + 4)}; }
  // The bytes an offset and a count in the record point to.
  std::span<const uint8_t> Block(size_t offsetAt, size_t countAt, size_t unit = 1) const {
    return In().Bytes(U(offsetAt), size_t(U(countAt)) * unit);
  }
};

// Points of 32 or 16 bits, after `at`.
std::vector<TPoint> Points(const Record& r, size_t at, size_t count, bool small) {
  // Checked before the vector is allocated, so a huge count in a short record fails without
  // claiming memory for it.
  r.In().Need(at, count * (small ? 4 : 8));
  std::vector<TPoint> points(count);
  for (size_t i = 0; i < count; ++i)
    points[i] = small ? TPoint{r.In().I16(at + 4 * i), r.In().I16(at + 4 * i + 2)} : r.Pt(at + 8 * i);
  return points;
}

// Plays the line and polygon records, with 32-bit or 16-bit points and one or many figures. Both
// kinds end up as one point list plus a list of counts, a single figure being a list with one
// count.
void PlayPolys(uint32_t type, const Record& r, Player& player) {
  // Relies on the numbering: among the types sent here, the 16-bit ones are those from
  // EMR_POLYGON16 up.
  const bool small = type >= EMR_POLYGON16;
  const bool many = type == EMR_POLYPOLYLINE || type == EMR_POLYPOLYGON || type == EMR_POLYPOLYLINE16 ||
                    type == EMR_POLYPOLYGON16;
  const bool gon = type == EMR_POLYGON || type == EMR_POLYPOLYGON || type == EMR_POLYGON16 || type == EMR_POLYPOLYGON16;
  std::vector<int> counts;
  // A single figure has its point count at 24 and its points from 28. With many figures, 24 holds
  // the number of figures, 28 the total and 32 the counts, so for two figures the points start at
  // 40.
  size_t at = 28, total = r.U(24);
  if (many) {
    const size_t figures = r.U(24);
    total = r.U(28);
    r.In().Need(32, 4 * figures);
    uint64_t sum = 0;
    // Counts are capped to fit an int and summed in 64 bits, so the sum cannot wrap round to match
    // the total.
    for (size_t i = 0; i < figures; ++i) sum += counts.emplace_back(int(std::min<uint32_t>(r.U(32 + 4 * i), 1u << 30)));
    // Polys splits the points by these counts, so a record whose counts do not add up to its total
    // is dropped: 3 and 4 need a total of 7.
    if (sum != total) return;
    at = 32 + 4 * figures;
  } else {
    counts.push_back(int(std::min<size_t>(total, 1u << 30)));
  }
  const auto points = Points(r, at, total, small);
  // These start at the current position, which is not among the points, so they are drawn as
  // successive LineTo calls.
  if (type == EMR_POLYLINETO || type == EMR_POLYLINETO16) {
    for (const TPoint& p : points) player.LineTo(p.x, p.y);
    return;
  }
  player.Polys(gon ? Poly::Gon : Poly::Line, points, counts);
}

// Plays both text records. The string and the character advances lie elsewhere in the record, at
// the offsets stored at 48 and 72.
void PlayText(uint32_t type, const Record& r, Player& player) {
  const TPoint at = r.Pt(36);
  const size_t count = r.U(44);
  const UINT options = r.U(52);
  const TRect box = r.Box(56);
  std::u16string text;
  if (type == EMR_EXTTEXTOUTW) {
    const auto bytes = r.Block(48, 44, 2);
    // Joined from bytes, low byte first, so the text may start at an odd offset.
    for (size_t i = 0; i < count; ++i) text.push_back(char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
  } else {
    const auto bytes = r.Block(48, 44);
    // Each byte becomes one UTF-16 unit of the same value, with no code page applied.
    text.assign(bytes.begin(), bytes.end());
  }
  std::vector<int> dx;
  const uint32_t dxAt = r.U(72);
  // Advances that do not fit are left out instead of raising, so the text is still drawn. Dividing
  // the room avoids a product: offset 80 in a 100-byte record leaves 20 / 4 = 5 advances, enough
  // for 5 characters but not for 6.
  if (dxAt && dxAt <= r.In().Size() && (r.In().Size() - dxAt) / 4 >= count)
    for (size_t i = 0; i < count; ++i) dx.push_back(r.I(dxAt + 4 * i));
  // The box is passed on only when an option uses it, to fill behind the text or to clip it.
  const bool boxed = options & (ETO_OPAQUE | ETO_CLIPPED);
  player.Text(at.x, at.y, options, boxed ? &box : nullptr, text, dx);
}

// Plays the three bitmap transfers. Coordinates are held in 64 bits until RectOf clamps them,
// because the sizes come from the file and may be negative or huge.
void PlayBlit(uint32_t type, const Record& r, Player& player) {
  const bool dibits = type == EMR_STRETCHDIBITS;
  // Field offsets: the DIB transfer lists its fields in another order than the blits.
  const int64_t x = r.I(24), y = r.I(28);
  const int64_t w = dibits ? r.I(72) : r.I(32), h = dibits ? r.I(76) : r.I(36);
  const DWORD rop = dibits ? r.U(68) : r.U(40);
  const TRect target = RectOf(x, y, x + w, y + h);
  const int64_t sx = dibits ? r.I(32) : r.I(44), sy = dibits ? r.I(36) : r.I(48);
  // EMR_BITBLT stores no source size, since it does not scale; the target's width and height serve
  // for both.
  const int64_t sw = dibits ? r.I(40) : type == EMR_STRETCHBLT ? r.I(100) : w;
  const int64_t sh = dibits ? r.I(44) : type == EMR_STRETCHBLT ? r.I(104) : h;
  // From infoAt on come four values: offset and size of the bitmap header, then offset and size of
  // the bits. The furthest field read here is the source height at 104, which ends at 108, the
  // size in kBlitFields; a new field beyond that needs the constant raised.
  const size_t infoAt = dibits ? 48 : 84, usageAt = dibits ? 64 : 80;
  // Without a bitmap the operation can only combine the brush with the target, so it becomes a
  // pattern fill.
  if (r.U(infoAt + 4) == 0) return player.PatBlt(target, rop);
  // Other usages store palette indices instead of colours in the table; such records are skipped.
  if (r.U(usageAt) != DIB_RGB_COLORS) return;
  const DibInfo info = r.bytes.Info(r.U(infoAt), r.U(infoAt + 4));
  player.StretchDib(target, RectOf(sx, sy, sx + sw, sy + sh), info.View(), r.bytes.Bits(r.U(infoAt + 8), r.U(infoAt + 12)),
                    rop, !dibits);
}

// The metafile's object table: records create, select and delete pens, brushes and fonts by index.
// Slot 0 stays empty because Set refuses it, and the table has at least that one slot even when
// the header gives no handles.
class EmfObjects {
public:
  EmfObjects(Player& player, int count) : FPlayer(player), FHandles(size_t(std::max(count, 1))) {}
  void Set(uint32_t index, HGDIOBJ object) {
    // An object whose index has no slot could not be reached again, so it is deleted at once.
    if (index == 0 || index >= FHandles.size()) return FPlayer.Delete(object);
    // A record may reuse an index without deleting it first; the earlier object is released here.
    FPlayer.Delete(FHandles[index]);
    FHandles[index] = object;
  }
  void Select(uint32_t index) {
    // The top bit marks a stock object and the rest is its number: 0x80000005 selects stock object
    // 5.
    if (index & kStockObject) FPlayer.Select(GetStockObject(int(index & ~kStockObject)));
    else if (index < FHandles.size()) FPlayer.Select(FHandles[index]);
  }
  void Delete(uint32_t index) {
    // Stock indexes end here too, as they lie far beyond a table sized from a 16-bit count.
    if (index >= FHandles.size()) return;
    FPlayer.Delete(FHandles[index]);
    // Clearing the slot keeps a later Set, Select or Delete on this index from using the deleted
    // handle.
    FHandles[index] = nullptr;
  }

private:
  Player& FPlayer;
  std::vector<HGDIOBJ> FHandles;
};

// Carries out one record. Fields are read as arguments before the player is called, so a record
// that is too short raises before it has drawn anything. Mapping records write straight into the
// player's MapState through the reference.
void PlayRecord(uint32_t type, const Record& r, Player& player, EmfObjects& objects) {
  MapState& map = player.Map();
  switch (type) {
    case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYLINETO: case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON:
    case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYLINETO16: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16:
      return PlayPolys(type, r, player);
    case EMR_SETWINDOWEXTEX: map.windowExt = {r.I(8), r.I(12)}; return;
    case EMR_SETWINDOWORGEX: map.windowOrg = r.Pt(8); return;
    case EMR_SETVIEWPORTEXTEX: map.viewportExt = {r.I(8), r.I(12)}; return;
    case EMR_SETVIEWPORTORGEX: map.viewportOrg = r.Pt(8); return;
    case EMR_SETMAPMODE: map.mapMode = int(r.U(8)); return;
    case EMR_SETPIXELV: return player.SetPixel(r.I(8), r.I(12), r.U(16));
    case EMR_SETBKMODE: return player.SetBkMode(int(r.U(8)));
    case EMR_SETPOLYFILLMODE: return player.SetPolyFillMode(int(r.U(8)));
    case EMR_SETROP2: return player.SetROP2(int(r.U(8)));
    case EMR_SETSTRETCHBLTMODE: return player.SetStretchBltMode(int(r.U(8)));
    case EMR_SETTEXTALIGN: return player.SetTextAlign(r.U(8));
    case EMR_SETTEXTCOLOR: return player.SetTextColor(r.U(8));
    case EMR_SETBKCOLOR: return player.SetBkColor(r.U(8));
    case EMR_MOVETOEX: return player.MoveTo(r.I(8), r.I(12));
    case EMR_LINETO: return player.LineTo(r.I(8), r.I(12));
    case EMR_EXCLUDECLIPRECT: return player.ExcludeClip(r.Box(8));
    case EMR_INTERSECTCLIPRECT: return player.IntersectClip(r.Box(8));
    case EMR_EXTSELECTCLIPRGN:
      // With no region data, a copy means that the clip is removed.
      if (r.U(8) == 0 && r.U(12) == RGN_COPY) player.ResetClip();  // other regions are not played
      return;
    case EMR_SAVEDC: return player.SaveDC();
    case EMR_RESTOREDC: return player.RestoreDC(r.I(8));
    case EMR_SELECTOBJECT: return objects.Select(r.U(8));
    case EMR_DELETEOBJECT: return objects.Delete(r.U(8));
    // The pen width is stored as a point; its x at 16 is used and its y at 20 is passed over.
    case EMR_CREATEPEN: return objects.Set(r.U(8), player.MakePen(r.U(12), r.I(16), r.U(24)));
    case EMR_CREATEBRUSHINDIRECT: {
      LOGBRUSH brush;
      brush.lbStyle = r.U(12);
      brush.lbColor = r.U(16);
      brush.lbHatch = r.U(20);
      return objects.Set(r.U(8), player.MakeBrush(brush));
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      LOGFONTW font;
      const auto bytes = r.In().Bytes(12, sizeof font);
      // Copied out because the record's bytes need not be aligned for a LOGFONTW. The font follows
      // the index, so it starts at 12.
      std::memcpy(static_cast<void*>(&font), bytes.data(), sizeof font);
      return objects.Set(r.U(8), player.MakeFont(font));
    }
    case EMR_RECTANGLE: return player.Rectangle(r.Box(8));
    case EMR_ELLIPSE: return player.Ellipse(r.Box(8));
    case EMR_ROUNDRECT: return player.RoundRect(r.Box(8), r.I(24), r.I(28));
    case EMR_ARC: return player.Arc(Shape::Arc, r.Box(8), r.Pt(24), r.Pt(32));
    case EMR_CHORD: return player.Arc(Shape::Chord, r.Box(8), r.Pt(24), r.Pt(32));
    case EMR_PIE: return player.Arc(Shape::Pie, r.Box(8), r.Pt(24), r.Pt(32));
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: return PlayText(type, r, player);
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_STRETCHDIBITS: return PlayBlit(type, r, player);
    // Everything else, the header record included, has no effect, and playing goes on with the
    // next record.
    default: return;
  }
}

}  // namespace

// Needs only the first 88 bytes of the metafile. The type, the record size and the signature must
// all match before any other field is taken.
EmfInfo ReadEmfHeader(std::span<const uint8_t> data) {
  const ByteReader in(data, kInvalidMetafile);
  if (in.U32(0) != EMR_HEADER || in.U32(4) < kHeaderSize || in.U32(40) != kSignature) in.Fail();
  EmfInfo info;
  info.bounds = {in.I32(8), in.I32(12), in.I32(16), in.I32(20)};
  info.frame = {in.I32(24), in.I32(28), in.I32(32), in.I32(36)};
  info.handles = in.U16(56);
  info.device = {in.I32(72), in.I32(76)};
  info.millimeters = {in.I32(80), in.I32(84)};
  return info;
}

// Checks the whole chain of records before anything is played, reading only the 8 bytes at the
// head of each. The walk starts at 0 because the header is itself a record, and it must reach
// EMR_EOF: data that ends earlier raises.
EmfInfo ReadEmf(const Source& data) {
  Reader reader(data);
  std::span<const uint8_t> bytes;
  if (!reader.Get(0, size_t(std::min<int64_t>(data.Size(), kHeaderSize)), bytes)) throw EInvalidGraphic(kInvalidMetafile);
  const EmfInfo info = ReadEmfHeader(bytes);
  for (int64_t pos = 0;;) {
    if (!reader.Get(pos, 8, bytes)) throw EInvalidGraphic(kInvalidMetafile);
    const ByteReader in(bytes, kInvalidMetafile);
    const uint32_t type = in.U32(0), size = in.U32(4);
    // The minimum of 8 makes the walk advance every time, and comparing with the bytes left keeps
    // pos within the data.
    if (size < 8 || size % 4 || size > data.Size() - pos) in.Fail();
    if (type == EMR_EOF) return info;
    pos += size;
  }
}

// Plays the records in order up to EMR_EOF. Unlike ReadEmf it raises nothing for a bad size: it
// stops and keeps what has been drawn. The handle count in info sizes the object table.
void PlayEmf(const Source& data, const EmfInfo& info, Player& player) {
  EmfObjects objects(player, info.handles);
  Reader reader(data);
  std::span<const uint8_t> head;
  for (int64_t pos = 0; pos + 8 <= data.Size() && reader.Get(pos, 8, head);) {
    const ByteReader in(head, kInvalidMetafile);
    const uint32_t type = in.U32(0), size = in.U32(4);
    if (type == EMR_EOF || size < 8 || size > data.Size() - pos) return;
    const bool blit = type == EMR_BITBLT || type == EMR_STRETCHBLT || type == EMR_STRETCHDIBITS;
    // For a transfer only the fixed fields are loaded as a record; PlayBlit fetches the bitmap
    // header and bits through Info and Bits.
    const RecordBytes bytes(reader, pos, size, blit ? kBlitFields : size);
    try {
      PlayRecord(type, Record{bytes}, player, objects);
    } catch (const EInvalidGraphic&) {
      // A record too short for what it says is skipped; the rest still plays.
    }
    // A failed source differs from a malformed record: later reads cannot be relied on, so playing
    // ends here.
    if (reader.Failed()) return;
    pos += size;
  }
}

}  // namespace gui::metafile
