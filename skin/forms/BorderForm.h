#pragma once
// TacBorderForm: the extended border of a skinned form. The form keeps its system frame; the
// skin's wider frame, taller title and soft shadow are shown by a second, layered window that
// lies right behind the form, is exactly as large as the form image (shadow margins included)
// and shows that image with per-pixel alpha. It follows the form's position, size, z-order
// and visibility, answers the mouse over the extended title, frame, caption buttons and grip,
// and lets everything else through: where it is only shadow, or its form is disabled, the
// mouse reaches the window below.
//
// BorderForm.cpp keeps the window and its picture, BorderFormInput.cpp the mouse.
#include <cstdint>

#include "platform/gui/ControlMessages.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TForm;
}

namespace skin {

class TsCommonData;
class TsSkinProvider;

class TacBorderForm {
public:
  explicit TacBorderForm(TsSkinProvider& Owner);
  ~TacBorderForm();
  TacBorderForm(const TacBorderForm&) = delete;
  TacBorderForm& operator=(const TacBorderForm&) = delete;

  // Makes the border window: borderless, hidden, never activated, owned by the form's window.
  void CreateBorderWnd();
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
  win::HWND OwnerWnd() const;
  int OwnerCaptionHeight(bool Extended) const;
  void FreeOwnerAnimations();
  // The border window's handle; 0 once it was handed away.
  win::HWND Wnd() const;

  TsSkinProvider* Provider;
  bool ForwardingMouse = false;
  gui::TForm* BorderWnd = nullptr;
  gui::TWndMethod SavedProc;
  bool Updating = false;
  // The border window's previous owner, for whoever hands it on; 0: it never had one.
  win::HWND PrevOwnerWnd = nullptr;
  TsCommonData* OwnerSkinData;

private:
  win::HRGN OwnerHoleRgn(int NewWidth, int NewHeight);
  // The point is over the shadow only: the mouse belongs to the window below.
  bool MouseOnShadow(const gui::TMessage& Message);
  // The 1-based place of the caption button under P in the order close, maximise, minimise,
  // help, user title buttons; 0 for none.
  int ButtonAtPoint(gui::TPoint P) const;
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
