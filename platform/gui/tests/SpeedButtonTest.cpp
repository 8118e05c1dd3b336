// Speed buttons on a form read from a description, driven by injected clicks and mouse moves.
#include <string>
#include <vector>

#include "platform/gui/controls/SpeedButton.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/GuiTestSupport.h"

namespace gui::testing {
namespace {

using namespace win;

// The published names tie this class to the form description: reading the stream fills the four
// pointers from the objects of the same name and resolves "OnClick = ButtonClick" to the method.
// Renaming a field or the handler means renaming it in the description too.
class TSpeedTestForm : public TForm {
  QUORVEX_CLASS(TSpeedTestForm, TForm)

public:
  using TForm::TForm;
  TSpeedButton* Bold = nullptr;
  TSpeedButton* Left = nullptr;
  TSpeedButton* Center = nullptr;
  TSpeedButton* Zoom = nullptr;
  std::vector<std::string> Clicks;

  // Logs the button's Down value as it stands while the event runs, so the entries also prove that
  // the state changes before OnClick is called. The cast is unchecked, so only speed buttons may
  // be wired to this handler.
  void ButtonClick(TObject* Sender) {
    auto* button = static_cast<TSpeedButton*>(Sender);
    Clicks.push_back(button->Name() + (button->Down() ? " down" : " up"));
  }

