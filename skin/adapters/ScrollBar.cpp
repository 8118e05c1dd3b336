/*
 * Works out the sizes of a skinned scroll bar, whether it is usable and where its thumb lies. The
 * scroll state stays with the window: ReadScrollInfo copies it into the bar, and GetThumbGeometry
 * computes from that copy, so the copy must be fresh. Sizes come from the bar's own settings, the
 * system metrics or the skin's arrow images.
 */
#include "skin/adapters/ScrollBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Window.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/data/SkinTexts.h"

namespace skin {

namespace {

// The arrow length a skin asks for: its "SCROLLBTNLEFT" switch governs both bars; the
// horizontal bar takes the width of that section's arrow frame, the vertical one the height
// of "SCROLLBTNTOP"'s.
int SkinArrowLength(const TacScrollBar& Bar) {
  // Each missing link, from the manager to the mask, falls back to the default length, and a skin
  // image can lengthen an arrow but not shorten it.
  TsSkinManager* manager = Bar.Owner && Bar.Owner->CommonData ? Bar.Owner->CommonData->SkinManager() : nullptr;
  if (!manager) return DefaultArrowLength;
  const TsSkinArrays& skin = manager->Skin();
  const int left = SectionIndexOf(&skin, "SCROLLBTNLEFT");
  if (left < 0 || !skin.Sections[size_t(left)].ReservedBoolean) return DefaultArrowLength;
  const int leftMask = MaskIndexOf(&skin, left, "SCROLLBTNLEFT", "BORDERSMASK");
  if (!MaskIndexValid(&skin, leftMask)) return DefaultArrowLength;
  if (Bar.Kind == sbkHorz) return std::max(DefaultArrowLength, MaskImageWidth(skin.Masks[size_t(leftMask)]));
  const int top = SectionIndexOf(&skin, "SCROLLBTNTOP");
  const int topMask = MaskIndexOf(&skin, top, "SCROLLBTNTOP", "BORDERSMASK");
  if (!MaskIndexValid(&skin, topMask)) return DefaultArrowLength;
  return std::max(DefaultArrowLength, MaskImageHeight(skin.Masks[size_t(topMask)]));
}

}  // namespace

void TacScrollBar::ReadScrollInfo() {
  ScrollInfo.cbSize = sizeof(win::SCROLLINFO);
  ScrollInfo.fMask = win::SIF_ALL;
  // The bar kinds 0 and 1 equal SB_HORZ and SB_VERT, so Kind is passed as it is.
  if (Owner) win::GetScrollInfo(Owner->Handle, Kind, &ScrollInfo);
}

int GetScrollBarMetric(const TacScrollBar& Bar, bool Across, bool UseSkin) {
  if (Bar.Kind != sbkHorz && Bar.Kind != sbkVert) return 0;
  if (Across) {
    if (Bar.Thickness >= 0) return Bar.Thickness;
    // A negative setting is a multiple of the system size: with a metric of 17, -1 gives 17 and -2
    // gives 34.
    return -Bar.Thickness * win::GetSystemMetrics(Bar.Kind == sbkHorz ? win::SM_CYHSCROLL : win::SM_CXVSCROLL);
  }
  if (Bar.ButtonLength >= 0) return Bar.ButtonLength;
  return -Bar.ButtonLength * (UseSkin ? SkinArrowLength(Bar) : DefaultArrowLength);
}

bool ScrollBarShown(const TacScrollBar& Bar) {
  const win::HWND wnd = Bar.Owner ? Bar.Owner->Handle : nullptr;
  if (GetScrollBarInfoProc) {
    win::SCROLLBARINFO info{};
    info.cbSize = sizeof(info);
    const win::LONG object = Bar.Kind == sbkHorz ? win::OBJID_HSCROLL : Bar.Kind == sbkVert ? win::OBJID_VSCROLL : -4;
    if (!GetScrollBarInfoProc(wnd, object, &info)) return false;
    // Element 0 of rgstate describes the bar as a whole; the others describe its parts.
    return !(info.rgstate[0] & win::STATE_SYSTEM_UNAVAILABLE);
  }
  const win::DWORD style = win::DWORD(win::GetWindowLongA(wnd, win::GWL_STYLE));
  return style & (Bar.Kind == sbkVert ? win::WS_VSCROLL : win::WS_HSCROLL);
}

// With arrows of 17, an extent of 234, a range of 0 to 99, a page of 10 and position 45, the track
// is 200, the length 10 * 200 / 100 = 20 and the offset 45 * 180 / 90 = 90. The thumb then starts
// 107 past the bar's start.
void GetThumbGeometry(const TacScrollBar& Bar, const gui::TRect& R, int& Length, int& Start) {
  const win::SCROLLINFO& si = Bar.ScrollInfo;
  const int arrow = GetScrollBarMetric(Bar, false, false);
  const int extent = Bar.Kind == sbkHorz ? gui::RectWidth(R) : gui::RectHeight(R);
  const int start = Bar.Kind == sbkHorz ? R.left : R.top;
  const int64_t range = int64_t(si.nMax) - si.nMin + 1;
  const int track = extent - 2 * arrow;
  if (si.nPage == 0) Length = arrow;
  else if (range > 0) Length = std::max(ScaleScroll(int(si.nPage), track, range), int(Bar.MinThumbLength));
  else Length = 0;
  int offset = 0;
  if (range > 0) {
    // When the page covers the whole range the divisor is 0 and ScaleScroll answers -1, which the
    // next line turns into 0.
    offset = ScaleScroll(int64_t(si.nPos) - si.nMin, track - Length, range - std::max(1, int(si.nPage)));
    if (offset < 0) offset = 0;
    // Never past the end of the track.
    if (offset >= track - Length) offset = track - Length;
  }
  Start = start + arrow + offset;
}

int ScaleScroll(int64_t Number, int64_t Numerator, int64_t Denominator) {
  if (Denominator == 0) return -1;
  // The product is formed in floating point, so it cannot overflow an integer, and the clamp comes
  // before the cast, which is undefined for values outside int.
  const long double q = std::round(static_cast<long double>(Number) * Numerator / Denominator);
  return int(std::clamp<long double>(q, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace skin
