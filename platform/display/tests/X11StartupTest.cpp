// Choosing the display at start-up: X11 when DISPLAY names a server that answers, the
// in-memory display when told so or when there is no X server, with one line on stderr
// saying why a program that asked for X runs without it.
#include <cstdlib>
#include <optional>

#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/tests/X11TestSupport.h"

namespace display::testing {
namespace {

// Sets (or, with null, removes) an environment variable for the scope.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

using X11StartupTest = XvfbSuite<kDefaultServer>;

struct Started {
  bool x11;
  std::string said;
};

Started Start() {
  ::testing::internal::CaptureStderr();
  Initialize();
  Started s{dynamic_cast<X11Backend*>(Current()) != nullptr, ::testing::internal::GetCapturedStderr()};
  EXPECT_NE(Current(), nullptr);
  EXPECT_EQ(win::GetDisplayBackend(), Current());
  Finalize();
  return s;
}

TEST_F(X11StartupTest, AnsweringServerInDisplayIsUsed) {
  ScopedEnv forced("QUORVEX_DISPLAY", nullptr);
  ScopedEnv display("DISPLAY", DisplayName().c_str());
  const Started s = Start();
  EXPECT_TRUE(s.x11);
  EXPECT_EQ(s.said, "");
}

TEST_F(X11StartupTest, HeadlessWhenAskedForEvenWithAServer) {
  ScopedEnv forced("QUORVEX_DISPLAY", "headless");
  ScopedEnv display("DISPLAY", DisplayName().c_str());
  const Started s = Start();
  EXPECT_FALSE(s.x11);
  EXPECT_EQ(s.said, "");
}

TEST(DisplayStartupTest, HeadlessWithAMessageWhenThereIsNoDisplay) {
  ScopedEnv forced("QUORVEX_DISPLAY", nullptr);
  ScopedEnv display("DISPLAY", nullptr);
  const Started s = Start();
  EXPECT_FALSE(s.x11);
  EXPECT_EQ(s.said, "quorvex: no X display (DISPLAY is not set); running on the headless display\n");
}

TEST(DisplayStartupTest, HeadlessWithAMessageWhenTheServerDoesNotAnswer) {
  ScopedEnv forced("QUORVEX_DISPLAY", nullptr);
  ScopedEnv display("DISPLAY", ":4093");
  const Started s = Start();
  EXPECT_FALSE(s.x11);
  EXPECT_EQ(s.said,
            "quorvex: cannot use the X display \":4093\" (the X server does not answer); running on the headless "
            "display\n");
}

}  // namespace
}  // namespace display::testing
