// Dialogs skinned by the window hook under the kit's "Extended" skin with extended borders on:
// the border window around a real dialog on the composed headless screen, following it, going
// with it and with the manager's switch, and worked with injected mouse input.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/animations/FormAnimations.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/SBAnimation.h"
#include "skin/forms/tests/DialogBlendFixture.h"

namespace skin::testing {
namespace {

constexpr win::DWORD kThickSizeable = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_THICKFRAME;
constexpr uint32_t kBelowColorRef = 0x00FF00;  // COLORREF: lime

// A borderless pop-up under the dialogs that fills the screen with lime and records the mouse
// messages reaching it (the hook leaves a pop-up without a border alone).
struct TBelow {
  static inline std::vector<win::UINT> Mouse;
  static win::LRESULT Proc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
    if (Msg >= win::WM_MOUSEMOVE && Msg <= win::WM_MBUTTONDBLCLK) Mouse.push_back(Msg);
    if (Msg == win::WM_ERASEBKGND) {
      win::RECT r{};
      win::GetClientRect(Wnd, &r);
      const win::HBRUSH brush = win::CreateSolidBrush(kBelowColorRef);
      win::FillRect(reinterpret_cast<win::HDC>(WParam), &r, brush);
      win::DeleteObject(brush);
      return 1;
    }
    return win::DefWindowProcA(Wnd, Msg, WParam, LParam);
  }
  static win::HWND Make() {
    static const bool registered = [] {
      win::WNDCLASSA wc{};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "QBelowDialogs";
      return win::RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    Mouse.clear();
    return win::CreateWindowExA(0, "QBelowDialogs", "", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 1280, 1024, nullptr,
                                nullptr, nullptr, nullptr);
  }
};

win::RECT Bounds(win::HWND Wnd) {
  win::RECT r{};
  win::GetWindowRect(Wnd, &r);
  return r;
}
// The dialog's border window; 0 without one.
win::HWND BorderWnd(TacDialogWnd* D) { return D && D->FExtBorder ? D->FExtBorder->Wnd() : nullptr; }
// A point of the window image (border-window coordinates) on the screen.
win::POINT OnScreen(TacDialogWnd* D, gui::TPoint P) {
  const win::RECT r = Bounds(BorderWnd(D));
  return {r.left + P.x, r.top + P.y};
}
// A BGRA pixel as a colour value (red in the low byte).
uint32_t Rgb(uint32_t Bgra) { return ((Bgra >> 16) & 0xFF) | (Bgra & 0xFF00) | ((Bgra & 0xFF) << 16); }
// The dialog's window region's box in window coordinates; empty when it has none.
win::RECT RegionBox(win::HWND Wnd) {
  win::RECT box{};
  const win::HRGN region = win::CreateRectRgn(0, 0, 0, 0);
  if (win::GetWindowRgn(Wnd, region) != win::ERROR) win::GetRgnBox(region, &box);
  win::DeleteObject(region);
  return box;
}
// The client area in window coordinates.
win::RECT ClientInWindow(win::HWND Wnd) {
  win::RECT client{};
  win::GetClientRect(Wnd, &client);
  win::POINT origin{0, 0};
  win::ClientToScreen(Wnd, &origin);
  const win::RECT r = Bounds(Wnd);
  return {origin.x - r.left, origin.y - r.top, origin.x - r.left + client.right, origin.y - r.top + client.bottom};
}

class DialogBorder : public DialogInputTest {
protected:
  DialogBorder() : DialogInputTest(kit::ExtendedSkin()) {
    manager->SetExtendedBorders(true);
    manager->Effects()->SetAllowGlowing(false);
    below = TBelow::Make();
    session.PumpUntilIdle();
  }
  ~DialogBorder() override {
    win::SetDialogResponder(nullptr);
    win::DestroyWindow(below);
    // The hide timer goes with the application.
    HideTimer = nullptr;
  }

