#pragma once
// Track bars ("msctls_trackbar32") of skinned dialogs, painted whole from a cache bitmap: the
// section background, the channel from "SLIDERCHANNEL", the thumb from "SLIDERMASK" (or
// "SLIDERVMASK" on vertical bars) and the tick marks from "TICKHORZ"/"TICKVERT", or as small
// engraved bars in a skin without them. The control keeps its own mouse and key handling; the
// adapter asks it where channel and thumb are and how many ticks it has.
#include <vector>

#include "platform/gui/graphics/Rect.h"
#include "skin/adapters/MainWnd.h"

namespace gui {
class TBitmap;
}

namespace skin {

class TacTrackWnd : public TacMainWnd {
public:
  using TacMainWnd::TacMainWnd;

  void SkinWndProc(gui::TMessage& Message) override;
  virtual bool IsVertical();

  // The channel as the control reports it, turned for a vertical bar (the control answers in
  // horizontal orientation).
  gui::TRect ChannelRect();
  gui::TRect ThumbRect();
  bool HasTicks();
  // 2 with TBS_BOTH, 1 with ticks above or left only, 0 below or right only.
  int TickMarkSides();
  // The ticks evenly spread over the channel, first and last where the thumb's middle is at
  // either end (rounded half to even); one at the channel's start when the control reports
  // fewer than two. Only ticks that can show on the control are listed, so a huge count costs
  // no more than the control's length.
  std::vector<gui::TPoint> TickPoints();
  void DrawTick(gui::TPoint At, bool Horizontal);

  void PaintTrack(gui::TMessage& Message);
  void PaintTrackCache();
  void PaintChannel();
  void PaintTicksHorz();
  void PaintTicksVert();
  void PaintThumb();

  // The left button went down in the control and has not come up: the thumb and tick masks
  // show their state 1.
  bool MouseDown = false;
  // "TRACKBAR" in the skin, looked up on every paint; -1 without.
  int TrackSection = -1;
  // Length of a tick drawn without a tick mask.
  int TickLength = 4;
  // The distance between ticks of the last computation.
  double TickSpacing = 0;

private:
  int MaskOf(const char* Name);
  int MaskState() const { return MouseDown ? 1 : 0; }
};

// Reverses every row of a 32-bit bitmap (LeftRight) or every column (otherwise).
void MirrorBitmap(gui::TBitmap* Bitmap, bool LeftRight);

}  // namespace skin
