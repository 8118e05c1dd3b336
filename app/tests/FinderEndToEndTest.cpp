// The finder searched from end to end over a tree that other programs made (make-tree.sh in
// tests/e2e): copies of one picture in every format the finder reads, lossy and altered ones,
// a blown-up and damaged ones, at three depths. At every level the window must list exactly
// the files whose count of differing colour bytes, taken by decoders independent of ours
// (expected.txt, with the finder's own reading where it differs on purpose in
// known-differences.txt), is below the level's threshold.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "app/BitmapCompare.h"
#include "app/tests/FinderTestSupport.h"
#include "platform/gui/tests/BuildPaths.h"

namespace app::testing {
namespace {

const std::string E2EFolder = gui::testing::paths::FinderE2EDir;

// Path below the tree -> differing colour bytes; no count for a file that cannot be loaded.
using TCounts = std::map<std::string, std::optional<int64_t>>;

// Lines "path count" ("-" for no count, anything after the count ignored); '#' starts a comment.
TCounts ReadCounts(const std::string& File) {
  std::ifstream in(File);
  if (!in) ADD_FAILURE() << "cannot read " << File;
  TCounts counts;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string path, count;
    fields >> path >> count;
    if (count == "-")
      counts[path] = std::nullopt;
    else
      counts[path] = std::stoll(count);
  }
  return counts;
}

// The result list sorts its captions by text, ASCII letters without regard to case.
bool ListOrder(const std::string& A, const std::string& B) {
  const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : int(c); };
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(),
                                      [&](char a, char b) { return fold(a) < fold(b); });
}

// The paths of one list that the other lacks, to show what a failed comparison is about.
std::string Lacking(const std::vector<std::string>& From, const std::vector<std::string>& In) {
  std::string text;
  for (const std::string& path : From)
    if (std::find(In.begin(), In.end(), path) == In.end()) text += " " + path;
  return text;
}

// With "Find in SubFolders" ticked or not.
class FinderEndToEndTest : public FinderTest, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    const int status = std::system(("bash '" + E2EFolder + "/make-tree.sh' '" + dir.Path() + "'").c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "make-tree.sh misses a tool (named above)";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "make-tree.sh failed";
    counts = ReadCounts(E2EFolder + "/expected.txt");
    for (const auto& [path, count] : ReadCounts(E2EFolder + "/known-differences.txt")) {
      EXPECT_TRUE(counts.count(path)) << path << " is not in expected.txt";
      counts[path] = count;
    }
  }

  TCounts counts;
};

TEST_P(FinderEndToEndTest, EveryLevelListsTheFilesThatDifferInFewerBytesThanItsThreshold) {
  const bool subfolders = GetParam();
  driver->OpenReference(dir / "reference.png");
  driver->SelectFolder(dir / "tree");
  driver->SetSubfolders(subfolders);
  for (int level = 0; level < int(LevelThresholds.size()); ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    driver->SetLevel(level);
    driver->Find();
    std::vector<std::string> expected;
    int compared = 0;
    for (const auto& [path, count] : counts) {
      if (!subfolders && path.find('/') != std::string::npos) continue;
      ++compared;
      if (count && *count < LevelThresholds[size_t(level)]) expected.push_back(path);
    }
    std::sort(expected.begin(), expected.end(), ListOrder);
    std::vector<std::string> listed;
    const std::string tree = dir / "tree/";
    for (const std::string& path : driver->Results())
      listed.push_back(path.compare(0, tree.size(), tree) == 0 ? path.substr(tree.size()) : path);
    EXPECT_EQ(listed, expected) << "not listed:" << Lacking(expected, listed)
                                << "\nlisted wrongly:" << Lacking(listed, expected);
    EXPECT_EQ(driver->LastCounter(), std::to_string(compared) + " images be compared");
    EXPECT_EQ(form->Panel2->Caption(), "Find Complete");
    ExpectIdle();
  }
  // Damaged files are skipped without a word.
  for (const win::DialogInfo& shown : win::ShownDialogs()) EXPECT_NE(shown.Kind, "MessageBox") << shown.Text;
}

INSTANTIATE_TEST_SUITE_P(Finder, FinderEndToEndTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WholeTree" : "RootFolderOnly";
                         });

}  // namespace
}  // namespace app::testing
