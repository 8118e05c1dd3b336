// The tab control driven as a user drives it: tabs chosen with the mouse and the keys, the
// parent told (and asked) in order, the overflow arrows scrolling a single row; geometry
// for each side and style; bad indexes and buffers refused.
#include <string>

#include "platform/gui/tests/CommonControlsHost.h"

namespace gui::testing {
namespace {

// Adds to the common host a control filled with tabs, and short readers for a tab's rectangle and
// the selected index.
class TabControlTest : public CommonControls {
protected:
  // Each tab gets the value 100 plus its index, so a later read can tell which tab it was. The
  // first paint is let through and everything heard is forgotten before the test begins.
  HWND MakeTabs(DWORD style, RECT r, std::initializer_list<const char*> names) {
    HWND tabs = Make(u"SysTabControl32", style, r);
    int i = 0;
    for (const char* n : names) {
      TCITEMA item{};
      item.mask = TCIF_TEXT | TCIF_PARAM;
      item.pszText = const_cast<char*>(n);
      item.lParam = 100 + i;
      // The message answers the index the tab was given, so a failed or misplaced insertion shows
      // here and not later as odd geometry.
      EXPECT_EQ(SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item)), i);
      ++i;
    }
    session.PumpUntilIdle();
    Forget();
    return tabs;
  }
  // In the control's client coordinates. A refusal fails the test but still returns an empty
  // rectangle, so the caller runs on.
  static RECT TabRect(HWND tabs, int i) {
    RECT r{};
    EXPECT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  static LRESULT Sel(HWND tabs) { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0); }
};

TEST_F(TabControlTest, ClickAsksTheParentThenSelectsAndTellsIt) {
  HWND tabs = MakeTabs(0, {10, 10, 300, 120}, {"General", "View", "Advanced"});
  EXPECT_EQ(Sel(tabs), 0) << "the first tab inserted is selected";
  ClickAt(tabs, Centre(TabRect(tabs, 2)));
  EXPECT_EQ(Sel(tabs), 2);
  // The question comes before the change so that the parent can refuse it, the news after it, and
  // the click itself last.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"notify TCN_SELCHANGING", "notify TCN_SELCHANGE", "notify NM_CLICK"}));
  EXPECT_EQ(GetFocus(), tabs);

  // A parent that answers TRUE to TCN_SELCHANGING keeps the old tab.
  HostAnswer() = [](UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    // TRUE refuses the change; every other message gets no answer from here.
    if (m == WM_NOTIFY && reinterpret_cast<const NMHDR*>(l)->code == TCN_SELCHANGING) return TRUE;
    return std::nullopt;
  };
  Forget();
  ClickAt(tabs, Centre(TabRect(tabs, 1)));
  EXPECT_EQ(Sel(tabs), 2);
  // The prefix leaves out other notices. After a refusal no TCN_SELCHANGE may follow, since
  // nothing changed.
  EXPECT_EQ(Heard("notify TCN_SEL"), (std::vector<std::string>{"notify TCN_SELCHANGING"}));
}

TEST_F(TabControlTest, ArrowKeysStepThroughTheTabsAndStopAtTheEnds) {
  HWND tabs = MakeTabs(0, {10, 10, 300, 120}, {"One", "Two", "Three"});
  SetFocus(tabs);
  // Drops whatever taking the focus caused, so the list below holds only the key's notices.
  Forget();
  session.Key(VK_RIGHT);
  EXPECT_EQ(Sel(tabs), 1);
  // The key is reported first, then the same question and news as for a click, but without
  // NM_CLICK.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"notify TCN_KEYDOWN", "notify TCN_SELCHANGING", "notify TCN_SELCHANGE"}));
  session.Key(VK_END);
  EXPECT_EQ(Sel(tabs), 2);
  Forget();
  session.Key(VK_RIGHT);  // already the last: asked nothing
  EXPECT_EQ(Heard("notify TCN_SEL"), std::vector<std::string>{});
  // Left goes from 2 to 1, and Home from there to 0.
  session.Key(VK_LEFT);
  session.Key(VK_HOME);
  EXPECT_EQ(Sel(tabs), 0);
  // TCM_SETCURSEL selects without telling anyone.
  Forget();
  // The answer is the index selected before, here 0, not the new one.
  EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 2, 0), 0);
  EXPECT_EQ(Heard(), std::vector<std::string>{});
}

