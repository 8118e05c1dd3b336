/*
 * Links an MDI parent form's provider with the adapter on the form's client window. The provider
 * creates the helper through SetMdiHelper, which connects the adapter at once; the adapter then
 * calls back through the link methods for the client's place, the colour and repaints. Some of
 * these act on OwnerProvider, others on the shared MDIParentProvider. Changes are mostly recorded
 * by marking the image dirty and resetting the menu line count, and the painting follows
 * separately.
 */
#include "skin/forms/MDIForm.h"

#include <utility>

#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/data/CommonData.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

// The form's window is made here because ConnectToClient needs its client handle and gives up
// without one.
TsMDIForm::TsMDIForm(TsSkinProvider* Provider) : OwnerProvider(Provider) {
  if (gui::TCustomForm* form = Provider ? Provider->Form() : nullptr) {
    ParentForm = form;
    form->HandleNeeded();
  }
}

TsMDIForm::~TsMDIForm() { DisconnectClient(); }

// The old adapter goes before anything is checked, so a call on an unskinned provider or a form
// without a client window leaves none connected.
void TsMDIForm::ConnectToClient() {
  DisconnectClient();
  TsCommonData* data = OwnerProvider ? OwnerProvider->SkinData() : nullptr;
  if (!data || !data->Skinned() || !ParentForm || !ParentForm->ClientHandle()) return;
  FClientWnd.reset(
      TacMainWnd::CreateAdapter<TacMDIWnd>(ParentForm->ClientHandle(), nullptr, data->SkinManager(), "CHECKBOX", true));
  if (!FClientWnd) return;
  // The adapter is created without skin data of the form and receives it here as a separate link.
  // These are plain pointers back to this object and its form; the destructor drops the adapter
  // first.
  FClientWnd->Form = ParentForm;
  FClientWnd->FormSkinData = data;
  FClientWnd->Provider = this;
}

void TsMDIForm::ConnectIfNeeded() {
  if ((ParentForm && ParentForm->ComponentState().Contains(gui::csDesigning)) || FClientWnd) return;
  ConnectToClient();
}

// The adapter frees the skin data it made for itself.
void TsMDIForm::DisconnectClient() { FClientWnd.reset(); }

void TsMDIForm::RefreshParentFrame() {
  if (OwnerProvider) OwnerProvider->InvalidateMenuLine();
}

// Gives the client window's place within the form image, or an empty rectangle without the
// windows. With the form at (100, 50) and the client from (108, 100) to (508, 400), the result is
// (8, 50) to (408, 350); border margins of 10 each way move it to (18, 60) to (418, 360).
gui::TRect TsMDIForm::ClientImageRect() const {
  if (!ParentForm || !ParentForm->ClientHandle() || !ParentForm->HandleAllocated()) return {};
  gui::TRect r{}, form{};
  win::GetWindowRect(ParentForm->ClientHandle(), &r);
  win::GetWindowRect(ParentForm->Handle(), &form);
  r = gui::Rect(r.left - form.left, r.top - form.top, r.right - form.left, r.bottom - form.top);
  if (const TacBorderForm* border = OwnerProvider ? OwnerProvider->FExtBorder : nullptr) {
    const gui::TRect shadow = OwnerProvider->GetShadowSizes();
    const int dx = shadow.left + GetExBorderDelta(border), dy = shadow.top + GetExTitleDelta(border);
    win::OffsetRect(&r, dx, dy);
  }
  return r;
}

// This and the other plain forwarders need OwnerProvider; an adapter that calls them exists only
// if ConnectToClient found one.
gui::TColor TsMDIForm::FormColor() const { return OwnerProvider->GetFormColor(); }

void TsMDIForm::UpdateFormImage() { PaintFormCache(*OwnerProvider); }

bool TsMDIForm::ShowAnimating() const { return OwnerProvider->FShowAnimating; }

bool TsMDIForm::HasExtBorder() const { return OwnerProvider->FExtBorder != nullptr; }

void TsMDIForm::ChildrenArranged() {
  OwnerProvider->SkinData()->FBgDirty = true;
  OwnerProvider->FMenuLines = -1;
  RefreshParentFrame();
}

void TsMDIForm::RefreshSysMenu() {
  if (OwnerProvider->FSysMenu) OwnerProvider->FSysMenu->RefreshItems(false);
}

// Only marks the shared MDI parent for rebuilding; no repaint is requested here.
void TsMDIForm::MenuChanged() {
  if (!MDIParentProvider) return;
  MDIParentProvider->SkinData()->FBgDirty = true;
  MDIParentProvider->FMenuLineDirty = true;
  MDIParentProvider->FMenuLines = -1;
}

void TsMDIForm::ParentBgChanged() {
  if (MDIParentProvider) MDIParentProvider->SkinData()->FBgDirty = true;
}

void TsMDIForm::RepaintFrameNow() { OwnerProvider->RepaintFrameNow(); }

TsSkinProvider* WholeMDIParent() {
  TsSkinProvider* parent = MDIParentProvider;
  if (!parent || parent->ComponentState().Contains(gui::csDestroying)) return nullptr;
  const gui::TCustomForm* form = parent->Form();
  if (!form || form->ComponentState().Contains(gui::csDestroying) || !form->HandleAllocated()) return nullptr;
  return parent;
}

void RefreshMDIParentFrame(bool WithBorderWindow) {
  TsSkinProvider* parent = WholeMDIParent();
  if (!parent) return;
  gui::TCustomForm* form = parent->Form();
  TsCommonData* data = parent->SkinData();
  // The frame's own repaint requests wait until everything below is marked.
  data->StartUpdating();
  if (parent->FMDIHelper) parent->FMDIHelper->RefreshParentFrame();
  data->FBgDirty = true;
  parent->FActiveCaptionGlow.reset();
  parent->FInactiveCaptionGlow.reset();
  parent->FMenuLineDirty = true;
  parent->FMenuLines = -1;
  // The lock ends before the redraw requests, because RDW_UPDATENOW paints inside the call and
  // PaintFrameTo, for one, skips painting while its data is updating.
  data->StopUpdating(false);
  if (const win::HWND client = form->ClientHandle())
    win::RedrawWindow(client, nullptr, nullptr,
                      win::RDW_FRAME | win::RDW_ERASE | win::RDW_INTERNALPAINT | win::RDW_INVALIDATE |
                          (WithBorderWindow ? win::RDW_UPDATENOW : 0));
  win::RedrawWindow(form->Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE);
  if (WithBorderWindow && parent->FExtBorder && BorderFormSlots.Update) BorderFormSlots.Update(parent->FExtBorder, true, 255);
}

// Switching on twice keeps the existing helper and does not reconnect it.
void TsSkinProvider::SetMdiHelper(bool On) {
  if (!On) {
    // The field is cleared before the helper is deleted, so code that runs during its destruction
    // finds no helper instead of a half-destroyed one.
    delete std::exchange(FMDIHelper, nullptr);
    return;
  }
  if (FMDIHelper) return;
  // Set before the helper connects, so link calls that use the shared pointer already find this
  // provider.
  MDIParentProvider = this;
  FMDIHelper = new TsMDIForm(this);
  FMDIHelper->ConnectToClient();
}

}  // namespace skin
