// Track bars and edge statics skinned by their adapters: real controls on the host form, their
// ticks, channel and thumb found in the pixels read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/graphics/Colors.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/controls/TrackBar.h"
#include "skin/adapters/EdgeWnd.h"
#include "skin/adapters/TrackWnd.h"
#include "skin/adapters/tests/AdapterPixels.h"

namespace skin::testing {
namespace {

using namespace win;

uint32_t ColorOf(const kit::TRgba& C) { return uint32_t(C.R) | uint32_t(C.G) << 8 | uint32_t(C.B) << 16; }

// Answers a window may give instead of the control's own; unset ones go to the control.
struct TOverride {
  int64_t Ticks = -1;
  WNDPROC Own = nullptr;
};
TOverride Override;

LRESULT OverridingProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == TBM_GETNUMTICS && Override.Ticks >= 0) return LRESULT(Override.Ticks);
  return CallWindowProcA(Override.Own, Wnd, Msg, WParam, LParam);
}

class TrackBars : public AdapterPixelTest {
protected:
  explicit TrackBars(const kit::TSkin& Skin = kit::FullSkin()) : AdapterPixelTest(Skin), skin(Skin) {}
  // The control's own procedure stays reachable: the windows go after this.
  ~TrackBars() override { Override.Ticks = -1; }

