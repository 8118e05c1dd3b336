// Speed buttons skinned by their handler: real buttons on a form, driven by the mouse and read
// back as pixels, the skin commands, and the handler letting go of the button.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls/SpeedButton.h"
#include "skin/adapters/SpeedButtonHandler.h"
#include "skin/adapters/tests/AdapterPixels.h"
#include "skin/engine/data/ControlKinds.h"

namespace skin::testing {

using namespace win;

// Tests make a button with Button, hook it with Hook, and then compare what ShotOf reads from the
// screen with the bare image from Section. What differs is the caption and glyph. All boxes are in
// the button's own coordinates.
class SpeedButtonTest : public AdapterPixelTest {
protected:
  // Handlers go before the skin datas they read, both before the form frees the buttons.
  ~SpeedButtonTest() override {
    // Each handler was given a raw pointer into datas, so freeing the datas first would leave it
    // with a dangling one while it unhooks.
    handlers.clear();
    datas.clear();
  }

  // The form owns the button, so the raw pointer is never deleted here. Flat has to be settled
  // before Hook is called, because Hook picks the section name from it.
  gui::TSpeedButton* Button(const char* Caption, const gui::TRect& R, bool Flat = false) {
    auto* button = new gui::TSpeedButton(host);
    button->SetParent(host);
    button->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    button->SetCaption(Caption);
    button->SetFlat(Flat);
    return button;
  }
  // Hooks the button as the form's control adapter does, with skin data of its own.
  TacSpeedButtonHandler* Hook(gui::TSpeedButton* Button) {
    // The data is pushed first because the handler takes its address. A later Hook may make either
    // vector grow, but that moves only the unique_ptrs, so addresses already handed out stay
    // valid.
    datas.push_back(std::make_unique<TsCommonData>(Button, true));
    datas.back()->FCtrlKind = ckAdapterItem;
    handlers.push_back(std::make_unique<TacSpeedButtonHandler>(
        Button, true, Button->Flat() ? "SPEEDBUTTON_SMALL" : "SPEEDBUTTON", manager.get(), datas.back().get()));
    // The first skinned paint is finished before the handler is returned, so a test can read
    // pixels straight away.
    Button->Invalidate();
    session.PumpUntilIdle();
    return handlers.back().get();
  }
  // The button's pixels as the form shows them.
  Surface ShotOf(gui::TControl* Control) {
    session.PumpUntilIdle();
    // The whole form is captured and the button cut out by its position: with the button at (30,
    // 30), its pixel (2, 14) is the form's (32, 44). This holds only for a direct child of the
    // form that lies wholly inside it.
    Surface all = session.Capture(host->Handle());
    Surface shot;
    shot.Resize(Control->Width(), Control->Height());
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) shot.Row(y)[x] = all.Row(Control->Top() + y)[Control->Left() + x];
    return shot;
  }
  // The section in the state over the form's background, with nothing on it.
  std::unique_ptr<gui::TBitmap> Section(TacSpeedButtonHandler* Handler, int State) {
    // The background comes from the form and the button's position is passed along, so the section
    // is laid over the same part of the background as on the screen. Subtracting this image from a
    // shot then leaves only caption and glyph.
    gui::TControl* c = Handler->Control;
    TacBgInfo info;
    QueryControlBg(info, host, false);
    auto bmp = graphics::MakeBitmap32(c->Width(), c->Height());
    PaintControlItem(*Handler->CommonData, BgInfoToCacheInfo(info), true, bmp.get(), {c->Left(), c->Top()},
                     gui::Rect(0, 0, c->Width(), c->Height()), State);
    return bmp;
  }
  // Takes the image over, so a fresh Section result can be passed straight in. That image is
  // painted before the queue is pumped and the shot taken.
  TBox DifferencesNow(gui::TControl* Control, std::unique_ptr<gui::TBitmap> Image) {
    Surface shot = ShotOf(Control);
    return Differences(shot, Image.get());
  }
  TBox ColorBoxNow(gui::TControl* Control, uint32_t Color) {
    Surface shot = ShotOf(Control);
    return ColorBox(shot, Color);
  }
  // The point (340, 220) is clear of every button in these tests; the largest one ends at (121,
  // 87).
  void Away() { session.MoveMouse(ScreenOf(host->Handle(), 340, 220)); }
  void Over(gui::TControl* Control, int X = 4, int Y = 4) {
    session.MoveMouse(ScreenOf(host->Handle(), Control->Left() + X, Control->Top() + Y));
  }

