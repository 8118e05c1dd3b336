// The accessibility binding: the counted library, the provider factory and the tree's
// WM_GETOBJECT, on this system (no library) and with a stand-in library registered.
#include <gtest/gtest.h>

#include "platform/win/com/ComObject.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/WinEvents.h"
#include "tree/core/Accessibility.h"
#include "tree/tests/TreeTestKit.h"

namespace vt::testing {
namespace {

using win::HRESULT;

// An accessible object that answers nothing.
class TFakeAccessible : public win::ComObject<win::IAccessible> {
public:
  // The number is what the tests recognise an object by: it shows which provider made it and as
  // which of that provider's objects.
  explicit TFakeAccessible(int Id) : FId(Id) {}
  int Id() const { return FId; }
  // Like the other interface methods here, this leaves its out parameter unwritten, so a caller
  // has to look at the HRESULT before reading a result.
  HRESULT GetTypeInfoCount(win::UINT*) override { return win::E_NOTIMPL; }
  HRESULT GetTypeInfo(win::UINT, win::LCID, win::ITypeInfo**) override { return win::E_NOTIMPL; }
  HRESULT GetIDsOfNames(win::REFIID, win::WCHAR**, win::UINT, win::LCID, win::DISPID*) override {
    return win::E_NOTIMPL;
  }
  HRESULT Invoke(win::DISPID, win::REFIID, win::LCID, win::WORD, win::DISPPARAMS*, win::VARIANT*, win::EXCEPINFO*,
                 win::UINT*) override {
    return win::E_NOTIMPL;
  }
  HRESULT get_accParent(win::IDispatch**) override { return win::E_NOTIMPL; }
  HRESULT get_accChildCount(win::LONG*) override { return win::E_NOTIMPL; }
  HRESULT get_accChild(win::VARIANT, win::IDispatch**) override { return win::E_NOTIMPL; }
  HRESULT get_accName(win::VARIANT, win::BSTR*) override { return win::E_NOTIMPL; }
  HRESULT get_accValue(win::VARIANT, win::BSTR*) override { return win::E_NOTIMPL; }
  HRESULT get_accDescription(win::VARIANT, win::BSTR*) override { return win::E_NOTIMPL; }
  HRESULT get_accRole(win::VARIANT, win::VARIANT*) override { return win::E_NOTIMPL; }
  HRESULT get_accState(win::VARIANT, win::VARIANT*) override { return win::E_NOTIMPL; }
  HRESULT get_accHelp(win::VARIANT, win::BSTR*) override { return win::E_NOTIMPL; }
  HRESULT get_accHelpTopic(win::BSTR*, win::VARIANT, win::LONG*) override { return win::E_NOTIMPL; }
  HRESULT get_accKeyboardShortcut(win::VARIANT, win::BSTR*) override { return win::E_NOTIMPL; }
  HRESULT get_accFocus(win::VARIANT*) override { return win::E_NOTIMPL; }
  HRESULT get_accSelection(win::VARIANT*) override { return win::E_NOTIMPL; }
  HRESULT get_accDefaultAction(win::VARIANT, win::BSTR*) override { return win::E_NOTIMPL; }
  HRESULT accSelect(win::LONG, win::VARIANT) override { return win::E_NOTIMPL; }
  HRESULT accLocation(win::LONG*, win::LONG*, win::LONG*, win::LONG*, win::VARIANT) override { return win::E_NOTIMPL; }
  HRESULT accNavigate(win::LONG, win::VARIANT, win::VARIANT*) override { return win::E_NOTIMPL; }
  HRESULT accHitTest(win::LONG, win::LONG, win::VARIANT*) override { return win::E_NOTIMPL; }
  HRESULT accDoDefaultAction(win::VARIANT) override { return win::E_NOTIMPL; }
  HRESULT put_accName(win::VARIANT, win::BSTR) override { return win::E_NOTIMPL; }
  HRESULT put_accValue(win::VARIANT, win::BSTR) override { return win::E_NOTIMPL; }

private:
  int FId;
};

// A provider that makes objects numbered from its base, or none.
class TFakeProvider : public win::ComObject<IVTAccessibleProvider> {
public:
  TFakeProvider(int Base, bool Answers) : FNext(Base), FAnswers(Answers) {}
  win::ComPtr<win::IAccessible> MakeAccessible(TBaseVirtualTree*) override {
    // Counted before the refusal below, so that a provider which makes nothing still shows it was
    // asked.
    ++Calls;
    if (!FAnswers) return nullptr;
    // Only a made object uses up a number: a base of 100 yields 100, then 101, then 102.
    return win::ComPtr<win::IAccessible>(new TFakeAccessible(FNext++));
  }
  int Calls = 0;

private:
  int FNext;
  bool FAnswers;
};

// A null pointer gives -1, which no provider in these tests hands out. The downcast holds only for
// objects made by TFakeProvider; another IAccessible here would be undefined behaviour.
int Id(const win::ComPtr<win::IAccessible>& Object) {
  return Object ? static_cast<TFakeAccessible*>(Object.Get())->Id() : -1;
}

// What the stand-in library's LresultFromObject was last given.
struct TLresultCall {
  win::IID Riid{};
  win::WPARAM WParam = 0;
  // A bare pointer without a reference of its own: compare it for identity, but don't call through
  // it, as the object may be gone.
  win::IUnknown* Object = nullptr;
  int Count = 0;
} lastCall;

win::LRESULT FakeLresultFromObject(const win::IID& Riid, win::WPARAM WParam, win::IUnknown* Object) {
  // The braces are evaluated before the assignment, so the count continues from the old value
  // while the other fields are replaced.
  lastCall = {Riid, WParam, Object, lastCall.Count + 1};
  return 0x5150;
}

class Accessibility : public TreeTest {
protected:
  ~Accessibility() override {
    // The factory, the module registration and lastCall outlive a single test, so each is put back
    // here. The library's references are dropped while the module is still registered, and all
    // this runs before TreeTest's own destructor.
    FinalizeAccessibility();
    win::UnregisterModule("oleacc.dll");
    lastCall = {};
  }
  // Called by each test at the moment it chooses rather than by the fixture, because the first
  // test needs a phase in which loading fails.
  static void InstallLibrary() {
    win::RegisterModule("oleacc.dll", {win::Export("LresultFromObject", &FakeLresultFromObject)});
  }
  win::LRESULT GetObject(TTestTree* Tree, win::LONG ObjectId, win::WPARAM Flags = 0) {
    // OBJID_CLIENT is negative as a LONG (0xFFFFFFFC is -4), and the cast to a wider LPARAM keeps
    // the sign.
    return Send(Tree, win::WM_GETOBJECT, Flags, win::LPARAM(ObjectId));
  }
};

// Without the library every request tries again, and the count never grows.
TEST_F(Accessibility, WithoutTheLibraryTheTreeGivesTheDefaultAnswerAndRetries) {
  TTestTree* tree = MakeTree();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GetObject(tree, win::OBJID_CLIENT), 0);
    EXPECT_EQ(AccessibilityLibraryReferences(), 0);
    EXPECT_FALSE(AccessibilityLibraryLoaded());
  }
  EXPECT_FALSE(AcquireAccessibilityLibrary());
  EXPECT_EQ(AccessibilityLibraryReferences(), 0);
  EXPECT_EQ(GetAccessibilityFactory(), nullptr);
  EXPECT_FALSE(tree->Accessible());

