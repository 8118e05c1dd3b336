// The skin's minimise and restore animation of the application's main form, on the composed
// headless screen in virtual time: the form minimised by its button or by the system command a
// taskbar click sends, the flying picture's alphas and places step by step, the taskbar it aims
// at, and the form given back.
#include <cmath>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Styles.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowClass.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ToolBar.h"
#include "skin/engine/tests/LayeredRecorder.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/IconicThumbnails.h"
#include "skin/forms/MinimizeAnimation.h"
#include "skin/forms/tests/FakeDwm.h"
#include "skin/forms/tests/FormImageFixture.h"
#include "skin/forms/tests/FormProcFixture.h"

namespace skin::testing {
namespace {

// A window of the taskbar's class, as the animation looks for it, at R.
class TTestTaskbar {
public:
  explicit TTestTaskbar(const win::RECT& R) {
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = win::DefWindowProcA;
    wc.lpszClassName = "Shell_TrayWnd";
    win::RegisterClassA(&wc);
    Wnd = win::CreateWindowExA(0, "Shell_TrayWnd", "", win::WS_POPUP, R.left, R.top, R.right - R.left,
                               R.bottom - R.top, nullptr, nullptr, nullptr, nullptr);
  }
  ~TTestTaskbar() {
    win::DestroyWindow(Wnd);
    win::UnregisterClassA("Shell_TrayWnd", nullptr);
  }
  TTestTaskbar(const TTestTaskbar&) = delete;
  TTestTaskbar& operator=(const TTestTaskbar&) = delete;
  win::HWND Wnd;
};

win::POINT CenterOf(const win::RECT& R) { return {(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }

class MinimizeAnimation : public FormProcTest {
protected:
  explicit MinimizeAnimation(kit::TSkin Skin = kit::FullSkin()) : FormProcTest(std::move(Skin)) {
    // Ticks of the animation's timer thread reach the form's thread through the application's window.
    gui::Application->Handle();
  }

  // The application's main form at (200, 150), 400 x 300 (centre (400, 300)), skinned and shown.
  gui::TForm* MainForm() {
    gui::TForm* form = nullptr;
    gui::Application->CreateForm(form);
    form->SetBounds(200, 150, 400, 300);
    form->SetCaption("Skinned");
    provider = Skin(form);
    form->Show();
    session.PumpUntilIdle();
    return form;
  }
  void SetTime(int Time) { manager->AnimEffects()->Minimizing()->SetTime(uint16_t(Time)); }
  TacMinTimer* Timer() const { return dynamic_cast<TacMinTimer*>(provider->FAnimTimer); }
  static void SysCommand(gui::TForm* Form, win::WPARAM Command) {
    win::SendMessageA(Form->Handle(), win::WM_SYSCOMMAND, Command, 0);
  }
  // Runs the animation the command starts to its end; answers the animation window's shots.
  std::vector<TLayeredShot> Animate(gui::TForm* Form, win::WPARAM Command, uint32_t Flag) {
    recorder.Clear();
    SysCommand(Form, Command);
    TacMinTimer* timer = Timer();
    if (!timer || !timer->AnimationWindow()) return {};
    const win::HWND anim = timer->AnimationWindow()->Handle();
    EXPECT_TRUE(ServeTicksUntil([&] { return !(provider->FFormFlags & Flag); }));
    return recorder.Of(anim);
  }
  // The shots the ticks made: those after the animation window's first picture (the cover's
  // own, made at once when the minimise starts).
  static std::vector<TLayeredShot> Ticks(std::vector<TLayeredShot> Shots) {
    if (!Shots.empty() && Shots.front().Alpha == 255) Shots.erase(Shots.begin());
    return Shots;
  }
  static void ExpectTwelveApart(const std::vector<TLayeredShot>& Shots) {
    for (size_t i = 1; i < Shots.size(); ++i) EXPECT_EQ(Shots[i].At - Shots[i - 1].At, 12u) << "step " << i;
  }
  static win::LONG ExStyle(gui::TForm* Form) { return win::GetWindowLongA(Form->Handle(), win::GWL_EXSTYLE); }
  // The composed screen as a PNG to look at.
  void SaveScreen(const std::string& Name) {
    win::Surface shot = session.Display().Screen();
    for (uint32_t& p : shot.pixels) p |= 0xFF000000;
    EXPECT_TRUE(display::SavePng(shot, Name));
  }

  TLayeredRecorder recorder{session.Display()};
  TFakeDwmModule dwm;
  TsSkinProvider* provider = nullptr;
};

std::vector<int> Falling(int From, int Step, int Count) {
  std::vector<int> v;
  for (int i = 1; i <= Count; ++i) v.push_back(From - Step * i);
  return v;
}

TEST_F(MinimizeAnimation, TheFormFadesOutInStepsOfItsAlphaOverFifteenAndComesBackToIt) {
  const struct {
    const char* name;
    bool alphaBlend;
    uint8_t alpha;
    std::vector<int> minimise, restore;  // the flying picture's alphas, tick by tick
  } cases[] = {
      // 200 ms: 16 steps; 255 / 15 = 17 a step, so the fifteenth reaches 0 and hides the picture.
      {"opaque", false, 255, Falling(255, 17, 14), [] {
         std::vector<int> v;
         for (int a = 17; a <= 238; a += 17) v.push_back(a);
         v.push_back(255);  // the form's own picture at its own alpha, as the form comes back
         return v;
       }()},
      // 128 / 15 = 8.53 a step, rounded each time.
      {"AlphaBlendValue 128", true, 128, {119, 110, 101, 92, 83, 74, 65, 56, 47, 38, 29, 20, 11, 2},
       {9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 99, 108, 117, 126, 128}},
      // The last restore step overshot to 135: the next minimise still fades from 128.
      {"AlphaBlendValue 128 again", true, 128, {119, 110, 101, 92, 83, 74, 65, 56, 47, 38, 29, 20, 11, 2},
       {9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 99, 108, 117, 126, 128}},
  };
  SetTime(200);
  gui::TForm* form = MainForm();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form->SetAlphaBlend(c.alphaBlend);
    form->SetAlphaBlendValue(c.alpha);
    session.PumpUntilIdle();
    const win::RECT before = Bounds(form);
    const std::vector<TLayeredShot> out = Ticks(Animate(form, win::SC_MINIMIZE, ffMinimizing));
    EXPECT_EQ(AlphasOf(out), c.minimise);
    ExpectTwelveApart(out);
    ASSERT_NE(Timer(), nullptr);
    EXPECT_EQ(Timer()->StepCount, 16);
    EXPECT_TRUE(win::IsIconic(form->Handle()));
    EXPECT_TRUE(Timer()->Minimized);
    EXPECT_FALSE(win::IsWindowVisible(Timer()->AnimationWindow()->Handle())) << "the picture is gone at alpha 0";
    EXPECT_FALSE(ExStyle(form) & win::WS_EX_LAYERED);

    const win::HWND anim = Timer()->AnimationWindow()->Handle();
    const std::vector<TLayeredShot> back = Animate(form, win::SC_RESTORE, ffRestoring);
    EXPECT_EQ(AlphasOf(back), c.restore);
    ExpectTwelveApart(std::vector<TLayeredShot>(back.begin(), back.end() - 1));
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.back().Rect, before) << "the last picture lies where the form was";
    // The form is back, at its own alpha, and the animation window is gone.
    EXPECT_FALSE(win::IsIconic(form->Handle()));
    EXPECT_EQ(Bounds(form), before);
    EXPECT_TRUE(win::IsWindowVisible(form->Handle()));
    EXPECT_FALSE(win::IsWindow(anim));
    EXPECT_EQ(Timer()->Cover, nullptr);
    EXPECT_FALSE(Timer()->Enabled());
    EXPECT_EQ(provider->FFormFlags & (ffMinimizing | ffRestoring), 0u);
    EXPECT_FALSE(provider->FShowAnimating);
    win::BYTE alpha = 0;
    if (c.alphaBlend) {
      ASSERT_TRUE(win::GetLayeredWindowAttributes(form->Handle(), nullptr, &alpha, nullptr));
      EXPECT_EQ(alpha, c.alpha);
    } else {
      EXPECT_FALSE(ExStyle(form) & win::WS_EX_LAYERED);
    }
  }
}

TEST_F(MinimizeAnimation, ATimeBelowOneStepRunsOneStep) {
  SetTime(6);
  gui::TForm* form = MainForm();
  const std::vector<TLayeredShot> out = Ticks(Animate(form, win::SC_MINIMIZE, ffMinimizing));
  EXPECT_TRUE(out.empty()) << "the one step reaches alpha 0 and shows nothing more";
  ASSERT_NE(Timer(), nullptr);
  EXPECT_EQ(Timer()->StepCount, 1);
  EXPECT_TRUE(std::isfinite(Timer()->DX) && std::isfinite(Timer()->DW));
  EXPECT_TRUE(win::IsIconic(form->Handle()));
  EXPECT_TRUE(Timer()->Minimized);
  EXPECT_TRUE(Animate(form, win::SC_RESTORE, ffRestoring).empty()) << "back in one step: the form itself at once";
  EXPECT_FALSE(win::IsIconic(form->Handle()));
  EXPECT_FALSE(ExStyle(form) & win::WS_EX_LAYERED);
}

TEST_F(MinimizeAnimation, ThePictureFliesToTheTaskbarsInnerEdgeOnTheFormsCentreLine) {
  const struct {
    const char* name;
    bool taskbar;
    win::RECT bar;
    bool composition;
    int side;
    win::RECT target;
  } cases[] = {
      {"left edge", true, {0, 0, 40, 1024}, false, tsLeft, {40, 300, 40, 300}},
      {"top edge", true, {0, 0, 1280, 40}, false, tsTop, {400, 40, 400, 40}},
      {"right edge", true, {1240, 0, 1280, 1024}, false, tsRight, {1240, 300, 1240, 300}},
      {"bottom edge", true, {0, 984, 1280, 1024}, false, tsBottom, {400, 984, 400, 984}},
      {"bottom edge, composition on", true, {0, 984, 1280, 1024}, true, tsBottom, {400, 984, 400, 984}},
      {"left edge, composition on", true, {0, 0, 40, 1024}, true, tsLeft, {40, 300, 40, 300}},
      {"no taskbar", false, {}, false, tsNone, {0, 0, 0, 0}},
  };
  SetTime(200);
  gui::TForm* form = MainForm();
  const win::POINT source = CenterOf(Bounds(form));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TTestTaskbar> bar;
    if (c.taskbar) bar = std::make_unique<TTestTaskbar>(c.bar);
    FakeDwm::composition = c.composition;
    const std::vector<TLayeredShot> out = Ticks(Animate(form, win::SC_MINIMIZE, ffMinimizing));
    ASSERT_NE(Timer(), nullptr);
    EXPECT_EQ(Timer()->TargetRect, c.target);
    EXPECT_EQ(Timer()->TaskbarSide, c.side);
    EXPECT_TRUE(win::IsIconic(form->Handle()));
    ASSERT_EQ(out.size(), 14u);
    // Every picture lies nearer to the target than the one before, on the form's centre line
    // for a taskbar on the side.
    const win::POINT target = CenterOf(c.target);
    double last = std::hypot(source.x - target.x, source.y - target.y);
    for (const TLayeredShot& s : out) {
      const win::POINT p = CenterOf(s.Rect);
      if (c.side == tsLeft || c.side == tsRight) {
        EXPECT_EQ(p.y, source.y);
      }
      if (c.side == tsTop || c.side == tsBottom) {
        EXPECT_EQ(p.x, source.x);
      }
      const double d = std::hypot(p.x - target.x, p.y - target.y);
      EXPECT_LT(d, last);
      last = d;
    }
    // The picture shrinks with every step, the taskbar stays above it.
    for (size_t i = 1; i < out.size(); ++i)
      EXPECT_LT(out[i].Opaque.right - out[i].Opaque.left, out[i - 1].Opaque.right - out[i - 1].Opaque.left);
    Animate(form, win::SC_RESTORE, ffRestoring);
    EXPECT_FALSE(win::IsIconic(form->Handle()));
    EXPECT_EQ(CenterOf(Bounds(form)).x, source.x);
  }
}

// The shell's task list inside the taskbar: a tool bar whose buttons keep their program's
// application window as item data.
class TTestTaskList {
public:
  explicit TTestTaskList(win::HWND Taskbar) {
    win::RegisterCommonControlClasses();
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = win::DefWindowProcA;
    for (const char* name : {"ReBarWindow32", "MSTaskSwWClass"}) {
      wc.lpszClassName = name;
      win::RegisterClassA(&wc);
    }
    constexpr win::DWORD child = win::WS_CHILD | win::WS_VISIBLE;
    const win::HWND rebar = win::CreateWindowExA(0, "ReBarWindow32", "", child, 60, 0, 1000, 40, Taskbar, nullptr, nullptr, nullptr);
    const win::HWND tasks = win::CreateWindowExA(0, "MSTaskSwWClass", "", child, 10, 0, 900, 40, rebar, nullptr, nullptr, nullptr);
    List = win::CreateWindowExA(0, win::TOOLBARCLASSNAMEA, "", child | win::CCS_NORESIZE | win::CCS_NOPARENTALIGN, 0, 2,
                                800, 36, tasks, nullptr, nullptr, nullptr);
    win::SendMessageA(List, win::TB_BUTTONSTRUCTSIZE, sizeof(win::TBBUTTON), 0);
    win::SendMessageA(List, win::TB_SETBUTTONSIZE, 0, win::MAKELPARAM(120, 32));
  }
  ~TTestTaskList() {
    win::UnregisterClassA("MSTaskSwWClass", nullptr);
    win::UnregisterClassA("ReBarWindow32", nullptr);
  }
  TTestTaskList(const TTestTaskList&) = delete;
  TTestTaskList& operator=(const TTestTaskList&) = delete;
  void Add(win::HWND Program, win::BYTE Style = win::BTNS_BUTTON, win::BYTE State = win::TBSTATE_ENABLED) {
    win::TBBUTTON button{};
    button.iBitmap = -2;
    button.idCommand = int(++count);
    button.fsState = State;
    button.fsStyle = Style;
    button.dwData = reinterpret_cast<uintptr_t>(Program);
    win::SendMessageA(List, win::TB_ADDBUTTONS, 1, win::LPARAM(&button));
  }
  // Button I on the screen.
  win::RECT ScreenRect(int I) const {
    win::RECT item{}, place{};
    win::SendMessageA(List, win::TB_GETITEMRECT, win::WPARAM(I), win::LPARAM(&item));
    win::GetWindowRect(List, &place);
    return {item.left + place.left, item.top + place.top, item.right + place.left, item.bottom + place.top};
  }
  win::HWND List;

private:
  int count = 0;
};

// Where the program's button lies in the shell's task list, the picture flies to it; the
// taskbar's edge stays the target without one, or under a composed desktop.
TEST_F(MinimizeAnimation, ThePictureFliesToTheProgramsTaskbarButtonWhereTheShellShowsOne) {
  SetTime(200);
  gui::TForm* form = MainForm();
  const win::RECT source = Bounds(form);
  const win::HWND app = gui::Application->Handle();
  const struct {
    const char* name;
    bool ours, hidden, composition;
  } cases[] = {
      {"our button", true, false, false},
      {"our button, composition on", true, false, true},
      {"our button hidden", true, true, false},
      {"only other programs' buttons", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTestTaskbar bar({0, 984, 1280, 1024});
    TTestTaskList list(bar.Wnd);
    list.Add(form->Handle());  // another window than the application's
    list.Add(app, win::BTNS_SEP);
    list.Add(nullptr);
    if (c.ours) list.Add(app, win::BTNS_BUTTON, c.hidden ? win::TBSTATE_HIDDEN : win::TBSTATE_ENABLED);
    FakeDwm::composition = c.composition;
    const bool toButton = c.ours && !c.hidden && !c.composition;
    const win::RECT target = toButton ? list.ScreenRect(3) : win::RECT{400, 984, 400, 984};
    ASSERT_NE(target.left, toButton ? target.right : 0);
    const std::vector<TLayeredShot> out = Ticks(Animate(form, win::SC_MINIMIZE, ffMinimizing));
    ASSERT_NE(Timer(), nullptr);
    EXPECT_EQ(Timer()->TargetRect, target);
    EXPECT_EQ(Timer()->TaskbarSide, toButton ? tsNone : tsBottom);
    // Sixteen steps: the last picture (step 14; the 15th reaches alpha 0) lies 14/16 of the
    // way from the form to the target, edge by edge.
    ASSERT_EQ(out.size(), 14u);
    const TLayeredShot& last = out.back();
    const win::RECT shown{last.Rect.left + last.Opaque.left, last.Rect.top + last.Opaque.top,
                          last.Rect.left + last.Opaque.right, last.Rect.top + last.Opaque.bottom};
    auto along = [](int From, int To) { return From + (To - From) * 14 / 16; };
    const win::POINT end = CenterOf(shown), aim = {along(CenterOf(source).x, CenterOf(target).x),
                                                   along(CenterOf(source).y, CenterOf(target).y)};
    EXPECT_NEAR(end.x, aim.x, 2);
    EXPECT_NEAR(end.y, aim.y, 2);
    EXPECT_NEAR(shown.right - shown.left,
                along(source.right - source.left, target.right - target.left), 2);
    EXPECT_NEAR(shown.bottom - shown.top,
                along(source.bottom - source.top, target.bottom - target.top), 2);
    Animate(form, win::SC_RESTORE, ffRestoring);
    EXPECT_EQ(Bounds(form), source);
  }
}

TEST_F(MinimizeAnimation, MinimisingAgainWhileItRunsDoesNothing) {
  SetTime(200);
  gui::TForm* form = MainForm();
  recorder.Clear();
  SysCommand(form, win::SC_MINIMIZE);
  TacMinTimer* timer = Timer();
  ASSERT_NE(timer, nullptr);
  const win::HWND anim = timer->AnimationWindow()->Handle();
  ASSERT_TRUE(ServeTicksUntil([&] { return Ticks(recorder.Of(anim)).size() >= 3; }));
  provider->StartMinimizeAnim();
  SysCommand(form, win::SC_MINIMIZE);
  EXPECT_EQ(Timer(), timer);
  EXPECT_EQ(timer->AnimationWindow()->Handle(), anim);
  ASSERT_TRUE(ServeTicksUntil([&] { return !(provider->FFormFlags & ffMinimizing); }));
  EXPECT_EQ(AlphasOf(Ticks(recorder.Of(anim))), Falling(255, 17, 14)) << "one run, not started again";
}

TEST_F(MinimizeAnimation, RestoringWithoutItsMinimiseAnswersFalseAndChangesNothing) {
  gui::TForm* form = MainForm();
  EXPECT_FALSE(provider->StartRestoreAnim()) << "no timer";
  EXPECT_EQ(provider->FAnimTimer, nullptr);
  EXPECT_EQ(provider->FFormFlags & (ffMinimizing | ffRestoring), 0u);
  EXPECT_FALSE(provider->FShowAnimating);
  EXPECT_FALSE(ExStyle(form) & win::WS_EX_LAYERED);

  // With its timer: not while the animation is off, and not a second time.
  SetTime(200);
  Animate(form, win::SC_MINIMIZE, ffMinimizing);
  manager->AnimEffects()->Minimizing()->SetActive(false);
  EXPECT_FALSE(provider->StartRestoreAnim());
  EXPECT_FALSE(provider->FFormFlags & ffRestoring);
  manager->AnimEffects()->Minimizing()->SetActive(true);
  EXPECT_TRUE(provider->StartRestoreAnim());
  EXPECT_FALSE(provider->StartRestoreAnim());
  EXPECT_TRUE(ServeTicksUntil([&] { return !(provider->FFormFlags & ffRestoring); }));
}

// The whole way as the user goes it: the minimise button, the taskbar's restore, with the
// picture the taskbar's thumbnail takes meanwhile.
TEST_F(MinimizeAnimation, TheMinimiseButtonSendsTheFormToTheTaskbarAndTheTaskbarBringsItBack) {
  SetTime(200);
  graphics::IconicPreviews = true;
  TTestTaskbar bar({0, 984, 1280, 1024});
  gui::TForm* form = MainForm();
  const win::RECT before = Bounds(form);
  const uint32_t title = session.Display().Screen().pixels[size_t(before.top + 12) * 1280 + size_t(before.left + 200)];
  EXPECT_EQ(FormAnimationSlots.MinimizedImage(*provider), nullptr);

  recorder.Clear();
  const TacCaptionButton& button = provider->FMinButton;
  ClickAt(At(form, (button.Rect.left + button.Rect.right) / 2, (button.Rect.top + button.Rect.bottom) / 2));
  TacMinTimer* timer = Timer();
  ASSERT_NE(timer, nullptr) << "the click started the minimise animation";
  const win::HWND anim = timer->AnimationWindow()->Handle();
  EXPECT_EQ(FakeDwm::attributes.back(), (std::pair<win::DWORD, win::BOOL>{10, 1})) << "the thumbnail is ours";
  // Mid-flight: half faded, the picture between the form's place and the taskbar.
  ASSERT_TRUE(ServeTicksUntil([&] { return Ticks(recorder.Of(anim)).size() >= 7; }));
  SaveScreen("minimize_midflight.png");
  const TLayeredShot mid = recorder.Of(anim).back();
  EXPECT_EQ(mid.Alpha, 255 - 7 * 17);
  EXPECT_GT(CenterOf(mid.Rect).y, 300);
  EXPECT_LT(mid.Rect.right - mid.Rect.left, 0 + 400 + 1);
  EXPECT_TRUE(win::IsIconic(form->Handle())) << "the form itself is minimised at once, invisibly";
  ASSERT_TRUE(ServeTicksUntil([&] { return !(provider->FFormFlags & ffMinimizing); }));

  gui::TBitmap* picture = FormAnimationSlots.MinimizedImage(*provider);
  ASSERT_NE(picture, nullptr) << "kept for the taskbar's thumbnail";
  EXPECT_EQ(picture->Width(), 400);
  EXPECT_EQ(picture->Height(), 300);
  SaveImage(picture, "minimize_picture.png");
  // The taskbar asks for a thumbnail of the minimised form: it gets that picture, fitted.
  win::SendMessageA(form->Handle(), WM_DWMSENDICONICTHUMBNAIL, 0, win::LPARAM((200 << 16) | 200));
  ASSERT_EQ(FakeDwm::thumbnails.size(), 1u);
  EXPECT_EQ(FakeDwm::thumbnails[0].Width, 200);
  EXPECT_EQ(FakeDwm::thumbnails[0].Height, 150);

  win::PostMessageA(form->Handle(), win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
  session.PumpUntilIdle();
  ASSERT_TRUE(ServeTicksUntil([&] { return !(provider->FFormFlags & ffRestoring); }));
  EXPECT_EQ(FakeDwm::attributes.back(), (std::pair<win::DWORD, win::BOOL>{10, 0}));
  EXPECT_EQ(FormAnimationSlots.MinimizedImage(*provider), nullptr);
  EXPECT_EQ(Bounds(form), before);
  session.PumpUntilIdle();
  SaveScreen("minimize_restored.png");
  EXPECT_EQ(session.Display().Screen().pixels[size_t(before.top + 12) * 1280 + size_t(before.left + 200)], title)
      << "the form shows its title again";
}

TEST_F(MinimizeAnimation, TheFormComesBackByRestoreOrMaximise) {
  const struct {
    const char* name;
    win::WPARAM command;
    bool zoomed;
  } cases[] = {
      {"restore", win::SC_RESTORE, false},
      {"maximise", win::SC_MAXIMIZE, true},
  };
  SetTime(120);
  gui::TForm* form = MainForm();
  const win::RECT before = Bounds(form);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Animate(form, win::SC_MINIMIZE, ffMinimizing);
    ASSERT_TRUE(win::IsIconic(form->Handle()));
    const std::vector<TLayeredShot> back = Animate(form, c.command, ffRestoring);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.back().Rect, before) << "the picture grows back to where the form was";
    EXPECT_FALSE(win::IsIconic(form->Handle()));
    EXPECT_EQ(bool(win::IsZoomed(form->Handle())), c.zoomed);
    EXPECT_FALSE(ExStyle(form) & win::WS_EX_LAYERED);
    EXPECT_FALSE(provider->FShowAnimating);
    if (c.zoomed) SysCommand(form, win::SC_RESTORE);
    session.PumpUntilIdle();
    EXPECT_EQ(Bounds(form), before);
  }
}

TEST_F(MinimizeAnimation, AMovedTaskbarIsWhereTheRestoreStarts) {
  SetTime(120);
  TTestTaskbar bar({0, 984, 1280, 1024});
  gui::TForm* form = MainForm();
  Animate(form, win::SC_MINIMIZE, ffMinimizing);
  ASSERT_NE(Timer(), nullptr);
  EXPECT_EQ(Timer()->TaskbarSide, tsBottom);
  // The taskbar goes to the left edge, and the system says the work area changed.
  win::SetWindowPos(bar.Wnd, nullptr, 0, 0, 40, 1024, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  win::SendMessageA(form->Handle(), win::WM_SETTINGCHANGE, win::SPI_SETWORKAREA, 0);
  EXPECT_EQ(Timer()->TaskbarSide, tsLeft);
  EXPECT_EQ(Timer()->TargetRect, (win::RECT{40, 300, 40, 300}));
  EXPECT_EQ(Timer()->CurrentRect(), Timer()->TargetRect);
  const std::vector<TLayeredShot> back = Animate(form, win::SC_RESTORE, ffRestoring);
  ASSERT_GE(back.size(), 2u);
  EXPECT_LT(CenterOf(back.front().Rect).x, 100) << "the first picture rises from the left edge";
  EXPECT_EQ(CenterOf(back.front().Rect).y, 300);
  EXPECT_EQ(back.back().Rect, Bounds(form));
}

// The restore command from the taskbar (to the application's window) for a main form the
// skin did not minimise with its animation.
TEST_F(MinimizeAnimation, AFormMinimisedWithoutTheAnimationIsRestoredAtOnce) {
  const struct {
    const char* name;
    bool hideImageTaken;
  } cases[] = {
      {"minimised by the system", false},
      {"hidden by the skin with its picture taken", true},
  };
  gui::TForm* form = MainForm();
  const win::RECT before = Bounds(form);
  TacMinimizing* minimizing = manager->AnimEffects()->Minimizing();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    minimizing->SetActive(false);
    SysCommand(form, win::SC_MINIMIZE);
    ASSERT_TRUE(win::IsIconic(form->Handle()));
    minimizing->SetActive(true);
    if (c.hideImageTaken) provider->FFormFlags |= ffHideImageTaken;
    recorder.Clear();
    win::SendMessageA(gui::Application->Handle(), win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
    session.PumpUntilIdle();
    EXPECT_EQ(manager->SysCommandState(), 1);
    EXPECT_FALSE(win::IsIconic(form->Handle()));
    EXPECT_EQ(Bounds(form), before);
    EXPECT_EQ(provider->FAnimTimer, nullptr) << "nothing to animate";
    EXPECT_EQ(provider->FFormFlags & (ffHideImageTaken | ffRestoring), 0u);
    EXPECT_FALSE(ExStyle(form) & win::WS_EX_LAYERED);
    EXPECT_FALSE(win::IsIconic(gui::Application->Handle())) << "the command went no further";
  }
}

// With an extended border the border window itself carries the picture, and shows the form's
// border again afterwards.
class MinimizeWithBorder : public MinimizeAnimation {
protected:
  MinimizeWithBorder() : MinimizeAnimation(kit::ExtendedSkin()) { manager->SetExtendedBorders(true); }
};

TEST_F(MinimizeWithBorder, TheBorderWindowFliesAndComesBack) {
  SetTime(120);
  gui::TForm* form = MainForm();
  ASSERT_NE(provider->FExtBorder, nullptr);
  const win::HWND border = provider->FExtBorder->Wnd();
  win::RECT shown{};
  win::GetWindowRect(border, &shown);
  const std::vector<TLayeredShot> out = Ticks(Animate(form, win::SC_MINIMIZE, ffMinimizing));
  ASSERT_NE(Timer(), nullptr);
  EXPECT_EQ(Timer()->AnimationWindow(), provider->FExtBorder->BorderWnd);
  EXPECT_EQ(Timer()->Cover, nullptr);
  EXPECT_EQ(Timer()->SourceRect, shown) << "the picture is the whole image, shadow included";
  // 120 ms: 10 steps of 255 / 9 = 28.33, each rounded from the last.
  EXPECT_EQ(AlphasOf(out), (std::vector<int>{227, 199, 171, 143, 115, 87, 59, 31, 3}));
  ExpectTwelveApart(out);
  EXPECT_FALSE(win::IsWindowVisible(border));
  EXPECT_FALSE(provider->FExtBorder->Updating);

  const std::vector<TLayeredShot> back = Animate(form, win::SC_RESTORE, ffRestoring);
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back.back().Rect, shown);
  EXPECT_EQ(provider->FExtBorder->Wnd(), border) << "the border window stays the form's";
  EXPECT_TRUE(win::IsWindowVisible(border));
  EXPECT_FALSE(provider->FExtBorder->Updating);
  EXPECT_FALSE(win::IsIconic(form->Handle()));
  win::RECT after{};
  win::GetWindowRect(border, &after);
  EXPECT_EQ(after, shown);
}

// The border window is freed while the form lies minimised (the extended borders are switched
// off): the restore has no window to fly in, and still gives the form back.
TEST_F(MinimizeWithBorder, ABorderThatWentWhileMinimisedStillGivesTheFormBack) {
  SetTime(120);
  gui::TForm* form = MainForm();
  const win::RECT before = Bounds(form);
  Animate(form, win::SC_MINIMIZE, ffMinimizing);
  manager->SetExtendedBorders(false);
  session.PumpUntilIdle();
  ASSERT_EQ(provider->FExtBorder, nullptr);
  ASSERT_NE(Timer(), nullptr);
  EXPECT_EQ(Timer()->AnimationWindow(), nullptr);
  SysCommand(form, win::SC_RESTORE);
  ASSERT_TRUE(ServeTicksUntil([&] { return !(provider->FFormFlags & ffRestoring); }));
  EXPECT_FALSE(win::IsIconic(form->Handle()));
  EXPECT_TRUE(win::IsWindowVisible(form->Handle()));
  EXPECT_FALSE(ExStyle(form) & win::WS_EX_LAYERED) << "not left invisible";
  EXPECT_FALSE(provider->FShowAnimating);
  EXPECT_EQ(Bounds(form), before);
}

}  // namespace
}  // namespace skin::testing
