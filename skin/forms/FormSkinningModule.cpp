/*
 * Links the skin engine to the form code at run time. Start-up fills slot tables with functions,
 * and the engine reaches a form's provider through those slots with nothing but a component
 * pointer. The slots that take a component cast it first, and those that answer give false or null
 * when it is no provider. Shutdown empties the slots first and then releases the hook objects and
 * the window manager's library. The module object at the end carries both functions to the
 * run-time's module list.
 */
#include "skin/forms/FormSkinningModule.h"

#include <memory>
#include <optional>

#include "graphics/DwmBinding.h"
#include "graphics/PNGDraw.h"
#include "platform/win/gdi/Gdi.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/adapters/MnuWnd.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/animations/FormAnimations.h"
#include "skin/engine/menus/SkinnableMenus.h"
#include "skin/engine/paint/MaskPixels.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/CtrlAdapter.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/FormShowHide.h"
#include "skin/forms/IconicThumbnails.h"
#include "skin/forms/MinimizeAnimation.h"
#include "skin/forms/MoveBlend.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/SkinChangeFade.h"
#include "skin/forms/SkinProvider.h"
#include "skin/forms/WindowHook.h"

namespace skin {

namespace {

// dynamic_cast gives null both for a null pointer and for a component of another class, so the
// slots below may be asked about any component and need only test the result.
TsSkinProvider* ProviderOf(gui::TComponent* Component) { return dynamic_cast<TsSkinProvider*>(Component); }

// The form image with all its visible controls, painted off screen into Target (the form's
// window is not touched). A form without a border window is opaque all over; with one, only
// its client part is, so the border's shadow keeps its transparency.
void PaintWithControlsInto(gui::TComponent* Component, gui::TBitmap* Target) {
  TsSkinProvider* provider = ProviderOf(Component);
  // Target stays as it was on each of these early returns, so a caller that hands in an empty
  // bitmap can see from its size that nothing was painted.
  if (!provider || !Target || !provider->SkinData() || !provider->Form()->HandleAllocated()) return;
  // A stale image (a skin just changed) is brought up to date first: the picture has its size.
  if (provider->SkinData()->FBgDirty) PaintFormCache(*provider);
  const gui::TBitmap* cache = provider->SkinData()->Cache();
  // Hiding or minimising a form can cut its cache to 0 by 0 (CMVisibleChanged, FormSysCommand),
  // and then there is no size to paint at.
  if (!cache || cache->Empty()) return;
  gui::TCustomForm* form = provider->Form();
  std::optional<gui::TRect> opaqueClient;
  if (provider->FExtBorder) {
    const gui::TRect client = form->ClientRect();
    const int left = provider->ClientOffsetLeft(), top = provider->ClientOffsetTop();
    // The client rectangle starts at 0,0, so its right and bottom are the client's width and
    // height. With offsets 8 and 30 and a client of 400 by 300 the opaque part is 8, 30, 408, 330
    // in the image.
    opaqueClient = gui::TRect{left, top, left + client.right, top + client.bottom};
  }
  // A picture of its own: Target may be the cache the form's printing reads from.
  const std::unique_ptr<gui::TBitmap> picture = graphics::MakeBitmap32(cache->Width(), cache->Height());
  picture->Canvas()->Lock();
  PaintFormImage(picture.get(), form, 0, 0, opaqueClient);
  picture->Canvas()->Unlock();
  // The target takes the picture's size: callers may hand an empty bitmap.
  if (Target->Width() != picture->Width() || Target->Height() != picture->Height())
    Target->SetSize(picture->Width(), picture->Height());
  // A plain copy, not a blend: whatever the target held before is replaced completely.
  win::BitBlt(Target->Canvas()->Handle(), 0, 0, picture->Width(), picture->Height(), picture->Canvas()->Handle(), 0,
              0, win::SRCCOPY);
  // GDI drawing does not keep the alpha byte, so without a border window the whole picture is set
  // to 255 here. With one, the opaque part was already named to PaintFormImage, and a fill here
  // would turn the shadow solid.
  if (!provider->FExtBorder) SetAlphaChannel(Target, {0, 0, Target->Width(), Target->Height()}, 255, false);
}

// The lambdas capture nothing, so a filled slot keeps no provider alive. The provider is looked up
// anew from the component at each call.
void InitializeFormSkinning() {
  InstallBorderFormSlots();
  CtrlAdapterMaker = MakeCtrlAdapter;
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
    // While this flag is up, AnswerBgInfo may repaint a stale form image even though the skin data
    // is marked as updating.
    if (TsSkinProvider* provider = ProviderOf(C)) provider->FAnimPainting = Value;
  };
  FormSkinning.SetCoveredForSkinChange = [](gui::TComponent* C, bool Value) {
    if (TsSkinProvider* provider = ProviderOf(C))
      provider->FFormFlags = Value ? provider->FFormFlags | ffSkinChanging : provider->FFormFlags & ~ffSkinChanging;
  };
  // The bitmap is made at the first request and lent to the caller, while the provider stays its
  // owner. Its size is that of the form image at that moment, and it stays empty if there is no
  // image yet. Later calls return the same bitmap.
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
    // The outer rectangles are refilled before the region is set, and the border window follows
    // last, once the form has its new shape.
    provider->FillOuterRects();
    provider->UpdateFormRgn(true);
    if (provider->FExtBorder && BorderFormSlots.Update) BorderFormSlots.Update(provider->FExtBorder, true, 255);
  };
  FormSkinning.PlaceMenuBarItem = [](gui::TComponent* C, gui::TCanvas* Canvas, const gui::TRect& R,
                                     TMenuBarItemPlace& Place) {
    TsSkinProvider* provider = ProviderOf(C);
    return provider && provider->PlaceMenuBarItem(Canvas, R, Place);
  };
  FormSkinning.SkipsAnimation = [](gui::TComponent* C) {
    TsSkinProvider* provider = ProviderOf(C);
    return provider && provider->FNoAnimation;
  };
  FormSkinning.AnimateFinalHide = [](gui::TComponent* C) {
    if (TsSkinProvider* provider = ProviderOf(C)) {
      // The flag stays set after the animation, unlike in RunHideAnimation. SkipsAnimation then
      // answers true, and the hide that follows is not animated a second time by UnskinnedWndProc.
      provider->FNoAnimation = true;
      AnimateProviderHide(*provider);
    }
  };
  FormSkinning.SendThumbnail = [](gui::TComponent* C, win::HWND Wnd, int MaxWidth, int MaxHeight) {
    TsSkinProvider* provider = ProviderOf(C);
    return provider && SendFormThumbnail(Wnd, *provider, MaxWidth, MaxHeight);
  };
  FormSkinning.SendLivePreview = [](gui::TComponent* C, win::HWND Wnd) {
    TsSkinProvider* provider = ProviderOf(C);
    return provider && SendFormLivePreview(Wnd, *provider);
  };
  FormSkinning.MDIParentProvider = []() -> gui::TComponent* {
    const auto going = [](const gui::TComponent* C) { return !C || C->ComponentState().Contains(gui::csDestroying); };
    // The order of the two tests matters: the provider is checked for null and destruction before
    // its form is asked for.
    return going(MDIParentProvider) || going(MDIParentProvider->Form()) ? nullptr : MDIParentProvider;
  };
  // The form's menus are drawn by its manager's skinned menus.
  SkinnedMenuSlots.ClearCache = [](TsSkinManager*) { ClearMenuCache(); };
  // The menu slots below use the manager without a test, so callers must not pass null.
  SkinnedMenuSlots.HookMainMenu = [](TsSkinManager* M, gui::TMainMenu* Menu, bool On) { M->Menus()->HookMainMenu(Menu, On); };
  SkinnedMenuSlots.HookItem = [](TsSkinManager* M, gui::TMenuItem* Item, bool On) { M->Menus()->HookItem(Item, On); };
  SkinnedMenuSlots.HookMenuComponent = [](TsSkinManager* M, gui::TComponent* Menu, bool On) {
    M->Menus()->HookMenuComponent(dynamic_cast<gui::TMenu*>(Menu), On);
  };
  SkinnedMenuSlots.SyncActive = [](TsSkinManager* M) { M->Menus()->SyncActive(); };
  SkinnedMenuSlots.MeasuredReset = [] { SkinnedMenuMeasured = false; };
  // Kept after this module's shutdown: the adapter library shuts down later and frees them.
  AdapterShutdownSlots.FreeMenuAdapters = FreeMenuAdapters;
  FormSkinning.DialogHookProc = SkinCBTHookProc;
  FormSkinning.ReleaseDialogHookObjects = ReleaseHookObjects;
  FormSkinning.HookedDialogWindows = HookedDialogs;
}

