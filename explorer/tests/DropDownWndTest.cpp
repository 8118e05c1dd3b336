// The drop-down window with a tree inside, on the headless screen: where it rolls down,
// what closes it and how, the grabber's size, grip, cursor and drag, the printed-image
// animation, auto-scroll, and the quit and exception paths of its message loop. Input is
// queued before the window opens; its loop takes it as it comes.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "explorer/DropDownWnd.h"
#include "explorer/tests/DropDownKit.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/SettingSwitches.h"
#include "tree/StringTree.h"
#include "tree/TreeGlobals.h"

namespace {

using namespace gui;
using namespace vet;
using namespace win;
using vet::testing::QueueMouse;
using vet::testing::QueueMove;
using vet::testing::Script;

// A drop-down that holds a string tree beside its scroll-bar column and records what the
// base asks of it.
class TTestDropDown : public TDropDownWnd {
  QUORVEX_CLASS(TTestDropDown, TDropDownWnd)

public:
  // The tree is made the scroll target and the focus target, so keys typed into the open list and
  // the scroll bar both work on it.
  explicit TTestDropDown(TComponent* AOwner) : TDropDownWnd(AOwner) {
    Tree = new vt::TVirtualStringTree(this);
    Tree->SetParent(this);
    // Forty rows of 17 pixels make 680, far more than the 136 that 8 rows show, so the tree has
    // something to scroll.
    Tree->SetRootNodeCount(40);
    SetScrollTarget(Tree);
    SetFocusTarget(Tree);
  }
  vt::TVirtualStringTree* Tree;
  // Nothing resets Prepared, so tests compare it with the total over all their openings.
  // PrintsSeen is set back to 0 by the animation test before each case.
  int Prepared = 0, PrintsSeen = 0;
  LPARAM PrintFlags = 0;
  // Called inside the list's message loop. Handlers capture locals of a test's loop body by
  // reference, so each pass must install a new one before it opens the list again.
  std::function<void(UINT Msg, WPARAM Key)> OnKey;  // may throw
  using TDropDownWnd::SetAutoScrollDirection;

  // WM_PRINT is only noted here, with its flags, and still goes on to the base, which does the
  // drawing.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_PRINT) {
      ++PrintsSeen;
      PrintFlags = Message.LParam;
    }
    inherited::Dispatch(Message);
  }

protected:
  // Counts the openings that got past OnRollDown: a refused one never comes here, which the
  // refusal test relies on.
  void PrepareRollDown() override {
    ++Prepared;
    inherited::PrepareRollDown();
  }
  // The flag parameter stays untouched, so the base still acts on Enter and Escape after the
  // test's handler has looked at them.
  void HandleDropDownKey(UINT Msg, WPARAM Key, LPARAM, bool&) override {
    if (OnKey) OnKey(Msg, Key);
  }
  // Leaves the scroll-bar column on the right and 2 pixels of border in each direction. A 180 x
  // 140 window with a 16 pixel scroll bar gives a tree of 162 x 138, which is why the bar is
  // expected at x = 162.
  void RealignChildren(int AWidth, int AHeight) override {
    inherited::RealignChildren(AWidth, AHeight);
    if (Tree) Tree->SetBounds(0, 0, AWidth - GetSystemMetrics(SM_CXVSCROLL) - 2, AHeight - 2);
  }
};

// A control that counts the button presses that reach it.
class TClickCounter : public TCustomControl {
  QUORVEX_CLASS(TClickCounter, TCustomControl)

public:
  using TCustomControl::TCustomControl;
  int Presses = 0;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_LBUTTONDOWN) ++Presses;
    inherited::Dispatch(Message);
  }
};

