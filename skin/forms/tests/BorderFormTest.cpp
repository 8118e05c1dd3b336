// The extended border of the kit's "Extended" skin on the composed headless screen: a layered
// window exactly as large as the form image, right behind its form, that follows the form and
// lets the mouse through where it only shows shadow.
#include "skin/forms/BorderForm.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Styles.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/tests/FormProcFixture.h"

namespace skin::testing {
namespace {

// ScreenAt forces the top byte to FF, so a screen pixel can be compared with kBelowColor directly.
constexpr uint32_t kDesktop = 0xFF3A6EA5, kBelowColor = 0xFF00FF00;  // BGRA

// A window under the skinned form that records the mouse messages reaching it.
struct TBelowRecorder {
  // The window procedure that was in place before the recorder. Proc passes every message on to
  // it, so the window behaves as usual while being watched.
  gui::TWndMethod Previous;
  std::vector<gui::TMessage> Mouse;
  void Proc(gui::TMessage& Message) {
    // The range takes in moves and the presses, releases and double clicks of the left, right and
    // middle buttons. Wheel and non-client mouse messages lie outside it and are not recorded.
    if (Message.Msg >= win::WM_MOUSEMOVE && Message.Msg <= win::WM_MBUTTONDBLCLK) Mouse.push_back(Message);
    Previous(Message);
  }
  int Count(win::UINT Msg) const {
    int n = 0;
    for (const gui::TMessage& m : Mouse) n += m.Msg == Msg;
    return n;
  }
};

// The kit's Extended skin with its extended-border image made partly transparent, so that
// the shadow it gives shows the window below.
kit::TSkin TranslucentShadow(kit::TSkin Skin) {
  // Works on its own copy of the skin. Alpha 96 of 255 lets a little over 60 percent of the window
  // below through, enough to tell a blended pixel from an opaque or an empty one.
  for (kit::TImage& image : Skin.Images)
    if (image.Name == "EXBORDER.PNG")
      for (kit::TStrip& strip : image.Strips)
        for (kit::TRgba& colour : strip.Frames) colour.A = 96;
  return Skin;
}

// Fixture with a lime, borderless window over most of the screen and a skinned form in front of
// it. Lime on the screen therefore means that nothing covers that spot. The helpers read the
// provider member, so a test must call ShownForm, or set provider itself, before using any of
// them.
class BorderFormTest : public FormProcTest {
protected:
  BorderFormTest() : FormProcTest(TranslucentShadow(kit::ExtendedSkin())) {
    manager->SetExtendedBorders(true);
    below = new gui::TForm(gui::Application);
    below->SetBorderStyle(gui::bsNone);
    // Without a border and placed at the origin, this window has client coordinates equal to
    // screen coordinates, which the mouse tests rely on.
    below->SetBounds(0, 0, 1280, 1000);
    below->SetColor(gui::clLime);
    recorder.Previous = below->WindowProc;
    // Hooked before Show, with the old procedure saved first, since Proc calls Previous for the
    // very first message it gets.
    below->WindowProc = gui::Bind(&recorder, &TBelowRecorder::Proc);
    below->Show();
    session.PumpUntilIdle();
  }
  ~BorderFormTest() override {
    for (win::HRGN region : regions) win::DeleteObject(region);
    // Deleting the application takes the window below with it, while the recorder its procedure
    // points to is still alive. A fresh application is put in place so that the global never stays
    // dangling.
    delete gui::Application;
    gui::Application = new gui::TApplication();
  }