  // A track bar of 0 .. 10 with a tick at every value and a thumb Thumb pixels long.
  HWND Bar(DWORD Style, const gui::TRect& R, int Thumb = 20) {
    HWND wnd = RawChild(TRACKBAR_CLASSA, "", TBS_AUTOTICKS | TBS_FIXEDLENGTH | Style, R);
    SendMessageA(wnd, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
    SendMessageA(wnd, TBM_SETTICFREQ, 1, 0);
    SendMessageA(wnd, TBM_SETTHUMBLENGTH, WPARAM(Thumb), 0);
    return wnd;
  }
  template <class T = TacTrackWnd>
  T* Adapt(HWND Wnd, const char* Section = "TRACKBAR") {
    T* adapter = TacMainWnd::CreateAdapter<T>(Wnd, nullptr, manager.get(), Section);
    adapters.push_back(adapter);
    Settle(Wnd);
    return adapter;
  }
  uint32_t MaskColor(const char* Key, int State) {
    const kit::TMaskArt* art = skin.FindMask("TRACKBAR", Key);
    return ColorOf(art->Strip.Frames[size_t(State)]);
  }
  // The columns (or rows) of the shot in which the colour shows within the band of rows (or columns).
  static std::set<int> Lines(Surface& S, uint32_t Color, bool Columns, int From, int To) {
    std::set<int> lines;
    for (int a = From; a < To; ++a)
      for (int b = 0; b < (Columns ? S.width : S.height); ++b)
        if (At(S, Columns ? b : a, Columns ? a : b) == Color) lines.insert(b);
    return lines;
  }

  // Where the thumb mask shows: the pixels that change when the thumb moves away.
  TBox ThumbFootprint(HWND Wnd, const gui::TRect& Thumb) {
    Surface here = Shot(Wnd);
    SendMessageA(Wnd, TBM_SETPOS, TRUE, 10);
    Surface away = Shot(Wnd);
    SendMessageA(Wnd, TBM_SETPOS, TRUE, 0);
    TBox box{here.width, here.height, 0, 0};
    for (int y = 0; y < here.height; ++y)
      for (int x = 0; x < std::min(here.width, Thumb.right + 8); ++x)
        if (here.Row(y)[x] != away.Row(y)[x]) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
  }

  kit::TSkin skin;
};

TEST_F(TrackBars, ElevenTicksOverATwoHundredPixelChannelAreNineteenPixelsApart) {
  HWND wnd = Bar(0, gui::Bounds(20, 20, 216, 44));
  auto* track = Adapt(wnd);
  const gui::TRect c = track->ChannelRect(), t = track->ThumbRect();
  ASSERT_EQ(c.right - c.left, 200);
  ASSERT_EQ(t.right - t.left, 10);
  ASSERT_EQ(SendMessageA(wnd, TBM_GETNUMTICS, 0, 0), 11);
  std::vector<gui::TPoint> expected;
  for (int i = 0; i < 11; ++i) expected.push_back({c.left + 5 + 19 * i, 0});
  EXPECT_EQ(track->TickPoints(), expected);
  EXPECT_DOUBLE_EQ(track->TickSpacing, 19.0);
  // Below the channel only, each tick mask one pixel wide just left of its point.
  Surface shot = Shot(wnd);
  const int gap = ((t.bottom - t.top) - (c.bottom - c.top)) / 2 + 2;
  std::set<int> columns;
  for (const gui::TPoint& p : expected) columns.insert(p.x - 1);
  const uint32_t tick = MaskColor("TICKHORZ", 0);
  EXPECT_EQ(Lines(shot, tick, true, c.bottom + gap, c.bottom + gap + 4), columns);
  EXPECT_TRUE(Lines(shot, tick, true, 0, c.top).empty());
  SaveHost("adapter_trackbar.png");
}

struct TSidesCase {
  const char* Name;
  DWORD Style;
  bool Above, Below;
};

class TickSides : public TrackBars, public ::testing::WithParamInterface<TSidesCase> {};

TEST_P(TickSides, TicksShowOnTheSidesTheStyleAsksFor) {
  const TSidesCase& param = GetParam();
  HWND wnd = Bar(param.Style, gui::Bounds(20, 20, 216, 60));
  auto* track = Adapt(wnd);
  const gui::TRect c = track->ChannelRect();
  Surface shot = Shot(wnd);
  const uint32_t tick = MaskColor("TICKHORZ", 0);
  EXPECT_EQ(Lines(shot, tick, true, 0, c.top).size(), param.Above ? 11u : 0u);
  EXPECT_EQ(Lines(shot, tick, true, c.bottom, shot.height).size(), param.Below ? 11u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Styles, TickSides,
                         ::testing::Values(TSidesCase{"Below", 0, false, true}, TSidesCase{"Above", TBS_TOP, true, false},
                                           TSidesCase{"Both", TBS_BOTH, true, true},
                                           TSidesCase{"None", TBS_NOTICKS, false, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(TrackBars, AVerticalBarTurnsChannelAndTicks) {
  HWND wnd = Bar(TBS_VERT | TBS_BOTH, gui::Bounds(20, 10, 60, 176));
  auto* track = Adapt(wnd);
  EXPECT_TRUE(track->IsVertical());
  const gui::TRect c = track->ChannelRect(), t = track->ThumbRect();
  ASSERT_EQ(c.bottom - c.top, 160);
  ASSERT_EQ(t.bottom - t.top, 10);
  Surface shot = Shot(wnd);
  // Rows of the ticks, each mask one pixel high just above its point, on both sides.
  std::set<int> rows;
  for (int i = 0; i < 11; ++i) rows.insert(c.top + 5 + 15 * i - 1);
  const uint32_t tick = MaskColor("TICKVERT", 0);
  EXPECT_EQ(Lines(shot, tick, false, 0, c.left), rows);
  EXPECT_EQ(Lines(shot, tick, false, c.right, shot.width), rows);
  SaveHost("adapter_trackbar_vertical.png");
}

TEST_F(TrackBars, ATwentyThreePixelThumbKeepsTheMasksSizeAndOthersAreStretched) {
  // The kit's thumb mask is 12 x 20.
  HWND thick = Bar(TBS_NOTICKS, gui::Bounds(20, 20, 216, 40), 23);
  auto* track = Adapt(thick);
  const gui::TRect t = track->ThumbRect();
  ASSERT_EQ(t.bottom - t.top, 23);
  ASSERT_EQ(t.right - t.left, 11);
  // Centred, the odd column cut from the right as a division truncates: (11 - 12) / 2 = 0.
  EXPECT_EQ(ThumbFootprint(thick, t), (TBox{t.left, t.top + 1, t.left + 12, t.top + 21}));

  HWND thin = Bar(TBS_NOTICKS, gui::Bounds(20, 80, 216, 40), 30);
  auto* stretched = Adapt(thin);
  const gui::TRect s = stretched->ThumbRect();
  ASSERT_EQ(s.bottom - s.top, 30);
  EXPECT_EQ(ThumbFootprint(thin, s), (TBox{s.left, s.top, s.right, s.bottom}));
  SaveHost("adapter_trackbar_thumbs.png");
}

// How far apart two colours are, channel by channel.
int Distance(uint32_t A, uint32_t B) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8) d += std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF));
  return d;
}

TEST_F(TrackBars, ThePressedThumbShowsItsSecondImageUntilTheButtonComesUp) {
  HWND wnd = Bar(0, gui::Bounds(20, 20, 216, 44), 23);
  auto* track = Adapt(wnd);
  const gui::TRect t = track->ThumbRect();
  const int x = (t.left + t.right) / 2, y = (t.top + t.bottom) / 2;
  const uint32_t first = MaskColor("SLIDERMASK", 0), second = MaskColor("SLIDERMASK", 1);
  session.MoveMouse(ScreenOf(host->Handle(), 340, 220));
  Surface rest = Shot(wnd);
  EXPECT_LT(Distance(At(rest, x, y), first), Distance(At(rest, x, y), second));
  session.MoveMouse(ScreenOf(wnd, x, y));
  session.Press();
  EXPECT_TRUE(track->MouseDown);
  Surface pressed = Shot(wnd);
  EXPECT_LT(Distance(At(pressed, x, y), second), Distance(At(pressed, x, y), first));
  session.Release();
  EXPECT_FALSE(track->MouseDown);
  session.MoveMouse(ScreenOf(host->Handle(), 340, 220));
  Surface released = Shot(wnd);
  EXPECT_EQ(At(released, x, y), At(rest, x, y));
}

TEST_F(TrackBars, ADisabledBarIsBlendedTowardsTheParentsImage) {
  HWND wnd = Bar(0, gui::Bounds(20, 20, 216, 44));
  auto* track = Adapt(wnd);
  EnableWindow(wnd, FALSE);
  Settle(wnd);
  Surface shot = Shot(wnd);
  auto image = SectionImage(*track->CommonData, wnd, 0);
  // The corners hold neither channel, thumb nor ticks.
  for (auto [x, y] : {std::pair{2, 2}, std::pair{213, 2}, std::pair{2, 41}, std::pair{213, 41}})
    EXPECT_EQ(At(shot, x, y), Blend40(host->BackgroundAt(20 + x, 20 + y), BitmapRgb(image.get(), x, y))) << x << ", " << y;
}

TEST_F(TrackBars, OneTickOrNoneGoesToTheChannelsStartAndAHugeCountCostsNoMoreThanThePixels) {
  HWND wnd = Bar(0, gui::Bounds(20, 20, 216, 44));
  Override.Own = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(wnd, GWLP_WNDPROC, LONG_PTR(&OverridingProc)));
  auto* track = Adapt(wnd);
  const gui::TRect c = track->ChannelRect(), t = track->ThumbRect();
  const uint32_t tick = MaskColor("TICKHORZ", 0);
  const int below = c.bottom + ((t.bottom - t.top) - (c.bottom - c.top)) / 2 + 2;
  for (int64_t count : {1, 0}) {
    SCOPED_TRACE(count);
    Override.Ticks = count;
    EXPECT_EQ(track->TickPoints(), (std::vector<gui::TPoint>{{c.left + 5, 0}}));
    Settle(wnd);
    Surface shot = Shot(wnd);
    EXPECT_EQ(Lines(shot, tick, true, below, below + 4), (std::set<int>{c.left + 4}));
  }
  // More ticks than pixels: one on every pixel from the first point to the last.
  Override.Ticks = int64_t(1) << 40;
  const std::vector<gui::TPoint> points = track->TickPoints();
  ASSERT_EQ(points.size(), 191u);
  EXPECT_EQ(points.front().x, c.left + 5);
  EXPECT_EQ(points.back().x, c.left + 195);
  Settle(wnd);
  Surface shot = Shot(wnd);
  EXPECT_EQ(Lines(shot, tick, true, below, below + 4).size(), 191u);
}

