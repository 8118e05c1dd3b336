/*
 * Paints a form's non-windowed children in two stages. The qualifying children are collected
 * first, then one offscreen image as large as the form receives their backgrounds and the children
 * themselves, at their form coordinates. Only then is each child's rectangle copied to the
 * caller's context, so Offset matters in that last copy alone. A flag shared by all calls turns a
 * nested call into a no-op.
 */
#include "skin/engine/paint/PaintChildren.h"

#include <vector>

#include "graphics/DCFills.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "skin/engine/data/SkinTexts.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"

namespace skin {

namespace {

bool Painting = false;

bool Qualifies(win::HDC DC, gui::TControl* Child) {
  if (dynamic_cast<gui::TWinControl*>(Child)) return false;
  const bool designing = Child->ComponentState().Contains(gui::csDesigning);
  if (!(Child->Visible() || designing) || Child->Width() < 1 || Child->Height() < 1) return false;
  if (Child->ControlStyle().Contains(gui::csNoDesignVisible) || Child->ComponentState().Contains(gui::csDestroying))
    return false;
  const win::RECT bounds = Child->BoundsRect();
  return win::RectVisible(DC, &bounds);
}

// A memory context over a screen-compatible bitmap, released with the object.
class TOffscreen {
public:
  // The bitmap is made from the screen's context, not from the new memory context: that one starts
  // with a monochrome bitmap, and a bitmap compatible with it would have no colours.
  TOffscreen(int Width, int Height)
      : FBitmap(win::CreateCompatibleBitmap(win::WindowDc(nullptr), Width, Height)),
        FDC(win::WindowDc(nullptr)),
        FSelected(FDC, FBitmap) {}
  win::HDC DC() const { return FDC; }

private:
  // In this order, so the bitmap is selected out before the context and the bitmap go.
  win::GdiObject<win::HBITMAP> FBitmap;
  win::MemoryDc FDC;
  win::SelectedObject FSelected;
};

// What lies beneath each child: its own colour when opaque, else the form's answer.
void FillBackgrounds(win::HDC DC, const std::vector<gui::TControl*>& Children, TacBgInfo& Bg) {
  // The cached bitmap is read at the child's place plus Bg.Offset: a child at (10, 20) with an
  // offset of (5, 30) is copied from (15, 50).
  for (gui::TControl* child : Children) {
    const gui::TRect r = child->BoundsRect();
    if (child->ControlStyle().Contains(gui::csOpaque))
      graphics::FillDCRect(DC, r, QueryControlBgColor(child));
    else if (Bg.BgType != btCache || !Bg.Bmp)
      graphics::FillDCRect(DC, r, Bg.Color);
    else
      win::BitBlt(DC, r.left, r.top, gui::RectWidth(r), gui::RectHeight(r), Bg.Bmp->Canvas()->Handle(),
                  r.left + Bg.Offset.x, r.top + Bg.Offset.y, win::SRCCOPY);
  }
}

void PaintChild(win::HDC DC, gui::TWinControl* Form, gui::TControl* Child) {
  const int saved = win::SaveDC(DC);
  // The origin moves first because IntersectClipRect takes logical coordinates: after the move, 0,
  // 0 to Width, Height is exactly the child's area, and the child can paint as if it stood at (0,
  // 0).
  win::SetViewportOrgEx(DC, Child->Left(), Child->Top(), nullptr);
  win::IntersectClipRect(DC, 0, 0, Child->Width(), Child->Height());
  // The whole state is put back after WM_PAINT, so csPaintCopy lasts for this one paint only.
  // State changes the child makes while painting are dropped too.
  const gui::TControlState state = Child->ControlState();
  if (Form->ControlState().Contains(gui::csPaintCopy)) Child->SetControlState(gui::TControlState(state).Include(gui::csPaintCopy));
  Child->Perform(win::WM_PAINT, reinterpret_cast<win::WPARAM>(DC), 0);
  Child->SetControlState(state);
  win::RestoreDC(DC, saved);
}

}  // namespace

void PaintChildrenToDC(win::HDC DC, gui::TWinControl* Form, bool VisibleOnly, gui::TPoint Offset) {
  if (Painting) return;
  Painting = true;
  // Clears the flag on every way out below. It stands after the re-entry test, so a nested call
  // that returns there does not clear the flag of the call still running.
  struct TGuard {
    ~TGuard() { Painting = false; }
  } guard;

  if (!Form->Visible() && !Form->ComponentState().Contains(gui::csDesigning) && VisibleOnly) return;
  if (Form->ControlCount() == 0) return;
  win::RECT clip{};
  if (win::GetClipBox(DC, &clip) == win::NULLREGION || gui::RectWidth(clip) == 0 || gui::RectHeight(clip) == 0) {
    SendSkinCmd(Form->Handle(), SMC_SETHALFVISIBLE, 0);
    return;
  }
  TacBgInfo bg;
  QueryControlBg(bg, Form, false);

  std::vector<gui::TControl*> children;
  for (int i = 0; i < Form->ControlCount(); ++i)
    if (Qualifies(DC, Form->Controls(i))) children.push_back(Form->Controls(i));
  if (children.empty()) return;

  auto* form = dynamic_cast<gui::TCustomForm*>(Form);
  const bool mdiForm = form && form->FormStyle() == gui::fsMDIForm;
  TOffscreen image(Form->Width(), Form->Height());
  // All backgrounds go in before the first child paints. Filling them child by child would wipe
  // out parts of earlier children that a later one overlaps.
  FillBackgrounds(image.DC(), children, bg);
  for (gui::TControl* child : children) {
    if (mdiForm && child->Align() != gui::alNone) child->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_INVALIDATE), 0);
    PaintChild(image.DC(), Form, child);
  }
  for (gui::TControl* child : children) {
    // Only the child's top-left pixel in the image is tested; if it reads as NoColor, the whole
    // child is left out of the copy.
    if (win::GetPixel(image.DC(), child->Left(), child->Top()) == NoColor) continue;
    win::BitBlt(DC, child->Left() + Offset.x, child->Top() + Offset.y, child->Width(), child->Height(), image.DC(),
                child->Left(), child->Top(), win::SRCCOPY);
  }
}

}  // namespace skin
