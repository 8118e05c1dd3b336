#pragma once
// A test fixture for anything that lives in windows: a headless display and an application
// of its own per test, input that travels the real input path, and screenshots.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Windows.h"

namespace gui::testing {

class HeadlessAppTest : public ::testing::Test {
protected:
  // Modules: what the test needs started besides the forms module (which comes first).
  explicit HeadlessAppTest(std::initializer_list<TModule> Modules = {}) {
    const TModule forms[] = {FormsModule};
    InitializeModules(forms);
    const std::vector<TModule> more(Modules);
    InitializeModules(more);
    delete Application;
    Application = new TApplication();
  }
  ~HeadlessAppTest() override {
    win::SetDialogResponder(nullptr);
    delete Application;
    Application = new TApplication();
  }

  // The screen point at the middle of a control (or at an offset from its top-left corner).
  static win::POINT Center(TControl* Control) {
    const TPoint p = Control->ClientToScreen({Control->Width() / 2, Control->Height() / 2});
    return {p.x, p.y};
  }
  // Queues a click without handling it: the next pump takes it, with whatever follows.
  static void QueueClick(win::POINT Screen, int Button = 0) {
    display::InputEvent e;
    e.kind = display::InputEvent::MouseMove;
    e.pt = Screen;
    win::DeliverInput(e);
    e.button = uint8_t(Button);
    e.kind = display::InputEvent::ButtonDown;
    win::DeliverInput(e);
    e.kind = display::InputEvent::ButtonUp;
    win::DeliverInput(e);
  }
  // Queues a key press without handling it (for a modal loop to read).
  static void QueueKey(win::UINT Vk) {
    display::InputEvent e;
    e.vk = Vk;
    e.kind = display::InputEvent::KeyDown;
    win::DeliverInput(e);
    e.kind = display::InputEvent::KeyUp;
    win::DeliverInput(e);
  }
  // A key press handled by the application's own loop, which routes dialog keys (Tab ...).
  static void PressKey(win::UINT Vk, bool Shift = false) {
    display::InputEvent e;
    const auto key = [&](win::UINT vk, bool down) {
      e.kind = down ? display::InputEvent::KeyDown : display::InputEvent::KeyUp;
      e.vk = vk;
      win::DeliverInput(e);
    };
    if (Shift) key(win::VK_SHIFT, true);
    key(Vk, true);
    key(Vk, false);
    if (Shift) key(win::VK_SHIFT, false);
    Application->ProcessMessages();
  }
  static void QueueClose(win::HWND Window) {
    display::InputEvent e;
    e.kind = display::InputEvent::Close;
    e.window = Window;
    win::DeliverInput(e);
  }
  // A window as shown, saved as an opaque PNG (window pixels carry no alpha) in the
  // working directory, the build directory under ctest.
  void SaveScreenshot(win::HWND Window, const std::string& Name) {
    win::Surface shot = session.Capture(Window, false);
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) shot.Row(y)[x] |= 0xFF000000u;
    EXPECT_TRUE(display::SavePng(shot, Name));
  }
  // The top-level windows of this thread that are on screen.
  static std::vector<win::HWND> VisibleWindows() {
    std::vector<win::HWND> windows;
    win::EnumThreadWindows(
        win::GetCurrentThreadId(),
        [](win::HWND hwnd, win::LPARAM list) {
          if (win::IsWindowVisible(hwnd)) reinterpret_cast<std::vector<win::HWND>*>(list)->push_back(hwnd);
          return win::TRUE;
        },
        reinterpret_cast<win::LPARAM>(&windows));
    return windows;
  }

  display::HeadlessSession session;
};

}  // namespace gui::testing
