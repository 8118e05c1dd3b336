// The skinned dialog's window procedure as its children and the user meet it: the answers to
// skin commands, the brush of WM_CTLCOLORDLG, the client area painted from the window image,
// and the picture taken for the hide animation when a command may close the dialog.
#include <functional>
#include <memory>
#include <vector>

#include "graphics/PNGDraw.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/StdControls.h"
#include "skin/engine/animations/FormAnimations.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/tests/LayeredRecorder.h"
#include "skin/forms/tests/DialogFixture.h"

namespace skin::testing {
namespace {

constexpr win::DWORD kModal = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::DS_MODALFRAME;

// What the dialog procedure of a test saw, and what it does with commands.
struct TDialogLog {
  int Paints = 0;
  bool CoverSeenOnCommand = false;
  bool CloseOnCommand = false;
  size_t WindowsBefore = 0;
  // The number of the thread's shown top-level windows.
  std::function<size_t()> ShownWindows;
};
TDialogLog* Log = nullptr;

intptr_t LoggingProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM) {
  if (!Log) return 0;
  if (Msg == win::WM_PAINT) ++Log->Paints;
  if (Msg == win::WM_COMMAND) {
    // A cover is a shown window of the library's own lying over the dialog.
    Log->CoverSeenOnCommand = Log->ShownWindows() > Log->WindowsBefore;
    if (Log->CloseOnCommand && (WParam == win::IDCANCEL || WParam == win::IDYES)) win::ShowWindow(Wnd, win::SW_HIDE);
    return 1;
  }
  return 0;
}

class DialogWnd : public DialogTest {
protected:
  DialogWnd() {
    log.ShownWindows = [] { return VisibleWindows().size(); };
    Log = &log;
  }
  ~DialogWnd() override {
    Log = nullptr;
    HideTimer = nullptr;
  }
  TDialogLog log;
};

TEST_F(DialogWnd, ChildrenAskForOffsetsAndBackgroundAndGetTheWindowImage) {
  TacDialogWnd* dialog = ShownDialog(kModal);
  const win::HWND wnd = dialog->Handle;
  win::RECT window{}, client{};
  win::GetWindowRect(wnd, &window);
  win::GetClientRect(wnd, &client);
  win::POINT origin{0, 0};
  win::ClientToScreen(wnd, &origin);
  const int left = origin.x - window.left, top = origin.y - window.top;
  EXPECT_EQ(dialog->ClientOffsetLeft(), left);
  EXPECT_EQ(dialog->ClientOffsetTop(), top);
  const win::LRESULT offset = win::SendMessageA(wnd, SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETCLIENTOFFSET), 0);
  EXPECT_EQ(win::LOWORD(offset), left);
  EXPECT_EQ(win::HIWORD(offset), top);

  // The kit's dialog section is one plain colour, but its border image paints its centre over
  // it: the children lie on the image.
  TacBgInfo info;
  win::SendMessageA(wnd, SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETBGINFO), reinterpret_cast<win::LPARAM>(&info));
  EXPECT_EQ(info.BgType, btCache);
  EXPECT_EQ(info.Bmp, dialog->CommonData->Cache());
  EXPECT_EQ(info.Offset.x, left);
  EXPECT_EQ(info.Offset.y, top);
  // The client area on screen is the image's, and the dialog procedure never painted.
  for (const auto& [x, y] : {std::pair{10, 10}, {150, 80}})
    EXPECT_EQ(ScreenPixel(wnd, left + x, top + y), ImagePixel(dialog, left + x, top + y)) << x << "," << y;
  win::InvalidateRect(wnd, nullptr, true);
  win::UpdateWindow(wnd);
  EXPECT_EQ(log.Paints, 0);
}

