// The track bar driven as a user drives it: the thumb dragged, the channel paged (and
// repeating while held), the keys; each move told to the parent in order. Rectangles and
// tick positions for horizontal, vertical and both-sided bars; bad ranges and ticks.
#include <climits>
#include <cmath>
#include <string>

#include "platform/gui/tests/CommonControlsHost.h"

namespace gui::testing {
namespace {

class TrackBarTest : public CommonControls {
protected:
  HWND MakeBar(DWORD style, RECT r, int pos = 50) {
    HWND bar = Make(u"msctls_trackbar32", style, r);
    SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELONG(0, 100));
    SendMessageW(bar, TBM_SETPOS, TRUE, pos);
    session.PumpUntilIdle();
    Forget();
    return bar;
  }
  static LRESULT Pos(HWND bar) { return SendMessageW(bar, TBM_GETPOS, 0, 0); }
  static RECT Thumb(HWND bar) {
    RECT r{};
    SendMessageW(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
};

TEST_F(TrackBarTest, DraggingTheThumbTracksThenSettles) {
  HWND bar = MakeBar(0, {10, 10, 210, 40});
  const POINT thumb = Centre(Thumb(bar));
  session.MoveMouse(At(bar, thumb.x, thumb.y));
  session.Press();
  session.MoveMouse(At(bar, 150, thumb.y));
  EXPECT_EQ(Pos(bar), 78);
  session.MoveMouse(At(bar, 150, thumb.y + 30));  // off the bar: only the along position counts
  session.MoveMouse(At(bar, 500, thumb.y));       // past the end: the maximum
  session.Release();
  EXPECT_EQ(Pos(bar), 100);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"hscroll THUMBTRACK 78", "hscroll THUMBTRACK 100",
                                                "hscroll THUMBPOSITION 100", "hscroll END 0"}));
  EXPECT_EQ(GetFocus(), bar);
}

TEST_F(TrackBarTest, PressingTheChannelPagesTowardThePointWhileHeld) {
  HWND bar = MakeBar(0, {10, 10, 210, 40});
  const int y = Centre(Thumb(bar)).y;
  session.MoveMouse(At(bar, 30, y));
  session.Press();
  EXPECT_EQ(Pos(bar), 30);
  session.AdvanceTime(299);
  EXPECT_EQ(Pos(bar), 30);
  session.AdvanceTime(1);
  EXPECT_EQ(Pos(bar), 10);
  session.AdvanceTime(500);  // the thumb has reached the point: no more pages
  EXPECT_EQ(Pos(bar), 10);
  session.Release();
  EXPECT_EQ(Heard(), (std::vector<std::string>{"hscroll PAGEUP 0", "hscroll PAGEUP 0", "hscroll END 0"}));
  Forget();
  ClickAt(bar, {190, y});
  EXPECT_EQ(Pos(bar), 30);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"hscroll PAGEDOWN 0", "hscroll END 0"}));
}

TEST_F(TrackBarTest, KeysStepLinesPagesAndEnds) {
  HWND bar = MakeBar(TBS_VERT, {10, 10, 40, 210});
  SendMessageW(bar, TBM_SETLINESIZE, 0, 5);
  SetFocus(bar);
  Forget();
  struct Step {
    UINT vk;
    int pos;
    const char* heard;
  };
  const Step steps[] = {{VK_DOWN, 55, "vscroll LINEDOWN 0"}, {VK_UP, 50, "vscroll LINEUP 0"},
                        {VK_NEXT, 70, "vscroll PAGEDOWN 0"}, {VK_PRIOR, 50, "vscroll PAGEUP 0"},
                        {VK_END, 100, "vscroll BOTTOM 0"},   {VK_HOME, 0, "vscroll TOP 0"},
                        {VK_LEFT, 0, "vscroll LINEUP 0"}};
  for (const Step& s : steps) {
    Forget();
    session.Key(s.vk);
    EXPECT_EQ(Pos(bar), s.pos) << s.heard;
    EXPECT_EQ(Heard(), (std::vector<std::string>{s.heard, "vscroll END 0"}));
  }
}

