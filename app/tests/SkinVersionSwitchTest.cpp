// The program's start-up shows the skinning library's version once when asked to on the
// command line, and says nothing otherwise; the library's modules start after the forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/MessageBox.h"

namespace app {
namespace {

TEST(SkinVersionSwitch, OneMessageForAnArgumentEqualToItInAnyCase) {
  const struct {
    std::vector<std::string> arguments;
    int messages;
  } cases[] = {
      {{"/ACVER"}, 1},           {{"x", "/AcVer", "/acver"}, 1}, {{"/acver"}, 1}, {{"/acverx"}, 0},
      {{"-acver"}, 0},           {{"acver"}, 0},                 {{}, 0},
  };
  display::HeadlessSession session;
  // The switch is read as the modules start: none may be left started by an earlier test.
  gui::FinalizeModules();
  // A failed case must not leave the switch on: later tests would stop at its message box.
  struct Restore {
    ~Restore() {
      win::SetDialogResponder(nullptr);
      gui::SetCommandLine(std::vector<std::string>{});
    }
  } restore;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
    gui::SetCommandLine(c.arguments);
    win::SetDialogResponder([](win::HWND, const win::DialogInfo&) { return std::optional<intptr_t>(win::IDOK); });
    gui::InitializeModules();
    const std::vector<win::DialogInfo> shown = win::ShownDialogs();
    win::SetDialogResponder(nullptr);
    gui::FinalizeModules();
    ASSERT_EQ(int(shown.size()), c.messages);
    if (c.messages) {
      EXPECT_EQ(shown[0].Kind, "MessageBox");
      EXPECT_EQ(shown[0].Text, "SheenControls v7.2");
    }
  }
}

TEST(SkinVersionSwitch, TheLibraryStartsInItsOrderAfterTheForms) {
  const auto modules = gui::ProgramModules();
  const auto at = [&](std::string_view name) {
    return std::find_if(modules.begin(), modules.end(), [&](const gui::TModule& m) { return m.Name == name; });
  };
  const char* order[] = {"Forms",        "SkinTexts",   "SkinUserTexts", "SkinComCtlText", "ThemeBinding",
                         "SkinnedForms", "SkinManager", "SkinAdapters",  "SkinCommand"};
  for (const char* name : order) ASSERT_NE(at(name), modules.end()) << name;
  for (size_t i = 1; i < std::size(order); ++i) EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i];
}

}  // namespace
}  // namespace app