TEST_F(TabControlTest, ASingleRowThatDoesNotFitScrollsWithItsArrows) {
  HWND tabs = MakeTabs(0, {10, 10, 170, 60}, {"General", "View", "Advanced", "Help", "About"});
  // The arrows are a child window of the up-down class, present only while the row is too long.
  // The control is 160 wide, too little for these five tabs.
  HWND arrows = FindWindowExA(tabs, nullptr, "msctls_updown32", nullptr);
  ASSERT_NE(arrows, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(arrows, GWL_STYLE) & UDS_HORZ, LONG_PTR(UDS_HORZ));
  const RECT before = TabRect(tabs, 1);
  RECT a;
  GetClientRect(arrows, &a);
  // The right arrow scrolls the row by one tab, the left one back.
  ClickAt(arrows, {a.right - 4, a.bottom / 2});
  const RECT after = TabRect(tabs, 1);
  // The row moves by the width of the first tab. With the 44 pixels "General" takes in the "top"
  // case further down, "View" goes from 46 to 2, the row's left margin.
  EXPECT_EQ(after.left, before.left - (TabRect(tabs, 1).left - TabRect(tabs, 0).left));
  EXPECT_EQ(after.left, 2) << "the second tab now comes first";
  // The left arrow fills the left half of the child, so x = 3 hits it, as 4 pixels from the right
  // edge hit the other.
  ClickAt(arrows, {3, a.bottom / 2});
  EXPECT_EQ(TabRect(tabs, 0).left, 2);
  // Selecting the last tab by keys brings it into view.
  SetFocus(tabs);
  session.Key(VK_END);
  RECT client, shown = TabRect(tabs, 4);
  GetClientRect(tabs, &client);
  RECT arrowsInTabs;
  GetWindowRect(arrows, &arrowsInTabs);
  // Treats the rectangle as two points, its corners, and turns them from screen into the control's
  // coordinates, so they compare with the tab's.
  MapWindowPoints(nullptr, tabs, reinterpret_cast<POINT*>(&arrowsInTabs), 2);
  // The arrows cover the right end of the row, so a tab is in view only if it ends before them.
  EXPECT_LE(shown.right, arrowsInTabs.left);
  EXPECT_GE(shown.left, 0);
  // Enough room again: the arrows go.
  SetWindowPos(tabs, nullptr, 0, 0, 480, 60, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 5);
  // The row was scrolled to its end; with 480 pixels all tabs fit, and the first must be back at
  // the margin.
  EXPECT_EQ(TabRect(tabs, 0).left, 2);
  EXPECT_EQ(FindWindowExA(tabs, nullptr, "msctls_updown32", nullptr), nullptr);
}

// The rectangles of the first two tabs of "General", "View", "Advanced", "Help" in a
// 240 x 100 (or 240 x 120 for the sides) control, for each side and style.
TEST_F(TabControlTest, ItemRectanglesForEachSideAndStyle) {
  struct Case {
    const char* name;
    DWORD style;
    int width, height;
    RECT first, second;
    int rows;
  };
  // A row is 18 high and 2 from the edge, so at the bottom of 100 it spans 80 to 98. Buttons have
  // no margin but a gap of 3, from 44 to 47. With two rows or columns, the first tab's one lies
  // next to the page, hence top 20 and left 20. Multiline rows are stretched to fill the width:
  // "General" grows from 44 to 46.
  const Case cases[] = {
      {"top", 0, 240, 100, {2, 2, 46, 20}, {46, 2, 78, 20}, 1},
      {"bottom", TCS_BOTTOM, 240, 100, {2, 80, 46, 98}, {46, 80, 78, 98}, 1},
      {"left", TCS_VERTICAL | TCS_MULTILINE, 240, 120, {20, 2, 38, 66}, {20, 66, 38, 118}, 2},
      {"right", TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE, 240, 120, {202, 2, 220, 66}, {202, 66, 220, 118}, 2},
      {"buttons", TCS_BUTTONS, 240, 50, {0, 0, 44, 18}, {47, 0, 79, 18}, 1},
      {"flat buttons", TCS_BUTTONS | TCS_FLATBUTTONS, 240, 50, {0, 0, 44, 18}, {47, 0, 79, 18}, 1},
      {"two rows", TCS_MULTILINE, 140, 120, {2, 20, 48, 38}, {48, 20, 82, 38}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND tabs = MakeTabs(c.style, {10, 10, 10 + c.width, 10 + c.height}, {"General", "View", "Advanced", "Help"});
    EXPECT_EQ(TabRect(tabs, 0), c.first);
    EXPECT_EQ(TabRect(tabs, 1), c.second);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETROWCOUNT, 0, 0), c.rows);
    DestroyWindow(tabs);
  }
}

TEST_F(TabControlTest, SelectingATabOfAnotherRowBringsThatRowToThePage) {
  HWND tabs = MakeTabs(TCS_MULTILINE, {10, 10, 150, 130}, {"General", "View", "Advanced", "Help"});
  EXPECT_EQ(TabRect(tabs, 3).top, 2) << "the second row is farther from the page";
  ClickAt(tabs, Centre(TabRect(tabs, 3)));
  EXPECT_EQ(Sel(tabs), 3);
  // The rows trade places: the selected tab's row must touch the page, so it comes down from 2 to
  // 20 and the first row goes up to 2.
  EXPECT_EQ(TabRect(tabs, 3).top, 20);
  EXPECT_EQ(TabRect(tabs, 0).top, 2);
}

