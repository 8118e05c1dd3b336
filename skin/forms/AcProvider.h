#pragma once
// TacProvider: what the window hook makes for one window it skins. For a form without a skin
// provider it makes one (owned by the form); for a standard dialog ("#32770") it holds the
// dialog's adapter and one adapter per child window, chosen by class and style
// (SkinChildWindow), and frees them with itself.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/rtl/Component.h"
#include "platform/win/Types.h"
#include "platform/win/user/Messages.h"
#include "skin/adapters/MainWnd.h"

namespace gui {
class TCustomForm;
}

namespace skin {

class TacDialogWnd;
class TsSkinProvider;

class TacProvider : public gui::TComponent {
  QUORVEX_CLASS(TacProvider, gui::TComponent)

public:
  // Owner: the form a provider is made for, nil for a dialog's.
  explicit TacProvider(gui::TComponent* AOwner);
  ~TacProvider() override;

  // Gives the form a hook-made skin provider and repaints it.
  void InitForm(gui::TCustomForm* Form);
  // Adapts the dialog and its children; false when a child could not be handled (the caller
  // then frees this provider, which is out of the provider list already). Creating is the
  // dialog's creation record while the hook sees it being created: the place the dialog is
  // moved to goes there, since the window takes its rectangle from it afterwards.
  bool InitDialog(win::HWND Dialog, win::CREATESTRUCTA* Creating = nullptr);
  // Adapts every child window below Wnd, the deepest first; false at the first child that
  // could not be handled.
  bool SkinChildren(win::HWND Wnd);
  // Gives one child window the adapter of its class and style (the factory's table); false
  // only for a null window.
  bool SkinChildWindow(win::HWND Child);
  // Paints every visible child window below Wnd into DC, each at its place.
  static void PrintChildWindows(win::HWND Wnd, win::HDC DC);

  bool LeftScrollBar = false;
  win::HWND WndHandle = nullptr;
  TsSkinProvider* SkinProvider = nullptr;  // owned by its form
  TAdapterPtr<TacDialogWnd> DialogWnd;
  std::vector<TAdapterPtr<TacMainWnd>> Adapters;
};

// Makes the dialog's adapter, or frees it while no active skin manager exists.
void AttachDialogWnd(win::HWND Dialog, TAdapterPtr<TacDialogWnd>& Adapter);

// The class name of a window (at most 127 characters).
std::string GetWndClassName(win::HWND Wnd);
// Sends the message to every direct child window of Wnd.
void PassToChildWindows(win::HWND Wnd, const gui::TMessage& Message);

}  // namespace skin
