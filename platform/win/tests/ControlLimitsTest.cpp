// Controls handed ints at the ends of their range by a caller (ranges, deltas, widths, edges,
// indents, scroll amounts): what they compute from them stays in range, they answer sane
// geometry and still paint. The sanitizer build stops at any signed overflow.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/StatusBar.h"
#include "platform/win/user/controls/TreeViewControl.h"

namespace win::test::control_limits {
namespace {

// Gives each test a fresh visible host window to put its control in. Destroying the host destroys
// its children too, so the tests never destroy a control themselves.
class ControlLimits : public ::testing::Test {
protected:
  ControlLimits() {
    RegisterCommonControlClasses();
    host = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 320, 200});
  }
  ~ControlLimits() override { DestroyWindow(host); }

  HWND Make(const char16_t* cls, DWORD style, RECT r) {
    return CreateWindowExW(0, reinterpret_cast<const WCHAR*>(cls), u"", WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, host, nullptr, nullptr, nullptr);
  }
  // UpdateWindow paints before it returns, so the pixel read next is the new one. Several tests
  // ignore the result and call this just to make the control paint in its current state.
  static COLORREF PixelAfterPaint(HWND hwnd, int x, int y) {
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
  }

  // As a member it exists before the constructor body creates the host, and lasts until after the
  // destructor body has destroyed it.
  Recording recording;
  HWND host = nullptr;
};

TEST_F(ControlLimits, ProgressOverTheWholeIntRange) {
  const HWND bar = Make(u"msctls_progress32", PBS_SMOOTH, {0, 0, 202, 20});
  const COLORREF fill = GetSysColor(COLOR_HIGHLIGHT);
  // The span is 4,294,967,295, twice what an int holds, so the bar has to measure it in a wider
  // type.
  SendMessageW(bar, PBM_SETRANGE32, WPARAM(INT_MIN), LPARAM(INT_MAX));
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, TRUE, 0), INT_MIN);
  SendMessageW(bar, PBM_SETPOS, 0, 0);  // the middle of the range: half the well filled
  // Half of a bar 202 wide ends near x = 101, so 60 lies well inside the fill and 140 well beyond
  // it.
  EXPECT_EQ(PixelAfterPaint(bar, 60, 10), fill);
  EXPECT_NE(PixelAfterPaint(bar, 140, 10), fill);
  // The order matters, since each row starts where the last one stopped: 0 rises to INT_MAX,
  // INT_MIN added to that gives -1, and INT_MIN added to -1 is held at INT_MIN.
  struct {
    const char* what;
    UINT message;
    WPARAM wParam;
    LRESULT pos;
  } const steps[] = {{"a delta past the top", PBM_DELTAPOS, WPARAM(INT_MAX), INT_MAX},
                     {"a delta of INT_MIN from the top", PBM_DELTAPOS, WPARAM(INT_MIN), -1},
                     {"a delta past the bottom", PBM_DELTAPOS, WPARAM(INT_MIN), INT_MIN},
                     {"a step of INT_MAX wraps into the range", PBM_SETSTEP, WPARAM(INT_MAX), INT_MIN}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    SendMessageW(bar, s.message, s.wParam, 0);
    // Setting the step moves nothing; PBM_STEPIT is what advances the bar.
    if (s.message == PBM_SETSTEP) SendMessageW(bar, PBM_STEPIT, 0, 0);
    const LRESULT pos = SendMessageW(bar, PBM_GETPOS, 0, 0);
    EXPECT_GE(pos, INT_MIN);
    EXPECT_LE(pos, INT_MAX);
    if (s.message == PBM_DELTAPOS) {
      EXPECT_EQ(pos, s.pos);
    }
    PixelAfterPaint(bar, 100, 10);
  }
  SendMessageW(bar, PBM_SETPOS, WPARAM(INT_MAX), 0);
  EXPECT_EQ(PixelAfterPaint(bar, 198, 10), fill) << "a full bar";
}

