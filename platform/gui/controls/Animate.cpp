/*
 * Hosts the system's animation window and plays one of the shell's clips in it. The chosen clip
 * and the active flag live in the object, so they can be set before a window exists; the setters
 * send messages only once there is one. CreateWnd hands both to each new window through
 * UpdateWindowClip, which opens the clip before playing it.
 */
#include "platform/gui/controls/Animate.h"

#include "platform/win/user/Messaging.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace gui {

using namespace win;

namespace {
// The clips' resource ids in the shell's module, by TCommonAVI.
constexpr int kClipIds[] = {0,           IDA_FINDFOLDER, IDA_FINDFILE,     IDA_FINDCOMPUTER, IDA_COPYFILES,
                            IDA_COPYFILE, IDA_RECYCLEFILE, IDA_EMPTYRECYCLE, IDA_DELETEFILE};
}  // namespace

TAnimate::TAnimate(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle.Include(csOpaque);
  SetBounds(0, 0, 100, 80);
}

void TAnimate::CreateParams(TCreateParams& Params) {
  RegisterCommonControlClasses();
  inherited::CreateParams(Params);
  CreateSubClass(Params, ANIMATE_CLASSA);
  Params.Style |= ACS_CENTER;
}

void TAnimate::CreateWnd() {
  inherited::CreateWnd();
  UpdateWindowClip();
}

void TAnimate::UpdateWindowClip() {
  if (!HandleAllocated()) return;
  // aviNone maps to 0, a null clip name, which closes whatever the window has open.
  SendMessageW(WindowHandle(), ACM_OPENW, 0, LPARAM(kClipIds[size_t(FCommonAVI)]));
  // Repeats without end (-1), from frame 0 to the last frame (0xFFFF).
  if (FActive) SendMessageW(WindowHandle(), ACM_PLAY, WPARAM(-1), MAKELONG(0, 0xFFFF));
}

void TAnimate::SetCommonAVI(TCommonAVI Value) {
  if (Value == FCommonAVI) return;
  // Cleared first, so UpdateWindowClip opens the new clip without playing it.
  FActive = false;
  FCommonAVI = Value;
  UpdateWindowClip();
}

void TAnimate::SetActive(bool Value) {
  // Normalised before the comparison, so asking to play without a clip changes nothing.
  Value = Value && FCommonAVI != aviNone;
  if (Value == FActive) return;
  FActive = Value;
  if (!HandleAllocated()) return;
  if (FActive) SendMessageW(WindowHandle(), ACM_PLAY, WPARAM(-1), MAKELONG(0, 0xFFFF));
  else SendMessageW(WindowHandle(), ACM_STOP, 0, 0);
}

QUORVEX_PUBLISHED_DEF(TAnimate, QUORVEX_PROPERTY(Align).Default(alNone), QUORVEX_PROPERTY(CommonAVI).Default(aviNone),
                                QUORVEX_PROPERTY(Active).Default(false),
                                QUORVEX_PROPERTY(Color).Type(ColorTypeInfo()).Stored(QUORVEX_STORED(IsColorStored)),
                                QUORVEX_PROPERTY(ParentColor).Default(true), QUORVEX_PROPERTY(Visible).Default(true))

}  // namespace gui
