#pragma once
// Nested dialog pages and folder-browse windows of dialogs: painted with the background their
// parent shows beneath them, their child windows left out.
#include "skin/adapters/MainWnd.h"

namespace skin {

struct TacBgInfo;

class TacTransPanelWnd : public TacMainWnd {
public:
  using TacMainWnd::TacMainWnd;

  void SkinWndProc(gui::TMessage& Message) override;
  // Rebuilds the cache and copies it to the message's DC (wParam), or to the window's own.
  virtual void PaintWindow(gui::TMessage& Message);

private:
  // A child's background question answered by the parent, moved by the page's place; false
  // when the parent gives no answer.
  bool AskParentForBg(TacBgInfo& Info);
};

}  // namespace skin
