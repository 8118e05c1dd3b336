#pragma once
// What the dialog's caption-button drawing and its mouse handling share: which buttons the
// dialog shows, in layout order, with the image and enabled state each is drawn with.
#include <vector>

#include "platform/gui/graphics/Rect.h"

namespace skin {

class TacDialogWnd;
struct TacCaptionButton;

struct TShownButton {
  TacCaptionButton* Button;
  int ImageIndex;  // the image drawn now: a restore image while minimised or maximised
  bool Enabled;
};

// Close, maximise, minimise and help, as the dialog had them before the adapter took WS_SYSMENU
// away (a button without a valid skin image is drawn as the system's); none without it.
std::vector<TShownButton> ShownButtons(TacDialogWnd& Dialog);
// The button of a hit code (HTMINBUTTON, HTMAXBUTTON, HTCLOSE, HTHELP); nil for others.
TacCaptionButton* DialogButtonOf(TacDialogWnd& Dialog, int HitCode);
// R of the window image brought to the screen: into the window, or the border window's picture.
void ShowDialogImagePart(TacDialogWnd& Dialog, const gui::TRect& R);

}  // namespace skin
