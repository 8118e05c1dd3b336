// Redraw locks, immediate frame repaints and the system-menu style of a skinned form.
#include "graphics/Blending.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/SkinManager.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

// The MDI parent's provider when this form is one of its children and both are whole.
TsSkinProvider* ParentProviderOf(const gui::TCustomForm* Form) {
  // The short-circuit order matters: the provider itself is tested before its Form() is asked for.
  if (Form->FormStyle() != gui::fsMDIChild || Going(MDIParentProvider) || Going(MDIParentProvider->Form()))
    return nullptr;
  return MDIParentProvider;
}

}  // namespace

// Works only on a form that has its window and scrolls by itself. A skinned form ends with a skin
// scroll adapter on its window, an unskinned one with the system's flat scroll bars; each branch
// takes down the other kind before it sets up its own. The flat scroll bar functions are optional
// pointers, so each is tested before the call.
void TsSkinProvider::UpdateScrollAdapter() {
  if (ComponentState().Contains(gui::csDestroying) || !FOwnerForm->HandleAllocated() || !FOwnerForm->AutoScroll())
    return;
  const win::HWND wnd = FOwnerForm->Handle();
  if (FSkinData->Skinned()) {
    if (UninitializeFlatSBProc) UninitializeFlatSBProc(wnd);
    // A detached adapter is taken off first; one that is still attached is kept, so repeated calls
    // do not stack adapters on the window.
    if (FScrollAdapter && FScrollAdapter->Detached) UnsubclassScrollWnd(wnd, true, false, FScrollAdapter);
    if (!FScrollAdapter)
      FScrollAdapter =
          TacMainWnd::CreateAdapter<TacScrollWnd>(wnd, FSkinData.get(), Manager(), FSkinData->SkinSection());
  } else {
    if (FScrollAdapter) UnsubclassScrollWnd(wnd, true, true, FScrollAdapter);
    if (InitializeFlatSBProc) InitializeFlatSBProc(wnd);
  }
}

void TsSkinProvider::FreeScrollAdapter() {
  if (!FScrollAdapter || !FOwnerForm->HandleAllocated()) return;
  UnsubclassScrollWnd(FOwnerForm->WindowHandle(), true, true, FScrollAdapter);
  FScrollAdapter = nullptr;
}

// The answer is 0 without an adapter, without that bar or while the bar is hidden, so
// HitTestCaption can use it both as a width and as a test for the bar.
int TsSkinProvider::SkinnedBarSize(int Kind) const {
  const TacScrollBar* bar = FScrollAdapter ? FScrollAdapter->Bar(Kind) : nullptr;
  return bar && bar->Visible ? GetScrollBarMetric(*bar, true, false) : 0;
}

// Two locks are set: the skin data's updating state and the window's own redraw flag. Call
// EndFormUpdate with the same WithMdiParent, or the MDI parent's window is left with redrawing
// switched off.
void TsSkinProvider::BeginFormUpdate(bool WithMdiParent) {
  FSkinData->StartUpdating();
  FOwnerForm->Perform(win::WM_SETREDRAW, 0, 0);
  if (TsSkinProvider* parent = WithMdiParent ? ParentProviderOf(FOwnerForm) : nullptr) {
    parent->FSkinData->StartUpdating();
    parent->FOwnerForm->Perform(win::WM_SETREDRAW, 0, 0);
  }
}

// The parent is looked up afresh, not remembered from BeginFormUpdate. Windows does not repaint by
// itself what changed while WM_SETREDRAW was off, so a caller that changed the look has to see to
// the repaint.
void TsSkinProvider::EndFormUpdate(bool WithMdiParent) {
  FSkinData->StopUpdating(false);
  FOwnerForm->Perform(win::WM_SETREDRAW, 1, 0);
  if (TsSkinProvider* parent = WithMdiParent ? ParentProviderOf(FOwnerForm) : nullptr) {
    parent->FSkinData->StopUpdating(false);
    parent->FOwnerForm->Perform(win::WM_SETREDRAW, 1, 0);
  }
}

// Paints straight into the whole window's DC instead of waiting for a paint message, hence the
// checks for a visible, skinned form that has its window and is not being destroyed.
void TsSkinProvider::RepaintFrameNow() {
  if (IsAnimPainting() || !FOwnerForm || !FOwnerForm->Visible() || !FDrawNonClientArea ||
      !FOwnerForm->HandleAllocated() || FOwnerForm->ComponentState().Contains(gui::csDestroying) ||
      !FSkinData->Skinned())
    return;
  // For a maximised MDI child the parent's frame is painted too, before the child's own.
  if (FOwnerForm->FormStyle() == gui::fsMDIChild && FOwnerForm->WindowState() == gui::wsMaximized)
    if (TsSkinProvider* parent = ParentProviderOf(FOwnerForm); parent && parent->FOwnerForm->HandleAllocated()) {
      parent->FSkinData->FBgDirty = true;
      const win::HWND wnd = parent->FOwnerForm->Handle();
      const win::WindowDc dc = win::WindowDc::Whole(wnd);
      const int saved = win::SaveDC(dc);
      parent->PaintFrameStrips(dc);
      win::RestoreDC(dc, saved);
    }
  // With a border window the cached caption glows are dropped and that window is updated instead;
  // the strips of the form's own window are not painted.
  if (FExtBorder) {
    FActiveCaptionGlow.reset();
    FInactiveCaptionGlow.reset();
    FSkinData->FBgDirty = true;
    if (BorderFormSlots.Update) BorderFormSlots.Update(FExtBorder, true, 255);
    return;
  }
  FSkinData->FBgDirty = true;
  const win::HWND wnd = FOwnerForm->Handle();
  const win::WindowDc dc = win::WindowDc::Whole(wnd);
  const int saved = win::SaveDC(dc);
  PaintFrameStrips(dc);
  win::RestoreDC(dc, saved);
}

void TsSkinProvider::UpdateSysMenuStyle(bool On) {
  if (!FOwnerForm->HandleAllocated()) return;
  const win::HWND wnd = FOwnerForm->Handle();
  const win::LONG style = win::GetWindowLongA(wnd, win::GWL_STYLE);
  // FSysMenuStripped keeps this branch open once the bit is gone. The first call with
  // FDrawNonClientArea set clears WS_SYSMENU; a second finds the bit missing, still enters through
  // the flag and writes nothing, as wanted equals style. If FDrawNonClientArea is off by then, the
  // bit is put back. A form that never had the style is left alone.
  if (On && ((style & win::WS_SYSMENU) || FSysMenuStripped)) {
    const win::LONG wanted = FDrawNonClientArea ? style & ~win::LONG(win::WS_SYSMENU) : style | win::WS_SYSMENU;
    if (wanted != style) win::SetWindowLongA(wnd, win::GWL_STYLE, wanted);
    FSysMenuStripped = true;
  } else if (!On && FSysMenuStripped) {
    win::SetWindowLongA(wnd, win::GWL_STYLE, style | win::WS_SYSMENU);
  } else {
    FSysMenuStripped = false;
  }
}

gui::TColor TsSkinProvider::GetFormColor() const {
  // The hot colour needs both an active form and a section with more than one state. An unskinned
  // form, a custom colour or a missing section falls through to the form's own colour, with system
  // colours resolved to RGB.
  if (FSkinData->Skinned() && !FSkinData->CustomColor())
    if (const TsGeneralData* section = FSkinData->Section())
      return FActive && section->StateCount > 1 ? section->HotColor : section->Color;
  return gui::ColorToRGB(FOwnerForm->Color());
}

}  // namespace skin
