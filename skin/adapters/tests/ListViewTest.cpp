// List views under the list-view adapter on the headless display: the hooked header paints
// its columns from the skin with the column under the mouse hot and the pressed one
// pressed, sort arrows beside the text, other views keep the header's own drawing, a new
// header is hooked in place of the old, and thumb drags scroll by whole items or columns.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/controls/ComCtrls.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "skin/adapters/ComboBoxWnd.h"
#include "skin/adapters/ListViewWnd.h"
#include "skin/adapters/ScrollTracking.h"
#include "skin/adapters/tests/EditFixture.h"
#include "skin/engine/messages/SkinCmdSenders.h"

namespace skin::testing {
namespace {

using namespace win;

// LVM_SCROLL as the list view received it.
std::vector<std::pair<int, int>> scrolls;
WNDPROC listProc = nullptr;
LRESULT RecordingProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == LVM_SCROLL) scrolls.emplace_back(int(WParam), int(LParam));
  return CallWindowProcA(listProc, Wnd, Msg, WParam, LParam);
}

// HDM_GETITEMCOUNT as a header answers it (none: its own answer), and how often it was asked.
std::optional<LRESULT> headerCount;
int countQueries = 0;
WNDPROC headerProc = nullptr;
LRESULT CountingHeaderProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == HDM_GETITEMCOUNT) {
    ++countQueries;
    if (headerCount) return *headerCount;
  }
  return CallWindowProcA(headerProc, Wnd, Msg, WParam, LParam);
}

class ListViewAdapter : public EditFamilyTest {
protected:
  ListViewAdapter() { scrolls.clear(); }

  // A list view of three columns and Rows items in the view, adapted.
  // With CountHeader, the header's count answer goes through CountingHeaderProc.
  // Without Skinned the list keeps its own look (nil).
  TacListViewWnd* MakeList(gui::TViewStyle View, int Rows = 40, bool Record = false, bool CountHeader = false,
                           bool Skinned = true) {
    list = Control<gui::TListView>(gui::Bounds(20, 20, 300, 160));
    list->SetViewStyle(View);
    for (const char* caption : {"Name", "Size", "Kind"}) {
      gui::TListColumn* column = list->Columns()->Add();
      column->SetCaption(caption);
      column->SetWidth(90);
    }
    for (int i = 0; i < Rows; ++i) list->Items()->Add()->SetCaption("item " + std::to_string(i));
    if (Record)
      listProc = WNDPROC(SetWindowLongPtrA(list->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
    header = FindWindowExA(list->Handle(), nullptr, "SysHeader32", nullptr);
    if (CountHeader)
      headerProc = WNDPROC(SetWindowLongPtrA(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingHeaderProc)));
    return Skinned ? Adapt<TacListViewWnd>(list->Handle(), list) : nullptr;
  }
  // The header's pixels of one column.
  Surface Column(int Index) {
    RECT r{};
    SendMessageA(header, HDM_GETITEMRECT, WPARAM(Index), LPARAM(&r));
    Surface all = session.Capture(header, true);
    Surface part;
    part.Resize(r.right - r.left, r.bottom - r.top);
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x) part.Row(y)[x] = all.Row(r.top + y)[r.left + x];
    return part;
  }
  static bool Same(Surface& A, Surface& B) {
    for (int y = 0; y < A.height; ++y)
      for (int x = 0; x < A.width; ++x)
        if (A.Row(y)[x] != B.Row(y)[x]) return false;
    return true;
  }
  POINT HeaderPoint(int X, int Y) {
    POINT p{X, Y};
    ClientToScreen(header, &p);
    return p;
  }

  gui::TListView* list = nullptr;
  HWND header = nullptr;
};

