/*
 * Asks a control for its background by message and falls back step by step when BgType comes back
 * unchanged. The record carries both question and answer.
 */
#include "skin/engine/BgQueries.h"

#include "graphics/DCFills.h"
#include "platform/gui/Controls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "skin/engine/SkinCommand.h"

namespace skin {

bool QueryControlBg(TacBgInfo& Info, gui::TControl* Control, bool PleaseDraw) {
  // Saved before the overwrite below: the caller's value picks the fallback, while the control
  // sees the parameter.
  const bool incoming = Info.PleaseDraw;
  Info.BgType = btNotReady;
  Info.PleaseDraw = PleaseDraw;
  const auto lParam = reinterpret_cast<win::LPARAM>(&Info);
  const win::WPARAM wParam = MakeSkinCmdWParam(SMC_GETBGINFO);
  auto* windowed = dynamic_cast<gui::TWinControl*>(Control);
  if (windowed && windowed->HandleAllocated())
    win::SendMessageA(windowed->WindowHandle(), SM_ALPHACMD, wParam, lParam);
  else
    Control->Perform(SM_ALPHACMD, wParam, lParam);
  if (Info.BgType != btNotReady) return true;
  if (incoming) {
    // Nobody keeps a picture of it: the control paints itself where it lies.
    const int saved = win::SaveDC(Info.DC);
    // With Offset (10, 5) the origin moves by (-10, -5), so the control's point (10, 5) lands
    // where (0, 0) was; adding Offset to R keeps the clip on the same pixels.
    win::OffsetViewportOrgEx(Info.DC, -Info.Offset.x, -Info.Offset.y, nullptr);
    const gui::TRect& r = Info.R;
    win::IntersectClipRect(Info.DC, r.left + Info.Offset.x, r.top + Info.Offset.y, r.right + Info.Offset.x,
                           r.bottom + Info.Offset.y);
    Control->Perform(win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(Info.DC), 0);
    Control->Perform(win::WM_PAINT, reinterpret_cast<win::WPARAM>(Info.DC), 0);
    win::RestoreDC(Info.DC, saved);
    return false;
  }
  Info.BgType = btFill;
  Info.Color = int32_t(Control->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETBGCOLOR), 0));
  // A reply of 0 counts as no colour given, so the control's own colour is used.
  if (Info.Color == 0) Info.Color = int32_t(gui::ColorToRGB(Control->Color()));
  if (Info.PleaseDraw && Info.Bmp) graphics::FillDCRect(Info.DC, Info.R, Info.Color);
  return false;
}

}  // namespace skin
