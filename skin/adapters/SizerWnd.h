#pragma once
// Size grips of dialogs: the skin's grip image in the bottom-right corner over the parent's
// background (the grip's own look when the skin has none), and the window reported as the
// bottom-right sizing border.
#include "skin/adapters/MainWnd.h"

namespace skin {

class TacSizerWnd : public TacMainWnd {
public:
  using TacMainWnd::TacMainWnd;

  void SkinWndProc(gui::TMessage& Message) override;

private:
  // The skin's "GRIPIMAGE", -1 when it has none.
  int GripMask() const;
  void Paint();
};

}  // namespace skin
