// Group boxes, size grips, transparent panels and up-down controls skinned by their adapters.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/win/user/DialogManager.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/controls/UpDown.h"
#include "skin/adapters/GroupBoxWnd.h"
#include "skin/adapters/SizerWnd.h"
#include "skin/adapters/SpinWnd.h"
#include "skin/adapters/TransPanelWnd.h"
#include "skin/adapters/tests/AdapterPixels.h"
#include "skin/engine/messages/SkinCmdSenders.h"

namespace skin::testing {
namespace {

using namespace win;

// Adapts small raw controls on a host with a known background and compares their pixels with that
// background. Adapt attaches an adapter, settles the window and keeps the pointer for the
// destructor; BackgroundPixels then counts where the host shows through, and further checks ask
// for rectangles, hit tests and button states. The skin gives the clear panel a colour along with
// full transparency, so a panel that painted its colour would fail the background count. A second
// fixture swaps in a flat skin for the grip that has no image.
kit::TSkin SmallSkin() {
  kit::TSkin skin = kit::FullSkin();
  skin.Section("CLEARPANEL").Set("COLOR", 0x0000FF).Set("TRANSPARENCY", 100);
  return skin;
}

class SmallControls : public AdapterPixelTest {
protected:
  explicit SmallControls(kit::TSkin Skin = SmallSkin()) : AdapterPixelTest(std::move(Skin)) {}
  ~SmallControls() override {
    // Runs before the base fixture is torn down, so the adapters go while the manager they were
    // created with still exists.
    for (TacMainWnd* adapter : adapters) delete adapter;
  }
  template <class T>
  T* Adapt(HWND Wnd, const char* Section) {
    T* adapter = TacMainWnd::CreateAdapter<T>(Wnd, nullptr, manager.get(), Section);
    adapters.push_back(adapter);
    Settle(Wnd);
    return adapter;
  }
  // Counts the sampled pixels of the window that show the host's background.
  int BackgroundPixels(HWND Wnd, const gui::TRect& Area, int Step = 1) {
    // Shot is indexed from the window's top-left corner and BackgroundAt from the host's client
    // area, so the window's origin is converted first. For a window at (40, 40), shot pixel (5, 5)
    // is compared with host pixel (45, 45).
    Surface shot = Shot(Wnd);
    RECT r{};
    GetWindowRect(Wnd, &r);
    POINT p{r.left, r.top};
    ScreenToClient(host->Handle(), &p);
    int n = 0;
    for (int y = Area.top; y < Area.bottom; y += Step)
      for (int x = Area.left; x < Area.right; x += Step) n += At(shot, x, y) == host->BackgroundAt(p.x + x, p.y + y);
    return n;
  }

