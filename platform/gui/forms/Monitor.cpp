// TMonitor: the desktop's bounds and work area from the system's metrics and parameters.
#include "platform/gui/forms/Monitors.h"
#include "platform/win/gdi/SystemMetrics.h"

namespace gui {
using namespace win;

TRect TMonitor::BoundsRect() const { return Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)); }

TRect TMonitor::WorkareaRect() const {
  RECT r{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

}  // namespace gui
