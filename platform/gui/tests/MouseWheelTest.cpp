// Wheel notches reach the focused control as CM_MOUSEWHEEL and climb to its parents until one
// handles them; the drag-target look-up finds the control under a screen point.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/Input.h"

namespace gui::testing {
namespace {

using namespace win;

struct WheelCall {
  std::string control;
  TShiftState shift;
  int delta;
  TPoint pos;
};

class MouseWheel : public GuiTest {
protected:
  // Nests inner in outer on a shown form and gives inner the focus, where the tests expect a wheel
  // notch to arrive first. The queue is emptied so that messages from showing and focusing do not
  // mix with a test's own.
  MouseWheel() {
    form = NewForm<TForm>(Application);
    form->SetBounds(40, 40, 300, 200);
    outer = Box("outer", Bounds(10, 10, 200, 150), form);
    inner = Box("inner", Bounds(20, 20, 100, 60), outer);
    form->Show();
    inner->SetFocus();
    session.PumpUntilIdle();
  }
  TTestBox* Box(const std::string& Name, TRect Bounds, TWinControl* Parent) {
    auto* box = new TTestBox(form);
    box->SetName(Name);
    box->SetBoundsRect(Bounds);
    box->SetTabStop(true);
    box->SetParent(Parent);
    return box;
  }
  // Records each call on calls (kept in a shared local: the handlers outlive no fixture).
  void Listen(TTestBox* Box, bool Handles) {
    // Handles is the answer the control gives: false lets the notch climb to the parent, true
    // stops it. Calling Listen again replaces the earlier handler.
    Box->OnMouseWheel = [calls = calls, name = Box->Name(), Handles](TObject*, TShiftState Shift, int Delta,
                                                                     TPoint Pos, bool& Handled) {
      calls->push_back({name, Shift, Delta, Pos});
      Handled = Handles;
    };
  }

  std::shared_ptr<std::vector<WheelCall>> calls = std::make_shared<std::vector<WheelCall>>();
  TForm* form;
  TTestBox* outer;
  TTestBox* inner;
};

TEST_F(MouseWheel, TheNotchClimbsFromTheFocusedControlUntilOneHandlesIt) {
  struct Case {
    bool innerHandles, outerHandles;
    std::vector<std::string> reached;
  } cases[] = {
      {true, true, {"inner"}},
      {false, true, {"inner", "outer"}},
      {false, false, {"inner", "outer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.innerHandles << c.outerHandles);
    calls->clear();
    Listen(inner, c.innerHandles);
    Listen(outer, c.outerHandles);
    // The delta travels in the high word as 0xFF10 and has to come back signed, as -240, two
    // notches of 120. The low word carries the key state, which the handler sees as ssCtrl.
    const LRESULT result = SendMessageA(inner->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WORD(-240)),
                                        MAKELPARAM(77, 55));
    std::vector<std::string> reached;
    for (const WheelCall& call : *calls) {
      reached.push_back(call.control);
      EXPECT_EQ(call.delta, -240);
      EXPECT_TRUE(call.shift.Contains(ssCtrl));
      EXPECT_FALSE(call.shift.Contains(ssShift));
      EXPECT_EQ(call.pos, (TPoint{77, 55}));  // screen coordinates, as the message has them
    }
    EXPECT_EQ(reached, c.reached);
    // The message returns 1 once some control on the way up has handled it and 0 when none has.
    EXPECT_EQ(result, c.innerHandles || c.outerHandles ? 1 : 0);
  }
}

TEST_F(MouseWheel, TheWheelOfTheDisplayReachesTheFocusedControl) {
  Listen(inner, true);
  Listen(outer, true);
  // Goes through the session's mouse input rather than a message sent to a chosen window, so
  // finding the focused control is part of the test.
  session.MoveMouse(Center(outer));
  session.Wheel(120);
  session.PumpUntilIdle();
  // Both controls listen, but inner handles the notch, so outer must not be called.
  ASSERT_EQ(calls->size(), 1u);
  EXPECT_EQ((*calls)[0].control, "inner");
  EXPECT_EQ((*calls)[0].delta, 120);
  const POINT center = Center(outer);
  EXPECT_EQ((*calls)[0].pos, (TPoint{center.x, center.y}));
}

TEST_F(MouseWheel, TheDragTargetIsTheControlUnderTheScreenPoint) {
  auto* shape = new TGraphicControl(form);
  shape->SetBounds(130, 20, 40, 40);
  shape->SetParent(outer);
  session.PumpUntilIdle();
  // In outer's coordinates inner covers (20, 20) to (120, 80) and shape (130, 20) to (170, 60).
  // The first two points fall inside one of them each; (5, 120) misses both and leaves outer
  // itself.
  struct Case {
    TPoint at;  // in outer's client coordinates
    TControl* target;
  } cases[] = {{{40, 40}, inner}, {{150, 40}, shape}, {{5, 120}, outer}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x);
    EXPECT_EQ(FindDragTarget(outer->ClientToScreen(c.at), false), c.target);
  }
  // With false as the second argument a disabled control is passed over and its parent found
  // instead; with true it is still a target.
  shape->SetEnabled(false);
  EXPECT_EQ(FindDragTarget(outer->ClientToScreen({150, 40}), false), outer);
  EXPECT_EQ(FindDragTarget(outer->ClientToScreen({150, 40}), true), shape);
  // A point over none of the controls gives null rather than some nearest one.
  EXPECT_EQ(FindDragTarget({5000, 5000}, false), nullptr);
}

}  // namespace
}  // namespace gui::testing