  // Once the library can be loaded, the next request takes it, and only once.
  InstallLibrary();
  EXPECT_EQ(GetObject(tree, win::OBJID_CLIENT), 0);  // no provider: no object to answer with
  EXPECT_EQ(AccessibilityLibraryReferences(), 1);
  // A repeated request must not take a second reference.
  GetObject(tree, win::OBJID_CLIENT);
  EXPECT_EQ(AccessibilityLibraryReferences(), 1);
  // With no provider there was no object to pass on, so LresultFromObject was not reached by
  // either request.
  EXPECT_EQ(lastCall.Count, 0);
}

TEST_F(Accessibility, TheLibraryIsCountedAndFreedAtZero) {
  InstallLibrary();
  EXPECT_TRUE(AcquireAccessibilityLibrary());
  EXPECT_TRUE(AcquireAccessibilityLibrary());
  EXPECT_EQ(AccessibilityLibraryReferences(), 2);
  ReleaseAccessibilityLibrary();
  EXPECT_TRUE(AccessibilityLibraryLoaded());
  ReleaseAccessibilityLibrary();
  EXPECT_FALSE(AccessibilityLibraryLoaded());
  ReleaseAccessibilityLibrary();  // never below 0
  EXPECT_EQ(AccessibilityLibraryReferences(), 0);
  // At this point there is neither a loaded library nor an object, and the result is 0.
  EXPECT_EQ(AccessibleResult(win::IAccessible::iid, 0, nullptr), 0);

  // The factory holds one reference until the module ends.
  ASSERT_NE(GetAccessibilityFactory(), nullptr);
  EXPECT_EQ(GetAccessibilityFactory(), GetAccessibilityFactory());
  // Three calls for the factory have been made by now, yet the count is 1: the reference belongs
  // to the factory, not to its callers.
  EXPECT_EQ(AccessibilityLibraryReferences(), 1);
  EXPECT_TRUE(AcquireAccessibilityLibrary());
  // The count stands at 2 here, one for the factory and one acquired above. Finalizing brings it
  // to 0 without a matching release.
  FinalizeAccessibility();
  EXPECT_EQ(AccessibilityLibraryReferences(), 0);
  EXPECT_FALSE(AccessibilityLibraryLoaded());
}

