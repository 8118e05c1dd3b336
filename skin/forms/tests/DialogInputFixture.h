#pragma once
// Standard dialogs skinned by the window hook and worked as a user meets them: shown and
// active on the headless display, mouse and keys injected, the window image and the screen
// read back.
#include <string>
#include <string_view>
#include <vector>

#include "graphics/PNGDraw.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/DialogManager.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/forms/AcProvider.h"
#include "skin/forms/DialogSystemMenu.h"
#include "skin/forms/DialogWnd.h"
#include "skin/forms/WindowHook.h"
#include "skin/forms/tests/DialogHookFixture.h"
#include "skin/forms/tests/FormImageFixture.h"
#include "skin/forms/tests/InjectedMouse.h"

namespace skin::testing {

// The styles the dialogs here start from: a caption and a system menu, neither modal nor thick
// (the sizeable kind of dialog frame), and the minimise and maximise boxes.
inline constexpr win::DWORD kSizeable = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU;
inline constexpr win::DWORD kBoxes = win::WS_MINIMIZEBOX | win::WS_MAXIMIZEBOX;

class DialogInputTest : public DialogHookTest {
protected:
  explicit DialogInputTest(kit::TSkin Skin = kit::FullSkin()) : DialogHookTest(std::move(Skin)) {
    commands.clear();
    sysCommands.clear();
  }

  // The dialog procedure of the test dialogs: it records the commands and system commands and
  // closes on IDCANCEL.
  static intptr_t DialogProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM) {
    if (Msg == win::WM_SYSCOMMAND) sysCommands.push_back(int(WParam & 0xFFF0));
    if (Msg != win::WM_COMMAND) return 0;
    commands.push_back(int(win::LOWORD(WParam)));
    if (win::LOWORD(WParam) == win::IDCANCEL) win::DestroyWindow(Wnd);
    return 1;
  }

  // A dialog skinned by the hook, shown at R and active.
  win::HWND ShownDialog(win::DWORD Style, win::DWORD ExStyle = 0, win::RECT R = {200, 150, 560, 450}) {
    const win::HWND wnd = Dialog(Style, ExStyle, true, nullptr, R);
    win::SetWindowLongPtrA(wnd, win::DWLP_DLGPROC, reinterpret_cast<win::LONG_PTR>(&DialogProc));
    win::SetWindowTextA(wnd, "Dialog");
    win::ShowWindow(wnd, win::SW_SHOW);
    win::SetActiveWindow(wnd);
    session.PumpUntilIdle();
    return wnd;
  }
  static TacDialogWnd* AdapterOf(win::HWND Wnd) {
    TacProvider* provider = FindProviderByHandle(Wnd);
    return provider ? provider->DialogWnd.get() : nullptr;
  }
  static win::POINT Screen(win::HWND Wnd, gui::TPoint P) {
    win::RECT r{};
    win::GetWindowRect(Wnd, &r);
    return {r.left + P.x, r.top + P.y};
  }
  static gui::TPoint Middle(const gui::TRect& R) { return {(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
  // The hit code the dialog answers for a point of its window.
  static int HitCodeAt(win::HWND Wnd, gui::TPoint P) {
    const win::POINT s = Screen(Wnd, P);
    return int(win::SendMessageA(Wnd, win::WM_NCHITTEST, 0, win::MAKELPARAM(s.x, s.y)));
  }
  void MoveTo(win::POINT At) {
    QueueMouse(display::InputEvent::MouseMove, At);
    session.PumpUntilIdle();
  }
  void Press(win::POINT At) {
    session.AdvanceTime(1000);
    QueueMouse(display::InputEvent::MouseMove, At);
    QueueMouse(display::InputEvent::ButtonDown, At);
    session.PumpUntilIdle();
  }
  void Release(win::POINT At) {
    QueueMouse(display::InputEvent::MouseMove, At);
    QueueMouse(display::InputEvent::ButtonUp, At);
    session.PumpUntilIdle();
  }
  void ClickAt(win::POINT At, int Button = 0) { DragOn(session, At, At, Button); }

  // The colour of a state frame of a kit image (each frame is one colour).
  uint32_t Frame(std::string_view Key, int State) const {
    return KitColor(skin.FindMask("GLOBALINFO", Key)->Strip.Frames[size_t(State)]);
  }
  // The window image's colour at the middle of R, and the screen's there.
  static uint32_t ImageAt(TacDialogWnd& D, const gui::TRect& R) {
    const gui::TPoint m = Middle(R);
    return ImageColor(D.CommonData->Cache(), m.x, m.y);
  }
  // Whether the screen shows the window image over R of the window.
  bool ScreenShowsImage(win::HWND Wnd, TacDialogWnd& D, const gui::TRect& R) {
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x)
        if (session.PixelAt(Wnd, x, y, false) != ImageColor(D.CommonData->Cache(), x, y)) return false;
    return true;
  }
  // How many pixels of R of the window the screen shows in Color.
  int ScreenCount(win::HWND Wnd, const gui::TRect& R, uint32_t Color) {
    int count = 0;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x) count += session.PixelAt(Wnd, x, y, false) == Color;
    return count;
  }
  // Whether the screen shows the system's caption button over R: its face and its glyph.
  bool ShowsSystemButton(win::HWND Wnd, const gui::TRect& R) {
    const uint32_t face = uint32_t(win::GetSysColor(win::COLOR_BTNFACE)) & 0xFFFFFF;
    const uint32_t glyph = uint32_t(win::GetSysColor(win::COLOR_BTNTEXT)) & 0xFFFFFF;
    return gui::RectWidth(R) > 8 && ScreenCount(Wnd, R, face) > 40 && ScreenCount(Wnd, R, glyph) > 3;
  }
  uint32_t ScreenAt(win::HWND Wnd, const gui::TRect& R) {
    const gui::TPoint m = Middle(R);
    return session.PixelAt(Wnd, m.x, m.y, false);
  }
  // The colour the middle of R must show: a state of a skin image drawn in a mode (1 as it
  // is, 2 faded) over the dialog's saved title.
  uint32_t ExpectedButton(TacDialogWnd& D, const gui::TRect& R, const char* Image, int State, int Mode) {
    auto picture = graphics::MakeBitmap32(gui::RectWidth(R), gui::RectHeight(R));
    win::BitBlt(picture->Canvas()->Handle(), 0, 0, picture->Width(), picture->Height(),
                D.FTitleBackBmp->Canvas()->Handle(), R.left, R.top, win::SRCCOPY);
    DrawMaskState(picture.get(), {0, 0}, State, graphics::MakeCacheInfo(picture.get()),
                  manager->Skin().Masks[size_t(GlobalMask(Image))], Mode);
    return ImageColor(picture.get(), picture->Width() / 2, picture->Height() / 2);
  }
  int GlobalMask(const char* Name) const { return MaskIndex("GLOBALINFO", Name); }

  static inline std::vector<int> commands, sysCommands;
};

}  // namespace skin::testing
