#include "skin/forms/FormSkinningModule.h"

#include "graphics/DwmBinding.h"
#include "platform/win/gdi/Gdi.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/FormShowHide.h"
#include "skin/forms/MoveBlend.h"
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
  FormSkinning.RebuildFormRegion = [](gui::TComponent* C) {
    TsSkinProvider* provider = ProviderOf(C);
    if (!provider) return;
    provider->FillOuterRects();
    provider->UpdateFormRgn(true);
    if (provider->FExtBorder && BorderFormSlots.Update) BorderFormSlots.Update(provider->FExtBorder, true, 255);
  };
}

void FinalizeFormSkinning() {
  RemoveBorderFormSlots();
  FormAnimationSlots.AnimateHide = nullptr;
  FormAnimationSlots.BlendOnMoving = nullptr;
  FormSkinning.IsSkinProvider = nullptr;
  FormSkinning.ProviderManager = nullptr;
  FormSkinning.PaintsNonClient = nullptr;
  FormSkinning.HasBorderForm = nullptr;
  FormSkinning.SetInAnimation = nullptr;
  FormSkinning.SetCoveredForSkinChange = nullptr;
  FormSkinning.CoverBitmap = nullptr;
  FormSkinning.PaintFormWithControls = nullptr;
  FormSkinning.RebuildFormRegion = nullptr;
  graphics::ReleaseDwmLibrary();
}

}  // namespace

const gui::TModule FormSkinningModule{"FormSkinning", InitializeFormSkinning, FinalizeFormSkinning};

}  // namespace skin
