// The collections' list operations as the control hears of them, and the visible lists
// that must never hand out a freed item.
#include <gtest/gtest.h>

#include <functional>

#include "listview/tests/ListviewTestKit.h"
#include "platform/gui/forms/Forms.h"

namespace lv::testing {
namespace {

using Log = std::vector<std::string>;

// Puts a recording list view through changes to its groups, items, columns and incremental search,
// then compares the event log, counts and pointers with what is expected. The event tests empty
// the log with TakeLog first, so the next read holds only the step under test. The visible-list
// tests ask the collections for their first, last, next and previous visible member after
// deleting, hiding or locking. The search tests set the search's fields by hand and then cause the
// reset that must clear them.
TEST_F(ListviewTest, AddAndDeleteReportTheStructureChangeAtOnceOrAtTheEndOfAnUpdate) {
  TTestGroup* group = lv->AddGroup(u"g");
  lv->TakeLog();
  lv->AddItem(group, u"a");
  EXPECT_EQ(lv->TakeLog(), (Log{"ItemStructureChange"}));
  lv->BeginUpdate();
  // An add and a delete fall inside one update. The deleted item's own events come at once, while
  // the structure change is only kept as a flag in States and told a single time by EndUpdate.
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
  // The item is freed by the Delete below, so from there on this pointer is only compared and
  // never read through.
  TBriskItem* b = group->Items()->Items(1);
  group->Items()->Delete(1);
  for (TBriskItem* item : group->VisibleItems()) EXPECT_NE(item, b);
  for (TBriskCollectionItem* item : group->Items()->VisibleList()) EXPECT_NE(item, b);
  // c moved from place 2 to place 1 and its stored index follows at once: an open update doesn't
  // hold this back, unlike a lock on the groups.
  EXPECT_EQ(group->Items()->Items(1)->Index(), 1);
  // Copied before the Clear empties the list. With false the items stay allocated, and the test
  // needs this copy to reach and free them at the end.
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
  // Under this lock a delete shifts the list but not the stored indexes: b sits at place 0 and
  // still answers 1. Passing true renumbers although the lock is still held.
  lv->Groups()->Lock();
  group->Items()->Delete(0);
  EXPECT_EQ(group->Items()->Items(0)->Index(), 1);  // still the old place
  group->Items()->ReIndexItems(true);
  EXPECT_EQ(group->Items()->Items(0)->Index(), 0);
  lv->Groups()->Unlock();
}

// The visible list of a group's items as the icon view's layout keeps it, and the walks by
// the Visible flags, over items "a" to "e" after each setup. "nil" is no item.
struct VisibleWalk {
  const char* Name;
  // Runs after the items are added and before the walks are checked. It gets the control too,
  // because some cases lock the control's groups.
  std::function<void(TRecordingListview*, TBriskItems*)> Setup;
  const char* First;
  const char* Last;
  int Count;
  // NextVisible and PrevVisible of the first item named, the answer second.
  std::vector<std::pair<const char*, const char*>> Next, Prev;
};

class VisibleWalks : public ListviewTest, public ::testing::WithParamInterface<VisibleWalk> {
protected:
  VisibleWalks() {
    lv->ItemView = lv->GroupGrid = nullptr;  // the icon view's own layout
    group = lv->AddGroup(u"g");
  }
  // Searches the full list, so a hidden item can start a walk. A name no item has, such as "nil",
  // gives null, which is how the table asks for the neighbour of no item.
  TBriskCollectionItem* Named(const char* Name) {
    for (TBriskCollectionItem* item : group->Items()->List())
      if (NameOf(item) == Name) return item;
    return nullptr;
  }
  TTestGroup* group;
};

// Takes places in the list as it stands at the call. Hiding doesn't shift them, so several can be
// given together, but a delete before it does.
void HideItems(TBriskItems* Items, std::initializer_list<int> Indexes) {
  for (int i : Indexes) Items->Items(i)->SetVisible(false);
}

TEST_P(VisibleWalks, AnswerAtTheEndsAndBetween) {
  const VisibleWalk& c = GetParam();
  // Name is a char pointer, so it becomes a string to compare the text and not the addresses.
  if (std::string(c.Name) != "Empty")
    for (const char16_t* caption : {u"a", u"b", u"c", u"d", u"e"}) lv->AddItem(group, caption);
  c.Setup(lv, group->Items());
  TBriskItems* items = group->Items();
  EXPECT_EQ(NameOf(items->FirstVisible()), c.First);
  EXPECT_EQ(NameOf(items->LastVisible()), c.Last);
  EXPECT_EQ(items->VisibleCount(), c.Count);
  // The start may itself be hidden: with a and e hidden, the next after a is b and the one before
  // e is d.
  for (const auto& [from, to] : c.Next) EXPECT_EQ(NameOf(items->NextVisible(Named(from))), to) << "after " << from;
  for (const auto& [from, to] : c.Prev) EXPECT_EQ(NameOf(items->PrevVisible(Named(from))), to) << "before " << from;
}

INSTANTIATE_TEST_SUITE_P(
    Collections, VisibleWalks,
    ::testing::Values(
        VisibleWalk{"Empty", [](TRecordingListview*, TBriskItems*) {}, "nil", "nil", 0, {{"nil", "nil"}}, {{"nil", "nil"}}},
        VisibleWalk{"AllVisible", [](TRecordingListview*, TBriskItems*) {}, "a", "e", 5,
                    {{"a", "b"}, {"e", "nil"}, {"nil", "nil"}}, {{"a", "nil"}, {"e", "d"}}},
        VisibleWalk{"AllHidden", [](TRecordingListview*, TBriskItems* I) { HideItems(I, {0, 1, 2, 3, 4}); }, "nil", "nil", 0,
                    {{"a", "nil"}}, {{"e", "nil"}}},
        VisibleWalk{"FirstAndLastHidden", [](TRecordingListview*, TBriskItems* I) { HideItems(I, {0, 4}); }, "b", "d", 3,
                    {{"a", "b"}, {"d", "nil"}}, {{"e", "d"}, {"b", "nil"}}},
        VisibleWalk{"OneVisible", [](TRecordingListview*, TBriskItems* I) { HideItems(I, {0, 1, 3, 4}); }, "c", "c", 1,
                    {{"a", "c"}, {"c", "nil"}}, {{"e", "c"}, {"c", "nil"}}},
        VisibleWalk{"AfterDelete",
                    [](TRecordingListview*, TBriskItems* I) {
                      // Leaves a, c, d, e, so place 1 is now c. Hiding it leaves a, d and e
                      // visible, and both walks step over c.
                      I->Delete(1);
                      HideItems(I, {1});
                    },
                    "a", "e", 3, {{"a", "d"}}, {{"d", "a"}}},
        // Under the groups' lock the items' cached indexes wait: the walks still start
        // where the item now is.
        VisibleWalk{"WhileReIndexingWaits",
                    [](TRecordingListview* L, TBriskItems* I) {
                      // With a and b gone, c is at place 0 but may still store index 2. A walk
                      // trusting that 2 would go on from place 3, past the end of three items, and
                      // miss d.
                      L->Groups()->Lock();
                      I->Delete(0);
                      I->Delete(0);
                      L->Groups()->Unlock();
                    },
                    "c", "e", 3, {{"c", "d"}, {"d", "e"}}, {{"d", "c"}, {"e", "d"}}},
        VisibleWalk{"AfterReIndex",
                    [](TRecordingListview* L, TBriskItems* I) {
                      // Deleting a leaves b, c, d, e, renumbered 0 to 3 by the forced call. Hiding
                      // place 1 takes out c, so the next after b is d.
                      L->Groups()->Lock();
                      I->Delete(0);
                      L->Groups()->Unlock();
                      I->ReIndexItems(true);
                      HideItems(I, {1});
                    },
                    "b", "e", 3, {{"b", "d"}}, {{"d", "b"}}},
        VisibleWalk{"MakeAllVisibleAfterHidingEveryOther",
                    [](TRecordingListview*, TBriskItems* I) {
                      HideItems(I, {0, 2, 4});
                      I->MakeAllVisible();
                    },
                    "a", "e", 5, {{"a", "b"}, {"b", "c"}}, {{"c", "b"}, {"b", "a"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ListviewTest, VisibleListsOfGroupsAndColumnsFollowTheirLayouts) {
  TTestGroup* a = lv->AddGroup(u"a");
  TTestGroup* b = lv->AddGroup(u"b");
  TTestGroup* c = lv->AddGroup(u"c");
  // Hiding or showing a group's items rebuilds the layout.
  for (TTestGroup* group : {a, b, c}) lv->AddItem(group, u"i");
  TBriskGroups* groups = lv->Groups();
  a->SetVisible(false);
  EXPECT_EQ(groups->FirstVisible(), b);
  EXPECT_EQ(groups->LastVisible(), c);
  EXPECT_EQ(groups->NextVisible(a), b);
  EXPECT_EQ(groups->PrevVisible(b), nullptr);
  groups->MakeAllVisible();
  EXPECT_EQ(groups->FirstVisible(), a);
  EXPECT_EQ(groups->VisibleCount(), 3);
  // The columns in display order, the hidden ones left out, once the header is laid out.
  TTestColumn* x = lv->AddColumn(u"x");
  TTestColumn* y = lv->AddColumn(u"y");
  TTestColumn* z = lv->AddColumn(u"z");
  // The display order becomes z, x, y, and without y it is z, x. The collection order stays x, y,
  // z, so x is the last visible column and still has z as its next.
  z->SetPosition(0);
  y->SetVisible(false);
  lv->Header()->Rebuild(false);
  TBriskColumns* columns = lv->Header()->Columns();
  EXPECT_EQ(columns->FirstVisible(), z);
  EXPECT_EQ(columns->LastVisible(), x);
  EXPECT_EQ(columns->VisibleCount(), 2);
  EXPECT_EQ(columns->NextVisible(x), z);  // the walks go by collection order
  EXPECT_EQ(columns->PrevVisible(z), x);
  columns->MakeAllVisible();
  lv->Header()->Rebuild(false);
  EXPECT_EQ(columns->VisibleCount(), 3);
}

struct ExceptionCatcher : gui::TObject {
  std::vector<std::string> Messages;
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
  // The flag claims a running timer, so the reset caused by AddItem tries to kill it. The kill
  // fails, but the add completes, and flag and id are cleared, or the later Delete would report
  // the same failure again.
  search->Flags = TBriskIncrementalSearch::TimerRunning;
  search->TimerId = 0x7FFF1234;  // no such timer: the kill fails
  EXPECT_NO_THROW(lv->AddItem(group, u"a"));
  EXPECT_EQ(catcher.Messages, (std::vector<std::string>{"Can not Destroy Incremental Search Timer"}));
  EXPECT_EQ(search->Flags, 0);
  EXPECT_EQ(search->TimerId, 0u);
  EXPECT_EQ(NamesOf(group->Items()), (std::vector<std::string>{"a"}));
  group->Items()->Delete(0);  // the timer is stopped now: nothing more to report
  EXPECT_EQ(catcher.Messages.size(), 1u);
  // The handler is bound to a local object, so it must be taken off the global application before
  // catcher goes out of scope.
  gui::Application->OnException = {};
}

TEST_F(ListviewTest, TheSearchIsToldOfANewItemAndOfAResetUnlessItsModeIsOne) {
  struct TCounted : TBriskIncrementalSearch {
    using TBriskIncrementalSearch::TBriskIncrementalSearch;
    void Notify() override { ++Notified; }
    int Notified = 0;
  } search(lv);
  TTestItem* item = lv->AddItem(lv->AddGroup(u"g"), u"a");
  search.SetSearchItem(item);
  search.SetSearchItem(item);
  EXPECT_EQ(search.Notified, 1);
  search.SearchText = u"a";
  search.Flags = TBriskIncrementalSearch::Searching;
  search.ResetSearch();
  EXPECT_EQ(search.Notified, 2);
  EXPECT_EQ(search.SearchItem(), item);  // the reset keeps the item
  EXPECT_EQ(search.SearchText, u"");
  EXPECT_EQ(search.Flags, 0);
  // Mode 1 silences only the reset: the count stays at 2 there, while changing the search item,
  // even to null, still raises it to 3.
  search.Mode = 1;
  search.ResetSearch();
  EXPECT_EQ(search.Notified, 2);
  search.SetSearchItem(nullptr);
  EXPECT_EQ(search.Notified, 3);
}

}  // namespace
}  // namespace lv::testing