TEST_F(TabControlTest, AdjustRectGoesBothWays) {
  HWND tabs = MakeTabs(0, {10, 10, 250, 110}, {"General", "View"});
  RECT r{0, 0, 240, 100};
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  // FALSE turns the control's rectangle into the page's: 4 off the left, right and bottom, and 24
  // off the top, which is the margin of 2, the row of 18 and 4 more. TRUE adds the same amounts
  // back.
  EXPECT_EQ(r, (RECT{4, 24, 236, 96}));
  SendMessageW(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r, (RECT{0, 0, 240, 100}));
}

TEST_F(TabControlTest, ItemsKeepTextImageAndValue) {
  HWND tabs = MakeTabs(0, {10, 10, 300, 120}, {"General", "View"});
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  // Answers the image list set before, and there was none.
  EXPECT_EQ(SendMessageW(tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images)), 0);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(images));
  TCITEMA set{};
  set.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_STATE;
  set.pszText = const_cast<char*>("Viewing");
  set.iImage = 0;
  set.dwState = set.dwStateMask = TCIS_HIGHLIGHTED;
  EXPECT_TRUE(SendMessageA(tabs, TCM_SETITEMA, 1, reinterpret_cast<LPARAM>(&set)));
  // Room for three characters and the closing zero.
  char text[4];
  TCITEMA get{};
  get.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM | TCIF_STATE;
  get.dwStateMask = 0x10;  // what a caller asks that no tab has
  get.pszText = text;
  get.cchTextMax = int(sizeof text);
  EXPECT_TRUE(SendMessageA(tabs, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&get)));
  EXPECT_STREQ(text, "Vie") << "cut to the buffer";
  EXPECT_EQ(get.iImage, 0);
  // The value was not in the mask of the change above, so the second tab keeps its 100 + 1.
  EXPECT_EQ(get.lParam, 101);
  // Only bits named in dwStateMask are reported, so the highlight set above does not appear.
  EXPECT_EQ(get.dwState, 0u);
  EXPECT_TRUE(SendMessageW(tabs, TCM_DELETEITEM, 0, 0));
  // No neighbour takes over the selection when the selected tab is deleted.
  EXPECT_EQ(Sel(tabs), -1) << "the selected tab went";
  EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 1);
  ImageList_Destroy(images);
}

TEST_F(TabControlTest, BadIndexesAndBuffersAreRefused) {
  HWND tabs = MakeTabs(0, {10, 10, 300, 120}, {"General", "View"});
  RECT r{};
  TCITEMA item{};
  item.mask = TCIF_TEXT;  // no buffer
  // Two tabs make 2 the first index past the end; -1 becomes the largest unsigned value, so a
  // check against the count alone must see it too.
  for (WPARAM bad : {WPARAM(2), WPARAM(-1), WPARAM(1000)}) {
    EXPECT_FALSE(SendMessageW(tabs, TCM_GETITEMRECT, bad, reinterpret_cast<LPARAM>(&r)));
    EXPECT_FALSE(SendMessageA(tabs, TCM_GETITEMA, bad, reinterpret_cast<LPARAM>(&item)));
    EXPECT_FALSE(SendMessageA(tabs, TCM_SETITEMA, bad, reinterpret_cast<LPARAM>(&item)));
    EXPECT_FALSE(SendMessageW(tabs, TCM_DELETEITEM, bad, 0));
    // Here -1 means refused; the tab selected before is 0, and it stays selected.
    EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, bad, 0), -1);
  }
  EXPECT_EQ(Sel(tabs), 0);
  EXPECT_FALSE(SendMessageW(tabs, TCM_GETITEMRECT, 0, 0));
  EXPECT_FALSE(SendMessageA(tabs, TCM_GETITEMA, 0, 0));
  EXPECT_TRUE(SendMessageA(tabs, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) << "a text mask without a buffer";
  // A negative index is refused when inserting, whereas one past the end is taken as the end: 50
  // becomes 2.
  EXPECT_EQ(SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(-3), reinterpret_cast<LPARAM>(&item)), -1);
  EXPECT_EQ(SendMessageA(tabs, TCM_INSERTITEMA, 0, 0), -1);
  EXPECT_EQ(SendMessageA(tabs, TCM_INSERTITEMA, 50, reinterpret_cast<LPARAM>(&item)), 2) << "past the end appends";
  EXPECT_EQ(SendMessageW(tabs, TCM_ADJUSTRECT, 0, 0), 0);
}

TEST_F(TabControlTest, OwnerDrawnTabsAreDrawnByTheParent) {
  HWND tabs = MakeTabs(TCS_OWNERDRAWFIXED, {10, 10, 300, 120}, {"One", "Two"});
  // MakeTabs has already painted once and forgotten it, so only the drawing caused by this repaint
  // is counted.
  InvalidateRect(tabs, nullptr, TRUE);
  session.PumpUntilIdle();
  // The unselected tab first, the selected one over it.
  EXPECT_EQ(Heard("drawitem"), (std::vector<std::string>{"drawitem 1", "drawitem 0"}));
}

}  // namespace
}  // namespace gui::testing
