// The persistent bases and the collection item's state protocol.
#include <gtest/gtest.h>

#include "listview/AccessibleManagers.h"
#include "listview/tests/ListviewTestKit.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/win/com/ComObject.h"
#include "platform/win/user/WinEvents.h"

namespace lv::testing {
namespace {

using Log = std::vector<std::string>;

// Checks what a single group, item, column or margin does when it is created, changed, linked to
// data and destroyed. The core is a table of state changes: each case prepares an item, sets the
// refusals, clears the log, performs one action and compares both the events and the whole state
// word. Around it stand tests of defaults, image lists, margins, accessibility events and the
// special rules that hold while an item is being destroyed. The data and accessibility tests
// follow links to objects that can outlive the item, so they check that deleting the item cuts the
// link.
TEST_F(ListviewTest, NewObjectsAreVisibleAndEnabledWithoutIndexOrData) {
  TTestGroup* group = lv->AddGroup(u"g");
  TTestItem* item = lv->AddItem(group, u"a");
  EXPECT_EQ(item->State(), 0x0880);
  EXPECT_EQ(item->VisibleIndex(), -1);
  EXPECT_EQ(item->VisibleIndexInGroup(), -1);
  EXPECT_EQ(item->Data(), nullptr);
  EXPECT_EQ(item->DataInf(), nullptr);
  EXPECT_EQ(item->Index(), 0);
  // A new group is expanded and checked.
  EXPECT_TRUE(group->Expanded());
  EXPECT_EQ(group->State(), 0x0881);
  // A new column is 50 wide, after the earlier columns.
  for (int i = 0; i < 3; ++i) {
    TTestColumn* column = lv->AddColumn(u"c");
    EXPECT_EQ(column->Width(), 50);
    // The new column's position equals the number of columns made before it, so the three get 0, 1
    // and 2.
    EXPECT_EQ(column->Position(), i);
    EXPECT_EQ(column->State(), 0x0880);
  }
}

TEST_F(ListviewTest, CollectionsOfAbstractOrForeignClassesRefuseToAdd) {
  TTestGroup* group = lv->AddGroup(u"g");
  // Two different refusals: the item base class itself gives EInvalidOperation, and a class that
  // is no item gives EInvalidCast. Neither leaves a half-made entry behind, so the count is still
  // 0 and deleting place 0 is a list error.
  group->Items()->SetItemClass(TBriskItem::StaticClass());
  EXPECT_THROW(group->Items()->Add(), gui::EInvalidOperation);
  group->Items()->SetItemClass(TBriskMargin::StaticClass());
  EXPECT_THROW(group->Items()->Add(), gui::EInvalidCast);
  EXPECT_EQ(group->ItemCount(), 0);
  EXPECT_THROW(group->Items()->Delete(0), gui::EListError);
}

TEST_F(ListviewTest, DisplayNameFallsBackToTheClassName) {
  TTestItem* item = lv->AddItem(lv->AddGroup(u"g"), u"");
  EXPECT_EQ(item->GetDisplayName(), u"TTestItem");
  item->SetCaption(u"caption");
  EXPECT_EQ(item->GetDisplayName(), u"caption");
}

TEST_F(ListviewTest, DefaultImageListsFollowTheImageSize) {
  gui::TImageList small, large, extraLarge, groups, header;
  lv->SetImages(isSmall, &small);
  lv->SetImages(isLarge, &large);
  lv->SetImages(isExtraLarge, &extraLarge);
  lv->SetImagesGroup(&groups);
  lv->Header()->SetImages(&header);
  TTestGroup* group = lv->AddGroup(u"g");
  TTestItem* item = lv->AddItem(group, u"a");
  // An item's index picks by size: 0 small, 1 large, 2 extra large. An index outside that range,
  // on either side, gives null and doesn't raise. Groups and columns answer from their own lists,
  // the control's group images and the header's images.
  EXPECT_EQ(item->GetDefaultImageList(0), &small);
  EXPECT_EQ(item->GetDefaultImageList(1), &large);
  EXPECT_EQ(item->GetDefaultImageList(2), &extraLarge);
  EXPECT_EQ(item->GetDefaultImageList(3), nullptr);
  EXPECT_EQ(item->GetDefaultImageList(-1), nullptr);
  EXPECT_EQ(group->GetDefaultImageList(0), &groups);
  EXPECT_EQ(lv->AddColumn(u"c")->GetDefaultImageList(0), &header);
}

TEST_F(ListviewTest, MarginsClampTheirSizeAndCountOnlyWhenShown) {
  TBriskMargin margin(lv);
  TBriskHeaderMargin header(lv);
  EXPECT_EQ(margin.Size(), 30);
  EXPECT_FALSE(margin.Visible());
  EXPECT_TRUE(header.Visible());
  margin.SetSize(-5);
  EXPECT_EQ(margin.Size(), 0);
  header.SetSize(12);
  // The runtime size needs two things at once: the margin's own Visible and the control's
  // ShowGroupMargins. With 12 stored, the header margin counts as 0 until the control shows
  // margins, while the other margin stays at 0 because it is itself not visible.
  EXPECT_EQ(header.RuntimeSize(), 0);  // the control hides group margins
  lv->SetShowGroupMargins(true);
  EXPECT_EQ(header.RuntimeSize(), 12);
  EXPECT_EQ(margin.RuntimeSize(), 0);  // not visible
  // Assign copies the visibility along with the size, so a margin that was hidden with size 0
  // becomes visible with size 12.
  margin.Assign(&header);
  EXPECT_EQ(margin.Size(), 12);
  EXPECT_TRUE(margin.Visible());
  margin.Assign(lv->PaintInfoItem());  // not a margin: ignored
  EXPECT_EQ(margin.Size(), 12);
}

// One state change from a known start, the events it raises and the state it leaves.
struct ProtocolCase {
  const char* name;
  std::function<void(TBriskItem*)> setup;  // runs before the log is cleared
  // Written as the log writes them, event name and item name, so a refusal applies to one event of
  // one item.
  std::set<std::string> vetoes;
  std::function<void(TBriskItem*)> action;
  Log events;
  // The whole state word, compared exactly, so a bit that is set or left behind by mistake also
  // fails the case.
  uint16_t state;
};

class StateProtocol : public ListviewTest, public ::testing::WithParamInterface<ProtocolCase> {};

TEST_P(StateProtocol, RaisesTheEventsInOrder) {
  const ProtocolCase& c = GetParam();
  TTestItem* item = lv->AddItem(lv->AddGroup(u"g"), u"a");
  // The setup runs before the refusals are put in place, so it can check, focus or select the item
  // even in a case that later refuses such a change. Its events are dropped by the TakeLog below.
  if (c.setup) c.setup(item);
  lv->Vetoes = c.vetoes;
  lv->TakeLog();
  c.action(item);
  EXPECT_EQ(lv->TakeLog(), c.events);
  EXPECT_EQ(item->State(), c.state) << std::hex << item->State();
}

// Leaves the item focused and selected, and also initialised, since taking the focus does that.
// The state is then 0x0F80, up from 0x0880.
auto FocusAndSelect = [](TBriskItem* i) {
  i->SetFocused(true);
  i->SetSelected(true);
};

// A new item starts at 0x0880. Disabling it leaves 0x0800 and hiding it leaves 0x0080, so those
// are the visible and the enabled bit; a check adds 0x0001 and initialising adds 0x0200. The
// expected words below are sums of these and of the bits for the other states.
INSTANTIATE_TEST_SUITE_P(
    Item, StateProtocol,
    ::testing::Values(
        ProtocolCase{"CheckAsksThenTells", nullptr, {}, [](TBriskItem* i) { i->SetChecked(true); },
                     {"ItemCheckChanging a", "ItemCheckChanged a"}, 0x0881},
        ProtocolCase{"SameValueDoesNothing", nullptr, {}, [](TBriskItem* i) { i->SetVisible(true); }, {}, 0x0880},
        ProtocolCase{"RefusedCheckChangesNothing", nullptr, {"ItemCheckChanging a"},
                     [](TBriskItem* i) { i->SetChecked(true); }, {"ItemCheckChanging a"}, 0x0880},
        ProtocolCase{"DisabledItemCannotBeChecked", [](TBriskItem* i) { i->SetEnabled(false); }, {},
                     [](TBriskItem* i) { i->SetChecked(true); }, {}, 0x0800},
        ProtocolCase{"InvisibleItemIsNeverSelected", [](TBriskItem* i) { i->SetVisible(false); }, {},
                     [](TBriskItem* i) {
                       i->SetSelected(true);
                       i->SetFocused(true);
                     },
                     {}, 0x0080},
        ProtocolCase{"DisabledItemIsNeverFocused", [](TBriskItem* i) { i->SetEnabled(false); }, {},
                     [](TBriskItem* i) {
                       i->SetFocused(true);
                       i->SetSelected(true);
                     },
                     {}, 0x0800},
        ProtocolCase{"DisablingClearsFocusThenSelectionThenEnabled", FocusAndSelect, {},
                     [](TBriskItem* i) { i->SetEnabled(false); },
                     {"ItemEnableChanging a", "ItemFocusChanging a", "ItemFocusChanged a", "ItemSelectionChanging a",
                      "ItemSelectionsChanged", "ItemSelectionChanged a", "ItemEnableChanged a"},
                     0x0A00},  // initialised when it took the focus
        ProtocolCase{"RefusedDisableKeepsFocusAndSelection", FocusAndSelect, {"ItemEnableChanging a"},
                     [](TBriskItem* i) { i->SetEnabled(false); }, {"ItemEnableChanging a"}, 0x0F80},
        ProtocolCase{"HidingUnchecks",
                     [](TBriskItem* i) {
                       // The item starts at 0x0F81. Hiding takes away focus, selection, check and
                       // at last visibility, in that order, and leaves 0x0280: enabled and
                       // initialised.
                       i->SetChecked(true);
                       FocusAndSelect(i);
                     },
                     {}, [](TBriskItem* i) { i->SetVisible(false); },
                     {"ItemVisibilityChanging a", "ItemFocusChanging a", "ItemFocusChanged a",
                      "ItemSelectionChanging a", "ItemSelectionsChanged", "ItemSelectionChanged a",
                      "ItemCheckChanging a", "ItemCheckChanged a", "ItemVisibilityChanged a"},
                     0x0280},
        ProtocolCase{"HidingKeepsChecksWhenAsked",
                     [](TBriskItem* i) {
                       // With the checks preserved, hiding asks and tells about visibility alone.
                       // The word goes from 0x0881 to 0x0081, so the check bit survives on a
                       // hidden item.
                       i->SetChecked(true);
                       i->OwnerListview()->SetPreserveChecksOnHide(true);
                     },
                     {}, [](TBriskItem* i) { i->SetVisible(false); },
                     {"ItemVisibilityChanging a", "ItemVisibilityChanged a"}, 0x0081},
        ProtocolCase{"HotTellsThePoint", nullptr, {},
                     [](TBriskItem* i) {
                       // The point is passed on only when the item becomes hot. When it stops
                       // being hot the event carries (0,0), and the (5,6) given here is dropped.
                       i->SetHot(true, {3, 4});
                       i->SetHot(false, {5, 6});
                     },
                     {"ItemHotTrack a 0 (3,4)", "ItemHotTrack a 1 (0,0)"}, 0x0880},
        ProtocolCase{"GhostedCutAndBoldAskNobody", nullptr, {},
                     [](TBriskItem* i) {
                       // Four setters add four bits, together 0xA014, to the starting 0x0880,
                       // which gives 0xA894. None of them logs an event.
                       i->SetGhosted(true);
                       i->SetCut(true);
                       i->SetBold(true);
                       i->SetCheckHot(true);
                     },
                     {}, 0xA894},
        ProtocolCase{"InitializingTellsOnceAndStaysSet", nullptr, {},
                     [](TBriskItem* i) {
                       i->SetInitialized(true);
                       i->SetInitialized(true);
                     },
                     {"ItemInitialize a"}, 0x0A80},
        ProtocolCase{"UninitializingTellsNobody", [](TBriskItem* i) { i->SetInitialized(true); }, {},
                     [](TBriskItem* i) { i->SetInitialized(false); }, {}, 0x0880}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListviewTest, CheckingAndHidingRaiseTheAccessibilityStateEvent) {
  TRecordingListview* control = MakeWindowedListview();
  TTestItem* item = control->AddItem(control->AddGroup(u"g"), u"a");
  // Created after the item, so adding the item and its group leaves no record here.
  win::WinEventRecorder events;
  item->SetChecked(true);
  control->Vetoes = {"ItemCheckChanging a"};
  item->SetChecked(false);  // refused: no event
  // The refusal has to be lifted first, because hiding unchecks the item through the same question
  // and would be refused as well.
  control->Vetoes.clear();
  item->SetVisible(false);  // unchecks on the way
  // The event names the control's client area with child 0 and not the single item. Two are
  // expected: one for the check and one for the uncheck that hiding causes.
  const win::WinEventRecord state{win::EVENT_OBJECT_STATECHANGE, control->Handle(), win::OBJID_CLIENT, 0};
  EXPECT_EQ(events.Events(), (std::vector<win::WinEventRecord>{state, state}));
  EXPECT_FALSE(item->Checked());
  // Without a window nothing is raised.
  events.Clear();
  lv->AddItem(lv->AddGroup(u"g"), u"b")->SetChecked(true);
  EXPECT_TRUE(events.Events().empty());
}

TEST_F(ListviewTest, SettersDuringDestructionOnlyClear) {
  TTestGroup* group = lv->AddGroup(u"g");
  TTestItem* item = lv->AddItem(group, u"a");
  item->SetChecked(true);
  uint16_t stateAfter = 0;
  // Runs in the middle of the delete, when check and visibility are already cleared. Each setter
  // called here can only take bits away, whatever value it is given, so what remains is the
  // destroying bit alone.
  lv->OnItemFreeing = [&](TBriskItem* i) {
    i->SetBold(true);          // clears instead
    i->SetHot(true, {7, 7});   // clears instead, telling the cleared state
    i->SetEnabled(false);      // clears without asking
    i->SetGhosted(true);       // clears instead
    // The check was already cleared before this callback. Clearing it a second time must not lower
    // the checked count again, so the count ends at 0 and not below.
    i->SetChecked(true);       // nothing left to clear: the checked count stays
    stateAfter = i->State();
  };
  // The refusals would stop these changes if the item asked. The log shows no Changing event at
  // all, so destruction goes ahead without permission.
  lv->Vetoes = {"ItemVisibilityChanging a", "ItemCheckChanging a", "ItemEnableChanging a"};  // never asked
  lv->TakeLog();
  group->Items()->Delete(0);
  EXPECT_EQ(stateAfter, esosDestroying);
  EXPECT_EQ(lv->TakeLog(), (Log{"ItemCheckChanged a", "ItemVisibilityChanged a", "ItemFreeing a",
                                "ItemHotTrack a 1 (0,0)", "ItemEnableChanged a", "ItemStructureChange"}));
  EXPECT_EQ(lv->CheckManager()->CheckedCount, 0);
}

// A data interface that records the hook calls it gets.
class THookedData : public win::ComObject<IBriskDataHook> {
public:
  // Keeps a reference to the log, so the log has to outlive the object. The test declares the log
  // before the pointers that hold the data.
  THookedData(const char* Name, Log& Calls) : FName(Name), FCalls(Calls) {}
  void Attached(IBriskItemNotify* Item) override { Record("attach", Item); }
  void Detached(IBriskItemNotify* Item) override { Record("detach", Item); }

private:
  void Record(const char* What, IBriskItemNotify* Item) {
    // The hook receives only the notify interface, so a dynamic cast leads back to the item for
    // its name. That name must still be readable when destruction detaches the data.
    FCalls.push_back(std::string(What) + " " + FName + " " + NameOf(dynamic_cast<TBriskCollectionItem*>(Item)));
  }
  std::string FName;
  Log& FCalls;
};

// Has the notify interface but not the data hook, for the case of data that can't be told about
// attaching.
class TPlainData : public win::ComObject<IBriskItemNotify> {
public:
  void InvalidateItem(bool) override {}
  void UnRegister() override {}
};

TEST_F(ListviewTest, DataInterfacesAreDetachedBeforeTheNextIsAttached) {
  Log calls;
  win::ComPtr<THookedData> first(new THookedData("first", calls)), second(new THookedData("second", calls));
  win::ComPtr<TPlainData> plain(new TPlainData);
  TTestGroup* group = lv->AddGroup(u"g");
  TTestItem* item = lv->AddItem(group, u"a");
  item->SetDataInf(first.Get());
  item->SetDataInf(first.Get());  // unchanged: no calls
  item->SetDataInf(second.Get());
  // The old data is still detached, which logs "detach second a", but the new one gets no call.
  // Setting first again therefore logs only an attach.
  item->SetDataInf(plain.Get());  // without the hook: accepted silently
  item->SetDataInf(first.Get());
  EXPECT_EQ(item->DataInf(), static_cast<win::IUnknown*>(first.Get()));
  group->Items()->Delete(0);  // destruction detaches
  EXPECT_EQ(calls, (Log{"attach first a", "detach first a", "attach second a", "detach second a",
                        "attach first a", "detach first a"}));
}

TEST_F(ListviewTest, ItemNotifyLetsTheDataSourceDropItsLink) {
  win::ComPtr<TPlainData> plain(new TPlainData);
  TTestItem* item = lv->AddItem(lv->AddGroup(u"g"), u"a");
  item->SetDataInf(plain.Get());
  IBriskItemNotify* notify = item;
  notify->UnRegister();
  EXPECT_EQ(item->DataInf(), nullptr);
  // The item is not reference counted and answers no interface.
  void* out = item;
  // The out pointer starts as the item's address, so finding it null afterwards proves that the
  // failed query cleared it.
  EXPECT_EQ(item->QueryInterface(IBriskItemNotify::iid, &out), win::E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // Both calls answer a fixed -1 and count nothing: holding this interface doesn't keep the item
  // alive.
  EXPECT_EQ(notify->AddRef(), win::ULONG(-1));
  EXPECT_EQ(notify->Release(), win::ULONG(-1));
}

// The manager class and owner of an object's accessibility object, or nil.
std::pair<gui::TClass, gui::TObject*> AccessibleManagerOf(TBriskCollectionItem* Object) {
  win::ComPtr<IBriskAccessibleLink> link;
  if (!Object->Accessible() || Object->Accessible()->QueryInterface(link.ReleaseAndGetAddressOf()) != win::S_OK)
    return {nullptr, nullptr};
  // The cast relies on the object behind the link being an accessible manager, as those made in
  // this test are. The class and owner are read before the link's reference is released on return.
  auto* manager = static_cast<TBriskAccessibleManager*>(link.Get());
  return {manager->ClassType(), manager->Owner()};
}

TEST_F(ListviewTest, ObjectsMakeAccessibilityObjectsWhenTheControlHasOne) {
  TTestGroup* plain = lv->AddGroup(u"plain");
  EXPECT_EQ(plain->Accessible(), nullptr);
  // Objects made from here on get accessibility objects of their own. The group added before this
  // had none.
  lv->SetAccessible(static_cast<gui::TInterfacedObject*>(new TBriskAccessibleManager(lv)));
  TTestGroup* group = lv->AddGroup(u"g");
  TTestItem* item = lv->AddItem(group, u"a");
  TTestColumn* column = lv->AddColumn(u"c");
  using Described = std::pair<gui::TClass, gui::TObject*>;
  EXPECT_EQ(AccessibleManagerOf(group), (Described{TBriskGroupAccessibleManager::StaticClass(), group}));
  EXPECT_EQ(AccessibleManagerOf(item), (Described{TBriskItemAccessibleManager::StaticClass(), item}));
  EXPECT_EQ(AccessibleManagerOf(column), (Described{TBriskColumnAccessibleManager::StaticClass(), column}));
  // A client that keeps an object's accessibility object past the object finds it detached.
  win::ComPtr<win::IUnknown> kept(item->Accessible());
  // The kept reference holds the accessibility object alive past the item. Its owner must then be
  // null, or a client could reach a freed item through it.
  group->Items()->Delete(0);
  win::ComPtr<IBriskAccessibleLink> link;
  // An ASSERT, because the next check reads through link and would crash on null.
  ASSERT_EQ(kept->QueryInterface(link.ReleaseAndGetAddressOf()), win::S_OK);
  EXPECT_EQ(static_cast<TBriskAccessibleManager*>(link.Get())->Owner(), nullptr);
  // A control being designed makes none.
  lv->SetDesigning(true);
  // Designing mode wins even though the control still has its accessibility object.
  EXPECT_EQ(lv->AddItem(group, u"b")->Accessible(), nullptr);
}

}  // namespace
}  // namespace lv::testing