TEST_F(ListViewAdapter, TheColumnUnderTheMouseIsHotAndThePressedOneAloneIsPressed) {
  auto* adapter = MakeList(gui::vsReport);
  ASSERT_EQ(adapter->HeaderHandle, header);
  Surface normal0 = Column(0), normal1 = Column(1);
  // The skin paints the header: no column shows the header's own drawing.
  SendMessageA(header, WM_PAINT, 0, 0);
  session.MoveMouse(HeaderPoint(130, 8));
  EXPECT_EQ(adapter->HotColumn, 1);
  Surface hot1 = Column(1), still0 = Column(0);
  EXPECT_FALSE(Same(hot1, normal1)) << "column 1 hot";
  EXPECT_TRUE(Same(still0, normal0));
  SaveHost("adapter_listview_hot.png");

  session.MoveMouse(HeaderPoint(40, 8));
  session.Press();
  EXPECT_EQ(adapter->PressedColumn, 0);
  Surface pressed0 = Column(0), notHot1 = Column(1);
  EXPECT_FALSE(Same(pressed0, normal0));
  EXPECT_TRUE(Same(notHot1, normal1)) << "no other column hot while one is pressed";
  // Hot and pressed differ.
  session.Release();
  EXPECT_EQ(adapter->PressedColumn, -1);
  Surface hot0 = Column(0);
  EXPECT_FALSE(Same(hot0, pressed0));
  SaveHost("adapter_listview_released.png");

  // A press on the divider between two columns presses none.
  RECT r{};
  SendMessageA(header, HDM_GETITEMRECT, 0, LPARAM(&r));
  session.MoveMouse(HeaderPoint(r.right - 1, 8));
  session.Press();
  EXPECT_EQ(adapter->PressedColumn, -1);
  session.Release();
}

// A drag-and-drop header answering far more columns than it has: a paint and the mouse over it
// ask for the count once and take no more than a tab control's worth of columns.
class ManyColumns : public ListViewAdapter, public ::testing::WithParamInterface<LRESULT> {
protected:
  ~ManyColumns() override { headerCount.reset(); }
};

TEST_P(ManyColumns, TheHeaderPaintsInBoundedWork) {
  auto* adapter = MakeList(gui::vsReport, 40, false, true);
  SetWindowLongPtrA(header, GWL_STYLE, GetWindowLongPtrA(header, GWL_STYLE) | HDS_DRAGDROP);
  const Surface before = session.Capture(header, true);
  headerCount = GetParam();
  countQueries = 0;
  RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(countQueries, 1);
  Surface after = session.Capture(header, true);
  EXPECT_EQ(after.pixels, before.pixels) << "the three real columns show as before";
  countQueries = 0;
  session.MoveMouse(HeaderPoint(130, 8));
  EXPECT_EQ(adapter->HotColumn, 1);
  EXPECT_LE(countQueries, 2);
}

INSTANTIATE_TEST_SUITE_P(Answers, ManyColumns, ::testing::Values(LRESULT(20000), LRESULT(0x7FFFFFFF)));

// The platform's own list view under a header whose count is a lie: it paints once, taking no
// more than 4096 columns, and no error box opens.
class LyingHeader : public ListViewAdapter, public ::testing::WithParamInterface<LRESULT> {
protected:
  LyingHeader() {
    SetDialogResponder([this](HWND, const DialogInfo& Info) -> std::optional<intptr_t> {
      if (Info.Kind != "MessageBox") return std::nullopt;
      boxes.push_back(Info.Text);
      return IDOK;
    });
  }
  ~LyingHeader() override {
    SetDialogResponder(nullptr);
    headerCount.reset();
  }
  std::vector<std::string> boxes;
};

TEST_P(LyingHeader, TheListViewPaintsOnceWithoutAnErrorBox) {
  MakeList(gui::vsReport, 40, false, true, false);
  headerCount = GetParam();
  countQueries = 0;
  RedrawWindow(list->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  session.PumpUntilIdle();
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_GE(countQueries, 1);
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(list->Handle(), &update, FALSE)) << "the paint ended";
  // Settled: nothing is painted again.
  countQueries = 0;
  session.PumpUntilIdle();
  EXPECT_EQ(countQueries, 0);
  EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, LyingHeader, ::testing::Values(LRESULT(-7), LRESULT(0), LRESULT(0x7FFFFFFF)));

struct TSortCase {
  const char* Name;
  int Format;  // alignment and sort bits
};
void PrintTo(const TSortCase& c, std::ostream* os) { *os << c.Name; }

class SortGlyphs : public ListViewAdapter, public ::testing::WithParamInterface<TSortCase> {};

