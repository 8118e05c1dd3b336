// The state questions of the skin data: hot, updating, may repaint; the cache bitmap; the
// glow on mouse-over.
#include <algorithm>

#include "graphics/PNGDraw.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/ControlHelpers.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinnedForms.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/ControlKinds.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/GlowEffect.h"

namespace skin {
namespace {

// Without RDW_UPDATENOW the call only marks the window, its frame and its children invalid, so
// several requests in a row merge into one later paint.
constexpr win::UINT RepaintAll = win::RDW_FRAME | win::RDW_ALLCHILDREN | win::RDW_ERASE | win::RDW_INVALIDATE;

gui::TRect ClipBoxOf(win::HWND Wnd, bool WholeWindow) {
  gui::TRect box{};
  win::GetClipBox(WholeWindow ? win::WindowDc::Whole(Wnd) : win::WindowDc(Wnd), &box);
  return box;
}

// The control's rectangle on the screen and the part of it its parent lets be seen, in the
// control's own coordinates.
void ScreenAndVisibleRects(gui::TControl* Control, gui::TRect& Screen, gui::TRect& Visible) {
  const int w = Control->Width(), h = Control->Height();
  if (auto* windowed = dynamic_cast<gui::TWinControl*>(Control); windowed && windowed->HandleAllocated()) {
    win::GetWindowRect(windowed->WindowHandle(), &Screen);
    Visible = ClipBoxOf(windowed->WindowHandle(), true);
    return;
  }
  // Reached by a control with no window handle; it needs a parent, which UpdateGlow has checked
  // for.
  const gui::TPoint origin = Control->Parent()->ClientToScreen(gui::Point(Control->Left(), Control->Top()));
  Screen = gui::Bounds(origin.x, origin.y, w, h);
  gui::TRect parentBox = ClipBoxOf(Control->Parent()->WindowHandle(), false);
  // Moves the parent's clip box from the parent's client coordinates to the control's. With Left
  // 100, width 50 and a parent box from 0 to 120, the box becomes -100 to 20 and the intersection
  // leaves 0 to 20 visible.
  win::OffsetRect(&parentBox, -Control->Left(), -Control->Top());
  Visible = win::RectIntersection(parentBox, gui::Rect(0, 0, w, h));
}

// The window a control's glow stands above: the parent window of a form that sits inside
// another control, the skinned MDI main form for an MDI child, else the form itself.
win::HWND GlowOwnerWindow(gui::TControl* Control) {
  gui::TCustomForm* form = gui::GetParentForm(Control);
  if (!form) return nullptr;
  if (gui::TWinControl* parent = form->Parent()) return parent->WindowHandle();
  if (form->FormStyle() == gui::fsMDIChild && gui::Application) {
    gui::TCustomForm* main = gui::Application->MainForm();
    const auto skinned = SkinnedForms();
    if (main && std::find(skinned.begin(), skinned.end(), main) != skinned.end()) return main->WindowHandle();
  }
  return form->WindowHandle();
}

bool CursorIn(const gui::TRect& Screen) {
  win::POINT p{};
  QueryCursorPos(p);
  return win::PtInRect(&Screen, p);
}

}  // namespace

// When this is false, IsUpdating goes by the object's own flag and does not ask the parent. An
// opaque control still counts as dependent while it is hot or an animation runs.
bool TsCommonData::DependsOnParent() const { return AnimationRunning || !(FStateFlags & sfOpaque) || IsHot(); }

// Focus is tested before the kind, so a focused control of a no-hover kind such as 19 is hot,
// while the mouse alone does not make it so.
bool TsCommonData::IsHot() const {
  if (!FControl || Going(FControl) || Designing(FControl) || !FControl->Enabled()) return false;
  if (FHasFocus) return true;
  if (auto* windowed = dynamic_cast<gui::TWinControl*>(FControl);
      windowed && windowed->HandleAllocated() && windowed->WindowHandle() == win::GetFocus())
    return true;
  return FMouseOver && !IsNoHoverKind(FCtrlKind);
}

// Without a manager, or with one in design mode, the answer is false even while FInUpdate is set.
// Otherwise a dependent object also asks its parent through SMC_ISUPDATING, and just the answer 1
// counts as updating.
bool TsCommonData::IsUpdating() const {
  const TsSkinManager* manager = SkinManager();
  if (!manager || Designing(manager)) return false;
  if (!DependsOnParent()) return FInUpdate;
  if (FControl) {
    if (Going(FControl)) return FInUpdate;
    if (FInUpdate || !FControl->Parent()) return true;
    return QueryControlCmd(FControl->Parent(), SMC_ISUPDATING) == 1;
  }
  gui::TCustomForm* form = ProviderForm();
  return form && form->Parent() && QueryControlCmd(form->Parent(), SMC_ISUPDATING) == 1;
}

// Both marks are set before the command goes out, so whoever handles it already sees the update in
// progress. They are flags and not a counter: after two starts, a single StopUpdating ends the
// update.
void TsCommonData::StartUpdating() {
  FInUpdate = true;
  FStateFlags |= sfUpdating;
  if (FControl) {
    FControl->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_BEGINUPDATE), 0);
  } else if (gui::TCustomForm* form = ProviderForm(); form && form->HandleAllocated()) {
    SendSkinCmd(form->WindowHandle(), SMC_BEGINUPDATE, 0);
  }
}

