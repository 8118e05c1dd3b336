// A skinned form's position and size: snapping to the work area's edges, the stretched
// states the border window leaves, the hide image, size changes of the form image, the
// maximised size, and the rubber band of ResizeMode rmBorder.
#include <algorithm>

#include "graphics/DwmBinding.h"
#include "graphics/LayeredBinding.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/ScrollBar.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/Broadcasts.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/LayeredHelpers.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

// Edits the WINDOWPOS in place before the saved window procedure sees it: first snapping, then
// undoing a stretch, then the hide image or the early shrink of the border window. While the
// form's region is being set or the form is loading, it returns without passing the message on.
void TsSkinProvider::WMWindowPosChanging(gui::TMessage& Message) {
  if (FRegionSetting || FOwnerForm->ComponentState().Contains(gui::csLoading)) return;
  auto* pos = reinterpret_cast<win::WINDOWPOS*>(Message.LParam);
  const win::HWND wnd = FOwnerForm->Handle();
  // A maximised window, and a request for exactly 0, 0, are neither snapped nor taken out of the
  // stretched state.
  if (!win::IsZoomed(wnd) && !(pos->flags & win::SWP_NOMOVE) && (pos->x != 0 || pos->y != 0)) {
    if (FScreenSnap && FOwnerForm->Showing()) {
      gui::TRect area{};
      FormWorkArea(FOwnerForm, area);
      const int align = FExtBorder && Manager() ? Manager()->Skin().Data.ExtAlignOffset : 0;
      const int d = FExtBorder ? GetExBorderDelta(FExtBorder) + align : 0;
      const int t = FExtBorder ? GetExTitleDelta(FExtBorder) + align : 0;
      // The offset counts the border window's part beyond the form, so that the outer frame meets
      // the edge. With area.right 1920, width 800, d 8 and a buffer of 10, an x of 1115 gives
      // 1923, 3 from the edge, and x becomes 1112. For the left edge the offset is -d, so x snaps
      // to area.left + 8. Left and top come last and win when both sides are in reach.
      SnapCoordinate(pos->x, area.right, FSnapBuffer, d + FOwnerForm->Width());
      SnapCoordinate(pos->y, area.bottom, FSnapBuffer, d + FOwnerForm->Height());
      SnapCoordinate(pos->x, area.left, FSnapBuffer, -d);
      SnapCoordinate(pos->y, area.top, FSnapBuffer, -t);
    }
    // A press on the frame that does not move the form (a double click's first press) keeps
    // the stretched state.
    const bool moved = pos->x != FOwnerForm->Left() || pos->y != FOwnerForm->Top();
    if ((FFormFlags & (ffStretchedV | ffStretchedH)) && moved) {
      // A form the border window stretched to the work area's height gets its saved top and
      // height back when it is moved.
      if (FFormFlags & ffStretchedV) {
        // A purely sideways move leaves y alone, so the saved top has to be put in; a y the user
        // has changed is kept.
        if (pos->y == FOwnerForm->Top()) pos->y = FRestoreBounds.top;
        // With SWP_NOSIZE set the system ignores cx and cy, and the saved height would have no
        // effect. Once the flag is cleared both are used, so cx must be filled with the current
        // width.
        if (pos->flags & win::SWP_NOSIZE) {
          pos->flags &= ~win::SWP_NOSIZE;
          pos->cx = FOwnerForm->Width();
        }
        // FRestoreBounds.bottom holds a height here, not a coordinate.
        pos->cy = FRestoreBounds.bottom;
      }
      FFormFlags &= ~(ffStretchedV | ffStretchedH);
      // The move ends here: the hide image and the shrink step below are not run for it.
      FSavedWndProc(Message);
      Message.Result = 0;
      return;
    }
  }
  TsSkinManager* manager = Manager();
  if (manager && graphics::LayeredApiAvailable() && FDrawNonClientArea && !FNoAnimation) {
    // The image has to be taken in this message, while the window is still visible;
    // WMWindowPosChanged then runs the animation after the hide. ffHideImageTaken keeps a second
    // request from painting the image again.
    if ((pos->flags & win::SWP_HIDEWINDOW) && FSkinData->Cache() && !FSkinData->Cache()->Empty() &&
        !win::IsIconic(wnd) && manager->SysCommandState() != 2 && HideAnimationWantedFor(manager) &&
        !(FFormFlags & ffHideImageTaken)) {
      TakeHideImage();
      // Still showing: the cover keeps the form's look on screen for the hide animation.
      if (!FExtBorder && !FHideCover) FHideCover = MakeCoverForm(wnd);
    } else if (FExtBorder && pos->cx && pos->cy && (pos->flags & win::SWP_NOACTIVATE) &&
               !(pos->flags & (win::SWP_NOMOVE | win::SWP_NOSIZE))) {
      // FPrevClientRect starts at 0, 0, so right and bottom are the client size of the last
      // WMSize. With 800 by 600 stored, a cx of 790 shrinks the border window ahead of the form,
      // while 805 by 605 leaves it to WMSize. Skinned scroll bars rule the early shrink out.
      if ((pos->cx < FPrevClientRect.right || pos->cy < FPrevClientRect.bottom) && !SkinnedBarSize(sbkHorz) &&
          !SkinnedBarSize(sbkVert) && BorderFormSlots.ShrinkTo) {
        FFormFlags |= ffBorderResizing;
        BorderFormSlots.ShrinkTo(FExtBorder, pos->cx, pos->cy);
        FFormFlags &= ~ffBorderResizing;
      }
    }
  }
  FSavedWndProc(Message);
}

