// The probe's demo form where a program shows it: its window's top-left corner at screen
// (40, 40), a client area of 640 x 480 with every control inside its left 600 columns, the
// focus on the first edit and no default button.
#include <gtest/gtest.h>

#include "platform/gui/controls/StdCtrls.h"
#include "platform/win/user/Window.h"
#include "skin/forms/tests/e2e/EndToEnd.h"

namespace skin::e2e {
namespace {

TEST_F(SkinEndToEnd, TheDemoFormHasItsFixedPlaceSizeAndFocus) {
  const win::HWND form = demo->Form->Handle();
  win::RECT window{}, client{};
  win::GetWindowRect(form, &window);
  win::GetClientRect(form, &client);
  EXPECT_EQ(window.left, 40);
  EXPECT_EQ(window.top, 40);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  win::POINT origin{0, 0};
  win::ClientToScreen(form, &origin);
  for (const probe::TDemoControl& c : demo->Controls) {
    const gui::TPoint p = c.Control->Parent()->ClientToScreen({c.Control->Left(), c.Control->Top()});
    const int left = p.x - origin.x, top = p.y - origin.y;
    EXPECT_TRUE(left >= 0 && top >= 0 && left + c.Control->Width() <= 600 && top + c.Control->Height() <= 480)
        << c.Name << " at " << left << "," << top;
    if (auto* button = dynamic_cast<gui::TButton*>(c.Control)) {
      EXPECT_FALSE(button->Default()) << c.Name;
    }
  }
  ASSERT_NE(demo->Form->ActiveControl(), nullptr);
  EXPECT_EQ(demo->Form->ActiveControl()->Name(), "Edit1");
}

}  // namespace
}  // namespace skin::e2e
