// The change notifier's threads at work on real file changes and on the shell's own
// reports: batching with the quiet period on the virtual clock, folding item changes into
// folder updates, de-duplication, the bound on how long a batch is held, the kernel watches'
// limit, and the shell events the mapping refuses.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/kernel/Sync.h"
#include "platform/win/shell/ShellNotify.h"
#include "shell/tests/ChangeNotifierTestSupport.h"

namespace shell {
namespace {

using namespace win;
using testing::ChangeNotifierTest;
using testing::SeenEvent;
using testing::TListReceiver;

void Touch(const std::string& path) { close(open(path.c_str(), O_CREAT | O_WRONLY, 0644)); }

class ChangeNotifierThreadsTest : public ChangeNotifierTest {
protected:
  void SetUp() override {
    ChangeNotifierTest::SetUp();
    for (const char* folder : {"one", "two"}) std::filesystem::create_directories(Tree / folder);
  }
  // Registers the first receiver for shell notifications and lists the folders, so the
  // platform reports their changes.
  void ListenTo(const std::vector<std::string>& folders) {
    Notifier()->RegisterShellChangeNotify(first.get());
    for (const std::string& folder : folders) Enumerate(folder);
  }
  // Pumps until a list arrived and then a second's more of the clock passed.
  std::vector<TListReceiver::Arrival> Settle() {
    EXPECT_TRUE(PumpUntilPosted([&] { return !first->Lists.empty(); }));
    PumpFor(1000);
    return first->Lists;
  }
  // The events of every list so far, in order.
  std::vector<SeenEvent> AllEvents() {
    std::vector<SeenEvent> all;
    for (const auto& list : Settle()) all.insert(all.end(), list.Events.begin(), list.Events.end());
    return all;
  }
  SeenEvent Update(const std::string& path) { return {ckUpdateDirectory, path, ""}; }
};

TEST_F(ChangeNotifierThreadsTest, TenNewFilesBecomeOneUpdateAfterTheQuietPeriod) {
  const std::string folder = Tree / "one";
  ListenTo({folder});
  uint64_t last = 0;
  for (int i = 0; i < 10; ++i) {
    Touch(folder + "/file" + std::to_string(i));
    last = clock::NowUs();
    Sleep(10);  // ten files in 100 ms of the clock
  }
  const auto lists = Settle();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].Events, std::vector<SeenEvent>{Update(folder)});
  EXPECT_GE(lists[0].AtUs - last, TVirtualChangeDispatchThread::QuietPeriodMs * 1000u);
}

TEST_F(ChangeNotifierThreadsTest, ARenameUpdatesItsFolderOnceAndAMoveBothFoldersOldFirst) {
  const std::string one = Tree / "one", two = Tree / "two";
  Touch(one + "/item");
  ListenTo({one, two});
  std::filesystem::rename(one + "/item", one + "/renamed");
  EXPECT_EQ(AllEvents(), std::vector<SeenEvent>{Update(one)});

  first->Lists.clear();
  std::filesystem::rename(one + "/renamed", two + "/moved");
  EXPECT_EQ(AllEvents(), (std::vector<SeenEvent>{Update(one), Update(two)}));
}

TEST_F(ChangeNotifierThreadsTest, FreeSpaceOfOneMaskTwiceInABatchIsReportedOnce) {
  ListenTo({});
  SHChangeNotify(SHCNE_FREESPACE, SHCNF_DWORD, reinterpret_cast<const void*>(uintptr_t(0x4)), nullptr);
  SHChangeNotify(SHCNE_FREESPACE, SHCNF_DWORD, reinterpret_cast<const void*>(uintptr_t(0x4)), nullptr);
  SHChangeNotify(SHCNE_FREESPACE, SHCNF_DWORD, reinterpret_cast<const void*>(uintptr_t(0x8)), nullptr);
  EXPECT_EQ(Settle().at(0).Events,
            (std::vector<SeenEvent>{{ckFreeSpace, "4", "0"}, {ckFreeSpace, "8", "0"}}));
}

TEST_F(ChangeNotifierThreadsTest, WithoutFilteringEveryChangeArrivesInOrder) {
  const std::string one = Tree / "one", two = Tree / "two";
  ListenTo({});
  Notifier()->SetFilterEvents(false);
  EXPECT_FALSE(Notifier()->GetFilterEvents());
  const std::u16string a = Wide(one), b = Wide(two);
  SHChangeNotify(SHCNE_CREATE, SHCNF_PATHW, a.c_str(), nullptr);
  SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW, b.c_str(), nullptr);
  SHChangeNotify(SHCNE_CREATE, SHCNF_PATHW, a.c_str(), nullptr);
  SHChangeNotify(SHCNE_RENAMEFOLDER, SHCNF_PATHW, a.c_str(), b.c_str());
  EXPECT_EQ(Settle().at(0).Events, (std::vector<SeenEvent>{{ckItemCreate, one, ""},
                                                           {ckUpdateDirectory, two, ""},
                                                           {ckItemCreate, one, ""},
                                                           {ckFolderRename, one, two}}));
}