// The flat skin with a dialog section of two plain colours, normal and active, and one with
// gradients in both states.
constexpr kit::TRgba kNormal{0x30, 0x60, 0x90}, kActive{0xC0, 0x90, 0x30};
kit::TSkin TwoColourDialogSkin(bool Gradient) {
  kit::TSkin skin = kit::FlatSkin();
  kit::TSection& dialog = skin.Section("DIALOG")
                              .Set("COLOR", kit::ColorValue(kNormal))
                              .Set("HOTCOLOR", kit::ColorValue(kActive))
                              .Set("STATES", 2);
  if (Gradient)
    dialog.Set("GRADIENTPERCENT", 100)
        .Set("GRADIENTDATA", "255;65280;100;0;0")
        .Set("HOTGRADIENTPERCENT", 100)
        .Set("HOTGRADIENTDATA", "65280;255;100;0;0");
  return skin;
}

class TwoColourDialog : public DialogTest {
protected:
  TwoColourDialog() : DialogTest(TwoColourDialogSkin(false)) {}
};

class GradientDialog : public DialogTest {
protected:
  GradientDialog() : DialogTest(TwoColourDialogSkin(true)) {}
};

TEST_F(TwoColourDialog, ChildrenGetTheColourTheWindowImageShowsActiveOrNot) {
  TacDialogWnd* dialog = ShownDialog(kModal);
  const win::HWND wnd = dialog->Handle;
  const int left = dialog->ClientOffsetLeft(), top = dialog->ClientOffsetTop();
  for (const auto& [active, colour] : {std::pair{true, kActive}, {false, kNormal}}) {
    SCOPED_TRACE(active ? "active" : "inactive");
    win::SendMessageA(wnd, win::WM_NCACTIVATE, active, 0);
    session.PumpUntilIdle();
    const uint32_t expected = uint32_t(kit::ColorValue(colour));
    EXPECT_EQ(ScreenPixel(wnd, left + 150, top + 80), expected);
    EXPECT_EQ(uint32_t(win::SendMessageA(wnd, SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETBGCOLOR), 0)), expected);
    TacBgInfo info;
    win::SendMessageA(wnd, SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETBGINFO), reinterpret_cast<win::LPARAM>(&info));
    EXPECT_EQ(info.BgType, btFill);
    EXPECT_EQ(uint32_t(info.Color), expected);
  }
}

