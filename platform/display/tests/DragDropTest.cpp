// OLE drag and drop between windows, driven by injected input while the drag loop runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/display/Headless.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/tests/DragDropTestSupport.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/DragImage.h"
#include "platform/win/user/Timers.h"

namespace win::test {
namespace {

// Runs real drags between two popups, with source, targets and timer all writing into one log, so
// a test can check the order of calls across them. The member order matters: the session exists
// before the windows are made, and the windows before the constructor registers them as drop
// targets.
class DragDropTest : public ::testing::Test {
protected:
  DragDropTest() {
    OleInitialize(nullptr);
    EXPECT_EQ(RegisterDragDrop(left, Make<LoggingTarget>("left", &log).Get()), S_OK);
    EXPECT_EQ(RegisterDragDrop(right, Make<LoggingTarget>("right", &log).Get()), S_OK);
    // Only notes the left window's timer; the empty answer leaves each message to its usual
    // handling.
    CurrentHandler() = [this](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (hwnd == left && message == WM_TIMER) log.push_back("timer");
      return std::nullopt;
    };
    SetFocus(left);
  }
  ~DragDropTest() override {
    // The responder goes first because it may still hold a test's callback, whose captured locals
    // are gone by now.
    SetDialogResponder(nullptr);
    RevokeDragDrop(left);
    RevokeDragDrop(right);
    OleUninitialize();
  }

  // Presses the left button at `at`, then runs a drag whose loop hands control to `user`
  // once it waits for input.
  HRESULT Drag(POINT at, std::function<void()> user, DWORD* effect, DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE,
               std::map<UINT, std::string> formats = {{1, "x"}}) {
    // The button has to be down before the drag starts, as the source is asked about its state.
    // Clearing the log afterwards makes it begin with the drag's own calls.
    session.MoveMouse(at);
    session.Press(0);
    log.clear();
    // The empty answer keeps the drag going after `user` has run; a value would end it, as
    // TheResponderCanEndTheDrag shows.
    SetDialogResponder([user](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
      if (info.Kind == "DragDrop") user();
      return std::nullopt;
    });
    // Declared before the data object, which keeps a pointer to it, so that it is destroyed after
    // it.
    BytesDataObject::Counts counts;
    ComPtr<IDataObject> data = Make<BytesDataObject>(std::move(formats), &counts);
    return DoDragDrop(data.Get(), Make<TreeLikeSource>(&log).Get(), allowed, effect);
  }