  std::vector<TacMainWnd*> adapters;
};

TEST_F(SmallControls, AGroupBoxCaptionSitsOnTheParentsBackgroundLeftOrRightToLeft) {
  for (DWORD ex : {DWORD(0), DWORD(WS_EX_RTLREADING)}) {
    SCOPED_TRACE(ex);
    // The right-to-left box is placed 100 pixels lower, so both appear in the saved picture.
    HWND wnd = RawChild("Button", "Group", BS_GROUPBOX, gui::Bounds(20, ex ? 120 : 20, 180, 80), ex);
    auto* group = Adapt<TacGroupBoxWnd>(wnd, "");
    // The adapter was given an empty section name and has to choose this one itself.
    EXPECT_EQ(group->CommonData->SkinSection(), "GROUPBOX");
    const gui::TRect c = group->CaptionRect();
    // The caption rectangle is 8 pixels wider than w. Left to right it starts at 6; right to left
    // it must end 6 pixels before the box's right edge. With w = 40 that is 180 - 40 - 14 = 126 to
    // 126 + 48 = 174, and 180 - 174 = 6.
    const int w = c.right - c.left - 8;
    EXPECT_EQ(c.left, ex ? 180 - w - 14 : 6);
    EXPECT_EQ(SendSkinCmd(wnd, SMC_CTRLINFO, 0), c.bottom - c.top);
    // The caption's corners show the parent; the text is inside the caption rectangle.
    EXPECT_EQ(BackgroundPixels(wnd, gui::Rect(c.left, c.top, c.left + 2, c.top + 2)), 4);
    EXPECT_EQ(BackgroundPixels(wnd, gui::Rect(c.right - 2, c.top, c.right, c.top + 2)), 4);
    // More than half of the caption must be background, but not all of it: the pixels that differ
    // are the text.
    const int band = BackgroundPixels(wnd, c);
    EXPECT_GT(band, (c.right - c.left) * (c.bottom - c.top) / 2);
    EXPECT_LT(band, (c.right - c.left) * (c.bottom - c.top));
  }
  SaveHost("adapter_groupboxes.png");
}

TEST_F(SmallControls, ASizeGripIsTheBottomRightBorderEvenWhenDisabled) {
  HWND wnd = RawChild("ScrollBar", "", SBS_SIZEGRIP, gui::Bounds(300, 180, 20, 20));
  Adapt<TacSizerWnd>(wnd, "CHECKBOX");
  // The point sent is the screen's origin, not one over the grip, so the answer does not depend on
  // where the mouse is.
  EXPECT_EQ(SendMessageA(wnd, WM_NCHITTEST, 0, MAKELPARAM(0, 0)), HTBOTTOMRIGHT);
  EnableWindow(wnd, FALSE);
  EXPECT_EQ(SendMessageA(wnd, WM_NCHITTEST, 0, MAKELPARAM(0, 0)), HTBOTTOMRIGHT);
  // Enabled and settled again so that the pixel checks see the normal look.
  EnableWindow(wnd, TRUE);
  Settle(wnd);
  // The parent's background, with the 12 x 12 grip image in the bottom-right corner.
  EXPECT_EQ(BackgroundPixels(wnd, gui::Rect(0, 0, 8, 20)), 8 * 20);
  // The image covers 20 - 12 = 8 to 20 on both axes. Only some of its pixels need to differ, since
  // background may show through the rest.
  EXPECT_LT(BackgroundPixels(wnd, gui::Rect(8, 8, 20, 20)), 12 * 12);
  SaveHost("adapter_sizegrip.png");
}

class SmallControlsFlat : public SmallControls {
protected:
  SmallControlsFlat() : SmallControls(kit::FlatSkin()) {}
};

TEST_F(SmallControlsFlat, ASizeGripWithoutAGripImageKeepsItsOwnLook) {
  HWND wnd = RawChild("ScrollBar", "", SBS_SIZEGRIP, gui::Bounds(300, 180, 20, 20));
  // Taken before the adapter is attached, as the reference for both comparisons below.
  Surface before = Shot(wnd);
  Adapt<TacSizerWnd>(wnd, "CHECKBOX");
  Surface after = Shot(wnd);
  EXPECT_EQ(after.pixels, before.pixels);
  // One adapted before it was ever painted, as a dialog's grip is, shows that look too.
  HWND fresh = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | SBS_SIZEGRIP, 260, 180, 20, 20, host->Handle(), nullptr,
                               nullptr, nullptr);
  // The window was created without WS_VISIBLE, so the adapter is attached before any painting and
  // has no earlier picture to keep.
  Adapt<TacSizerWnd>(fresh, "CHECKBOX");
  ShowWindow(fresh, SW_SHOW);
  EXPECT_EQ(Shot(fresh).pixels, before.pixels);
}

TEST_F(SmallControls, ATransparentPanelShowsItsParentAroundItsChildren) {
  // A nested dialog page, which paints nothing of its own, with a static on it.
  RegisterDialogClass();
  HWND wnd = RawChild("#32770", "", 0, gui::Bounds(40, 40, 120, 60));
  CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 60, 20, 40, 20, wnd, nullptr, nullptr, nullptr);
  Adapt<TacTransPanelWnd>(wnd, "CLEARPANEL");
  // Paints the panel and the static at once, so both are complete when the pixels are read.
  RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  // Sampled every 5 pixels: 24 x 12, of which the static covers 8 x 4.
  EXPECT_EQ(BackgroundPixels(wnd, gui::Rect(0, 0, 120, 60), 5), 24 * 12 - 8 * 4);
  // The static fills this area with its own pixels. In the sampled count above it accounts for x =
  // 60 to 95 and y = 20 to 35 in steps of 5, which is 8 x 4.
  EXPECT_EQ(BackgroundPixels(wnd, gui::Rect(60, 20, 100, 40)), 0);
  // Printed into a memory DC, the panel gives the same picture.
  auto printed = graphics::MakeBitmap32(120, 60);
  SendMessageA(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(printed->Canvas()->Handle()), 0);
  // The panel sits at (40, 40) in the host, so its (5, 5) is the host's (45, 45). The two points
  // lie on either side of the static.
  EXPECT_EQ(BitmapRgb(printed.get(), 5, 5), host->BackgroundAt(45, 45));
  EXPECT_EQ(BitmapRgb(printed.get(), 110, 55), host->BackgroundAt(150, 95));
  SaveHost("adapter_transparent_panel.png");
}

