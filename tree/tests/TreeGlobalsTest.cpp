// What the first tree sets up for all: check image lists, cursors, timer period, clipboard
// format; and turning resource strips into image lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/user/controls/ImageList.h"
#include "platform/win/user/Clipboard.h"
#include "tree/core/CheckImages.h"
#include "tree/dragdrop/TreeClipboardFormats.h"
#include "tree/tests/TreeTestKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using win::RGB;

using TreeGlobalsTest = TreeTest;

constexpr TCheckImageKind kListKinds[] = {ckLightCheck, ckDarkCheck, ckLightTick, ckDarkTick, ckFlat,
                                          ckXP,         ckSystemFlat, ckSystemDefault};

TEST_F(TreeGlobalsTest, TheFirstTreeSetsTheSharedStructuresUpOnce) {
  MakeTree();
  const TTreeGlobals& g = TreeGlobals();
  ASSERT_TRUE(g.SetUp);
  std::vector<TCustomImageList*> lists;
  for (TCheckImageKind kind : kListKinds) lists.push_back(CheckImageListFor(kind));
  lists.push_back(g.UtilityImages);
  ASSERT_EQ(lists.size(), 9u);
  for (size_t i = 0; i + 1 < lists.size(); ++i) {
    ASSERT_NE(lists[i], nullptr) << i;
    EXPECT_EQ(lists[i]->Count(), 25) << i;
  }
  EXPECT_EQ(g.UtilityImages->Count(), 9);
  EXPECT_EQ(g.LightCheckImages->Width(), 16);
  EXPECT_EQ(g.SystemCheckImages->Width(), win::GetSystemMetrics(win::SM_CXMENUCHECK) + 3);
  EXPECT_EQ(CheckImageListFor(ckCustom), nullptr);

  EXPECT_EQ(win::ActiveTimerPeriod(), 1u);
  EXPECT_TRUE(g.NeedToUnitialize);
  EXPECT_GE(win::OleInitializeCount(), 1u);
  EXPECT_NE(g.CF_VTREFERENCE, 0u);
  EXPECT_EQ(win::RegisterClipboardFormatA("Virtual Tree Reference"), g.CF_VTREFERENCE);
  // The split cursors are the module's own, not the arrow every unknown cursor shows.
  EXPECT_NE(Screen->Cursors(crHeaderSplit), Screen->Cursors(crDefault));
  EXPECT_NE(Screen->Cursors(crVertSplit), Screen->Cursors(crDefault));
  EXPECT_NE(Screen->Cursors(crHeaderSplit), Screen->Cursors(crVertSplit));

  MakeTree();  // a second tree shares what the first made
  for (size_t i = 0; i + 1 < lists.size(); ++i) EXPECT_EQ(CheckImageListFor(kListKinds[i]), lists[i]);
  // A new tree uses the light check images until CheckImageKind says otherwise.
  EXPECT_EQ(MakeTree()->CheckImages(), g.LightCheckImages);
}

// A start-up that fails before the timer period is set (a check strip that does not load)
// releases what it made: the release must give back no period it never took, here one that
// the rest of the program holds.
TEST_F(TreeGlobalsTest, AReleaseGivesBackOnlyThePeriodTheStartUpTook) {
  delete MakeTree();  // no tree may hold the lists the release frees
  ASSERT_TRUE(TreeGlobals().SetUp);
  ReleaseTreeGlobals();
  EXPECT_EQ(win::ActiveTimerPeriod(), 0u);
  ASSERT_EQ(win::timeBeginPeriod(1), win::TIMERR_NOERROR);  // someone else's
  ReleaseTreeGlobals();  // as the failed start-up's clean-up runs it
  EXPECT_EQ(win::ActiveTimerPeriod(), 1u);
  EXPECT_EQ(win::timeEndPeriod(1), win::TIMERR_NOERROR);
  // The next tree sets everything up again and takes its own period; its clipboard formats
  // are listed once each.
  MakeTree();
  EXPECT_TRUE(TreeGlobals().SetUp);
  EXPECT_EQ(win::ActiveTimerPeriod(), 1u);
  std::vector<std::pair<win::WORD, gui::TClass>> listed;
  for (const TClipboardFormatListEntry& entry : InternalClipboardFormats().Entries())
    listed.emplace_back(entry.Format.cfFormat, entry.OwnerClass);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << "a format listed twice";
}

