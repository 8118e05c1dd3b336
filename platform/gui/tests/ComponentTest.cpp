/*
 * Tests how components own, name and notify one another, and how they are created from a class
 * reference. Most objects come from Named, which hands them to an owner that later frees them;
 * those without an owner are deleted by the test. Destructors of the test components write to a
 * shared log, which the fixture clears before each test so that the order of destruction can be
 * compared exactly.
 */
#include "platform/gui/rtl/Component.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/TestComponents.h"

namespace gui {
namespace {

using testing::ExpectRaises;
using testing::Log;
using testing::TTestComponent;
using testing::TTestForm;

// Records the notifications it gets.
class TWatcher : public TTestComponent {
  QUORVEX_CLASS(TWatcher, TTestComponent)

public:
  using TTestComponent::TTestComponent;
  std::vector<std::string> Seen;

protected:
  // The base handles the notification first, then the name is recorded as it stands at that
  // moment. A component that has no name yet therefore leaves a bare "+".
  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    Seen.push_back((Operation == opInsert ? "+" : "-") + AComponent->Name());
  }
};

// The component joins its owner in the constructor, before it has a name, so a name clash shows up
// in SetName and not on insertion. With a null owner the caller must delete the result.
TTestComponent* Named(TComponent* owner, const char* name) {
  auto* c = new TTestComponent(owner);
  c->SetName(name);
  return c;
}

class Component : public ::testing::Test {
protected:
  void SetUp() override { Log().clear(); }
};

TEST_F(Component, AnOwnerFreesWhatItOwnsLastInsertedFirst) {
  auto* owner = Named(nullptr, "Owner");
  TTestComponent* a = Named(owner, "A");
  Named(owner, "B");
  Named(a, "A1");
  // Only direct children count: A1 belongs to A, so Owner has two components and not three.
  ASSERT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(0), a);
  EXPECT_EQ(a->Owner(), owner);
  EXPECT_EQ(a->ComponentIndex(), 0);
  ExpectRaises<EListError>([&] { owner->Components(2); }, "List index out of bounds (2)");
  delete owner;
  // Each logs in its own destructor, which runs before the base frees what it owns.
  EXPECT_EQ(Log(), (std::vector<std::string>{"~Owner", "~B", "~A", "~A1"}));
}

TEST_F(Component, AFreedComponentLeavesItsOwner) {
  TTestForm owner;
  TTestComponent* a = Named(&owner, "A");
  Named(&owner, "B");
  delete a;
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0)->Name(), "B");
  // Frees B while the owner itself lives on, so the log can be checked before the owner's
  // destructor runs.
  owner.DestroyComponents();
  EXPECT_EQ(owner.ComponentCount(), 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"~A", "~B"}));
}

TEST_F(Component, NamesAreIdentifiersUniqueInTheOwner) {
  TTestForm owner;
  TTestComponent* a = Named(&owner, "Button1");
  TTestComponent* b = Named(&owner, "Label_2");
  for (const char* bad : {"1abc", "a b", "a.b", "é"})
    ExpectRaises<EComponentError>([&] { b->SetName(bad); }, std::string("'") + bad + "' is not a valid component name");
  ExpectRaises<EComponentError>([&] { b->SetName("BUTTON1"); }, "A component named BUTTON1 already exists");
  // A rejected name leaves the old one in place.
  EXPECT_EQ(b->Name(), "Label_2");
  a->SetName("BUTTON1");  // its own name in another case
  EXPECT_EQ(owner.FindComponent("button1"), a);
  EXPECT_EQ(owner.FindComponent("label_2"), b);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  b->SetName("");  // unnamed components may be many
  // Now b and this one are both nameless under the same owner, which shows that empty names are
  // left out of the uniqueness check.
  new TTestComponent(&owner);
  EXPECT_EQ(owner.FindComponent("Label_2"), nullptr);
  // Without an owner any identifier goes.
  TTestComponent free;
  free.SetName("Button1");
}

TEST_F(Component, OwnerAndSiblingsAreToldOfInsertAndRemove) {
  TWatcher owner;
  auto* sibling = new TWatcher(&owner);
  sibling->SetName("Sibling");
  TTestComponent* added = Named(nullptr, "Added");
  owner.InsertComponent(added);
  EXPECT_EQ(added->Owner(), &owner);
  owner.RemoveComponent(added);
  EXPECT_EQ(added->Owner(), nullptr);
  // The bare "+" is the sibling, which was inserted by its constructor and named only afterwards.
  // Naming it adds no entry.
  EXPECT_EQ(owner.Seen, (std::vector<std::string>{"+", "+Added", "-Added"}));
  EXPECT_EQ(sibling->Seen, (std::vector<std::string>{"+Added", "-Added"}));
  // After the removal no owner will free it.
  delete added;
}