// Form with two press counters and the drop-down under test. The 180 pixel width of owner is the
// list's width until it is dragged, and below lies to the right of a list opened at x = 150, so a
// click on it is a click outside.
class DropDownWndTest : public gui::testing::HeadlessAppTest {
protected:
  DropDownWndTest() {
    // The tree module is set up before TTestDropDown creates its tree further down.
    gui::InitializeModules(std::array{vt::TreeControlModule});
    form = new TForm(nullptr);
    form->SetBounds(100, 100, 400, 300);
    form->Show();
    owner = new TClickCounter(form);
    owner->SetParent(form);
    owner->SetBounds(20, 20, 180, 22);
    below = new TClickCounter(form);
    below->SetParent(form);
    below->SetBounds(250, 150, 100, 100);
    // Like the two counters, the drop-down has the form as its owner, and the destructor deletes
    // the form alone.
    dropDown = new TTestDropDown(form);
    // One entry per closing, true when it ended in a selection, so the vector's size tells how
    // often the list closed.
    dropDown->OnRollUp = [this](TObject*, bool Selected) { rollUps.push_back(Selected); };
    session.PumpUntilIdle();
  }
  ~DropDownWndTest() override {
    // The animation test's last cases leave this system setting on. It is switched off here so
    // that it does not carry over into other tests.
    SystemParametersInfoA(SPI_SETCOMBOBOXANIMATION, 0, nullptr, 0);
    form->BeforeDestruction();
    delete form;
  }
  // Rolls the drop-down down against the owner control placed with its bottom-left
  // corner at the screen point, with the input queued beforehand; returns when it closed.
  void RollDownAt(POINT Corner, const std::function<void()>& Queue) {
    // SetBounds takes coordinates in the form's client area, so the screen corner is shifted by
    // the client origin. With a height of 22, a corner at y = 1000 puts the owner at 978 to 1000
    // on the screen, and a list opening above it ends at 978.
    const TPoint origin = form->ClientToScreen({0, 0});
    owner->SetBounds(Corner.x - origin.x, Corner.y - origin.y - owner->Height(), owner->Width(), owner->Height());
    // Messages from the move are handled before Queue runs. Pumping after it would hand the queued
    // input to the program instead of the list's loop.
    session.PumpUntilIdle();
    Queue();
    // Blocks until the list closes, so the queued input has to end the loop, for example with
    // Escape, unless the opening is refused or a quit is posted.
    dropDown->RollDown(owner);
  }
  // Taken from the control's own position and size, which stay readable after the window has
  // hidden.
  TRect Bounds() const {
    return {dropDown->Left(), dropDown->Top(), dropDown->Left() + dropDown->Width(),
            dropDown->Top() + dropDown->Height()};
  }
  static POINT Middle(TControl* Control) { return Center(Control); }

  TForm* form;
  TClickCounter* owner;
  TClickCounter* below;
  TTestDropDown* dropDown;
  std::vector<bool> rollUps;
};

// Row height 17 and 8 rows make 4 + 136 = 140 pixels; the screen is 1024 high.
TEST_F(DropDownWndTest, RollsDownBelowAboveOrOnTheLargerSide) {
  // From 300, 140 pixels end at 440 and fit. From 1000 they would end at 1140, so the list goes
  // above the owner, 838 to 978. Seventy rows need 4 + 1190 = 1194 and fit nowhere: at 300 there
  // are 724 pixels below against 278 above, at 900 only 124 below against 878 above, and the list
  // fills the larger side.
  struct Case {
    const char* what;
    int cornerY, rows;
    TRect expect;  // relative to the corner's x
    uint16_t side;
  } cases[] = {
      {"room below", 300, 8, {0, 300, 180, 440}, dsBelow},
      {"no room below, room above", 1000, 8, {0, 838, 180, 978}, dsAbove},
      {"neither: more room below", 300, 70, {0, 300, 180, 1024}, dsBelow},
      {"neither: more room above", 900, 70, {0, 0, 180, 878}, dsAbove},
  };
  for (const Case& c : cases) {
    dropDown->SetDropDownCount(c.rows);
    RollDownAt({150, c.cornerY}, [] { QueueKey(VK_ESCAPE); });
    const TRect r = Bounds();
    EXPECT_EQ(r, (TRect{150 + c.expect.left, c.expect.top, 150 + c.expect.right, c.expect.bottom})) << c.what;
    // The side bits outlast a normal closing, so they can be read after the loop has ended.
    EXPECT_EQ(dropDown->DropDownState() & (dsAbove | dsBelow), c.side) << c.what;
    EXPECT_FALSE(dropDown->RolledDown()) << c.what;
  }
  EXPECT_EQ(dropDown->Prepared, 4);
}

