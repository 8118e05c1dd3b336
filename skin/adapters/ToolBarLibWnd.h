#pragma once
// Tool bars named in the manager's ThirdToolBar list. Their class-library tool-bar object,
// on which the rest of their skinning works, does not exist here: the adapter answers the
// background questions of the tool bar's children, moved to its client area, keeps the
// native painting of the buttons and redraws after a size change.
#include "skin/adapters/MainWnd.h"

namespace skin {

class TacToolBarLibWnd : public TacMainWnd {
public:
  using TacMainWnd::TacMainWnd;

  void SkinWndProc(gui::TMessage& Message) override;
};

}  // namespace skin