  uint32_t ScreenPixel(win::POINT P) {
    return Rgb(session.Display().Screen().pixels[size_t(P.y) * 1280 + size_t(P.x)]);
  }
  // The composed screen around R, as a PNG to look at.
  void SaveScreen(win::RECT R, const std::string& Name) {
    const win::Surface& screen = session.Display().Screen();
    win::Surface shot;
    const int left = std::max<int>(0, R.left - 10), top = std::max<int>(0, R.top - 10);
    shot.Resize(std::min<int>(1280 - left, R.right - R.left + 20), std::min<int>(1024 - top, R.bottom - R.top + 20));
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        shot.Row(y)[x] = screen.pixels[size_t(top + y) * 1280 + size_t(left + x)] | 0xFF000000;
    EXPECT_TRUE(display::SavePng(shot, Name));
  }
  // The picture the display shows for the border window (premultiplied BGRA).
  uint32_t Shown(TacDialogWnd* D, gui::TPoint P) {
    const display::WindowInfo* info = session.Display().Info(BorderWnd(D));
    return info->pixels->pixels[size_t(P.y) * size_t(info->pixels->width) + size_t(P.x)];
  }
  int BorderHit(TacDialogWnd* D, gui::TPoint P) {
    const win::POINT s = OnScreen(D, P);
    return D->FExtBorder->GetHitCode(gui::TMessage{win::WM_NCHITTEST, 0, win::MAKELPARAM(s.x, s.y), 0});
  }
  win::HWND below = nullptr;
};

TEST_F(DialogBorder, TheDialogImageWithFrameTitleAndShadowLiesRightBehindTheDialog) {
  const win::HWND wnd = ShownDialog(kThickSizeable | kBoxes);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d);
  ASSERT_TRUE(d->FExtBorder);
  const win::HWND border = BorderWnd(d);
  gui::TBitmap* image = d->CommonData->Cache();
  const win::RECT r = Bounds(border), f = Bounds(wnd);
  EXPECT_EQ(r.right - r.left, image->Width());
  EXPECT_EQ(r.bottom - r.top, image->Height());
  EXPECT_EQ(f.left - r.left, d->FExtBorder->OwnerOffsetLeft());
  EXPECT_EQ(f.top - r.top, d->FExtBorder->OwnerOffsetTop());
  // Wider by the extended frame and the shadow on both sides, taller by the title and frame.
  const gui::TRect s = manager->ShadowMargins();
  const int delta = GetExBorderDelta(d->FExtBorder.get());
  EXPECT_GT(delta, 0);
  EXPECT_EQ(image->Width(), (f.right - f.left) + 2 * delta + s.left + s.right);
  EXPECT_EQ(win::GetWindow(wnd, win::GW_HWNDNEXT), border) << "right behind the dialog";
  EXPECT_EQ(win::GetWindowLongA(border, win::GWL_EXSTYLE), 0x08080080);
  const display::WindowInfo* info = session.Display().Info(border);
  ASSERT_TRUE(info && info->visible && info->perPixelAlpha);
  for (int y = 0; y < image->Height(); y += 7)
    for (int x = 0; x < image->Width(); x += 5)
      ASSERT_EQ(Shown(d, {x, y}), static_cast<const uint32_t*>(image->ScanLine(y))[x]) << x << ", " << y;

