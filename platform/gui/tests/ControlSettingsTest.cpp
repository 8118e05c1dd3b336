// The settings controls keep besides their bounds: reading order and the 3-D look with their
// parent links, bevels in the non-client area, drag settings, scaling; the mouse object,
// module cursors, colour-mapped bitmaps and theme services.
#include <gtest/gtest.h>

#include "platform/gui/controls/DragObjects.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/graphics/Themes.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Theme.h"

namespace gui::testing {
namespace {
using namespace win;

using ControlSettings = GuiTest;

// A fresh child has both parent links on, so it takes the parent's reading order and 3-D look.
// Setting either value on the child cuts that link, even when the value equals the one a parent
// could give. Turning a link on again takes over the parent's present value at once.
TEST_F(ControlSettings, ReadingOrderAndThe3DLookFollowTheParentUntilSetOwn) {
  TTestBox parent, child;
  parent.SetBounds(10, 10, 200, 100);
  child.SetParent(&parent);
  EXPECT_TRUE(child.ParentBiDiMode());
  EXPECT_TRUE(child.ParentCtl3D());
  parent.SetBiDiMode(bdRightToLeft);
  parent.SetCtl3D(false);
  EXPECT_EQ(child.BiDiMode(), bdRightToLeft);
  EXPECT_TRUE(child.UseRightToLeftAlignment());
  EXPECT_TRUE(child.ParentBiDiMode());
  EXPECT_FALSE(child.Ctl3D());
  EXPECT_TRUE(child.ParentCtl3D());
  child.SetBiDiMode(bdLeftToRight);
  child.SetCtl3D(true);
  EXPECT_FALSE(child.ParentBiDiMode());
  EXPECT_FALSE(child.ParentCtl3D());
  // The link is cut by now, so this change must pass the child by. It shows up once the link is on
  // again, and as this mode turns the reading order but not the alignment, UseRightToLeftAlignment
  // is false then.
  parent.SetBiDiMode(bdRightToLeftReadingOnly);
  EXPECT_EQ(child.BiDiMode(), bdLeftToRight);
  child.SetParentBiDiMode(true);
  child.SetParentCtl3D(true);
  EXPECT_EQ(child.BiDiMode(), bdRightToLeftReadingOnly);
  EXPECT_FALSE(child.UseRightToLeftAlignment());
  EXPECT_FALSE(child.Ctl3D());
  child.SetParent(nullptr);
}

// A bevel takes its room from the client area, not from the bounds. On each chosen edge it takes
// the bevel width once for the inner and once for the outer cut, with bvNone taking nothing and
// bvSpace counting like a drawn cut.
TEST_F(ControlSettings, BevelsTakeTheirWidthOnEachEdgeOfTheNonClientArea) {
  TForm form;
  form.SetBounds(20, 20, 300, 200);
  TTestBox box;
  box.SetParent(&form);
  box.SetBounds(10, 10, 100, 60);
  form.Show();
  session.PumpUntilIdle();
  EXPECT_EQ(box.ClientWidth(), 100);
  struct Case {
    TBevelKind Kind;
    TBevelCut Inner, Outer;
    int Width;
    TBevelEdges Edges;
    int ClientWidth, ClientHeight;
  };
  // With bkTile two cuts of 2 make 4 pixels on the left and top, so 100 by 60 becomes 96 by 56.
  // With bkSoft two cuts of 3 take 6 from the right edge alone, giving 94 by 60. With bkNone the
  // cuts and width are set but take nothing.
  const Case cases[] = {
      {bkNone, bvRaised, bvLowered, 2, {beLeft, beTop, beRight, beBottom}, 100, 60},
      {bkFlat, bvNone, bvLowered, 1, {beLeft, beTop, beRight, beBottom}, 98, 58},
      {bkTile, bvRaised, bvLowered, 2, {beLeft, beTop}, 96, 56},
      {bkSoft, bvSpace, bvRaised, 3, {beRight}, 94, 60},
  };
  for (const Case& c : cases) {
    box.SetBevelKind(c.Kind);
    box.SetBevelInner(c.Inner);
    box.SetBevelOuter(c.Outer);
    box.SetBevelWidth(c.Width);
    box.SetBevelEdges(c.Edges);
    session.PumpUntilIdle();
    EXPECT_EQ(box.ClientWidth(), c.ClientWidth) << c.Kind;
    EXPECT_EQ(box.ClientHeight(), c.ClientHeight) << c.Kind;
  }
  // A lowered flat bevel draws the shadow colour on its top edge.
  box.SetBevelEdges({beLeft, beTop, beRight, beBottom});
  box.SetBevelKind(bkFlat);
  box.SetBevelInner(bvNone);
  box.SetBevelOuter(bvLowered);
  box.SetBevelWidth(1);
  session.PumpUntilIdle();
  // The bevel is one pixel thick, so row 0 lies on it and row 20 inside the box.
  EXPECT_NE(session.PixelAt(box.Handle(), 20, 0, false), session.PixelAt(box.Handle(), 20, 20, false));
  SaveScreenshot(form.Handle(), "control_settings_bevel.png");
  // Both are locals, so the box leaves the form before the form is torn down.
  box.SetParent(nullptr);
  form.BeforeDestruction();
}

TEST_F(ControlSettings, DragSettingsAndScaling) {
  TTestBox box;
  EXPECT_EQ(box.DragMode(), dmManual);
  EXPECT_EQ(box.DragKind(), dkDrag);
  EXPECT_EQ(box.DragCursor(), crDrag);
  box.SetBounds(10, 20, 100, 50);
  // The scale is a fraction, here 3/2, applied to position and size alike: 10, 20, 100, 50 become
  // 15, 30, 150, 75, which puts the right edge at 165 and the bottom at 105.
  box.ChangeScale(3, 2);
  EXPECT_EQ(box.BoundsRect(), Rect(15, 30, 165, 105));
  box.ChangeScale(2, 2);
  EXPECT_EQ(box.BoundsRect(), Rect(15, 30, 165, 105));
  TDragObject* object = nullptr;
  TDragObject mine;
  // The handler gets the drag object by reference, so what it assigns comes out in the caller's
  // variable.
  box.OnStartDrag = [&](TObject*, TDragObject*& given) { given = &mine; };
  struct Starter : TTestBox {
    using TTestBox::DoStartDrag;
  };
  static_cast<Starter&>(static_cast<TTestBox&>(box)).DoStartDrag(object);
  EXPECT_EQ(object, &mine);
}

TEST_F(ControlSettings, TheMouseObject) {
  ASSERT_NE(Mouse, nullptr);
  EXPECT_EQ(Mouse->DragThreshold(), 5);
  EXPECT_EQ(Mouse->WheelScrollLines(), 3);
  session.MoveMouse({123, 45});
  EXPECT_EQ(Mouse->CursorPos(), (TPoint{123, 45}));
}

TEST_F(ControlSettings, ModulesCursorResourcesLoadByName) {
  HCURSOR split = LoadCursorA(HInstance, "VT_HEADERSPLIT");
  ASSERT_NE(split, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(split, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 15u);
  EXPECT_EQ(info.yHotspot, 15u);
  // GetIconInfo hands out bitmaps that belong to the caller, who must delete them.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_EQ(LoadCursorW(HInstance, u"VT_VERTSPLIT") != nullptr, true);
  EXPECT_EQ(LoadCursorA(HInstance, "NO_SUCH_CURSOR"), nullptr);
  // Bytes that are no cursor file make none.
  const uint8_t truncated[] = {0, 0, 2, 0, 1, 0, 32, 32};
  EXPECT_EQ(CreateCursorFromFile(truncated), nullptr);
  const uint8_t icon[] = {0, 0, 1, 0, 0, 0};
  EXPECT_EQ(CreateCursorFromFile(icon), nullptr);
}

TEST_F(ControlSettings, ThemeServicesReportNoVisualStyles) {
  EXPECT_FALSE(ThemeServices()->ThemesEnabled());
  EXPECT_FALSE(IsThemeActive());
  TTestBox box;
  TForm form;
  box.SetParent(&form);
  // The form is never shown, so asking for the handle is what brings the window into being.
  // Setting a theme name succeeds on a real window even though no theme is active.
  EXPECT_EQ(SetWindowTheme(box.Handle(), u"explorer", nullptr), S_OK);
  EXPECT_EQ(SetWindowTheme(nullptr, u"explorer", nullptr), E_INVALIDARG);
  box.SetParent(nullptr);
  form.BeforeDestruction();
}

}  // namespace
}  // namespace gui::testing