class TrackBarsWithoutTickMasks : public TrackBars {
protected:
  static kit::TSkin Skin() {
    kit::TSkin s = kit::FullSkin();
    s.Section("TRACKBAR").Erase("TICKHORZ");
    return s;
  }
  TrackBarsWithoutTickMasks() : TrackBars(Skin()) {}
};

TEST_F(TrackBarsWithoutTickMasks, TicksAreEngravedBars) {
  HWND wnd = Bar(TBS_BOTH, gui::Bounds(20, 20, 216, 60));
  auto* track = Adapt(wnd);
  const gui::TRect c = track->ChannelRect(), t = track->ThumbRect();
  const int gap = ((t.bottom - t.top) - (c.bottom - c.top)) / 2 + 2;
  const uint32_t shadow = gui::ColorToRGB(gui::clBtnShadow), light = 0xFFFFFF;
  Surface shot = Shot(wnd);
  for (const gui::TPoint& p : track->TickPoints())
    for (int top : {c.top - gap - 4, c.bottom + gap}) {
      SCOPED_TRACE(::testing::Message() << p.x << ", " << top);
      // 2 x 4: shadow down the left and along the top, light down the right and along the bottom.
      EXPECT_EQ(At(shot, p.x, top + 1), shadow);
      EXPECT_EQ(At(shot, p.x, top + 2), shadow);
      EXPECT_EQ(At(shot, p.x + 1, top + 1), light);
      EXPECT_EQ(At(shot, p.x + 1, top + 2), light);
    }
  SaveHost("adapter_trackbar_engraved.png");
}

