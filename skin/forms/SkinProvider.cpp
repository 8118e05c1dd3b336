/*
 * Ties a skin provider to its form and unties it again. Construct settles which provider leads
 * when a form has two, builds the parts and takes over the form's window procedure.
 * AfterConstruction and Loaded then bring in the skin through InitSkin and PrepareForm, both of
 * which may run more than once. FHookMade and FSecondary hold these steps back for a provider made
 * by the hook or for a second one. The destructor takes things down in a fixed order, with the
 * skin data last because the other parts lean on it.
 */
#include "skin/forms/SkinProvider.h"

#include "graphics/DwmBinding.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/engine/ControlHelpers.h"
#include "skin/engine/animations/ThreadedTimer.h"
#include "skin/engine/paint/LayeredHelpers.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinnedForms.h"
#include "skin/forms/MDIForm.h"
#include "skin/forms/PreviewHandshake.h"
#include "skin/forms/ProviderGlobals.h"

namespace skin {

namespace {

// Control kind of a form's skin data.
constexpr int kFormKind = 224;

// Called in the base initialiser, so a wrong owner is refused before any of this class's own work
// starts. A null owner fails the cast and is refused as well.
gui::TComponent* FormOwner(gui::TComponent* AOwner) {
  if (!dynamic_cast<gui::TCustomForm*>(AOwner)) throw gui::EAbort(NotAFormText);
  return AOwner;
}

}  // namespace

TsSkinProvider::TsSkinProvider(gui::TComponent* AOwner) : gui::TComponent(FormOwner(AOwner)) {
  Construct(AOwner);
  AfterConstruction();
}

// Leaves AfterConstruction to CreateByHook, which has a flag to set first.
TsSkinProvider::TsSkinProvider(gui::TComponent* AOwner, THookMade) : gui::TComponent(FormOwner(AOwner)) {
  Construct(AOwner);
}

TsSkinProvider* TsSkinProvider::CreateByHook(gui::TCustomForm* Form) {
  auto* provider = new TsSkinProvider(Form, THookMade{});
  // The flag has to be set before AfterConstruction, which would otherwise go on to InitSkin.
  provider->FHookMade = true;
  provider->AfterConstruction();
  return provider;
}

void TsSkinProvider::Construct(gui::TComponent* AOwner) {
  PreviewPending = PreviewRequested();
  auto* form = static_cast<gui::TCustomForm*>(AOwner);
  // In the designer the form's components are searched and a second provider is an error. At run
  // time the form is asked by message instead, since a provider that took its window procedure can
  // answer.
  if (AOwner->ComponentState().Contains(gui::csDesigning)) {
    for (int i = 0; i < AOwner->ComponentCount(); ++i) {
      gui::TComponent* other = AOwner->Components(i);
      if (other != this && dynamic_cast<TsSkinProvider*>(other)) throw gui::EAbort(OnlyOneProviderText);
    }
  } else {
    auto* found = reinterpret_cast<gui::TComponent*>(form->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETPROVIDER), 0));
    if (auto* other = dynamic_cast<TsSkinProvider*>(found); other && other != this) {
      // A provider made by the hook gives way to this one. Deleting it here makes it hand back the
      // form's window procedure before that is saved further down. A provider not made by the hook
      // keeps the lead, and this one becomes secondary.
      if (other->FHookMade)
        delete other;
      else
        FSecondary = true;
    }
  }

  FOwnerForm = OwnerFormOf(this);
  FCompositionOn = graphics::DwmCompositionOn();
  FSkinData = std::make_unique<TsCommonData>(this, false);
  FSkinData->SetSkinSection("FORM");
  FSkinData->FCtrlKind = kFormKind;
  if (!form->ControlState().Empty()) FSkinData->SetUpdatingFlag(true);
  FAddedTitle = std::make_unique<TacAddedTitle>();
  FAddedTitle->OwnerProvider = this;
  FTitleIcon = std::make_unique<TsTitleIcon>();
  FTitleButtons = std::make_unique<TsTitleButtons>(this);

  // A secondary or design-time provider has its parts but leaves the form's window procedure
  // alone.
  if (!ComponentState().Contains(gui::csDesigning) && FOwnerForm && !FSecondary) {
    FOwnerForm->SetDoubleBuffered(false);
    FTitleBackBmp = std::make_unique<gui::TBitmap>();
    FMenuLineImage = graphics::MakeBitmap32(0, 0);
    FFirstSkinInit = true;
    FOuterRects.clear();
    FMenuLines = -1;
    // The old procedure is saved before it is replaced. FTookWindowProc records that there is one
    // to give back, so the destructor of a secondary provider does not restore an empty one.
    FSavedWndProc = FOwnerForm->WindowProc;
    FOwnerForm->WindowProc = gui::Bind(this, &TsSkinProvider::FormWndProc);
    FTookWindowProc = true;
    RegisterSkinnedForm(FOwnerForm);
    FActive = true;
  }
}

