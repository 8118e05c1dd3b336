#pragma once
// Playing metafile records onto a device context. The player keeps the metafile's own
// mapping state (map mode, window and viewport origin and extent) and maps every coordinate
// itself, through the metafile's device space, onto the target rectangle; the target context
// stays in its own mapping. Without a context nothing is drawn and the player only collects
// the device-space bounds of what would be drawn.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gui/graphics/MetafileSource.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/gdi/GdiTypes.h"

namespace gui::metafile {

// Where the metafile's device space lands: target = device * scale + offset.
struct Placement {
  double sx = 1, sy = 1, ox = 0, oy = 0;
};

struct MapState {
  int mapMode = 1;  // MM_TEXT
  TPoint windowOrg, viewportOrg;
  TSize windowExt{1, 1}, viewportExt{1, 1};
};

enum class Shape { Arc, Pie, Chord };
enum class Poly { Line, Gon };

class Player {
public:
  // dc null: measure only. The context is saved, reset to the defaults a metafile starts
  // with, and clipped to `target`; the destructor restores it and frees what the records made.
  Player(win::HDC dc, const Placement& placement, const TRect& target);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  bool Measuring() const { return !FDc; }
  // Device-space bounds of the pixels drawn (measuring); empty when nothing was.
  TRect Bounds() const { return FHasBounds ? TRect{FBounds.left, FBounds.top, FBounds.right + 1, FBounds.bottom + 1} : TRect{}; }
  MapState& Map() { return FMap; }

  void SaveDC();
  void RestoreDC(int level);  // negative: relative to the newest save
  void SetTextColor(win::COLORREF c);
  void SetBkColor(win::COLORREF c);
  void SetBkMode(int mode);
  void SetROP2(int rop2);
  void SetPolyFillMode(int mode);
  void SetTextAlign(win::UINT align);
  void SetStretchBltMode(int mode);

  void MoveTo(int64_t x, int64_t y);
  void LineTo(int64_t x, int64_t y);
  // `counts` splits the points into figures.
  void Polys(Poly kind, std::span<const TPoint> points, std::span<const int> counts);
  void Rectangle(const TRect& r);
  void RoundRect(const TRect& r, int cornerWidth, int cornerHeight);
  void Ellipse(const TRect& r);
  void Arc(Shape shape, const TRect& r, TPoint start, TPoint end);
  void SetPixel(int64_t x, int64_t y, win::COLORREF color);
  // `dx` holds an advance per character, or is empty.
  void Text(int64_t x, int64_t y, win::UINT options, const TRect* rect, std::u16string_view text, std::span<const int> dx);
  // A DIB from the record: `info` (header and colour table) and `bits` are checked before
  // use; a record with a DIB that is not whole is skipped. srcFromTop: the source rectangle
  // counts rows from the top (blits) rather than from the DIB's first row (DIB transfers).
  // Rows in a file are read only where the destination's visible part samples them.
  void StretchDib(const TRect& dst, const TRect& src, std::span<const uint8_t> info, const DibBits& bits,
                  win::DWORD rop, bool srcFromTop);
  void PatBlt(const TRect& dst, win::DWORD rop);
  void IntersectClip(const TRect& r);
  void ExcludeClip(const TRect& r);
  void ResetClip();

  // Objects made for the records, with sizes in target pixels; null while measuring. The
  // player frees whatever the records leave.
  win::HGDIOBJ MakePen(win::UINT style, int width, win::COLORREF color);
  win::HGDIOBJ MakeBrush(const win::LOGBRUSH& brush);
  win::HGDIOBJ MakeFont(win::LOGFONTW font);
  void Select(win::HGDIOBJ object);
  void Delete(win::HGDIOBJ object);

private:
  TPoint MapPoint(int64_t x, int64_t y) const;
  TRect MapRect(const TRect& r) const;  // normalised
  double ScaleX() const;
  double ScaleY() const;
  void Extend(TPoint p);
  void Extend(const TRect& r);

  win::HDC FDc;
  Placement FPlace;
  MapState FMap;
  std::vector<MapState> FSaved;
  int FBaseLevel = 0;
  win::HRGN FOuterClip = nullptr;
  std::vector<win::HGDIOBJ> FObjects;
  TRect FBounds;  // inclusive
  bool FHasBounds = false;
};

// The records of a Windows metafile (with or without the placeable header in front).
struct WmfInfo {
  bool placeable = false;
  TRect bounds;     // placeable: the picture's rectangle in metafile units
  int inch = 0;     // placeable: metafile units per inch
  size_t records = 0;  // offset of the first record
  int objects = 0;  // size of the object table
};
// The most bytes from the start of a metafile that its headers take.
inline constexpr size_t kMetafileHeaderBytes = 88;
// Checks the headers alone (what the file's first kMetafileHeaderBytes bytes hold of them);
// raises EInvalidGraphic "Metafile is not valid" otherwise.
WmfInfo ReadWmfHeader(std::span<const uint8_t> data);
// Checks the headers and that every record lies inside the data and the last is the end
// record; raises EInvalidGraphic "Metafile is not valid" otherwise.
WmfInfo ReadWmf(const Source& data);
// Plays the records up to the end record, or up to the first that can no longer be read
// (the file changed since it was checked).
void PlayWmf(const Source& data, const WmfInfo& info, Player& player);

struct EmfInfo {
  TRect bounds;  // device pixels, inclusive
  TRect frame;   // 0.01 mm
  TSize device, millimeters;  // the reference device
  int handles = 0;
};
// The same for an enhanced metafile.
EmfInfo ReadEmfHeader(std::span<const uint8_t> data);
EmfInfo ReadEmf(const Source& data);
void PlayEmf(const Source& data, const EmfInfo& info, Player& player);

}  // namespace gui::metafile
