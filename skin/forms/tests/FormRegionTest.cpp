// The window region of a skinned form on the composed headless screen: the skin's rounded
// corners cut out so that clicks there reach the window below; none for frameless or docked
// forms; a plain rectangle while maximised; none where another component owns the region.
#include <memory>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "platform/display/Headless.h"
#include "skin/forms/tests/FormFixture.h"

namespace skin::testing {
namespace {

class FormRegion : public FormTest {
protected:
  // The region's kind (ERROR: none) and its bounding box.
  static int RegionOf(gui::TForm* Form, win::RECT* Box = nullptr) {
    const win::HRGN region = win::CreateRectRgn(0, 0, 0, 0);
    const int kind = win::GetWindowRgn(Form->Handle(), region);
    if (Box) win::GetRgnBox(region, Box);
    win::DeleteObject(region);
    return kind;
  }
  static bool Inside(gui::TForm* Form, int X, int Y) {
    const win::HRGN region = win::CreateRectRgn(0, 0, 0, 0);
    const bool inside = win::GetWindowRgn(Form->Handle(), region) != win::ERROR && win::PtInRegion(region, X, Y);
    win::DeleteObject(region);
    return inside;
  }
};

// Counts the left clicks the form's own handling sees.
struct TClicks {
  gui::TWndMethod Previous;
  int Count = 0;
  void Proc(gui::TMessage& Message) {
    if (Message.Msg == win::WM_LBUTTONDOWN) ++Count;
    Previous(Message);
  }
};

TEST_F(FormRegion, TheSkinsRoundedCornersAreCutOutAndClicksThereReachTheWindowBelow) {
  auto* below = new gui::TForm(gui::Application);
  below->SetBorderStyle(gui::bsNone);
  below->SetBounds(40, 40, 500, 400);
  below->SetColor(0x00C000);
  below->Show();
  TClicks clicks{below->WindowProc};
  below->WindowProc = gui::Bind(&clicks, &TClicks::Proc);
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable, 100, 80, 320, 240);
  TsSkinProvider* provider = ProviderOf(form);
  provider->PaintNonClient();
  session.PumpUntilIdle();
  ASSERT_EQ(RegionOf(form), win::COMPLEXREGION);
  // The kit's border image has holes where x + y < 3 from each corner.
  for (const auto& [x, y] : {std::pair{0, 0}, {2, 0}, {1, 1}, {0, 2}, {319, 0}, {317, 0}, {0, 239}, {319, 239}})
    EXPECT_FALSE(Inside(form, x, y)) << x << "," << y;
  for (const auto& [x, y] : {std::pair{3, 0}, {2, 1}, {1, 2}, {160, 0}, {0, 120}, {316, 0}, {160, 239}})
    EXPECT_TRUE(Inside(form, x, y)) << x << "," << y;