  // The dialog keeps only its client area; frame and title are the border window's.
  const win::RECT client = ClientInWindow(wnd), region = RegionBox(wnd);
  EXPECT_EQ(region.left, client.left);
  EXPECT_EQ(region.top, client.top);
  EXPECT_EQ(region.right, client.right);
  EXPECT_EQ(region.bottom, client.bottom);
  // On the screen: the extended title above the dialog is the image, the client the dialog.
  const win::POINT title = OnScreen(d, {image->Width() / 2, s.top + 3});
  EXPECT_LT(title.y, f.top);
  ASSERT_EQ(static_cast<const uint32_t*>(image->ScanLine(s.top + 3))[image->Width() / 2] >> 24, 255u);
  EXPECT_EQ(ScreenPixel(title), ImageColor(image, image->Width() / 2, s.top + 3));
  const win::POINT inside{(f.left + f.right) / 2, f.top + client.top + 5};
  EXPECT_EQ(ScreenPixel(inside), session.PixelAt(wnd, inside.x - f.left, inside.y - f.top, false));
  // The caption buttons are in the image where the border window shows them.
  EXPECT_EQ(ImageAt(*d, d->FCloseButton.Rect), Frame("BICONCLOSE", 0));
  EXPECT_EQ(ScreenPixel(OnScreen(d, Middle(d->FCloseButton.Rect))), Frame("BICONCLOSE", 0));
  SaveScreen(r, "dialog_extended_border.png");
}

// A dialog shown as it was made, without its text set again: the border window paints the
// title before the dialog paints any frame of its own, and still shows the icon and the text
// the dialog was made with, as the image rebuilt afterwards does.
TEST_F(DialogBorder, ADialogShownAsMadeHasItsIconAndTextOnTheBorderWindow) {
  const win::HWND wnd = Dialog(kThickSizeable | kBoxes);
  win::ShowWindow(wnd, win::SW_SHOW);
  session.PumpUntilIdle();
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d && d->FExtBorder);
  SaveScreen(Bounds(BorderWnd(d)), "dialog_border_title_as_made.png");
  const gui::TRect icon = d->TitleIconRect();
  const int y0 = icon.top - 4, y1 = icon.bottom + 4;
  const int buttons = std::min({d->FMinButton.Rect.left, d->FMaxButton.Rect.left, d->FCloseButton.Rect.left});
  const auto strip = [&] {
    std::vector<uint32_t> pixels;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < buttons; ++x) pixels.push_back(Shown(d, {x, y}));
    return pixels;
  };
  const std::vector<uint32_t> first = strip();
  // The title's background, just left of the icon.
  const uint32_t back = Shown(d, {icon.left - 2, (icon.top + icon.bottom) / 2});
  EXPECT_NE(Shown(d, {(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2}), back) << "the icon";
  int left = buttons, right = -1;
  for (int y = y0; y < y1; ++y)
    for (int x = icon.right + 1; x < buttons; ++x)
      if (Shown(d, {x, y}) != back) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // Wider than the caption's box around an empty text (8 pixels).
  EXPECT_GT(right - left, 20) << "the caption text";
  d->CommonData->FBgDirty = true;
  d->RefreshBorderWnd(true);
  session.PumpUntilIdle();
  EXPECT_EQ(strip(), first);
}

// Moved, sized, hidden, shown again and destroyed: the border window goes along.
TEST_F(DialogBorder, TheBorderWindowFollowsTheDialogAndGoesWithIt) {
  const win::HWND wnd = ShownDialog(kThickSizeable | kBoxes);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d && d->FExtBorder);
  const win::RECT before = Bounds(BorderWnd(d));
  win::SetWindowPos(wnd, nullptr, 260, 190, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  session.PumpUntilIdle();
  win::RECT after = Bounds(BorderWnd(d));
  EXPECT_EQ(after.left - before.left, 60);
  EXPECT_EQ(after.top - before.top, 40);
  EXPECT_EQ(after.right - after.left, before.right - before.left);

  win::SetWindowPos(wnd, nullptr, 0, 0, 420, 330, win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  session.PumpUntilIdle();
  after = Bounds(BorderWnd(d));
  EXPECT_EQ((after.right - after.left) - (before.right - before.left), 420 - 360);
  EXPECT_EQ((after.bottom - after.top) - (before.bottom - before.top), 330 - 300);
  EXPECT_EQ(d->CommonData->Cache()->Width(), after.right - after.left);
  const win::RECT client = ClientInWindow(wnd), region = RegionBox(wnd);
  EXPECT_EQ(region.right, client.right) << "the hole follows the new client area";
  EXPECT_EQ(region.bottom, client.bottom);

  const win::HWND first = BorderWnd(d);
  win::ShowWindow(wnd, win::SW_HIDE);
  session.PumpUntilIdle();
  EXPECT_FALSE(d->FExtBorder);
  EXPECT_FALSE(win::IsWindow(first));
  win::ShowWindow(wnd, win::SW_SHOW);
  session.PumpUntilIdle();
  ASSERT_TRUE(d->FExtBorder) << "shown again, the dialog gets its border back";
  const win::HWND second = BorderWnd(d);
  EXPECT_TRUE(win::IsWindowVisible(second));
  EXPECT_EQ(Bounds(second).left, after.left);

  win::DestroyWindow(wnd);
  session.PumpUntilIdle();
  EXPECT_FALSE(win::IsWindow(second));
}

// Counts the parent-background changes a child of the dialog is told of.
int ParentBgChanges = 0;
win::LRESULT CountingChildProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
  if (Msg == SM_ALPHACMD && SkinCmdOf(WParam) == SMC_PARENTBGCHANGED) ++ParentBgChanges;
  return win::DefWindowProcA(Wnd, Msg, WParam, LParam);
}