TEST_F(TreeGlobalsTest, AMissingStripFailsNamingIt) {
  MakeTree();
  TImageList list;
  try {
    LoadImageStrip(&list, "VT_NO_SUCH_STRIP", true);
    FAIL() << "no error";
  } catch (const EAssertionFailed& e) {
    EXPECT_NE(e.Message().find("Internal image \"VT_NO_SUCH_STRIP\" is missing or corrupt. (TreeControl, line "),
              std::string::npos)
        << e.Message();
  }
}

// White, silver and grey of a mapped strip become the window, face and shadow colours.
TEST_F(TreeGlobalsTest, MappingReplacesWhiteSilverAndGrey) {
  TBitmap plain, mapped;
  plain.LoadFromResourceName(HInstance, "VT_CHECK_LIGHT");
  mapped.LoadMappedResource(HInstance, "VT_CHECK_LIGHT");
  ASSERT_EQ(plain.Width(), 400);
  ASSERT_EQ(plain.Height(), 16);
  const std::pair<win::COLORREF, TColor> map[] = {
      {RGB(255, 255, 255), clWindow}, {RGB(192, 192, 192), clBtnFace}, {RGB(128, 128, 128), clBtnShadow}};
  int mappedPixels[3] = {};
  for (int y = 0; y < plain.Height(); ++y)
    for (int x = 0; x < plain.Width(); ++x) {
      const win::COLORREF before = ColorToRGB(plain.Canvas()->Pixels(x, y)), after = ColorToRGB(mapped.Canvas()->Pixels(x, y));
      win::COLORREF expected = before;
      for (size_t i = 0; i < 3; ++i)
        if (before == map[i].first) {
          expected = ColorToRGB(map[i].second);
          ++mappedPixels[i];
        }
      ASSERT_EQ(after, expected) << x << "," << y;
    }
  for (int count : mappedPixels) EXPECT_GT(count, 0);
  EXPECT_NE(ColorToRGB(clBtnFace), RGB(192, 192, 192));  // the mapping is visible
}

TEST_F(TreeGlobalsTest, StripsGiveWidthDivHeightSquareImagesMaskedByTheTopLeftColour) {
  MakeTree();
  TImageList list;
  LoadImageStrip(&list, "VT_XPBUTTONPLUS", false);  // 9 x 9: one image
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Width(), 9);
  LoadImageStrip(&list, "VT_MOVEALL", false);  // a new strip replaces the images
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Width(), 32);
  // Image 0 of a check strip is all mask: drawn on blue, blue stays.
  TBitmap target;
  target.SetPixelFormat(pf24bit);
  target.SetWidth(16);
  target.SetHeight(16);
  target.Canvas()->Brush()->SetColor(clBlue);
  target.Canvas()->FillRect(Rect(0, 0, 16, 16));
  TreeGlobals().LightCheckImages->Draw(target.Canvas(), 0, 0, 0);
  EXPECT_EQ(ColorToRGB(target.Canvas()->Pixels(8, 8)), RGB(0, 0, 255));
  TreeGlobals().LightCheckImages->Draw(target.Canvas(), 0, 0, 9);  // an unchecked box: its frame shows
  EXPECT_NE(ColorToRGB(target.Canvas()->Pixels(1, 8)), RGB(0, 0, 255));
}

TEST_F(TreeGlobalsTest, ImageListColours) {
  EXPECT_EQ(ColorForImageList(clNone), win::CLR_NONE);
  EXPECT_EQ(ColorForImageList(clDefault), win::CLR_DEFAULT);
  EXPECT_EQ(ColorForImageList(clRed), RGB(255, 0, 0));
  EXPECT_EQ(ColorForImageList(clBtnFace), win::GetSysColor(win::COLOR_BTNFACE));
}

}  // namespace
}  // namespace vt::testing