// A 0..100 bar at 50 with a tick every 10.
TEST_F(TrackBarTest, RectanglesAndTickPositions) {
  struct Case {
    const char* name;
    DWORD style;
    RECT window;
    RECT thumb, channel;  // the channel as reported: horizontal even for vertical bars
    int firstTick;
  };
  const Case cases[] = {
      {"horizontal", 0, {0, 0, 200, 30}, {94, 4, 104, 24}, {8, 12, 192, 16}, 26},
      {"ticks above", TBS_TOP, {0, 0, 200, 40}, {94, 10, 104, 30}, {8, 18, 192, 22}, 26},
      {"both sides", TBS_BOTH, {0, 0, 200, 40}, {94, 10, 104, 30}, {8, 18, 192, 22}, 26},
      {"vertical", TBS_VERT, {0, 0, 30, 200}, {4, 94, 24, 104}, {8, 12, 192, 16}, 26},
      {"vertical, left", TBS_VERT | TBS_LEFT, {0, 0, 40, 200}, {10, 94, 30, 104}, {8, 18, 192, 22}, 26},
      {"vertical, both", TBS_VERT | TBS_BOTH, {0, 0, 40, 200}, {10, 94, 30, 104}, {8, 18, 192, 22}, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND bar = MakeBar(c.style | TBS_AUTOTICKS, c.window);
    SendMessageW(bar, TBM_SETTICFREQ, 10, 0);
    RECT channel{};
    SendMessageW(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    EXPECT_EQ(Thumb(bar), c.thumb);
    EXPECT_EQ(channel, c.channel);
    EXPECT_EQ(SendMessageW(bar, TBM_GETNUMTICS, 0, 0), 11);
    EXPECT_EQ(SendMessageW(bar, TBM_GETTIC, 0, 0), 10);
    EXPECT_EQ(SendMessageW(bar, TBM_GETTIC, 8, 0), 90);
    EXPECT_EQ(SendMessageW(bar, TBM_GETTICPOS, 0, 0), c.firstTick);
    EXPECT_EQ(SendMessageW(bar, TBM_GETTICPOS, 9, 0), -1);
    DestroyWindow(bar);
  }
}

TEST_F(TrackBarTest, SetTicksMergeWithTheAutomaticOnes) {
  HWND bar = MakeBar(TBS_AUTOTICKS, {0, 0, 200, 30});
  SendMessageW(bar, TBM_SETTICFREQ, 25, 0);  // 25, 50, 75
  EXPECT_TRUE(SendMessageW(bar, TBM_SETTIC, 0, 60));
  EXPECT_TRUE(SendMessageW(bar, TBM_SETTIC, 0, 5));
  EXPECT_FALSE(SendMessageW(bar, TBM_SETTIC, 0, 100)) << "the ends are always ticks";
  EXPECT_FALSE(SendMessageW(bar, TBM_SETTIC, 0, -3));
  const int expected[] = {5, 25, 50, 60, 75};
  EXPECT_EQ(SendMessageW(bar, TBM_GETNUMTICS, 0, 0), 7);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(SendMessageW(bar, TBM_GETTIC, i, 0), expected[i]) << i;
  SendMessageW(bar, TBM_CLEARTICS, TRUE, 0);
  EXPECT_EQ(SendMessageW(bar, TBM_GETNUMTICS, 0, 0), 5);
  SetWindowLongPtrW(bar, GWL_STYLE, GetWindowLongPtrW(bar, GWL_STYLE) | TBS_NOTICKS);
  EXPECT_EQ(SendMessageW(bar, TBM_GETNUMTICS, 0, 0), 0);
}

TEST_F(TrackBarTest, BadRangesAndTickSettingsStaySafe) {
  HWND bar = MakeBar(TBS_AUTOTICKS, {0, 0, 200, 30});
  // The minimum above the maximum: the position sits at the minimum, the rectangles at the
  // channel's start, and no inner tick exists.
  SendMessageW(bar, TBM_SETRANGEMIN, TRUE, 80);
  SendMessageW(bar, TBM_SETRANGEMAX, TRUE, 20);
  EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMIN, 0, 0), 80);
  EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMAX, 0, 0), 20);
  EXPECT_EQ(Pos(bar), 80);
  EXPECT_EQ(Thumb(bar).left, 3);
  EXPECT_EQ(SendMessageW(bar, TBM_GETNUMTICS, 0, 0), 2);
  EXPECT_EQ(SendMessageW(bar, TBM_GETTICPOS, 0, 0), -1);
  ClickAt(bar, {150, 14});
  EXPECT_EQ(Pos(bar), 80);
  // A range of one value: the two end ticks only.
  SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELONG(5, 5));
  EXPECT_EQ(SendMessageW(bar, TBM_GETNUMTICS, 0, 0), 2);
  EXPECT_EQ(SendMessageW(bar, TBM_GETTIC, 0, 0), -1);
  // A frequency of 0 or less gives no automatic ticks; 1 over a huge range counts them
  // without listing them, and painting stays bounded.
  SendMessageW(bar, TBM_SETRANGEMIN, TRUE, 0);
  SendMessageW(bar, TBM_SETRANGEMAX, TRUE, INT_MAX);
  SendMessageW(bar, TBM_SETTICFREQ, 0, 0);
  EXPECT_EQ(SendMessageW(bar, TBM_GETNUMTICS, 0, 0), 2);
  SendMessageW(bar, TBM_SETTICFREQ, WPARAM(-5), 0);
  EXPECT_EQ(SendMessageW(bar, TBM_GETNUMTICS, 0, 0), 2);
  SendMessageW(bar, TBM_SETTICFREQ, 1, 0);
  EXPECT_EQ(SendMessageW(bar, TBM_GETNUMTICS, 0, 0), INT_MAX);
  EXPECT_EQ(SendMessageW(bar, TBM_GETTIC, 1000000, 0), 1000001);
  EXPECT_EQ(SendMessageW(bar, TBM_GETTIC, WPARAM(-1), 0), -1);
  InvalidateRect(bar, nullptr, TRUE);
  session.PumpUntilIdle();
  SendMessageW(bar, TBM_SETPOS, TRUE, INT_MAX);
  EXPECT_EQ(Thumb(bar).right, 196);
  SendMessageW(bar, TBM_GETTHUMBRECT, 0, 0);
  SendMessageW(bar, TBM_GETCHANNELRECT, 0, 0);
  // The whole int range, wider than an int: the ends and the middle where they belong, and
  // the thumb dragged to the channel's middle picks a value near 0.
  SendMessageW(bar, TBM_SETRANGEMIN, TRUE, INT_MIN);
  EXPECT_EQ(Thumb(bar).right, 196);
  SendMessageW(bar, TBM_SETPOS, TRUE, 0);
  EXPECT_NEAR(Centre(Thumb(bar)).x, 100, 2);
  SendMessageW(bar, TBM_SETPOS, TRUE, INT_MIN);
  EXPECT_EQ(Thumb(bar).left, 3);
  InvalidateRect(bar, nullptr, TRUE);
  session.PumpUntilIdle();
  const POINT thumb = Centre(Thumb(bar));
  session.MoveMouse(At(bar, thumb.x, thumb.y));
  session.Press();
  session.MoveMouse(At(bar, 100, thumb.y));
  session.Release();
  EXPECT_LT(std::abs(double(Pos(bar))), double(INT_MAX) / 50);
}

}  // namespace
}  // namespace gui::testing