TEST_F(ControlLimits, TreeIndentOfIntMaxOnDeepItems) {
  const HWND tree = Make(u"SysTreeView32", TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, {0, 0, 200, 150});
  HTREEITEM parent = TVI_ROOT, deepest = nullptr;
  // Forty levels make any sum of indents overflow: with INT_MAX per level, the second already
  // passes the range of an int.
  for (int level = 0; level < 40; ++level) {
    char16_t text[] = u"deep";
    TVINSERTSTRUCTW is{parent, TVI_LAST, {TVIF_TEXT, nullptr, 0, 0, text, 0, 0, 0, 0, 0}};
    deepest = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, LPARAM(&is)));
    ASSERT_TRUE(deepest);
    // An item can be expanded once it has a child, so the parent is opened after the insertion. At
    // level 0 the parent is TVI_ROOT, which is no item.
    if (level > 0) SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(parent));
    parent = deepest;
  }
  SendMessageW(tree, TVM_SETINDENT, WPARAM(INT_MAX), 0);
  EXPECT_GT(SendMessageW(tree, TVM_GETINDENT, 0, 0), 0);
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(reinterpret_cast<HTREEITEM>(
                                                   SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0))));
  SendMessageW(tree, TVM_ENSUREVISIBLE, 0, LPARAM(deepest));
  RECT r{};
  std::memcpy(static_cast<void*>(&r), &deepest, sizeof deepest);  // the item goes in, its rectangle comes out
  // The control may refuse a rectangle for an item that is not in view, so the edges are compared
  // only when it gives one.
  if (SendMessageW(tree, TVM_GETITEMRECT, TRUE, LPARAM(&r))) {
    EXPECT_LE(r.left, r.right);
  }
  TVHITTESTINFO info{{10, 10}, 0, nullptr};
  // The answer is not checked; the call is there to run the hit-test arithmetic with the huge
  // indent.
  SendMessageW(tree, TVM_HITTEST, 0, LPARAM(&info));
  // Everything indented out of sight: the window's colour in the corner.
  EXPECT_EQ(PixelAfterPaint(tree, 2, 2), GetSysColor(COLOR_WINDOW));
  // Line steps first, then a jump to the end, so the scroll position is both added to and set
  // outright.
  for (int i = 0; i < 4; ++i) SendMessageW(tree, WM_HSCROLL, SB_LINEDOWN, 0);
  SendMessageW(tree, WM_HSCROLL, SB_BOTTOM, 0);
  PixelAfterPaint(tree, 2, 2);
}

TEST_F(ControlLimits, HeaderWidthsNearIntMax) {
  const HWND header = Make(u"SysHeader32", HDS_BUTTONS, {0, 0, 300, 24});
  // Laid end to end, the third column would start at 4,294,967,293, far beyond an int. The narrow
  // one in the middle shows that an ordinary width after huge ones still gets ordered edges.
  for (int width : {INT_MAX, INT_MAX - 1, 40, INT_MAX}) {
    char16_t text[] = u"Wide";
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_WIDTH;
    item.cxy = width;
    item.pszText = text;
    // An index past the end appends, so the columns keep the order of the list.
    SendMessageW(header, HDM_INSERTITEMW, 99, LPARAM(&item));
  }
  for (WPARAM i = 0; i < 4; ++i) {
    RECT r{};
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMRECT, i, LPARAM(&r)));
    EXPECT_LE(r.left, r.right) << "column " << i;
  }
  // Far left, far right and inside: the two extremes overflow if an offset is simply added or
  // subtracted.
  for (POINT pt : {POINT{INT_MIN, 5}, POINT{INT_MAX, 5}, POINT{150, 5}}) {
    HDHITTESTINFO info{pt, 0, 0};
    SendMessageW(header, HDM_HITTEST, 0, LPARAM(&info));
  }
  EXPECT_NE(PixelAfterPaint(header, 150, 12), CLR_INVALID);
}

TEST_F(ControlLimits, StatusPartsEndingAtIntMax) {
  const HWND status = Make(u"msctls_statusbar32", 0, {0, 0, 0, 0});
  // The second part ends where the first does, so it has no width left, and -1 runs the last part
  // to the right edge of the bar. Left must still not pass right.
  const int parts[] = {INT_MAX, INT_MAX, -1};
  ASSERT_TRUE(SendMessageW(status, SB_SETPARTS, 3, LPARAM(parts)));
  int back[3] = {};
  EXPECT_EQ(SendMessageW(status, SB_GETPARTS, 3, LPARAM(back)), 3);
  EXPECT_EQ(back[0], INT_MAX) << "the parts are kept as given";
  for (WPARAM i = 0; i < 3; ++i) {
    RECT r{};
    SendMessageW(status, SB_GETRECT, i, LPARAM(&r));
    EXPECT_LE(r.left, r.right) << "part " << i;
  }
  RECT client{};
  // The bar was created with an empty rectangle, so the point to probe comes from the size it
  // reports.
  GetClientRect(status, &client);
  EXPECT_NE(PixelAfterPaint(status, client.right / 2, client.bottom / 2), CLR_INVALID);
}

TEST_F(ControlLimits, ListViewScrolledByIntMax) {
  const HWND list = Make(u"SysListView32", LVS_REPORT, {0, 0, 200, 120});
  char16_t column[] = u"Name";
  LVCOLUMNW c{LVCF_TEXT | LVCF_WIDTH, 0, 100, column, 0, 0};
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, LPARAM(&c));
  for (int i = 0; i < 30; ++i) {
    char16_t text[] = u"row";
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = text;
    SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item));
  }
  // Moves off the top first: from any offset above zero, adding INT_MAX overflows an int (40 would
  // give 2,147,483,687). The later INT_MIN must bring the list back to row 0.
  SendMessageW(list, LVM_SCROLL, 0, 40);
  const LRESULT top = SendMessageW(list, LVM_GETTOPINDEX, 0, 0);
  EXPECT_GT(top, 0);
  SendMessageW(list, LVM_SCROLL, 0, INT_MAX);
  EXPECT_GE(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), top) << "scrolled to the end, not wrapped round";
  SendMessageW(list, LVM_SCROLL, 0, INT_MIN);
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
  PixelAfterPaint(list, 10, 10);
}

}  // namespace
}  // namespace win::test::control_limits
