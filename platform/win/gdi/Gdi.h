#pragma once
// The software GDI: device contexts over DIB sections and window surfaces, objects,
// raster operations, shapes, regions and clipping. Text, frames and system metrics
// are declared in the headers included at the end. Every function refuses a null,
// stale or foreign handle the way Windows does (0, FALSE, CLR_INVALID or ERROR).
#include <cstdint>

#include <cstddef>  // Surface.h uses size_t

#include "platform/win/Surface.h"
#include "platform/win/Types.h"
#include "platform/win/gdi/GdiTypes.h"

namespace win {

// ---- objects -------------------------------------------------------------------
HGDIOBJ GetStockObject(int which);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);  // regions: copies as clip, returns the region type
BOOL DeleteObject(HGDIOBJ object);             // stock objects: TRUE, nothing happens
int GetObjectA(HGDIOBJ object, int size, void* out);  // fonts fill LOGFONTA
int GetObjectW(HGDIOBJ object, int size, void* out);  // fonts fill LOGFONTW
inline int GetObject(HGDIOBJ object, int size, void* out) { return GetObjectA(object, size, out); }
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);  // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_PAL
BOOL GdiFlush();

// ---- device contexts -----------------------------------------------------------
HDC CreateCompatibleDC(HDC dc);  // a memory DC holding the 1x1 monochrome stock bitmap
BOOL DeleteDC(HDC dc);
// How deep a DC's states may be saved: a save past it fails and keeps nothing.
inline constexpr int MaxSavedDcStates = 1024;
int SaveDC(HDC dc);                // the new save level, 0 on failure (past MaxSavedDcStates too)
BOOL RestoreDC(HDC dc, int level);  // level > 0 absolute, < 0 relative to the top
int GetDeviceCaps(HDC dc, int index);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);

int SetMapMode(HDC dc, int mode);  // MM_TEXT, MM_ISOTROPIC, MM_ANISOTROPIC
int GetMapMode(HDC dc);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* out);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL GetWindowOrgEx(HDC dc, POINT* out);
BOOL SetViewportExtEx(HDC dc, int cx, int cy, SIZE* old);
BOOL SetWindowExtEx(HDC dc, int cx, int cy, SIZE* old);
BOOL GetViewportExtEx(HDC dc, SIZE* out);
BOOL GetWindowExtEx(HDC dc, SIZE* out);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetBrushOrgEx(HDC dc, POINT* out);
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL GetCurrentPositionEx(HDC dc, POINT* out);
BOOL GetDCOrgEx(HDC dc, POINT* out);  // the DC's origin on its surface

// ---- pens, brushes, palettes ---------------------------------------------------
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);  // copies the bitmap; mono: 0 = text colour, 1 = bk colour
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HPALETTE CreatePalette(const LOGPALETTE* palette);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
COLORREF GetNearestColor(HDC dc, COLORREF color);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);

// ---- bitmaps -------------------------------------------------------------------
// Sizes above a sane cap (1 GiB of pixels, or sides above 65536 for device bitmaps)
// are refused with 0 before anything is allocated.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);
int StretchDIBits(HDC dc, int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc, int wSrc, int hSrc,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* out);

// ---- raster operations ---------------------------------------------------------
// Copies convert between formats: 5- and 6-bit channels widen by bit replication
// (v << 3 | v >> 2, g << 2 | g >> 4), palette formats take the nearest entry, only a
// 32-bit source carries alpha (32 -> 32 keeps it, anything else arrives with 0). A
// monochrome device bitmap reads 0 as the destination's text colour and 1 as its
// background colour; colour -> monochrome makes the source's background colour 1.
// Stretching with COLORONCOLOR takes source index ((2d + 1) * srcSize) div (2 * dstSize);
// HALFTONE averages the source box (rounded to nearest), BLACKONWHITE ANDs and
// WHITEONBLACK ORs it; negative extents mirror.
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop);
BOOL MaskBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, HBITMAP mask, int xMask,
             int yMask, DWORD rop4);
// Per channel: dst = src + (255 - srcA) * dst / 255 with AC_SRC_ALPHA (src first scaled
// by SourceConstantAlpha / 255), else dst = src * a / 255 + dst * (255 - a) / 255; every
// x * y / 255 rounds to nearest, sums saturate at 255. AC_SRC_ALPHA needs a 32-bit source.
BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                BLENDFUNCTION blend);
BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                    UINT transparent);
// Channels are interpolated in 16 bits and truncated to their top 8; 32-bit targets get
// the interpolated alpha too.
BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                  ULONG mode);

// ---- pixels, lines and shapes --------------------------------------------------
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);  // the colour set, or CLR_INVALID (-1)
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside the clip or the bitmap
BOOL LineTo(HDC dc, int x, int y);        // the end point itself is not drawn
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);  // brush may be (HBRUSH)(COLOR_x + 1)
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL PaintRgn(HDC dc, HRGN region);
BOOL InvertRgn(HDC dc, HRGN region);

// ---- regions -------------------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode);
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);  // ERROR, NULLREGION, SIMPLEREGION, COMPLEXREGION
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
int GetRgnBox(HRGN region, RECT* out);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* out);  // size 0: the bytes needed
HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data);  // transform must be null

// The application clip region of a DC is kept in device coordinates.
int SelectClipRgn(HDC dc, HRGN region);  // null removes the clip region
// The most rectangles a DC's clip may be made of by combining: each combine rebuilds the
// region, so past this one that would add to it fails (ERROR) and leaves the clip as it was.
inline constexpr size_t MaxClipRects = 4096;
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, RECT* out);  // logical coordinates; the whole drawable when unclipped
int GetClipRgn(HDC dc, HRGN out);   // 1 with a copy, 0 without a clip region, -1 on error
BOOL RectVisible(HDC dc, const RECT* rect);
BOOL PtVisible(HDC dc, int x, int y);

}  // namespace win

#include "platform/win/gdi/EdgeDrawing.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/gdi/Text.h"