  // Declared before handlers, so that even the implicit destruction, which runs in reverse order,
  // frees the handlers first. Clearing handlers alone leaves the datas alive until the fixture
  // ends.
  std::vector<std::unique_ptr<TsCommonData>> datas;
  std::vector<std::unique_ptr<TacSpeedButtonHandler>> handlers;
};

namespace {

// Shifts by D both right and down and keeps the size: {10, 8, 50, 20} moved by 1 is {11, 9, 51,
// 21}.
TBox MovedBox(TBox B, int D) { return {B.left + D, B.top + D, B.right + D, B.bottom + D}; }

// The parameter is the Flat property, true for a flat button.
class SpeedButtonStates : public SpeedButtonTest, public ::testing::WithParamInterface<bool> {};

// The button itself repaints only flat buttons on hover; the skin shows hover on all.
TEST_P(SpeedButtonStates, RestHotPressedAndStuckDownShowTheirStatesAndThePressedFaceMoves) {
  const bool flat = GetParam();
  auto* button = Button("Go", gui::Bounds(30, 30, 64, 28), flat);
  TacSpeedButtonHandler* handler = Hook(button);
  EXPECT_EQ(handler->CommonData->SkinSection(), flat ? "SPEEDBUTTON_SMALL" : "SPEEDBUTTON");
  Away();
  Surface rest = ShotOf(button);
  EXPECT_EQ(handler->CurrentState(), 0);
  const TBox caption = Differences(rest, Section(handler, 0).get());
  ASSERT_FALSE(caption.Empty());
  // The button is 64 wide, so 4 and 60 leave four pixels free at each side. A box reaching further
  // would mean that the frame differs from the section image too, not just the caption.
  EXPECT_GE(caption.left, 4);
  EXPECT_LE(caption.right, 60);

  Over(button);
  EXPECT_EQ(handler->CurrentState(), 1);
  Surface hot = ShotOf(button);
  // The hot caption glows: its box holds the resting one, centred on it.
  const TBox glowing = Differences(hot, Section(handler, 1).get());
  // Left plus right is twice the centre, so comparing sums avoids rounding: a caption from 20 to
  // 44 and a glow from 18 to 46 both give 64.
  EXPECT_LE(glowing.left, caption.left);
  EXPECT_GE(glowing.right, caption.right);
  EXPECT_EQ(glowing.left + glowing.right, caption.left + caption.right);
  // The pixel (2, 14) is at half height, left of any caption. It must differ between the two
  // states, or matching a shot against either section image would say nothing about the state.
  EXPECT_NE(Section(handler, 1)->Canvas()->Pixels(2, 14), Section(handler, 0)->Canvas()->Pixels(2, 14));

  session.Press();
  EXPECT_EQ(button->State(), gui::bsDown);
  EXPECT_EQ(handler->CurrentState(), 2);
  Surface pressed = ShotOf(button);
  // The reference is the hot box, not the resting one: a pressed caption keeps the extent of the
  // glow and moves one pixel right and down, so 18 to 46 becomes 19 to 47.
  EXPECT_EQ(Differences(pressed, Section(handler, 2).get()), MovedBox(glowing, 1));
  session.Release();
  // The mouse is still over the button after the release, so it goes back to hot and not to rest.
  EXPECT_EQ(handler->CurrentState(), 1);
  EXPECT_EQ(DifferencesNow(button, Section(handler, 1)), glowing);

  // Stuck down in a group, with the mouse away: still state 2.
  button->SetGroupIndex(1);
  button->SetDown(true);
  Away();
  // Both bsDown and bsExclusive map to skin state 2. The caption keeps the extent of the glow here
  // too, although the mouse is away.
  EXPECT_EQ(button->State(), gui::bsExclusive);
  EXPECT_EQ(DifferencesNow(button, Section(handler, 2)), MovedBox(glowing, 1));
  SaveHost(flat ? "adapter_speedbutton_flat.png" : "adapter_speedbutton_states.png");
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpeedButtonStates, ::testing::Bool(),
                         [](const auto& Info) { return std::string(Info.param ? "Flat" : "Raised"); });

// Margin is the distance from the glyph to the button edge on the side the layout names; a
// negative one asks for centring.
struct TSpeedLayoutCase {
  gui::TButtonLayout Layout;
  int Margin;
};

class SpeedButtonLayouts : public SpeedButtonTest, public ::testing::WithParamInterface<TSpeedLayoutCase> {};

TEST_P(SpeedButtonLayouts, TheGlyphSitsWhereTheMarginAndLayoutPutIt) {
  const auto [layout, margin] = GetParam();
  // Odd sides with an even glyph check the rounding as well: (91 - 12) / 2 is 39 and (57 - 12) / 2
  // is 22, the half pixel dropped.
  const int cx = 91, cy = 57, g = 12;
  auto* button = Button("Go", gui::Bounds(30, 30, cx, cy));
  auto glyph = StripGlyph({0x2050C0}, g);
  button->SetGlyph(glyph.get());
  button->SetLayout(layout);
  button->SetMargin(margin);
  TacSpeedButtonHandler* handler = Hook(button);
  Away();
  // The width of the caption depends on the font, so the expected places are worked out from the
  // handler's own measurement.
  const gui::TPoint text = handler->TextSize();
  ASSERT_GT(text.x, 0);
  // Margin -1 centres glyph, spacing and caption together.
  const int s = button->Spacing(), freeW = (cx - g - s - text.x) / 2, freeH = (cy - g - s - text.y) / 2;
  int x = 0, y = 0;
  // For right and bottom the margin counts from the far edge, so the glyph's size comes off as
  // well. A right margin of 3 gives x = 91 - 3 - 12 = 76, and a bottom margin of 6 gives y = 57 -
  // 6 - 12 = 39. Across the layout's axis the glyph is centred.
  switch (layout) {
    case gui::blGlyphLeft: x = margin < 0 ? freeW : margin, y = (cy - g) / 2; break;
    case gui::blGlyphRight: x = cx - (margin < 0 ? freeW : margin) - g, y = (cy - g) / 2; break;
    case gui::blGlyphTop: x = (cx - g) / 2, y = margin < 0 ? freeH : margin; break;
    case gui::blGlyphBottom: x = (cx - g) / 2, y = cy - (margin < 0 ? freeH : margin) - g; break;
  }
  Surface shot = ShotOf(button);
  // The white bottom row is the glyph's transparent colour.
  EXPECT_EQ(ColorBox(shot, 0x2050C0), (TBox{x, y, x + g, y + g - 1}));
  if (layout == gui::blGlyphRight && margin == 3) {
    EXPECT_EQ(x + g, cx - 3);
  }
  // Nothing on the near side of the glyph; the caption on the far side, spacing away.
  auto image = Section(handler, 0);
  // Looks for drawn pixels within one strip of the button. The strips below stop at the glyph's
  // edge, so the glyph itself is never taken for the caption, and the box found can be compared
  // with x and y directly.
  const auto ink = [&](int l, int t, int r, int b) { return Differences(shot, image.get(), gui::Rect(l, t, r, b)); };
  TBox far;
  switch (layout) {
    case gui::blGlyphLeft:
      EXPECT_TRUE(ink(0, 0, x, cy).Empty());
      far = ink(x + g, 0, cx, cy);
      // An inequality, because the letters may start a little inside the text rectangle. With
      // margin 5 the glyph ends at 17, and no ink may come before 17 plus the spacing.
      EXPECT_GE(far.left, x + g + s);
      break;
    case gui::blGlyphRight:
      EXPECT_TRUE(ink(x + g, 0, cx, cy).Empty());
      far = ink(0, 0, x, cy);
      // The right edge of a box is exclusive, so ink that ends exactly at x - s still passes.
      EXPECT_LE(far.right, x - s);
      break;
    case gui::blGlyphTop:
      EXPECT_TRUE(ink(0, 0, cx, y).Empty());
      far = ink(0, y + g, cx, cy);
      EXPECT_GE(far.top, y + g + s);
      break;
    case gui::blGlyphBottom:
      EXPECT_TRUE(ink(0, y + g, cx, cy).Empty());
      far = ink(0, 0, cx, y);
      EXPECT_LE(far.bottom, y - s);
      break;
  }
  EXPECT_FALSE(far.Empty());
  SaveHost("adapter_speedbutton_layout.png");
}

// The layout value indexes the names, so their order must follow the enumeration's. Test names may
// not contain a minus sign, hence Auto for -1: {blGlyphRight, 3} becomes RightMargin3.
std::string SpeedLayoutName(const ::testing::TestParamInfo<TSpeedLayoutCase>& Info) {
  static const char* const names[] = {"Left", "Right", "Top", "Bottom"};
  return std::string(names[Info.param.Layout]) + "Margin" +
         (Info.param.Margin < 0 ? std::string("Auto") : std::to_string(Info.param.Margin));
}

// Each layout comes once with -1 and once with a fixed margin, so both sides of every conditional
// in the test's switch are used.
INSTANTIATE_TEST_SUITE_P(Layouts, SpeedButtonLayouts,
                         ::testing::Values(TSpeedLayoutCase{gui::blGlyphLeft, -1}, TSpeedLayoutCase{gui::blGlyphLeft, 5},
                                           TSpeedLayoutCase{gui::blGlyphRight, -1},
                                           TSpeedLayoutCase{gui::blGlyphRight, 3}, TSpeedLayoutCase{gui::blGlyphTop, -1},
                                           TSpeedLayoutCase{gui::blGlyphTop, 4},
                                           TSpeedLayoutCase{gui::blGlyphBottom, -1},
                                           TSpeedLayoutCase{gui::blGlyphBottom, 6}),
                         SpeedLayoutName);

TEST_F(SpeedButtonTest, ACaptionWithoutGlyphIsCentredBothWays) {
  auto* button = Button("Centre", gui::Bounds(30, 30, 90, 40));
  TacSpeedButtonHandler* handler = Hook(button);
  Away();
  Surface shot = ShotOf(button);
  const TBox ink = Differences(shot, Section(handler, 0).get());
  ASSERT_FALSE(ink.Empty());
  // The ink sits inside the measured text, and the text in the middle.
  const gui::TPoint text = handler->TextSize();
  const int left = (90 - text.x) / 2, top = (40 - text.y) / 2;
  EXPECT_GE(ink.left, left);
  EXPECT_LE(ink.right, left + text.x);
  EXPECT_GE(ink.top, top);
  EXPECT_LE(ink.bottom, top + text.y);
  // Left plus right of a centred box equals the button's width, so a tolerance of 3 means one and
  // a half pixels off centre. The height gets more room because no letter of this caption reaches
  // below the baseline.
  EXPECT_NEAR(ink.left + ink.right, 90, 3);
  EXPECT_NEAR(ink.top + ink.bottom, 40, 5);
}

TEST_F(SpeedButtonTest, AThirtyTwoBitGlyphKeepsItsAlpha) {
  auto* button = Button("", gui::Bounds(30, 30, 80, 40));
  gui::TBitmap glyph;
  glyph.SetPixelFormat(gui::pf32bit);
  glyph.SetSize(16, 16);
  // Each pixel has its alpha in the top byte and blue in the lowest, and the blue is stored at
  // full strength, not multiplied by the alpha.
  for (int y = 0; y < 16; ++y) {
    auto* row = static_cast<uint32_t*>(glyph.ScanLine(y));
    for (int x = 0; x < 16; ++x) row[x] = 0x800000FFu;  // blue, half transparent
  }
  button->SetGlyph(&glyph);
  TacSpeedButtonHandler* handler = Hook(button);
  Away();
  Surface shot = ShotOf(button);
  auto image = Section(handler, 0);
  // No caption: the glyph sits in the middle, (32, 12) .. (48, 28).
  for (auto [x, y] : {std::pair{32, 12}, std::pair{40, 20}, std::pair{47, 27}}) {
    const uint32_t under = BitmapRgb(image.get(), x, y), got = At(shot, x, y);
    // Colours read back have red in the lowest byte and blue at shift 16, the reverse of the
    // bitmap's rows. Alpha 0x80 is about one half: over a channel of 200, blue becomes (255 + 200)
    // / 2 = 227 and red (0 + 200) / 2 = 100. The tolerance of 2 takes up the rounding.
    for (int shift = 0; shift < 24; shift += 8) {
      const int u = int((under >> shift) & 0xFF), g = int((got >> shift) & 0xFF);
      const int blue = shift == 16 ? 0xFF : 0;
      EXPECT_NEAR(g, (blue + u) / 2, 2) << x << ", " << y << " channel " << shift;
    }
  }
  // The columns just left and right of the glyph must show the plain section, so it is neither
  // stretched nor shifted.
  EXPECT_EQ(At(shot, 31, 20), BitmapRgb(image.get(), 31, 20));
  EXPECT_EQ(At(shot, 48, 20), BitmapRgb(image.get(), 48, 20));
}

// The first image is shown at rest, the second under the mouse and the third while pressed. Each
// has its own colour, so finding the colour tells which image was drawn.
TEST_F(SpeedButtonTest, AGlyphStripShowsTheImageOfTheStateAndADisabledOneHalfTransparent) {
  auto* button = Button("", gui::Bounds(30, 30, 80, 40));
  auto strip = StripGlyph({0x0000C0, 0x00C000, 0x808080, 0xC00000}, 12);
  button->SetGlyph(strip.get());
  button->SetNumGlyphs(4);
  Hook(button);
  Away();
  // Centred: (34, 14) .. (46, 25), the white bottom row left out.
  EXPECT_EQ(ColorBoxNow(button, 0x0000C0), (TBox{34, 14, 46, 25}));
  Over(button);
  EXPECT_EQ(ColorBoxNow(button, 0x00C000), (TBox{34, 14, 46, 25}));
  session.Press();
  // The pressed glyph moves one pixel right and down like a caption: (34, 14) becomes (35, 15).
  EXPECT_EQ(ColorBoxNow(button, 0x808080), (TBox{35, 15, 47, 26}));
  // The button goes back to rest first, so that neither hover nor press plays a part in the
  // disabled picture.
  session.Release();
  Away();

  // One disabled image: drawn at half strength, then the whole button blended towards the form.
  auto single = StripGlyph({0x0000C0}, 12);
  button->SetNumGlyphs(1);
  button->SetGlyph(single.get());
  button->SetEnabled(false);
  Surface disabled = ShotOf(button);
  // A disabled button is painted with the section of state 0.
  auto image = Section(handlers.back().get(), 0);
  const uint32_t under = BitmapRgb(image.get(), 40, 20);
  uint32_t half = 0;
  // The channels are averaged one by one, because a sum can need nine bits and would spill into
  // its neighbour: red 200 under the glyph's 192 adds up to 392 and gives 196.
  for (int shift = 0; shift < 24; shift += 8)
    half |= ((((under >> shift) & 0xFF) + ((0x0000C0u >> shift) & 0xFF)) / 2) << shift;
  // The button's pixel (40, 20), inside the glyph, is the form's (70, 50), and the background has
  // to be read there.
  const uint32_t expected = Blend40(host->BackgroundAt(30 + 40, 30 + 20), half);
  for (int shift = 0; shift < 24; shift += 8)
    EXPECT_NEAR(int((At(disabled, 40, 20) >> shift) & 0xFF), int((expected >> shift) & 0xFF), 2) << shift;
  SaveHost("adapter_speedbutton_glyphs.png");
}

// The messages that reach the button's own procedure, behind the handler.
struct TRecorder {
  // Wraps whatever procedure the control has at that moment. Built before Hook it sees only what
  // the handler passes on; built after Hook it sits on top and sees everything. The installed
  // closure holds this object's address, so the recorder must not be copied or moved.
  explicit TRecorder(gui::TControl* Control) : Own(Control->WindowProc) {
    Control->WindowProc = [this](gui::TMessage& Message) {
      // Skin commands are stored from 0x10000 up, above the 16-bit range of window messages, so a
      // command number cannot be mistaken for a message such as WM_PAINT.
      Seen.push_back(Message.Msg == SM_ALPHACMD ? 0x10000u + SkinCmdOf(Message.WParam) : Message.Msg);
      Own(Message);
    };
  }
  bool Got(UINT Msg) const { return std::find(Seen.begin(), Seen.end(), Msg) != Seen.end(); }
  gui::TWndMethod Own;
  std::vector<UINT> Seen;
};

TEST_F(SpeedButtonTest, TheSkinCommandsOfAnotherManagerPassOnAndOursTakeTheSkinOff) {
  auto* button = Button("Off", gui::Bounds(30, 30, 64, 28));
  Away();
  const Surface own = ShotOf(button);
  TRecorder recorder(button);
  // Taken after the recorder is in place, so this is the recorder's procedure, and the handler
  // must put back exactly this one when it lets go.
  const gui::TWndMethod beneath = button->WindowProc;
  TacSpeedButtonHandler* handler = Hook(button);
  const Surface skinned = ShotOf(button);
  ASSERT_NE(skinned.pixels, own.pixels);
  EXPECT_EQ(button->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_ISSKINNED), 0), 1);

  int other = 0;  // stands for another manager: only its address is compared
  button->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_REMOVESKIN), LPARAM(&other));
  EXPECT_TRUE(recorder.Got(0x10000u + SMC_REMOVESKIN));
  EXPECT_FALSE(handler->Detached);
  EXPECT_FALSE(button->WindowProc == beneath);
  // The repaint is forced, since otherwise the old pixels could still be on the screen even if the
  // skin had been dropped.
  button->Invalidate();
  EXPECT_EQ(ShotOf(button).pixels, skinned.pixels);

  // A paint without a DC paints nothing and is not the button's own either.
  handler->CommonData->FBgDirty = true;
  recorder.Seen.clear();
  button->Perform(WM_PAINT, 0, 0);
  // The flag serves as a probe: painting would rebuild the cache and clear it, so finding it still
  // set shows that nothing was painted.
  EXPECT_TRUE(handler->CommonData->FBgDirty);
  EXPECT_FALSE(recorder.Got(WM_PAINT));

  recorder.Seen.clear();
  button->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_REMOVESKIN), LPARAM(manager.get()));
  EXPECT_FALSE(recorder.Got(0x10000u + SMC_REMOVESKIN));
  EXPECT_TRUE(handler->Detached);
  EXPECT_TRUE(button->WindowProc == beneath);
  // Nothing is invalidated here, so taking the skin off must itself bring the button's own look
  // back.
  EXPECT_EQ(ShotOf(button).pixels, own.pixels);
}

