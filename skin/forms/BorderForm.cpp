/*
 * Surrounds a skinned form or dialog with a separate layered window that shows the frame and
 * shadow from the owner's cached picture. Each constructor sets either Provider or Dialog, and
 * later steps branch on which one it is. UpdateBorderWnd does the main work: it checks that the
 * owner is ready, refreshes a dirty cache, hands the picture to the layered window and stacks it
 * next to the owner, with a hole in its region where the owner shows. The Updating flag keeps
 * these steps from re-entering. Callers elsewhere reach the objects through the slot table filled
 * at the end.
 */
#include "skin/forms/BorderForm.h"

#include <algorithm>
#include <utility>

#include "graphics/DwmBinding.h"
#include "graphics/LayeredBinding.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/paint/LayeredHelpers.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/DialogWnd.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/SkinProvider.h"

namespace skin {
namespace {

// The border window's own extended style: never activated, layered, no taskbar button.
constexpr win::LONG kBorderExStyle = 0x08080080;
// UpdateLayeredWindow uses a colour key only with ULW_COLORKEY; the call here passes ULW_ALPHA
// alone, so this value does not affect the picture.
constexpr win::COLORREF kNoColorKey = 0x1FFFFFFF;
// Owner flags under which the picture is the form with its controls (skin change,
// minimising, blend on moving) and the region has no hole.
constexpr uint32_t kWholeImageFlags = ffSkinChanging | ffMinimizing | ffBlendOnMoving;
constexpr win::UINT kTopmostFlags = win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOACTIVATE | win::SWP_NOOWNERZORDER;

}  // namespace

TacBorderForm::TacBorderForm(TsSkinProvider& Owner) : Provider(&Owner), OwnerSkinData(Owner.SkinData()) {
  CreateBorderWnd();
}

TacBorderForm::TacBorderForm(TacDialogWnd& Owner) : Dialog(&Owner), OwnerSkinData(Owner.CommonData) {
  CreateBorderWnd();
}

TacBorderForm::~TacBorderForm() {
  FreeOwnerAnimations();
  // BorderWndProc is bound to this object, so the saved procedure goes back before the delete,
  // which still sends messages to the window. After ReleaseBorderWnd the pointer is null and both
  // steps do nothing.
  if (BorderWnd) BorderWnd->WindowProc = SavedProc;
  delete BorderWnd;
}

void TacBorderForm::CreateBorderWnd() {
  BorderWnd = new gui::TForm(nullptr);
  BorderWnd->SetTag(OwnWindowTag);
  BorderWnd->SetVisible(false);
  BorderWnd->SetBorderStyle(gui::bsNone);
  const win::HWND owner = OwnerWnd();
  // A normal window stays below all topmost ones, so a topmost owner needs a topmost border
  // window.
  if (owner && (win::GetWindowLongA(owner, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST))
    BorderWnd->SetFormStyle(gui::fsStayOnTop);
  MakeBorderHandle();
  // Hooked only after the handle is made, so the messages of that first creation do not reach
  // BorderWndProc.
  SavedProc = BorderWnd->WindowProc;
  BorderWnd->WindowProc = gui::TWndMethod::Bind(this, &TacBorderForm::BorderWndProc);
}

void TacBorderForm::MakeBorderHandle() {
  const win::HWND wnd = BorderWnd->Handle();
  win::SetWindowLongA(wnd, win::GWL_EXSTYLE, kBorderExStyle);
  // Owned by a form: it goes with the form and never stands alone on the screen. Raising the
  // form lifts it above the form, where it shows the same picture around its hole, until
  // UpdateBorderWnd puts it right behind the form again. A dialog's stays unowned: its closing
  // fade runs in it after the dialog is gone, and owned windows go before their owner.
  const win::HWND owner = OwnerWnd();
  // The call returns the previous owner, which ReleaseBorderWnd puts back.
  if (owner && Provider)
    PrevOwnerWnd = reinterpret_cast<win::HWND>(
        win::SetWindowLongPtrA(wnd, win::GWLP_HWNDPARENT, reinterpret_cast<win::LONG_PTR>(owner)));
}

// Passes ownership to the caller, who has to free the form; a second call returns null. The
// procedure bound to this object is removed first, so the window can outlive it.
gui::TForm* TacBorderForm::ReleaseBorderWnd() {
  gui::TForm* wnd = std::exchange(BorderWnd, nullptr);
  if (!wnd) return nullptr;
  wnd->WindowProc = SavedProc;
  win::SetWindowRgn(wnd->Handle(), nullptr, false);
  win::SetWindowLongPtrA(wnd->Handle(), win::GWLP_HWNDPARENT, reinterpret_cast<win::LONG_PTR>(PrevOwnerWnd));
  return wnd;
}

void TacBorderForm::ShowWholeImage() {
  const win::HWND wnd = Wnd();
  gui::TBitmap* image = OwnerSkinData->Cache();
  if (!wnd || !image) return;
  win::SetWindowRgn(wnd, nullptr, false);
  UpdateLayeredBmp(wnd, image, 255, nullptr);
  // Stays set after the return, so later UpdateBorderWnd calls leave early and do not replace this
  // picture.
  Updating = true;
}

// Answers null while no handle is allocated, so that merely asking does not create the window.
win::HWND TacBorderForm::Wnd() const {
  return BorderWnd && BorderWnd->HandleAllocated() ? BorderWnd->WindowHandle() : nullptr;
}

gui::TRect TacBorderForm::ShadowSizes() const {
  const TsSkinManager* manager = OwnerSkinData->SkinManager();
  return BoundedShadowMargins(manager);
}

// Distance from the border window's left edge to the owner's. With a shadow of 10, a drawn border
// of 4 and an owner frame of 8 it is 10 + 4 - 8 = 6.
int TacBorderForm::OwnerOffsetLeft() const {
  return ShadowSizes().left + GetExBorderWidth(this) - GetWndFrameWidth(OwnerWnd(), this, false);
}

int TacBorderForm::OwnerOffsetTop() const {
  const win::HWND owner = OwnerWnd();
  // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. Comparing with the full value
  // keeps a window with only a thin border from counting as captioned.
  const bool caption = (win::GetWindowLongA(owner, win::GWL_STYLE) & win::WS_CAPTION) == win::WS_CAPTION;
  return ShadowSizes().top + (caption ? GetExTitleHeight(this) : 0) - GetWndFrameWidth(owner, this, false) -
         OwnerCaptionHeight(false);
}

int TacBorderForm::TitleTop() const {
  const TsSkinManager* manager = OwnerSkinData->SkinManager();
  return manager && manager->Skin().Data.ExtBorderMode == 1 ? ShadowSizes().top : OwnerOffsetTop();
}

bool TacBorderForm::ProviderReady(bool& Topmost) {
  TsSkinProvider& p = *Provider;
  gui::TCustomForm* form = p.Form();
  if ((OwnerSkinData->FStateFlags & sfUpdating) || p.IsAnimPainting() || OwnerSkinData->FInUpdate ||
      !p.DrawNonClientArea())
    return false;
  if (Going(&p) || Going(form)) {
    // No member may be touched after this call, and UpdateBorderWnd therefore returns at once when
    // it gets false.
    p.UpdateExBorders(false);  // frees this object
    return false;
  }
  const win::HWND owner = OwnerWnd();
  const win::HWND wnd = BorderWnd->Handle();
  // A hidden form hides its border window too, unless flags other than ffActivating are set. The
  // dirty mark makes the next update rebuild the picture.
  if (!win::IsWindowVisible(owner) && (p.FFormFlags == 0 || p.FFormFlags == ffActivating)) {
    win::ShowWindow(wnd, win::SW_HIDE);
    OwnerSkinData->FBgDirty = true;
    return false;
  }
  if (form->FormStyle() == gui::fsStayOnTop) {
    win::SetWindowPos(owner, win::HWND_TOPMOST, 0, 0, 0, 0, kTopmostFlags);
    win::SetWindowPos(wnd, win::HWND_TOPMOST, 0, 0, 0, 0, kTopmostFlags);
    Topmost = true;
  }
  return true;
}

bool TacBorderForm::DialogReady(bool& Topmost) {
  const win::HWND owner = OwnerWnd();
  if (!win::IsWindowVisible(owner)) return false;
  const win::LONG ex = win::GetWindowLongA(owner, win::GWL_EXSTYLE);
  // A dialog with a modal frame is handled as topmost even without WS_EX_TOPMOST, but is itself
  // raised only while it is the active window.
  if (ex & (win::WS_EX_TOPMOST | win::WS_EX_DLGMODALFRAME)) {
    // The dialog's own position messages come back here meanwhile.
    Updating = true;
    win::SetWindowPos(BorderWnd->Handle(), win::HWND_TOPMOST, 0, 0, 0, 0, kTopmostFlags);
    if (win::GetActiveWindow() == owner && !(ex & win::WS_EX_TOPMOST))
      win::SetWindowPos(owner, win::HWND_TOPMOST, 0, 0, 0, 0, kTopmostFlags);
    Updating = false;
    Topmost = true;
  }
  return true;
}

// Repaint forces a new upload of the picture. Alpha is limited to 0..255 and gives way to the
// form's own AlphaBlend value. Once Updating is set, each way out has to clear it again, or all
// later updates would be dropped.
void TacBorderForm::UpdateBorderWnd(bool Repaint, int Alpha) {
  const win::HWND owner = OwnerWnd();
  // A form that made its window again took its owned border window with the old one.
  if (BorderWnd && !BorderWnd->HandleAllocated() && owner && !Updating) MakeBorderHandle();
  win::RECT ownerRect{};
  // Updating is true when a message caused by the window calls below leads back here; such a
  // nested update is dropped, not queued.
  if (!Wnd() || (gui::Application && gui::Application->Terminated()) || Updating || !owner ||
      !win::GetWindowRect(owner, &ownerRect) || OwnerSkinData->FPrintDC)
    return;
  bool topmost = false;
  if (!(Provider ? ProviderReady(topmost) : DialogReady(topmost))) return;
  const win::HWND wnd = BorderWnd->Handle();
  const bool zoomed = win::IsZoomed(owner);
  // Only a maximised form loses the bottom rows under a composed desktop.
  const int cut = Provider && zoomed && graphics::DwmCompositionOn() ? 5 : 0;
  Updating = true;

  TsSkinManager* manager = OwnerSkinData->SkinManager();
  // In these states the picture has to include the owner's content, so the cache is rebuilt even
  // when it is not dirty.
  if ((OwnerFlags() & kWholeImageFlags) || (manager && manager->ComponentState().Contains(gui::csLoading))) {
    RepaintOwnerCache();
    Repaint = true;
    PaintOwnerContent();
  } else if (OwnerSkinData->FBgDirty) {
    RepaintOwnerCache();
    Repaint = true;
  }
  gui::TBitmap* image = OwnerSkinData->Cache();
  // Without a picture the window keeps its present look and place.
  if (!image || image->Empty()) {
    Updating = false;
    return;
  }

  const gui::TRect s = ShadowSizes();
  const int top = Provider && Provider->FSysTitleMin
                      ? GetWndFrameWidth(owner, this, false) + s.top + GetExTitleDelta(this)
                      : OwnerOffsetTop();
  // An owner at (100, 100) with offsets of 6 and 10 puts the border window at (94, 90).
  const win::POINT at{ownerRect.left - OwnerOffsetLeft(), ownerRect.top - top};
  const int width = image->Width();
  int height = image->Height();

  // SetWindowPos puts a window behind the handle it is given, so the usual place is right behind
  // the owner. For a minimised owner or one being resized by its border, the window before the
  // owner is used, which puts the border window directly above it; if there is none, the null
  // handle means HWND_TOP.
  win::HWND after = owner;
  if (topmost)
    after = win::HWND_TOPMOST;
  else if (win::IsIconic(owner) || (OwnerFlags() & ffBorderResizing))
    after = win::GetWindow(owner, win::GW_HWNDPREV);
  const win::RECT current = WindowRectOf(wnd);
  const bool sameSize = current.right - current.left == width && current.bottom - current.top == height;
  win::UINT flags = win::SWP_NOSENDCHANGING | win::SWP_NOOWNERZORDER | win::SWP_NOACTIVATE;
  if (!Repaint && sameSize) flags |= win::SWP_NOSIZE;
  if (!Repaint) flags |= win::SWP_NOREDRAW;

  // A plain move skips the upload and takes the other branch. That branch also serves while
  // ForwardingMouse is set or the layered call is unavailable, even if a repaint was asked for.
  if (graphics::LayeredApiAvailable() && (!sameSize || Repaint) && !ForwardingMouse) {
    gui::TCustomForm* form = Provider ? Provider->Form() : nullptr;
    const uint8_t alpha =
        uint8_t(form && form->AlphaBlend() ? form->AlphaBlendValue() : std::clamp(Alpha, 0, 255));
    if (!sameSize) win::SetWindowPos(wnd, nullptr, at.x, at.y, width, height - cut, flags | win::SWP_NOZORDER);
    // The resize above has to come first, because MakeBorderRgn measures the window. The system
    // owns the region after this call, so it is not deleted here; a null region shows the whole
    // picture.
    win::SetWindowRgn(wnd, MakeBorderRgn(), false);
    // A maximised form shows no bottom frame or shadow.
    if (form && zoomed) {
      // An image 800 high with a bottom shadow of 10, a border of 4 and a cut of 5 is shown 781
      // high.
      height -= s.bottom + GetExBorderWidth(this) + cut;
      win::SetWindowPos(wnd, nullptr, 0, 0, width, height, flags | win::SWP_NOZORDER | win::SWP_NOMOVE);
    }
    win::BLENDFUNCTION blend{};
    blend.SourceConstantAlpha = alpha;
    blend.AlphaFormat = win::AC_SRC_ALPHA;
    // The subtraction above can go below zero for a very low image, hence the limit.
    const win::SIZE size{width, std::max(0, height)};
    const win::POINT origin{0, 0};
    const win::HDC screen = win::GetDC(nullptr);
    // This call also moves the window to its place, which matters when the size is unchanged and
    // the SetWindowPos above was skipped.
    graphics::UpdateLayeredWindowProc(wnd, screen, &at, &size, image->Canvas()->Handle(), &origin, kNoColorKey,
                                      &blend, win::ULW_ALPHA);
    win::ReleaseDC(nullptr, screen);
    if (win::IsWindowVisible(wnd)) {
      win::SetWindowPos(wnd, after, 0, 0, 0, 0, flags | win::SWP_NOSIZE | win::SWP_NOMOVE);
    } else {
      // Shown at alpha 0 (an animation follows): the form keeps out of sight meanwhile.
      const win::LONG style = win::GetWindowLongA(owner, win::GWL_STYLE);
      // Changing the style bit directly does not run the usual hiding, and the old style is put
      // back as soon as the border window is shown.
      if (Alpha == 0) win::SetWindowLongA(owner, win::GWL_STYLE, style & ~win::LONG(win::WS_VISIBLE));
      win::SetWindowPos(wnd, after, 0, 0, 0, 0,
                        win::SWP_SHOWWINDOW | win::SWP_NOOWNERZORDER | win::SWP_NOACTIVATE | win::SWP_NOMOVE |
                            win::SWP_NOSIZE);
      if (Alpha == 0) win::SetWindowLongA(owner, win::GWL_STYLE, style);
    }
  } else {
    // Only the place, unless raising the form lifted its border window above it.
    const bool placed = after != owner || win::GetWindow(owner, win::GW_HWNDNEXT) == wnd;
    win::SetWindowPos(wnd, after, at.x, at.y, 0, 0, flags | win::SWP_NOSIZE | (placed ? win::SWP_NOZORDER : 0));
  }
  Updating = false;
}

// The caller owns the returned region. The two size arguments affect only the hole; the outer edge
// comes from the border window's present rectangle.
win::HRGN TacBorderForm::MakeBorderRgn(int NewWidth, int NewHeight) {
  const win::HWND owner = OwnerWnd();
  const win::RECT r = WindowRectOf(Wnd());
  const int width = r.right - r.left, height = r.bottom - r.top;
  win::HRGN region = nullptr;
  if (owner && win::IsZoomed(owner)) {
    // Only the frame inside the shadow of a maximised window shows.
    const gui::TRect s = ShadowSizes();
    const int f = GetWndFrameWidth(owner, this, false), d = GetExBorderDelta(this);
    // With shadows of 10, a frame of 8 and a delta of 0, a window of 1000 x 700 gives the
    // rectangle (18, 14, 982, 682).
    region = win::CreateRectRgn(s.left + f + d, s.top + 4, width - f - d - s.right, height - f - d - s.bottom);
  }
  // Unless the owner is maximised this is null, meaning no clipping at all.
  if (OwnerFlags() & (kWholeImageFlags | ffHideImageTaken)) return region;
  if (!region) region = win::CreateRectRgn(0, 0, width, height);
  const win::HRGN hole = OwnerHoleRgn(NewWidth, NewHeight);
  // XOR removes the hole as long as it lies inside the region: 200 x 100 with a hole of (10, 30,
  // 190, 90) leaves a 30-pixel title strip and 10-pixel edges. Any part of the hole outside the
  // region would be added instead.
  win::CombineRgn(region, region, hole, win::RGN_XOR);
  win::DeleteObject(hole);
  return region;
}

win::HRGN TacBorderForm::OwnerHoleRgn(int NewWidth, int NewHeight) {
  const gui::TRect r = OwnerClientRect(NewWidth, NewHeight);
  return win::CreateRectRgn(r.left, r.top, r.right, r.bottom);
}

namespace {

TacBorderForm* MakeBorderForm(TsSkinProvider& Provider) { return new TacBorderForm(Provider); }

}  // namespace

// The slots hold these functions only between this call and RemoveBorderFormSlots, which empties
// the whole table.
void InstallBorderFormSlots() {
  BorderFormSlots.Skin = [](const TacBorderForm* Border) -> const TsSkinData* {
    const TsSkinManager* manager = Border->OwnerSkinData->SkinManager();
    // Points into the manager's own skin, so the caller must not free it or keep it longer than
    // that skin.
    return manager ? &manager->Skin().Data : nullptr;
  };
  BorderFormSlots.OwnerWnd = [](const TacBorderForm* Border) { return Border->OwnerWnd(); };
  BorderFormSlots.Wnd = [](const TacBorderForm* Border) { return Border->Wnd(); };
  BorderFormSlots.OwnerCaptionHeight = [](const TacBorderForm* Border, bool Extended) {
    return Border->OwnerCaptionHeight(Extended);
  };
  BorderFormSlots.Update = [](TacBorderForm* Border, bool Repaint, int Alpha) { Border->UpdateBorderWnd(Repaint, Alpha); };
  BorderFormSlots.Make = MakeBorderForm;
  BorderFormSlots.Free = [](TacBorderForm* Border) { delete Border; };
  BorderFormSlots.HitCode = [](TacBorderForm* Border, const gui::TMessage& Message) { return Border->GetHitCode(Message); };
  // Cuts the hole for the given size without moving or resizing the border window, and puts it
  // back behind the owner.
  BorderFormSlots.ShrinkTo = [](TacBorderForm* Border, int Width, int Height) {
    const win::HWND wnd = Border->Wnd();
    if (!wnd) return;
    win::SetWindowRgn(wnd, Border->MakeBorderRgn(Width, Height), false);
    win::SetWindowPos(wnd, Border->OwnerWnd(), 0, 0, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOREDRAW | win::SWP_NOACTIVATE |
                          win::SWP_NOOWNERZORDER | win::SWP_NOSENDCHANGING);
  };
  BorderFormSlots.ShowImage = [](TacBorderForm* Border, gui::TBitmap* Image) {
    const win::HWND wnd = Border->Wnd();
    if (!Image || !wnd) return;
    // Only a form's border has a Provider, so this slot must not be called for a dialog's.
    gui::TCustomForm* form = Border->Provider->Form();
    win::SetWindowRgn(wnd, Border->MakeBorderRgn(), false);
    UpdateLayeredBmp(wnd, Image, uint8_t(form->AlphaBlend() ? form->AlphaBlendValue() : 255),
                     nullptr);
    // Raised to the top without being activated; where the region has its hole, the form still
    // shows through.
    win::SetWindowPos(wnd, win::HWND_TOP, 0, 0, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOREDRAW | win::SWP_NOACTIVATE |
                          win::SWP_SHOWWINDOW | win::SWP_NOOWNERZORDER | win::SWP_NOSENDCHANGING);
  };
}

void RemoveBorderFormSlots() { BorderFormSlots = {}; }

}  // namespace skin
