#pragma once
// Picture statics with a sunken static edge: the static keeps painting its icon or bitmap,
// and the adapter puts a 2-pixel frame from the skinned image of the window in place of the
// edge.
#include "skin/adapters/StaticWnd.h"

namespace skin {

class TacEdgeWnd : public TacStaticWnd {
public:
  using TacStaticWnd::TacStaticWnd;

  void SkinWndProc(gui::TMessage& Message) override;
  // The frame onto the message's DC (wParam), or onto the window's own.
  void PaintWindow(gui::TMessage& Message) override;
};

}  // namespace skin