// A resize that leaves the window's size rebuilds nothing; a real one rebuilds the image, and
// the children hear of it when the section's background follows the changed dimension.
TEST_F(DialogBorder, AResizedDialogRebuildsOnlyForANewSizeAndTellsItsChildrenWhenTheirBackgroundChanged) {
  win::WNDCLASSA wc{};
  wc.lpfnWndProc = &CountingChildProc;
  wc.lpszClassName = "QuorvexBgChild";
  win::RegisterClassA(&wc);
  const win::HWND wnd = ShownDialog(kThickSizeable | kBoxes);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d && d->FExtBorder);
  Child(wnd, "QuorvexBgChild", win::WS_VISIBLE, {10, 10, 60, 40});
  session.PumpUntilIdle();
  gui::TBitmap* image = d->CommonData->Cache();
  ASSERT_NE(image, nullptr);
  // A mark in the image survives a WM_SIZE of the same size.
  const auto mark = [&] { return static_cast<uint32_t*>(image->ScanLine(image->Height() / 2))[image->Width() / 2]; };
  static_cast<uint32_t*>(image->ScanLine(image->Height() / 2))[image->Width() / 2] = 0xFF123456;
  const win::RECT client = ClientInWindow(wnd);
  ParentBgChanges = 0;
  win::SendMessageA(wnd, win::WM_SIZE, win::SIZE_RESTORED,
                    win::MAKELPARAM(client.right - client.left, client.bottom - client.top));
  session.PumpUntilIdle();
  EXPECT_EQ(mark(), 0xFF123456u);
  EXPECT_EQ(ParentBgChanges, 0);

  struct TCase {
    uint16_t BgKind;
    int Width, Height;
    int Told;
  } const cases[] = {
      {bgkWithWidth, 400, 300, 1},   // wider: a width-dependent background changed
      {bgkWithHeight, 440, 300, 0},  // wider again, but the background follows the height only
      {bgkWithHeight, 440, 340, 1},
      {0, 460, 360, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
    ParentBgChanges = 0;
    d->CommonData->FBgKind = c.BgKind;
    win::SetWindowPos(wnd, nullptr, 0, 0, c.Width, c.Height, win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    session.PumpUntilIdle();
    EXPECT_EQ(ParentBgChanges, c.Told);
    image = d->CommonData->Cache();
    EXPECT_EQ(image->Width(), Bounds(BorderWnd(d)).right - Bounds(BorderWnd(d)).left);
  }
  SaveScreen(Bounds(BorderWnd(d)), "dialog_resized_border.png");
  win::DestroyWindow(wnd);
  win::UnregisterClassA("QuorvexBgChild", nullptr);
}

// The manager's switch: off, the dialog paints its own frame again inside its own region; on,
// the border window is back.
TEST_F(DialogBorder, TheBorderWindowGoesAndComesWithTheManagersExtendedBorders) {
  const win::HWND wnd = ShownDialog(kThickSizeable | kBoxes);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d && d->FExtBorder);
  const win::HWND border = BorderWnd(d);
  manager->SetExtendedBorders(false);
  session.PumpUntilIdle();
  EXPECT_FALSE(d->FExtBorder);
  EXPECT_FALSE(win::IsWindow(border));
  const win::RECT f = Bounds(wnd);
  EXPECT_EQ(d->CommonData->Cache()->Width(), f.right - f.left);
  const win::RECT region = RegionBox(wnd);
  EXPECT_EQ(region.top, 0) << "the title is the dialog's own again";
  EXPECT_EQ(region.right, f.right - f.left);
  // The screen shows the dialog's own title and buttons.
  EXPECT_TRUE(ScreenShowsImage(wnd, *d, d->FCloseButton.Rect));
  EXPECT_EQ(ScreenAt(wnd, d->FCloseButton.Rect), Frame("BICONCLOSE", 0));
  SaveScreen(f, "dialog_extended_off.png");

  manager->SetExtendedBorders(true);
  session.PumpUntilIdle();
  ASSERT_TRUE(d->FExtBorder);
  EXPECT_TRUE(win::IsWindowVisible(BorderWnd(d)));
  EXPECT_EQ(RegionBox(wnd).top, ClientInWindow(wnd).top);
}

