/*
 * Lets the skin engine call the form and dialog skinning without naming its code: each free
 * function hands its arguments through Call to the function pointer of its slot in FormSkinning.
 * Call tests the pointer on every use, so callers need no check of their own and the table can be
 * filled or cleared between calls. A neutral answer looks the same as a real false or nil, so a
 * caller cannot tell from it that the slot was empty. DialogHookProc is the one slot without a
 * function here.
 */
#include "skin/engine/FormSkinningSlots.h"

#include <utility>

namespace skin {

// The slots have constant initialisers, so they are null before constructors of static objects
// run, and a call made that early finds them empty.
TFormSkinningSlots FormSkinning;

namespace {

// Calls the slot when it is filled, else answers the neutral value of its result type.
template <class Slot, class... Args>
auto Call(Slot slot, Args&&... args) {
  using Result = decltype(slot(std::forward<Args>(args)...));
  // Result() gives false, nil or an empty vector; for a void slot it is a void expression, which a
  // void function may return. The slot comes in by value, so the pointer tested is the pointer
  // called.
  if (!slot) return Result();
  return slot(std::forward<Args>(args)...);
}

}  // namespace

bool IsSkinProvider(gui::TComponent* Component) { return Call(FormSkinning.IsSkinProvider, Component); }
// Message stays a reference all the way through Call, so what the slot writes into it reaches the
// caller.
void HandleDirectMessage(gui::TComponent* Provider, gui::TMessage& Message) {
  Call(FormSkinning.HandleDirectMessage, Provider, Message);
}
std::vector<win::HWND> HookedDialogWindows() { return Call(FormSkinning.HookedDialogWindows); }
TsSkinManager* ProviderManager(gui::TComponent* Provider) { return Call(FormSkinning.ProviderManager, Provider); }
bool PaintsNonClient(gui::TComponent* Provider) { return Call(FormSkinning.PaintsNonClient, Provider); }
bool HasBorderForm(gui::TComponent* Provider) { return Call(FormSkinning.HasBorderForm, Provider); }
void SetInAnimation(gui::TComponent* Provider, bool Value) { Call(FormSkinning.SetInAnimation, Provider, Value); }
void SetCoveredForSkinChange(gui::TComponent* Provider, bool Value) {
  Call(FormSkinning.SetCoveredForSkinChange, Provider, Value);
}
gui::TBitmap* CoverBitmap(gui::TComponent* Provider) { return Call(FormSkinning.CoverBitmap, Provider); }
void PaintFormWithControls(gui::TComponent* Provider, gui::TBitmap* Target) {
  Call(FormSkinning.PaintFormWithControls, Provider, Target);
}
void ShowCoverInBorderForm(gui::TComponent* Provider, gui::TBitmap* Cover, uint8_t Alpha) {
  Call(FormSkinning.ShowCoverInBorderForm, Provider, Cover, Alpha);
}
void AnimateSkinChange(gui::TComponent* Provider, int Time, uint8_t Alpha, int Mode) {
  Call(FormSkinning.AnimateSkinChange, Provider, Time, Alpha, Mode);
}
void ShowMaximizedAgain(gui::TComponent* Provider) { Call(FormSkinning.ShowMaximizedAgain, Provider); }
void RebuildFormRegion(gui::TComponent* Provider) { Call(FormSkinning.RebuildFormRegion, Provider); }

void ReleaseDialogHookObjects() { Call(FormSkinning.ReleaseDialogHookObjects); }
bool RestoreMainForm(gui::TComponent* Provider) { return Call(FormSkinning.RestoreMainForm, Provider); }
void StartMinimizeAnim(gui::TComponent* Provider) { Call(FormSkinning.StartMinimizeAnim, Provider); }

// With an empty slot the answer is false and Place keeps what the caller put in it, so test the
// answer before using Place.
bool PlaceMenuBarItem(gui::TComponent* Provider, gui::TCanvas* Canvas, const gui::TRect& R, TMenuBarItemPlace& Place) {
  return Call(FormSkinning.PlaceMenuBarItem, Provider, Canvas, R, Place);
}
gui::TComponent* MDIParentProviderComponent() { return Call(FormSkinning.MDIParentProvider); }
bool SkipsAnimation(gui::TComponent* Provider) { return Call(FormSkinning.SkipsAnimation, Provider); }
void AnimateFinalHide(gui::TComponent* Provider) { Call(FormSkinning.AnimateFinalHide, Provider); }
bool SendThumbnail(gui::TComponent* Provider, win::HWND Wnd, int MaxWidth, int MaxHeight) {
  return Call(FormSkinning.SendThumbnail, Provider, Wnd, MaxWidth, MaxHeight);
}
bool SendLivePreview(gui::TComponent* Provider, win::HWND Wnd) {
  return Call(FormSkinning.SendLivePreview, Provider, Wnd);
}

}  // namespace skin
