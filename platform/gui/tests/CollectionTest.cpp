/*
 * Checks a collection by logging the notifications and updates it sends and comparing the log with
 * exact lists. Items are made by the collection from the item class given to its constructor, and
 * AddItem gives them a caption that then identifies them in the log. Tests clear the log after
 * their setup, so the lists hold just what the step under test caused. The checks cover order and
 * indexes, nested updates, IDs, moves between collections, copying and name paths.
 */
#include "platform/gui/rtl/Collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/TestComponents.h"

namespace gui {
namespace {

using testing::ExpectRaises;
using testing::TTestItem;

// Records Notify and Update as "+Caption", "-Caption", "xCaption", "U(Caption)", "U()".
class TRecordingCollection : public TCollection {
  QUORVEX_CLASS(TRecordingCollection, TCollection)

public:
  // The item class makes Add and Insert create TTestItem objects, which the static casts in Item
  // and AddItem rely on.
  TRecordingCollection() : TCollection(TTestItem::StaticClass()) {}
  std::vector<std::string> Seen;
  TTestItem* Item(int i) const { return static_cast<TTestItem*>(Items(i)); }

protected:
  // An item freed directly is told of from its base destructor: no TTestItem any more ("?").
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    // Action is the index, so the marks must stay in the order of the enumeration's values 0, 1
    // and 2.
    static const char marks[] = {'+', '-', 'x'};
    const auto* item = dynamic_cast<TTestItem*>(Item);
    Seen.push_back(marks[Action] + (item ? item->Caption() : "?"));
  }
  void Update(TCollectionItem* Item) override {
    // A null item means that the collection as a whole changed, logged as "U()"; otherwise just
    // that one item did.
    Seen.push_back("U(" + (Item ? static_cast<TTestItem*>(Item)->Caption() : std::string()) + ")");
  }
};

TTestItem* AddItem(TCollection& c, const char* caption) {
  auto* item = static_cast<TTestItem*>(c.Add());
  // The caption comes after Add has already notified, so an addition is logged as a bare "+".
  item->SetCaption(caption);
  return item;
}

TEST(Collection, AddsInsertsAndDeletesWithNotifications) {
  TRecordingCollection c;
  TTestItem* a = AddItem(c, "a");
  AddItem(c, "b");
  // Inserting at 0 moves "a" to index 1 and "b" to index 2.
  c.Insert(0)->SetDisplayName("");
  c.Item(0)->SetCaption("front");
  ASSERT_EQ(c.Count(), 3);
  EXPECT_EQ(c.Item(1), a);
  EXPECT_EQ(a->Index(), 1);
  EXPECT_EQ(a->Collection(), &c);
  c.Seen.clear();
  c.Delete(1);
  // Deleting notifies twice, before and during the removal, and updates once at the end.
  EXPECT_EQ(c.Seen, (std::vector<std::string>{"xa", "-a", "U()"}));
  EXPECT_EQ(c.Item(1)->Caption(), "b");
  // Two items are left, which makes 2 the first index out of range.
  ExpectRaises<EListError>([&] { c.Items(2); }, "List index out of bounds (2)");
  ExpectRaises<EListError>([&] { c.Insert(4); }, "List index out of bounds (4)");
  ExpectRaises<EListError>([&] { c.Delete(-1); }, "List index out of bounds (-1)");
}

TEST(Collection, UpdatesRunOnceAfterTheLastEndUpdate) {
  TRecordingCollection c;
  TTestItem* a = AddItem(c, "a");
  c.Seen.clear();
  a->SetWidth(10);
  EXPECT_EQ(c.Seen, (std::vector<std::string>{"U(a)"}));
  c.Seen.clear();
  c.BeginUpdate();
  // Updates nest: the first EndUpdate leaves a count of 1 and sends nothing yet.
  c.BeginUpdate();
  a->SetWidth(20);
  AddItem(c, "b");
  c.EndUpdate();
  EXPECT_EQ(c.UpdateCount(), 1);
  c.EndUpdate();
  // The width change and the addition are merged into one update for the whole collection.
  EXPECT_EQ(c.Seen, (std::vector<std::string>{"+", "U()"}));
  c.Seen.clear();
  c.Clear();
  // Clear removes from the last item to the first and gives no "x" mark.
  EXPECT_EQ(c.Seen, (std::vector<std::string>{"-b", "-a", "U()"}));
  EXPECT_EQ(c.Count(), 0);
}

TEST(Collection, IndexMovesItemsAndIdsStayUnique) {
  TRecordingCollection c;
  TTestItem* a = AddItem(c, "a");
  TTestItem* b = AddItem(c, "b");
  TTestItem* d = AddItem(c, "d");
  EXPECT_EQ(a->ID(), 0);
  EXPECT_EQ(d->ID(), 2);
  c.Seen.clear();
  d->SetIndex(0);
  // A move notifies of no item, since none came or went; it only updates.
  EXPECT_EQ(c.Seen, (std::vector<std::string>{"U()"}));
  EXPECT_EQ(c.Item(0), d);
  EXPECT_EQ(c.Item(2), b);
  ExpectRaises<EListError>([&] { a->SetIndex(3); }, "List index out of bounds (3)");
  c.Delete(0);
  // IDs are not used again: "d" had 2 and is gone, yet the next item gets 3, so looking up 2 finds
  // nothing.
  EXPECT_EQ(AddItem(c, "e")->ID(), 3);
  EXPECT_EQ(c.FindItemID(1), b);
  EXPECT_EQ(c.FindItemID(2), nullptr);
}

TEST(Collection, ItemsMoveBetweenCollectionsAndFreeThemselves) {
  TRecordingCollection first, second;
  TTestItem* a = AddItem(first, "a");
  a->SetCollection(&second);
  EXPECT_EQ(first.Count(), 0);
  EXPECT_EQ(second.Item(0), a);
  second.Seen.clear();
  // Deleting an item directly also takes it out of its collection.
  delete a;
  EXPECT_EQ(second.Count(), 0);
  EXPECT_EQ(second.Seen, (std::vector<std::string>{"-?", "U()"}));
  TCollection plain(TCollectionItem::StaticClass());
  auto* bare = new TCollectionItem(nullptr);
  // A plain TCollectionItem is not the TTestItem that this collection holds, so it is refused and
  // can still join a collection of its own class.
  ExpectRaises<EListError>([&] { bare->SetCollection(&first); }, "Invalid property value");
  bare->SetCollection(&plain);
  EXPECT_EQ(plain.Count(), 1);
  EXPECT_EQ(bare->DisplayName(), "TCollectionItem");
  // An item class that is no item cannot be made.
  TCollection wrong(TComponent::StaticClass());
  EXPECT_THROW(wrong.Add(), EInvalidCast);
}

TEST(Collection, AssignCopiesTheItems) {
  TRecordingCollection source, dest;
  AddItem(source, "x")->SetWidth(7);
  AddItem(source, "y");
  AddItem(dest, "old");
  dest.Seen.clear();
  dest.Assign(&source);
  ASSERT_EQ(dest.Count(), 2);
  EXPECT_EQ(dest.Item(0)->Caption(), "x");
  EXPECT_EQ(dest.Item(0)->Width(), 7);
  EXPECT_EQ(dest.Seen.back(), "U()");
  // However many items are replaced, the copy is one update.
  EXPECT_EQ(std::count(dest.Seen.begin(), dest.Seen.end(), "U()"), 1);
  testing::TTestComponent c;
  EXPECT_THROW(dest.Assign(&c), EConvertError);
}

TEST(Collection, OwnedCollectionsKnowTheirNamePath) {
  testing::TTestComponent c;
  c.SetName("Comp1");
  AddItem(*c.Items(), "a");
  AddItem(*c.Items(), "b");
  EXPECT_EQ(c.Items()->Owner(), &c);
  EXPECT_EQ(c.Items()->GetNamePath(), "Comp1.Items");
  EXPECT_EQ(c.Items()->Items(1)->GetNamePath(), "Comp1.Items[1]");
  EXPECT_EQ(c.Items()->Items(1)->DisplayName(), "b");
  TRecordingCollection free;
  // Without an owner there is no path to build, and the class name stands in.
  EXPECT_EQ(free.GetNamePath(), "TRecordingCollection");
}

}  // namespace
}  // namespace gui
