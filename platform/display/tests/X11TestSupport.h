#pragma once
// Tests of the X11 display run against an Xvfb server of their own, started once per
// test suite on a display number Xvfb picks itself (no TCP, no authorisation). Without
// Xvfb, or when it does not come up in time, the tests are skipped with the reason.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/display/x11/X11Backend.h"
#include "platform/display/x11/X11Driver.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Windows.h"

extern char** environ;

namespace display::testing {

inline constexpr const char* kXvfb = "/usr/bin/Xvfb";
inline constexpr const char* kXclip = "/usr/bin/xclip";
inline constexpr const char* kSetxkbmap = "/usr/bin/setxkbmap";

// A program's argument or environment vector: the strings' pointers, null-terminated.
inline std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

class XvfbServer {
public:
  // Null when Xvfb cannot be started; `why` says what went wrong.
  static std::unique_ptr<XvfbServer> Start(const std::vector<std::string>& extraArguments, std::string* why) {
    if (access(kXvfb, X_OK) != 0) {
      *why = std::string("Xvfb is not installed (") + kXvfb + ")";
      return nullptr;
    }
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
      *why = "no pipe for Xvfb";
      return nullptr;
    }
    // Xvfb writes the display number it chose to fd 3 once it accepts connections, and
    // ends when its last client goes: the server's own connection below, or this process.
    std::vector<std::string> arguments = {kXvfb, "-displayfd", "3", "-nolisten", "tcp", "-terminate", "-screen", "0",
                                          "1024x768x24"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv = Pointers(arguments);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, ready[1], 3);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, kXvfb, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    close(ready[1]);
    if (spawned != 0) {
      close(ready[0]);
      *why = "Xvfb could not be started";
      return nullptr;
    }
    std::unique_ptr<XvfbServer> server(new XvfbServer(pid));
    std::string number;
    pollfd fd{ready[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      if (poll(&fd, 1, 100) <= 0) continue;
      char buffer[16];
      const ssize_t n = read(ready[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, size_t(n));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
      *why = "Xvfb did not come up within 20 seconds";
      return nullptr;
    }
    server->name_ = ":" + number.substr(0, number.find('\n'));
    server->keeper_ = X11Driver::Open(server->name_.c_str(), why);
    if (!server->keeper_) return nullptr;
    return server;
  }

  ~XvfbServer() {
    keeper_.reset();
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      usleep(20'000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

  const std::string& Name() const { return name_; }

private:
  explicit XvfbServer(pid_t pid) : pid_(pid) {}
  pid_t pid_;
  std::string name_;
  std::unique_ptr<X11Driver> keeper_;
};

// One Xvfb for the test suite (skipped with the reason when there is none).
template <const char* const* serverArguments>
class XvfbSuite : public ::testing::Test {
public:
  static void SetUpTestSuite() {
    std::vector<std::string> extra;
    for (const char* const* a = serverArguments; *a; ++a) extra.emplace_back(*a);
    server_ = XvfbServer::Start(extra, &why_).release();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

protected:
  void SetUp() override {
    if (!server_) GTEST_SKIP() << why_;
  }
  static const std::string& DisplayName() { return server_->Name(); }

private:
  static inline XvfbServer* server_ = nullptr;
  static inline std::string why_;
};

// An X11 display on the suite's Xvfb, and a driver playing the user on a second
// connection. Test windows record their messages in win::test::Log().
template <const char* const* serverArguments>
class X11Fixture : public XvfbSuite<serverArguments> {
protected:
  void SetUp() override {
    XvfbSuite<serverArguments>::SetUp();
    if (this->IsSkipped()) return;
    std::string error;
    backend = X11Backend::Open(this->DisplayName().c_str(), &error);
    ASSERT_TRUE(backend) << error;
    driver = X11Driver::Open(this->DisplayName().c_str(), &error);
    ASSERT_TRUE(driver) << error;
    win::SetDisplayBackend(backend.get());
  }

  void TearDown() override {
    for (win::HWND hwnd : windows_)
      if (win::IsWindow(hwnd)) win::DestroyWindow(hwnd);
    win::test::Pump();
    win::SetDisplayBackend(nullptr);
    backend.reset();
    driver.reset();
  }

  // A window of the test class, shown; `rect` in screen coordinates for top-level
  // windows, in the parent's client area for children.
  win::HWND MakeWindow(win::DWORD style, win::RECT rect, win::HWND parent = nullptr, win::DWORD exStyle = 0) {
    const win::HWND hwnd = win::test::MakeWindow(style | win::WS_VISIBLE, rect, parent, exStyle);
    if (!(style & win::WS_CHILD)) windows_.push_back(hwnd);
    return hwnd;
  }

  // Dispatches messages until `done` holds or `timeoutMs` passed (then one last round).
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      win::MSG msg;
      while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        win::TranslateMessage(&msg);
        win::DispatchMessageW(&msg);
      }
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, 10, win::QS_ALLINPUT);
    }
  }