  gui::TForm* ShownForm(gui::TFormBorderStyle Style = gui::bsSizeable) {
    gui::TForm* form = ShownSkinnedForm(Style, 200, 150, 400, 300);
    provider = ProviderOf(form);
    return form;
  }
  // Null when the form has no extended border, which is why the tests assert Border() before they
  // go on.
  TacBorderForm* Border() const { return provider->FExtBorder; }
  win::HWND BorderWnd() const { return Border() ? Border()->Wnd() : nullptr; }
  win::RECT BorderRect() const { return Bounds(BorderWnd()); }
  static win::RECT Bounds(win::HWND Wnd) {
    win::RECT r{};
    win::GetWindowRect(Wnd, &r);
    return r;
  }
  using FormProcTest::Bounds;
  // The composed screen is 1280 pixels wide, so the pixel at (10, 2) has index 2 * 1280 + 10 =
  // 2570. The alpha byte is overwritten because only the colour matters here.
  uint32_t ScreenAt(int X, int Y) { return session.Display().Screen().pixels[size_t(Y) * 1280 + size_t(X)] | 0xFF000000; }
  // The composed screen around the border window, as a PNG to look at.
  void SaveScreen(const std::string& Name) {
    const win::RECT r = BorderRect();
    const win::Surface& screen = session.Display().Screen();
    win::Surface shot;
    const int left = std::max<int>(0, r.left - 10), top = std::max<int>(0, r.top - 10);
    // Leaves a margin of 10 pixels on each side and clips at the edges of the 1280 by 1024 screen,
    // so a border window reaching beyond it causes no read outside the pixels.
    shot.Resize(std::min<int>(1280 - left, r.right - r.left + 20), std::min<int>(1024 - top, r.bottom - r.top + 20));
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) shot.Row(y)[x] = screen.pixels[size_t(top + y) * 1280 + size_t(left + x)] | 0xFF000000;
    EXPECT_TRUE(display::SavePng(shot, Name));
  }
  // The border window's picture as the display shows it (premultiplied BGRA).
  uint32_t Shown(int X, int Y) {
    const display::WindowInfo* info = session.Display().Info(BorderWnd());
    return info->pixels->pixels[size_t(Y) * size_t(info->pixels->width) + size_t(X)];
  }
  // A point on the left shadow, halfway down, where the shadow is partly transparent.
  win::POINT ShadowPoint() {
    const win::RECT r = BorderRect();
    const int y = (r.top + r.bottom) / 2;
    for (int x = 0; x < Border()->ShadowSizes().left; ++x) {
      const uint32_t alpha = Shown(x, y - r.top) >> 24;
      if (alpha > 16 && alpha < 240) return {r.left + x, y};
    }
    ADD_FAILURE() << "no translucent shadow pixel";
    return {r.left, y};
  }
  // A point of the border window's extended title above the form's own window.
  win::POINT TitleStripPoint(gui::TForm* Form) {
    const win::RECT r = BorderRect(), f = Bounds(Form);
    const int f0 = GetWndFrameWidth(Form->Handle(), Border(), false);
    // One pixel below the border window's top frame, so the point lies in the title and not on the
    // sizing edge. With a window top of 130, a shadow of 10 and a frame of 4, y is 145.
    const win::POINT p{(f.left + f.right) / 2, r.top + Border()->ShadowSizes().top + f0 + 1};
    EXPECT_LT(p.y, f.top) << "the extended title reaches above the form";
    return p;
  }
  // The same pixel taken from the provider's form image. It uses the same coordinates as Shown, so
  // the two can be compared one to one.
  uint32_t Image(int X, int Y) const {
    return static_cast<const uint32_t*>(provider->SkinData()->Cache()->ScanLine(Y))[X];
  }