// Where the border window answers the mouse, by the dialog's buttons and frame.
TEST_F(DialogBorder, TheBorderWindowAnswersTheHitCodesOfTheDialogsTitleFrameAndButtons) {
  const win::HWND wnd = ShownDialog(kThickSizeable | kBoxes, win::WS_EX_CONTEXTHELP);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d && d->FExtBorder);
  const gui::TRect s = manager->ShadowMargins();
  gui::TBitmap* image = d->CommonData->Cache();
  const int f = GetWndFrameWidth(wnd, d->FExtBorder.get(), false);
  const int titleRow = Middle(d->FCloseButton.Rect).y;
  const struct {
    const char* what;
    gui::TPoint at;
    int code;
  } cases[] = {
      {"icon", Middle(d->TitleIconRect()), win::HTSYSMENU},
      {"close", Middle(d->FCloseButton.Rect), win::HTCLOSE},
      {"maximise", Middle(d->FMaxButton.Rect), win::HTMAXBUTTON},
      {"minimise", Middle(d->FMinButton.Rect), win::HTMINBUTTON},
      {"help", Middle(d->FHelpButton.Rect), win::HTHELP},
      {"title", {image->Width() / 2, titleRow}, win::HTCAPTION},
      {"left edge", {s.left + f / 2, image->Height() / 2}, win::HTLEFT},
      {"bottom right corner", {image->Width() - s.right - 1, image->Height() - s.bottom - 1}, win::HTBOTTOMRIGHT},
      {"over the client area", {image->Width() / 2, image->Height() / 2}, win::HTTRANSPARENT},
  };
  for (const auto& c : cases) EXPECT_EQ(BorderHit(d, c.at), c.code) << c.what;
  // The buttons are hot while the mouse is on them.
  EXPECT_EQ(d->FHotHitCode, 0);
  BorderHit(d, Middle(d->FCloseButton.Rect));
  EXPECT_EQ(d->FHotHitCode, win::HTCLOSE);
  // A disabled dialog lets the mouse through its whole border window.
  win::EnableWindow(wnd, false);
  EXPECT_EQ(BorderHit(d, Middle(d->FCloseButton.Rect)), win::HTTRANSPARENT);
  const win::POINT p = OnScreen(d, Middle(d->FCloseButton.Rect));
  EXPECT_EQ(win::SendMessageA(BorderWnd(d), win::WM_NCHITTEST, 0, win::MAKELPARAM(p.x, p.y)), win::HTTRANSPARENT);
}

