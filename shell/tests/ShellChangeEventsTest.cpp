// Change events and their lists: what an event keeps of its items, the values a pseudo item
// carries, and lists freed, with their events, by their last release.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/shell/ItemIdList.h"
#include "platform/win/tests/TempDir.h"
#include "shell/Namespace.h"
#include "shell/ShellChangeEvents.h"
#include "shell/ShellModules.h"
#include "shell/WideStrings.h"
#include "shell/tests/ShellLibTestSupport.h"

namespace shell {
namespace {

using namespace win;

// Gives each test its own folder and turns names below it into item lists. Parse records each list
// it returns, and TearDown frees them after the test body, so tests pass these lists around
// without freeing them. Whatever an event keeps must therefore be its own copy.
class ShellChangeEventsTest : public testing::ShellTest {
protected:
  static void SetUpTestSuite() {
    // A static member here hides the base's one, so the base setup has to be called by name. It
    // runs once for the suite, before the module is initialized.
    ShellTest::SetUpTestSuite();
    const std::array modules = {VirtualShellNotifierModule};
    gui::InitializeModules(modules);
  }
  void TearDown() override {
    for (PItemIDList pidl : parsed) NotifierPIDLManager().FreePIDL(pidl);
  }
  // The list the desktop parses `name` below the test's folder to; freed by the fixture.
  PItemIDList Parse(const std::string& name) {
    // The folder has to exist before its path is parsed. A name used twice is fine: the existing
    // folder is kept, and each call records a separate list.
    std::filesystem::create_directories(dir / name);
    PItemIDList pidl = ParsePathToPIDL(PosixPathToWide(dir / name), nullptr, false);
    // An ASSERT cannot be used in a function that returns a value, so a failed parse is reported
    // and the test goes on.
    EXPECT_NE(pidl, nullptr) << name;
    parsed.push_back(pidl);
    return pidl;
  }