  // Returns a copy of the border window's region as it is now. Each call makes a new handle, so an
  // earlier result stays valid for comparison with a later one; the fixture deletes them all at
  // its end.
  win::HRGN Region() {
    regions.push_back(win::CreateRectRgn(0, 0, 0, 0));
    win::GetWindowRgn(BorderWnd(), regions.back());
    return regions.back();
  }
  std::vector<win::HRGN> regions;
  gui::TForm* below = nullptr;
  TBelowRecorder recorder;
  TsSkinProvider* provider = nullptr;
};

TEST_F(BorderFormTest, IsTheFormImageRightBehindItsForm) {
  gui::TForm* form = ShownForm();
  ASSERT_TRUE(Border());
  const win::HWND wnd = BorderWnd();
  const gui::TBitmap* image = provider->SkinData()->Cache();
  const win::RECT r = BorderRect(), f = Bounds(form);
  EXPECT_EQ(r.right - r.left, image->Width());
  EXPECT_EQ(r.bottom - r.top, image->Height());
  // The owner offsets are the distance from the border window's corner to the form's corner, so
  // they are measured here from the two window rectangles.
  EXPECT_EQ(f.left - r.left, Border()->OwnerOffsetLeft());
  EXPECT_EQ(f.top - r.top, Border()->OwnerOffsetTop());
  EXPECT_EQ(win::GetWindow(form->Handle(), win::GW_HWNDNEXT), wnd) << "right behind the form";
  // An exact comparison, so one style bit too many fails just like a missing one.
  EXPECT_EQ(win::GetWindowLongA(wnd, win::GWL_EXSTYLE), 0x08080080);
  EXPECT_EQ(win::GetWindow(wnd, win::GW_OWNER), form->Handle()) << "owned by its form";
  const display::WindowInfo* info = session.Display().Info(wnd);
  ASSERT_TRUE(info && info->visible && info->perPixelAlpha);
  // Samples every fifth column of every seventh row, which spreads the checks over the whole
  // picture without comparing each pixel.
  for (int y = 0; y < image->Height(); y += 7)
    for (int x = 0; x < image->Width(); x += 5) ASSERT_EQ(Shown(x, y), Image(x, y)) << x << ", " << y;

  // The shadow lets the window below show through, partly: the screen there is the shadow's
  // premultiplied colour over the green below.
  const gui::TRect s = Border()->ShadowSizes();
  ASSERT_GT(s.left, 2);
  const win::POINT p = ShadowPoint();
  const uint32_t pixel = Shown(p.x - r.left, p.y - r.top), alpha = pixel >> 24;
  EXPECT_GT(alpha, 0u);
  EXPECT_LT(alpha, 255u);
  const uint32_t screen = ScreenAt(p.x, p.y);
  for (int shift : {0, 8, 16}) {
    const int below = (kBelowColor >> shift) & 0xFF, own = (pixel >> shift) & 0xFF;
    // The colour is already multiplied by alpha, so only the background is scaled: with alpha 96
    // and no green of its own, lime gives 0 + 255 * 159 / 255 = 159. The tolerance of 2 allows for
    // rounding in the composition.
    EXPECT_NEAR(int((screen >> shift) & 0xFF), std::min(255, own + below * int(255 - alpha) / 255), 2)
        << std::hex << screen << " over " << pixel;
  }
  SaveScreen("border_form_shown.png");
}

// With a main menu the form's own window shows only its menu line inside the border window's
// frame: no second title of its own, and the bar items drawn in the line, whatever its frame.
TEST_F(BorderFormTest, AFormWithAMainMenuShowsOneTitleAndItsMenuLine) {
  for (const gui::TFormBorderStyle style : {gui::bsSizeable, gui::bsSingle}) {
    SCOPED_TRACE(int(style));
    gui::TForm* form = MakeForm(style, 200, 150, 400, 300);
    // The menu is attached before the form is skinned and shown, so the first layout already has
    // to make room for the menu line.
    gui::TMainMenu* menu = AddMainMenu(form, "File");
    auto* help = new gui::TMenuItem(form);
    help->SetCaption("Help");
    menu->Items()->Add(help);
    provider = Skin(form);
    form->Show();
    session.PumpUntilIdle();
    ASSERT_TRUE(Border());
    ASSERT_TRUE(provider->HasMenuLine());
    SaveScreen(style == gui::bsSizeable ? "border_form_menu.png" : "border_form_menu_single.png");
    const win::RECT r = BorderRect(), f = Bounds(form);
    // Asserted because the pixel loops below index the form image with offsets from the border
    // window, which is only valid when both have the same width.
    ASSERT_EQ(r.right - r.left, provider->SkinData()->Cache()->Width());
    const int frame = GetWndFrameWidth(form->Handle(), Border(), false);
    // The menu line starts under the frame and the title. With a form top of 150, a frame of 4, a
    // title of 26 and one line of 20, it runs from 180 to 201, the last pixel row being the extra
    // one.
    const int lineTop = f.top + frame + GetFormCaptionHeight(*provider, false);
    const int lineBottom = lineTop + provider->MenuLineCount() * provider->MenuLineHeight() + 1;
    const gui::TPoint client = form->ClientToScreen({0, 0});
    EXPECT_EQ(client.y, lineBottom) << "the menu line lies right above the client area";

    // What the screen shows of the border window's picture over the green below it; inside
    // the form's region the form shows the same part of the same image, opaque.
    const win::HRGN formRegion = win::CreateRectRgn(0, 0, 0, 0);
    // Handed to the fixture before the assertion, so the region is deleted even if the test stops
    // on the next line.
    regions.push_back(formRegion);
    ASSERT_NE(win::GetWindowRgn(form->Handle(), formRegion), win::ERROR);
    // Computes the colour the screen should show where the form has no pixels of its own: the
    // border window's picture blended over lime, channel by channel.
    auto composed = [&](int X, int Y) {
      const uint32_t pixel = Shown(X - r.left, Y - r.top), alpha = pixel >> 24;
      uint32_t out = 0xFF000000;
      for (int shift : {0, 8, 16}) {
        const uint32_t own = (pixel >> shift) & 0xFF, below = (kBelowColor >> shift) & 0xFF;
        out |= std::min<uint32_t>(255, own + below * (255 - alpha) / 255) << shift;
      }
      return out;
    };
    auto near = [](uint32_t A, uint32_t B) {
      for (int shift : {0, 8, 16})
        if (std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF)) > 2) return false;
      return true;
    };
    // Mismatches are counted per band instead of reported one by one, so a failure names the part
    // that is wrong and not thousands of pixels.
    int title = 0, line = 0, rest = 0;
    for (int y = f.top; y < f.bottom; ++y)
      for (int x = f.left; x < f.right; ++x) {
        const bool inClient = x >= client.x && x < client.x + form->ClientWidth() && y >= client.y &&
                              y < client.y + form->ClientHeight();
        // The form paints its client area itself, so the form image says nothing about it.
        if (inClient) continue;
        // Regions are measured from the window's own corner, hence the subtraction of the form's
        // position; the image is addressed from the border window's corner.
        const uint32_t expected = win::PtInRegion(formRegion, x - f.left, y - f.top)
                                      ? Image(x - r.left, y - r.top) | 0xFF000000
                                      : composed(x, y);
        if (near(ScreenAt(x, y), expected)) continue;
        // The band is chosen by height alone, so the side frames beside the title and the menu
        // line count towards those bands, and the rest starts at lineBottom.
        ++(y < lineTop ? title : y < lineBottom ? line : rest);
      }
    EXPECT_EQ(title, 0) << "pixels of the title band not showing the border window's picture";
    EXPECT_EQ(line, 0) << "pixels of the menu line not showing the form image";
    EXPECT_EQ(rest, 0) << "pixels of the frame around the client not showing the form image";

