#pragma once
// Standard dialogs ("#32770") on the headless display, adapted and prepared the way the
// window hook does it, under a skin manager with a kit skin loaded.
#include <memory>
#include <vector>

#include "platform/win/user/DialogManager.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "skin/engine/data/CommonData.h"
#include "skin/forms/DialogWnd.h"
#include "skin/forms/tests/FormFixture.h"

namespace skin::testing {

// A pop-up with a caption and a system menu; the frame is the case's.
inline constexpr win::DWORD kCaptioned = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU;

class DialogTest : public FormTest {
protected:
  explicit DialogTest(kit::TSkin Skin = kit::FullSkin()) : FormTest(std::move(Skin)) { win::RegisterDialogClass(); }
  ~DialogTest() override {
    for (win::HWND wnd : dialogs)
      if (win::IsWindow(wnd)) win::DestroyWindow(wnd);
    adapters.clear();
  }

  // A dialog window with the styles and, when given, its dialog procedure; not shown.
  win::HWND MakeDialog(win::DWORD Style, win::DWORD ExStyle = 0, win::DLGPROC Proc = nullptr,
                       gui::TRect Bounds = {120, 90, 120 + 300, 90 + 200}) {
    const win::HWND wnd = win::CreateWindowExA(ExStyle, win::WC_DIALOG, "Dialog", Style, Bounds.left, Bounds.top,
                                               gui::RectWidth(Bounds), gui::RectHeight(Bounds), nullptr, nullptr,
                                               nullptr, nullptr);
    if (Proc) win::SetWindowLongPtrA(wnd, win::DWLP_DLGPROC, reinterpret_cast<win::LONG_PTR>(Proc));
    dialogs.push_back(wnd);
    return wnd;
  }
  // The dialog's adapter, made and prepared as the hook does before the dialog shows.
  TacDialogWnd* Adapt(win::HWND Wnd) {
    adapters.emplace_back(TacMainWnd::CreateAdapter<TacDialogWnd>(Wnd, nullptr, nullptr, "DIALOG", false));
    adapters.back()->PrepareDialog();
    return adapters.back().get();
  }
  // Made, adapted, shown and painted.
  TacDialogWnd* ShownDialog(win::DWORD Style, win::DWORD ExStyle = 0, win::DLGPROC Proc = nullptr,
                            gui::TRect Bounds = {120, 90, 120 + 300, 90 + 200}) {
    TacDialogWnd* dialog = Adapt(MakeDialog(Style, ExStyle, Proc, Bounds));
    win::ShowWindow(dialog->Handle, win::SW_SHOWNORMAL);
    session.PumpUntilIdle();
    return dialog;
  }
  // A pixel of a window as the composed screen shows it (window coordinates), red in the low
  // byte like a colour value.
  uint32_t ScreenPixel(win::HWND Wnd, int X, int Y) {
    win::RECT r{};
    win::GetWindowRect(Wnd, &r);
    const win::Surface& screen = session.Display().Screen();
    const uint32_t bgra = screen.pixels[size_t(r.top + Y) * size_t(screen.width) + size_t(r.left + X)];
    return ((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16);
  }
  // A pixel of the dialog's window image, as a colour value.
  static uint32_t ImagePixel(TacDialogWnd* Dialog, int X, int Y) {
    return uint32_t(Dialog->CommonData->Cache()->Canvas()->Pixels(X, Y)) & 0xFFFFFF;
  }

  std::vector<win::HWND> dialogs;
  std::vector<std::unique_ptr<TacDialogWnd>> adapters;
};

}  // namespace skin::testing
