// The window image of dialogs skinned by the window hook: frame, title, icon, caption text and
// buttons as the screen shows them, the title kept for button repaints in the state it is
// drawn in, and blend on moving while the dialog is dragged by its title.
#include <algorithm>
#include <vector>

#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "skin/forms/tests/DialogBlendFixture.h"

namespace skin::testing {
namespace {

using DialogTitle = DialogInputTest;

TEST_F(DialogTitle, TheScreenShowsTheWindowImageWithTheTextRightOfTheIcon) {
  manager->Effects()->SetAllowGlowing(false);
  for (const win::DWORD style : {kDialogStyle, kSizeable | kBoxes}) {
    SCOPED_TRACE(style);
    const win::HWND wnd = ShownDialog(style);
    const win::HWND empty = ShownDialog(style, 0, {200, 500, 560, 800});
    win::SetWindowTextA(empty, "");
    win::SetActiveWindow(wnd);
    session.PumpUntilIdle();
    SaveScreenshot(wnd, style == kDialogStyle ? "dialog_title_modal.png" : "dialog_title_sizeable.png");
    TacDialogWnd* d = AdapterOf(wnd);
    TacDialogWnd* e = AdapterOf(empty);
    ASSERT_TRUE(d && e);
    gui::TBitmap* image = d->CommonData->Cache();
    ASSERT_EQ(image->Width(), d->FDlgWidth);
    ASSERT_EQ(image->Height(), d->FDlgHeight);
    const int title = d->TitleAreaHeight();
    // The title and bottom frame on screen are the image's (inside the corners the region cuts).
    EXPECT_TRUE(ScreenShowsImage(wnd, *d, {8, 0, d->FDlgWidth - 8, title}));
    EXPECT_TRUE(ScreenShowsImage(wnd, *d, {8, d->FDlgHeight - 2, d->FDlgWidth - 8, d->FDlgHeight}));
    // The text and its caption background: where the titled image differs from the untitled
    // one (both drawn active), between the icon and the buttons.
    for (TacDialogWnd* a : {d, e}) {
      a->FActive = true;
      a->CommonData->FBgDirty = true;
      PaintDialogCache(*a);
    }
    int left = image->Width(), right = -1;
    for (int y = 0; y < title; ++y)
      for (int x = 0; x < image->Width(); ++x)
        if (ImageColor(image, x, y) != ImageColor(e->CommonData->Cache(), x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_GE(right, 0) << "no caption text drawn";
    EXPECT_GE(left, d->TitleIconRect().right);
    EXPECT_LT(right, std::min(d->FCloseButton.Rect.left, style & kBoxes ? d->FMinButton.Rect.left : d->FDlgWidth));
    win::DestroyWindow(empty);
    win::DestroyWindow(wnd);
  }
}

// A button repainted on an inactive dialog is drawn over the inactive title, not over the
// title as it was when the image first had its width.
TEST_F(DialogTitle, AButtonRepaintedOnAnInactiveDialogKeepsTheInactiveTitleAroundIt) {
  manager->Effects()->SetAllowGlowing(false);
  const win::HWND wnd = ShownDialog(kSizeable | kBoxes);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d);
  const win::HWND other = ShownDialog(kDialogStyle, 0, {600, 150, 800, 300});
  win::SetActiveWindow(other);
  session.PumpUntilIdle();
  ASSERT_FALSE(d->FActive);
  const gui::TRect r = d->FMinButton.Rect;
  MoveTo(Screen(wnd, Middle(r)));
  EXPECT_EQ(d->FMinButton.State, 1);
  MoveTo(Screen(wnd, {d->FDlgWidth / 2, d->FDlgHeight / 2}));
  EXPECT_EQ(d->FMinButton.State, 0);
  // What the repaint left equals the image built afresh.
  std::vector<uint32_t> repainted;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) repainted.push_back(session.PixelAt(wnd, x, y, false));
  d->CommonData->FBgDirty = true;
  PaintDialogCache(*d);
  std::vector<uint32_t> rebuilt;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) rebuilt.push_back(ImageColor(d->CommonData->Cache(), x, y));
  EXPECT_EQ(repainted, rebuilt);
}

using DialogBlendOnMoving = DialogBlendTest;

TEST_F(DialogBlendOnMoving, TheDraggedDialogFadesAndIsOpaqueWhereItWasDroppedAfterwards) {
  BlendOn(170);
  const win::HWND wnd = ShownDialog(kSizeable | kBoxes);
  TacDialogWnd* d = AdapterOf(wnd);
  ASSERT_TRUE(d);
  win::RECT before{};
  win::GetWindowRect(wnd, &before);
  const win::POINT from = Screen(wnd, {d->FDlgWidth / 2, Middle(d->FCloseButton.Rect).y}), to{from.x + 40, from.y + 30};
  bool flagged = false;
  DragWhileFading(wnd, from, to, [&](const TLayeredShot&) { flagged = flagged || (d->FFormFlags & dffBlendOnMoving); });
  EXPECT_TRUE(flagged);
  // (255 - 170) div 30 = 2 a step, one step every 12 ms.
  std::vector<TLayeredShot> shots = recorder.Of(wnd);
  std::vector<int> alphas = AlphasOf(shots);
  alphas.erase(std::unique(alphas.begin(), alphas.end()), alphas.end());
  ASSERT_GE(alphas.size(), 5u) << ::testing::PrintToString(alphas);
  const auto first = std::find(alphas.begin(), alphas.end(), 253);
  ASSERT_NE(first, alphas.end()) << ::testing::PrintToString(alphas);
  EXPECT_EQ(std::vector<int>(first, first + 4), (std::vector<int>{253, 251, 249, 247}));
  // Afterwards: opaque, where it was dropped, the drag's state gone.
  EXPECT_FALSE(win::GetWindowLongA(wnd, win::GWL_EXSTYLE) & win::WS_EX_LAYERED);
  win::RECT after{};
  win::GetWindowRect(wnd, &after);
  EXPECT_EQ(after.left, before.left + 40);
  EXPECT_EQ(after.top, before.top + 30);
  EXPECT_FALSE(d->FFormFlags & dffBlendOnMoving);
  EXPECT_FALSE(d->FBlendTimer);
}

}  // namespace
}  // namespace skin::testing
