/*
 * Answers screen readers and other accessibility clients that query a list view through
 * IAccessible and IEnumVARIANT. Every manager reads its answers from the model object it was
 * created for, so nothing is cached except an enumeration position and the list held by a
 * selection enumerator. A query first turns the child variant into an identifier, then finds the
 * model child with a bounds-checked lookup, then writes a name, role, state or screen rectangle.
 * The base class serves the control itself, and its enumeration methods call the virtual
 * ChildCount, EnumChild and Listview, which derived classes override for their own kind of owner.
 * Once DetachOwner has cleared the owner, methods must test for it before touching the model.
 */
#include "listview/AccessibleManagers.h"

#include <algorithm>
#include <source_location>

#include "listview/Column.h"
#include "listview/ControlObjects.h"
#include "listview/Group.h"
#include "listview/Groups.h"
#include "listview/Header.h"
#include "listview/Item.h"
#include "listview/Listview.h"
#include "listview/ScrollManager.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/gdi/RectArithmetic.h"

namespace lv {
using namespace win;

namespace {

// The default argument is evaluated where Check is called, so the reported line is that of the
// constructor that failed. A null owner fails too, because dynamic_cast of null gives null. The
// constructors ignore the returned pointer; they call this so that later static_casts of the owner
// hold.
template <class T>
T* Check(gui::TObject* Owner, const char* Message, std::source_location Where = std::source_location::current()) {
  auto* owner = dynamic_cast<T*>(Owner);
  if (!owner)
    throw gui::EAssertionFailed("%s (BriskListviewAccessible, line %d)", {std::string(Message), int(Where.line())});
  return owner;
}

// The identifier a child variant carries; one that is no VT_I4 names nothing.
constexpr LONG NoChild = -1;
// The result -1 equals neither CHILDID_SELF (0) nor any 1-based identifier, so a variant of
// another type falls through the same paths as an unknown child.
LONG ChildId(const VARIANT& Child) { return Child.vt == VT_I4 ? Child.lVal : NoChild; }

// Overwrites the variant without clearing it, so it must not hold a reference or string at that
// point.
void SetI4(VARIANT* Value, LONG I4) {
  Value->vt = VT_I4;
  Value->lVal = I4;
}

// The string is allocated for the client, which frees it. Result lets a caller hand out an empty
// name together with S_FALSE; a failed allocation overrides it.
HRESULT Name(BSTR* Out, const std::u16string& Text, HRESULT Result = S_OK) {
  *Out = SysAllocString(Text);
  return *Out ? Result : E_OUTOFMEMORY;
}

// Accessible as the IDispatch a client receives; false when there is none.
bool DispatchOf(IUnknown* Accessible, IDispatch** Out) {
  *Out = nullptr;
  // A successful QueryInterface has already counted the reference, so whoever receives Out must
  // release it.
  return Accessible && Accessible->QueryInterface(Out) == S_OK;
}

// Out is left untouched on failure, which lets callers store a fallback first and try to improve
// on it. On success the counted reference moves into the variant, and the receiver releases it by
// clearing the variant.
bool StoreDispatch(IUnknown* Accessible, VARIANT* Out) {
  IDispatch* dispatch = nullptr;
  if (!DispatchOf(Accessible, &dispatch)) return false;
  Out->vt = VT_DISPATCH;
  Out->pdispVal = dispatch;
  return true;
}

// The child of a collection for a 1-based identifier; nil outside 1 … count.
TBriskGroup* GroupAt(TCustomBriskListview* Control, LONG Id) {
  // With three groups, identifiers 1 to 3 map to indexes 0 to 2; 0 and 4 give null. A null Control
  // is accepted, so callers can pass the result of Listview() unchecked.
  return Control && Id >= 1 && Id <= Control->Groups()->Count() ? Control->Groups()->Groups(Id - 1) : nullptr;
}
TBriskItem* ItemAt(TBriskGroup* Group, LONG Id) {
  return Group && Id >= 1 && Id <= Group->ItemCount() ? Group->Items()->Items(Id - 1) : nullptr;
}
TBriskColumn* ColumnAt(TBriskHeader* Header, LONG Id) {
  return Header && Id >= 1 && Id <= Header->Columns()->Count() ? Header->Columns()->Columns(Id - 1) : nullptr;
}

// A header that is switched on still counts as invisible while its run-time height is 0 or its
// rectangle has no height.
LONG HeaderState(TBriskHeader* Header) {
  const gui::TRect r = Header->HeaderRect();
  return !Header->Visible() || Header->RuntimeHeight() == 0 || r.bottom == r.top ? STATE_SYSTEM_INVISIBLE : 0;
}
// Expanded and collapsed exclude each other, so exactly one of the two bits is set.
LONG GroupState(TBriskGroup* Group) {
  return (Group->Expanded() ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED) |
         (Group->Visible() ? 0 : STATE_SYSTEM_INVISIBLE);
}
LONG ItemState(TBriskItem* Item) {
  LONG state = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_MULTISELECTABLE;
  if (Item->Selected()) state |= STATE_SYSTEM_SELECTED;
  if (Item->Focused()) state |= STATE_SYSTEM_FOCUSED;
  TBriskGroup* group = Item->OwnerGroup();
  // An item inside a collapsed group is reported invisible even when its own Visible is true.
  if (!Item->Visible() || (group && !group->Expanded())) state |= STATE_SYSTEM_INVISIBLE;
  TCustomBriskListview* control = Item->OwnerListview();
  if (control && control->DragSelect()->MarkerItem == Item) state |= STATE_SYSTEM_HOTTRACKED;
  return state;
}
// Columns are marked read-only because, unlike items, their manager does not accept a new name.
LONG ColumnState(TBriskColumn* Column) {
  return STATE_SYSTEM_READONLY | (Column->Clicking() ? STATE_SYSTEM_PRESSED : 0) |
         (Column->Visible() ? 0 : STATE_SYSTEM_INVISIBLE);
}

// Writes a client rectangle of Control as screen left, top, width and height.
HRESULT Locate(TCustomBriskListview* Control, const gui::TRect& Client, LONG* Left, LONG* Top, LONG* Width,
               LONG* Height) {
  // Both corners are converted and the size is their difference. If the client origin is at screen
  // (300, 400), the rectangle (10, 20)-(110, 50) gives left 310, top 420, width 100, height 30.
  const gui::TPoint topLeft = Control->ClientToScreen({Client.left, Client.top});
  const gui::TPoint bottomRight = Control->ClientToScreen({Client.right, Client.bottom});
  *Left = topLeft.x;
  *Top = topLeft.y;
  *Width = bottomRight.x - topLeft.x;
  *Height = bottomRight.y - topLeft.y;
  return S_OK;
}

// A group's or an item's content rectangle, located; DISP_E_MEMBERNOTFOUND (nothing written)
// when it is empty.
HRESULT LocateContent(TCustomBriskListview* Control, const gui::TRect& Content, LONG* Left, LONG* Top, LONG* Width,
                      LONG* Height) {
  // Display rectangles of groups and items are in content coordinates, so they go through the
  // scroll manager before Locate, which expects client coordinates.
  if (!Control || win::IsRectEmpty(&Content)) return DISP_E_MEMBERNOTFOUND;
  return Locate(Control, Control->Scrollbars()->MapContentToWindow(Content, true), Left, Top, Width, Height);
}

}  // namespace

// Goes through the private link interface, so the caller needs no knowledge of the concrete
// manager class. Null, or an object without that interface, is ignored. The object itself lives on
// as long as clients hold references.
void DetachAccessible(IUnknown* Accessible) {
  ComPtr<IBriskAccessibleLink> link;
  if (Accessible && Accessible->QueryInterface(link.ReleaseAndGetAddressOf()) == S_OK) link->DetachOwner();
}

// --- The control ---

TBriskAccessibleManager::TBriskAccessibleManager(gui::TObject* AOwner) : FOwner(AOwner) {
  Check<TCustomBriskListview>(AOwner, "TBriskAccessibleManager.Create not a TCustomBriskListview type");
}

TBriskAccessibleManager::~TBriskAccessibleManager() { DetachOwner(); }

HRESULT TBriskAccessibleManager::DetachOwner() {
  // Only the pointer is dropped; the owner is not owned here. From now on Owner() is null, and so
  // is Listview() in every manager class.
  FOwner = nullptr;
  return S_OK;
}

// The cast holds only for owners checked by the public constructor. A class that uses the TNoCheck
// constructor has a different kind of owner and must override this method.
TCustomBriskListview* TBriskAccessibleManager::Listview() const { return static_cast<TCustomBriskListview*>(FOwner); }

HRESULT TBriskAccessibleManager::get_accParent(IDispatch** parent) {
  *parent = nullptr;
  // A control without a window handle has no parent to offer and answers S_FALSE with a null
  // parent. Otherwise the parent is the system's accessibility object for the whole window, whose
  // client part this object describes.
  TCustomBriskListview* control = Listview();
  if (!control || !control->HandleAllocated()) return S_FALSE;
  return AccessibleObjectFromWindow(control->Handle(), DWORD(OBJID_WINDOW), IID_IDispatch,
                                    reinterpret_cast<void**>(parent));
}

// The extra one is the header, which comes last. Its identifier therefore equals ChildCount(), a
// fact that the name, role, state and location methods rely on: with three groups the count is 4
// and the header is child 4.
int TBriskAccessibleManager::ChildCount() {
  TCustomBriskListview* control = Listview();
  return control ? control->Groups()->Count() + 1 : 0;
}

HRESULT TBriskAccessibleManager::get_accChildCount(LONG* count) {
  *count = ChildCount();
  return S_OK;
}

// Clients get no child objects by identifier, at any level, since no derived class overrides this.
// They can query a child through its parent's methods, or obtain its object by enumeration or hit
// testing.
HRESULT TBriskAccessibleManager::get_accChild(VARIANT, IDispatch** object) {
  *object = nullptr;
  return DISP_E_MEMBERNOTFOUND;
}

// Only the identifiers 0 … G + 1 name something: a bad one is no header.
HRESULT TBriskAccessibleManager::get_accName(VARIANT child, BSTR* name) {
  *name = nullptr;
  const LONG id = ChildId(child);
  TCustomBriskListview* control = Listview();
  if (id == CHILDID_SELF) return Name(name, u"");
  if (TBriskGroup* group = GroupAt(control, id)) return Name(name, group->Caption());
  // A detached control has no child range to check against, so any identifier other than
  // CHILDID_SELF then gets the header's name; get_accRole treats it the same way.
  if (control && id != ChildCount()) return E_INVALIDARG;
  return Name(name, u"BriskHeader");
}

HRESULT TBriskAccessibleManager::get_accRole(VARIANT child, VARIANT* role) {
  role->vt = VT_EMPTY;
  const LONG id = ChildId(child);
  TCustomBriskListview* control = Listview();
  // The order matters: self first, then groups, and what is left is the header only if it equals
  // the child count.
  if (id == CHILDID_SELF)
    SetI4(role, ROLE_SYSTEM_LIST);
  else if (GroupAt(control, id))
    SetI4(role, ROLE_SYSTEM_GROUPING);
  else if (control && id != ChildCount())
    return E_INVALIDARG;
  else
    SetI4(role, ROLE_SYSTEM_ROWHEADER);
  return S_OK;
}

HRESULT TBriskAccessibleManager::get_accState(VARIANT child, VARIANT* state) {
  state->vt = VT_EMPTY;
  TCustomBriskListview* control = Listview();
  // Unlike name and role, the state needs the live model, so a detached control refuses even for
  // itself.
  if (!control) return DISP_E_MEMBERNOTFOUND;
  const LONG id = ChildId(child);
  if (id == CHILDID_SELF)
    SetI4(state, 0);
  else if (TBriskGroup* group = GroupAt(control, id))
    SetI4(state, GroupState(group));
  else if (id == ChildCount())
    SetI4(state, HeaderState(control->Header()));
  else
    return E_INVALIDARG;
  return S_OK;
}

// The properties and actions from here to accNavigate are not supported. Output pointers are still
// reset, so that a client which ignores the result code does not use or free a stray value. Of
// these, only put_accName is overridden, by the item manager.
HRESULT TBriskAccessibleManager::get_accValue(VARIANT, BSTR* value) {
  *value = nullptr;
  return DISP_E_MEMBERNOTFOUND;
}
HRESULT TBriskAccessibleManager::get_accDescription(VARIANT, BSTR* description) {
  *description = nullptr;
  return DISP_E_MEMBERNOTFOUND;
}
HRESULT TBriskAccessibleManager::get_accHelp(VARIANT, BSTR* help) {
  *help = nullptr;
  return DISP_E_MEMBERNOTFOUND;
}
HRESULT TBriskAccessibleManager::get_accHelpTopic(BSTR* helpFile, VARIANT, LONG*) {
  *helpFile = nullptr;
  return DISP_E_MEMBERNOTFOUND;
}
HRESULT TBriskAccessibleManager::get_accKeyboardShortcut(VARIANT, BSTR* shortcut) {
  *shortcut = nullptr;
  return DISP_E_MEMBERNOTFOUND;
}
HRESULT TBriskAccessibleManager::get_accDefaultAction(VARIANT, BSTR* action) {
  *action = nullptr;
  return DISP_E_MEMBERNOTFOUND;
}
HRESULT TBriskAccessibleManager::accSelect(LONG, VARIANT) { return DISP_E_MEMBERNOTFOUND; }
HRESULT TBriskAccessibleManager::accDoDefaultAction(VARIANT) { return DISP_E_MEMBERNOTFOUND; }
HRESULT TBriskAccessibleManager::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT TBriskAccessibleManager::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT TBriskAccessibleManager::accNavigate(LONG, VARIANT, VARIANT* end) {
  end->vt = VT_EMPTY;
  return E_NOTIMPL;
}

// Group and item managers call this with their own control, so the focus reported is that of the
// whole control, whichever object is asked.
HRESULT TBriskAccessibleManager::FocusOf(TCustomBriskListview* Control, VARIANT* child) {
  child->vt = VT_EMPTY;
  if (!Control) return S_OK;
  TBriskItem* focused = Control->Selection()->FocusedItem();
  // CHILDID_SELF stands in when no item has the focus, or when the focused item yields no dispatch
  // object.
  if (!focused || !StoreDispatch(focused->Accessible(), child)) SetI4(child, CHILDID_SELF);
  return S_OK;
}

HRESULT TBriskAccessibleManager::SelectionOf(TCustomBriskListview* Control, VARIANT* children) {
  children->vt = VT_EMPTY;
  // A detached control and an empty selection look the same to the client: VT_EMPTY with S_OK.
  if (!Control || Control->Selection()->SelectedCount() <= 0) return S_OK;
  std::vector<TBriskItem*> items;
  Control->Selection()->SelectedToArray(items);
  // The objects are gathered now, so later changes to the selection do not disturb a client that
  // is still enumerating. Selected items without an accessibility object are left out, which can
  // leave the enumerator empty.
  auto objects = std::make_shared<TBriskAccessibleEnumVariantArray::TObjects>();
  for (TBriskItem* item : items)
    if (item && item->Accessible()) objects->emplace_back(item->Accessible());
  auto* enumerator = new TBriskAccessibleEnumVariantArray(std::move(objects));
  children->vt = VT_UNKNOWN;
  children->punkVal = static_cast<IEnumVARIANT*>(enumerator);
  // This is the client's reference, released when it clears the variant.
  enumerator->AddRef();
  return S_OK;
}

HRESULT TBriskAccessibleManager::get_accFocus(VARIANT* child) { return FocusOf(Listview(), child); }
HRESULT TBriskAccessibleManager::get_accSelection(VARIANT* children) { return SelectionOf(Listview(), children); }

HRESULT TBriskAccessibleManager::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  TCustomBriskListview* control = Listview();
  if (!control) return DISP_E_MEMBERNOTFOUND;
  const LONG id = ChildId(child);
  if (id == CHILDID_SELF) {
    const gui::TRect client = control->ClientRect();
    // The client rectangle and the header rectangle below go straight to Locate; only group
    // rectangles need the content mapping. An empty rectangle is refused rather than reported with
    // zero size.
    if (win::IsRectEmpty(&client)) return DISP_E_MEMBERNOTFOUND;
    return Locate(control, client, left, top, width, height);
  }
  if (TBriskGroup* group = GroupAt(control, id)) return LocateContent(control, group->DisplayRect(), left, top, width, height);
  if (id != ChildCount()) return E_INVALIDARG;
  const gui::TRect header = control->Header()->HeaderRect();
  if (win::IsRectEmpty(&header)) return DISP_E_MEMBERNOTFOUND;
  return Locate(control, header, left, top, width, height);
}