class TrackBarsWithoutSection : public TrackBars {
protected:
  static kit::TSkin Skin() {
    kit::TSkin s = kit::FullSkin();
    std::erase_if(s.Sections, [](const kit::TSection& Section) { return Section.Name == "TRACKBAR"; });
    return s;
  }
  TrackBarsWithoutSection() : TrackBars(Skin()) {}
};

// Skinned from a section the skin has, but without "TRACKBAR" for channel and thumb (without
// its own section either the control draws itself).
TEST_F(TrackBarsWithoutSection, OnlyTheBackgroundIsPainted) {
  HWND wnd = Bar(TBS_BOTH, gui::Bounds(20, 20, 216, 60));
  auto* track = Adapt(wnd, "PANEL");
  EXPECT_EQ(track->TrackSection, -1);
  Surface shot = Shot(wnd);
  EXPECT_TRUE(Differences(shot, SectionImage(*track->CommonData, wnd, 0).get()).Empty());
}

TEST_F(TrackBars, AnEdgeStaticKeepsItsPictureInsideATwoPixelFrame) {
  // A bitmap static with a sunken edge, its picture one colour.
  HWND wnd = RawChild("Static", "", SS_BITMAP, gui::Bounds(40, 40, 48, 36), WS_EX_STATICEDGE);
  const HBITMAP picture = CreateBitmap(46, 34, 1, 32, nullptr);
  {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, picture);
    const RECT all{0, 0, 46, 34};
    const HBRUSH brush = CreateSolidBrush(0x3060C0);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  SendMessageA(wnd, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(picture));
  Surface before = Shot(wnd);
  auto* edge = Adapt<TacEdgeWnd>(wnd, "EDIT");
  Surface after = Shot(wnd);
  auto image = SectionImage(*edge->CommonData, wnd, 0);
  int frame = 0, inside = 0;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x) {
      const bool onFrame = x < 2 || y < 2 || x >= after.width - 2 || y >= after.height - 2;
      if (onFrame) frame += At(after, x, y) == BitmapRgb(image.get(), x, y);
      else inside += At(after, x, y) == At(before, x, y);
    }
  // The static fits itself to its picture: the shot's size is the window's.
  EXPECT_EQ(frame, 2 * 2 * (after.width + after.height) - 16);
  EXPECT_EQ(inside, (after.width - 4) * (after.height - 4));
  EXPECT_EQ(At(after, 20, 18), 0x3060C0u);
  DeleteObject(picture);
  SaveHost("adapter_edge.png");
}

}  // namespace
}  // namespace skin::testing