TEST_P(SortGlyphs, TheSortArrowLiesSixPixelsRightOfTheText) {
  MakeList(gui::vsReport);
  auto format = [&](int Fmt, const char16_t* Text) {
    HDITEMW item{};
    item.mask = HDI_FORMAT | HDI_TEXT;
    item.fmt = Fmt;
    item.pszText = const_cast<char16_t*>(Text);
    SendMessageW(header, HDM_SETITEMW, 0, LPARAM(&item));
    RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    session.PumpUntilIdle();
    return Column(0);
  };
  const int align = GetParam().Format & 0x3, sort = GetParam().Format;
  Surface empty = format(align, u""), text = format(align, u"Name"), sorted = format(sort, u"Name"),
          sortedEmpty = format(sort, u"");
  auto box = [](Surface& A, Surface& B) {
    TBox b{A.width, A.height, 0, 0};
    for (int y = 0; y < A.height; ++y)
      for (int x = 0; x < A.width; ++x)
        if (A.Row(y)[x] != B.Row(y)[x])
          b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1), std::max(b.bottom, y + 1)};
    return b.Empty() ? TBox{} : b;
  };
  // Left-aligned text stays put when the arrow comes; right-aligned text moves left for it
  // and the arrow keeps its place whatever the text.
  const bool right = align == 1;
  const TBox textBox = right ? box(sorted, sortedEmpty) : box(empty, text);
  const TBox glyph = right ? box(sortedEmpty, empty) : box(sorted, text);
  ASSERT_FALSE(textBox.Empty());
  ASSERT_FALSE(glyph.Empty());
  // The text box ends up to five pixels before the text's room does; the arrow starts six after.
  EXPECT_GE(glyph.left, textBox.right + 6);
  EXPECT_LE(glyph.left, textBox.right + 6 + 6);
  EXPECT_LE(glyph.right, sorted.width - 3) << "room is left for the glyph";
  SaveHost(std::string("adapter_listview_sort_") + GetParam().Name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Formats, SortGlyphs,
                         ::testing::Values(TSortCase{"UpLeft", 0x400}, TSortCase{"DownLeft", 0x200},
                                           TSortCase{"UpRight", 0x400 | 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ListViewAdapter, OutsideReportViewTheHeaderKeepsItsOwnDrawing) {
  list = Control<gui::TListView>(gui::Bounds(20, 20, 300, 160));
  list->Columns()->Add()->SetCaption("Name");
  header = FindWindowExA(list->Handle(), nullptr, "SysHeader32", nullptr);
  list->SetViewStyle(gui::vsList);
  session.MoveMouse(HeaderPoint(20, 8));
  Surface own = session.Capture(header, true);
  session.MoveMouse(HeaderPoint(20, 40));
  auto* adapter = Adapt<TacListViewWnd>(list->Handle(), list);
  ASSERT_EQ(adapter->HeaderHandle, header);
  session.MoveMouse(HeaderPoint(20, 8));
  RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  session.PumpUntilIdle();
  Surface adapted = session.Capture(header, true);
  ASSERT_EQ(adapted.width, own.width);
  EXPECT_TRUE(Same(own, adapted));
  EXPECT_EQ(adapter->HotColumn, -1);
}

TEST_F(ListViewAdapter, ANewSkinWithoutTheSectionGivesTheListItsOwnColoursAndKeepsTheHeaderHooked) {
  auto* adapter = MakeList(gui::vsReport, 3);
  const uint32_t own = uint32_t(adapter->SavedColor);  // read from the window before skinning
  ASSERT_NE(uint32_t(SendMessageA(list->Handle(), LVM_GETBKCOLOR, 0, 0)), own);
  LoadTexturesSkin();
  EXPECT_EQ(uint32_t(SendMessageA(list->Handle(), LVM_GETBKCOLOR, 0, 0)), own);
  EXPECT_EQ(uint32_t(SendMessageA(list->Handle(), LVM_GETTEXTBKCOLOR, 0, 0)), own);
  Surface shot = Shot(list->Handle());
  EXPECT_EQ(At(shot, shot.width / 2, shot.height - 12), own) << "below the last item";
  // A later skin with the section paints the header again: it stays hooked, and shows its
  // columns meanwhile.
  EXPECT_EQ(WNDPROC(GetWindowLongPtrA(header, GWLP_WNDPROC)), adapter->HeaderProcInstance);
  Surface column = Column(0);
  std::set<uint32_t> colors;
  for (int y = 0; y < column.height; ++y)
    for (int x = 0; x < column.width; ++x) colors.insert(column.Row(y)[x]);
  EXPECT_GT(colors.size(), 2u) << "the caption and the column's face";
  SaveHost("adapter_list_view_own_colours.png");
}

TEST_F(ListViewAdapter, ANewHeaderIsHookedInPlaceOfTheOld) {
  auto* adapter = MakeList(gui::vsReport, 3);
  const auto thunk = adapter->HeaderProcInstance;
  ASSERT_EQ(WNDPROC(GetWindowLongPtrA(header, GWLP_WNDPROC)), thunk);
  const WNDPROC own = adapter->OldHeaderProc;
  const HWND second = CreateWindowExA(0, "SysHeader32", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, list->Handle(),
                                      nullptr, nullptr, nullptr);
  EXPECT_EQ(adapter->HeaderHandle, second);
  EXPECT_EQ(WNDPROC(GetWindowLongPtrA(second, GWLP_WNDPROC)), thunk);
  EXPECT_EQ(WNDPROC(GetWindowLongPtrA(header, GWLP_WNDPROC)), own) << "the old header has its own procedure back";
  // The skin goes: the new header is given back too, and the adapter can still go safely.
  SendSkinCmd(list->Handle(), SMC_REMOVESKIN, LPARAM(manager.get()));
  EXPECT_EQ(adapter->HeaderHandle, nullptr);
  EXPECT_EQ(WNDPROC(GetWindowLongPtrA(second, GWLP_WNDPROC)), own);
  Free(adapter);
  DestroyWindow(second);
}

TEST_F(ListViewAdapter, AProcedureSetOverTheHooksStaysWhenTheHeaderIsUnhooked) {
  auto* adapter = MakeList(gui::vsReport, 3);
  static WNDPROC below = nullptr;
  static int seen = 0;
  seen = 0;
  below = WNDPROC(SetWindowLongPtrA(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND W, UINT M, WPARAM P, LPARAM L) -> LRESULT {
    if (M == HDM_GETITEMCOUNT) ++seen;
    return CallWindowProcA(below, W, M, P, L);
  })));
  SendSkinCmd(list->Handle(), SMC_REMOVESKIN, LPARAM(manager.get()));
  EXPECT_NE(WNDPROC(GetWindowLongPtrA(header, GWLP_WNDPROC)), adapter->OldHeaderProc) << "the foreign procedure stays";
  Free(adapter);
  // The header still answers through the foreign procedure and what lies beneath it.
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(seen, 1);
}