  gui::testing::TempDir dir;
  std::vector<PItemIDList> parsed;
};

TEST_F(ShellChangeEventsTest, KindsKeepTheirNumbersTextsAndEvents) {
  EXPECT_EQ(ShellChangeKindNames[ckAssociationChanged], u"Assocciation Changed");
  EXPECT_EQ(ShellChangeKindNames[ckUpdateDirectory], u"Update Directory");
  EXPECT_EQ(ShellChangeKindNames[ckUpdateItem], u"Update Item");
  EXPECT_EQ(int(ckFreeSpace), 7);
  EXPECT_EQ(int(ckUpdateImage), 18);
  EXPECT_EQ(sizeof(TShellChangeKind), 1u);
  // Every kind comes from its own single event bit.
  LONG seen = 0;
  for (LONG bit : ShellChangeKindEvents) {
    // Subtracting one flips the lowest set bit and those below it, so a single bit leaves zero: 8
    // & 7 is 0, but 12 & 11 is 8.
    EXPECT_EQ(bit & (bit - 1), 0) << std::hex << bit;
    // `seen` gathers the bits of earlier kinds, so two kinds sharing one are caught here.
    EXPECT_EQ(seen & bit, 0) << std::hex << bit;
    seen |= bit;
  }
}

TEST_F(ShellChangeEventsTest, ARenameKeepsBothItemsAndTheirParents) {
  PItemIDList from = Parse("a/old"), to = Parse("b/new"), fromParent = Parse("a"), toParent = Parse("b");
  TVirtualShellEvent event(ckItemRename, from, to, 0, 0, false);
  EXPECT_NE(event.PIDL1, from);  // copies, not the caller's
  EXPECT_TRUE(ILIsEqual(event.PIDL1, from));
  EXPECT_TRUE(ILIsEqual(event.PIDL2, to));
  EXPECT_TRUE(ILIsEqual(event.ParentPIDL1, fromParent));
  EXPECT_TRUE(ILIsEqual(event.ParentPIDL2, toParent));
  // The two items lie in different folders, so one parent used for both would show here.
  EXPECT_FALSE(ILIsEqual(event.ParentPIDL1, event.ParentPIDL2));
  EXPECT_FALSE(event.Handled);
  EXPECT_FALSE(event.InvalidItem);
  EXPECT_EQ(event.Kind, ckItemRename);
}

TEST_F(ShellChangeEventsTest, AOneItemListHasTheDesktopAsParentAndValueEventsHaveNoItems) {
  PItemIDList deep = Parse("x");
  PItemIDList first = ILCloneFirst(deep);  // an item right below the desktop
  TVirtualShellEvent drive(ckDriveAdd, first, nullptr, 0, 0, false);
  // The clone belongs to the test, not the fixture. It is freed while the event lives, so the
  // checks below rely on what the event holds itself.
  ILFree(first);
  ASSERT_NE(drive.ParentPIDL1, nullptr);
  // Two bytes are just the terminator: an empty list, which stands for the desktop.
  EXPECT_EQ(ILGetSize(drive.ParentPIDL1), 2u);
  EXPECT_EQ(drive.PIDL2, nullptr);
  EXPECT_EQ(drive.ParentPIDL2, nullptr);

  TVirtualShellEvent space(ckFreeSpace, nullptr, nullptr, 0x4, 0, false);
  EXPECT_EQ(space.Param1, 0x4);
  for (PItemIDList pidl : {space.PIDL1, space.PIDL2, space.ParentPIDL1, space.ParentPIDL2}) EXPECT_EQ(pidl, nullptr);
}

// Counts its destructions, so a test sees every event of a list go exactly once.
int EventsGone = 0;
class TCountedEvent : public TVirtualShellEvent {
public:
  using TVirtualShellEvent::TVirtualShellEvent;
  // The base destructor is virtual, so this also runs when the list deletes the event through a
  // base pointer.
  ~TCountedEvent() override { ++EventsGone; }
};

TEST_F(ShellChangeEventsTest, TheLastReleaseFreesTheListAndEachEventOnce) {
  // Lists may already be alive, so later counts are compared with this one.
  const int lists = TVirtualShellEventList::LiveCount();
  EventsGone = 0;
  auto* list = new TVirtualShellEventList;
  // The list takes over the events, while the item lists given to them stay with the fixture.
  for (int i = 0; i < 3; ++i) list->Add(new TCountedEvent(ckUpdateDirectory, Parse("f"), nullptr, 0, 0, false));
  // Stands for three holders: the first two releases leave the list and its events alone, the
  // third frees both.
  list->RefCount = 3;
  ReleaseEventList(list);
  ReleaseEventList(list);
  EXPECT_EQ(TVirtualShellEventList::LiveCount(), lists + 1);
  EXPECT_EQ(EventsGone, 0);
  ReleaseEventList(list);
  EXPECT_EQ(TVirtualShellEventList::LiveCount(), lists);
  EXPECT_EQ(EventsGone, 3);
  ReleaseEventList(nullptr);  // nothing to release
}

TEST_F(ShellChangeEventsTest, SafeComparisonsAreFalseForNil) {
  PItemIDList a = Parse("a"), below = Parse("a/b");
  EXPECT_TRUE(SafeILIsEqual(a, a));
  EXPECT_TRUE(SafeILIsParent(a, below, false));
  EXPECT_TRUE(SafeILIsParent(a, below, true));
  EXPECT_FALSE(SafeILIsParent(below, a, false));
  EXPECT_FALSE(SafeILIsEqual(a, nullptr));
  // Two nulls do not count as equal, so a missing item never matches another missing one.
  EXPECT_FALSE(SafeILIsEqual(nullptr, nullptr));
  EXPECT_FALSE(SafeILIsParent(nullptr, below, false));
  EXPECT_FALSE(SafeILIsParent(a, nullptr, false));
}

TEST_F(ShellChangeEventsTest, APseudoItemGivesItsValuesOnlyWhenItHoldsBoth) {
  struct Case {
    uint16_t cb;
    // The size field counts its own 2 bytes, so two 4-byte values need 2 + 8 = 10. Nine is one
    // short, and 14 shows that a longer item is still read.
    bool read;
  } cases[] = {{0, false}, {2, false}, {6, false}, {9, false}, {10, true}, {14, true}};
  for (const Case& c : cases) {
    std::array<uint8_t, 18> bytes{};  // room for the longest item and a terminator
    std::memcpy(bytes.data(), &c.cb, 2);
    const int32_t values[2] = {0x11223344, -5};
    // Both values are written for every case, so only the size field decides whether they are
    // read.
    std::memcpy(bytes.data() + 2, values, sizeof values);
    int32_t param1 = 0, param2 = 0;
    EXPECT_EQ(ReadPseudoItemValues(reinterpret_cast<PItemIDList>(bytes.data()), param1, param2), c.read) << c.cb;
    if (c.read) {
      EXPECT_EQ(param1, values[0]);
      EXPECT_EQ(param2, values[1]);
    }
  }
  int32_t param1 = 0, param2 = 0;
  EXPECT_FALSE(ReadPseudoItemValues(nullptr, param1, param2));
}

TEST_F(ShellChangeEventsTest, TheUnitBindsTheShellsNotificationEntries) {
  const TShellNotifyEntryPoints& entries = ShellNotifyEntries();
  EXPECT_EQ(entries.Register, &SHChangeNotifyRegister);
  EXPECT_EQ(entries.Deregister, &SHChangeNotifyDeregister);
  EXPECT_EQ(entries.Lock, &SHChangeNotification_Lock);
  EXPECT_EQ(entries.Unlock, &SHChangeNotification_Unlock);
}

}  // namespace
}  // namespace shell