HRESULT TBriskAccessibleManager::accHitTest(LONG x, LONG y, VARIANT* child) {
  // The control itself is the answer for every case that finds nothing better, including a
  // detached control and a point outside it.
  SetI4(child, CHILDID_SELF);
  TCustomBriskListview* control = Listview();
  if (!control) return S_OK;
  const gui::TPoint client = control->ScreenToClient({x, y});
  // Packs the point as mouse messages do, x in the low and y in the high 16 bits. The cast through
  // uint16_t stops the sign bits of a negative x from spilling into y: (-5, 20) becomes
  // 0x0014FFFB.
  const uint32_t packed = (uint32_t(uint16_t(client.x))) | (uint32_t(uint16_t(client.y)) << 16);
  IUnknown* found = nullptr;
  // The header is tested first and with window coordinates; groups and items are looked up only
  // afterwards, with the point converted to content coordinates.
  if (control->IsHeaderPoint(packed, true) && control->Header()) {
    found = control->Header()->Accessible();
  } else {
    const gui::TPoint content = control->Scrollbars()->MapWindowToContent(client, true);
    // Lying within an item is not enough; the item must also accept the point as a selection hit.
    // Otherwise the search falls back to the group at that point, and then to the control.
    if (TBriskItem* item = control->Groups()->ItemByPoint(content); item && item->SelectionHitPoint(content, false))
      found = item->Accessible();
    else if (TBriskGroup* group = control->Groups()->GroupByPoint(content))
      found = group->Accessible();
  }
  if (found) {
    VARIANT answer;
    if (StoreDispatch(found, &answer)) *child = answer;
  }
  return S_OK;
}

