// The measures of skinned forms of every border style, with and without a menu line,
// restored, minimised and maximised, on real windows.
#include <string>

#include "skin/forms/FormMetrics.h"
#include "skin/forms/tests/FormFixture.h"

namespace skin::testing {
namespace {

using FormMetrics = FormTest;

struct TGeometryCase {
  gui::TFormBorderStyle Style;
  bool Menu;
  gui::TWindowState State;
  int ImageWidth, ImageHeight;  // 0: the form's own size
  int OffsetLeft, OffsetTop, MenuLines, Header, Caption, ButtonsArea, IconTop;
};

const char* StyleName(gui::TFormBorderStyle Style) {
  static const char* const names[] = {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"};
  return names[Style];
}

gui::TMainMenu* AddMenu(gui::TForm* Form) {
  auto* menu = new gui::TMainMenu(Form);
  auto* item = new gui::TMenuItem(Form);
  item->SetCaption("File");
  menu->Items()->Add(item);
  Form->SetMenu(menu);
  return menu;
}

// A 320 x 240 form. Frames: SM_CXFRAME 4 for a sizing frame, SM_CXDLGFRAME 3 for a fixed one;
// captions SM_CYCAPTION 18, SM_CYSMCAPTION 15 for tool windows (18 again while minimised);
// a menu line SM_CYMENU - 1 = 18 high. The kit's "Full" skin has 20 pixel BICON buttons and
// 12 pixel SICON ones, no margins and no spacing. A minimised form is 160 x 24.
TEST_F(FormMetrics, GeometryOfEveryBorderStyleInEveryState) {
  using gui::wsMaximized, gui::wsMinimized, gui::wsNormal;
  const TGeometryCase cases[] = {
      {gui::bsNone, false, wsNormal, 0, 0, 0, 0, 0, 0, 0, 0, -1},
      {gui::bsNone, true, wsNormal, 0, 0, 0, 19, 1, 19, 0, 0, -1},
      {gui::bsNone, false, wsMinimized, 160, 20, 80, 24, 0, 24, 18, 0, 8},
      {gui::bsNone, true, wsMaximized, 0, 0, 0, 19, 1, 19, 0, 0, -1},
      {gui::bsSingle, false, wsNormal, 0, 0, 3, 21, 0, 21, 18, 60, 10},
      {gui::bsSingle, true, wsNormal, 0, 0, 3, 40, 1, 40, 18, 60, 10},
      {gui::bsSingle, false, wsMinimized, 160, 23, 80, 21, 0, 24, 18, 60, 10},
      {gui::bsSingle, true, wsMaximized, 0, 0, 3, 40, 1, 40, 18, 60, 10},
      {gui::bsSizeable, false, wsNormal, 0, 0, 4, 22, 0, 22, 18, 60, 11},
      {gui::bsSizeable, true, wsNormal, 0, 0, 4, 41, 1, 41, 18, 60, 11},
      {gui::bsSizeable, true, wsMinimized, 160, 24, 80, 20, 1, 24, 18, 60, 11},
      {gui::bsSizeable, false, wsMaximized, 0, 0, 4, 22, 0, 22, 18, 60, 11},
      {gui::bsSizeable, true, wsMaximized, 0, 0, 4, 41, 1, 41, 18, 60, 11},
      // A dialog shows no menu line; a minimised one offers maximise and minimise too, painted
      // with the large restore and maximise images beside its small close button.
      {gui::bsDialog, true, wsNormal, 0, 0, 3, 21, 1, 21, 18, 12, 10},
      {gui::bsDialog, false, wsMinimized, 160, 23, 80, 21, 0, 24, 18, 52, 10},
      {gui::bsDialog, false, wsMaximized, 0, 0, 3, 21, 0, 21, 18, 12, 10},
      {gui::bsToolWindow, false, wsNormal, 0, 0, 3, 18, 0, 18, 15, 12, 9},
      {gui::bsToolWindow, true, wsNormal, 0, 0, 3, 37, 1, 37, 15, 12, 9},
      {gui::bsToolWindow, false, wsMinimized, 160, 23, 80, 21, 0, 24, 18, 52, 10},
      {gui::bsSizeToolWin, false, wsNormal, 0, 0, 4, 19, 0, 19, 15, 12, 10},
      {gui::bsSizeToolWin, true, wsMaximized, 0, 0, 4, 38, 1, 38, 15, 12, 10},
      {gui::bsSizeToolWin, true, wsMinimized, 160, 24, 80, 20, 1, 24, 18, 52, 11},
  };
  for (const TGeometryCase& c : cases) {
    SCOPED_TRACE(std::string(StyleName(c.Style)) + (c.Menu ? " with menu" : "") + " state " +
                 std::to_string(int(c.State)));
    gui::TForm* form = MakeForm(c.Style);
    if (c.Menu) AddMenu(form);
    TsSkinProvider* provider = Skin(form);
    form->Show();
    form->SetWindowState(c.State);
    session.PumpUntilIdle();
    EXPECT_EQ(provider->ImageWidth(), c.ImageWidth ? c.ImageWidth : form->Width());
    EXPECT_EQ(provider->ImageHeight(), c.ImageHeight ? c.ImageHeight : form->Height());
    EXPECT_EQ(provider->ClientOffsetLeft(), c.OffsetLeft);
    EXPECT_EQ(provider->ClientOffsetTop(), c.OffsetTop);
    EXPECT_EQ(provider->MenuLineCount(), c.MenuLines);
    EXPECT_EQ(provider->HeaderHeight(), c.Header);
    EXPECT_EQ(GetFormCaptionHeight(*provider, true), c.Caption);
    EXPECT_EQ(provider->ButtonsAreaWidth(), c.ButtonsArea);
    // The window keeps its system menu while the skin draws the caption: forms with a normal
    // border show the icon at the frame, vertically centred in the caption; the others have an
    // empty rectangle there.
    const gui::TRect icon = provider->GetIconRect();
    EXPECT_EQ(icon.left, GetWndFrameWidth(form->Handle(), nullptr, true));
    EXPECT_EQ(icon.right - icon.left, provider->TitleIconWidth());
    EXPECT_EQ(provider->IconVisible(), c.Style == gui::bsSingle || c.Style == gui::bsSizeable);
    if (provider->IconVisible()) {
      EXPECT_GT(icon.right, icon.left);
      EXPECT_EQ(icon.bottom - icon.top, provider->TitleIconHeight());
      EXPECT_NEAR((icon.top + icon.bottom) / 2.0, c.IconTop, 1.0);
    } else {
      EXPECT_EQ(icon.top, c.IconTop);
    }
    EXPECT_TRUE(provider->GetShadowSizes() == gui::TRect({0, 0, 0, 0}));
    delete form;
  }
}

TEST_F(FormMetrics, AMinimisedFormsMenuLineIsNotMeasuredAndCountsAgainOnceRestored) {
  gui::TForm* form = MakeForm(gui::bsSizeable);
  AddMenu(form);
  TsSkinProvider* provider = Skin(form);
  form->Show();
  form->SetWindowState(gui::wsMinimized);
  session.PumpUntilIdle();
  EXPECT_EQ(provider->MenuLineCount(), 1);
  EXPECT_EQ(provider->FMenuLines, -1);
  form->SetWindowState(gui::wsNormal);
  session.PumpUntilIdle();
  EXPECT_EQ(provider->MenuLineCount(), 1);
  EXPECT_EQ(provider->FMenuLines, 1);
}

TEST_F(FormMetrics, AnUnmeasurableMenuLineCountsOneAndIsMeasuredNextTime) {
  gui::TForm* form = MakeForm(gui::bsSizeable);
  gui::TMainMenu* menu = AddMenu(form);
  menu->Items()->Items(0)->SetVisible(false);  // the window's menu has no item to measure
  TsSkinProvider* provider = Skin(form);
  form->Show();
  session.PumpUntilIdle();
  EXPECT_EQ(provider->MenuLineCount(), 1);
  EXPECT_EQ(provider->FMenuLines, -1);
  menu->Items()->Items(0)->SetVisible(true);
  session.PumpUntilIdle();
  EXPECT_EQ(provider->MenuLineCount(), 1);
  EXPECT_EQ(provider->FMenuLines, 1);
  // A form whose menu merges into its parent's shows no items.
  menu->SetAutoMerge(true);
  EXPECT_FALSE(provider->HasVisibleMenuItems());
  EXPECT_FALSE(provider->HasMenuLine());
  EXPECT_EQ(provider->MenuLineHeight(), 0);
}

TEST_F(FormMetrics, IconSizeFollowsTheCaptionHeight) {
  const std::pair<int, int> cases[] = {{-100, 1}, {0, 1}, {8, 1}, {9, 8}, {16, 8}, {17, 16}, {40, 16}, {-101, 16}};
  for (const auto& [height, size] : cases) EXPECT_EQ(IconSizeForCaption(height), size) << height;
}

TEST_F(FormMetrics, TitleIconSizesOfZeroFollowTheCaptionOnlyWhileTheIconShows) {
  gui::TForm* form = MakeForm(gui::bsSizeable);
  TsSkinProvider* provider = Skin(form);
  form->Show();
  session.PumpUntilIdle();
  provider->TitleIcon()->SetWidth(12);
  // WS_SYSMENU is taken from the style while the skin draws the caption; the window keeps its
  // system menu and so its icon.
  EXPECT_FALSE(win::GetWindowLongA(form->Handle(), win::GWL_STYLE) & win::WS_SYSMENU);
  EXPECT_TRUE(provider->IconVisible());
  EXPECT_EQ(provider->TitleIconWidth(), 12);
  EXPECT_EQ(provider->TitleIconHeight(), IconSizeForCaption(18));
  provider->SetShowAppIcon(false);
  EXPECT_EQ(provider->TitleIconWidth(), 0);
}

TEST_F(FormMetrics, SnapsWithinTheDistanceOnly) {
  struct TCase {
    int Value, Edge, Distance, Offset, Result;
  } cases[] = {
      {9, 0, 10, 0, 0},      // 9 pixels away: snaps
      {10, 0, 10, 0, 10},    // 10 pixels away: stays
      {-9, 0, 10, 0, 0},     // from the other side
      {95, 100, 10, 14, 86}, // the offset counts: 14 + 95 is 9 past the edge
      {90, 100, 10, 0, 90},
  };
  for (const TCase& c : cases) {
    int value = c.Value;
    SnapCoordinate(value, c.Edge, c.Distance, c.Offset);
    EXPECT_EQ(value, c.Result) << c.Value << " to " << c.Edge;
  }
}

TEST_F(FormMetrics, FrameWidthsFollowTheStyleAndTheWorkAreaTheMonitor) {
  const std::pair<gui::TFormBorderStyle, int> frames[] = {
      {gui::bsNone, 0}, {gui::bsSingle, 3}, {gui::bsSizeable, 4}, {gui::bsDialog, 3}, {gui::bsToolWindow, 3},
      {gui::bsSizeToolWin, 4}};
  for (const auto& [style, frame] : frames) {
    gui::TForm* form = MakeForm(style);
    EXPECT_EQ(GetWndFrameWidth(form->Handle(), nullptr, true), frame) << StyleName(style);
    EXPECT_EQ(GetOwnFrameWidth(form->Handle(), nullptr, false), frame) << StyleName(style);
    EXPECT_EQ(HasThickFrame(form->Handle()), frame == 4) << StyleName(style);
    gui::TRect area{};
    FormWorkArea(form, area);
    EXPECT_TRUE(area == form->Monitor()->WorkareaRect());
    delete form;
  }
  // Without a border window nothing is extended.
  EXPECT_EQ(GetExBorderWidth(nullptr), 0);
  EXPECT_EQ(GetExTitleHeight(nullptr), 0);
  EXPECT_EQ(GetExBorderDelta(nullptr), 0);
  EXPECT_EQ(GetExTitleDelta(nullptr), 0);
}

}  // namespace
}  // namespace skin::testing