    for (int i = 0; i < 2; ++i) {
      win::RECT item{};
      ASSERT_TRUE(win::GetMenuItemRect(form->Handle(), menu->Handle(), win::UINT(i), &item));
      EXPECT_GE(item.top, lineTop);
      EXPECT_LE(item.bottom, lineBottom);
      // A pixel just inside the item's corner stands for its background. Every pixel that differs
      // from it counts as drawn, and more than 10 of them are taken as a caption.
      const uint32_t background = ScreenAt(item.left + 1, item.top + 1);
      int drawn = 0;
      for (int y = item.top; y < item.bottom; ++y)
        for (int x = item.left; x < item.right; ++x) drawn += ScreenAt(x, y) != background;
      EXPECT_GT(drawn, 10) << "item " << i << " shows its caption";
    }
    // The form has to go before the next round, which builds another at the same place and would
    // otherwise be compared against a screen showing both.
    delete form;
    session.PumpUntilIdle();
  }
}

// The form's own BorderWidth lies inside its client area: the border window's hole must not
// reach past it, or the window below shows through the form's right and bottom frame.
TEST_F(BorderFormTest, TheWindowBelowNeverShowsThroughTheFrameWhateverTheFormsBorderWidth) {
  for (const int width : {0, 8}) {
    SCOPED_TRACE(width);
    gui::TForm* form = MakeForm(gui::bsSizeable, 200, 150, 400, 300);
    form->SetBorderWidth(width);
    provider = Skin(form);
    form->Show();
    session.PumpUntilIdle();
    ASSERT_TRUE(Border());
    SaveScreen("border_form_border_width_" + std::to_string(width) + ".png");
    const win::RECT f = Bounds(form);
    const gui::TPoint client = form->ClientToScreen({0, 0});
    const win::RECT c{client.x, client.y, client.x + form->ClientWidth(), client.y + form->ClientHeight()};
    // Every pixel of the form's window outside its client area, and the client's edges.
    int through = 0;
    for (int y = f.top; y < f.bottom; ++y)
      for (int x = f.left; x < f.right; ++x) {
        // Shrinks the client area by the border width, so with a width of 8 the outer 8 pixels of
        // the client area are checked too, while with 0 the whole client area is left out.
        const bool inside = x >= c.left + width && x < c.right - width && y >= c.top + width && y < c.bottom - width;
        if (!inside && ScreenAt(x, y) == kBelowColor) ++through;
      }
    EXPECT_EQ(through, 0) << "pixels of the form showing the window below";
    delete form;
    session.PumpUntilIdle();
  }
}

