#pragma once
// Nested dialog pages and folder-browse windows of dialogs: painted with the background their
// parent shows beneath them, their child windows left out.
#include "skin/adapters/MainWnd.h"

namespace skin {

class TacTransPanelWnd : public TacMainWnd {
public:
  using TacMainWnd::TacMainWnd;

  void SkinWndProc(gui::TMessage& Message) override;
  // Rebuilds the cache and copies it to the message's DC (wParam), or to the window's own.
  virtual void PaintWindow(gui::TMessage& Message);
};

}  // namespace skin