TEST_F(GradientDialog, ChildrenAskingForTheBackgroundGetTheWindowImageAtTheClientOffsets) {
  TacDialogWnd* dialog = ShownDialog(kModal);
  const struct {
    const char* name;
    uint8_t pleaseDraw;
    gui::TPoint offset;  // asked with
    gui::TPoint answer;
  } cases[] = {
      {"bitmap", 0, {5, 7}, {dialog->ClientOffsetLeft(), dialog->ClientOffsetTop()}},
      {"drawn, offsets added", 1, {5, 7}, {5 + dialog->ClientOffsetLeft(), 7 + dialog->ClientOffsetTop()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TacBgInfo info;
    info.PleaseDraw = c.pleaseDraw;
    info.Offset = c.offset;
    win::SendMessageA(dialog->Handle, SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETBGINFO),
                      reinterpret_cast<win::LPARAM>(&info));
    EXPECT_EQ(info.BgType, btCache);
    if (!c.pleaseDraw) {
      EXPECT_EQ(info.Bmp, dialog->CommonData->Cache());
    }
    EXPECT_EQ(info.Offset.x, c.answer.x);
    EXPECT_EQ(info.Offset.y, c.answer.y);
  }
  // Transparent to children: the section has a gradient.
  EXPECT_EQ(win::SendMessageA(dialog->Handle, SM_ALPHACMD, MakeSkinCmdWParam(SMC_ISTRANSPARENT), 0), 1);
}

TEST_F(DialogWnd, ThePaletteBrushIsOnePerColourAndGoesWithTheSkinAndTheAdapter) {
  TacDialogWnd* dialog = ShownDialog(kModal);
  const win::HWND wnd = dialog->Handle;
  auto brush = [&] { return reinterpret_cast<win::HBRUSH>(win::SendMessageA(wnd, win::WM_CTLCOLORDLG, 0, 0)); };
  const win::HBRUSH first = brush();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(brush(), first);
  win::LOGBRUSH logBrush{};
  ASSERT_GT(win::GetObjectA(first, sizeof logBrush, &logBrush), 0);
  EXPECT_EQ(logBrush.lbColor, gui::ColorToRGB(manager->GlobalColor()));

  // A new skin: the old brush is deleted and the next answer is a new one.
  win::SendMessageA(wnd, SM_ALPHACMD, MakeSkinCmdWParam(SMC_NEWSKIN), reinterpret_cast<win::LPARAM>(manager.get()));
  EXPECT_EQ(win::GetObjectType(first), 0u);
  const win::HBRUSH second = brush();
  EXPECT_NE(win::GetObjectType(second), 0u);
  // The adapter takes its brush with it.
  adapters.clear();
  EXPECT_EQ(win::GetObjectType(second), 0u);
}

// The brush a dialog procedure answers for its static children, when it has one.
win::HBRUSH ProcStaticBrush = nullptr;
intptr_t StaticColorsProc(win::HWND, win::UINT Msg, win::WPARAM, win::LPARAM) {
  return Msg == win::WM_CTLCOLORSTATIC ? reinterpret_cast<intptr_t>(ProcStaticBrush) : 0;
}

// A child painting its own look asks for its background: it gets a brush of the window image
// under its client area, the same again while it stays there, and a new one after the image is
// rebuilt; a dialog procedure's own brush stays the answer.
TEST_F(DialogWnd, ChildrenAskingForColoursGetTheImageUnderThemUnlessTheProcedureAnswers) {
  ProcStaticBrush = nullptr;
  win::RegisterSystemControlClasses();
  TacDialogWnd* dialog = ShownDialog(kModal, 0, StaticColorsProc);
  const win::HWND wnd = dialog->Handle;
  const win::HWND child = win::CreateWindowExA(0, "Button", "Check", win::WS_CHILD | win::WS_VISIBLE | win::BS_CHECKBOX,
                                               30, 40, 90, 17, wnd, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  const std::unique_ptr<gui::TBitmap> target = graphics::MakeBitmap32(90, 17);
  const win::HDC dc = target->Canvas()->Handle();
  const auto ask = [&] {
    return reinterpret_cast<win::HBRUSH>(win::SendMessageA(wnd, win::WM_CTLCOLORSTATIC, reinterpret_cast<win::WPARAM>(dc),
                                                           reinterpret_cast<win::LPARAM>(child)));
  };
  const win::HBRUSH brush = ask();
  ASSERT_NE(brush, nullptr);
  EXPECT_NE(brush, win::GetSysColorBrush(win::COLOR_BTNFACE));
  EXPECT_EQ(ask(), brush);
  const win::RECT all{0, 0, 90, 17};
  win::FillRect(dc, &all, brush);
  int same = 0;
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 90; ++x)
      same += (uint32_t(target->Canvas()->Pixels(x, y)) & 0xFFFFFF) ==
              ImagePixel(dialog, dialog->ClientOffsetLeft() + 30 + x, dialog->ClientOffsetTop() + 40 + y);
  EXPECT_EQ(same, 90 * 17);

  dialog->CommonData->FBgDirty = true;
  EXPECT_EQ(win::GetObjectType(ask()), win::DWORD(win::OBJ_BRUSH));
  EXPECT_EQ(win::GetObjectType(brush), 0u) << "the brush of the old image is gone";

  ProcStaticBrush = win::CreateSolidBrush(0x0000FF);
  EXPECT_EQ(ask(), ProcStaticBrush);
  win::DeleteObject(ProcStaticBrush);
  ProcStaticBrush = nullptr;
}

// Labels made, asking for their colours and destroyed one after another, as a dialog that
// rebuilds its page does: none of their brushes outlives its label, also for a label that does
// not tell its parent it goes (its brush goes when the next child asks).
TEST_F(DialogWnd, TheBrushesOfDestroyedChildrenGoWithThem) {
  win::RegisterSystemControlClasses();
  const win::HWND wnd = ShownDialog(kModal)->Handle;
  const std::unique_ptr<gui::TBitmap> target = graphics::MakeBitmap32(90, 17);
  const auto label = [&](win::DWORD ExStyle) {
    return win::CreateWindowExA(ExStyle, "Static", "Label", win::WS_CHILD | win::WS_VISIBLE, 30, 40, 90, 17, wnd,
                                nullptr, nullptr, nullptr);
  };
  const auto ask = [&](win::HWND Child) {
    return reinterpret_cast<win::HBRUSH>(win::SendMessageA(wnd, win::WM_CTLCOLORSTATIC,
                                                           reinterpret_cast<win::WPARAM>(target->Canvas()->Handle()),
                                                           reinterpret_cast<win::LPARAM>(Child)));
  };
  const auto alive = [](const std::vector<win::HBRUSH>& Brushes) {
    return std::ranges::count_if(Brushes, [](win::HBRUSH B) { return win::GetObjectType(B) == win::OBJ_BRUSH; });
  };
  std::vector<win::HBRUSH> brushes;
  for (int i = 0; i < 2000; ++i) {
    const win::HWND child = label(0);
    brushes.push_back(ask(child));
    win::DestroyWindow(child);
  }
  EXPECT_EQ(std::ranges::count(brushes, nullptr), 0);
  EXPECT_EQ(alive(brushes), 0);

  const win::HWND silent = label(win::WS_EX_NOPARENTNOTIFY);
  const win::HBRUSH left = ask(silent);
  win::DestroyWindow(silent);
  const win::HWND next = label(0);
  ask(next);
  EXPECT_EQ(win::GetObjectType(left), 0u);
  win::DestroyWindow(next);
}

TEST_F(DialogWnd, ACommandThatMayCloseTakesAPictureThatGoesWhenTheDialogStays) {
  manager->AnimEffects()->DialogHide()->SetTime(120);
  const struct {
    const char* name;
    int command;
    bool closes;
    bool cover;  // a picture lies over the dialog while the dialog procedure handles it
  } cases[] = {
      {"cancel, dialog stays", win::IDCANCEL, false, true},
      {"yes, dialog stays", win::IDYES, false, true},
      {"ok", win::IDOK, false, false},
      {"no", win::IDNO, false, false},
      {"cancel, dialog hides", win::IDCANCEL, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TacDialogWnd* dialog = ShownDialog(kModal, 0, LoggingProc);
    const win::HWND wnd = dialog->Handle;
    const std::vector<win::HWND> before = VisibleWindows();
    log.WindowsBefore = before.size();
    log.CloseOnCommand = c.closes;
    win::SendMessageA(wnd, win::WM_COMMAND, win::WPARAM(c.command), 0);
    EXPECT_EQ(log.CoverSeenOnCommand, c.cover);
    session.PumpUntilIdle();
    // Afterwards no picture stays over a dialog that is still there; a hidden one fades
    // away in it.
    EXPECT_EQ(dialog->FHideCover, nullptr);
    if (c.closes) {
      ASSERT_NE(HideTimer, nullptr);
      EXPECT_NE(HideTimer->AnimationWindow(), nullptr);
      HideTimer->FreeAnimation();
    } else {
      EXPECT_EQ(VisibleWindows(), before);
      EXPECT_TRUE(win::IsWindowVisible(wnd));
    }
    win::DestroyWindow(wnd);
  }
}

TEST_F(DialogWnd, AShownDialogFadesInAboveItsPlaceThenShowsItself) {
  TLayeredRecorder recorder{session.Display()};
  manager->AnimEffects()->DialogShow()->SetTime(120);
  manager->AnimEffects()->DialogShow()->SetMode(atFading);
  TacDialogWnd* dialog = Adapt(MakeDialog(kModal));
  const win::HWND wnd = dialog->Handle;
  const win::DWORD start = win::GetTickCount();
  win::ShowWindow(wnd, win::SW_SHOWNORMAL);
  session.PumpUntilIdle();
  const win::HWND picture = recorder.FirstLayered(wnd);
  ASSERT_NE(picture, nullptr);
  const std::vector<TLayeredShot> shots = recorder.Of(picture);
  // Eleven passes 12 ms apart, each a step of 255 / 11, then the opaque picture.
  EXPECT_EQ(AlphasOf(shots), (std::vector<int>{23, 46, 70, 93, 116, 139, 162, 185, 209, 232, 255, 255}));
  for (size_t i = 0; i < 11 && i < shots.size(); ++i) EXPECT_EQ(shots[i].At - start, win::DWORD(12 * i)) << i;
  win::RECT r{};
  win::GetWindowRect(wnd, &r);
  EXPECT_EQ(shots.front().Rect.left, r.left);
  EXPECT_EQ(shots.front().Rect.top, r.top);
  EXPECT_EQ(shots.front().Rect.right, r.right);
  // The dialog shows, painting; the picture window is gone.
  EXPECT_TRUE(win::IsWindowVisible(wnd));
  EXPECT_FALSE(win::IsWindow(picture));
  EXPECT_FALSE(AnimationRunning);
  EXPECT_EQ(ScreenPixel(wnd, 150, 100), ImagePixel(dialog, 150, 100));
}

TEST_F(DialogWnd, ANewTitleIsPaintedIntoTheFrameAtOnce) {
  TacDialogWnd* dialog = ShownDialog(kModal);
  const win::HWND wnd = dialog->Handle;
  const int captionTop = dialog->FrameWidth(false), captionBottom = dialog->TitleAreaHeight();
  // The caption strip between the icon and the buttons, as the screen shows it.
  auto titleStrip = [&] {
    std::vector<uint32_t> pixels;
    for (int y = captionTop; y < captionBottom; ++y)
      for (int x = 30; x < 200; ++x) pixels.push_back(ScreenPixel(wnd, x, y));
    return pixels;
  };
  const std::vector<uint32_t> before = titleStrip();
  win::SetWindowTextA(wnd, "A much longer title");
  EXPECT_EQ(dialog->WindowText, "A much longer title");
  EXPECT_NE(titleStrip(), before);
  EXPECT_EQ(ScreenPixel(wnd, 60, captionTop + 4), ImagePixel(dialog, 60, captionTop + 4));
  SaveScreenshot(wnd, "dialog_new_title.png");
}

TEST_F(DialogWnd, AHiddenDialogFadesAwayInACoverAtItsPlaceWhenAHideTimeIsSet) {
  for (const int time : {0, 120}) {
    SCOPED_TRACE(time);
    manager->AnimEffects()->DialogHide()->SetTime(uint16_t(time));
    TacDialogWnd* dialog = ShownDialog(kModal);
    const win::HWND wnd = dialog->Handle;
    win::RECT r{};
    win::GetWindowRect(wnd, &r);
    win::ShowWindow(wnd, win::SW_HIDE);
    EXPECT_FALSE(win::IsWindowVisible(wnd));
    if (time == 0) {
      EXPECT_TRUE(HideTimer == nullptr || HideTimer->AnimationWindow() == nullptr);
    } else {
      ASSERT_NE(HideTimer, nullptr);
      gui::TForm* cover = HideTimer->AnimationWindow();
      ASSERT_NE(cover, nullptr);
      win::RECT c{};
      win::GetWindowRect(cover->Handle(), &c);
      EXPECT_EQ(c.left, r.left);
      EXPECT_EQ(c.top, r.top);
      EXPECT_EQ(c.right, r.right);
      EXPECT_EQ(c.bottom, r.bottom);
      EXPECT_TRUE(win::IsWindowVisible(cover->Handle()));
      HideTimer->FreeAnimation();
    }
    EXPECT_EQ(dialog->FHideCover, nullptr);
    win::DestroyWindow(wnd);
  }
}

}  // namespace
}  // namespace skin::testing
