// shell_probe watch in both modes on real file changes made while it watches: what the
// lists it prints hold, and its refusals.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gui/tests/BuildPaths.h"
#include "platform/win/tests/TempDir.h"
#include "shell/tests/ShellLibTestSupport.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

struct PrintedEvent {
  int List;
  std::string Kind, First, Second;
};

struct WatchRun {
  bool Ready = false;
  std::vector<PrintedEvent> Events;
  std::vector<int> Milliseconds;
  int Status = -1;
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

// Runs the probe, makes the changes once it is ready, and reads what it printed until it ended.
WatchRun Watch(const std::string& arguments, const std::function<void()>& changes) {
  WatchRun run;
  // A probe that never ends fails the case (status 124) instead of holding the suite.
  FILE* pipe = popen(("timeout 120 " + std::string(gui::testing::paths::ShellProbe) + " watch " +
      arguments).c_str(), "r");
  char buffer[4096];
  if (fgets(buffer, sizeof buffer, pipe) && std::string(buffer) == "ready\n") {
    run.Ready = true;
    changes();
  }
  while (fgets(buffer, sizeof buffer, pipe)) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    const std::vector<std::string> f = Fields(line);
    if (f.size() != 5) {
      ADD_FAILURE() << "not an event line: " << line;
      continue;
    }
    run.Events.push_back({std::stoi(f[0]), f[2], f[3], f[4]});
    run.Milliseconds.push_back(std::stoi(f[1]));
  }
  run.Status = WEXITSTATUS(pclose(pipe));
  return run;
}

class ShellProbeWatchTest : public testing::ShellTest {
protected:
  void SetUp() override {
    for (const char* folder : {"a", "b"}) fs::create_directories(dir / folder);
    std::ofstream(dir / "a/item") << "x";
  }
  gui::testing::TempDir dir;
};

TEST_F(ShellProbeWatchTest, PrintsTheListsOfRealChangesInBothModes) {
  const std::string root = dir.Path(), a = dir / "a", b = dir / "b";
  auto tenFiles = [&] {
    for (int i = 0; i < 10; ++i) std::ofstream(dir / ("new" + std::to_string(i)));
  };
  struct Case {
    const char* what;
    std::string mode;
    std::function<void()> change;
    std::vector<std::vector<std::string>> events;  // kind, first path, second path
    // The changes are folded: each list holds the events once. (In real time a loaded machine
    // may spread the file system's reports over more than one quiet period: a rename's two
    // halves can land in two lists.)
    bool folded;
  } cases[] = {
      {"ten files", "", tenFiles, {{"Update Directory", root, ""}}, true},
      {"a rename", "", [&] { fs::rename(a + "/item", a + "/renamed"); }, {{"Update Directory", a, ""}}, true},
      {"a move", "", [&] { fs::rename(a + "/renamed", b + "/moved"); },
       {{"Update Directory", a, ""}, {"Update Directory", b, ""}}, false},
      {"ten files, kernel", "--kernel", tenFiles, {{"Update Directory", root, root}}, true},
      {"a rename, kernel", "--kernel", [&] { fs::rename(root + "/new0", root + "/old0"); },
       {{"Update Directory", root, root}}, true},
  };
  for (const Case& c : cases) {
    const WatchRun run = Watch(c.mode + " " + root + " 2", c.change);
    EXPECT_TRUE(run.Ready) << c.what;
    EXPECT_EQ(run.Status, 0) << c.what;
    std::vector<std::vector<std::vector<std::string>>> lists;
    for (const PrintedEvent& e : run.Events) {
      if (lists.size() < size_t(e.List)) lists.resize(size_t(e.List));
      lists[size_t(e.List) - 1].push_back({e.Kind, e.First, e.Second});
    }
    if (c.folded) {
      ASSERT_FALSE(lists.empty()) << c.what;
      for (const auto& list : lists) EXPECT_EQ(list, c.events) << c.what;
      EXPECT_GE(run.Milliseconds.front(), 250) << c.what << ": after the quiet period";
    } else {
      std::vector<std::vector<std::string>> all;
      for (const auto& list : lists) all.insert(all.end(), list.begin(), list.end());
      EXPECT_EQ(all, c.events) << c.what;
    }
  }
}

TEST_F(ShellProbeWatchTest, RefusesWhatItCannotWatch) {
  struct Case {
    std::string arguments, message;
    int status;  // 2 refused, 1 bad usage
  } cases[] = {
      {dir / "missing" + " 1", "Trying to create a TNamespace on a non existant File object", 2},
      {"--kernel " + dir / "a/item" + " 1", "not a folder", 2},
      {dir.Path() + " soon", "SECONDS: a whole number from 0 to 3600", 1},
      {"one two three", "usage: shell_probe watch [--kernel] PATH SECONDS", 1},
  };
  for (const Case& c : cases) {
    const testing::ProbeRun run = testing::RunProbe("watch " + c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
}

// A watch the system will not place (its limit reached, the folder gone meanwhile) is refused
// with the system's reason, before "ready" and without printing it.
TEST_F(ShellProbeWatchTest, AWatchThatCannotBePlacedIsRefusedWithTheReason) {
  const std::string a = dir / "a";
  struct Case {
    std::string mode;
    int error;
    std::string reason;
  } cases[] = {
      {"", ENOSPC, "Not enough quota is available to process this command."},
      {"--kernel", ENOSPC, "Not enough quota is available to process this command."},
      {"", ENOENT, "The system cannot find the path specified."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode + " " + std::to_string(c.error));
    const testing::ProbeRun run =
        testing::RunProbe("watch " + c.mode + " " + a + " 1",
                          "QUORVEX_TEST_WATCH_FAILURE='" + std::to_string(c.error) + " " + a + "' ");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "shell_probe: " + a + ": the watches could not be set up: " + c.reason + "\n");
  }
}

}  // namespace
}  // namespace shell
