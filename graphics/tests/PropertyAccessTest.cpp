/*
 * Exercises the access to published properties by name against TProbe, a small class with one
 * property for each kind of interest: set, integer, byte, enumeration, read-only, object and
 * string. The first test reads and writes single values and checks that null objects, missing
 * names and unsuitable kinds are passed over quietly. The second one adds and removes set
 * elements, using names that are parts of one another. Both look at the probe itself afterwards,
 * since the calls report little.
 */
#include "graphics/PropertyAccess.h"

#include <gtest/gtest.h>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/rtl/Set.h"
#include "platform/gui/rtl/TypInfo.h"

namespace graphics {
namespace {

// Names that contain one another, so that matching parts of names would go wrong.
QUORVEX_ENUM(TProbeOption, poBar, poFoo, poFooBar, poBarX)
using TProbeOptions = gui::TSet<TProbeOption, 32>;
QUORVEX_ENUM(TProbeKind, pkPlain, pkFancy)

class TProbe : public gui::TPersistent {
  QUORVEX_CLASS(TProbe, gui::TPersistent)

public:
  TProbeOptions Options() const { return FOptions; }
  void SetOptions(TProbeOptions Value) { FOptions = Value; }
  int Count() const { return FCount; }
  void SetCount(int Value) { FCount = Value; }
  uint8_t Small() const { return FSmall; }
  void SetSmall(uint8_t Value) { FSmall = Value; }
  TProbeKind Kind() const { return FKind; }
  void SetKind(TProbeKind Value) { FKind = Value; }
  int Fixed() const { return 9; }
  TProbe* Child() const { return FChild; }
  void SetChild(TProbe* Value) { FChild = Value; }
  std::string Caption() const { return "probe"; }
  // Drops the value; the property is published as writable text, which the ordinal functions must
  // pass over.
  void SetCaption(std::string_view) {}

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Options), QUORVEX_PROPERTY(Count), QUORVEX_PROPERTY(Small),
                    QUORVEX_PROPERTY(Kind), QUORVEX_READONLY(Fixed), QUORVEX_PROPERTY(Child),
                    QUORVEX_PROPERTY(Caption))

private:
  TProbeOptions FOptions;
  int FCount = 3;
  uint8_t FSmall = 0;
  // Starts at a value other than zero, so that reading Kind cannot pass by returning a zero
  // default.
  TProbeKind FKind = pkFancy;
  TProbe* FChild = nullptr;
};

TEST(PropertyAccess, ReadsAndWritesByNameAndIgnoresWhatIsNotThere) {
  TProbe probe, child;
  probe.SetChild(&child);
  EXPECT_TRUE(HasPublishedProp(&probe, "Count"));
  // Property names match regardless of case, unlike the set element names in the next test.
  EXPECT_TRUE(HasPublishedProp(&probe, "count"));
  EXPECT_FALSE(HasPublishedProp(&probe, "Missing"));
  EXPECT_FALSE(HasPublishedProp(nullptr, "Count"));

  EXPECT_EQ(GetObjectPropByName(&probe, "Child"), &child);
  EXPECT_EQ(GetObjectPropByName(&probe, "Count"), nullptr);  // not an object
  EXPECT_EQ(GetObjectPropByName(&probe, "Missing"), nullptr);
  EXPECT_EQ(GetObjectPropByName(nullptr, "Child"), nullptr);

  EXPECT_EQ(GetOrdPropByName(&probe, "Count"), 3);
  EXPECT_EQ(GetOrdPropByName(&probe, "Kind"), int64_t(pkFancy));
  // A string has no ordinal value, so it gives -1, the same answer as a missing name.
  EXPECT_EQ(GetOrdPropByName(&probe, "Caption"), -1);
  EXPECT_EQ(GetOrdPropByName(&probe, "Missing"), -1);

  SetOrdPropByName(&probe, "Count", 17);
  SetOrdPropByName(&probe, "Missing", 1);
  SetOrdPropByName(&probe, "Fixed", 1);  // read-only: left alone
  SetOrdPropByName(&probe, "Caption", 1);
  SetOrdPropByName(nullptr, "Count", 1);
  EXPECT_EQ(probe.Count(), 17);
  EXPECT_EQ(probe.Fixed(), 9);
  // 300 does not fit into a byte; an exception is expected here, not a value cut down to 44.
  EXPECT_THROW(SetOrdPropByName(&probe, "Small", 300), gui::ERangeError);
}

TEST(PropertyAccess, SetElementsMatchWholeNames) {
  TProbe probe;
  probe.SetOptions({poFooBar, poBarX});
  // Besides parts of names, the last entry checks that element names are case-sensitive.
  const struct {
    const char* element;
    bool contained;
  } contains[] = {{"poFooBar", true}, {"poBarX", true}, {"poFoo", false}, {"poBar", false}, {"pofoobar", false}};
  for (const auto& c : contains) EXPECT_EQ(SetPropContains(&probe, "Options", c.element), c.contained) << c.element;
  // A property that is not a set contains nothing.
  EXPECT_FALSE(SetPropContains(&probe, "Count", "poFoo"));
  EXPECT_FALSE(SetPropContains(&probe, "Missing", "poFoo"));

  const struct {
    TProbeOptions before;
    const char* element;
    bool include;
    TProbeOptions after;
  } changes[] = {
      {{poFooBar}, "poFoo", true, {poFoo, poFooBar}},        // "poFoo" inside "poFooBar" is no match
      {{poBar, poBarX}, "poBar", false, {poBarX}},          // removing poBar keeps poBarX whole
      {{poBarX, poFoo}, "poBar", false, {poBarX, poFoo}},   // nothing to remove
      {{poFoo}, "poFoo", true, {poFoo}},                    // already there
      {{}, "poBarX", true, {poBarX}},
      {{poFoo}, "poFoo", false, {}},
  };
  for (const auto& c : changes) {
    probe.SetOptions(c.before);
    // The result is false even when the set changes, so success can be seen only in the property's
    // value.
    EXPECT_FALSE(ChangeSetProp(&probe, "Options", c.element, c.include)) << c.element << " " << c.include;
    EXPECT_EQ(probe.Options(), c.after) << c.element << " " << c.include;
  }
  EXPECT_FALSE(ChangeSetProp(&probe, "Missing", "poFoo", true));
  EXPECT_FALSE(ChangeSetProp(nullptr, "Options", "poFoo", true));
  // An unknown name, an empty one and a list of two valid names are each no element; adding or
  // removing them must leave the set alone.
  for (const char* unknown : {"poNothing", "", "poFoo,poBar"}) {
    probe.SetOptions({poBarX});
    EXPECT_FALSE(ChangeSetProp(&probe, "Options", unknown, true)) << unknown;
    EXPECT_FALSE(ChangeSetProp(&probe, "Options", unknown, false)) << unknown;
    EXPECT_EQ(probe.Options(), TProbeOptions{poBarX}) << unknown;
  }
}

}  // namespace
}  // namespace graphics
