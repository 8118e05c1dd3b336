// Opening files and addresses: the answers, the log, and a detached launch of the opener.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/win/shell/ShellApi.h"
#include "platform/win/user/WindowPos.h"

namespace {

using namespace win;

// Gives each test a folder of its own, with the process id in its name so that test programs
// running side by side do not collide. The opener, the launching switch and the log outlive the
// object, so the destructor puts them back for the next test.
class ShellExecuteTest : public ::testing::Test {
protected:
  ShellExecuteTest() {
    dir = std::filesystem::temp_directory_path() / ("quorvex-shell-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "doc.txt") << "x";
    ClearShellExecuteLog();
  }
  ~ShellExecuteTest() override {
    SetShellOpener(std::nullopt);
    SetShellLaunching(true);
    ClearShellExecuteLog();
    std::filesystem::remove_all(dir);
  }
  // The handle ShellExecuteA returns is really a number: above 32 means success, anything lower is
  // an error code.
  static intptr_t Open(const char* operation, const char* file, const char* directory = nullptr) {
    return reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, operation, file, nullptr, directory, SW_SHOWNORMAL));
  }

  std::filesystem::path dir;
};

TEST_F(ShellExecuteTest, AnswersAndLog) {
  SetShellLaunching(false);
  const std::string doc = (dir / "doc.txt").string();
  struct Case {
    const char* operation;
    const char* file;
    const char* directory;
    intptr_t result;  // 0: success (above 32)
  };
  // The verb's case does not matter and a null verb opens. A relative file is looked up in the
  // given directory: "doc.txt" is found there, "missing.txt" is not.
  const Case cases[] = {
      {"open", "https://example.org/page?a=1", nullptr, 0},
      {nullptr, "mailto:someone@example.org", nullptr, 0},
      {"OPEN", doc.c_str(), nullptr, 0},
      {"open", "doc.txt", dir.c_str(), 0},
      {"open", "missing.txt", dir.c_str(), SE_ERR_FNF},
      {"open", "/no/such/file", nullptr, SE_ERR_FNF},
      {"open", "", nullptr, SE_ERR_FNF},
      {"open", nullptr, nullptr, SE_ERR_FNF},
      {"print", doc.c_str(), nullptr, SE_ERR_NOASSOC},
      {"open", "c:relative", nullptr, SE_ERR_FNF},  // one letter is no scheme
  };
  for (const Case& c : cases) {
    const intptr_t result = Open(c.operation, c.file, c.directory);
    if (c.result) EXPECT_EQ(result, c.result) << (c.file ? c.file : "(null)");
    else EXPECT_GT(result, 32) << c.file;
  }
  const std::vector<ShellExecuteCall> log = ShellExecuteLog();
  // Failed calls are logged as well, so ten rows give ten entries.
  ASSERT_EQ(log.size(), std::size(cases));
  EXPECT_EQ(log[0].Operation, "open");
  EXPECT_EQ(log[0].File, "https://example.org/page?a=1");
  EXPECT_EQ(log[0].ShowCmd, SW_SHOWNORMAL);
  EXPECT_EQ(log[1].Operation, "");
  // Without an opener nothing can open it.
  SetShellOpener("");
  EXPECT_EQ(Open("open", "https://example.org"), SE_ERR_NOASSOC);
  SetShellLaunching(true);
  // Now launching is on but the program does not exist, and that failure has to reach the caller.
  SetShellOpener((dir / "not-a-program").string());
  EXPECT_EQ(Open("open", "https://example.org"), SE_ERR_NOASSOC);
}

TEST_F(ShellExecuteTest, LaunchesTheOpenerDetachedWithoutZombies) {
  const std::filesystem::path script = dir / "opener.sh", out = dir / "opened.txt";
  // The script writes to a ".tmp" file and renames it, so the wait below cannot see the output
  // half written.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << out.string() << ".tmp\" && mv \"" << out.string()
                        << ".tmp\" \"" << out.string() << "\"\n";
  chmod(script.c_str(), 0755);
  SetShellOpener(script.string());
  EXPECT_GT(Open("open", "https://example.org/x"), 32);
  // The call returned at once; the opener finishes on its own. Wait (bounded) for its mark.
  for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::string opened((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(opened, "https://example.org/x");
  // Nothing is left for this process to reap.
  errno = 0;
  // ECHILD means no children at all; a result of 0 would mean one is still running, and a process
  // id that a zombie was left.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
