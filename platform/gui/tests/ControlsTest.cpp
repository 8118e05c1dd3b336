/*
 * Tests how controls are aligned, focused, painted and tied to their windows. The fixture makes a
 * form with a client area of 400 by 300, and Add puts children on it before a test shows it. A
 * test then usually pumps the session until it is idle, so that windows exist and are painted,
 * drives them with mouse, keys or time, and compares the controls' state with what the window
 * system reports. TTestShape covers controls that have no window of their own, TTestButton those
 * built on a system class.
 */
#include "platform/gui/controls/Controls.h"

#include <gtest/gtest.h>

#include "platform/gui/rtl/TypInfo.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/controls/StdControls.h"

namespace gui::testing {
namespace {

using namespace win;

// A graphic control: a square of its colour that counts its clicks.
class TTestShape : public TGraphicControl {
  QUORVEX_CLASS(TTestShape, TGraphicControl)

public:
  using TGraphicControl::TGraphicControl;

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

// A windowed control built on the system's push button.
class TTestButton : public TWinControl {
  QUORVEX_CLASS(TTestButton, TWinControl)

public:
  using TWinControl::TWinControl;
  int Commands = 0;
  // The system button notifies its parent, and the notice comes back to the control as CN_COMMAND.
  // The notification code is in the high word of WParam, so notices other than a click are not
  // counted. The message still goes on to the inherited handling.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == BN_CLICKED) ++Commands;
    inherited::Dispatch(Message);
  }

protected:
  void CreateParams(TCreateParams& Params) override {
    // The inherited call fills in the parameters first; CreateSubClass then changes them to build
    // on the system's class.
    inherited::CreateParams(Params);
    CreateSubClass(Params, "Button");
  }
};

// Gives each test a hidden form of known size. Tests add their children first and show the form
// afterwards, so the first layout they check already has all the children in it.
class Controls : public GuiTest {
protected:
  Controls() {
    form = NewForm<TForm>(Application);
    form->SetBounds(40, 40, 200, 150);
    form->SetAutoScroll(false);
    // SetBounds sizes the whole window, frame included. The client size is set afterwards because
    // the expected positions in the tests are worked out from 400 by 300.
    form->SetClientWidth(400);
    form->SetClientHeight(300);
  }
  template <class T = TTestBox>
  T* Add(TAlign Align, TRect Bounds, TWinControl* Parent = nullptr) {
    // The form is the owner even when another control is the parent, so the tests need not delete
    // what they add. Bounds and alignment are set before the parent, so the control already has
    // them when it joins the parent's layout.
    auto* control = new T(form);
    control->SetBoundsRect(Bounds);
    control->SetAlign(Align);
    control->SetParent(Parent ? Parent : form);
    return control;
  }
  TForm* form;
};

// Top and bottom children take the full width first, then left and right share the height between
// them, and the client child gets the rest. The order goes by kind of alignment, not by creation:
// the second top box is added after the left one, yet the left one starts below it.
TEST_F(Controls, AlignedChildrenTakeTheEdgesInOrderAndFollowTheParent) {
  TTestBox* top = Add(alTop, Bounds(0, 0, 10, 30));
  TTestBox* bottom = Add(alBottom, Bounds(0, 0, 10, 20));
  TTestBox* left = Add(alLeft, Bounds(0, 0, 50, 10));
  TTestBox* right = Add(alRight, Bounds(0, 0, 60, 10));
  TTestBox* client = Add(alClient, Bounds(0, 0, 10, 10));
  TTestBox* second = Add(alTop, Bounds(0, 100, 10, 25));  // below the first top one
  TTestBox* hidden = Add(alTop, Bounds(0, 200, 10, 40));
  hidden->SetVisible(false);
  form->Show();
  session.PumpUntilIdle();

  struct Case {
    TControl* control;
    TRect bounds;
  };
  const auto check = [](std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(c.control->BoundsRect(), c.bounds) << c.control->Name();
  };
  // The top boxes take 30 + 25 = 55 rows and the bottom one 20, which leaves 300 - 75 = 225 for
  // the middle. The client box is 400 - 50 - 60 = 290 wide. The hidden box takes no room.
  check({{top, Bounds(0, 0, 400, 30)},
         {second, Bounds(0, 30, 400, 25)},
         {bottom, Bounds(0, 280, 400, 20)},
         {left, Bounds(0, 55, 50, 225)},
         {right, Bounds(340, 55, 60, 225)},
         {client, Bounds(50, 55, 290, 225)}});
  // The children's windows are where the controls say.
  RECT r;
  GetWindowRect(client->Handle(), &r);
  const TPoint origin = form->ClientOrigin();
  // The right edge is 50 + 290 = 340 and the bottom edge 55 + 225 = 280, moved by the form's
  // client origin because window rectangles are in screen coordinates.
  EXPECT_EQ(r, (RECT{origin.x + 50, origin.y + 55, origin.x + 340, origin.y + 280}));

  form->SetClientWidth(500);
  form->SetClientHeight(400);
  session.PumpUntilIdle();
  check({{top, Bounds(0, 0, 500, 30)}, {bottom, Bounds(0, 380, 500, 20)}, {right, Bounds(440, 55, 60, 325)},
         {client, Bounds(50, 55, 390, 325)}});

  // The border insets the layout by 5 on all four sides, so widths and heights shrink by 10: the
  // top box is 490 wide, the client box 380 by 315. The check follows without pumping, so the
  // children must be realigned within the call.
  form->SetBorderWidth(5);
  check({{top, Bounds(5, 5, 490, 30)}, {client, Bounds(55, 60, 380, 315)}});
  hidden->SetVisible(true);  // it was the lowest of the top ones
  // Its old top of 200 sorts it below the other two, at 5 + 30 + 25 = 60. Its 40 rows come off the
  // client box, which goes from 315 to 275.
  check({{hidden, Bounds(5, 60, 490, 40)}, {client, Bounds(55, 100, 380, 275)}});
}

TEST_F(Controls, AnchoredChildrenKeepTheirDistanceToTheAnchoredEdges) {
  TTestBox* corner = Add(alNone, Bounds(300, 200, 50, 40));
  corner->SetAnchors({akRight, akBottom});
  TTestBox* stretch = Add(alNone, Bounds(10, 10, 380, 20));
  stretch->SetAnchors({akLeft, akTop, akRight});
  TTestBox* floating = Add(alNone, Bounds(180, 10, 40, 20));
  floating->SetAnchors({akTop});
  form->Show();
  session.PumpUntilIdle();

  // Both sizes grow by 100. The corner box moves by the full 100 each way, the stretched one gets
  // 100 wider, and the floating one, tied to neither side, moves by half of it, from 180 to 230.
  form->SetClientWidth(500);
  form->SetClientHeight(400);
  EXPECT_EQ(corner->BoundsRect(), Bounds(400, 300, 50, 40));
  EXPECT_EQ(stretch->BoundsRect(), Bounds(10, 10, 480, 20));
  EXPECT_EQ(floating->BoundsRect(), Bounds(230, 10, 40, 20));  // its middle stays in the middle
}

TEST_F(Controls, TabMovesTheFocusInTabOrderAndTellsEnterAndExit) {
  TTestBox* a = Add(alNone, Bounds(10, 10, 50, 30));
  TTestBox* b = Add(alNone, Bounds(70, 10, 50, 30));
  TTestBox* c = Add(alNone, Bounds(130, 10, 50, 30));
  TTestBox* off = Add(alNone, Bounds(190, 10, 50, 30));
  for (TTestBox* box : {a, b, c, off}) box->SetTabStop(true);
  // Giving b and c the first two places pushes a behind them, so the order is b, c, a, off, unlike
  // the order of creation and of position.
  b->SetTabOrder(0);
  c->SetTabOrder(1);
  off->SetEnabled(false);
  form->Show();
  session.PumpUntilIdle();

  EXPECT_EQ(form->ActiveControl(), b);
  EXPECT_TRUE(b->Focused());
  PressKey(VK_TAB);
  EXPECT_TRUE(c->Focused());
  PressKey(VK_TAB);
  EXPECT_TRUE(a->Focused());
  PressKey(VK_TAB);  // past the disabled one, round to the first
  EXPECT_TRUE(b->Focused());
  // The second argument turns the direction round: from the first box back to the last one that
  // can take the focus, again passing over the disabled one.
  PressKey(VK_TAB, true);
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(form->ActiveControl(), a);
  EXPECT_EQ(Screen->ActiveControl(), a);
  // The first enter comes from showing the form, the second from Tab going round, and each exit
  // from the focus moving on.
  EXPECT_EQ(b->Events, (std::vector<std::string>{"enter", "exit", "enter", "exit"}));
  EXPECT_EQ(c->Events, (std::vector<std::string>{"enter", "exit"}));
  EXPECT_TRUE(off->Events.empty());

  a->SetVisible(false);  // the focus leaves a control that is hidden
  EXPECT_EQ(form->ActiveControl(), nullptr);
  ExpectRaises<EInvalidOperation>([&] { form->SetActiveControl(off); }, "Cannot focus a disabled or invisible window");
}

// A graphic control has no window, so it is painted into its parent's window, and a click that
// lands there has to be passed on to it by position.
TEST_F(Controls, GraphicChildrenPaintOnTheirParentAndTakeItsMouse) {
  auto* shape = Add<TTestShape>(alNone, Bounds(20, 30, 40, 20));
  shape->SetColor(clRed);
  int clicks = 0;
  shape->OnClick = [&](TObject*) { ++clicks; };
  auto* box = Add(alNone, Bounds(100, 100, 120, 80));
  box->SetColor(clWhite);
  auto* inner = Add<TTestShape>(alNone, Bounds(10, 10, 30, 30), box);
  inner->SetColor(clBlue);
  form->Show();
  session.PumpUntilIdle();

  // The shape covers columns 20 to 59 and rows 30 to 49 of the form, so column 25 is inside and
  // column 19 is the last one outside. The pixels of the inner shape are counted from the box's
  // corner, as the box is its parent.
  EXPECT_EQ(session.PixelAt(form->Handle(), 25, 35), RGB(255, 0, 0));
  EXPECT_EQ(session.PixelAt(form->Handle(), 19, 35), ColorToRGB(clBtnFace));
  EXPECT_EQ(session.PixelAt(box->Handle(), 15, 15), RGB(0, 0, 255));
  EXPECT_EQ(session.PixelAt(box->Handle(), 60, 60), RGB(255, 255, 255));
  EXPECT_EQ(form->ControlAtPos({25, 35}, false), shape);
  session.Click(Center(shape));
  EXPECT_EQ(clicks, 1);

  shape->SetColor(clLime);
  session.PumpUntilIdle();
  EXPECT_EQ(session.PixelAt(form->Handle(), 25, 35), RGB(0, 255, 0));
  shape->SetVisible(false);
  session.PumpUntilIdle();
  EXPECT_EQ(session.PixelAt(form->Handle(), 25, 35), ColorToRGB(clBtnFace));
}

LRESULT SubclassProc(HWND, UINT, WPARAM, LPARAM);
// A window procedure cannot capture anything, so the procedure it replaced and the count are kept
// at file scope.
WNDPROC previousProc = nullptr;
int subclassedClicks = 0;
// Counts the press and hands every message on to the procedure that was there before; without that
// the control would get no messages at all.
LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) ++subclassedClicks;
  return CallWindowProcA(previousProc, hwnd, message, wParam, lParam);
}

