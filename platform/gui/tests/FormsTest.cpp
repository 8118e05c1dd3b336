#include "platform/gui/Forms.h"

#include <gtest/gtest.h>

#include "platform/display/Headless.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Streams.h"
#include "platform/gui/tests/GuiTestSupport.h"

namespace gui::testing {
namespace {

using namespace win;

class TControlsTestForm : public TForm {
  QUORVEX_CLASS(TControlsTestForm, TForm)

public:
  using TForm::TForm;
  TTestBox* Outer = nullptr;
  TTestBox* Inner = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* About1 = nullptr;
  int InnerClicks = 0;
  int AboutClicks = 0;
  void InnerClick(TObject*) { ++InnerClicks; }
  void About1Click(TObject*) { ++AboutClicks; }

  QUORVEX_PUBLISHED(QUORVEX_FIELD(Outer), QUORVEX_FIELD(Inner), QUORVEX_FIELD(MainMenu1), QUORVEX_FIELD(About1),
                    QUORVEX_METHOD(InnerClick), QUORVEX_METHOD(About1Click))
};

std::string ResourceText(std::string_view name) {
  TResourceStream stream(RegisterResourceModule(QuorvexGuiTestResources), name, RT_RCDATA);
  return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

using Forms = GuiTest;

TEST_F(Forms, DescribedFormLoadsShowsTakesClicksAndWritesBackTheSameText) {
  TControlsTestForm* form = nullptr;
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Application->MainForm(), form);

  // Fields and handlers bound by name, nested parents, the collection and the bytes.
  ASSERT_NE(form->Inner, nullptr);
  EXPECT_EQ(form->Inner->Parent(), form->Outer);
  EXPECT_EQ(form->Outer->Parent(), form);
  EXPECT_EQ(form->Menu(), form->MainMenu1);
  ASSERT_EQ(form->Outer->Items()->Count(), 2);
  EXPECT_EQ(static_cast<TTestBoxItem*>(form->Outer->Items()->Items(1))->Caption(), "Two");
  EXPECT_EQ(form->Outer->Glyph(), (std::vector<uint8_t>{0x00, 0x01, 0xFF, 0x7F}));
  EXPECT_EQ(form->BorderIcons(), (TBorderIcons{biSystemMenu, biMinimize}));
  EXPECT_EQ(form->ClientWidth(), 320);
  EXPECT_EQ(form->ClientHeight(), 220);

  TStringStream written;
  written.WriteComponent(form);
  EXPECT_EQ(written.DataString(), ResourceText("TControlsTestForm"));

  form->Show();
  session.PumpUntilIdle();
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_EQ(form->ClientWidth(), 320);
  EXPECT_EQ(form->ClientHeight(), 220);
  session.Click(Center(form->Inner));
  session.Click(Center(form->Inner));
  EXPECT_EQ(form->InnerClicks, 1);  // the second press was a double click

  SaveScreenshot(form->Handle(), "ControlsTestForm.png");
}

}  // namespace
}  // namespace gui::testing
