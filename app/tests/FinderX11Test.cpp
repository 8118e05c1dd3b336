// The finder's main window on a real X server (Xvfb): shown, clicked through real X
// events, and its screenshot saved. Skipped with the reason when Xvfb is missing.
#include <chrono>
#include <thread>

#include "app/About.h"
#include "app/Unit1.h"
#include "platform/display/Headless.h"
#include "platform/display/tests/X11TestSupport.h"
#include "platform/gui/rtl/ModuleInit.h"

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

  // No folder picked: the root pass over "/" lists nothing, and the status says so.
  driver->Click(find.x, find.y);
  for (int attempt = 0; attempt < 100 && SimilarForm->Panel2->Caption().empty(); ++attempt) {
    settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(SimilarForm->Panel2->Caption(), "No Duplicate Image in this Directory");

  delete gui::Application;
  gui::Application = new gui::TApplication();
  win::SetDisplayBackend(nullptr);
}

}  // namespace
}  // namespace app::testing