// Sets the flag before painting, then draws the form with its controls into the cache and gives
// that image to the border window. WMPrint also reads the flag when it paints the children.
void TsSkinProvider::TakeHideImage() {
  FFormFlags |= ffHideImageTaken;
  skin::PaintFormWithControls(this, FSkinData->Cache());
  if (FExtBorder && BorderFormSlots.ShowImage) BorderFormSlots.ShowImage(FExtBorder, FSkinData->Cache());
}

// Passes the message on first in every branch, so that the animation or the border window's update
// starts from the position the window really has.
void TsSkinProvider::WMWindowPosChanged(gui::TMessage& Message) {
  TsSkinManager* manager = Manager();
  if (!manager || !graphics::LayeredApiAvailable() || !FDrawNonClientArea) return FSavedWndProc(Message);
  const auto* pos = reinterpret_cast<const win::WINDOWPOS*>(Message.LParam);
  const win::HWND wnd = FOwnerForm->Handle();
  // True for a maximised form whose extended title is less than 4 pixels higher than the system
  // caption: 26 against 23 counts, 27 against 23 does not.
  FSysTitleMin = win::IsZoomed(wnd) && FExtBorder && GetFormCaptionHeight(*this, true) < GetFormCaptionHeight(*this, false) + 4;
  const bool hide = (pos->flags & win::SWP_HIDEWINDOW) && FSkinData->Cache() && !FSkinData->Cache()->Empty() &&
                    !win::IsIconic(wnd) && !FNoAnimation;
  // The main form hidden under command state 2 with an active Minimizing effect runs no hide
  // animation here; only the show state is reset.
  if (hide && manager->SysCommandState() == 2 && manager->AnimEffects()->Minimizing()->Active() &&
      gui::Application->MainForm() == FOwnerForm) {
    FSavedWndProc(Message);
    FShowAnimating = false;
    return;
  }
  if (hide && manager->SysCommandState() != 2 && HideAnimationWantedFor(manager)) {
    FSavedWndProc(Message);
    RunHideAnimation();
    return;
  }
  FSavedWndProc(Message);
  if (FExtBorder && !(pos->flags & (win::SWP_NOREDRAW | win::SWP_FRAMECHANGED)) && !(FFormFlags & ffBlendOnMoving) &&
      BorderFormSlots.Update)
    BorderFormSlots.Update(FExtBorder, false, 255);
}

