#pragma once
// TsMDIForm: the companion of an MDI parent form's skin provider. It keeps the adapter of the
// form's MDI client window (TacMDIWnd) while the provider is skinned, answers that adapter's
// questions about the provider, and lets others repaint the parent form's frame.
#include <memory>

#include "platform/gui/rtl/Persistent.h"
#include "skin/adapters/MDIWnd.h"

namespace gui {
class TCustomForm;
}

namespace skin {

class TsSkinProvider;

class TsMDIForm : public gui::TPersistent, public TacMDIFormLink {
  QUORVEX_CLASS(TsMDIForm, gui::TPersistent)

public:
  // The provider's form gets its window at once.
  explicit TsMDIForm(TsSkinProvider* Provider);
  ~TsMDIForm() override;

  // A new client adapter while the provider is skinned (an old one goes first); none otherwise.
  void ConnectToClient();
  // Connects unless connected, or while the form is designed.
  void ConnectIfNeeded();
  void DisconnectClient();
  // The provider's form image and menu line are built again and the form's frame repainted.
  void RefreshParentFrame();

  TacMDIWnd* ClientWnd() const { return FClientWnd.get(); }

  gui::TCustomForm* ParentForm = nullptr;
  TsSkinProvider* OwnerProvider = nullptr;

  // TacMDIFormLink.
  gui::TRect ClientImageRect() const override;
  gui::TColor FormColor() const override;
  void UpdateFormImage() override;
  bool ShowAnimating() const override;
  bool HasExtBorder() const override;
  void ChildrenArranged() override;
  void RefreshSysMenu() override;
  void MenuChanged() override;
  void ParentBgChanged() override;
  void RepaintFrameNow() override;

private:
  TAdapterPtr<TacMDIWnd> FClientWnd;
};

// The MDI parent's provider while it and its form are whole and the form has its window; nil
// otherwise. The steps of MDI children that repaint their parent go through it.
TsSkinProvider* WholeMDIParent();

// The MDI parent's frame, menu line and client built and painted again after one of its
// children changed state; with the border window also that window (and the client at once).
void RefreshMDIParentFrame(bool WithBorderWindow);

}  // namespace skin