// Provider 0 makes the tree's object; the item's comes from the latest provider that answers.
TEST_F(Accessibility, ClientRequestsAreAnsweredWithTheTreesObject) {
  InstallLibrary();
  TTestTree* tree = MakeTree();
  TVTAccessibilityFactory* factory = GetAccessibilityFactory();
  ASSERT_NE(factory, nullptr);
  // The bases lie 100 apart so that a number names its provider. The local pointers keep the
  // providers alive, so their call counts can be read later.
  win::ComPtr<TFakeProvider> first(new TFakeProvider(100, true)), second(new TFakeProvider(200, true)),
      silent(new TFakeProvider(300, false));
  // The order of registration decides the numbers expected below: the first provider makes the
  // tree's object, while for the item's the silent one, being the latest, is asked first, gives
  // nothing, and the second one answers with 200.
  factory->RegisterProvider(first);
  factory->RegisterProvider(second);
  factory->RegisterProvider(silent);

  EXPECT_EQ(GetObject(tree, win::OBJID_CLIENT, 7), 0x5150);
  EXPECT_EQ(Id(tree->Accessible()), 100);
  EXPECT_EQ(Id(tree->ItemAccessible()), 200);
  EXPECT_EQ(lastCall.Riid, win::IAccessible::iid);
  EXPECT_EQ(lastCall.WParam, 7u);
  EXPECT_EQ(lastCall.Object, tree->Accessible().Get());
  EXPECT_EQ(silent->Calls, 1);

  // Other objects leave the result alone; the objects, once made, stay.
  EXPECT_EQ(GetObject(tree, win::OBJID_WINDOW), 0);
  EXPECT_EQ(lastCall.Count, 1);
  EXPECT_EQ(GetObject(tree, win::OBJID_CLIENT), 0x5150);
  EXPECT_EQ(Id(tree->Accessible()), 100);
  // One call each, from the first request; the later client request asked neither again.
  EXPECT_EQ(first->Calls + second->Calls, 2);
  // The item's existing object comes back: a newly made one would be numbered 201.
  EXPECT_EQ(Id(factory->GetAccessible(tree)), 200);

  factory->UnregisterProvider(second.Get());
  factory->UnregisterProvider(silent.Get());
  TTestTree* other = MakeTree();
  GetObject(other, win::OBJID_CLIENT);
  // With one provider left, it makes both objects, the tree's before the item's. Its 100 went to
  // the first tree, so 101 and 102 follow.
  EXPECT_EQ(Id(other->Accessible()), 101);
  EXPECT_EQ(Id(other->ItemAccessible()), 102);
}

// With an accessible object, changes of the tree reach the clients as win events.
TEST_F(Accessibility, ChangesAreAnnouncedOnceTheTreeHasAnObject) {
  TTestTree* tree = MakeTree();
  tree->SetRootNodeCount(2);
  PVirtualNode first = tree->GetFirstNode();
  win::WinEventRecorder recorder;
  tree->SetFocusedNode(first);
  EXPECT_TRUE(recorder.Events().empty());

  InstallLibrary();
  // The library has to be installed before this, since without it the factory is null.
  GetAccessibilityFactory()->RegisterProvider(win::ComPtr<IVTAccessibleProvider>(new TFakeProvider(1, true)));
  GetObject(tree, win::OBJID_CLIENT);
  ASSERT_TRUE(tree->Accessible());
  // The recorder has not been cleared, so events raised while the object was made would turn up in
  // the list below too.
  tree->SetFocusedNode(tree->GetNextNode(first));
  std::vector<win::DWORD> events;
  for (const win::WinEventRecord& r : recorder.Events()) {
    EXPECT_EQ(r.hwnd, tree->Handle());
    EXPECT_EQ(r.idObject, win::OBJID_CLIENT);
    EXPECT_EQ(r.idChild, win::CHILDID_SELF);
    events.push_back(r.event);
  }
  // The vectors are compared element by element, so the order of the events is checked as well as
  // their set.
  EXPECT_EQ(events, (std::vector<win::DWORD>{0x800B, 0x800C, 0x800E, 0x800A, 0x8006, 0x8005}));

  recorder.Clear();
  // Written straight into the record, which announces nothing, so the one event expected comes
  // from the state change.
  first->CheckType = ctCheckBox;
  tree->SetNodeCheckState(first, csCheckedNormal);
  EXPECT_EQ(recorder.Events().size(), 1u);
  EXPECT_EQ(recorder.Events().at(0).event, win::EVENT_OBJECT_STATECHANGE);
}

}  // namespace
}  // namespace vt::testing