// Other code may put its own procedure in front of a control's window. The control must still get
// its clicks, and must also survive the loss of that window.
TEST_F(Controls, AWindowSubclassedByOthersStillReachesTheControl) {
  TTestBox* box = Add(alNone, Bounds(10, 10, 80, 40));
  box->SetCaption("Kept");
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  session.PumpUntilIdle();
  char name[64];
  GetClassNameA(box->Handle(), name, sizeof name);
  EXPECT_STREQ(name, "TTestBox");
  EXPECT_EQ(FindControl(box->Handle()), box);

  subclassedClicks = 0;
  previousProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(box->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
  session.Click(Center(box));
  EXPECT_EQ(subclassedClicks, 1);
  EXPECT_EQ(clicks, 1);

  // A new window keeps the control's state and has no subclass.
  const HWND old = box->Handle();
  // The replaced procedure belonged to the old window and goes with it. The next click therefore
  // raises the control's count to 2 and leaves the subclass's at 1.
  box->RecreateWnd();
  session.PumpUntilIdle();
  EXPECT_FALSE(IsWindow(old));
  EXPECT_NE(box->Handle(), old);
  EXPECT_EQ(box->Caption(), "Kept");
  EXPECT_EQ(box->BoundsRect(), Bounds(10, 10, 80, 40));
  EXPECT_TRUE(IsWindowVisible(box->Handle()));
  session.Click(Center(box));
  EXPECT_EQ(subclassedClicks, 1);
  EXPECT_EQ(clicks, 2);
}

TEST_F(Controls, ASystemControlUnderneathReportsBackThroughItsControl) {
  auto* button = Add<TTestButton>(alNone, Bounds(10, 10, 90, 25));
  button->SetCaption("Press");
  form->Show();
  session.PumpUntilIdle();
  char name[64];
  GetClassNameA(button->Handle(), name, sizeof name);
  // The window class carries the control's own name although its behaviour comes from the system's
  // button.
  EXPECT_STREQ(name, "TTestButton");
  char text[64];
  GetWindowTextA(button->Handle(), text, sizeof text);
  EXPECT_STREQ(text, "Press");
  session.Click(Center(button));
  EXPECT_EQ(button->Commands, 1);
  // The answer comes from the system's button procedure, which shows that messages the control
  // does not handle still get there.
  EXPECT_EQ(SendMessageA(button->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_BUTTON, DLGC_BUTTON);
}

TEST_F(Controls, PropertiesReachTheWindowAndTheChildren) {
  TTestBox* box = Add(alNone, Bounds(10, 10, 80, 40));
  box->SetParentColor(true);
  auto* own = Add(alNone, Bounds(100, 10, 80, 40));
  own->SetCaption("before");
  // There is no window yet, so the control itself holds the caption and hands it over when the
  // window is made.
  EXPECT_FALSE(own->HandleAllocated());
  EXPECT_EQ(own->Caption(), "before");
  form->Show();
  session.PumpUntilIdle();
  char text[32];
  GetWindowTextA(own->Handle(), text, sizeof text);
  EXPECT_STREQ(text, "before");

  form->SetColor(clYellow);
  EXPECT_EQ(box->Color(), clYellow);
  // Its parent link for the colour was not turned on, so the form's new colour stops at this box.
  EXPECT_EQ(own->Color(), clBtnFace);
  form->Font()->SetName("Arial");
  EXPECT_EQ(box->Font()->Name(), "Arial");
  own->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(own->Handle()));
  own->SetVisible(false);
  EXPECT_FALSE(IsWindowVisible(own->Handle()));

  // Properties can also be set by name with a text value. The same cursor name must come back out
  // when the component is written.
  SetPropValue(box, "Cursor", "crHandPoint");
  EXPECT_EQ(box->Cursor(), crHandPoint);
  TStringStream written;
  written.WriteComponent(box);
  EXPECT_NE(written.DataString().find("Cursor = crHandPoint"), std::string::npos) << written.DataString();
  ExpectRaises<EInvalidOperation>([&] { box->SetParent(box); }, "A control cannot have itself as its parent");
}

TEST_F(Controls, CursorsFollowTheControlUnderTheMouseUnlessTheScreenSetsOne) {
  TTestBox* box = Add(alNone, Bounds(10, 10, 80, 40));
  box->SetCursor(crHandPoint);
  form->Show();
  session.PumpUntilIdle();
  session.MoveMouse(Center(box));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HAND));
  // The screen's cursor goes before the control's and shows at once, without a mouse move. Setting
  // it back to crDefault brings the control's cursor back just as promptly.
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  // A one-pixel move inside the box makes the cursor be chosen anew; the screen's choice must hold
  // through it.
  session.MoveMouse({Center(box).x + 1, Center(box).y});
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  Screen->SetCursor(crDefault);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HAND));
}

