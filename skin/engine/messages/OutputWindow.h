#pragma once
// The output window of the skin-change fade where layered windows cannot be used: a plain
// window laid over a form, showing only what the fade draws into its window device context,
// with the snapshot of the screen under the form the fade starts from.
#include <memory>

#include "platform/gui/controls/Controls.h"

namespace gui {
class TBitmap;
}  // namespace gui

namespace skin {

class TOutputWindow : public gui::TCustomControl {
  QUORVEX_CLASS(TOutputWindow, gui::TCustomControl)

public:
  explicit TOutputWindow(gui::TComponent* AOwner);
  void Dispatch(gui::TMessage& Message) override;

protected:
  // Without a parent: a bare pop-up owned by the application's window, topmost over a
  // topmost owner.
  void CreateParams(gui::TCreateParams& Params) override;
};

// Exist only while a skin-change fade runs. OutputWindow is the TOutputWindow, or the
// animation form of the layered fade without a border window.
extern gui::TWinControl* OutputWindow;
extern std::unique_ptr<gui::TBitmap> OutputSnapshot;
// A window told SMC_REFRESH after every picture the output window shows; none by default.
extern win::HWND SkinPreviewWnd;

// Takes the screen under Form into OutputSnapshot and lays OutputWindow (made when missing,
// owned by Form) over it, shown without activation.
void ShowOutputWindow(gui::TWinControl* Form);
// Frees OutputWindow and OutputSnapshot.
void FreeOutputWindow();

// The fade in OutputWindow from OutputSnapshot to Image (both the size of the form): Steps + 1
// mixes 12 ms apart, the snapshot's weight falling from 255 by 255 div Steps a pass, then
// Image itself. With 0 steps Image at once.
void FadeOutputWindow(gui::TBitmap* Image, int Steps);

}  // namespace skin