// Handles a new size in a fixed order: invalidate the grip, drop what was measured for the old
// size, let the saved procedure lay out the form, then renew the border window, the frame and the
// client area. A call that arrives while the skin data is updating goes straight to the saved
// procedure.
void TsSkinProvider::WMSize(gui::TMessage& Message) {
  if (FSkinData->IsUpdating()) return FSavedWndProc(Message);
  const win::HWND wnd = FOwnerForm->Handle();
  const int width = ClientWidthOf(wnd), height = ClientHeightOf(wnd);
  const bool depends = FSkinData->DependsOnParent();
  // The grip moves with the corner: both its old and its new place are painted again.
  TsSkinManager* manager = Manager();
  if (GripVisible() && manager) {
    const int grip = MaskIndexOf(&manager->Skin(), manager->Skin().CommonIndexes.GlobalInfoSection, "GLOBALINFO",
                                 "GRIPIMAGE");
    if (MaskIndexValid(&manager->Skin(), grip)) {
      const TsMaskData& mask = manager->Skin().Masks[size_t(grip)];
      const int w = MaskImageWidth(mask), h = MaskImageHeight(mask);
      const gui::TRect& prev = FPrevClientRect;
      // Going from 800 by 600 to 1000 by 600 with a 16 pixel grip invalidates 784, 584 to 800,
      // 600, where the grip stood. A prev.right of 0 means there is no old place yet.
      if ((prev.right < width || prev.bottom < height) && !depends && prev.right) {
        const win::RECT r{prev.right - w, prev.bottom - h, prev.right, prev.bottom};
        win::InvalidateRect(wnd, &r, !depends);
      }
      // Shrinking to 700 by 500 invalidates the new corner, 684, 484 to 700, 500. A form that gets
      // wider and lower at once can pass both tests.
      if (width < prev.right || height < prev.bottom) {
        const win::RECT r{width - w, height - h, width, height};
        win::InvalidateRect(wnd, &r, !depends);
      }
    }
  }
  FActiveCaptionGlow.reset();
  FInactiveCaptionGlow.reset();
  FMenuLines = -1;
  if (FOwnerForm->Parent()) {
    FSavedWndProc(Message);
  } else {
    // A form without parent is marked as updating while the saved procedure works, so that the
    // paint handlers testing for it hold back until the new image is made below.
    FSkinData->SetUpdatingFlag(true);
    FSavedWndProc(Message);
    FSkinData->SetUpdatingFlag(false);
  }
  if (!AnimationRunning && FOwnerForm->Showing()) {
    // When the image keeps its size, or the form is iconic under composition, nothing is rebuilt;
    // only an MDI form that depends on its parent gets its frame painted.
    if (!CacheSizeChanged() || (win::IsIconic(wnd) && FCompositionOn)) {
      if (FOwnerForm->FormStyle() == gui::fsMDIForm && depends) win::SendMessageA(wnd, win::WM_NCPAINT, 0, 0);
    } else {
      FRegionDirty = true;
      FSkinData->FBgDirty = true;
      const gui::TBitmap* old = FSkinData->Cache();
      const bool oldLarger = old && depends && (old->Width() > FOwnerForm->Width() || old->Height() > FOwnerForm->Height());
      if (FDrawNonClientArea) {
        if (FExtBorder && BorderFormSlots.Update) {
          const bool bars = SkinnedBarSize(sbkHorz) || SkinnedBarSize(sbkVert);
          // The flag covers just this one update and is not set when skinned scroll bars are
          // present, the same rule as for the early shrink in WMWindowPosChanging.
          if (!bars) FFormFlags |= ffBorderResizing;
          BorderFormSlots.Update(FExtBorder, true, 255);
          FFormFlags &= ~ffBorderResizing;
        }
        win::SendMessageA(wnd, win::WM_NCPAINT, 0, 0);
        // Controls are told of a new background only if it varies with the dimension that changed:
        // a background with bgkWithHeight alone sends nothing when just the width changes.
        if (((FSkinData->FBgKind & bgkWithHeight) && height != FPrevClientRect.bottom) ||
            ((FSkinData->FBgKind & bgkWithWidth) && width != FPrevClientRect.right)) {
          gui::TMessage changed{SM_ALPHACMD, MakeSkinCmdWParam(SMC_PARENTBGCHANGED, 1), 0, 0};
          BroadcastToControls(FOwnerForm, changed);
        }
        // Children are released before the redraw, because RDW_UPDATENOW paints before
        // RedrawWindow returns. RDW_NOFRAME fits since WM_NCPAINT has just been sent.
        EndChildUpdates(FOwnerForm);
        win::RedrawWindow(wnd, nullptr, nullptr, win::RDW_NOFRAME | win::RDW_UPDATENOW | win::RDW_NOERASE | win::RDW_INVALIDATE);
        // The border window was laid over the form while it followed the new size.
        if (FExtBorder && BorderFormSlots.Wnd && !SkinnedBarSize(sbkHorz) && !SkinnedBarSize(sbkVert))
          win::SetWindowPos(BorderFormSlots.Wnd(FExtBorder), wnd, 0, 0, 0, 0,
                            win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOREDRAW | win::SWP_NOACTIVATE |
                                win::SWP_NOOWNERZORDER | win::SWP_NOSENDCHANGING);
      }
      if (!graphics::DwmCompositionOn() && oldLarger) win::InvalidateRect(wnd, nullptr, false);
    }
  } else if (!FOwnerForm->Showing()) {
    // A hidden form only has its image marked stale; painting waits until it shows.
    FSkinData->FBgDirty = true;
  }
  // Must stay last: the grip and background tests above compare with the old size, and
  // WMWindowPosChanging uses this one for the next change.
  FPrevClientRect = {0, 0, width, height};
}

