// GetRandomRgn with SYSRGN: where a window's DC may draw, in screen coordinates.
#include <gtest/gtest.h>

#include "platform/display/Headless.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Paint.h"

namespace win::test {
namespace {

// The rectangles of a region, as text, for messages that show what differs.
std::string Describe(HRGN region) {
  // The first call has no buffer and only returns the size needed, header included; the second
  // fills a buffer of that size. A region with no rectangles gives an empty string.
  const DWORD size = GetRegionData(region, 0, nullptr);
  std::vector<uint8_t> bytes(size);
  auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
  GetRegionData(region, size, data);
  std::string text;
  const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
  for (DWORD i = 0; i < data->rdh.nCount; ++i)
    text += "(" + std::to_string(rects[i].left) + "," + std::to_string(rects[i].top) + "," +
            std::to_string(rects[i].right) + "," + std::to_string(rects[i].bottom) + ")";
  return text;
}

// Adds up every rectangle of `Union` before taking away those of `Minus`, so a subtracted area
// stays out even where two added ones overlap. The caller owns the returned region and must delete
// it.
HRGN Rects(std::initializer_list<RECT> Union, std::initializer_list<RECT> Minus = {}) {
  // Starts empty, so that the first RGN_OR yields just the first rectangle.
  HRGN result = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& r : Union) {
    HRGN part = CreateRectRgnIndirect(&r);
    CombineRgn(result, result, part, RGN_OR);
    DeleteObject(part);
  }
  for (const RECT& r : Minus) {
    HRGN part = CreateRectRgnIndirect(&r);
    CombineRgn(result, result, part, RGN_DIFF);
    DeleteObject(part);
  }
  return result;
}

class SystemRegion : public ::testing::Test {
protected:
  display::HeadlessSession session;
};

TEST_F(SystemRegion, IsTheVisiblePartOfTheDCInScreenCoordinates) {
  // A bordered top-level window at (100, 50) with two overlapping children; the first made
  // lies on top.
  HWND top = MakeWindow(WS_POPUP | WS_BORDER | WS_VISIBLE, {100, 50, 302, 202});
  // Child rectangles count from the parent's client origin, which the one-pixel border puts at
  // (101, 51): {40, 30, 100, 90} is expected on screen as {141, 81, 201, 141}.
  HWND above = MakeWindow(WS_CHILD | WS_VISIBLE, {40, 30, 100, 90}, top);
  HWND below = MakeWindow(WS_CHILD | WS_VISIBLE, {10, 10, 70, 60}, top);
  session.PumpUntilIdle();
  struct Case {
    const char* Name;
    HWND Window;
    DWORD Flags;
    // Made while the table is initialised and deleted by the loop once its case is compared.
    HRGN Expected;
  } cases[] = {
      {"client area", top, 0, Rects({{101, 51, 301, 201}})},
      {"whole window", top, DCX_WINDOW, Rects({{100, 50, 302, 202}})},
      {"window without children", top, DCX_WINDOW | DCX_CACHE | DCX_CLIPCHILDREN | DCX_CLIPSIBLINGS,
       Rects({{100, 50, 302, 202}}, {{141, 81, 201, 141}, {111, 61, 171, 111}})},
      {"child under a sibling", below, DCX_CLIPSIBLINGS, Rects({{111, 61, 171, 111}}, {{141, 81, 201, 141}})},
      {"child drawing over its sibling", below, 0, Rects({{111, 61, 171, 111}})},
  };
  for (const Case& c : cases) {
    HDC dc = GetDCEx(c.Window, nullptr, c.Flags);
    // GetRandomRgn fills a region that already exists, so one is made first.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetRandomRgn(dc, region, SYSRGN), 1) << c.Name;
    EXPECT_TRUE(EqualRgn(region, c.Expected)) << c.Name << ": " << Describe(region);
    ReleaseDC(c.Window, dc);
    DeleteObject(region);
    DeleteObject(c.Expected);
  }
  (void)above;
  // Takes both children with it.
  DestroyWindow(top);
}

TEST_F(SystemRegion, FollowsTheWindowToWhereItIsNowAndRefusesWhatIsNoWindowDC) {
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, {10, 20, 110, 70});
  session.PumpUntilIdle();
  HDC dc = GetDC(top);
  // Moved while the DC is held and with no pumping afterwards, so the region must follow the
  // window's present position. SWP_NOSIZE keeps the size at 100 by 50, hence {300, 400, 400, 450}
  // below.
  SetWindowPos(top, nullptr, 300, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetRandomRgn(dc, region, SYSRGN), 1);
  HRGN moved = Rects({{300, 400, 400, 450}});
  EXPECT_TRUE(EqualRgn(region, moved)) << Describe(region);
  EXPECT_EQ(GetRandomRgn(dc, region, 1), -1) << "only the system region is kept";
  EXPECT_EQ(GetRandomRgn(dc, nullptr, SYSRGN), -1);
  ReleaseDC(top, dc);
  EXPECT_EQ(GetRandomRgn(dc, region, SYSRGN), -1) << "released";

  // The screen's DC belongs to no window; its region is the session's whole 1280 by 1024 screen.
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetRandomRgn(screen, region, SYSRGN), 1);
  HRGN whole = Rects({{0, 0, 1280, 1024}});
  EXPECT_TRUE(EqualRgn(region, whole)) << Describe(region);
  ReleaseDC(nullptr, screen);

  HDC memory = CreateCompatibleDC(nullptr);
  // Zero, not -1: the DC is valid but has no system region.
  EXPECT_EQ(GetRandomRgn(memory, region, SYSRGN), 0);
  DeleteDC(memory);
  for (HRGN r : {region, moved, whole}) DeleteObject(r);
  DestroyWindow(top);
}

}  // namespace
}  // namespace win::test
