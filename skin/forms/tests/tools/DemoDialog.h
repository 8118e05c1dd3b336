#pragma once
// The demo dialog of `skin_probe shot --form dialog`: a standard dialog ("#32770") "Dialog"
// with a modal frame and a system menu, its window's top-left corner at screen (40, 40) and a
// client area of 640 x 480, skinned by the skin manager's window hook, holding one child
// window of each class and style the hook gives an adapter, with ids from 100 up in the order
// they were made.
#include <vector>

#include "platform/win/Types.h"

namespace skin::probe {

class TDemoDialog {
public:
  // Makes the dialog and its children; not shown.
  TDemoDialog();
  ~TDemoDialog();
  TDemoDialog(const TDemoDialog&) = delete;
  TDemoDialog& operator=(const TDemoDialog&) = delete;

  void Show();

  win::HWND Wnd = nullptr;
  std::vector<win::HWND> Children;

private:
  win::HWND Add(const char* Class, win::DWORD Style, int Width, int Height, const char* Text = "",
                win::DWORD ExStyle = 0);
  void FillItems();

  int FNextLeft = 8, FNextTop = 8, FRowHeight = 0;
};

}  // namespace skin::probe