// Clicks on the border window as a user gives them: the buttons act, the title drags the
// dialog, a press let go off its button does nothing, the shadow lets the mouse through.
TEST_F(DialogBorder, ClicksOnTheBorderWindowWorkTheDialog) {
  {
    const win::HWND wnd = ShownDialog(kThickSizeable | kBoxes);
    TacDialogWnd* d = AdapterOf(wnd);
    ASSERT_TRUE(d && d->FExtBorder);
    ClickAt(OnScreen(d, Middle(d->FMinButton.Rect)));
    EXPECT_TRUE(win::IsIconic(wnd)) << "the minimise button through the border window";
    win::DestroyWindow(wnd);
  }
  {
    const win::HWND wnd = ShownDialog(kThickSizeable | kBoxes);
    TacDialogWnd* d = AdapterOf(wnd);
    ASSERT_TRUE(d && d->FExtBorder);
    const win::RECT before = Bounds(wnd);
    const win::POINT from = OnScreen(d, {d->CommonData->Cache()->Width() / 2, Middle(d->FCloseButton.Rect).y});
    DragOn(session, from, {from.x + 50, from.y + 20});
    const win::RECT after = Bounds(wnd);
    EXPECT_EQ(after.left - before.left, 50) << "dragged by the extended title";
    EXPECT_EQ(after.top - before.top, 20);
    EXPECT_EQ(Bounds(BorderWnd(d)).left - after.left, -d->FExtBorder->OwnerOffsetLeft());

    // Pressed on close and let go on the title: nothing; a click on close: closed.
    DragOn(session, OnScreen(d, Middle(d->FCloseButton.Rect)), from);
    EXPECT_TRUE(win::IsWindow(wnd));
    EXPECT_TRUE(commands.empty());
    const win::HWND border = BorderWnd(d);
    ClickAt(OnScreen(d, Middle(d->FCloseButton.Rect)));
    EXPECT_FALSE(win::IsWindow(wnd));
    EXPECT_EQ(commands, std::vector<int>{win::IDCANCEL});
    EXPECT_FALSE(win::IsWindow(border));
  }
  {
    // The left shadow, halfway down: the window below gets the click.
    const win::HWND wnd = ShownDialog(kThickSizeable | kBoxes);
    TacDialogWnd* d = AdapterOf(wnd);
    ASSERT_TRUE(d && d->FExtBorder);
    const gui::TRect s = manager->ShadowMargins();
    ASSERT_GT(s.left, 2);
    TBelow::Mouse.clear();
    ClickAt(OnScreen(d, {1, d->CommonData->Cache()->Height() / 2}));
    EXPECT_NE(std::find(TBelow::Mouse.begin(), TBelow::Mouse.end(), win::WM_LBUTTONDOWN), TBelow::Mouse.end());
    EXPECT_TRUE(win::IsWindow(wnd));
  }
}

