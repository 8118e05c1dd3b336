// Tab controls, page controls and their pages skinned by their adapters, on the headless
// display: sections by side, the active tab over its neighbours, rotated side texts, the
// arrows' spin adapter, one redraw per selection, and pages showing their control's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/controls/TabControls.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/TabControl.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/adapters/PageControlWnd.h"
#include "skin/adapters/SpinWnd.h"
#include "skin/adapters/TabControlWnd.h"
#include "skin/adapters/tests/AdapterPixels.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/SectionPaint.h"

namespace skin::testing {
namespace {

using namespace win;

// Makes tab controls on the host window and puts adapters on them. A test creates a control with
// RawTabs or from the class library, hands it to Adapt, which attaches and paints at once, and
// then compares the adapter's rectangles with the pixels of a Shot. Adapters and their data stay
// in the fixture's lists until the test ends.
class TabAdapter : public AdapterPixelTest {
protected:
  ~TabAdapter() override {
    // The order matters: the page adapters go first, then the adapters made here, and last the
    // data that some of them were given a pointer to.
    PageAdapterList().clear();
    for (TacMainWnd* adapter : adapters) delete adapter;
    adapters.clear();
    datas.clear();
  }
  // An empty caption list gives a control without tabs.
  HWND RawTabs(DWORD Style, const gui::TRect& R, std::vector<const char*> Captions) {
    HWND wnd = RawChild(WC_TABCONTROLA, "", Style, R);
    for (size_t i = 0; i < Captions.size(); ++i) {
      TCITEMA item{};
      item.mask = TCIF_TEXT;
      // The field is not const because the same structure also serves for reading a text back;
      // inserting only reads from it.
      item.pszText = const_cast<char*>(Captions[i]);
      SendMessageA(wnd, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    return wnd;
  }
  template <class T = TacTabControlWnd>
  T* Adapt(HWND Wnd, gui::TControl* Control = nullptr) {
    // A raw window is attached with null data; only a class-library control gets a TsCommonData,
    // kept alive in datas.
    TsCommonData* data = nullptr;
    if (Control) {
      datas.push_back(std::make_unique<TsCommonData>(Control, true));
      data = datas.back().get();
    }
    T* adapter = TacMainWnd::CreateAdapter<T>(Wnd, data, manager.get(), "");
    adapters.push_back(adapter);
    // RDW_UPDATENOW paints before the call returns, so a picture taken right after Adapt already
    // shows the skin.
    RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return adapter;
  }
  const TsSkinArrays& Skin() { return manager->Skin(); }
  // The box of the pixels inside R that differ from the colour most of them have.
  static TBox InkBox(Surface& S, const gui::TRect& R) {
    // Counting the colours finds the ground without knowing the skin: the most frequent one is
    // taken. It works only where ink covers less of R than the ground does.
    std::map<uint32_t, int> counts;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x) ++counts[At(S, x, y)];
    const uint32_t ground =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    // Starts inside out, with left at R.right and so on, so that the first ink pixel sets all four
    // sides. Without ink it stays that way and counts as empty. Ink at (3,4) and (6,5) gives 3, 4,
    // 7, 6, with right and bottom exclusive.
    TBox box{R.right, R.bottom, R.left, R.top};
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x)
        if (At(S, x, y) != ground) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return box.Empty() ? TBox{} : box;
  }