void TsSkinProvider::AfterConstruction() {
  TsSkinManager* manager = Manager();
  // Needs an active skin already; otherwise the work waits for a later InitSkin or PrepareForm.
  if (!FHookMade && !FSecondary && manager && manager->Active() && !ComponentState().Contains(gui::csDesigning))
    InitSkin();
}

void TsSkinProvider::Loaded() {
  inherited::Loaded();
  if (!FHookMade && !FSecondary && Manager() && !ComponentState().Contains(gui::csDesigning) && Skinned())
    PrepareForm();
}

void TsSkinProvider::Notification(gui::TComponent* AComponent, gui::TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Notifications can still come after the destructor has released the skin data.
  if (!FSkinData) return;
  if (auto* manager = dynamic_cast<TsSkinManager*>(AComponent)) {
    // The first manager to turn up is adopted, and a later one does not displace it. On removal
    // the link is cleared only if it points at the manager that is leaving.
    if (Operation == gui::opInsert && !FSkinData->SkinManager())
      FSkinData->SetSkinManager(manager);
    else if (Operation == gui::opRemove && FSkinData->SkinManager() == manager)
      FSkinData->SetSkinManager(nullptr);
  } else if (auto* control = dynamic_cast<gui::TWinControl*>(AComponent)) {
    if (Operation == gui::opInsert && FCtrlAdapter && FCtrlAdapter->IsControlSkinnable(control))
      FCtrlAdapter->AddItem(control);
  }
}

// The maker is a slot that may be unset and may return null, so FCtrlAdapter can stay empty;
// PrepareForm then tries again next time.
void TsSkinProvider::MakeAdapter() {
  if (ComponentState().Contains(gui::csDesigning) || !FSkinData->Skinned() || !CtrlAdapterMaker) return;
  FCtrlAdapter = CtrlAdapterMaker(*this);
  if (FCtrlAdapter) FCtrlAdapter->AddAllItems(nullptr);
}

// May be called repeatedly: the system menu, the MDI helper and the main menu each have a guard of
// their own, while sections and title buttons are looked up afresh. Without a window handle
// nothing happens, and no guard is used up.
void TsSkinProvider::InitSkin() {
  if (FHookMade || FSecondary || !Manager() || !FOwnerForm || !FOwnerForm->HandleAllocated()) return;
  FSkinData->SectionChanged();
  if (!FSysMenu) {
    FSysMenu = std::make_unique<TsSystemMenu>(*this);
    FSysMenu->SetWindowHandle(nullptr);
    FSysMenu->RefreshItems(false);
  }
  UpdateSysMenuStyle(true);
  // The flag stays set until a skin is really active, so the MDI helper is not missed when the
  // first call comes too early.
  if (FFirstSkinInit && Manager()->Skin().Data.Active) {
    FFirstSkinInit = false;
    if (FOwnerForm->FormStyle() == gui::fsMDIForm && !ComponentState().Contains(gui::csDesigning)) SetMdiHelper(true);
  }
  FSkinData->ResolveIndexes();
  FCaptionSection = SectionIndexOf(&Manager()->Skin(), "CAPTION");
  // Drops the index found in the previous skin, which may mean another section in this one.
  FTitleSection = -1;
  FindTitleButtons();
  // The child marks its parent's cached background and menu line as stale. A parent being
  // destroyed is left alone.
  if (FOwnerForm->FormStyle() == gui::fsMDIChild && MDIParentProvider && FSkinData->Skinned() &&
      !MDIParentProvider->ComponentState().Contains(gui::csDestroying) && MDIParentProvider->FOwnerForm &&
      !MDIParentProvider->FOwnerForm->ComponentState().Contains(gui::csDestroying)) {
    MDIParentProvider->FSkinData->FBgDirty = true;
    MDIParentProvider->FMenuLines = -1;
  }
  // While the form is being created or read, its colour is not touched. Later the global colour
  // goes on unless the skin data has a custom one.
  const bool reading = FOwnerForm->ControlState().Contains(gui::csCreating) ||
                       FOwnerForm->ControlState().Contains(gui::csReadingState) ||
                       ComponentState().Contains(gui::csLoading);
  if (!reading && FUseGlobalColor && !FSkinData->CustomColor()) FOwnerForm->SetColor(Manager()->GlobalColor());
  // Set only on success, so a menu that could not be refreshed is tried again at the next call.
  if (!FMenusHooked && RefreshMainMenu()) FMenusHooked = true;
}