  QUORVEX_PUBLISHED(QUORVEX_FIELD(Bold), QUORVEX_FIELD(Left), QUORVEX_FIELD(Center), QUORVEX_FIELD(Zoom),
                    QUORVEX_METHOD(ButtonClick))
};

// Left and Center share group 1, with Left down from the start, while Bold and Zoom name no group.
// Tests rely on these positions: the buttons end at x = 210 and y = 32, which leaves the rest of
// the 300 x 80 client area bare.
constexpr const char* kSpeedButtonsDescription = R"(object SpeedTestForm: TSpeedTestForm
  Left = 60
  Top = 60
  BorderStyle = bsDialog
  Caption = 'Speed buttons'
  ClientHeight = 80
  ClientWidth = 300
  object Bold: TSpeedButton
    Left = 8
    Top = 8
    Width = 40
    Height = 24
    Caption = 'B'
    OnClick = ButtonClick
  end
  object Left: TSpeedButton
    Left = 56
    Top = 8
    Width = 40
    Height = 24
    Caption = 'L'
    Down = True
    GroupIndex = 1
    OnClick = ButtonClick
  end
  object Center: TSpeedButton
    Left = 96
    Top = 8
    Width = 40
    Height = 24
    Caption = 'C'
    GroupIndex = 1
    OnClick = ButtonClick
  end
  object Zoom: TSpeedButton
    Left = 150
    Top = 8
    Width = 60
    Height = 24
    Caption = 'Zoom'
    Flat = True
    OnClick = ButtonClick
  end
end
)";

class SpeedButtons : public GuiTest {
protected:
  // The form is read before it is shown, and the queue is drained last, so a test starts with the
  // buttons in place and painted.
  SpeedButtons() {
    form = new TSpeedTestForm(Application);
    TStringStream stream(kSpeedButtonsDescription);
    stream.ReadComponent(form);
    form->Show();
    session.PumpUntilIdle();
  }
  // Pumps after the click so that the handler's log entry and the repaint are there when the
  // caller checks them.
  void ClickOn(TControl* Control) {
    session.Click(Center(Control));
    session.PumpUntilIdle();
  }
  TSpeedTestForm* form = nullptr;
};

TEST_F(SpeedButtons, GroupsKeepOneButtonDownAndAllowAllUpLetsItGoUp) {
  struct Case {
    bool allowAllUp;
    // Members rather than button pointers, resolved against the form when the clicks are made.
    std::vector<TSpeedButton* TSpeedTestForm::*> clicks;
    bool leftDown, centerDown;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {false, {&TSpeedTestForm::Center}, false, true, {"Center down"}},
      {false, {&TSpeedTestForm::Left}, true, false, {"Left down"}},  // a down button stays down
      {false, {&TSpeedTestForm::Center, &TSpeedTestForm::Left}, true, false, {"Center down", "Left down"}},
      {true, {&TSpeedTestForm::Left}, false, false, {"Left up"}},
      {true, {&TSpeedTestForm::Center, &TSpeedTestForm::Center}, false, false, {"Center down", "Center up"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.events.back());
    // Cases share one form, so each first restores Left down and Center up. Allowing all up comes
    // first so that Center can be raised whatever the previous case left. The case's own rule is
    // then set through Left and read back through Center.
    form->Center->SetAllowAllUp(true);
    form->Center->SetDown(false);
    form->Left->SetDown(true);
    form->Left->SetAllowAllUp(c.allowAllUp);
    EXPECT_EQ(form->Center->AllowAllUp(), c.allowAllUp);  // the rule is the whole group's
    form->Clicks.clear();
    for (auto member : c.clicks) ClickOn(form->*member);
    EXPECT_EQ(form->Left->Down(), c.leftDown);
    EXPECT_EQ(form->Center->Down(), c.centerDown);
    // A grouped button that stays down reports bsExclusive, not the bsDown of one held by the
    // mouse.
    EXPECT_EQ(form->Left->State(), c.leftDown ? bsExclusive : bsUp);
    EXPECT_EQ(form->Clicks, c.events);
  }
  // A button outside any group clicks and comes straight back up.
  form->Clicks.clear();
  // Bold has no group, so its Down is already false when OnClick runs and the log reads "Bold up".
  ClickOn(form->Bold);
  EXPECT_FALSE(form->Bold->Down());
  EXPECT_EQ(form->Bold->State(), bsUp);
  EXPECT_EQ(form->Clicks, (std::vector<std::string>{"Bold up"}));
}

TEST_F(SpeedButtons, PressedWhileHeldAndReleasedOutsideWithoutAClick) {
  const HWND window = form->Handle();
  const TPoint inside = form->Bold->ClientToScreen({10, 10});
  session.MoveMouse({inside.x, inside.y});
  session.Press();
  session.PumpUntilIdle();
  EXPECT_EQ(form->Bold->State(), bsDown);
  // The pressed face: dark edge at the top left.
  EXPECT_EQ(session.PixelAt(window, form->Bold->Left() + 1, form->Bold->Top() + 1), GetSysColor(COLOR_BTNSHADOW));
  // The point (250, 60) is on the form but right of Zoom and below the whole row, so no other
  // button can react to the release.
  const TPoint outside = form->ClientToScreen({250, 60});
  session.MoveMouse({outside.x, outside.y});
  session.PumpUntilIdle();
  // The mouse button is still held here: leaving the control is enough to raise it, before any
  // release.
  EXPECT_EQ(form->Bold->State(), bsUp);
  session.Release();
  session.PumpUntilIdle();
  EXPECT_TRUE(form->Clicks.empty());
}

TEST_F(SpeedButtons, FlatButtonIsHotOnlyWhileTheMouseIsOverIt) {
  const HWND window = form->Handle();
  TSpeedButton* zoom = form->Zoom;
  // Samples the button's top left pixel in the window's client coordinates. At rest a flat button
  // shows the form's face colour there, and when hot the highlight of a raised edge.
  const auto edge = [&] { return session.PixelAt(window, zoom->Left(), zoom->Top()); };
  EXPECT_EQ(edge(), GetSysColor(COLOR_BTNFACE));
  session.MoveMouse(Center(zoom));
  session.PumpUntilIdle();
  EXPECT_TRUE(zoom->MouseInControl());
  EXPECT_EQ(edge(), GetSysColor(COLOR_BTNHIGHLIGHT));
  SaveScreenshot(window, "speed_buttons_hot.png");
  // Moves onto another button, so Zoom has to lose its hot state without the mouse leaving the
  // form.
  session.MoveMouse(Center(form->Bold));
  session.PumpUntilIdle();
  EXPECT_FALSE(zoom->MouseInControl());
  EXPECT_EQ(edge(), GetSysColor(COLOR_BTNFACE));
  // A button that is not flat keeps its edge whether or not the mouse is over it.
  EXPECT_EQ(session.PixelAt(window, form->Bold->Left(), form->Bold->Top()), session.PixelAt(window, form->Center->Left(), form->Center->Top()));
}

TEST_F(SpeedButtons, GlyphAndCaptionPlacementForEveryLayout) {
  TSpeedButton* button = form->Zoom;
  button->SetBounds(150, 8, 100, 40);
  button->Glyph()->SetSize(16, 16);
  // The caption's size depends on the font, so it is measured here and the expected rectangles are
  // computed from it.
  const TButtonFace bare = button->FaceLayout();
  const int tw = RectWidth(bare.Caption), th = RectHeight(bare.Caption);
  ASSERT_GT(tw, 0);
  ASSERT_GT(th, 0);
  // The face is the client area less two pixels all round: 96 x 36 from (2, 2).
  struct Case {
    TButtonLayout layout;
    int margin, spacing;
    TRect glyph, caption;
  };
  // gy is 12 and gx is 42. The centred values take glyph, spacing 4 and caption as one block: with
  // a caption 30 wide, centredH is (96 - 16 - 4 - 30) / 2 = 23, so the glyph starts at x = 25 and
  // the caption at 45.
  const int gy = 2 + (36 - 16) / 2, ty = 2 + (36 - th) / 2, gx = 2 + (96 - 16) / 2, tx = 2 + (96 - tw) / 2;
  const int centredH = (96 - 16 - 4 - tw) / 2, centredV = (36 - 16 - 4 - th) / 2;
  // A margin of -1 centres the block, and any other margin fixes the glyph's distance from its own
  // side: margin 3 with spacing 5 puts the glyph at 2 + 3 = 5 and the caption at 5 + 16 + 5 = 26.
  // A spacing of -1 centres the caption in the room left beside the glyph. With both at -1 the
  // free width is cut into three gaps, rounded down: a caption 30 wide leaves 50, so gaps of 16.
  const Case cases[] = {
      {blGlyphLeft, -1, 4, Bounds(2 + centredH, gy, 16, 16), Bounds(2 + centredH + 20, ty, tw, th)},
      {blGlyphLeft, 3, 5, Bounds(5, gy, 16, 16), Bounds(26, ty, tw, th)},
      {blGlyphLeft, 0, -1, Bounds(2, gy, 16, 16), Bounds(18 + (96 - 16 - tw) / 2, ty, tw, th)},
      {blGlyphRight, 3, 5, Bounds(98 - 3 - 16, gy, 16, 16), Bounds(98 - 3 - 16 - 5 - tw, ty, tw, th)},
      {blGlyphRight, -1, 4, Bounds(98 - centredH - 16, gy, 16, 16), Bounds(98 - centredH - 20 - tw, ty, tw, th)},
      {blGlyphTop, 2, 1, Bounds(gx, 4, 16, 16), Bounds(tx, 21, tw, th)},
      {blGlyphTop, -1, 4, Bounds(gx, 2 + centredV, 16, 16), Bounds(tx, 2 + centredV + 20, tw, th)},
      {blGlyphBottom, 2, 1, Bounds(gx, 38 - 2 - 16, 16, 16), Bounds(tx, 38 - 2 - 16 - 1 - th, tw, th)},
      {blGlyphLeft, -1, -1, Bounds(2 + (96 - 16 - tw) / 3, gy, 16, 16),
       Bounds(2 + 2 * ((96 - 16 - tw) / 3) + 16, ty, tw, th)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.layout) + " margin " + std::to_string(c.margin) + " spacing " + std::to_string(c.spacing));
    button->SetLayout(c.layout);
    button->SetMargin(c.margin);
    button->SetSpacing(c.spacing);
    const TButtonFace face = button->FaceLayout();
    EXPECT_EQ(face.Glyph, c.glyph);
    EXPECT_EQ(face.Caption, c.caption);
  }
}

TEST_F(SpeedButtons, StatesPickTheirGlyphImages) {
  // Four images side by side: up red, disabled grey, down green, stuck down blue.
  TBitmap glyph;
  // 64 x 16 is four squares, which is how NumGlyphs comes to be 4 without being set.
  glyph.SetSize(64, 16);
  const TColor colours[] = {clRed, clGray, clLime, clBlue};
  for (int i = 0; i < 4; ++i) {
    glyph.Canvas()->Brush()->SetColor(colours[i]);
    glyph.Canvas()->FillRect(Bounds(i * 16, 0, 16, 16));
  }
  glyph.Canvas()->SetPixels(0, 15, clFuchsia);  // the transparent colour
  TSpeedButton* button = form->Center;
  button->SetCaption("");
  button->SetBounds(96, 8, 40, 40);
  button->SetGlyph(&glyph);
  EXPECT_EQ(button->NumGlyphs(), 4);
  const HWND window = form->Handle();
  // Pumps first so that the latest state is painted. The glyph rectangle is relative to the
  // button, so the button's position is added, and 8 is half of the 16 pixel image.
  const auto middle = [&] {
    session.PumpUntilIdle();
    const TRect g = button->FaceLayout().Glyph;
    return session.PixelAt(window, button->Left() + g.left + 8, button->Top() + g.top + 8);
  };
  EXPECT_EQ(middle(), ColorToRGB(clRed));
  ClickOn(button);
  EXPECT_EQ(middle(), ColorToRGB(clBlue));
  // Putting Left down raises Center through their shared group, which brings back the up image.
  form->Left->SetDown(true);
  EXPECT_EQ(middle(), ColorToRGB(clRed));
  button->SetEnabled(false);
  EXPECT_EQ(middle(), ColorToRGB(clGray));
  ClickOn(button);  // a disabled button ignores clicks
  EXPECT_FALSE(button->Down());
  EXPECT_TRUE(form->Clicks.empty() || form->Clicks.back() != "Center up");
}

TEST_F(SpeedButtons, PropertiesStreamBack) {
  TStringStream written;
  written.WriteComponent(form);
  const std::string text = written.DataString();
  EXPECT_NE(text.find("GroupIndex = 1"), std::string::npos);
  EXPECT_NE(text.find("Down = True"), std::string::npos);
  EXPECT_NE(text.find("Flat = True"), std::string::npos);
  EXPECT_EQ(text.find("AllowAllUp"), std::string::npos);  // defaults are not stored
  // Reading into a second form shows that the values come from the text and not from the first
  // form's state.
  auto* copy = new TSpeedTestForm(Application);
  TStringStream read(text);
  read.ReadComponent(copy);
  EXPECT_TRUE(copy->Left->Down());
  EXPECT_FALSE(copy->Center->Down());
  EXPECT_TRUE(copy->Zoom->Flat());
  EXPECT_EQ(copy->Center->GroupIndex(), 1);
}

}  // namespace
}  // namespace gui::testing
