#pragma once
// The class library's animation control. The system brings no clips: a control showing one
// of the common clips (the folder search among them) is a plain child window that paints its
// background and keeps whether it plays.
#include "platform/gui/Controls.h"
#include "platform/gui/Published.h"

namespace gui {

QUORVEX_ENUM(TCommonAVI, aviNone, aviFindFolder, aviFindFile, aviFindComputer, aviCopyFiles, aviCopyFile,
             aviRecycleFile, aviEmptyRecycle, aviDeleteFile)

class TAnimate : public TCustomControl {
  QUORVEX_CLASS(TAnimate, TCustomControl)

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

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Align).Default(alNone), QUORVEX_PROPERTY(CommonAVI).Default(aviNone),
                    QUORVEX_PROPERTY(Active).Default(false),
                    QUORVEX_PROPERTY(Color).Type(ColorTypeInfo()).Stored(QUORVEX_STORED(IsColorStored)),
                    QUORVEX_PROPERTY(ParentColor).Default(true), QUORVEX_PROPERTY(Visible).Default(true))

protected:
  void Paint() override;

private:
  TCommonAVI FCommonAVI = aviNone;
  bool FActive = false;
};

}  // namespace gui
