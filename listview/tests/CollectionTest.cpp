// The collections' list operations as the control hears of them, and the visible lists
// that must never hand out a freed item.
#include <gtest/gtest.h>

#include "listview/tests/ListviewTestKit.h"
#include "platform/gui/Forms.h"

namespace lv::testing {
namespace {

using Log = std::vector<std::string>;

// Checks how adding, deleting and clearing items shows up in the control's event log, in the
// stored indexes and in the two visible lists, and how the same operations reset the incremental
// search. Each event check starts from a log emptied by TakeLog. Updates and group locks are
// opened by hand to see what is put off: an update delays the structure event, a group lock delays
// the renumbering.
TEST_F(ListviewTest, AddAndDeleteReportTheStructureChangeAtOnceOrAtTheEndOfAnUpdate) {
  TTestGroup* group = lv->AddGroup(u"g");
  lv->TakeLog();
  lv->AddItem(group, u"a");
  EXPECT_EQ(lv->TakeLog(), (Log{"ItemStructureChange"}));
  lv->BeginUpdate();
  lv->AddItem(group, u"b");
  group->Items()->Delete(0);
  EXPECT_EQ(lv->TakeLog(), (Log{"ItemVisibilityChanged a", "ItemFreeing a"}));
  // The flag stands for both changes made in the update. EndUpdate clears it and logs one
  // ItemStructureChange for the two.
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
  // b must be in the group's list and in the collection's list, so that the delete has to remove
  // it from both.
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
  // Clear(false) left these items allocated, so the test frees them itself, once the update is
  // closed.
  for (TBriskCollectionItem* item : kept) item->Free();
}

TEST_F(ListviewTest, ClearUnselectsEveryItemOnceAndAnEmptyClearDoesNothing) {
  // Lets a and b be selected together, so the Clear has two items to unselect and may still log
  // ItemSelectionsChanged only once.
  lv->Selection()->MultiSelect = true;
  TTestGroup* group = lv->AddGroup(u"g");
  for (const char16_t* c : {u"a", u"b"}) lv->AddItem(group, c)->SetSelected(true);
  lv->TakeLog();
  group->Items()->Clear(true);
  const Log log = lv->TakeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "ItemSelectionsChanged"), 1) << ::testing::PrintToString(log);
  EXPECT_EQ(group->Items()->Count(), 0);
  // Taken when the collection is already empty: the second Clear must leave this count and the log
  // untouched.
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
  // b moved to place 0 but still stores 1 because of the lock. The forced call corrects it without
  // waiting for the Unlock.
  group->Items()->ReIndexItems(true);
  EXPECT_EQ(group->Items()->Items(0)->Index(), 0);
  lv->Groups()->Unlock();
}

struct ExceptionCatcher : gui::TObject {
  std::vector<std::string> Messages;
  // Copies the message text, so nothing refers to the exception once the handler returns.
  void Caught(gui::TObject*, gui::Exception& E) { Messages.push_back(E.Message()); }
};

TEST_F(ListviewTest, ResettingTheSearchStopsTheTimerAndAFailedKillIsReportedNotRaised) {
  TTestGroup* group = lv->AddGroup(u"g");
  TBriskIncrementalSearch* search = lv->IncrementalSearch();
  search->SearchText = u"ab";
  search->Flags = TBriskIncrementalSearch::Searching;
  search->ResetSearch();
  EXPECT_EQ(search->SearchText, u"");
  EXPECT_EQ(search->Flags, 0);

  ExceptionCatcher catcher;
  gui::Application->OnException = gui::Bind(&catcher, &ExceptionCatcher::Caught);
  search->Flags = TBriskIncrementalSearch::TimerRunning;
  search->TimerId = 0x7FFF1234;  // no such timer: the kill fails
  // Adding an item resets the search, which tries to kill the timer the flag claims. The failure
  // goes to the application's handler, and the item is still added.
  EXPECT_NO_THROW(lv->AddItem(group, u"a"));
  EXPECT_EQ(catcher.Messages, (std::vector<std::string>{"Can not Destroy Incremental Search Timer"}));
  EXPECT_EQ(search->Flags, 0);
  EXPECT_EQ(search->TimerId, 0u);
  EXPECT_EQ(NamesOf(group->Items()), (std::vector<std::string>{"a"}));
  group->Items()->Delete(0);  // the timer is stopped now: nothing more to report
  EXPECT_EQ(catcher.Messages.size(), 1u);
  // Removes the binding to catcher, a local object, before it is destroyed.
  gui::Application->OnException = {};
}

TEST_F(ListviewTest, TheSearchIsToldOfANewItemAndOfAResetUnlessItsModeIsOne) {
  // A second search on the same control, separate from the control's own, that only counts its
  // notices.
  struct TCounted : TBriskIncrementalSearch {
    using TBriskIncrementalSearch::TBriskIncrementalSearch;
    void Notify() override { ++Notified; }
    int Notified = 0;
  } search(lv);
  TTestItem* item = lv->AddItem(lv->AddGroup(u"g"), u"a");
  search.SetSearchItem(item);
  // The same item again gives no notice, so two calls count as 1.
  search.SetSearchItem(item);
  EXPECT_EQ(search.Notified, 1);
  search.SearchText = u"a";
  search.Flags = TBriskIncrementalSearch::Searching;
  search.ResetSearch();
  EXPECT_EQ(search.Notified, 2);
  EXPECT_EQ(search.SearchItem(), item);  // the reset keeps the item
  EXPECT_EQ(search.SearchText, u"");
  EXPECT_EQ(search.Flags, 0);
  search.Mode = 1;
  search.ResetSearch();
  EXPECT_EQ(search.Notified, 2);
  // Mode 1 kept the reset silent, but a changed search item is still told, which makes 3.
  search.SetSearchItem(nullptr);
  EXPECT_EQ(search.Notified, 3);
}

}  // namespace
}  // namespace lv::testing
