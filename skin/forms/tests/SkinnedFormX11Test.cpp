// A skinned form on a real X server (Xvfb) where no X window manager runs: once shown it
// takes the keyboard, and keys typed through XTest reach its edit without a click, as they
// do for a form without a skin. Skipped with the reason when Xvfb is missing.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include <unistd.h>

#include "graphics/LayeredBinding.h"
#include "platform/display/tests/X11TestSupport.h"
#include "platform/gui/controls/Edit.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinManagerStartup.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/tests/kit/Kit.h"
#include "skin/forms/FormSkinningModule.h"
#include "skin/forms/SkinProvider.h"
#include "skin/forms/tests/FormFixture.h"

namespace skin::testing {
namespace {

struct TFocusCase {
  const char* Name;
  const char* Skin;  // none: the form has no provider
  // Read only when Skin is set.
  bool ExtendedBorders;
};
// GoogleTest prints the parameter through this function, so a failure shows the case's name rather
// than raw bytes.
void PrintTo(const TFocusCase& c, std::ostream* os) { *os << c.Name; }

class SkinnedFormOnX : public display::testing::XvfbSuite<display::testing::kDefaultServer>,
                       public ::testing::WithParamInterface<TFocusCase> {
protected:
  void SetUp() override {
    XvfbSuite::SetUp();
    // A skip in the base's SetUp returns only from that function, so it has to be asked for here
    // before anything is opened.
    if (IsSkipped()) return;
    std::string error;
    // Two connections to one server: the backend carries the program's windows, while the driver
    // types and looks from outside as a user would.
    backend = display::X11Backend::Open(DisplayName().c_str(), &error);
    ASSERT_TRUE(backend) << error;
    driver = display::X11Driver::Open(DisplayName().c_str(), &error);
    ASSERT_TRUE(driver) << error;
    // The backend is in place before the modules start and the application is made, so their
    // windows go to the X server.
    win::SetDisplayBackend(backend.get());
    const gui::TModule modules[] = {gui::FormsModule,   graphics::LayeredBindingModule, SkinManagerModule,
                                    SkinCommandModule,  FormSkinningModule,             AdapterModule};
    gui::InitializeModules(modules);
    delete gui::Application;
    gui::Application = new gui::TApplication();
    for (kit::TSkin skin : {kit::FullSkin(), kit::ExtendedSkin()}) kit::WriteFolder(skin, (dir / skin.Name).string());
    manager = std::make_unique<TsSkinManager>();
    manager->SetSkinningRules({});
    manager->SetSkinDirectory(dir.string());
  }
  // Also runs after a skip, when there is no backend and nothing to undo. Otherwise the
  // application ends first, while its windows still have a display, and the backend is unhooked
  // before it is destroyed.
  void TearDown() override {
    if (!backend) return;
    EndSkinnedApplication(manager);
    win::SetDisplayBackend(nullptr);
    backend.reset();
    driver.reset();
    std::filesystem::remove_all(dir);
  }

  // The server's and the program's work settled, until `done` or three seconds.
  bool SettleUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
      // Typed input reaches the server first, then the backend catches up, then the program
      // handles its messages. The condition is tested before the deadline, so it gets at least one
      // try.
      driver->Sync();
      backend->Sync();
      gui::Application->ProcessMessages();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::unique_ptr<display::X11Backend> backend;
  std::unique_ptr<display::X11Driver> driver;
  std::unique_ptr<TsSkinManager> manager;
  // The process id keeps test processes running side by side out of each other's folders.
  std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("skinned-x11-" + std::to_string(getpid()));
};

TEST_P(SkinnedFormOnX, TypedKeysReachTheEditOfANewlyShownFormWithoutAClick) {
  const TFocusCase& c = GetParam();
  if (c.Skin) {
    manager->SetExtendedBorders(c.ExtendedBorders);
    manager->SetSkinName(c.Skin);
    // Without an active skin the case would quietly repeat the unskinned one.
    ASSERT_TRUE(manager->Active());
  }
  auto* form = new gui::TForm(gui::Application);
  form->SetBounds(120, 100, 360, 220);
  form->SetCaption("Keys");
  auto* edit = new gui::TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(16, 16, 200, 24);
  // The form owns the provider, which prepares it before it is first shown.
  if (c.Skin) (new TsSkinProvider(form))->PrepareForm();
  form->Show();
  const unsigned long window = backend->XWindowOf(form->Handle());
  // X gives the keyboard only to a viewable window, so this is awaited before the focus.
  ASSERT_TRUE(SettleUntil([&] { return driver->Facts(window).viewable; }));
  ASSERT_TRUE(SettleUntil([&] { return driver->FocusedWindow() == window; }))
      << "the keyboard is on X window " << driver->FocusedWindow() << ", not the form's " << window;
  // The server's focus is on the form's window; within the program it must be on the edit, though
  // the test never sets it.
  EXPECT_EQ(win::GetFocus(), edit->Handle());

  // XTest keys go wherever the server's focus is, so they are sent only after the waits above.
  ASSERT_TRUE(driver->Tap("a"));
  ASSERT_TRUE(driver->Tap("b"));
  // The whole text is compared, so a lost, doubled or swapped key fails.
  EXPECT_TRUE(SettleUntil([&] { return edit->Text() == "ab"; })) << edit->Text();
}

// The skin names must match the folders written in SetUp, and the case names become part of the
// test names, so they hold only letters.
INSTANTIATE_TEST_SUITE_P(Forms, SkinnedFormOnX,
                         ::testing::Values(TFocusCase{"Unskinned", nullptr, false}, TFocusCase{"Full", "Full", false},
                                           TFocusCase{"ExtendedBorders", "Extended", true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace skin::testing