  display::HeadlessSession session;
  Recording recording;
  DragLog log;
  HWND left = MakeWindow(WS_POPUP | WS_VISIBLE, {100, 100, 300, 300});
  HWND right = MakeWindow(WS_POPUP | WS_VISIBLE, {400, 100, 600, 300});
  HWND inner = MakeWindow(WS_CHILD | WS_VISIBLE, {10, 10, 100, 100}, right);
};

// Follows one drag call by call. In the log, keys is 1 for the left button and 8 for Control: 9
// with both, 8 once the button is up. Control turns the effect from 2 (move) into 1 (copy), and
// the right window is told at once, without a mouse move.
TEST_F(DragDropTest, DragBetweenTwoWindowsFollowsTheMouseAndTheKeys) {
  SetTimer(left, 7, 50, nullptr);
  HCURSOR copyCursor = nullptr;
  DWORD effect = 99;
  const HRESULT hr = Drag({150, 150}, [&] {
    session.MoveMouse({160, 170});
    // One period of 50 ms fits into 60 ms and a second does not, hence the single "timer" entry.
    session.AdvanceTime(60);  // the left window's timer fires in the loop
    session.MoveMouse({450, 150});  // over the right window's child
    session.KeyDown(VK_CONTROL);
    // Read inside the loop, while the copy feedback is still in force.
    copyCursor = GetCursor();
    session.MoveMouse({455, 155});
    session.Release(0);
  }, &effect);
  // The release ended the drag with Control still down, so the key is let go here.
  session.KeyUp(VK_CONTROL);
  KillTimer(left, 7);

  EXPECT_EQ(hr, DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(copyCursor, LoadCursorA(nullptr, IDC_CROSS));
  const DragLog expected = {
      "query esc=0 keys=1",  "left enter 150,150 keys=1 effect=2",  "feedback 2",
      "query esc=0 keys=1",  "left over 160,170 keys=1 effect=2",   "feedback 2",
      "timer",
      "query esc=0 keys=1",  "left leave",  "right enter 450,150 keys=1 effect=2",  "feedback 2",
      "query esc=0 keys=9",  "right over 450,150 keys=9 effect=1",  "feedback 1",
      "query esc=0 keys=9",  "right over 455,155 keys=9 effect=1",  "feedback 1",
      "query esc=0 keys=8",  "right drop 455,155 keys=8 effect=1",
  };
  EXPECT_EQ(log, expected);
  // The keys stayed in the loop; the mouse was captured away from the windows.
  EXPECT_EQ(Count(left, WM_KEYDOWN), 0);
  // The release is looked for on the child as well, since the drop point lies over it.
  EXPECT_EQ(Count(right, WM_LBUTTONUP) + Count(inner, WM_LBUTTONUP), 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

// A cancelled drag must end with the target being left, and the move queued after Escape must add
// nothing to the log. The button is still down at that point and is released only after DoDragDrop
// has returned.
TEST_F(DragDropTest, EscapeCancelsAndTheTargetIsLeft) {
  DWORD effect = 99;
  const HRESULT hr = Drag({150, 150}, [&] {
    session.MoveMouse({450, 150});
    session.KeyDown(VK_ESCAPE);
    session.MoveMouse({460, 150});  // the drag is over: nobody is told
  }, &effect);
  session.KeyUp(VK_ESCAPE);
  session.Release(0);
  EXPECT_EQ(hr, DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  // Guards the `end() - 3` below, which needs three entries.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(DragLog(log.end() - 3, log.end()), (DragLog{"feedback 2", "query esc=1 keys=1", "right leave"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

// The left window ends at x = 300 and the right one starts at 400, so 350 hits neither and the
// source's query is the last call. Over the right window, with only a link allowed, the target is
// left instead of dropped on. Both drags still return DRAGDROP_S_DROP; only the effect tells that
// nothing was taken.
TEST_F(DragDropTest, ReleasingWhereNothingAcceptsDropsNothing) {
  const struct {
    POINT release;
    DWORD allowed;
    const char* last;  // the last call of the drag
  } cases[] = {
      {{350, 150}, DROPEFFECT_COPY | DROPEFFECT_MOVE, "query esc=0 keys=0"},  // between the windows
      {{450, 150}, DROPEFFECT_LINK, "right leave"},  // over a target that wants none of it
  };
  for (const auto& c : cases) {
    DWORD effect = 99;
    const HRESULT hr = Drag({150, 150}, [&] {
      session.MoveMouse(c.release);
      session.Release(0);
    }, &effect, c.allowed);
    EXPECT_EQ(hr, DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), c.last);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.find(" drop ") != e.npos; }), 0);
  }
}

// An image the data object carries follows the cursor with its hot spot on it; its key colour
// shows what lies beneath, the mouse reaches the windows under it, and it goes at the drop.
TEST_F(DragDropTest, TheImageTheDataObjectCarriesFollowsTheCursor) {
  DragImageBits image;
  image.width = 24;
  image.height = 16;
  image.offset = {4, 6};
  image.key = RGB(255, 0, 255);
  // Columns 0 to 5 get the key colour. The others get a colour of their own for each pixel, such
  // as 0x103E30 at (6, 0), so an image shifted by one pixel would fail the comparison.
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.pixels.push_back(x < 6 ? 0xFF00FFu : 0x102030u + uint32_t(x * 0x0500 + y));
  // Reads the screen where the image belongs for a cursor at `At`: its corner is the cursor less
  // the hot spot, (156, 164) for (160, 170). The top byte is masked off, as only the colour is
  // compared.
  const auto under = [&](POINT At) {
    const Surface& screen = session.Display().Screen();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        pixels.push_back(screen.pixels[size_t(At.y - image.offset.y + y) * size_t(screen.width) +
                                       size_t(At.x - image.offset.x + x)] & 0xFFFFFF);
    return pixels;
  };
  const std::vector<POINT> stops = {{160, 170}, {450, 150}, {455, 160}};
  std::vector<std::vector<uint32_t>> before, during;
  // Taken before the drag, as the reference for the key-coloured pixels and for the screen after
  // the drop.
  for (const POINT at : stops) before.push_back(under(at));
  DWORD effect = 99;
  const HRESULT hr = Drag({150, 150}, [&] {
    // The last two stops place the image at (446, 144) and (451, 154), so the two overlap: what
    // lay beneath the old position must be restored before the new one is drawn.
    for (const POINT at : stops) {
      session.MoveMouse(at);
      during.push_back(under(at));
    }
    display::SavePng(session.Display().Screen(), "drag_image_beside_cursor.png");
    session.Release(0);
  }, &effect, DROPEFFECT_COPY | DROPEFFECT_MOVE, {{1, "x"}, {DragImageFormat(), EncodeDragImage(image)}});
  EXPECT_EQ(hr, DRAGDROP_S_DROP);
  // Without all the stops recorded, the indexing below would run past the end.
  ASSERT_EQ(during.size(), stops.size());
  for (size_t stop = 0; stop < stops.size(); ++stop) {
    SCOPED_TRACE(stop);
    for (size_t i = 0; i < image.pixels.size(); ++i)
      ASSERT_EQ(during[stop][i], image.pixels[i] == 0xFF00FFu ? before[stop][i] : image.pixels[i]) << i;
    EXPECT_EQ(under(stops[stop]), before[stop]);  // gone since the drop
  }
  // The windows under the image saw the drag as without one.
  EXPECT_NE(std::find(log.begin(), log.end(), "left over 160,170 keys=1 effect=2"), log.end());
  // The drop comes with keys=0, as the button is already up.
  EXPECT_NE(std::find(log.begin(), log.end(), "right drop 455,160 keys=0 effect=2"), log.end());
}

// Stored image records from elsewhere: a record that does not hold together is refused.
TEST(DragImageRecord, OnlyARecordOfItsOwnSizeIsRead) {
  DragImageBits image;
  image.width = 2;
  image.height = 3;
  image.offset = {-1, 7};
  image.pixels = {1, 2, 3, 4, 5, 6};
  const std::string good = EncodeDragImage(image);
  const auto read = DecodeDragImage(good.data(), good.size());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->pixels, image.pixels);
  EXPECT_EQ(read->offset.x, -1);
  EXPECT_EQ(read->offset.y, 7);
  EXPECT_EQ(read->key, kNoColorKey);
  // Overwrites width and height, the first eight bytes of the record with the low byte first, and
  // leaves the rest as it was.
  const auto withSize = [&](uint32_t Width, uint32_t Height) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) {
      bytes[size_t(i)] = char(Width >> (8 * i));
      bytes[size_t(4 + i)] = char(Height >> (8 * i));
    }
    return bytes;
  };
  // Sizes 3 by 2 need as many pixels as the real 2 by 3, so there only the extra byte is wrong. In
  // the last case the product is 2^60, which would be 0 in 32 bits and must not pass for a small
  // image.
  const std::string cases[] = {
      "", good.substr(0, 19), good.substr(0, good.size() - 1), good + "x", withSize(0, 3), withSize(3, 2) + "x",
      withSize(0xFFFFFFFF, 3), withSize(2000, 1), withSize(0x40000000, 0x40000000),
  };
  for (const std::string& bad : cases) EXPECT_FALSE(DecodeDragImage(bad.data(), bad.size())) << bad.size();
  EXPECT_FALSE(DecodeDragImage(nullptr, 40));
}

