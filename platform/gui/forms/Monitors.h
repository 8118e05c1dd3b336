#pragma once
// TMonitor: a screen the desktop spans, with the part of it outside task bars (its work area).
// The platform shows the desktop on one display: monitor 0, the primary one.
#include "platform/gui/graphics/Rect.h"
#include "platform/gui/rtl/Object.h"

namespace gui {

class TMonitor : public TObject {
  QUORVEX_CLASS(TMonitor, TObject)

public:
  explicit TMonitor(int MonitorNum = 0) : FMonitorNum(MonitorNum) {}

  int MonitorNum() const { return FMonitorNum; }
  bool Primary() const { return FMonitorNum == 0; }
  // Screen coordinates, read from the system each time (the desktop may be resized).
  TRect BoundsRect() const;
  TRect WorkareaRect() const;
  int Left() const { return BoundsRect().left; }
  int Top() const { return BoundsRect().top; }
  int Width() const { return RectWidth(BoundsRect()); }
  int Height() const { return RectHeight(BoundsRect()); }

private:
  int FMonitorNum;
};

}  // namespace gui
