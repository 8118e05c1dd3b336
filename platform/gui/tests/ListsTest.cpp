/*
 * Tests the pointer lists: a plain TList, a TObjectList that can own its objects, and a
 * TThreadList with a duplicate policy and a lock. Except in the ownership test, the items are
 * addresses inside one static int array, so a pointer serves as an identity for searching and,
 * read through, as a number that Contents collects for comparison. ExpectListError checks the
 * exception type and the exact message together. The ownership test counts live TTracked objects
 * instead, in a static counter that every construction and destruction changes.
 */
#include "platform/gui/rtl/Lists.h"

#include <gtest/gtest.h>

#include "platform/gui/tests/ExpectRaises.h"

#include <string>
#include <thread>
#include <vector>

namespace gui {
namespace {

// Pointers to these stand for list items; their values give sort keys.
int gItems[6] = {0, 1, 2, 3, 4, 5};
// The index must be 0 to 5 and is not checked. Equal indexes give the same address, so adding
// Item(1) twice makes a real duplicate.
void* Item(int i) { return &gItems[i]; }

std::vector<int> Contents(const TList& list) {
  std::vector<int> out;
  // A null item becomes -1, a value no element of gItems has. Other items are read as int, so this
  // does not suit a list of objects.
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Items(i) ? *static_cast<int*>(list.Items(i)) : -1);
  return out;
}

void ExpectListError(auto action, const std::string& message) { testing::ExpectRaises<EListError>(action, message); }

TEST(List, AddInsertDeleteRemoveExtract) {
  TList list;
  EXPECT_EQ(list.Add(Item(1)), 0);
  EXPECT_EQ(list.Add(Item(3)), 1);
  list.Insert(1, Item(2));
  list.Insert(0, Item(0));
  // The list holds four items here, so index 4 equals Count and the insert appends.
  list.Insert(4, Item(1));
  EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 2, 3, 1}));
  EXPECT_EQ(list.IndexOf(Item(1)), 1);
  EXPECT_EQ(list.IndexOf(Item(5)), -1);
  EXPECT_EQ(list.First(), Item(0));
  EXPECT_EQ(list.Last(), Item(1));

  EXPECT_EQ(list.Remove(Item(1)), 1) << "the first occurrence goes";
  EXPECT_EQ(list.Remove(Item(5)), -1);
  EXPECT_EQ(list.Extract(Item(3)), Item(3));
  EXPECT_EQ(list.Extract(Item(3)), nullptr);
  list.Delete(0);
  EXPECT_EQ(Contents(list), (std::vector<int>{2, 1}));
  list.SetItems(1, Item(4));
  EXPECT_EQ(list.Items(1), Item(4));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(List, ExchangeMovePackSort) {
  TList list;
  for (int i : {3, 1, 4, 1, 5}) list.Add(Item(i));
  list.Exchange(0, 4);
  EXPECT_EQ(Contents(list), (std::vector<int>{5, 1, 4, 1, 3}));
  // The target index counts after the item is taken out: without the 5 the list is 1, 4, 1, 3, and
  // position 3 puts it before the last 3.
  list.Move(0, 3);
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 4, 1, 5, 3}));
  list.Move(4, 0);
  EXPECT_EQ(Contents(list), (std::vector<int>{3, 1, 4, 1, 5}));

  list.Sort([](void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); });
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 1, 3, 4, 5}));

  list.Insert(2, nullptr);
  list.Add(nullptr);
  // There are seven entries by now, so two nulls are added at the end. Pack then drops nulls
  // wherever they stand and keeps the order of the rest.
  list.SetCount(9);
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 1, -1, 3, 4, 5, -1, -1, -1}));
  list.Pack();
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 1, 3, 4, 5}));
  list.SetCount(2);
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 1}));
}

TEST(List, SortSurvivesAnInconsistentCompare) {
  TList list;
  for (int n = 0; n < 200; ++n) list.Add(Item(n % 6));
  // The second argument is ignored, so two odd items each claim to come after the other. No order
  // can satisfy that; the test only asks that nothing is lost or doubled.
  list.Sort([](void* a, void*) { return *static_cast<int*>(a) % 2 ? 1 : -1; });
  std::vector<int> counts(6);
  for (int i : Contents(list)) ++counts[size_t(i)];
  // 200 is 33 * 6 + 2, so items 0 and 1 occur once more than the others.
  EXPECT_EQ(counts, (std::vector<int>{34, 34, 33, 33, 33, 33})) << "every item is still there once";
}

TEST(List, CapacityGrowsAndIsChecked) {
  TList list;
  list.Add(Item(0));
  EXPECT_EQ(list.Capacity(), 4);
  for (int i = 0; i < 4; ++i) list.Add(Item(0));
  EXPECT_EQ(list.Capacity(), 8);
  list.SetCapacity(100);
  EXPECT_EQ(list.Capacity(), 100);
  // Shrinking to exactly Count is allowed; a capacity below Count raises, as the next test shows.
  list.SetCapacity(5);
  EXPECT_EQ(list.Capacity(), 5);
  EXPECT_EQ(list.Count(), 5);
}