  std::vector<std::unique_ptr<TsCommonData>> datas;
};

TEST_F(TabAdapter, WithoutTabsTheWholeControlIsACheckBox) {
  HWND wnd = RawTabs(0, gui::Bounds(30, 30, 160, 100), {});
  auto* tabs = Adapt(wnd);
  // The section name stays that of a page control; only the section index switches to the check
  // box.
  EXPECT_EQ(tabs->CommonData->SkinSection(), "PAGECONTROL");
  EXPECT_EQ(tabs->TabsRect(), gui::Rect(0, 0, 160, 100));
  const int checkBox = SectionIndexOf(&Skin(), "CHECKBOX");
  EXPECT_EQ(tabs->CommonData->FSectionIndex, checkBox);
  auto image = graphics::MakeBitmap32(160, 100);
  // The expected picture is painted directly from the section, with the control's place in the
  // host, 30,30, as offset, so that a see-through part would pick up the same piece of the parent.
  PaintSectionItem(checkBox, "CHECKBOX", GetWindowParentCache(wnd), -1, -1, manager.get(), image.get(), {30, 30},
                   gui::Rect(0, 0, 160, 100), 0);
  Surface shot = Shot(wnd);
  // An empty box means that not one pixel differs.
  EXPECT_EQ(Differences(shot, image.get()), TBox{});
}

// What one side of the control must use: the section for the page, the one for its tabs, and
// whether the tabs are stacked, which decides the direction of growth and of the text.
struct TSideCase {
  const char* Name;
  DWORD Style;
  const char* PageSection;
  const char* TabSection;
  bool Vertical;
};
class TabSides : public TabAdapter, public ::testing::WithParamInterface<TSideCase> {};

TEST_P(TabSides, EachSideHasItsSectionsAndTheActiveTabIsPaintedLastGrownByTwo) {
  const TSideCase& c = GetParam();
  HWND wnd = RawTabs(c.Style, gui::Bounds(30, 30, 260, 170), {"One", "Two", "Three"});
  // The middle tab is selected so that it has a neighbour on both sides to overlap.
  SendMessageA(wnd, TCM_SETCURSEL, 1, 0);
  auto* tabs = Adapt(wnd);
  EXPECT_EQ(tabs->CommonData->FSectionIndex, SectionIndexOf(&Skin(), c.PageSection));
  EXPECT_EQ(tabs->CommonData->SkinSection(), "PAGECONTROL");
  Surface shot = Shot(wnd);
  const uint32_t active = MaskStateColor(c.TabSection, "BORDERSMASK", 2), normal = MaskStateColor(c.TabSection, "BORDERSMASK", 0);
  // If the two states had the same colour, the pixel checks below would pass whatever was painted.
  ASSERT_NE(active, normal);
  const gui::TRect a = tabs->SkinTabRect(1, true), item = tabs->GetTabRect(1);
  if (!c.Vertical) {
    // The active tab grows along the strip: an item from 60 to 110 is painted from 58 to 112.
    EXPECT_EQ(a.left, item.left - 2);
    EXPECT_EQ(a.right, item.right + 2);
  } else {
    EXPECT_EQ(a.top, item.top - 2);
  }
  // Every edge of the active tab shows its pressed image, the neighbours' edges stay normal.
  const int mx = (a.left + a.right) / 2, my = (a.top + a.bottom) / 2;
  // Samples lie one pixel inside the outermost one. As right and bottom are exclusive, that is
  // left + 1 on one side and right - 2 on the other.
  EXPECT_EQ(At(shot, a.left + 1, my), active);
  EXPECT_EQ(At(shot, a.right - 2, my), active);
  EXPECT_EQ(At(shot, mx, a.top + 1), active);
  EXPECT_EQ(At(shot, mx, a.bottom - 2), active);
  for (int other : {0, 2}) {
    const gui::TRect r = tabs->SkinTabRect(other, false);
    // The neighbours are sampled on the edge away from the page: the right one for tabs on the
    // right, the left one for tabs on the left. The grown active tab may cover the edges facing
    // it.
    const int x = c.Vertical ? (c.Style & TCS_RIGHT ? r.right - 2 : r.left + 1) : (r.left + r.right) / 2;
    const int y = c.Vertical ? (r.top + r.bottom) / 2 : (c.Style & TCS_BOTTOM ? r.bottom - 2 : r.top + 1);
    EXPECT_EQ(At(shot, x, y), normal) << "tab " << other;
  }
  // Side tabs write their text along the tab.
  const TBox ink = InkBox(shot, gui::Rect(a.left + 4, a.top + 4, a.right - 4, a.bottom - 4));
  ASSERT_FALSE(ink.Empty());
  // The caption is longer than it is high, so the longer side of its box tells which way it runs.
  if (c.Vertical) EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
  else EXPECT_GT(ink.right - ink.left, ink.bottom - ink.top);
  SaveHost(std::string("adapter_tabs_") + c.Name + ".png");
}

// The side cases add TCS_MULTILINE because the system supports vertical tabs only together with
// it.
INSTANTIATE_TEST_SUITE_P(
    Sides, TabSides,
    ::testing::Values(TSideCase{"Top", 0, "PAGECONTROL", "TABTOP", false},
                      TSideCase{"Bottom", TCS_BOTTOM, "PAGECONTROLBOTTOM", "TABBOTTOM", false},
                      TSideCase{"Left", TCS_VERTICAL | TCS_MULTILINE, "PAGECONTROLLEFT", "TABLEFT", true},
                      TSideCase{"Right", TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE, "PAGECONTROLRIGHT", "TABRIGHT",
                                true}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TRowCase {
  const char* Name;
  DWORD Style;
};
class TabRows : public TabAdapter, public ::testing::WithParamInterface<TRowCase> {};

TEST_P(TabRows, RowsAreCountedFromTheFarSideAndASingleRowIsRowOne) {
  // Six captions do not fit into 150 pixels, which forces a second row; the assertion on the row
  // count guards this.
  HWND wnd = RawTabs(GetParam().Style | TCS_MULTILINE, gui::Bounds(20, 20, 150, 160),
                     {"General", "View", "Advanced", "Help", "More", "Last"});
  auto* tabs = Adapt(wnd);
  const int rows = int(SendMessageA(wnd, TCM_GETROWCOUNT, 0, 0));
  ASSERT_GE(rows, 2);
  // Row 1 lies farthest from the page.
  std::set<int> edges;
  // Tabs of one row share their top, so the set holds one entry a row, sorted from the uppermost
  // down.
  for (int i = 0; i < tabs->TabCount(); ++i) edges.insert(tabs->GetTabRect(i).top);
  ASSERT_EQ(int(edges.size()), rows);
  const bool bottom = GetParam().Style & TCS_BOTTOM;
  for (int i = 0; i < tabs->TabCount(); ++i) {
    const int rank = int(std::distance(edges.begin(), edges.find(tabs->GetTabRect(i).top)));
    // With two rows on a top strip, ranks 0 and 1 are rows 1 and 2. On a bottom strip the page
    // lies above, so the same ranks are rows 2 and 1.
    EXPECT_EQ(tabs->TabRow(i), bottom ? rows - rank : rank + 1) << "tab " << i;
  }
  SaveHost(std::string("adapter_tabs_rows_") + GetParam().Name + ".png");
  // Without TCS_MULTILINE the control keeps a single row even though the captions are wider than
  // it is.
  HWND single = RawTabs(GetParam().Style, gui::Bounds(190, 20, 150, 100), {"General", "View", "Advanced", "Help"});
  auto* one = Adapt(single);
  for (int i = 0; i < one->TabCount(); ++i) EXPECT_EQ(one->TabRow(i), 1);
}

INSTANTIATE_TEST_SUITE_P(Strips, TabRows, ::testing::Values(TRowCase{"Top", 0}, TRowCase{"Bottom", TCS_BOTTOM}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Escapement is in tenths of a degree: -900 is a quarter turn clockwise, and -2700 ends up a
// quarter turn the other way.
struct TFontCase {
  const char* Face;
  int Escapement;
  bool Italic;
  const char* Drawn;
};
class RotatedFonts : public ::testing::TestWithParam<TFontCase> {};

TEST_P(RotatedFonts, SideTabsTurnTheirFontAndDrawMSSansSerifAsArial) {
  gui::TFont font;
  font.SetName(GetParam().Face);
  font.SetHeight(-13);
  font.SetStyle(GetParam().Italic ? gui::TFontStyles{gui::fsBold, gui::fsItalic} : gui::TFontStyles{gui::fsBold});
  const LOGFONTA log = RotatedTabFont(font, GetParam().Escapement);
  // A bitmap font such as MS Sans Serif cannot be turned, so a scalable face has to stand in;
  // Tahoma keeps its name.
  EXPECT_STREQ(log.lfFaceName, GetParam().Drawn);
  EXPECT_EQ(log.lfEscapement, GetParam().Escapement);
  EXPECT_EQ(log.lfOrientation, GetParam().Escapement);
  EXPECT_EQ(log.lfHeight, -13);
  // Each case sets fsBold, yet the weight must come out normal; of the styles set here only italic
  // is carried over.
  EXPECT_EQ(log.lfWeight, 400);
  EXPECT_EQ(bool(log.lfItalic), GetParam().Italic);
}

INSTANTIATE_TEST_SUITE_P(Faces, RotatedFonts,
                         ::testing::Values(TFontCase{"MS Sans Serif", -2700, false, "Arial"},
                                           TFontCase{"MS Sans Serif", -900, true, "Arial"},
                                           TFontCase{"Tahoma", -900, false, "Tahoma"}));

TEST_F(TabAdapter, ArrowsMadeByAResizeGetASpinAdapterOnTheNextSize) {
  // At 320 pixels all four tabs fit, so the control has no arrows yet.
  HWND wnd = RawTabs(0, gui::Bounds(20, 20, 320, 80), {"General", "View", "Advanced", "Help"});
  auto* tabs = Adapt(wnd);
  EXPECT_EQ(FindWindowExA(wnd, nullptr, "msctls_updown32", nullptr), nullptr);
  EXPECT_EQ(tabs->UpDownAdapter, nullptr);
  SetWindowPos(wnd, nullptr, 0, 0, 120, 80, SWP_NOMOVE | SWP_NOZORDER);
  // The adapter may attach only while queued messages are handled, so the arrows are looked up
  // after the queue has drained.
  session.PumpUntilIdle();
  HWND arrows = FindWindowExA(wnd, nullptr, "msctls_updown32", nullptr);
  ASSERT_NE(arrows, nullptr);
  ASSERT_NE(tabs->UpDownAdapter, nullptr);
  EXPECT_EQ(tabs->UpDownAdapter->Handle, arrows);
  EXPECT_EQ(tabs->UpDownAdapter->CommonData->SkinSection(), "UPDOWNBTN");
  // Asks the arrows' window itself, which shows that the adapter is really in its chain and not
  // merely stored in the tab adapter.
  EXPECT_EQ(SendSkinCmd(arrows, SMC_ISSKINNED, 0), 1);
  // Wide again: the arrows go, and their adapter with them.
  SetWindowPos(wnd, nullptr, 0, 0, 320, 80, SWP_NOMOVE | SWP_NOZORDER);
  session.PumpUntilIdle();
  EXPECT_EQ(FindWindowExA(wnd, nullptr, "msctls_updown32", nullptr), nullptr);
  // The pointer must be cleared too, or it would refer to an adapter whose window is gone.
  EXPECT_EQ(tabs->UpDownAdapter, nullptr);
}

// Counts the paints that reach the control.
class TCountingTabsWnd : public TacTabControlWnd {
public:
  using TacTabControlWnd::TacTabControlWnd;
  void SkinWndProc(gui::TMessage& Message) override {
    // Each full redraw begins by erasing the background, so erasures stand for redraws.
    if (Message.Msg == WM_ERASEBKGND) ++Erases;
    TacTabControlWnd::SkinWndProc(Message);
  }
  int Erases = 0;
};

TEST_F(TabAdapter, SelectingATabRedrawsOnceAfterTheSelectionChanged) {
  HWND wnd = RawTabs(0, gui::Bounds(30, 30, 240, 120), {"One", "Two", "Three"});
  auto* tabs = Adapt<TCountingTabsWnd>(wnd);
  session.PumpUntilIdle();
  // Adapt has already painted the control, so the count starts anew just before the selection.
  tabs->Erases = 0;
  SendMessageA(wnd, TCM_SETCURSEL, 2, 0);
  session.PumpUntilIdle();
  EXPECT_EQ(tabs->Erases, 1);
  EXPECT_EQ(tabs->ActiveTab(), 2);
  Surface shot = Shot(wnd);
  const gui::TRect a = tabs->SkinTabRect(2, true);
  EXPECT_EQ(At(shot, a.left + 1, (a.top + a.bottom) / 2), MaskStateColor("TABTOP", "BORDERSMASK", 2));
  // The new tab alone would not prove a full redraw; tab 0 must show its normal image as well.
  const gui::TRect old = tabs->SkinTabRect(0, false);
  EXPECT_EQ(At(shot, (old.left + old.right) / 2, old.top + 1), MaskStateColor("TABTOP", "BORDERSMASK", 0));
}

TEST_F(TabAdapter, APageShowsItsControlsColourAndAThreePixelEdgeOfItsPicture) {
  auto* pages = new gui::TPageControl(host);
  pages->SetParent(host);
  pages->SetBounds(20, 20, 300, 190);
  for (const char* caption : {"First", "Second"}) {
    auto* sheet = new gui::TTabSheet(host);
    sheet->SetPageControl(pages);
    sheet->SetCaption(caption);
  }
  pages->SetActivePageIndex(0);
  session.PumpUntilIdle();
  auto* control = Adapt<TacPageControlWnd>(pages->Handle(), pages);
  // The hidden page has no window yet; it gets its adapter when it is made.
  EXPECT_EQ(PageAdapterList().size(), 1u);
  // Showing the second page makes its window, and the page control's adapter has to notice that
  // without another call from the test.
  pages->SetActivePageIndex(1);
  session.PumpUntilIdle();
  ASSERT_EQ(PageAdapterList().size(), 2u);
  pages->SetActivePageIndex(0);
  session.PumpUntilIdle();
  // One adapter a page, however often the pages are attached.
  control->AttachPages();
  // A frame paint is another occasion at which pages could be attached twice, so the count is
  // checked after it as well.
  SendMessageA(pages->Handle(), WM_NCPAINT, 0, 0);
  EXPECT_EQ(PageAdapterList().size(), 2u);
  gui::TTabSheet* sheet = pages->Pages(0);
  RedrawWindow(pages->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // The page control answers with its colour and its picture.
  TacBgInfo info;
  QueryWindowBg(info, pages->Handle(), false);
  ASSERT_EQ(info.BgType, btFill);
  ASSERT_NE(info.Bmp, nullptr);
  Surface shot = Shot(sheet->Handle());
  gui::TBitmap* picture = control->CommonData->Cache();
  // The page's place in its control moves a pixel of the page to the matching pixel of the
  // control's picture.
  const int x = sheet->Left(), y = sheet->Top();
  int edge = 0, fill = 0;
  for (int row = 0; row < shot.height; ++row)
    for (int col = 0; col < shot.width; col += 7) {
      // The top three rows must repeat the control's picture; the rows below must have the plain
      // colour it answered with. Each match adds one.
      if (row < 3) edge += At(shot, col, row) == BitmapRgb(picture, x + col, y + row);
      else fill += At(shot, col, row) == uint32_t(info.Color);
    }
  // Every seventh column is sampled, starting with column 0, so the number is rounded up: a width
  // of 15 gives columns 0, 7 and 14, and (15 + 6) / 7 is 3.
  const int columns = (shot.width + 6) / 7;
  EXPECT_EQ(edge, 3 * columns);
  EXPECT_EQ(fill, (shot.height - 3) * columns);
  // The page passes its children's questions on, moved to its place.
  TacBgInfo asked;
  asked.PleaseDraw = 0;
  SendSkinCmd(sheet->Handle(), SMC_GETBGINFO, reinterpret_cast<LPARAM>(&asked));
  // Both answers describe the same background, so their offsets may differ only by the page's
  // position in the control.
  EXPECT_EQ(asked.Offset.x - info.Offset.x, x);
  EXPECT_EQ(asked.Offset.y - info.Offset.y, y);
  SaveHost("adapter_pagecontrol.png");
}

}  // namespace
}  // namespace skin::testing
