// What a skinned form answers to WM_NCHITTEST, over forms of every border style: its caption
// buttons, the caption, the frame edges, the size grip and the row under the caption; where
// the skinned geometry says "caption" or "client" the system's own answer stands.
#include <string>

#include "skin/forms/tests/FormProcFixture.h"

namespace skin::testing {
namespace {

class HitTest : public FormProcTest {
protected:
  static win::LRESULT Hit(gui::TForm* Form, win::POINT P) {
    return win::SendMessageA(Form->Handle(), win::WM_NCHITTEST, 0, win::MAKELPARAM(P.x, P.y));
  }
  static win::LRESULT SystemHit(gui::TForm* Form, win::POINT P) {
    return win::DefWindowProcA(Form->Handle(), win::WM_NCHITTEST, 0, win::MAKELPARAM(P.x, P.y));
  }
  static win::POINT Centre(gui::TForm* Form, const gui::TRect& R) {
    return At(Form, (R.left + R.right) / 2, (R.top + R.bottom) / 2);
  }
};

const char* StyleName(gui::TFormBorderStyle Style) {
  static const char* const names[] = {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"};
  return names[Style];
}

// A 320 x 240 form at (100, 80); the kit's "Full" skin.
TEST_F(HitTest, CodesOverFormsOfEveryBorderStyle) {
  struct TCase {
    gui::TFormBorderStyle Style;
    bool Sizing;     // a thick frame: the edges answer
    bool MinMax;     // minimise and maximise buttons show
    int Frame;       // own frame width
    int Caption;     // caption height
  } const cases[] = {
      {gui::bsNone, false, false, 0, 0},         {gui::bsSingle, false, true, 3, 18},
      {gui::bsSizeable, true, true, 4, 18},      {gui::bsDialog, false, false, 3, 18},
      {gui::bsToolWindow, false, false, 3, 15},  {gui::bsSizeToolWin, true, false, 4, 15},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(StyleName(c.Style));
    gui::TForm* form = RecordedForm(c.Style);
    TsSkinProvider* provider = ProviderOf(form);
    if (c.Caption == 0) {
      // Without a caption the provider leaves the hit test to the system.
      for (win::POINT p : {At(form, 1, 1), At(form, 160, 120), At(form, 318, 238)})
        EXPECT_EQ(Hit(form, p), SystemHit(form, p));
      delete form;
      continue;
    }
    EXPECT_EQ(Hit(form, Centre(form, provider->FCloseButton.Rect)), win::HTCLOSE);
    if (c.MinMax) {
      EXPECT_EQ(Hit(form, Centre(form, provider->FMaxButton.Rect)), win::HTMAXBUTTON);
      EXPECT_EQ(Hit(form, Centre(form, provider->FMinButton.Rect)), win::HTMINBUTTON);
    }
    // The caption, and the one row under it answering HTMENU (the system's answer stands
    // there, so the skinned answer is read directly).
    EXPECT_EQ(Hit(form, At(form, 120, c.Frame + c.Caption / 2)), win::HTCAPTION);
    for (int y : {c.Frame + c.Caption, c.Frame + c.Caption - 1, c.Frame + c.Caption + 1}) {
      const win::POINT p = At(form, 120, y);
      gui::TMessage m{win::WM_NCHITTEST, 0, win::MAKELPARAM(p.x, p.y), 0};
      EXPECT_EQ(provider->HitTestCaption(m), y == c.Frame + c.Caption ? win::HTMENU
                                             : y < c.Frame + c.Caption ? win::HTCAPTION
                                                                       : win::HTCLIENT)
          << "row " << y;
    }
    struct TEdge {
      int X, Y;
      win::LRESULT Code;
    } const edges[] = {{1, 120, win::HTLEFT},      {318, 120, win::HTRIGHT},      {160, 1, win::HTTOP},
                       {160, 238, win::HTBOTTOM},  {1, 1, win::HTTOPLEFT},        {318, 1, win::HTTOPRIGHT},
                       {1, 238, win::HTBOTTOMLEFT}, {318, 238, win::HTBOTTOMRIGHT}};
    for (const TEdge& e : edges) {
      const win::POINT p = At(form, e.X, e.Y);
      if (c.Sizing)
        EXPECT_EQ(Hit(form, p), e.Code) << e.X << "," << e.Y;
      else
        EXPECT_EQ(Hit(form, p), SystemHit(form, p)) << e.X << "," << e.Y;
    }
    EXPECT_EQ(Hit(form, At(form, 160, 120)), win::HTCLIENT);
    delete form;
  }
}

// The grip answers HTBOTTOMRIGHT over its image only; a maximised form has none.
TEST_F(HitTest, TheGripAnswersOverItsImage) {
  gui::TForm* form = MakeForm(gui::bsSizeable);
  TsSkinProvider* provider = Skin(form);
  provider->SetGripMode(gmRightBottom);
  form->Show();
  session.PumpUntilIdle();
  // The grip image is 12 x 12 in the client's bottom-right corner, inside the frame of 4.
  EXPECT_EQ(Hit(form, At(form, 310, 230)), win::HTBOTTOMRIGHT);
  EXPECT_EQ(Hit(form, At(form, 300, 220)), win::HTCLIENT);
  form->SetWindowState(gui::wsMaximized);
  session.PumpUntilIdle();
  const win::RECT r = Bounds(form);
  EXPECT_EQ(Hit(form, {r.right - 10, r.bottom - 10}), win::HTCLIENT);
}

// A system menu that forbids maximising: its visible maximise button answers as caption,
// so a double-click or a drag there acts as on the caption.
struct TNoMaximise : TsSystemMenu {
  using TsSystemMenu::TsSystemMenu;
  bool EnabledMax() const override { return false; }
};

TEST_F(HitTest, ADisabledMaximiseButtonAnswersCaption) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  provider->FSysMenu = std::make_unique<TNoMaximise>(*provider);
  const win::POINT max = Centre(form, provider->FMaxButton.Rect);
  EXPECT_EQ(Hit(form, max), win::HTCAPTION);
  DoubleClickAt(max);
  EXPECT_FALSE(win::IsZoomed(form->Handle()));
  EXPECT_EQ(Hit(form, Centre(form, provider->FMinButton.Rect)), win::HTMINBUTTON);
}

// With DrawNonClientArea off every answer is the system's.
TEST_F(HitTest, WithoutDrawingTheFrameTheSystemAnswers) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  ProviderOf(form)->SetDrawNonClientArea(false);
  session.PumpUntilIdle();
  for (const auto& [x, y] : {std::pair{306, 11}, {286, 11}, {120, 11}, {1, 120}, {318, 238}, {160, 120}, {160, 22}}) {
    const win::POINT p = At(form, x, y);
    EXPECT_EQ(Hit(form, p), SystemHit(form, p)) << x << "," << y;
  }
  EXPECT_EQ(passed.Count(win::WM_NCHITTEST), 7);
}

}  // namespace
}  // namespace skin::testing
