#pragma once
// What the skin engine asks of the form and dialog skinning above it. The form skinning fills
// these slots at its start-up; until then (or in a program without it) each call answers the
// neutral value: 0, nil, false, nothing done. A skin provider is passed as the component that
// SMC_GETPROVIDER answered.
#include <cstdint>
#include <vector>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"
#include "platform/win/user/Hooks.h"

namespace gui {
class TBitmap;
class TCanvas;
class TComponent;
}  // namespace gui

namespace skin {

class TsSkinManager;

// Where a bar item of a skinned form's main menu is drawn: the form's menu-line image (the
// line's background without items) and the item's place in it.
struct TMenuBarItemPlace {
  gui::TBitmap* LineImage = nullptr;
  gui::TPoint At{};
  bool BorderForm = false;  // the form has an extended-border window
};

struct TFormSkinningSlots {
  // The component is a skin provider.
  bool (*IsSkinProvider)(gui::TComponent* Component) = nullptr;
  void (*HandleDirectMessage)(gui::TComponent* Provider, gui::TMessage& Message) = nullptr;
  // The windows of the dialogs the dialog hook has taken over and still adapts.
  std::vector<win::HWND> (*HookedDialogWindows)() = nullptr;

  TsSkinManager* (*ProviderManager)(gui::TComponent* Provider) = nullptr;
  // The provider paints its form's non-client area.
  bool (*PaintsNonClient)(gui::TComponent* Provider) = nullptr;
  // The provider has an extended-border window with its window form.
  bool (*HasBorderForm)(gui::TComponent* Provider) = nullptr;
  void (*SetInAnimation)(gui::TComponent* Provider, bool Value) = nullptr;
  // The form-state bit that says the form is covered for a skin change.
  void (*SetCoveredForSkinChange)(gui::TComponent* Provider, bool Value) = nullptr;
  // The provider's cover bitmap, made with the size of its cache image when missing.
  gui::TBitmap* (*CoverBitmap)(gui::TComponent* Provider) = nullptr;
  void (*PaintFormWithControls)(gui::TComponent* Provider, gui::TBitmap* Target) = nullptr;
  // Shows the cover in the border window (position unchanged) and gives that window the
  // border region, without redrawing.
  void (*ShowCoverInBorderForm)(gui::TComponent* Provider, gui::TBitmap* Cover, uint8_t Alpha) = nullptr;
  // The fade from the cover to the newly skinned form.
  void (*AnimateSkinChange)(gui::TComponent* Provider, int Time, uint8_t Alpha, int Mode) = nullptr;
  // Shows a maximised form with a border window maximised again, its visible style off
  // around the call, and re-activates the window that was active.
  void (*ShowMaximizedAgain)(gui::TComponent* Provider) = nullptr;
  // Rebuilds the outer rectangles and the form's region and refreshes the border window.
  void (*RebuildFormRegion)(gui::TComponent* Provider) = nullptr;
  // The dialog skinning's thread hook procedure (WH_CBT); the hook is installed only while
  // this is filled.
  win::HOOKPROC DialogHookProc = nullptr;
  // Frees the pop-up menu adapters and the providers of the hooked dialogs, as the dialog hook
  // is removed.
  void (*ReleaseDialogHookObjects)() = nullptr;
  // The main form's restore command when the skin animates restoring: brings the form back
  // (from the skin's own minimising, or through the restore animation); answers whether the
  // command was handled.
  bool (*RestoreMainForm)(gui::TComponent* Provider) = nullptr;
  // Starts the minimise animation of the main form's provider.
  void (*StartMinimizeAnim)(gui::TComponent* Provider) = nullptr;
  // The place of a main-menu bar item drawn at R on Canvas (the provider's form image, or the
  // menu bar's own device context); false when the provider has no form image.
  bool (*PlaceMenuBarItem)(gui::TComponent* Provider, gui::TCanvas* Canvas, const gui::TRect& R,
                           TMenuBarItemPlace& Place) = nullptr;
  // The provider of the program's MDI parent form; nil without one or while it goes.
  gui::TComponent* (*MDIParentProvider)() = nullptr;
  // The provider's form plays no show or hide animation (its own hide is under way or over).
  bool (*SkipsAnimation)(gui::TComponent* Provider) = nullptr;
  // Plays the hide animation of the provider's form to its end; the form plays none of its own
  // afterwards.
  void (*AnimateFinalHide)(gui::TComponent* Provider) = nullptr;
  // The window manager is handed the provider's picture of its form for Wnd's taskbar
  // thumbnail (fitted into MaxWidth x MaxHeight) or live preview; false when it took none.
  bool (*SendThumbnail)(gui::TComponent* Provider, win::HWND Wnd, int MaxWidth, int MaxHeight) = nullptr;
  bool (*SendLivePreview)(gui::TComponent* Provider, win::HWND Wnd) = nullptr;
};

// Filled by the form skinning's start-up, cleared by its shut-down.
extern TFormSkinningSlots FormSkinning;

// The calls through the slots, answering the neutral value while a slot is empty.
bool IsSkinProvider(gui::TComponent* Component);
void HandleDirectMessage(gui::TComponent* Provider, gui::TMessage& Message);
std::vector<win::HWND> HookedDialogWindows();
TsSkinManager* ProviderManager(gui::TComponent* Provider);
bool PaintsNonClient(gui::TComponent* Provider);
bool HasBorderForm(gui::TComponent* Provider);
void SetInAnimation(gui::TComponent* Provider, bool Value);
void SetCoveredForSkinChange(gui::TComponent* Provider, bool Value);
gui::TBitmap* CoverBitmap(gui::TComponent* Provider);
void PaintFormWithControls(gui::TComponent* Provider, gui::TBitmap* Target);
void ShowCoverInBorderForm(gui::TComponent* Provider, gui::TBitmap* Cover, uint8_t Alpha);
void AnimateSkinChange(gui::TComponent* Provider, int Time, uint8_t Alpha, int Mode);
void ShowMaximizedAgain(gui::TComponent* Provider);
void RebuildFormRegion(gui::TComponent* Provider);
void ReleaseDialogHookObjects();
bool RestoreMainForm(gui::TComponent* Provider);
void StartMinimizeAnim(gui::TComponent* Provider);
bool PlaceMenuBarItem(gui::TComponent* Provider, gui::TCanvas* Canvas, const gui::TRect& R, TMenuBarItemPlace& Place);
gui::TComponent* MDIParentProviderComponent();
bool SkipsAnimation(gui::TComponent* Provider);
void AnimateFinalHide(gui::TComponent* Provider);
bool SendThumbnail(gui::TComponent* Provider, win::HWND Wnd, int MaxWidth, int MaxHeight);
bool SendLivePreview(gui::TComponent* Provider, win::HWND Wnd);

}  // namespace skin