// Lets a maximised form reach past the work area by its frame on the left, right and bottom, and
// shifts its top by c and b to fit the skin's title. MDI children, parented forms and forms
// without border keep the saved procedure's values.
void TsSkinProvider::WMGetMinMaxInfo(gui::TMessage& Message) {
  const bool mdiChild = FOwnerForm->FormStyle() == gui::fsMDIChild;
  if (FDrawNonClientArea && FOwnerForm->BorderStyle() != gui::bsNone && !mdiChild && !FOwnerForm->Parent() &&
      Message.LParam) {
    gui::TRect area{};
    FormWorkArea(FOwnerForm, area);
    auto* info = reinterpret_cast<win::MINMAXINFO*>(Message.LParam);
    const int a = win::GetSystemMetrics(win::SM_CXFRAME);
    int b = 0, c = 0;
    if (FExtBorder && Manager()) {
      const TsSkinData& skin = Manager()->Skin().Data;
      const int normal = GetFormCaptionHeight(*this, false), extended = GetFormCaptionHeight(*this, true);
      // c is the part of the extended title beyond frame and system caption: with a 4, normal 23
      // and extended 35 it is 8. If the extended title is not higher than those two together, c is
      // a.
      if (win::GetWindowLongA(FOwnerForm->Handle(), win::GWL_STYLE) & win::WS_CAPTION)
        c = extended > a + normal ? extended - a - normal : a;
      // Each value within what the window image can grow by, as everywhere else: the maximised
      // height grows by b.
      const auto bounded = [](int v) { return std::clamp(v, 0, kMostExtendedFrame); };
      // With title height 30, centre offset 2 and maximised title height 24, b is 8. A top margin
      // of 10 with a 4 then adds 6 and gives 14. The sum can be negative on the way, so it is
      // bounded again at the end.
      if (skin.ExtTitleHeight != skin.ExtMaxTitleHeight)
        b = bounded(skin.ExtTitleHeight) + bounded(skin.ExtCenterOffset) - bounded(skin.ExtMaxTitleHeight);
      if (skin.TitleButtonVAlign == 1 && skin.TitleButtonTopMargin != 0) b += skin.TitleButtonTopMargin - a;
      b = bounded(b);
    }
    // b and c cancel out at the bottom edge: y plus height is always the area's height plus a. For
    // an area of 1920 by 1040 with a 4, b 0 and c 8, the position is -4, 4 and the size 1928 by
    // 1040, which ends at 1044.
    info->ptMaxPosition = {-a, c - a - b};
    info->ptMaxSize = {gui::RectWidth(area) + 2 * a, gui::RectHeight(area) + 2 * a + b - c};
    Message.Result = 0;
  }
  FSavedWndProc(Message);
}

// The rubber band: a frame drawn with R2_NOT on the desktop, erased by drawing it again.

void TsSkinProvider::StartBorderDrag(int X, int Y) {
  BorderDragActive = true;
  const win::HWND desktop = win::GetDesktopWindow();
  FDragDC = win::GetWindowDC(desktop);
  FDragDCState = win::SaveDC(FDragDC);
  win::SetROP2(FDragDC, win::R2_NOT);
  BorderDragRect.left = FOwnerForm->Left();
  BorderDragRect.top = FOwnerForm->Top();
  if (BorderDragMoving) {
    // A move knows its reference point at once; a resize takes it from the first TrackBorderDrag
    // call.
    BorderDragLast = {X, Y};
    DrawDragFrame(BorderDragRect.left, BorderDragRect.top);
  } else {
    // The point is filled crosswise: x is the minimum height and y the minimum width.
    // TrackBorderDrag reads it the same way.
    BorderDragMin = {FOwnerForm->Constraints()->MinHeight(), FOwnerForm->Constraints()->MinWidth()};
    BorderDragRect.right = BorderDragRect.left + FOwnerForm->Width();
    BorderDragRect.bottom = BorderDragRect.top + FOwnerForm->Height();
    DrawDragFrame(BorderDragRect.left, BorderDragRect.top);
  }
}

