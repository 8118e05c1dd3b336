/*
 * Puts a skinned control's cached picture on a device context while leaving its children's pixels
 * alone. Both entry points hand CopyClipped a callback that cuts children out of the clip region:
 * one walks the control's child list, the other the child windows of a handle. CopyClipped keeps
 * the order: refresh the border corners if asked, save the DC, clip, run the callback, copy,
 * restore.
 */
#include "skin/engine/paint/CacheCopies.h"

#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/ControlBorder.h"

namespace skin {
namespace {

void Exclude(win::HDC DC, const gui::TRect& R) { win::ExcludeClipRect(DC, R.left, R.top, R.right, R.bottom); }

// Saves the DC, limits it to Clip, lets Exclude take the children out, copies the cache and
// restores the DC.
template <class ExcludeFn>
void CopyClipped(TsCommonData& Data, const gui::TRect& Source, const gui::TRect& Clip, win::HDC DC, bool RepaintBorder,
                 ExcludeFn ExcludeChildren) {
  gui::TBitmap* cache = Data.Cache();
  // Without a cache the DC is not touched and the callback does not run.
  if (!cache) return;
  // This changes corner pixels in the cache itself, so it has to come before the copy that carries
  // them to the DC.
  if (RepaintBorder) PaintControlBorder(Data, Data.IsHot() ? 1 : 0);
  const int saved = win::SaveDC(DC);
  win::IntersectClipRect(DC, Clip.left, Clip.top, Clip.right, Clip.bottom);
  // The callback shrinks the clip region just set, so it must run between the intersection and the
  // copy; RestoreDC then drops both limits.
  ExcludeChildren();
  win::BitBlt(DC, Clip.left, Clip.top, gui::RectWidth(Clip), gui::RectHeight(Clip), cache->Canvas()->Handle(),
              Source.left, Source.top, win::SRCCOPY);
  win::RestoreDC(DC, saved);
}

// A group box child lets the parent's image show inside its frame: only the caption strip and
// the border widths of the "GROUPBOX" section are left out.
void ExcludeGroupBoxFrame(win::HDC DC, win::HWND Child, const gui::TRect& R) {
  const TsSkinArrays* skin = &DefaultManager->Skin();
  const int top = int(SendSkinCmd(Child, SMC_CTRLINFO, 0));
  // These stay 0 when no valid BORDERSMASK is found; the last three rectangles below are then
  // empty and just the caption strip is left out.
  int left = 0, right = 0, bottom = 0;
  const int section = SectionIndexOf(skin, "GROUPBOX");
  const int mask = MaskIndexOf(skin, section, "GROUPBOX", "BORDERSMASK");
  if (MaskIndexValid(skin, mask)) {
    TsMaskData border = skin->Masks[size_t(mask)];
    left = MaskLeftWidth(border);
    right = MaskRightWidth(border);
    bottom = MaskBottomWidth(border);
  }
  // With R (10, 20, 110, 80), a caption of 16 and borders of 2, this takes out rows 20 to 36,
  // columns 10 to 12 and 108 to 110, and rows 78 to 80; the inside still receives the cache.
  Exclude(DC, {R.left, R.top, R.right, R.top + top});
  Exclude(DC, {R.left, R.top, R.left + left, R.bottom});
  Exclude(DC, {R.right - right, R.top, R.right, R.bottom});
  Exclude(DC, {R.left, R.bottom - bottom, R.right, R.bottom});
}

}  // namespace

void CopyCacheExceptChildren(gui::TWinControl* Control, TsCommonData& Data, const gui::TRect& Source,
                             const gui::TRect& Clip, win::HDC DC, bool RepaintBorder, int XOffset, int YOffset) {
  CopyClipped(Data, Source, Clip, DC, RepaintBorder, [&] {
    for (int i = 0; i < Control->ControlCount(); ++i) {
      gui::TControl* child = Control->Controls(i);
      const gui::TRect bounds = child->BoundsRect();
      gui::TRect shown;
      if (!child->Visible() || !win::IntersectRect(&shown, &bounds, &Clip)) continue;
      // A window control that is not opaque stays in the clip region at run time, so the cache is
      // copied beneath it as its background.
      const bool paintsItsOwn = !dynamic_cast<gui::TWinControl*>(child) ||
                                child->ControlStyle().Contains(gui::csOpaque) ||
                                child->ComponentState().Contains(gui::csDesigning);
      if (paintsItsOwn)
        Exclude(DC, {bounds.left + XOffset, bounds.top + YOffset, bounds.right + XOffset, bounds.bottom + YOffset});
    }
  });
}

void CopyCacheExceptChildWindows(win::HWND Wnd, TsCommonData& Data, const gui::TRect& Source, const gui::TRect& Clip,
                                 win::HDC DC, bool RepaintBorder, int XOffset, int YOffset) {
  CopyClipped(Data, Source, Clip, DC, RepaintBorder, [&] {
    gui::TRect own{};
    win::GetWindowRect(Wnd, &own);
    for (win::HWND child = win::GetTopWindow(Wnd); child; child = win::GetWindow(child, win::GW_HWNDNEXT)) {
      if (!win::IsWindowVisible(child)) continue;
      gui::TRect r{};
      win::GetWindowRect(child, &r);
      // Both rectangles are in screen coordinates: a child at 130 in a window at 100 starts at 30
      // before the offset is taken off.
      r = {r.left - own.left - XOffset, r.top - own.top - YOffset, r.right - own.left - XOffset,
           r.bottom - own.top - YOffset};
      const auto style = uint32_t(win::GetWindowLong(child, win::GWL_STYLE));
      const auto exStyle = uint32_t(win::GetWindowLong(child, win::GWL_EXSTYLE));
      if ((style & 7) == 7 && !(exStyle & win::WS_EX_CLIENTEDGE)) {
        // ExcludeGroupBoxFrame dereferences DefaultManager; without one the group box stays in the
        // clip region whole.
        if (DefaultManager) ExcludeGroupBoxFrame(DC, child, r);
      } else {
        Exclude(DC, r);
      }
    }
  });
}

}  // namespace skin
