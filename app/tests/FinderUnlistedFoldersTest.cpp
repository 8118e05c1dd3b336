// Searches over folders whose listing fails, at once or after some entries: such a folder
// adds nothing to the results or the count, the window tells the user how many folders it
// could not read and names the first, finder_probe names each on stderr, and once the failure
// is gone the same search finds what a clean one does.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <sstream>

#include "app/tests/FailingListing.h"
#include "app/tests/FinderTestSupport.h"
#include "app/tests/ProcessOutput.h"
#include "platform/gui/tests/BuildPaths.h"

namespace app::testing {
namespace {

struct TFailureCase {
  const char* Folder;  // below the temporary folder
  int Error;
  int After;  // entries read before the failure: 0 fails at once
};

// A folder "pics" of three pictures (two copies of the reference) holding a folder "sub" of
// two (one copy); the reference lies beside "pics".
class UnlistedFolderTest : public FinderTest {
protected:
  UnlistedFolderTest() {
    std::filesystem::create_directories(dir / "pics/sub");
    WritePicture(dir / "reference.bmp", Pattern());
    for (const char* name : {"pics/a.bmp", "pics/c.bmp", "pics/sub/d.bmp"}) WritePicture(dir / name, Pattern());
    for (const char* name : {"pics/b.bmp", "pics/sub/e.bmp"}) WritePicture(dir / name, Altered());
  }

  // What a search of "pics" and its subfolders shows: the results, the status and the last
  // count of this search.
  std::string Search() {
    const size_t counted = driver->Counters().size();
    driver->Find();
    std::ostringstream shown;
    for (const std::string& path : driver->Results()) shown << path << "\n";
    shown << form->Panel2->Caption() << "\n";
    for (size_t i = driver->Counters().size(); i > counted; --i)
      if (!driver->Counters()[i - 1].empty()) return shown.str() + driver->Counters()[i - 1] + "\n";
    return shown.str() + "\n";
  }