IUnknown* TBriskAccessibleManager::EnumChild(int Index) {
  TCustomBriskListview* control = Listview();
  if (!control) return nullptr;
  // Index is 0-based and GroupAt takes a 1-based identifier. With three groups, indexes 0 to 2
  // give the groups, 3 gives the header, and anything beyond gives null.
  if (TBriskGroup* group = GroupAt(control, Index + 1)) return group->Accessible();
  return Index == control->Groups()->Count() ? control->Header()->Accessible() : nullptr;
}

// The same loop serves groups and the header through the virtual ChildCount and EnumChild. A child
// without a dispatch object uses up a position but no output slot, so the stored elements stay
// contiguous. S_OK means at least one was stored, possibly fewer than asked for; fetched has the
// exact number.
HRESULT TBriskAccessibleManager::Next(ULONG count, VARIANT* elements, ULONG* fetched) {
  ULONG done = 0;
  const int children = ChildCount();
  while (done < count && EnumPosition < children) {
    IUnknown* object = EnumChild(EnumPosition++);
    elements[done].vt = VT_EMPTY;
    if (StoreDispatch(object, &elements[done])) ++done;
  }
  if (fetched) *fetched = done;
  return done > 0 ? S_OK : S_FALSE;
}

HRESULT TBriskAccessibleManager::Skip(ULONG count) {
  if (!FOwner) return S_FALSE;
  // The sum is formed in 64 bits because count may be as large as a ULONG allows, and is then
  // limited to the end: from position 2 of 4 children, skipping 10 lands on 4. Reaching the end
  // early still returns S_OK.
  EnumPosition = int(std::min<int64_t>(int64_t(EnumPosition) + count, ChildCount()));
  return S_OK;
}

