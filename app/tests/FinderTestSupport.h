#pragma once
// The finder as the program starts it (its modules, the main form and the about box) on a
// headless display, a driver that plays the user, and a temporary folder for pictures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/About.h"
#include "app/Unit1.h"
#include "app/tests/FinderDriver.h"
#include "app/tests/FinderFixtures.h"
#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/tests/TempDir.h"
#include "platform/win/user/DialogResponder.h"

namespace app::testing {

class FinderTest : public ::testing::Test {
protected:
  FinderTest() : FinderTest(nullptr) {}
  // BeforeStart runs on the display before the program's modules start.
  explicit FinderTest(const std::function<void()>& BeforeStart) {
    if (BeforeStart) BeforeStart();
    gui::InitializeModules();
    delete gui::Application;
    gui::Application = new gui::TApplication();
    gui::Application->SetTitle("Quorvex");
    gui::Application->CreateForm(SimilarForm);
    gui::Application->CreateForm(AboutBox);
    SimilarForm->Show();
    session.PumpUntilIdle();
    form = SimilarForm;
    driver = std::make_unique<TFinderDriver>(session, *form);
  }
  ~FinderTest() override {
    win::SetDialogResponder(nullptr);
    delete gui::Application;
    gui::Application = new gui::TApplication();
  }

  // Runs Step on every message handled while a search lets the message loop run, with
  // what the window shows at that moment: the path being compared and the counter text.
  // Each such message moves the clock on by a frame, as comparing a file takes time, so the
  // window repaints (which makes the next messages) after every file.
  void WhileSearching(std::function<void(const std::string& Comparing, const std::string& Counter)> Step) {
    gui::Application->OnMessage = [this, Step](win::MSG&, bool&) {
      if (!form->Searching()) return;
      win::clock::AdvanceTo(win::clock::NowUs() + 20000);
      Step(form->Label6->Caption(), form->Label8->Caption());
    };
  }
  // Whether the window is back to idle: inputs enabled, "Break" disabled, no progress.
  void ExpectIdle() {
    for (gui::TControl* input : std::initializer_list<gui::TControl*>{form->BitBtn1, form->BitBtn2, form->Tree1,
                                                                       form->ListView1, form->ComboBox3,
                                                                       form->CheckBox1})
      EXPECT_TRUE(input->Enabled()) << input->Name();
    EXPECT_FALSE(form->BitBtn3->Enabled());
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_FALSE(form->ProgressBar1->Visible());
    EXPECT_FALSE(form->Searching());
    EXPECT_EQ(form->Label6->Caption(), "");
    EXPECT_EQ(form->Label8->Caption(), "");
  }

  // The window as shown, saved as an opaque PNG in the working directory.
  void SaveScreenshot(const std::string& Name) {
    win::Surface shot = session.Capture(form->Handle(), false);
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) shot.Row(y)[x] |= 0xFF000000u;
    EXPECT_TRUE(display::SavePng(shot, Name));
  }

  std::vector<std::string> Paths(std::initializer_list<std::string> Names) const {
    std::vector<std::string> out;
    for (const std::string& name : Names) out.push_back(dir / name);
    return out;
  }

  display::HeadlessSession session;
  gui::testing::TempDir dir;
  TSimilarForm* form = nullptr;
  std::unique_ptr<TFinderDriver> driver;
};

}  // namespace app::testing
