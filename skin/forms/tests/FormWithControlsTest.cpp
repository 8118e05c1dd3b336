// The form's picture with its controls: painted off screen into a bitmap (frame, client
// area, child controls) for the hide animation, the taskbar thumbnail and the skin change,
// without touching what the screen shows.
#include <memory>
#include <string>

#include "graphics/DwmBinding.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/IconicThumbnails.h"
#include "skin/forms/tests/FakeDwm.h"
#include "skin/forms/tests/FormImageFixture.h"
#include "skin/forms/tests/FormProcFixture.h"

namespace skin::testing {
namespace {

constexpr uint32_t kPanelColor = 0x00FF00;  // colour value, red in the low byte

class FormWithControls : public FormProcTest {
protected:
  ~FormWithControls() override { FormAnimationSlots = {}; }

  // A shown skinned form with a green panel and a button on it.
  void SetUp() override {
    form = RecordedForm(gui::bsSizeable, 100, 80, 320, 240);
    provider = ProviderOf(form);
    auto* panel = new gui::TPanel(form);
    panel->SetBounds(20, 20, 120, 60);
    panel->SetColor(gui::TColor(kPanelColor));
    panel->SetParent(form);
    auto* button = new gui::TButton(form);
    button->SetBounds(170, 120, 90, 30);
    button->SetCaption("Go");
    button->SetParent(form);
    form->Invalidate();
    session.PumpUntilIdle();
    ASSERT_NE(provider->SkinData()->Cache(), nullptr);
  }
  // The point of the form's client area in window (and image) coordinates.
  win::POINT InImage(int X, int Y) const { return {X + provider->ClientOffsetLeft(), Y + provider->ClientOffsetTop()}; }
  std::unique_ptr<gui::TBitmap> Picture() {
    const gui::TBitmap* cache = provider->SkinData()->Cache();
    auto picture = graphics::MakeBitmap32(cache->Width(), cache->Height());
    PaintFormWithControls(provider, picture.get());
    return picture;
  }

  TFakeDwmModule dwm;
  gui::TForm* form = nullptr;
  TsSkinProvider* provider = nullptr;
};

// Points of the form in client coordinates (the caption in window coordinates) that the
// picture must show as the screen does.
struct TSpot {
  const char* what;
  int x, y;
  bool client;
};
constexpr TSpot kSpots[] = {
    {"caption", 200, 12, false}, {"left frame", 1, 120, false}, {"panel", 80, 50, true},
    {"button face", 185, 140, true}, {"bare client", 280, 30, true}, {"client corner", 300, 190, true},
};

TEST_F(FormWithControls, ThePictureHoldsFrameClientAndControlsAndLeavesTheScreenAlone) {
  const win::HWND wnd = form->Handle();
  uint32_t screen[std::size(kSpots)];
  for (size_t i = 0; i < std::size(kSpots); ++i)
    screen[i] = session.PixelAt(wnd, kSpots[i].x, kSpots[i].y, kSpots[i].client);
  ASSERT_EQ(session.PixelAt(wnd, 80, 50), kPanelColor) << "the panel shows on the screen";

  // Something else on the screen where the bare client is: the call must not paint it over.
  const win::HDC dc = win::GetDC(wnd);
  const win::HBRUSH magenta = win::CreateSolidBrush(0xFF00FF);
  const win::RECT mark{250, 10, 310, 50};
  win::FillRect(dc, &mark, magenta);
  win::DeleteObject(magenta);
  win::ReleaseDC(wnd, dc);
  ASSERT_EQ(session.PixelAt(wnd, 280, 30), 0xFF00FFu);

  const std::unique_ptr<gui::TBitmap> picture = Picture();
  SaveImage(picture.get(), "form_with_controls.png");
  EXPECT_EQ(session.PixelAt(wnd, 280, 30), 0xFF00FFu) << "the window was painted";
  for (size_t i = 0; i < std::size(kSpots); ++i) {
    const TSpot& s = kSpots[i];
    SCOPED_TRACE(s.what);
    const win::POINT p = s.client ? InImage(s.x, s.y) : win::POINT{s.x, s.y};
    EXPECT_EQ(ImageColor(picture.get(), p.x, p.y), screen[i]);
    EXPECT_EQ(static_cast<uint32_t*>(picture->ScanLine(p.y))[p.x] >> 24, 0xFFu) << "opaque without a border window";
  }
  const win::POINT panel = InImage(80, 50);
  EXPECT_NE(ImageColor(provider->SkinData()->Cache(), panel.x, panel.y), kPanelColor)
      << "the form image itself has no controls";
}

TEST_F(FormWithControls, OnlyAProviderPaintsAndTheBitmapTakesThePicturesSize) {
  auto picture = graphics::MakeBitmap32(40, 40);
  static_cast<uint32_t*>(picture->ScanLine(5))[5] = 0x12345678;
  PaintFormWithControls(provider->Form(), picture.get());  // not a provider
  PaintFormWithControls(provider, nullptr);
  EXPECT_EQ(static_cast<uint32_t*>(picture->ScanLine(5))[5], 0x12345678u);
  // A bitmap of another size takes the picture's.
  PaintFormWithControls(provider, picture.get());
  EXPECT_EQ(picture->Width(), 320);
  EXPECT_EQ(picture->Height(), 240);
  EXPECT_EQ(ImageColor(picture.get(), 5, 5), ImageColor(provider->SkinData()->Cache(), 5, 5));
}

TEST_F(FormWithControls, TheHidePictureShowsTheControls) {
  FormAnimationSlots.AnimateHide = [](TsSkinProvider&) {};
  manager->AnimEffects()->FormHide()->SetTime(200);
  form->OnCloseQuery = [](gui::TObject*, bool& CanClose) { CanClose = false; };
  const win::POINT panel = InImage(80, 50), button = InImage(185, 140);
  const uint32_t buttonOnScreen = session.PixelAt(form->Handle(), 185, 140);
  win::SendMessageA(form->Handle(), win::WM_CLOSE, 0, 0);
  ASSERT_TRUE(provider->FFormFlags & ffHideImageTaken);
  gui::TBitmap* image = provider->SkinData()->Cache();
  SaveImage(image, "form_hide_picture.png");
  EXPECT_EQ(ImageColor(image, panel.x, panel.y), kPanelColor);
  EXPECT_EQ(ImageColor(image, button.x, button.y), buttonOnScreen);
}

TEST_F(FormWithControls, TheThumbnailShowsTheControls) {
  const gui::TBitmap* cache = provider->SkinData()->Cache();
  ASSERT_TRUE(SendFormThumbnail(form->Handle(), *provider, cache->Width(), cache->Height()));
  ASSERT_EQ(FakeDwm::thumbnails.size(), 2u);
  const FakeDwm::TCall& withControls = FakeDwm::thumbnails[1];
  ASSERT_EQ(withControls.Width, cache->Width());
  ASSERT_FALSE(withControls.Pixels.empty());
  const win::POINT panel = InImage(80, 50);
  const uint32_t bgra = withControls.At(panel.x, panel.y);
  EXPECT_EQ(((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16), kPanelColor);
}

}  // namespace
}  // namespace skin::testing
