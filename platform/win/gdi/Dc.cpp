// Device contexts: creation, state, save levels, coordinates and object selection.
#include <utility>

#include "platform/win/Kernel.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Objects.h"

namespace win {
using namespace gdi;

namespace {

// Each selected object is kept twice, as the handle the API hands back and as the resolved pointer
// that painting reads, so the two must change together. No bitmap is set here: CreateCompatibleDC
// adds one, while a surface DC draws on its surface.
void InitState(DcState& s) {
  s.hPen = GetStockObject(BLACK_PEN);
  s.pen = Get<Pen>(s.hPen, Kind::Pen);
  s.hBrush = GetStockObject(WHITE_BRUSH);
  s.brush = GetBrush(s.hBrush);
  s.hFont = GetStockObject(SYSTEM_FONT);
  s.font = GetFont(s.hFont);
  s.hPalette = GetStockObject(DEFAULT_PALETTE);
  s.palette = GetPalette(s.hPalette);
}

// Moves the "selected in" mark of bitmaps when a DC's bitmap changes.
void Reselect(Dc& dc, const std::shared_ptr<Bitmap>& from, const std::shared_ptr<Bitmap>& to) {
  if (from == to) return;
  // Only this DC's own mark is cleared, so a bitmap that another DC holds keeps its owner.
  // DeleteDC, RestoreDC and SelectObject hold TableMutex around this call, because the marks are
  // shared between DCs.
  if (from && from->selectedIn == dc.id) from->selectedIn = 0;
  // Stock bitmaps stay unmarked, which lets any number of memory DCs hold the same one at once.
  if (to && !to->stock) to->selectedIn = dc.id;
}

// Resolves the handle and runs `fn` on the DC, or returns `fail` without calling it. The result
// type comes from `fail`, so each API picks its own error value, such as CLR_INVALID, 0 or FALSE.
template <typename T, typename Fn>
T WithDc(HDC h, T fail, Fn&& fn) {
  auto dc = GetDc(h);
  return dc ? fn(*dc) : fail;
}

template <typename T>
T Exchange(T& field, T value) {
  return std::exchange(field, value);
}

}  // namespace

// A null `other` is accepted, while a non-null one must resolve. It is only validated: nothing is
// copied from it, and the new DC starts from stock objects with the stock bitmap selected.
HDC CreateCompatibleDC(HDC other) {
  if (other && !GetDc(other)) return nullptr;
  auto dc = std::make_shared<Dc>();
  InitState(dc->s);
  dc->s.hBitmap = StockBitmap();
  dc->s.bitmap = GetBitmap(dc->s.hBitmap);
  return static_cast<HDC>(Insert(dc));
}

HDC CreateSurfaceDC(Surface* surface, POINT origin, HRGN visible) {
  if (!surface) return nullptr;
  auto dc = std::make_shared<Dc>();
  // Null means no region beyond the surface itself. A handle that does not resolve fails the call
  // before the DC enters the handle table.
  if (visible) {
    auto rgn = GetRegion(visible);
    if (!rgn) return nullptr;
    dc->visible = rgn->region;
  }
  InitState(dc->s);
  dc->surface = surface;
  dc->origin = origin;
  return static_cast<HDC>(Insert(dc));
}

// Only sets a flag: the handle stays in the table until DeleteDC removes it. DCs without a surface
// are ignored.
void RetireSurfaceDC(HDC h) {
  if (auto dc = GetDc(h); dc && dc->surface) dc->retired = true;
}

// The bitmap's mark has to go before the DC does. Left behind, it would name a dead DC and
// SelectObject would refuse that bitmap everywhere else. The inner block ends the lock before
// Remove runs.
BOOL DeleteDC(HDC h) {
  auto dc = Get<Dc>(h, Kind::Dc);
  if (!dc) return FALSE;
  {
    std::lock_guard lock(TableMutex());
    Reselect(*dc, dc->s.bitmap, nullptr);
  }
  return Remove(h) ? TRUE : FALSE;
}

// Pushes a copy of the whole state and returns its 1-based level, so the first save gives 1. The
// current state stays in force. At MaxSavedDcStates nothing is pushed and the result is 0.
int SaveDC(HDC h) {
  return WithDc(h, 0, [](Dc& dc) {
    if (dc.saved.size() >= size_t(MaxSavedDcStates)) return 0;
    dc.saved.push_back(dc.s);
    return int(dc.saved.size());
  });
}

BOOL RestoreDC(HDC h, int level) {
  return WithDc(h, FALSE, [&](Dc& dc) -> BOOL {
    const int depth = int(dc.saved.size());
    // A negative level counts back from the newest save: with three saved, -1 gives 3 and -3 gives
    // 1. Both -4 and a level of 0 end up at 0 and are rejected below.
    const int target = level < 0 ? depth + level + 1 : level;
    if (target < 1 || target > depth) return FALSE;
    // The state is moved out before the resize destroys its slot. Restoring level 2 of 3 takes
    // saved[1] and leaves one entry, so the restored level and those above it are gone.
    DcState state = std::move(dc.saved[target - 1]);
    dc.saved.resize(target - 1);
    std::lock_guard lock(TableMutex());
    // Must come before the assignment, while dc.s.bitmap still names the bitmap being replaced.
    Reselect(dc, dc.s.bitmap, state.bitmap);
    dc.s = std::move(state);
    return TRUE;
  });
}

int GetDeviceCaps(HDC h, int index) {
  return WithDc(h, 0, [&](Dc& dc) {
    const Pixmap p = dc.Target();
    switch (index) {
      case BITSPIXEL: return 32;  // the display's depth, for memory DCs too
      case PLANES: return 1;
      // A surface DC reports the full surface size; any other DC reports the size of the pixmap it
      // draws on.
      case HORZRES: return dc.surface ? dc.surface->width : p.width;
      case VERTRES: return dc.surface ? dc.surface->height : p.height;
      case LOGPIXELSX:
      case LOGPIXELSY: return 96;
      case NUMCOLORS: return -1;
      // The bits add up to 0x0A89. The palette bit 0x0100 is absent, in line with the SIZEPALETTE
      // answer of 0.
      case RASTERCAPS: return 0x0001 | 0x0008 | 0x0080 | 0x0200 | 0x0800;  // blt, bitmap64, DI bitmap, DIB to dev, stretch
      case SIZEPALETTE: return 0;
      default: return 0;
    }
  });
}

// Colours are stored as passed, palette forms included. Canvas::Resolve turns them into RGB at
// drawing time, so a palette selected later still affects them.
COLORREF SetTextColor(HDC h, COLORREF c) { return WithDc(h, CLR_INVALID, [&](Dc& dc) { return Exchange(dc.s.textColor, c); }); }
COLORREF GetTextColor(HDC h) { return WithDc(h, CLR_INVALID, [](Dc& dc) { return dc.s.textColor; }); }
COLORREF SetBkColor(HDC h, COLORREF c) { return WithDc(h, CLR_INVALID, [&](Dc& dc) { return Exchange(dc.s.bkColor, c); }); }
COLORREF GetBkColor(HDC h) { return WithDc(h, CLR_INVALID, [](Dc& dc) { return dc.s.bkColor; }); }
// Paint::Of reads this colour for brushes with dcColor set, so a change shows in the next drawing
// call without selecting the brush again.
COLORREF SetDCBrushColor(HDC h, COLORREF c) {
  return WithDc(h, CLR_INVALID, [&](Dc& dc) { return Exchange(dc.s.dcBrushColor, c); });
}
COLORREF SetDCPenColor(HDC h, COLORREF c) {
  return WithDc(h, CLR_INVALID, [&](Dc& dc) { return Exchange(dc.s.dcPenColor, c); });
}

// Setters of enumerated modes: the old value, or 0 for a bad handle or value.
static int SetMode(HDC h, int DcState::*field, int value, int lo, int hi) {
  // The lower bounds passed in are all 1, so 0 stays free to mean failure. The value is checked
  // before the handle is looked up.
  if (value < lo || value > hi) return 0;
  return WithDc(h, 0, [&](Dc& dc) { return Exchange(dc.s.*field, value); });
}
int SetBkMode(HDC h, int m) { return SetMode(h, &DcState::bkMode, m, TRANSPARENT, OPAQUE); }
int GetBkMode(HDC h) { return WithDc(h, 0, [](Dc& dc) { return dc.s.bkMode; }); }
int SetROP2(HDC h, int r) { return SetMode(h, &DcState::rop2, r, R2_BLACK, R2_WHITE); }
int GetROP2(HDC h) { return WithDc(h, 0, [](Dc& dc) { return dc.s.rop2; }); }
int SetStretchBltMode(HDC h, int m) { return SetMode(h, &DcState::stretchMode, m, BLACKONWHITE, HALFTONE); }
int GetStretchBltMode(HDC h) { return WithDc(h, 0, [](Dc& dc) { return dc.s.stretchMode; }); }
int SetPolyFillMode(HDC h, int m) { return SetMode(h, &DcState::polyFillMode, m, ALTERNATE, WINDING); }
int GetPolyFillMode(HDC h) { return WithDc(h, 0, [](Dc& dc) { return dc.s.polyFillMode; }); }
int SetMapMode(HDC h, int m) {
  // The fixed-unit modes such as MM_LOMETRIC are refused. A switch changes the mode alone: the
  // stored extents stay and count again once the mode is not MM_TEXT.
  if (m != MM_TEXT && m != MM_ISOTROPIC && m != MM_ANISOTROPIC) return 0;
  return WithDc(h, 0, [&](Dc& dc) { return Exchange(dc.s.mapMode, m); });
}
int GetMapMode(HDC h) { return WithDc(h, 0, [](Dc& dc) { return dc.s.mapMode; }); }

// Shared by the origin and position setters through a member pointer. The old point is written
// before the change: offsetting (10, 5) by (3, -2) reports (10, 5) and stores (13, 3). `old` may
// be null.
static BOOL SetPoint(HDC h, POINT DcState::*field, POINT value, bool relative, POINT* old) {
  return WithDc(h, FALSE, [&](Dc& dc) {
    POINT& p = dc.s.*field;
    if (old) *old = p;
    p = relative ? POINT{p.x + value.x, p.y + value.y} : value;
    return TRUE;
  });
}
static BOOL GetPoint(HDC h, POINT DcState::*field, POINT* out) {
  return WithDc(h, FALSE, [&](Dc& dc) {
    if (!out) return FALSE;
    *out = dc.s.*field;
    return TRUE;
  });
}
BOOL SetViewportOrgEx(HDC h, int x, int y, POINT* old) { return SetPoint(h, &DcState::viewportOrg, {x, y}, false, old); }
BOOL OffsetViewportOrgEx(HDC h, int dx, int dy, POINT* old) { return SetPoint(h, &DcState::viewportOrg, {dx, dy}, true, old); }
BOOL GetViewportOrgEx(HDC h, POINT* out) { return GetPoint(h, &DcState::viewportOrg, out); }
BOOL SetWindowOrgEx(HDC h, int x, int y, POINT* old) { return SetPoint(h, &DcState::windowOrg, {x, y}, false, old); }
BOOL OffsetWindowOrgEx(HDC h, int dx, int dy, POINT* old) { return SetPoint(h, &DcState::windowOrg, {dx, dy}, true, old); }
BOOL GetWindowOrgEx(HDC h, POINT* out) { return GetPoint(h, &DcState::windowOrg, out); }
BOOL SetBrushOrgEx(HDC h, int x, int y, POINT* old) { return SetPoint(h, &DcState::brushOrg, {x, y}, false, old); }
BOOL GetBrushOrgEx(HDC h, POINT* out) { return GetPoint(h, &DcState::brushOrg, out); }
BOOL MoveToEx(HDC h, int x, int y, POINT* old) { return SetPoint(h, &DcState::position, {x, y}, false, old); }
BOOL GetCurrentPositionEx(HDC h, POINT* out) { return GetPoint(h, &DcState::position, out); }
// The origin belongs to the DC and not to its DcState, so SaveDC and RestoreDC do not touch it.
BOOL GetDCOrgEx(HDC h, POINT* out) {
  return WithDc(h, FALSE, [&](Dc& dc) {
    if (!out) return FALSE;
    *out = dc.origin;
    return TRUE;
  });
}

// Extents only count in the scaling modes; MM_TEXT keeps 1:1 as Windows does.
static BOOL SetExtent(HDC h, SIZE DcState::*field, int cx, int cy, SIZE* old) {
  return WithDc(h, FALSE, [&](Dc& dc) {
    // The old extent is reported even when the call then ignores or rejects the new one.
    if (old) *old = dc.s.*field;
    if (dc.s.mapMode == MM_TEXT) return TRUE;
    // Either extent can be a divisor, windowExt in LPtoDP and viewportExt in DPtoLP, so zero must
    // not be stored.
    if (cx == 0 || cy == 0) return FALSE;
    dc.s.*field = {cx, cy};
    return TRUE;
  });
}
BOOL SetViewportExtEx(HDC h, int cx, int cy, SIZE* old) { return SetExtent(h, &DcState::viewportExt, cx, cy, old); }
BOOL SetWindowExtEx(HDC h, int cx, int cy, SIZE* old) { return SetExtent(h, &DcState::windowExt, cx, cy, old); }
BOOL GetViewportExtEx(HDC h, SIZE* out) {
  return WithDc(h, FALSE, [&](Dc& dc) { return out ? (*out = dc.s.viewportExt, TRUE) : FALSE; });
}
BOOL GetWindowExtEx(HDC h, SIZE* out) {
  return WithDc(h, FALSE, [&](Dc& dc) { return out ? (*out = dc.s.windowExt, TRUE) : FALSE; });
}

// Converts the points in place. With window origin 10, window extent 100, viewport extent 200 and
// viewport origin 5, x = 60 becomes (60 - 10) * 200 / 100 + 5 = 105, and the reverse gives 60
// again. The DC's origin on its surface is not added, unlike in Canvas::Map.
static BOOL Transform(HDC h, POINT* pts, int count, bool toDevice) {
  return WithDc(h, FALSE, [&](Dc& dc) {
    if (count < 0 || (count > 0 && !pts)) return FALSE;
    const DcState& s = dc.s;
    const bool scaled = s.mapMode != MM_TEXT;
    for (int i = 0; i < count; ++i) {
      POINT& p = pts[i];
      if (toDevice) {
        p.x = (scaled ? MulDiv(p.x - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx) : p.x - s.windowOrg.x) + s.viewportOrg.x;
        p.y = (scaled ? MulDiv(p.y - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy) : p.y - s.windowOrg.y) + s.viewportOrg.y;
      } else {
        p.x = (scaled ? MulDiv(p.x - s.viewportOrg.x, s.windowExt.cx, s.viewportExt.cx) : p.x - s.viewportOrg.x) + s.windowOrg.x;
        p.y = (scaled ? MulDiv(p.y - s.viewportOrg.y, s.windowExt.cy, s.viewportExt.cy) : p.y - s.viewportOrg.y) + s.windowOrg.y;
      }
    }
    return TRUE;
  });
}
BOOL LPtoDP(HDC h, POINT* pts, int count) { return Transform(h, pts, count, true); }
BOOL DPtoLP(HDC h, POINT* pts, int count) { return Transform(h, pts, count, false); }

// Replaces the pointer and handle of the matching slot and returns the previous handle for the
// caller to put back later. A bad DC or object handle changes nothing.
HGDIOBJ SelectObject(HDC h, HGDIOBJ object) {
  auto dc = GetDc(h);
  auto o = Find(object);
  if (!dc || !o) return nullptr;
  DcState& s = dc->s;
  switch (o->kind) {
    case Kind::Pen:
      s.pen = std::static_pointer_cast<Pen>(o);
      return std::exchange(s.hPen, object);
    case Kind::Brush:
      s.brush = std::static_pointer_cast<Brush>(o);
      return std::exchange(s.hBrush, object);
    case Kind::Font:
      s.font = std::static_pointer_cast<Font>(o);
      return std::exchange(s.hFont, object);
    // For regions the result is SelectClipRgn's integer code cast to a handle, not a previous
    // object.
    case Kind::Region: return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(h, static_cast<HRGN>(object))));
    case Kind::Bitmap: {
      // A surface DC is tied to its surface, so only memory DCs take a bitmap.
      if (dc->surface) return nullptr;
      auto bitmap = std::static_pointer_cast<Bitmap>(o);
      std::lock_guard lock(TableMutex());
      // A bitmap can be in one DC at a time, though selecting it again into the same DC passes.
      // The test and the marking share one lock, so two threads cannot both claim it.
      if (bitmap->selectedIn && bitmap->selectedIn != dc->id) return nullptr;
      Reselect(*dc, s.bitmap, bitmap);
      s.bitmap = bitmap;
      return std::exchange(s.hBitmap, object);
    }
    default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC h, UINT type) {
  // Both the typed null and the spelled-out return type are needed, since a bare nullptr would
  // deduce a different type from the handles.
  return WithDc(h, HGDIOBJ(nullptr), [&](Dc& dc) -> HGDIOBJ {
    switch (type) {
      case OBJ_PEN: return dc.s.hPen;
      case OBJ_BRUSH: return dc.s.hBrush;
      case OBJ_FONT: return dc.s.hFont;
      case OBJ_PAL: return dc.s.hPalette;
      case OBJ_BITMAP: return dc.s.hBitmap;
      default: return nullptr;
    }
  });
}

// The last argument is ignored. The selected palette matters when Canvas::Resolve looks up a
// palette index.
HPALETTE SelectPalette(HDC h, HPALETTE palette, BOOL) {
  auto dc = GetDc(h);
  auto p = GetPalette(palette);
  if (!dc || !p) return nullptr;
  dc->s.palette = p;
  return static_cast<HPALETTE>(std::exchange(dc->s.hPalette, palette));
}

// No entries are ever remapped, because palette colours are resolved to RGB as they are drawn;
// hence 0 for a valid DC.
UINT RealizePalette(HDC h) { return GetDc(h) ? 0 : UINT(GDI_ERROR); }

BOOL GdiFlush() { return TRUE; }

}  // namespace win
