/*
 * Carries out a metafile's drawing operations on a GDI context or, without one, gathers the box
 * they would cover. Coordinates go through MapPoint, which applies the metafile's own mapping
 * state and then the placement, and the results go to GDI or to Extend. The constructor saves the
 * context and the destructor restores it, so state that records change does not outlast the
 * player. FSaved runs in step with the context's own stack of saves, and FObjects owns the pens,
 * brushes and fonts made on the way.
 */
#include "platform/gui/graphics/MetafilePlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/MetafileDibRows.h"
#include "platform/win/gdi/Gdi.h"

namespace gui::metafile {
using namespace win;

namespace {

// Coordinates far outside any surface are pulled in, so that GDI's arithmetic stays small.
constexpr double kLimit = double(1 << 20);

// Halves round upwards: 2.5 gives 3 and -2.5 gives -2. The clamp comes before the cast, as
// converting a double outside int's range is undefined.
int ToInt(double v) { return int(std::floor(std::clamp(v, -kLimit, kLimit) + 0.5)); }

// Device units per logical unit in the fixed map modes (96 pixels an inch, y upwards).
double FixedScale(int mode) {
  switch (mode) {
    case 2: return 96.0 / 254;   // MM_LOMETRIC
    case 3: return 96.0 / 2540;  // MM_HIMETRIC
    case 4: return 96.0 / 100;   // MM_LOENGLISH
    case 5: return 96.0 / 1000;  // MM_HIENGLISH
    case 6: return 96.0 / 1440;  // MM_TWIPS
    default: return 0;
  }
}

void Scales(const MapState& m, double& fx, double& fy) {
  if (m.mapMode == MM_ANISOTROPIC || m.mapMode == MM_ISOTROPIC) {
    fx = double(m.viewportExt.cx) / (m.windowExt.cx ? m.windowExt.cx : 1);
    fy = double(m.viewportExt.cy) / (m.windowExt.cy ? m.windowExt.cy : 1);
    if (m.mapMode == MM_ISOTROPIC) {
      // Both axes take the smaller scale but keep their own directions: 2 and -3 become 2 and -2.
      const double s = std::min(std::abs(fx), std::abs(fy));
      fx = std::copysign(s, fx);
      fy = std::copysign(s, fy);
    }
  } else if (const double f = FixedScale(m.mapMode)) {
    fx = f;
    fy = -f;
  } else {
    fx = fy = 1;
  }
}

// A DIB inside a record is used only when its header, colour table and rows are all there.
bool WholeDib(std::span<const uint8_t> info, size_t bitsSize) {
  if (info.size() < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, info.data(), sizeof h);
  // INT32_MIN is refused because its magnitude does not fit an int, and StretchDib takes the
  // height's absolute value.
  if (h.biSize < 40 || h.biSize > 124 || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  const bool fields = h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32);
  if (h.biCompression != BI_RGB && !fields) return false;
  const int bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  const uint64_t colors = bits <= 8 ? (h.biClrUsed ? std::min<uint64_t>(h.biClrUsed, 1u << bits) : 1u << bits) : 0;
  if (h.biSize + (fields && h.biSize == 40 ? 12 : 0) + 4 * colors > info.size()) return false;
  const uint64_t rows = uint64_t(std::abs(int64_t(h.biHeight)));
  // Rows are padded to 4 bytes: 10 pixels at 24 bits take 30 bytes, stored as 32. Even the largest
  // width and height at 32 bits stay below 2^64, so the product does not wrap.
  const uint64_t bytes = ((uint64_t(h.biWidth) * bits + 31) / 32) * 4 * rows;
  return bytes <= bitsSize && bytes <= uint64_t(MaxImageBytes);
}

}  // namespace

Player::Player(HDC dc, const Placement& placement, const TRect& target) : FDc(dc), FPlace(placement) {
  if (!FDc) return;
  FBaseLevel = win::SaveDC(FDc);
  win::SelectObject(FDc, GetStockObject(BLACK_PEN));
  win::SelectObject(FDc, GetStockObject(WHITE_BRUSH));
  win::SelectObject(FDc, GetStockObject(SYSTEM_FONT));
  win::SetTextColor(FDc, 0);
  win::SetBkColor(FDc, 0xFFFFFF);
  win::SetBkMode(FDc, OPAQUE);
  win::SetROP2(FDc, R2_COPYPEN);
  win::SetPolyFillMode(FDc, ALTERNATE);
  win::SetTextAlign(FDc, TA_LEFT | TA_TOP);
  win::SetStretchBltMode(FDc, COLORONCOLOR);
  IntersectClipRect(FDc, target.left, target.top, target.right, target.bottom);
  // GetClipRgn fills a region that already exists. It is called after the target was intersected,
  // so ResetClip brings back no more than the target's area.
  FOuterClip = CreateRectRgn(0, 0, 0, 0);
  GetClipRgn(FDc, FOuterClip);
}

Player::~Player() {
  // Restoring comes first, since it takes the player's objects out of the context, and GDI does
  // not delete a pen or brush that is still selected.
  if (FDc) win::RestoreDC(FDc, FBaseLevel);
  for (HGDIOBJ o : FObjects) DeleteObject(o);
  if (FOuterClip) DeleteObject(FOuterClip);
}

// With window origin 100, window extent 1000, viewport extent 500 and viewport origin 10 in the
// anisotropic mode, x = 300 becomes (300 - 100) * 0.5 + 10 = 110; a placement of scale 2 and
// offset 5 then makes it 225. Rounding happens once, at the end.
TPoint Player::MapPoint(int64_t x, int64_t y) const {
  double fx, fy;
  Scales(FMap, fx, fy);
  const double dx = double(x - FMap.windowOrg.x) * fx + FMap.viewportOrg.x;
  const double dy = double(y - FMap.windowOrg.y) * fy + FMap.viewportOrg.y;
  return {ToInt(dx * FPlace.sx + FPlace.ox), ToInt(dy * FPlace.sy + FPlace.oy)};
}

TRect Player::MapRect(const TRect& r) const {
  const TPoint a = MapPoint(r.left, r.top), b = MapPoint(r.right, r.bottom);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

double Player::ScaleX() const {
  double fx, fy;
  Scales(FMap, fx, fy);
  return std::abs(fx * FPlace.sx);
}

double Player::ScaleY() const {
  double fx, fy;
  Scales(FMap, fx, fy);
  return std::abs(fy * FPlace.sy);
}

void Player::Extend(TPoint p) {
  if (!FHasBounds) {
    FBounds = {p.x, p.y, p.x, p.y};
    FHasBounds = true;
    return;
  }
  FBounds = {std::min(FBounds.left, p.x), std::min(FBounds.top, p.y), std::max(FBounds.right, p.x),
             std::max(FBounds.bottom, p.y)};
}

// Rectangles leave out their right and bottom edges: the last pixels are one inside.
void Player::Extend(const TRect& r) {
  // A rectangle from 10 to 20 covers pixels 10 to 19. An empty one still counts its top left
  // pixel, through std::max.
  Extend(TPoint{r.left, r.top});
  Extend(TPoint{std::max(r.left, r.right - 1), std::max(r.top, r.bottom - 1)});
}

// A save past the platform's depth keeps nothing, on the DC as here.
void Player::SaveDC() {
  if (FDc ? win::SaveDC(FDc) == 0 : FSaved.size() >= size_t(win::MaxSavedDcStates)) return;
  // Pushed only when the context saved as well, so FSaved[i] belongs to the context's level
  // FBaseLevel + 1 + i, which RestoreDC counts on.
  FSaved.push_back(FMap);
}

void Player::RestoreDC(int level) {
  const int depth = int(FSaved.size());
  // After three saves, -1 gives 2, the newest, and 1 gives 0, the first. Levels outside the
  // player's own saves are ignored, so records cannot undo the constructor's save.
  const int target = level < 0 ? depth + level : level - 1;  // how many saves stay
  if (target < 0 || target >= depth) return;
  FMap = FSaved[size_t(target)];
  FSaved.resize(size_t(target));
  if (FDc) win::RestoreDC(FDc, FBaseLevel + target + 1);
}

void Player::SetTextColor(COLORREF c) {
  if (FDc) win::SetTextColor(FDc, c & 0xFFFFFF);
}
void Player::SetBkColor(COLORREF c) {
  if (FDc) win::SetBkColor(FDc, c & 0xFFFFFF);
}
void Player::SetBkMode(int mode) {
  if (FDc) win::SetBkMode(FDc, mode);
}
void Player::SetROP2(int rop2) {
  if (FDc) win::SetROP2(FDc, rop2);
}
void Player::SetPolyFillMode(int mode) {
  if (FDc) win::SetPolyFillMode(FDc, mode);
}
void Player::SetTextAlign(UINT align) {
  if (FDc) win::SetTextAlign(FDc, align);
}
void Player::SetStretchBltMode(int mode) {
  if (FDc) win::SetStretchBltMode(FDc, mode);
}

void Player::MoveTo(int64_t x, int64_t y) {
  const TPoint p = MapPoint(x, y);
  if (FDc) MoveToEx(FDc, p.x, p.y, nullptr);
  else Extend(p);
}

void Player::LineTo(int64_t x, int64_t y) {
  const TPoint p = MapPoint(x, y);
  if (FDc) win::LineTo(FDc, p.x, p.y);
  else Extend(p);
}

void Player::Polys(Poly kind, std::span<const TPoint> points, std::span<const int> counts) {
  std::vector<TPoint> mapped(points.size());
  for (size_t i = 0; i < points.size(); ++i) mapped[i] = MapPoint(points[i].x, points[i].y);
  if (!FDc) {
    for (const TPoint& p : mapped) Extend(p);
    return;
  }
  // The polygons go in one call so that the fill mode applies across them and one can cut a hole
  // in another. The counts must not add up to more than the points.
  if (kind == Poly::Gon) {
    win::PolyPolygon(FDc, mapped.data(), counts.data(), int(counts.size()));
    return;
  }
  const TPoint* figure = mapped.data();
  for (int n : counts) {
    win::Polyline(FDc, figure, n);
    figure += n;
  }
}

void Player::Rectangle(const TRect& r) {
  const TRect m = MapRect(r);
  if (FDc) win::Rectangle(FDc, m.left, m.top, m.right, m.bottom);
  else Extend(m);
}

void Player::RoundRect(const TRect& r, int cornerWidth, int cornerHeight) {
  const TRect m = MapRect(r);
  if (FDc)
    win::RoundRect(FDc, m.left, m.top, m.right, m.bottom, ToInt(cornerWidth * ScaleX()), ToInt(cornerHeight * ScaleY()));
  else Extend(m);
}

void Player::Ellipse(const TRect& r) {
  const TRect m = MapRect(r);
  if (FDc) win::Ellipse(FDc, m.left, m.top, m.right, m.bottom);
  else Extend(m);
}

void Player::Arc(Shape shape, const TRect& r, TPoint start, TPoint end) {
  const TRect m = MapRect(r);
  if (!FDc) return Extend(m);
  const TPoint a = MapPoint(start.x, start.y), b = MapPoint(end.x, end.y);
  using Fn = BOOL (*)(HDC, int, int, int, int, int, int, int, int);
  // Indexed by Shape, so the order must stay that of the enum.
  static constexpr Fn kDraw[] = {win::Arc, win::Pie, win::Chord};
  kDraw[int(shape)](FDc, m.left, m.top, m.right, m.bottom, a.x, a.y, b.x, b.y);
}

void Player::SetPixel(int64_t x, int64_t y, COLORREF color) {
  const TPoint p = MapPoint(x, y);
  if (FDc) win::SetPixelV(FDc, p.x, p.y, color & 0xFFFFFF);
  else Extend(p);
}

void Player::Text(int64_t x, int64_t y, UINT options, const TRect* rect, std::u16string_view text,
                  std::span<const int> dx) {
  const TPoint p = MapPoint(x, y);
  if (!FDc) return Extend(p);
  TRect clip;
  if (rect) clip = MapRect(*rect);
  std::vector<int> advances;
  if (dx.size() >= text.size()) {
    // Scaled from the running sums, so that rounding does not add up along the line.
    double sum = 0;
    // Advances 3, 3, 3 at scale 0.5 run to 1.5, 3 and 4.5, rounded 2, 3 and 5, so the steps are 2,
    // 1, 2; rounded one by one they would come to 6.
    int placed = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      sum += dx[i] * ScaleX();
      advances.push_back(ToInt(sum) - placed);
      placed += advances.back();
    }
  }
  // Other options are dropped because they change how the arrays are read: with ETO_PDY, for one,
  // GDI expects two advances per character.
  ExtTextOutW(FDc, p.x, p.y, options & (ETO_OPAQUE | ETO_CLIPPED), rect ? &clip : nullptr, text.data(), UINT(text.size()),
              advances.empty() ? nullptr : advances.data());
}

void Player::StretchDib(const TRect& dst, const TRect& src, std::span<const uint8_t> info, const DibBits& bits,
                        DWORD rop, bool srcFromTop) {
  // The corners stay in mapped order, so a mirrored mapping gives a negative width or height, and
  // GDI flips the image.
  const TPoint a = MapPoint(dst.left, dst.top), b = MapPoint(dst.right, dst.bottom);
  if (!FDc) return Extend(MapRect(dst));
  if (!WholeDib(info, bits.size)) return;
  // GDI reads the header as a record: give it aligned storage (header, masks, colour table).
  std::array<uint32_t, kDibInfoBytes / 4> header{};
  std::memcpy(header.data(), info.data(), std::min(info.size(), sizeof header));
  auto* bmi = reinterpret_cast<BITMAPINFO*>(header.data());
  const int height = std::abs(bmi->bmiHeader.biHeight);
  int srcY = src.top;
  // A positive height means the bottom row is stored first, so a rectangle counted from the top is
  // turned over: of 100 rows, 20 starting at 10 begin at 100 - 10 - 20 = 70.
  if (srcFromTop && bmi->bmiHeader.biHeight > 0) srcY = height - src.top - RectHeight(src);
  const DibTransfer transfer{a, b, src.left, srcY, RectWidth(src), RectHeight(src), rop};
  if (bits.reader.Data().InFile()) return StretchDibRows(FDc, transfer, *bmi, bits);
  StretchDIBits(FDc, a.x, a.y, b.x - a.x, b.y - a.y, transfer.xSrc, transfer.ySrc, transfer.wSrc, transfer.hSrc,
                bits.reader.Data().Held().data() + bits.at, bmi, DIB_RGB_COLORS, rop);
}

void Player::PatBlt(const TRect& dst, DWORD rop) {
  const TPoint a = MapPoint(dst.left, dst.top), b = MapPoint(dst.right, dst.bottom);
  if (FDc) win::PatBlt(FDc, a.x, a.y, b.x - a.x, b.y - a.y, rop);
  else Extend(MapRect(dst));
}

void Player::IntersectClip(const TRect& r) {
  const TRect m = MapRect(r);
  if (FDc) IntersectClipRect(FDc, m.left, m.top, m.right, m.bottom);
}

void Player::ExcludeClip(const TRect& r) {
  const TRect m = MapRect(r);
  if (FDc) ExcludeClipRect(FDc, m.left, m.top, m.right, m.bottom);
}

void Player::ResetClip() {
  // Selecting null would lift the clip altogether and let drawing leave the target. GDI copies the
  // region, so FOuterClip stays the player's.
  if (FDc) SelectClipRgn(FDc, FOuterClip);
}

HGDIOBJ Player::MakePen(UINT style, int width, COLORREF color) {
  if (!FDc) return nullptr;
  // Width 0 stays 0, GDI's one-pixel pen at any scale. Other widths get at least 1: 3 at scale 0.1
  // is 0.3, which rounds to 0.
  const int scaled = width ? std::max(1, ToInt(std::abs(width) * ScaleX())) : 0;
  HGDIOBJ pen = CreatePen(int(style & PS_STYLE_MASK), scaled, color & 0xFFFFFF);
  if (pen) FObjects.push_back(pen);
  return pen;
}

HGDIOBJ Player::MakeBrush(const LOGBRUSH& brush) {
  if (!FDc || (brush.lbStyle != BS_SOLID && brush.lbStyle != BS_NULL && brush.lbStyle != BS_HATCHED)) return nullptr;
  LOGBRUSH b = brush;
  b.lbColor &= 0xFFFFFF;
  HGDIOBJ made = CreateBrushIndirect(&b);
  if (made) FObjects.push_back(made);
  return made;
}

HGDIOBJ Player::MakeFont(LOGFONTW font) {
  if (!FDc) return nullptr;
  // Zero is kept, as it asks GDI for a default size, and other sizes get at least 1 so as not to
  // turn into it. The sign matters: a negative height means character height, a positive one cell
  // height.
  auto scale = [](LONG v, double s) { return v ? LONG(std::copysign(std::max(1, ToInt(std::abs(v) * s)), v)) : 0; };
  font.lfHeight = scale(font.lfHeight, ScaleY());
  font.lfWidth = scale(font.lfWidth, ScaleX());
  font.lfFaceName[LF_FACESIZE - 1] = 0;
  HGDIOBJ made = CreateFontIndirectW(&font);
  if (made) FObjects.push_back(made);
  return made;
}

void Player::Select(HGDIOBJ object) {
  if (FDc && object) win::SelectObject(FDc, object);
}

void Player::Delete(HGDIOBJ object) {
  // Only objects the player made and still owns are freed; stock objects, for instance, are left
  // alone. Taking the entry out keeps the destructor from freeing it again.
  const auto it = std::find(FObjects.begin(), FObjects.end(), object);
  if (!object || it == FObjects.end()) return;
  DeleteObject(object);
  FObjects.erase(it);
}

}  // namespace gui::metafile
