// Push buttons and bit buttons skinned by their adapters, on raw windows and class-library
// controls, driven by the mouse and read back as pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "graphics/TextPrimitives.h"
#include "platform/gui/controls/Buttons.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/controls/StdControls.h"
#include "skin/adapters/ButtonWnd.h"
#include "skin/adapters/tests/AdapterPixels.h"
#include "skin/engine/messages/SkinCmdSenders.h"

namespace skin::testing {
namespace {

using namespace win;

// Puts skin adapters on push buttons and bit buttons, drives them with a simulated mouse and
// checks the captured pixels. Adapt attaches an adapter and forces a paint, the tests park the
// mouse on the bare form at (300, 200) where hovering would disturb them, and Shot pumps messages
// before it captures. The reference is SectionImage, the skin's picture of one state without
// caption, frame or glyph, so whatever differs from it is what the button drew itself. The fixture
// keeps the adapters and the skin datas made for library controls, and frees them in a fixed
// order.
kit::TSkin ButtonSkin() {
  kit::TSkin skin = kit::FullSkin();
  skin.Section("BUTTON").Set("SHOWFOCUS", "1");
  return skin;
}

class ButtonAdapter : public AdapterPixelTest {
protected:
  explicit ButtonAdapter(bool Textured = true) : AdapterPixelTest(ButtonSkin(), Textured) {}
  // The adapters borrow the skin datas: they go first.
  ~ButtonAdapter() override {
    // This can't be left to the base destructor: datas is a member of this class, so it would
    // already be gone when the base destructor's body runs.
    for (TacMainWnd* adapter : adapters) delete adapter;
    // The base destructor walks the same vector afterwards; emptying it here prevents a second
    // delete of each adapter.
    adapters.clear();
    datas.clear();
  }

  // With a control, the adapter gets a TsCommonData built for that control; for a raw window it
  // gets null, and the tests still read the adapter's CommonData afterwards. The fixture owns the
  // returned adapter, so a test must not delete it. Settle is needed because the window was
  // already visible before it was adapted.
  template <class T = TacBtnWnd>
  T* Adapt(HWND Wnd, gui::TControl* Control = nullptr) {
    TsCommonData* data = nullptr;
    if (Control) {
      // Held by pointer so that growth of the vector doesn't move a TsCommonData that an earlier
      // adapter still points to.
      datas.push_back(std::make_unique<TsCommonData>(Control, true));
      data = datas.back().get();
    }
    T* adapter = TacMainWnd::CreateAdapter<T>(Wnd, data, manager.get(), "");
    adapters.push_back(adapter);
    Settle(Wnd);
    return adapter;
  }
  // A class-library button on the host form.
  template <class T = gui::TButton>
  T* Control(const char* Caption, const gui::TRect& R) {
    auto* button = new T(host);
    button->SetParent(host);
    button->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    button->SetCaption(Caption);
    return button;
  }
  // The section image of the state with the differences (caption, focus frame) kept inside
  // the border: the button shows that state.
  void ExpectState(TacMainWnd* Adapter, int State) {
    // Tests call this helper several times in a row; the trace tells which call failed.
    SCOPED_TRACE(::testing::Message() << "state " << State);
    Surface shot = Shot(Adapter->Handle);
    const TBox box = Differences(shot, SectionImage(*Adapter->CommonData, Adapter->Handle, State).get());
    // A button with no caption fails here, so this helper is only for captioned buttons. The
    // limits leave a border of 4 pixels at the sides and 2 at top and bottom: on a 110 x 34 button
    // the differences must lie within (4, 2)-(106, 32).
    EXPECT_FALSE(box.Empty());
    EXPECT_GE(box.left, 4);
    EXPECT_GE(box.top, 2);
    EXPECT_LE(box.right, shot.width - 4);
    EXPECT_LE(box.bottom, shot.height - 2);
    // Guards against a match that proves nothing. Compared with either of the other two states,
    // the shot must already differ in the left or top border; if only the caption differed, the
    // box would start inside the border and the states could not be told apart.
    for (int other = 0; other < 3; ++other)
      if (other != State) {
        const TBox wrong = Differences(shot, SectionImage(*Adapter->CommonData, Adapter->Handle, other).get());
        EXPECT_TRUE(wrong.left < 4 || wrong.top < 2) << "also matches state " << other;
      }
  }
  // State must be the one the button is showing. With another state the border differs too, and
  // the box grows far beyond the caption. A visible focus frame counts as a difference as well.
  TBox CaptionBox(TacMainWnd* Adapter, int State) {
    Surface shot = Shot(Adapter->Handle);
    return Differences(shot, SectionImage(*Adapter->CommonData, Adapter->Handle, State).get());
  }

