// The accessibility objects as a client meets them: through IAccessible and IEnumVARIANT,
// with the answers and HRESULTs of each member, also after the model objects went.
#include <gtest/gtest.h>

#include <string>

#include "listview/AccessibleManagers.h"
#include "listview/ScrollManager.h"
#include "listview/tests/ListviewTestKit.h"
#include "platform/gui/rtl/Exceptions.h"

namespace lv::testing {
namespace {

using namespace win;

// These tests build a windowed list view and talk to its accessibility objects only as a client
// would, through COM interfaces and child identifiers. The helpers pack an identifier into a
// VARIANT, query the wanted interface and fold an answer into a value that one comparison can
// check. The fixture creates the control and its accessibility object first, and Control() hands
// out one cached pointer to it. Objects are compared by IUnknown identity, because two interface
// pointers to one object may differ. An answer that carries an object owns a reference, so it is
// cleared after its identity was read.
VARIANT Id(LONG Value) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = Value;
  return v;
}

// The ComPtr takes over the reference QueryInterface adds. A null Object, or one without the
// interface, gives an empty pointer, so a test has to know its object exists before it calls
// through the result.
ComPtr<IAccessible> AccessibleOf(IUnknown* Object) {
  ComPtr<IAccessible> accessible;
  if (Object) Object->QueryInterface(accessible.ReleaseAndGetAddressOf());
  return accessible;
}
// For the control the enumerator is the accessibility object itself, so its position is shared by
// whoever enumerates through that object. The selection answers with a separate object instead.
ComPtr<IEnumVARIANT> EnumOf(IUnknown* Object) {
  ComPtr<IEnumVARIANT> enumerator;
  if (Object) Object->QueryInterface(enumerator.ReleaseAndGetAddressOf());
  return enumerator;
}

// The object a VT_DISPATCH answer names (its IUnknown identity), nil for any other answer.
IUnknown* Identity(const VARIANT& v) {
  if (v.vt != VT_DISPATCH || !v.pdispVal) return nullptr;
  IUnknown* identity = nullptr;
  v.pdispVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  // The reference is dropped at once, so the returned pointer serves for comparison only. It means
  // something only while somebody else keeps the object alive.
  if (identity) identity->Release();
  return identity;
}
// Unlike the VARIANT overload this one has no null check: Accessible must point to a live object.
IUnknown* Identity(IUnknown* Accessible) {
  IUnknown* identity = nullptr;
  Accessible->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  if (identity) identity->Release();
  return identity;
}

// Text is "(nil)" when no string came back, which keeps a null BSTR apart from an empty name.
struct TName {
  HRESULT Result;
  std::u16string Text;
};
// The name starts as null, so a call that fails without writing it still reads as "(nil)". The
// text is copied before the BSTR is freed, and SysFreeString accepts null.
TName AccNameOf(IAccessible* Accessible, LONG Child) {
  BSTR name = nullptr;
  const HRESULT hr = Accessible->get_accName(Id(Child), &name);
  TName answer{hr, name ? std::u16string(name) : u"(nil)"};
  SysFreeString(name);
  return answer;
}
// (result, value) of a VT_I4 answer; value -1 for any other kind.
std::pair<HRESULT, LONG> I4Of(HRESULT Result, const VARIANT& v) { return {Result, v.vt == VT_I4 ? v.lVal : -1}; }
// Result and value travel as a pair so that one EXPECT_EQ covers both, for example (S_OK, 0x48).
std::pair<HRESULT, LONG> StateOf(IAccessible* Accessible, LONG Child) {
  VARIANT v;
  const HRESULT hr = Accessible->get_accState(Id(Child), &v);
  return I4Of(hr, v);
}
// A refused identifier is expected as (E_INVALIDARG, -1), since I4Of turns an answer that is not
// VT_I4 into -1.
std::pair<HRESULT, LONG> RoleOf(IAccessible* Accessible, LONG Child) {
  VARIANT v;
  const HRESULT hr = Accessible->get_accRole(Id(Child), &v);
  return I4Of(hr, v);
}

// Gives access to the state bits the header's mouse handling sets.
struct TStates : TBriskCollectionItem {
  using TBriskCollectionItem::Include;
};
// A using-declaration names the base class's own member, so &TStates::Include is a pointer to a
// member of TBriskCollectionItem. It can therefore be applied to any such object without casting
// it to TStates, which it is not.
void SetState(TBriskCollectionItem* Object, uint16_t Flag) { (Object->*(&TStates::Include))(Flag); }

class Accessible : public ListviewTest {
protected:
  Accessible() : control(MakeWindowedListview()) { control->CreateAccessible(); }
  // The pointer is borrowed from controlAccessible. While the cache is filled the control is not
  // asked again, so the pointer keeps working after a detach; with an empty cache the control must
  // still exist.
  IAccessible* Control() {
    if (!controlAccessible) controlAccessible = AccessibleOf(control->Accessible());
    return controlAccessible.Get();
  }