// The marks are cleared first and the repaint comes last, so that neither the SMC_ENDUPDATE
// handler nor the paint finds the object's own update still on.
void TsCommonData::StopUpdating(bool Repaint) {
  FInUpdate = false;
  FStateFlags &= uint16_t(~sfUpdating);
  if (FControl) {
    FControl->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_ENDUPDATE), 0);
  } else if (gui::TCustomForm* form = ProviderForm(); form && form->HandleAllocated()) {
    SendSkinCmd(form->WindowHandle(), SMC_ENDUPDATE, 0);
  }
  if (Repaint) RequestRepaint();
}

void TsCommonData::RequestRepaint() {
  if (FControl) {
    if (Going(FControl) || FControl->ComponentState().Contains(gui::csLoading)) return;
    // Set before the paint test: a control that cannot paint now still has its cache marked for
    // rebuilding when it is painted later.
    FBgDirty = true;
    if (!ControlCanPaint(FControl)) return;
    auto* windowed = dynamic_cast<gui::TWinControl*>(FControl);
    if (!windowed) FControl->Repaint();
    else if (windowed->HandleAllocated()) win::RedrawWindow(windowed->WindowHandle(), nullptr, nullptr, RepaintAll);
  } else if (gui::TCustomForm* form = ProviderForm()) {
    FBgDirty = true;
    if (form->HandleAllocated()) win::RedrawWindow(form->WindowHandle(), nullptr, nullptr, RepaintAll);
  }
}

bool TsCommonData::ParentIsTransparent() const {
  gui::TWinControl* parent = FControl ? FControl->Parent() : nullptr;
  if (!parent || !parent->HandleAllocated()) return false;
  return SendSkinCmd(parent->WindowHandle(), SMC_ISTRANSPARENT, 0) != 0;
}

bool TsCommonData::RepaintNeeded() const {
  if (FUrgent || !Skinned() || !FControl || !FControl->Enabled()) return true;
  if (Section()->Transparency <= 0) return false;
  return ParentIsTransparent();
}

// For a host that is no control the bitmap keeps its size, 0 by 0 when just made. A control's
// cache is resized only when the size differs, with negative sizes taken as 0. FBgDirty is left
// alone, so making the cache ready does not mark it as rebuilt.
void TsCommonData::PrepareCache() {
  if (!FCache) FCache = graphics::MakeBitmap32(0, 0);
  FCache->SetPixelFormat(gui::pf32bit);
  FCache->SetHandleType(gui::bmDIB);
  if (!FControl) return;
  const int w = std::max(FControl->Width(), 0), h = std::max(FControl->Height(), 0);
  if (FCache->Width() != w || FCache->Height() != h) FCache->SetSize(w, h);
}

void TsCommonData::UpdateGlow(bool Restart, win::HWND RawWindow) {
  TsSkinManager* manager = SkinManager();
  const TsGeneralData* section = Section();
  if (!manager || !manager->Effects()->GetAllowGlowing() || !section || section->GlowSize < 1) return;
  gui::TRect screen{}, visible{};
  win::HWND owner = nullptr;
  if (FControl) {
    if (!FControl->Parent()) return;
    ScreenAndVisibleRects(FControl, screen, visible);
    // GetKeyState returns a negative value while the key is down. Pressing the button ends the
    // glow just as leaving the control does.
    const bool pressed = win::GetKeyState(win::VK_LBUTTON) < 0;
    if (!CursorIn(screen) || pressed || (Restart && FGlowIndex >= 0)) {
      StopGlowEffect(FGlowIndex);
      FGlowIndex = -1;
      return;
    }
    owner = GlowOwnerWindow(FControl);
    if (!owner) return;
  } else if (RawWindow) {
    // A raw window gets neither the cursor nor the button test; the caller decides when to ask for
    // its glow.
    win::GetWindowRect(RawWindow, &screen);
    visible = ClipBoxOf(RawWindow, true);
    owner = TopParentWindow(RawWindow);
  } else {
    return;
  }
  // A glow still shown would stay on screen with nobody holding its index.
  if (FGlowIndex >= 0) StopGlowEffect(FGlowIndex);
  FGlowIndex = StartGlowEffect(screen, visible, FSkinSection, manager, owner, 255, section->GlowIndent, "GLOW",
                               &FGlowIndex);
}

}  // namespace skin
