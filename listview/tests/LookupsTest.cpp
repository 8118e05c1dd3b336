// Finding groups, items and columns: the scans across groups, the hit tests and the header's
// columns and height.
#include <gtest/gtest.h>

#include "listview/tests/ListviewTestKit.h"
#include "platform/gui/graphics/GraphicsObjects.h"

namespace lv::testing {
namespace {

using Log = std::vector<std::string>;

// g1 (a, b), g2 collapsed (c), g3 disabled (d), g4 (e, f).
class Lookups : public ListviewTest {
protected:
  Lookups() {
    const std::vector<std::vector<const char16_t*>> layout = {{u"a", u"b"}, {u"c"}, {u"d"}, {u"e", u"f"}};
    for (size_t g = 0; g < layout.size(); ++g) {
      groups.push_back(lv->AddGroup(u"g" + std::u16string(1, char16_t(u'1' + g))));
      for (const char16_t* caption : layout[g]) items[caption] = lv->AddItem(groups.back(), caption);
    }
    groups[1]->SetExpanded(false);
    groups[2]->SetEnabled(false);
    lv->TakeLog();
  }
  std::string Name(TBriskItem* Item) { return Item ? NameOf(Item) : "nil"; }

  std::vector<TTestGroup*> groups;
  std::map<std::u16string, TTestItem*> items;
  TBriskGroups* all = lv->Groups();
};

TEST_F(Lookups, NavigationEntersOnlyExpandedEnabledGroups) {
  struct Case {
    const char16_t* from;
    bool backward;
    const char* expected;
  };
  for (const Case& c : {Case{u"a", false, "b"}, Case{u"b", false, "e"}, Case{u"f", false, "nil"},
                        Case{u"e", true, "b"}, Case{u"a", true, "nil"}, Case{u"c", false, "e"},
                        Case{u"d", true, "b"}}) {
    TBriskItem* found = c.backward ? all->PrevVisibleItem(items[c.from]) : all->NextVisibleItem(items[c.from]);
    EXPECT_EQ(Name(found), c.expected) << std::string(c.from, c.from + 1) << (c.backward ? " back" : " on");
  }
  EXPECT_EQ(all->NextVisibleItem(nullptr), nullptr);
  // Hidden items are passed over; the previous one continues in the nearest expanded group.
  items[u"b"]->SetVisible(false);
  EXPECT_EQ(Name(all->PrevVisibleItem(items[u"e"])), "a");
  EXPECT_EQ(Name(all->NavigateItem(items[u"a"], eskAll, false)), "b");
}

TEST_F(Lookups, TheFilteredScanAsksTheControlForVisibleItemsOnly) {
  items[u"b"]->SetVisible(false);
  lv->Vetoes = {"ItemNavigationFilter e"};
  lv->TakeLog();
  EXPECT_EQ(Name(all->NavigateItem(items[u"a"], eskFiltered, false)), "f");
  EXPECT_EQ(lv->TakeLog(), (Log{"ItemNavigationFilter e", "ItemNavigationFilter f"}));
}

TEST_F(Lookups, FirstAndLastItemsScanEveryGroup) {
  items[u"a"]->SetVisible(false);
  items[u"f"]->SetVisible(false);
  EXPECT_EQ(Name(all->FirstItem(eskAll)), "a");
  EXPECT_EQ(Name(all->FirstVisibleItem()), "b");
  EXPECT_EQ(Name(all->LastItem(eskAll)), "f");
  EXPECT_EQ(Name(all->LastItem(eskVisible)), "e");
  // The filtered kind counts as every item here, and never asks the control.
  lv->TakeLog();
  EXPECT_EQ(Name(all->LastItem(eskFiltered)), "f");
  EXPECT_TRUE(lv->TakeLog().empty());
  for (auto& [caption, item] : items) item->SetInitialized(caption <= std::u16string(u"c"));
  EXPECT_EQ(Name(all->LastItem(eskInitialized)), "c");  // in the collapsed group
  // Groups without items are passed over.
  groups[3]->Items()->Clear();
  EXPECT_EQ(Name(all->LastItem(eskAll)), "d");
  EXPECT_EQ(all->ItemCount(), 4);
}

TEST_F(Lookups, GroupsByPositionAndVisibility) {
  EXPECT_EQ(all->FirstGroup(), groups[0]);
  EXPECT_EQ(all->LastGroup(), groups[3]);
  groups[0]->SetVisible(false);
  groups[3]->SetVisible(false);
  EXPECT_EQ(all->FirstVisibleGroup(), groups[1]);
  EXPECT_EQ(all->LastVisibleGroup(), groups[2]);
  all->VisibleList() = {groups[1], groups[2]};
  EXPECT_EQ(all->VisibleGroup(0), groups[1]);
  EXPECT_EQ(all->VisibleGroup(1), groups[2]);
  EXPECT_EQ(all->VisibleGroup(-1), nullptr);
  EXPECT_EQ(all->VisibleGroup(2), nullptr);
  groups[1]->SetVisible(false);
  groups[2]->SetVisible(false);
  EXPECT_EQ(all->FirstVisibleGroup(), nullptr);
  EXPECT_EQ(all->LastVisibleGroup(), nullptr);
  all->Clear();
  EXPECT_EQ(all->FirstGroup(), nullptr);
  EXPECT_EQ(all->LastGroup(), nullptr);
  EXPECT_EQ(all->FirstItem(), nullptr);
}

TEST_F(Lookups, HitTestsByPoint) {
  groups[0]->SetDisplayRect({0, 0, 100, 50});
  items[u"a"]->SetDisplayRect({0, 0, 50, 20});
  items[u"b"]->SetDisplayRect({50, 0, 100, 20});
  groups[2]->SetDisplayRect({0, 50, 100, 100});  // disabled
  items[u"d"]->SetDisplayRect({0, 50, 50, 70});
  EXPECT_EQ(all->GroupByPoint({60, 10}), groups[0]);
  EXPECT_EQ(Name(all->ItemByPoint({60, 10})), "b");
  EXPECT_EQ(Name(all->ItemByPoint({60, 30})), "nil");  // in the group, on no item
  EXPECT_EQ(all->GroupByPoint({10, 60}), nullptr);
  EXPECT_EQ(Name(all->ItemByPoint({10, 60})), "nil");
  // A hidden item is still hit; a hidden group is not.
  items[u"a"]->SetVisible(false);
  EXPECT_EQ(Name(all->ItemByPoint({10, 10})), "a");
  groups[0]->SetVisible(false);
  EXPECT_EQ(Name(all->ItemByPoint({10, 10})), "nil");
  // The extent ends with the last visible group, whatever lies before it.
  groups[3]->SetDisplayRect({0, 100, 80, 150});
  EXPECT_EQ(all->ViewRect(), (gui::TRect{0, 0, 80, 150}));
}

class HeaderLookups : public ListviewTest {
protected:
  TBriskHeader* header = lv->Header();
};

TEST_F(HeaderLookups, ColumnsInCollectionAndDisplayOrder) {
  EXPECT_EQ(header->FirstColumn(), nullptr);
  EXPECT_EQ(header->FirstVisibleColumn(), nullptr);
  EXPECT_EQ(header->LastPositionedColumn(), nullptr);
  TTestColumn* c1 = lv->AddColumn(u"c1");
  TTestColumn* c2 = lv->AddColumn(u"c2");
  c1->SetVisible(false);
  c2->SetVisible(false);
  EXPECT_EQ(header->FirstVisibleColumn(), nullptr);
  c2->SetVisible(true);
  EXPECT_EQ(header->FirstVisibleColumn(), c2);
  EXPECT_EQ(header->NextColumn(c2), nullptr);
  c2->SetPosition(0);
  header->RebuildPositions();
  EXPECT_EQ(header->LastPositionedColumn(), c1);
  c1->SetDisplayRect({0, 0, 10, 20});
  c2->SetDisplayRect({10, 0, 30, 20});
  EXPECT_EQ(header->Columns()->ColumnByPoint({0, 0}), c1);  // hidden, still hit
  EXPECT_EQ(header->Columns()->ColumnByPoint({29, 19}), c2);
  EXPECT_EQ(header->Columns()->ColumnByPoint({30, 0}), nullptr);
}

TEST_F(HeaderLookups, HeightFollowsViewVisibilityAndFont) {
  header->SetHeight(20);
  EXPECT_EQ(header->RuntimeHeight(), 0);  // the icon view shows no header
  lv->SetView(elsReport);
  EXPECT_EQ(header->RuntimeHeight(), 20);
  header->SetVisible(false);
  EXPECT_EQ(header->RuntimeHeight(), 0);
  header->SetVisible(true);

  header->Font()->SetName("DejaVu Sans Mono");
  header->Font()->SetHeight(30);  // a cell height: the text metrics report exactly it
  EXPECT_EQ(header->CalcHeight(), 20);  // auto-size off: the font does not count
  header->SetAutoSize(true);
  header->SetAutoSizeMargin(6);
  EXPECT_EQ(header->CalcHeight(), 36);
  EXPECT_EQ(header->RuntimeHeight(), 36);
  header->Font()->SetHeight(10);
  EXPECT_EQ(header->CalcHeight(), 20);  // never smaller than Height
}

TEST_F(ListviewTest, TheHeaderRectSpansTheClientAboveTheContent) {
  TRecordingListview* view = MakeWindowedListview();
  view->SetView(elsReport);
  view->Header()->SetHeight(24);
  EXPECT_EQ(view->Header()->HeaderRect(), (gui::TRect{0, 0, view->ClientWidth(), 24}));
  view->SetView(elsList);
  EXPECT_EQ(view->Header()->HeaderRect(), (gui::TRect{0, 0, view->ClientWidth(), 0}));
}

TEST_F(HeaderLookups, HotColumnsChangeOnlyOnChange) {
  TTestColumn* c1 = lv->AddColumn(u"c1");
  TTestColumn* c2 = lv->AddColumn(u"c2");
  header->SetHotColumn(c1);
  EXPECT_TRUE(c1->Hot());
  // Setting it again calls no SetHot: the flag cleared behind its back stays cleared.
  c1->SetHot(false, {0, 0});
  header->SetHotColumn(c1);
  EXPECT_FALSE(c1->Hot());
  header->SetHotColumn(c2);
  EXPECT_TRUE(c2->Hot());
  EXPECT_EQ(header->HotColumn(), c2);

  c1->DropDownButton()->SetState(0x06);
  header->SetDropDownHotColumn(c1);
  EXPECT_EQ(c1->DropDownButton()->State(), 0x07);
  header->SetDropDownHotColumn(c2);
  EXPECT_EQ(c1->DropDownButton()->State(), 0x00);
  EXPECT_EQ(c2->DropDownButton()->State(), 0x01);
  EXPECT_EQ(header->DropDownHotColumn(), c2);
}

}  // namespace
}  // namespace lv::testing