HRESULT TBriskAccessibleManager::Reset() {
  EnumPosition = 0;
  return S_OK;
}

// The position belongs to the manager itself, so everyone enumerating through the same object
// shares it, and a client should call Reset before starting.
HRESULT TBriskAccessibleManager::Clone(IEnumVARIANT** copy) {
  *copy = nullptr;
  return E_NOTIMPL;
}

// --- Groups ---

TBriskGroupAccessibleManager::TBriskGroupAccessibleManager(gui::TObject* AOwner)
    : TBriskAccessibleManager(AOwner, TNoCheck{}) {
  // The base is built with TNoCheck because its own check would reject a group; this one takes its
  // place.
  Check<TBriskGroup>(AOwner, "TBriskGroupAccessibleManager.Create not a TBriskGroup type");
}

namespace {
// These casts check nothing. They rely on the type check in each constructor, and callers test
// Owner() for null before using the result.
TBriskGroup* GroupOf(gui::TObject* Owner) { return static_cast<TBriskGroup*>(Owner); }
TBriskItem* ItemOf(gui::TObject* Owner) { return static_cast<TBriskItem*>(Owner); }
TBriskHeader* HeaderOf(gui::TObject* Owner) { return static_cast<TBriskHeader*>(Owner); }
TBriskColumn* ColumnOf(gui::TObject* Owner) { return static_cast<TBriskColumn*>(Owner); }
}  // namespace

