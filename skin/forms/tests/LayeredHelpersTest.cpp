// The skinning's layered windows on the composed headless screen: pictures with per-pixel
// alpha, the layered state switched for animations, the cover form, and the pictures handed
// to a recording stand-in of the window manager (with its composition switch).
#include "skin/engine/paint/LayeredHelpers.h"

#include <memory>
#include <utility>
#include <vector>

#include "graphics/DwmBinding.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/HResult.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/kernel/SystemInfo.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/WindowClass.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/IconicThumbnails.h"
#include "skin/forms/tests/FakeDwm.h"
#include "skin/forms/tests/FormProcFixture.h"

namespace skin::testing {
namespace {

// Pixels read by ScreenAt have red in bits 16 to 23, while the gui colours keep red in the low
// byte, so a window made with gui::clRed is compared with 0xFFFF0000.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00;  // opaque BGRA

class LayeredHelpers : public FormProcTest {
protected:
  // Runs even when a failed assertion ends a test early, so a system version reported for one test
  // never reaches the next. IconicPictures inherits this for its "older system" case.
  ~LayeredHelpers() override { win::SetReportedVersion(win::kSystemMajorVersion, win::kSystemMinorVersion); }

  // As a member it is in place before the test body runs and stays until after it. What it records
  // is read through FakeDwm, and tests looping over cases clear those lists first, so that counts
  // belong to one case.
  TFakeDwmModule dwm;