// Drawing twice with the same rectangle removes the frame, so each change of BorderDragRect needs
// a call before and one after it. X and Y count only for a move; a resize draws BorderDragRect.
void TsSkinProvider::DrawDragFrame(int X, int Y) {
  if (!FDragDC) return;
  gui::TRect r = BorderDragMoving ? gui::TRect{X, Y, X + FOwnerForm->Width(), Y + FOwnerForm->Height()} : BorderDragRect;
  // Right and bottom lie just outside the rectangle, hence the - 1: a form 100 wide at 0 has its
  // right line at 99. The fifth point closes the frame.
  const win::POINT points[5] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                                {r.left, r.bottom - 1}, {r.left, r.top}};
  win::Polyline(FDragDC, points, 5);
}

// Erases the frame, changes the rectangle and draws it again. The form itself stays put until
// EndBorderDrag, so a resize works from the form's own bounds and the total distance from the
// reference point; holding at the minimum size therefore adds up no error. A move adds the step
// since the last call.
void TsSkinProvider::TrackBorderDrag(int X, int Y) {
  gui::TRect& r = BorderDragRect;
  if (BorderDragMoving) {
    BorderDragFirstMove = false;
    DrawDragFrame(r.left, r.top);
    r.left += X - BorderDragLast.x;
    r.top += Y - BorderDragLast.y;
    BorderDragLast = {X, Y};
    DrawDragFrame(r.left, r.top);
    return;
  }
  if (BorderDragFirstMove) {
    BorderDragLast = {X, Y};
    BorderDragFirstMove = false;
  }
  DrawDragFrame(r.left, r.top);
  const int formLeft = FOwnerForm->Left(), formTop = FOwnerForm->Top();
  const int minHeight = BorderDragMin.x, minWidth = BorderDragMin.y;
  auto top = [&] {
    // With the form from 100 to 300, a reference Y of 102 and the pointer at 182, top becomes 180.
    // A minimum height of 150 then holds it at 150, and the bottom edge does not move.
    r.top = Y + formTop - BorderDragLast.y;
    if (r.bottom - r.top < minHeight) r.top = r.bottom - minHeight;
  };
  auto bottom = [&] {
    r.bottom = Y + formTop + FOwnerForm->Height() - BorderDragLast.y;
    // No hit code moves top and bottom together, so formTop is still the frame's top here; left
    // and right are paired in the same way.
    if (r.bottom - r.top < minHeight) r.bottom = formTop + minHeight;
  };
  auto left = [&] {
    r.left = formLeft + X - BorderDragLast.x;
    if (r.right - r.left < minWidth) r.left = r.right - minWidth;
  };
  auto right = [&] {
    r.right = formLeft + FOwnerForm->Width() + X - BorderDragLast.x;
    if (r.right - r.left < minWidth) r.right = formLeft + minWidth;
  };
  switch (BorderDragHitCode) {
    case win::HTTOP: top(); break;
    case win::HTTOPLEFT: top(); left(); break;
    case win::HTLEFT: left(); break;
    case win::HTTOPRIGHT: top(); right(); break;
    case win::HTBOTTOM: bottom(); break;
    case win::HTBOTTOMLEFT: bottom(); left(); break;
    case win::HTRIGHT: right(); break;
    // HTBOTTOMRIGHT lands here, as does any code not listed.
    default: bottom(); right(); break;
  }
  DrawDragFrame(r.left, r.top);
}

void TsSkinProvider::EndBorderDrag(int, int) {
  if (win::GetCapture() == FOwnerForm->Handle()) win::ReleaseCapture();
  BorderDragActive = false;
  // The last frame must be erased before the DC is restored, since that brings back the old
  // drawing mode, and before FDragDC becomes null, since DrawDragFrame then does nothing.
  DrawDragFrame(BorderDragRect.left, BorderDragRect.top);
  if (FDragDC) {
    win::RestoreDC(FDragDC, FDragDCState);
    win::ReleaseDC(win::GetDesktopWindow(), FDragDC);
    FDragDC = nullptr;
  }
  const gui::TRect& r = BorderDragRect;
  // A move keeps the form's size because StartBorderDrag fills only left and top for it. A resize
  // is applied only after TrackBorderDrag has run, so a mere press leaves the window alone.
  if (BorderDragMoving)
    win::MoveWindow(FOwnerForm->Handle(), r.left, r.top, FOwnerForm->Width(), FOwnerForm->Height(), true);
  else if (!BorderDragFirstMove)
    win::MoveWindow(FOwnerForm->Handle(), r.left, r.top, gui::RectWidth(r), gui::RectHeight(r), true);
  BorderDragFirstMove = false;
  // Zero lets WMNCHitTest record the next frame hit.
  BorderDragHitCode = 0;
}

}  // namespace skin