TCustomBriskListview* TBriskGroupAccessibleManager::Listview() const {
  return Owner() ? GroupOf(Owner())->OwnerListview() : nullptr;
}

int TBriskGroupAccessibleManager::ChildCount() { return Owner() ? GroupOf(Owner())->ItemCount() : 0; }

IUnknown* TBriskGroupAccessibleManager::EnumChild(int Index) {
  TBriskItem* item = Owner() ? ItemAt(GroupOf(Owner()), Index + 1) : nullptr;
  return item ? item->Accessible() : nullptr;
}

HRESULT TBriskGroupAccessibleManager::get_accParent(IDispatch** parent) {
  TCustomBriskListview* control = Listview();
  // DispatchOf has already set parent to null. A control that exists but yields no object gives
  // S_OK with that null parent; having no control at all is an error.
  if (!DispatchOf(control ? control->Accessible() : nullptr, parent)) return control ? S_OK : DISP_E_MEMBERNOTFOUND;
  return S_OK;
}

HRESULT TBriskGroupAccessibleManager::get_accName(VARIANT child, BSTR* name) {
  *name = nullptr;
  if (!Owner()) return DISP_E_MEMBERNOTFOUND;
  const LONG id = ChildId(child);
  if (id == CHILDID_SELF) return Name(name, GroupOf(Owner())->Caption());
  if (TBriskItem* item = ItemAt(GroupOf(Owner()), id)) return Name(name, item->Caption());
  // An unknown child gets an empty name and S_FALSE here, where the control's manager answers
  // E_INVALIDARG.
  return Name(name, u"", S_FALSE);
}

HRESULT TBriskGroupAccessibleManager::get_accRole(VARIANT child, VARIANT* role) {
  // The role needs neither a live owner nor an existing item: any identifier except self is called
  // a list item.
  SetI4(role, ChildId(child) == CHILDID_SELF ? ROLE_SYSTEM_GROUPING : ROLE_SYSTEM_LISTITEM);
  return S_OK;
}

HRESULT TBriskGroupAccessibleManager::get_accState(VARIANT child, VARIANT* state) {
  state->vt = VT_EMPTY;
  if (!Owner()) return DISP_E_MEMBERNOTFOUND;
  const LONG id = ChildId(child);
  if (id == CHILDID_SELF) {
    SetI4(state, GroupState(GroupOf(Owner())));
    return S_OK;
  }
  TBriskItem* item = ItemAt(GroupOf(Owner()), id);
  if (!item) return DISP_E_MEMBERNOTFOUND;
  SetI4(state, ItemState(item));
  return S_OK;
}

HRESULT TBriskGroupAccessibleManager::get_accFocus(VARIANT* child) { return FocusOf(Listview(), child); }
HRESULT TBriskGroupAccessibleManager::get_accSelection(VARIANT* children) { return SelectionOf(Listview(), children); }

