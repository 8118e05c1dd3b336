// The provider's setters and the services its window procedure hands over: drawing the
// frame switched off and on, the border window and the skinned menus through their slots,
// the rubber band of ResizeMode rmBorder, the caption cover, the hide image and the
// maximised size.
#include <vector>

#include "platform/gui/controls/MenuComponents.h"
#include "skin/engine/ThemeBinding.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/tests/FormImageFixture.h"
#include "skin/forms/tests/FormProcFixture.h"

namespace skin::testing {
namespace {

class ProviderSetters : public FormProcTest {
protected:
  ~ProviderSetters() override {
    BorderFormSlots = saved;
    SkinnedMenuSlots = {};
    FormAnimationSlots = {};
    SetWindowThemeProc = savedTheme;
  }
  TSetWindowTheme savedTheme = SetWindowThemeProc;
  const TBorderFormSlots saved = BorderFormSlots;
};

// What the slots and the theme binding were asked, in order.
std::vector<std::string> Calls;

TEST_F(ProviderSetters, DrawingTheFrameOffGivesBackSystemMenuThemeAndRegion) {
  SetWindowThemeProc = [](win::HWND, const win::WCHAR* App, const win::WCHAR* Ids) -> win::HRESULT {
    Calls.push_back(App || Ids ? "theme off" : "theme back");
    return 0;
  };
  SkinnedMenuSlots.HookMainMenu = [](TsSkinManager*, gui::TMainMenu*, bool On) {
    Calls.push_back(On ? "menu skinned" : "menu back");
  };
  gui::TForm* form = MakeForm(gui::bsSizeable);
  AddMainMenu(form);
  TsSkinProvider* provider = Skin(form);
  form->Show();
  session.PumpUntilIdle();
  const win::HWND wnd = form->Handle();
  ASSERT_FALSE(win::GetWindowLongA(wnd, win::GWL_STYLE) & win::WS_SYSMENU);
  ASSERT_NE(RegionKind(form), win::ERROR);
  Calls.clear();
  provider->SetDrawNonClientArea(false);
  session.PumpUntilIdle();
  EXPECT_TRUE(win::GetWindowLongA(wnd, win::GWL_STYLE) & win::WS_SYSMENU);
  EXPECT_EQ(RegionKind(form), win::ERROR);
  // The form's scroll adapter gives the styles back as it goes, too.
  EXPECT_EQ(Calls, (std::vector<std::string>{"menu back", "theme back", "theme back"}));
  // The frame is the system's again: its hit test and its own caption.
  EXPECT_EQ(win::SendMessageA(wnd, win::WM_NCHITTEST, 0, win::MAKELPARAM(100 + 306, 80 + 11)),
            win::DefWindowProcA(wnd, win::WM_NCHITTEST, 0, win::MAKELPARAM(100 + 306, 80 + 11)));
  SaveScreenshot(wnd, "setters_frame_off.png");
  Calls.clear();
  provider->SetDrawNonClientArea(true);
  session.PumpUntilIdle();
  EXPECT_FALSE(win::GetWindowLongA(wnd, win::GWL_STYLE) & win::WS_SYSMENU);
  EXPECT_EQ(Calls, (std::vector<std::string>{"menu skinned", "theme off"}));
  EXPECT_NE(RegionKind(form), win::ERROR);
  EXPECT_EQ(session.PixelAt(wnd, 200, 12, false),
            [&] {
              const uint32_t bgra = static_cast<uint32_t*>(provider->SkinData()->Cache()->ScanLine(12))[200];
              return ((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16);
            }());
}

TEST_F(ProviderSetters, TheBorderWindowComesAndGoesThroughItsSlots) {
  static int token;
  BorderFormSlots = {};
  BorderFormSlots.Make = [](TsSkinProvider&) {
    Calls.push_back("make");
    return reinterpret_cast<TacBorderForm*>(&token);
  };
  BorderFormSlots.Free = [](TacBorderForm* Border) {
    Calls.push_back(Border == reinterpret_cast<TacBorderForm*>(&token) ? "free" : "free a stranger");
  };
  Calls.clear();
  // Hidden forms: nothing is painted with the stand-in border window.
  for (gui::TFormBorderStyle style : {gui::bsSizeable, gui::bsNone}) {
    gui::TForm* form = MakeForm(style);
    TsSkinProvider* provider = Skin(form);
    provider->UpdateExBorders(true);
    provider->UpdateExBorders(true);
    const bool made = provider->FExtBorder != nullptr;
    provider->SetDrawNonClientArea(false);
    EXPECT_EQ(provider->FExtBorder, nullptr);
    EXPECT_EQ(made, style == gui::bsSizeable);
    delete form;
  }
  EXPECT_EQ(Calls, (std::vector<std::string>{"make", "free"}));
}

TEST_F(ProviderSetters, FormMenusAreHandedToTheSkinnedMenus) {
  SkinnedMenuSlots.HookMainMenu = [](TsSkinManager*, gui::TMainMenu*, bool On) { Calls.push_back(std::string("main ") + (On ? "on" : "off")); };
  SkinnedMenuSlots.HookItem = [](TsSkinManager*, gui::TMenuItem* Item, bool On) {
    Calls.push_back("item " + Item->Caption() + (On ? " on" : " off"));
  };
  SkinnedMenuSlots.HookMenuComponent = [](TsSkinManager*, gui::TComponent* Menu, bool On) {
    Calls.push_back("popup " + std::string(Menu->Name()) + (On ? " on" : " off"));
  };
  gui::TForm* form = MakeForm(gui::bsSizeable);
  AddMainMenu(form);
  auto* popup = new gui::TPopupMenu(form);
  popup->SetName("Context");
  TsSkinProvider* provider = Skin(form);
  Calls.clear();
  provider->UpdateFormMenus(true);
  EXPECT_EQ(Calls, (std::vector<std::string>{"main on", "item File on", "popup Context on"}));
  Calls.clear();
  provider->UpdateFormMenus(false);
  EXPECT_EQ(Calls, (std::vector<std::string>{"main off", "item File off", "popup Context off"}));
}

// The rubber band runs no loop of its own: the form keeps the mouse captured and each input
// is handled as it comes. A press and a release without any move between them leave the
// form where it was; the first move only takes the mouse's place, the next ones size the
// frame by the edge pressed, and the release sizes the form to it.
TEST_F(ProviderSetters, AnRmBorderResizeWithoutAMoveLeavesTheBounds) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  ProviderOf(form)->SetResizeMode(rmBorder);
  const win::RECT before = Bounds(form);
  auto step = [&](display::InputEvent::Kind Kind, win::POINT At) {
    Queue(Kind, At);
    session.PumpUntilIdle();
  };
  const win::POINT edge = At(form, 318, 120);
  step(display::InputEvent::MouseMove, edge);
  step(display::InputEvent::ButtonDown, edge);
  EXPECT_TRUE(BorderDragActive);
  EXPECT_EQ(win::GetCapture(), form->Handle());
  step(display::InputEvent::ButtonUp, edge);
  EXPECT_FALSE(BorderDragActive);
  EXPECT_EQ(win::GetCapture(), nullptr);
  win::RECT after = Bounds(form);
  EXPECT_TRUE(after.left == before.left && after.top == before.top && after.right == before.right &&
              after.bottom == before.bottom);
  // Pressed on the left edge, the frame's left edge follows the mouse, the others stay.
  session.AdvanceTime(1000);
  const win::POINT left = At(form, 1, 120);
  step(display::InputEvent::MouseMove, left);
  step(display::InputEvent::ButtonDown, left);
  step(display::InputEvent::MouseMove, {left.x - 1, left.y + 1});
  step(display::InputEvent::MouseMove, {left.x - 41, left.y + 31});
  // Only the frame on the desktop moves while the button is held.
  EXPECT_EQ(Bounds(form).left, before.left);
  step(display::InputEvent::ButtonUp, {left.x - 41, left.y + 31});
  after = Bounds(form);
  EXPECT_EQ(after.left, before.left - 40);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(ProviderSetters, TheCaptionCoverNeverShowsWhileRedrawingIsOff) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  form->Perform(win::WM_SETREDRAW, 0, 0);
  provider->ShowCaptionCover(false);
  EXPECT_EQ(provider->FCaptionCover, nullptr);
  form->Perform(win::WM_SETREDRAW, 1, 0);
  EXPECT_EQ(provider->FRedrawLocks, 0);
  provider->ShowCaptionCover(false);
  ASSERT_NE(provider->FCaptionCover, nullptr);
  // Over the caption, in front of the form, without taking the activation.
  const win::RECT cover = Bounds(provider->FCaptionCover);
  EXPECT_EQ(cover.left, 100);
  EXPECT_EQ(cover.top, 80);
  EXPECT_EQ(cover.right, 420);
  EXPECT_EQ(cover.bottom, 80 + provider->HeaderHeight());
  EXPECT_TRUE(win::IsWindowVisible(provider->FCaptionCover->Handle()));
  EXPECT_EQ(provider->FCaptionCover->Tag(), OwnWindowTag);
  EXPECT_EQ(win::GetActiveWindow(), form->Handle());
  provider->HideCaptionCover();
  EXPECT_EQ(provider->FCaptionCover, nullptr);
}

// With a hide animation the form's picture is taken when it is asked to close; a second
// request takes none until the form has been shown again.
TEST_F(ProviderSetters, TheHideImageIsTakenOnceUntilTheFormIsShownAgain) {
  FormAnimationSlots.AnimateHide = [](TsSkinProvider&) {};
  manager->AnimEffects()->FormHide()->SetTime(200);
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  form->OnCloseQuery = [](gui::TObject*, bool& CanClose) { CanClose = false; };
  TsSkinProvider* provider = ProviderOf(form);
  auto& pixel = static_cast<uint32_t*>(provider->SkinData()->Cache()->ScanLine(120))[160];
  // The picture is the form as it shows: its client area painted over the frame's image.
  const uint32_t client = session.PixelAt(form->Handle(), 160, 120, false);
  win::SendMessageA(form->Handle(), win::WM_CLOSE, 0, 0);
  EXPECT_TRUE(provider->FFormFlags & ffHideImageTaken);
  pixel = 0xFF010203;
  win::SendMessageA(form->Handle(), win::WM_CLOSE, 0, 0);
  EXPECT_EQ(static_cast<uint32_t*>(provider->SkinData()->Cache()->ScanLine(120))[160], 0xFF010203u);
  form->Hide();
  session.PumpUntilIdle();
  form->Show();
  session.PumpUntilIdle();
  EXPECT_FALSE(provider->FFormFlags & ffHideImageTaken);
  win::SendMessageA(form->Handle(), win::WM_CLOSE, 0, 0);
  EXPECT_TRUE(provider->FFormFlags & ffHideImageTaken);
  EXPECT_EQ(ImageColor(provider->SkinData()->Cache(), 160, 120), client);
}

// Maximised, the form covers the work area with its system frame outside it.
TEST_F(ProviderSetters, AMaximisedFormFillsTheWorkAreaWithItsFrameOutside) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  gui::TRect area{};
  FormWorkArea(form, area);
  win::ShowWindow(form->Handle(), win::SW_MAXIMIZE);
  session.PumpUntilIdle();
  const win::RECT r = Bounds(form);
  const int a = win::GetSystemMetrics(win::SM_CXFRAME);
  EXPECT_EQ(r.left, area.left - a);
  EXPECT_EQ(r.top, area.top - a);
  EXPECT_EQ(r.right, area.right + a);
  EXPECT_EQ(r.bottom, area.bottom + a);
  EXPECT_EQ(passed.Count(win::WM_GETMINMAXINFO) > 0, true);
}

}  // namespace
}  // namespace skin::testing

namespace skin::testing {
namespace {

// The border window stretches a form to the work area's height and keeps its bounds; the
// next move gives the form its saved top and height back, as a move to another height keeps
// the saved height.
TEST_F(ProviderSetters, AStretchedFormMovedGetsItsSavedTopAndHeightBack) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  gui::TRect area{};
  FormWorkArea(form, area);
  struct TCase {
    const char* Name;
    int Dy;  // how far the form goes down
  } const cases[] = {{"sideways", 0}, {"sideways and down", 30}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    form->SetBounds(100, area.top, 320, gui::RectHeight(area));
    session.PumpUntilIdle();
    provider->FRestoreBounds = {100, 150, 320, 240};  // left, top, width, height
    provider->FFormFlags |= ffStretchedV;
    win::SetWindowPos(form->Handle(), nullptr, 150, area.top + c.Dy, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    session.PumpUntilIdle();
    const win::RECT r = Bounds(form);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, c.Dy ? area.top + c.Dy : 150);
    EXPECT_EQ(r.bottom - r.top, 240);
    EXPECT_FALSE(provider->FFormFlags & (ffStretchedV | ffStretchedH));
  }
}

}  // namespace
}  // namespace skin::testing