TEST_F(Controls, HintsShowAfterThePauseAndMouseEnterAndLeaveAreTold) {
  TTestBox* box = Add(alNone, Bounds(10, 10, 80, 40));
  box->SetHint("Short|The long one");
  box->SetShowHint(true);
  TTestBox* other = Add(alNone, Bounds(200, 10, 80, 40));
  form->Show();
  session.PumpUntilIdle();
  TControl* hinted = nullptr;
  Application->OnShowHint = [&](std::string&, bool&, THintInfo& info) { hinted = info.HintControl; };

  session.MoveMouse(Center(box));
  EXPECT_EQ(Application->HintWindow(), nullptr);
  // The hint waits for the session's clock, so the test moves time 10 past the pause rather than
  // sleeping. The hide pause below works the same way.
  session.AdvanceTime(Application->HintPause() + 10);
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(Application->HintWindow()->Handle()));
  EXPECT_EQ(Application->HintWindow()->Caption(), "Short");
  EXPECT_EQ(hinted, box);
  session.AdvanceTime(Application->HintHidePause() + 10);
  EXPECT_FALSE(IsWindowVisible(Application->HintWindow()->Handle()));

  session.MoveMouse(Center(other));
  EXPECT_EQ(box->Events, (std::vector<std::string>{"mouse enter", "mouse leave"}));
  EXPECT_EQ(other->Events, (std::vector<std::string>{"mouse enter"}));
  EXPECT_EQ(GetShortHint("Short|The long one"), "Short");
  EXPECT_EQ(GetLongHint("Short|The long one"), "The long one");
}

TEST_F(Controls, AControlCanLiveInAWindowThatIsNoControl) {
  // The host is made directly by class name rather than through a control, so the system classes
  // have to be registered beforehand.
  RegisterSystemControlClasses();
  HWND host = CreateWindowExA(0, "Static", "host", WS_POPUP | WS_VISIBLE, 500, 500, 200, 100, nullptr, nullptr,
                              nullptr, nullptr);
  auto* box = new TTestBox(form);
  box->SetBounds(5, 5, 50, 20);
  box->SetParentWindow(host);
  session.PumpUntilIdle();
  ASSERT_TRUE(box->HandleAllocated());
  EXPECT_EQ(GetParent(box->Handle()), host);
  EXPECT_TRUE(IsWindowVisible(box->Handle()));
  // The host is a popup at 500, 500 without a border, so the box's own 5, 5 puts its origin at
  // 505, 505.
  EXPECT_EQ(box->ClientOrigin(), (TPoint{505, 505}));
  DestroyWindow(host);  // takes the control's window along
  // The control did not destroy the window itself, so it has to notice the loss and drop its
  // handle.
  EXPECT_FALSE(box->HandleAllocated());
}

}  // namespace
}  // namespace gui::testing