  const win::Surface& screen = session.Display().Screen();
  auto screenColor = [&](int X, int Y) { return screen.pixels[size_t(Y) * size_t(screen.width) + size_t(X)] & 0xFFFFFF; };
  EXPECT_EQ(screenColor(100, 80), 0x00C000u);  // BGR of the colour 0x00C000 is the same green
  EXPECT_NE(screenColor(103, 80), 0x00C000u);
  EXPECT_TRUE(display::SavePng(screen, "full_region_screen.png"));
  // A click in a hole activates the window below, which then comes to the front: the
  // skinned form goes back on top after each.
  for (const auto& [x, y] : {std::pair{100, 80}, {100 + 319, 80 + 239}, {100, 80 + 238}}) {
    const int before = clicks.Count;
    session.Click({x, y});
    EXPECT_EQ(clicks.Count, before + 1) << x << "," << y;
    form->BringToFront();
    session.PumpUntilIdle();
  }
  // The client area is the skinned form's. (A press on its caption or frame would start the
  // system's move or size loop.)
  const int before = clicks.Count;
  session.Click({260, 200});
  EXPECT_EQ(clicks.Count, before);
  below->WindowProc = clicks.Previous;
}

TEST_F(FormRegion, AFramelessFormWithoutThickFrameGetsNone) {
  gui::TForm* form = ShownSkinnedForm(gui::bsNone);
  TsSkinProvider* provider = ProviderOf(form);
  provider->FillOuterRects();
  provider->UpdateFormRgn(false);
  provider->PaintNonClient();
  EXPECT_EQ(RegionOf(form), win::ERROR);
}

TEST_F(FormRegion, ADockedFormHasItsRegionRemoved) {
  auto* host = new gui::TForm(gui::Application);
  host->SetBounds(20, 20, 600, 500);
  host->Show();
  gui::TForm* form = MakeForm(gui::bsSizeable, 10, 10, 200, 150);
  Skin(form);
  form->SetDragKind(gui::dkDock);
  form->SetParent(host);
  form->Show();
  session.PumpUntilIdle();
  win::SetWindowRgn(form->Handle(), win::CreateRectRgn(0, 0, 50, 50), false);
  ASSERT_NE(RegionOf(form), win::ERROR);
  ProviderOf(form)->UpdateFormRgn(false);
  EXPECT_EQ(RegionOf(form), win::ERROR);
}

TEST_F(FormRegion, AMaximisedFormGetsAPlainRectangleInsetByTheFrame) {
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
  form->SetWindowState(gui::wsMaximized);
  session.PumpUntilIdle();
  TsSkinProvider* provider = ProviderOf(form);
  provider->FillOuterRects();
  provider->UpdateFormRgn(false);
  win::RECT box{};
  EXPECT_EQ(RegionOf(form, &box), win::SIMPLEREGION);
  EXPECT_TRUE(box == win::RECT({4, 4, form->Width() - 4, form->Height() - 4}));
}

// The form's procedure paints the frame at every WM_NCPAINT, as the skinned form does. A
// maximised form's region is set with a redraw, which asks for the next WM_NCPAINT; the same
// region again must not be set again, or the paints would never end.
struct TFramePainter {
  TsSkinProvider* Provider;
  gui::TWndMethod Previous;
  int Paints = 0;
  void Proc(gui::TMessage& Message) {
    if (Message.Msg == win::WM_NCPAINT) {
      ++Paints;
      Provider->PaintNonClient();
      return;
    }
    Previous(Message);
  }
};

TEST_F(FormRegion, AMaximisedFormsFramePaintsEndWhenTheRegionStaysTheSame) {
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  TFramePainter painter{provider, form->WindowProc};
  form->WindowProc = gui::Bind(&painter, &TFramePainter::Proc);
  form->SetWindowState(gui::wsMaximized);
  EXPECT_TRUE(session.PumpUntilIdle());
  EXPECT_LT(painter.Paints, 10);
  EXPECT_EQ(RegionOf(form), win::SIMPLEREGION);
  form->WindowProc = painter.Previous;
}

// Another component answering the region query owns the region until the first complete paint.
struct TRegionOwner {
  gui::TWndMethod Previous;
  int Queries = 0;
  void Proc(gui::TMessage& Message) {
    if (Message.Msg == WM_REGIONQUERY && Message.WParam == RegionOwnedAnswer) {
      ++Queries;
      Message.Result = RegionOwnedAnswer;
      return;
    }
    Previous(Message);
  }
};

TEST_F(FormRegion, IsLeftAloneWhileAnotherComponentOwnsIt) {
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  TRegionOwner owner{form->WindowProc};
  form->WindowProc = gui::Bind(&owner, &TRegionOwner::Proc);
  // As before the form's first complete paint.
  provider->FFirstPaintDone = false;
  win::SetWindowRgn(form->Handle(), nullptr, false);
  provider->FillOuterRects();
  provider->UpdateFormRgn(false);
  EXPECT_EQ(owner.Queries, 1);
  EXPECT_EQ(RegionOf(form), win::ERROR);
  // After the first complete paint the form is no longer asked.
  provider->FFirstPaintDone = true;
  provider->UpdateFormRgn(false);
  EXPECT_EQ(owner.Queries, 1);
  EXPECT_EQ(RegionOf(form), win::COMPLEXREGION);
  form->WindowProc = owner.Previous;
}

}  // namespace
}  // namespace skin::testing
