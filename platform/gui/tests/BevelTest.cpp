// TBevel on a form: where each shape puts the shadow and highlight pixels for both styles,
// and the shape and style a stored description gives by name.
#include <string>

#include "platform/gui/controls/Bevel.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/tests/GuiTestSupport.h"

namespace gui::testing {
namespace {

using namespace win;

class TBevelForm : public TForm {
  QUORVEX_CLASS(TBevelForm, TForm)

public:
  using TForm::TForm;
  TBevel* Bevel1 = nullptr;

  QUORVEX_PUBLISHED(QUORVEX_FIELD(Bevel1))
};

class Bevels : public GuiTest {
protected:
  Bevels() {
    form = NewForm<TForm>(Application);
    form->SetBounds(20, 20, 300, 200);
    bevel = new TBevel(form);
    bevel->SetParent(form);
    bevel->SetBounds(kLeft, kTop, 40, 30);
    form->Show();
    session.PumpUntilIdle();
  }
  // 'S' shadow, 'H' highlight, '.' the form's face.
  char At(int x, int y) {
    const COLORREF c = session.PixelAt(form->Handle(), kLeft + x, kTop + y);
    if (c == ColorToRGB(clBtnShadow)) return 'S';
    if (c == ColorToRGB(clBtnHighlight)) return 'H';
    return c == ColorToRGB(clBtnFace) ? '.' : '?';
  }

  static constexpr int kLeft = 30, kTop = 20;
  TForm* form = nullptr;
  TBevel* bevel = nullptr;
};

TEST_F(Bevels, EachShapeDrawsItsEdgesInTheStylesColours) {
  // Probes, in order: top-left corner, middle of the top edge, the row below it, middle of
  // the left edge, middle of the right edge and the column left of it, middle of the bottom
  // edge and the row above it, the centre, the bottom-right corner.
  const struct {
    TBevelShape shape;
    TBevelStyle style;
    const char* expected;
  } cases[] = {
      {bsBox, bsLowered, "SS.SH.H..H"},       {bsBox, bsRaised, "HH.HS.S..S"},
      {bsFrame, bsLowered, "SSHSHSHS.H"},     {bsFrame, bsRaised, "HHSHSHSH.S"},
      {bsTopLine, bsLowered, "SSH......."},   {bsTopLine, bsRaised, "HHS......."},
      {bsBottomLine, bsLowered, "......HS.H"}, {bsBottomLine, bsRaised, "......SH.S"},
      {bsLeftLine, bsLowered, "S..S......"},  {bsRightLine, bsLowered, "....HS...H"},
      {bsSpacer, bsLowered, ".........."},
  };
  const int w = 40, h = 30;
  const int probes[][2] = {{0, 0},         {w / 2, 0},         {w / 2, 1},     {0, h / 2},
                           {w - 1, h / 2}, {w - 2, h / 2},     {w / 2, h - 1}, {w / 2, h - 2},
                           {w / 2, h / 2}, {w - 1, h - 1}};
  for (const auto& c : cases) {
    bevel->SetShape(c.shape);
    bevel->SetStyle(c.style);
    session.PumpUntilIdle();
    std::string seen;
    for (const auto& p : probes) seen += At(p[0], p[1]);
    EXPECT_EQ(seen, c.expected) << "shape " << c.shape << " style " << c.style;
  }
  // Lines reach across the whole bevel, from its first pixel to its last.
  bevel->SetShape(bsBottomLine);
  session.PumpUntilIdle();
  EXPECT_EQ(std::string() + At(0, h - 2) + At(w - 1, h - 2) + At(0, h - 1) + At(w - 1, h - 1), "SSHH");
  EXPECT_EQ(At(-1, h - 2), '.');
  EXPECT_EQ(At(w, h - 2), '.');
}

TEST_F(Bevels, ADescriptionGivesShapeAndStyleByName) {
  auto* described = new TBevelForm(Application);
  TStringStream stream(
      "object BevelForm: TBevelForm\n"
      "  object Bevel1: TBevel\n    Left = 16\n    Top = 280\n    Width = 256\n    Height = 14\n"
      "    Anchors = [akLeft, akTop, akRight, akBottom]\n    Shape = bsBottomLine\n    Style = bsRaised\n  end\nend\n");
  stream.ReadComponent(described);
  ASSERT_NE(described->Bevel1, nullptr);
  EXPECT_EQ(described->Bevel1->Shape(), bsBottomLine);
  EXPECT_EQ(described->Bevel1->Style(), bsRaised);
  EXPECT_EQ(described->Bevel1->BoundsRect(), Bounds(16, 280, 256, 14));
  EXPECT_EQ(described->Bevel1->Anchors(), (TAnchors{akLeft, akTop, akRight, akBottom}));
  // Defaults are not written back.
  TStringStream written;
  bevel->SetShape(bsBox);
  written.WriteComponent(bevel);
  EXPECT_EQ(written.DataString().find("Shape"), std::string::npos);
  EXPECT_EQ(written.DataString().find("Style"), std::string::npos);
  TStringStream bad("object BevelForm: TBevelForm\n  object Bevel1: TBevel\n    Shape = bsCircle\n  end\nend\n");
  auto* other = new TBevelForm(Application);
  EXPECT_THROW(bad.ReadComponent(other), EReadError);
}

}  // namespace
}  // namespace gui::testing