// The caption buttons change state in the window image and the border window shows it: at
// once without glowing, through a fade placed over the border window's button with it.
TEST_F(DialogBorder, CaptionButtonsRepaintIntoTheBorderWindow) {
  const win::HWND wnd = ShownDialog(kThickSizeable | kBoxes);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d && d->FExtBorder);
  const gui::TRect close = d->FCloseButton.Rect;
  MoveTo(OnScreen(d, Middle(close)));
  EXPECT_EQ(d->FHotHitCode, win::HTCLOSE);
  EXPECT_EQ(d->FCloseButton.State, 1);
  EXPECT_EQ(Rgb(Shown(d, Middle(close))), Frame("BICONCLOSE", 1));
  EXPECT_EQ(ScreenPixel(OnScreen(d, Middle(close))), Frame("BICONCLOSE", 1));
  Press(OnScreen(d, Middle(close)));
  EXPECT_EQ(d->FCloseButton.State, 2);
  EXPECT_EQ(ScreenPixel(OnScreen(d, Middle(close))), Frame("BICONCLOSE", 2));
  Release(OnScreen(d, {d->CommonData->Cache()->Width() / 2, d->CommonData->Cache()->Height() / 2}));
  MoveTo(OnScreen(d, {d->CommonData->Cache()->Width() / 2, d->CommonData->Cache()->Height() / 2}));
  EXPECT_EQ(d->FCloseButton.State, 0);
  EXPECT_EQ(ScreenPixel(OnScreen(d, Middle(close))), Frame("BICONCLOSE", 0));

  manager->Effects()->SetAllowGlowing(true);
  MoveTo(OnScreen(d, Middle(d->FMaxButton.Rect)));
  TacSBAnimation* fade = d->FMaxButton.Animation;
  ASSERT_TRUE(fade);
  ASSERT_TRUE(fade->GlowWnd);
  // The fade window lies over the button as the border window shows it.
  const win::RECT glow = Bounds(fade->GlowWnd->Handle());
  const win::POINT button = OnScreen(d, Middle(d->FMaxButton.Rect));
  EXPECT_TRUE(glow.left <= button.x && button.x < glow.right && glow.top <= button.y && button.y < glow.bottom);
}

// With a hide time, a command that may close takes the dialog's picture into the border
// window; the dialog that stays gets its live frame back, the one that goes fades away in its
// own border window at its place.
TEST_F(DialogBorder, AClosingDialogFadesAwayInItsBorderWindow) {
  manager->AnimEffects()->DialogHide()->SetTime(120);
  const win::HWND wnd = ShownDialog(kThickSizeable | kBoxes);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d && d->FExtBorder);
  const win::HWND border = BorderWnd(d);
  const win::RECT r = Bounds(border);
  ASSERT_NE(RegionBox(border).right, 0) << "the hole over the client area";
  // Yes does not close the test dialogs.
  win::SendMessageA(wnd, win::WM_COMMAND, win::IDYES, 0);
  EXPECT_EQ(RegionBox(border).right, 0) << "the whole picture meanwhile";
  session.PumpUntilIdle();
  ASSERT_TRUE(d->FExtBorder);
  EXPECT_FALSE(d->FExtBorder->Updating);
  EXPECT_NE(RegionBox(border).right, 0) << "the live frame again";
  EXPECT_TRUE(HideTimer == nullptr || HideTimer->AnimationWindow() == nullptr);

  win::SendMessageA(wnd, win::WM_COMMAND, win::IDCANCEL, 0);
  EXPECT_FALSE(win::IsWindow(wnd));
  ASSERT_NE(HideTimer, nullptr);
  gui::TForm* fading = HideTimer->AnimationWindow();
  ASSERT_NE(fading, nullptr);
  EXPECT_EQ(fading->Handle(), border) << "the border window itself fades";
  const win::RECT f = Bounds(border);
  EXPECT_EQ(f.left, r.left);
  EXPECT_EQ(f.top, r.top);
  EXPECT_EQ(f.right, r.right);
  EXPECT_TRUE(win::IsWindowVisible(border));
  EXPECT_EQ(RegionBox(border).right, 0);
  HideTimer->FreeAnimation();
  EXPECT_FALSE(win::IsWindow(border));
}

