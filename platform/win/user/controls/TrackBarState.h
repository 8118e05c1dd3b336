#pragma once
// Internal: the track bar's record and geometry, shared by its messages and painting.
#include <cstdint>
#include <vector>

#include "platform/win/user/controls/TrackBar.h"

namespace win::detail {

struct TrackBar {
  int min = 0, max = 100, pos = 0;
  int page = 20, line = 1, freq = 1, thumbLength = 20;
  std::vector<int> ticks;  // set one by one, sorted, strictly inside the range
  enum class Drag { None, Thumb, Page } drag = Drag::None;
  int grab = 0;         // a dragged thumb: where in it the mouse holds it
  int pageTarget = 0;   // paging: the along coordinate the thumb pages toward
};

// The bar laid along one axis: `along` runs with the range, `across` over it.
struct TrackGeometry {
  bool vertical;
  int channel0, channel1;  // along
  int channelTop, channelBottom;  // across
  int thumbTop, thumbBottom;      // across
  int thumbWidth;                 // along
};

TrackBar& Track(HWND hwnd);
DWORD TrackStyle(HWND hwnd);
TrackGeometry Geometry(HWND hwnd, const TrackBar& tb);
// Where a value sits along the channel, and the value at an along coordinate.
int PixelOf(const TrackGeometry& g, const TrackBar& tb, int value);
int ValueAt(const TrackGeometry& g, const TrackBar& tb, int along);
RECT ThumbRect(const TrackGeometry& g, const TrackBar& tb);
// In client coordinates for the bar's orientation.
RECT Oriented(const TrackGeometry& g, int along0, int across0, int along1, int across1);
// The ticks between the ends: the set ones and, with TBS_AUTOTICKS, every freq-th value.
int64_t InnerTickCount(HWND hwnd, const TrackBar& tb);
// The index-th inner tick's value, -1 when there is none.
int64_t InnerTick(HWND hwnd, const TrackBar& tb, int64_t index);
void PaintTrackBar(HWND hwnd, HDC dc);

}  // namespace win::detail