TEST_F(SmallControls, AnUpDownControlHasHotAndPressedHalvesAndTheOddRowGoesUp) {
  HWND wnd = RawChild("msctls_updown32", "", 0, gui::Bounds(200, 40, 16, 21));
  auto* spin = Adapt<TacSpinWnd>(wnd, "UPDOWNBTN");
  EXPECT_TRUE(spin->IsVertical());
  // Of 21 rows the upper half takes 11 and the lower 10; the bottom of one is the top of the
  // other, so no row is lost or shared.
  EXPECT_EQ(spin->FirstButtonRect().bottom, 11);
  EXPECT_EQ(spin->SecondButtonRect().top, 11);
  // The mouse is parked off the control so that the reference picture has neither half hot.
  session.MoveMouse(ScreenOf(host->Handle(), 300, 200));
  Surface rest = Shot(wnd);
  session.MoveMouse(ScreenOf(wnd, 8, 3));
  // In these checks 0 is at rest, 1 is hot and 2 is pressed.
  EXPECT_EQ(spin->FirstButtonState, 1);
  EXPECT_EQ(spin->SecondButtonState, 0);
  Surface upperHot = Shot(wnd);
  session.Press();
  EXPECT_EQ(spin->FirstButtonState, 2);
  Surface upperPressed = Shot(wnd);
  // Released before moving down, so the lower half is seen merely hot and not in the middle of a
  // press.
  session.Release();
  session.MoveMouse(ScreenOf(wnd, 8, 17));
  EXPECT_EQ(spin->FirstButtonState, 0);
  EXPECT_EQ(spin->SecondButtonState, 1);
  Surface lowerHot = Shot(wnd);
  // Each state changes only its own half: rows 0..10 above, 11..20 below.
  const auto rowsDiffer = [](Surface& a, Surface& b, int from, int to) {
    // Counts differing pixels in rows from up to but not including to, so 0 to 11 and 11 to 21
    // cover the control without overlap.
    int n = 0;
    for (int y = from; y < to; ++y)
      for (int x = 0; x < a.width; ++x) n += At(a, x, y) != At(b, x, y);
    return n;
  };
  EXPECT_GT(rowsDiffer(rest, upperHot, 0, 11), 0);
  EXPECT_EQ(rowsDiffer(rest, upperHot, 11, 21), 0);
  EXPECT_GT(rowsDiffer(upperHot, upperPressed, 0, 11), 0);
  EXPECT_EQ(rowsDiffer(rest, lowerHot, 0, 11), 0);
  EXPECT_GT(rowsDiffer(rest, lowerHot, 11, 21), 0);
  // Row 10, the odd one, is the upper button's bottom edge.
  EXPECT_GT(rowsDiffer(rest, upperHot, 10, 11), 0);
  SaveHost("adapter_updown.png");
}

}  // namespace
}  // namespace skin::testing