TEST_F(DropDownWndTest, EnterSelectsEscapeCancelsAndTheWindowHides) {
  struct Case {
    UINT key;
    bool selected;
  } cases[] = {{VK_RETURN, true}, {VK_ESCAPE, false}};
  for (const Case& c : cases) {
    rollUps.clear();
    // Visibility has to be sampled from the key handler, because the window is hidden again by the
    // time RollDownAt returns.
    bool shownInLoop = false;
    dropDown->OnKey = [&](UINT, WPARAM) { shownInLoop = IsWindowVisible(dropDown->Handle()); };
    RollDownAt({150, 300}, [&] { QueueKey(c.key); });
    EXPECT_TRUE(shownInLoop) << c.key;
    ASSERT_EQ(rollUps.size(), 1u) << c.key;
    EXPECT_EQ(rollUps[0], c.selected) << c.key;
    EXPECT_FALSE(IsWindowVisible(dropDown->Handle()));
  }
}

TEST_F(DropDownWndTest, ClickOutsideClosesAndNeverReachesTheControlUnderIt) {
  RollDownAt({150, 300}, [&] { QueueClick(Middle(below)); });
  ASSERT_EQ(rollUps.size(), 1u);
  EXPECT_FALSE(rollUps[0]);
  session.PumpUntilIdle();  // the button's release is left for the program
  EXPECT_EQ(below->Presses, 0);
  // A click on the tree inside stays with the list.
  RollDownAt({150, 300}, [&] {
    // This point is 20 pixels in from the list's top-left corner at (150, 300). The click does not
    // end the loop, so Escape has to follow.
    QueueClick({170, 320});
    QueueKey(VK_ESCAPE);
  });
  EXPECT_EQ(rollUps.size(), 2u);
}

TEST_F(DropDownWndTest, RefusedRollDownLeavesItClosed) {
  dropDown->OnRollDown = [](TObject*, bool& Allow) { Allow = false; };
  // Nothing is queued, since a refused opening must return without entering the loop.
  RollDownAt({150, 300}, [] {});
  EXPECT_FALSE(dropDown->RolledDown());
  EXPECT_EQ(dropDown->Prepared, 0);
  // HandleAllocated is asked first, so that the check does not itself create the window by asking
  // for its handle.
  EXPECT_FALSE(dropDown->HandleAllocated() && IsWindowVisible(dropDown->Handle()));
  EXPECT_TRUE(rollUps.empty());
  // Nor does a drop-down without poEnabled, or without an owner.
  dropDown->OnRollDown = nullptr;
  dropDown->SetPopupOptions({poRespectSysAnimationFlag});
  dropDown->RollDown(owner);
  // poEnabled is put back so that the missing owner is the only reason left to refuse.
  dropDown->SetPopupOptions({poEnabled});
  dropDown->RollDown(nullptr);
  EXPECT_EQ(dropDown->Prepared, 0);
}

