// The application's hint manager as a control that decides its own hints meets it: the pause
// the control may shorten, the cursor rectangle it answers with, refusals and where the
// window goes.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/tests/GuiTestSupport.h"

namespace gui::testing {
namespace {

using namespace win;

// A box that answers CM_HINTSHOWPAUSE and CM_HINTSHOW through the test's functions.
class THintingBox : public TTestBox {
  QUORVEX_CLASS(THintingBox, TTestBox)

public:
  using TTestBox::TTestBox;
  std::function<void(bool WasActive, int& Pause)> OnPause;
  std::function<bool(THintInfo& Info)> OnShow;  // true: show
  int Asked = 0;

  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_HINTSHOWPAUSE && OnPause) {
      OnPause(Message.WParam != 0, *reinterpret_cast<int*>(Message.LParam));
      return;
    }
    if (Message.Msg == CM_HINTSHOW && OnShow) {
      ++Asked;
      Message.Result = OnShow(*reinterpret_cast<THintInfo*>(Message.LParam)) ? 0 : 1;
      return;
    }
    inherited::Dispatch(Message);
  }
};

// A hint window whose rectangle starts one pixel left of and above the hint position.
class TFramingHintWindow : public THintWindow {
  QUORVEX_CLASS(TFramingHintWindow, THintWindow)

public:
  using THintWindow::THintWindow;
  TRect CalcHintRect(int, std::string_view, void*) override { return {-1, -1, 49, 19}; }
};

class HintManager : public GuiTest {
protected:
  HintManager() {
    form = NewForm<TForm>(Application);
    form->SetBounds(40, 40, 400, 300);
    box = new THintingBox(form);
    box->SetBoundsRect(Bounds(10, 10, 200, 100));
    box->SetParent(form);
    box->SetHint("box");
    box->SetShowHint(true);
    form->Show();
    session.PumpUntilIdle();
  }
  bool HintShown() const {
    return Application->HintWindow() && IsWindowVisible(Application->HintWindow()->Handle());
  }
  POINT At(int X, int Y) const {
    const TPoint p = box->ClientToScreen({X, Y});
    return {p.x, p.y};
  }
  TForm* form;
  THintingBox* box;
};

TEST_F(HintManager, TheControlMayShortenThePauseAndIsToldWhetherAHintWasShowing) {
  std::vector<bool> told;
  box->OnPause = [&](bool WasActive, int& Pause) {
    told.push_back(WasActive);
    Pause = 0;
  };
  box->OnShow = [](THintInfo& Info) {
    Info.CursorRect = Bounds(0, 0, 100, 100);  // the left half
    return true;
  };
  session.MoveMouse(At(20, 20));
  session.AdvanceTime(20);
  EXPECT_TRUE(HintShown());  // long before the usual pause of 500 ms
  session.MoveMouse(At(150, 20));
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

TEST_F(HintManager, ARefusedHintIsAskedForAgainWhenTheMouseMovesOn) {
  // Shown only on the right half, where the cursor rectangle narrows to it.
  box->OnShow = [](THintInfo& Info) {
    if (Info.CursorPos.x < 100) return false;
    Info.CursorRect = Bounds(100, 0, 100, 100);
    return true;
  };
  session.MoveMouse(At(20, 20));
  session.AdvanceTime(Application->HintPause() + 10);
  EXPECT_EQ(box->Asked, 1);
  EXPECT_FALSE(HintShown());

  session.MoveMouse(At(150, 20));
  session.AdvanceTime(Application->HintPause() + 10);
  EXPECT_EQ(box->Asked, 2);
  EXPECT_TRUE(HintShown());
  // Inside the rectangle of a shown hint nothing is asked.
  session.MoveMouse(At(160, 30));
  session.AdvanceTime(Application->HintPause() + 10);
  EXPECT_EQ(box->Asked, 2);
  EXPECT_TRUE(HintShown());
}

TEST_F(HintManager, TheWindowGoesWhereItsRectangleSaysRelativeToTheHintPosition) {
  box->OnShow = [&](THintInfo& Info) {
    Info.HintWindowClass = TFramingHintWindow::StaticClass();
    Info.HintPos = At(30, 40);
    return true;
  };
  session.MoveMouse(At(20, 20));
  session.AdvanceTime(Application->HintPause() + 10);
  ASSERT_TRUE(HintShown());
  RECT r;
  GetWindowRect(Application->HintWindow()->Handle(), &r);
  const POINT p = At(30, 40);
  EXPECT_EQ(r.left, p.x - 1);
  EXPECT_EQ(r.top, p.y - 1);
}

}  // namespace
}  // namespace gui::testing