TEST(List, BadIndexesRaiseTheLibrarysMessages) {
  TList list;
  ExpectListError([&] { list.First(); }, "List index out of bounds (0)");
  // The last index of an empty list is Count - 1, hence the -1 in the message.
  ExpectListError([&] { list.Last(); }, "List index out of bounds (-1)");
  list.Add(Item(0));
  list.Add(Item(1));
  ExpectListError([&] { list.Items(2); }, "List index out of bounds (2)");
  ExpectListError([&] { list.Items(-1); }, "List index out of bounds (-1)");
  ExpectListError([&] { list.SetItems(5, nullptr); }, "List index out of bounds (5)");
  // Index 2 would still be valid for Insert, being equal to Count, so 3 is the first bad one. Move
  // has no such extra place and already refuses 2.
  ExpectListError([&] { list.Insert(3, nullptr); }, "List index out of bounds (3)");
  ExpectListError([&] { list.Delete(2); }, "List index out of bounds (2)");
  ExpectListError([&] { list.Exchange(0, 7); }, "List index out of bounds (7)");
  ExpectListError([&] { list.Move(0, 2); }, "List index out of bounds (2)");
  ExpectListError([&] { list.Move(-3, 0); }, "List index out of bounds (-3)");
  ExpectListError([&] { list.SetCapacity(1); }, "List capacity out of bounds (1)");
  ExpectListError([&] { list.SetCapacity(MaxListSize + 1); }, "List capacity out of bounds (134217728)");
  ExpectListError([&] { list.SetCount(-1); }, "List count out of bounds (-1)");
  EXPECT_EQ(Contents(list), (std::vector<int>{0, 1})) << "failed calls change nothing";
}

// Counts its live instances and leaves the list it is in when destroyed.
class TTracked : public TObject {
  QUORVEX_CLASS(TTracked, TObject)

public:
  static inline int Live = 0;
  TList* Container = nullptr;
  TTracked() { ++Live; }
  ~TTracked() override {
    --Live;
    // The list must have dropped its entry before it destroys the object, so that this search
    // finds nothing.
    if (Container) Container->Remove(this);
  }
};

TEST(ObjectList, OwnsAndFreesItsObjects) {
  {
    TObjectList list;
    EXPECT_TRUE(list.OwnsObjects());
    for (int i = 0; i < 5; ++i) list.Add(new TTracked);
    EXPECT_EQ(TTracked::Live, 5);
    list.Delete(0);
    EXPECT_EQ(TTracked::Live, 4);
    list.Remove(list.First());
    EXPECT_EQ(TTracked::Live, 3);
    list.SetItems(0, new TTracked);
    EXPECT_EQ(TTracked::Live, 3) << "the replaced object is freed";

    // Extract gives ownership back: the count falls to 2 but the object lives on, and the test has
    // to delete it.
    auto* kept = static_cast<TTracked*>(list.Extract(list.Last()));
    EXPECT_EQ(TTracked::Live, 3);
    EXPECT_EQ(list.Count(), 2);
    delete kept;

    auto* selfRemoving = new TTracked;
    selfRemoving->Container = &list;
    list.Add(selfRemoving);
    list.Delete(list.Count() - 1);  // its destructor looks for itself in the list: already gone
    EXPECT_EQ(list.Count(), 2);
  }
  EXPECT_EQ(TTracked::Live, 0) << "destroying the list frees the rest";

  TTracked stays;
  {
    // With ownership off, neither Clear nor the list's destructor may delete the object, which
    // lives on the stack.
    TObjectList borrowed(false);
    borrowed.Add(&stays);
    borrowed.Clear();
  }
  EXPECT_EQ(TTracked::Live, 1);
}

TEST(ThreadList, DuplicatesAndLocking) {
  TThreadList list;
  EXPECT_EQ(list.Duplicates(), dupIgnore);
  list.Add(Item(1));
  list.Add(Item(1));
  EXPECT_EQ(list.LockList()->Count(), 1);
  list.UnlockList();

  list.SetDuplicates(dupAccept);
  list.Add(Item(1));
  EXPECT_EQ(list.LockList()->Count(), 2);
  list.UnlockList();

  list.SetDuplicates(dupError);
  // The throwing Add must also release the lock, or the threads started below would wait forever.
  ExpectListError([&] { list.Add(Item(1)); },
                  "List does not allow duplicates ($0" + Format("%x", {uint64_t(uintptr_t(Item(1)))}) + ")");
  list.Remove(Item(1));
  EXPECT_EQ(list.LockList()->Count(), 1);
  list.UnlockList();
  list.Clear();

  // The threads add the same six pointers again and again, so duplicates must be accepted for the
  // total of 4 * 1000 + 2 to come out.
  list.SetDuplicates(dupAccept);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&list] {
      for (int i = 0; i < 1000; ++i) list.Add(Item(i % 6));
    });
  for (auto& t : threads) t.join();
  TList* locked = list.LockList();
  locked->Add(Item(0));  // the holder may add through the list it got
  list.Add(Item(0));     // and through the thread list: the lock is recursive
  EXPECT_EQ(locked->Count(), 4002);
  list.UnlockList();
}

}  // namespace
}  // namespace gui
