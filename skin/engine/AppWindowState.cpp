/*
 * Turns minimise, restore and iconic requests for the application into calls on the main form's
 * window, looked up afresh each time. Without an application, main form or allocated handle, the
 * commands do nothing.
 */
#include "skin/engine/AppWindowState.h"

#include "graphics/SystemRoutines.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace skin {

namespace {

win::HWND MainWindow() {
  gui::TCustomForm* main = gui::Application ? gui::Application->MainForm() : nullptr;
  return main && main->HandleAllocated() ? main->Handle() : nullptr;
}

void ShowMain(int Command) {
  if (const win::HWND wnd = MainWindow()) WithoutSysAnimation([&] { win::ShowWindow(wnd, Command); });
}

}  // namespace

void WithoutSysAnimation(const std::function<void()>& Call) {
  const bool saved = graphics::GetSysAnimation();
  // An animation setting found off is left alone, so a nested call does not switch it on early.
  if (saved) graphics::SetSysAnimation(false);
  Call();
  if (saved) graphics::SetSysAnimation(true);
}

bool ApplicationIconic() {
  const win::HWND wnd = MainWindow();
  return wnd && win::IsIconic(wnd);
}

void MinimizeApplication() { ShowMain(win::SW_MINIMIZE); }

void RestoreApplication() { ShowMain(win::SW_RESTORE); }

}  // namespace skin