TEST_F(DropDownWndTest, GrabberDragResizesAndPersistentSizingKeepsTheSize) {
  for (const bool persistent : {true, false}) {
    dropDown->SetPopupOptions(persistent ? TPopupOptions{poEnabled, poSizeable, poPersistentSizing}
                                         : TPopupOptions{poEnabled, poSizeable});
    // The open list spans 150 to 330 and 300 to 440, so this is (322, 432), inside the 16 pixel
    // grabber in its lower right corner.
    const POINT grip{150 + 180 - 8, 300 + 140 - 8};  // the grabber, once the window is open
    const POINT to{grip.x + 40, grip.y + 25};
    RollDownAt({150, 300}, [&] {
      // The steps run on separate timer ticks inside the loop. Queued all at once, the move could
      // be routed before the press had taken the capture.
      Script({[&] { QueueMove(grip); }, [&] { QueueMouse(display::InputEvent::ButtonDown, grip); },
              [&] { QueueMove(to); }, [&] { QueueMouse(display::InputEvent::ButtonUp, to); },
              [] { QueueKey(VK_ESCAPE); }});
    });
    // The drag by (40, 25) turns 180 x 140 into 220 x 165 while the top-left corner stays put.
    EXPECT_EQ(Bounds(), (TRect{150, 300, 150 + 220, 300 + 165})) << persistent;
    EXPECT_EQ(dropDown->Tree->Width(), 220 - 16 - 2) << persistent;
    // Opened again without a drag: only poPersistentSizing brings back 220 x 165, otherwise the
    // list returns to 180 x 140.
    RollDownAt({150, 300}, [] { QueueKey(VK_ESCAPE); });
    const TRect expect = persistent ? TRect{150, 300, 370, 465} : TRect{150, 300, 330, 440};
    EXPECT_EQ(Bounds(), expect) << persistent;
  }
}

TEST_F(DropDownWndTest, GrabberSitsInTheOuterCornerWithItsTriangleAndCursor) {
  // Rectangles are in the window's client area, 178 x 138 inside the border. Below its owner the
  // list has the grabber at the bottom right and the scroll bar ends above it at 122. Above the
  // owner the grabber moves to the top right and the bar starts under it at 15. Without poSizeable
  // the grabber has no height and the bar takes the full 138.
  struct Case {
    int cornerY;
    bool sizeable;
    TRect grabber, scrollBar;
    POINT inside, outside;  // of the triangle, in grabber coordinates
    display::CursorShape cursor;
  } cases[] = {
      {300, true, {162, 122, 178, 138}, {162, 0, 178, 122}, {14, 14}, {2, 2}, display::CursorShape::SizeNWSE},
      {1000, true, {162, -1, 178, 15}, {162, 15, 178, 138}, {14, 2}, {2, 14}, display::CursorShape::SizeNESW},
      {300, false, {162, 138, 178, 138}, {162, 0, 178, 138}, {}, {}, display::CursorShape::Arrow},
  };
  for (const Case& c : cases) {
    dropDown->SetPopupOptions(c.sizeable ? TPopupOptions{poEnabled, poSizeable} : TPopupOptions{poEnabled});
    display::CursorShape cursor = display::CursorShape::Hidden;
    dropDown->OnKey = [&](UINT, WPARAM) { cursor = session.Display().Cursor(); };
    TRect grabber{}, scrollBar{};
    RollDownAt({150, c.cornerY}, [&] {
      // For the list above, its top is 1000 - 22 - 140 = 838, and 6 more pixels reach into the
      // grabber. The move is queued before the key, so the cursor is already set when OnKey reads
      // it.
      QueueMove({150 + 170, c.cornerY > 500 ? 1000 - 22 - 140 + 6 : 300 + 140 - 8});
      QueueKey(VK_ESCAPE);
    });
    TSizeGrabber* g = dropDown->Grabber();
    grabber = {g->Left(), g->Top(), g->Left() + g->Width(), g->Top() + g->Height()};
    TOwnerDrawScrollbar* s = dropDown->ScrollBar();
    scrollBar = {s->Left(), s->Top(), s->Left() + s->Width(), s->Top() + s->Height()};
    EXPECT_EQ(grabber, c.grabber) << c.cornerY << c.sizeable;
    EXPECT_EQ(scrollBar, c.scrollBar) << c.cornerY << c.sizeable;
    if (!c.sizeable) continue;
    // The region belongs to the caller, who deletes it below.
    const HRGN region = dropDown->GrabberRegion(g);
    EXPECT_TRUE(PtInRegion(region, c.inside.x, c.inside.y)) << c.cornerY;
    EXPECT_FALSE(PtInRegion(region, c.outside.x, c.outside.y)) << c.cornerY;
    DeleteObject(region);
    EXPECT_EQ(cursor, c.cursor) << c.cornerY;
  }
}