// InitSkin comes first because it refreshes the skin data that MakeAdapter asks whether the form
// is skinned. An adapter already made is kept.
void TsSkinProvider::PrepareForm() {
  if (FOwnerForm && FOwnerForm->HandleAllocated()) SetDwmTransitions(FOwnerForm->WindowHandle(), true);
  InitSkin();
  if (!FCtrlAdapter) MakeAdapter();
  if (FMDIHelper) FMDIHelper->ConnectIfNeeded();
  for (int i = 0; i < FTitleButtons->Count(); ++i) {
    TsTitleButton* button = FTitleButtons->Items(i);
    const TsSkinManager* manager = Manager();
    // Mask indexes belong to one skin, so they are looked up again here. A button that does not
    // use skin data, or has no manager, gets -1, which is no mask.
    button->BtnData.ImageIndex =
        button->UseSkinData() && manager
            ? MaskIndexOf(&manager->Skin(), manager->Skin().CommonIndexes.GlobalInfoSection, "GLOBALINFO", "TITLEBUTTON")
            : -1;
  }
  if (FOwnerForm && FOwnerForm->BorderStyle() == gui::bsSizeToolWin) {
    FAllowBlendOnMoving = false;
    // The setter is called rather than the field set, because it also puts the colour on the form.
    SetUseGlobalColor(true);
  }
}