// The answer given by the responder becomes the result of DoDragDrop. Cancel leaves the target
// with no effect; drop delivers the data although the button is still held, hence keys=1 in the
// drop entry. One press serves both rounds, as neither drag consumes a release.
TEST_F(DragDropTest, TheResponderCanEndTheDrag) {
  session.MoveMouse({150, 150});
  session.Press(0);
  for (const intptr_t answer : {intptr_t(DRAGDROP_S_CANCEL), intptr_t(DRAGDROP_S_DROP)}) {
    log.clear();
    SetDialogResponder([answer](HWND, const DialogInfo&) { return std::optional<intptr_t>(answer); });
    BytesDataObject::Counts counts;
    ComPtr<IDataObject> data = Make<BytesDataObject>(std::map<UINT, std::string>{{1, "x"}}, &counts);
    DWORD effect = 99;
    EXPECT_EQ(DoDragDrop(data.Get(), Make<TreeLikeSource>(&log).Get(), DROPEFFECT_MOVE, &effect), answer);
    EXPECT_EQ(effect, answer == DRAGDROP_S_DROP ? DROPEFFECT_MOVE : DROPEFFECT_NONE);
    EXPECT_EQ(log.back(), answer == DRAGDROP_S_DROP ? "left drop 150,150 keys=1 effect=2" : "left leave");
    ASSERT_FALSE(ShownDialogs().empty());
    EXPECT_EQ(ShownDialogs().back().Kind, "DragDrop");
  }
  session.Release(0);
  DWORD effect;
  EXPECT_EQ(DoDragDrop(nullptr, nullptr, DROPEFFECT_MOVE, &effect), E_INVALIDARG);
}

}  // namespace
}  // namespace win::test