// The grip's lines run towards the window's outer corner: below its control the grip is
// drawn as the frame control draws it, above it upside down.
TEST_F(DropDownWndTest, GripIsFlippedAboveItsControl) {
  dropDown->SetPopupOptions({poEnabled, poSizeable});
  const auto grip = [&](int CornerY) {
    // Opening and closing the list once fixes its side, and DrawGrip still follows that side
    // afterwards.
    RollDownAt({150, CornerY}, [] { QueueKey(VK_ESCAPE); });
    TBitmap image;
    image.SetSize(16, 16);
    dropDown->Grabber()->DrawGrip(image.Canvas()->Handle());
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) pixels.push_back(GetPixel(image.Canvas()->Handle(), x, y));
    return pixels;
  };
  const std::vector<COLORREF> down = grip(300), up = grip(1000);
  TBitmap frame;
  frame.SetSize(16, 16);
  RECT r{0, 0, 16, 16};
  DrawFrameControl(frame.Canvas()->Handle(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  int differing = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(down[size_t(y * 16 + x)], GetPixel(frame.Canvas()->Handle(), x, y)) << x << "," << y;
      // Row 0 of the upper grip must equal row 15 of the lower one, and so on: a vertical flip
      // without a horizontal one.
      EXPECT_EQ(up[size_t(y * 16 + x)], down[size_t((15 - y) * 16 + x)]) << x << "," << y;
      differing += down[size_t(y * 16 + x)] != up[size_t(y * 16 + x)];
    }
  // A blank or vertically symmetric grip would pass the flip check without being flipped.
  EXPECT_GT(differing, 0);
}

// With animation allowed the window prints itself once and the image slides onto the
// screen in 16 slices (one screen DC each), each followed by a pause of a sixteenth of the
// animation time. Without animation the window just appears.
TEST_F(DropDownWndTest, AnimationPrintsTheWindowAndShowsItInSixteenSlices) {
  struct Case {
    const char* what;
    TPopupOptions options;
    bool systemFlag;
    int prints;
    DWORD elapsed;
  } cases[] = {
      {"animated, system flag respected and off", {poEnabled, poAnimated, poRespectSysAnimationFlag}, false, 0, 0},
      {"animated, system flag respected and on", {poEnabled, poAnimated, poRespectSysAnimationFlag}, true, 1, 192},
      {"animated, system flag ignored", {poEnabled, poAnimated}, false, 1, 192},
      {"not animated", {poEnabled, poRespectSysAnimationFlag}, true, 0, 0},
  };
  for (const Case& c : cases) {
    dropDown->SetPopupOptions(c.options);
    // This setting takes its value in the pointer argument itself, not through an address.
    SystemParametersInfoA(SPI_SETCOMBOBOXANIMATION, 0, reinterpret_cast<void*>(intptr_t(c.systemFlag)), 0);
    dropDown->PrintsSeen = 0;
    DWORD start = 0, shown = 0;
    // The time runs from the permission to open until the first key is handled. The slide lies
    // between the two: 16 pauses of 12 ms make 192.
    dropDown->OnRollDown = [&](TObject*, bool&) { start = GetTickCount(); };
    dropDown->OnKey = [&](UINT, WPARAM) { shown = GetTickCount(); };
    session.Display().ScreenDraws = 0;
    RollDownAt({150, 300}, [] { QueueKey(VK_ESCAPE); });
    EXPECT_EQ(dropDown->PrintsSeen, c.prints) << c.what;
    EXPECT_EQ(shown - start, c.elapsed) << c.what;
    EXPECT_EQ(session.Display().ScreenDraws, c.prints ? 16 : 0) << c.what;
    if (!c.prints) continue;
    EXPECT_EQ(dropDown->PrintFlags & PRF_CHILDREN, PRF_CHILDREN);
  }
}

