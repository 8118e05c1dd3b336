#pragma once
// The class library's animation control over the system's ("SysAnimate32"): one of the
// shell's common clips (the folder search among them), centred on its colour, played on the
// control's timer.
#include "platform/gui/controls/Controls.h"
#include "platform/gui/rtl/Published.h"

namespace gui {

QUORVEX_ENUM(TCommonAVI, aviNone, aviFindFolder, aviFindFile, aviFindComputer, aviCopyFiles, aviCopyFile,
             aviRecycleFile, aviEmptyRecycle, aviDeleteFile)

class TAnimate : public TWinControl {
  QUORVEX_CLASS(TAnimate, TWinControl)

public:
  explicit TAnimate(TComponent* AOwner = nullptr);

  TCommonAVI CommonAVI() const { return FCommonAVI; }
  // A new clip stops the one playing.
  void SetCommonAVI(TCommonAVI Value);
  bool Active() const { return FActive; }
  // Plays the chosen clip; without a clip there is nothing to play and it stays inactive.
  void SetActive(bool Value);
  void Play() { SetActive(true); }
  void Stop() { SetActive(false); }

  QUORVEX_PUBLISHED_DECL

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;

private:
  // Gives the window the clip and plays it when active.
  void UpdateWindowClip();
  TCommonAVI FCommonAVI = aviNone;
  bool FActive = false;
};

}  // namespace gui
