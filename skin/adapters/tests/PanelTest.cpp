// Class-library panels and raw dialog panels skinned by their adapters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/WindowClass.h"
#include "skin/adapters/PanelWnd.h"
#include "skin/adapters/tests/AdapterPixels.h"

namespace skin::testing {
namespace {

using namespace win;

// A panel of another library that publishes a border style as well.
class TBorderPanel : public gui::TPanel {
  QUORVEX_CLASS(TBorderPanel, gui::TPanel)

public:
  using gui::TPanel::TPanel;
  gui::TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(gui::TBorderStyle Value) { FBorderStyle = Value; }
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(BorderStyle).Default(gui::bsNone))
public:
private:
  // Starts at the same value that the published property declares as its default.
  gui::TBorderStyle FBorderStyle = gui::bsNone;
};

// The base class keeps the list of adapters; this fixture adds the data objects those adapters
// work on. An adapter gets only a raw pointer to its data, so the fixture has to keep the data
// alive longer than the adapter.
class PanelAdapter : public AdapterPixelTest {
protected:
  ~PanelAdapter() override {
    // Adapters go before `datas`, because each may still use its data object while it is being
    // destroyed.
    for (TacMainWnd* adapter : adapters) delete adapter;
    // Emptied so that the base class, whose destructor runs next, finds no pointers to deleted
    // adapters.
    adapters.clear();
    datas.clear();
  }
  // With an empty Section the adapter picks one from the panel's bevels and border, so those must
  // be set before this call.
  template <class T = TacPanelWnd>
  T* Adapt(gui::TWinControl* Control, const char* Section = "") {
    // Held through a unique_ptr so that the object's address, which the adapter keeps using, stays
    // the same when the vector grows.
    datas.push_back(std::make_unique<TsCommonData>(Control, true));
    T* adapter = TacMainWnd::CreateAdapter<T>(Control->Handle(), datas.back().get(), manager.get(), Section);
    adapters.push_back(adapter);
    Settle(Control->Handle());
    return adapter;
  }
  template <class T = gui::TPanel>
  T* NewPanel(const gui::TRect& R, const char* Caption = "") {
    auto* panel = new T(host);
    panel->SetParent(host);
    // A rectangle holds edges while SetBounds wants a size: Bounds(30, 30, 140, 80) has right 170
    // and bottom 110, which gives back 140 by 80.
    panel->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    panel->SetCaption(Caption);
    return panel;
  }