// Callers that test a slot first, as HideAnimationWantedFor does with AnimateHide, simply go
// without the service from here on. The slots are emptied before the objects behind them are
// released.
void FinalizeFormSkinning() {
  RemoveBorderFormSlots();
  CtrlAdapterMaker = nullptr;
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
  FormSkinning.MDIParentProvider = nullptr;
  FormSkinning.SkipsAnimation = nullptr;
  FormSkinning.AnimateFinalHide = nullptr;
  FormSkinning.SendThumbnail = nullptr;
  FormSkinning.SendLivePreview = nullptr;
  FormSkinning.DialogHookProc = nullptr;
  FormSkinning.ReleaseDialogHookObjects = nullptr;
  FormSkinning.HookedDialogWindows = nullptr;
  // Called directly, because the slot that leads to it has just been emptied.
  ReleaseHookObjects();
  // Assigning a fresh table empties all the menu slots in one step, so a slot added to it later
  // needs no line of its own here.
  SkinnedMenuSlots = TSkinnedMenuSlots();
  graphics::ReleaseDwmLibrary();
}

}  // namespace

// A const object at namespace scope is private to its source file by default. The extern
// declaration in the included header is what lets other files link to it.
const gui::TModule FormSkinningModule{"FormSkinning", InitializeFormSkinning, FinalizeFormSkinning};

}  // namespace skin