TsSkinProvider::~TsSkinProvider() {
  // The fades point into the buttons, which go before the components this provider owns.
  FreeButtonAnimations();
  // The client's adapter asks this provider while it lives.
  SetMdiHelper(false);
  delete FHideCover;
  FHideCover = nullptr;
  delete FAnimTimer;
  FAnimTimer = nullptr;
  if (FAddedTitle) {
    // The border goes while the form still runs through this provider's window procedure, which is
    // handed back just below.
    UpdateExBorders(false);
    FAddedTitle.reset();
    if (FTookWindowProc && FOwnerForm) {
      UnregisterSkinnedForm(FOwnerForm);
      FOwnerForm->WindowProc = FSavedWndProc;
    }
    if (FOwnerForm && FOwnerForm->FormStyle() == gui::fsMDIChild && FOwnerForm->Menu() && MDIParentProvider &&
        MDIParentProvider != this && !MDIParentProvider->ComponentState().Contains(gui::csDestroying) &&
        MDIParentProvider->FOwnerForm &&
        !MDIParentProvider->FOwnerForm->ComponentState().Contains(gui::csDestroying)) {
      // Both marks are set before WM_NCPAINT goes out, because SendMessage paints at once and
      // would otherwise reuse the old menu line.
      MDIParentProvider->FSkinData->FBgDirty = true;
      MDIParentProvider->FMenuLines = -1;
      if (MDIParentProvider->FOwnerForm->HandleAllocated())
        win::SendMessageA(MDIParentProvider->FOwnerForm->Handle(), win::WM_NCPAINT, 0, 0);
    }
    // The form's window goes after its provider: once the client has let the child go (its
    // buttons and icon off the parent's menu bar), the parent builds its menu line again.
    if (FOwnerForm && FOwnerForm->FormStyle() == gui::fsMDIChild && FOwnerForm->HandleAllocated())
      if (TsSkinProvider* parent = WholeMDIParent(); parent && parent != this)
        win::PostMessageA(parent->Form()->Handle(), gui::CM_MENUCHANGED, 0, 0);
    // Children test this global in InitSkin and in their own destructors, so it must not outlive
    // the provider.
    if (MDIParentProvider == this) MDIParentProvider = nullptr;
    FSysMenu.reset();
    FTitleBackBmp.reset();
    FMenuLineImage.reset();
  }
  if (ActiveMDIChildProvider == this) ActiveMDIChildProvider = nullptr;
  FActiveCaptionGlow.reset();
  FInactiveCaptionGlow.reset();
  FTitleIcon.reset();
  FTitleButtons.reset();
  FCtrlAdapter.reset();
  if (FScrollAdapter) {
    // With a live window the adapter has to be taken off the window's procedure. Without one there
    // is nothing to unhook, and it is simply deleted.
    if (FOwnerForm && FOwnerForm->HandleAllocated())
      UnsubclassScrollWnd(FOwnerForm->WindowHandle(), true, false, FScrollAdapter);
    else
      delete FScrollAdapter;
    FScrollAdapter = nullptr;
  }
  // Notification takes the null pointer left here as the sign to do nothing more.
  FSkinData.reset();
}

void TsSkinProvider::SetCaptionAlignment(gui::TAlignment Value) {
  if (FCaptionAlignment == Value) return;
  FCaptionAlignment = Value;
  RepaintFrameNow();
}

void TsSkinProvider::SetTitleSkin(std::string_view Value) {
  if (FTitleSkin == Value) return;
  FTitleSkin = Value;
  // The cached index belongs to the old name. It must be dropped before the repaint, or the old
  // section could be drawn again.
  FTitleSection = -1;
  RepaintFrameNow();
}

// An equal value is not skipped: setting true again puts the global colour back on the form.
// Setting false leaves the present colour as it is.
void TsSkinProvider::SetUseGlobalColor(bool Value) {
  FUseGlobalColor = Value;
  if (Value && FOwnerForm && Manager() && FSkinData->Skinned() && !FSkinData->CustomColor() &&
      !ComponentState().Contains(gui::csLoading))
    FOwnerForm->SetColor(Manager()->GlobalColor());
}

QUORVEX_PUBLISHED_DEF(TsSkinProvider,
    QUORVEX_READONLY(AddedTitle), QUORVEX_PROPERTY(AllowExtBorders).Default(true),
    QUORVEX_PROPERTY(AllowBlendOnMoving).Default(true),
    QUORVEX_PROPERTY(CaptionAlignment).Default(gui::taLeftJustify),
    QUORVEX_PROPERTY(DrawNonClientArea).Default(true), QUORVEX_READONLY(SkinData),
    QUORVEX_PROPERTY(GripMode).Default(gmNone), QUORVEX_PROPERTY(MakeSkinMenu).Default(false),
    QUORVEX_PROPERTY(MenuLineSkin), QUORVEX_PROPERTY(ResizeMode).Default(rmStandard),
    QUORVEX_PROPERTY(ScreenSnap).Default(false), QUORVEX_PROPERTY(SnapBuffer).Default(10),
    QUORVEX_PROPERTY(ShowAppIcon).Default(true), QUORVEX_READONLY(TitleButtons),
    QUORVEX_READONLY(TitleIcon), QUORVEX_PROPERTY(TitleSkin),
    QUORVEX_PROPERTY(UseGlobalColor).Default(true), QUORVEX_EVENT(OnAfterAnimation),
    QUORVEX_EVENT(OnExtHitTest), QUORVEX_EVENT(OnSkinItem))

}  // namespace skin