  std::vector<std::unique_ptr<TsCommonData>> datas;
};

struct TBevelCase {
  // Names both the test and its screenshot, so it must be unique and made of characters googletest
  // accepts in a name.
  const char* Name;
  gui::TBevelCut Outer, Inner;
  gui::TBorderStyle Border;
  const char* Section;
};

class PanelSections : public PanelAdapter, public ::testing::WithParamInterface<TBevelCase> {};

// The bevels and border are set before the adapter exists, so the section is the one chosen at
// creation.
TEST_P(PanelSections, TheBevelsPickTheSectionThePanelIsPaintedWith) {
  const TBevelCase& c = GetParam();
  auto* panel = NewPanel<TBorderPanel>(gui::Bounds(30, 30, 140, 80));
  panel->SetBevelOuter(c.Outer);
  panel->SetBevelInner(c.Inner);
  panel->SetBorderStyle(c.Border);
  auto* adapter = Adapt(panel);
  EXPECT_EQ(adapter->CommonData->SkinSection(), c.Section);
  // Without a caption the panel shows exactly its section over the form's background.
  Surface shot = Shot(panel->Handle());
  // Differences returns the box around all differing pixels; an empty box means the two pictures
  // are equal.
  EXPECT_EQ(Differences(shot, SectionImage(*adapter->CommonData, panel->Handle(), 0).get()), TBox{});
  SaveHost(std::string("adapter_panel_") + c.Name + ".png");
}

// Differing raised and lowered bevels give GROUPBOX, with or without a border. With bvNone or
// bvSpace outside, the border decides: CHECKBOX without one, PANEL_LOW with bsSingle. The lowered
// inner bevel of SpaceBorderless does not change that.
INSTANTIATE_TEST_SUITE_P(
    Bevels, PanelSections,
    ::testing::Values(TBevelCase{"RaisedLowered", gui::bvRaised, gui::bvLowered, gui::bsNone, "GROUPBOX"},
                      TBevelCase{"LoweredRaised", gui::bvLowered, gui::bvRaised, gui::bsSingle, "GROUPBOX"},
                      TBevelCase{"Lowered", gui::bvLowered, gui::bvNone, gui::bsNone, "PANEL_LOW"},
                      TBevelCase{"Raised", gui::bvRaised, gui::bvRaised, gui::bsNone, "PANEL"},
                      TBevelCase{"FlatBorderless", gui::bvNone, gui::bvNone, gui::bsNone, "CHECKBOX"},
                      TBevelCase{"SpaceBorderless", gui::bvSpace, gui::bvLowered, gui::bsNone, "CHECKBOX"},
                      TBevelCase{"FlatBordered", gui::bvNone, gui::bvNone, gui::bsSingle, "PANEL_LOW"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PanelAdapter, ANamedSectionIsKept) {
  auto* adapter = Adapt(NewPanel(gui::Bounds(30, 30, 100, 60)), "TOOLBAR");
  EXPECT_EQ(adapter->CommonData->SkinSection(), "TOOLBAR");
}

TEST_F(PanelAdapter, TheCaptionIsCentredInsideTheBevelsAndGraphicChildrenArePainted) {
  auto* panel = NewPanel(gui::Bounds(20, 20, 200, 100), "Panel");
  panel->SetBevelWidth(3);
  auto* label = new gui::TLabel(host);
  label->SetParent(panel);
  label->SetCaption("Label");
  label->SetLeft(8);
  label->SetTop(8);
  auto* adapter = Adapt(panel);
  Surface shot = Shot(panel->Handle());
  // The section image holds no text, so whatever differs from it in the shot is the caption or the
  // label.
  auto image = SectionImage(*adapter->CommonData, panel->Handle(), 0);
  // The caption: centred both ways (the label lies in the top-left quarter).
  const TBox caption = Differences(shot, image.get(), gui::Rect(40, 30, 200, 100));
  // Fatal, since the edges of an empty box would say nothing about the position.
  ASSERT_FALSE(caption.Empty());
  // The sum of both edges is twice the centre. The panel is 200 wide, so a centred caption gives
  // 200, and a tolerance of 3 lets the centre lie 1.5 pixels off.
  EXPECT_NEAR(caption.left + caption.right, 200, 3);
  EXPECT_NEAR(caption.top + caption.bottom, 100, 4);
  // The label's text, painted by the panel into the same picture.
  const TBox child = Differences(shot, image.get(), gui::Rect(0, 0, 40, 30));
  ASSERT_FALSE(child.Empty());
  EXPECT_GE(child.left, 8);
  EXPECT_GE(child.top, 8);
  SaveHost("adapter_panel_caption.png");
}

// Counts the cache rebuilds.
class TCountingPanelWnd : public TacPanelWnd {
public:
  using TacPanelWnd::TacPanelWnd;
  void PrepareCache() override {
    ++Rebuilds;
    TacPanelWnd::PrepareCache();
  }
  int Rebuilds = 0;
};

// The panel is 120 wide: at Left 40 it ends at 160 and counts as wholly visible, at 290 it ends at
// 410 and must count as half visible.
struct TVisibilityCase {
  const char* Name;
  int Left;
  bool Half;
};
class PanelVisibility : public PanelAdapter, public ::testing::WithParamInterface<TVisibilityCase> {};

TEST_P(PanelVisibility, AHalfVisiblePanelIsRebuiltOnItsNextPaint) {
  auto* panel = NewPanel(gui::Bounds(GetParam().Left, 40, 120, 60), "Half");
  // Done by hand instead of through Adapt, because FUrgent has to be set before the adapter is
  // created and first painted.
  datas.push_back(std::make_unique<TsCommonData>(panel, true));
  // A panel that repaints on its own, without its parent.
  datas.back()->FUrgent = true;
  auto* adapter = TacMainWnd::CreateAdapter<TCountingPanelWnd>(panel->Handle(), datas.back().get(), manager.get(), "");
  adapters.push_back(adapter);
  Settle(panel->Handle());
  EXPECT_EQ(adapter->CommonData->FHalfVisible, GetParam().Half);
  // Rebuilds from creation and the first painting are left out of the count.
  const int before = adapter->Rebuilds;
  // With a clean background, a rebuild on the next paint can only come from the half visibility.
  EXPECT_FALSE(adapter->CommonData->FBgDirty);
  Settle(panel->Handle());
  EXPECT_EQ(adapter->Rebuilds - before, GetParam().Half ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Places, PanelVisibility,
                         ::testing::Values(TVisibilityCase{"Whole", 40, false}, TVisibilityCase{"Half", 290, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A raw dialog panel that fills whatever it paints in red.
LRESULT RedPanelProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // A nonzero wParam is a device context supplied by the sender: it is painted into directly, and
  // BeginPaint and EndPaint are both skipped.
  if (Msg == WM_PAINT) {
    PAINTSTRUCT ps{};
    const HDC dc = WParam ? reinterpret_cast<HDC>(WParam) : BeginPaint(Wnd, &ps);
    RECT r{};
    GetClientRect(Wnd, &r);
    // A COLORREF keeps red in its low byte, so 0x0000FF is pure red.
    const HBRUSH red = CreateSolidBrush(0x0000FF);
    FillRect(dc, &r, red);
    DeleteObject(red);
    if (!WParam) EndPaint(Wnd, &ps);
    return 0;
  }
  if (Msg == WM_ERASEBKGND) return 1;
  return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

class DialogPanel : public PanelAdapter {
protected:
  DialogPanel() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RedPanelProc;
    wc.lpszClassName = "TestDialogPanel";
    RegisterClassA(&wc);
  }
  ~DialogPanel() override { UnregisterClassA("TestDialogPanel", nullptr); }
};

TEST_F(DialogPanel, ARawPanelPaintsItsOwnContentOnlyInsideASixPixelMargin) {
  HWND wnd = RawChild("TestDialogPanel", "", 0, gui::Bounds(40, 30, 160, 100));
  // No data object is passed, yet CommonData is used below: the adapter has to supply its own.
  auto* adapter = TacMainWnd::CreateAdapter<TacDlgPanelWnd>(wnd, nullptr, manager.get(), "");
  adapters.push_back(adapter);
  EXPECT_EQ(adapter->PanelControl, nullptr);
  EXPECT_EQ(adapter->CommonData->SkinSection(), "GROUPBOX");
  RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  Surface shot = Shot(wnd);
  auto image = SectionImage(*adapter->CommonData, wnd, 0);
  int red = 0, frame = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 160; ++x) {
      // Columns 6 to 153 and rows 6 to 93 are inside, 148 by 88 pixels.
      const bool inside = x >= 6 && y >= 6 && x < 154 && y < 94;
      if (inside) red += At(shot, x, y) == 0x0000FF;
      else frame += At(shot, x, y) == BitmapRgb(image.get(), x, y);
    }
  EXPECT_EQ(red, 148 * 88);
  // The margin is the rest: 16000 - 13024 = 2976 pixels, each equal to the section image.
  EXPECT_EQ(frame, 160 * 100 - 148 * 88);
  // Nothing of a class-library control to recolour: the colour messages pass safely.
  adapter->ApplySkinParams();
  SendMessageA(wnd, WM_PARENTNOTIFY, WM_CREATE, 0);
  SendMessageA(wnd, WM_THEMECHANGED, 0, 0);
  SendMessageA(wnd, WM_PAINT, 0, 0);
  SaveHost("adapter_dialog_panel.png");
}

TEST_F(DialogPanel, AClassLibraryPanelsColourFollowsTheSkin) {
  auto* panel = NewPanel(gui::Bounds(40, 30, 160, 100), "Colour");
  // Only the window handle is given, so the adapter has to find the control behind it by itself.
  auto* adapter = TacMainWnd::CreateAdapter<TacDlgPanelWnd>(panel->Handle(), nullptr, manager.get(), "");
  adapters.push_back(adapter);
  EXPECT_EQ(adapter->PanelControl, panel);
  EXPECT_EQ(adapter->CommonData->SkinSection(), "CHECKBOX");
  const gui::TColor global = manager->GlobalColor();
  EXPECT_EQ(panel->Color(), global);
  // A colour set by the application lasts only until the next paint message, which puts the skin's
  // colour back.
  panel->SetColor(gui::clRed);
  SendMessageA(panel->Handle(), WM_PAINT, 0, 0);
  EXPECT_EQ(panel->Color(), global);
  // A theme change resets the panel to the standard face colour, and ApplySkinParams then applies
  // the skin's colour again.
  SendMessageA(panel->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(panel->Color(), gui::clBtnFace);
  adapter->ApplySkinParams();
  EXPECT_EQ(panel->Color(), global);
  // The panel's own face shows inside the margin in the skin's colour.
  Settle(panel->Handle());
  Surface shot = Shot(panel->Handle());
  // The point (20, 20) lies well inside the six-pixel margin. ColorToRGB is needed because a
  // TColor may name a system colour, while a pixel is plain RGB.
  EXPECT_EQ(At(shot, 20, 20), gui::ColorToRGB(global));
  SaveHost("adapter_dialog_panel_control.png");
}

}  // namespace
}  // namespace skin::testing