  // Another client's read of the clipboard as `target`, while this thread goes on pumping
  // its messages (the clipboard's owner renders on request).
  std::optional<std::string> ReadClipboardPumping(const char* target) {
    auto answer = std::async(std::launch::async, [&] { return driver->ReadClipboard(5000, target); });
    PumpUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
    return answer.get();
  }

  // What the xclip tool, another X client, reads from `selection` ("clipboard",
  // "primary") as `target` while this thread goes on pumping its messages; none when it
  // reads nothing or takes longer than ten seconds.
  std::optional<std::string> Xclip(const char* selection, const char* target = "UTF8_STRING") {
    auto answer = std::async(std::launch::async, [&] { return RunXclip(selection, target); });
    PumpUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 12000);
    return answer.get();
  }
  static bool HasXclip() { return access(kXclip, X_OK) == 0; }

  // Sets the X keyboard layout ("de", "us") as setxkbmap does; false when setxkbmap is
  // missing or fails.
  bool SetLayout(const char* layout) { return access(kSetxkbmap, X_OK) == 0 && RunClient({kSetxkbmap, layout}); }

  // Everything asked of the server so far is done, its events reached the window
  // manager and became messages, and those were dispatched.
  void Settle() {
    driver->Sync();
    ASSERT_TRUE(backend->Sync());
    win::test::Pump();
  }

  // The messages of one kind `hwnd` received, with their parameters.
  static std::vector<win::test::Entry> Messages(win::HWND hwnd, win::UINT message) {
    std::vector<win::test::Entry> out;
    for (const win::test::Entry& m : win::test::Log())
      if (m.hwnd == hwnd && m.message == message) out.push_back(m);
    return out;
  }

  unsigned long XWindow(win::HWND hwnd) const { return backend->XWindowOf(hwnd); }

  std::unique_ptr<X11Backend> backend;
  std::unique_ptr<X11Driver> driver;

private:
  std::optional<std::string> RunXclip(const char* selection, const char* target) {
    return RunClient({kXclip, "-o", "-selection", selection, "-t", target});
  }

  // What another X client program, run on the suite's display, writes to its standard
  // output; none when it fails or takes longer than ten seconds.
  std::optional<std::string> RunClient(std::vector<std::string> arguments) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    std::vector<char*> argv = Pointers(arguments);
    std::vector<std::string> variables = {"DISPLAY=" + this->DisplayName()};
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("DISPLAY=", 0) != 0) variables.emplace_back(*e);
    std::vector<char*> envp = Pointers(variables);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, arguments[0].c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    close(out[1]);
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool ended = spawned != 0;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
      pollfd fd{out[0], POLLIN, 0};
      if (poll(&fd, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) ended = true;
      else bytes.append(buffer, size_t(n));
    }
    close(out[0]);
    if (spawned != 0) return std::nullopt;
    if (!ended) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return bytes;
  }

  win::test::Recording recording_;
  std::vector<win::HWND> windows_;
};

inline constexpr const char* kDefaultServer[] = {nullptr};
inline constexpr const char* kServerWithoutSharedMemory[] = {"-extension", "MIT-SHM", nullptr};

using X11Test = X11Fixture<kDefaultServer>;

}  // namespace display::testing