// The printed image holds the children where they are on screen (shifted by the border).
TEST_F(DropDownWndTest, PrintedImageMatchesTheWindow) {
  dropDown->SetPopupOptions({poEnabled, poSizeable});
  // A colour of its own tells the tree apart from the scroll bar and the grabber in the
  // comparison.
  dropDown->Tree->SetColor(clAqua);
  RollDownAt({150, 300}, [] { QueueKey(VK_ESCAPE); });
  // Shown directly, without RollDown, whose loop would not return while the window is open. No
  // roll-up follows either, so the test hides the window itself at the end.
  ShowWindow(dropDown->Handle(), SW_SHOWNA);
  session.PumpUntilIdle();
  SaveScreenshot(dropDown->Handle(), "drop_down_open.png");
  TBitmap image;
  image.SetSize(dropDown->Width(), dropDown->Height());
  SendMessageW(dropDown->Handle(), WM_PRINT, WPARAM(image.Canvas()->Handle()),
               PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  win::Surface shown = session.Capture(dropDown->Handle(), false);
  // The first and last points lie on the tree, the second on the scroll bar and the third on the
  // grabber.
  for (POINT p : {POINT{20, 20}, POINT{170, 40}, POINT{170, 130}, POINT{100, 130}}) {
    // The captured pixel has red in bits 16 to 23, while a COLORREF has it in the lowest byte, so
    // the channels are reordered before comparing.
    const uint32_t bgra = shown.Row(p.y)[p.x];
    EXPECT_EQ(GetPixel(image.Canvas()->Handle(), p.x, p.y), RGB(BYTE(bgra >> 16), BYTE(bgra >> 8), BYTE(bgra)))
        << p.x << "," << p.y;
  }
  ShowWindow(dropDown->Handle(), SW_HIDE);
}

TEST_F(DropDownWndTest, QuitWhileOpenClosesTheListAndEndsTheProgramsLoop) {
  // Posted while the list is being prepared, so its loop meets the quit message without any input
  // queued.
  dropDown->OnPrepareRollDown = [](TObject*, TWinControl*) { PostQuitMessage(7); };
  RollDownAt({150, 300}, [] {});
  ASSERT_EQ(rollUps.size(), 1u);
  EXPECT_FALSE(rollUps[0]);
  EXPECT_FALSE(dropDown->RolledDown());
  MSG msg{};
  // The loop must leave the quit message with its exit code for the program. The peek does not
  // remove it, so ProcessMessages can still find it and terminate.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  Application->ProcessMessages();
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(DropDownWndTest, ExceptionInTheLoopClosesTheListAndReachesTheApplication) {
  std::vector<std::string> reported;
  Application->OnException = [&](TObject*, Exception& E) { reported.push_back(E.Message()); };
  dropDown->OnKey = [](UINT, WPARAM Key) {
    if (Key == 'X') throw Exception("broken key");
  };
  RollDownAt({150, 300}, [] { QueueKey('X'); });
  EXPECT_FALSE(dropDown->RolledDown());
  EXPECT_FALSE(IsWindowVisible(dropDown->Handle()));
  // Unlike a normal closing, an exception also clears the side bits.
  EXPECT_EQ(dropDown->DropDownState() & (dsAbove | dsBelow | dsSized), 0);
  EXPECT_EQ(reported, (std::vector<std::string>{"broken key"}));
  ASSERT_EQ(rollUps.size(), 1u);
  EXPECT_FALSE(rollUps[0]);
  // It opens again afterwards.
  RollDownAt({150, 300}, [] { QueueKey(VK_RETURN); });
  EXPECT_EQ(rollUps.back(), true);
}

// Auto-scroll scrolls the tree a line per tick of timer 102 (fast) or 100 (slow).
TEST_F(DropDownWndTest, AutoScrollStepsTheTreeOnItsTimer) {
  struct Case {
    bool fast;
    DWORD after;
  } cases[] = {{true, 10}, {false, 200}};
  for (const Case& c : cases) {
    int before = 0, after = 0, early = 0;
    dropDown->OnKey = [&](UINT Msg, WPARAM Key) {
      // Only the F5 press starts the scrolling; other key messages, such as the Escape queued
      // below, pass by.
      if (Msg != WM_KEYDOWN || Key != VK_F5) return;
      // OffsetY goes negative as the tree scrolls down, so the negated value grows with the
      // distance scrolled.
      before = -dropDown->Tree->OffsetY();
      dropDown->SetAutoScrollDirection(false);
      dropDown->StartAutoScroll(c.fast);
      EXPECT_TRUE(dropDown->AutoScrollActive());
      // Stops one millisecond short of the tick, at 9 or 199, where nothing may have moved yet.
      // The next millisecond brings the step.
      session.AdvanceTime(c.after - 1);
      early = -dropDown->Tree->OffsetY();
      session.AdvanceTime(1);
      after = -dropDown->Tree->OffsetY();
      QueueKey(VK_ESCAPE);
    };
    RollDownAt({150, 300}, [] { QueueKey(VK_F5); });
    EXPECT_EQ(early, before) << c.fast;
    EXPECT_GT(after, before) << c.fast;
    EXPECT_FALSE(dropDown->AutoScrollActive()) << c.fast;  // rolling up stops it
  }
}

// A transparent grabber is drawn over the tree's own content: in the tree's corner the grip's
// lines stand on what the tree shows there.
TEST_F(DropDownWndTest, GripOverTheTreeKeepsTheTreeBetweenItsLines) {
  dropDown->SetPopupOptions({poEnabled, poSizeable});
  dropDown->Tree->SetColor(clAqua);
  dropDown->Grabber()->SetTransparent(true);
  // Opening below the owner leaves the grip unflipped, so it can be compared with the frame
  // control's drawing.
  RollDownAt({150, 300}, [] { QueueKey(VK_ESCAPE); });
  const TRect client = dropDown->Tree->ClientRect();
  TBitmap canvas;
  canvas.SetSize(client.right, client.bottom);
  // Red appears in neither the tree nor the expected grip, so any red left in the corner would
  // show that a pixel was not painted.
  canvas.Canvas()->Brush()->SetColor(clRed);
  canvas.Canvas()->FillRect(client);
  dropDown->PaintGrabberOverTree(canvas.Canvas(), dropDown->Tree, clAqua);
  TBitmap grip;
  grip.SetSize(16, 16);
  RECT r{0, 0, 16, 16};
  DrawFrameControl(grip.Canvas()->Handle(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  // The grip's lines run through the lower right, so its top-left pixel gives the background
  // colour. Pixels of that colour must show the tree's aqua instead, the others the grip itself.
  const COLORREF key = GetPixel(grip.Canvas()->Handle(), 0, 0);
  int lines = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const COLORREF g = GetPixel(grip.Canvas()->Handle(), x, y);
      const COLORREF shown = GetPixel(canvas.Canvas()->Handle(), client.right - 16 + x, client.bottom - 16 + y);
      lines += g != key;
      EXPECT_EQ(shown, g == key ? RGB(0, 255, 255) : g) << x << "," << y;
    }
  // Makes sure the grip has lines at all, as a plain background would satisfy the comparison
  // above.
  EXPECT_GT(lines, 10);
  EXPECT_EQ(GetPixel(canvas.Canvas()->Handle(), client.right - 17, client.bottom - 17), RGB(255, 0, 0));  // untouched
}

}  // namespace
