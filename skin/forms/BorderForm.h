#pragma once
// TacBorderForm: the extended border of a skinned form or dialog. The owner keeps its system
// frame; the
// skin's wider frame, taller title and soft shadow are shown by a second, layered window that
// lies right behind the owner, is exactly as large as the form image (shadow margins included)
// and shows that image with per-pixel alpha. It follows the form's position, size, z-order
// and visibility, answers the mouse over the extended title, frame, caption buttons and grip,
// and lets everything else through: where it is only shadow, or its form is disabled, the
// mouse reaches the window below.
//
// BorderForm.cpp keeps the window and its picture, BorderFormInput.cpp the mouse,
// BorderFormOwner.cpp what it asks of its owner: a form's provider or a dialog's adapter.
#include <cstdint>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TForm;
}

namespace skin {

class TacDialogWnd;
class TsCommonData;
class TsSkinProvider;

class TacBorderForm {
public:
  explicit TacBorderForm(TsSkinProvider& Owner);
  explicit TacBorderForm(TacDialogWnd& Owner);
  ~TacBorderForm();
  TacBorderForm(const TacBorderForm&) = delete;
  TacBorderForm& operator=(const TacBorderForm&) = delete;

  // Makes the border window: borderless, hidden, never activated, owned by the form's window.
  void CreateBorderWnd();
  // The border window's handle made (again), with its own style and its owner.
  void MakeBorderHandle();
  // Brings the border window up to date with the form: its picture when Repaint or the size
  // changed (at Alpha, or the form's own blend value), else only its place.
  void UpdateBorderWnd(bool Repaint, int Alpha);
  // The border window's region for a form of the new size (0, 0: as it is now); nil for the
  // whole window. The caller sets or deletes it.
  win::HRGN MakeBorderRgn(int NewWidth = 0, int NewHeight = 0);
  // The hit code of a point of a mouse message (screen coordinates); sets the hot element.
  int GetHitCode(const gui::TMessage& Message);
  void BorderWndProc(gui::TMessage& Message);

  // Geometry, in border-window coordinates (those of the form image).
  gui::TRect ShadowSizes() const;
  // Where the form window's top-left corner lies.
  int OwnerOffsetLeft() const;
  int OwnerOffsetTop() const;
  // Where the owner's title begins: at the shadow's inner edge when the skin draws the
  // extended title itself (BORDERMODE 1), else at the owner window's own top edge.
  int TitleTop() const;
  win::HWND OwnerWnd() const;
  int OwnerCaptionHeight(bool Extended) const;
  void FreeOwnerAnimations();
  // The owner's flags (the provider's FFormFlags or the dialog's; the bits mean the same).
  uint32_t OwnerFlags() const;
  // The border window's handle; 0 once it was handed away.
  win::HWND Wnd() const;
  // Hands the border window away (to a hide animation), its own procedure and no region back.
  gui::TForm* ReleaseBorderWnd();
  // Shows the whole owner image, without the hole, and keeps it until Updating is cleared
  // (the picture of a dialog that may be closing).
  void ShowWholeImage();

  // One of the two is the owner.
  TsSkinProvider* Provider = nullptr;
  TacDialogWnd* Dialog = nullptr;
  bool ForwardingMouse = false;
  gui::TForm* BorderWnd = nullptr;
  gui::TWndMethod SavedProc;
  bool Updating = false;
  // The border window's previous owner, for whoever hands it on; 0: it never had one.
  win::HWND PrevOwnerWnd = nullptr;
  TsCommonData* OwnerSkinData;

private:
  // The owner's parts the border window shows and answers for.
  int OwnerMenuHeight() const;
  gui::TRect OwnerIconRect() const;
  void SetOwnerHotButton(int HitCode);
  void RepaintOwnerCache();
  // Puts into the image what the owner shows now: the form with its controls, the dialog's
  // client area as the screen has it.
  void PaintOwnerContent();
  // The client area (and menu line) of the owner in the image: the hole of the region.
  gui::TRect OwnerClientRect(int NewWidth, int NewHeight) const;
  // The first steps of UpdateBorderWnd that depend on the owner; false: nothing more to do
  // (for a provider being destroyed this object is gone).
  bool ProviderReady(bool& Topmost);
  bool DialogReady(bool& Topmost);
  win::HRGN OwnerHoleRgn(int NewWidth, int NewHeight);
  // The point is over the shadow only: the mouse belongs to the window below.
  bool MouseOnShadow(const gui::TMessage& Message);
  // The hit code of the caption button (or title button) under P; 0 for none.
  int ButtonHitCode(gui::TPoint P) const;
  void SetBorderCursor(gui::TMessage& Message);
  // A mouse message over the shadow goes on to the window below, in its coordinates.
  void ForwardToWindowBelow(const gui::TMessage& Message);
  void NonClientDoubleClick(gui::TMessage& Message);
  // A sizeable form stretched to the work area's width (height), or given back its bounds.
  void StretchHorizontally();
  void StretchVertically();
  void HideImageForClosing(gui::TMessage& Message);
  void SnapWhileBlending(gui::TMessage& Message);
};

// Fills the border-window slots of the provider and its window procedure.
void InstallBorderFormSlots();
void RemoveBorderFormSlots();

}  // namespace skin