TEST_F(BorderFormTest, FollowsMovesSizesAndVisibility) {
  gui::TForm* form = ShownForm();
  // The steps build on one another, each starting from the state the previous one left, so their
  // order matters: the form is hidden at its new size and must come back with the same geometry.
  const struct {
    const char* what;
    int left, top, width, height;
    bool hide;
  } steps[] = {
      {"moved", 300, 220, 400, 300, false},
      {"sized", 300, 220, 520, 360, false},
      {"hidden", 300, 220, 520, 360, true},
      {"shown again", 300, 220, 520, 360, false},
      {"moved and sized", 50, 60, 300, 200, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    form->SetBounds(step.left, step.top, step.width, step.height);
    form->SetVisible(!step.hide);
    session.PumpUntilIdle();
    ASSERT_TRUE(Border());
    EXPECT_EQ(bool(win::IsWindowVisible(BorderWnd())), !step.hide);
    // While hidden, only the visibility is checked; position, image and order are compared again
    // once the form is shown.
    if (step.hide) continue;
    const win::RECT r = BorderRect();
    const gui::TBitmap* image = provider->SkinData()->Cache();
    EXPECT_EQ(r.left, step.left - Border()->OwnerOffsetLeft());
    EXPECT_EQ(r.top, step.top - Border()->OwnerOffsetTop());
    EXPECT_EQ(r.right - r.left, image->Width());
    EXPECT_EQ(r.bottom - r.top, image->Height());
    // The image covers the form, the extended border on both sides and both side shadows. For a
    // form 520 wide with a delta of 4 and shadows of 10, that makes 520 + 8 + 20 = 548.
    EXPECT_EQ(image->Width(), step.width + 2 * GetExBorderDelta(Border()) + Border()->ShadowSizes().left +
                                  Border()->ShadowSizes().right);
    EXPECT_EQ(win::GetWindow(form->Handle(), win::GW_HWNDNEXT), BorderWnd());
    // The region has the form's client area cut out: the form shows there, not the border.
    const win::POINT inside{step.left + step.width / 2, step.top + step.height / 2};
    // The middle of the form, converted to the border window's coordinates, must lie in the hole
    // of the region.
    EXPECT_FALSE(win::PtInRegion(Region(), inside.x - r.left, inside.y - r.top));
  }
  SaveScreen("border_form_moved.png");
}

// The border window is owned by the form's window, which goes when the form makes its window
// again: the border comes back with the new one.
TEST_F(BorderFormTest, OutlivesTheFormsWindowBeingMadeAgain) {
  gui::TForm* form = ShownForm();
  const win::HWND before = form->Handle();
  form->SetBorderStyle(gui::bsSingle);
  session.PumpUntilIdle();
  // Proves that the style change really gave the form a new window; without that the checks below
  // would say nothing about recreation.
  ASSERT_NE(form->Handle(), before);
  ASSERT_TRUE(Border());
  ASSERT_TRUE(BorderWnd());
  EXPECT_TRUE(win::IsWindowVisible(BorderWnd()));
  EXPECT_EQ(win::GetWindow(BorderWnd(), win::GW_OWNER), form->Handle());
  EXPECT_EQ(win::GetWindow(form->Handle(), win::GW_HWNDNEXT), BorderWnd());
  const win::POINT title = TitleStripPoint(form);
  EXPECT_EQ(win::WindowFromPoint(title), BorderWnd());
  const win::RECT r = BorderRect();
  // The new window must also have received the picture, not merely exist in the right place.
  EXPECT_EQ(Shown(title.x - r.left, title.y - r.top), Image(title.x - r.left, title.y - r.top));
  EXPECT_EQ(win::GetWindowLongA(BorderWnd(), win::GWL_EXSTYLE), 0x08080080);
}

TEST_F(BorderFormTest, FollowsTheZOrderAndActivation) {
  gui::TForm* form = ShownForm();
  const win::RECT r = BorderRect();
  // Measured from the border window's corner, so the same title pixel can be read again after the
  // activation changes, as the window keeps its size.
  const int titleX = (r.right - r.left) / 2, titleY = Border()->ShadowSizes().top + 3;
  const uint32_t active = Shown(titleX, titleY);

  auto* other = new gui::TForm(gui::Application);
  other->SetBorderStyle(gui::bsSingle);
  // Overlaps the form's lower right part, from 500 to 600 across and 300 to 450 down, so the two
  // windows really compete for the same place.
  other->SetBounds(500, 300, 300, 200);
  other->Show();
  session.PumpUntilIdle();
  ASSERT_EQ(win::GetForegroundWindow(), other->Handle());
  EXPECT_EQ(win::GetWindow(form->Handle(), win::GW_HWNDNEXT), BorderWnd()) << "still right behind the form";
  EXPECT_NE(Shown(titleX, titleY), active) << "the inactive title";

  form->BringToFront();
  win::SetForegroundWindow(form->Handle());
  session.PumpUntilIdle();
  EXPECT_EQ(win::GetWindow(form->Handle(), win::GW_HWNDNEXT), BorderWnd());
  // The border window has to come up together with its form; left behind, it would have the other
  // window between itself and the form.
  EXPECT_EQ(win::GetWindow(BorderWnd(), win::GW_HWNDNEXT), other->Handle()) << "both above the other window";
  EXPECT_EQ(Shown(titleX, titleY), active);
}

TEST_F(BorderFormTest, AMaximisedFormShowsNoBottomFrameOrShadow) {
  gui::TForm* form = ShownForm();
  win::ShowWindow(form->Handle(), win::SW_MAXIMIZE);
  session.PumpUntilIdle();
  ASSERT_TRUE(win::IsZoomed(form->Handle()));
  const gui::TRect s = Border()->ShadowSizes();
  const win::RECT r = BorderRect();
  const int imageHeight = provider->SkinData()->Cache()->Height();
  // The window is cut shorter than the image, which keeps its full height: an image of 1000 with a
  // bottom shadow of 10 and a border of 5 gives a window 985 high.
  EXPECT_EQ(r.bottom - r.top, imageHeight - s.bottom - GetExBorderWidth(Border()));
  win::RECT box{};
  const win::HRGN region = Region();
  win::GetRgnBox(region, &box);
  EXPECT_EQ(box.top, s.top + 4) << "the region starts 4 pixels below the top shadow";
  // On the left the region begins past the shadow, the frame and the border delta, so those parts
  // are not shown either.
  EXPECT_EQ(box.left, s.left + GetWndFrameWidth(form->Handle(), Border(), false) + GetExBorderDelta(Border()));
  EXPECT_LE(box.bottom, r.bottom - r.top);
  SaveScreen("border_form_maximised.png");
}

TEST_F(BorderFormTest, TheShadowLeavesTheMouseToTheWindowBelow) {
  ShownForm();
  const win::POINT p = ShadowPoint();
  EXPECT_EQ(win::WindowFromPoint(p), below->Handle());
  recorder.Mouse.clear();
  ClickAt(p);
  // Exactly one press may arrive: none would mean that the border window kept it, two that it was
  // passed on twice.
  ASSERT_EQ(recorder.Count(win::WM_LBUTTONDOWN), 1);
  for (const gui::TMessage& m : recorder.Mouse) {
    EXPECT_EQ(m.XPos(), p.x) << "in the window's own coordinates";
    EXPECT_EQ(m.YPos(), p.y);
  }

  // Under capture the border window still hands the shadow's mouse to the window below, in
  // that window's coordinates, and punches no hole into its own region.
  below->SetBounds(10, 10, 1200, 900);
  session.PumpUntilIdle();
  const win::HRGN before = Region();
  // Capture sends the mouse to the border window without a hit test, so HTTRANSPARENT cannot help
  // and the window has to pass the message on itself.
  win::SetCapture(BorderWnd());
  recorder.Mouse.clear();
  Queue(display::InputEvent::MouseMove, p);
  session.PumpUntilIdle();
  // Released before the assertions, so a failing one does not leave the capture behind.
  win::ReleaseCapture();
  // Asserted, not just expected, because the next lines read the first recorded message.
  ASSERT_EQ(recorder.Count(win::WM_MOUSEMOVE), 1);
  EXPECT_EQ(recorder.Mouse[0].XPos(), p.x - 10);
  EXPECT_EQ(recorder.Mouse[0].YPos(), p.y - 10);
  EXPECT_TRUE(win::EqualRgn(before, Region()));
}

TEST_F(BorderFormTest, HitCodesOfTheExtendedFrame) {
  gui::TForm* form = ShownForm();
  const win::RECT r = BorderRect();
  const gui::TRect s = Border()->ShadowSizes();
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Button rectangles are relative to the form image, so the border window's corner is added to
  // get screen points.
  auto centre = [&](const TacCaptionButton& b) { return win::POINT{r.left + (b.Rect.left + b.Rect.right) / 2, r.top + (b.Rect.top + b.Rect.bottom) / 2}; };
  const struct {
    const char* what;
    win::POINT at;
    int code;
  } cases[] = {
      {"close", centre(provider->FCloseButton), win::HTCLOSE},
      {"maximise", centre(provider->FMaxButton), win::HTMAXBUTTON},
      {"minimise", centre(provider->FMinButton), win::HTMINBUTTON},
      {"title", TitleStripPoint(form), win::HTCAPTION},
      {"left edge", {r.left + s.left + 1, r.top + h / 2}, win::HTLEFT},
      {"top-left corner", {r.left + s.left + 1, r.top + s.top + 1}, win::HTTOPLEFT},
      {"bottom-right corner", {r.right - s.right - 1, r.bottom - s.bottom - 1}, win::HTBOTTOMRIGHT},
      {"bottom edge", {r.left + w / 2, r.bottom - s.bottom - 1}, win::HTBOTTOM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // WM_NCHITTEST carries screen coordinates, so the points go into the message unchanged.
    gui::TMessage m{win::WM_NCHITTEST, 0, win::MAKELPARAM(c.at.x, c.at.y), 0};
    EXPECT_EQ(Border()->GetHitCode(m), c.code);
    // The window procedure gives the same answer for every case, while the exact code comes from
    // GetHitCode, so both are checked at each point.
    EXPECT_EQ(win::SendMessageA(BorderWnd(), win::WM_NCHITTEST, 0, m.LParam), 19) << "any non-client code: the border window asks again";
  }
  // The counterpart to the cases above: over the shadow the system is told to look for the window
  // underneath.
  EXPECT_EQ(win::SendMessageA(BorderWnd(), win::WM_NCHITTEST, 0, win::MAKELPARAM(ShadowPoint().x, ShadowPoint().y)),
            win::HTTRANSPARENT);
}

TEST_F(BorderFormTest, ADoubleClickOnTheLeftEdgeStretchesToTheWorkAreaAndBack) {
  gui::TForm* form = ShownForm();
  gui::TRect area{};
  FormWorkArea(form, area);
  const int delta = GetExBorderDelta(Border());
  // Worked out afresh on each call, since the first double click moves the border window and the
  // second has to hit its new left edge.
  auto leftEdge = [&] {
    const win::RECT r = BorderRect();
    return win::POINT{r.left + Border()->ShadowSizes().left + 1, (r.top + r.bottom) / 2};
  };
  DoubleClickAt(leftEdge());
  // The form stops short of the work area by the border delta on each side. With an area from 0 to
  // 1280 and a delta of 4, it gets a left of 4 and a width of 1272.
  EXPECT_EQ(form->Left(), area.left + delta);
  EXPECT_EQ(form->Width(), gui::RectWidth(area) - 2 * delta);
  // Only the width is stretched; top and height keep the values ShownForm gave them.
  EXPECT_EQ(form->Top(), 150);
  EXPECT_EQ(form->Height(), 300);
  EXPECT_EQ(BorderRect().left, form->Left() - Border()->OwnerOffsetLeft());
  SaveScreen("border_form_stretched.png");
  // The same action again must restore the left and width from before the stretch.
  DoubleClickAt(leftEdge());
  EXPECT_EQ(form->Left(), 200);
  EXPECT_EQ(form->Width(), 400);
}

TEST_F(BorderFormTest, ADisabledFormLetsTheMouseThroughItsBorder) {
  gui::TForm* form = ShownForm();
  const win::POINT p = TitleStripPoint(form);
  // Checked while the form is still enabled, so the later result can only come from disabling it.
  EXPECT_EQ(win::WindowFromPoint(p), BorderWnd());
  form->SetEnabled(false);
  session.PumpUntilIdle();
  EXPECT_EQ(win::WindowFromPoint(p), below->Handle());
  recorder.Mouse.clear();
  ClickAt(p);
  EXPECT_EQ(recorder.Count(win::WM_LBUTTONDOWN), 1);
  // (The click activated the window below, which now lies above the form.)
  const win::LPARAM at = win::MAKELPARAM(p.x, p.y);
  // Asked directly, because the order of the windows has changed and WindowFromPoint would no
  // longer reach the border window at this point.
  EXPECT_EQ(win::SendMessageA(BorderWnd(), win::WM_NCHITTEST, 0, at), win::HTTRANSPARENT);
  form->SetEnabled(true);
  session.PumpUntilIdle();
  EXPECT_EQ(win::SendMessageA(BorderWnd(), win::WM_NCHITTEST, 0, at), 19);
}

TEST_F(BorderFormTest, NeverTakesTheFocus) {
  gui::TForm* form = ShownForm();
  // A click on the border window's title has to activate the form, although the mouse hit a
  // different window.
  ClickAt(TitleStripPoint(form));
  EXPECT_EQ(win::GetActiveWindow(), form->Handle());
  EXPECT_NE(win::GetFocus(), BorderWnd());
  // The border window's own procedure refuses activation by the mouse.
  EXPECT_EQ(win::SendMessageA(BorderWnd(), win::WM_MOUSEACTIVATE, win::WPARAM(BorderWnd()),
                              win::MAKELPARAM(win::HTCAPTION, win::WM_LBUTTONDOWN)),
            win::MA_NOACTIVATE);
  // Sending the message must not have changed the active window either.
  EXPECT_EQ(win::GetActiveWindow(), form->Handle());
}

}  // namespace
}  // namespace skin::testing
