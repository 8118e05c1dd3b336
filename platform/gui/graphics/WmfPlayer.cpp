// Windows metafiles: 16-bit records whose parameters are stored last first.
#include <algorithm>
#include <string>

#include "platform/gui/graphics/MetafilePlayer.h"
#include "platform/gui/streams/ByteReader.h"
#include "platform/win/gdi/GdiTypes.h"

namespace gui::metafile {
using namespace win;

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
// In bytes. A record header is a 4-byte size, counted in 16-bit words, and a 2-byte function
// number.
constexpr size_t kPlaceableSize = 22, kHeaderSize = 18, kRecordHeader = 6;
// The bitmap transfers' parameters, before their DIB: all of them that is read as a record.
constexpr size_t kTransferFields = 24;

enum : uint16_t {
  META_EOF = 0x0000, META_SAVEDC = 0x001E, META_CREATEPALETTE = 0x00F7, META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103, META_SETROP2 = 0x0104, META_SETPOLYFILLMODE = 0x0106, META_SETSTRETCHBLTMODE = 0x0107,
  META_RESTOREDC = 0x0127, META_SELECTOBJECT = 0x012D, META_SETTEXTALIGN = 0x012E,
  META_DIBCREATEPATTERNBRUSH = 0x0142, META_DELETEOBJECT = 0x01F0, META_CREATEPATTERNBRUSH = 0x01F9,
  META_SETBKCOLOR = 0x0201, META_SETTEXTCOLOR = 0x0209, META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C,
  META_SETVIEWPORTORG = 0x020D, META_SETVIEWPORTEXT = 0x020E, META_OFFSETWINDOWORG = 0x020F,
  META_OFFSETVIEWPORTORG = 0x0211, META_LINETO = 0x0213, META_MOVETO = 0x0214, META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC, META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325, META_EXCLUDECLIPRECT = 0x0415, META_INTERSECTCLIPRECT = 0x0416, META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B, META_SETPIXEL = 0x041F, META_TEXTOUT = 0x0521, META_POLYPOLYGON = 0x0538,
  META_ROUNDRECT = 0x061C, META_PATBLT = 0x061D, META_CREATEREGION = 0x06FF, META_ARC = 0x0817, META_PIE = 0x081A,
  META_CHORD = 0x0830, META_DIBBITBLT = 0x0940, META_EXTTEXTOUT = 0x0A32, META_DIBSTRETCHBLT = 0x0B41,
  META_STRETCHDIB = 0x0F43,
};

// One record's parameters, addressed by word.
struct Params {
  // Only a reference, so a Params must not outlive the RecordBytes it was made from.
  const RecordBytes& bytes;
  const ByteReader& In() const { return bytes.In(); }
  int16_t W(size_t i) const { return In().I16(2 * i); }
  uint16_t U(size_t i) const { return In().U16(2 * i); }
  uint32_t D(size_t i) const { return In().U32(2 * i); }
  // Words 40, 30, 20, 10 become the rectangle {10, 20, 30, 40}.
  TRect Box(size_t first) const { return {W(first + 3), W(first + 2), W(first + 1), W(first)}; }  // bottom, right, top, left
  TPoint Pt(size_t first) const { return {W(first + 1), W(first)}; }                             // y, x
  // Everything from the word to the record's end. The clamp makes the length 0 for a word beyond
  // the end, where a plain subtraction would wrap around.
  std::span<const uint8_t> From(size_t word) const {
    return In().Bytes(2 * word, In().Size() - std::min(In().Size(), 2 * word));
  }
};

// A DIB in a record, from `offset` to the record's end: the header with its masks and colour
// table, then the rows.
struct Dib {
  DibInfo info;
  DibBits bits;
};
// The rows have no stored offset, so their start is worked out from the header: its size, 12 bytes
// of masks for a 40-byte header with BI_BITFIELDS, and 4 bytes for each colour. An 8-bit picture
// with a colour count of 0 has 256 entries, which puts its rows 40 + 1024 = 1064 bytes after the
// DIB's start.
Dib SplitDib(const RecordBytes& record, size_t offset) {
  const size_t size = record.Size() - std::min(record.Size(), offset);
  DibInfo info = record.Info(offset, size);
  const ByteReader in(info.View(), kInvalidMetafile);
  const uint32_t headerSize = in.U32(0), bitCount = in.U16(14), compression = in.U32(16), used = in.U32(32);
  // Only depths up to 8 bits have their colour table counted. A stored count of 0 means the full
  // table, and a larger count than the depth allows is cut to it.
  const uint64_t colors = bitCount <= 8 ? (used ? std::min<uint64_t>(used, 1u << bitCount) : 1u << bitCount) : 0;
  const uint64_t infoSize = uint64_t(headerSize) + (headerSize == 40 && compression == BI_BITFIELDS ? 12 : 0) + 4 * colors;
  // Must come before the subtraction below, which is unsigned and would wrap for a header larger
  // than the record.
  if (infoSize > size) in.Fail();
  info.size = size_t(std::min<uint64_t>(infoSize, info.size));
  return {info, record.Bits(offset + infoSize, size - infoSize)};
}

// Each byte becomes the UTF-16 unit of the same value, so 0xE9 gives U+00E9; no code page is
// consulted.
std::u16string Latin1(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// Points in arrays are stored x first, unlike the single points that Pt reads.
std::vector<TPoint> Points(const Params& p, size_t word, size_t count) {
  // Asked for before the vector is sized, so that the count is held against the record's length
  // before memory is taken for it.
  p.In().Need(2 * word, 4 * count);
  std::vector<TPoint> points(count);
  for (size_t i = 0; i < count; ++i) points[i] = {p.W(word + 2 * i), p.W(word + 2 * i + 1)};
  return points;
}

// The metafile's object table. Records name objects by slot number alone, so slots must be given
// out and freed just as the recording assumed, or later selections pick the wrong object.
class WmfObjects {
public:
  WmfObjects(Player& player, int size) : FPlayer(player), FSlots(size_t(size)), FUsed(size_t(size)) {}
  // New objects take the lowest free slot; one that finds none is thrown away.
  void Add(HGDIOBJ object) {
    // With slots 0 to 2 taken and 1 then deleted, the next object goes to slot 1, not 3.
    const auto free = std::find(FUsed.begin(), FUsed.end(), false);
    if (free == FUsed.end()) return FPlayer.Delete(object);
    *free = true;
    FSlots[size_t(free - FUsed.begin())] = object;
  }
  void Select(size_t i) {
    if (i < FSlots.size()) FPlayer.Select(FSlots[i]);
  }
  void Delete(size_t i) {
    if (i >= FSlots.size()) return;
    FPlayer.Delete(FSlots[i]);
    FSlots[i] = nullptr;
    FUsed[i] = false;
  }

private:
  Player& FPlayer;
  std::vector<HGDIOBJ> FSlots;
  // Kept apart from FSlots because a null handle there can still be a taken slot: objects that are
  // not drawn with are added as nullptr.
  std::vector<bool> FUsed;
};

// Modes, colours, the saved states and the mapping.
bool PlayStateRecord(uint16_t function, const Params& p, Player& player) {
  MapState& map = player.Map();
  switch (function) {
    case META_SAVEDC: return player.SaveDC(), true;
    case META_RESTOREDC: return player.RestoreDC(p.W(0)), true;
    case META_SETBKMODE: return player.SetBkMode(p.U(0)), true;
    // The mapping records write into the player's MapState directly, where the others here go
    // through a call on the player.
    case META_SETMAPMODE:
      map.mapMode = p.U(0);
      return true;
    case META_SETROP2: return player.SetROP2(p.U(0)), true;
    case META_SETPOLYFILLMODE: return player.SetPolyFillMode(p.U(0)), true;
    case META_SETSTRETCHBLTMODE: return player.SetStretchBltMode(p.U(0)), true;
    case META_SETTEXTALIGN: return player.SetTextAlign(p.U(0)), true;
    case META_SETBKCOLOR: return player.SetBkColor(p.D(0)), true;
    case META_SETTEXTCOLOR: return player.SetTextColor(p.D(0)), true;
    case META_SETWINDOWORG:
      map.windowOrg = p.Pt(0);
      return true;
    case META_SETWINDOWEXT:
      // Extents are stored y first, so word 1 is the horizontal one.
      map.windowExt = {p.W(1), p.W(0)};
      return true;
    case META_SETVIEWPORTORG:
      map.viewportOrg = p.Pt(0);
      return true;
    case META_SETVIEWPORTEXT:
      map.viewportExt = {p.W(1), p.W(0)};
      return true;
    case META_OFFSETWINDOWORG:
      map.windowOrg = {map.windowOrg.x + p.W(1), map.windowOrg.y + p.W(0)};
      return true;
    case META_OFFSETVIEWPORTORG:
      map.viewportOrg = {map.viewportOrg.x + p.W(1), map.viewportOrg.y + p.W(0)};
      return true;
    default: return false;
  }
}

// Lines, shapes and text.
bool PlayDrawingRecord(uint16_t function, const Params& p, Player& player) {
  switch (function) {
    case META_MOVETO: return player.MoveTo(p.W(1), p.W(0)), true;
    case META_LINETO: return player.LineTo(p.W(1), p.W(0)), true;
    case META_EXCLUDECLIPRECT: return player.ExcludeClip(p.Box(0)), true;
    case META_INTERSECTCLIPRECT: return player.IntersectClip(p.Box(0)), true;
    case META_RECTANGLE: return player.Rectangle(p.Box(0)), true;
    case META_ELLIPSE: return player.Ellipse(p.Box(0)), true;
    // Words 0 and 1 are the corner's height and width, so the box starts at word 2.
    case META_ROUNDRECT: return player.RoundRect(p.Box(2), p.W(1), p.W(0)), true;
    // From the back of the call's argument list: the end point in words 0 and 1, the start point
    // in 2 and 3, the box from 4.
    case META_ARC: return player.Arc(Shape::Arc, p.Box(4), p.Pt(2), p.Pt(0)), true;
    case META_PIE: return player.Arc(Shape::Pie, p.Box(4), p.Pt(2), p.Pt(0)), true;
    case META_CHORD: return player.Arc(Shape::Chord, p.Box(4), p.Pt(2), p.Pt(0)), true;
    case META_SETPIXEL: return player.SetPixel(p.W(3), p.W(2), p.D(0)), true;
    case META_POLYGON:
    case META_POLYLINE: {
      const int n = p.U(0);
      const int counts[] = {n};
      return player.Polys(function == META_POLYGON ? Poly::Gon : Poly::Line, Points(p, 1, size_t(n)), counts), true;
    }
    case META_POLYPOLYGON: {
      const size_t figures = p.U(0);
      std::vector<int> counts(figures);
      size_t total = 0;
      // All the counts come before the first point. Two figures of 3 and 4 points have their
      // counts in words 1 and 2 and their 7 points from word 3 on.
      for (size_t i = 0; i < figures; ++i) total += counts[i] = p.U(1 + i);
      return player.Polys(Poly::Gon, Points(p, 1 + figures, total), counts), true;
    }
    case META_TEXTOUT: {
      // The string is padded to whole words and the position follows it. Five characters take 3
      // words, which puts y in word 4 and x in word 5.
      const size_t n = p.U(0), words = (n + 1) / 2;
      return player.Text(p.W(2 + words), p.W(1 + words), 0, nullptr, Latin1(p.In().Bytes(2, n)), {}), true;
    }
    case META_EXTTEXTOUT: {
      const size_t n = p.U(2);
      const UINT options = p.U(3);
      // The rectangle is in the record only when one of these options is set, and it moves the
      // text from word 4 to word 8. Its sides are stored left, top, right, bottom, so Box would
      // read them wrongly.
      const bool boxed = options & (ETO_OPAQUE | ETO_CLIPPED);
      const TRect box = boxed ? TRect{p.W(4), p.W(5), p.W(6), p.W(7)} : TRect{};
      const size_t text = boxed ? 8 : 4, dxAt = text + (n + 1) / 2;
      std::vector<int> dx;
      // The spacing array is optional. It is taken only when all n words are there; otherwise dx
      // stays empty. With a box and 5 characters it starts at word 8 + 3 = 11.
      if (p.In().Size() >= 2 * (dxAt + n))
        for (size_t i = 0; i < n; ++i) dx.push_back(p.W(dxAt + i));
      return player.Text(p.W(1), p.W(0), options, boxed ? &box : nullptr, Latin1(p.In().Bytes(2 * text, n)), dx), true;
    }
    default: return false;
  }
}

// Pens, brushes and fonts, and the slots they take.
bool PlayObjectRecord(uint16_t function, const Params& p, Player& player, WmfObjects& objects) {
  switch (function) {
    case META_SELECTOBJECT: return objects.Select(p.U(0)), true;
    case META_DELETEOBJECT: return objects.Delete(p.U(0)), true;
    // The width is stored as a point of which only x is used: word 2 is passed over and the colour
    // starts at word 3.
    case META_CREATEPENINDIRECT: return objects.Add(player.MakePen(p.U(0), p.W(1), p.D(3))), true;
    case META_CREATEBRUSHINDIRECT: {
      LOGBRUSH brush;
      brush.lbStyle = p.U(0);
      brush.lbColor = p.D(1);
      brush.lbHatch = p.U(3);
      return objects.Add(player.MakeBrush(brush)), true;
    }
    case META_CREATEFONTINDIRECT: {
      LOGFONTW font;
      font.lfHeight = p.W(0);
      font.lfWidth = p.W(1);
      font.lfEscapement = p.W(2);
      font.lfOrientation = p.W(3);
      font.lfWeight = p.W(4);
      // Five words come first, then eight single bytes from byte 10, then the face name from byte
      // 18, which is word 9.
      const auto flags = p.In().Bytes(10, 8);
      font.lfItalic = flags[0];
      font.lfUnderline = flags[1];
      font.lfStrikeOut = flags[2];
      font.lfCharSet = flags[3];
      font.lfQuality = flags[6];
      font.lfPitchAndFamily = flags[7];
      // The name may end with the record instead of a zero, so it is bounded by both the bytes
      // left and the field, whose last element is never written here.
      const auto face = p.From(9).first(std::min<size_t>(p.From(9).size(), LF_FACESIZE - 1));
      for (size_t i = 0; i < face.size() && face[i]; ++i) font.lfFaceName[i] = face[i];
      return objects.Add(player.MakeFont(font)), true;
    }
    // Without a placeholder the objects created after these would land in lower slots than the
    // recording counted on.
    case META_CREATEPALETTE:
    case META_CREATEPATTERNBRUSH:
    case META_DIBCREATEPATTERNBRUSH:
    case META_CREATEREGION: return objects.Add(nullptr), true;  // not drawn with, but they take a slot
    default: return false;
  }
}

// Pattern and bitmap transfers.
bool PlayTransferRecord(uint16_t function, const Params& p, Player& player) {
  switch (function) {
    case META_PATBLT: {
      const int x = p.W(5), y = p.W(4);
      return player.PatBlt({x, y, x + p.W(3), y + p.W(2)}, p.D(0)), true;
    }
    case META_DIBBITBLT:
    case META_DIBSTRETCHBLT:
    case META_STRETCHDIB: {
      const bool stretch = function != META_DIBBITBLT, dibTransfer = function == META_STRETCHDIB;
      const size_t src = dibTransfer ? 3 : 2;  // the DIB transfer also stores its colour use
      // Colour tables of another use are not drawn; true still marks the record as handled.
      if (dibTransfer && p.U(2) != DIB_RGB_COLORS) return true;
      // Without a bitmap the records only paint with the brush; they keep a spare word.
      const bool noBitmap = !dibTransfer && p.bytes.Size() == 2 * (stretch ? 11 : 9);
      const int sh = stretch ? p.W(src) : 0, sw = stretch ? p.W(src + 1) : 0;
      const size_t at = src + (stretch ? 2 : 0);
      const int sy = p.W(at), sx = p.W(at + 1);
      const size_t dst = at + 2 + (noBitmap ? 1 : 0);
      const int dh = p.W(dst), dw = p.W(dst + 1), dy = p.W(dst + 2), dx = p.W(dst + 3);
      const TRect target{dx, dy, dx + dw, dy + dh};
      if (noBitmap) return player.PatBlt(target, p.D(0)), true;
      // For META_STRETCHDIB src is 3, at is 5 and dst is 7, so the DIB starts at byte 22.
      const Dib dib = SplitDib(p.bytes, 2 * (dst + 4));
      // META_DIBBITBLT stores no source size, so the target's size serves for both.
      const TRect source = stretch ? TRect{sx, sy, sx + sw, sy + sh} : TRect{sx, sy, sx + dw, sy + dh};
      return player.StretchDib(target, source, dib.info.View(), dib.bits, p.D(0), !dibTransfer), true;
    }
    default: return false;
  }
}

// Records of no family here are skipped.
void PlayRecord(uint16_t function, const Params& p, Player& player, WmfObjects& objects) {
  // The chain stops at the first family that answers true. No function number is in two families,
  // so their order does not affect the result.
  PlayStateRecord(function, p, player) || PlayDrawingRecord(function, p, player) ||
      PlayObjectRecord(function, p, player, objects) || PlayTransferRecord(function, p, player);
}

}  // namespace

// The placeable header is optional and precedes the standard one, so the first record is at byte
// 18 without it and at 22 + 18 = 40 with it.
WmfInfo ReadWmfHeader(std::span<const uint8_t> data) {
  const ByteReader in(data, kInvalidMetafile);
  WmfInfo info;
  size_t at = 0;
  if (data.size() >= 4 && in.U32(0) == kPlaceableKey) {
    info.placeable = true;
    info.bounds = {in.I16(6), in.I16(8), in.I16(10), in.I16(12)};
    info.inch = in.U16(14);
    // Only zero sizes are refused; bounds whose right lies left of their left still pass.
    if (!info.inch || RectWidth(info.bounds) == 0 || RectHeight(info.bounds) == 0) in.Fail();
    at = kPlaceableSize;
  }
  const uint16_t type = in.U16(at), headerWords = in.U16(at + 2), version = in.U16(at + 4);
  if ((type != 1 && type != 2) || headerWords != kHeaderSize / 2 || (version != 0x100 && version != 0x300)) in.Fail();
  info.objects = in.U16(at + 10);
  info.records = at + kHeaderSize;
  return info;
}

// Walks the record headers up to META_EOF without playing anything, so a file that is cut short or
// has an impossible record size is refused before drawing starts.
WmfInfo ReadWmf(const Source& data) {
  Reader reader(data);
  std::span<const uint8_t> bytes;
  if (!reader.Get(0, size_t(std::min<int64_t>(data.Size(), kMetafileHeaderBytes)), bytes))
    throw EInvalidGraphic(kInvalidMetafile);
  const WmfInfo info = ReadWmfHeader(bytes);
  for (int64_t pos = int64_t(info.records);;) {
    if (!reader.Get(pos, kRecordHeader, bytes)) throw EInvalidGraphic(kInvalidMetafile);
    const ByteReader in(bytes, kInvalidMetafile);
    // Widened before doubling: a size of 0x80000000 words would come to 0 in 32 bits.
    const uint64_t size = uint64_t(in.U32(0)) * 2;
    // The lower bound also makes every step move forward, without which a size of 0 would loop for
    // ever.
    if (size < kRecordHeader || size > uint64_t(data.Size() - pos)) in.Fail();
    if (in.U16(4) == META_EOF) return info;
    pos += int64_t(size);
  }
}

// Expects the info that was read from this same data, since it gives the first record's position
// and the number of object slots. Bad sizes end the playing quietly here instead of raising as
// ReadWmf does.
void PlayWmf(const Source& data, const WmfInfo& info, Player& player) {
  WmfObjects objects(player, info.objects);
  Reader reader(data);
  std::span<const uint8_t> head;
  for (int64_t pos = int64_t(info.records); pos + int64_t(kRecordHeader) <= data.Size() && reader.Get(pos, kRecordHeader, head);) {
    const ByteReader in(head, kInvalidMetafile);
    const uint64_t bytes = uint64_t(in.U32(0)) * 2;
    const uint16_t function = in.U16(4);
    if (function == META_EOF || bytes < kRecordHeader || bytes > uint64_t(data.Size() - pos)) return;
    // Bitmap records can be large, so only their leading fields are asked for as parameters;
    // SplitDib gets the header and rows through the record itself.
    const bool transfer = function == META_DIBBITBLT || function == META_DIBSTRETCHBLT || function == META_STRETCHDIB;
    const RecordBytes params(reader, pos + int64_t(kRecordHeader), size_t(bytes - kRecordHeader),
                             transfer ? kTransferFields : SIZE_MAX);
    try {
      PlayRecord(function, Params{params}, player, objects);
    } catch (const EInvalidGraphic&) {
      // A record too short for what it says is skipped; the rest still plays.
    }
    // A failed read ends the playing, unlike a malformed record, which costs only itself.
    if (reader.Failed()) return;
    pos += int64_t(bytes);
  }
}

}  // namespace gui::metafile