HRESULT TBriskGroupAccessibleManager::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  if (!Owner()) return DISP_E_MEMBERNOTFOUND;
  const LONG id = ChildId(child);
  // Both the group and its items pass through LocateContent, so an empty display rectangle ends in
  // DISP_E_MEMBERNOTFOUND.
  if (id == CHILDID_SELF) return LocateContent(Listview(), GroupOf(Owner())->DisplayRect(), left, top, width, height);
  TBriskItem* item = ItemAt(GroupOf(Owner()), id);
  return item ? LocateContent(Listview(), item->DisplayRect(), left, top, width, height) : DISP_E_MEMBERNOTFOUND;
}

// The coordinates are not examined. Finding the item under a point is the work of the control's
// accHitTest.
HRESULT TBriskGroupAccessibleManager::accHitTest(LONG, LONG, VARIANT* child) {
  SetI4(child, CHILDID_SELF);
  return S_OK;
}

// --- Items ---

TBriskItemAccessibleManager::TBriskItemAccessibleManager(gui::TObject* AOwner)
    : TBriskAccessibleManager(AOwner, TNoCheck{}) {
  Check<TBriskItem>(AOwner, "TBriskItemAccessibleManager.Create not a TBriskItem type");
}

TCustomBriskListview* TBriskItemAccessibleManager::Listview() const {
  return Owner() ? ItemOf(Owner())->OwnerListview() : nullptr;
}

HRESULT TBriskItemAccessibleManager::get_accParent(IDispatch** parent) {
  TBriskGroup* group = Owner() ? ItemOf(Owner())->OwnerGroup() : nullptr;
  // An item that belongs to no group still succeeds, with a null parent; only a detached item
  // reports an error.
  if (!DispatchOf(group ? group->Accessible() : nullptr, parent)) return Owner() ? S_OK : DISP_E_MEMBERNOTFOUND;
  return S_OK;
}

HRESULT TBriskItemAccessibleManager::get_accName(VARIANT child, BSTR* name) {
  *name = nullptr;
  if (!Owner()) return DISP_E_MEMBERNOTFOUND;
  return Name(name, ChildId(child) == CHILDID_SELF ? ItemOf(Owner())->Caption() : u"");
}

HRESULT TBriskItemAccessibleManager::get_accRole(VARIANT child, VARIANT* role) {
  role->vt = VT_EMPTY;
  // For any other identifier the role stays VT_EMPTY, yet the call succeeds, since an item has no
  // children to describe.
  if (ChildId(child) == CHILDID_SELF) SetI4(role, ROLE_SYSTEM_LISTITEM);
  return S_OK;
}

HRESULT TBriskItemAccessibleManager::get_accState(VARIANT child, VARIANT* state) {
  state->vt = VT_EMPTY;
  if (!Owner() || ChildId(child) != CHILDID_SELF) return DISP_E_MEMBERNOTFOUND;
  SetI4(state, ItemState(ItemOf(Owner())));
  return S_OK;
}

HRESULT TBriskItemAccessibleManager::get_accFocus(VARIANT* child) { return FocusOf(Listview(), child); }
HRESULT TBriskItemAccessibleManager::get_accSelection(VARIANT* children) { return SelectionOf(Listview(), children); }

HRESULT TBriskItemAccessibleManager::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  if (!Owner() || ChildId(child) != CHILDID_SELF) return DISP_E_MEMBERNOTFOUND;
  return LocateContent(Listview(), ItemOf(Owner())->DisplayRect(), left, top, width, height);
}

HRESULT TBriskItemAccessibleManager::accHitTest(LONG, LONG, VARIANT* child) {
  SetI4(child, CHILDID_SELF);
  return S_OK;
}

HRESULT TBriskItemAccessibleManager::put_accName(VARIANT child, BSTR name) {
  TCustomBriskListview* control = Listview();
  // Refusal is signalled by S_FALSE, not by an error code. A non-null control also proves that the
  // owner is still attached, which the next line depends on.
  if (!control || ChildId(child) != CHILDID_SELF || !control->EditManager()->Enabled) return S_FALSE;
  // A null BSTR is a valid empty string in COM, so it clears the caption.
  ItemOf(Owner())->SetCaption(name ? std::u16string(name) : std::u16string());
  return S_OK;
}

// An item has no children, so enumeration is at its end from the start and elements is not
// written.
HRESULT TBriskItemAccessibleManager::Next(ULONG, VARIANT*, ULONG* fetched) {
  if (fetched) *fetched = 0;
  return S_FALSE;
}
HRESULT TBriskItemAccessibleManager::Skip(ULONG) { return S_FALSE; }
HRESULT TBriskItemAccessibleManager::Reset() { return S_FALSE; }
HRESULT TBriskItemAccessibleManager::Clone(IEnumVARIANT** copy) {
  *copy = nullptr;
  return S_FALSE;
}

// --- The header ---

