// Keys typed on a real X server (Xvfb) into the class library's edit: each keyboard layout's
// letters, dead keys, and characters far above U+00FF reach its Text() intact, and its
// OnKeyPress sees them in the UTF-8 code page. Skipped with the reason when Xvfb is missing.
#include <vector>

#include "platform/display/Headless.h"
#include "platform/display/tests/X11TestSupport.h"
#include "platform/gui/controls/Edit.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"

namespace gui::testing {
namespace {

class X11EditTypingTest : public display::testing::X11Test {
protected:
  void SetUp() override {
    display::testing::X11Test::SetUp();
    if (IsSkipped()) return;
    const TModule forms[] = {FormsModule};
    InitializeModules(forms);
    delete Application;
    Application = new TApplication();
    form = new TForm(nullptr);
    form->SetBounds(60, 60, 320, 120);
    edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 280, 24);
    edit->OnKeyPress = [this](TObject*, char& Key) { pressed += Key; };
    form->Show();
    edit->SetFocus();
    Settle();
  }
  void TearDown() override {
    delete form;
    delete Application;
    Application = new TApplication();
    display::testing::X11Test::TearDown();
  }

  TForm* form = nullptr;
  TEdit* edit = nullptr;
  std::string pressed;  // what OnKeyPress saw: the UTF-8 code page's bytes
};

TEST_F(X11EditTypingTest, TypedCharactersReachTextIntact) {
  ASSERT_EQ(win::GetFocus(), edit->Handle());
  struct Case {
    const char* what;
    std::vector<const char*> keysyms;
    const char* text;     // UTF-8
    const char* pressed;  // what OnKeyPress saw, when not the same
  };
  const Case cases[] = {
      {"ru", {"Cyrillic_de", "Cyrillic_ve", "Cyrillic_o"}, "\xD0\xB4\xD0\xB2\xD0\xBE", nullptr},
      {"cz", {"rcaron", "ecaron"}, "\xC5\x99\xC4\x9B", nullptr},
      {"gr", {"Greek_alpha", "Greek_beta"}, "\xCE\xB1\xCE\xB2", nullptr},
      {"de dead keys", {"dead_acute", "e", "dead_diaeresis", "u"}, "\xC3\xA9\xC3\xBC", nullptr},
      {"above U+00FF", {"EuroSign", "space", "odoubleacute", "space", "U4E2D", "U6587", "space", "U1F600"},
       "\xE2\x82\xAC \xC5\x91 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80",
       "\xE2\x82\xAC \xC5\x91 \xE4\xB8\xAD\xE6\x96\x87 "},  // the emoji's surrogate halves go on unseen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edit->SetText("");
    pressed.clear();
    for (const char* keysym : c.keysyms) {
      ASSERT_TRUE(driver->Tap(keysym)) << keysym;
      Settle();
    }
    PumpUntil([&] { return edit->Text().size() >= std::string(c.text).size(); });
    EXPECT_EQ(edit->Text(), c.text);
    EXPECT_EQ(pressed, c.pressed ? c.pressed : c.text);
  }
  // As the user sees the last line typed: ink across the edit, looked at in the PNG.
  Settle();
  win::Surface shot = driver->Capture(XWindow(form->Handle()));
  EXPECT_TRUE(display::SavePng(shot, "x11-edit-typed.png"));  // next to the test binary
  win::RECT frame, box;
  win::GetWindowRect(form->Handle(), &frame);
  win::GetWindowRect(edit->Handle(), &box);
  int inked = 0;  // columns of the edit's middle band holding dark pixels
  for (int x = box.left + 2; x < box.right - 2; ++x) {
    bool ink = false;
    for (int y = box.top + 4; y < box.bottom - 4 && !ink; ++y)
      ink = (shot.Row(y - frame.top)[x - frame.left] & 0xFFu) < 0x80u;
    inked += ink;
  }
  EXPECT_GT(inked, 30);  // eight glyphs, three of them wide
}

}  // namespace
}  // namespace gui::testing
