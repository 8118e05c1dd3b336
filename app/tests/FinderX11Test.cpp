// The finder's main window on a real X server (Xvfb): shown, clicked through real X
// events, and its screenshot saved; and the program itself when its server goes away.
// Skipped with the reason when Xvfb is missing.
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/About.h"
#include "app/Unit1.h"
#include "app/tests/ProcessOutput.h"
#include "platform/display/Headless.h"
#include "platform/display/tests/X11TestSupport.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/tests/BuildPaths.h"
#include "platform/win/user/DialogResponder.h"

namespace app::testing {
namespace {

using FinderX11Test = display::testing::XvfbSuite<display::testing::kDefaultServer>;

TEST_F(FinderX11Test, MainWindowShowsOnXAndTakesRealClicks) {
  std::string error;
  auto backend = display::X11Backend::Open(DisplayName().c_str(), &error);
  ASSERT_TRUE(backend) << error;
  auto driver = display::X11Driver::Open(DisplayName().c_str(), &error);
  ASSERT_TRUE(driver) << error;
  win::SetDisplayBackend(backend.get());
  gui::InitializeModules();
  delete gui::Application;
  gui::Application = new gui::TApplication();
  gui::Application->CreateForm(SimilarForm);
  gui::Application->CreateForm(AboutBox);
  SimilarForm->Show();

  // The server shows the window once it has mapped and exposed it: wait (bounded) for that.
  const auto settle = [&] {
    driver->Sync();
    backend->Sync();
    gui::Application->ProcessMessages();
  };
  const gui::TPoint find = SimilarForm->BitBtn2->ClientToScreen({20, 12});
  win::Surface shot;
  const auto shown = [&] {
    settle();
    shot = driver->Screenshot();
    return (shot.Row(find.y)[find.x] & 0xFFFFFF) != 0;
  };
  for (int attempt = 0; attempt < 100 && !shown(); ++attempt) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) shot.Row(y)[x] |= 0xFF000000u;
  EXPECT_TRUE(display::SavePng(shot, "finder-main-window-x11.png"));

  // No reference opened: Find says so in a message box and searches nothing.
  std::vector<std::string> said;
  win::SetDialogResponder([&](win::HWND, const win::DialogInfo& info) -> std::optional<intptr_t> {
    if (info.Kind != "MessageBox") return std::nullopt;
    said.push_back(info.Text);
    return win::IDOK;
  });
  driver->Click(find.x, find.y);
  for (int attempt = 0; attempt < 100 && said.empty(); ++attempt) {
    settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  win::SetDialogResponder(nullptr);
  EXPECT_EQ(said, std::vector<std::string>{std::string(NoReferenceMessage) + "."});
  EXPECT_EQ(SimilarForm->Panel2->Caption(), "");
  EXPECT_EQ(SimilarForm->ListView1->Items()->Count(), 0);

  delete gui::Application;
  gui::Application = new gui::TApplication();
  win::SetDisplayBackend(nullptr);
}

// The program loses its X server while it runs: it closes its windows, says why, and ends
// with status 1, as a failure named on stderr does, not as a window the user closed.
TEST(FinderLostDisplay, ClosesItsWindowsSaysWhyAndEndsWithStatus1) {
  std::string why;
  auto server = display::testing::XvfbServer::Start({}, &why);
  if (!server) GTEST_SKIP() << why;
  auto driver = display::X11Driver::Open(server->Name().c_str(), &why);
  ASSERT_TRUE(driver) << why;
  // `timeout` turns a program that keeps running into status 124 instead of a hang.
  const std::string command = "env -u QUORVEX_DISPLAY DISPLAY=" + server->Name() + " timeout 60 " +
                              gui::testing::paths::Program + " 2>&1 </dev/null; echo \"status $?\"";
  // The screen before the program starts, to see its window come.
  const win::Surface empty = driver->Screenshot();
  std::future<std::string> printed = std::async(std::launch::async, [&] { return Output(command); });
  const auto shown = [&] { return driver->Screenshot().pixels != empty.pixels; };
  bool window = false;
  for (int attempt = 0; attempt < 1000 && !window; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    window = shown();
  }
  EXPECT_TRUE(window) << "the finder's window never showed";
  driver.reset();
  server.reset();
  EXPECT_EQ(printed.get(), "quorvex: the connection to the X display was lost; closing the windows\nstatus 1\n");
}

}  // namespace
}  // namespace app::testing
