// The collections' list operations as the control hears of them, and the visible lists
// that must never hand out a freed item.
#include <gtest/gtest.h>

#include "listview/tests/ListviewTestKit.h"

namespace lv::testing {
namespace {

using Log = std::vector<std::string>;

TEST_F(ListviewTest, AddAndDeleteReportTheStructureChangeAtOnceOrAtTheEndOfAnUpdate) {
  TTestGroup* group = lv->AddGroup(u"g");
  lv->TakeLog();
  lv->AddItem(group, u"a");
  EXPECT_EQ(lv->TakeLog(), (Log{"ItemStructureChange"}));
  lv->BeginUpdate();
  lv->AddItem(group, u"b");
  group->Items()->Delete(0);
  EXPECT_EQ(lv->TakeLog(), (Log{"ItemVisibilityChanged a", "ItemFreeing a"}));
  EXPECT_TRUE(lv->States() & ebcsItemStructureChangedInUpdate);
  lv->EndUpdate();
  EXPECT_FALSE(lv->States() & ebcsItemStructureChangedInUpdate);
  EXPECT_EQ(lv->TakeLog(), (Log{"ItemStructureChange"}));
  EXPECT_EQ(NamesOf(group->Items()), (std::vector<std::string>{"b"}));
}

TEST_F(ListviewTest, ADeletedItemIsNeverMetInTheVisibleLists) {
  TTestGroup* group = lv->AddGroup(u"g");
  for (const char16_t* c : {u"a", u"b", u"c"}) lv->AddItem(group, c);
  // As a layout leaves them.
  for (int i = 0; i < 3; ++i) group->VisibleItems().push_back(group->Items()->Items(i));
  group->Items()->VisibleList() = group->Items()->List();
  lv->BeginUpdate();  // the layout that would drop it waits
  TBriskItem* b = group->Items()->Items(1);
  group->Items()->Delete(1);
  for (TBriskItem* item : group->VisibleItems()) EXPECT_NE(item, b);
  for (TBriskCollectionItem* item : group->Items()->VisibleList()) EXPECT_NE(item, b);
  EXPECT_EQ(group->Items()->Items(1)->Index(), 1);
  const std::vector<TBriskCollectionItem*> kept = group->Items()->List();
  group->Items()->Clear(false);  // the caller keeps the items
  EXPECT_EQ(group->VisibleCount(), 0);
  EXPECT_EQ(group->Items()->VisibleCount(), 0);
  lv->EndUpdate();
  for (TBriskCollectionItem* item : kept) item->Free();
}

TEST_F(ListviewTest, ClearUnselectsEveryItemOnceAndAnEmptyClearDoesNothing) {
  lv->Selection()->MultiSelect = true;
  TTestGroup* group = lv->AddGroup(u"g");
  for (const char16_t* c : {u"a", u"b"}) lv->AddItem(group, c)->SetSelected(true);
  lv->TakeLog();
  group->Items()->Clear(true);
  const Log log = lv->TakeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "ItemSelectionsChanged"), 1) << ::testing::PrintToString(log);
  EXPECT_EQ(group->Items()->Count(), 0);
  const int updates = lv->UpdateCount();
  group->Items()->Clear(true);
  EXPECT_EQ(lv->TakeLog(), Log{});
  EXPECT_EQ(lv->UpdateCount(), updates);
}

TEST_F(ListviewTest, ReIndexWaitsForTheGroupLockUnlessForced) {
  TTestGroup* group = lv->AddGroup(u"g");
  for (const char16_t* c : {u"a", u"b", u"c"}) lv->AddItem(group, c);
  lv->Groups()->Lock();
  group->Items()->Delete(0);
  EXPECT_EQ(group->Items()->Items(0)->Index(), 1);  // still the old place
  group->Items()->ReIndexItems(true);
  EXPECT_EQ(group->Items()->Items(0)->Index(), 0);
  lv->Groups()->Unlock();
}

}  // namespace
}  // namespace lv::testing