  // A borderless plain window filled with Color, shown.
  gui::TForm* PlainWindow(gui::TColor Color, int Left, int Top, int Width, int Height) {
    auto* form = new gui::TForm(gui::Application);
    // Without a border the form's own colour reaches its outermost pixels, so any point within the
    // bounds can be compared with Color.
    form->SetBorderStyle(gui::bsNone);
    form->SetBounds(Left, Top, Width, Height);
    form->SetColor(Color);
    form->Show();
    session.PumpUntilIdle();
    return form;
  }
  // A picture whose left half is fully transparent and right half opaque red.
  static std::unique_ptr<gui::TBitmap> HalfRed(int Width, int Height) {
    auto bitmap = graphics::MakeBitmap32(Width, Height);
    for (int y = 0; y < Height; ++y) {
      auto* row = static_cast<uint32_t*>(bitmap->ScanLine(y));
      // Zero and opaque red are the same with or without premultiplied alpha, so the expected
      // pixels don't depend on that conversion. With a width of 200, columns 0 to 99 are
      // transparent and 100 to 199 red.
      for (int x = 0; x < Width; ++x) row[x] = x < Width / 2 ? 0 : kRed;
    }
    return bitmap;
  }
  // The screen is one array with rows of 1280 pixels: (120, 150) is at 150 * 1280 + 120 = 192120.
  // The alpha byte is forced to 0xFF so that a pixel compares equal to the opaque constants
  // whatever alpha is stored.
  uint32_t ScreenAt(int X, int Y) { return session.Display().Screen().pixels[size_t(Y) * 1280 + size_t(X)] | 0xFF000000; }
  static win::LONG ExStyle(win::HWND Wnd) { return win::GetWindowLongA(Wnd, win::GWL_EXSTYLE); }
  // Reads the window's own style bit, which says nothing about its opacity: a layered window with
  // alpha 1 still counts as visible here.
  static bool Visible(win::HWND Wnd) { return win::GetWindowLongA(Wnd, win::GWL_STYLE) & win::WS_VISIBLE; }
};

TEST_F(LayeredHelpers, APictureShowsWithItsOwnAlphaOverTheWindowBelow) {
  // Shown first and at the same place, so the blue window covers it completely; green can appear
  // on the screen only through a transparent part of the upper window.
  PlainWindow(gui::clLime, 100, 100, 200, 100);
  gui::TForm* top = PlainWindow(gui::clBlue, 100, 100, 200, 100);
  const win::HWND wnd = top->Handle();
  ASSERT_FALSE(ExStyle(wnd) & win::WS_EX_LAYERED);

  auto picture = HalfRed(200, 100);
  UpdateLayeredBmp(wnd, picture.get(), 255, nullptr);
  EXPECT_TRUE(ExStyle(wnd) & win::WS_EX_LAYERED);
  // The window starts at x = 100, so screen column 120 is picture column 20, in the transparent
  // half, and 280 is column 180, in the red half.
  EXPECT_EQ(ScreenAt(120, 150), kGreen) << "the transparent half shows the window below";
  EXPECT_EQ(ScreenAt(280, 150), kRed);

  // Moved by the position; the constant alpha mixes the picture with what lies below.
  const win::POINT to{400, 300};
  UpdateLayeredBmp(wnd, picture.get(), 128, &to);
  EXPECT_EQ(Bounds(top).left, 400);
  EXPECT_EQ(Bounds(top).top, 300);
  // At the new position (580, 350) is picture point (180, 50), again in the red half.
  const uint32_t mixed = ScreenAt(580, 350);
  // Red channel only: 255 * 128 / 255 = 128 from the picture plus 58 * 127 / 255 = 28 from the
  // desktop's 0x3A gives 156. The tolerance of 2 allows for different rounding in the blend.
  EXPECT_NEAR(int((mixed >> 16) & 0xFF), 0xFF * 128 / 255 + 0x3A * 127 / 255, 2) << std::hex << mixed;
  EXPECT_EQ(session.Display().Info(wnd)->alpha, 128);

  // Without a picture the window shows nothing at all.
  UpdateLayeredBmp(wnd, nullptr, 255, nullptr);
  EXPECT_EQ(ScreenAt(580, 350), 0xFF3A6EA5u) << "the desktop";
  EXPECT_EQ(Bounds(top).right - Bounds(top).left, 200) << "the window keeps its size";
}

// The answer of SetLayeredStyle tells the caller whether it added the style and so has to remove
// it again. It is true in the first case only; a window layered beforehand keeps both its style
// and its alpha.
TEST_F(LayeredHelpers, LayeredStyleIsTakenOffOnlyByWhoeverPutItOn) {
  const struct {
    const char* what;
    bool layeredBefore, on, functions;
    bool answer, layeredAfter, visibleAfter;
  } cases[] = {
      {"on", false, true, true, true, true, true},
      {"on, already layered: the caller must not take it off later", true, true, true, false, true, true},
      {"off", true, false, true, false, false, false},
      {"on without the layered functions", false, true, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gui::TForm* form = PlainWindow(gui::clBlue, 100, 100, 200, 100);
    const win::HWND wnd = form->Handle();
    if (c.layeredBefore) {
      win::SetWindowLongA(wnd, win::GWL_EXSTYLE, ExStyle(wnd) | win::WS_EX_LAYERED);
      // An alpha of 200 marks the earlier state: had the call set the window up anew, the check
      // below would read 1 instead.
      win::SetLayeredWindowAttributes(wnd, 0, 200, win::LWA_ALPHA);
    }
    // The function pointer is global, so it is put back right after the call. The expectation in
    // between is not fatal and cannot skip the restoring line.
    const auto bound = graphics::SetLayeredWindowAttributesProc;
    if (!c.functions) graphics::SetLayeredWindowAttributesProc = nullptr;
    EXPECT_EQ(SetLayeredStyle(wnd, c.on), c.answer);
    graphics::SetLayeredWindowAttributesProc = bound;
    EXPECT_EQ(bool(ExStyle(wnd) & win::WS_EX_LAYERED), c.layeredAfter);
    EXPECT_EQ(Visible(wnd), c.visibleAfter);
    win::BYTE alpha = 0;
    if (c.layeredAfter && win::GetLayeredWindowAttributes(wnd, nullptr, &alpha, nullptr)) {
      EXPECT_EQ(alpha, c.layeredBefore ? 200 : 1) << "alpha 1: painting goes on, nothing shows";
    }
    delete form;
  }
}

TEST_F(LayeredHelpers, TheCoverShowsTheWindowsLookAndShapeOnTopOfIt) {
  for (bool withRegion : {true, false}) {
    SCOPED_TRACE(withRegion ? "with a region" : "without a region");
    gui::TForm* form = PlainWindow(gui::clRed, 100, 100, 200, 100);
    const win::HWND wnd = form->Handle();
    // The system owns the region once it is set, so it is not deleted here. The window's corner
    // point (1, 1) lies outside this ellipse and its centre inside, which is what the two pixel
    // checks further down rely on.
    if (withRegion) win::SetWindowRgn(wnd, win::CreateEllipticRgn(0, 0, 200, 100), true);
    session.PumpUntilIdle();

    // The caller owns the returned form. It is released before the window it covers is deleted.
    std::unique_ptr<gui::TForm> cover(MakeCoverForm(wnd));
    const win::HWND coverWnd = cover->Handle();
    EXPECT_EQ(cover->Tag(), -98);
    EXPECT_EQ(ExStyle(coverWnd) & (win::WS_EX_TOOLWINDOW | win::WS_EX_NOACTIVATE | win::WS_EX_LAYERED),
              win::LONG(win::WS_EX_TOOLWINDOW | win::WS_EX_NOACTIVATE | win::WS_EX_LAYERED));
    EXPECT_EQ(Bounds(cover.get()).left, 100);
    EXPECT_EQ(Bounds(cover.get()).bottom, 200);
    EXPECT_TRUE(Visible(coverWnd));
    // GW_HWNDPREV gives the next window up in the Z order, so equality means that nothing lies
    // between the two.
    EXPECT_EQ(win::GetWindow(wnd, win::GW_HWNDPREV), coverWnd) << "right above the window";
    EXPECT_NE(win::GetForegroundWindow(), coverWnd);

    // The window goes; the cover still shows it, in its shape.
    form->Hide();
    session.PumpUntilIdle();
    EXPECT_EQ(ScreenAt(200, 150), 0xFFFF0000u);
    EXPECT_EQ(ScreenAt(101, 101), withRegion ? 0xFF3A6EA5u : 0xFFFF0000u);
    // GetWindowRgn copies into a region that must already exist, and returns ERROR for a window
    // without one. This copy stays the test's own and is deleted after the check.
    const win::HRGN region = win::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(win::GetWindowRgn(coverWnd, region) != win::ERROR, withRegion);
    win::DeleteObject(region);
    cover.reset();
    delete form;
  }
}

TEST_F(LayeredHelpers, TransitionsAreSwitchedOnlyWhileComposing) {
  gui::TForm* form = PlainWindow(gui::clBlue, 100, 100, 200, 100);
  SetDwmTransitions(form->Handle(), true);
  EXPECT_TRUE(FakeDwm::attributes.empty()) << "composition off";
  FakeDwm::composition = true;
  SetDwmTransitions(form->Handle(), true);
  SetDwmTransitions(form->Handle(), false);
  // The value is a "forced off" flag, so passing true disables the transitions. Exactly two
  // entries also show that the call made before composition was switched on was not stored and
  // sent later.
  const std::vector<std::pair<win::DWORD, win::BOOL>> expected{{3, 1}, {3, 0}};
  EXPECT_EQ(FakeDwm::attributes, expected);
}

TEST_F(LayeredHelpers, TheSkinnedFormForcesItsTransitionsOffUntilTheSkinGoes) {
  FakeDwm::composition = true;
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
  // Must be fatal, because back() on an empty vector is undefined. Only the last entry is
  // compared, since that is the state the window is left in.
  ASSERT_FALSE(FakeDwm::attributes.empty());
  EXPECT_EQ(FakeDwm::attributes.back(), (std::pair<win::DWORD, win::BOOL>{3, 1}));
  manager->SetActive(false);
  session.PumpUntilIdle();
  EXPECT_EQ(FakeDwm::attributes.back(), (std::pair<win::DWORD, win::BOOL>{3, 0}));
  delete form;
}

TEST_F(LayeredHelpers, TheTaskbarIsFoundByItsClass) {
  EXPECT_EQ(FindTaskbarWindow(), nullptr);
  win::WNDCLASSA wc{};
  wc.lpfnWndProc = win::DefWindowProcA;
  wc.lpszClassName = "Shell_TrayWnd";
  win::RegisterClassA(&wc);
  const win::HWND tray = win::CreateWindowExA(0, "Shell_TrayWnd", "", win::WS_POPUP, 0, 0, 40, 1024, nullptr,
                                              nullptr, nullptr, nullptr);
  EXPECT_EQ(FindTaskbarWindow(), tray);
  // The window has to go before its class, as a class cannot be unregistered while one of its
  // windows exists.
  win::DestroyWindow(tray);
  win::UnregisterClassA("Shell_TrayWnd", nullptr);
}

class IconicPictures : public LayeredHelpers {
protected:
  // A skinned 400 x 400 form; its image is as large.
  void SetUp() override {
    // A square image makes the expected sizes simple: the smaller requested side decides both. The
    // fatal checks below keep the test body from running on an image of another size.
    form = RecordedForm(gui::bsSizeable, 100, 80, 400, 400);
    provider = ProviderOf(form);
    const gui::TBitmap* image = provider->SkinData()->Cache();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Width(), 400);
    ASSERT_EQ(image->Height(), 400);
  }
  win::LRESULT Send(win::UINT Msg, int Width, int Height) {
    // The width travels in the high word and the height in the low one: 200 x 100 becomes
    // 0x00C80064.
    return win::SendMessageA(form->Handle(), Msg, 0, win::MAKELPARAM(win::WORD(Height), win::WORD(Width)));
  }
  gui::TForm* form = nullptr;
  TsSkinProvider* provider = nullptr;
};

TEST_F(IconicPictures, TheThumbnailFitsTheRequestKeepingTheImagesAspect) {
  const struct {
    // The scale is the smaller of both ratios: 200 x 100 gives min(200 / 400, 100 / 400) = 1/4,
    // hence 100 x 100. The 1 x 1 request checks that scaling down never reaches zero.
    int width, height, expectWidth, expectHeight;
  } cases[] = {{200, 100, 100, 100}, {100, 300, 100, 100}, {64, 64, 64, 64}, {1, 1, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    FakeDwm::thumbnails.clear();
    EXPECT_TRUE(SendFormThumbnail(form->Handle(), *provider, c.width, c.height));
    // Once from the form image, once more from the form with its controls.
    ASSERT_EQ(FakeDwm::thumbnails.size(), 2u);
    for (const FakeDwm::TCall& call : FakeDwm::thumbnails) {
      EXPECT_EQ(call.Wnd, form->Handle());
      EXPECT_EQ(call.Width, c.expectWidth);
      EXPECT_EQ(call.Height, c.expectHeight);
    }
  }
  EXPECT_EQ(provider->FFormFlags & ffIconicBitmap, 0u) << "the flag is only held during the call";
}

// The first three cases stop before the window manager is called. In the last one the first
// picture is refused, and the single call shows that the second picture is then not tried.
TEST_F(IconicPictures, NothingIsHandedOverWhenItCannotBe) {
  const struct {
    const char* what;
    int width, height, major;
    win::HRESULT answer;
    size_t calls;
  } cases[] = {
      {"no width", 0, 100, 6, win::S_OK, 0},
      {"no height", 200, 0, 6, win::S_OK, 0},
      {"an older system", 200, 100, 5, win::S_OK, 0},
      {"refused", 200, 100, 6, win::E_INVALIDARG, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDwm::thumbnails.clear();
    FakeDwm::answer = c.answer;
    win::SetReportedVersion(c.major, 1);
    EXPECT_FALSE(SendFormThumbnail(form->Handle(), *provider, c.width, c.height));
    EXPECT_EQ(FakeDwm::thumbnails.size(), c.calls);
    EXPECT_EQ(provider->FFormFlags & ffIconicBitmap, 0u);
  }
}

TEST_F(IconicPictures, TheFormAnswersTheWindowManagerOnlyWithIconicPreviewsOn) {
  for (bool previews : {false, true}) {
    SCOPED_TRACE(previews ? "previews on" : "previews off");
    graphics::IconicPreviews = previews;
    FakeDwm::thumbnails.clear();
    FakeDwm::previews.clear();
    passed.Messages.clear();
    // With previews off the form answers 0 itself; the counts of passed messages below show that
    // the request still does not reach the form's own procedure.
    EXPECT_EQ(Send(WM_DWMSENDICONICTHUMBNAIL, 200, 100), previews ? 1 : 0);
    EXPECT_EQ(Send(WM_DWMSENDICONICTHUMBNAIL, 200, 0), 0) << "both sizes are needed";
    EXPECT_EQ(Send(WM_DWMSENDICONICLIVEPREVIEWBITMAP, 0, 0), previews ? 1 : 0);
    // Two pictures come from the one valid request; the request with height 0 added none.
    EXPECT_EQ(FakeDwm::thumbnails.size(), previews ? 2u : 0u);
    ASSERT_EQ(FakeDwm::previews.size(), previews ? 1u : 0u);
    if (previews) {
      EXPECT_EQ(FakeDwm::previews[0].Width, 400) << "the live preview is the whole form image";
      EXPECT_EQ(FakeDwm::previews[0].Height, 400);
    }
    EXPECT_EQ(passed.Count(WM_DWMSENDICONICTHUMBNAIL), 0) << "never passed on";
    EXPECT_EQ(passed.Count(WM_DWMSENDICONICLIVEPREVIEWBITMAP), 0);
  }
  // S_FALSE is a success code too, so a mere test for failure would wrongly report the picture as
  // accepted.
  FakeDwm::answer = win::S_FALSE;
  EXPECT_FALSE(SendFormLivePreview(form->Handle(), *provider)) << "only S_OK counts";
}

TEST_F(IconicPictures, TheMinimiseAnimationsPictureIsHandedOverAsItIs) {
  auto saved = graphics::MakeBitmap32(300, 150);
  // Static so that the lambda can use it without a capture.
  static gui::TBitmap* minimized = nullptr;
  minimized = saved.get();
  FormAnimationSlots.MinimizedImage = [](TsSkinProvider&) { return minimized; };
  EXPECT_TRUE(SendFormThumbnail(form->Handle(), *provider, 100, 100));
  EXPECT_TRUE(SendFormLivePreview(form->Handle(), *provider));
  // Cleared before the fatal checks, which could leave the test early, and before the bitmap is
  // freed; otherwise the slot would hand out a dangling pointer.
  FormAnimationSlots.MinimizedImage = nullptr;
  ASSERT_EQ(FakeDwm::thumbnails.size(), 1u) << "no second picture with the controls";
  // 300 x 150 fitted into 100 x 100 is scaled by 1/3, giving 100 x 50; the live preview keeps the
  // full 300.
  EXPECT_EQ(FakeDwm::thumbnails[0].Width, 100);
  EXPECT_EQ(FakeDwm::thumbnails[0].Height, 50);
  ASSERT_EQ(FakeDwm::previews.size(), 1u);
  EXPECT_EQ(FakeDwm::previews[0].Width, 300);
}

TEST_F(LayeredHelpers, TheApplicationWindowHandsTheWindowManagerTheMainFormsPictures) {
  gui::TForm* main = nullptr;
  // The first form created through the application becomes its main form, which is where the
  // application window takes its pictures from.
  gui::Application->CreateForm(main);
  main->SetBounds(100, 80, 400, 400);
  TsSkinProvider* provider = Skin(main);
  main->Show();
  session.PumpUntilIdle();
  // Borrowed from the provider, which keeps owning it; the pixels of the live preview are compared
  // with it below.
  gui::TBitmap* image = provider->SkinData()->Cache();
  ASSERT_TRUE(image && image->Width() == 400 && image->Height() == 400);
  const win::HWND app = gui::Application->Handle();
  const auto send = [app](win::UINT Msg, int Width, int Height) {
    return win::SendMessageA(app, Msg, 0, win::MAKELPARAM(win::WORD(Height), win::WORD(Width)));
  };
  for (bool previews : {false, true}) {
    SCOPED_TRACE(previews ? "previews on" : "previews off");
    graphics::IconicPreviews = previews;
    FakeDwm::thumbnails.clear();
    FakeDwm::previews.clear();
    // Unlike the form, the application window answers 0 even when it hands a picture over, so only
    // the recorded calls tell the two settings apart.
    EXPECT_EQ(send(WM_DWMSENDICONICTHUMBNAIL, 200, 100), 0);
    EXPECT_EQ(send(WM_DWMSENDICONICTHUMBNAIL, 200, 0), 0) << "both sizes are needed";
    EXPECT_EQ(send(WM_DWMSENDICONICLIVEPREVIEWBITMAP, 0, 0), 0);
    // The thumbnail from the form image, then once more from the form with its controls.
    ASSERT_EQ(FakeDwm::thumbnails.size(), previews ? 2u : 0u);
    ASSERT_EQ(FakeDwm::previews.size(), previews ? 1u : 0u);
    if (!previews) continue;
    for (const FakeDwm::TCall& call : FakeDwm::thumbnails) {
      // The pictures are the form's but must be registered for the application's own window, the
      // one that was asked.
      EXPECT_EQ(call.Wnd, app);
      EXPECT_EQ(call.Width, 100);
      EXPECT_EQ(call.Height, 100);
    }
    const FakeDwm::TCall& live = FakeDwm::previews[0];
    EXPECT_EQ(live.Wnd, app);
    // Fatal because the pixel checks read up to (398, 398) and need the full size. They mask out
    // the alpha byte and compare colours only.
    ASSERT_EQ(live.Width, 400);
    ASSERT_EQ(live.Height, 400);
    // The form's image as it shows: its title and frame.
    for (const auto& [x, y] : {std::pair{200, 12}, std::pair{2, 200}, std::pair{398, 398}})
      EXPECT_EQ(live.At(x, y) & 0xFFFFFF, static_cast<const uint32_t*>(image->ScanLine(y))[x] & 0xFFFFFF)
          << x << "," << y;
  }
}

}  // namespace
}  // namespace skin::testing