  std::vector<std::unique_ptr<TsCommonData>> datas;
};

// Raw is a bare window adapted without a control; Control is a class-library button whose control
// is handed to the adapter. Both run through the same test body.
enum class TKind { Raw, Control };
class ButtonStates : public ButtonAdapter, public ::testing::WithParamInterface<TKind> {};

// The steps build on each other: the press gives the button the focus that the later hot state
// without the mouse relies on, so they can't be reordered or split.
TEST_P(ButtonStates, NormalHotPressedAndFocusedFollowTheMouse) {
  const gui::TRect r = gui::Bounds(30, 30, 110, 34);
  HWND wnd;
  gui::TControl* control = nullptr;
  if (GetParam() == TKind::Raw) {
    wnd = RawChild("BUTTON", "Press me", BS_PUSHBUTTON, r);
  } else {
    control = Control("Press me", r);
    wnd = static_cast<gui::TWinControl*>(control)->Handle();
  }
  TacBtnWnd* button = Adapt(wnd, control);
  session.MoveMouse(ScreenOf(host->Handle(), 300, 200));
  ExpectState(button, 0);

  session.MoveMouse(ScreenOf(wnd, 55, 17));
  ExpectState(button, 1);
  EXPECT_TRUE(button->CommonData->FMouseOver);

  session.Press();
  ExpectState(button, 2);
  // Measured while the mouse button is still down, since the release ends state 2.
  const TBox pressed = CaptionBox(button, 2);
  session.Release();
  // Hovered and focused now: the caption is back one pixel up and left.
  ExpectState(button, 1);
  const TBox hot = CaptionBox(button, 1);
  // Each box is taken against the image of its own state, so only the drawn content counts. If the
  // hot box were (40, 10)-(70, 22), the pressed one would have to be (41, 11)-(71, 23).
  EXPECT_EQ(pressed, (TBox{hot.left + 1, hot.top + 1, hot.right + 1, hot.bottom + 1}));

  // Focused without the mouse: still hot, with the dotted focus frame in black.
  session.MoveMouse(ScreenOf(host->Handle(), 300, 200));
  EXPECT_FALSE(button->CommonData->FMouseOver);
  ExpectState(button, 1);
  Surface focused = Shot(wnd);
  // Black can stand for the frame only if caption and background contain none; the last check of
  // this test confirms that for the normal state.
  EXPECT_FALSE(ColorBox(focused, 0x000000).Empty());
  SaveHost(GetParam() == TKind::Raw ? "adapter_button_raw_focused.png" : "adapter_button_control_focused.png");

  // The focus goes to another button of the same kind: back to normal, no frame.
  const gui::TRect otherBounds = gui::Bounds(30, 100, 80, 26);
  // This button gets no adapter; it is only there to take the focus. It starts at y = 100, clear
  // of the tested button, which ends at y = 64.
  HWND other = control ? Control("Other", otherBounds)->Handle() : RawChild("BUTTON", "Other", BS_PUSHBUTTON, otherBounds);
  session.Click(ScreenOf(other, 10, 10));
  session.MoveMouse(ScreenOf(host->Handle(), 300, 200));
  ExpectState(button, 0);
  Surface normal = Shot(wnd);
  EXPECT_TRUE(ColorBox(normal, 0x000000).Empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ButtonStates, ::testing::Values(TKind::Raw, TKind::Control),
                         [](const auto& info) { return info.param == TKind::Raw ? "Raw" : "Control"; });

TEST_F(ButtonAdapter, ADefaultButtonIsHotWithoutFocusOrMouse) {
  TacBtnWnd* plain = Adapt(RawChild("BUTTON", "Plain", BS_PUSHBUTTON, gui::Bounds(20, 20, 90, 30)));
  TacBtnWnd* raw = Adapt(RawChild("BUTTON", "Default", BS_DEFPUSHBUTTON, gui::Bounds(20, 60, 90, 30)));
  auto* control = Control("Default", gui::Bounds(20, 100, 90, 30));
  control->SetDefault(true);
  TacBtnWnd* library = Adapt(control->Handle(), control);
  session.MoveMouse(ScreenOf(host->Handle(), 300, 200));
  ExpectState(plain, 0);
  ExpectState(raw, 1);
  // The adapter is expected to follow the window style, not the control's Default property, so the
  // expected state is chosen by whether the library really put BS_DEFPUSHBUTTON on the window.
  if (GetWindowLongA(control->Handle(), GWL_STYLE) & BS_DEFPUSHBUTTON) ExpectState(library, 1);
  else ExpectState(library, 0);
}

// While a form animation runs the button paints nothing on the screen (the animation shows its
// picture); afterwards it paints again.
TEST_F(ButtonAdapter, NothingIsPaintedWhileAnAnimationRuns) {
  const HWND wnd = RawChild("BUTTON", "Push", BS_PUSHBUTTON, gui::Bounds(20, 20, 90, 30));
  Adapt(wnd);
  session.MoveMouse(ScreenOf(host->Handle(), 300, 200));
  Surface skinned = Shot(wnd);
  // A mark over the button's pixels, which a paint would cover again.
  {
    const HDC dc = GetDC(wnd);
    const RECT all{0, 0, 90, 30};
    const HBRUSH brush = CreateSolidBrush(0x00FF00);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(wnd, dc);
  }
  // A global flag, so it is reset before the first check and can't leak into later tests. Shot
  // pumps the messages, which lets the requested paint arrive while the flag is still set.
  AnimationRunning = true;
  // Passing false asks for no background erase, so the green mark can only vanish if the button
  // paints.
  InvalidateRect(wnd, nullptr, false);
  Surface during = Shot(wnd);
  AnimationRunning = false;
  EXPECT_EQ(At(during, 45, 2), 0x00FF00u) << "painted while the animation ran";
  InvalidateRect(wnd, nullptr, false);
  EXPECT_EQ(Shot(wnd).pixels, skinned.pixels);
}

TEST_F(ButtonAdapter, ADisabledButtonIgnoresFocusAndBlendsTowardsTheParentsImage) {
  HWND wnd = RawChild("BUTTON", "Off", BS_PUSHBUTTON, gui::Bounds(40, 50, 100, 30));
  TacBtnWnd* button = Adapt(wnd);
  EnableWindow(wnd, FALSE);
  // Sent directly because Windows doesn't give the keyboard focus to a disabled window; this way
  // the adapter sees the message and has to ignore it.
  SendMessageA(wnd, WM_SETFOCUS, 0, 0);
  EXPECT_FALSE(button->CommonData->FHasFocus);
  Surface shot = Shot(wnd);
  auto image = SectionImage(*button->CommonData, wnd, 0);
  // Away from the caption, every pixel is the section image with 60 % of the parent's image.
  int checked = 0;
  // Ten rows by six columns at the sides give the 60 samples counted below. The button lies at
  // (40, 50), so its pixel (1, 3) is blended with form pixel (41, 53). With a background channel
  // of 100 and an image channel of 200 the result is 100 - (100 - 200) * 0.4 = 140.
  for (int y = 0; y < 30; y += 3)
    for (int x : {1, 3, 6, 90, 96, 98}) {
      EXPECT_EQ(At(shot, x, y), Blend40(host->BackgroundAt(40 + x, 50 + y), BitmapRgb(image.get(), x, y)))
          << x << ", " << y;
      ++checked;
    }
  EXPECT_EQ(checked, 60);
  SaveHost("adapter_button_disabled.png");
}

// Without a texture the host form answers the background question with a fill colour instead of a
// bitmap, which takes the disabled button through the other kind of blending.
class ButtonOnPlainParent : public ButtonAdapter {
protected:
  ButtonOnPlainParent() : ButtonAdapter(false) {}
};

TEST_F(ButtonOnPlainParent, ADisabledButtonIsTintedWithTheParentsColour) {
  HWND wnd = RawChild("BUTTON", "Off", BS_PUSHBUTTON, gui::Bounds(40, 50, 100, 30));
  TacBtnWnd* button = Adapt(wnd);
  EnableWindow(wnd, FALSE);
  Surface shot = Shot(wnd);
  auto image = SectionImage(*button->CommonData, wnd, 0);
  // P is the section image and C the parent's colour: 200 over 100 gives 0.4 * (200 - 100) + 100 =
  // 140, the same 40 to 60 mix as with a textured parent.
  const auto tint = [](uint32_t P, uint32_t C) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const double p = (P >> shift) & 0xFF, c = (C >> shift) & 0xFF;
      out |= uint32_t(std::lround(0.4 * (p - c) + c)) << shift;
    }
    return out;
  };
  for (int y = 4; y < 26; y += 5)
    for (int x : {5, 10, 90})
      EXPECT_EQ(At(shot, x, y), tint(BitmapRgb(image.get(), x, y), host->Fill)) << x << ", " << y;
}

// The adapter is expected to treat BS_MULTILINE the opposite way from a plain Windows button,
// where that style turns wrapping on.
TEST_F(ButtonAdapter, WordsWrapUnlessTheButtonIsMultiLine) {
  const char* text = "alpha beta gamma delta";
  TacBtnWnd* wrapping = Adapt(RawChild("BUTTON", text, BS_PUSHBUTTON, gui::Bounds(20, 20, 70, 70)));
  TacBtnWnd* multi = Adapt(RawChild("BUTTON", text, BS_PUSHBUTTON | BS_MULTILINE, gui::Bounds(120, 20, 70, 70)));
  session.MoveMouse(ScreenOf(host->Handle(), 300, 200));
  const TBox wrapped = CaptionBox(wrapping, 0), single = CaptionBox(multi, 0);
  ASSERT_FALSE(wrapped.Empty());
  ASSERT_FALSE(single.Empty());
  // One line runs out of the 70-pixel button at both sides; the wrapped text takes two lines inside it.
  EXPECT_EQ(single.left, 0);
  EXPECT_EQ(single.right, 70);
  // The boxes measure drawn pixels, not line heights, hence the slack of 2: if the single line is
  // 10 pixels high, the wrapped text must reach at least 18.
  EXPECT_GE(wrapped.bottom - wrapped.top, 2 * (single.bottom - single.top) - 2);
  EXPECT_GT(wrapped.left, 4);
  EXPECT_LT(wrapped.right, 66);
  SaveHost("adapter_button_wrapping.png");
}

// Bit buttons.

// A glyph of Count images side by side, each Size x Size in its colour, with its bottom row in
// white: the bottom-left pixel is the transparent colour.
TEST_F(ButtonAdapter, AThirtyTwoBitGlyphKeepsItsAlpha) {
  auto* button = Control<gui::TBitBtn>("", gui::Bounds(30, 30, 80, 40));
  gui::TBitmap glyph;
  glyph.SetPixelFormat(gui::pf32bit);
  glyph.SetSize(16, 16);
  for (int y = 0; y < 16; ++y) {
    auto* row = static_cast<uint32_t*>(glyph.ScanLine(y));
    for (int x = 0; x < 16; ++x) row[x] = 0x800000FFu;  // blue, half transparent
  }
  button->SetGlyph(&glyph);
  button->SetNumGlyphs(1);
  TacBitBtnWnd* adapter = Adapt<TacBitBtnWnd>(button->Handle(), button);
  session.MoveMouse(ScreenOf(host->Handle(), 300, 200));
  Surface shot = Shot(button->Handle());
  auto image = SectionImage(*adapter->CommonData, button->Handle(), 0);
  // No caption: the glyph sits in the middle, (32, 12) .. (48, 28).
  for (auto [x, y] : {std::pair{32, 12}, std::pair{40, 20}, std::pair{47, 27}}) {
    const uint32_t under = BitmapRgb(image.get(), x, y), got = At(shot, x, y);
    // Blue sits at shift 16 because both colours have red in the low byte. Over a channel value of
    // 100, blue should come out near (255 + 100) / 2 = 177 and the other channels near 50; a glyph
    // drawn opaque would give 255 and 0. The tolerance covers 0x80 being slightly more than half
    // of 255.
    for (int shift = 0; shift < 24; shift += 8) {
      const int u = int((under >> shift) & 0xFF), g = int((got >> shift) & 0xFF);
      const int blue = shift == 16 ? 0xFF : 0;
      EXPECT_NEAR(g, (blue + u) / 2, 2) << x << ", " << y << " channel " << shift;
    }
  }
  EXPECT_EQ(At(shot, 31, 20), BitmapRgb(image.get(), 31, 20));
  EXPECT_EQ(At(shot, 48, 20), BitmapRgb(image.get(), 48, 20));
}

TEST_F(ButtonAdapter, AGlyphStripShowsTheImageOfTheState) {
  auto* button = Control<gui::TBitBtn>("", gui::Bounds(30, 30, 80, 40));
  // Red is in the low byte, so the images are red, green, grey and blue. The checks expect the
  // first at rest, the second when hot and the fourth when pressed; the grey one should not appear
  // even when disabled.
  auto glyph = StripGlyph({0x0000C0, 0x00C000, 0x808080, 0xC00000}, 12);
  button->SetGlyph(glyph.get());
  button->SetNumGlyphs(4);
  Adapt<TacBitBtnWnd>(button->Handle(), button);
  session.MoveMouse(ScreenOf(host->Handle(), 300, 200));
  // At rest the first image, centred: (34, 14) .. (46, 25), the white bottom row left out.
  Surface normal = Shot(button->Handle());
  EXPECT_EQ(ColorBox(normal, 0x0000C0), (TBox{34, 14, 46, 25}));
  EXPECT_TRUE(ColorBox(normal, 0x00C000).Empty());
  // Hot: the second image; pressed: the image of a button held down, one pixel right and down.
  session.MoveMouse(ScreenOf(button->Handle(), 5, 5));
  Surface hot = Shot(button->Handle());
  EXPECT_EQ(ColorBox(hot, 0x00C000), (TBox{34, 14, 46, 25}));
  session.Press();
  Surface pressed = Shot(button->Handle());
  EXPECT_EQ(ColorBox(pressed, 0xC00000), (TBox{35, 15, 47, 26}));
  session.Release();
  session.MoveMouse(ScreenOf(host->Handle(), 300, 200));
  button->SetEnabled(false);
  // Pixel (40, 20) lies inside the glyph and over form pixel (70, 50), whose red, green and blue
  // are 210, 250 and 96. Mixed with the glyph's 192, 0 and 0, that gives 203, 150 and 58.
  Surface disabled = Shot(button->Handle());
  // The first image, then the whole button blended towards the parent's image.
  EXPECT_EQ(At(disabled, 40, 20), Blend40(host->BackgroundAt(30 + 40, 30 + 20), 0x0000C0));
  SaveHost("adapter_bitbutton_disabled.png");
}

struct TLayoutCase {
  gui::TButtonLayout Layout;
  // The expected position in the test never uses this value: a glyph with a margin must sit
  // exactly where it does with -1.
  int Margin;
};

class BitButtonLayouts : public ButtonAdapter, public ::testing::WithParamInterface<TLayoutCase> {};

TEST_P(BitButtonLayouts, TheGlyphSitsWhereTheLayoutPutsItBesideTheCaption) {
  const auto [layout, margin] = GetParam();
  // Odd sizes make the halving round, so an adapter that rounds differently is caught: (91 - 12) /
  // 2 is 39.
  const int cx = 91, cy = 57, g = 12;
  auto* button = Control<gui::TBitBtn>("Go", gui::Bounds(30, 30, cx, cy));
  auto glyph = StripGlyph({0x2050C0}, g);
  button->SetGlyph(glyph.get());
  button->SetNumGlyphs(1);
  button->SetLayout(layout);
  button->SetMargin(margin);
  TacBitBtnWnd* adapter = Adapt<TacBitBtnWnd>(button->Handle(), button);
  session.MoveMouse(ScreenOf(host->Handle(), 300, 200));
  // The text size depends on the font, so it is asked of the adapter instead of being written down
  // as a number.
  const gui::TPoint caption = adapter->CaptionSize();
  ASSERT_GT(caption.x, 0);
  const int w = caption.x, h = caption.y, s = button->Spacing();
  int x = 0, y = 0;
  // Glyph, spacing and caption are centred as one group. For a caption of 20 x 14 and a spacing of
  // 4, Left gives x = 55 / 2 = 27 and Right gives x = 103 / 2 = 51, which is 27 + 20 + 4. Top
  // gives y = 27 / 2 = 13; Bottom keeps the same 13 pixels free below the glyph, so y = 57 - 13 -
  // 12 = 32.
  switch (layout) {
    case gui::blGlyphLeft: x = (cx - g - w - s) / 2, y = (cy - g) / 2; break;
    case gui::blGlyphRight: x = (cx + s + w - g) / 2, y = (cy - g) / 2; break;
    case gui::blGlyphTop: x = (cx - g) / 2 + 1, y = (cy - g - h - s) / 2; break;
    case gui::blGlyphBottom: x = (cx - g) / 2 + 1, y = cy - (cy - g - h - s) / 2 - g; break;
  }
  Surface shot = Shot(button->Handle());
  EXPECT_EQ(ColorBox(shot, 0x2050C0), (TBox{x, y, x + g, y + g - 1}));
  SaveHost("adapter_bitbutton_layout.png");
}

// The name table is indexed by the enum value, so it must keep the enum's order. Test names may
// not contain a minus sign, so a negative margin becomes "Auto", as in LeftMarginAuto beside
// LeftMargin6.
std::string LayoutName(const ::testing::TestParamInfo<TLayoutCase>& Info) {
  static const char* const names[] = {"Left", "Right", "Top", "Bottom"};
  return std::string(names[Info.param.Layout]) + "Margin" +
         (Info.param.Margin < 0 ? std::string("Auto") : std::to_string(Info.param.Margin));
}

INSTANTIATE_TEST_SUITE_P(Layouts, BitButtonLayouts,
                         ::testing::Values(TLayoutCase{gui::blGlyphLeft, -1}, TLayoutCase{gui::blGlyphLeft, 6},
                                           TLayoutCase{gui::blGlyphRight, -1}, TLayoutCase{gui::blGlyphRight, 2},
                                           TLayoutCase{gui::blGlyphTop, -1}, TLayoutCase{gui::blGlyphTop, 4},
                                           TLayoutCase{gui::blGlyphBottom, -1}, TLayoutCase{gui::blGlyphBottom, 8}),
                         LayoutName);

TEST_F(ButtonAdapter, ARawBitButtonMakesRoomForItsBitmapsRealSize) {
  // The reference: same caption and size but no bitmap. Boxes are relative to each window, so the
  // different y position doesn't matter.
  TacBitBtnWnd* plain = Adapt<TacBitBtnWnd>(RawChild("BUTTON", "Image", BS_PUSHBUTTON, gui::Bounds(20, 20, 120, 30)));
  HWND wnd = RawChild("BUTTON", "Image", BS_PUSHBUTTON, gui::Bounds(20, 70, 120, 30));
  const HBITMAP bitmap = CreateBitmap(20, 16, 1, 32, nullptr);
  // Set before the adapter is attached, which must then find the bitmap's size through the button.
  SendMessageA(wnd, BM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap));
  TacBitBtnWnd* withImage = Adapt<TacBitBtnWnd>(wnd);
  EXPECT_EQ(withImage->GlyphSize().x, 20);
  EXPECT_EQ(withImage->GlyphSize().y, 16);
  session.MoveMouse(ScreenOf(host->Handle(), 300, 200));
  const TBox before = CaptionBox(plain, 0), after = CaptionBox(withImage, 0);
  ASSERT_FALSE(before.Empty());
  // Moved right by half the bitmap's width and one.
  EXPECT_EQ(after, (TBox{before.left + 11, before.top, before.right + 11, before.bottom}));
  // The gap of 2 explains the 11 above: bitmap and gap make the group 20 + 2 = 22 wider, and
  // centring shifts the caption by half of that.
  EXPECT_EQ(withImage->GlyphRect().right, withImage->CaptionRect().left - 2);
  // The button doesn't own a bitmap set with BM_SETIMAGE, so the test deletes it, after the window
  // that still refers to it.
  DestroyWindow(wnd);
  DeleteObject(bitmap);
}

}  // namespace
}  // namespace skin::testing