TEST_F(ChangeNotifierThreadsTest, PostedEventsAreMappedAndShortPseudoItemsIgnored) {
  ListenTo({});
  // A pseudo item is a size word and two values; one of size 6 has room for one value only.
  auto pseudo = [](uint16_t cb, int32_t first, int32_t second) {
    std::vector<uint8_t> bytes(size_t(cb) + 2 + 8);
    std::memcpy(bytes.data(), &cb, 2);
    std::memcpy(bytes.data() + 2, &first, 4);
    std::memcpy(bytes.data() + 6, &second, 4);
    return bytes;
  };
  std::vector<uint8_t> shortItem = pseudo(6, 1, 2), item = pseudo(10, 3, 4);
  const std::string one = Tree / "one";
  PItemIDList folder = ParsePathToPIDL(Wide(one), nullptr, false);
  Notifier()->PostShellChangeEvent(SHCNE_FREESPACE, reinterpret_cast<PItemIDList>(shortItem.data()), nullptr);
  Notifier()->PostShellChangeEvent(SHCNE_FREESPACE | SHCNE_UPDATEDIR, folder, nullptr);  // two bits: no kind
  Notifier()->PostShellChangeEvent(SHCNE_UPDATEIMAGE, nullptr, nullptr);                  // no pseudo item
  Notifier()->PostShellChangeEvent(SHCNE_UPDATEIMAGE, reinterpret_cast<PItemIDList>(item.data()), nullptr);
  Notifier()->PostShellChangeEvent(SHCNE_UPDATEDIR, folder, nullptr);
  PIDLMgr->FreePIDL(folder);
  EXPECT_EQ(Settle().at(0).Events, (std::vector<SeenEvent>{{ckUpdateImage, "3", "4"}, Update(one)}));
}

TEST_F(ChangeNotifierThreadsTest, ASteadyStreamIsStillDeliveredEveryTwoSeconds) {
  ListenTo({});
  Notifier()->SetFilterEvents(false);  // every change stays, so each list shows its span
  PItemIDList folder = ParsePathToPIDL(Wide(Tree / "one"), nullptr, false);
  constexpr int kChanges = 50;  // every 100 ms for 5 s of the clock
  for (int i = 0; i < kChanges; ++i) {
    Notifier()->QueueChangeEvent(ckUpdateItem, folder, nullptr, nullptr);
    Sleep(100);
    session.PumpUntilIdle();
  }
  PIDLMgr->FreePIDL(folder);
  size_t received = 0;
  ASSERT_TRUE(PumpUntilPosted([&] {
    received = 0;
    for (const auto& list : first->Lists) received += list.Events.size();
    return received == kChanges;
  }));
  // A list holds at most the changes of 2 s: the first one's and those up to 2 s later.
  const size_t most = TVirtualChangeDispatchThread::LongestHoldMs / 100 + 1;
  EXPECT_GE(first->Lists.size(), kChanges / most + 1);
  for (const auto& list : first->Lists) EXPECT_LE(list.Events.size(), most);
}

TEST_F(ChangeNotifierThreadsTest, KernelWatchesReportFolderUpdatesAndStopAtSixtyFourHandles) {
  std::vector<std::unique_ptr<TListReceiver>> controls;
  for (int i = 0; i < 70; ++i) {
    const std::string folder = Tree / ("w" + std::to_string(i));
    std::filesystem::create_directories(folder);
    controls.push_back(std::make_unique<TListReceiver>(host));
    Notifier()->RegisterKernelChangeNotify(controls.back().get(), AllKernelChangeFilters);
    Notifier()->ChangeWatchFolder(controls.back().get(), Wide(folder));
  }
  TVirtualKernelChangeThread* kernel = Notifier()->ExistingKernelThread();
  ASSERT_TRUE(PumpUntil([&] { return kernel->HandleCount() == int(MAXIMUM_WAIT_OBJECTS); }));
  PumpFor(500);
  EXPECT_EQ(kernel->HandleCount(), int(MAXIMUM_WAIT_OBJECTS)) << "the wake event and 63 watches";

  Touch(Tree / "w0/new");
  ASSERT_TRUE(PumpUntilPosted([&] { return !controls[0]->Lists.empty(); }));
  EXPECT_EQ(controls[0]->Lists[0].Events, (std::vector<SeenEvent>{{ckUpdateDirectory, Tree / "w0", Tree / "w0"}}));
  EXPECT_EQ(controls[69]->Lists.size(), controls[0]->Lists.size()) << "every control receives every list";
  Notifier()->UnregisterAll();
}

}  // namespace
}  // namespace shell
