#include "skin/forms/FormSkinningModule.h"

#include "graphics/DwmBinding.h"
#include "platform/win/gdi/Gdi.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/adapters/MnuWnd.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinnableMenus.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/FormShowHide.h"
#include "skin/forms/MinimizeAnimation.h"
#include "skin/forms/MoveBlend.h"
#include "skin/forms/SkinChangeFade.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

TsSkinProvider* ProviderOf(gui::TComponent* Component) { return dynamic_cast<TsSkinProvider*>(Component); }

// The picture of the form with its controls, as the skin change covers the form with it.
void PaintWithControlsInto(gui::TComponent* Component, gui::TBitmap* Target) {
  TsSkinProvider* provider = ProviderOf(Component);
  if (!provider || !Target || !provider->Form()->HandleAllocated()) return;
  provider->SkinData()->FBgDirty = true;
  PaintFormCache(*provider);
  gui::TBitmap* image = provider->SkinData()->Cache();
  if (!image) return;
  Target->SetSize(image->Width(), image->Height());
  const win::HDC dc = Target->Canvas()->Handle();
  win::BitBlt(dc, 0, 0, image->Width(), image->Height(), image->Canvas()->Handle(), 0, 0, win::SRCCOPY);
  const int saved = win::SaveDC(dc);
  win::SetWindowOrgEx(dc, -provider->ClientOffsetLeft(), -provider->ClientOffsetTop(), nullptr);
  provider->PaintWithControls(dc);
  win::RestoreDC(dc, saved);
}

void InitializeFormSkinning() {
  InstallBorderFormSlots();
  FormAnimationSlots.AnimateHide = AnimateProviderHide;
  FormAnimationSlots.BlendOnMoving = StartBlendOnMoving;
  FormAnimationSlots.MinimizedImage = MinimizedImage;
  FormSkinning.StartMinimizeAnim = [](gui::TComponent* C) {
    if (TsSkinProvider* provider = ProviderOf(C)) provider->StartMinimizeAnim();
  };
  FormSkinning.RestoreMainForm = [](gui::TComponent* C) {
    TsSkinProvider* provider = ProviderOf(C);
    return provider && RestoreMainForm(*provider);
  };
  FormSkinning.IsSkinProvider = [](gui::TComponent* C) { return ProviderOf(C) != nullptr; };
  FormSkinning.ProviderManager = [](gui::TComponent* C) {
    TsSkinProvider* provider = ProviderOf(C);
    return provider ? provider->Manager() : nullptr;
  };
  FormSkinning.PaintsNonClient = [](gui::TComponent* C) {
    TsSkinProvider* provider = ProviderOf(C);
    return provider && provider->DrawNonClientArea();
  };
  FormSkinning.HasBorderForm = [](gui::TComponent* C) {
    TsSkinProvider* provider = ProviderOf(C);
    return provider && provider->FExtBorder;
  };
  FormSkinning.SetInAnimation = [](gui::TComponent* C, bool Value) {
    if (TsSkinProvider* provider = ProviderOf(C)) provider->FAnimPainting = Value;
  };
  FormSkinning.SetCoveredForSkinChange = [](gui::TComponent* C, bool Value) {
    if (TsSkinProvider* provider = ProviderOf(C))
      provider->FFormFlags = Value ? provider->FFormFlags | ffSkinChanging : provider->FFormFlags & ~ffSkinChanging;
  };
  FormSkinning.CoverBitmap = [](gui::TComponent* C) -> gui::TBitmap* {
    TsSkinProvider* provider = ProviderOf(C);
    if (!provider) return nullptr;
    if (!provider->FSkinChangeImage) {
      provider->FSkinChangeImage = std::make_unique<gui::TBitmap>();
      provider->FSkinChangeImage->SetPixelFormat(gui::pf32bit);
      if (const gui::TBitmap* image = provider->SkinData()->Cache())
        provider->FSkinChangeImage->SetSize(image->Width(), image->Height());
    }
    return provider->FSkinChangeImage.get();
  };
  FormSkinning.PaintFormWithControls = PaintWithControlsInto;
  FormSkinning.AnimateSkinChange = [](gui::TComponent* C, int Time, uint8_t Alpha, int Mode) {
    if (TsSkinProvider* provider = ProviderOf(C)) AnimateSkinChange(*provider, Time, Alpha, TacAnimType(Mode));
  };
  FormSkinning.RebuildFormRegion = [](gui::TComponent* C) {
    TsSkinProvider* provider = ProviderOf(C);
    if (!provider) return;
    provider->FillOuterRects();
    provider->UpdateFormRgn(true);
    if (provider->FExtBorder && BorderFormSlots.Update) BorderFormSlots.Update(provider->FExtBorder, true, 255);
  };
  FormSkinning.PlaceMenuBarItem = [](gui::TComponent* C, gui::TCanvas* Canvas, const gui::TRect& R,
                                     TMenuBarItemPlace& Place) {
    TsSkinProvider* provider = ProviderOf(C);
    return provider && provider->PlaceMenuBarItem(Canvas, R, Place);
  };
  // The form's menus are drawn by its manager's skinned menus.
  SkinnedMenuSlots.ClearCache = [](TsSkinManager*) { ClearMenuCache(); };
  SkinnedMenuSlots.HookMainMenu = [](TsSkinManager* M, gui::TMainMenu* Menu, bool On) { M->Menus()->HookMainMenu(Menu, On); };
  SkinnedMenuSlots.HookItem = [](TsSkinManager* M, gui::TMenuItem* Item, bool On) { M->Menus()->HookItem(Item, On); };
  SkinnedMenuSlots.HookMenuComponent = [](TsSkinManager* M, gui::TComponent* Menu, bool On) {
    M->Menus()->HookMenuComponent(dynamic_cast<gui::TMenu*>(Menu), On);
  };
  SkinnedMenuSlots.SyncActive = [](TsSkinManager* M) { M->Menus()->SyncActive(); };
  SkinnedMenuSlots.MeasuredReset = [] { SkinnedMenuMeasured = false; };
  // Kept after this module's shutdown: the adapter library shuts down later and frees them.
  AdapterShutdownSlots.FreeMenuAdapters = FreeMenuAdapters;
}

void FinalizeFormSkinning() {
  RemoveBorderFormSlots();
  FormAnimationSlots.AnimateHide = nullptr;
  FormAnimationSlots.BlendOnMoving = nullptr;
  FormAnimationSlots.MinimizedImage = nullptr;
  FormSkinning.StartMinimizeAnim = nullptr;
  FormSkinning.RestoreMainForm = nullptr;
  FormSkinning.IsSkinProvider = nullptr;
  FormSkinning.ProviderManager = nullptr;
  FormSkinning.PaintsNonClient = nullptr;
  FormSkinning.HasBorderForm = nullptr;
  FormSkinning.SetInAnimation = nullptr;
  FormSkinning.SetCoveredForSkinChange = nullptr;
  FormSkinning.CoverBitmap = nullptr;
  FormSkinning.PaintFormWithControls = nullptr;
  FormSkinning.AnimateSkinChange = nullptr;
  FormSkinning.RebuildFormRegion = nullptr;
  FormSkinning.PlaceMenuBarItem = nullptr;
  SkinnedMenuSlots = TSkinnedMenuSlots();
  graphics::ReleaseDwmLibrary();
}

}  // namespace

const gui::TModule FormSkinningModule{"FormSkinning", InitializeFormSkinning, FinalizeFormSkinning};

}  // namespace skin