// A combo box told that the list view's header is its drop-down list puts a list adapter on
// the header, over the list view's hook; the list view then hears of the header again. Each
// procedure must still call the one beneath it, not one that leads back to itself.
TEST_F(ListViewAdapter, ASecondAdapterOnTheHeaderChainsWithoutACycle) {
  auto* adapter = MakeList(gui::vsReport, 3);
  const HWND combo = RawChild("ComboBox", "", CBS_DROPDOWNLIST, gui::Bounds(20, 200, 150, 24));
  auto* comboAdapter = Adapt<TacComboBoxWnd>(combo);
  const HDC dc = GetDC(combo);
  SendMessageA(combo, WM_CTLCOLORLISTBOX, WPARAM(dc), LPARAM(header));
  ReleaseDC(combo, dc);
  ASSERT_NE(comboAdapter->ListAdapter, nullptr);
  ASSERT_EQ(comboAdapter->ListHandle, header);
  SendMessageA(list->Handle(), WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, 0), LPARAM(header));
  EXPECT_NE(WNDPROC(GetWindowLongPtrA(header, GWLP_WNDPROC)), adapter->HeaderProcInstance)
      << "not hooked a second time beneath the combo's list adapter";

  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3);
  RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  SendMessageA(header, WM_NCHITTEST, 0, MAKELPARAM(30, 30));
  SaveHost("adapter_list_view_header_two_adapters.png");
  // Either adapter may go first; the header keeps answering from its own procedure.
  Free(adapter);
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3);
  Free(comboAdapter);
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3);
}