  // The probe's command over the same folders, its stderr in dir/"stderr".
  std::string ProbeCommand() const {
    return std::string(gui::testing::paths::FinderProbe) + " --reference '" + dir / "reference.bmp" + "' --folder '" +
           dir / "pics" + "' --subfolders 2>'" + dir / "stderr" + "'";
  }
  // The same command with the listing of Folder failing.
  std::string FailingProbeCommand(const std::string& Folder, int Error, int After) const {
    std::string environment = std::string("LD_PRELOAD='") + gui::testing::paths::FailingListing + "' " +
                              FailingListingVariable + "='" + std::to_string(Error) + " " + std::to_string(After) +
                              " " + Folder + "' ";
#if defined(__SANITIZE_ADDRESS__)
    // The preloaded library comes before the sanitizer's runtime, which it does not replace.
    environment = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" " + environment;
#endif
    return environment + ProbeCommand();
  }
  std::string ProbeErrors() const {
    std::ifstream in(dir / "stderr");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // The message box that ends a search that could not read Count folders, the first Folder.
  static std::string Told(size_t Count, const std::string& Folder, int Error) {
    const std::string named = Folder + ": " + std::strerror(Error);
    if (Count == 1) return "1 folder could not be read and was not searched: " + named;
    return std::to_string(Count) + " folders could not be read and were not searched; the first: " + named;
  }

  const std::string clean = dir / "pics/a.bmp\n" + dir / "pics/c.bmp\n" + dir / "pics/sub/d.bmp\n" +
                            "Find Complete\n5 images be compared\n";
};

// At once, half-way and near the end; the folder searched and a folder below it.
constexpr TFailureCase kFailures[] = {
    {"pics/sub", EIO, 0}, {"pics/sub", ESTALE, 3}, {"pics/sub", ENOSPC, 2},
    {"pics", EIO, 3},     {"pics", ESTALE, 0},     {"pics", ENOSPC, 5},
};

TEST_F(UnlistedFolderTest, AFolderThatFailsToListAddsNothingAndTheUserIsTold) {
  driver->OpenReference(dir / "reference.bmp");
  driver->SelectFolder(dir / "pics");
  driver->SetSubfolders(true);
  ASSERT_EQ(Search(), clean);
  EXPECT_TRUE(form->UnlistedFolders().empty());

  for (const TFailureCase& c : kFailures) {
    SCOPED_TRACE(std::string(c.Folder) + " " + std::strerror(c.Error) + " after " + std::to_string(c.After));
    const std::string folder = dir / c.Folder;
    {
      const TFailingListing failing(folder, c.Error, c.After);
      const size_t told = driver->Messages().size();
      const std::string shown = Search();
      EXPECT_EQ(driver->Messages().size(), told + 1);
      EXPECT_EQ(driver->Messages().back(), Told(1, folder, c.Error));
      if (std::string(c.Folder) == "pics")
        EXPECT_EQ(shown, "No Duplicate Image in this Directory\n\n");
      else
        EXPECT_EQ(shown, dir / "pics/a.bmp\n" + dir / "pics/c.bmp\nFind Complete\n3 images be compared\n");
      EXPECT_EQ(form->UnlistedFolders(), (std::vector<TSimilarForm::TUnlistedFolder>{{folder, c.Error}}));
      ExpectIdle();
    }
    EXPECT_EQ(Search(), clean);
    EXPECT_TRUE(form->UnlistedFolders().empty());
  }
  EXPECT_EQ(driver->Messages().size(), std::size(kFailures));
}

// An entry the listing gives that cannot be looked at (a failing disk, a lost mount) but is
// there is searched as the listing names it: a picture is compared, a folder entered. Dropped,
// it would leave its pictures or its whole subtree out of a search that says it is complete.
TEST_F(UnlistedFolderTest, AnEntryThatCannotBeLookedAtIsSearchedAsListed) {
  driver->OpenReference(dir / "reference.bmp");
  driver->SelectFolder(dir / "pics");
  driver->SetSubfolders(true);
  const struct {
    const char* Entry;
    int Error;
  } cases[] = {{"a.bmp", EIO}, {"sub", EIO}, {"sub", ESTALE}, {"sub", EACCES}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Entry) + " " + std::strerror(c.Error));
    const TFailingLook failing(dir / "pics", c.Entry, c.Error);
    EXPECT_EQ(Search(), clean);
    EXPECT_TRUE(form->UnlistedFolders().empty());
    ExpectIdle();
  }
  EXPECT_TRUE(driver->Messages().empty());
}

// A folder listed in its parent that is gone, or is a file, by the time the search comes to it
// adds nothing and is named with the reason; the folders searched before it keep their results.
TEST_F(UnlistedFolderTest, AFolderReplacedWhileTheSearchRunsIsNotedNotCounted) {
  struct TChange {
    const char* Name;
    void (*Apply)(const std::string& Folder);
    int Error;
  };
  const TChange changes[] = {
      {"removed", [](const std::string& Folder) { std::filesystem::remove_all(Folder); }, ENOENT},
      {"replaced by a file",
       [](const std::string& Folder) {
         std::filesystem::remove_all(Folder);
         std::ofstream(Folder) << "no folder";
       },
       ENOTDIR},
  };
  driver->OpenReference(dir / "reference.bmp");
  driver->SelectFolder(dir / "pics");
  driver->SetSubfolders(true);
  const std::string later = dir / "pics/sub2";
  for (const TChange& c : changes) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(later);
    std::filesystem::create_directory(later);
    WritePicture(later + "/f.bmp", Pattern());
    bool changed = false;
    WhileSearching([&](const std::string& Comparing, const std::string&) {
      if (changed || Comparing.find("/sub/") == std::string::npos) return;
      c.Apply(later);
      changed = true;
    });
    EXPECT_EQ(Search(), clean);
    EXPECT_TRUE(changed);
    EXPECT_EQ(form->UnlistedFolders(), (std::vector<TSimilarForm::TUnlistedFolder>{{later, c.Error}}));
    EXPECT_EQ(driver->Messages().back(), Told(1, later, c.Error));
    ExpectIdle();
  }
  // With another folder that cannot be listed at all, the user hears of both, the first named.
  std::filesystem::remove_all(later);
  std::filesystem::create_directory(later);
  WritePicture(later + "/f.bmp", Pattern());
  const std::string unreadable = dir / "pics/sub3";
  std::filesystem::create_directory(unreadable);
  WritePicture(unreadable + "/g.bmp", Pattern());
  bool changed = false;
  WhileSearching([&](const std::string& Comparing, const std::string&) {
    if (changed || Comparing.find("/sub/") == std::string::npos) return;
    std::filesystem::remove_all(later);
    changed = true;
  });
  {
    const TFailingListing failing(unreadable, EIO, 0);
    EXPECT_EQ(Search(), clean);
  }
  const auto& unread = form->UnlistedFolders();
  ASSERT_EQ(unread.size(), 2u);
  std::vector<TSimilarForm::TUnlistedFolder> sorted(unread.begin(), unread.end());
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.Path < b.Path; });
  EXPECT_EQ(sorted, (std::vector<TSimilarForm::TUnlistedFolder>{{later, ENOENT}, {unreadable, EIO}}));
  EXPECT_EQ(driver->Messages().back(), Told(2, unread.front().Path, unread.front().Error));
  gui::Application->OnMessage = nullptr;
}

TEST_F(UnlistedFolderTest, ProbeNamesEachFolderItCouldNotListOnStderr) {
  EXPECT_EQ(Output(ProbeCommand()), clean);
  EXPECT_EQ(ProbeErrors(), "");
  for (const TFailureCase& c : kFailures) {
    SCOPED_TRACE(std::string(c.Folder) + " " + std::strerror(c.Error) + " after " + std::to_string(c.After));
    const std::string folder = dir / c.Folder;
    const std::string printed = Output(FailingProbeCommand(folder, c.Error, c.After));
    if (std::string(c.Folder) == "pics")
      EXPECT_EQ(printed, "No Duplicate Image in this Directory\n\n");
    else
      EXPECT_EQ(printed, dir / "pics/a.bmp\n" + dir / "pics/c.bmp\nFind Complete\n3 images be compared\n");
    EXPECT_EQ(ProbeErrors(), "finder_probe: cannot list " + folder + ": " + std::strerror(c.Error) + "\n");
  }
  EXPECT_EQ(Output(ProbeCommand()), clean);
  EXPECT_EQ(ProbeErrors(), "");
}

}  // namespace
}  // namespace app::testing