TBriskHeaderAccessibleManager::TBriskHeaderAccessibleManager(gui::TObject* AOwner)
    : TBriskAccessibleManager(AOwner, TNoCheck{}) {
  Check<TBriskHeader>(AOwner, "TBriskHeaderAccessibleManager.Create not a TBriskHeader type");
}

TCustomBriskListview* TBriskHeaderAccessibleManager::Listview() const {
  return Owner() ? HeaderOf(Owner())->OwnerListview() : nullptr;
}

// Hidden columns are counted too, and keep their identifiers; ColumnState marks them invisible.
int TBriskHeaderAccessibleManager::ChildCount() { return Owner() ? HeaderOf(Owner())->Columns()->Count() : 0; }

IUnknown* TBriskHeaderAccessibleManager::EnumChild(int Index) {
  TBriskColumn* column = Owner() ? ColumnAt(HeaderOf(Owner()), Index + 1) : nullptr;
  return column ? column->Accessible() : nullptr;
}

HRESULT TBriskHeaderAccessibleManager::get_accParent(IDispatch** parent) {
  TCustomBriskListview* control = Listview();
  // Unlike groups, the header reports S_FALSE whenever no parent can be given, whether it is
  // detached or the control has no object.
  return DispatchOf(control ? control->Accessible() : nullptr, parent) ? S_OK : S_FALSE;
}

HRESULT TBriskHeaderAccessibleManager::get_accName(VARIANT child, BSTR* name) {
  *name = nullptr;
  const LONG id = ChildId(child);
  // The header's own name is fixed and needs no owner, so it is available even after detaching. It
  // must match the name the control's manager gives for its header child.
  if (id == CHILDID_SELF) return Name(name, u"BriskHeader");
  if (TBriskColumn* column = Owner() ? ColumnAt(HeaderOf(Owner()), id) : nullptr) return Name(name, column->Caption());
  return Name(name, u"", S_FALSE);
}

HRESULT TBriskHeaderAccessibleManager::get_accRole(VARIANT child, VARIANT* role) {
  SetI4(role, ChildId(child) == CHILDID_SELF ? ROLE_SYSTEM_ROWHEADER : ROLE_SYSTEM_COLUMN);
  return S_OK;
}

HRESULT TBriskHeaderAccessibleManager::get_accState(VARIANT child, VARIANT* state) {
  state->vt = VT_EMPTY;
  if (!Owner()) return DISP_E_MEMBERNOTFOUND;
  const LONG id = ChildId(child);
  if (id == CHILDID_SELF) {
    SetI4(state, HeaderState(HeaderOf(Owner())));
    return S_OK;
  }
  TBriskColumn* column = ColumnAt(HeaderOf(Owner()), id);
  if (!column) return DISP_E_MEMBERNOTFOUND;
  SetI4(state, ColumnState(column));
  return S_OK;
}

// The header takes no part in focus or selection, and the column manager inherits both of these
// answers.
HRESULT TBriskHeaderAccessibleManager::get_accFocus(VARIANT* child) {
  child->vt = VT_NULL;
  return DISP_E_MEMBERNOTFOUND;
}
HRESULT TBriskHeaderAccessibleManager::get_accSelection(VARIANT* children) {
  children->vt = VT_NULL;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TBriskHeaderAccessibleManager::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  TCustomBriskListview* control = Listview();
  // Only the header itself is located here, not its columns by identifier; a column's own object
  // gives its rectangle.
  if (!control || ChildId(child) != CHILDID_SELF) return DISP_E_MEMBERNOTFOUND;
  return Locate(control, HeaderOf(Owner())->HeaderRect(), left, top, width, height);
}

HRESULT TBriskHeaderAccessibleManager::accHitTest(LONG x, LONG y, VARIANT* child) {
  child->vt = VT_NULL;
  TCustomBriskListview* control = Listview();
  if (!control) return S_FALSE;
  SetI4(child, CHILDID_SELF);
  TBriskHeader* header = HeaderOf(Owner());
  // A hidden header answers with itself and does not search its columns.
  if (!header->Visible()) return S_OK;
  // The point goes from screen to client to content coordinates, the form in which ColumnByPoint
  // is asked. If no column is found, the CHILDID_SELF stored above remains.
  const gui::TPoint point =
      control->Scrollbars()->MapWindowToContent(control->ScreenToClient({x, y}), false);
  if (TBriskColumn* column = header->Columns()->ColumnByPoint(point)) {
    VARIANT answer;
    if (StoreDispatch(column->Accessible(), &answer)) *child = answer;
  }
  return S_OK;
}

// --- Columns ---

TBriskColumnAccessibleManager::TBriskColumnAccessibleManager(gui::TObject* AOwner)
    : TBriskHeaderAccessibleManager(AOwner, TNoCheck{}) {
  // TNoCheck is passed up through the header manager, since a column would fail both base classes'
  // checks.
  Check<TBriskColumn>(AOwner, "TBriskColumnAccessibleManager.Create not a TBriskColumn type");
}