TEST_F(SpeedButtonTest, SkinCommandsAreAnsweredOrPassedOnByWhoseManagerTheyAre) {
  auto* button = Button("Cmd", gui::Bounds(30, 30, 64, 28));
  TRecorder recorder(button);
  TacSpeedButtonHandler* handler = Hook(button);
  int other = 0;  // stands for another manager: only its address is compared
  const LPARAM ours = LPARAM(manager.get()), theirs = LPARAM(&other);
  // New skin and refresh are answered for our manager and passed on for another's. Invalidate and
  // control info are passed on even when they are ours, while the skinned and application
  // questions are answered whoever asks.
  struct TCase {
    int Command;
    LPARAM Manager;
    bool PassedOn;
  } const cases[] = {
      {SMC_NEWSKIN, ours, false},      {SMC_NEWSKIN, theirs, true},       {SMC_REFRESH, ours, false},
      {SMC_REFRESH, theirs, true},     {SMC_INVALIDATE, ours, true},      {SMC_ISSKINNED, theirs, false},
      {SMC_GETAPPLICATION, 0, false},  {SMC_CTRLINFO, ours, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Command << (c.Manager == ours ? " ours" : " another's"));
    recorder.Seen.clear();
    handler->CommonData->FBgDirty = false;
    button->Perform(SM_ALPHACMD, MakeSkinCmdWParam(c.Command), c.Manager);
    EXPECT_EQ(recorder.Got(0x10000u + c.Command), c.PassedOn);
    EXPECT_FALSE(handler->Detached);
  }
  EXPECT_EQ(button->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETAPPLICATION), 0), LRESULT(gui::Application));
  // An invalidation repaints at once, rebuilding the cache.
  handler->CommonData->FBgDirty = false;
  recorder.Seen.clear();
  button->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_INVALIDATE), 0);
  session.PumpUntilIdle();
  EXPECT_FALSE(handler->CommonData->FBgDirty);
  // The handler does the painting itself, so the WM_PAINT never gets to the button's own
  // procedure.
  EXPECT_FALSE(recorder.Got(WM_PAINT));
}

TEST_F(SpeedButtonTest, AHandlerFreedWhileHookedGivesTheButtonItsProcedureBack) {
  auto* button = Button("Free", gui::Bounds(30, 30, 64, 28));
  Away();
  const Surface own = ShotOf(button);
  const gui::TWndMethod beneath = button->WindowProc;
  Hook(button);
  // Makes sure that the skin really shows; without that, the later match with the own look would
  // prove nothing.
  ASSERT_NE(ShotOf(button).pixels, own.pixels);
  handlers.clear();
  EXPECT_TRUE(button->WindowProc == beneath);
  button->Invalidate();
  EXPECT_EQ(ShotOf(button).pixels, own.pixels);

  // With another procedure on top, that one stays and reaches the button's own.
  Hook(button);
  // Built after Hook, so the recorder still holds the handler's procedure when the handler is
  // freed. Calls through it must go on working and end at the button's own.
  TRecorder top(button);
  handlers.clear();
  button->Invalidate();
  EXPECT_EQ(ShotOf(button).pixels, own.pixels);
  EXPECT_TRUE(top.Got(WM_PAINT));
}

}  // namespace
}  // namespace skin::testing
