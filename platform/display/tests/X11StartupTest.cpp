// Choosing the display at start-up: X11 when DISPLAY names a server that answers, the
// in-memory display only when asked for, and otherwise no display at all, with one line
// on stderr saying why.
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
  bool started, x11, headless;
  std::string said;
};

Started Start() {
  ::testing::internal::CaptureStderr();
  const bool started = Initialize();
  Started s{started, dynamic_cast<X11Backend*>(Current()) != nullptr, dynamic_cast<Headless*>(Current()) != nullptr,
            ::testing::internal::GetCapturedStderr()};
  EXPECT_EQ(started, Current() != nullptr);
  EXPECT_EQ(win::GetDisplayBackend(), Current());
  Finalize();
  EXPECT_EQ(win::GetDisplayBackend(), nullptr);
  return s;
}

TEST_F(X11StartupTest, AnsweringServerInDisplayIsUsed) {
  ScopedEnv forced("QUORVEX_DISPLAY", nullptr);
  ScopedEnv display("DISPLAY", DisplayName().c_str());
  const Started s = Start();
  EXPECT_TRUE(s.started);
  EXPECT_TRUE(s.x11);
  EXPECT_EQ(s.said, "");
}

TEST_F(X11StartupTest, HeadlessWhenAskedForEvenWithAServer) {
  ScopedEnv forced("QUORVEX_DISPLAY", "headless");
  ScopedEnv display("DISPLAY", DisplayName().c_str());
  const Started s = Start();
  EXPECT_TRUE(s.headless);
  EXPECT_EQ(s.said, "");
}

// Without an X server nothing could be seen or closed: no display, and the reason.
TEST(DisplayStartupTest, NoDisplayWithoutAServerUnlessAskedFor) {
  struct Case {
    const char* display;  // null: unset
    const char* forced;
    bool headless;
    const char* said;
  };
  const Case cases[] = {
      {nullptr, nullptr, false, "quorvex: no X display (DISPLAY is not set)\n"},
      {"", nullptr, false, "quorvex: no X display (DISPLAY is not set)\n"},
      {":4093", nullptr, false, "quorvex: cannot use the X display \":4093\" (the X server does not answer)\n"},
      {":4093", "x11", false, "quorvex: cannot use the X display \":4093\" (the X server does not answer)\n"},
      {nullptr, "headless", true, ""},
      {":4093", "headless", true, ""},
  };
  for (const Case& c : cases) {
    ScopedEnv forced("QUORVEX_DISPLAY", c.forced);
    ScopedEnv display("DISPLAY", c.display);
    const Started s = Start();
    EXPECT_EQ(s.started, c.headless) << (c.display ? c.display : "(unset)");
    EXPECT_EQ(s.headless, c.headless);
    EXPECT_FALSE(s.x11);
    EXPECT_EQ(s.said, c.said);
  }
}

}  // namespace
}  // namespace display::testing