// Once the header the hook could not leave is gone, a new header is hooked again.
TEST_F(ListViewAdapter, AHeaderLeftUnderAnotherProcedureIsHookedNoMoreUntilItIsGone) {
  auto* adapter = MakeList(gui::vsReport, 3);
  static WNDPROC below = nullptr;
  below = WNDPROC(SetWindowLongPtrA(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND W, UINT M, WPARAM P, LPARAM L) {
    return CallWindowProcA(below, W, M, P, L);
  })));
  SendMessageA(list->Handle(), WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, 0), LPARAM(header));
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(adapter->HeaderHandle, nullptr);
  DestroyWindow(header);
  const HWND second = CreateWindowExA(0, "SysHeader32", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, list->Handle(),
                                      nullptr, nullptr, nullptr);
  EXPECT_EQ(adapter->HeaderHandle, second);
  EXPECT_EQ(WNDPROC(GetWindowLongPtrA(second, GWLP_WNDPROC)), adapter->HeaderProcInstance);
  Free(adapter);
  DestroyWindow(second);
}

struct TThumbCase {
  const char* Name;
  gui::TViewStyle View;
  UINT Msg;
  bool ByItem;  // scaled by the size of item 0
};
void PrintTo(const TThumbCase& c, std::ostream* os) { *os << c.Name; }

class ThumbScrolls : public ListViewAdapter, public ::testing::WithParamInterface<TThumbCase> {};

TEST_P(ThumbScrolls, ThumbTracksScrollByTheSizeOfAnItem) {
  const TThumbCase& c = GetParam();
  auto* adapter = MakeList(c.View, 40, true);
  RECT item{};
  SendMessageA(list->Handle(), LVM_GETITEMRECT, 0, LPARAM(&item));
  const int unit = !c.ByItem ? 1 : c.Msg == WM_VSCROLL ? item.bottom - item.top : item.right - item.left;
  if (c.ByItem) {
    ASSERT_GT(unit, 1);
  }
  // The positions a thumb drag sends, from 0.
  ScrollTrack.LastTrackPos = 0;
  const int top = int(SendMessageA(list->Handle(), LVM_GETTOPINDEX, 0, 0));
  for (int pos : {3, 7, 5}) {
    SendScrollMsg(list->Handle(), c.Msg, SB_THUMBTRACK, pos);
    const int d = pos - ScrollTrack.LastTrackPos;
    ScrollTrack.LastTrackPos = pos;
    ASSERT_FALSE(scrolls.empty());
    EXPECT_EQ(scrolls.back(), (c.Msg == WM_VSCROLL ? std::pair{0, d * unit} : std::pair{d * unit, 0}));
  }
  EXPECT_EQ(int(scrolls.size()), 3);
  if (c.Msg == WM_VSCROLL && c.ByItem) {
    EXPECT_EQ(SendMessageA(list->Handle(), LVM_GETTOPINDEX, 0, 0), top + 5) << "whole items";
  }
  // The same position again sends nothing.
  if (c.Msg == WM_VSCROLL) {
    SendScrollMsg(list->Handle(), c.Msg, SB_THUMBTRACK, 5);
    EXPECT_EQ(int(scrolls.size()), 3);
  }
  EXPECT_EQ(adapter->ListViewStyle(), c.View == gui::vsList ? lvsList : lvsReport);
}

INSTANTIATE_TEST_SUITE_P(Views, ThumbScrolls,
                         ::testing::Values(TThumbCase{"ReportVertical", gui::vsReport, WM_VSCROLL, true},
                                           TThumbCase{"ListHorizontal", gui::vsList, WM_HSCROLL, true},
                                           TThumbCase{"ReportHorizontal", gui::vsReport, WM_HSCROLL, false},
                                           TThumbCase{"ListVertical", gui::vsList, WM_VSCROLL, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace skin::testing