  TRecordingListview* control;
  ComPtr<IAccessible> controlAccessible;
};

TEST_F(Accessible, AControlWithoutGroupsEnumeratesItsHeaderOnly) {
  LONG count = -1;
  EXPECT_EQ(Control()->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  ComPtr<IEnumVARIANT> children = EnumOf(Control());
  VARIANT got[5];
  // Presetting 99 shows that Next writes the count itself. Five children are asked for and one
  // exists: the short batch still answers S_OK, and S_FALSE comes when nothing is left.
  ULONG fetched = 99;
  EXPECT_EQ(children->Next(5, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(Identity(got[0]), Identity(control->Header()->Accessible()));
  VariantClear(&got[0]);
  EXPECT_EQ(children->Next(5, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  // The enumerator over the children cannot be cloned, while the one over the selection can.
  ComPtr<IEnumVARIANT> clone;
  EXPECT_EQ(children->Clone(clone.ReleaseAndGetAddressOf()), E_NOTIMPL);
}

// 1 … G are the groups, G + 1 the header; every other identifier names nothing.
TEST_F(Accessible, ControlChildrenByIdentifier) {
  // Three groups take identifiers 1 to 3, so the header is 3 + 1 = 4, and 5 is the first
  // identifier past the end. Adding a group here shifts the header and the refused identifiers in
  // the table.
  for (const char16_t* caption : {u"one", u"two", u"three"}) control->AddGroup(caption);
  struct Case {
    LONG Child;
    HRESULT NameResult;
    std::u16string Name;
    HRESULT RoleResult;
    LONG Role;
  };
  const Case cases[] = {
      {0, S_OK, u"", S_OK, ROLE_SYSTEM_LIST},
      {1, S_OK, u"one", S_OK, ROLE_SYSTEM_GROUPING},
      {3, S_OK, u"three", S_OK, ROLE_SYSTEM_GROUPING},
      {4, S_OK, u"BriskHeader", S_OK, ROLE_SYSTEM_ROWHEADER},
      {5, E_INVALIDARG, u"(nil)", E_INVALIDARG, -1},
      {-1, E_INVALIDARG, u"(nil)", E_INVALIDARG, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Child);
    const TName name = AccNameOf(Control(), c.Child);
    EXPECT_EQ(name.Result, c.NameResult);
    EXPECT_EQ(name.Text, c.Name);
    EXPECT_EQ(RoleOf(Control(), c.Child), std::make_pair(c.RoleResult, c.Role));
  }
  EXPECT_EQ(StateOf(Control(), 7).first, E_INVALIDARG);
}

TEST_F(Accessible, SkippingStopsAtTheLastChildAndResetStartsAgain) {
  TTestGroup* first = control->AddGroup(u"one");
  control->AddGroup(u"two");
  control->AddGroup(u"three");
  ComPtr<IEnumVARIANT> children = EnumOf(Control());
  // Three groups and the header make four children. Skipping 100 stops at position 4 and still
  // answers S_OK.
  EXPECT_EQ(children->Skip(100), S_OK);
  // The position is a field of the manager, so the test steps behind the interface to read it. The
  // cast holds because the control's accessibility object is a TBriskAccessibleManager.
  auto* manager = static_cast<TBriskAccessibleManager*>(Control());
  EXPECT_EQ(manager->EnumPosition, 4);
  VARIANT got;
  ULONG fetched = 0;
  EXPECT_EQ(children->Next(1, &got, &fetched), S_FALSE);
  EXPECT_EQ(children->Reset(), S_OK);
  EXPECT_EQ(children->Next(1, &got, &fetched), S_OK);
  EXPECT_EQ(Identity(got), Identity(first->Accessible()));
  VariantClear(&got);
}

TEST_F(Accessible, StatesOfItemsColumnsAndTheHeader) {
  TTestGroup* group = control->AddGroup(u"g");
  TTestItem* item = control->AddItem(group, u"a");
  TTestColumn* clicked = control->AddColumn(u"c");
  TTestColumn* hidden = control->AddColumn(u"h");
  // The item is selected, focused and the drag marker, and its group is collapsed, all at the same
  // time. The expected item value belongs to this combination, so changing one of these steps may
  // change it.
  item->SetSelected(true);
  item->SetFocused(true);
  control->DragSelect()->MarkerItem = item;
  group->SetExpanded(false);
  SetState(clicked, esosClicking);
  hidden->SetVisible(false);
  ComPtr<IAccessible> header = AccessibleOf(control->Header()->Accessible());
  struct Case {
    const char* Name;
    IAccessible* Object;
    LONG Child;
    LONG State;
  };
  // The two column values share 0x40; the clicked one has 0x08 besides, the hidden one 0x8000.
  // Rows that reach the same object directly and through its parent must agree. The raw pointers
  // outlive the temporary ComPtrs, so they depend on the model objects holding their accessibility
  // objects.
  const Case cases[] = {
      {"item", AccessibleOf(item->Accessible()).Get(), 0, 0x1208086},
      {"item through its group", AccessibleOf(group->Accessible()).Get(), 1, 0x1208086},
      {"collapsed group", AccessibleOf(group->Accessible()).Get(), 0, STATE_SYSTEM_COLLAPSED},
      {"clicked column", AccessibleOf(clicked->Accessible()).Get(), 0, 0x48},
      {"hidden column", AccessibleOf(hidden->Accessible()).Get(), 0, 0x8040},
      {"hidden column through the header", header.Get(), 2, 0x8040},
      {"control", Control(), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(StateOf(c.Object, c.Child), std::make_pair(S_OK, c.State));
  }
  // The group has one item, so child 2 names nothing. A group answers DISP_E_MEMBERNOTFOUND here,
  // where the control answers E_INVALIDARG.
  EXPECT_EQ(StateOf(AccessibleOf(group->Accessible()).Get(), 2).first, DISP_E_MEMBERNOTFOUND);
}

TEST_F(Accessible, AHeaderOfNoHeightIsInvisibleAndSoAreItsColumnsPlaces) {
  TTestColumn* column = control->AddColumn(u"c");
  control->Header()->SetVisible(false);
  ASSERT_EQ(control->Header()->RuntimeHeight(), 0);
  ComPtr<IAccessible> header = AccessibleOf(control->Header()->Accessible());
  EXPECT_EQ(StateOf(header.Get(), 0), std::make_pair(S_OK, STATE_SYSTEM_INVISIBLE));
  // The -1 values make a height of 0 proof that the call wrote it.
  LONG left = -1, top = -1, width = -1, height = -1;
  EXPECT_EQ(header->accLocation(&left, &top, &width, &height, Id(0)), S_OK);
  EXPECT_EQ(height, 0);
  // The column's own rectangle is 50 by 20. Its width is reported as it stands, but its height
  // follows the hidden header and becomes 0.
  column->SetDisplayRect({0, 0, 50, 20});
  EXPECT_EQ(AccessibleOf(column->Accessible())->accLocation(&left, &top, &width, &height, Id(0)), S_OK);
  EXPECT_EQ(width, 50);
  EXPECT_EQ(height, 0);
}

TEST_F(Accessible, TheSelectionIsASnapshotEnumerator) {
  TTestGroup* group = control->AddGroup(u"g");
  TTestItem* a = control->AddItem(group, u"a");
  control->AddItem(group, u"between");
  TTestItem* b = control->AddItem(group, u"b");
  VARIANT selection;
  EXPECT_EQ(Control()->get_accSelection(&selection), S_OK);
  EXPECT_EQ(selection.vt, VT_EMPTY) << "nothing selected";
  // Several items can be selected together only in this mode, and the snapshot below needs both a
  // and b. The unselected item between them must not turn up in it.
  control->Selection()->MultiSelect = true;
  a->SetSelected(true);
  b->SetSelected(true);
  EXPECT_EQ(Control()->get_accSelection(&selection), S_OK);
  ASSERT_EQ(selection.vt, VT_UNKNOWN);
  ComPtr<IEnumVARIANT> items = EnumOf(selection.punkVal);
  // EnumOf has taken its own reference, so the one in the VARIANT can go before the enumerator is
  // used.
  VariantClear(&selection);
  ASSERT_TRUE(items);
  VARIANT got;
  ULONG fetched = 0;
  EXPECT_EQ(items->Next(1, &got, &fetched), S_OK);
  EXPECT_EQ(Identity(got), Identity(a->Accessible()));
  VariantClear(&got);
  // The clone is taken after a was fetched, so it starts at b. The original then runs to its end,
  // which must not move the clone.
  ComPtr<IEnumVARIANT> clone;
  ASSERT_EQ(items->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(items->Next(1, &got, &fetched), S_OK);
  VariantClear(&got);
  EXPECT_EQ(items->Next(1, &got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(clone->Next(1, &got, &fetched), S_OK);
  EXPECT_EQ(Identity(got), Identity(b->Accessible())) << "the clone goes on where the original stood";
  VariantClear(&got);
  // Skipping far beyond the end stays at the end.
  EXPECT_EQ(clone->Reset(), S_OK);
  // With two items the position must stay at 2. Added in 32 bits without a limit, 0 + 0xFFFFFFFF
  // would read as -1 when signed, and 2 + 0x7FFFFFFF would pass the largest signed value, so both
  // sums are tried.
  EXPECT_EQ(clone->Skip(0xFFFFFFFFu), S_OK);
  EXPECT_EQ(clone->Next(1, &got, &fetched), S_FALSE);
  EXPECT_EQ(clone->Skip(0x7FFFFFFFu), S_OK);
  EXPECT_EQ(clone->Next(1, &got, &fetched), S_FALSE);
}

TEST_F(Accessible, ADetachedManagerAnswersAsDetached) {
  control->AddGroup(u"g");
  ComPtr<IBriskAccessibleLink> link;
  ASSERT_EQ(Control()->QueryInterface(link.ReleaseAndGetAddressOf()), S_OK);
  // Only the link between manager and control is cut; the control and its group live on. The count
  // of 0 below therefore comes from the detached state and not from an empty control.
  link->DetachOwner();
  LONG count = -1;
  EXPECT_EQ(Control()->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  VARIANT hit;
  // A detached manager still answers a hit test with success and names itself, while the state
  // query fails.
  EXPECT_EQ(Control()->accHitTest(10, 10, &hit), S_OK);
  EXPECT_EQ(I4Of(S_OK, hit).second, CHILDID_SELF);
  EXPECT_EQ(StateOf(Control(), 0).first, DISP_E_MEMBERNOTFOUND);
}

TEST_F(Accessible, RenamingNeedsTheEditingSwitch) {
  TTestItem* item = control->AddItem(control->AddGroup(u"g"), u"old");
  ComPtr<IAccessible> accessible = AccessibleOf(item->Accessible());
  BSTR name = SysAllocString(u"new");
  // Without the switch the call answers S_FALSE, which is a success code, so a client cannot tell
  // the refusal with FAILED(). The caption has to be checked as well.
  EXPECT_EQ(accessible->put_accName(Id(0), name), S_FALSE);
  EXPECT_EQ(item->Caption(), u"old");
  control->EditManager()->Enabled = true;
  EXPECT_EQ(accessible->put_accName(Id(1), name), S_FALSE) << "only the item itself";
  EXPECT_EQ(accessible->put_accName(Id(0), name), S_OK);
  EXPECT_EQ(item->Caption(), u"new");
  // The string stays the caller's through all the put_accName calls and is freed once after the
  // last.
  SysFreeString(name);
  EXPECT_EQ(Control()->put_accName(Id(0), nullptr), E_NOTIMPL);
}

// Content rectangles are placed below the header and above the scrolled-away part, in
// screen coordinates.
TEST_F(Accessible, LocationsAreOnTheScreen) {
  control->SetView(elsReport);
  TTestGroup* group = control->AddGroup(u"g");
  TTestItem* item = control->AddItem(group, u"a");
  // The group's height of 1000 gives the rebuilt list enough content to scroll. The assertion on
  // the offset below confirms that 40 was accepted and not cut back.
  group->SetDisplayRect({0, 0, 300, 1000});
  control->RebuildGroups(true);
  item->SetDisplayRect({10, 100, 110, 150});
  control->Scrollbars()->SetOffsetY(40);
  ASSERT_EQ(control->Scrollbars()->OffsetY(), 40);
  ASSERT_EQ(control->Header()->RuntimeHeight(), 20);
  const gui::TPoint origin = control->ClientToScreen({0, 0});
  LONG left = 0, top = 0, width = 0, height = 0;
  EXPECT_EQ(AccessibleOf(item->Accessible())->accLocation(&left, &top, &width, &height, Id(0)), S_OK);
  // Vertically the content top of 100 moves down by the header's 20 and up by the scrolled 40,
  // which gives 80. Width and height are the differences 110 - 10 = 100 and 150 - 100 = 50.
  EXPECT_EQ(std::vector<LONG>({left, top, width, height}), std::vector<LONG>({origin.x + 10, origin.y + 80, 100, 50}));
  // The group's child 1 is the item, in the same place.
  LONG left2 = 0, top2 = 0, width2 = 0, height2 = 0;
  ComPtr<IAccessible> groupAccessible = AccessibleOf(group->Accessible());
  EXPECT_EQ(groupAccessible->accLocation(&left2, &top2, &width2, &height2, Id(1)), S_OK);
  EXPECT_EQ(std::vector<LONG>({left2, top2, width2, height2}), std::vector<LONG>({left, top, width, height}));
  // A refused child must leave the caller's four values as they were, which the -7 shows.
  LONG untouched[4] = {-7, -7, -7, -7};
  EXPECT_EQ(groupAccessible->accLocation(&untouched[0], &untouched[1], &untouched[2], &untouched[3], Id(2)),
            DISP_E_MEMBERNOTFOUND);
  for (LONG v : untouched) EXPECT_EQ(v, -7);
}

// A client that keeps objects past the model objects they describe gets detached answers.
TEST_F(Accessible, AClientOutlivingTheModelGetsDetachedAnswers) {
  TTestGroup* group = control->AddGroup(u"g");
  TTestItem* item = control->AddItem(group, u"a");
  item->SetSelected(true);
  ComPtr<IAccessible> kept = AccessibleOf(item->Accessible());
  VARIANT selection;
  ASSERT_EQ(Control()->get_accSelection(&selection), S_OK);
  ComPtr<IEnumVARIANT> items = EnumOf(selection.punkVal);
  VariantClear(&selection);
  // This reference keeps the accessibility object alive once the fixture's pointer is reset and
  // the control is deleted.
  ComPtr<IAccessible> keptControl(Control());
  group->Items()->Delete(0);
  EXPECT_EQ(AccNameOf(kept.Get(), 0).Result, DISP_E_MEMBERNOTFOUND);
  VARIANT got;
  ULONG fetched = 0;
  // The snapshot still yields its entry after the item was deleted. The entry is a live COM object
  // whose queries fail, not a gap in the enumeration.
  ASSERT_EQ(items->Next(1, &got, &fetched), S_OK);
  ComPtr<IAccessible> fromEnumerator = AccessibleOf(got.pdispVal);
  VariantClear(&got);
  EXPECT_EQ(StateOf(fromEnumerator.Get(), 0).first, DISP_E_MEMBERNOTFOUND);
  // From here on Control() must not be called: with the cache empty it would reach through the
  // deleted control.
  controlAccessible.Reset();
  delete control;
  LONG count = -1;
  EXPECT_EQ(keptControl->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  LONG l, t, w, h;
  EXPECT_EQ(keptControl->accLocation(&l, &t, &w, &h, Id(0)), DISP_E_MEMBERNOTFOUND);
}

TEST_F(Accessible, EachManagerRefusesAnotherKindOfOwner) {
  gui::TObject stranger;
  const auto message = [](auto Make) {
    try {
      Make();
    } catch (const gui::EAssertionFailed& e) {
      // The message is cut at the first " (" so that only its fixed wording is compared. Without
      // such a part find gives npos and the whole message stays.
      return std::string(e.what()).substr(0, std::string(e.what()).find(" ("));
    }
    return std::string("no assertion");
  };
  // The constructor throws, and the language then frees the memory of the new expression, so
  // nothing is left to delete.
  EXPECT_EQ(message([&] { new TBriskAccessibleManager(&stranger); }),
            "TBriskAccessibleManager.Create not a TCustomBriskListview type");
  EXPECT_EQ(message([&] { new TBriskGroupAccessibleManager(&stranger); }),
            "TBriskGroupAccessibleManager.Create not a TBriskGroup type");
  EXPECT_EQ(message([&] { new TBriskItemAccessibleManager(nullptr); }),
            "TBriskItemAccessibleManager.Create not a TBriskItem type");
  // The last two owners are real parts of a list view, only one level off: the control in place of
  // its header, and the header in place of a column.
  EXPECT_EQ(message([&] { new TBriskHeaderAccessibleManager(control); }),
            "TBriskHeaderAccessibleManager.Create not a TBriskHeader type");
  EXPECT_EQ(message([&] { new TBriskColumnAccessibleManager(control->Header()); }),
            "TBriskColumnAccessibleManager.Create not a TBriskColumn type");
}

TEST_F(Accessible, AutomationIsNotOffered) {
  UINT count = 9;
  EXPECT_EQ(Control()->GetTypeInfoCount(&count), E_NOTIMPL);
  // The pointer starts as a non-null dummy, so the null checked below must have been written by
  // the failing call. The parent pointer is tested the same way.
  BSTR text = reinterpret_cast<BSTR>(uintptr_t(1));
  EXPECT_EQ(Control()->get_accKeyboardShortcut(Id(0), &text), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(text, nullptr);
  IDispatch* parent = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(Control()->get_accParent(&parent), S_FALSE) << "no object of the platform's for the window";
  EXPECT_EQ(parent, nullptr);
  VARIANT end;
  EXPECT_EQ(Control()->accNavigate(NAVDIR_NEXT, Id(0), &end), E_NOTIMPL);
}

// Points on the window name the header, a column, an item, a group or the control itself.
TEST_F(Accessible, HitTestsOnTheWindow) {
  control->SetView(elsReport);
  TTestColumn* column = control->AddColumn(u"c");
  column->SetWidth(120);
  TTestGroup* group = control->AddGroup(u"g");
  TTestItem* item = control->AddItem(group, u"item");
  // Places as a layout gives them.
  group->SetDisplayRect({0, 0, 300, 200});
  item->SetDisplayRect({0, 30, 120, 50});
  column->SetDisplayRect({0, 0, 120, control->Header()->RuntimeHeight()});
  const int header = control->Header()->RuntimeHeight();
  ASSERT_GT(header, 0);
  // The points are derived from mapped rectangles rather than written as numbers, so they follow
  // the header's height and the scroll offset.
  const gui::TRect itemRect = control->Scrollbars()->MapContentToWindow(item->DisplayRect(), true);
  const gui::TRect groupRect = control->Scrollbars()->MapContentToWindow(group->DisplayRect(), true);
  ASSERT_LT(itemRect.left, itemRect.right);
  const auto screen = [&](int X, int Y) { return control->ClientToScreen({X, Y}); };
  // A hit on the object itself comes back as CHILDID_SELF and not as a pointer. The lambda turns
  // it into the object's identity so the table can hold one kind of expectation. An answer of
  // neither kind gives null.
  const auto hit = [&](IAccessible* Accessible, gui::TPoint At) {
    VARIANT v;
    EXPECT_EQ(Accessible->accHitTest(At.x, At.y, &v), S_OK);
    IUnknown* found = v.vt == VT_DISPATCH ? Identity(v) : nullptr;
    const bool self = v.vt == VT_I4 && v.lVal == CHILDID_SELF;
    VariantClear(&v);
    return self ? Identity(static_cast<IUnknown*>(Accessible)) : found;
  };
  struct Case {
    const char* Name;
    gui::TPoint At;
    IUnknown* Expected;
  };
  // The item ends at content (120, 50) and the group at (300, 200), so a point two pixels inside
  // the group's lower right corner lies clear of the item. The point at (-20, -20) is off the
  // window and falls to the control.
  const Case cases[] = {
      {"header", screen(5, header / 2), Identity(control->Header()->Accessible())},
      {"item", screen(itemRect.left + 4, (itemRect.top + itemRect.bottom) / 2), Identity(item->Accessible())},
      {"group below its items", screen(groupRect.right - 2, groupRect.bottom - 2), Identity(group->Accessible())},
      {"outside", screen(-20, -20), Identity(Control())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(hit(Control(), c.At), c.Expected);
  }
  // The header's own hit test finds its column.
  ComPtr<IAccessible> headerAccessible = AccessibleOf(control->Header()->Accessible());
  const gui::TRect columnRect = column->DisplayRect();
  EXPECT_EQ(hit(headerAccessible.Get(), screen(columnRect.left + 3, header / 2)), Identity(column->Accessible()));
}

}  // namespace
}  // namespace lv::testing