// A real double click on the title icon: the first press drops the system menu, the second
// ends it and closes the dialog. Through the border window and on a dialog without one.
TEST_F(DialogBorder, ADoubleClickOnTheIconClosesTheDialog) {
  for (const bool extended : {true, false}) {
    SCOPED_TRACE(extended ? "extended" : "own frame");
    manager->SetExtendedBorders(extended);
    commands.clear();
    sysCommands.clear();
    const win::HWND wnd = ShownDialog(kDialogStyle);
    TacDialogWnd* d = AdapterOf(wnd);
    ASSERT_TRUE(d);
    ASSERT_EQ(bool(d->FExtBorder), extended);
    const gui::TPoint at = Middle(d->TitleIconRect());
    const win::POINT icon = extended ? OnScreen(d, at) : Screen(wnd, at);
    DoubleClickOn(session, icon);
    EXPECT_FALSE(win::IsWindow(wnd));
    EXPECT_EQ(commands, std::vector<int>{win::IDCANCEL});
    EXPECT_NE(std::find(sysCommands.begin(), sysCommands.end(), int(win::SC_CLOSE)), sysCommands.end());
  }
  // One click leaves the menu open (the responder closes it) and the dialog there.
  manager->SetExtendedBorders(true);
  const win::HWND wnd = ShownDialog(kDialogStyle);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d);
  int menus = 0;
  win::SetDialogResponder([&](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
    menus += Info.Kind == "Menu";
    return -1;
  });
  ClickAt(OnScreen(d, Middle(d->TitleIconRect())));
  EXPECT_EQ(menus, 1);
  EXPECT_TRUE(win::IsWindow(wnd));
}

class DialogBorderBlend : public DialogBlendTest {
protected:
  DialogBorderBlend() : DialogBlendTest(kit::ExtendedSkin()) { manager->SetExtendedBorders(true); }
};

// Dragged by the extended title, the border window carries the whole dialog and fades; the
// dialog waits behind it, invisible, and is where it was dropped afterwards.
TEST_F(DialogBorderBlend, TheBorderWindowFadesWhileTheDialogIsDragged) {
  BlendOn(170);
  const win::HWND wnd = ShownDialog(kThickSizeable | kBoxes);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d && d->FExtBorder);
  const win::HWND border = BorderWnd(d);
  const win::RECT before = Bounds(wnd);
  const win::POINT from = OnScreen(d, {d->CommonData->Cache()->Width() / 2, Middle(d->FCloseButton.Rect).y});
  const win::POINT to{from.x + 40, from.y + 30};
  bool hidden = true, whole = true;
  DragWhileFading(border, from, to, [&](const TLayeredShot& Shot) {
    if (!(d->FFormFlags & dffBlendOnMoving) || Shot.Alpha == 255) return;
    // While it fades the dialog shows nothing and the border window has no hole.
    hidden = hidden && (win::GetWindowLongA(wnd, win::GWL_EXSTYLE) & win::WS_EX_LAYERED);
    whole = whole && RegionBox(border).right == 0;
  });
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(whole);
  std::vector<int> alphas = AlphasOf(recorder.Of(border));
  alphas.erase(std::unique(alphas.begin(), alphas.end()), alphas.end());
  const auto first = std::find(alphas.begin(), alphas.end(), 253);
  ASSERT_NE(first, alphas.end()) << ::testing::PrintToString(alphas);
  ASSERT_GE(alphas.end() - first, 4) << ::testing::PrintToString(alphas);
  EXPECT_EQ(std::vector<int>(first, first + 4), (std::vector<int>{253, 251, 249, 247}));
  // Afterwards: the dialog where it was dropped, opaque, the border window opaque behind it
  // with the client hole again.
  const win::RECT after = Bounds(wnd);
  EXPECT_EQ(after.left, before.left + 40);
  EXPECT_EQ(after.top, before.top + 30);
  EXPECT_FALSE(win::GetWindowLongA(wnd, win::GWL_EXSTYLE) & win::WS_EX_LAYERED);
  EXPECT_FALSE(d->FBlendTimer);
  ASSERT_TRUE(d->FExtBorder);
  EXPECT_EQ(Bounds(BorderWnd(d)).left, after.left - d->FExtBorder->OwnerOffsetLeft());
  EXPECT_EQ(win::GetWindow(wnd, win::GW_HWNDNEXT), BorderWnd(d));
  EXPECT_EQ(recorder.Of(BorderWnd(d)).back().Alpha, 255);
  EXPECT_NE(RegionBox(BorderWnd(d)).right, 0);
}

}  // namespace
}  // namespace skin::testing
