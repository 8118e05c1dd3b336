#pragma once
// The fade of a caption button: a small click-through layered window laid over the button
// (or over the larger glow image of a hot minimise, maximise or close button) whose picture
// is faded in or out by a 12 ms timer. The provider's single-button repaint starts it when
// the form has a border window or glowing is allowed; the button record points at its fade
// and the fade back at the record.
#include <memory>

#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"
#include "skin/engine/animations/TickGuard.h"

namespace gui {
class TBitmap;
class TForm;
}  // namespace gui

namespace skin {

class TacBorderForm;
class TsCommonData;
class TsSkinProvider;
struct TacCaptionButton;

class TacSBAnimation : public TacSkinTimer {
  QUORVEX_CLASS(TacSBAnimation, TacSkinTimer)

public:
  explicit TacSBAnimation(gui::TComponent* AOwner);
  ~TacSBAnimation() override;

  // Shows state S (0 normal, 1 hot, 2 pressed) from its first step; nothing when it shows it.
  void ChangeState(int S, bool AFadeIn);
  // One step of the fade (the timer's handler).
  void AnimTimer(gui::TObject* Sender);
  // The picture over the button with constant alpha A; paints it and makes the window first.
  void ShowAlpha(int A);
  void PaintFrame();
  // Where the picture lies on the screen: the button, or its glow image around it.
  gui::TRect GetScreenRect() const;
  // How far the glow image reaches out of the button; 0 without glow.
  int GlowMargin() const;
  void CreateGlowWnd();
  // A completed fade-in polls the cursor: once it left the button the owner hears WM_MOUSELEAVE.
  void CheckMouseLeave();
  // 255 div Steps, never below 0 (a completed fade-in has Steps -1).
  int AlphaStep() const;
  // Frees the window and the picture; the next step makes them again.
  void FreePicture();

  TacBorderForm* ExtBorder = nullptr;
  TsCommonData* SkinData = nullptr;
  TsSkinProvider* Provider = nullptr;  // nil for a dialog's button
  win::HWND OwnerWnd = nullptr;
  TacCaptionButton* Button = nullptr;
  int Step = 0;
  int State = 0;  // -1 once a fade-out ended
  bool FadeIn = false;
  int Steps = 0;
  gui::TForm* GlowWnd = nullptr;
  std::unique_ptr<gui::TBitmap> Bitmap;

private:
  // The window the fade is laid over: the border window, else the owner's.
  win::HWND ReferenceWnd() const;
  bool Glowing() const;
  int GlowMaskIndex() const;
};

// The window whose caption button fades: a form's provider, or a dialog (no provider; its
// adapter frees the fades of its buttons).
struct TBtnFadeOwner {
  win::HWND Wnd = nullptr;
  TsCommonData* SkinData = nullptr;
  TacBorderForm* ExtBorder = nullptr;
  TsSkinProvider* Provider = nullptr;
};

// Starts a button's fade to State, or turns the running one (the repaint passes hot: 10 steps
// fading in, pressed: 1 step fading in, normal: 10 steps fading out). A new fade needs the
// owner's window; a provider's fade belongs to the provider.
void StartBtnAnimation(TacCaptionButton& Button, int State, int Steps, bool FadeIn, const TBtnFadeOwner& Owner);
void StartBtnAnimation(TacCaptionButton& Button, int State, int Steps, bool FadeIn, TsSkinProvider* Provider);
// Frees the fade of a button (its window and picture too); nothing when it has none.
void FreeBtnAnimation(TacCaptionButton& Button);

}  // namespace skin
