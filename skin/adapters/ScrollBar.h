#pragma once
// One skinned scroll bar of an adapted window: the window keeps its own scroll state and
// receives WM_HSCROLL/WM_VSCROLL as ever, the adapter lays the bar out in the non-client
// area and paints it from the skin. Here: the bar's data, its sizes, whether it is usable,
// and where its thumb lies.
#include <cstdint>

#include "platform/gui/graphics/Rect.h"
#include "platform/win/user/ScrollBars.h"

namespace skin {

class TacScrollWnd;

// Parts of a bar, numbered as the scroll codes a press sends.
inline constexpr int spNone = -1, spFirstArrow = 0, spSecondArrow = 1, spTrackBefore = 2, spTrackAfter = 3,
                     spThumb = 5;
// Bar kinds.
inline constexpr int sbkHorz = 0, sbkVert = 1;

class TacScrollBar {
public:
  TacScrollBar(TacScrollWnd* AOwner, int16_t AKind) : Kind(AKind), Owner(AOwner) {}

  // 8 when the window's style carries this bar.
  int16_t StyleFlags = 0;
  // Laid out in the non-client area; only then do rectangles, hit tests and paints count it.
  bool Visible = false;
  win::SCROLLINFO ScrollInfo{sizeof(win::SCROLLINFO), win::SIF_ALL, 0, 0, 0, 0, 0};
  // Along the bar per arrow, and across it: n >= 0 as is, n < 0 as -n times the default.
  int32_t ButtonLength = -1;
  int32_t Thickness = -1;
  int16_t Kind = sbkHorz;
  int16_t MinThumbLength = 10;
  TacScrollWnd* Owner = nullptr;

  // Re-reads the window's scroll state for this bar.
  void ReadScrollInfo();
};

// Thickness (Across) or arrow length of the bar. With UseSkin the arrow length may grow to
// the skin's arrow image (painting uses that; layout and hit tests do not). 0 for a kind
// other than horizontal or vertical.
int GetScrollBarMetric(const TacScrollBar& Bar, bool Across, bool UseSkin);
// The bar is usable: not unavailable by GetScrollBarInfo, or, without that binding, its
// style bit is set.
bool ScrollBarShown(const TacScrollBar& Bar);
// Thumb length and start along the bar (in R's coordinates) from the bar's scroll state.
void GetThumbGeometry(const TacScrollBar& Bar, const gui::TRect& R, int& Length, int& Start);
// Number * Numerator / Denominator rounded as MulDiv rounds, for scroll values whose sums and
// differences need more than 32 bits (a range may span every int); -1 for a zero denominator,
// as MulDiv answers, and a result beyond int clamped.
int ScaleScroll(int64_t Number, int64_t Numerator, int64_t Denominator);

}  // namespace skin
