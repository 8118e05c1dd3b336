#pragma once
// Size grips of dialogs: the skin's grip image in the bottom-right corner over the parent's
// background, and the window reported as the bottom-right sizing border.
#include "skin/adapters/MainWnd.h"

namespace skin {

class TacSizerWnd : public TacMainWnd {
public:
  using TacMainWnd::TacMainWnd;

  void SkinWndProc(gui::TMessage& Message) override;

private:
  // Paints nothing when the skin has no "GRIPIMAGE".
  void Paint();
};

}  // namespace skin