TCustomBriskListview* TBriskColumnAccessibleManager::Listview() const {
  return Owner() ? ColumnOf(Owner())->OwnerListview() : nullptr;
}

HRESULT TBriskColumnAccessibleManager::get_accParent(IDispatch** parent) {
  TBriskHeader* header = Owner() ? ColumnOf(Owner())->Header() : nullptr;
  if (!DispatchOf(header ? header->Accessible() : nullptr, parent)) return Owner() ? S_OK : DISP_E_MEMBERNOTFOUND;
  return S_OK;
}

HRESULT TBriskColumnAccessibleManager::get_accName(VARIANT child, BSTR* name) {
  *name = nullptr;
  // A column has no children, so only CHILDID_SELF is accepted, and the name needs a live owner.
  if (!Owner() || ChildId(child) != CHILDID_SELF) return DISP_E_MEMBERNOTFOUND;
  return Name(name, ColumnOf(Owner())->Caption());
}

HRESULT TBriskColumnAccessibleManager::get_accRole(VARIANT child, VARIANT* role) {
  role->vt = VT_EMPTY;
  if (ChildId(child) == CHILDID_SELF) SetI4(role, ROLE_SYSTEM_COLUMN);
  return S_OK;
}

HRESULT TBriskColumnAccessibleManager::get_accState(VARIANT child, VARIANT* state) {
  state->vt = VT_EMPTY;
  if (!Owner() || ChildId(child) != CHILDID_SELF) return DISP_E_MEMBERNOTFOUND;
  SetI4(state, ColumnState(ColumnOf(Owner())));
  return S_OK;
}

HRESULT TBriskColumnAccessibleManager::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  TCustomBriskListview* control = Listview();
  if (!control || ChildId(child) != CHILDID_SELF) return DISP_E_MEMBERNOTFOUND;
  gui::TRect r = ColumnOf(Owner())->DisplayRect();
  // While the header has no run-time height, the column is reported with zero height but keeps its
  // place and width.
  if (control->Header()->RuntimeHeight() == 0) r.bottom = r.top;
  return Locate(control, r, left, top, width, height);
}

HRESULT TBriskColumnAccessibleManager::accHitTest(LONG, LONG, VARIANT* child) {
  TCustomBriskListview* control = Listview();
  // A column counts as hit only while its header is visible. The coordinates are not compared,
  // because the header's accHitTest has the job of choosing the column.
  if (control && ColumnOf(Owner())->Header()->Visible()) {
    SetI4(child, CHILDID_SELF);
    return S_OK;
  }
  child->vt = VT_EMPTY;
  return S_FALSE;
}

// A column has no children, so the enumeration it would inherit from the header manager is
// replaced by one that is always at its end.
HRESULT TBriskColumnAccessibleManager::Next(ULONG, VARIANT*, ULONG* fetched) {
  if (fetched) *fetched = 0;
  return S_FALSE;
}
HRESULT TBriskColumnAccessibleManager::Skip(ULONG) { return S_FALSE; }
HRESULT TBriskColumnAccessibleManager::Reset() { return S_FALSE; }
HRESULT TBriskColumnAccessibleManager::Clone(IEnumVARIANT** copy) {
  *copy = nullptr;
  return S_FALSE;
}

// --- The selection enumerator ---

HRESULT TBriskAccessibleEnumVariantArray::Next(ULONG count, VARIANT* elements, ULONG* fetched) {
  ULONG done = 0;
  // The list is fixed when the enumerator is made, so its size cannot change between calls. An
  // object that yields no dispatch interface is passed over without taking an output slot.
  while (done < count && EnumPosition < int(FObjects->size())) {
    elements[done].vt = VT_EMPTY;
    if (StoreDispatch((*FObjects)[size_t(EnumPosition)].Get(), &elements[done])) ++done;
    ++EnumPosition;
  }
  if (fetched) *fetched = done;
  return done > 0 ? S_OK : S_FALSE;
}

HRESULT TBriskAccessibleEnumVariantArray::Skip(ULONG count) {
  // Added in 64 bits and limited to the list's size, so a huge count cannot overflow the position.
  EnumPosition = int(std::min<int64_t>(int64_t(EnumPosition) + count, int64_t(FObjects->size())));
  return S_OK;
}

HRESULT TBriskAccessibleEnumVariantArray::Reset() {
  EnumPosition = 0;
  return S_OK;
}

HRESULT TBriskAccessibleEnumVariantArray::Clone(IEnumVARIANT** copy) {
  // The copy shares the read-only list but has its own position. The non-throwing new turns a
  // failed allocation into E_OUTOFMEMORY, and the AddRef below provides the caller's reference.
  auto* clone = new (std::nothrow) TBriskAccessibleEnumVariantArray(FObjects);
  *copy = clone;
  if (!clone) return E_OUTOFMEMORY;
  clone->EnumPosition = EnumPosition;
  clone->AddRef();
  return S_OK;
}

}  // namespace lv
