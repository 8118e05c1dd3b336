#pragma once
// TsFrameAdapter: skins a frame (a TCustomFrame) from the component placed on it. It takes the
// frame's WindowProc over, paints the frame from a skin section ("GROUPBOX" unless told
// otherwise), answers the skin commands for the frame, passes skin changes on to the frame's
// controls and gives the frame skinned scroll bars. A form's control adapter makes one for
// every frame it finds; a developer may place one.
//
// Made in code: `new TsFrameAdapter(frame)`; the frame owns it. Destroying it before the frame
// gives the frame its previous WindowProc back.
#include <memory>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/rtl/Component.h"
#include "platform/gui/rtl/Published.h"
#include "skin/engine/data/CommonData.h"

namespace skin {

class TacScrollWnd;

// The raise text when the owner is no frame (before the library's texts are loaded too).
inline constexpr const char* FrameAdapterErrorText = "TsFrameAdapter adapter must be placed on the handled frame";

class TsFrameAdapter : public gui::TComponent {
  QUORVEX_CLASS(TsFrameAdapter, gui::TComponent)

public:
  // gui::Exception (FrameAdapterErrorText) when AOwner is not a frame.
  explicit TsFrameAdapter(gui::TComponent* AOwner);
  ~TsFrameAdapter() override;

  // Resolves the section once constructed (the constructor calls it).
  void AfterConstruction();
  void Loaded() override;

  TsCommonData* SkinData() const { return FSkinData.get(); }
  gui::TWinControl* Frame() const { return FFrame; }
  TacScrollWnd* ScrollWnd() const { return FScrollWnd; }

  QUORVEX_PUBLISHED_DECL

public:
  // The frame's window procedure while the adapter lives.
  void FrameWndProc(gui::TMessage& Message);
  // The WM_PAINT handler; DC 0 paints on the frame's own DC.
  void PaintFrame(win::HDC DC);
  // The frame's background and graphic children onto DC.
  void PaintFrameTo(win::HDC DC);
  // Rebuilds the frame's cache image.
  void PrepareFrameCache();
  // The answer to SMC_GETBGCOLOR while skinned (RGB).
  gui::TColor BgColorAnswer() const;

private:
  // Skin commands answered in every state; false when the message goes on.
  bool AnswerSkinCommand(gui::TMessage& Message);
  // The adapter stands aside: not skinned, no manager or no active skin, or going.
  bool Inactive() const;
  void InactiveMessage(gui::TMessage& Message);
  void ActiveSkinCommand(gui::TMessage& Message);
  void ActiveMessage(gui::TMessage& Message);
  // The section looked up again and the frame's controls told a skin arrived.
  void SkinChildren();
  void HookPopupMenus();
  // The scroll adapter of the frame's window, when it has one, gives the window back.
  void FreeScrollAdapter();
  bool Designing() const;
  TsSkinManager* Manager() const { return FSkinData->SkinManager(); }
  void PassOn(gui::TMessage& Message) { SavedWindowProc(Message); }
  // The plain-colour paint of an opaque frame.
  void PaintOpaqueFrame(win::HDC DC);

  std::unique_ptr<TsCommonData> FSkinData;
  gui::TWinControl* FFrame = nullptr;
  gui::TWndMethod SavedWindowProc;
  TacScrollWnd* FScrollWnd = nullptr;
};

}  // namespace skin
