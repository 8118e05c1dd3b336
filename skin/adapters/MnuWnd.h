#pragma once
// TacMnuWnd: the adapter of a pop-up menu window (class atom 0x8000). The skinned menus draw
// the items; the adapter paints the window's background and frame from the level's cached
// background or its own cache, and answers the handshake with which the menus give the window
// its region once per drawn border.
#include <memory>
#include <vector>

#include "skin/adapters/ScrollWnd.h"

namespace skin {

class TacMnuWnd : public TacScrollWnd {
public:
  using TacScrollWnd::TacScrollWnd;
  void SkinWndProc(gui::TMessage& Message) override;
  // The window's section painted into the cache while its background is marked changed.
  virtual void PrepareCache();

  // 1 once the menus set the window's region, 0 again after the next erase.
  int BorderDrawn = 0;

private:
  void Destroyed(gui::TMessage& Message);
  void PaintFrame();
};

// The adapters of the pop-up menu windows shown since the last time none was left.
std::vector<TAdapterPtr<TacMnuWnd>>& MenuAdapters();
// Makes the adapter of a pop-up menu window, section "MAINMENU", and keeps it in the list.
TacMnuWnd* AdaptMenuWindow(win::HWND Wnd, TsSkinManager* Manager);
// Frees every menu adapter.
void FreeMenuAdapters();

}  // namespace skin