TEST_F(Component, InsertingTakesAComponentFromItsOwner) {
  TTestForm first, second;
  TTestComponent* c = Named(&first, "Moving");
  Named(&second, "Stay");
  // No removal from the first form is needed beforehand: its count drops to 0 while the second
  // form goes from 1 to 2.
  second.InsertComponent(c);
  EXPECT_EQ(first.ComponentCount(), 0);
  EXPECT_EQ(second.ComponentCount(), 2);
  EXPECT_EQ(c->Owner(), &second);
  Named(&first, "Stay");
  // The clash is found before the component leaves its present owner, so a failed move changes
  // nothing and the second form still has both.
  ExpectRaises<EComponentError>([&] { first.InsertComponent(second.FindComponent("Stay")); },
                                "A component named Stay already exists");
  EXPECT_EQ(second.ComponentCount(), 2);
}

TEST_F(Component, FreeNotificationClearsReferencesAcrossOwners) {
  TTestForm formA, formB;
  TTestComponent* user = Named(&formA, "User");
  TTestComponent* used = Named(&formB, "Used");
  // The two belong to different forms, so news among siblings would not reach the user. The flag
  // checked next shows that the used component has been asked to report its end.
  user->SetBuddy(used);
  EXPECT_TRUE(used->ComponentState().Contains(csFreeNotification));
  delete used;
  EXPECT_EQ(user->Buddy(), nullptr);

  // The other way round: the freed one was the user; the used one keeps no stale partner.
  TTestComponent* used2 = Named(&formB, "Used2");
  user->SetBuddy(used2);
  delete user;
  // This has no expectation of its own; it exercises the destruction of a component whose partner
  // has already gone.
  delete used2;
}

TEST_F(Component, PublishedFieldsFollowTheComponentOfTheirName) {
  TTestForm form;
  auto* panel = new testing::TTestPanel(&form);
  // The field is bound by name and not by ownership: the panel is already in the form, but has no
  // name yet. Renaming it away or deleting it sets the field back to null.
  EXPECT_EQ(form.Panel1, nullptr);
  panel->SetName("Panel1");
  EXPECT_EQ(form.Panel1, panel);
  panel->SetName("Panel2");
  EXPECT_EQ(form.Panel1, nullptr);
  panel->SetName("Panel1");
  delete panel;
  EXPECT_EQ(form.Panel1, nullptr);
  // A component of another class cannot take the field's name.
  TTestComponent* other = Named(&form, "Other");
  EXPECT_THROW(other->SetName("Panel1"), EInvalidCast);
  EXPECT_EQ(other->Name(), "Other");
}

TEST_F(Component, StateFlags) {
  TTestForm form;
  TTestComponent* child = Named(&form, "Child");
  form.SetDesigning(true);
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  // Created after the flag was set, so it has to take the state from its owner on joining, whereas
  // Child had it passed down.
  TTestComponent* late = Named(&form, "Late");
  EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
  // This only marks the form and what it owns; nothing is freed yet, so the child can still be
  // read.
  form.Destroying();
  EXPECT_TRUE(child->ComponentState().Contains(csDestroying));
  EXPECT_TRUE(form.ComponentState().Contains(csDestroying));
}

TEST_F(Component, ConstructsThroughItsClassReference) {
  TTestForm form;
  TClass cls = testing::TTestPanel::StaticClass();
  // The class reference decides what is built, here a TTestPanel; the template argument is only
  // the type the result is returned as.
  TComponent* c = cls->CreateWith<TComponent>(&form);
  EXPECT_EQ(c->ClassType(), cls);
  EXPECT_EQ(c->Owner(), &form);
  EXPECT_EQ(form.Components(0), c);
  // A plain TComponent is not a TTestComponent, so asking for one fails instead of returning a
  // wrong pointer.
  EXPECT_THROW(TComponent::StaticClass()->CreateWith<TTestComponent>(nullptr), EInvalidCast);
  std::unique_ptr<TComponent> unowned(cls->CreateWith<TComponent>(nullptr));
  EXPECT_EQ(unowned->Owner(), nullptr);
}

TEST_F(Component, ComponentIndexMoves) {
  TTestForm form;
  TTestComponent* a = Named(&form, "A");
  TTestComponent* b = Named(&form, "B");
  b->SetComponentIndex(0);
  EXPECT_EQ(form.Components(0), b);
  EXPECT_EQ(a->ComponentIndex(), 1);
  // An index past the end is held to the last place, which is 1 for two components.
  a->SetComponentIndex(99);
  EXPECT_EQ(form.Components(1), a);
}

}  // namespace
}  // namespace gui
